#pragma once
// Where the clipboard output puts its formats: the system clipboard in the
// program (installed at start-up), a recording one in tests.

class CStringW;

namespace Report {

class IClipboardWriter {
 public:
  virtual ~IClipboardWriter() = default;
  // Empties the clipboard.
  virtual void Clear() = 0;
  // The Unicode text; false when it could not be put on the clipboard.
  virtual bool SetText(const CStringW& text) = 0;
  // The "HTML Format" (UTF-8 body after the "Version:1.0" offset header);
  // false when it could not be put on the clipboard.
  virtual bool SetHtml(const CStringW& html) = 0;
};

}  // namespace Report

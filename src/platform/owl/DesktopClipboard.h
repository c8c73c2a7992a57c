#pragma once
// The desktop's clipboard for the engine (platform/sys/ClipboardInterface.h):
// Unicode text and HTML (text/html, the document itself). TApplication
// installs it.
//
// Putting a format keeps the formats already there; Empty removes them all.
// Threads: the user-interface thread.

#include "platform/sys/ClipboardInterface.h"

namespace OWL {

class DesktopClipboard : public sys::ClipboardInterface {
 public:
  bool Open() override;
  void Close() override {}
  bool Empty() override;
  bool GetText(std::u16string& text) override;
  bool SetText(const std::u16string& text) override;
  bool SetHtml(const std::string& htmlFormat, const std::string& html) override;
  // The document only (text/html); the "HTML Format" form comes back empty.
  bool GetHtml(std::string& htmlFormat, std::string& html) override;
};

}  // namespace OWL

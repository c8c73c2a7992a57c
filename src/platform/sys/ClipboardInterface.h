#pragma once
// The clipboard as the engine sees it, and the in-memory clipboard that serves
// when no GUI is running (tests, command-line runs).
//
// The GUI installs the system clipboard at start-up (Installed<ClipboardInterface>)
// and removes it before it goes away. Each operation of the program opens the clipboard,
// works on it and closes it again; formats put between Open and Close are added
// beside those already there (only Empty removes them), so a caller that wants
// a fresh clipboard empties it first and then puts its formats one by one.
//
// Formats: Unicode text, and HTML. HTML arrives in two forms: the "HTML Format"
// text (a "Version:1.0" header with byte offsets, then the UTF-8 document)
// for clipboards that use that format, and the UTF-8 document alone, which
// clipboards whose HTML format is the document itself (text/html) take.
//
// Errors: nothing throws. Open answers false when the clipboard cannot be
// opened; a put answers false when the data could not be handed over.
// Threads: the clipboard belongs to the user-interface thread.

#include <string>

#include "platform/sys/Installed.h"

namespace sys {

class ClipboardInterface {
 public:
  virtual ~ClipboardInterface() = default;

  // Opens the clipboard for one operation; false when it cannot be opened.
  virtual bool Open() = 0;
  virtual void Close() = 0;

  // The following are called only between a successful Open and Close.
  // Removes every format; false when that failed.
  virtual bool Empty() = 0;
  // The Unicode text; false when the clipboard holds none.
  virtual bool GetText(std::u16string& text) = 0;
  // Puts the Unicode text (replacing an earlier text, keeping other formats).
  virtual bool SetText(const std::u16string& text) = 0;
  // Puts HTML (replacing earlier HTML, keeping other formats): htmlFormat is
  // the "HTML Format" text, html the UTF-8 document it carries.
  virtual bool SetHtml(const std::string& htmlFormat, const std::string& html) = 0;
  // The HTML in both forms as SetHtml takes them (a form the clipboard does
  // not keep comes back empty); false when the clipboard holds no HTML.
  // Clipboards that cannot give HTML back answer false.
  virtual bool GetHtml(std::string& htmlFormat, std::string& html) {
    htmlFormat.clear();
    html.clear();
    return false;
  }
};

// The in-memory clipboard: one process-wide store without any system behind it.
// Tests can make it refuse to open or to take data.
class MemoryClipboard : public ClipboardInterface {
 public:
  bool Open() override;
  void Close() override;
  bool Empty() override;
  bool GetText(std::u16string& text) override;
  bool SetText(const std::u16string& text) override;
  bool SetHtml(const std::string& htmlFormat, const std::string& html) override;
  bool GetHtml(std::string& htmlFormat, std::string& html) override;

  // What it holds.
  bool HasText() const { return m_hasText; }
  const std::u16string& Text() const { return m_text; }
  bool HasHtml() const { return m_hasHtml; }
  const std::string& HtmlFormat() const { return m_htmlFormat; }
  const std::string& Html() const { return m_html; }
  bool IsOpen() const { return m_open; }

  // Failures to imitate: a clipboard held by another program, and data that
  // cannot be handed over (no memory).
  void SetOpenFails(bool fails) { m_openFails = fails; }
  void SetWriteFails(bool fails) { m_writeFails = fails; }

 private:
  std::u16string m_text;
  std::string m_htmlFormat;
  std::string m_html;
  bool m_hasText = false;
  bool m_hasHtml = false;
  bool m_open = false;
  bool m_openFails = false;
  bool m_writeFails = false;
};

// The process-wide in-memory clipboard: the one in use until the GUI installs
// the system clipboard (Installed<sys::ClipboardInterface>; null goes back to
// this one).
MemoryClipboard* GetMemoryClipboard();

}  // namespace sys

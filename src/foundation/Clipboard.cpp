#include "foundation/Clipboard.h"

#include <cstdio>
#include <string>

#include "platform/sys/ClipboardInterface.h"

namespace {

// Opens the installed clipboard for the length of one operation.
class OpenClipboard {
 public:
  OpenClipboard() : m_clipboard(&Installed<sys::ClipboardInterface>::Get()), m_open(m_clipboard->Open()) {}
  ~OpenClipboard() {
    if (m_open) m_clipboard->Close();
  }
  OpenClipboard(const OpenClipboard&) = delete;
  OpenClipboard& operator=(const OpenClipboard&) = delete;

  bool IsOpen() const { return m_open; }
  sys::ClipboardInterface* operator->() const { return m_clipboard; }

 private:
  sys::ClipboardInterface* m_clipboard;
  bool m_open;
};

// Offsets of the "HTML Format" header are 10 decimal digits with leading zeros.
std::string TenDigits(size_t value) {
  char digits[32];
  std::snprintf(digits, sizeof(digits), "%010zu", value);
  return digits;
}

// The "HTML Format" text of a UTF-8 document: the header (always 100 bytes)
// and the document, which is both the HTML and the fragment.
std::string MakeHtmlFormat(const std::string& body) {
  const std::string kVersion = "Version:1.0\n";
  const size_t headerLength = kVersion.size() + (10 + 10 + 1) + (8 + 10 + 1) + (14 + 10 + 1) + (12 + 10 + 1);
  const std::string start = TenDigits(headerLength);
  const std::string end = TenDigits(headerLength + body.size());
  std::string text = kVersion;
  text += "StartHTML:" + start + "\n";
  text += "EndHTML:" + end + "\n";
  text += "StartFragment:" + start + "\n";
  text += "EndFragment:" + end + "\n";
  text += body;
  return text;
}

}  // namespace

bool ClipboardClear() {
  OpenClipboard clipboard;
  return clipboard.IsOpen() && clipboard->Empty();
}

CStringW ClipboardGetText() {
  CStringW result;
  OpenClipboard clipboard;
  std::u16string text;
  if (clipboard.IsOpen() && clipboard->GetText(text)) result.AssignChars(text.data(), uint32_t(text.size()));
  return result;
}

bool ClipboardSetText(const CStringW& text) {
  OpenClipboard clipboard;
  return clipboard.IsOpen() && clipboard->SetText(std::u16string(text.View()));
}

bool ClipboardSetHtml(const CStringW& html) {
  if (html.IsEmpty()) return true;
  const std::string body = html.ToStdUtf8();
  OpenClipboard clipboard;
  return clipboard.IsOpen() && clipboard->SetHtml(MakeHtmlFormat(body), body);
}

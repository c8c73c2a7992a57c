// The engine's clipboard over QClipboard.
#include "platform/owl/DesktopClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace OWL {

namespace {

// Moves Unicode text and HTML between the engine and the QClipboard of the running
// QGuiApplication; without an application object each call that reads or writes answers false.
// Both setters copy the current contents, replace one format in the copy and hand it back, so a
// text and an HTML put one after the other stand side by side until Empty clears them.
QClipboard* Clipboard() { return QGuiApplication::instance() != nullptr ? QGuiApplication::clipboard() : nullptr; }

// A copy of what the clipboard holds, to add a format to.
QMimeData* CopyOfCurrent(QClipboard* clipboard) {
  // The current data belongs to the clipboard, so a format can only be added to a new object. The
  // caller owns it until setMimeData takes it over.
  auto* data = new QMimeData();
  if (const QMimeData* current = clipboard->mimeData()) {
    for (const QString& format : current->formats()) data->setData(format, current->data(format));
  }
  return data;
}

}  // namespace

bool DesktopClipboard::Open() { return Clipboard() != nullptr; }

bool DesktopClipboard::Empty() {
  QClipboard* clipboard = Clipboard();
  if (clipboard == nullptr) return false;
  clipboard->clear();
  return true;
}

bool DesktopClipboard::GetText(std::u16string& text) {
  QClipboard* clipboard = Clipboard();
  if (clipboard == nullptr) return false;
  const QMimeData* data = clipboard->mimeData();
  if (data == nullptr || !data->hasText()) return false;
  const QString value = data->text();
  // QString holds UTF-16, so size() counts code units and a surrogate pair is copied whole as two.
  text.assign(reinterpret_cast<const char16_t*>(value.utf16()), static_cast<size_t>(value.size()));
  return true;
}

bool DesktopClipboard::SetText(const std::u16string& text) {
  QClipboard* clipboard = Clipboard();
  if (clipboard == nullptr) return false;
  QMimeData* data = CopyOfCurrent(clipboard);
  data->setText(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
  clipboard->setMimeData(data);
  return true;
}

bool DesktopClipboard::SetHtml(const std::string& htmlFormat, const std::string& html) {
  (void)htmlFormat;
  QClipboard* clipboard = Clipboard();
  if (clipboard == nullptr) return false;
  QMimeData* data = CopyOfCurrent(clipboard);
  data->setHtml(QString::fromUtf8(html.data(), static_cast<qsizetype>(html.size())));
  clipboard->setMimeData(data);
  return true;
}

bool DesktopClipboard::GetHtml(std::string& htmlFormat, std::string& html) {
  // Cleared before the first check, so a false answer leaves no old value in either output.
  htmlFormat.clear();
  html.clear();
  QClipboard* clipboard = Clipboard();
  if (clipboard == nullptr) return false;
  const QMimeData* data = clipboard->mimeData();
  if (data == nullptr || !data->hasHtml()) return false;
  html = data->html().toStdString();
  return true;
}

}  // namespace OWL

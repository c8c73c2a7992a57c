// The open and save dialogs over QFileDialog.
#include "platform/owl/TOpenSaveDialog.h"
#include "platform/owl/NestedLoop.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include <memory>

#include "platform/owl/TWindow.h"
#include "platform/owl/TWindow_p.h"
#include "platform/owl/QtBridge_p.h"
#include "platform/sys/FileWriteDoor.h"
#include "platform/sys/MessageBoxIds.h"

namespace OWL {

namespace {

// "Text|*.txt;*.csv|All|*.*|" -> {"Text (*.txt *.csv)", "All (*)"}; the
// patterns stay at the end, where the dialog reads them (and hides them:
// the user sees the descriptions, which go to descriptions when given).
QStringList NameFilters(const CStringWBase& filter, QStringList* descriptions = nullptr) {
  // A closing "|" leaves one empty part at the end: "Text|*.txt|" splits into three parts, so the
  // pair at 0 is taken and the loop stops at 2, where no partner follows. A description without a
  // pattern part is dropped the same way.
  const QStringList parts = ToQString(filter).split(QLatin1Char('|'));
  QStringList result;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString description = parts[i].trimmed();
    QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& pattern : patterns) {
      pattern = pattern.trimmed();
      // Qt matches "*.*" literally and would hide names without a dot, such as "Makefile"; "*"
      // shows them all.
      if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
    }
    // A pair empty on both sides is skipped before either list grows, so an index into
    // descriptions is also the index into the result.
    if (description.isEmpty() && patterns.isEmpty()) continue;
    if (descriptions != nullptr) descriptions->push_back(description);
    result.push_back(description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
  }
  return result;
}

}  // namespace

TOpenSaveDialog::TOpenSaveDialog(TWindow* parent, TData& data, const CStringW& title, bool save)
    : m_parent(parent), m_data(data), m_title(title), m_save(save) {}

int TOpenSaveDialog::Execute() {
  QWidget* owner = m_parent != nullptr ? static_cast<QWidget*>(m_parent->GetHandle()) : nullptr;
  // Qt's file dialog writes its own settings file when it is destroyed (its
  // last folder and view, in QtProject.conf): a file the program never names,
  // let through the write door as the library's own.
  struct EndOfDialog {
    std::unique_ptr<QFileDialog> dialog;
    // Every return path of Execute ends here, so the dialog is destroyed inside the write door's
    // exception whether it was accepted or cancelled.
    ~EndOfDialog() { sys::LetLibraryKeepItsOwnSettings([this] { dialog.reset(); }); }
  } end{std::make_unique<QFileDialog>(owner)};
  QFileDialog& dialog = *end.dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  if (m_title.HasText()) dialog.setWindowTitle(ToQString(m_title));
  if (m_save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt's option switches the question off, hence the negated flag.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(m_data.Flags & OFN_OVERWRITEPROMPT));
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode((m_data.Flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  }
  QStringList descriptions;
  const QStringList filters = NameFilters(m_data.Filter, &descriptions);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    // FilterIndex counts from 1: 2 selects filters[1]. With 0, or a number past the list, nothing
    // is selected here and the dialog keeps its own default.
    const int index = m_data.FilterIndex - 1;
    if (index >= 0 && index < filters.size()) dialog.selectNameFilter(filters[index]);
  }
  if (m_data.DefExt.HasText()) {
    QString extension = ToQString(m_data.DefExt);
    if (extension.startsWith(QLatin1Char('.'))) extension.remove(0, 1);
    dialog.setDefaultSuffix(extension);
  }
  if (m_data.InitialDir.HasText()) dialog.setDirectory(ToQString(m_data.InitialDir));
  const QString name = ToQString(m_data.FileName).trimmed();
  if (!name.isEmpty()) {
    const QFileInfo info(name);
    // A given InitialDir wins over the folder of an absolute name. Without one, "/home/a/b.txt"
    // opens "/home/a" and proposes "b.txt".
    if (info.isAbsolute() && !m_data.InitialDir.HasText()) dialog.setDirectory(info.absolutePath());
    dialog.selectFile(info.isAbsolute() ? info.fileName() : name);
  }
  KeepInWorkArea(&dialog);
  // Up to this point the data is only read, so a cancelled dialog leaves it as the caller filled
  // it.
  if (InNestedLoop(FromQString(dialog.windowTitle()), [&dialog] { return dialog.exec(); }) != QDialog::Accepted)
    return IDCANCEL;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return IDCANCEL;
  m_data.FileName = FromQString(chosen.first());
  const QString selected = dialog.selectedNameFilter();
  // With the filter details hidden, the dialog may answer the bare description instead of the full
  // filter text, so both lists are searched. Equal entries resolve to the first one, and without a
  // match FilterIndex keeps its old value.
  qsizetype filterIndex = filters.indexOf(selected);
  if (filterIndex < 0) filterIndex = descriptions.indexOf(selected);
  if (filterIndex >= 0) m_data.FilterIndex = static_cast<int>(filterIndex) + 1;
  return IDOK;
}

}  // namespace OWL

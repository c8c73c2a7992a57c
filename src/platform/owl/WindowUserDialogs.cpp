// The engine's questions answered with the layer's dialogs.
#include "platform/owl/WindowUserDialogs.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QStringList>

#include "foundation/ListaContCampo.h"
#include "platform/owl/MessageBox.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/TOpenSaveDialog.h"
#include "platform/owl/TWindow.h"
#include "platform/owl/TWindow_p.h"

namespace OWL {

namespace {

// Null when there is no main window or IsWindow denies it, and the dialogs below are then opened
// without an owner instead of with an unusable one.
TWindow* Owner() {
  TWindow* main = TApplication::CurrentMainWindow();
  return main != nullptr && main->IsWindow() ? main : nullptr;
}

QWidget* OwnerWidget() {
  TWindow* owner = Owner();
  return owner != nullptr ? static_cast<QWidget*>(owner->GetHandle()) : nullptr;
}

QString ProductCaption() {
  TApplication* app = TApplication::Current();
  if (app != nullptr && app->GetName().HasText()) return ToQString(app->GetName());
  return ToQString(GetResString(3201));
}

}  // namespace

int WindowUserDialogs::MessageBox(const CStringW& text, const CStringW& caption, unsigned flags) {
  return ShowMessageBox(Owner(), text, caption, flags);
}

bool WindowUserDialogs::InputBox(const CStringW& title, const CStringW& prompt, CStringW& value) {
  QInputDialog dialog(OwnerWidget());
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setWindowTitle(title.HasText() ? ToQString(title) : ProductCaption());
  dialog.setLabelText(ToQString(prompt));
  dialog.setTextValue(ToQString(value));
  // Only an accepted dialog writes to value, so after a cancel the caller still has the text it
  // passed in, which was also the text first shown.
  if (dialog.exec() != QDialog::Accepted) return false;
  value = FromQString(dialog.textValue());
  return true;
}

bool WindowUserDialogs::PasswordBox(const CStringW& prompt, const CStringW& fileName, CStringW& password) {
  QInputDialog dialog(OwnerWidget());
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setTextEchoMode(QLineEdit::Password);
  dialog.setWindowTitle(ProductCaption());
  QString label = ToQString(prompt);
  // The file name goes on a second line of the label, below the prompt; without one the label is
  // the prompt alone.
  if (fileName.HasText()) label += QLatin1Char('\n') + ToQString(fileName);
  dialog.setLabelText(label);
  if (dialog.exec() != QDialog::Accepted) return false;
  password = FromQString(dialog.textValue());
  return true;
}

bool WindowUserDialogs::ChooseFromList(const CStringW& title, const ListaContCampo& choices, CStringW& key) {
  QStringList items;
  for (const ContCampo& choice : choices) items.push_back(ToQString(choice.GetField(ListaContCampo::kChoiceText)));
  // Nothing to choose from counts as a cancel. The check also guarantees that items[current] below
  // has at least element 0.
  if (items.isEmpty()) return false;
  QInputDialog dialog(OwnerWidget());
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setComboBoxItems(items);
  dialog.setComboBoxEditable(false);
  dialog.setWindowTitle(title.HasText() ? ToQString(title) : ProductCaption());
  // A negative search result, for a key not among the choices, is raised to 0, so the first choice
  // is preselected.
  const int current = std::max(0, choices.FindByField(ListaContCampo::kChoiceKey, key));
  dialog.setTextValue(items[current]);
  if (dialog.exec() != QDialog::Accepted) return false;
  // The dialog gives back the chosen text, not its row, so the row is looked up again. Items were
  // added in the order of choices, so an index in one fits the other: with three different texts,
  // picking the last gives 2 and the key of entry 2.
  const qsizetype chosen = items.indexOf(dialog.textValue());
  if (chosen < 0) return false;
  key = choices.GetText(static_cast<int32_t>(chosen));
  return true;
}

bool WindowUserDialogs::FileDialog(FileDialogQuestion& question) {
  // Saving asks before overwriting an existing file, while opening accepts only a file that
  // exists. The name travels through data both ways, and question.fileName changes only after
  // IDOK.
  TOpenSaveDialog::TData data(question.save ? (OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY)
                                            : (OFN_FILEMUSTEXIST | OFN_HIDEREADONLY),
                              question.filter, question.initialFolder, question.defaultExtension);
  data.FileName = question.fileName;
  TOpenSaveDialog dialog(Owner(), data, question.title, question.save);
  if (dialog.Execute() != IDOK) return false;
  question.fileName = data.FileName;
  return true;
}

}  // namespace OWL

/*
 * Answers the engine's questions with modal boxes over the main window. Each method fills a box
 * from its arguments, runs it, and copies the result back only when the user confirms, so a
 * cancelled question leaves the caller's values alone. ShellDialogsScope plugs these dialogs, the
 * message dialog and the poster for user-interface tasks into the engine and restores the earlier
 * ones when it ends. The first message shown also starts a filter that tells the message manager
 * when the user begins a new action.
 */
#include "shell/ui/ShellUserDialogs.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>

#include "foundation/ListaContCampo.h"
#include "foundation/ProgramIdentity.h"
#include "platform/owl/MessageBox.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/TWindow.h"
#include "shell/DatiRicerca.h"
#include "shell/MsgMgr.h"
#include "shell/ui/DlgAvvisaMessaggi.h"
#include "shell/ui/DlgFindReplacePrendiDati.h"
#include "shell/ui/DlgInputBox.h"
#include "shell/ui/DlgInputBoxLista.h"
#include "shell/ui/DlgInputBoxMinMax.h"
#include "shell/ui/DlgInputBoxPassword.h"
#include "shell/ui/DlgReplaceSingle.h"
#include "shell/ui/FileDialogData.h"

// A main window object whose window is not created yet, or is gone, counts as none; the boxes then
// get a null owner.
OWL::TWindow* ShellUserDialogs::Owner() {
  OWL::TWindow* main = OWL::TApplication::CurrentMainWindow();
  return main != nullptr && main->IsWindow() ? main : nullptr;
}

int ShellUserDialogs::MessageBox(const CStringW& text, const CStringW& caption, unsigned flags) {
  return OWL::ShowMessageBox(Owner(), text, caption.HasText() ? caption : GetProgramName(), flags);
}

size_t ShellUserDialogs::ChooseButton(const CStringW& text, const CStringW& caption,
                                      const std::vector<CStringW>& buttons, size_t defaultIndex, size_t cancelIndex) {
  return OWL::ShowChoiceBox(Owner(), text, caption.HasText() ? caption : GetProgramName(), buttons, defaultIndex,
                            cancelIndex, MB_ICONWARNING);
}

bool ShellUserDialogs::InputBox(const CStringW& title, const CStringW& prompt, CStringW& value) {
  DlgInputBox box(Owner(), prompt, value);
  if (title.HasText()) box.SetWindowText(title);
  if (box.Execute() != IDOK) return false;
  value = box.GetText();
  return true;
}

bool ShellUserDialogs::PasswordBox(const CStringW& prompt, const CStringW& fileName, CStringW& password) {
  DlgInputBoxPassword box(Owner(), prompt, fileName);
  if (box.Execute() != IDOK) return false;
  password = box.TakePassword();
  return true;
}

bool ShellUserDialogs::ChooseFromList(const CStringW& title, const ListaContCampo& choices, CStringW& key) {
  DlgInputBoxLista box(Owner(), title);
  box.GetList() = choices;
  box.SetChosenKey(key);
  if (box.Execute() != IDOK) return false;
  // OK alone is not enough: the chosen key must be in the list passed in, otherwise the answer is
  // false and the caller's key stays.
  if (choices.FindByField(ListaContCampo::kChoiceKey, box.GetChosenKey()) < 0) return false;
  key = box.GetChosenKey();
  return true;
}

bool ShellUserDialogs::FileDialog(FileDialogQuestion& question) {
  FileDialogData data(question.save ? FileDialogData::kSave : FileDialogData::kOpen);
  data.SetFilter(question.filter);
  data.SetDefaultExt(question.defaultExtension);
  data.SetInitialDir(question.initialFolder);
  data.SetFileName(question.fileName);
  if (data.Execute(Owner(), question.title) != IDOK) return false;
  question.fileName = data.GetFileName();
  return true;
}

int ShellUserDialogs::SearchSettings(DatiRicerca& settings) {
  DlgFindReplacePrendiDati box(Owner(), settings);
  const int answer = box.Execute();
  // A negative result from Execute is folded into cancel, so callers have one value to test and
  // the settings stay unchanged.
  if (answer == DlgFindReplacePrendiDati::kCancel || answer < 0) return DlgFindReplacePrendiDati::kCancel;
  settings = box.GetSettings();
  return answer;
}

int ShellUserDialogs::ConfirmReplace(const CStringW& foundText, CStringW& newText) {
  DlgReplaceSingle box(Owner());
  box.SetFoundText(foundText);
  box.SetReplaceText(newText);
  // The rectangle is kept from one confirmation to the next, so the box comes back where the user
  // left it. A cancelled box does not update it.
  box.RememberRect(m_replaceRect);
  const int answer = box.Execute();
  if (answer == DlgReplaceSingle::kCancel || answer < 0) return DlgReplaceSingle::kCancel;
  m_replaceRect = box.GetRememberedRect();
  newText = box.GetReplaceText();
  return answer;
}

bool ShellUserDialogs::InputNumber(const CStringW& prompt, int maximum, int helpTopic, CStringW& value) {
  DlgInputBoxMinMax box(Owner(), prompt, value);
  box.SetRange(0, maximum);
  box.SetHelpTopic(helpTopic);
  if (box.Execute() != IDOK) return false;
  value = box.GetText();
  return true;
}

namespace {

// A key or a click of the user outside a modal box starts a new action: the
// message manager may show its dialog again (once). Keys typed into the box
// itself, or into a progress box of the same action, start none.
class UserActionFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        // An application-wide filter also sees events delivered to objects that are not widgets,
        // such as the native window object, so those are passed over. While a modal box is open,
        // input belongs to the running action.
        if (watched->isWidgetType() && QApplication::activeModalWidget() == nullptr) GetMsgMgr()->BeginUserAction();
        break;
      default: break;
    }
    // The filter only watches; answering true would swallow the user's key or click.
    return false;
  }
};

void InstallUserActionFilter() {
  // The application owns the filter. When it is destroyed the QPointer turns null, so a later
  // application object gets a filter of its own, while repeated calls under the same one add
  // nothing.
  static QPointer<UserActionFilter> filter;
  if (filter != nullptr || qApp == nullptr) return;
  filter = new UserActionFilter(qApp);
  qApp->installEventFilter(filter);
}

}  // namespace

int ShellMsgDialog::ShowMessage(const TipoMessaggio& message, const CStringW& fullText, bool& beep) {
  (void)fullText;  // the dialog formats the message itself, the same way
  OWL::TWindow* owner = ShellUserDialogs::Owner();
  // With no main window to own the dialog nothing is shown, and beep keeps its value.
  if (owner == nullptr) return kNotShown;
  // From the first dialog on, each new action of the user may show one.
  InstallUserActionFilter();
  DlgAvvisaMessaggi dialog(owner, message);
  dialog.SetAcousticSignal(beep);
  const int result = dialog.Execute();
  // Copied back whatever the result, so the user's choice about the sound reaches the caller even
  // if the dialog is dismissed.
  beep = dialog.GetAcousticSignal();
  return result;
}

namespace {

// A task for the user-interface thread, queued in the application's event
// loop (dropped when the application is gone).
void PostToUserInterfaceThread(std::function<void()> task) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return;
  // The queued call runs in the thread the application object lives in, even when posted from
  // another, and does not make the caller wait.
  QMetaObject::invokeMethod(app, std::move(task), Qt::QueuedConnection);
}

}  // namespace

ShellDialogsScope::ShellDialogsScope()
    : m_previousDialogs(SetUserDialogs(&m_dialogs)),
      m_previousMsgDialog(GetMsgMgr()->GetDialog()),
      m_previousPoster(Installed<UiThreadTask>::Install(&PostToUserInterfaceThread)) {
  // Set in the body, after the initializers have saved the dialog that was there before.
  GetMsgMgr()->SetDialog(&m_msgDialog);
}

ShellDialogsScope::~ShellDialogsScope() {
  Installed<UiThreadTask>::Install(m_previousPoster);
  SetUserDialogs(m_previousDialogs);
  // Put back only while this scope's dialog is still the current one, so a dialog set later by
  // someone else is not overwritten.
  if (GetMsgMgr()->GetDialog() == &m_msgDialog) GetMsgMgr()->SetDialog(m_previousMsgDialog);
}

// The application object over QApplication.
#include "platform/owl/TApplication.h"
#include "platform/owl/NestedLoop.h"

#include <QApplication>
#include <QTranslator>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QThread>

#include <clocale>
#include <string>

#include "foundation/SystemServices.h"
#include "platform/owl/DesktopClipboard.h"
#include "platform/owl/TWindow.h"
#include "platform/owl/TWindow_p.h"
#include "platform/sys/ClipboardInterface.h"

namespace OWL {

namespace {

TApplication* g_current = nullptr;

// The desktop's answers to the engine: keys and buttons, the beep and the
// application's general font, which Qt takes from the desktop.
class QtDesktopServices : public IDesktopServices {
 public:
  bool IsKeyDown(int virtualKey) override {
    switch (static_cast<unsigned>(virtualKey)) {
      case VK_SHIFT: return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
      case VK_CONTROL: return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier;
      case VK_MENU: return QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier;
      case VK_LBUTTON: return QGuiApplication::mouseButtons() & Qt::LeftButton;
      case VK_RBUTTON: return QGuiApplication::mouseButtons() & Qt::RightButton;
      case VK_MBUTTON: return QGuiApplication::mouseButtons() & Qt::MiddleButton;
      default: return IsVirtualKeyPressed(static_cast<unsigned>(virtualKey));
    }
  }

  void Beep(unsigned) override { QApplication::beep(); }

  bool GetGuiFont(CStringW& face, int& height) override {
    const QFont font = QApplication::font();
    if (font.family().isEmpty()) return false;
    face = CStringW::FromStdUtf8(font.family().toStdString());
    if (font.pointSize() > 0) height = font.pointSize();
    return true;
  }
};

// QApplication takes the user's locale for every category of the C library.
// Numbers written to files, style sheets and XML must keep "." as the point,
// so the numeric category goes back to "C"; what the user sees is formatted
// through LocaleInfo, which reads the user's locale on its own.
void KeepNumbersInCLocale() { std::setlocale(LC_NUMERIC, "C"); }

// Passes the desktop's locale-change notice, which Qt sends to the
// application object itself, to the application's EvSettingChange.
class SettingChangeWatcher : public QObject {
 public:
  explicit SettingChangeWatcher(TApplication* app) : m_app(app) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::LocaleChange && watched == QCoreApplication::instance()) m_app->NotifySettingChange(CStringW(u"intl"));
    return false;
  }

 private:
  TApplication* m_app;
};

// Answers every text of Qt's own (standard buttons, the file dialog's
// labels, context menus) in English, the language the program's windows are
// written in. A desktop theme may have installed Qt's translations of the
// user's language; without this a dialog would show its own labels in English
// and Qt's buttons in that language. Installed last, it is asked first.
class ToolkitTextsInProgramLanguage : public QTranslator {
 public:
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* sourceText, const char* disambiguation, int n) const override {
    (void)context;
    (void)disambiguation;
    (void)n;
    return sourceText != nullptr ? QString::fromUtf8(sourceText) : QString();
  }
};

}  // namespace

class TApplicationPrivate {
 public:
  CStringW name;
  int cmdShow = SW_SHOWNORMAL;
  std::unique_ptr<TWindow> mainWindow;
  int argc = 1;
  std::string programName = "quillo";
  char* argv[2] = {nullptr, nullptr};
  std::unique_ptr<QApplication> ownedApp;
  DesktopClipboard clipboard;
  sys::ClipboardInterface* previousClipboard = nullptr;
  QtDesktopServices desktop;
  IDesktopServices* previousDesktop = nullptr;
  std::unique_ptr<SettingChangeWatcher> settingWatcher;
  ToolkitTextsInProgramLanguage toolkitTexts;

  void Install(TApplication* app) {
    settingWatcher = std::make_unique<SettingChangeWatcher>(app);
    QCoreApplication::instance()->installEventFilter(settingWatcher.get());
    QCoreApplication::installTranslator(&toolkitTexts);
    previousClipboard = Installed<sys::ClipboardInterface>::Install(&clipboard);
    previousDesktop = Installed<IDesktopServices>::Install(&desktop);
    EnsureWindowLayerInstalled();
    InstallShownWindowProbe();
  }

  void Uninstall() {
    if (QCoreApplication* qt = QCoreApplication::instance()) {
      qt->removeEventFilter(settingWatcher.get());
      QCoreApplication::removeTranslator(&toolkitTexts);
    }
    settingWatcher.reset();
    Installed<IDesktopServices>::Install(previousDesktop);
    Installed<sys::ClipboardInterface>::Install(previousClipboard);
  }
};

TApplication::TApplication(const CStringW& name) : d(std::make_unique<TApplicationPrivate>()) {
  d->name = name;
  if (QCoreApplication::instance() == nullptr) {
    d->argv[0] = d->programName.data();
    d->ownedApp = std::make_unique<QApplication>(d->argc, d->argv);
  }
  KeepNumbersInCLocale();
  g_current = this;
  d->Install(this);
}

TApplication::TApplication(const CStringW& name, int& argc, char** argv) : d(std::make_unique<TApplicationPrivate>()) {
  d->name = name;
  if (QCoreApplication::instance() == nullptr) d->ownedApp = std::make_unique<QApplication>(argc, argv);
  KeepNumbersInCLocale();
  g_current = this;
  d->Install(this);
}

TApplication::~TApplication() {
  d->mainWindow.reset();
  d->Uninstall();
  if (g_current == this) g_current = nullptr;
  d->ownedApp.reset();
}

TApplication* TApplication::Current() { return g_current; }

TWindow* TApplication::CurrentMainWindow() { return g_current != nullptr ? g_current->GetMainWindow() : nullptr; }

const CStringW& TApplication::GetName() const { return d->name; }
void TApplication::SetName(const CStringW& name) { d->name = name; }
int TApplication::GetCmdShow() const { return d->cmdShow; }
void TApplication::SetCmdShow(int showCommand) { d->cmdShow = showCommand; }

void TApplication::SetMainWindow(TWindow* window) {
  if (d->mainWindow.get() == window) return;
  d->mainWindow.reset(window);
}

TWindow* TApplication::GetMainWindow() const { return d->mainWindow.get(); }

int TApplication::Run() {
  InitInstance();
  const int status = MessageLoop();
  return TermInstance(status);
}

void TApplication::InitInstance() {
  InitMainWindow();
  if (TWindow* main = GetMainWindow()) {
    if (main->Create()) main->ShowWindow(d->cmdShow);
  }
}

void TApplication::InitMainWindow() {}

int TApplication::TermInstance(int status) { return status; }

void TApplication::EvSettingChange(const CStringW&) {}

void TApplication::NotifySettingChange(const CStringW& section) { EvSettingChange(section); }

int TApplication::MessageLoop() {
  if (QCoreApplication::instance() == nullptr) return 0;
  // The main window may be gone already (created and closed at once).
  if (GetMainWindow() != nullptr && !GetMainWindow()->IsWindow()) return 0;
  return QApplication::exec();  // the top-level loop, not a nested one
}

void TApplication::PostQuitMessage(int status) {
  // Without a running loop there is nothing to end; Qt would otherwise end
  // the next loop (a modal dialog's) at once.
  if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(status);
}

void TApplication::PumpWaitingMessages() {
  InNestedLoop(CStringW(), [] { QCoreApplication::sendPostedEvents(); });
  InNestedLoop(CStringW(), [] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
}

}  // namespace OWL

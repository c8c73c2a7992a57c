#include "grid/ui/OutsideCommands.h"

#include <QApplication>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "grid/ui/QulDataView.h"
#include "grid/ui/QulDataWindow.h"
#include "grid/ui/QulWinMgr.h"
#include "importexport/CmdExecute.h"
#include "importexport/CmdSocketService.h"
#include "platform/sys/NestedLoops.h"
#include "platform/sys/OpenEditors.h"
#include "shell/AppGlobals.h"
#include "shell/ui/ShBaseClient.h"
#include "shell/ui/ShBaseFrame.h"

namespace {

// A loop of a box, dialog or preview runs, or the toolkit shows a menu: the
// keyboard is there, and no window may be brought forward under it.
bool KeyboardHeldByLoop() { return sys::NestedLoopDepth() > 0 || !sys::ShownWindowName().empty(); }

// What the user is doing, as far as another program's command must leave it.
struct UserWork {
  QPointer<QWidget> focus;
  QPointer<QWidget> active;
  std::vector<sys::OpenEditorInfo> editors;
  bool loop = false;  // a box, dialog, menu or preview has the keyboard
  // Each open book with an open editor: its undo history's size.
  std::vector<std::pair<const QulCartella*, std::string>> editedBooks;
  std::string editedNames;
  // The active data window's book.
  const QulCartella* activeBook = nullptr;
  // The view each window shows: its cursor, and the undo history of its
  // book.
  struct ViewCursor {
    const QulDataView* view = nullptr;
    std::string undo;
    std::string cursor;
  };
  std::vector<ViewCursor> cursors;
};

std::string UndoState(const QulCartella* book) {
  auto* file = const_cast<QulCartella*>(book);
  if (file == nullptr || !file->HasUndoHistory()) return "no undo";
  const StoriaUndo& undo = file->GetUndoHistory();
  // A recheck (calc_all) may mark the book modified without a step of its
  // own; what the user can undo is what counts.
  return "undo " + std::to_string(undo.GetUndoCount()) + " redo " + std::to_string(undo.GetRedoCount());
}

UserWork NoteUserWork() {
  UserWork work;
  work.focus = QApplication::focusWidget();
  work.active = QApplication::activeWindow();
  work.editors = sys::OpenEditorsNow();
  work.loop = KeyboardHeldByLoop();
  if (ListaCartelle* documents = GetListaCartelle()) {
    for (int n = 0; n < documents->GetCount(); ++n) {
      const QulCartella* book = documents->GetDocumentAt(n);
      if (book == nullptr || sys::OpenEditorOf(book).empty()) continue;
      // By the book itself (a save under another name, file_saveas, gives
      // the same book a new name); named for the message.
      work.editedBooks.emplace_back(book, UndoState(book));
      work.editedNames += book->GetDisplayName(true).ToStdUtf8() + ": " + UndoState(book) + "; ";
    }
    std::sort(work.editedBooks.begin(), work.editedBooks.end());
  }
  if (QulDataWindow* window = GetWindowManager().GetActiveWindow()) work.activeBook = window->GetFile();
  for (QulDataWindow* window : GetWindowManager().GetWindows()) {
    QulDataView* view = window->GetView();
    if (view == nullptr) continue;
    const QulDataUnit* unit = view->GetDataUnit();
    const ParamShowDataUnit at = view->GetPosition();
    work.cursors.push_back({view, UndoState(unit != nullptr ? unit->GetFile() : nullptr),
                            "table " + std::to_string(at.table) + " row " + std::to_string(at.row) + " column " +
                                std::to_string(at.column)});
  }
  return work;
}

std::string Describe(const QWidget* widget) {
  if (widget == nullptr) return "none";
  // The widget's class, with the title of the window it is in (a book
  // window's is the book's name).
  const QWidget* window = widget->isWindow() ? widget : widget->parentWidget();
  while (window != nullptr && !window->isWindow() && window->windowTitle().isEmpty()) window = window->parentWidget();
  return std::string(widget->metaObject()->className()) + " in \"" +
         (window != nullptr ? window->windowTitle().toStdString() : std::string()) + "\"";
}

std::string Describe(const std::vector<sys::OpenEditorInfo>& editors) {
  std::string text;
  for (const sys::OpenEditorInfo& editor : editors) {
    std::u16string line = editor.name + u" [" + editor.state + u"]";
    for (char16_t unit : line) text.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
    text += "; ";
  }
  return text.empty() ? "none" : text;
}

bool SameEditors(const std::vector<sys::OpenEditorInfo>& a, const std::vector<sys::OpenEditorInfo>& b) {
  if (a.size() != b.size()) return false;
  for (size_t n = 0; n < a.size(); ++n) {
    if (a[n].serial != b[n].serial || a[n].book != b[n].book || a[n].state != b[n].state) return false;
  }
  return true;
}

bool IsOpenBook(const QulCartella* book) {
  ListaCartelle* documents = GetListaCartelle();
  if (documents == nullptr) return false;
  for (int n = 0; n < documents->GetCount(); ++n) {
    if (documents->GetDocumentAt(n) == book) return true;
  }
  return false;
}

// What changed of the user's work; empty when nothing did. A show or an
// open that brought a book forward, with nothing being typed, may move the
// keyboard and the active window to that book; everything else holds for
// every command.
std::string ChangedWork(const UserWork& before, const UserWork& after, bool broughtForward) {
  std::string changed;
  // A command that closed the book the user had in front (file_close of a
  // book without changes) leaves the keyboard where closing a window does;
  // the open editors still hold.
  const bool activeClosed = before.activeBook != nullptr && !IsOpenBook(before.activeBook);
  const auto note = [&changed](const std::string& what, const std::string& was, const std::string& is) {
    changed += "  " + what + ": " + was + " -> " + is + "\n";
  };
  if (activeClosed) {
    if (!SameEditors(before.editors, after.editors)) {
      note("open editors", Describe(before.editors), Describe(after.editors));
    }
    return changed;
  }
  const bool mayMoveKeyboard = broughtForward && before.editors.empty() && !before.loop;
  if (!mayMoveKeyboard && before.focus != after.focus) {
    note("focused widget", Describe(before.focus), Describe(after.focus));
  }
  if (!mayMoveKeyboard && before.active != after.active) {
    note("active window", Describe(before.active), Describe(after.active));
  }
  if (!SameEditors(before.editors, after.editors)) {
    note("open editors", Describe(before.editors), Describe(after.editors));
  }
  if (before.editedBooks != after.editedBooks) {
    note("undo of the books being edited", before.editedNames, after.editedNames);
  }
  if (!mayMoveKeyboard && before.activeBook != after.activeBook) {
    note("active book", before.activeBook != nullptr ? "a book" : "none", after.activeBook != nullptr ? "another" : "none");
  }
  // A command that wrote to a book may move its rows under a cursor; one
  // that did not leaves every view's cursor where it was, also the cursor
  // of a report (an account card) the command did not ask to rebuild.
  for (const UserWork::ViewCursor& was : before.cursors) {
    for (const UserWork::ViewCursor& is : after.cursors) {
      if (is.view != was.view || is.undo != was.undo || is.cursor == was.cursor) continue;
      note("cursor of a view", was.cursor, is.cursor);
    }
  }
  return changed;
}

// Brings the book of that name forward once no box, dialog, menu or
// preview has the keyboard, if it is still open and nothing is being typed
// then (the user's editor keeps the keyboard; the book stays behind).
void ShowWhenKeyboardFree(const CStringW& path) {
  QTimer::singleShot(50, QCoreApplication::instance(), [path] {
    ListaCartelle* documents = GetListaCartelle();
    QulCartella* book = documents != nullptr ? documents->FindOpenFile(path) : nullptr;
    if (book == nullptr || !sys::OpenEditorsNow().empty()) return;
    if (KeyboardHeldByLoop()) {
      ShowWhenKeyboardFree(path);
      return;
    }
    if (ShBaseClient* client = GetShBaseClient()) client->ShowDocument(book, true);
  });
}

// Opens the book of that name as the user's own open does (its password
// asked), once no box, dialog, menu or preview has the keyboard, nothing is
// being typed and no other open waits on its question.
void OpenWhenKeyboardFree(const CStringW& path) {
  QTimer::singleShot(50, QCoreApplication::instance(), [path] {
    ListaCartelle* documents = GetListaCartelle();
    ShBaseClient* client = GetShBaseClient();
    if (documents == nullptr || client == nullptr) return;
    if (KeyboardHeldByLoop() || !sys::OpenEditorsNow().empty() || documents->IsOpenInProgress()) {
      OpenWhenKeyboardFree(path);
      return;
    }
    if (QulCartella* open = documents->FindOpenFile(path)) {
      // Opened meanwhile (by the user, or another program with its password).
      client->ShowDocument(open, true);
      return;
    }
    client->OpenFile(path);
  });
}

class MainWindowCommandHost : public ICmdExecuteHost {
 public:
  void ShowDocument(QulCartella* file) override {
    if (file == nullptr) return;
    if (!KeyboardHeldByLoop()) {
      if (ShBaseClient* client = GetShBaseClient()) client->ShowDocument(file, true);
      return;
    }
    // A box, dialog, menu or preview has the keyboard (the request came
    // inside its loop, or a menu of the menu bar is open): the book comes
    // forward once it has gone.
    ShowWhenKeyboardFree(file->GetFileName());
  }
  CStringW ShownTableName(const QulCartella* file, int tableId) override {
    for (QulDataWindow* window : GetWindowManager().GetWindows()) {
      QulDataView* view = window->GetView();
      const QulDataUnit* unit = view != nullptr ? view->GetDataUnit() : nullptr;
      if (unit != nullptr && unit->GetFile() == file && unit->GetId() == tableId) return unit->GetName();
    }
    return CStringW();
  }
  void OpenAskingLater(const CStringW& path) override { OpenWhenKeyboardFree(path); }
  CStringW KeyboardHolder() override {
    // The first editor the user has open, in whichever book.
    const std::vector<sys::OpenEditorInfo> editors = sys::OpenEditorsNow();
    return editors.empty() ? CStringW() : CStringW(editors.front().name.c_str());
  }
  void RefreshLanguage() override {
    if (ShBaseFrame* frame = GetShBaseFrame()) frame->RefreshLanguage();
  }
};

// A job of the socket runs now, and the nested-loop depth it started at.
bool g_jobRunning = false;
int g_jobDepth = 0;

}  // namespace

sys::CommandAnswer AnswerOutsideCommand(const sys::CommandRequest& request) {
#if defined(QUILLO_TEST_BUILD)
  const UserWork before = NoteUserWork();
  bool bringsForward = false;
  sys::CommandAnswer answer = AnswerCommandRequestNotingShow(request, bringsForward);
  const std::string changed = ChangedWork(before, NoteUserWork(), bringsForward && answer.processed);
  if (!changed.empty()) {
    std::fprintf(stderr, "Another program's command changed what the user is doing (%s):\n%s", request.text.c_str(),
                 changed.c_str());
    std::abort();
  }
  return answer;
#else
  return AnswerCommandRequest(request);
#endif
}

void RunOutsideCommandJob(sys::CommandServer::Job job) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return;
  QMetaObject::invokeMethod(
      app,
      [job = std::move(job)]() mutable {
        // A job that runs waits for its own box only: inside that box's loop
        // the next one runs; otherwise the next one waits its turn.
        if (g_jobRunning && sys::NestedLoopDepth() <= g_jobDepth) {
          QTimer::singleShot(20, QCoreApplication::instance(),
                             [job]() mutable { RunOutsideCommandJob(std::move(job)); });
          return;
        }
        const bool wasRunning = g_jobRunning;
        const int wasDepth = g_jobDepth;
        g_jobRunning = true;
        g_jobDepth = sys::NestedLoopDepth();
        job();
        g_jobRunning = wasRunning;
        g_jobDepth = wasDepth;
      },
      Qt::QueuedConnection);
}

ICmdExecuteHost& WindowCommandHost() {
  static MainWindowCommandHost host;
  return host;
}

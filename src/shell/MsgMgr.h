#pragma once
// The message manager: the one channel through which operations tell the user
// about a problem.
//
// It keeps at most 30000 messages, newest first (index 0): when the list is
// full, the first 100 messages of its run (since it was last emptied; the
// ones the user was shown) stay, the oldest of the others give way to the
// new ones, and one line where they were says how many were left out. It
// beeps (at most once
// per 500 ms while the message dialog is off), shows a new message in the
// "Message" dialog while the user has not switched it off, and lists every
// message in the messages window. The dialog and the window belong to the GUI,
// which attaches them (IMsgDialog, AttachMessageWindow); without them the list
// is kept and nothing is shown.
//
// Errors: adding never fails towards the caller. A message whose full text is
// empty is not stored (it still beeps).

#include <cstdint>
#include <deque>
#include <functional>

#include "foundation/CStringW.h"
#include "platform/sys/Installed.h"
#include "shell/TipoMessaggio.h"

class CStringA;
class MsgMgr;

// The list of the messages window, attached by the GUI. Line n shows message n.
class IMsgWindow {
 public:
  virtual ~IMsgWindow() = default;
  virtual void InsertLine(int index, const CStringW& text) = 0;
  virtual void DeleteLine(int index) = 0;
  virtual void AppendLine(const CStringW& text) = 0;
  virtual void ClearLines() = 0;
  // The manager the window belongs to; null when the manager goes away.
  virtual void SetMsgMgr(MsgMgr* manager) = 0;
};

// The "Message" dialog, installed by the GUI.
class IMsgDialog {
 public:
  static constexpr int kNotShown = -1;
  static constexpr int kDontWarn = 10;  // "&Don't warn"
  virtual ~IMsgDialog() = default;
  // Shows the message modally over the window concerned (fullText has CR LF
  // after the item). The "Acoustic signal" check box starts with beep and
  // leaves its state there. Answers the dialog's result, kNotShown when there
  // is no window to show it over.
  virtual int ShowMessage(const TipoMessaggio& message, const CStringW& fullText, bool& beep) = 0;
};

class MsgMgr {
 public:
  static constexpr size_t kMaxMessages = 30000;
  // The first messages of a run that a full list keeps.
  static constexpr size_t kKeptFirst = 100;
  // The newest messages a full list keeps, besides the first ones and the
  // line that says how many were left out between them.
  static constexpr size_t kKeptNewest = kMaxMessages - kKeptFirst - 1;
  static constexpr uint32_t kBeepInterval = 500;  // milliseconds

  MsgMgr();
  virtual ~MsgMgr();
  MsgMgr(const MsgMgr&) = delete;
  MsgMgr& operator=(const MsgMgr&) = delete;

  // --- Adding ---
  void AddMessage(const TipoMessaggio& message);
  // A message said before, put back in the list and the window (after the
  // list was emptied for a while): no beep and no dialog, it is no news.
  void PutBack(const TipoMessaggio& message);
  void AddMsgId(QulDataUnit* unit, const CStringW& item, unsigned id, int row, int column);
  void AddMsgIdAt(QulDataUnit* unit, unsigned id, int row, int column);
  // A message about a line of an imported file (1-based) and the column its
  // value was for: "[Transactions : Line 5, Column Date] "item" text".
  // lineWord: the string id of the word before the line number (0: "Line").
  void AddMsgTextAtLine(QulDataUnit* unit, const CStringW& item, const CStringW& text, int line, int column,
                        unsigned id, unsigned lineWord = 0);
  void AddMsgIdUnit(QulDataUnit* unit, unsigned id);
  void AddMsgIdItem(QulDataUnit* unit, const CStringW& item, unsigned id);
  void AddMsgIdOnly(unsigned id);
  // "@1" in the text of the id is replaced by the item.
  void AddMsgIdItemOnly(const CStringW& item, unsigned id);
  // A row error of what the user typed: listed in the messages window with
  // its beep (the row is marked by its kind), never the modal message box,
  // which would stop the typing for a problem the user mends by typing on.
  void ListTypedRowMsgId(QulDataUnit* unit, const CStringW& item, unsigned id, int row, int column);
  void AddMsgText(QulDataUnit* unit, const CStringW& item, const CStringW& text, int row,
                  int column);
  void AddMsgTextOnly(const CStringW& item, const CStringW& text);
  void AddMsgTextItem(const CStringW& text);
  void AddDebugMessage(const CStringW& text, int row = -1, int column = 0);
  void AddDebugMessage(const CStringA& text, int row = -1, int column = 0);

  // --- The list ---
  // Empties the list and the window; ignored while silent unless forced.
  void Clear(bool force = false);
  size_t GetCount() const { return m_messages.size(); }
  // How many messages were left out to keep the list at its limit (the
  // oldest after the first ones of their run), since the manager was made:
  // a command's log says how many of its own were left out.
  size_t GetDroppedCount() const { return m_dropped; }
  // Message n, newest first; null past the end.
  const TipoMessaggio* GetMessage(size_t n) const;
  // Takes out every message the test picks, with its line of the window
  // (other messages and their order stay); answers how many went. Also
  // while silent: it removes only what its caller names.
  size_t RemoveMessagesIf(const std::function<bool(const TipoMessaggio&)>& pick);
  // Every message's full text followed by CR LF, newest first.
  CStringW GetAllText() const;
  // The same, oldest first: in the order the messages were given (a log
  // file, read from the top, names an import's refusals in file order).
  CStringW GetAllTextInOrder() const;
  // After a file was closed: drops the messages whose unit is no longer open
  // and those without a unit, and lists the others again (their texts alone).
  void RefreshWindow();
  void RefreshMessageWindow() { RefreshWindow(); }

  // --- Switches ---
  // Silent (set by the command executor for one command): Clear is ignored
  // unless forced, closing a file does not rebuild the window, and no dialog
  // is shown.
  void SetSilent(bool on);
  bool IsSilent() const { return m_silent; }
  // True when no user can answer questions (no window): callers skip their
  // dialogs. Answers as the installed ask-the-user interface says.
  bool IsUnattended() const;
  bool IsBeepOn() const { return m_beep; }
  void SetBeep(bool on) { m_beep = on; }

  // Show the "Message" dialog for new messages (Window menu "Warnin&g
  // messages"); operations that may report several problems set it again.
  bool showDialog = true;
  // One notice per action of the user: within an action (a key, a click, a
  // command and all it sets off) the dialog shows for its first message
  // only; the later ones go to the list and the messages window, and beep
  // as with the dialog off. The GUI calls this when the user acts anew.
  void BeginUserAction() { m_noticeShown = false; }

  // While one lives, messages go to the list and the messages window but
  // never to the modal dialog: the work was asked for by another program
  // (the answer carries its outcome) or by nobody (work the program does by
  // itself), and nobody waits at the screen to close a box. Scopes nest.
  class NoDialogScope {
   public:
    explicit NoDialogScope(MsgMgr* manager) : m_manager(manager) {
      if (m_manager != nullptr) ++m_manager->m_noDialog;
    }
    ~NoDialogScope() {
      if (m_manager != nullptr) --m_manager->m_noDialog;
    }
    NoDialogScope(const NoDialogScope&) = delete;
    NoDialogScope& operator=(const NoDialogScope&) = delete;

   private:
    MsgMgr* m_manager;
  };

  // While one lives the list is the work's own (a command of another
  // program, whose log and answer read what it said): the messages said
  // before are set aside and the messages window is left as it stands,
  // showing them; what is said meanwhile goes to the list only. When it
  // ends the list is the one set aside again, less the messages of a table
  // closed meanwhile (their lines go too), and what the work said is gone
  // from it: the user's messages window is never emptied or filled by work
  // another program asked for. Only the outermost scope sets aside; scopes
  // inside it change nothing, unless made with kAlways: a step whose own
  // messages are never kept (a recheck, the read-back of a written file)
  // sets the list aside wherever it runs, so that what it says never takes
  // the place of what was said before in a full list.
  class SetAsideScope {
   public:
    enum Depth { kOutermost, kAlways };
    explicit SetAsideScope(MsgMgr* manager, Depth depth = kOutermost);
    ~SetAsideScope();
    SetAsideScope(const SetAsideScope&) = delete;
    SetAsideScope& operator=(const SetAsideScope&) = delete;

   private:
    MsgMgr* m_manager;
    std::deque<TipoMessaggio> m_kept;
    size_t m_keptLeftOut = 0;
    bool m_wasAside = false;
  };

  // --- The GUI's side ---
  void SetWindow(IMsgWindow* window) { m_window = window; }
  IMsgWindow* GetWindow() const { return m_window; }
  // Forgets the window only when it is that window.
  void DetachWindow(IMsgWindow* window);
  void SetDialog(IMsgDialog* dialog) { m_dialog = dialog; }
  IMsgDialog* GetDialog() const { return m_dialog; }

  // --- Hooks (tests and the platform) ---
  // Milliseconds of a tick counter (the system's by default).
  void SetTickSource(std::function<uint32_t()> ticks) { m_ticks = std::move(ticks); }
  // Makes the message beep (the system beep by default).
  void SetBeeper(std::function<void()> beeper) { m_beeper = std::move(beeper); }

 private:
  void Notify(const TipoMessaggio& message);
  // Adds to the list and the window; answers the message as stored.
  TipoMessaggio Store(const TipoMessaggio& message);
  // Makes room for one message in a full list: leaves out the oldest
  // message after the first ones and counts it on the line of the gap.
  void LeaveOutOne();
  // The window of the list, null while a SetAsideScope holds it unchanged.
  IMsgWindow* ShownWindow() const { return m_setAside ? nullptr : m_window; }

  std::deque<TipoMessaggio> m_messages;  // index 0 newest
  size_t m_dropped = 0;
  size_t m_leftOut = 0;  // left out of the current list (its line says so)
  IMsgWindow* m_window = nullptr;
  IMsgDialog* m_dialog = nullptr;
  uint32_t m_lastTick = 0;
  bool m_beep = true;
  bool m_silent = false;
  bool m_dialogSuppressed = false;
  int m_noDialog = 0;  // NoDialogScope objects alive
  bool m_setAside = false;  // a SetAsideScope holds the list aside
  bool m_noticeShown = false;  // the dialog showed in the current action
  std::function<uint32_t()> m_ticks;
  std::function<void()> m_beeper;
};

// The application-wide manager; never null (a process-wide one until the
// application installs its own).
MsgMgr* GetMsgMgr();
// Installs the application's manager (not owned); null restores the default.
// Answers the previously installed one.
MsgMgr* SetMsgMgr(MsgMgr* manager);
// Links the messages window and the application's manager both ways; null
// detaches the current window.
void AttachMessageWindow(IMsgWindow* window);

template <>
MsgMgr& DefaultInstalled<MsgMgr>();

#pragma once
// ListaCartelle: the document manager, the one list of open files of the
// program, in the order they were registered. It owns the open documents:
// they enter only through Add (open, create, the version-2 reader) and leave
// only through the close operations, which delete them.
//
// It opens a file by path (answering the document when the file is already
// open), creates new files, finds open files, closes them with or without
// asking, saves them all, runs the automatic backups and passes changed
// program options to the open files. It also keeps the program's lists of
// recent files (list 0) and of automatic backups (list 1) and tells the
// message manager which tables belong to open files.
//
// A document is in use while a nested loop runs (a dialog, a message box, a
// menu, the preview, a question: platform/sys/NestedLoops.h) that began
// after it was added: code of it waits on the stack. An in-use document is
// not closed: CloseDocument leaves it open and closes it at the top level
// (asking about unsaved changes then), CloseAll answers false without
// asking; a command of another program is refused (IsInUse, InUseName).
// A document added inside the innermost running loop (or inside a loop of
// it that has ended since) may close there.
//
// An open in progress makes a nested open (a command arriving while a
// question of the open is on screen) answer none instead of running twice;
// the automatic backup check does not run inside itself either.
//
// What it needs of the windows (closing a file's windows, the start page,
// the busy period, the new-file dialogs, the main window's texts) goes
// through the installed IDocumentManagerShell; the default one answers as an
// unattended run: nothing is shown and dialogs are cancelled. Questions go
// through the ask-the-user interface (GetUserDialogs).
//
// Errors: nothing throws. Failures answer none or false; with messages on
// they are reported through the message manager by string-table id with the
// path as item: 3058 the file cannot be read, 3059 it is not a valid
// document, 3056 no kind for it, 3070 it opens read-only, 3057 a new file
// could not be made.
// Threads: the user-interface thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/CStringW.h"
#include "platform/sys/FileWriteDoor.h"
#include "platform/sys/Installed.h"
#include "shell/TipoMessaggio.h"

class DatiNuovaCartella;
class ImpostazioniProgramma;
class QulCartella;
class QulDataUnit;
class TipoCartella;
namespace OWL {
class TWindow;
}

// What the document manager asks of the user interface. The GUI installs its
// implementation; each default answers as a run without windows.
class IDocumentManagerShell {
 public:
  virtual ~IDocumentManagerShell() = default;
  // The new-file chooser: the kind and, when an example file was chosen, its
  // path. False when cancelled. The defaults of these two run the installed
  // new-file dialogs (below).
  virtual bool ChooseNewFile(TipoCartella& kind, CStringW& examplePath);
  // The new-file outline over the parameters; false when cancelled.
  virtual bool EditNewFileOutline(DatiNuovaCartella& params);
  // Detaches and closes every data window of the file.
  virtual void CloseWindowsOfFile(QulCartella* file);
  // The start page lists the recent files again (nothing without one).
  virtual void RefreshRecentFiles();
  // The application is in its busy period.
  virtual bool IsBusy();
  // The main window: the parent of the file-properties dialog.
  virtual OWL::TWindow* GetMainWindow();
  // Program options were applied: the language in use changed; the font
  // cache is to be cleared; the information pane takes a number of lines.
  virtual void RenewLanguageTexts();
  virtual void ClearFontCache();
  virtual void SetInfoPaneLines(int lines);
};
// Installs the shell (not owned); null restores the default. Answers the
// previously installed one (null when it was the default).
IDocumentManagerShell* SetDocumentManagerShell(IDocumentManagerShell* shell);
// Never null.
IDocumentManagerShell* GetDocumentManagerShell();

// The new-file dialogs, installed by the document's user interface
// (Installed<NewFileChooser>, Installed<NewFileOutlineEditor>); the shell's
// defaults run them when they are installed and answer cancelled otherwise.
// The chooser answers the kind and the example path (empty for a blank
// file); the outline edits the parameters. False when cancelled.
using NewFileChooser = bool(TipoCartella& kind, CStringW& examplePath);
using NewFileOutlineEditor = bool(DatiNuovaCartella& params);

// The reader of version-2 files, installed by its module
// (Installed<Version2Reader>): a document made from the file at the full path,
// or null when it is not such a file.
using Version2Reader = std::unique_ptr<QulCartella>(const CStringW& fullPath);

// While one lives, the opens of this thread ask no person anything: an
// open asked for by another program, which no one at the screen waits on.
// A question the open would ask (the outline of an older book's
// conversion, a password not given, the newer program's warning) is not
// shown; the open fails at once, and the scope names the question.
class OpenWithoutAsking {
 public:
  OpenWithoutAsking();
  ~OpenWithoutAsking();
  OpenWithoutAsking(const OpenWithoutAsking&) = delete;
  OpenWithoutAsking& operator=(const OpenWithoutAsking&) = delete;

  // The question an open left unasked; empty when none.
  const CStringW& NotAsked() const { return m_notAsked; }
  // True when the question may be asked; false while a scope lives, the
  // question then noted in the innermost one.
  static bool MayAsk(const CStringW& question);

 private:
  OpenWithoutAsking* m_outer;
  CStringW m_notAsked;
};

// The list is also the write door's list of open books (sys::IOpenBooks),
// installed while it lives: no write but a book's own save replaces an open
// book's file.
class ListaCartelle : public IMessageUnitInfo, public sys::IOpenBooks {
 public:
  static constexpr int kRecentFiles = 0;
  static constexpr int kAutobackupFiles = 1;

  // Empty; tells the message manager about the tables of open files.
  ListaCartelle();
  // Closes every remaining document without asking.
  ~ListaCartelle() override;
  ListaCartelle(const ListaCartelle&) = delete;
  ListaCartelle& operator=(const ListaCartelle&) = delete;

  // --- The list ---
  // Appends the document, which the list then owns. False for none, and for
  // a document already in the list (which stays as it is).
  bool Add(std::unique_ptr<QulCartella> document);
  int GetCount() const { return static_cast<int>(m_documents.size()); }
  // Index 0 is the document registered last; null past the end.
  QulCartella* GetDocumentAt(int index) const;
  // The document of exactly that file: its full path equal to the path's
  // full path (letter case counts: "Case.ac2" and "case.ac2" are two files),
  // or, where both exist, the same file by device and inode (a link or
  // another name of it). A name that is only a part of an open file's path
  // finds nothing.
  QulCartella* FindOpenFile(const CStringW& path) const;
  QulCartella* FindDocumentOfUnit(const QulDataUnit* unit) const;
  bool AnyModified() const;
  void RefreshAllDocuments();
  void NotifyAllUnits(int value1, int value2, int value3);

  // --- Opening ---
  // The open document for the path, or none (see the source for the steps).
  QulCartella* OpenFileEx(const CStringW& path, const CStringW& password, bool& alreadyOpen,
                          bool readOnlyNote, bool showMessages, bool addToRecent,
                          bool checkPassword);
  // The formats OpenFileEx reads a book from, oldest first: 2 when the
  // version-2 reader is installed, each file version a converter is
  // installed for (300, 400), and the current one. Each is read through the
  // same open: the lock taken before the read, the version read recorded.
  static std::vector<int> ReadableFileVersions();
  // With messages, recent files and the password check.
  QulCartella* OpenFile(const CStringW& path, const CStringW& password, bool& alreadyOpen,
                        bool readOnlyNote);
  // The open dialog in the current document folder, then OpenFile.
  QulCartella* OpenFileDialog(bool& alreadyOpen, bool readOnlyNote, const CStringW& title);
  // The same dialog starting with the proposed file (when given).
  QulCartella* OpenFileDialogFor(const CStringW& proposedPath, bool& alreadyOpen,
                                 bool readOnlyNote, const CStringW& title);
  // Whether an open waits on its question (a password box, the newer
  // program's warning); the open of another file may run inside it, a
  // second open of the same file never does (IsOpening).
  bool IsOpenInProgress() const { return !m_opening.empty(); }
  bool IsOpening(const CStringW& path) const;

  // --- New files ---
  // A new, registered, unmodified document; with ask the new-file outline
  // edits the program's new-file defaults first. None when cancelled or when
  // no kind exists for the parameters.
  QulCartella* CreateNewDocument(const DatiNuovaCartella& params, bool ask);
  // File > New: the chooser, then an example file opened as a new unnamed
  // file or a new empty file of the chosen kind.
  QulCartella* NewFileCommand();

  // --- Closing ---
  // Whether the document is in use by a running nested loop (see above).
  bool IsInUse(const QulCartella* document) const;
  // Whether the document was opened at the top level while what the toolkit
  // shows now (a menu of the menu bar) was already shown, and nothing has
  // appeared or gone since: nothing of it holds the document.
  bool IsMadeUnderShownWindow(const QulCartella* document) const;
  // The name of the innermost running loop (what the user sees: a dialog's
  // caption); empty when none runs.
  static CStringW InUseName();
  // AskSaveChanges of every document, in order, until each document open
  // when it ends has been asked (one opened while a question was on screen
  // too); false at the first refusal. A document closed meanwhile is skipped.
  bool CanCloseAll();
  // CanCloseAll, then every document closed (its path the most recent entry
  // of the recent files). Answers whether they closed; false without asking
  // while a nested loop runs.
  bool CloseAll();
  // Every document taken out, added to the recent files and deleted.
  void CloseAllWithoutAsking();
  // Takes the document out, adds its path to the recent files when asked,
  // deletes it and closes its windows; false when it was not in the list,
  // and false for an in-use document, which is closed at the top level
  // instead (when still open, after AskSaveChanges when it is modified).
  bool CloseDocument(QulCartella* document, bool addToRecent);
  // CloseDocument for a process that ends right after (the command line's
  // own run, its answer and log written): the files are let go as a close
  // does (QulCartella::LetGoOfFiles), but the book's memory, every row one
  // by one, is left to the end of the process. Builds that check for leaks
  // (AddressSanitizer, the test build) free it as CloseDocument does.
  bool CloseDocumentEndingProcess(QulCartella* document);
  // Reads the book again from its file in place of this program's version,
  // whose changes are dropped: once the running command has returned and no
  // nested loop runs (later on the user interface's thread when it has
  // one). The file read again opens (read only when another program holds
  // it) and its first table is shown; when it cannot be read the book stays
  // open as it was, with its changes, and the open's message says why.
  void ReloadFromDisk(QulCartella* document);
  // Keep: true without closing (the file was already open before a command
  // opened it again); else CloseDocument with the recent files.
  bool CloseDocumentUnlessKept(QulCartella* document, bool keep);
  bool CloseOnRequest(QulCartella* document, bool keep, bool addToRecent);

  // --- Recent files (list 0) and automatic backups (list 1) ---
  void AddRecentFile(int list, const CStringW& path);
  void RemoveRecentFile(int list, const CStringW& path);
  // The n-th most recent path (1-based); empty when none.
  CStringW GetRecentFile(int n, int list) const;

  // --- Program options, saving, automatic backups ---
  // The options dialog ended with OK: the new settings replace the
  // program's and the open files follow the changes.
  void ApplyProgramSettings(const ImpostazioniProgramma& settings);
  // The periodic check (every 60 seconds): with "SaveAutomatically" on, an
  // automatic backup copy of every modified file that changed since its
  // last copy (by its change count) and whose last copy or change is at
  // least "SaveInterval" minutes old (10 when 0 or less).
  void AutoBackup();
  // The check at a given minute (AutoBackup uses the current minute).
  void AutoBackupAt(uint32_t now);
  bool IsAutoBackupInProgress() const { return m_autoBackupInProgress; }
  // The Save command of every modified open file, in list order.
  void SaveAll();

  // --- What the message manager asks ---
  bool IsUnitOpen(const QulDataUnit* unit) const override;
  CStringW GetUnitName(const QulDataUnit* unit) const override;
  bool GetColumnName(const QulDataUnit* unit, int columnId, CStringW& name) const override;
  int32_t GetRowId(const QulDataUnit* unit, int row) const override;
  int FindRowById(const QulDataUnit* unit, int32_t rowId) const override;
  // An open document's file, by device and inode.
  bool IsOpenBook(const sys::FileIdentity& file) override;

 private:
  // Takes the document out of the list; null when it was not there.
  std::unique_ptr<QulCartella> TakeOut(QulCartella* document);
  QulCartella* OpenFileSteps(const CStringW& fullPath, const CStringW& password,
                             bool readOnlyNote, bool showMessages, bool addToRecent,
                             bool checkPassword);
  void ReloadNow(uint64_t serial);
  QulCartella* RunOpenDialog(const CStringW& proposedPath, bool& alreadyOpen, bool readOnlyNote,
                             const CStringW& title);

  // The document's entry: its serial (never used again, so that a close
  // waiting for the top level finds no other document at the same address)
  // and the nested loop running when it was added.
  struct Entry {
    uint64_t serial = 0;
    uint64_t madeInLoop = 0;
    // Made at the top level while the toolkit showed something (a menu of
    // the menu bar): sys::ShownWindowSerial then, plus one (0: not so made).
    uint64_t madeUnderShown = 0;
  };
  const Entry* EntryOf(const QulCartella* document) const;
  QulCartella* FindBySerial(uint64_t serial) const;
  // The serials of the open documents, in the order registered.
  std::vector<uint64_t> Serials() const;

  std::vector<std::unique_ptr<QulCartella>> m_documents;  // in the order registered
  std::vector<Entry> m_entries;                            // one per document, same order
  uint64_t m_lastSerial = 0;
  IMessageUnitInfo* m_previousUnitInfo = nullptr;
  sys::IOpenBooks* m_previousOpenBooks = nullptr;
  std::vector<CStringW> m_opening;  // the full paths being opened, outermost first
  bool m_autoBackupInProgress = false;
};

// Installs the maker of the application-wide document manager
// (Installed<AppGlobalMaker<ListaCartelle>>), so that CreateAppGlobals makes it at its place in
// the start-up order and DestroyAppGlobals deletes it.
void InstallListaCartelleMaker();

template <>
IDocumentManagerShell& DefaultInstalled<IDocumentManagerShell>();

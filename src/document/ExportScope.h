#pragma once
// ExportScope: an export only reads the book. Every path that writes,
// prints or previews what a book holds (the whole file's export, a table's
// export, a printed or previewed table or report, the preview's own
// exports; from the window, the command line and the socket) runs inside
// one of these, made before the run and destroyed after it.
//
// Made, the scope takes the content digest of what a save would write
// (QulCartella::ContentDigest; only in the test build, QUILLO_TEST_BUILD:
// it serializes the whole book, twice per export), the undo and redo lists
// (their lengths and newest steps) and the modified marks. Destroyed, it
// takes them again (the user's build compares the undo lists alone):
//   - the same digest: the book is as it was. A modified mark the run set
//     (a table it refilled and gave back) is taken off again, so an
//     unmodified book stays unmodified; the units marked before stay so.
//   - another digest, or an undo or redo list that changed: the run changed
//     the book. The breach is handed to the installed IExportBreach; its
//     default writes a trace and, in a build with assertions (the tests'),
//     fails an assertion. The book keeps what the run did, marked modified.
// A print or an export of a report document (ReportExporterToolBox), which
// knows no book, takes the scope of every open book.
// Scopes nest: only the outermost one of a book takes the digests, so a run
// that calls another export pays for them once.
//
// Threads: the user-interface thread.

#include <cstddef>
#include <vector>

#include "foundation/CStringW.h"

class PassoUndo;
class QulCartella;
class QulDataUnit;

// Told of an export that changed the book; tests install one that records.
class IExportBreach {
 public:
  virtual ~IExportBreach() = default;
  // what: the path's own name ("archive", "table export", ...); undo: the
  // undo or redo list changed; digest: the content digest changed.
  virtual void OnBookChanged(QulCartella& book, const char* what, bool digest, bool undo) = 0;
};

class ExportScope {
 public:
  // what names the path in a breach's report; a null book is no scope.
  ExportScope(QulCartella* book, const char* what);
  // Every book open in the program (GetListaCartelle).
  explicit ExportScope(const char* what);
  ~ExportScope();
  ExportScope(const ExportScope&) = delete;
  ExportScope& operator=(const ExportScope&) = delete;

  // The book was saved while a scope of it runs (a save another program
  // asked for while the preview's loop ran): what the scope compares with
  // is taken again, since a save is no change the export made.
  static void BookSaved(QulCartella* book);

  // Whether this scope checks a book (the outermost scope of it).
  bool IsChecking() const { return !m_books.empty(); }
  // The check at once (the destructor does it when not done): true when
  // every book is as it was. Only the first call checks; later ones answer
  // it.
  bool Finish();

 private:
  struct UndoState {
    size_t undoCount = 0;
    size_t redoCount = 0;
    const PassoUndo* newestUndo = nullptr;
    const PassoUndo* newestRedo = nullptr;
    bool operator==(const UndoState&) const = default;
  };
  struct Book {
    QulCartella* book = nullptr;
    CStringW digest;
    UndoState undo;
    bool wasModified = false;
    std::vector<QulDataUnit*> marked;
  };
  static UndoState TakeUndoState(QulCartella& book);
  void Take(QulCartella* book);
  bool Check(Book& entry);

  const char* m_what;
  std::vector<Book> m_books;
  bool m_finished = false;
  bool m_held = true;
};

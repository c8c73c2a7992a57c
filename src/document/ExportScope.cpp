/*
 * Checks that an export leaves its books unchanged. A scope records each book's undo state and
 * modified marks at the start; Finish, called directly or by the destructor, compares them,
 * reports a difference and takes back a modified flag that no change stands behind. Two lists for
 * each thread connect the scopes: the watched books, so that a nested scope passes over them, and
 * the living scopes, so that BookSaved can renew what they recorded.
 */
#include "document/ExportScope.h"

#include <algorithm>
#include <cassert>

#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "document/QulDataUnit.h"
#include "document/StoriaUndo.h"
#include "platform/sys/DebugTrace.h"
#include "platform/sys/Installed.h"
#include "shell/AppGlobals.h"

namespace {

class TraceExportBreach : public IExportBreach {
 public:
  void OnBookChanged(QulCartella& book, const char* what, bool digest, bool undo) override {
    DebugTrace("export changed the book %s (%s):%s%s\n", book.GetFileName().ToStdUtf8().c_str(), what,
                    digest ? " its content digest" : "", undo ? " its undo list" : "");
    // The tests' build: an export that changes the book is a fault.
    assert(!"an export changed the book");
  }
};

// The books with a checking scope on this thread.
std::vector<QulCartella*>& BooksInScope() {
  thread_local std::vector<QulCartella*> books;
  return books;
}

// The scopes alive on this thread.
std::vector<ExportScope*>& LiveScopes() {
  thread_local std::vector<ExportScope*> scopes;
  return scopes;
}

}  // namespace

template <>
IExportBreach& DefaultInstalled<IExportBreach>() {
  static TraceExportBreach trace;
  return trace;
}

ExportScope::ExportScope(QulCartella* book, const char* what) : m_what(what) {
  LiveScopes().push_back(this);
  Take(book);
}

ExportScope::ExportScope(const char* what) : m_what(what) {
  LiveScopes().push_back(this);
  ListaCartelle* open = GetListaCartelle();
  if (open == nullptr) return;
  for (int n = 0; n < open->GetCount(); ++n) Take(open->GetDocumentAt(n));
}

void ExportScope::Take(QulCartella* book) {
  std::vector<QulCartella*>& books = BooksInScope();
  // A book already watched stays with the scope that took it first, whose later check covers the
  // inner work too; this scope gets no entry for it.
  if (book == nullptr || std::find(books.begin(), books.end(), book) != books.end()) return;
  books.push_back(book);
  Book& entry = m_books.emplace_back();
  entry.book = book;
#if defined(QUILLO_TEST_BUILD)
  entry.digest = book->ContentDigest();
#endif
  entry.undo = TakeUndoState(*book);
  entry.wasModified = book->IsModified();
  for (QulDataUnit* unit = book->GetNextTable(nullptr); unit != nullptr; unit = book->GetNextTable(unit)) {
    // Kept as plain pointers until Check uses them, so these tables must still exist then.
    if (unit->IsModified()) entry.marked.push_back(unit);
  }
}

ExportScope::~ExportScope() {
  Finish();
  std::vector<ExportScope*>& scopes = LiveScopes();
  scopes.erase(std::remove(scopes.begin(), scopes.end(), this), scopes.end());
}

void ExportScope::BookSaved(QulCartella* book) {
  for (ExportScope* scope : LiveScopes()) {
    if (scope->m_finished) continue;
    for (Book& entry : scope->m_books) {
      if (entry.book != book) continue;
#if defined(QUILLO_TEST_BUILD)
      entry.digest = book->ContentDigest();
#endif
      entry.undo = TakeUndoState(*book);
      entry.wasModified = book->IsModified();
      // The saved state is the new starting point: marks from before the save must not be put back
      // by Check.
      entry.marked.clear();
    }
  }
}

ExportScope::UndoState ExportScope::TakeUndoState(QulCartella& book) {
  const StoriaUndo& history = book.GetUndoHistory();
  // Counts alone stay equal when one step takes the place of another, so step 0 of both lists is
  // compared as well.
  return {history.GetUndoCount(), history.GetRedoCount(), history.GetUndoStep(0), history.GetRedoStep(0)};
}

bool ExportScope::Finish() {
  // The destructor calls this again after a direct call; the kept answer avoids a second check and
  // a second report.
  if (m_finished) return m_held;
  m_finished = true;
  // Check stands left of && so that it runs for every book. The other way round, one breach would
  // skip the later books and leave them in BooksInScope, where new scopes would pass over them.
  for (Book& entry : m_books) m_held = Check(entry) && m_held;
  return m_held;
}

bool ExportScope::Check(Book& entry) {
  QulCartella* book = entry.book;
  std::vector<QulCartella*>& books = BooksInScope();
  books.erase(std::remove(books.begin(), books.end(), book), books.end());
#if defined(QUILLO_TEST_BUILD)
  const CStringW digest = book->ContentDigest();
  // Two empty digests would compare equal, so an empty one counts as a change.
  const bool sameDigest = digest.HasText() && digest == entry.digest;
#else
  // The user's build trusts the undo list: the digest is a whole save's
  // serialization, twice per export.
  const bool sameDigest = true;
#endif
  const bool sameUndo = TakeUndoState(*book) == entry.undo;
  if (!sameDigest || !sameUndo) {
    Installed<IExportBreach>::Get().OnBookChanged(*book, m_what, !sameDigest, !sameUndo);
    // A book that did change must not pass for unmodified, even if the change left its flag unset.
    if (!book->IsModified()) book->SetModified(true);
    return false;
  }
  if (!entry.wasModified && book->IsModified()) {
    book->SetModified(false);
    // Marked again after the book's flag is cleared, so tables that were marked before the export
    // keep their marks whatever the clearing does to them.
    for (QulDataUnit* unit : entry.marked) unit->SetModified(true);
  }
  return true;
}

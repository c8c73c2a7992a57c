#include "document/ExportScope.h"

#include <algorithm>
#include <cassert>

#include "document/QulCartella.h"
#include "document/QulDataUnit.h"
#include "document/StoriaUndo.h"
#include "platform/sys/DebugTrace.h"
#include "platform/sys/Installed.h"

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

}  // namespace

template <>
IExportBreach& DefaultInstalled<IExportBreach>() {
  static TraceExportBreach trace;
  return trace;
}

ExportScope::ExportScope(QulCartella* book, const char* what) : m_what(what) {
  std::vector<QulCartella*>& books = BooksInScope();
  if (book == nullptr || std::find(books.begin(), books.end(), book) != books.end()) return;
  m_book = book;
  books.push_back(book);
  m_digest = book->ContentDigest();
  m_undo = TakeUndoState();
  m_wasModified = book->IsModified();
  for (QulDataUnit* unit = book->GetNextTable(nullptr); unit != nullptr; unit = book->GetNextTable(unit)) {
    if (unit->IsModified()) m_marked.push_back(unit);
  }
}

ExportScope::~ExportScope() { Finish(); }

ExportScope::UndoState ExportScope::TakeUndoState() const {
  const StoriaUndo& history = m_book->GetUndoHistory();
  return {history.GetUndoCount(), history.GetRedoCount(), history.GetUndoStep(0), history.GetRedoStep(0)};
}

bool ExportScope::Finish() {
  if (m_book == nullptr || m_finished) return m_held;
  m_finished = true;
  std::vector<QulCartella*>& books = BooksInScope();
  books.erase(std::remove(books.begin(), books.end(), m_book), books.end());
  const CStringW digest = m_book->ContentDigest();
  const bool sameDigest = digest.HasText() && digest == m_digest;
  const bool sameUndo = TakeUndoState() == m_undo;
  m_held = sameDigest && sameUndo;
  if (!m_held) {
    Installed<IExportBreach>::Get().OnBookChanged(*m_book, m_what, !sameDigest, !sameUndo);
    if (!m_book->IsModified()) m_book->SetModified(true);
    return false;
  }
  if (!m_wasModified && m_book->IsModified()) {
    m_book->SetModified(false);
    for (QulDataUnit* unit : m_marked) unit->SetModified(true);
  }
  return true;
}

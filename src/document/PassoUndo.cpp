/*
 * Collects the operations of one undo step and looks them up by table or view. The makers read the
 * modified flag and the cursor at the moment of the call, so a call made after the change would
 * record the changed state. They reach the views through a set of function pointers, and a pointer
 * that is not set leaves the matching field at its default.
 */
#include "document/PassoUndo.h"

#include <algorithm>

#include "document/BDTabDati.h"
#include "document/StoriaUndo.h"

PassoUndo::PassoUndo(int nameId) : m_name(nameId) {}

std::unique_ptr<PassoUndo> PassoUndo::PassoUndoOfFile(QulCartella* document, int nameId) {
  auto step = std::make_unique<PassoUndo>(nameId);
  step->m_document = document;
  return step;
}

PassoUndo::~PassoUndo() = default;

OperazioneUndo* PassoUndo::AddTableOperation(int kind, BDTabDati* table, int32_t firstRow,
                                              int32_t count) {
  auto operation =
      std::make_unique<OperazioneUndo>(kind, table, table != nullptr ? table->GetFile() : nullptr);
  operation->SetFirstRow(firstRow);
  operation->SetCount(count);
  if (table != nullptr) {
    operation->SetTableWasModified(table->IsModified());
    // The cursor of the active view, when that view shows the table.
    const UndoViewServices& views = GetUndoViewServices();
    // Without these services, or when another table is in the active view, the cursor stays at -1,
    // -1.
    if (views.getActiveView != nullptr && views.getViewTable != nullptr &&
        views.getCursor != nullptr) {
      if (BDTView* active = views.getActiveView(); active != nullptr &&
                                                   views.getViewTable(active) == table) {
        operation->SetCursor(views.getCursor(active));
      }
    }
  }
  m_operations.push_back(std::move(operation));
  // The vector holds owning pointers, so its growth does not move the operation; the answer is
  // valid until the operation is removed or the step cleared or destroyed.
  return m_operations.back().get();
}

OperazioneUndo* PassoUndo::AddViewOperation(int kind, BDTView* view, int32_t firstRow,
                                             int32_t count) {
  const UndoViewServices& views = GetUndoViewServices();
  // With no table found, the operation is still added, without a file and with the modified flag
  // at its default, true.
  BDTabDati* table = (view != nullptr && views.getViewTable != nullptr) ? views.getViewTable(view)
                                                                         : nullptr;
  auto operation =
      std::make_unique<OperazioneUndo>(kind, table, table != nullptr ? table->GetFile() : nullptr);
  operation->SetFirstRow(firstRow);
  operation->SetCount(count);
  operation->SetView(view);
  if (table != nullptr) {
    operation->SetTableWasModified(table->IsModified());
  }
  if (view != nullptr && views.getCursor != nullptr) {
    operation->SetCursor(views.getCursor(view));
  }
  m_operations.push_back(std::move(operation));
  return m_operations.back().get();
}

OperazioneUndo* PassoUndo::AddFileOperation(int kind, QulCartella* document) {
  m_operations.push_back(std::make_unique<OperazioneUndo>(kind, nullptr, document));
  return m_operations.back().get();
}

bool PassoUndo::HasOperationOnTable(const BDTabDati* table) const {
  // File operations have a null table, so a null argument would otherwise match them.
  if (table == nullptr) return false;
  return std::any_of(m_operations.begin(), m_operations.end(),
                     [table](const auto& operation) { return operation->GetTable() == table; });
}

bool PassoUndo::RemoveOperationsOnTable(const BDTabDati* table) {
  if (table == nullptr) return false;
  const size_t before = m_operations.size();
  // The remaining operations keep their order, which undo and redo depend on.
  std::erase_if(m_operations, [table](const auto& operation) { return operation->GetTable() == table; });
  return m_operations.size() != before;
}

bool PassoUndo::IsUndoable() const {
  // The empty test must come first, since front() needs an element.
  return !m_operations.empty() && m_operations.front()->GetReverse() != nullptr;
}

void PassoUndo::ForgetView(BDTView* view) {
  for (auto& operation : m_operations) {
    operation->ForgetView(view);
  }
}

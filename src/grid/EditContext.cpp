/*
 * Delivers change notices to the observers of an edit context and passes editing calls through a
 * replaceable target. The adapter holds a borrowed pointer and no edit state of its own, so text,
 * caret and owner come from the target at each call. Replacing the target therefore redirects the
 * very next call, even in the middle of an edit, and sends no notice by itself.
 */
#include "grid/EditContext.h"

#include <vector>

// Null is dropped here, so the notification loop can call its entries without a test. Adding an
// observer twice leaves one entry and one call per round.
void ObservableContext::AddObserver(IContextObserver* observer) {
  if (observer != nullptr) m_observers.insert(observer);
}

void ObservableContext::RemoveObserver(IContextObserver* observer) { m_observers.erase(observer); }

void ObservableContext::NotifyObservers() {
  // A copy: an observer may add or remove observers while it is called.
  const std::vector<IContextObserver*> observers(m_observers.begin(), m_observers.end());
  for (IContextObserver* observer : observers) {
    // The live set is asked again before each call, so an observer removed by an earlier callback,
    // perhaps already destroyed, is skipped. One added during the round is absent from the copy
    // and waits for the next round.
    if (m_observers.count(observer) != 0) observer->OnContextChanged(*this);
  }
}

bool EditContextAdapter::EndEdit(const CStringW& text) { return m_target != nullptr && m_target->EndEdit(text); }
void EditContextAdapter::CancelEdit() {
  if (m_target != nullptr) m_target->CancelEdit();
}
CStringW EditContextAdapter::GetCellText() { return m_target != nullptr ? m_target->GetCellText() : CStringW(); }
CStringW EditContextAdapter::GetEditText() { return m_target != nullptr ? m_target->GetEditText() : CStringW(); }
int EditContextAdapter::GetCaretPos() { return m_target != nullptr ? m_target->GetCaretPos() : -1; }
IContextObserver* EditContextAdapter::GetEditOwner() { return m_target != nullptr ? m_target->GetEditOwner() : nullptr; }
int EditContextAdapter::GetMaxLength() { return m_target != nullptr ? m_target->GetMaxLength() : 0; }
bool EditContextAdapter::IsEditing() { return m_target != nullptr && m_target->IsEditing(); }
// The null test is inverted here: without a target the answer must be true, as there is no cell to
// write to.
bool EditContextAdapter::IsReadOnly() { return m_target == nullptr || m_target->IsReadOnly(); }
bool EditContextAdapter::IsSpecialChar(char16_t character) {
  return m_target != nullptr && m_target->IsSpecialChar(character);
}
bool EditContextAdapter::CanEdit(int reason) { return m_target == nullptr || m_target->CanEdit(reason); }
bool EditContextAdapter::BeginEdit(IContextObserver* owner, bool ownerOnly) {
  return m_target != nullptr && m_target->BeginEdit(owner, ownerOnly);
}
void EditContextAdapter::SetCaretPos(int position) {
  if (m_target != nullptr) m_target->SetCaretPos(position);
}
void EditContextAdapter::SetEditTextAndCaret(const CStringW& text, int position) {
  if (m_target != nullptr) m_target->SetEditTextAndCaret(text, position);
}
void EditContextAdapter::SetEditText(const CStringW& text) {
  if (m_target != nullptr) m_target->SetEditText(text);
}
bool EditContextAdapter::CommitText(const CStringW& text) { return m_target != nullptr && m_target->CommitText(text); }

bool EditContextAdapter::ExecuteAction(const CStringW& text) { return m_target != nullptr && m_target->ExecuteAction(text); }
// Overridden because the interface's default answers true: without this, a target's refusal would
// be lost. IsActionEnabled is overridden for the same reason.
bool EditContextAdapter::CanExecuteAction() { return m_target != nullptr && m_target->CanExecuteAction(); }
ContextActionInfo EditContextAdapter::GetActionInfo() {
  return m_target != nullptr ? m_target->GetActionInfo() : ContextActionInfo();
}
bool EditContextAdapter::ExecuteNamedAction(int action, const CStringW& text) {
  return m_target != nullptr && m_target->ExecuteNamedAction(action, text);
}
bool EditContextAdapter::IsActionEnabled(int action) { return m_target != nullptr && m_target->IsActionEnabled(action); }
std::vector<ContextActionInfo> EditContextAdapter::GetActionList() {
  return m_target != nullptr ? m_target->GetActionList() : std::vector<ContextActionInfo>();
}

bool EditContextAdapter::HasSmartFill() { return m_target != nullptr && m_target->HasSmartFill(); }
bool EditContextAdapter::SelectSmartFillItem(const CStringW& typed, int caret, char16_t character,
                                              CStringW& replacement) {
  return m_target != nullptr && m_target->SelectSmartFillItem(typed, caret, character, replacement);
}
void EditContextAdapter::FillSmartList(const CStringW& typed, int caret, bool filter, ListaContCampo& list) {
  if (m_target != nullptr) m_target->FillSmartList(typed, caret, filter, list);
}
void EditContextAdapter::CompleteText(CStringW& text, int& caret, const CStringW& completion) {
  // Without a target, text and caret stay as they were; the default in ISmartFill would replace
  // the whole text.
  if (m_target != nullptr) m_target->CompleteText(text, caret, completion);
}

#pragma once
// The edit context: how an editor (the text input bar above the grid) edits
// "the current cell" without knowing which window, table, row or column that
// is. IEditContext joins three interfaces: an open edit of the cell's text
// (IEditableTextField), the cell's context action, the F6 key
// (IContextAction), and the completion of typed text (ISmartFill).
//
// The grid cursor implements the context for its cell; EditContextAdapter
// forwards every call to a replaceable target (the window manager's adapter
// always stands for the active window's cell). Changes are announced through
// ObservableContext, which calls each of its IContextObservers.
//
// An edit runs: CanEdit / IsReadOnly, BeginEdit(owner, owner only), any number
// of SetEditText / SetCaretPos / SetEditTextAndCaret (each notifies), then
// EndEdit(text) to write or CancelEdit to drop; CommitText writes without
// closing the edit.
//
// Errors: nothing throws; refusals answer false.
// Threads: the user-interface thread only.

#include <set>
#include <vector>

#include "document/ContextActionInfo.h"
#include "foundation/CStringW.h"

class IContextObserver;
class ListaContCampo;
class ObservableContext;

class IEditableTextField {
 public:
  virtual ~IEditableTextField() = default;
  // Closes the edit (no owner, not owner-only) and commits the text as
  // CommitText does; answers what CommitText answers.
  virtual bool EndEdit(const CStringW& text) = 0;
  // Closes the edit without writing; the edit text becomes empty; observers are notified.
  virtual void CancelEdit() = 0;
  // The cell's stored value formatted for editing.
  virtual CStringW GetCellText() = 0;
  virtual CStringW GetEditText() = 0;
  virtual int GetCaretPos() = 0;
  // The owner of the open edit; null when no edit is open.
  virtual IContextObserver* GetEditOwner() = 0;
  // The longest text the cell accepts.
  virtual int GetMaxLength() = 0;
  virtual bool IsEditing() = 0;
  virtual bool IsReadOnly() = 0;
  // Whether the character has a meaning of its own in this cell.
  virtual bool IsSpecialChar(char16_t character) = 0;
  virtual bool CanEdit(int reason) = 0;
  // Opens an edit for the owner; false on a read-only cell; observers are notified.
  virtual bool BeginEdit(IContextObserver* owner, bool ownerOnly) = 0;
  virtual void SetCaretPos(int position) = 0;
  virtual void SetEditTextAndCaret(const CStringW& text, int position) = 0;
  virtual void SetEditText(const CStringW& text) = 0;
  // Stores the text as edit text and writes it into the cell; answers whether
  // the cell took it; observers are notified either way.
  virtual bool CommitText(const CStringW& text) = 0;
};

class IContextAction {
 public:
  virtual ~IContextAction() = default;
  virtual bool ExecuteAction(const CStringW& text) = 0;
  virtual bool CanExecuteAction() { return true; }
  virtual ContextActionInfo GetActionInfo() = 0;
  virtual bool ExecuteNamedAction(int action, const CStringW& text) = 0;
  virtual bool IsActionEnabled(int action) {
    (void)action;
    return true;
  }
  virtual std::vector<ContextActionInfo> GetActionList() = 0;
};

class ISmartFill {
 public:
  virtual ~ISmartFill() = default;
  virtual bool HasSmartFill() = 0;
  // A replacement for a character typed at the caret; true when the
  // replacement is inserted instead of the character.
  virtual bool SelectSmartFillItem(const CStringW& typed, int caret, char16_t character, CStringW& replacement) = 0;
  // The completion entries for the typed text (all with filter false).
  virtual void FillSmartList(const CStringW& typed, int caret, bool filter, ListaContCampo& list) = 0;
  // Replaces the fragment at the caret by the completion and puts the caret
  // after it; by default the text becomes the completion.
  virtual void CompleteText(CStringW& text, int& caret, const CStringW& completion) {
    text = completion;
    caret = static_cast<int>(completion.GetLength());
  }
};

class IEditContext : public IEditableTextField, public IContextAction, public ISmartFill {};

class IContextObserver {
 public:
  virtual ~IContextObserver() = default;
  virtual void OnContextChanged(ObservableContext& source) = 0;
};

// A source of an edit context with its observers (not owned; each at most once).
class ObservableContext {
 public:
  virtual ~ObservableContext() = default;
  // The context this source stands for; null when none.
  virtual IEditContext* GetEditContext() = 0;
  void AddObserver(IContextObserver* observer);
  void RemoveObserver(IContextObserver* observer);
  bool HasObserver(IContextObserver* observer) const { return m_observers.count(observer) != 0; }
  // OnContextChanged(*this) on every observer (order not defined).
  void NotifyObservers();

 private:
  std::set<IContextObserver*> m_observers;
};

// An edit context that forwards to a target (not owned). Without a target it
// answers: false for EndEdit, BeginEdit, CommitText, IsEditing,
// IsSpecialChar, the actions and smart fill; empty texts; caret -1; no owner;
// read-only and "can edit"; the default action info; an empty action list;
// the setters and CancelEdit do nothing.
class EditContextAdapter : public IEditContext {
 public:
  EditContextAdapter() = default;
  explicit EditContextAdapter(IEditContext* target) : m_target(target) {}

  void SetTarget(IEditContext* target) { m_target = target; }
  IEditContext* GetTarget() const { return m_target; }

  bool EndEdit(const CStringW& text) override;
  void CancelEdit() override;
  CStringW GetCellText() override;
  CStringW GetEditText() override;
  int GetCaretPos() override;
  IContextObserver* GetEditOwner() override;
  int GetMaxLength() override;
  bool IsEditing() override;
  bool IsReadOnly() override;
  bool IsSpecialChar(char16_t character) override;
  bool CanEdit(int reason) override;
  bool BeginEdit(IContextObserver* owner, bool ownerOnly) override;
  void SetCaretPos(int position) override;
  void SetEditTextAndCaret(const CStringW& text, int position) override;
  void SetEditText(const CStringW& text) override;
  bool CommitText(const CStringW& text) override;

  bool ExecuteAction(const CStringW& text) override;
  bool CanExecuteAction() override;
  ContextActionInfo GetActionInfo() override;
  bool ExecuteNamedAction(int action, const CStringW& text) override;
  bool IsActionEnabled(int action) override;
  std::vector<ContextActionInfo> GetActionList() override;

  bool HasSmartFill() override;
  bool SelectSmartFillItem(const CStringW& typed, int caret, char16_t character, CStringW& replacement) override;
  void FillSmartList(const CStringW& typed, int caret, bool filter, ListaContCampo& list) override;
  void CompleteText(CStringW& text, int& caret, const CStringW& completion) override;

 private:
  IEditContext* m_target = nullptr;
};

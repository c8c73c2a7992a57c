#pragma once
// The edit control of the text input bar (WindowTestoIns.h): it shows and
// edits the text of the current cell of the active data window through the
// window manager's edit context, which it asks for at every use (none: no
// data window is active).
//
// Gaining the focus opens the bar's edit of the cell (BeginEditInBar); every
// change of the text or the caret goes to the edit context, and the
// completion list of the cell's smart fill is refreshed and shown in the
// pop-up auto list under the control. Tab, Enter, Page Up, Page Down, Up and
// Down (with Ctrl, or when the list is empty), F1, F3 to F5, F7 to F24 and
// Shift+F2 commit the text and pass the key on to the grid as its command;
// a text the cell refuses keeps the edit open in the control with the text
// as typed, and the key goes nowhere. Esc returns to the typed text after a
// previewed entry, else cancels the edit. Losing the focus commits.
//
// Auto-completion (program setting AutoCompleteEdit): while typing, the
// first completion entry that begins with the fragment being typed (without
// regard to case) is shown completed, its added tail selected, so that the
// next character replaces it.
//
// Keys arrive through KeyDown and Char (the desktop's key presses are handed
// to them); a key's "ordinary processing" is the edit's own handling of it.
//
// Errors: nothing throws; without an edit context nothing reaches a cell.
// Threads: the user-interface thread.

#include <functional>
#include <memory>

#include "foundation/ListaContCampo.h"
#include "grid/EditContext.h"
#include "shell/ui/TLEdit.h"

class TPopUpListWindow;
class WindowTestoEditFilter;
namespace OWL {
class TFont;
}

class WindowTestoEditCtrl : public TLEdit, public IContextObserver {
 public:
  static constexpr unsigned kTripleClickTimer = 100;
  // Fields of a completion entry.
  static constexpr int kEntryDisplay = 5;
  static constexpr int kEntryCompletion = 7;
  static constexpr int kEntryAction = 9;
  static constexpr int kEntryPicture = 11;
  static constexpr int kVisibleRows = 5;

  WindowTestoEditCtrl(OWL::TWindow* parent, unsigned id, ObservableContext& context);
  ~WindowTestoEditCtrl() override;

  // --- What the bar and the grid use ---
  void SetFilter(bool filter) { m_filter = filter; }
  bool GetFilter() const { return m_filter; }
  // Refreshes the completion list and the pop-up for the typed text.
  void UpdateSmartList(const CStringW& typed, bool filter);
  void SetBarFont(const OWL::TFont& font);

  // --- State, for the bar and for tests ---
  // The control's text without a shown suggestion tail.
  CStringW GetTypedText() const;
  int GetSuggestionStart() const { return m_suggestionStart; }
  const ListaContCampo& GetCompletionList() const { return m_list; }
  TPopUpListWindow* GetPopup() const { return m_popup; }
  bool IsCompositionOpen() const { return m_compositionOpen; }
  const CStringW& GetRememberedText() const { return m_rememberedText; }

  // --- Keys and input ---
  // A key pressed (virtual key, Shift and Ctrl held); ordinary runs the
  // edit's own handling of that key.
  void KeyDown(unsigned key, bool shift, bool ctrl, const std::function<void()>& ordinary);
  // A character typed; insert runs the edit's own insertion of it.
  void Char(char16_t character, const std::function<void()>& insert);
  // An input-method composition: the composition text so far, or the result
  // text when it ended; start and end of a composition.
  void ImeStartComposition();
  void ImeComposition(const CStringW& composition, const CStringW& result, bool hasResult);
  void ImeEndComposition();
  // A left click (ordinary: the edit's own click), a double click, the wheel.
  void LeftButtonDown(const std::function<void()>& ordinary);
  void LeftButtonDoubleClick(const std::function<void()>& ordinary);
  void MouseWheel(int delta);
  // The control's text changed (its own notification).
  void OnTextChanged();

  void OnContextChanged(ObservableContext& source) override;

  // The word-break rule of the control: the position a word move goes to
  // from a position (left or right) in a text.
  static int WordBreakLeft(const CStringW& text, int position);
  static int WordBreakRight(const CStringW& text, int position);

 protected:
  void SetupWindow() override;
  void CleanupWindow() override;
  bool Find(OWL::TEventInfo& info) override;
  void EvSetFocus(OWL::TWindow* lostFocus) override;
  void EvKillFocus(OWL::TWindow* getFocus) override;
  void EvTimer(unsigned timerId) override;

 private:
  friend class WindowTestoEditFilter;
  IEditContext* Context() const;
  bool OwnsEdit() const;
  void BeginEditInBar();
  bool CommitEdit();
  void CancelEditInBar();
  void RunContextAction();
  void RunNamedAction();
  void ForwardKeyToGrid(unsigned key, bool shift, bool ctrl);
  void OrdinaryProcessing(const std::function<void()>& ordinary);
  void AutoComplete(const CStringW& completion);
  void FillListBox();
  void PlacePopup();
  void HidePopupNow();
  void ClearListBox();
  // Keeps the text with its suggested tail, the caret at the end of the
  // selection (and empties the pop-up's list).
  void AcceptSuggestion();
  void AcceptSuggestionAndClearList();
  void DeleteSuggestion();
  void CloseComposition(bool cancel);
  // The text an entry puts in: CompleteText of the typed text with its completion.
  CStringW CompletedText(const ContCampo& entry, int* caret) const;
  // The selected entry of the pop-up's list; false when none.
  bool SelectedEntry(ContCampo& entry) const;
  int SelectedAction() const;
  // Sets the control's text and selection without reacting to it.
  void SetTextQuietly(const CStringW& text, int selectionStart, int selectionEnd);
  void CmCopy();
  void CmCut();
  void CmPaste();
  OWL::TResult OnListItemChosen(OWL::TParam1, OWL::TParam2);
  OWL::TResult PreviewListItem(OWL::TParam1, OWL::TParam2);
  OWL::TResult HidePopup(OWL::TParam1, OWL::TParam2);

  ObservableContext& m_context;
  TPopUpListWindow* m_popup;  // a child window: deleted with the control
  std::unique_ptr<WindowTestoEditFilter> m_filterObject;
  ListaContCampo m_list;
  CStringW m_rememberedText;
  int m_rememberedCaret = 0;
  int m_suggestionStart = -1;
  bool m_navigation = false;
  bool m_updating = false;
  bool m_filter = true;
  bool m_tripleClick = false;
  bool m_compositionOpen = false;
  int m_compositionPosition = 0;
  int m_compositionLength = 0;
  // A refused commit puts the focus back here; the focus lost meanwhile commits nothing.
  bool m_reopening = false;
};

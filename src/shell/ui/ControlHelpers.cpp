/*
 * Wraps toolkit controls in free functions, so that callers need no null test of their own before
 * reading or writing a text, check mark or list entry. The helpers that take an id first find the
 * child through ItemOf, then act on it directly or pass it to the helper for that kind of control.
 * Reads of window texts meet in GetWindowString, and both it and GetComboText cut their result
 * with CutTo. No state is kept between calls; what changes is held by the controls themselves.
 */
#include "shell/ui/ControlHelpers.h"

#include "platform/owl/MessageBox.h"
#include "platform/owl/TButton.h"
#include "platform/owl/TComboBox.h"
#include "platform/owl/TDialog.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TEdit.h"
#include "platform/owl/TListBox.h"
#include "platform/owl/WindowStyles.h"

namespace {

// Zero or a negative maximum means no cut, and testing the sign first also keeps a negative value
// from becoming a huge unsigned length. A text of 10 units with maximum 4 keeps its first 4; with
// maximum 0 it keeps all 10. The text comes by value, so the caller's string is untouched.
CStringW CutTo(CStringW text, int maximum) {
  if (maximum > 0 && text.GetLength() > static_cast<uint32_t>(maximum)) text.Truncate(static_cast<uint32_t>(maximum));
  return text;
}

// Answers null both for a null window and for an id without a child, so callers need a single
// test. The child is writable even when the window is const, which lets reading and writing
// helpers share this lookup.
OWL::TWindow* ItemOf(const OWL::TWindow* window, unsigned id) {
  return window != nullptr ? window->ChildWithId(id) : nullptr;
}

}  // namespace

CStringW GetComboText(const OWL::TComboBox* combo, int maximum) {
  if (combo == nullptr) return CStringW();
  // The default must be put in here, because CutTo would take 0 as no limit.
  return CutTo(combo->GetText(), maximum > 0 ? maximum : 256);
}

CStringW GetListItemText(const OWL::TControl* listOrCombo, int index) {
  // A dynamic_cast of null gives null, so a null control fails both tests and ends at the empty
  // text, as does a control of another kind.
  if (auto* list = dynamic_cast<const OWL::TListBox*>(listOrCombo)) {
    // The length query is used as the index check: a negative length marks a wrong index, while 0
    // is a valid item with an empty text.
    return list->GetStringLen(index) >= 0 ? list->GetString(index) : CStringW();
  }
  if (auto* combo = dynamic_cast<const OWL::TComboBox*>(listOrCombo)) {
    return combo->GetStringLen(index) >= 0 ? combo->GetString(index) : CStringW();
  }
  return CStringW();
}

CStringW GetEditText(const OWL::TEdit* edit, int length) { return GetWindowString(edit, length); }

CStringW GetWindowString(const OWL::TWindow* window, int length) {
  if (window == nullptr) return CStringW();
  return CutTo(window->GetWindowText(), length);
}

CStringW GetControlText(const OWL::TControl* control, int length) { return GetWindowString(control, length); }

CStringW GetDialogWindowText(const OWL::TWindow* window) { return GetWindowString(window, 0); }

void SetControlText(OWL::TControl* control, const CStringWBase& text) { SetWindowTextString(control, text); }

void SetWindowTextString(OWL::TWindow* window, const CStringWBase& text) {
  if (window != nullptr) window->SetWindowText(text);
}

void SetWindowCaption(OWL::TWindow* window, const CStringWBase& text) {
  if (window != nullptr) window->SetCaption(text);
}

CStringW GetDlgItemString(const OWL::TWindow* window, unsigned id, int maximum) {
  // Zero becomes 512 before the call, since GetWindowString would read it as the whole text. A
  // missing item arrives there as null and gives empty.
  return GetWindowString(ItemOf(window, id), maximum > 0 ? maximum : 512);
}

bool SetDlgItemString(OWL::TWindow* window, unsigned id, const CStringWBase& text) {
  OWL::TWindow* item = ItemOf(window, id);
  if (item == nullptr) return false;
  item->SetWindowText(text);
  return true;
}

void CheckDlgItem(OWL::TWindow* window, unsigned id, bool on) {
  // A dialog sets the button by id itself. In another kind of window the child must be a
  // TCheckBox; a missing child or one of another class casts to null, which SetCheckBox ignores.
  if (auto* dialog = dynamic_cast<OWL::TDialog*>(window)) {
    dialog->CheckDlgButton(id, on ? BF_CHECKED : BF_UNCHECKED);
    return;
  }
  SetCheckBox(dynamic_cast<OWL::TCheckBox*>(ItemOf(window, id)), on);
}

bool IsDlgItemChecked(const OWL::TWindow* window, unsigned id) {
  // Comparing with BF_CHECKED, rather than testing for nonzero, makes the indeterminate state of a
  // three-state box answer false.
  if (auto* dialog = dynamic_cast<const OWL::TDialog*>(window)) return dialog->IsDlgButtonChecked(id) == BF_CHECKED;
  return IsCheckBoxChecked(dynamic_cast<const OWL::TCheckBox*>(ItemOf(window, id)));
}

void EnableDlgItem(OWL::TWindow* window, unsigned id, bool on) {
  if (OWL::TWindow* item = ItemOf(window, id)) item->EnableWindow(on);
}

void ShowDlgItem(OWL::TWindow* window, unsigned id, bool show) {
  if (OWL::TWindow* item = ItemOf(window, id)) item->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void SetCheckBox(OWL::TCheckBox* box, bool on) {
  if (box != nullptr) box->SetCheck(on ? BF_CHECKED : BF_UNCHECKED);
}

bool IsCheckBoxChecked(const OWL::TCheckBox* box) { return box != nullptr && box->GetCheck() == BF_CHECKED; }

int ComboBoxAddText(OWL::TComboBox* combo, const CStringWBase& text) {
  return combo != nullptr ? combo->AddString(text) : -1;
}

int ListBoxAddText(OWL::TListBox* list, const CStringWBase& text) {
  return list != nullptr ? list->AddString(text) : -1;
}

int ComboBoxInsertText(OWL::TComboBox* combo, const CStringWBase& text, int index) {
  return combo != nullptr ? combo->InsertString(text, index) : -1;
}

int ListBoxInsertText(OWL::TListBox* list, const CStringWBase& text, int index) {
  return list != nullptr ? list->InsertString(text, index) : -1;
}

int ComboBoxSelectText(OWL::TComboBox* combo, const CStringWBase& text, int start) {
  if (combo == nullptr) return -1;
  const int index = combo->FindString(start, text);
  // Without a match the present selection is left alone. With the items "Alpha", "Beta" and
  // "Bravo", the text "br" and start -1, item 2 is selected and 2 is returned.
  if (index >= 0) combo->SetSelIndex(index);
  return index;
}

int AddControlString(OWL::TControl* listOrCombo, const CStringWBase& text) {
  if (auto* list = dynamic_cast<OWL::TListBox*>(listOrCombo)) return list->AddString(text);
  if (auto* combo = dynamic_cast<OWL::TComboBox*>(listOrCombo)) return combo->AddString(text);
  return -1;
}

int InsertControlString(OWL::TControl* listOrCombo, const CStringWBase& text, int index) {
  if (auto* list = dynamic_cast<OWL::TListBox*>(listOrCombo)) return list->InsertString(text, index);
  if (auto* combo = dynamic_cast<OWL::TComboBox*>(listOrCombo)) return combo->InsertString(text, index);
  return -1;
}

void ComboBoxSetEditSel(OWL::TComboBox* combo, int start, int end) {
  if (combo != nullptr) combo->SetEditSel(start, end);
}

bool ListBoxIsSelected(const OWL::TListBox* list, int index) { return list != nullptr && list->GetSel(index); }

int DrawTextString(OWL::TDC& dc, const CStringWBase& text, int length, OWL::TRect& rect, unsigned format) {
  return dc.DrawText(text, length, rect, format);
}

OWL::TSize GetTextExtentString(OWL::TDC& dc, const CStringWBase& text, int length) {
  return dc.GetTextExtent(text, length);
}

int AppMessageBox(OWL::TWindow* window, const CStringWBase& text, const CStringWBase& caption, unsigned style) {
  // 0 is none of the button ids a message box answers with (IDOK is 1), so a caller can tell that
  // no box was shown.
  if (window == nullptr || !window->IsWindow()) return 0;
  return OWL::ShowMessageBox(window, text, caption, style);
}

OWL::TRect ChildRect(const OWL::TWindow& parent, const OWL::TWindow& child) {
  OWL::TRect rect = child.GetWindowRect();
  OWL::TPoint topLeft = rect.TopLeft();
  // ScreenToClient changes the point in place. Only the corner needs converting, as the size is
  // the same in both systems: a child at screen (130, 90) in a parent whose client area starts at
  // (100, 50) gets the corner (30, 40).
  parent.ScreenToClient(topLeft);
  return OWL::TRect(topLeft, rect.Size());
}

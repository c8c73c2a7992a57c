#pragma once
// Free helpers that read and write control texts, check boxes and list
// contents, used by the dialogs and pages of every subsystem.
//
// A null control or window is allowed where a comment says so: the helper
// then does nothing, or answers empty, false or -1. Lengths count UTF-16
// units; a text longer than a maximum is cut to it.
//
// Errors: nothing throws. Threads: the user-interface thread.

#include "foundation/CStringW.h"
#include "platform/sys/Geometry.h"

namespace OWL {
class TCheckBox;
class TComboBox;
class TControl;
class TDC;
class TEdit;
class TListBox;
class TWindow;
}  // namespace OWL

// --- Texts ---
// The text of a combo box's edit field, at most maximum units (256 when 0).
CStringW GetComboText(const OWL::TComboBox* combo, int maximum = 0);
// The text of an item of a list box or combo box; empty for a wrong index.
CStringW GetListItemText(const OWL::TControl* listOrCombo, int index);
// The window text of an edit, at most length units (the whole text when 0);
// null gives empty.
CStringW GetEditText(const OWL::TEdit* edit, int length = 0);
// The same for any window (null gives empty) and any control.
CStringW GetWindowString(const OWL::TWindow* window, int length = 0);
CStringW GetControlText(const OWL::TControl* control, int length = 0);
// The caption of a dialog, the keyword of its help.
CStringW GetDialogWindowText(const OWL::TWindow* window);
// Set the window text (null allowed).
void SetControlText(OWL::TControl* control, const CStringWBase& text);
void SetWindowTextString(OWL::TWindow* window, const CStringWBase& text);
void SetWindowCaption(OWL::TWindow* window, const CStringWBase& text);

// --- Dialog items by id ---
// The text of an item, at most maximum units (512 when 0); empty without item.
CStringW GetDlgItemString(const OWL::TWindow* window, unsigned id, int maximum = 0);
// Sets an item's text (an empty text clears it); false without item.
bool SetDlgItemString(OWL::TWindow* window, unsigned id, const CStringWBase& text);
void CheckDlgItem(OWL::TWindow* window, unsigned id, bool on);
// True only for the checked state.
bool IsDlgItemChecked(const OWL::TWindow* window, unsigned id);
// Enables or disables an item (null window allowed).
void EnableDlgItem(OWL::TWindow* window, unsigned id, bool on);
// Shows or hides an item (null window allowed).
void ShowDlgItem(OWL::TWindow* window, unsigned id, bool show);

// --- Check boxes ---
void SetCheckBox(OWL::TCheckBox* box, bool on);  // null allowed
bool IsCheckBoxChecked(const OWL::TCheckBox* box);  // false for null

// --- Lists and combo boxes ---
// Append or insert a text; answer its index (-1 on failure or for null).
int ComboBoxAddText(OWL::TComboBox* combo, const CStringWBase& text);
int ListBoxAddText(OWL::TListBox* list, const CStringWBase& text);
int ComboBoxInsertText(OWL::TComboBox* combo, const CStringWBase& text, int index);
int ListBoxInsertText(OWL::TListBox* list, const CStringWBase& text, int index);
// Selects the first item after start (-1: from the first, wrapping round)
// that begins with the text, ignoring case; answers its index, -1 when none.
int ComboBoxSelectText(OWL::TComboBox* combo, const CStringWBase& text, int start = -1);
// The same for a list box or a combo box (null allowed).
int AddControlString(OWL::TControl* listOrCombo, const CStringWBase& text);
int InsertControlString(OWL::TControl* listOrCombo, const CStringWBase& text, int index);
// Selects characters of the combo box's edit field.
void ComboBoxSetEditSel(OWL::TComboBox* combo, int start, int end);
bool ListBoxIsSelected(const OWL::TListBox* list, int index);

// --- Drawing ---
// Draws the first length units of the text (-1: all) in the rectangle.
int DrawTextString(OWL::TDC& dc, const CStringWBase& text, int length, OWL::TRect& rect, unsigned format);
OWL::TSize GetTextExtentString(OWL::TDC& dc, const CStringWBase& text, int length = -1);

// --- Message box ---
// The application's message box owned by the window; 0 for a null window or
// one without system window.
int AppMessageBox(OWL::TWindow* window, const CStringWBase& text, const CStringWBase& caption, unsigned style);

// A child's rectangle in the parent's client coordinates.
OWL::TRect ChildRect(const OWL::TWindow& parent, const OWL::TWindow& child);

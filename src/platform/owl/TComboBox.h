#pragma once
// Combo boxes (TControl.h): a drop-down list of texts, with an edit field
// (CBS_DROPDOWN, CBS_SIMPLE) or without one (CBS_DROPDOWNLIST); sorted with
// CBS_SORT. Indices are 0-based; -1 means none. The user's choice sends
// CBN_SELCHANGE, typing CBN_EDITCHANGE.

#include <cstdint>

#include "platform/owl/TControl.h"

namespace OWL {

class TComboBox : public TControl {
 public:
  TComboBox(TWindow* parent, unsigned id, int x, int y, int width, int height, uint32_t style = CBS_DROPDOWNLIST,
            unsigned textLimit = 0);
  TComboBox(TWindow* parent, unsigned resourceId, unsigned textLimit = 0);

  int AddString(const CStringWBase& text);
  int InsertString(const CStringWBase& text, int index);
  int DeleteString(int index);
  void ClearList();
  int GetCount() const;
  CStringW GetString(int index) const;
  int GetStringLen(int index) const;
  int FindString(int start, const CStringWBase& prefix) const;
  int FindExactString(int start, const CStringWBase& text) const;
  int GetSelIndex() const;
  int SetSelIndex(int index);
  bool SetItemData(int index, uintptr_t data);
  uintptr_t GetItemData(int index) const;

  // The text of the edit field (of the chosen item without one).
  CStringW GetText() const { return GetWindowText(); }
  void SetText(const CStringWBase& text) { SetWindowText(text); }
  void SetEditSel(int start, int end);
  void GetEditSel(int& start, int& end) const;
  bool HasEditField() const;
  void ShowList(bool show = true);
};

}  // namespace OWL

#pragma once
// List boxes (TControl.h): a list of texts with one selected item, or
// several with LBS_MULTIPLESEL or LBS_EXTENDEDSEL; sorted with LBS_SORT.
// Indices are 0-based; -1 means none. The user's selection sends
// LBN_SELCHANGE, a double click LBN_DBLCLK. An item given a check
// (SetItemCheck) becomes a check-list item; the user toggling it sends
// LBN_CHECKCHANGE.

#include <cstdint>
#include <vector>

#include "platform/owl/TControl.h"

// The notification of a check-list item toggled by the user (beside the
// list box codes of WindowMessages.h).
constexpr unsigned LBN_CHECKCHANGE = 0x0040;

namespace OWL {

class TListBox : public TControl {
 public:
  TListBox(TWindow* parent, unsigned id, int x, int y, int width, int height, uint32_t style = 0);
  TListBox(TWindow* parent, unsigned resourceId);

  // Adds a text (in order when sorted); answers its index, -1 on failure.
  int AddString(const CStringWBase& text);
  // Inserts at the index (-1: at the end); answers the index.
  int InsertString(const CStringWBase& text, int index);
  // Answers the number of items left, -1 for a wrong index.
  int DeleteString(int index);
  void ClearList();
  int GetCount() const;
  CStringW GetString(int index) const;
  int GetStringLen(int index) const;
  // The first item after start (-1: from the first) that begins with the
  // text, ignoring case; -1 when none.
  int FindString(int start, const CStringWBase& prefix) const;
  int FindExactString(int start, const CStringWBase& text) const;
  // The selected item of a single-selection list (-1 when none).
  int GetSelIndex() const;
  // Selects the item and brings it into view; -1 clears the selection.
  int SetSelIndex(int index);
  int GetSelCount() const;
  std::vector<int> GetSelIndexes() const;
  bool GetSel(int index) const;
  int SetSel(int index, bool select);
  int GetTopIndex() const;
  int SetTopIndex(int index);
  bool SetItemData(int index, uintptr_t data);
  uintptr_t GetItemData(int index) const;
  // Tab stops in dialog units: a TAB in a text moves to the next stop.
  void SetTabStops(const std::vector<int>& stops);
  bool IsMultipleSelection() const;

  // --- Check-list items ---
  // Shows a check box on the item, checked or not; false for a wrong index.
  bool SetItemCheck(int index, bool checked);
  // False also for an item without a check box.
  bool GetItemCheck(int index) const;
  // A disabled item is greyed and its check cannot be toggled.
  bool SetItemEnabled(int index, bool enabled);
  bool IsItemEnabled(int index) const;
};

}  // namespace OWL

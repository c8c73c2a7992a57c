#pragma once
// A check list whose items carry an indentation level: the check box of an
// item of level L (1 or more) spans the row from (L - 1) × 15 to L × 15
// pixels; levels 0 and 1 are not indented. Only a click strictly inside the
// box, or the space bar, toggles an enabled item; the parent then hears of
// it as a click of the list (EvCommand with the list's id and BN_CLICKED).
// A click elsewhere on the row only selects the item.
//
// Item states: 0 unchecked, 1 checked, 2 indeterminate. Toggling makes an
// unchecked item checked and any other unchecked.
//
// A list given columns draws an item's text as fields separated by tabs,
// each in its column, as wide as the widest field of that column among the
// items; the last field takes the rest of the row. A field shown whole (a
// number, an amount, a date) is drawn with all its characters or marked as
// not fitting (WholeValueOrMarks), a text field is shortened with an
// ellipsis.
//
// Errors: an index without item answers null or does nothing.
// Threads: the user-interface thread.

#include <vector>

#include "platform/owl/TListBox.h"

namespace OWL {
class TDC;
}

struct TLevelCheckListItem {
  static constexpr int kUnchecked = 0;
  static constexpr int kChecked = 1;
  static constexpr int kIndeterminate = 2;

  TLevelCheckListItem(const CStringW& text, int state = kUnchecked, bool enabled = true, int level = 0)
      : text(text), state(state), enabled(enabled), level(level) {}
  CStringW text;
  int state;
  bool enabled;
  int level;
};

// A column of a check list with columns.
struct TLevelCheckListColumn {
  bool whole = false;  // shown whole or marked, never in part
  bool right = false;  // aligned on the column's right edge
};

class TLevelCheckList : public OWL::TListBox {
 public:
  static constexpr int kLevelIndent = 15;
  // The text of a row without columns shows at most this many characters.
  static constexpr uint32_t kShownCharacters = 64;
  // The space between two columns, in pixels.
  static constexpr int kColumnGap = 8;

  // The list of a dialog template's control.
  TLevelCheckList(OWL::TWindow* parent, unsigned resourceId);
  // A list made by code.
  TLevelCheckList(OWL::TWindow* parent, unsigned id, int x, int y, int width, int height);

  // Appends the item; answers its index, -1 without system window.
  int AddItem(const TLevelCheckListItem& item);
  const TLevelCheckListItem* GetItem(int index) const;
  void ClearList();
  // Draws the items' texts in columns (see above).
  void SetColumns(std::vector<TLevelCheckListColumn> columns);
  // Toggles an enabled item (see above); false when nothing changed.
  bool Toggle(int index);

  // The check box's left and right edges of a row starting at left.
  static void CheckBoxSpan(int level, int left, int& boxLeft, int& boxRight);
  // Paints one row (nothing for an index outside the list).
  void DrawItem(OWL::TDC& dc, int index, const OWL::TRect& rect, bool selected, bool focused);

  // A left click at a point of the list (client coordinates) after the
  // list's own handling made the item under it the current one.
  void Clicked(const OWL::TPoint& point);
  // A character typed in the list: the space bar toggles the current item.
  void CharTyped(char16_t character);

 protected:
  void SetupWindow() override;

 private:
  void ToggleAndNotify(int index);
  void DrawColumns(OWL::TDC& dc, const CStringW& text, const OWL::TRect& rect);
  std::vector<TLevelCheckListItem> m_items;
  std::vector<TLevelCheckListColumn> m_columns;
  // The width of each column in the font last drawn with; empty after a
  // change of the items.
  std::vector<int> m_columnWidths;
};

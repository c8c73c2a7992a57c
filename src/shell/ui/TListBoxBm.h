#pragma once
// Owner-drawn list boxes.
//
// TListBoxBm: a list box whose items carry a small bitmap drawn in front of
// the text (at {left + 1, top + 1, left + 16, bottom - 1}; the text starts 18
// pixels in). A bitmap given with an item has its light grey (192,192,192)
// mapped to the system window colour; the control may own the bitmaps it is
// given and deletes each of them once at the next ClearList (the same bitmap
// may be given several times). Items do not own their bitmaps.
//
// TPopUpListBoxBm: the list of the pop-up auto list (TPopUpListWindow.h). It
// never takes the focus; the owner of the pop-up hands it the arrow keys.
// With arrow-key wrap on, Down on the last item (or with no selection)
// selects the first and Up on the first (or with none) the last. It tells its
// parent (EvCommand with its id and a code) when the user moved the selection
// (code 1) or clicked an item with the left button (kNotifyClick); the right
// button selects and sends code 1. The selection follows the mouse only after
// four moves within half a second, so a pointer resting over a freshly shown
// list changes nothing; leaving the list clears the selection.
//
// Errors: operations without system window answer -1 or do nothing.
// Threads: the user-interface thread.

#include <functional>
#include <vector>

#include "platform/owl/TListBox.h"

namespace OWL {
class TBitmap;
class TDC;
}  // namespace OWL

// Paints one row of an owner-drawn list: (dc, index, rectangle, selected, focused).
using OwnerDrawItem = std::function<void(OWL::TDC&, int, const OWL::TRect&, bool, bool)>;
// The list's rows are painted by the routine, each on a fresh row of the
// window colour, one line of the list's font high (with its external leading),
// or, with a row height routine (index -> pixels), each as high as it answers;
// each row as wide as the list shows (the list does not scroll sideways).
void InstallOwnerDraw(OWL::TListBox& list, OwnerDrawItem draw, std::function<int(int)> rowHeight = nullptr);

class TListBoxBm : public OWL::TListBox {
 public:
  TListBoxBm(OWL::TWindow* parent, unsigned id, int x, int y, int width, int height);
  ~TListBoxBm() override;

  // Appends the text with the bitmap (may be null); own: the control deletes
  // the bitmap at the next ClearList. Answers the index, -1 on failure.
  int AddString(const CStringWBase& text, OWL::TBitmap* bitmap, bool own);
  // Inserts at the index; a given bitmap is always owned.
  int InsertString(const CStringWBase& text, OWL::TBitmap* bitmap, int index, bool own);
  int AddString(const CStringWBase& text) { return AddString(text, nullptr, false); }
  int InsertString(const CStringWBase& text, int index) { return InsertString(text, nullptr, index, false); }
  // Empties the list and deletes every owned bitmap once.
  void ClearList();
  // The bitmap of an item; null when none.
  OWL::TBitmap* GetItemBitmap(int index) const;
  int GetOwnedBitmapCount() const { return static_cast<int>(m_owned.size()); }
  // The height of one row: the font's height plus its external leading.
  virtual int GetItemHeight() const;

  // Paints one item into its rectangle (index -1 paints nothing).
  virtual void DrawItem(OWL::TDC& dc, int index, const OWL::TRect& rect, bool selected, bool focused);

 protected:
  void SetupWindow() override;

 private:
  // Each owned bitmap once, however often it was given.
  void DeleteOwnedBitmaps();
  std::vector<OWL::TBitmap*> m_owned;
};

class TPopUpListBoxBm : public TListBoxBm {
 public:
  // The code of a left click in the notification to the parent.
  static constexpr unsigned kNotifyClick = static_cast<unsigned>(-2);
  static constexpr unsigned kNotifySelection = 1;
  static constexpr unsigned kHoverTimer = 0;

  TPopUpListBoxBm(OWL::TWindow* parent, unsigned id, int x, int y, int width, int height);

  void SetArrowKeyWrap(bool wrap) { m_wrap = wrap; }
  bool GetArrowKeyWrap() const { return m_wrap; }
  int GetHoverCount() const { return m_hoverCount; }

  // A key given to the list (Up, Down, Page Up, Page Down, Home, End move the
  // selection and notify code 1; other keys do nothing).
  void KeyDown(unsigned key);
  // Mouse events at a point of the list (client coordinates).
  void LeftButtonDown(const OWL::TPoint& point);
  void RightButtonDown(const OWL::TPoint& point);
  void MouseMove(const OWL::TPoint& point);
  void MouseLeave();
  // The item under a point; -1 when none.
  int ItemFromPoint(const OWL::TPoint& point) const;
  int GetVisibleRows() const;

 protected:
  void SetupWindow() override;
  void EvTimer(unsigned timerId) override;

 private:
  void MoveSelection(int index);

  bool m_wrap = true;
  int m_hoverCount = 0;
};

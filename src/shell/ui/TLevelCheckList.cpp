/*
 * Paints the rows of a check list and toggles them by mouse or space bar. The toolkit list box
 * keeps the strings and the current row, while m_items keeps text, state and level under the same
 * index, so rows must be added and cleared through AddItem and ClearList or the two drift apart.
 * Painting runs from the routine installed by SetupWindow to DrawItem, which draws the box and
 * then plain text or columns. Input runs from the event filter through Clicked or CharTyped to
 * ToggleAndNotify. Column widths are measured while drawing and kept until the items or columns
 * change.
 */
#include "shell/ui/TLevelCheckList.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>

#include <algorithm>
#include <string_view>
#include <utility>

#include "platform/owl/QtBridge_p.h"
#include "platform/owl/SystemMetrics.h"
#include "platform/owl/TBrush.h"
#include "platform/owl/DcTextMeasure.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TPen.h"
#include "foundation/WholeValueText.h"
#include "shell/ui/TListBoxBm.h"

namespace {

// The fields of a row's text, separated by tabs.
std::vector<CStringW> Fields(const CStringW& text) {
  // Empty fields are kept, so n tabs give n + 1 fields: "a", tab, tab, "b" gives "a", "" and "b",
  // and an empty text gives one empty field.
  std::vector<CStringW> fields;
  const std::u16string_view view = text.View();
  size_t start = 0;
  for (;;) {
    const size_t tab = view.find(u'\t', start);
    CStringW field;
    const size_t end = tab == std::u16string_view::npos ? view.size() : tab;
    field.AssignChars(view.data() + start, static_cast<uint32_t>(end - start));
    fields.push_back(field);
    if (tab == std::u16string_view::npos) return fields;
    start = tab + 1;
  }
}

QListWidget* ListOf(const OWL::TWindow* window) { return qobject_cast<QListWidget*>(OWL::WidgetOf(window)); }

// Clicks on the rows and the space bar, for the check boxes.
class CheckListFilter : public QObject {
 public:
  // The list widget is the filter's parent and deletes it; the QPointer turns null once the widget
  // is gone.
  CheckListFilter(TLevelCheckList* owner, QListWidget* list) : QObject(list), m_owner(owner), m_widget(list) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The list's widget outlives its window object for a moment.
    if (m_widget == nullptr || OWL::TWindow::GetWindowPtr(m_widget.data()) != m_owner) return false;
    QListWidget* list = ListOf(m_owner);
    if (list == nullptr) return false;
    if (event->type() == QEvent::MouseButtonPress && watched == list->viewport()) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return false;
      const QPoint point = mouse->position().toPoint();
      // The list's own handling first: the row under the pointer becomes current.
      if (QListWidgetItem* item = list->itemAt(point)) list->setCurrentItem(item);
      // Clicked reads the current row instead of looking up the point, so the row has to be
      // current by now.
      m_owner->Clicked(OWL::TPoint(point.x(), point.y()));
      return false;
    }
    if (event->type() == QEvent::KeyPress && watched == list) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() != Qt::Key_Space) return false;
      m_owner->CharTyped(u' ');
      // The space is used up here, so that the list's own key handling does not act on it as well.
      return true;
    }
    return false;
  }

 private:
  TLevelCheckList* m_owner;
  QPointer<QWidget> m_widget;
};

void DrawCheckBox(OWL::TDC& dc, const OWL::TRect& area, int state, bool enabled) {
  // A 13-pixel box centred in the area.
  const int size = std::min(13, std::min(area.Width(), area.Height()));
  // An area 15 wide and 16 high gives a box of 13, set 1 pixel in from the left and from the top,
  // as the halves round down.
  const int left = area.left + (area.Width() - size) / 2;
  const int top = area.top + (area.Height() - size) / 2;
  const OWL::TRect box(left, top, left + size, top + size);
  const OWL::TColor ink = OWL::GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
  dc.FillSolidRect(box, OWL::GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
  dc.FrameRect(box, OWL::TBrush(OWL::GetSysColor(COLOR_BTNSHADOW)));
  if (state == TLevelCheckListItem::kUnchecked) return;
  // Indeterminate gets the same tick as checked and is told apart only by the shadow colour.
  OWL::TPen pen(state == TLevelCheckListItem::kIndeterminate ? OWL::GetSysColor(COLOR_BTNSHADOW) : ink, 2);
  dc.SelectObject(pen);
  // In a box of 13 the tick runs from (3, 6) through (5, 9) to (10, 3), counted from the box's
  // corner.
  dc.MoveTo(box.left + 3, box.top + size / 2);
  dc.LineTo(box.left + size / 2 - 1, box.bottom - 4);
  dc.LineTo(box.right - 3, box.top + 3);
  dc.RestorePen();
}

}  // namespace

TLevelCheckList::TLevelCheckList(OWL::TWindow* parent, unsigned resourceId) : TListBox(parent, resourceId) {}

TLevelCheckList::TLevelCheckList(OWL::TWindow* parent, unsigned id, int x, int y, int width, int height)
    : TListBox(parent, id, x, y, width, height) {
  Attr.Style &= ~LBS_SORT;
}

void TLevelCheckList::SetupWindow() {
  TListBox::SetupWindow();
  // The constructor for a template's control leaves the style as it is, so sorting is switched off
  // here for both kinds.
  Attr.Style &= ~LBS_SORT;
  InstallOwnerDraw(*this, [this](OWL::TDC& dc, int index, const OWL::TRect& rect, bool selected, bool focused) {
    DrawItem(dc, index, rect, selected, focused);
  });
  if (QListWidget* list = ListOf(this)) {
    auto* filter = new CheckListFilter(this, list);
    // Keys arrive at the list widget and mouse presses at its viewport, so the filter is needed on
    // both and tells them apart by the watched object.
    list->installEventFilter(filter);
    list->viewport()->installEventFilter(filter);
  }
}

int TLevelCheckList::AddItem(const TLevelCheckListItem& item) {
  const int index = AddString(item.text);
  if (index < 0) return index;
  // Inserting at the answered index, not simply at the end, keeps m_items in step with the list
  // box. After a failed AddString nothing is stored.
  m_items.insert(m_items.begin() + index, item);
  m_columnWidths.clear();
  return index;
}

const TLevelCheckListItem* TLevelCheckList::GetItem(int index) const {
  return index >= 0 && index < static_cast<int>(m_items.size()) ? &m_items[static_cast<size_t>(index)] : nullptr;
}

void TLevelCheckList::ClearList() {
  TListBox::ClearList();
  m_items.clear();
  m_columnWidths.clear();
}

void TLevelCheckList::SetColumns(std::vector<TLevelCheckListColumn> columns) {
  m_columns = std::move(columns);
  m_columnWidths.clear();
}

void TLevelCheckList::DrawColumns(OWL::TDC& dc, const CStringW& text, const OWL::TRect& rect) {
  // Empty widths mean "measure again". Every item counts, not only the visible ones, so the
  // columns stay put while the list scrolls.
  if (m_columnWidths.empty()) {
    for (const TLevelCheckListItem& item : m_items) {
      const std::vector<CStringW> fields = Fields(item.text);
      if (m_columnWidths.size() < fields.size()) m_columnWidths.resize(fields.size(), 0);
      for (size_t i = 0; i < fields.size(); ++i)
        m_columnWidths[i] = std::max(m_columnWidths[i], static_cast<int>(dc.GetTextExtent(fields[i]).cx));
    }
  }
  DcTextMeasure measure(dc);
  const std::vector<CStringW> fields = Fields(text);
  // The columns before the last; when they do not fit the row, the text
  // columns give up room to the whole ones, in proportion to their widths.
  std::vector<int> widths(fields.size(), 0);
  // The gaps count as whole width and are not shrunk. Example: a row of 200 with text columns of
  // 100 and 50, a whole column of 60 and a last field gives 60 + 3 × 8 = 84 whole, leaving 116 for
  // text; the text columns become 77 and 38.
  int wholeWidth = 0;
  int textWidth = 0;
  for (size_t i = 0; i + 1 < fields.size(); ++i) {
    widths[i] = i < m_columnWidths.size() ? m_columnWidths[i] : 0;
    const bool whole = i < m_columns.size() && m_columns[i].whole;
    (whole ? wholeWidth : textWidth) += widths[i];
    wholeWidth += kColumnGap;
  }
  const int textRoom = std::max(0, rect.Width() - wholeWidth);
  // As textRoom is at least 0, textWidth is above 0 here and the division is defined. Quotients
  // round down, so the shrunk columns cannot exceed the room; the wider type keeps the product
  // from overflowing.
  if (textWidth > textRoom) {
    for (size_t i = 0; i + 1 < fields.size(); ++i) {
      if (i >= m_columns.size() || !m_columns[i].whole)
        widths[i] = static_cast<int>(static_cast<long long>(widths[i]) * textRoom / textWidth);
    }
  }
  int left = rect.left;
  // Fields that would start at or past the right edge are not drawn. The last field's entry in
  // widths stays 0, since its cell runs to the row's edge.
  for (size_t i = 0; i < fields.size() && left < rect.right; ++i) {
    const TLevelCheckListColumn column = i < m_columns.size() ? m_columns[i] : TLevelCheckListColumn();
    const bool last = i + 1 == fields.size();
    const int width = widths[i];
    OWL::TRect cell(left, rect.top, last ? rect.right : std::min<int>(rect.right, left + width), rect.bottom);
    const unsigned format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (column.right ? DT_RIGHT : DT_LEFT);
    if (column.whole) {
      dc.DrawText(WholeValueOrMarks(measure, fields[i], cell.Width()), -1, cell, format);
    } else {
      dc.DrawText(fields[i], -1, cell, format | DT_END_ELLIPSIS);
    }
    left = cell.right + kColumnGap;
  }
}

// Changes the state only; repainting and telling the parent are left to ToggleAndNotify.
bool TLevelCheckList::Toggle(int index) {
  if (index < 0 || index >= static_cast<int>(m_items.size())) return false;
  TLevelCheckListItem& item = m_items[static_cast<size_t>(index)];
  if (!item.enabled) return false;
  item.state = item.state == TLevelCheckListItem::kUnchecked ? TLevelCheckListItem::kChecked
                                                              : TLevelCheckListItem::kUnchecked;
  return true;
}

void TLevelCheckList::CheckBoxSpan(int level, int left, int& boxLeft, int& boxRight) {
  // Level 3 in a row starting at 0 gives 30 to 45. Level 0 has its own branch because the formula
  // would put its box at -15. Painting and hit testing both use this span, so the box answers
  // where it is drawn.
  if (level >= 1) {
    boxLeft = left + (level - 1) * kLevelIndent;
    boxRight = left + level * kLevelIndent;
  } else {
    boxLeft = left;
    boxRight = left + kLevelIndent;
  }
}

void TLevelCheckList::DrawItem(OWL::TDC& dc, int index, const OWL::TRect& rect, bool selected, bool focused) {
  const TLevelCheckListItem* item = GetItem(index);
  if (item == nullptr) return;
  dc.FillSolidRect(rect, OWL::GetSysColor(COLOR_WINDOW));
  int boxLeft = 0;
  int boxRight = 0;
  CheckBoxSpan(item->level, rect.left, boxLeft, boxRight);
  DrawCheckBox(dc, OWL::TRect(boxLeft, rect.top + 1, boxRight, rect.bottom - 1), item->state, item->enabled);
  // The highlight covers only this part, so the box keeps the window colour. At level 2 in a row
  // starting at 0 the box spans 15 to 30, the highlight starts at 32 and the text at 33.
  const OWL::TRect text(boxRight + 2, rect.top, rect.right, rect.bottom);
  if (selected) {
    dc.FillSolidRect(text, OWL::GetSysColor(COLOR_HIGHLIGHT));
    dc.SetTextColor(OWL::GetSysColor(COLOR_HIGHLIGHTTEXT));
    dc.SetBkColor(OWL::GetSysColor(COLOR_HIGHLIGHT));
  } else {
    dc.SetTextColor(OWL::GetSysColor(COLOR_WINDOWTEXT));
    dc.SetBkColor(OWL::GetSysColor(COLOR_WINDOW));
  }
  OWL::TRect shifted(text.left + 1, text.top, text.right, text.bottom);
  if (!m_columns.empty()) {
    DrawColumns(dc, item->text, shifted);
  } else {
    dc.DrawText(item->text.Mid(0, kShownCharacters), -1, shifted, DT_SINGLELINE | DT_VCENTER);
  }
  if (focused) dc.FrameRect(text, OWL::TBrush(OWL::GetSysColor(COLOR_BTNSHADOW)));
}

void TLevelCheckList::ToggleAndNotify(int index) {
  if (!Toggle(index)) return;
  Invalidate(false);
  // The rows are painted on the viewport, a widget of its own, so it is asked for a repaint too.
  // The parent is told last and finds the new state when it reads the item.
  if (QListWidget* list = ListOf(this)) list->viewport()->update();
  NotifyParent(BN_CLICKED);
}

void TLevelCheckList::Clicked(const OWL::TPoint& point) {
  const int index = GetSelIndex();
  const TLevelCheckListItem* item = GetItem(index);
  if (item == nullptr || !item->enabled) return;
  int left = 0;
  // The item's rectangle is in viewport coordinates, like the point.
  if (QListWidget* list = ListOf(this)) left = list->visualItemRect(list->item(index)).left();
  int boxLeft = 0;
  int boxRight = 0;
  CheckBoxSpan(item->level, left, boxLeft, boxRight);
  // Both edges are excluded: a box from 0 to 15 answers to x from 1 to 14.
  if (point.x > boxLeft && point.x < boxRight) ToggleAndNotify(index);
}

void TLevelCheckList::CharTyped(char16_t character) {
  // Without a current row the index is -1, which Toggle refuses, so the parent hears nothing.
  if (character == u' ') ToggleAndNotify(GetSelIndex());
}

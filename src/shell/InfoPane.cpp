/*
 * Collects text cells addressed by column and line and turns them into pixel rectangles with
 * colour and alignment. The helpers of the interface all end in AddCell, which stores a field
 * record per cell; Layout computes the drawing from these records on each call and changes none of
 * them. A second Layout starts from the first and widens columns of amounts, and the scroll range
 * is taken from the plain one.
 */
#include "shell/InfoPane.h"

#include <algorithm>

#include "foundation/ContCampo.h"
#include "foundation/WholeValueText.h"
#include "platform/sys/Installed.h"

void IInfoPane::AddLabelValue(int line, const CStringW& label, const CStringW& value, const CStringW& colour) {
  if (label.IsEmpty()) {
    // The lone value ends where a labelled one does: 1 + 165 and 16 + 150 both give 166.
    AddCell(line, 1, 165, value, false, colour);
    return;
  }
  AddCell(line, 1, 15, label, false, colour);
  AddCell(line, 16, 150, value, false, colour);
}

void IInfoPane::AddIdValue(int line, const CStringW& label, unsigned stringId, const CStringW& colour) {
  AddLabelValue(line, label, GetResString(stringId), colour);
}

void IInfoPane::AddRedText(int line, const CStringW& label, unsigned stringId) {
  AddIdValue(line, label, stringId, u"red");
}

void IInfoPane::AddBlueText(int line, const CStringW& label, unsigned stringId) {
  AddIdValue(line, label, stringId, u"blue");
}

void InfoPaneCells::Clear() { m_cells.Clear(); }

bool InfoPaneCells::AddCell(int line, int column, int width, const CStringW& text, bool number,
                            const CStringW& colour) {
  ContCampo cell;
  cell.SetField(kFieldColour, colour);
  cell.SetFieldInt(kFieldColumn, column);
  cell.SetFieldInt(kFieldWidth, width);
  cell.SetFieldInt(kFieldLine, line);
  cell.SetField(kFieldText, text);
  // The field is left unset for plain text; Layout tests for exactly "1".
  if (number) cell.SetField(kFieldNumber, u"1");
  m_cells.Append(cell);
  return true;
}

bool InfoPaneCells::AddBoldText(int line, int column, int width, const CStringW& text,
                                const CStringW& colour) {
  AddCell(line, column, width, text, false, colour);
  // Marks the record that AddCell has just appended, so AddCell must always append exactly one.
  m_cells.GetAt(m_cells.GetCount() - 1)->SetField(kFieldBold, u"1");
  return true;
}

std::vector<InfoPaneItem> InfoPaneCells::Layout(int charWidth, int lineHeight) const {
  std::vector<InfoPaneItem> items;
  items.reserve(static_cast<size_t>(m_cells.GetCount()));
  ContCampo cell;
  for (int32_t i = 0; i < m_cells.GetCount(); ++i) {
    m_cells.Get(i, cell);
    InfoPaneItem item;
    item.left = cell.GetFieldInt(kFieldColumn) * charWidth;
    item.right = item.left + cell.GetFieldInt(kFieldWidth) * charWidth;
    item.top = cell.GetFieldInt(kFieldLine) * lineHeight;
    item.bottom = item.top + lineHeight;
    item.text = cell.GetField(kFieldText);
    const bool number = cell.GetField(kFieldNumber) == u"1";
    // A minus anywhere in the text makes an amount red. The colour field is read afterwards, so a
    // stated "blue" wins over this red.
    if (number && item.text.Contains(u"-")) item.colour = InfoPaneItem::Colour::Red;
    const CStringW colour = cell.GetField(kFieldColour);
    if (colour == u"red") item.colour = InfoPaneItem::Colour::Red;
    if (colour == u"blue") item.colour = InfoPaneItem::Colour::Blue;
    if (number) {
      item.text.InsertThousands();
      item.rightAligned = true;
      item.bold = true;
    }
    if (cell.GetField(kFieldBold) == u"1") item.bold = true;
    items.push_back(std::move(item));
  }
  return items;
}

std::vector<InfoPaneItem> InfoPaneCells::Layout(int charWidth, int lineHeight, ITextMeasure& amounts,
                                                int room) const {
  // laid stays as first computed and decides which cells belong to a column or lie right of it;
  // items takes the moves. Testing the moved positions instead would lose a column once an earlier
  // one had shifted it.
  const std::vector<InfoPaneItem> laid = Layout(charWidth, lineHeight);
  std::vector<InfoPaneItem> items = laid;
  std::vector<int> columns;
  for (const InfoPaneItem& item : laid) {
    if (item.rightAligned) columns.push_back(item.left);
  }
  std::sort(columns.begin(), columns.end());
  // unique drops only neighbouring equals, hence the sort before it. Each start position is then
  // handled once.
  columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
  // Left to right, so that a column to the left keeps its amounts whole
  // before one to its right.
  for (const int left : columns) {
    const auto inColumn = [left](const InfoPaneItem& item) { return item.rightAligned && item.left == left; };
    int right = left;
    int wider = 0;
    for (const InfoPaneItem& item : laid) {
      if (!inColumn(item)) continue;
      right = std::max(right, item.right);
      // The largest shortfall counts. An amount of 70 pixels in a cell from 100 to 150 gives 20:
      // the column then ends at 170, and cells that started at 150 or beyond move right by 20.
      wider = std::max(wider, amounts.GetTextWidth(item.text) - (item.right - item.left));
    }
    if (wider <= 0) continue;
    // The cells the column's widening reaches: its own and those right of it.
    const auto reached = [&inColumn, right](const InfoPaneItem& item) { return inColumn(item) || item.left >= right; };
    bool fits = true;
    for (size_t i = 0; i < items.size() && fits; ++i) {
      // Adds to the right edge already moved by earlier columns, so their widening uses up room
      // too. One cell past the room leaves this whole column as it was, and the next is still
      // tried.
      if (reached(laid[i]) && items[i].right + wider > room) fits = false;
    }
    if (!fits) continue;
    for (size_t i = 0; i < items.size(); ++i) {
      if (inColumn(laid[i])) {
        items[i].right += wider;
      } else if (laid[i].left >= right) {
        items[i].left += wider;
        items[i].right += wider;
      }
    }
  }
  return items;
}

InfoPaneCells::ScrollRange InfoPaneCells::GetScrollRange(int charWidth, int lineHeight) const {
  const std::vector<InfoPaneItem> items = Layout(charWidth, lineHeight);
  if (items.empty()) return {};
  // Starts from the first cell and not from 0, so empty space left of or above the cells does not
  // count.
  int left = items.front().left, top = items.front().top;
  int right = items.front().right, bottom = items.front().bottom;
  for (const InfoPaneItem& item : items) {
    left = std::min(left, item.left);
    top = std::min(top, item.top);
    right = std::max(right, item.right);
    bottom = std::max(bottom, item.bottom);
  }
  // Whole units only, the remainder is dropped: cells from 7 to 1162 across and 0 to 32 down give
  // 165 columns and 2 lines.
  return {(right - left) / 7, (bottom - top) / 16};
}

template <>
IInfoPane& DefaultInstalled<IInfoPane>() {
  // Shared by all callers while no pane is installed, so cells pile up in it until someone calls
  // Clear.
  static InfoPaneCells fallback;
  return fallback;
}

IInfoPane* GetInfoPane() { return &Installed<IInfoPane>::Get(); }

IInfoPane* SetInfoPane(IInfoPane* pane) { return Installed<IInfoPane>::Install(pane); }

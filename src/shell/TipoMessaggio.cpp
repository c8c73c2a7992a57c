/*
 * Builds the display text of a user message from its location, quoted item and message text.
 * FormatText begins with the result of FormatLocation, which asks the installed unit-info object
 * whether the unit is open and what the unit and column are called. That object is held in one
 * pointer shared by all messages and not owned, so it must outlive its installation.
 */
#include "shell/TipoMessaggio.h"
#include "shell/StringIds.h"

#include <string>

namespace {

IMessageUnitInfo* g_unitInfo = nullptr;

CStringW Number(int n) { return CStringW::FromAscii(std::to_string(n).c_str()); }

}  // namespace

// The returned pointer lets a caller put the former object back after a temporary replacement.
IMessageUnitInfo* SetMessageUnitInfo(IMessageUnitInfo* info) {
  IMessageUnitInfo* previous = g_unitInfo;
  g_unitInfo = info;
  return previous;
}

IMessageUnitInfo* GetMessageUnitInfo() { return g_unitInfo; }

TipoMessaggio::TipoMessaggio(QulDataUnit* unit_, int row_, int column_, const CStringW& item_,
                             const CStringW& text_, int helpTopic_)
    : unit(unit_), row(row_), column(column_), item(item_), text(text_), helpTopic(helpTopic_) {}

// With a unit of an open file: "[" name " : " "Row" n ", " "Column" name "] ",
// each part only when it is there. Otherwise "Row" n " " when there is a row.
// A line of an imported file is named "Line" n where the row would be.
CStringW TipoMessaggio::FormatLocation() {
  CStringW location;
  const IMessageUnitInfo* info = g_unitInfo;
  if (unit != nullptr && info != nullptr && info->IsUnitOpen(unit)) {
    location = info->GetUnitName(unit);
    // The name stays in the message between calls, so it is cleared first; otherwise a failed
    // lookup would show the column found last time.
    columnName.Empty();
    CStringW name;
    if (column > 0 && info->GetColumnName(unit, column, name)) columnName = name;
    if (!location.IsEmpty() && (row >= 0 || line > 0 || column > 0)) location.Append(u" : ");
    if (line > 0) {
      location.Append(GetResString(lineWord != 0 ? lineWord : StringIds::kFileLine));
      location.Append(u" ");
      location.Append(Number(line));
      if (!columnName.IsEmpty()) location.Append(u", ");
    } else if (row >= 0) {
      location.Append(GetResString(StringIds::kRow));
      location.Append(u" ");
      // Rows count from 0 but are shown from 1, so row 2 reads as 3. The line number is already
      // 1-based and is printed unchanged.
      location.Append(Number(row + 1));
      if (!columnName.IsEmpty()) location.Append(u", ");
    }
    if (!columnName.IsEmpty()) {
      location.Append(GetResString(StringIds::kColumn));
      location.Append(u" ");
      location.Append(columnName);
    }
    if (!location.IsEmpty()) {
      location.Insert(CStringW(u"["), 0);
      location.Append(u"] ");
    }
    return location;
  }
  // Reached for a null or closed unit, or when no info object is installed. The column is left out
  // here because its name can only come from that object.
  if (line > 0) {
    location.Append(GetResString(lineWord != 0 ? lineWord : StringIds::kFileLine));
    location.Append(u" ");
    location.Append(Number(line));
    location.Append(u" ");
  } else if (row >= 0) {
    location.Append(GetResString(StringIds::kRow));
    location.Append(u" ");
    location.Append(Number(row + 1));
    location.Append(u" ");
  }
  return location;
}

CStringW TipoMessaggio::FormatText(bool itemOnOwnLine) {
  CStringW full = FormatLocation();
  if (!item.IsEmpty()) {
    full.Append(u"\"");
    full.Append(item);
    full.Append(itemOnOwnLine ? u"\"\r\n" : u"\" ");
  }
  full.Append(text);
  return full;
}

#include "importexport/ImportMt940.h"

#include <string>
#include <string_view>
#include <vector>

#include "accounting/ContBase.h"
#include "foundation/ContCampo.h"
#include "foundation/DateUtil.h"
#include "foundation/Decimal.h"
#include "foundation/ListaContCampo.h"
#include "importexport/ImportReceipts.h"
#include "importexport/ImportaBase.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

namespace {

bool Mt940IsDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

bool Mt940StartsWith(std::u16string_view line, std::u16string_view tag) {
  return line.size() >= tag.size() && line.substr(0, tag.size()) == tag;
}

// The lines of the text; CR, LF, CR LF and LF CR end a line.
std::vector<std::u16string_view> Mt940Lines(std::u16string_view text) {
  std::vector<std::u16string_view> lines;
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    const char16_t unit = text[i];
    if (unit != u'\r' && unit != u'\n') {
      ++i;
      continue;
    }
    lines.push_back(text.substr(start, i - start));
    ++i;
    if (i < text.size() && (text[i] == u'\r' || text[i] == u'\n') && text[i] != unit) ++i;
    start = i;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// The number of a run of exactly count digits at position; -1 when the text
// is too short there or holds another character.
int Mt940Number(std::u16string_view text, size_t position, size_t count) {
  if (position + count > text.size()) return -1;
  int value = 0;
  for (size_t i = position; i < position + count; ++i) {
    if (!Mt940IsDigit(text[i])) return -1;
    value = value * 10 + (text[i] - u'0');
  }
  return value;
}

CStringW Mt940Text(std::u16string_view view) {
  CStringW text;
  text.AssignChars(view.data(), static_cast<uint32_t>(view.size()));
  return text;
}

// An amount with two decimals and "."; empty for zero.
CStringW Mt940Amount(const std::u16string& digits) {
  CStringW text = Mt940Text(digits);
  CStringW formatted;
  formatted.SetDecimal(Decimal::FromText(text), 2, RoundCommercial);
  return formatted;
}

// The movement of a ":61:" line (fields 1, 3 and 4 of the record).
ContCampo ReadMt940StatementLine(std::u16string_view line) {
  ContCampo record;
  const std::u16string_view rest = line.substr(4);
  const int valueYear = Mt940Number(rest, 0, 2);
  const int valueMonth = Mt940Number(rest, 2, 2);
  int month = valueMonth;
  int day = Mt940Number(rest, 4, 2);
  size_t position = 6;
  int year = valueYear >= 0 ? ExpandTwoDigitYear(valueYear) : -1;
  if (position < rest.size() && Mt940IsDigit(rest[position])) {
    const int entryMonth = Mt940Number(rest, position, 2);
    month = entryMonth;
    day = Mt940Number(rest, position + 2, 2);
    if (valueMonth == 1 && entryMonth == 12 && year > 0) --year;
    position += 4;
  }
  if (year > 0 && month > 0 && day > 0) record.SetField(1, MakeDateText(year, month, day));

  bool reversal = false;
  if (position < rest.size() && rest[position] == u'R') {
    reversal = true;
    ++position;
  }
  char16_t mark = 0;
  if (position < rest.size()) mark = rest[position++];
  if (position < rest.size() && !Mt940IsDigit(rest[position])) ++position;
  std::u16string digits;
  while (position < rest.size() && (Mt940IsDigit(rest[position]) || rest[position] == u',')) {
    digits.push_back(rest[position] == u',' ? u'.' : rest[position]);
    ++position;
  }
  const bool expense = (mark == u'D' && !reversal) || (mark == u'C' && reversal);
  record.SetField(expense ? 4 : 3, Mt940Amount(digits));
  return record;
}

void Mt940TrimTrailingBlanks(std::u16string& text) {
  while (text.size() > 2 && text.back() == u' ') text.pop_back();
}

// The description that starts at lines[first]; answers the index of the
// last line it consumed.
size_t ReadMt940Description(const std::vector<std::u16string_view>& lines, size_t first, ContCampo& record) {
  const bool structured = Mt940StartsWith(lines[first], u":NS:");
  // After the tag; ":NS:" also drops the first subfield's number.
  const size_t skip = structured ? 6 : 4;
  std::u16string description(lines[first].substr(skip < lines[first].size() ? skip : lines[first].size()));
  size_t last = first;
  for (size_t i = first + 1; i < lines.size(); ++i) {
    std::u16string_view line = lines[i];
    std::u16string continuation;
    int subfield = 0;
    if (line.empty() || line[0] == u':') {
      if (structured || !Mt940StartsWith(line, u":86:")) break;
      // A second ":86:" line goes on with the same description.
      Mt940TrimTrailingBlanks(description);
      std::u16string own(line);
      Mt940TrimTrailingBlanks(own);
      continuation = own.substr(4);
    } else if (structured) {
      // A number that is not two digits counts as 0, as text to keep.
      subfield = Mt940Number(line, 0, 2) < 0 ? 0 : Mt940Number(line, 0, 2);
      continuation = std::u16string(line.substr(line.size() < 2 ? line.size() : 2));
    } else {
      continuation = std::u16string(line);
    }
    last = i;
    const bool take = subfield <= 14 || (subfield == 17 && description.empty());
    if (!take) continue;
    if (!description.empty() && description.back() != u' ') description.push_back(u' ');
    description += continuation;
  }
  record.SetField(2, Mt940Text(description).TitleCase(true));
  return last;
}

}  // namespace

bool ReadMt940Text(const CStringWBase& text, ListaContCampo& list) {
  list.Clear();
  AppendReceiptDefaultHeader(list);
  const std::vector<std::u16string_view> lines = Mt940Lines(text.View());
  bool anyMovement = false;
  bool open = false;
  bool openingSeen = false;
  ContCampo movement;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::u16string_view line = lines[i];
    bool ends = Mt940StartsWith(line, u":61:") || Mt940StartsWith(line, u":25:") ||
                Mt940StartsWith(line, u":62F:") || Mt940StartsWith(line, u":65:");
    if (Mt940StartsWith(line, u":60F:")) {
      ends = ends || !openingSeen;
      openingSeen = true;
    }
    if (open && ends) {
      list.Append(std::move(movement));
      movement = ContCampo();
      open = false;
    }
    if (Mt940StartsWith(line, u":61:")) {
      movement = ReadMt940StatementLine(line);
      open = true;
      anyMovement = true;
    } else if (open && (Mt940StartsWith(line, u":86:") || Mt940StartsWith(line, u":NS:"))) {
      i = ReadMt940Description(lines, i, movement);
    }
  }
  if (open) list.Append(std::move(movement));
  return anyMovement;
}

// --- ImportaMovimenti ---

bool ImportaMovimenti::ImportMt940AndInsert() {
  if (!ImportMt940()) return false;
  return FinishReceipts(true);
}

bool ImportaMovimenti::ImportMt940() {
  // The statement is a file as the bank wrote it: never the clipboard, and
  // without byte-order mark in the ANSI code page.
  m_clipboard = false;
  m_utf8 = false;
  CStringW text;
  if (!ReadText(text)) return false;
  ListaContCampo list;
  const bool anyMovement = ReadMt940Text(text, list);
  text.Empty();
  if (!anyMovement) {
    MsgMgr* messages = GetMsgMgr();
    messages->showDialog = true;
    messages->AddMsgIdItemOnly(m_fileName, StringIds::kMsgInvalidFormat);
    return false;
  }
  m_rows.RemoveAll();
  MapReceiptColumns(m_kind.GetTransactions(), m_kind.IsDoubleEntry(), list, m_rows);
  SetPeriodFromRows();
  return true;
}

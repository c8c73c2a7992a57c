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
#include "shell/TipoMessaggio.h"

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
CStringW Mt940Amount(const Decimal& amount, bool showZero = false) {
  CStringW formatted;
  formatted.SetDecimal(amount, 2, RoundCommercial, showZero);
  return formatted;
}

bool Mt940IsBlank(char16_t unit) { return unit == u' ' || unit == u'\t'; }

// The amount at position: a run of digits and commas, each comma the
// decimal mark. False when the run does not begin with a digit or holds
// more than one comma.
bool ReadMt940Number(std::u16string_view text, size_t& position, Decimal& amount) {
  if (position >= text.size() || !Mt940IsDigit(text[position])) return false;
  std::u16string digits;
  while (position < text.size() && (Mt940IsDigit(text[position]) || text[position] == u',')) {
    digits.push_back(text[position] == u',' ? u'.' : text[position]);
    ++position;
  }
  amount = Decimal::FromText(Mt940Text(digits));
  return !amount.IsNaN();
}

// A movement read from its ":61:" field (without the tag, continuation
// lines joined).
struct Mt940Movement {
  ContCampo record;   // fields 1, 3 and 4
  bool hasDate = false;
  bool hasAmount = false;
  Decimal signedAmount;  // income positive, expenses negative
};

Mt940Movement ReadMt940StatementLine(std::u16string_view rest) {
  Mt940Movement movement;
  ContCampo& record = movement.record;
  const int valueYear = Mt940Number(rest, 0, 2);
  const int valueMonth = Mt940Number(rest, 2, 2);
  int month = valueMonth;
  int day = Mt940Number(rest, 4, 2);
  size_t position = 6;
  int year = valueYear >= 0 ? ExpandTwoDigitYear(valueYear) : -1;
  // Some banks write blanks where the entry date is left out, or before the
  // mark.
  while (position < rest.size() && Mt940IsBlank(rest[position])) ++position;
  if (position < rest.size() && Mt940IsDigit(rest[position])) {
    const int entryMonth = Mt940Number(rest, position, 2);
    month = entryMonth;
    day = Mt940Number(rest, position + 2, 2);
    if (valueMonth == 1 && entryMonth == 12 && year > 0) --year;
    position += 4;
    while (position < rest.size() && Mt940IsBlank(rest[position])) ++position;
  }
  if (year > 0 && month > 0 && day > 0) {
    const CStringW date = MakeDateText(year, month, day);
    movement.hasDate = date.HasText();
    record.SetField(1, date);
  }

  bool reversal = false;
  if (position < rest.size() && rest[position] == u'R') {
    reversal = true;
    ++position;
  }
  char16_t mark = 0;
  if (position < rest.size()) mark = rest[position++];
  // The funds code, a letter.
  if (position < rest.size() && ((rest[position] >= u'A' && rest[position] <= u'Z') ||
                                 (rest[position] >= u'a' && rest[position] <= u'z'))) {
    ++position;
  }
  while (position < rest.size() && Mt940IsBlank(rest[position])) ++position;
  Decimal amount;
  movement.hasAmount = (mark == u'C' || mark == u'D') && ReadMt940Number(rest, position, amount);
  const bool expense = (mark == u'D' && !reversal) || (mark == u'C' && reversal);
  record.SetField(expense ? 4 : 3, Mt940Amount(amount));
  if (movement.hasAmount) movement.signedAmount = expense ? amount.Negated() : amount;
  return movement;
}

// The signed amount of a balance line (":60F:C240101EUR1000,00", a debit
// balance negative); false when the line does not hold one.
bool ReadMt940Balance(std::u16string_view line, Decimal& amount) {
  const std::u16string_view rest = line.substr(line.size() < 5 ? line.size() : 5);
  if (rest.size() < 11 || (rest[0] != u'C' && rest[0] != u'D') || Mt940Number(rest, 1, 6) < 0) return false;
  size_t position = 10;  // after the date and the currency
  if (!ReadMt940Number(rest, position, amount)) return false;
  if (rest[0] == u'D') amount = amount.Negated();
  return true;
}

// A line that goes on with the field of the line before.
bool Mt940IsContinuation(std::u16string_view line) {
  return !line.empty() && line[0] != u':' && line[0] != u'-' && line[0] != u'{' && line[0] != u'}';
}

CStringW Mt940Trimmed(std::u16string_view view) {
  while (!view.empty() && Mt940IsBlank(view.front())) view.remove_prefix(1);
  while (!view.empty() && Mt940IsBlank(view.back())) view.remove_suffix(1);
  return Mt940Text(view);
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

bool ReadMt940Text(const CStringWBase& text, ListaContCampo& list, std::vector<Mt940Fault>* faults) {
  list.Clear();
  AppendReceiptDefaultHeader(list);
  const std::vector<std::u16string_view> lines = Mt940Lines(text.View());
  bool anyMovement = false;
  bool open = false;
  bool openingSeen = false;
  ContCampo movement;
  // The statement whose balances are being checked: from its opening
  // balance to its closing balance.
  bool checking = false;
  Mt940Fault statement;
  CStringW number;  // the ":28C:" number of the statement
  int statements = 0;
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
    if (Mt940StartsWith(line, u":20:")) {
      number.Empty();
    } else if (Mt940StartsWith(line, u":28C:")) {
      number = Mt940Trimmed(line.substr(5));
    } else if (Mt940StartsWith(line, u":60F:") || Mt940StartsWith(line, u":60M:")) {
      ++statements;
      statement = Mt940Fault();
      checking = ReadMt940Balance(line, statement.opening);
      if (number.HasText()) {
        statement.statement = number;
      } else {
        statement.statement.SetInt(statements);
      }
    } else if (Mt940StartsWith(line, u":62F:") || Mt940StartsWith(line, u":62M:")) {
      if (checking && ReadMt940Balance(line, statement.closing) &&
          !(statement.opening + statement.movements == statement.closing) && faults != nullptr) {
        faults->push_back(statement);
      }
      checking = false;
    }
    if (Mt940StartsWith(line, u":61:")) {
      const int lineNumber = static_cast<int>(i) + 1;
      std::u16string field(line.substr(4));
      while (i + 1 < lines.size() && Mt940IsContinuation(lines[i + 1])) field.append(lines[++i]);
      Mt940Movement read = ReadMt940StatementLine(field);
      if (read.hasDate && read.hasAmount) {
        statement.movements += read.signedAmount;
      } else {
        if (faults != nullptr) {
          Mt940Fault fault;
          fault.line = lineNumber;
          faults->push_back(fault);
        }
        // The balances cannot agree without this line's amount: the line
        // is the fault.
        checking = false;
      }
      movement = std::move(read.record);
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
  std::vector<Mt940Fault> faults;
  const bool anyMovement = ReadMt940Text(text, list, &faults);
  text.Empty();
  if (!anyMovement) {
    MsgMgr* messages = GetMsgMgr();
    messages->showDialog = true;
    messages->AddMsgIdItemOnly(m_fileName, StringIds::kMsgInvalidFormat);
    return false;
  }
  if (!faults.empty()) {
    // A movement without its amount or date, or balances that do not agree:
    // the rows would not be the bank's, so none of them goes in.
    MsgMgr* messages = GetMsgMgr();
    messages->showDialog = true;
    for (const Mt940Fault& fault : faults) {
      const unsigned id = fault.line > 0 ? StringIds::kMsgMt940LineUnread : StringIds::kMsgMt940Balances;
      CStringW message = GetResString(id);
      if (fault.line > 0) {
        CStringW line;
        line.SetInt(fault.line);
        message.ReplaceAll(CStringW(u"@1"), line);
      } else {
        message.ReplaceAll(CStringW(u"@1"), fault.statement);
        message.ReplaceAll(CStringW(u"@2"), Mt940Amount(fault.opening, true));
        message.ReplaceAll(CStringW(u"@3"), Mt940Amount(fault.movements, true));
        message.ReplaceAll(CStringW(u"@4"), Mt940Amount(fault.closing, true));
      }
      messages->AddMessage(TipoMessaggio(nullptr, -1, 0, m_fileName, message, static_cast<int>(id)));
    }
    return false;
  }
  m_rows.RemoveAll();
  MapReceiptColumns(m_kind.GetTransactions(), m_kind.IsDoubleEntry(), list, m_rows);
  SetPeriodFromRows();
  return true;
}

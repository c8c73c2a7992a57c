#include "importexport/ImportMt940.h"

#include <algorithm>
#include <cerrno>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "accounting/DatiBaseConta.h"
#include "accounting/cashbook/ContCassa.h"
#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/TableIds.h"
#include "document/TipoDato.h"
#include "doubleentry/DoubleEntryIds.h"
#include "foundation/ContCampo.h"
#include "foundation/DateUtil.h"
#include "foundation/Decimal.h"
#include "foundation/ListaContCampo.h"
#include "foundation/ResString.h"
#include "foundation/TextFile.h"
#include "importexport/ImportReceipts.h"
#include "importexport/ImportText.h"
#include "importexport/ImportaBase.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"
#include "shell/TipoMessaggio.h"
#include "platform/sys/RegularFile.h"

namespace {

bool Mt940IsDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

bool Mt940IsBlank(char16_t unit) { return unit == u' ' || unit == u'\t'; }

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

bool Mt940IsLetter(char16_t unit) { return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z'); }

// The amount at position: digits, the decimal comma and the decimals
// ("1234,5", "15,"). False when the run does not begin with a digit, has no
// comma or more than one, or goes on with anything but the transaction type
// (a letter), a blank or the end: "12" (cut inside the amount) and
// "1.234,50" are no amounts. decimals: the decimals written, trailing zeros
// left out; asWritten: the amount as the file wrote it.
bool ReadMt940Number(std::u16string_view text, size_t& position, Decimal& amount, int* decimals = nullptr,
                     CStringW* asWritten = nullptr) {
  if (position >= text.size() || !Mt940IsDigit(text[position])) return false;
  const size_t start = position;
  std::u16string digits;
  int commas = 0;
  int written = 0;
  int significant = 0;
  while (position < text.size() && (Mt940IsDigit(text[position]) || text[position] == u',')) {
    if (text[position] == u',') {
      ++commas;
      digits.push_back(u'.');
    } else {
      digits.push_back(text[position]);
      if (commas > 0) {
        ++written;
        if (text[position] != u'0') significant = written;
      }
    }
    ++position;
  }
  if (commas != 1) return false;
  if (position < text.size() && !Mt940IsLetter(text[position]) && !Mt940IsBlank(text[position])) return false;
  amount = Decimal::FromText(Mt940Text(digits));
  if (decimals != nullptr) *decimals = significant;
  if (asWritten != nullptr) *asWritten = Mt940Text(text.substr(start, position - start));
  return !amount.IsNaN();
}

// The amount as written: "." and two decimals, more when the bank wrote
// more that are not zero; empty for zero.
CStringW Mt940WrittenAmount(const Decimal& amount, int decimals) {
  CStringW formatted;
  formatted.SetDecimal(amount, decimals > 2 ? decimals : 2, RoundCommercial, false);
  return formatted;
}

// A movement read from its ":61:" field (without the tag, continuation
// lines joined).
struct Mt940Movement {
  ContCampo record;   // fields 1, 3 and 4
  bool hasDate = false;
  bool hasAmount = false;
  Decimal signedAmount;  // income positive, expenses negative
  CStringW written;      // the amount as the file wrote it ("1500,5")
  CStringW writtenDate;  // the value and entry dates as the file wrote them ("2401200120")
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
    // The entry date has no year: it is the one nearest the value date. A
    // booking on 2 January of a payment valued 30 December is next year's;
    // one on 31 December valued 2 January last year's.
    if (year > 0 && valueMonth > 0 && entryMonth > 0) {
      if (entryMonth - valueMonth > 6) --year;
      if (valueMonth - entryMonth > 6) ++year;
    }
    position += 4;
    movement.writtenDate = Mt940Text(rest.substr(0, std::min(position, rest.size())));
    while (position < rest.size() && Mt940IsBlank(rest[position])) ++position;
  } else {
    movement.writtenDate = Mt940Text(rest.substr(0, std::min<size_t>(6, rest.size())));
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
  if (position < rest.size() && Mt940IsLetter(rest[position])) ++position;
  while (position < rest.size() && Mt940IsBlank(rest[position])) ++position;
  Decimal amount;
  int decimals = 0;
  movement.hasAmount =
      (mark == u'C' || mark == u'D') && ReadMt940Number(rest, position, amount, &decimals, &movement.written);
  if (!movement.hasAmount) amount = Decimal();
  const bool expense = (mark == u'D' && !reversal) || (mark == u'C' && reversal);
  record.SetField(expense ? 4 : 3, Mt940WrittenAmount(amount, decimals));
  if (movement.hasAmount) movement.signedAmount = expense ? amount.Negated() : amount;
  return movement;
}

// The signed amount of a balance line (":60F:C240101EUR1000,00", a debit
// balance negative) and its currency; false when the line does not hold
// one. Some banks leave the currency out (":62F:C020315105000,00"): three
// characters are a currency only when they are letters.
bool ReadMt940Balance(std::u16string_view line, Decimal& amount, CStringW& currency) {
  const std::u16string_view rest = line.substr(line.size() < 5 ? line.size() : 5);
  if (rest.size() < 8 || (rest[0] != u'C' && rest[0] != u'D') || Mt940Number(rest, 1, 6) < 0) return false;
  size_t position = 7;  // after the mark and the date
  currency.Empty();
  if (rest.size() >= 10 && Mt940IsLetter(rest[7]) && Mt940IsLetter(rest[8]) && Mt940IsLetter(rest[9])) {
    currency = Mt940Text(rest.substr(7, 3));
    currency.MakeUpper();
    position = 10;
  }
  if (!ReadMt940Number(rest, position, amount)) return false;
  while (position < rest.size() && Mt940IsBlank(rest[position])) ++position;
  if (position != rest.size()) return false;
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

bool ReadMt940Text(const CStringWBase& text, ListaContCampo& list, std::vector<Mt940Fault>* faults,
                   Mt940Statements* statements) {
  list.Clear();
  AppendReceiptDefaultHeader(list);
  if (statements != nullptr) *statements = Mt940Statements();
  const std::vector<std::u16string_view> lines = Mt940Lines(text.View());
  bool anyMovement = false;
  bool open = false;
  bool openingSeen = false;
  ContCampo movement;
  const auto addFault = [faults](Mt940Fault fault) {
    if (faults != nullptr) faults->push_back(std::move(fault));
  };
  const auto addDifferent = [](std::vector<CStringW>& list, const CStringW& value) {
    if (value.IsEmpty()) return;
    for (const CStringW& known : list) {
      if (known == value) return;
    }
    list.push_back(value);
  };
  // The statement being read: from its opening balance to its closing
  // balance. Its balances are checked unless a line of it could not be
  // read (that line is the fault then).
  bool inStatement = false;
  bool checking = false;
  Mt940Fault statement;
  CStringW number;  // the ":28C:" number of the statement
  int count = 0;
  // A closing balance was read and no opening balance since: a movement now
  // would be booked outside every statement's check.
  bool closed = false;
  // The closing balance of a part (":62M:") that the next part's opening
  // (":60M:") must repeat.
  bool partClosed = false;
  Decimal partClosing;
  // The account of the statement being read (":25:"), and the last final
  // closing balance (":62F:") read of each account with its statement: the
  // account's next statement opens with it.
  CStringW account;
  CStringW openingCurrency;
  std::vector<std::pair<CStringW, std::pair<Decimal, CStringW>>> lastClosing;
  const auto findClosing = [&lastClosing](const CStringW& of) {
    for (auto& entry : lastClosing) {
      if (entry.first == of) return &entry.second;
    }
    return static_cast<std::pair<Decimal, CStringW>*>(nullptr);
  };
  // A statement still open when the next one begins, or at the end, has
  // lost its closing balance: the file was cut short.
  const auto endCut = [&]() {
    if (!inStatement) return;
    Mt940Fault cut;
    cut.kind = Mt940Fault::kCut;
    cut.statement = statement.statement;
    addFault(std::move(cut));
    inStatement = false;
    checking = false;
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::u16string_view line = lines[i];
    const int lineNumber = static_cast<int>(i) + 1;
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
      endCut();
      number.Empty();
      closed = false;
    } else if (Mt940StartsWith(line, u":25:")) {
      account = Mt940Trimmed(line.substr(4));
      if (statements != nullptr) addDifferent(statements->accounts, account);
    } else if (Mt940StartsWith(line, u":28C:")) {
      number = Mt940Trimmed(line.substr(5));
    } else if (Mt940StartsWith(line, u":60F:") || Mt940StartsWith(line, u":60M:")) {
      endCut();
      ++count;
      statement = Mt940Fault();
      statement.kind = Mt940Fault::kBalances;
      if (number.HasText()) {
        statement.statement = number;
      } else {
        statement.statement.SetInt(count);
      }
      inStatement = true;
      closed = false;
      CStringW currency;
      checking = ReadMt940Balance(line, statement.opening, currency);
      if (checking && partClosed && Mt940StartsWith(line, u":60M:") && !(statement.opening == partClosing)) {
        Mt940Fault continued;
        continued.kind = Mt940Fault::kNotContinued;
        continued.statement = statement.statement;
        continued.opening = statement.opening;
        continued.closing = partClosing;
        addFault(std::move(continued));
      }
      partClosed = false;
      openingCurrency = currency;
      if (checking && Mt940StartsWith(line, u":60F:")) {
        const std::pair<Decimal, CStringW>* previous = findClosing(account);
        if (previous != nullptr && !(statement.opening == previous->first)) {
          Mt940Fault gap;
          gap.kind = Mt940Fault::kGap;
          gap.statement = statement.statement;
          gap.before = previous->second;
          gap.opening = statement.opening;
          gap.closing = previous->first;
          addFault(std::move(gap));
        }
      }
      if (checking) {
        if (statements != nullptr) addDifferent(statements->currencies, currency);
      } else {
        Mt940Fault unread;
        unread.kind = Mt940Fault::kBalanceUnread;
        unread.line = lineNumber;
        addFault(std::move(unread));
      }
    } else if (Mt940StartsWith(line, u":62F:") || Mt940StartsWith(line, u":62M:")) {
      CStringW currency;
      if (!ReadMt940Balance(line, statement.closing, currency)) {
        Mt940Fault unread;
        unread.kind = Mt940Fault::kBalanceUnread;
        unread.line = lineNumber;
        addFault(std::move(unread));
      } else {
        if (statements != nullptr) addDifferent(statements->currencies, currency);
        if (checking && currency.HasText() && openingCurrency.HasText() && !(currency == openingCurrency)) {
          Mt940Fault changed;
          changed.kind = Mt940Fault::kCurrencyChanged;
          changed.statement = statement.statement;
          changed.openingCurrency = openingCurrency;
          changed.closingCurrency = currency;
          addFault(std::move(changed));
        } else if (checking && !(statement.opening + statement.movements == statement.closing)) {
          addFault(statement);
        }
        partClosed = Mt940StartsWith(line, u":62M:");
        partClosing = statement.closing;
        if (checking && Mt940StartsWith(line, u":62F:")) {
          if (std::pair<Decimal, CStringW>* previous = findClosing(account)) {
            *previous = {statement.closing, statement.statement};
          } else {
            lastClosing.push_back({account, {statement.closing, statement.statement}});
          }
        }
      }
      inStatement = false;
      checking = false;
      closed = true;
    }
    if (Mt940StartsWith(line, u":61:")) {
      std::u16string field(line.substr(4));
      while (i + 1 < lines.size() && Mt940IsContinuation(lines[i + 1])) field.append(lines[++i]);
      Mt940Movement read = ReadMt940StatementLine(field);
      if (closed) {
        Mt940Fault after;
        after.kind = Mt940Fault::kAfterClosing;
        after.line = lineNumber;
        addFault(std::move(after));
      } else if (read.hasDate && read.hasAmount) {
        statement.movements += read.signedAmount;
      } else {
        Mt940Fault fault;
        fault.line = lineNumber;
        addFault(std::move(fault));
        // The balances cannot agree without this line's amount: the line
        // is the fault.
        checking = false;
      }
      if (statements != nullptr) {
        statements->lines.push_back(lineNumber);
        statements->amounts.push_back(read.written);
        statements->dates.push_back(read.writtenDate);
      }
      movement = std::move(read.record);
      open = true;
      anyMovement = true;
    } else if (open && (Mt940StartsWith(line, u":86:") || Mt940StartsWith(line, u":NS:"))) {
      i = ReadMt940Description(lines, i, movement);
    }
  }
  if (open) list.Append(std::move(movement));
  endCut();
  if (statements != nullptr) statements->count = count;
  return anyMovement;
}

bool Mt940LooksUtf8(const std::string& bytes) { return ClassifyTextBytes(bytes) == TextBytesKind::kUtf8; }

// --- ImportaMovimenti ---

namespace {

// A message of the file with its parameters @1, @2 ... in place.
void AddMt940Message(const CStringW& fileName, unsigned id, std::initializer_list<CStringW> values) {
  CStringW message = GetResString(id);
  int n = 0;
  for (const CStringW& value : values) {
    ++n;
    CStringW mark(u"@");
    CStringW digit;
    digit.SetInt(n);
    mark.Append(digit);
    message.ReplaceAll(mark, value);
  }
  MsgMgr* messages = GetMsgMgr();
  messages->showDialog = true;
  messages->AddMessage(TipoMessaggio(nullptr, -1, 0, fileName, message, static_cast<int>(id)));
}

// A count or a line number as digits ("0" too).
CStringW Mt940IntText(int value) {
  CStringW text;
  text.SetInt(value, true);
  return text;
}

CStringW Mt940Joined(const std::vector<CStringW>& values) {
  CStringW joined;
  for (const CStringW& value : values) {
    if (joined.HasText()) joined.Append(CStringW(u", "));
    joined.Append(value);
  }
  return joined;
}

// The decimals of the column the amounts of the rows go to.
int Mt940BookDecimals(ContBase& kind) {
  const BDTabDati* transactions = kind.GetTransactions();
  if (transactions == nullptr) return 2;
  const ColonnaList& columns = transactions->GetColumns();
  int id = 0;
  if (kind.IsDoubleEntry()) {
    id = kind.GetBaseData().ConMultiDivisa ? dbl::trans::kAmountCurrency : dbl::trans::kAmount;
  } else {
    id = columns.HasColumn(acc::cash::kIncome) ? acc::cash::kIncome : acc::cash::kExpenses;
  }
  const Colonna* column = columns.FindColumn(id);
  return column != nullptr ? column->GetTipoDato().GetDecimals() : 2;
}

// The decimals an amount text as the reader writes it ("1.234", "1500.00")
// needs: trailing zeros do not count, as the bank's "1500," and "1500,00"
// are the same whole amount.
int Mt940TextDecimals(std::u16string_view amount) {
  const size_t point = amount.find(u'.');
  if (point == std::u16string_view::npos) return 0;
  size_t end = amount.size();
  while (end > point + 1 && amount[end - 1] == u'0') --end;
  return static_cast<int>(end - point - 1);
}

}  // namespace

bool ImportaMovimenti::ImportMt940AndInsert() {
  if (!ImportMt940()) return false;
  return FinishReceipts(true);
}

bool ImportaMovimenti::ImportMt940() {
  // The statement is a file as the bank wrote it: never the clipboard, and
  // without byte-order mark UTF-8 when its bytes are, else the ANSI code
  // page (the import dialog's UTF-8 choice does not count).
  m_clipboard = false;
  m_utf8 = false;
  m_statementCurrencies.clear();
  MsgMgr* messages = GetMsgMgr();
  std::string bytes;
  if (m_fileName.IsEmpty() || !sys::ReadRegularFile(m_fileName.ToStdUtf8(), bytes, kMaxImportBytes)) {
    const bool missing = m_fileName.IsEmpty() || errno == ENOENT || errno == ENOTDIR;
    messages->showDialog = true;
    if (missing) {
      messages->AddMsgIdOnly(StringIds::kMsgFileNotFound);
    } else {
      // A folder, a FIFO, a device, a file too large or not readable.
      messages->AddMsgIdItem(nullptr, m_fileName, StringIds::kMsgFileNotAvailable);
    }
    return false;
  }
  CStringW text;
  DecodeTextBytes(bytes, text, Mt940LooksUtf8(bytes));
  bytes.clear();
  ListaContCampo list;
  std::vector<Mt940Fault> faults;
  Mt940Statements statements;
  const bool anyMovement = ReadMt940Text(text, list, &faults, &statements);
  text.Empty();
  if (!faults.empty()) {
    // A movement without its amount or date, a balance that cannot be
    // read, balances that do not agree, a statement cut short: the rows
    // would not be the bank's, so none of them goes in.
    for (const Mt940Fault& fault : faults) {
      switch (fault.kind) {
        case Mt940Fault::kLineUnread:
          AddMt940Message(m_fileName, StringIds::kMsgMt940LineUnread, {Mt940IntText(fault.line)});
          break;
        case Mt940Fault::kBalanceUnread:
          AddMt940Message(m_fileName, StringIds::kMsgMt940BalanceUnread, {Mt940IntText(fault.line)});
          break;
        case Mt940Fault::kCut:
          AddMt940Message(m_fileName, StringIds::kMsgMt940Cut, {fault.statement});
          break;
        case Mt940Fault::kAfterClosing:
          AddMt940Message(m_fileName, StringIds::kMsgMt940AfterClosing, {Mt940IntText(fault.line)});
          break;
        case Mt940Fault::kNotContinued:
          AddMt940Message(m_fileName, StringIds::kMsgMt940NotContinued,
                          {fault.statement, Mt940Amount(fault.opening, true), Mt940Amount(fault.closing, true)});
          break;
        case Mt940Fault::kGap:
          AddMt940Message(m_fileName, StringIds::kMsgMt940Gap,
                          {fault.statement, Mt940Amount(fault.opening, true), Mt940Amount(fault.closing, true),
                           fault.before});
          break;
        case Mt940Fault::kCurrencyChanged:
          AddMt940Message(m_fileName, StringIds::kMsgMt940CurrencyChanged,
                          {fault.statement, fault.openingCurrency, fault.closingCurrency});
          break;
        case Mt940Fault::kBalances:
          AddMt940Message(m_fileName, StringIds::kMsgMt940Balances,
                          {fault.statement, Mt940Amount(fault.opening, true), Mt940Amount(fault.movements, true),
                           Mt940Amount(fault.closing, true)});
          break;
      }
    }
    return false;
  }
  if (!anyMovement) {
    messages->showDialog = true;
    // A statement with its balances and nothing booked is no fault of the
    // file: it has nothing to import.
    messages->AddMsgIdItemOnly(m_fileName, statements.count > 0 ? StringIds::kMsgMt940NoMovements
                                                                : StringIds::kMsgInvalidFormat);
    return false;
  }
  if (statements.accounts.size() > 1) {
    // One import books into one account: the statements of another bank
    // account would land in it.
    AddMt940Message(m_fileName, StringIds::kMsgMt940SeveralAccounts, {Mt940Joined(statements.accounts)});
    return false;
  }
  // An amount the book's amounts cannot hold whole is refused, never
  // rounded.
  const int decimals = Mt940BookDecimals(m_kind);
  bool refused = false;
  for (int32_t i = 1; i < list.GetCount(); ++i) {
    const ContCampo& record = *list.GetAt(i);
    const std::u16string_view amount = record.GetFieldView(3).empty() ? record.GetFieldView(4) : record.GetFieldView(3);
    if (Mt940TextDecimals(amount) <= decimals) continue;
    const size_t at = static_cast<size_t>(i - 1);
    const int line = at < statements.lines.size() ? statements.lines[at] : 0;
    // Named as the file wrote it ("1500,5"), as the user finds it there.
    CStringW written = at < statements.amounts.size() ? statements.amounts[at] : CStringW();
    if (written.IsEmpty()) written.AssignChars(amount.data(), static_cast<uint32_t>(amount.size()));
    AddMt940Message(m_fileName, StringIds::kMsgMt940Decimals, {Mt940IntText(line), written, Mt940IntText(decimals)});
    refused = true;
  }
  if (refused) return false;
  // Each amount now fits the book's decimals: it is written with them (the
  // reader writes at least two, which a book of whole amounts would take
  // for decimals it cannot hold).
  for (int32_t i = 1; i < list.GetCount(); ++i) {
    ContCampo& record = *list.GetAt(i);
    for (const int field : {3, 4}) {
      if (record.GetFieldView(field).empty()) continue;
      CStringW written;
      written.SetDecimal(Decimal::FromText(record.GetField(field)), decimals, RoundCommercial, false);
      record.SetField(field, written);
    }
  }
  // A description longer than its column is cut there by the column's
  // check: the user is told which row lost what.
  if (const BDTabDati* transactions = m_kind.GetTransactions()) {
    const Colonna* column = transactions->GetColumns().FindColumn(acc::trans::kDescription);
    const int limit = column != nullptr ? column->GetTipoDato().GetMaxLength() : 0;
    for (int32_t i = 1; limit > 0 && i < list.GetCount(); ++i) {
      const std::u16string_view description = list.GetAt(i)->GetFieldView(2);
      if (description.size() <= static_cast<size_t>(limit)) continue;
      const int line = static_cast<size_t>(i - 1) < statements.lines.size() ? statements.lines[i - 1] : 0;
      CStringW lost;
      lost.AssignChars(description.data() + limit, static_cast<uint32_t>(description.size() - limit));
      AddMt940Message(m_fileName, StringIds::kMsgMt940DescriptionCut, {Mt940IntText(line), Mt940IntText(limit), lost});
      // The cut is said above; the row goes on with what the column holds
      // (the column's own check would refuse the whole row).
      CStringW kept;
      kept.AssignChars(description.data(), static_cast<uint32_t>(limit));
      list.GetAt(i)->SetField(2, kept);
    }
  }
  m_statementCurrencies = statements.currencies;
  m_rows.RemoveAll();
  // Each movement is named by its ":61:" line. A movement the table refuses
  // (a control character in its description) would leave the statement's
  // balances unbooked: nothing of the file goes in.
  ImportTextOrigins origins;
  origins.rows.emplace_back();
  for (const int line : statements.lines) {
    ImportRowOrigin origin;
    origin.line = line;
    origins.rows.push_back(origin);
  }
  // Each movement's dates and amount as the file wrote them, in the fields
  // of its record.
  ListaContCampo asWritten;
  asWritten.Append(ContCampo());
  for (int32_t i = 1; i < list.GetCount(); ++i) {
    const size_t at = static_cast<size_t>(i - 1);
    ContCampo own;
    if (at < statements.dates.size()) own.SetField(1, statements.dates[at]);
    const int amountField = list.GetAt(i)->GetFieldView(3).empty() ? 4 : 3;
    if (at < statements.amounts.size()) own.SetField(amountField, statements.amounts[at]);
    asWritten.Append(std::move(own));
  }
  BDTabDati* transactions = m_kind.GetTransactions();
  ImportRefusals refusals;
  m_written.Clear();
  const int32_t refusedRows = MapReceiptColumns(transactions, m_kind.IsDoubleEntry(), list, m_rows, origins, true,
                                                std::vector<char>(), decimals, refusals, nullptr, &m_written,
                                                &asWritten);
  refusals.Send(transactions);
  if (refusedRows > 0) {
    ReportRowsRefused(transactions, refusedRows);
    GetMsgMgr()->showDialog = true;
    m_rows.RemoveAll();
    return false;
  }
  SetPeriodFromRows();
  return true;
}

bool ImportaMovimenti::CheckStatementCurrencies() const {
  if (m_statementCurrencies.empty()) return true;
  const DatiBaseConta& data = m_kind.GetBaseData();
  CStringW currency = data.DivisaBase;
  if (data.ConMultiDivisa && m_params.account.HasText()) {
    int row = -1;
    CStringW own;
    if (m_kind.FindAccountInAccounts(m_params.account, row) &&
        m_kind.GetAccountCell(TableIds::kAccounts, row, acc::account::kCurrency, own) && own.HasText()) {
      currency = own;
    }
  }
  // A book without a currency cannot say what the statement's amounts are
  // worth in it: the user names the book's currency first.
  if (currency.IsEmpty()) {
    AddMt940Message(m_fileName, StringIds::kMsgMt940NoBookCurrency, {m_statementCurrencies.front()});
    return false;
  }
  currency.MakeUpper();
  bool same = true;
  for (const CStringW& statement : m_statementCurrencies) {
    if (statement == currency) continue;
    same = false;
    const CStringW account = m_params.account.HasText() ? m_params.account : CStringW(u"-");
    AddMt940Message(m_fileName, StringIds::kMsgMt940Currency, {statement, account, currency});
  }
  return same;
}

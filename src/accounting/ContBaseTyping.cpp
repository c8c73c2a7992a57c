// ContBase: the typing aids of accounting tables. Typed codes are cleaned
// before they are checked (full-width punctuation, blanks, the marks that
// only tell the code's kind), the columns that offer completion are named,
// and typed characters expand: amount shortcuts ("b", "c", "m") after the
// figures of a number, and the parts of a date taken from the rows above
// when a separator is typed into a date still being written.

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "accounting/ExchangeRateLookup.h"
#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/QulCartella.h"
#include "document/TipoDato.h"
#include "foundation/ContCampo.h"
#include "foundation/DateUtil.h"
#include "foundation/ListaContCampo.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"

namespace {

// Cash-book account columns of Transactions and Budget.
constexpr int kCashCategory = 1350;
constexpr int kCashAccount = 1357;
constexpr int kDebitAccount = 1350;
constexpr int kCreditAccount = 1351;
constexpr int kAccountsCode1015 = 1015;
constexpr int kAccountsCode1016 = 1016;
constexpr int kRatesCurrency = 1010;
constexpr int kRatesReference = 1018;
// Rows above the current one searched for a reference date.
constexpr int kReferenceRows = 20;

bool IsIn(int value, std::initializer_list<int> values) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

bool IsDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

// The keys that separate the parts of a typed date: the usual ones and the
// locale's own (the characters between the parts of its short pattern).
bool IsDateSeparatorKey(char16_t unit) {
  if (unit == u'.' || unit == u'/' || unit == u'-' || unit == u',') return true;
  const CStringW pattern = GetLocaleShortDatePattern(false);
  for (uint32_t i = 0; i < pattern.GetLength(); ++i) {
    const char16_t letter = pattern.GetAt(i);
    if (unit == letter && unit != u' ' && !((unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z'))) {
      return true;
    }
  }
  return false;
}

// Whether an amount shortcut typed at the caret stands for zeros: only right
// after the figures of a number. Anywhere else the letter stays a letter,
// and a text such as "abc" is refused as typed, not turned into "a00000000".
bool AmountShortcutApplies(const CStringW& typed, int caret) {
  const uint32_t end = std::min<uint32_t>(caret < 0 ? 0 : static_cast<uint32_t>(caret), typed.GetLength());
  if (end == 0 || !IsDigit(typed.GetAt(end - 1))) return false;
  for (uint32_t i = 0; i < end; ++i) {
    const char16_t unit = typed.GetAt(i);
    if ((unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z')) return false;
  }
  return true;
}

bool IsTransactionLike(int tableId) {
  return tableId == acc::table::kTransactions || tableId == acc::table::kBudget;
}

// Leading characters stripped repeatedly, then every character to remove.
void StripAndRemove(CStringWBase& text, const std::u16string& leading, const std::u16string& removed) {
  uint32_t n = 0;
  while (n < text.GetLength() && leading.find(text.GetAt(n)) != std::u16string::npos) ++n;
  if (n > 0) text.DeleteLeft(n);
  for (char16_t unit : removed) text.RemoveChar(unit);
}

void TrimBlanks(CStringWBase& text) { text.TrimCharBoth(u' '); }

// Whether the first of the date letters d, m and y of a lower-case pattern
// is the year.
bool BeginsWithYear(const CStringWBase& pattern) {
  for (uint32_t i = 0; i < pattern.GetLength(); ++i) {
    const char16_t unit = pattern.GetAt(i);
    if (unit == u'd' || unit == u'm') return false;
    if (unit == u'y') return true;
  }
  return false;
}

bool IsThreeDigits(const CStringWBase& text) {
  return text.GetLength() == 3 && IsDigit(text.GetAt(0)) && IsDigit(text.GetAt(1)) && IsDigit(text.GetAt(2));
}

}  // namespace

void ContBase::ConvertFullWidthPunctuation(CStringWBase& text) {
  std::u16string units(text.View());
  bool changed = false;
  for (char16_t& unit : units) {
    char16_t replacement = unit;
    if (unit >= 0xFF01 && unit <= 0xFF5E) {
      replacement = static_cast<char16_t>(unit - 0xFEE0);
    } else if (unit == 0x3000) {
      replacement = u' ';
    } else if (unit == 0x3002) {
      replacement = u'.';
    }
    if (replacement != unit) {
      unit = replacement;
      changed = true;
    }
  }
  if (changed) text.Assign(CStringW(units.c_str()));
}

bool ContBase::IsNormalisedCodeColumn(int tableId, int column) const {
  if (column == acc::syscol::kSection) return true;
  if (IsTransactionLike(tableId)) {
    if (IsIn(column, {acc::trans::kVatAccount, acc::trans::kVatCode, acc::trans::kCc1,
                      acc::trans::kCc2, acc::trans::kCc3})) {
      return true;
    }
    return IsDoubleEntry() ? IsIn(column, {kDebitAccount, kCreditAccount})
                           : IsIn(column, {kCashCategory, kCashAccount});
  }
  if (tableId == acc::table::kAccounts || tableId == acc::table::kCategories) {
    return IsIn(column, {acc::account::kGr, kAccountsCode1015, kAccountsCode1016,
                         acc::account::kVatCode});
  }
  if (tableId == acc::table::kVatCodes) {
    return IsIn(column, {acc::vatcode::kVatAccount, acc::vatcode::kGr1, acc::vatcode::kGr2});
  }
  if (tableId == acc::table::kExchangeRates) return IsIn(column, {kRatesCurrency, kRatesReference});
  return false;
}

void ContBase::PrepareCellInput(int tableId, int column, CStringWBase& text) {
  std::u16string leading;
  std::u16string removed;
  if (IsNormalisedCodeColumn(tableId, column)) {
    ConvertFullWidthPunctuation(text);
    TrimBlanks(text);
    removed += u' ';
  }
  if (tableId == acc::table::kAccounts || tableId == acc::table::kCategories) {
    if (column == acc::account::kAccount) {
      text.TrimLeadingChar(u'-');
      text.TrimLeadingChar(u'[');
      const char16_t first = text.GetAt(0);
      if ((first == u'.' || first == u',' || first == u';') && text.GetAt(1) == u'-') text.DeleteAt(1);
      TrimBlanks(text);
    } else if (column == acc::account::kGr) {
      removed += u':';
    }
  }
  if (IsTransactionLike(tableId)) {
    const bool accountColumn = IsDoubleEntry() ? IsIn(column, {kDebitAccount, kCreditAccount})
                                               : IsIn(column, {kCashCategory, kCashAccount});
    const bool costCentre = IsIn(column, {acc::trans::kCc1, acc::trans::kCc2, acc::trans::kCc3});
    if (accountColumn || costCentre || column == acc::trans::kVatAccount) leading += u".,;";
    // A "-" typed before a double-entry amount stays: the column's minimum
    // refuses it as the import does, where dropping it would book 5.00 for
    // "-5" the other way round than meant.
    if (costCentre && tableId == acc::table::kTransactions && GetBaseData().segnoCCisSegnoImporto) {
      leading += u'-';
    }
  }
  if (tableId == acc::table::kVatCodes) {
    if (IsIn(column, {acc::vatcode::kGroup, acc::vatcode::kVatCode, acc::vatcode::kVatAccount})) {
      leading += u'-';
      removed += u"[]";
    } else if (column == acc::vatcode::kGr) {
      removed += u':';
    }
  }
  if (!leading.empty() || !removed.empty()) StripAndRemove(text, leading, removed);
}

unsigned ContBase::RefuseCellValue(int tableId, int column, const CStringWBase& value) {
  return tableId == acc::table::kExchangeRates ? RefuseExchangeRateValue(column, value) : 0;
}

bool ContBase::HasSmartFill(int tableId, int row, int column) {
  QulCartella* file = GetFile();
  const bool withVat = GetVatCodes() != nullptr;
  if (tableId == acc::table::kAccounts) {
    return column == acc::account::kGr || column == acc::syscol::kSection ||
           (column == acc::account::kVatCode && withVat);
  }
  bool transactionLike = IsTransactionLike(tableId);
  if (tableId == acc::table::kMemorizedTexts && file != nullptr) {
    const BDTabDati* texts = file->GetTable(tableId);
    transactionLike = texts != nullptr && texts->GetMemorizedSourceId() == acc::table::kTransactions;
  }
  if (transactionLike) {
    if (IsIn(column, {acc::trans::kDate, acc::trans::kDescription, acc::trans::kDateDocument,
                      acc::trans::kDateExpiration, acc::trans::kDatePayment, acc::trans::kDateValue,
                      acc::trans::kCc1, acc::trans::kCc2, acc::trans::kCc3, acc::trans::kDocType,
                      acc::trans::kDoc})) {
      return true;
    }
    if (column == acc::trans::kVatExtraInfo || column == acc::trans::kVatCode) return withVat;
    const BDTabDati* table = file != nullptr ? file->GetTable(tableId) : nullptr;
    const Colonna* definition = table != nullptr ? table->GetColumns().FindColumn(column) : nullptr;
    return definition != nullptr && definition->GetTipoDato().GetType() == TipoDato::kText;
  }
  if (tableId == acc::table::kVatCodes) {
    return column == acc::vatcode::kGr || column == acc::vatcode::kVatAccount;
  }
  if (tableId == acc::table::kExchangeRates) return column == acc::rate::kDate;
  return QulAction::HasSmartFill(tableId, row, column);
}

bool ContBase::SelectSmartFillItem(int tableId, int row, int column, const CStringW& typed,
                                   int caret, char16_t typedChar, CStringW& output) {
  BDTabDati* table = GetFile() != nullptr ? GetFile()->GetTable(tableId) : nullptr;
  const Colonna* definition = table != nullptr ? table->GetColumns().FindColumn(column) : nullptr;
  if (definition == nullptr) return false;
  switch (definition->GetTipoDato().GetType()) {
    case TipoDato::kAmount:
      return AmountShortcutApplies(typed, caret) && GetAmountShortcutZeros(typedChar, output);
    case TipoDato::kDate:
      return CompleteTypedDate(table, GetBaseData(), row, column, typed, caret, typedChar, output);
    default:
      return false;
  }
}

CStringW ContBase::FindReferenceDate(const BDTabDati* table, const DatiBaseConta& data, int row,
                                     int column) {
  if (table != nullptr) {
    const RigaList& rows = table->GetRows();
    const int32_t last = std::min(row, rows.GetCount()) - 1;
    for (int32_t i = last; i >= 0 && i >= row - kReferenceRows; --i) {
      const CStringW value = rows.GetAt(i)->GetField(column);
      if (value.HasText()) return value;
    }
  }
  if (data.DataInizio.HasText()) return data.DataInizio;
  return GetTodayText();
}

bool ContBase::CompleteTypedDate(const BDTabDati* table, const DatiBaseConta& data, int row,
                                 int column, const CStringW& typed, int caret, char16_t typedChar,
                                 CStringW& output) {
  if (!IsDateSeparatorKey(typedChar)) return false;
  const uint32_t end = std::min<uint32_t>(caret < 0 ? 0 : static_cast<uint32_t>(caret), typed.GetLength());
  if (end > 0 && IsDigit(typed.GetAt(end - 1))) return false;
  // Only a date being typed is completed: once the text holds anything but
  // figures and separators it is not a date, and a separator is a character.
  int part = 0;
  for (uint32_t i = 0; i < end; ++i) {
    const char16_t unit = typed.GetAt(i);
    if (IsDigit(unit)) continue;
    if (!IsDateSeparatorKey(unit)) return false;
    ++part;
  }
  CStringW reference = FindReferenceDate(table, data, row, column);
  if (!reference.FormatDateLocale()) return false;
  // The parts of the reference date in the locale's form, each with the
  // separator that follows it there.
  std::vector<CStringW> parts(1);
  std::vector<CStringW> separators(1);
  for (uint32_t i = 0; i < reference.GetLength(); ++i) {
    const char16_t unit = reference.GetAt(i);
    if (IsDigit(unit)) {
      if (separators.back().HasText()) {
        parts.emplace_back();
        separators.emplace_back();
      }
      parts.back().AppendChar(unit);
    } else if (parts.back().HasText()) {
      separators.back().AppendChar(unit);
    }
  }
  if (static_cast<size_t>(part) >= parts.size()) return false;
  // The locale's own separator, whichever separator key was typed: "/" in
  // a locale that writes "05.03.2024" still gives "05."; the last part
  // takes none.
  output = parts[static_cast<size_t>(part)];
  output.Append(separators[static_cast<size_t>(part)]);
  return true;
}

void ContBase::FillDateSmartList(const BDTabDati* table, const DatiBaseConta& data, int row,
                                 int column, const CStringW& typed, ListaContCampo& list) {
  const CStringW reference = FindReferenceDate(table, data, row, column);
  // The locale's numeric pattern in lower case: its d, m and y runs.
  const CStringW pattern = GetLocaleShortDatePattern(true);
  const int year = GetYearOfDate(reference);
  const int month = GetMonthOfDate(reference);
  const int day = GetDayOfDate(reference);
  // A valid date, in the locale form, once.
  auto propose = [&list](CStringW date) {
    if (date.IsEmpty() || !IsValidDateText(date)) return;
    date.FormatDateLocale();
    for (int32_t i = 0; i < list.GetCount(); ++i) {
      if (list.GetAt(i)->GetField(ContBase::kItemInserted) == date) return;
    }
    ContCampo item;
    item.SetField(ContBase::kItemInserted, date);
    item.SetField(ContBase::kItemShown, date);
    item.SetField(ContBase::kItemShownIsValue, u"1");
    list.Append(item);
  };
  // Where the locale writes the year first, digits typed as a day and a month
  // are offered first.
  if (BeginsWithYear(pattern) && !IsThreeDigits(typed)) {
    // Only what the parser read is proposed: a text it refused ("0") stays
    // as typed and is no date.
    CStringW dayFirst = typed;
    if (dayFirst.ParseDateEx(CStringW(u"ddmmyyyy"), year, month, day)) propose(dayFirst);
  }
  CStringW date = typed;
  if (date.ParseDateEx(pattern, year, month, day)) propose(date);
}

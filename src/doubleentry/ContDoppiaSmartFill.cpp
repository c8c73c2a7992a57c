// Completion lists of the double-entry tables: BClass from the Totals
// groups, Section marks, the accounts of a transaction, currencies, and the
// exchange rates a transaction may take.

#include <algorithm>

#include "accounting/AccountingIds.h"
#include "accounting/ExchangeRateLookup.h"
#include "accounting/TipoCampoConParti.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "doubleentry/SmartFillCodeList.h"
#include "document/BDTabDati.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "foundation/ContCampo.h"
#include "foundation/ListaContCampo.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "reportparams/ParametriReport.h"
#include "shell/ImpostazioniProgramma.h"

namespace {

using namespace dbl::trans;

// RateDate reads this before kDate, for the edited row and for past transactions alike, so that
// two rows are compared by the same kind of date.
constexpr int kDateValue = 1018;

// The row's DateValue, else its Date.
CStringW RateDate(const Riga& row) {
  // An empty result means the row has neither date; FillExchangeRateChoices then offers nothing
  // for an edited row and skips a past one.
  CStringW date = row.GetField(kDateValue);
  if (date.IsEmpty()) date = row.GetField(kDate);
  return date;
}

// A choice: field 7 the rate as shown, field 5 the rate, a TAB and where
// it comes from.
void AddRateChoice(const CStringW& rate, const CStringW& date, const CStringW& source,
                   ListaContCampo& list) {
  CStringW shown(rate);
  shown.InsertThousands();
  CStringW line = shown;
  line.AppendChar(u'\t');
  // With no date the shown line is just the rate, a TAB and the source, which is how the undated
  // current rate is listed.
  if (date.HasText()) {
    CStringW day(date);
    day.FormatDateLocale();
    line.Append(day);
    line.AppendChar(u' ');
  }
  line.Append(source);
  ContCampo item;
  item.SetField(SmartFillCodeList::kItemValue, shown);
  item.SetField(SmartFillCodeList::kItemShown, line);
  list.Append(item);
}

}  // namespace

// A memorized text counts as a transaction row only when its table was memorized from
// Transactions. Texts memorized from any other table are left to the base class by the callers,
// because their columns need not mean the same.
bool ContDoppia::IsTransactionListTable(int tableId) const {
  if (tableId == acc::table::kTransactions || tableId == acc::table::kBudget) return true;
  if (tableId != acc::table::kMemorizedTexts || GetFile() == nullptr) return false;
  const BDTabDati* texts = GetFile()->GetTable(tableId);
  return texts != nullptr && texts->GetMemorizedSourceId() == acc::table::kTransactions;
}

// The currency and rate columns answer yes only when the file has an ExchangeRates table, and that
// answer is final: the base class is not asked about them. Other columns, VatCode and Section
// included, fall through to the base class.
bool ContDoppia::HasSmartFill(int tableId, int row, int column) {
  const bool rates = GetExchangeRates() != nullptr;
  if (tableId == acc::table::kAccounts) {
    if (column == dbl::account::kBClass) return true;
    if (column == dbl::account::kCurrency) return rates;
  } else if (IsTransactionListTable(tableId)) {
    if (column == kAccountDebit || column == kAccountCredit) return true;
    if (column == kExchangeCurrency || column == kExchangeRate) return rates;
  }
  return ContBase::HasSmartFill(tableId, row, column);
}

void ContDoppia::FillSmartList(int tableId, int row, int column, const CStringW& typed, int caret,
                               bool filter, ListaContCampo& list) {
  CStringW text(typed);
  text.MakeUpper();
  // The lists built from wanted are narrowed only when filter is set; empty text stands for no
  // narrowing. The base class call at the end still gets typed as it was entered, not the
  // upper-case copy.
  const CStringW wanted = filter ? text : CStringW();
  const bool rates = GetExchangeRates() != nullptr;
  if (tableId == acc::table::kAccounts) {
    if (column == dbl::account::kBClass && GetTotals() != nullptr) {
      SmartFillCodeList codes(&GetTotals()->GetRows(), wanted, dbl::totals::kGroup,
                              dbl::totals::kDescription);
      codes.excludedFirstChars = CStringW(u"0");
      codes.Build();
      CopyActiveRowList(codes.prefixMatches, codes.textMatches, list);
      return;
    }
    if (column == dbl::account::kCurrency && rates) {
      FillCurrencySmartList(wanted, list);
      return;
    }
    if (column == dbl::account::kVatCode && GetVatCodes() != nullptr) {
      // The codes in the order of their table; a description is searched
      // only when no code begins with the text.
      SmartFillCodeList codes(&GetVatCodes()->GetRows(), wanted, acc::vatcode::kVatCode,
                              acc::vatcode::kDescription);
      codes.Build();
      CopyActiveRowList(codes.prefixMatches, codes.textMatches, list);
      return;
    }
    if (column == acc::syscol::kSection) {
      FillSectionChoices(wanted, list);
      return;
    }
  } else if (IsTransactionListTable(tableId)) {
    if (column == kAccountDebit || column == kAccountCredit) {
      // Takes text and filter instead of wanted, since the caret's part has to be located in the
      // full text even when the list is not to be narrowed.
      FillAccountChoicesAtCaret(text, caret, filter, list);
      return;
    }
    if (column == kExchangeCurrency && rates) {
      FillCurrencySmartList(wanted, list);
      return;
    }
    if (column == kExchangeRate && rates) {
      FillExchangeRateChoices(tableId, row, list);
      return;
    }
  }
  ContBase::FillSmartList(tableId, row, column, typed, caret, filter, list);
}

// Splits the text at the caret and completes that part alone: part 0 is the account itself, later
// parts are segments. If the separator is a colon and the caret stands in B of 1000:A:B, the part
// is number 2 and the codes with two leading colons are offered.
void ContDoppia::FillAccountChoicesAtCaret(const CStringW& typed, int caret, bool filter,
                                           ListaContCampo& list) {
  PosizioneParte where;
  CStringW part;
  if (caret >= 0) part = MakeSegmentSplitter().GetPartAt(typed, caret, &where);
  if (where.IsNone()) {
    // No caret (or one past the text): the accounts for the whole text.
    FillAccountSmartList(filter ? typed : CStringW(), 0, true, false, list);
    return;
  }
  // Emptied only after the split, because the position found in where still decides between
  // accounts and segments.
  if (!filter) part.Empty();
  if (where.part == 0) {
    FillAccountSmartList(part, 0, true, false, list);
    return;
  }
  // The segments of the caret's level: codes of Accounts with as many
  // leading ':' as the level; the value is the segment without them.
  if (GetAccounts() == nullptr) return;
  SmartFillCodeList segments(&GetAccounts()->GetRows(), part, dbl::account::kAccount,
                             dbl::account::kDescription);
  segments.levelChars = CStringW(u":");
  segments.level = where.part;
  // A setting of 50 caps the list at 50; zero or a negative setting is passed on as -1.
  const int limit = GetProgramSettings()->LimitSmartFill;
  segments.maxItems = limit > 0 ? limit : -1;
  segments.Build();
  CopyActiveRowList(segments.prefixMatches, segments.textMatches, list);
}

// Both text and caret are changed in place, and the caret is also the return value. When no part
// is replaced, both go back as they came.
int ContDoppia::CompleteText(int tableId, int row, int column, CStringW& text, int& caret,
                             const CStringW& chosen) {
  if (!IsTransactionListTable(tableId) || (column != kAccountDebit && column != kAccountCredit) ||
      caret < 0) {
    return ContBase::CompleteText(tableId, row, column, text, caret, chosen);
  }
  // The chosen account or segment replaces the part the caret stands in;
  // a caret past the end changes nothing.
  PosizioneParte placed;
  if (MakeSegmentSplitter().ReplacePartAt(text, caret, chosen, &placed)) {
    // The caret moves to the end of the inserted part, so typing can go on from there, but never
    // beyond the text. The cast gives std::min two arguments of the same type.
    caret = std::min(placed.end, static_cast<int32_t>(text.GetLength()));
  }
  return caret;
}

void ContDoppia::FillSectionChoices(const CStringW& typed, ListaContCampo& list) const {
  ListaContCampo marks;
  GetBalanceSectionMarks(marks);
  for (int32_t i = 0; i < marks.GetCount(); ++i) {
    ContCampo mark;
    marks.Get(i, mark);
    const CStringW code = mark.GetField(2);
    // Empty typed text keeps every mark; otherwise the code must begin with it. The caller has
    // already put typed in upper case.
    if (typed.HasText() && !code.StartsWith(typed)) continue;
    CStringW line = code;
    line.AppendChar(u'\t');
    line.Append(mark.GetField(3));
    ContCampo item;
    item.SetField(SmartFillCodeList::kItemValue, code);
    item.SetField(SmartFillCodeList::kItemShown, line);
    list.Append(item);
  }
}

// Offers at most four rates, in this order: the currency's current one, the one valid at the row's
// date, then either one past transaction of that very date or the nearest on each side. Equal
// rates are not merged, as each line names its own source. Without a currency or a date the list
// stays empty.
void ContDoppia::FillExchangeRateChoices(int tableId, int rowIndex, ListaContCampo& list) {
  BDTabDati* ratesTable = GetExchangeRates();
  BDTabDati* transactions = GetTransactions();
  BDTabDati* own = GetFile() != nullptr ? GetFile()->GetTable(tableId) : nullptr;
  if (ratesTable == nullptr || transactions == nullptr || own == nullptr) return;
  // The row index comes from the table being edited and may lie outside its rows, so it is checked
  // before GetAt is dereferenced.
  if (rowIndex < 0 || rowIndex >= own->GetRowCount()) return;
  // The currency and date of the row of the table being edited (a Budget or
  // memorized row describes itself, not the transaction of the same index).
  const Riga& current = *own->GetRows().GetAt(rowIndex);
  const CStringW currency = current.GetField(kExchangeCurrency);
  if (currency.IsEmpty()) return;
  const CStringW date = RateDate(current);
  if (date.IsEmpty()) return;

  const DatiBaseConta& data = GetBaseData();
  const CStringW ratesName = ratesTable->GetName();
  CStringW multiplier;
  Riga rateRow;
  // The multiplier of this row is the yardstick for the choices that follow. If no row is found it
  // stays empty, and then no past transaction can qualify, since those without a multiplier are
  // skipped.
  if (FindCurrencyRateRow(currency, rateRow)) {
    multiplier = rateRow.GetField(dbl::rate::kMultiplier);
    AddRateChoice(rateRow.GetField(dbl::rate::kRate), CStringW(), ratesName, list);
  }
  Riga dated;
  // Rates are comparable only under the same multiplier: 1.10 for one unit and 110 for a hundred
  // units say the same thing, but offering one in place of the other would be a hundredfold error.
  if (GetExchangeRateRowAtDate(data, ratesTable, date, currency, dated) &&
      dated.GetField(dbl::rate::kMultiplier) == multiplier) {
    AddRateChoice(dated.GetField(dbl::rate::kRate), dated.GetField(dbl::rate::kDate), ratesName,
                  list);
  }

  // Rates used before: the same date, else the nearest earlier and later.
  const RigaList& rows = transactions->GetRows();
  // An index identifies the edited row only within its own table. For a Budget or memorized row,
  // the transaction with the same index is unrelated and stays eligible.
  const bool sameTable = tableId == acc::table::kTransactions;
  int32_t exact = -1;
  int32_t earlier = -1;
  int32_t later = -1;
  CStringW earlierDate;
  CStringW laterDate;
  // Runs from the last row up, so among rows of equal date the lowest one in the table wins: an
  // exact match stops the loop, and the strict comparisons below keep the first nearest row met.
  // For a row of day 15 and transactions of days 10, 12 and 20, earlier ends on 12 and later on
  // 20.
  for (int32_t i = rows.GetCount() - 1; i >= 0; --i) {
    if (sameTable && i == rowIndex) continue;
    const Riga& row = *rows.GetAt(i);
    const CStringW rowMultiplier = row.GetField(kExchangeMultiplier);
    if (!(row.GetField(kExchangeCurrency) == currency) || rowMultiplier.IsEmpty() ||
        !(rowMultiplier == multiplier) || row.GetField(kExchangeRate).IsEmpty()) {
      continue;
    }
    const CStringW rowDate = RateDate(row);
    if (rowDate.IsEmpty()) continue;
    // Dates are compared as stored text, so this relies on a stored form whose text order is also
    // the order in time.
    const int order = rowDate.Compare(date);
    if (order == 0) {
      exact = i;
      break;
    }
    if (order < 0 && (earlier < 0 || rowDate.Compare(earlierDate) > 0)) {
      earlier = i;
      earlierDate = rowDate;
    } else if (order > 0 && (later < 0 || rowDate.Compare(laterDate) < 0)) {
      later = i;
      laterDate = rowDate;
    }
  }
  const CStringW transactionsName = transactions->GetName();
  // An exact match drops both neighbours, even those found before it; -1 marks an empty place.
  const int32_t offered[2] = {exact >= 0 ? exact : earlier, exact >= 0 ? -1 : later};
  for (int32_t i : offered) {
    if (i < 0) continue;
    const Riga& row = *rows.GetAt(i);
    AddRateChoice(row.GetField(kExchangeRate), RateDate(row), transactionsName, list);
  }
}

// Covers the two account columns of Transactions and Budget only, a narrower set than
// IsTransactionListTable. The separator is asked of the splitter, so it follows the same setting
// as the splitting itself.
bool ContDoppia::IsSpecialChar(int tableId, int /*row*/, int column, char16_t character) {
  if (tableId != acc::table::kTransactions && tableId != acc::table::kBudget) return false;
  if (column != kAccountDebit && column != kAccountCredit) return false;
  return character == MakeSegmentSplitter().GetSeparator();
}

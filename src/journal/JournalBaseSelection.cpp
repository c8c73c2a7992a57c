#include "journal/JournalBaseSelection.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "accounting/AccountingIds.h"
#include "accounting/PostingBatch.h"
#include "accounting/ContBase.h"
#include "accounting/DatiBaseConta.h"
#include "accounting/RowWorkers.h"
#include "accounting/StruTotaliGruppi.h"
#include "foundation/HugePages.h"
#include "foundation/Progress.h"
#include "foundation/SharedRowValues.h"
#include "foundation/StruCampiChiaviSort.h"
#include "journal/JournalBase.h"
#include "journal/JournalIds.h"
#include "reportparams/StatementFooting.h"
#include "shell/StringIds.h"

namespace {

using namespace jrn::field;
namespace trans = acc::trans;
namespace sum = jrn::summary;

bool ValueMatches(std::u16string_view field, int column, const CStringW& value, bool prefixMatch) {
  if (prefixMatch) return field.starts_with(value.View());
  if (column == kInvoiceDaysPastDue) return CStringW::ToInt(field) >= value.ToInt();
  return field == value.View();
}

// The criteria's filters made ready for a walk over many rows: the columns
// of a row are read in one walk of its values, without a copy. Passes
// changes nothing: threads may share one.
class PreparedFilters {
 public:
  explicit PreparedFilters(const JournalSelectionCriteria& criteria) : m_criteria(criteria) {
    for (const auto& [column, values] : criteria.filters) {
      m_columns.push_back(column);
      m_values.push_back(&values);
    }
    if (m_columns.size() <= kFewColumns) {
      m_keys.emplace(m_columns.data(), static_cast<int>(m_columns.size()));
    }
  }

  // Of a row's values: a table row's or a journal row's.
  template <class Values>
  bool Passes(const Values& values) const {
    // Views of the few columns a selection filters on, on the stack (a
    // row's walk is made millions of times).
    std::u16string_view prepared[kFewColumns];
    std::vector<std::u16string_view> many;
    const std::u16string_view* views = prepared;
    if (m_keys) {
      if constexpr (std::is_same_v<Values, Riga>) {
        values.GetFieldViews(m_keys->Plan(), prepared);
      } else {
        values.GetFieldViews(*m_keys, prepared);
      }
    } else {
      for (int column : m_columns) many.push_back(values.GetFieldView(column));
      views = many.data();
    }
    bool result = m_criteria.allFilters;
    for (size_t f = 0; f < m_columns.size(); ++f) {
      const bool passes = FilterPasses(views[f], m_columns[f], *m_values[f]);
      result = m_criteria.allFilters ? (result && passes) : (result || passes);
      if (result != m_criteria.allFilters) break;  // decided
    }
    return result;
  }

 private:
  bool FilterPasses(std::u16string_view field, int column, const JournalCodeSet& values) const {
    bool result = m_criteria.allValues;
    for (const CStringW& value : values) {
      const bool match = ValueMatches(field, column, value, m_criteria.prefixMatch);
      result = m_criteria.allValues ? (result && match) : (result || match);
      if (result != m_criteria.allValues) break;  // decided
    }
    return result;
  }

  static constexpr size_t kFewColumns = 8;  // the most a prepared walk reads

  const JournalSelectionCriteria& m_criteria;
  std::vector<int> m_columns;
  std::vector<const JournalCodeSet*> m_values;
  std::optional<SharedRowValues::FieldKeys> m_keys;
};

// Rows from which the filters of a selection are evaluated, and its rows
// copied, on several threads: below, the walk costs less than starting
// them.
constexpr int32_t kParallelFilterRows = 65536;

// The rows of a table row list as a selection reads them.
class TableRowsSource {
 public:
  explicit TableRowsSource(const RigaList& rows) : m_rows(rows) {}
  int32_t Count() const { return m_rows.GetCount(); }
  const Riga& Values(int32_t i) const { return *m_rows.GetAt(i); }
  // A copy shares its values with the source row.
  void Copy(int32_t i, Riga& output) const { output = *m_rows.GetAt(i); }

 private:
  const RigaList& m_rows;
};

// The rows of a journal as a selection reads them.
class JournalRowsSource {
 public:
  explicit JournalRowsSource(const JournalBase& journal) : m_journal(journal) {}
  int32_t Count() const { return m_journal.GetRowCount(); }
  const SharedRowValues& Values(int32_t i) const { return m_journal.GetRow(i).values; }
  // A copy shares the row's values: the journal's rows are not copied
  // again (a selection of a large journal keeps hundreds of thousands).
  void Copy(int32_t i, Riga& output) const { m_journal.ShareRow(m_journal.GetRow(i), output); }

 private:
  const JournalBase& m_journal;
};

void AddAmount(CStringW& sum, const CStringW& amount, const DecimalFormat& format) {
  if (amount.HasText()) sum.AddNumber(amount, format.decimals, format.rounding);
}

// The debit or credit side of an amount, as a posting row carries it.
void SplitDebitCredit(Riga& row, const CStringW& amount, const CStringW& amountCurrency) {
  CStringW positive(amount);
  CStringW positiveCurrency(amountCurrency);
  const bool credit = amount.HasText() && amount.GetAt(0) == u'-';
  if (credit) {
    positive.MakePositive();
    if (positiveCurrency.HasText()) positiveCurrency.ToggleSign();
  }
  row.SetField(credit ? kCredit : kDebit, positive);
  row.SetField(credit ? kCreditCurrency : kDebitCurrency, positiveCurrency);
}

// A running balance: whole units of the format's last decimal while every
// amount added fits the format (each rounded step is then exact), else the
// text as AddNumber and SubtractNumber step it.
struct JournalRunningBalance {
  bool exact = true;
  __int128 units = 0;
  CStringW text;

  // The text the steps would have written (empty for 0).
  const CStringW& Text(const DecimalFormat& format, CStringW& output) const {
    if (!exact) return text;
    FormatAmountUnits(units, format.decimals, output);
    return output;
  }
};

// Sums of fewer units than this stay exact in the decimal arithmetic.
constexpr __int128 kExactBalanceUnits = static_cast<__int128>(1000000000000000000LL) * 1000000000000000LL;

bool ExactBalanceUnits(__int128 units) { return units < kExactBalanceUnits && units > -kExactBalanceUnits; }

// next: the balance plus the debit, minus the credit.
void StepRunningBalance(const JournalRunningBalance& balance, std::u16string_view debit, std::u16string_view credit,
                        const DecimalFormat& format, JournalRunningBalance& next) {
  __int128 debitUnits = 0;
  __int128 creditUnits = 0;
  if (balance.exact && ParseAmountUnits(debit, format.decimals, debitUnits) &&
      ParseAmountUnits(credit, format.decimals, creditUnits) && ExactBalanceUnits(debitUnits) &&
      ExactBalanceUnits(creditUnits)) {
    const __int128 added = balance.units + debitUnits;
    const __int128 result = added - creditUnits;
    if (ExactBalanceUnits(added) && ExactBalanceUnits(result)) {
      next.exact = true;
      next.units = result;
      next.text.Empty();
      return;
    }
  }
  next.exact = false;
  if (balance.exact) {
    FormatAmountUnits(balance.units, format.decimals, next.text);
  } else {
    next.text = balance.text;
  }
  CStringW amount;
  auto assign = [&amount](std::u16string_view units) {
    amount.Empty();
    if (!units.empty()) amount.AssignChars(units.data(), static_cast<uint32_t>(units.size()));
  };
  assign(debit);
  next.text.AddNumber(amount, format.decimals, format.rounding);
  assign(credit);
  next.text.SubtractNumber(amount, format.decimals, format.rounding);
}

// The carry forward of one account: the sums of its rows before the period
// and the fields that describe the account (not the row), so that a report
// that totals by account, by its group or by its kind finds the carry
// forward among the account's rows.
struct JournalCarriedAccount {
  CStringW amount;
  CStringW amountCurrency;
  Riga fields;
};

constexpr int kCarriedAccountFields[] = {kAccount,      kAccountCurrency,   kAccountDescription,
                                         kAccountClass, kAccountSection,    kAccountGrOriginal,
                                         kAccountGrDescription, kAccountGrPath, kAccountType};

}  // namespace

void AddGroupingLevel(std::vector<GroupingLevel>& levels, int columnId, const CStringW& value) {
  if (columnId > 0) levels.push_back({columnId, value});
}

JournalBaseSelection::JournalBaseSelection(JournalBase* journal) : m_journal(journal) {}

BDTabDati* JournalBaseSelection::Show() {
  return m_journal != nullptr ? m_journal->CreateTable(m_rows) : nullptr;
}

DecimalFormat JournalBaseSelection::AmountFormat() const {
  const ContBase* conta = m_journal != nullptr ? m_journal->GetConta() : nullptr;
  return conta != nullptr ? conta->GetFileAmountFormat() : DecimalFormat{2, 3};
}

DecimalFormat JournalBaseSelection::CurrencyFormat() const {
  DecimalFormat format = AmountFormat();
  const ContBase* conta = m_journal != nullptr ? m_journal->GetConta() : nullptr;
  if (conta != nullptr) format.decimals = conta->GetBaseData().FormatoImportiDivisa.decimals;
  return format;
}

bool JournalBaseSelection::PassesFilters(const Riga& row, const JournalSelectionCriteria& criteria) {
  return PreparedFilters(criteria).Passes(row);
}

void JournalBaseSelection::Select(const RigaList& source, RigaList& destination,
                                  const JournalSelectionCriteria& criteria, bool clearDestination) const {
  SelectRows(TableRowsSource(source), destination, criteria, clearDestination);
}

template <class Source>
void JournalBaseSelection::SelectRows(const Source& source, RigaList& destination,
                                      const JournalSelectionCriteria& criteria, bool clearDestination) const {
  if (clearDestination) destination.RemoveAll();
  const DecimalFormat amountFormat = AmountFormat();
  const DecimalFormat currencyFormat = CurrencyFormat();
  const DatiSelezionaPeriodo& period = criteria.period;
  // Each account carries its own rows forward: one sum over the accounts
  // of a selection would start the running balance of the first account
  // from the others' amounts (and add amounts of different currencies).
  std::map<std::u16string, JournalCarriedAccount, std::less<>> carried;
  CStringW amount;
  const PreparedFilters filters(criteria);
  const int32_t count = source.Count();
  const bool hugePages = JournalWantsHugePages(count);
  // What becomes of each row: left out, copied, or carried forward.
  enum : uint8_t { kLeftOut, kCopied, kCarried };
  const auto assign = [](CStringW& text, std::u16string_view units) -> const CStringW& {
    text.Empty();
    if (!units.empty()) text.AssignChars(units.data(), static_cast<uint32_t>(units.size()));
    return text;
  };
  // A period that begins within the book's own year carries forward the
  // book's opening and its rows before the period: the previous years'
  // rows (of origin "P1", "P2"...) are in that opening already, and are
  // not carried a second time.
  bool previousYearsInOpening = false;
  if (criteria.carryForward && period.specified && period.begin.HasText() && m_journal != nullptr) {
    const auto own = m_journal->GetFiles().find(CStringW(u"C"));
    previousYearsInOpening = own != m_journal->GetFiles().end() && own->second.period.begin.HasText() &&
                             !period.begin.Less(own->second.period.begin);
  }
  const auto classify = [&](const auto& values) -> uint8_t {
    if (!filters.Passes(values)) return kLeftOut;
    if (!period.specified) return kCopied;
    CStringW date;
    assign(date, values.GetFieldView(trans::kDate));
    if (criteria.carryForward && (date.IsEmpty() || period.IsBeforeStart(date))) {
      if (previousYearsInOpening && values.GetFieldView(kFileOrigin).starts_with(u"P")) return kLeftOut;
      return kCarried;
    }
    return period.ContainsDate(date) ? kCopied : kLeftOut;
  };
  // A large source is filtered, and its rows copied, on several threads
  // (each with a block pool of its own); the rows are then taken, and the
  // carry-forward summed, in the source's order on this thread.
  const size_t slots = RowWorkers::SlotsFor(count);
  std::vector<uint8_t> fate(slots, kLeftOut);
  std::vector<std::unique_ptr<Riga>> copies(slots);
  const auto read = [&](int32_t i) {
    const size_t slot = static_cast<size_t>(i) % slots;
    fate[slot] = classify(source.Values(i));
    if (fate[slot] != kCopied) return;
    HugePageScope pages(hugePages);
    copies[slot] = Riga::NewPooled();
    source.Copy(i, *copies[slot]);
  };
  const auto take = [&](int32_t first, int32_t last) {
    for (int32_t i = first; i < last; ++i) {
      const size_t slot = static_cast<size_t>(i) % slots;
      if (fate[slot] == kCarried) {
        const auto& values = source.Values(i);
        const std::u16string_view code = values.GetFieldView(kAccount);
        auto account = carried.find(code);
        if (account == carried.end()) {
          account = carried.emplace(std::u16string(code), JournalCarriedAccount()).first;
          for (const int field : kCarriedAccountFields) {
            account->second.fields.SetField(field, assign(amount, values.GetFieldView(field)));
          }
        }
        AddAmount(account->second.amount, assign(amount, values.GetFieldView(kAmount)), amountFormat);
        AddAmount(account->second.amountCurrency, assign(amount, values.GetFieldView(kAmountCurrency)),
                  currencyFormat);
      } else if (fate[slot] == kCopied) {
        copies[slot]->rowId = destination.NextRowId();
        destination.AppendOwnedRow(std::move(copies[slot]));
      }
    }
    return true;
  };
  RowWorkers workers(count >= kParallelFilterRows ? RowWorkers::ThreadsFor(0, count) : 1);
  HugePageScope pages(hugePages);
  workers.Stream(count, read, take, true);
  // The carry-forward rows first, in the order of the accounts' codes.
  int32_t at = 0;
  for (const auto& [code, account] : carried) {
    if (account.amount.IsEmpty() && account.amountCurrency.IsEmpty()) continue;
    Riga carry(account.fields);
    carry.SetField(kAmount, account.amount);
    carry.SetField(kAmountCurrency, account.amountCurrency);
    carry.SetField(trans::kDescription, kCarryForwardText);
    SplitDebitCredit(carry, account.amount, account.amountCurrency);
    destination.InsertRow(at++, carry, true);
  }
}

void JournalBaseSelection::SelectFromJournal(const JournalSelectionCriteria& criteria, bool clear) {
  if (m_journal != nullptr) SelectRows(JournalRowsSource(*m_journal), m_rows, criteria, clear);
}

void JournalBaseSelection::SelectFrom(const RigaList& source, const JournalSelectionCriteria& criteria,
                                      bool clear) {
  Select(source, m_rows, criteria, clear);
}

void JournalBaseSelection::SumAmounts(CStringW& amount, CStringW& amountCurrency) const {
  amount.Empty();
  amountCurrency.Empty();
  const DecimalFormat amountFormat = AmountFormat();
  const DecimalFormat currencyFormat = CurrencyFormat();
  for (const auto& row : m_rows) {
    AddAmount(amount, row->GetField(kAmount), amountFormat);
    AddAmount(amountCurrency, row->GetField(kAmountCurrency), currencyFormat);
  }
}

CStringW JournalBaseSelection::SumField(int column, bool baseCurrency) const {
  const DecimalFormat format = baseCurrency ? AmountFormat() : CurrencyFormat();
  Decimal total;
  bool any = false;
  for (const auto& row : m_rows) {
    const CStringW value = row->GetField(column);
    if (value.IsEmpty()) continue;
    any = true;
    total.Add(value.ToDecimal());
  }
  CStringW text;
  if (any) text.SetDecimal(total, format.decimals, format.rounding, true);
  return text;
}

void JournalBaseSelection::SortRows(int firstColumn, int secondColumn) {
  StruCampiChiaviSort criteria;
  criteria.SetKey(0, firstColumn);
  criteria.SetKey(1, secondColumn);
  m_rows.Sort(criteria);
}

void JournalBaseSelection::ComputeTotalsAndBalances(bool totalsOnly) {
  const DecimalFormat amountFormat = AmountFormat();
  const DecimalFormat currencyFormat = CurrencyFormat();
  StruTotaliGruppi totals(amountFormat.decimals, amountFormat.rounding);
  for (int column : {kAmountCurrency, kDebitCurrency, kCreditCurrency}) {
    totals.AddSumColumnFormat(column, currencyFormat.decimals, currencyFormat.rounding);
  }
  for (int column : {kAmount, kDebit, kCredit}) totals.AddSumColumn(column);
  totals.groupColumn = kGroup;
  totals.grColumn = kGr;
  totals.flagColumn = kTotalsFlag;
  totals.sortAfter = true;
  totals.setRowStyles = true;
  // The rows alone, without a table: the run issues no messages.
  totals.Recalculate(m_rows, nullptr);
  if (totalsOnly) {
    m_rows.RemoveRowsIf([](const Riga& row, int32_t) { return row.GetFieldView(kTotalsFlag).empty(); });
  }

  JournalRunningBalance balance;
  JournalRunningBalance balanceCurrency;
  JournalRunningBalance next;
  JournalRunningBalance nextCurrency;
  CStringW text;
  static constexpr int kBalanceKeyList[6] = {kGroup, kDebit, kCredit, kDebitCurrency, kCreditCurrency, kGr};
  static const ContCampo::FieldKeys kBalanceKeys(kBalanceKeyList, 6);
  std::u16string_view views[6];
  // The balance runs within one group: the group (Gr) of the row that
  // passed it on. A row of another group starts again from zero, as the
  // rows after a total do (the rows of no group above the first group, a
  // carry forward among them, are not that group's).
  std::u16string runningGroup;
  bool running = false;
  IProgress& progress = GetProgress();
  progress.Begin(m_rows.GetCount(), 0);
  for (const auto& row : m_rows) {
    progress.Step();
    row->GetFieldViews(kBalanceKeys, views);
    const bool group = !views[0].empty();
    if (group) {
      balance = JournalRunningBalance();
      balanceCurrency = JournalRunningBalance();
      running = false;
    }
    if (views[1].empty() && views[2].empty()) continue;
    if (!group && running && views[5] != runningGroup) {
      balance = JournalRunningBalance();
      balanceCurrency = JournalRunningBalance();
    }
    StepRunningBalance(balance, views[1], views[2], amountFormat, next);
    StepRunningBalance(balanceCurrency, views[3], views[4], currencyFormat, nextCurrency);
    // Read before the row is written (the views are of its values).
    if (!group) runningGroup.assign(views[5]);
    row->SetField(kBalance, next.Text(amountFormat, text));
    row->SetField(kBalanceCurrency, nextCurrency.Text(currencyFormat, text));
    if (!group) {
      balance = next;
      balanceCurrency = nextCurrency;
      running = true;
    }
  }
  progress.End();
#if defined(QUILLO_TEST_BUILD)
  for (const std::vector<FootingLine>& lines : JournalFootingLines(m_rows)) AssertLinesFootInTestBuild(lines, {});
#endif
}

std::vector<std::vector<FootingLine>> JournalFootingLines(const RigaList& rows) {
  GroupedTableColumns table;
  table.statement = u"Journal";
  table.group = kGroup;
  table.gr = kGr;
  table.description = trans::kDescription;
  table.sums = {kAmount, kDebit, kCredit};
  table.debit = kDebit;
  table.credit = kCredit;
  table.balance = kBalance;
  table.balanceWithinGroup = true;
  std::vector<std::vector<FootingLine>> tables;
  tables.push_back(FootingLinesOfGroupedTable(rows, table));
  table.statement = u"Journal (in currency)";
  table.sums = {kAmountCurrency, kDebitCurrency, kCreditCurrency};
  // A row carries both balances when it has a debit or credit in the
  // basic currency.
  table.stepDebit = kDebit;
  table.stepCredit = kCredit;
  table.debit = kDebitCurrency;
  table.credit = kCreditCurrency;
  table.balance = kBalanceCurrency;
  tables.push_back(FootingLinesOfGroupedTable(rows, table));
  return tables;
}

JournalCodeMap<CStringW> JournalBaseSelection::GetAccountDescriptions() const {
  JournalCodeMap<CStringW> descriptions;
  for (const auto& row : m_rows) {
    const CStringW account = row->GetField(kAccount);
    const CStringW description = row->GetField(kAccountDescription);
    if (account.HasText() && description.HasText()) descriptions[account] = description;
  }
  return descriptions;
}

JournalCodeMap<Riga> JournalBaseSelection::GetInvoiceSummaries(const CStringW& account) const {
  const DecimalFormat amountFormat = AmountFormat();
  JournalCodeMap<Riga> summaries;
  for (const auto& row : m_rows) {
    if (!row->GetFieldView(kGroup).empty()) continue;
    const CStringW invoice = row->GetField(trans::kDocPayed);
    const CStringW code = row->GetField(kAccount);
    const CStringW date = row->GetField(trans::kDate);
    if (invoice.IsEmpty() || code.IsEmpty() || date.IsEmpty()) continue;
    if (account.HasText() && !(code == account)) continue;
    const CStringW key = JournalPairKey(code, invoice);
    auto found = summaries.find(key);
    if (found == summaries.end()) {
      Riga summary;
      summary.SetField(sum::kInvoice, invoice);
      summary.SetField(sum::kAccount, code);
      summary.SetField(sum::kFirstDate, date);
      summary.SetField(sum::kAmountCurrency, row->GetField(kAmountCurrency));
      summary.SetField(sum::kAmount, row->GetField(kAmount));
      summary.SetField(sum::kCurrency, row->GetField(kAccountCurrency));
      summary.SetField(sum::kDaysPastDue, row->GetField(kInvoiceDaysPastDue));
      summary.SetField(sum::kLastReminder, row->GetField(kInvoiceLastReminder));
      summaries.emplace(key, summary);
      continue;
    }
    Riga& summary = found->second;
    const CStringW first = summary.GetField(sum::kFirstDate);
    if (date.Less(first)) {
      summary.SetField(sum::kFirstDate, date);
      summary.SetField(sum::kAmountCurrency, row->GetField(kAmountCurrency));
      summary.SetField(sum::kAmount, row->GetField(kAmount));
    } else if (date == first && !row->GetFieldView(kAmount).empty()) {
      summary.SetFieldDecimal(sum::kAmountCurrency, row->GetField(kAmountCurrency), amountFormat.decimals,
                              amountFormat.rounding, ContCampo::kDecimalAdd);
      summary.SetFieldDecimal(sum::kAmount, row->GetField(kAmount), amountFormat.decimals,
                              amountFormat.rounding, ContCampo::kDecimalAdd);
    }
  }
  return summaries;
}

void JournalBaseSelection::CompleteGroupRows() {
  const JournalCodeMap<CStringW> descriptions = GetAccountDescriptions();
  const JournalCodeMap<Riga> summaries = GetInvoiceSummaries(CStringW());
  for (const auto& row : m_rows) {
    if (row->GetFieldView(kGroup).empty()) continue;
    const CStringW account = row->GetField(kAccount);
    if (account.HasText()) {
      auto found = descriptions.find(account);
      row->SetField(kAccountDescription, found != descriptions.end() ? found->second : CStringW());
    }
    const CStringW invoice = row->GetField(trans::kDocPayed);
    if (invoice.IsEmpty()) continue;
    auto found = summaries.find(JournalPairKey(account, invoice));
    const Riga empty;
    const Riga& summary = found != summaries.end() ? found->second : empty;
    row->SetField(trans::kDate, summary.GetField(sum::kFirstDate));
    row->SetField(kAccountCurrency, summary.GetField(sum::kCurrency));
    row->SetField(kInvoiceDaysPastDue, summary.GetField(sum::kDaysPastDue));
    row->SetField(kInvoiceLastReminder, summary.GetField(sum::kLastReminder));
  }
}

namespace {

// A group of AddGroupTotals: its total row's description, the key of the
// group above it and the values of its levels, outermost first.
struct JournalGroupEntry {
  CStringW description;
  CStringW parent;
  std::vector<CStringW> values;
};

// The caption of a group's total: the account's or the group's
// description, else nothing.
CStringW JournalGroupCaption(const Riga& row, int column) {
  if (column == kAccount) return row.GetField(kAccountDescription);
  if (column == kAccountGrOriginal) return row.GetField(kAccountGrDescription);
  return CStringW();
}

}  // namespace

void JournalBaseSelection::AddGroupTotals(bool totalsOnly, const std::vector<GroupingLevel>& levels) {
  JournalCodeMap<JournalGroupEntry> groups;
  // The value the previous step read, as read: it carries over from row to
  // row.
  CStringW previous;
  std::vector<CStringW> values(levels.size());
  for (const auto& row : m_rows) {
    for (size_t i = 0; i < levels.size(); ++i) {
      const CStringW read = row->GetField(levels[i].columnId);
      values[i] = read;
      if (read.IsEmpty()) {
        values[i] = CStringW(u"void_");
        values[i].Append(previous);
        row->SetField(levels[i].columnId, values[i]);
      }
      previous = read;
    }
    CStringW key;
    for (size_t i = 0; i < levels.size(); ++i) {
      if (values[i].IsEmpty()) continue;
      const CStringW parent = key;
      CStringW number;
      number.SetInt(static_cast<int>(i) + 1, false);
      CStringW part(u"_L");
      part.Append(number);
      part.AppendChar(u'_');
      part.Append(values[i]);
      part.Append(key);
      key = part;
      JournalGroupEntry& entry = groups[key];
      entry.description = GetResString(StringIds::kJournalTotalFor);
      entry.description.AppendChar(u' ');
      entry.description.Append(levels[i].value);
      entry.description.AppendChar(u' ');
      entry.description.Append(values[i]);
      entry.description.AppendChar(u' ');
      entry.description.Append(JournalGroupCaption(*row, levels[i].columnId));
      entry.parent = parent;
      entry.values.assign(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    }
    row->SetField(kGr, key);
  }
  // The level values are kept with each group rather than read back from
  // its key, so that a value holding "_L1_" still lands in its own column.
  for (const auto& [key, entry] : groups) {
    Riga total;
    total.SetField(kGroup, key);
    total.SetField(trans::kDescription, entry.description);
    total.SetField(kGr, entry.parent);
    for (size_t i = 0; i < levels.size(); ++i) {
      total.SetField(levels[i].columnId, i < entry.values.size() ? entry.values[i] : CStringW());
    }
    m_rows.AppendRow(total, true);
  }
  // The total rows take their account's description and their invoice's
  // data from the member rows: with totals only, the members go after that.
  // A total row's balance is its own amount either way.
  ComputeTotalsAndBalances(false);
  CompleteGroupRows();
  if (totalsOnly) {
    m_rows.RemoveRowsIf([](const Riga& row, int32_t) { return row.GetFieldView(kTotalsFlag).empty(); });
  }
}

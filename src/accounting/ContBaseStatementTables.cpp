// ContBase: the period tables of the statements by period and by segment.
// One block of period columns per sub-period or segment is copied from the
// period columns of Accounts and Categories into their period tables 151
// and 152; the group rows then take the sums of every block.

#include <algorithm>
#include <vector>

#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "accounting/KindFilePeriod.h"
#include "accounting/RowWorkers.h"
#include "accounting/StruTotaliGruppi.h"
#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "foundation/ContCampo.h"
#include "foundation/Decimal.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "reportparams/ContiPerPeriodo_Parametri.h"
#include "reportparams/DatiSelezionaPeriodo.h"
#include "reportparams/ListaContiSelezione.h"
#include "reportparams/StatementFooting.h"
#include "shell/StringIds.h"

namespace {

// The group-rows flag column of the totaliser.
constexpr int kGroupFlagColumn = 1019;

int LeadingColons(const CStringW& code) {
  int count = 0;
  while (static_cast<uint32_t>(count) < code.GetLength() && code.GetAt(count) == u':') ++count;
  return count;
}

}  // namespace

bool ContBase::ComputeStatementTables(ContiPerPeriodo_Parametri& options) {
  RebuildKeyIndexes(false);
  options.blockCount = 0;
  if (!BuildPeriodTables(options)) return false;
  switch (options.subdivisionKind) {
    case ContiPerPeriodo_Parametri::kByPeriod: ComputeByPeriods(options); break;
    case ContiPerPeriodo_Parametri::kBySegment: ComputeBySegments(options); break;
    default: ComputeSinglePeriod(options); break;
  }
  QulCartella* file = GetFile();
  const struct {
    int id;
    const ContCampo& sums;
  } tables[] = {{options.accountsTableId, options.accountsSumColumns},
                {options.categoriesTableId, options.categoriesSumColumns}};
  for (const auto& entry : tables) {
    BDTabDati* table = entry.id != 0 && file != nullptr ? file->GetTable(entry.id) : nullptr;
    if (table == nullptr) continue;
    BuildPeriodTableViews(table, options);
    SetPeriodTableProperties(table, options);
    ComputeGroupTotals(table, entry.sums);
  }
  ResetPeriodColumns();
  options.tablesComputed = true;
  return true;
}

namespace {

// The record's period completed from the file's; false when it has none.
// A period given takes nothing of the file's, whose dates are found by a
// walk over every transaction.
bool CompletePeriod(const ContBase& kind, ContiPerPeriodo_Parametri& options) {
  if (options.period.specified) return true;
  return options.period.TakeFrom(MakeKindFilePeriod(kind), false);
}

}  // namespace

void ContBase::ComputeSinglePeriod(ContiPerPeriodo_Parametri& options) {
  if (GetAccounts() == nullptr && GetCategories() == nullptr) return;
  if (!CompletePeriod(*this, options)) return;
  QulCartella* file = GetFile();
  BDTabDati* accountsTable = file->GetTable(options.accountsTableId);
  BDTabDati* categoriesTable = file->GetTable(options.categoriesTableId);
  CalculatePeriodColumnsDefault(options.period, false);
  if (GetAccounts() && accountsTable) {
    AddPeriodColumnBlock(0, *GetAccounts(), accountsTable, &options.accountsSumColumns);
  }
  if (GetCategories() && categoriesTable) {
    AddPeriodColumnBlock(0, *GetCategories(), categoriesTable, &options.categoriesSumColumns);
  }
  CopyCurrencyPeriodFields(accountsTable, GetAccounts());
  CopyCurrencyPeriodFields(categoriesTable, GetCategories());
  if (accountsTable) accountsTable->GetViews().SetCurrentViewId(15);
  options.wholePeriod = options.period;
  options.blockCount = 1;
  for (BDTabDati* table : {accountsTable, categoriesTable}) {
    if (table) options.period.SetTableFields(*table);
  }
}

// Block n of both period tables from the period columns now in Accounts and
// Categories.
namespace {

void AddBlockToBoth(const ContBase& kind, QulCartella* file, int block,
                    ContiPerPeriodo_Parametri& options) {
  if (kind.GetAccounts()) {
    kind.AddPeriodColumnBlock(block, *kind.GetAccounts(), file->GetTable(options.accountsTableId),
                              &options.accountsSumColumns);
  }
  if (kind.GetCategories()) {
    kind.AddPeriodColumnBlock(block, *kind.GetCategories(),
                              file->GetTable(options.categoriesTableId),
                              &options.categoriesSumColumns);
  }
  ++options.blockCount;
}

}  // namespace

namespace {

// The sub-periods of a statement by periods: the i-th of the frequency from
// the subdivided period's begin, up to the one that reaches the end of the
// whole period.
std::vector<DatiSelezionaPeriodo> MakeSubPeriods(const ContiPerPeriodo_Parametri& options,
                                                 const DatiSelezionaPeriodo& subdivided) {
  std::vector<DatiSelezionaPeriodo> subs;
  for (int i = 1; i <= options.maxPeriods; ++i) {
    DatiSelezionaPeriodo sub = subdivided;
    sub.SetSubdivision(subdivided.begin, options.frequency, i);
    // The first and the last column hold the days of the period only,
    // where it starts or ends inside a month or a block of months.
    sub.ClipTo(subdivided);
    subs.push_back(sub);
    if (options.period.end.LessOrEqual(sub.end)) break;
  }
  return subs;
}

// A date text of eight ASCII digits as its number; false for any other.
bool EightDigitDate(std::u16string_view text, int64_t& value) {
  if (text.size() != 8) return false;
  value = 0;
  for (const char16_t unit : text) {
    if (unit < u'0' || unit > u'9') return false;
    value = value * 10 + (unit - u'0');
  }
  return true;
}

// For each sub-period, the walk over the Transactions rows that posts it:
// for the first, every row dated before it or within it, as the walk over
// all rows for that sub-period takes them; for each later one, the rows
// dated within it. Each row's date is read once, the rows classified on the
// kind's threads and gathered in row order.
std::vector<std::vector<ContBase::PeriodTransaction>> WalksBySubPeriod(
    const ContBase& kind, const std::vector<DatiSelezionaPeriodo>& subs) {
  std::vector<std::vector<ContBase::PeriodTransaction>> walks(subs.size());
  const BDTabDati* transactions = kind.GetTransactions();
  if (transactions == nullptr || subs.empty()) return walks;
  const bool dateRequired = kind.GetBaseData().DataRegistrazioneObbligatoria;
  const RigaList& all = transactions->GetRows();
  const int32_t count = all.GetCount();
  // Per row: the sub-period (its index + 1) and mode, 0 for none.
  struct Place {
    uint32_t sub = 0;
    int mode = ContBase::kPostNone;
  };
  std::vector<Place> places(static_cast<size_t>(count));
  // Dates of eight digits (nearly all) are placed as numbers, when every
  // limit of the sub-periods is one too or empty: for such texts the order
  // of the numbers is the order of the texts, and an empty limit (-1) comes
  // before every date as an empty text does.
  struct Limits {
    bool specified = false;
    int64_t begin = -1;
    int64_t end = -1;
  };
  std::vector<Limits> limits(subs.size());
  bool numeric = true;
  for (size_t s = 0; s < subs.size() && numeric; ++s) {
    limits[s].specified = subs[s].specified;
    for (const auto& [text, value] : {std::pair{subs[s].begin.View(), &limits[s].begin},
                                      std::pair{subs[s].end.View(), &limits[s].end}}) {
      if (!text.empty() && !EightDigitDate(text, *value)) numeric = false;
    }
  }
  const auto placeNumeric = [&](int64_t date, Place& place) {
    const auto before = [date](const Limits& l) { return l.specified && l.begin >= 0 && date < l.begin; };
    const auto after = [date](const Limits& l) { return l.specified && l.end >= 0 && date > l.end; };
    const Limits& first = limits.front();
    if (!before(first) && !after(first)) {
      place = {1, ContBase::kPostWithinPeriod};
      return;
    }
    if (before(first)) {
      place = {1, ContBase::kPostBeforePeriod};
      return;
    }
    const auto found = std::lower_bound(limits.begin() + 1, limits.end(), date,
                                        [](const Limits& l, int64_t d) { return l.end < d; });
    if (found != limits.end() && !before(*found) && !after(*found)) {
      place = {static_cast<uint32_t>(found - limits.begin()) + 1, ContBase::kPostWithinPeriod};
    }
  };
  RowWorkers workers(RowWorkers::ThreadsFor(kind.recheckThreads, count));
  workers.Run(count, [&](int32_t i) {
    const std::u16string_view date = all.GetAt(i)->GetFieldView(acc::trans::kDate);
    Place& place = places[static_cast<size_t>(i)];
    int64_t number = 0;
    if (numeric && EightDigitDate(date, number)) {
      placeNumeric(number, place);
      return;
    }
    const int first = ContBase::PeriodModeOf(subs.front(), date, dateRequired);
    if (first != ContBase::kPostNone) {
      place = {1, first};
      return;
    }
    if (dateRequired && date.empty()) return;
    // The first sub-period whose end is not before the date.
    const auto found = std::lower_bound(
        subs.begin() + 1, subs.end(), date,
        [](const DatiSelezionaPeriodo& sub, std::u16string_view d) { return CompareTextExact(sub.end.View(), d) < 0; });
    if (found != subs.end() && found->ContainsDate(date)) {
      place = {static_cast<uint32_t>(found - subs.begin()) + 1, ContBase::kPostWithinPeriod};
    }
  });
  for (int32_t i = 0; i < count; ++i) {
    const Place& place = places[static_cast<size_t>(i)];
    if (place.sub != 0) walks[place.sub - 1].push_back({i, place.mode});
  }
  return walks;
}

// The test build checks the dates of the columns and of the movements
// each one counts (reportparams/StatementFooting) before they are summed.
// The book's own period (given false) is divided into whole blocks, which
// the columns may fill beyond its first and last dates.
void AssertColumnDates(const ContBase& kind, const DatiSelezionaPeriodo& whole, bool given, int frequency,
                       const DatiSelezionaPeriodo& covered, const std::vector<DatiSelezionaPeriodo>& subs,
                       const std::vector<std::vector<ContBase::PeriodTransaction>>& walks, bool totals) {
#if defined(QUILLO_TEST_BUILD)
  const DatiSelezionaPeriodo period = given ? whole : whole.MakeSubdivisionPeriod(frequency, 1 << 20, false);
  const BDTabDati* transactions = kind.GetTransactions();
  std::vector<FootingPeriodColumn> columns(subs.size());
  for (size_t i = 0; i < subs.size(); ++i) {
    columns[i].begin = subs[i].begin.View();
    columns[i].end = subs[i].end.View();
    if (transactions == nullptr || i >= walks.size()) continue;
    for (const ContBase::PeriodTransaction& entry : walks[i]) {
      if (entry.mode != ContBase::kPostWithinPeriod || entry.row < 0 ||
          entry.row >= transactions->GetRows().GetCount()) {
        continue;
      }
      columns[i].movementDates.push_back(transactions->GetRows().GetAt(entry.row)->GetFieldView(acc::trans::kDate));
    }
  }
  FootingPeriodColumn total{std::u16string(covered.begin.View()), std::u16string(covered.end.View()), {}};
  AssertPeriodColumnsInTestBuild(period.begin.View(), period.end.View(), columns,
                                 given && totals && subs.size() > 1 ? &total : nullptr);
#else
  (void)kind;
  (void)whole;
  (void)given;
  (void)frequency;
  (void)covered;
  (void)subs;
  (void)walks;
  (void)totals;
#endif
}

// Per row of Accounts or Categories: the period's opening at the first
// sub-period and the movements summed over all of them.
struct PeriodSums {
  std::vector<CStringW> begin;
  std::vector<Decimal> debit;
  std::vector<Decimal> credit;
};

}  // namespace

void ContBase::ComputeByPeriods(ContiPerPeriodo_Parametri& options) {
  if (GetAccounts() == nullptr && GetCategories() == nullptr) return;
  if (options.maxPeriods < 1) return;
  // A period given is divided within its own dates; the book's own period
  // (the first to the last date of its rows and its accounting period),
  // taken when none is given, into whole months or blocks of months.
  const bool given = options.period.specified;
  if (!CompletePeriod(*this, options)) return;
  QulCartella* file = GetFile();
  const DatiSelezionaPeriodo& whole = options.period;
  // The dates the columns cover, up to the end of the last column a limit
  // on their number leaves.
  const DatiSelezionaPeriodo subdivided =
      whole.MakeSubdivisionPeriod(options.frequency, options.maxPeriods, given);
  options.wholePeriod = subdivided;
  int level = 0;
  CStringW segment;
  if (options.segment.HasText()) {
    level = LeadingColons(options.segment);
    if (level > 0) segment = options.segment;
  }
  // Every transaction is read once: the first sub-period takes the rows
  // before it and its own, each later one starts from the end of the one
  // before and reads only its own rows.
  const std::vector<DatiSelezionaPeriodo> subs = MakeSubPeriods(options, subdivided);
  const std::vector<std::vector<PeriodTransaction>> walks = WalksBySubPeriod(*this, subs);
  AssertColumnDates(*this, whole, given, options.frequency, subdivided, subs, walks, options.periodTotals);
  BDTabDati* const sources[] = {GetAccounts(), GetCategories()};
  PeriodSums sums[2];
  for (size_t i = 0; i < subs.size(); ++i) {
    if (i == 0) {
      m_periodWalk = &walks[i];
      CalculatePeriodColumns(subs[i], options.subdivisionKind, level, segment, false);
      m_periodWalk = nullptr;
    } else {
      ContinuePeriodColumns(subs[i], options.subdivisionKind, level, segment, walks[i]);
    }
    AddBlockToBoth(*this, file, static_cast<int>(i) + 1, options);
    for (int t = 0; t < 2; ++t) {
      if (sources[t] == nullptr) continue;
      PeriodSums& sum = sums[t];
      const RigaList& sourceRows = sources[t]->GetRows();
      const size_t count = static_cast<size_t>(sourceRows.GetCount());
      if (i == 0) {
        sum.begin.resize(count);
        sum.debit.assign(count, Decimal());
        sum.credit.assign(count, Decimal());
      }
      for (size_t r = 0; r < count && r < sum.begin.size(); ++r) {
        const Riga& row = *sourceRows.GetAt(static_cast<int32_t>(r));
        if (i == 0) sum.begin[r] = row.GetField(acc::account::kPeriodBegin);
        sum.debit[r] += Decimal::FromText(row.GetField(acc::account::kPeriodDebit));
        sum.credit[r] += Decimal::FromText(row.GetField(acc::account::kPeriodCredit));
      }
    }
  }
  const CStringW firstBegin = subs.front().begin;
  const CStringW lastEnd = subs.back().end;
  // The total covers the period as far as the columns shown reach: where a
  // limit on their number leaves the last months out, its heading ends with
  // the last column.
  DatiSelezionaPeriodo totalPeriod = subdivided;
  totalPeriod.ClipTo(whole);
  // One block that already covers the whole period needs no total.
  if (subs.size() == 1 && firstBegin == totalPeriod.begin && lastEnd == totalPeriod.end) return;
  if (!options.periodTotals) return;
  if (!(firstBegin == totalPeriod.begin && lastEnd == totalPeriod.end)) {
    // Whole blocks around the book's own period: the total is read anew.
    CalculatePeriodColumns(totalPeriod, options.subdivisionKind, level, segment, false);
    AddBlockToBoth(*this, file, 0, options);
    return;
  }
  // The total: the first opening, the summed movements and the last end.
  const DecimalFormat format = GetFileAmountFormat();
  for (int t = 0; t < 2; ++t) {
    if (sources[t] == nullptr) continue;
    RigaList& sourceRows = sources[t]->GetRows();
    for (size_t r = 0; r < sums[t].begin.size() && r < static_cast<size_t>(sourceRows.GetCount()); ++r) {
      Riga& row = *sourceRows.GetAt(static_cast<int32_t>(r));
      CStringW text;
      row.SetField(acc::account::kPeriodBegin, sums[t].begin[r]);
      text.SetDecimal(sums[t].debit[r], format);
      row.SetField(acc::account::kPeriodDebit, text);
      text.SetDecimal(sums[t].credit[r], format);
      row.SetField(acc::account::kPeriodCredit, text);
      text.SetDecimal(sums[t].debit[r] - sums[t].credit[r], format);
      row.SetField(acc::account::kPeriodTotal, text);
    }
    SetPeriodTitles(sources[t], totalPeriod);
  }
  AddBlockToBoth(*this, file, 0, options);
}

void ContBase::ComputeBySegments(ContiPerPeriodo_Parametri& options) {
  if (GetAccounts() == nullptr && GetCategories() == nullptr) return;
  if (options.segmentLevel <= 0) return;
  if (!CompletePeriod(*this, options)) return;
  QulCartella* file = GetFile();
  options.wholePeriod = options.period;
  ListaContiSelezione list;
  SelezioneSegmenti criteria;
  criteria.kind = SelezioneSegmenti::kSegment;
  criteria.includeVoid = true;
  criteria.level = options.segmentLevel;
  list.FillSegments(GetAccounts(), criteria);
  list.FillSegments(GetCategories(), criteria);
  std::vector<CStringW> codes;
  for (const ContCampo& item : list.Items()) codes.push_back(item.GetField(ListaContiSelezione::kCodeField));
  std::sort(codes.begin(), codes.end(),
            [](const CStringW& a, const CStringW& b) { return a.Less(b); });
  const CStringW chosenSegment = options.segment;
  // The columns of a segment are titled with the segment's code and
  // description, which needs a period with an identifier: the period chosen
  // for the statement has none, so the segments' period carries "Void", the
  // title of a segment without code (":" alone, which keeps its code).
  DatiSelezionaPeriodo segmentPeriod = options.period;
  segmentPeriod.periodId = GetResStringLang(StringIds::kSegmentVoid, GetLanguage());
  int made = 0;
  for (const CStringW& code : codes) {
    options.segment = code;
    CalculatePeriodColumns(segmentPeriod, options.subdivisionKind, options.segmentLevel, code,
                           false);
    AddBlockToBoth(*this, file, ++made, options);
  }
  options.segment = chosenSegment;
  if (!options.segmentTotals || made <= 1) return;
  CalculatePeriodColumns(options.period, options.subdivisionKind, 0, CStringW(), false);
  AddBlockToBoth(*this, file, 0, options);
}

void ContBase::ComputeGroupTotals(BDTabDati* periodTable, const ContCampo& sumColumns) const {
  if (periodTable == nullptr) return;
  const DecimalFormat format = GetFileAmountFormat();
  StruTotaliGruppi totals(format.decimals, static_cast<int>(format.rounding));
  totals.groupColumn = acc::account::kGroup;
  totals.grColumn = acc::account::kGr;
  totals.flagColumn = kGroupFlagColumn;
  for (int entry = sumColumns.NextEntry(ContCampo::kNoEntry); entry != ContCampo::kNoEntry;
       entry = sumColumns.NextEntry(entry)) {
    const int column = sumColumns.GetEntryKey(entry);
    CStringW value;
    sumColumns.ExtractValue(entry, value);
    CStringW decimals;
    CStringW rounding;
    value.GetField(0, u',', decimals);
    value.GetField(1, u',', rounding);
    totals.AddSumColumnFormat(column, decimals.ToInt(), rounding.ToInt());
  }
  totals.RecalculateTable(periodTable);
}

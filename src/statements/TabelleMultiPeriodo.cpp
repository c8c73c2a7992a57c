/*
 * Computes amounts per account for several periods side by side, then compares the periods. Run
 * copies the source tables into a separate document, gives each definition a block of column ids,
 * sorts the transaction rows into the period blocks, totals the groups, derives the differences
 * and last builds the views. The steps share the definitions' base columns, where 0 means not
 * placed yet, and the list of columns to total. Definitions, transaction rows and views must be
 * set before Run, since it reads them all.
 */
#include "statements/TabelleMultiPeriodo.h"

#include <algorithm>
#include <unordered_map>

#include "accounting/ContBase.h"
#include "accounting/StruTotaliGruppi.h"
#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/DatiNuovaCartella.h"
#include "document/QulCartella.h"
#include "document/TableIds.h"
#include "document/TipoDato.h"
#include "foundation/ContCampo.h"
#include "foundation/Riga.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

namespace {

// Columns of the account tables. The transaction rows number theirs separately: 1010 is the group
// here but the date there.
constexpr int kGroupColumn = 1010;
constexpr int kAccountColumn = 1011;
constexpr int kDescriptionColumn = 1012;
constexpr int kGrColumn = 1014;
constexpr int kFlagColumn = 1019;
// Equal to kFirstBaseColumn: ids below it are the source table's own columns, ids from it on
// belong to the sets.
constexpr int kOwnColumnLimit = 15000;
constexpr int kAmountWidth = 280;

// Column strings of a period set (from the period columns 1030 to 1034) and
// of a difference set.
constexpr unsigned kPeriodStrings[] = {StringIds::kColumnPeriodBegin, StringIds::kColumnPeriodDebit,
                                       StringIds::kColumnPeriodCredit, StringIds::kColumnPeriodEnd,
                                       StringIds::kColumnPeriodTotal};
// The order fixes the column offsets FillDifference writes to: end at 0, its percentage at 1,
// total at 2, its percentage at 3.
constexpr unsigned kDifferenceStrings[] = {StringIds::kColumnDifferenceEnd, StringIds::kColumnDifferenceEndPerc,
                                           StringIds::kColumnDifferenceTotal,
                                           StringIds::kColumnDifferenceTotalPerc};

// Must agree with the counts Run passes to AddSetColumns, or the views would miss columns of a
// set.
int ColumnCountOf(const DefinizioneSerie& definition) {
  return definition.setType == DefinizioneSerie::kPeriodSet ? 5 : 4;
}

// Code -> row of a result table, the first row carrying the code.
using AccountRows = std::unordered_map<std::u16string, int32_t>;

// The positions hold only while rows are neither inserted nor moved; Accumulate changes nothing
// but amount fields in between.
AccountRows IndexAccounts(const BDTabDati* table) {
  AccountRows index;
  if (table == nullptr) return index;
  const RigaList& rows = table->GetRows();
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    const std::u16string_view code = rows.GetAt(i)->GetFieldView(kAccountColumn);
    // emplace keeps the first entry: with a code on rows 4 and 9 the index answers 4. Rows without
    // a code are left out, so an empty code finds nothing.
    if (!code.empty()) index.emplace(std::u16string(code), i);
  }
  return index;
}

}  // namespace

// The result document is made once and reused by each run. It takes creation parameters and
// language from the book when there is one; decimals and rounding come from the kind and apply to
// all amounts computed here.
TabelleMultiPeriodo::TabelleMultiPeriodo(ContBase& kind) : m_kind(kind) {
  QulCartella* book = kind.GetFile();
  DatiNuovaCartella params = book != nullptr ? book->GetCreationParams() : DatiNuovaCartella();
  m_results = std::make_unique<QulCartella>(params);
  if (book != nullptr) {
    m_results->GetProperties().LangID_current = book->GetProperties().LangID_current;
  }
  const DecimalFormat format = kind.GetFileAmountFormat();
  m_decimals = format.decimals;
  m_rounding = format.rounding;
}

TabelleMultiPeriodo::~TabelleMultiPeriodo() = default;

int TabelleMultiPeriodo::AddDefinition(const DefinizioneSerie& definition) {
  DefinizioneSerie added = definition;
  // Nothing removes a definition, so the ids run 1, 2, 3 without gaps and the new one is free.
  added.id = static_cast<int>(m_definitions.size()) + 1;
  added.baseColumn = 0;
  m_definitions[added.id] = added;
  return added.id;
}

// The pointer leads into the map itself and stays valid when further definitions are added.
const DefinizioneSerie* TabelleMultiPeriodo::FindDefinition(int id) const {
  const auto found = m_definitions.find(id);
  return found != m_definitions.end() ? &found->second : nullptr;
}

// Looked up by id at each call, because a run replaces the table and a kept pointer would dangle.
BDTabDati* TabelleMultiPeriodo::GetAccountsResult() const { return m_results->GetTable(kAccountsTable); }

BDTabDati* TabelleMultiPeriodo::GetCategoriesResult() const { return m_results->GetTable(kCategoriesTable); }

BDTabDati* TabelleMultiPeriodo::MakeResultTable(const BDTabDati* source, int id, unsigned namesId,
                                                int displayGroup) {
  // Done before the null test, so a source that has gone since the last run leaves no old result
  // behind.
  m_results->RemoveUnitsWithId(id);
  if (source == nullptr) return nullptr;
  auto made = std::make_unique<BDTabDati>(m_results.get(), id);
  // The plain pointer is taken before the unique_ptr is moved into the document, which owns the
  // table from then on.
  BDTabDati* table = made.get();
  table->SetViews(source->GetViews());
  table->GetRows().Assign(source->GetRows());
  table->SetNamesFromResource(namesId);
  table->SetDisplayGroup(displayGroup);
  table->SetSourceTableId(source->GetId());
  table->SetSaved(false);
  m_results->AddUnit(std::move(made));
  return table;
}

CStringW TabelleMultiPeriodo::AmountText(const Decimal& value) const {
  return value.Format(m_decimals, m_rounding, false);
}

// The order of the steps carries the result. Differences come after the group totals, so a group's
// percentage is worked out from its totalled amounts and not added up from its accounts. With 110
// against 100 and 60 against 50 the accounts show 10% and 20%, their group 170 against 150, which
// is 13.33% and not 30%.
bool TabelleMultiPeriodo::Run() {
  BDTabDati* accounts = m_kind.GetAccounts();
  BDTabDati* categories = m_kind.GetCategories();
  // Without this reset a second run would register the same sum columns twice and place the sets
  // at higher ids than the first.
  m_sumColumns.clear();
  m_nextBase = kFirstBaseColumn;
  for (auto& [id, definition] : m_definitions) definition.baseColumn = 0;
  // 1. The result tables, each a copy of its source.
  MakeResultTable(accounts, kAccountsTable, StringIds::kTableAccountsPeriods, 98);
  MakeResultTable(categories, kCategoriesTable, StringIds::kTableCategoriesPeriods, 99);
  // Tested only after both calls above, so a failed run has already removed the earlier results.
  if (accounts == nullptr && categories == nullptr) return false;
  // 2. Fresh key indexes of the book's tables.
  for (BDTabDati* table : {accounts, categories, m_kind.GetVatCodes()}) {
    if (table != nullptr) table->RebuildKeyIndexes(true);
  }
  // 3. The period sets, in id order.
  for (auto& [id, definition] : m_definitions) {
    if (definition.setType != DefinizioneSerie::kPeriodSet) continue;
    definition.baseColumn = m_nextBase;
    // Period sets take their blocks first. With a period set 1, a difference set 2 and a period
    // set 3 the bases are 15000, 15060 and 15030.
    m_nextBase += kColumnsPerSet;
    AddSetColumns(definition, kPeriodStrings, 5, true);
    Accumulate(definition);
  }
  // 4. Group totals over the sum columns.
  for (BDTabDati* table : {GetAccountsResult(), GetCategoriesResult()}) {
    if (table == nullptr) continue;
    StruTotaliGruppi totals(m_decimals, m_rounding);
    totals.groupColumn = kGroupColumn;
    totals.grColumn = kGrColumn;
    totals.flagColumn = kFlagColumn;
    // Holds only period columns; with no period set the list is empty.
    for (const SumColumn& sum : m_sumColumns[table->GetId()]) {
      totals.AddSumColumnFormat(sum.column, sum.decimals, sum.rounding);
    }
    totals.RecalculateTable(table);
  }
  // 5. The difference sets, in id order.
  for (auto& [id, definition] : m_definitions) {
    if (definition.setType != DefinizioneSerie::kDifferenceSet) continue;
    definition.baseColumn = m_nextBase;
    m_nextBase += kColumnsPerSet;
    AddSetColumns(definition, kDifferenceStrings, 4, false);
    for (BDTabDati* table : {GetAccountsResult(), GetCategoriesResult()}) {
      if (table != nullptr) FillDifference(definition, *table);
    }
  }
  // 6. The views.
  for (BDTabDati* table : {GetAccountsResult(), GetCategoriesResult()}) {
    // Comes last because the views pick from the table's complete column list, differences
    // included.
    if (table != nullptr) AddViews(*table);
  }
  return true;
}

// Builds the columns once and appends them to both result tables. String i becomes column base +
// i, so the order of the strings must match the offsets used for filling: in a set based at 15030
// the end column is 15033.
void TabelleMultiPeriodo::AddSetColumns(const DefinizioneSerie& definition, const unsigned* strings, int count,
                                        bool sums) {
  const unsigned language = m_kind.GetLanguage();
  ColonnaList columns;
  for (int i = 0; i < count; ++i) {
    TipoDato type(TipoDato::kAmount);
    type.SetDecimals(m_decimals);
    type.SetRounding(m_rounding);
    Colonna column(language, strings[i], definition.baseColumn + i, type, kAmountWidth);
    // Sets of one type share their strings, so the set id is added to keep names apart: sets 1 and
    // 3 end in "_1" and "_3".
    CStringW name = column.GetName();
    name.AppendChar(u'_');
    CStringW number;
    number.SetInt(definition.id, true);
    name.Append(number);
    column.SetNameAsIs(name);
    column.SetIdAsIs(name);
    if (definition.dataKind == 2) {
      CStringW header(u"B. ");
      header.Append(column.GetHeader1());
      column.SetHeader1(header);
    }
    column.SetHeader2(definition.periodText);
    columns.AddColumn(column);
  }
  for (BDTabDati* table : {GetAccountsResult(), GetCategoriesResult()}) {
    if (table == nullptr) continue;
    table->GetViews().AppendColumnsFrom(columns);
    if (!sums) continue;
    for (int i = 0; i < count; ++i) {
      // Kept per table id, because Run gives each table a totaliser of its own.
      m_sumColumns[table->GetId()].push_back({definition.baseColumn + i, m_decimals, m_rounding});
    }
  }
}

// Filters the transaction rows for one set and adds each to its account. Take an opening row of
// 100, a row of 20 before the period, and 50 and -30 within it: begin becomes 120, debit 50,
// credit 30, total 20 and end 140, so end equals begin plus total.
void TabelleMultiPeriodo::Accumulate(const DefinizioneSerie& definition) {
  BDTabDati* tables[] = {GetAccountsResult(), GetCategoriesResult()};
  // Entry t of this array belongs to entry t of the tables; a null table gets an empty index.
  const AccountRows indexes[] = {IndexAccounts(tables[0]), IndexAccounts(tables[1])};
  CStringW dataKind;
  // Turned into text once, as the rows are compared field by field as strings.
  dataKind.SetInt(definition.dataKind, true);
  const int accountColumn = definition.amountVariant == 1 ? kRowCashFlowAccount : kRowAccount;
  const int amountColumn = definition.amountVariant == 1 ? kRowCashFlowAmount : kRowAmount;
  const int base = definition.baseColumn;
  for (int32_t i = 0; i < m_rows.GetCount(); ++i) {
    const Riga& row = *m_rows.GetAt(i);
    if (row.GetField(kRowDataKind) != dataKind) continue;
    if (row.GetField(kRowKeyText) != definition.keyText) continue;
    // Level 0 skips the test; level 2 compares column 2061.
    if (definition.segmentLevel > 0 &&
        row.GetField(kRowSegmentBase + definition.segmentLevel) != definition.segment) {
      continue;
    }
    // The columns the row adds into, by its kind and date.
    std::vector<std::pair<int, int>> targets;  // column offset, operation
    const CStringW amount = row.GetField(amountColumn);
    // The sign is read from the first character, so "-30.00" goes to credit, while an empty or
    // zero amount takes the debit branch.
    const bool negative = amount.HasText() && amount.GetAt(0) == u'-';
    const CStringW date = row.GetField(kRowDate);
    if (row.GetField(kRowOperation) == u"1") {
      // Tested before the date, so an opening row counts in the begin column even when its date
      // lies within the period.
      targets.push_back({kBegin, ContCampo::kDecimalAdd});
    } else if (!definition.period.specified || definition.period.ContainsDate(date)) {
      // Without a specified period each row that is not an opening one counts as movement,
      // whatever its date.
      targets.push_back({kTotal, ContCampo::kDecimalAdd});
      // Subtracting a negative amount makes the credit column grow as a positive figure: -30 adds
      // 30.
      targets.push_back(negative ? std::pair<int, int>{kCredit, ContCampo::kDecimalSubtract}
                                 : std::pair<int, int>{kDebit, ContCampo::kDecimalAdd});
    } else if (definition.period.IsBeforeStart(date)) {
      targets.push_back({kBegin, ContCampo::kDecimalAdd});
    } else {
      // A row neither within the period nor before its start adds nothing, not even to the end
      // column.
      continue;
    }
    targets.push_back({kEnd, ContCampo::kDecimalAdd});
    // The account's row, in the accounts and then in the categories.
    const CStringW code = row.GetField(accountColumn);
    // The search stops at the first hit, so a code present in both tables is counted in the
    // accounts only.
    Riga* target = nullptr;
    for (int t = 0; t < 2 && target == nullptr; ++t) {
      if (tables[t] == nullptr) continue;
      const auto found = indexes[t].find(std::u16string(code.GetString(), code.GetLength()));
      if (found != indexes[t].end()) target = tables[t]->GetRows().GetAt(found->second);
    }
    if (target == nullptr) {
      // A row without an account is passed over silently; only a code that was looked for and not
      // found is reported.
      if (code.HasText()) GetMsgMgr()->AddMsgIdItemOnly(code, StringIds::kCardAccountNotFound);
      continue;
    }
    for (const auto& [offset, operation] : targets) {
      CStringW value = amount;
      target->SetFieldDecimal(base + offset, value, m_decimals, m_rounding, operation);
    }
  }
}

// Fills a set's columns on each row, group rows included, as first minus second. It expects two
// period sets, where offsets 3 and 4 are end and total. If either set is unknown or has no base
// column yet, the cells stay unfilled.
void TabelleMultiPeriodo::FillDifference(const DefinizioneSerie& definition, BDTabDati& table) {
  const DefinizioneSerie* first = FindDefinition(definition.firstSet);
  const DefinizioneSerie* second = FindDefinition(definition.secondSet);
  if (first == nullptr || second == nullptr || first->baseColumn == 0 || second->baseColumn == 0) return;
  const int base = definition.baseColumn;
  RigaList& rows = table.GetRows();
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    Riga& row = *rows.GetAt(i);
    // End (offset 3) and total (offset 4) of both sets.
    for (int part = 0; part < 2; ++part) {
      const int offset = part == 0 ? kEnd : kTotal;
      const CStringW firstText = row.GetField(first->baseColumn + offset);
      const CStringW secondText = row.GetField(second->baseColumn + offset);
      const Decimal firstValue = Decimal::FromText(firstText);
      const Decimal secondValue = Decimal::FromText(secondText);
      // Rounded before the percentage is taken, so that figure follows from the difference shown.
      const Decimal difference = DecimalDifference(firstValue, secondValue).Rescaled(m_decimals, m_rounding);
      // With base 15060, part 0 fills 15060 and 15061, part 1 fills 15062 and 15063.
      const int column = base + part * 2;
      row.SetField(column, AmountText(difference));
      CStringW percent;
      // The percentage stays blank where the second amount is empty, zero or special, which also
      // keeps zero out of the division.
      if (secondText.HasText() && !secondValue.IsZero() && !secondValue.IsSpecial()) {
        Decimal ratio = DecimalProduct(difference, Decimal::FromInt(100));
        // Dividing by the absolute value keeps the sign of the difference: -50 against -80 gives
        // 30 and 37.50, where the plain value would give -37.50.
        ratio.Divide(secondValue.Sign() < 0 ? secondValue.Negated() : secondValue);
        percent = AmountText(ratio);
      }
      row.SetField(column + 1, percent);
    }
  }
}

// Makes each requested view from the table's own columns followed by the set columns its entries
// ask for, then puts the full column list back as master.
void TabelleMultiPeriodo::AddViews(BDTabDati& table) {
  const unsigned language = m_kind.GetLanguage();
  int limit = kOwnColumnLimit;
  if (!m_definitions.empty()) {
    const DefinizioneSerie& last = m_definitions.rbegin()->second;
    // Bases start at 15000, so once the run has placed the last set this sum is at least 15030 and
    // the limit stays 15000.
    limit = std::min(limit, last.baseColumn + kColumnsPerSet);
  }
  // A copy: adding a view may make it the table's master list.
  const ColonnaList master = table.GetColumns();
  int running = 0;
  for (const auto& [viewId, entries] : m_views) {
    ColonnaList view;
    view.SetViewId(viewId);
    unsigned nameId = 0;
    switch (viewId) {
      case kViewComplete: nameId = StringIds::kViewComplete; break;
      case kViewTotals: nameId = StringIds::kViewPeriodTotals; break;
      case kViewBalances: nameId = StringIds::kViewBalances; break;
      case kViewBudgetTotals: nameId = StringIds::kViewBudgetTotals; break;
      case kViewBudgetBalances: nameId = StringIds::kViewBudgetBalances; break;
      default: break;
    }
    if (nameId != 0) {
      view.SetNamesFromResource(language, nameId, false);
    } else {
      CStringW name(u"View");
      CStringW number;
      // Counts only views without a name of their own: views 2, 300 and 301 give the last two
      // "View1" and "View2".
      number.SetInt(++running, true);
      name.Append(number);
      view.SetName(name);
    }
    for (int i = 0; i < master.GetColumnCount(); ++i) {
      Colonna column = *master.GetColumnAt(i);
      const int id = column.GetColumnId();
      if (id >= limit) continue;
      const bool named = id == kGroupColumn || id == kAccountColumn || id == kDescriptionColumn;
      // Other own columns are still added to the view, only hidden, unless it is the complete one.
      column.SetVisible(named || viewId == kViewComplete);
      view.AddColumn(column);
    }
    for (const ColonnaVistaSerie& entry : entries) {
      for (const auto& [setId, definition] : m_definitions) {
        if ((entry.setId != -1 && entry.setId != setId) || definition.baseColumn == 0) continue;
        for (int offset = 0; offset < ColumnCountOf(definition); ++offset) {
          // The kind is a bare offset, so 3 picks the end column of a period set but the
          // percentage of the total in a difference set.
          if (entry.kind != -1 && entry.kind != offset) continue;
          const Colonna* column = master.FindColumn(definition.baseColumn + offset);
          // The first entry that names a column settles its place and visibility. If one entry
          // hides the totals and the next asks for all columns, the totals stay hidden.
          if (column == nullptr || view.HasColumn(column->GetColumnId())) continue;
          Colonna shown = *column;
          shown.SetVisible(entry.visible);
          view.AddColumn(shown);
        }
      }
    }
    table.GetViews().SetView(view);
  }
  // Adding a view makes it the master list: the table keeps every column.
  table.GetViews().GetMasterColumns() = master;
}

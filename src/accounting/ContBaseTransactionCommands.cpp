// Commands on the Transactions table as a whole: sorting it by date, the
// list of open expiry dates, the recurring transactions and the journal of
// a period. The lists are temporary tables of the open file made with the
// views of Transactions and recording it as their source.

#include <memory>

#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "document/BDTabDati.h"
#include "document/OperazioneUndo.h"
#include "document/PassoUndo.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "document/TipoVisteList.h"
#include "foundation/ListaContCampo.h"
#include "foundation/Progress.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/StruCampiChiaviSort.h"
#include "reportparams/DatiSelezionaPeriodo.h"
#include "shell/CommandIds.h"
#include "shell/StringIds.h"

namespace {

using namespace acc::trans;

// The table property that holds the text of the journal's period.
constexpr int kPeriodTextProperty = 17;

// Orders the table's own rows in place by one key only, the given column, so whatever order the
// rows had before is replaced.
void SortByColumn(BDTabDati& table, int column) {
  StruCampiChiaviSort criteria;
  criteria.SetKey(0, column, true, false);
  table.SortRows(criteria);
}

// Copies of the source rows that pass the test, each keeping its source
// row's index, with a progress step per row; one empty row when none does.
template <class Keep>
void CopyRows(const BDTabDati& source, BDTabDati& target, Keep keep) {
  const RigaList& rows = source.GetRows();
  RigaList& copies = target.GetRows();
  IProgress& progress = GetProgress();
  progress.Begin(rows.GetCount(), StringIds::kTextDataPreparation);
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    progress.Step();
    const Riga& row = *rows.GetAt(i);
    if (!keep(row)) continue;
    // The index stored is the row's position in the source, not in the copy: if only source rows 1
    // and 4 pass, the copies at 0 and 1 carry 1 and 4. A later sort of the copies therefore
    // doesn't lose the way back to the source row.
    copies.AppendSourceCopy(row, i);
  }
  progress.End();
  // The test counts what the target holds, not what was copied, so the target must come in empty
  // for the blank row to be added when nothing passes.
  if (copies.GetCount() == 0) copies.AppendRow(Riga(), true);
}

}  // namespace

// Returns false, with nothing changed, when there is no open file or no Transactions table.
// Otherwise the undo step is pushed first, then the rows are sorted, and views and computed data
// are refreshed last, on the final rows.
bool ContBase::SortTransactionsByDate() {
  QulCartella* file = GetFile();
  if (file == nullptr || m_transactions == nullptr) return false;
  if (file->HasUndoHistory() && file->GetUndoHistory().IsEnabled()) {
    std::unique_ptr<PassoUndo> step = PassoUndo::PassoUndoOfFile(file, PassoUndo::kNameSortRows);
    OperazioneUndo* operation = step->AddTableOperation(OperazioneUndo::kTableRowsReplaced, m_transactions, -1, 0);
    // The rows have to be stored before the sort below, since the undo operation needs them in
    // their previous order.
    operation->GetRows().Assign(m_transactions->GetRows());
    operation->SetReorderOnly(true);
    file->GetUndoHistory().PushStep(std::move(step));
  }
  // The sort must precede the removal loop, which looks at row 0 only and stops at the first row
  // that isn't empty.
  SortByColumn(*m_transactions, kDate);
  // Rows without a date come first: the empty ones among them go, but one
  // row always stays.
  RigaList& rows = m_transactions->GetRows();
  while (rows.GetCount() >= 2 && rows.GetAt(0)->IsEmpty()) rows.DeleteRow(0);
  m_transactions->NotifyViews(QulDataUnit::kNoticeRefresh, 0, 0);
  file->SetModified(true);
  // The running balance of a cash book follows the row order.
  m_baseData.DeveRicalcolareTotali = true;
  // Runs after the recalculation flag is set, so that the refresh finds the request for new totals
  // already in place.
  file->RefreshComputedData();
  return true;
}

// Lists the transactions still open: those with an expiry date and no payment date, ordered by
// expiry. Returns null without a file, a Transactions table or a temporary table to fill; when
// nothing is open the result is still a table, with one blank row.
BDTabDati* ContBase::BuildExpiryDatesTable() {
  QulCartella* file = GetFile();
  if (file == nullptr || m_transactions == nullptr) return nullptr;
  BDTabDati* table = file->CreateTempTable(TableIds::kTemporary, TableIds::kTransactions);
  if (table == nullptr) return nullptr;
  table->SetName(table->GetName() + CStringW(u"(") + m_transactions->GetName() + CStringW(u")"));
  table->SetSourceTableId(TableIds::kTransactions);
  CopyRows(*m_transactions, *table, [](const Riga& row) {
    return row.GetField(kDateExpiration).HasText() && row.GetField(kDatePayment).IsEmpty();
  });
  SortByColumn(*table, kDateExpiration);
  return table;
}

// Rebuilds the list from scratch. Field 1 of each entry holds a column id and field 3 the text for
// it; only columns of date type are taken.
void ContBase::FillDateColumnChoices(const ColonnaList& columns, ListaContCampo& list) {
  list.Clear();
  ContCampo none;
  // Id 0 stands for no column, which agrees with BuildJournalTable, where a sort column of 0
  // leaves the rows unsorted.
  none.SetFieldInt(1, 0);
  none.SetField(3, GetResString(StringIds::kNone));
  list.Append(none);
  for (int i = 0; i < columns.GetColumnCount(); ++i) {
    const Colonna* column = columns.GetColumnAt(i);
    if (column == nullptr || column->GetType() != TipoDato::kDate) continue;
    CStringW header = column->GetHeader1();
    // A column without a first header line is listed with its description instead.
    if (header.IsEmpty()) header = column->GetDescription();
    ContCampo choice;
    choice.SetFieldInt(1, column->GetColumnId());
    choice.SetField(3, column->GetName() + CStringW(u" \t") + header);
    list.Append(choice);
  }
}

// Fills the file's single journal table from the period and sort column stored in the base data,
// so changed settings must be stored there before the call. Returns null without a file or a
// Transactions table.
BDTabDati* ContBase::BuildJournalTable(bool recompute) {
  QulCartella* file = GetFile();
  if (file == nullptr || m_transactions == nullptr) return nullptr;
  if (recompute) RecomputeRunningBalance();
  BDTabDati* table = file->GetTable(TableIds::kJournal);
  if (table == nullptr) {
    auto made = std::make_unique<BDTabDati>(file, TableIds::kJournal);
    // The plain pointer is taken before ownership moves to the file, because the unique_ptr is
    // empty afterwards.
    table = made.get();
    file->AddUnit(std::move(made));
  }
  // An existing journal is reused, so its earlier rows must go before the copy; they would
  // otherwise stay among the new ones.
  table->GetRows().RemoveAll();
  table->SetSaved(false);
  table->SetViews(m_transactions->GetViews());
  table->SetSourceTableId(TableIds::kTransactions);
  // The names are set again at each build because the period is appended to the name further down;
  // without this, a second build would add a second bracketed period to the first.
  table->SetNamesFromResource(StringIds::kTableJournal);
  const DatiSelezionaPeriodo& period = m_baseData.Giornale;
  CopyRows(*m_transactions, *table, [&](const Riga& row) {
    return !period.specified || period.ContainsDate(row.GetField(kDate));
  });
  // With a sort column of 0 the journal keeps the row order of Transactions.
  if (period.sortColumn > 0) SortByColumn(*table, period.sortColumn);
  period.SetTableFields(*table);
  if (period.specified) {
    CStringW text = period.FormatPeriodText(false, GetLanguage());
    if (text.IsEmpty()) text = period.GetPeriodTextForReader();
    const CStringW title = table->GetTitle() + CStringW(u" ") + text;
    TipoVisteList& views = table->GetViews();
    for (int i = 0; i < views.GetViewCount(); ++i) views.GetViewAt(i)->GetPageSetup().SetTitle(title);
    table->SetProperty(kPeriodTextProperty, text);
    table->SetName(table->GetName() + CStringW(u"[") + text + CStringW(u"]"));
  }
  return table;
}

void ContBase::RecomputeRunningBalance() {}

// Stores the journal's period and sort column, then rebuilds and shows the journal. A false result
// can come after the settings were already stored, when there is no Transactions table to build
// from.
bool ContBase::ApplyJournalSettings(const DatiSelezionaPeriodo& period, int sortColumn) {
  QulCartella* file = GetFile();
  if (file == nullptr) return false;
  // Starting from a copy of the stored settings keeps the fields that aren't overwritten here as
  // they were.
  DatiSelezionaPeriodo settings(m_baseData.Giornale);
  settings.specified = period.specified;
  settings.begin = period.begin;
  settings.end = period.end;
  settings.sortColumn = sortColumn;
  // Unchanged settings don't mark the file as modified, yet the journal is rebuilt either way, as
  // the transactions may have changed meanwhile.
  if (!settings.Equals(m_baseData.Giornale)) {
    m_baseData.Giornale = settings;
    file->SetModified(true);
  }
  SaveSettings();
  BDTabDati* journal = BuildJournalTable(true);
  if (journal == nullptr) return false;
  GetAccountingCommandHost()->ShowTable(*this, TableIds::kJournal, 0);
  GetQulActionHost()->UpdateWindowsOfFile(file, 104);  // the file's windows show the new journal
  return true;
}

// --- The commands ---

void ContBase::CmSortTransactionsByDate() { SortTransactionsByDate(); }

void ContBase::CmShowExpiryDates() {
  // The table is shown by its id, not by the pointer returned, so the result serves only to tell
  // whether there is anything to show.
  if (BuildExpiryDatesTable() != nullptr) {
    GetAccountingCommandHost()->ShowTable(*this, TableIds::kTemporary, acc::view::kTransactionsExpiry);
  }
}

void ContBase::CmRecurringTransactions() {
  QulCartella* file = GetFile();
  if (file != nullptr && file->OpenMemorizedTexts(TableIds::kTransactions) != nullptr) {
    GetAccountingCommandHost()->ShowTable(*this, TableIds::kMemorizedTexts, 0);
  }
}

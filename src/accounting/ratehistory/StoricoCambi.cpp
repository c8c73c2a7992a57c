/*
 * Keeps dated series of exchange rates in one table and adds the commands that extend and sort it.
 * The table pointer m_rates is the shared state: CreateTables sets it for a new file and
 * BindTables for one being loaded, and the commands do nothing while it is null. A command arrives
 * through Find and the response table. A new series is built in a separate row list and inserted
 * in one call, while a sort stores the old rows for undo and then reorders the table in place.
 * InstallRateHistoryKind hands the factory the maker through which such a file gets its kind
 * object.
 */
#include "accounting/ratehistory/StoricoCambi.h"

#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "accounting/ExchangeRateLookup.h"
#include "document/BDTabDati.h"
#include "document/ColonnaList.h"
#include "document/FileKindFactory.h"
#include "document/PassoUndo.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "document/TableIds.h"
#include "foundation/DateUtil.h"
#include "foundation/Progress.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/StruCampiChiaviSort.h"
#include "foundation/TextStyleFlags.h"
#include "foundation/WrittenDate.h"
#include "shell/CommandIds.h"
#include "shell/InfoPane.h"
#include "shell/MsgMgr.h"
#include "foundation/ResString.h"
#include "shell/StringIds.h"
#include "shell/UserDialogs.h"

namespace {

namespace rate = acc::rate;

constexpr int kCompleteViewId = 12;
constexpr int kMenu = 7500;

std::unique_ptr<QulAction> MakeStoricoCambi(QulCartella& file, const TipoCartella& type, int) {
  return std::make_unique<StoricoCambi>(&file, type);
}

// A current rate: a currency or a reference currency, and no date.
bool IsCurrentRate(const Riga& row) {
  // The currency test keeps out rows without rates, such as the empty row and the heading that
  // AppendRateSeries adds. The date test keeps out the copies of earlier series, so a second
  // series copies the undated rows alone and not the first series again.
  return (row.GetField(rate::kCurrency).HasText() || row.GetField(rate::kCurrencyReference).HasText()) &&
         row.GetField(rate::kDate).IsEmpty();
}

// The typed date in its stored form "yyyymmdd": eight digits as they are,
// anything else read in the user's short date format. False when the text
// is no date (an empty text included: the series would be current rates).
bool ReadSeriesDate(const CStringW& typed, CStringW& date) {
  // The output is overwritten even when the answer is false, so a caller may use it only after
  // true. AppendRateSeries reports its own typedDate for that reason.
  date = typed;
  date.TrimCharBoth(u' ');
  if (date.IsEmpty()) return false;
  uint32_t digits = 0;
  for (uint32_t i = 0; i < date.GetLength(); ++i) digits += date.GetAt(i) >= u'0' && date.GetAt(i) <= u'9';
  // Text without a digit is no date (the parser would make it today's).
  if (digits == 0) return false;
  // Eight digits are the stored form and must be a date as they are.
  const WrittenDate read = WrittenDate::Read(date.View(), WrittenDateOrder::kLocale, WrittenDateSource::kTypedStored);
  if (!read.IsDate()) return false;
  date = read.GetDate();
  return true;
}

}  // namespace

StoricoCambi::StoricoCambi(QulCartella* file, const TipoCartella& type) : QulAction(file, type) {
  if (file != nullptr) {
    file->SetFirstTableId(TableIds::kExchangeRates);
    file->SetKindCode(QulCartella::kKindExchangeRates);
  }
}

StoricoCambi::~StoricoCambi() = default;

const OWL::TResponseTable& StoricoCambi::Responses() {
  // Built on the first call and then shared by every object of the kind, so it can hold nothing
  // that belongs to one file.
  static const OWL::TResponseTable table{
      OWL::CommandEntry(CommandIds::kNewExchangeRateSeries, &StoricoCambi::CmNewSeries),
      OWL::CommandEntry(CommandIds::kSortRatesByDate, &StoricoCambi::CmdSortByDate),
      OWL::CommandEntry(CommandIds::kSortRatesByCurrency, &StoricoCambi::CmdSortByCurrency),
  };
  return table;
}

// The kind's own commands are looked up first; the base is asked only when none of them matches.
bool StoricoCambi::Find(OWL::TEventInfo& info) { return SearchTable(Responses(), info) || QulAction::Find(info); }

bool StoricoCambi::CreateTables() {
  QulCartella* file = GetFile();
  if (file == nullptr) return false;
  const unsigned language = static_cast<unsigned>(file->GetProperties().LangID_current);
  auto table = std::make_unique<BDTabDati>(file, TableIds::kExchangeRates);
  table->SetNamesFromResource(StringIds::kTableExchangeRates);
  table->AppendEmptyRow();
  TipoVisteList& views = table->GetViews();
  ColonnaList base = ContBase::BuildExchangeRatesColumns(language, true);
  views.SetView(base);
  ColonnaList complete(base);
  // The copy of the base view needs an id of its own, since both views go into the same list. It
  // differs from the base in its id, its names and the two columns made visible below.
  complete.SetViewId(kCompleteViewId);
  complete.SetNamesFromResource(language, StringIds::kViewComplete, true);
  complete.SetColumnVisible(rate::kRateMin, true);
  complete.SetColumnVisible(rate::kRateMax, true);
  views.SetView(complete);
  table->SetSaved(true);
  table->SetShown(true);
  views.SetCurrentViewId(acc::view::kBase);
  views.SetDisplayMode(2);
  table->SetDisplayGroup(1);
  // Cleared once the row and the views are in place, so that a table just created does not count
  // as changed.
  table->SetModified(false);
  // Taken before the move below, which leaves the local pointer null. The table object itself does
  // not move, so m_rates stays valid under its new owner.
  m_rates = table.get();
  return file->AddUnit(std::move(table));
}

void StoricoCambi::PrepareCellInput(int table, int, CStringWBase& text) {
  if (table == TableIds::kExchangeRates) text.TrimCharBoth(u' ');
}

unsigned StoricoCambi::RefuseCellValue(int table, int column, const CStringWBase& value) {
  return table == TableIds::kExchangeRates ? RefuseExchangeRateValue(column, value) : 0;
}

void StoricoCambi::OnCurrentCellChanged(int, int, int) {
  IInfoPane* pane = GetInfoPane();
  pane->SetMode(IInfoPane::kModeList);
  pane->Clear();
}

int StoricoCambi::GetMenuId(int n) { return n == 0 ? kMenu : 0; }

int StoricoCambi::GetMenuTitleId(int n) { return n == 0 ? static_cast<int>(StringIds::kMenuExchange1) : 0; }

// The counterpart of CreateTables for a loaded file: it looks the table up and makes nothing.
bool StoricoCambi::BindTables() {
  QulCartella* file = GetFile();
  m_rates = file != nullptr ? file->GetTable(TableIds::kExchangeRates) : nullptr;
  return m_rates != nullptr;
}

void StoricoCambi::UpgradeSettings() {
  QulAction::UpgradeSettings();
  ContBase::TakeNegativeMultipliers(m_rates);
}

// --- Commands ---

void StoricoCambi::CmNewSeries() { CmdNewExchangeRateSeries(); }

bool StoricoCambi::CmdNewExchangeRateSeries() {
  if (m_rates == nullptr) return false;
  // The text goes both ways: today's date is what the dialog proposes, and the same variable
  // brings back what the user entered. A cancelled dialog ends the command without a message.
  CStringW typed = GetTodayText();
  const CStringW prompt = GetResString(StringIds::kPromptInsertDate);
  if (!GetUserDialogs()->InputBox(prompt, prompt, typed)) return false;
  return AppendRateSeries(typed);
}

bool StoricoCambi::AppendRateSeries(const CStringW& typedDate) {
  QulCartella* file = GetFile();
  if (file == nullptr || m_rates == nullptr) return false;
  // A date the Date column cannot read would leave the new rows neither
  // current nor dated: refuse it before anything changes.
  CStringW date;
  if (!ReadSeriesDate(typedDate, date)) {
    GetMsgMgr()->AddMsgId(m_rates, typedDate, StringIds::kMsgInvalidDate, -1, rate::kDate);
    return false;
  }
  const RigaList& rows = m_rates->GetRows();
  // Serves as the end of the scan and as the insert position. The new rows are collected in a list
  // of their own, so the scan never meets them.
  const int32_t count = rows.GetCount();
  RigaList appended;
  BeginProgress(count, StringIds::kTextCopyRows);
  for (int32_t i = 0; i < count; ++i) {
    GetProgress().Step();
    const Riga& row = *rows.GetAt(i);
    if (!IsCurrentRate(row)) continue;
    // The empty row and the heading are made only when the first current rate turns up, so a table
    // without one yields an empty list. With 5 rows, 2 of them current, the list gets 1 empty row,
    // 1 heading and 2 copies, and these 4 rows go in at index 5.
    if (appended.GetCount() == 0) {
      appended.AppendRow(Riga(), true);
      Riga heading;
      heading.SetField(rate::kDescription, GetResString(StringIds::kNewExchangeRateSeries));
      heading.SetField(rate::kDate, date);
      heading.textStyle = TextStyleBoldBit;
      appended.AppendRow(heading, true);
    }
    Riga copy(row);
    // A copy of a protected rate starts unprotected, so the new series can be edited while its
    // source stays locked.
    copy.protection = Riga::kNotProtected;
    copy.SetField(rate::kDate, date);
    appended.AppendRow(copy, true);
  }
  // Closed before the test for an empty list, so that both ways out leave no progress running.
  EndProgress();
  if (appended.GetCount() == 0) return false;
  // One "Insert/Add rows" step for all of them; each new row goes through
  // the kind's after-row hook.
  return file->InsertRows(m_rates, PassoUndo::kNameInsertAddRows, true, appended, count);
}

void StoricoCambi::CmdSortByDate() { SortRows(rate::kDate, rate::kCurrencyReference, rate::kCurrency); }

void StoricoCambi::CmdSortByCurrency() { SortRows(rate::kCurrencyReference, rate::kCurrency, rate::kDate); }

// The keys count in the order given: rows equal in key1 are ordered by key2, and those still equal
// by key3. Sorted by date, two rates of the same day and reference currency therefore follow their
// currency.
void StoricoCambi::SortRows(int key1, int key2, int key3) {
  QulCartella* file = GetFile();
  if (file == nullptr || m_rates == nullptr) return;
  if (file->HasUndoHistory() && file->GetUndoHistory().IsEnabled()) {
    std::unique_ptr<PassoUndo> step = PassoUndo::PassoUndoOfFile(file, PassoUndo::kNameSortRows);
    // A sort can move any row, so the step keeps a copy of them all. It must be taken before
    // SortRows, or undo would bring back the sorted order. With undo off the sort still runs.
    step->AddTableOperation(OperazioneUndo::kTableRowsReplaced, m_rates, -1, 0)->GetRows().Assign(m_rates->GetRows());
    file->GetUndoHistory().PushStep(std::move(step));
  }
  StruCampiChiaviSort criteria;
  criteria.SetKey(0, key1, true, false);
  criteria.SetKey(1, key2, true, false);
  criteria.SetKey(2, key3, true, false);
  m_rates->SortRows(criteria);
  file->SetModified(true);
}

void InstallRateHistoryKind() { SetFileKindMaker(FileKindClass::kStoricoCambi, &MakeStoricoCambi); }

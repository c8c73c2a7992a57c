/*
 * Stores the rows of a journal in large chunks and turns them into the protected journal table of
 * the accounting file. Rows come in through AppendRow or AppendMadeRow, which take the next place,
 * give the next id and replace the row's states by an index into one shared list. Show and
 * CreateTable both run PrepareTable, which sets up columns and views, and then FillTable, which
 * adds the rows. GetRows keeps a second form of the rows as a cache, so whatever changes the rows
 * must also lower m_tableRowsMade.
 */
#include "journal/JournalBase.h"

#include <cstring>
#include <memory>
#include <new>

#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "accounting/DatiBaseConta.h"
#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/QulCartella.h"
#include "document/TableIds.h"
#include "document/TipoDato.h"
#include "document/TipoVisteList.h"
#include "foundation/HugePages.h"
#include "foundation/Progress.h"
#include "foundation/Riga.h"
#include "journal/JournalIds.h"
#include "shell/StringIds.h"

namespace {

using namespace jrn::field;
namespace sid = StringIds;

constexpr int kColumnWidth = 220;

// The kind picks the column's type in MakeType. The two amount kinds differ just in the format
// they take: kAmountColumn the file's amount format, kCurrencyAmount the currency format made in
// BuildColumns.
enum ColumnKind { kText, kAmountColumn, kCurrencyAmount, kNumberColumn, kDateColumn };

struct JournalColumn {
  unsigned resId;
  int columnId;
  ColumnKind kind;
};

// The journal's columns in their order.
const JournalColumn kJournalColumns[] = {
    {sid::kJournalColGroup, kGroup, kText},
    {sid::kJournalColGr, kGr, kText},
    {sid::kJournalColAccountId, kAccount, kText},
    {sid::kJournalColAccountDes, kAccountDescription, kText},
    {sid::kJournalColAccountClass, kAccountClass, kText},
    {sid::kJournalColAccountSection, kAccountSection, kText},
    {sid::kJournalColAccountType, kAccountType, kText},
    {sid::kJournalColLineType, kLineType, kText},
    {sid::kJournalColOperationType, kOperationType, kText},
    {sid::kJournalColFileOrigin, kFileOrigin, kText},
    {sid::kJournalColAccountGrOriginal, kAccountGrOriginal, kText},
    {sid::kJournalColAccountGr, kAccountGrPath, kText},
    {sid::kJournalColAccountGrDes, kAccountGrDescription, kText},
    {sid::kJournalColAccountCurrency, kAccountCurrency, kText},
    {sid::kJournalColAmountCurrency, kAmountCurrency, kCurrencyAmount},
    {sid::kJournalColAmount, kAmount, kAmountColumn},
    {sid::kJournalColAmountSection, kAmountSection, kAmountColumn},
    {sid::kJournalColVatCodeWithoutSign, kVatCodeWithoutSign, kText},
    {sid::kJournalColContraAccount, kContraAccount, kText},
    {sid::kJournalColCashFlowContraAccount, kCashFlowContraAccount, kText},
    {sid::kJournalColCashFlowAmount, kCashFlowAmount, kAmountColumn},
    {sid::kJournalColCc1, kCc1, kText},
    {sid::kJournalColCc2, kCc2, kText},
    {sid::kJournalColCc3, kCc3, kText},
    {sid::kJournalColSegment1, kSegment1, kText},
    {sid::kJournalColSegment2, kSegment1 + 1, kText},
    {sid::kJournalColSegment3, kSegment1 + 2, kText},
    {sid::kJournalColSegment4, kSegment1 + 3, kText},
    {sid::kJournalColSegment5, kSegment1 + 4, kText},
    {sid::kJournalColSegment6, kSegment1 + 5, kText},
    {sid::kJournalColSegment7, kSegment1 + 6, kText},
    {sid::kJournalColSegment8, kSegment1 + 7, kText},
    {sid::kJournalColSegment9, kSegment1 + 8, kText},
    {sid::kJournalColSegment10, kSegment1 + 9, kText},
    {sid::kJournalColDebitCurrency, kDebitCurrency, kAmountColumn},
    {sid::kJournalColCreditCurrency, kCreditCurrency, kAmountColumn},
    {sid::kJournalColBalanceCurrency, kBalanceCurrency, kAmountColumn},
    {sid::kJournalColDebit, kDebit, kAmountColumn},
    {sid::kJournalColCredit, kCredit, kAmountColumn},
    {sid::kJournalColBalance, kBalance, kAmountColumn},
    {sid::kJournalColInvoiceStatus, kInvoiceStatus, kText},
    {sid::kJournalColInvoiceDueDate, kInvoiceDueDate, kDateColumn},
    {sid::kJournalColInvoiceDaysPastDue, kInvoiceDaysPastDue, kNumberColumn},
    {sid::kJournalColInvoiceLastReminder, kInvoiceLastReminder, kText},
    {sid::kJournalColPeriodYear, kPeriodYear, kText},
    {sid::kJournalColPeriodFourMonths, kPeriodFourMonths, kText},
    {sid::kJournalColPeriodMonth, kPeriodMonth, kText},
};

// The columns every view of the journal shows.
const int kBaseColumns[] = {acc::trans::kDate,        acc::trans::kDocPayed, acc::trans::kDocType,
                            acc::trans::kDescription, kAccount,              kAccountDescription};

TipoDato MakeType(ColumnKind kind, const DecimalFormat& amount, const DecimalFormat& currency) {
  switch (kind) {
    case kAmountColumn:
    case kCurrencyAmount: {
      const DecimalFormat& format = kind == kAmountColumn ? amount : currency;
      TipoDato type(TipoDato::kAmount);
      type.SetDecimals(format.decimals);
      type.SetRounding(format.rounding);
      return type;
    }
    case kNumberColumn: return TipoDato(TipoDato::kNumber);
    case kDateColumn: return TipoDato(TipoDato::kDate);
    default: return TipoDato(TipoDato::kText);
  }
}

}  // namespace

// Of and ApplyTo must list the same fields: one missing from either is lost between source row and
// table row. The row's id and values are not states; CopyRow and ShareRow carry them separately.
JournalRowStates JournalRowStates::Of(const Riga& row) {
  JournalRowStates states;
  states.attribute1 = row.attribute1;
  states.attribute2 = row.attribute2;
  states.attribute3 = row.attribute3;
  states.protection = row.protection;
  states.messageLevel = row.messageLevel;
  states.textStyle = row.textStyle;
  states.sourceIndex = row.sourceIndex;
  states.copyMark = row.copyMark;
  states.newPage = row.newPage;
  return states;
}

void JournalRowStates::ApplyTo(Riga& row) const {
  row.attribute1 = attribute1;
  row.attribute2 = attribute2;
  row.attribute3 = attribute3;
  row.protection = protection;
  row.messageLevel = messageLevel;
  row.textStyle = textStyle;
  row.sourceIndex = sourceIndex;
  row.copyMark = copyMark;
  row.newPage = newPage;
}

// The pointer is kept without ownership. With a null conta PrepareTable returns no table, but
// BuildColumns uses it unchecked and so needs one when called directly.
JournalBase::JournalBase(ContBase* conta) : m_conta(conta) {}

void JournalBase::Build() {}

BDTabDati* JournalBase::Show() {
  // The journal keeps no second set of the rows the table holds.
  m_tableRows.RemoveAll();
  // The flag falls together with the list; otherwise GetRows would hand out the emptied list as
  // the complete one.
  m_tableRowsMade = false;
  BDTabDati* table = PrepareTable();
  if (table == nullptr) return nullptr;
  // Each table row made once from its journal row: its states and whole
  // record, the row and the record in the pool's chunks.
  BlockPool pool;
  FillTable(*table, m_rowCount, [this](int32_t index, std::unique_ptr<Riga>& row) {
    row = Riga::NewPooled();
    CopyRow(RowAt(index), *row);
  });
  return table;
}

uint32_t JournalBase::StatesIndex(const JournalRowStates& states) {
  // Nearly every row has a new row's states; the few others are looked for
  // among the last ones kept.
  if (states == m_states.front()) return 0;
  // Looks at the last 64 entries at most, newest first, and leaves out entry 0, which was compared
  // above. With 100 entries, from is 36 and indexes 99 down to 36 are tried; with 10, from is 1
  // and 9 down to 1 are tried. States equal to an older entry are appended again, which costs an
  // entry but changes no result, since rows use the index just to look the states up. The index
  // has to fit the 30 bits of JournalRow::states.
  const size_t from = m_states.size() > 64 ? m_states.size() - 64 : 1;
  for (size_t i = m_states.size(); i-- > from;) {
    if (m_states[i] == states) return static_cast<uint32_t>(i);
  }
  m_states.push_back(states);
  return static_cast<uint32_t>(m_states.size() - 1);
}

JournalBase::~JournalBase() { FreeRows(); }

// Returns raw memory and does not count the row: the caller must put a row there and then raise
// m_rowCount, or the next call returns the same place.
void* JournalBase::NextRowPlace() {
  // A chunk holds 262144 rows. Row 262143 takes the last slot of chunk 0; at a count of 262144 the
  // chunk index is 1 while one chunk exists, so a second is made. The size test keeps a chunk that
  // was obtained but not yet used from being obtained twice.
  if (m_rowCount % kChunkRows == 0 && static_cast<size_t>(m_rowCount / kChunkRows) == m_chunks.size()) {
    void* chunk = HugePageScope::MapRegion(kChunkBytes);
    const bool mapped = chunk != nullptr;
    // Without a region, the heap's memory (which fails as any allocation).
    if (!mapped) chunk = ::operator new(kChunkBytes);
    m_chunks.push_back(static_cast<JournalRow*>(chunk));
    m_chunkMapped.push_back(mapped);
  }
  return &m_chunks[static_cast<size_t>(m_rowCount / kChunkRows)][m_rowCount % kChunkRows];
}

void JournalBase::AppendRow(JournalRow&& row, const JournalRowStates& states) {
  // The place is raw memory, so the row is constructed there by placement new and not assigned.
  // Any id or states index it came with is overwritten; ids start at 1.
  JournalRow& placed = *new (NextRowPlace()) JournalRow(std::move(row));
  placed.states = StatesIndex(states);
  placed.rowId = ++m_lastRowId;
  ++m_rowCount;
  m_tableRowsMade = false;
}

void JournalBase::AppendMadeRow(JournalRow& made, uint32_t statesIndex) {
  void* place = NextRowPlace();
  // No constructor or destructor runs, so the holder counts of the shared blocks stay right with
  // the new place as holder. Destroying the old one as well would release them a second time.
  std::memcpy(place, static_cast<const void*>(&made), sizeof(JournalRow));
  JournalRow& placed = *std::launder(static_cast<JournalRow*>(place));
  // The index is used directly on m_states by CopyRow and ShareRow, so it must come from this
  // journal's StatesIndex, called since the last RemoveAllRows.
  placed.states = statesIndex;
  placed.rowId = ++m_lastRowId;
  ++m_rowCount;
  m_tableRowsMade = false;
}

void JournalBase::FreeRows() {
  // Rows built by placement new are not destroyed when their memory is released, so they are
  // destroyed here first, while the chunks still exist. Each chunk then goes back the way it was
  // obtained, by the flag at the same index in m_chunkMapped.
  for (int32_t i = 0; i < m_rowCount; ++i) RowAt(i).~JournalRow();
  for (size_t c = 0; c < m_chunks.size(); ++c) {
    if (m_chunkMapped[c]) {
      HugePageScope::UnmapRegion(m_chunks[c], kChunkBytes);
    } else {
      ::operator delete(m_chunks[c]);
    }
  }
  m_chunks.clear();
  m_chunkMapped.clear();
  m_rowCount = 0;
}

void JournalBase::RemoveAllRows() {
  FreeRows();
  m_lastRowId = 0;
  // Entry 0, the states of a new row, must stay: StatesIndex compares with it first and returns 0
  // for it. Every other index handed out before is invalid from here on.
  m_states.resize(1);
  m_tableRows.RemoveAll();
  m_tableRowsMade = false;
}

void JournalBase::CopyRow(const JournalRow& row, Riga& output) const {
  m_states[row.states].ApplyTo(output);
  output.rowId = row.rowId;
  row.values.CopyRecordTo(output.values);
}

void JournalBase::ShareRow(const JournalRow& row, Riga& output) const {
  m_states[row.states].ApplyTo(output);
  output.rowId = row.rowId;
  output.ShareValues(row.values);
}

// Although const, a call may rebuild the cached list, so first calls from two threads must not
// overlap. The list belongs to the journal: Show, RemoveAllRows and the first call after a change
// empty it, so row pointers must not be kept across them. EditRow lowers the flag when it is
// called, so a change made later through a reference kept from it is missed by a list made in
// between.
const RigaList& JournalBase::GetRows() const {
  if (m_tableRowsMade) return m_tableRows;
  m_tableRows.RemoveAll();
  m_tableRows.Reserve(m_rowCount);
  for (int32_t i = 0; i < m_rowCount; ++i) {
    auto copy = std::make_unique<Riga>();
    CopyRow(RowAt(i), *copy);
    m_tableRows.AppendOwnedRow(std::move(copy));
  }
  m_tableRowsMade = true;
  return m_tableRows;
}

// Appends to the list without clearing it, and also sets the list's own names and shown flag.
// PrepareTable has already made sure that m_conta is not null when it calls this.
ColonnaList& JournalBase::BuildColumns(ColonnaList& columns) {
  const unsigned language = m_conta->GetLanguage();
  const DecimalFormat amount = m_conta->GetFileAmountFormat();
  // Amounts in currency: the base data's decimals with the file's rounding.
  DecimalFormat currency = m_conta->GetBaseData().FormatoImportiDivisa;
  currency.rounding = amount.rounding;
  columns.SetNamesFromResource(language, sid::kViewBase, true);
  columns.SetShown(true);
  for (const JournalColumn& spec : kJournalColumns) {
    Colonna column(language, spec.resId, spec.columnId, MakeType(spec.kind, amount, currency),
                   kColumnWidth);
    column.SetSystem(true);
    columns.AddColumn(column);
  }
  return columns;
}

std::vector<JournalBase::ViewSpec> JournalBase::CommonViews() {
  return {
      {jrn::view::kGrouping, 0, u"Grouping",
       {kGroup, kGr, kAccountGrOriginal, kAccountGrPath, kAccountGrDescription}},
      {jrn::view::kCostCenters, sid::kViewCostCenters, nullptr, {kCc1, kCc2, kCc3}},
      {jrn::view::kSegments, 0, u"Segments",
       {kSegment1, kSegment1 + 1, kSegment1 + 2, kSegment1 + 3, kSegment1 + 4, kSegment1 + 5,
        kSegment1 + 6, kSegment1 + 7, kSegment1 + 8, kSegment1 + 9}},
      {jrn::view::kPeriod, 0, u"Period", {kPeriodYear, kPeriodFourMonths, kPeriodMonth}},
  };
}

// An override must still supply the view jrn::view::kBase, because PrepareTable makes that id the
// current view. An entry with name id 0 needs a literal name, which is used in its place.
std::vector<JournalBase::ViewSpec> JournalBase::TableViews() const {
  std::vector<ViewSpec> views = {
      {jrn::view::kBase, sid::kViewBase, nullptr,
       {kAccountCurrency, kAmountCurrency, kAmount, kDebitCurrency, kDebit, kCreditCurrency, kCredit,
        kBalanceCurrency, kBalance, acc::trans::kVatCode, kVatCodeWithoutSign, kContraAccount,
        kInvoiceStatus, kInvoiceDueDate, kInvoiceDaysPastDue, kInvoiceLastReminder}}};
  for (ViewSpec& view : CommonViews()) views.push_back(std::move(view));
  views.push_back({jrn::view::kComplete, sid::kViewComplete, nullptr, {}, true});
  return views;
}

// The rows given must not be the journal table's own list: PrepareTable empties that list before
// the rows are read.
BDTabDati* JournalBase::CreateTable(const RigaList& rows) {
  BDTabDati* table = PrepareTable();
  if (table == nullptr) return nullptr;
  // A copy shares its values with the row given; a table row's values
  // are whole.
  FillTable(*table, rows.GetCount(), [&rows](int32_t index, std::unique_ptr<Riga>& row) {
    row = std::make_unique<Riga>(*rows.GetAt(index));
    row->MakeValuesWhole();
  });
  return table;
}

BDTabDati* JournalBase::PrepareTable() {
  const std::vector<ViewSpec> views = TableViews();
  QulCartella* file = m_conta != nullptr ? m_conta->GetFile() : nullptr;
  if (file == nullptr) return nullptr;
  BDTabDati* table = file->GetTable(TableIds::kMovementsJournal);
  if (table == nullptr) {
    auto made = std::make_unique<BDTabDati>(file, TableIds::kMovementsJournal);
    table = made.get();
    file->AddUnit(std::move(made));
  }
  // The table is reused when the file already has one, so the rows of an earlier display are
  // dropped here and not added to.
  table->GetRows().RemoveAll();
  table->SetSourceTableId(TableIds::kTransactions);
  table->SetNamesFromResource(sid::kTableJournal);
  table->SetDisplayGroup(jrn::kJournalUnitKind);

  const unsigned language = m_conta->GetLanguage();
  ColonnaList master;
  if (const BDTabDati* transactions = m_conta->GetTransactions()) {
    master = transactions->GetColumns();
  }
  ColonnaList own;
  BuildColumns(own);
  master.AppendColumnsFrom(own);
  // The order matters: everything is hidden, then the base columns are made visible, and each view
  // below starts as a copy of this list. A view therefore shows the base columns without naming
  // them, and its spec lists just the additional ones.
  master.HideAllColumns();
  master.MoveColumn(kGroup, 0);
  for (int column : kBaseColumns) master.SetColumnVisible(column, true);

  TipoVisteList list;
  list.SetDisplayMode(2);
  for (const ViewSpec& spec : views) {
    ColonnaList view(master);
    view.SetViewId(spec.viewId);
    view.SetShown(true);
    view.SetBuiltIn(true);
    if (spec.nameId != 0) {
      view.SetNamesFromResource(language, spec.nameId, true);
    } else {
      view.SetName(CStringW(spec.name), true);
      view.GetPageSetup().SetTitle(CStringW(spec.name));
    }
    if (spec.showAll) {
      for (int i = 0; i < view.GetColumnCount(); ++i) view.GetColumnAt(i)->SetVisible(true);
    }
    for (int column : spec.shown) view.SetColumnVisible(column, true);
    list.SetView(view);
  }
  list.GetMasterColumns() = master;
  list.SetCurrentViewId(jrn::view::kBase);
  table->SetViews(list);
  table->GetViews().SetDisplayMode(2);
  table->GetViews().SetCurrentViewId(jrn::view::kBase);

  return table;
}

// make receives an empty pointer and must set it to a row, as the row is used right after the
// call.
template <class MakeRow>
void JournalBase::FillTable(BDTabDati& table, int32_t count, const MakeRow& make) const {
  RigaList& copies = table.GetRows();
  copies.Reserve(count > 0 ? count : 1);
  IProgress& progress = GetProgress();
  progress.Begin(count, sid::kTextDataPreparation);
  for (int32_t i = 0; i < count; ++i) {
    progress.Step();
    std::unique_ptr<Riga> copy;
    make(i, copy);
    // Set after make, so that they replace the protection and id copied from the journal row: the
    // table numbers its rows itself.
    copy->protection = Riga::kProtected;
    copy->rowId = copies.NextRowId();
    copies.AppendOwnedRow(std::move(copy));
  }
  progress.End();
  if (copies.GetCount() == 0) copies.AppendRow(Riga(), true);
  // The modified flag is cleared once the rows are in, so that filling the table does not count as
  // a change to it. The views are told last, when they can read the finished table.
  table.SetModified(false);
  table.SetProtected(true);
  table.NotifyViews(QulDataUnit::kNoticeRefresh, 0, 0);
}

/*
 * Holds one table of a file: its rows, a second list of memorized rows, the column views and two
 * key slots, each able to index the rows by the text of one column. A typed value is validated,
 * allowed by the file's kind, stored in the row list and then judged by the kind again, which may
 * have it undone. A write that stands sets the modified flag, marks the index of its column stale
 * and notifies the views. Indexes are not updated in place: changes mark them stale and the next
 * key lookup rebuilds them. Removing or renumbering a column also changes the fields in both row
 * lists.
 */
#include "document/BDTabDati.h"

#include <algorithm>
#include <string_view>

#include "document/BDTabDati_p.h"
#include "document/ColonnaList.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "document/TableIds.h"
#include "document/TipoDato.h"
#include "foundation/ContCampo.h"
#include "foundation/Decimal.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/StruCampiChiaviSort.h"
#include "foundation/StruFiltroRighe.h"
#include "foundation/Progress.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

namespace {

// The kind's answers, with the base defaults when the table has no kind.
bool KindAllowsChanging(QulAction* kind, int table, int32_t row, int column) {
  return kind == nullptr || kind->OnCellChanging(table, row, column);
}

// Asked once the value is already in the row; a false answer makes FinishCellChange put the old
// content back.
bool KindAcceptsChange(QulAction* kind, int table, int32_t row, int column) {
  return kind == nullptr || kind->OnCellChanged(table, row, column);
}

}  // namespace

// --- Construction ---

BDTabDati::BDTabDati(QulCartella* file, int32_t id)
    : QulDataUnit(file, id),
      m_rows(std::make_unique<RigaList>()),
      m_memorized(std::make_unique<RigaList>()),
      m_key1(std::make_unique<KeySlot>()),
      m_key2(std::make_unique<KeySlot>()) {
  m_rows->SetListKind(kRowsListKind);
  m_memorized->SetListKind(kMemorizedListKind);
  ColonnaList first;
  first.SetViewId(ColonnaList::kFirstViewId);
  m_views.SetView(first);
  SetProtected(false);
}

BDTabDati::BDTabDati(const BDTabDati& other)
    : QulDataUnit(other),
      m_rows(std::make_unique<RigaList>()),
      m_memorized(std::make_unique<RigaList>()),
      m_key1(std::make_unique<KeySlot>()),
      m_key2(std::make_unique<KeySlot>()) {
  // CopyDataFrom assigns into the lists and slots through their pointers, so the initialisers
  // above must have made them first.
  CopyDataFrom(other);
}

BDTabDati::~BDTabDati() {
  // The views go first: none may outlive the rows it shows.
  DestroyViews();
}

// Copies which columns are keys but not the indexes. The table's own old indexes describe rows
// that have just been replaced, so they are dropped and built again from the new rows when a
// lookup needs them.
void BDTabDati::CopyDataFrom(const BDTabDati& other) {
  m_views = other.m_views;
  *m_rows = *other.m_rows;
  *m_memorized = *other.m_memorized;
  SetProtected(other.IsProtected());
  m_key1->column = other.m_key1->column;
  m_key1->stale = other.m_key1->stale;
  m_key2->column = other.m_key2->column;
  m_key2->stale = other.m_key2->stale;
  DropIndexes();
}

// A unit that is not a table passes on only what the base class copies. Assigning a table to
// itself leaves its rows and indexes alone.
bool BDTabDati::Assign(const QulDataUnit& other) {
  QulDataUnit::Assign(other);
  if (other.IsTable()) {
    const auto* table = dynamic_cast<const BDTabDati*>(&other);
    if (table != nullptr && table != this) CopyDataFrom(*table);
  }
  return true;
}

void BDTabDati::SetModified(bool modified) { SetModified(modified, true); }

// Passing false for markIndexesStale is for callers that know which keys they touched: a cell
// write marks its one column itself, and empty rows added at the end touch no key. The
// one-argument form takes the careful way and marks both slots.
void BDTabDati::SetModified(bool modified, bool markIndexesStale) {
  QulDataUnit::SetModified(modified);
  if (modified && markIndexesStale) MarkIndexesStale();
}

// --- Cells ---

bool BDTabDati::GetCellValue(int32_t row, int column, CStringWBase& output) const {
  return m_rows->GetField(row, column, output);
}

bool BDTabDati::GetEnteredText(int32_t row, int column, CStringWBase& output) const {
  return m_rows->GetEnteredText(row, column, output);
}

// While a TypedTextScope is open for this very cell, the message quotes the text given to the
// scope instead of item, which may have been cleaned up on its way here. A message about another
// cell still quotes item.
void BDTabDati::ReportCellError(unsigned messageId, int32_t row, int column, const CStringW& item) {
  const bool typed = m_typedCell.active && m_typedCell.row == row && m_typedCell.column == column;
  GetMsgMgr()->AddMessage(TipoMessaggio(this, row, column, typed ? m_typedCell.text : item,
                                        TipoDato::GetTableErrorText(messageId), static_cast<int>(messageId)));
}

// The table has room for one typed cell, so scopes on the same table must not overlap: the end of
// the inner one would switch off the text of the outer one as well.
BDTabDati::TypedTextScope::TypedTextScope(BDTabDati& table, int32_t row, int column, const CStringW& typed)
    : m_table(table) {
  m_table.m_typedCell.active = true;
  m_table.m_typedCell.row = row;
  m_table.m_typedCell.column = column;
  m_table.m_typedCell.text = typed;
}

BDTabDati::TypedTextScope::~TypedTextScope() {
  m_table.m_typedCell.active = false;
  m_table.m_typedCell.text.Empty();
}

bool BDTabDati::SetCellValue(int32_t row, int column, const CStringWBase& text) {
  // The typed text is checked and normalised in a reused text of the thread.
  ScratchText value;
  value->Assign(text);
  // Validation may rewrite value, so from here on value is stored and reported, not text. The kind
  // is asked for permission before the old content is kept, so a refusal up to that point leaves
  // nothing to undo.
  if (!ValidateCellInput(row, column, *value)) return false;
  QulAction* kind = GetAction();
  if (!KindAllowsChanging(kind, GetId(), row, column)) return false;

  CellBefore before;
  KeepCell(row, column, before);
  const int code = StoreCellValue(row, column, *value);
  return FinishCellChange(row, column, code, before, true, *value);
}

int BDTabDati::StoreCellValue(int32_t row, int column, const CStringWBase& value) {
  return m_rows->SetField(row, column, value);
}

// Saves what a refused write must restore: the stored value and the typed text beside it. hadRow
// tells a missing row from an empty cell, since both give empty texts but only the second can be
// put back.
void BDTabDati::KeepCell(int32_t row, int column, CellBefore& before) const {
  const Riga* kept = m_rows->GetAt(row);
  before.hadRow = kept != nullptr;
  if (kept == nullptr) {
    before.value->Empty();
    before.entered->Empty();
    return;
  }
  const std::u16string_view value = kept->GetFieldView(column);
  // The view points into the row itself, so the characters are copied before the write changes
  // them.
  before.value->AssignChars(value.data(), static_cast<uint32_t>(value.size()));
  // Most rows have no typed texts at all.
  if (kept->enteredTexts.IsEmpty()) {
    before.entered->Empty();
  } else {
    kept->GetEnteredText(column, *before.entered);
  }
}

// The common end of a cell write: the kind's word after the change, then the
// modified flag, the key index and the notice. A change the kind refuses is
// undone, so the row keeps what the file and the kind's totals know.
bool BDTabDati::FinishCellChange(int32_t row, int column, int writeCode, const CellBefore& before,
                                 bool clearEnteredText, const CStringW& itemText) {
  QulAction* kind = GetAction();
  if (!KindAcceptsChange(kind, GetId(), row, column)) {
    if (before.hadRow) {
      // The undo goes straight to the row list and not through SetCellValue, so the kind is not
      // asked about its own refusal. The flag, the indexes and the views are left alone because
      // the cell ends as it began.
      m_rows->SetField(row, column, *before.value);
      m_rows->SetEnteredText(row, column, *before.entered);
    }
    return false;
  }
  // The typed text belongs to the value just replaced. SetCellValue asks for it to be cleared;
  // SetCellDecimal passes false and leaves it.
  if (clearEnteredText && before.hadRow) {
    // A row without typed texts has none to clear.
    const Riga* written = m_rows->GetAt(row);
    if (written != nullptr && !written->enteredTexts.IsEmpty()) m_rows->SetEnteredText(row, column, CStringW());
  }
  return CompleteCellWrite(row, column, writeCode, itemText);
}

// The last step shared by FinishCellChange and StoreCellDecimal. A failed write changes neither
// the flag nor the indexes; only a row that is too long is reported from here, other codes just
// answer false.
bool BDTabDati::CompleteCellWrite(int32_t row, int column, int writeCode, const CStringW& itemText) {
  if (writeCode != ContCampo::kSetOk) {
    // A row that cannot hold the value must not fail without a word.
    if (writeCode == TipoDato::kErrRowTooLong) {
      ReportCellError(TipoDato::GetTableErrorMessageId(writeCode), row, column, itemText);
    }
    return false;
  }
  // False spares the index of the other key column: with keys on columns 3 and 7, a write to
  // column 3 leaves the index of column 7 valid.
  SetModified(true, false);
  MarkColumnIndexStale(column);
  NotifyViews(kNoticeCell, row, column);
  return true;
}

// Takes the same path as SetCellValue but without ValidateCellInput: the amount goes to the row
// list together with the operation, decimals and rounding, and the kind can still forbid or undo
// the result.
bool BDTabDati::SetCellDecimal(int32_t row, int column, const CStringWBase& amount, int operation,
                               int decimals, int rounding) {
  QulAction* kind = GetAction();
  if (!KindAllowsChanging(kind, GetId(), row, column)) return false;
  CellBefore before;
  KeepCell(row, column, before);
  const int code = m_rows->SetFieldDecimal(row, column, amount, decimals, rounding, operation);
  return FinishCellChange(row, column, code, before, false, CStringW(amount));
}

// Writes without asking the kind before or after, so nothing is kept for an undo. The modified
// flag, the key index and the notice are still handled.
bool BDTabDati::StoreCellDecimal(int32_t row, int column, const CStringWBase& amount,
                                 int operation, int decimals, int rounding) {
  const int code = m_rows->SetFieldDecimal(row, column, amount, decimals, rounding, operation);
  return CompleteCellWrite(row, column, code, CStringW(amount));
}

bool BDTabDati::SetCellDecimal(int32_t row, int column, const Decimal& amount, int operation,
                               int decimals, int rounding) {
  return SetCellDecimal(row, column, amount.ToText(true), operation, decimals, rounding);
}

// The order matters: the kind first cleans the text in place, so its refusal, the column type's
// check and its further checks see the cleaned text. Messages quote that text too, unless a
// TypedTextScope is open for the cell.
bool BDTabDati::ValidateCellInput(int32_t row, int column, CStringWBase& text) {
  const Colonna* definition = GetColumns().FindColumn(column);
  if (definition == nullptr) {
    CStringW item;
    item.SetInt(column, true);
    ReportCellError(TipoDato::GetTableErrorMessageId(TipoDato::kErrFieldNotFound), row, column, item);
    return false;
  }
  QulAction* kind = GetAction();
  if (kind != nullptr) kind->PrepareCellInput(GetId(), column, text);
  // The kind answers with the id of the message to show, and 0 means no objection.
  if (const unsigned refusal = kind != nullptr ? kind->RefuseCellValue(GetId(), column, text) : 0) {
    ReportCellError(refusal, row, column, CStringW(text));
    return false;
  }
  const int code = definition->GetTipoDato().Validate(text);
  if (code != TipoDato::kOk) {
    ReportCellError(TipoDato::GetTableErrorMessageId(code), row, column, CStringW(text));
    return false;
  }
  if (kind != nullptr && !kind->CheckCellInput(GetId(), column, text)) return false;
  // Whether an existing row may take the value is asked only when there is such a row; a missing
  // row passes this test.
  return kind == nullptr || m_rows->GetAt(row) == nullptr || kind->CanChangeCell(GetId(), row, column, text);
}

// Fills a row that need not be in the table yet, so no view is notified and no flag is set.
// reportRow serves only to place the messages.
bool BDTabDati::CheckFieldForRow(Riga& row, int column, const CStringWBase& text, int32_t reportRow,
                                 bool keepSign) {
  CStringW value(text);
  QulAction* kind = GetAction();
  const Colonna* definition = GetColumns().FindColumn(column);
  if (kind != nullptr) {
    // A row read from a file is stored data: the kind's clean-up of typed
    // text may drop a leading "-" from an amount (a double-entry file), but
    // a stored number keeps its sign, else it would book the other way round.
    const int type = definition != nullptr ? definition->GetTipoDato().GetType() : 0;
    // The sign is noted before the clean-up and put back after it: an amount "-120.50" that comes
    // back as "120.50" is stored as "-120.50". keepSign extends this to columns of other types,
    // and a value cleaned away to nothing stays empty.
    const bool negative = (keepSign || type == TipoDato::kNumber || type == TipoDato::kAmount) &&
                          value.GetAt(0) == u'-';
    kind->PrepareCellInput(GetId(), column, value);
    if (negative && value.HasText() && value.GetAt(0) != u'-') value.InsertChar(u'-', 0);
    if (const unsigned refusal = kind->RefuseCellValue(GetId(), column, value)) {
      ReportCellError(refusal, reportRow, column, value);
      return false;
    }
    if (!kind->CheckCellInput(GetId(), column, value)) return false;
  }
  // Starting from this error sends a column without a definition straight to the report below.
  int code = TipoDato::kErrFieldNotFound;
  if (definition != nullptr) {
    code = definition->GetTipoDato().Validate(value);
    if (code == TipoDato::kOk) code = row.SetField(column, value);
  }
  if (code == TipoDato::kOk) return true;
  ReportCellError(TipoDato::GetTableErrorMessageId(code), reportRow, column, value);
  return false;
}

// Both lists are converted, so memorized rows keep the same number format as the table's rows.
void BDTabDati::ReformatDecimalColumn(int column, int decimals, int rounding, bool showZero) {
  m_rows->ReformatDecimalField(column, decimals, rounding, showZero);
  m_memorized->ReformatDecimalField(column, decimals, rounding, showZero);
}

// --- Rows ---

int32_t BDTabDati::GetRowCount() const { return m_rows->GetCount(); }

bool BDTabDati::AppendEmptyRow() { return InsertEmptyRows(m_rows->GetCount(), 1); }

int32_t BDTabDati::GetRowRoom() const { return std::max<int32_t>(0, kMaxRows - m_rows->GetCount()); }

bool BDTabDati::InsertEmptyRows(int32_t index, int32_t count) {
  // A request beyond the room left is refused whole: with room for 3 rows, asking for 5 inserts
  // none.
  if (count < 1 || count > GetRowRoom()) return false;
  const int32_t rows = m_rows->GetCount();
  // An index outside the table means the end: in a table of 10 rows, both -1 and 12 insert at
  // position 10.
  const int32_t position = (index < 0 || index > rows) ? rows : index;
  IProgress& progress = GetProgress();
  progress.Begin(count, StringIds::kPromptRowsToInsert);
  const bool inserted = m_rows->InsertCopies(position, count, Riga(), true);
  // The progress is ended before the result is tested, so a failed insertion does not leave it
  // open.
  progress.End();
  if (!inserted) return false;
  NotifyViews(kNoticeRowsInserted, position, count);
  // Empty rows at the end hold no key and move no row: the indexes stay right.
  SetModified(true, position < rows);
  return true;
}

bool BDTabDati::InsertRowAt(int32_t index, const Riga& row, bool newId) {
  const int32_t rows = m_rows->GetCount();
  const int32_t position = (index < 0 || index > rows) ? rows : index;
  if (!m_rows->InsertRow(position, row, newId)) return false;
  NotifyViews(kNoticeRowsInserted, position, 1);
  // Unlike an empty row, this one may bring key values, so the indexes go stale even when it is
  // added at the end.
  SetModified(true);
  return true;
}

// A message level is not treated as an edit: the views are told, but the modified flag and the
// indexes stay as they are.
bool BDTabDati::SetRowMessageLevel(int32_t row, int32_t level) {
  if (!m_rows->SetMessageLevel(row, level)) return false;
  NotifyViews(kNoticeRowChanged, row, 0);
  return true;
}

bool BDTabDati::FilterRows(const StruFiltroRighe& filter) {
  const bool removed = m_rows->RemoveRowsNotMatching(filter);
  NotifyViews(kNoticeRefresh, 0, 0);
  SetModified(true);
  return removed;
}

// Works on a copy of the criteria, because each key's data type is filled in from the column
// definitions and the caller's criteria must not change. Slots with no column are skipped, and a
// column the table does not know keeps the type the caller gave. Sorting moves rows, so the row
// numbers in the indexes no longer hold.
void BDTabDati::SortRows(const StruCampiChiaviSort& criteria) {
  StruCampiChiaviSort typed(criteria);
  for (int slot = 0; slot < StruCampiChiaviSort::kSlots; ++slot) {
    const int column = typed.keyColumns[slot];
    if (column <= 0) continue;
    if (const Colonna* definition = GetColumns().FindColumn(column)) {
      typed.numeric[slot] = definition->GetType();
    }
  }
  m_rows->Sort(typed);
  NotifyViews(kNoticeRefresh, 0, 0);
  SetModified(true);
}

// The range is clipped to the table: in 10 rows, -3 to 20 looks at rows 0 to 9. An empty table or
// a reversed range answers false.
bool BDTabDati::IsAnyRowProtected(int32_t first, int32_t last) const {
  const int32_t from = std::max<int32_t>(first, 0);
  const int32_t to = std::min<int32_t>(last, m_rows->GetCount() - 1);
  for (int32_t i = from; i <= to; ++i) {
    if (m_rows->GetAt(i)->protection != Riga::kNotProtected) return true;
  }
  return false;
}

// For a table whose rows were copied from another one, finds the row in the source table that the
// given row came from. The answer is -1 when the row, the file or the source is missing, or when
// the table names itself as its source.
int32_t BDTabDati::FindOriginalRow(int32_t row) const {
  const Riga* copy = GetRows().GetAt(row);
  QulCartella* file = GetFile();
  if (copy == nullptr || file == nullptr || GetSourceTableId() == 0) return -1;
  const BDTabDati* source = file->GetTable(GetSourceTableId());
  return source != nullptr && source != this ? source->GetRows().FindSourceRow(*copy) : -1;
}

bool BDTabDati::HasErrorRows() const {
  for (const auto& row : *m_rows) {
    if (row->messageLevel == Riga::kLevelError) return true;
  }
  return false;
}

void BDTabDati::RemoveRowIdentifiers() { m_rows->RemoveFieldAllRows(kRowIdentifierField); }

// --- Keys ---

BDTabDati::KeySlot& BDTabDati::Slot(int which) const { return which == 2 ? *m_key2 : *m_key1; }

// The test for column <= 0 keeps such a number from matching a slot that has no key column set.
// When both slots name the same column, the first one answers.
BDTabDati::KeySlot* BDTabDati::SlotOfColumn(int column) const {
  if (column <= 0) return nullptr;
  if (m_key1->column == column) return m_key1.get();
  if (m_key2->column == column) return m_key2.get();
  return nullptr;
}

// An index built for the former column would find wrong rows, so the slot is stale even if the
// rows have not changed.
void BDTabDati::SetKeyColumn(int column) {
  m_key1->column = column;
  m_key1->stale = true;
}

void BDTabDati::SetKeyColumn2(int column) {
  m_key2->column = column;
  m_key2->stale = true;
}

int BDTabDati::GetKeyColumn() const { return m_key1->column; }
int BDTabDati::GetKeyColumn2() const { return m_key2->column; }

bool BDTabDati::IsKeyIndexStale(int which) const { return Slot(which).stale; }

void BDTabDati::MarkColumnIndexStale(int column) {
  // Both slots may name the same column.
  if (column <= 0) return;
  if (m_key1->column == column) m_key1->stale = true;
  if (m_key2->column == column) m_key2->stale = true;
}

void BDTabDati::MarkIndexesStale() {
  m_key1->stale = true;
  m_key2->stale = true;
}

void BDTabDati::DropIndexes() {
  for (KeySlot* slot : {m_key1.get(), m_key2.get()}) {
    slot->index.reset();
    slot->counts.reset();
  }
}

// Reuses the container if there is one. The counts are thrown away with each rebuild because they
// were taken from the earlier rows; CountRowsWithKey makes them again when asked.
bool BDTabDati::RebuildSlot(KeySlot& slot) const {
  if (!slot.index) slot.index = std::make_unique<TipoChiaviContainer>();
  m_rows->RebuildKeyIndex(*slot.index, slot.column);
  slot.counts.reset();
  slot.stale = false;
  return true;
}

bool BDTabDati::RebuildKeyIndexes(bool force) {
  bool ok = true;
  for (KeySlot* slot : {m_key1.get(), m_key2.get()}) {
    if (slot->column <= 0) continue;
    // The rebuild stands before "&& ok" so that the second slot is rebuilt even if the first one
    // failed.
    if (force || slot->NeedsRebuild()) ok = RebuildSlot(*slot) && ok;
  }
  return ok;
}

// An empty text is never looked up, so rows with an empty key cannot be found this way. A key
// column is answered from its index, which must be brought up to date first; any other column is
// searched for in the rows. On failure row is -1.
bool BDTabDati::FindRowByKey(int column, const CStringWBase& text, int32_t& row) {
  row = -1;
  if (text.IsEmpty()) return false;
  RebuildKeyIndexes(false);
  if (KeySlot* slot = SlotOfColumn(column)) {
    row = slot->index->FindValue(text);
    return row >= 0;
  }
  return m_rows->FindRowByField(column, text, row);
}

// Counts in a key column come from a map filled on the first request: the values "A", "", "B", "A"
// give 2 for "A" and 1 for "B", and the empty cell is left out. Later calls cost one lookup until
// a rebuild drops the map. Other columns are counted in the rows each time.
int32_t BDTabDati::CountRowsWithKey(int column, const CStringWBase& text) {
  if (text.IsEmpty()) return 0;
  RebuildKeyIndexes(false);
  KeySlot* slot = SlotOfColumn(column);
  if (slot == nullptr) return m_rows->CountRowsWithValue(column, text, 0);
  if (!slot->counts) {
    // One pass after each rebuild; the counts agree with the index entries.
    slot->counts = std::make_unique<std::unordered_map<std::u16string, int32_t>>();
    CStringW value;
    for (const auto& r : *m_rows) {
      r->GetField(column, value);
      if (value.HasText()) ++(*slot->counts)[std::u16string(value.View())];
    }
  }
  const auto it = slot->counts->find(std::u16string(text.View()));
  return it == slot->counts->end() ? 0 : it->second;
}

bool BDTabDati::GetValueByKey(int keyColumn, const CStringWBase& keyText, int valueColumn,
                              CStringWBase& output) {
  // The output is emptied before the search, so keyText and output must be different objects. True
  // with an empty output means that the row was found but has no value in valueColumn.
  output.Empty();
  int32_t row = -1;
  if (!FindRowByKey(keyColumn, keyText, row)) return false;
  m_rows->GetField(row, valueColumn, output);
  return true;
}

// The index stays the property of the table, so the pointer must not be kept across changes that
// drop or rebuild it. Any number other than 2 means the first slot; a slot without a column gives
// null.
const TipoChiaviContainer* BDTabDati::GetKeyIndex(int which) {
  KeySlot& slot = Slot(which);
  if (slot.column <= 0) return nullptr;
  if (slot.NeedsRebuild()) RebuildSlot(slot);
  return slot.index.get();
}

// --- Views and columns ---

bool BDTabDati::GetColumnType(int column, TipoDato& output) const {
  return GetColumns().GetColumnType(column, output);
}

bool BDTabDati::GetColumnDecimalFormat(int column, DecimalFormat& output) const {
  return GetColumns().GetColumnDecimalFormat(column, output);
}

void BDTabDati::SetViews(const TipoVisteList& views) { m_views = views; }

// The titles are part of each column list's page setup, so the master list and the views have to
// be set one by one.
void BDTabDati::SetAllViewsTitle(const CStringWBase& title, const CStringWBase& title2) {
  auto setTitles = [&](ColonnaList& view) {
    view.GetPageSetup().SetTitle(title);
    view.GetPageSetup().SetTitle2(title2);
  };
  setTitles(m_views.GetMasterColumns());
  for (int i = 0; i < m_views.GetViewCount(); ++i) setTitles(*m_views.GetViewAt(i));
}

// Deleted columns are still in the edited list, only marked, which is how their values can be
// removed from the rows before the views take over the change.
void BDTabDati::ApplyColumnChanges(const ColonnaList& edited) {
  for (const Colonna& column : edited.GetColumns()) {
    if (!column.IsDeleted()) continue;
    RemoveFieldEverywhere(column.GetColumnId());
  }
  m_views.ApplyColumnChanges(edited);
}

void BDTabDati::RemoveFieldEverywhere(int column) {
  m_rows->RemoveFieldAllRows(column);
  m_memorized->RemoveFieldAllRows(column);
  // The rows copied for Paste rows from this table (or from its memorized
  // texts) lose it too: a field added later may take the same id, and the
  // deleted field's value must not come back in it.
  if (QulCartella* file = GetFile()) {
    StoriaUndo& history = file->GetUndoHistory();
    const BDTabDati* copied = history.GetDeletedRowsTable();
    if (copied == this || (copied != nullptr && copied->GetId() == TableIds::kMemorizedTexts &&
                           copied->GetMemorizedSourceId() == GetId()))
      history.GetDeletedRows().RemoveFieldAllRows(column);
  }
  MarkColumnIndexStale(column);
}

// Both columns are marked: the old one has lost its values and the new one has gained them, and
// either may be a key.
void BDTabDati::MoveFieldEverywhere(int oldId, int newId) {
  m_rows->RenameFieldAllRows(oldId, newId);
  m_memorized->RenameFieldAllRows(oldId, newId);
  MarkColumnIndexStale(oldId);
  MarkColumnIndexStale(newId);
}

// Brings over column definitions, not cell values. Columns below the user range and ids already
// present here are skipped, so no existing definition is replaced, and the new columns start
// hidden.
void BDTabDati::CopyUserColumnsFrom(const BDTabDati& other) {
  ColonnaList list(GetColumns());
  for (const Colonna& column : other.GetColumns().GetColumns()) {
    if (column.GetColumnId() < Colonna::kFirstUserColumnId || list.HasColumn(column.GetColumnId())) {
      continue;
    }
    Colonna copy(column);
    copy.SetVisible(false);
    list.AddColumn(copy);
  }
  m_views.SetView(list);
  ApplyColumnChanges(list);
}

// Refuses an id already in use, since the values of two columns would then share one field; this
// also refuses changing an existing column to its own id.
bool BDTabDati::ChangeColumnId(int oldId, int newId) {
  if (GetColumns().HasColumn(newId)) return false;
  for (KeySlot* slot : {m_key1.get(), m_key2.get()}) {
    // The key follows its column: with a key on 12 and a change from 12 to 20, the slot names 20
    // from here on and is rebuilt at the next lookup.
    if (oldId > 0 && slot->column == oldId) {
      slot->column = newId;
      slot->stale = true;
    }
  }
  // Definitions and row fields must change together, or the views would ask the rows for an id
  // that they do not hold.
  m_views.GetMasterColumns().ChangeColumnId(oldId, newId);
  for (int i = 0; i < m_views.GetViewCount(); ++i) m_views.GetViewAt(i)->ChangeColumnId(oldId, newId);
  MoveFieldEverywhere(oldId, newId);
  return true;
}

#include "importexport/ImportaBase.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "accounting/DatiIvaMovimento.h"
#include "accounting/DatiBaseConta.h"
#include "accounting/MoneyInvariant.h"
#include "accounting/PostingBatch.h"
#include "accounting/RowWorkers.h"
#include "accounting/TipoCampoConParti.h"
#include "accounting/cashbook/ContCassa.h"
#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/OperazioneUndo.h"
#include "document/PassoUndo.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "document/TipoDato.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "doubleentry/TipoContiDoppia.h"
#include "doubleentry/TipoMovDoppia.h"
#include "foundation/Decimal.h"
#include "foundation/ContCampo.h"
#include "foundation/ListaContCampo.h"
#include "foundation/ResString.h"
#include "foundation/Riga.h"
#include "foundation/TableHelpers.h"
#include "importexport/ImportDialogs.h"
#include "importexport/ImportRowCopy.h"
#include "importexport/ImportText.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"
#include "shell/TipoMessaggio.h"

namespace {

constexpr int kImportDateColumn = acc::trans::kDate;
constexpr int kImportDocColumn = acc::trans::kDoc;
constexpr int kImportDescriptionColumn = acc::trans::kDescription;
constexpr int kImportIncomeColumn = 1351;      // Income, or Amount in an income/expense file
constexpr int kImportExpensesColumn = 1352;    // Expenses; Amount in a double-entry file
constexpr int kImportAmountCurrencyColumn = 1371;

struct ImportHeaderAlias {
  std::u16string_view oldName;
  std::u16string_view newName;
  bool doubleEntryOnly;
};

constexpr ImportHeaderAlias kImportHeaderAliases[] = {
    {u"VatPercExempt", u"VatPercentNonDeductible", false},
    {u"VatPercentExempt", u"VatPercentNonDeductible", false},
    {u"AcctDebit", u"AccountDebit", true},
    {u"AcctCredit", u"AccountCredit", true},
    {u"ExchRate", u"ExchangeRate", true},
    {u"ExchCurrency", u"ExchangeCurrency", true},
};

bool ImportRowHasContent(const Riga& row) { return row.values.GetHighestKey() != 0; }

}  // namespace

// --- ImportaBase ---

ImportaBase::ImportaBase(ContBase& kind, const CStringW& fileName, bool clipboard)
    : m_kind(kind), m_fileName(fileName), m_clipboard(clipboard) {}

bool ImportaBase::ReadText(CStringW& text) {
  if (!m_clipboard && m_fileName.IsEmpty()) {
    // Nothing to read is reported as a file that cannot be loaded.
    GetMsgMgr()->showDialog = true;
    GetMsgMgr()->AddMsgIdOnly(StringIds::kMsgFileNotFound);
    return false;
  }
  return ReadImportText(m_fileName, m_clipboard, m_utf8, text);
}

bool ImportaBase::ReadTextTable(ListaContCampo& list) {
  list.Clear();
  CStringW text;
  if (!ReadText(text)) return false;
  ReadTextRecords(text, DetectSeparator(text), list);
  return true;
}

int32_t ImportaBase::CopyRowsFromTable(const BDTabDati& source, BDTabDati& target, bool checkCodes) {
  const ImportRowCopy copy(source, target);
  ImportRefusals refusals;
  int32_t refused = 0;
  const RigaList& sourceRows = source.GetRows();
  m_rows.Reserve(m_rows.GetCount() + sourceRows.GetCount());
  for (int32_t i = 0; i < sourceRows.GetCount(); ++i) {
    const Riga* sourceRow = sourceRows.GetAt(i);
    if (sourceRow == nullptr) continue;
    // A VAT code this book cannot keep: the VAT would be dropped and the
    // whole amount booked without it.
    const std::u16string_view vatCode = sourceRow->GetFieldView(acc::trans::kVatCode);
    if (checkCodes && !vatCode.empty() && !m_kind.GetBaseData().ConIva) {
      refusals.Add(i + 1, 0, sourceRow->GetField(acc::trans::kVatCode), StringIds::kMsgImportVatLost);
      ++refused;
      continue;
    }
    auto row = std::make_unique<Riga>();
    if (!copy.Fill(*sourceRow, i, *row, refusals) ||
        (checkCodes && RefuseUnbookedImportRow(m_kind, *row, i + 1, refusals, RowRoad::kOtherFile))) {
      ++refused;
      continue;
    }
    m_rows.AssignNewRowId(*row);
    m_rows.AppendOwnedRow(std::move(row));
  }
  refusals.Send(&target, StringIds::kSourceRow);
  ReportRowsRefused(&target, refused);
  if (checkCodes) CompleteImportedCurrencies(m_kind, m_rows);
  return refused;
}

void ReportRowsRefused(QulDataUnit* table, int32_t refused) {
  if (refused <= 0) return;
  CStringW count;
  count.SetInt(refused);
  CStringW text = GetResString(StringIds::kMsgImportRowsRefused);
  text.ReplaceAll(CStringW(u"@1"), count);
  // Listed with the refusals it counts, without a message box.
  MsgMgr::NoDialogScope noBox(GetMsgMgr());
  GetMsgMgr()->AddMessage(TipoMessaggio(table, -1, 0, CStringW(), text, static_cast<int>(StringIds::kMsgImportRowsRefused)));
}

std::vector<int32_t> PositionsOfInsertedRows(const RigaList& rows, const std::vector<int32_t>& inserted) {
  std::unordered_map<int32_t, int32_t> positions;
  for (int32_t i = 0; i < rows.GetCount(); ++i) positions.emplace(rows.GetAt(i)->rowId, i);
  std::vector<int32_t> out;
  out.reserve(inserted.size());
  for (int32_t rowId : inserted) out.push_back(positions[rowId]);
  return out;
}

int32_t RowsRefusedAsAdded(ContBase& kind, int table, const RigaList& rows, const std::vector<int32_t>& positions) {
  const ContBase::RowsReadOnce once(kind);
  int32_t refused = 0;
  for (int32_t position : positions) {
    if (!kind.KeepsPostingsOfNewRow(table, position, *rows.GetAt(position))) ++refused;
  }
  return refused;
}

bool ImportaBase::ReadTextRowsFor(BDTabDati* table) {
  CStringW text;
  if (!ReadText(text)) return false;
  m_rows.RemoveAll();
  m_readRefused = table != nullptr ? ReadRowsWithHeaders(table, text, m_kind.IsDoubleEntry(), m_rows) : 0;
  ReportRowsRefused(table, m_readRefused);
  for (int32_t i = 0; i < m_rows.GetCount(); ++i) m_rows.GetAt(i)->sourceIndex = -1;
  return true;
}

void ImportaBase::PushTableRowsUndo(BDTabDati* table, const RigaList& previous, int nameId, bool withHooks) {
  QulCartella* file = m_kind.GetFile();
  if (file == nullptr || table == nullptr || !file->GetUndoHistory().IsEnabled()) return;
  file->SaveProperties();
  std::unique_ptr<PassoUndo> step = PassoUndo::PassoUndoOfFile(file, nameId);
  const int kind = withHooks ? OperazioneUndo::kTableRowsReplacedWithHooks : OperazioneUndo::kTableRowsReplaced;
  step->AddTableOperation(kind, table, -1, 0)->GetRows().Assign(previous);
  file->GetUndoHistory().PushStep(std::move(step));
}

// --- Header aliases and rows ---

void RenameImportHeaderAliases(ContCampo& header, bool doubleEntry) {
  // The first field of each old name, found in one walk of the header's
  // entries (a wide header has thousands).
  int found[std::size(kImportHeaderAliases)] = {};
  CStringW name;
  for (int position = header.NextEntry(ContCampo::kNoEntry); position != ContCampo::kNoEntry;
       position = header.NextEntry(position)) {
    header.ExtractValue(position, name);
    for (size_t a = 0; a < std::size(kImportHeaderAliases); ++a) {
      const ImportHeaderAlias& alias = kImportHeaderAliases[a];
      if (found[a] != 0 || (alias.doubleEntryOnly && !doubleEntry) || name.View() != alias.oldName) continue;
      found[a] = header.GetEntryKey(position);
    }
  }
  for (size_t a = 0; a < std::size(kImportHeaderAliases); ++a) {
    if (found[a] == 0) continue;
    const ImportHeaderAlias& alias = kImportHeaderAliases[a];
    CStringW newName;
    newName.AssignChars(alias.newName.data(), static_cast<uint32_t>(alias.newName.size()));
    header.SetField(found[a], newName);
  }
}

int32_t ReadRowsWithHeaders(BDTabDati* table, const CStringWBase& text, bool doubleEntry, RigaList& rows,
                            ImportHeaderFaults* header, ImportWrittenValues* written) {
  if (table == nullptr) return 0;
  const int32_t before = rows.GetCount();
  ImportTextOrigins origins;
  ReadTextRows(table, text, DetectSeparator(text), rows,
               [doubleEntry](ContCampo& header) { RenameImportHeaderAliases(header, doubleEntry); }, true,
               &origins);
  if (header != nullptr) *header = origins.header;
  ImportRefusals refusals;
  const std::vector<char> refused =
      CheckImportedValues(table, origins, 0, origins.headerFields, rows, before, refusals, 0, written);
  refusals.Send(table);
  return RemoveRefusedRows(rows, before, refused);
}

std::vector<char> CheckImportedValues(BDTabDati* table, const ImportTextOrigins& origins, int32_t originOffset,
                                      int32_t referenceFields, RigaList& rows, int32_t from,
                                      ImportRefusals& refusals, int32_t maxFields, ImportWrittenValues* written) {
  const int32_t count = rows.GetCount() - from;
  std::vector<char> refused(static_cast<size_t>(std::max<int32_t>(count, 0)), 0);
  if (table == nullptr || count <= 0) return refused;
  QulAction* kind = table->GetAction();
  const ColonnaList& columns = table->GetColumns();
  // Each row is checked by itself. For an accounting kind (whose typing
  // rules only read) the rows are shared out among threads; the refusals of
  // each row are taken down and gathered in row order, as one by one.
  auto* accounting = dynamic_cast<ContBase*>(kind);
  // Each date column is read in the order of day and month its dates prove.
  const ImportDateOrders dateOrders = ProveImportDateOrders(columns, rows, from);
  const size_t slots = RowWorkers::SlotsFor(count);
  std::vector<ImportRefusals> taken(slots);
  // With written, each row's values as its line wrote them where reading
  // changed them, gathered with the refusals.
  std::vector<ContCampo> changed(written != nullptr ? slots : 0);
  RowWorkers workers(accounting != nullptr ? RowWorkers::ThreadsFor(accounting->recheckThreads, count) : 1);
  workers.Stream(
      count,
      [&](int32_t i) {
        ImportRefusals& record = taken[static_cast<size_t>(i) % slots];
        record.Clear();
        const size_t at = static_cast<size_t>(originOffset + i);
        const ImportRowOrigin origin = at < origins.rows.size() ? origins.rows[at] : ImportRowOrigin();
        if (RefuseUnreadableLine(origin, referenceFields, record, maxFields)) {
          if (Riga* row = rows.GetAt(from + i)) row->values.Empty();
          refused[static_cast<size_t>(i)] = 1;
          return;
        }
        if (Riga* row = rows.GetAt(from + i)) {
          row->sourceIndex = origin.line > 0 ? origin.line : -1;
          ContCampo* asWritten = written != nullptr ? &changed[static_cast<size_t>(i) % slots] : nullptr;
          if (asWritten != nullptr) *asWritten = row->values;
          if (!NormalizeImportedRowWhole(table, columns, kind, 1, true, origin.line, *row, record, &dateOrders)) {
            refused[static_cast<size_t>(i)] = 1;
          } else if (asWritten != nullptr) {
            KeepChangedFields(*asWritten, row->values);
          }
        }
      },
      [&](int32_t first, int32_t last) {
        for (int32_t i = first; i < last; ++i) {
          const size_t slot = static_cast<size_t>(i) % slots;
          refusals.Append(taken[slot]);
          if (written == nullptr || refused[static_cast<size_t>(i)] != 0) continue;
          if (const Riga* row = rows.GetAt(from + i); row != nullptr && row->sourceIndex > 0) {
            written->Keep(row->sourceIndex, changed[slot]);
          }
        }
        return true;
      });
  return refused;
}

int32_t RemoveRefusedRows(RigaList& rows, int32_t from, const std::vector<char>& refused) {
  return rows.RemoveRowsIf([&](const Riga&, int32_t position) {
    const int32_t i = position - from;
    return i >= 0 && static_cast<size_t>(i) < refused.size() && refused[static_cast<size_t>(i)] != 0;
  });
}

// --- ImportaMovimenti ---

ImportaMovimenti::ImportaMovimenti(ContBase& kind, const CStringW& fileName, bool clipboard)
    : ImportaBase(kind, fileName, clipboard) {
  if (QulCartella* file = kind.GetFile()) m_params.LoadFromDocument(*file, fileName);
  m_params.fileName = fileName;
}

bool ImportaMovimenti::ImportTextWithHeaders(bool ask) {
  m_utf8 = m_params.utf8;
  BDTabDati* transactions = m_kind.GetTransactions();
  CStringW text;
  if (!ReadText(text)) return false;
  m_rows.RemoveAll();
  m_written.Clear();
  if (transactions != nullptr) {
    // A row comes in as written or not at all: each refusal names the line
    // of the file and the value as written. A header name that is no
    // column, or names one twice, would book rows without their values:
    // nothing is imported.
    ImportHeaderFaults header;
    m_refused = ReadRowsWithHeaders(transactions, text, m_kind.IsDoubleEntry(), m_rows, &header, &m_written);
    if (ReportImportHeaderFaults(transactions, header)) {
      m_rows.RemoveAll();
      return false;
    }
  }
  text.Empty();

  SetPeriodFromRows();

  if (ask && !AskOptions(false)) {
    m_rows.RemoveAll();
    return false;
  }
  return InsertRows();
}

void ImportaMovimenti::SetPeriodFromRows() {
  CStringW smallest;
  CStringW largest;
  bool undated = false;
  for (int32_t i = 0; i < m_rows.GetCount(); ++i) {
    const Riga* row = m_rows.GetAt(i);
    if (row == nullptr) continue;
    const std::u16string_view date = row->values.GetFieldView(kImportDateColumn);
    if (date.empty()) {
      if (ImportRowHasContent(*row)) undated = true;
      continue;
    }
    if (smallest.IsEmpty() || date < smallest.View()) {
      smallest.AssignChars(date.data(), static_cast<uint32_t>(date.size()));
    }
    if (largest.IsEmpty() || date > largest.View()) {
      largest.AssignChars(date.data(), static_cast<uint32_t>(date.size()));
    }
  }
  m_params.startDate = undated ? CStringW() : smallest;
  m_params.endDate = largest;
  m_params.rowCount = m_rows.GetCount();
}

bool ImportaMovimenti::AskOptions(bool withAccountLists) {
  if (!GetQulActionHost()->HasActiveDataWindow()) return false;
  Dlg_ImportaMov_Parametri working(m_params);
  ListaContCampo accountChoices;
  ListaContCampo documentChoices;
  if (withAccountLists) {
    // The typing aid's items (text shown, text inserted) become the dialog's
    // choices (key, text): the inserted text is the account code.
    ListaContCampo smartItems;
    m_kind.FillAccountSmartList(CStringW(), 0, true, true, smartItems);
    for (const ContCampo& item : smartItems) {
      const CStringW code = item.GetField(ContBase::kItemInserted);
      if (code.IsEmpty()) continue;
      CStringW shown = item.GetField(ContBase::kItemShown);
      shown.ReplaceChar(u'\t', u' ');
      ContCampo choice;
      choice.SetField(ListaContCampo::kChoiceKey, code);
      choice.SetField(ListaContCampo::kChoiceText, shown.HasText() ? shown : code);
      accountChoices.Append(std::move(choice));
    }
    m_kind.ListDocumentProposals(CStringW(), documentChoices);
  }
  if (!GetImportDialogs().ShowTransactionOptions(m_kind, working, withAccountLists, accountChoices,
                                                 documentChoices)) {
    return false;
  }
  m_params = working;
  if (QulCartella* file = m_kind.GetFile()) m_params.SaveToDocument(*file, m_fileName);
  return true;
}

int ImportaMovimenti::GetExistingColumns(int* columns) const {
  int count = 0;
  columns[count++] = kImportDateColumn;
  columns[count++] = kImportDocColumn;
  columns[count++] = kImportDescriptionColumn;
  if (m_kind.IsDoubleEntry()) {
    columns[count++] =
        m_kind.GetBaseData().ConMultiDivisa ? kImportAmountCurrencyColumn : kImportExpensesColumn;
  } else {
    columns[count++] = kImportIncomeColumn;
    columns[count++] = kImportExpensesColumn;
  }
  return count;
}

namespace {

// The compared values of a row joined with a separator no value holds.
std::u16string ImportExistingKey(const Riga& row, const int* columns, int count) {
  std::u16string key;
  for (int i = 0; i < count; ++i) {
    key.append(row.values.GetFieldView(columns[i]));
    key.push_back(u'\x1F');
  }
  return key;
}

bool ImportRowHasDateOrAmount(const Riga& row, const int* columns, int count) {
  if (!row.values.GetFieldView(kImportDateColumn).empty()) return true;
  for (int i = 3; i < count; ++i) {
    if (!row.values.GetFieldView(columns[i]).empty()) return true;
  }
  return false;
}

}  // namespace

bool ImportaMovimenti::IsExisting(const Riga& row) const {
  int columns[5];
  const int count = GetExistingColumns(columns);
  if (!ImportRowHasDateOrAmount(row, columns, count)) return false;
  const BDTabDati* transactions = m_kind.GetTransactions();
  if (transactions == nullptr) return false;
  const RigaList& existing = transactions->GetRows();
  for (int32_t i = 0; i < existing.GetCount(); ++i) {
    const Riga* other = existing.GetAt(i);
    if (other == nullptr) continue;
    bool same = true;
    for (int c = 0; c < count && same; ++c) {
      same = other->values.GetFieldView(columns[c]) == row.values.GetFieldView(columns[c]);
    }
    if (same) return true;
  }
  return false;
}

namespace {

// insert() puts the rows in (QulCartella::InsertRows). In a double-entry
// book the sums the rows post (account debit, credit and balance, the
// Totals rows, the debit-credit difference) are gathered as whole units and
// written once after the last row, as a recheck does, instead of each
// amount text being read, added to and written again for every row: the
// cells end with the same values. The row hooks read no sum, so no cell is
// read while its postings wait in the batch.
template <class Insert>
bool InsertWithPostingBatch(ContBase& kind, const Insert& insert) {
  PostingBatch batch;
  const bool batched = kind.IsDoubleEntry() && !kind.HasPostingBatch();
  if (batched) kind.SetPostingBatch(&batch);
  const bool inserted = insert();
  if (batched) {
    kind.SetPostingBatch(nullptr);
    batch.Flush();
  }
  return inserted;
}

}  // namespace

bool InsertImportedRows(ContBase& kind, BDTabDati* table, int undoNameId, const RigaList& rows, bool withUndo,
                        int32_t position) {
  QulCartella* file = kind.GetFile();
  if (file == nullptr) return false;
  return InsertWithPostingBatch(kind, [&] { return file->InsertRows(table, undoNameId, withUndo, rows, position); });
}

bool InsertImportedRows(ContBase& kind, BDTabDati* table, int undoNameId, RigaList&& rows, bool withUndo,
                        int32_t position) {
  QulCartella* file = kind.GetFile();
  if (file == nullptr) return false;
  return InsertWithPostingBatch(
      kind, [&] { return file->InsertRows(table, undoNameId, withUndo, std::move(rows), position); });
}

bool ImportaMovimenti::InsertRows() {
  const CStringW start = m_params.startDate;
  const CStringW end = m_params.endDate;
  if (start.HasText() || end.HasText()) {
    m_rows.RemoveRowsIf([&](const Riga& row, int32_t) {
      const std::u16string_view date = row.values.GetFieldView(kImportDateColumn);
      if (start.HasText() && date < start.View()) return true;
      return end.HasText() && date > end.View();
    });
  }

  BDTabDati* transactions = m_kind.GetTransactions();
  if (transactions == nullptr) return true;
  // A row without any field (an empty line of the text, which a period
  // does not drop when no row has a date) is no transaction: it never goes
  // in, nor makes an undo step of its own.
  m_rows.RemoveRowsIf([](const Riga& row, int32_t) { return row.IsEmpty(); });

  if (m_params.skipExisting && m_rows.GetCount() > 0) {
    // The existing transactions are looked up once; rows of this import are
    // not compared with each other.
    int columns[5];
    const int count = GetExistingColumns(columns);
    std::unordered_set<std::u16string> existing;
    const RigaList& tableRows = transactions->GetRows();
    for (int32_t i = 0; i < tableRows.GetCount(); ++i) {
      if (const Riga* row = tableRows.GetAt(i)) existing.insert(ImportExistingKey(*row, columns, count));
    }
    m_rows.RemoveRowsIf([&](const Riga& row, int32_t) {
      return ImportRowHasDateOrAmount(row, columns, count) &&
             existing.count(ImportExistingKey(row, columns, count)) != 0;
    });
  }

  if (m_params.autocomplete && m_rows.GetCount() > 0) {
    // The completion gives a row in the basic currency the currency of its
    // credit account: a currency the line wrote is kept for the refusal,
    // which refuses a row in another currency than its account's.
    const bool currencies = m_kind.IsDoubleEntry() && m_kind.GetBaseData().ConMultiDivisa;
    std::vector<CStringW> written;
    for (int32_t i = 0; currencies && i < m_rows.GetCount(); ++i) {
      written.push_back(m_rows.GetAt(i)->GetField(dbl::trans::kExchangeCurrency));
    }
    m_kind.CompleteRows(acc::table::kTransactions, m_rows);
    for (size_t i = 0; i < written.size(); ++i) {
      if (written[i].HasText()) m_rows.GetAt(static_cast<int32_t>(i))->SetField(dbl::trans::kExchangeCurrency, written[i]);
    }
  }
  // A row the book would not book is refused here, before anything goes
  // in, as the command import refuses it: named by its line (the origin the
  // reader left in the row) and its value as written.
  const RowRoadEnd roadEnd(m_kind, RowRoad::kImportDialog);
  ImportRefusals refusals;
  m_refused += RefuseUnbookedImportRows(m_kind, m_rows, refusals, RowRoad::kImportDialog, &m_written);
  m_written.Clear();
  refusals.Send(transactions);
  ReportRowsRefused(transactions, m_refused);
  const bool whole = m_refused == 0;
  m_refused = 0;
  if (m_rows.GetCount() == 0) return whole;

  // Each row goes in with the kind's after-row hook; one undo step covers
  // them all, and the views hear of the inserted rows.
  // The rows themselves go into the table: the list is left empty.
  InsertImportedRows(m_kind, transactions, static_cast<int>(StringIds::kUndoImportTransactions), std::move(m_rows));
  return whole;
}

// --- Checks of the command import ---

bool CheckImportedVatValues(ContBase& kind, const Riga& row, int32_t line, ImportRefusals& refusals) {
  using namespace acc::trans;
  // The amount the code splits: a double-entry row's Amount, a cash book's
  // or income/expense file's income or expenses.
  int amount = dbl::trans::kAmount;
  if (!kind.IsDoubleEntry()) {
    amount = row.GetFieldView(acc::cash::kIncome).empty() ? acc::cash::kExpenses : acc::cash::kIncome;
  }
  if (!kind.GetBaseData().ConIva || row.GetFieldView(kVatCode).empty() || row.GetFieldView(amount).empty()) {
    return true;
  }
  DatiIvaMovimento split(&kind);
  // Each value of the split a text may write, with what the code gives: an
  // amount or a rate (compared by value, as a magnitude), or the VAT
  // account (compared by its code). The others of the split are the code's
  // own parameters or marks and are left out.
  const struct {
    int column;
    const CStringW& computed;
    bool account;
  } values[] = {{kVatRate, split.rate, false},          {kVatRateEffective, split.effectiveRate, false},
                {kVatTaxable, split.taxable, false},    {kVatAmount, split.vatAmount, false},
                {kVatCommissionCC, split.cardCommission, false},
                {kVatNonDeductible, split.nonDeductibleVat, false},
                {kVatPosted, split.postedVat, false},   {kVatAccount, split.vatAccount, true}};
  bool written = false;
  for (const auto& value : values) written = written || !row.GetFieldView(value.column).empty();
  if (!written) return true;
  if (!split.Compute(row, row.GetField(amount))) return true;  // the code check names it
  auto magnitude = [](const CStringW& text) {
    const Decimal number = Decimal::FromText(text);
    return number.Sign() < 0 ? number.Negated() : number;
  };
  for (const auto& value : values) {
    const CStringW text = row.GetField(value.column);
    if (text.IsEmpty()) continue;
    const bool same = value.account ? text == value.computed : magnitude(text) == magnitude(value.computed);
    if (same) continue;
    const CStringW shown = value.computed.HasText() ? value.computed : CStringW(value.account ? u"" : u"0");
    refusals.Add(line, value.column, text, StringIds::kMsgImportVatDiffers,
                 GetResString(StringIds::kMsgImportVatDiffers) + CStringW(u" ") + shown);
    return false;
  }
  return true;
}

namespace {

// A multiplier as the conversions read it: empty or zero counts as 1.
Decimal ImportedMultiplier(const CStringW& text) {
  Decimal value = Decimal::FromText(text);
  if (value.IsZero()) value = Decimal::FromInt(1);
  return value;
}

void RefuseNotComputed(ImportRefusals& refusals, int32_t line, const Riga& row, int column, const CStringW& computed) {
  refusals.Add(line, column, row.GetField(column), StringIds::kMsgImportNotComputed,
               GetResString(StringIds::kMsgImportNotComputed) + CStringW(u" ") + computed);
}

}  // namespace

bool CheckImportedCurrencyValues(ContDoppia& book, const Riga& row, const Riga& completed, int32_t line,
                                 ImportRefusals& refusals) {
  using namespace dbl::trans;
  const DatiBaseConta& data = book.GetBaseData();
  if (!data.ConMultiDivisa) return true;
  const CStringW currency = completed.GetField(kExchangeCurrency);
  const bool basic = currency == data.DivisaBase;
  // The multiplier says which way the rate is read; the book's is the rate
  // row's (none for the basic currency).
  const CStringW writtenMultiplier = row.GetField(kExchangeMultiplier);
  if (writtenMultiplier.HasText()) {
    CStringW computed;
    Riga rateRow;
    if (!basic && book.FindCurrencyRateRow(currency, rateRow)) computed = rateRow.GetField(dbl::rate::kMultiplier);
    if (!(ImportedMultiplier(writtenMultiplier) == ImportedMultiplier(computed))) {
      RefuseNotComputed(refusals, line, row, kExchangeMultiplier, computed.IsEmpty() ? CStringW(u"1") : computed);
      return false;
    }
  }
  // The base amount and the rate as the recheck reads the completed row.
  TipoMovDoppia record;
  book.ReadTransactionRow(-1, completed, record);
  if (record.rateWithBasicAmounts) {
    RefuseNotComputed(refusals, line, row, kExchangeRate, CStringW(u"1"));
    return false;
  }
  if (record.rateNotCalculated || record.twoBasicAmounts) {
    RefuseNotComputed(refusals, line, row, kAmount, record.amountFromCurrency);
    return false;
  }
  return true;
}

bool CheckImportedAccountOpening(ContDoppia& book, const Riga& row, int32_t line, ImportRefusals& refusals) {
  using namespace dbl::account;
  if (!book.GetBaseData().ConMultiDivisa) return true;
  const CStringW written = row.GetField(kOpening);
  if (written.IsEmpty() || row.GetFieldView(kAccount).empty()) return true;
  TipoContiDoppia record;
  book.ReadAccountRow(book.GetAccounts(), -1, row, record);
  // A currency or rate the book lacks is the row's own error, named as the
  // grid names it.
  if (record.currencyNotFound || record.rateMissing) return true;
  const DecimalFormat format = book.GetFileAmountFormat();
  const Decimal computed = ContBase::ValueInFormat(record.openingBasic, format);
  if (ContBase::ValueInFormat(written, format) == computed) return true;
  CStringW shown;
  shown.SetDecimal(computed, format.decimals, format.rounding, true);
  RefuseNotComputed(refusals, line, row, kOpening, shown);
  return false;
}

bool CheckImportedTransactionBooks(ContBase& kind, const Riga& row, int32_t line, ImportRefusals& refusals) {
  ContDoppia* doubleEntry = kind.AsContDoppia();
  using namespace dbl::trans;
  // The first column that holds the row's money: its amounts in double
  // entry, its income or expenses in a cash book or income/expense file.
  int money = 0;
  const int doubleEntryColumns[] = {kAmount, kAmountCurrency};
  const int cashColumns[] = {acc::cash::kIncome, acc::cash::kExpenses};
  for (const int column : doubleEntry != nullptr ? doubleEntryColumns : cashColumns) {
    if (money == 0 && !row.GetFieldView(column).empty()) money = column;
  }
  if (money == 0) return true;
  // A row the transaction lock would never book.
  const CStringW& lock = kind.GetBaseData().BloccoRegistrazioni_ActualDate;
  const std::u16string_view date = row.GetFieldView(kDate);
  if (lock.HasText() && !date.empty() && date <= lock.View()) {
    refusals.Add(line, kDate, row.GetField(kDate), StringIds::kMsgImportRowLocked,
                 GetResString(StringIds::kMsgImportRowLocked) + CStringW(u" ") + lock);
    return false;
  }
  // An undated row where the book books none (a date required, or a
  // transaction lock): named by its amount as written.
  if (date.empty() && (lock.HasText() || kind.GetBaseData().DataRegistrazioneObbligatoria)) {
    refusals.Add(line, money, row.GetField(money), StringIds::kMsgIgnoredNoDate);
    return false;
  }
  // A value of the VAT split written otherwise than the code gives it: the
  // book would replace it without a word.
  if (doubleEntry == nullptr) return CheckImportedVatValues(kind, row, line, refusals);
  // An amount that posts on no account.
  if (row.GetFieldView(kAccountDebit).empty() && row.GetFieldView(kAccountCredit).empty()) {
    const int column = row.GetFieldView(kAmount).empty() ? kAmountCurrency : kAmount;
    refusals.Add(line, column, row.GetField(column), StringIds::kMsgImportRowPostsNothing);
    return false;
  }
  // A VAT rate or amount written otherwise than the code gives them: the
  // book would replace it without a word.
  if (!CheckImportedVatValues(kind, row, line, refusals)) return false;
  // A currency the book lacks, or a base amount that cannot be computed.
  Riga completed(row);
  bool currencyUnknown = false;
  if (!doubleEntry->CompleteImportedCurrency(completed, currencyUnknown)) {
    if (currencyUnknown) {
      refusals.Add(line, kExchangeCurrency, row.GetField(kExchangeCurrency), StringIds::kMsgCurrencySymbolNotFound);
    } else {
      refusals.Add(line, kAmountCurrency, row.GetField(kAmountCurrency), StringIds::kMsgBasicAmountMissing);
    }
    return false;
  }
  // A row in another currency than one of its accounts (a base-currency
  // amount on a USD account) posts on neither: read by the book's own row
  // reader, as the grid reads it.
  if (kind.GetBaseData().ConMultiDivisa) {
    // The grid's completion takes the credit account's currency for a row
    // in the basic currency: a currency written in the file is kept, so a
    // row it would change is one in another currency than that account.
    const CStringW writtenCurrency = row.GetField(kExchangeCurrency);
    if (writtenCurrency.HasText() && !(completed.GetField(kExchangeCurrency) == writtenCurrency)) {
      refusals.Add(line, kAccountCredit, row.GetField(kAccountCredit), StringIds::kMsgCreditCurrencyDiffers);
      return false;
    }
    TipoMovDoppia record;
    doubleEntry->ReadTransactionRow(-1, completed, record);
    if (record.debit.currencyDiffers) {
      refusals.Add(line, kAccountDebit, row.GetField(kAccountDebit), StringIds::kMsgDebitCurrencyDiffers);
      return false;
    }
    if (record.credit.currencyDiffers) {
      refusals.Add(line, kAccountCredit, row.GetField(kAccountCredit), StringIds::kMsgCreditCurrencyDiffers);
      return false;
    }
  }
  // A multiplier, rate or base amount written otherwise than the book
  // computes them: the row would be read at a rate the other way round, or
  // kept in error and left out of the VAT summary.
  return CheckImportedCurrencyValues(*doubleEntry, row, completed, line, refusals);
}

namespace {

std::atomic<uint64_t> g_rowRoadRows[std::size(kRowRoads)];

}  // namespace

uint64_t RowRoadRowsChecked(RowRoad road) { return g_rowRoadRows[static_cast<size_t>(road)].load(); }

RowRoadEnd::RowRoadEnd(ContBase& book, RowRoad road) : m_book(book), m_road(road) {
#if defined(QUILLO_TEST_BUILD)
  const MoneyInvariant before = MoneyInvariant::Check(book);
  m_openings = before.OpeningDifference();
  // A book that came to the road with such a finding (kept figures a test
  // left behind, say) is not the road's to answer for.
  m_checked = !before.HasFindingsNoStepMayLeave();
#endif
}

RowRoadEnd::~RowRoadEnd() {
#if defined(QUILLO_TEST_BUILD)
  const char* name = kRowRoads[static_cast<size_t>(m_road)].name;
  if (!m_checked) return;
  const MoneyInvariant after = MoneyInvariant::Check(m_book);
  after.AssertInTestBuild(m_book, name);
  if (kRowRoads[static_cast<size_t>(m_road)].openings) return;
  const Decimal openings = after.OpeningDifference();
  if (!(openings == m_openings)) {
    std::fprintf(stderr, "Openings changed by the rows of %s: the difference was %s, it is %s\n", name,
                 m_openings.ToText(true).ToStdUtf8().c_str(), openings.ToText(true).ToStdUtf8().c_str());
    std::abort();
  }
#endif
}

bool RefuseUnbookedImportRow(ContBase& kind, const Riga& row, int32_t line, ImportRefusals& refusals, RowRoad road) {
  g_rowRoadRows[static_cast<size_t>(road)].fetch_add(1, std::memory_order_relaxed);
  return !CheckImportedTransactionCodes(kind, row, line, refusals);
}

int32_t RefuseUnbookedImportRows(ContBase& kind, RigaList& rows, ImportRefusals& refusals, RowRoad road,
                                 const ImportWrittenValues* written) {
  const int32_t refused = rows.RemoveRowsIf([&](const Riga& row, int32_t) {
    const size_t said = refusals.Items().size();
    if (!RefuseUnbookedImportRow(kind, row, std::max<int32_t>(row.sourceIndex, 0), refusals, road)) return false;
    // Named by the values as the line wrote them, not as read.
    const ContCampo* asWritten = written != nullptr ? written->Find(row.sourceIndex) : nullptr;
    if (asWritten != nullptr) refusals.NameAsWritten(said, *asWritten);
    return true;
  });
  // The rows go in without the origin they carried.
  for (int32_t i = 0; i < rows.GetCount(); ++i) rows.GetAt(i)->sourceIndex = -1;
  CompleteImportedCurrencies(kind, rows);
  return refused;
}

unsigned RefuseCarriedOpening(ContBase& kind, RowRoad road, const CStringW& code, const CStringW& currency) {
  g_rowRoadRows[static_cast<size_t>(road)].fetch_add(1, std::memory_order_relaxed);
  int row = -1;
  if (!kind.FindAccountInAccounts(code, row)) return StringIds::kCardAccountNotFound;
  const BDTabDati* accounts = kind.GetAccounts();
  if (kind.GetBaseData().ConMultiDivisa && accounts != nullptr &&
      !(accounts->GetRows().GetAt(row)->GetField(dbl::account::kCurrency) == currency)) {
    return StringIds::kMsgAccountCurrencyDiffers;
  }
  return 0;
}

namespace {

// File > Merge file refuses the other file's transactions as the imports
// refuse theirs, each named by its row there and its value, then counted.
int32_t RefuseMergedTransactions(ContBase& kind, BDTabDati& table, RigaList& rows) {
  ImportRefusals refusals;
  const int32_t refused = RefuseUnbookedImportRows(kind, rows, refusals, RowRoad::kMergeFile);
  refusals.Send(&table, StringIds::kSourceRow);
  ReportRowsRefused(&table, refused);
  return refused;
}

// A recurring transaction's rows typed into Transactions: refused as the
// imports refuse theirs, each named by its row in the memorized texts, then
// counted; the others come in as one step, checked at the road's end.
bool TakeRecurringRows(ContBase& kind, BDTabDati& table, RigaList& rows,
                       const std::function<bool(RigaList& rows)>& insert) {
  const RowRoadEnd roadEnd(kind, RowRoad::kRecurring);
  ImportRefusals refusals;
  const int32_t refused = RefuseUnbookedImportRows(kind, rows, refusals, RowRoad::kRecurring);
  refusals.Send(&table, StringIds::kSourceRow);
  ReportRowsRefused(&table, refused);
  return !rows.IsEmpty() && insert(rows);
}

[[maybe_unused]] const bool g_recurringRowsInstalled = (Installed<RecurringRowsIn>::Install(&TakeRecurringRows), true);

// The merge ends as every road of rows into a book ends.
std::shared_ptr<void> MergedRowsRoadEnd(ContBase& kind) { return std::make_shared<RowRoadEnd>(kind, RowRoad::kMergeFile); }

// The carries of last year's closing balances end and refuse as the
// roads of rows do.
std::shared_ptr<void> CarriedOpeningsRoadEndOf(ContBase& kind, bool newYear) {
  return std::make_shared<RowRoadEnd>(kind, newYear ? RowRoad::kNewYearOpenings : RowRoad::kUpdateOpenings);
}
unsigned RefuseCarriedOpeningOnRoad(ContBase& kind, bool newYear, const CStringW& code, const CStringW& currency) {
  return RefuseCarriedOpening(kind, newYear ? RowRoad::kNewYearOpenings : RowRoad::kUpdateOpenings, code, currency);
}

// Installed when the program starts, for every book the merge reaches.
[[maybe_unused]] const bool g_mergeRefusalInstalled =
    (Installed<MergedTransactionsRefusal>::Install(&RefuseMergedTransactions),
     Installed<MergedRowsEnd>::Install(&MergedRowsRoadEnd), Installed<CarriedOpeningsEnd>::Install(&CarriedOpeningsRoadEndOf),
     Installed<CarriedOpeningRefusal>::Install(&RefuseCarriedOpeningOnRoad), true);

}  // namespace

void CompleteImportedCurrencies(ContBase& kind, RigaList& rows) {
  ContDoppia* doubleEntry = kind.AsContDoppia();
  if (doubleEntry == nullptr || !kind.GetBaseData().ConMultiDivisa) return;
  bool currencyUnknown = false;
  for (int32_t i = 0; i < rows.GetCount(); ++i) doubleEntry->CompleteImportedCurrency(*rows.GetAt(i), currencyUnknown);
}

bool CheckImportedTransactionCodes(ContBase& kind, const Riga& row, int32_t line, ImportRefusals& refusals) {
  bool known = true;
  const TipoCampoConParti segments = kind.MakeSegmentSplitter();
  // The code found in Accounts, or (where a category may stand) in
  // Categories, as the recheck looks it up.
  auto checkAccount = [&](int column, unsigned id, bool inAccounts, bool inCategories) {
    const CStringW entered = row.values.GetField(column);
    if (entered.IsEmpty()) return;
    CStringW code;
    segments.GetPart(entered, 0, code);
    if (code.IsEmpty()) return;
    int tableId = 0;
    int found = -1;
    kind.FindAccount(code, tableId, found);
    if (found >= 0 && ((inAccounts && tableId == acc::table::kAccounts) ||
                       (inCategories && tableId == acc::table::kCategories))) {
      return;
    }
    if (inAccounts && tableId != acc::table::kAccounts && kind.FindAccountInAccounts(code, found)) return;
    refusals.Add(line, column, entered, id);
    known = false;
  };
  if (kind.IsDoubleEntry()) {
    checkAccount(dbl::trans::kAccountDebit, StringIds::kMsgDebitNotFound, true, false);
    checkAccount(dbl::trans::kAccountCredit, StringIds::kMsgCreditNotFound, true, false);
  } else {
    checkAccount(acc::cash::kAccount, StringIds::kMsgAccountNotFound, true, false);
    // A cash book's category names a category; an income/expense file's
    // an account or a category.
    checkAccount(acc::cash::kCategory, StringIds::kMsgCategoryNotFound, !kind.IsCashBook(), true);
  }
  // The segments of those codes and the cost centres, as the recheck looks
  // them up: a row naming one the book lacks would keep its amount out of
  // that segment or cost centre.
  if (known) {
    std::vector<CStringW> missing;
    const int doubleEntryColumns[2] = {dbl::trans::kAccountDebit, dbl::trans::kAccountCredit};
    const int cashColumns[2] = {acc::cash::kAccount, acc::cash::kCategory};
    for (const int column : kind.IsDoubleEntry() ? doubleEntryColumns : cashColumns) {
      const CStringW entered = row.values.GetField(column);
      if (entered.IsEmpty() || !kind.CheckCodeSegments(entered, missing)) continue;
      refusals.Add(line, column, entered, StringIds::kMsgSegmentNotFound);
      known = false;
    }
  }
  static constexpr int kCostCentres[3] = {acc::trans::kCc1, acc::trans::kCc2, acc::trans::kCc3};
  static constexpr char16_t kPrefixes[3] = {u'.', u',', u';'};
  for (int n = 0; n < 3; ++n) {
    const CStringW entered = row.values.GetField(kCostCentres[n]);
    if (entered.IsEmpty()) continue;
    CStringW code = entered;
    StripNumberSign(code, kPrefixes[n]);
    int tableId = 0;
    int found = -1;
    if (code.GetLength() < 2 || kind.FindAccount(code, tableId, found)) continue;
    refusals.Add(line, kCostCentres[n], entered, StringIds::kMsgCc1NotFound + n);
    known = false;
  }
  if (!CheckImportedTransactionBooks(kind, row, line, refusals)) known = false;
  const CStringW written = row.values.GetField(acc::trans::kVatCode);
  if (written.HasText()) {
    CStringW code = written;
    StripNumberSign(code, 0);
    BDTabDati* codes = kind.GetVatCodes();
    int32_t found = -1;
    if (code.HasText() && (codes == nullptr || !codes->FindRowByKey(acc::vatcode::kVatCode, code, found))) {
      refusals.Add(line, acc::trans::kVatCode, written, StringIds::kMsgVatCodeNotFound);
      known = false;
    }
  }
  return known;
}

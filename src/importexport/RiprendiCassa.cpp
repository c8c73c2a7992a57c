/*
 * Takes the transactions of a cash book over into the accounting file at hand, either movement by
 * movement or summed by category and period. RunOver checks the source, asks for the choices and
 * hands on to TakeOver, which builds cash book rows in m_rows, reshapes them for double entry or
 * income/expense, completes them, takes out those refused and inserts the rest. Working fields in
 * the rows carry the source row number and the group key between these steps, and TakeOver strips
 * them before completion. The cash book has to stay open until TakeOver returns, since its rows
 * are read through pointers.
 */
#include "importexport/RiprendiCassa.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "accounting/AccountCodes.h"
#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "accounting/DatiBaseConta.h"
#include "accounting/RowWorkers.h"
#include "accounting/cashbook/ContCassa.h"
#include "accounting/cashbook/TipoMovCassa.h"
#include "document/BDTabDati.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/TableHelpersDocument.h"
#include "doubleentry/DoubleEntryIds.h"
#include "foundation/ContCampo.h"
#include "foundation/DateUtil.h"
#include "foundation/Decimal.h"
#include "foundation/ListaContCampo.h"
#include "foundation/Progress.h"
#include "foundation/ResString.h"
#include "foundation/Riga.h"
#include "foundation/TableHelpers.h"
#include "foundation/RigaList.h"
#include "importexport/ImportCommand.h"
#include "importexport/ImportDialogs.h"
#include "importexport/ImportRowCopy.h"
#include "importexport/ImportText.h"
#include "importexport/ImportSourceFile.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

namespace {

// The same column numbers serve to read the cash book's rows and to write the rows made for the
// target.
constexpr int kTakeOverDate = acc::trans::kDate;
constexpr int kTakeOverDoc = acc::trans::kDoc;
constexpr int kTakeOverDescription = acc::trans::kDescription;
constexpr int kTakeOverNotes = acc::trans::kNotes;
constexpr int kTakeOverDocLink = acc::trans::kDocLink;
constexpr int kTakeOverCc[3] = {acc::trans::kCc1, acc::trans::kCc2, acc::trans::kCc3};
constexpr int kTakeOverVatCode = acc::trans::kVatCode;
constexpr int kTakeOverVatPercentCc = acc::trans::kVatPercentCC;                         // 1113
constexpr int kTakeOverVatNonDeductible = acc::trans::kVatPercentNonDeductible;          // 1116
// One pair of bounds serves both for clearing the user columns and for filling them again, so that
// the two steps cover the same fields.
constexpr int kTakeOverFirstUserColumn = 4096;
constexpr int kTakeOverLastUserColumn = 8192;
// Rows between two progress steps.
constexpr int32_t kTakeOverProgressChunk = 4096;

// The messages the last take-over left in the list; the next one takes them
// out before it starts, and nothing else.
std::vector<TipoMessaggio>& TakeOverOwnMessages() {
  // Static, because the importer object lasts for a single import while this list has to survive
  // until the next one.
  static std::vector<TipoMessaggio> messages;
  return messages;
}

// Compares by content, as the remembered messages are copies and have no identity in common with
// those in the list.
bool SameTakeOverMessage(const TipoMessaggio& a, const TipoMessaggio& b) {
  return a.unit == b.unit && a.row == b.row && a.column == b.column && a.helpTopic == b.helpTopic &&
         a.item.View() == b.item.View() && a.text.View() == b.text.View();
}

void ForgetTakeOverMessages() {
  std::vector<TipoMessaggio>& own = TakeOverOwnMessages();
  if (own.empty()) return;
  // Each remembered copy accounts for one message at most. With two equal copies remembered and
  // three equal messages in the list, two go and the third stays.
  std::vector<bool> used(own.size(), false);
  GetMsgMgr()->RemoveMessagesIf([&](const TipoMessaggio& message) {
    for (size_t i = 0; i < own.size(); ++i) {
      if (!used[i] && SameTakeOverMessage(own[i], message)) {
        used[i] = true;
        return true;
      }
    }
    return false;
  });
  own.clear();
}

// The newest messages, added since the list held `before` of them.
void RememberTakeOverMessages(size_t before) {
  MsgMgr* messages = GetMsgMgr();
  std::vector<TipoMessaggio>& own = TakeOverOwnMessages();
  own.clear();
  const size_t count = messages->GetCount();
  // Counts back from the newest message: with 3 before and 5 now, n takes 0 and 1. The sum on the
  // left avoids count - before, which would wrap round to a huge unsigned number if the list had
  // become shorter.
  for (size_t n = 0; n + before < count; ++n) {
    if (const TipoMessaggio* message = messages->GetMessage(n)) own.push_back(*message);
  }
}

// Progress in chunks of rows: one step per row.
class TakeOverProgress {
 public:
  TakeOverProgress(int32_t rows, unsigned textId) { GetProgress().Begin(rows, textId); }
  // Reports the rows short of a full chunk, then ends the progress on whichever way the scope is
  // left. With 10000 rows, two steps of 4096 go out on the way and 1808 here.
  ~TakeOverProgress() {
    if (m_pending > 0) GetProgress().Step(m_pending);
    GetProgress().End();
  }
  // A copy would end the same progress a second time.
  TakeOverProgress(const TakeOverProgress&) = delete;
  TakeOverProgress& operator=(const TakeOverProgress&) = delete;
  void Row() {
    if (++m_pending == kTakeOverProgressChunk) {
      GetProgress().Step(m_pending);
      m_pending = 0;
    }
  }

 private:
  int32_t m_pending = 0;
};

// The length is passed along because a view need not end with a null character.
CStringW TakeOverText(std::u16string_view view) {
  CStringW text;
  text.AssignChars(view.data(), static_cast<uint32_t>(view.size()));
  return text;
}

// The row of the category in the cash book's categories or accounts table;
// null when the reader did not find it.
const Riga* TakeOverCategoryRow(ContCassa& cashBook, const TipoMovCassa& record) {
  if (record.categoryRow < 0) return nullptr;
  const BDTabDati* table = cashBook.GetAccountTable(record.categoryTable);
  return table != nullptr ? table->GetRows().GetAt(record.categoryRow) : nullptr;
}

Decimal TakeOverAmount(std::u16string_view text) { return Decimal::FromText(TakeOverText(text)); }

// The rows of the list whose fields of the range are taken again, by XML
// name, from the columns of the source table for the target table; a row
// with a value the target cannot hold as it stands is taken out, its
// refusals taken down. Answers the rows taken out.
int32_t TakeOverRemapUserColumns(const BDTabDati& source, BDTabDati& target, RigaList& rows,
                                 ImportRefusals& refusals) {
  const ImportRowCopy copy(source, target, kTakeOverFirstUserColumn, kTakeOverLastUserColumn);
  return rows.RemoveRowsIf([&](Riga& row, int32_t) {
    // Fill reads from this copy while it writes into the row. The range is emptied first, so that
    // a cash book column without a counterpart does not leave its value under a number that may
    // mean another column in the target.
    Riga original;
    original.values = row.values;
    row.values.RemoveFieldRange(kTakeOverFirstUserColumn, kTakeOverLastUserColumn);
    // The source row field counts from 1 and Fill takes an index from 0, so this has to run while
    // the working fields are still in the rows. Answering true takes the row out.
    return !copy.Fill(original, original.GetFieldInt(RiprendiCassa::kSourceRowField) - 1, row, refusals);
  });
}

// The total of a transaction in the amount format of this file, or empty
// with a refusal when the format would round it.
CStringW TakeOverBookedAmount(const Decimal& amount, const DecimalFormat& format, int32_t line, int column,
                              ImportRefusals& refusals, bool& whole) {
  // The flag is needed beside the text, since an empty result alone does not tell a refused amount
  // from a zero one.
  whole = true;
  CStringW text = amount.Format(format, false);
  // The text is read back and compared: 10.005 written with two decimals no longer equals the
  // amount and is refused. Zero is let through first, as its text may be empty.
  if (amount.Sign() == 0 || Decimal::FromText(text) == amount) return text;
  whole = false;
  CStringW message = GetResString(StringIds::kMsgImportDecimals);
  CStringW decimals;
  decimals.SetInt(format.decimals);
  message.ReplaceAll(CStringW(u"@1"), decimals);
  refusals.Add(line, column, amount.ToText(true),
               StringIds::kMsgImportDecimals, message);
  return CStringW();
}

// A code cleaned with a "-" in front, for the cost centres of an expense
// whose sign follows the amount.
void TakeOverMarkCostCentres(Riga& row) {
  for (int column : kTakeOverCc) {
    const std::u16string_view code = row.GetFieldView(column);
    if (code.empty()) continue;
    row.SetField(column, CleanAccountCode(TakeOverText(code), true));
  }
}

// The row's texts move into a new row of the list, with the list's next
// row id; the row is left empty.
void TakeOverAppendTaking(RigaList& list, Riga& row) {
  auto owned = std::make_unique<Riga>();
  owned->TradeContents(row);
  owned->rowId = list.NextRowId();
  list.AppendOwnedRow(std::move(owned));
}

// Expects an array of three codes.
bool TakeOverHasCostCentre(const CStringW* costCentres) {
  return costCentres[0].HasText() || costCentres[1].HasText() || costCentres[2].HasText();
}

}  // namespace

RiprendiCassa::RiprendiCassa(ContBase& kind, const CStringW& fileName) : ImportaBase(kind, fileName, false) {}

// Opens the cash book by name and closes it after RunOver, because the rows are read from the open
// file right up to the insertion. Without an active data window, or when the file does not open,
// nothing is changed and the answer is false.
bool RiprendiCassa::Run() {
  if (!GetQulActionHost()->HasActiveDataWindow()) return false;
  ImportSourceFile source(m_kind.GetFile());
  QulCartella* cashBook = source.Open(m_fileName);
  if (cashBook == nullptr) return false;
  const bool result = RunOver(*cashBook);
  source.Close();
  return result;
}

// The same for a cash book the caller has already open. The null test comes first, as the pointer
// is dereferenced below.
bool RiprendiCassa::Run(QulCartella* cashBook) {
  if (!GetQulActionHost()->HasActiveDataWindow()) return false;
  ImportSourceFile source(m_kind.GetFile());
  if (cashBook == nullptr || source.Use(cashBook) == nullptr) return false;
  return RunOver(*cashBook);
}

bool RiprendiCassa::RunOver(QulCartella& cashBookFile) {
  // The cast gives null when the file's action is not an accounting one, and the kind is asked
  // before it is used as a cash book. Either failure ends in the message with the file's name.
  ContBase* cashKind = dynamic_cast<ContBase*>(cashBookFile.GetAction());
  ContCassa* cashBook = cashKind != nullptr && cashKind->IsCashBook() ? cashKind->AsContCassa() : nullptr;
  if (cashBook == nullptr) {
    GetMsgMgr()->showDialog = true;
    GetMsgMgr()->AddMsgIdItem(nullptr, cashBookFile.GetFileName(), StringIds::kMsgNotCashBook);
    return false;
  }
  QulCartella* file = m_kind.GetFile();
  if (file == nullptr) return false;
  // The choices are kept under this file's own name.
  const CStringW ownName = file->GetFileName();
  m_params.LoadFromFile(*file, ownName);
  if (const BDTabDati* cashRows = cashBook->GetTransactions()) {
    // Set after the stored choices are loaded, so that the dates shown are those of this cash
    // book.
    m_params.firstCashDate = MinColumnValue(cashRows->GetRows(), kTakeOverDate, false);
    m_params.lastCashDate = MaxColumnValue(cashRows->GetRows(), kTakeOverDate);
  }
  ListaContCampo accounts;
  ListaContCampo documents;
  FillAccountChoices(accounts);
  FillDocumentChoices(documents);
  // The dialog edits a copy: cancelling leaves both m_params and the choices stored in the file as
  // they were. Accepted choices are stored before the take-over, so they are kept even when rows
  // are refused.
  DlgCD_RiprendiCassa_Parametri working(m_params);
  if (!GetImportDialogs().ShowCashTakeOver(m_kind, working, accounts, documents)) return false;
  m_params = working;
  m_params.StoreInFile(*file, ownName);
  return TakeOver(*cashBook);
}

// Lists the accounts first, then the categories, skipping rows without a code. Field 1 holds the
// bare code, field 3 the code, a tab and the description.
void RiprendiCassa::FillAccountChoices(ListaContCampo& choices) const {
  for (const BDTabDati* table : {m_kind.GetAccounts(), m_kind.GetCategories()}) {
    if (table == nullptr) continue;
    for (const auto& row : table->GetRows()) {
      const std::u16string_view code = row->GetFieldView(acc::account::kAccount);
      if (code.empty()) continue;
      ContCampo item;
      item.SetField(1, TakeOverText(code));
      CStringW shown = TakeOverText(code);
      shown.AppendChar(u'\t');
      shown.Append(TakeOverText(row->GetFieldView(acc::account::kDescription)));
      item.SetField(3, shown);
      choices.Append(item);
    }
  }
}

// Offers a single choice, the greatest document number in use plus one: 41 gives 42. The sum is
// made in 64 bits, since adding one to the greatest 32-bit number would overflow.
void RiprendiCassa::FillDocumentChoices(ListaContCampo& choices) const {
  const int32_t greatest = MaxColumnIntOfTable(m_kind.GetTransactions(), kTakeOverDoc);
  const CStringW next = CStringW::FromAscii(std::to_string(static_cast<int64_t>(greatest) + 1).c_str());
  ContCampo item;
  item.SetField(1, next);
  item.SetField(3, next);
  choices.Append(item);
}

// The order of the steps matters: conversion needs the working fields, completion must not see
// them, and the refusal check judges the completed rows. False means that at least one row was
// refused, though the others have been inserted by then.
bool RiprendiCassa::TakeOver(ContCassa& cashBook) {
  MsgMgr* messages = GetMsgMgr();
  // Only what the previous take-over reported goes; earlier steps of this
  // import (opening the cash book, say) keep their messages.
  ForgetTakeOverMessages();
  messages->showDialog = true;
  // Counted after the old messages are gone. Taken earlier, the number would be too high, and
  // RememberTakeOverMessages would miss some of the new ones.
  const size_t before = messages->GetCount();

  m_rows.RemoveAll();
  m_refused = 0;
  if (m_params.grouping == DlgCD_RiprendiCassa_Parametri::kGroupingNone) {
    RowsOneByOne(cashBook);
  } else {
    RowsGrouped(cashBook);
  }
  if (m_kind.IsDoubleEntry()) {
    // This and the income/expense branch replace m_rows with rows in the target's columns and add
    // their refusals to m_refused.
    MakeDoubleEntryRows(cashBook);
  } else if (m_kind.IsIncomeExpense()) {
    MakeIncomeExpenseRows(cashBook);
  } else {
    // A cash book takes the rows as built, its own user columns by name.
    if (BDTabDati* transactions = m_kind.GetTransactions()) {
      if (const BDTabDati* cashRows = cashBook.GetTransactions()) {
        ImportRefusals refusals;
        m_refused = TakeOverRemapUserColumns(*cashRows, *transactions, m_rows, refusals);
        refusals.Send(transactions, StringIds::kSourceRow);
      }
    }
  }
  for (int32_t i = 0; i < m_rows.GetCount(); ++i) {
    Riga* row = m_rows.GetAt(i);
    // The row of the cash book names a refusal of the row made from it.
    if (const int32_t source = row->GetFieldInt(kSourceRowField); source > 0) row->sourceIndex = source;
    // The last reader of these fields is just above. Left in, they would go into the book along
    // with the row.
    row->values.RemoveField(kSortKeyField);
    row->values.RemoveField(kGroupKeyField);
    row->values.RemoveField(kMemberKeyField);
    row->values.RemoveField(kSourceRowField);
  }
  CompleteRows();
  // A row this book would not book (dated in its locked period, on an
  // account it lacks ...) is refused as every import refuses it.
  const RowRoadEnd roadEnd(m_kind, RowRoad::kCashBookTakeOver);
  ImportRefusals refusals;
  // Added to the count, because the conversion may have refused rows already.
  m_refused += RefuseUnbookedImportRows(m_kind, m_rows, refusals, RowRoad::kCashBookTakeOver);
  refusals.Send(m_kind.GetTransactions(), StringIds::kSourceRow);
  ReportRowsRefused(m_kind.GetTransactions(), m_refused);
  if (BDTabDati* transactions = m_kind.GetTransactions(); transactions != nullptr && m_rows.GetCount() > 0) {
    InsertImportedRows(m_kind, transactions, static_cast<int>(StringIds::kUndoImportCashTransactions),
                       std::move(m_rows));
  }
  // Leaves the list empty in both cases, after the move as well as when there was nothing to
  // insert.
  m_rows.RemoveAll();
  // Comes last, so that the messages of completion, refusal and insertion are remembered too.
  RememberTakeOverMessages(before);
  return m_refused == 0;
}

namespace {

// The cash book's transactions the record's dates take (blank rows never).
std::vector<const Riga*> TakeOverSourceRows(ContCassa& cashBook, const DlgCD_RiprendiCassa_Parametri& params,
                                            std::vector<int32_t>& indexes) {
  std::vector<const Riga*> rows;
  const BDTabDati* table = cashBook.GetTransactions();
  if (table == nullptr) return rows;
  const std::u16string_view start = params.startDate.View();
  const std::u16string_view end = params.endDate.View();
  const RigaList& all = table->GetRows();
  rows.reserve(static_cast<size_t>(all.GetCount()));
  indexes.reserve(static_cast<size_t>(all.GetCount()));
  for (int32_t i = 0; i < all.GetCount(); ++i) {
    const Riga* row = all.GetAt(i);
    if (row == nullptr || row->values.IsEmpty()) continue;
    const std::u16string_view date = row->GetFieldView(kTakeOverDate);
    // Dates are compared as text and both ends belong to the period. An empty date sorts before
    // any start, so an undated row drops out once a start is set, but stays when only an end is.
    if (!start.empty() && date < start) continue;
    if (!end.empty() && date > end) continue;
    rows.push_back(row);
    indexes.push_back(i);
  }
  return rows;
}

// VatCode and the VAT columns go when this file keeps no VAT and the cash
// book does.
bool TakeOverDropsVat(const ContBase& kind, const ContCassa& cashBook) {
  return !kind.GetBaseData().ConIva && cashBook.GetBaseData().ConIva;
}

void TakeOverRemoveVat(Riga& row) {
  row.values.RemoveField(kTakeOverVatCode);
  row.values.RemoveField(kTakeOverVatPercentCc);
  row.values.RemoveField(kTakeOverVatNonDeductible);
}

}  // namespace

// Makes one row for each movement taken, as a copy with the category and notes adjusted, so that
// the cash book's own rows stay unchanged. The result still has cash book columns; TakeOver
// converts it afterwards.
void RiprendiCassa::RowsOneByOne(ContCassa& cashBook) {
  std::vector<int32_t> indexes;
  const std::vector<const Riga*> source = TakeOverSourceRows(cashBook, m_params, indexes);
  const bool dropVat = TakeOverDropsVat(m_kind, cashBook);
  const auto count = static_cast<int32_t>(source.size());
  TakeOverProgress progress(count, 0);
  m_rows.Reserve(count);
  // The rows are made on several threads, each in its place, and appended
  // in order: the cash book is only read (its key indexes made fresh
  // first, so that the threads only look them up).
  cashBook.RebuildKeyIndexes(false);
  if (BDTabDati* rates = cashBook.GetExchangeRates()) rates->RebuildKeyIndexes(false);
  std::vector<std::unique_ptr<Riga>> made(source.size());
  const auto makeRow = [&](int32_t n) {
    // One record per thread, used again from row to row: threads sharing a record would overwrite
    // each other's reading.
    thread_local TipoMovCassa record;
    const Riga& row = *source[static_cast<size_t>(n)];
    cashBook.ReadTransactionRow(indexes[static_cast<size_t>(n)], row, record);
    auto taken = std::make_unique<Riga>();
    taken->values = row.values;
    taken->values.RemoveField(kTakeOverNotes);
    taken->values.RemoveField(kTakeOverDocLink);
    // Notes: the row's total as the cash book computed it.
    taken->SetField(kTakeOverNotes, record.amount.HasText() ? record.amount
                                                            : TakeOverText(row.GetFieldView(acc::cash::kAmountField)));
    if (const Riga* category = TakeOverCategoryRow(cashBook, record)) {
      // A second category on the category's row takes the place of the code in the movement; when
      // it is empty, the movement keeps its own.
      const std::u16string_view category2 = category->GetFieldView(acc::cash::kCategory2);
      if (!category2.empty()) taken->SetField(acc::cash::kCategory, TakeOverText(category2));
    }
    if (dropVat) TakeOverRemoveVat(*taken);
    // Counts from 1, so that the first row, index 0, is stored as 1 and a missing field, read as
    // 0, means no source row.
    taken->values.SetFieldInt(kSourceRowField, indexes[static_cast<size_t>(n)] + 1);
    // No lock is needed: the vector has its full size beforehand and each call writes to its own
    // place.
    made[static_cast<size_t>(n)] = std::move(taken);
  };
  RowWorkers workers(RowWorkers::ThreadsFor(0, count));
  workers.Run(count, makeRow);
  // Ids are given here, not in the workers, so that they follow the cash book's order. The
  // progress counter is unguarded too and is moved on this thread alone.
  for (std::unique_ptr<Riga>& row : made) {
    row->rowId = m_rows.NextRowId();
    m_rows.AppendOwnedRow(std::move(row));
    progress.Row();
  }
}

// Sums the movements that share category, VAT, cost centres and period end. A single pass finds or
// opens the group of each movement, then the groups are sorted and appended with their totals.
void RiprendiCassa::RowsGrouped(ContCassa& cashBook) {
  std::vector<int32_t> indexes;
  const std::vector<const Riga*> source = TakeOverSourceRows(cashBook, m_params, indexes);
  const bool dropVat = TakeOverDropsVat(m_kind, cashBook);
  // The grouping choice is itself the number of months in a period; TakeOver handles the value for
  // no grouping before coming here.
  const int months = m_params.grouping;
  const bool onePerAccount = m_params.onePerAccount;
  const CStringW totalText = GetResString(StringIds::kTextTotalImported);
  TakeOverProgress progress(static_cast<int32_t>(source.size()), StringIds::kTextDataPreparation);

  struct Group {
    std::unique_ptr<Riga> row;
    std::u16string sortKey;
    Decimal income;
    Decimal expenses;
  };
  std::vector<Group> groups;
  // Holds positions, not pointers, because the vector moves its groups when it grows.
  std::unordered_map<std::u16string, size_t> byKey;
  TipoMovCassa record;
  std::u16string key;
  CStringW lastDate;
  CStringW periodEnd;
  for (size_t n = 0; n < source.size(); ++n) {
    const Riga& row = *source[n];
    progress.Row();
    cashBook.ReadTransactionRow(indexes[n], row, record);
    // The period end of the row's date; rows are mostly in date order.
    const std::u16string_view date = row.GetFieldView(kTakeOverDate);
    // The period end is worked out again only when the date differs from the row before. Undated
    // rows get an empty one and so can share a group.
    if (date != lastDate.View() || n == 0) {
      lastDate = TakeOverText(date);
      periodEnd = date.empty() ? CStringW() : GetPeriodEndInYear(lastDate, months);
    }
    const Riga* categoryRow = TakeOverCategoryRow(cashBook, record);
    CStringW categoryCode = record.categoryCode;
    if (categoryRow != nullptr) {
      const std::u16string_view category2 = categoryRow->GetFieldView(acc::cash::kCategory2);
      if (!category2.empty()) categoryCode = TakeOverText(category2);
    }
    // With VAT dropped these parts are empty in the key as well, so that movements differing only
    // in VAT fall into one group.
    const std::u16string_view vatCode = dropVat ? std::u16string_view() : row.GetFieldView(kTakeOverVatCode);
    const std::u16string_view vatNonDeductible =
        dropVat ? std::u16string_view() : row.GetFieldView(kTakeOverVatNonDeductible);
    const std::u16string_view vatPercentCc = dropVat ? std::u16string_view() : row.GetFieldView(kTakeOverVatPercentCc);

    // The parts are kept apart by "$", empty ones included, so that a code in the first cost
    // centre does not match the same code in the second. Category F on account 510 with VAT code
    // V, cost centre P and period end E gives F$510$V$$$P$$$E. Without one row per account, the
    // place of 510 stays empty.
    key.clear();
    key.append(categoryCode.View());
    key.push_back(u'$');
    if (onePerAccount) key.append(record.categoryText.View());
    for (std::u16string_view part : {vatCode, vatNonDeductible, vatPercentCc, row.GetFieldView(kTakeOverCc[0]),
                                     row.GetFieldView(kTakeOverCc[1]), row.GetFieldView(kTakeOverCc[2]),
                                     periodEnd.View()}) {
      key.push_back(u'$');
      key.append(part);
    }

    const Decimal income = TakeOverAmount(row.GetFieldView(acc::cash::kIncome));
    const Decimal expenses = TakeOverAmount(row.GetFieldView(acc::cash::kExpenses));
    auto found = byKey.find(key);
    if (found != byKey.end()) {
      Group& group = groups[found->second];
      // Income and expenses are summed apart and netted later by the conversion: 100 in and 30 out
      // become 70 there.
      group.income += income;
      group.expenses += expenses;
      continue;
    }
    // The first movement of its group: the group row is a copy of it.
    auto made = std::make_unique<Riga>();
    made->values = row.values;
    if (dropVat) TakeOverRemoveVat(*made);
    // The document number belongs to the first movement alone, not to the sum.
    made->values.RemoveField(kTakeOverDoc);
    made->SetField(kTakeOverDate, periodEnd);
    made->SetField(acc::cash::kCategory, categoryCode);
    CStringW description = totalText;
    if (onePerAccount) {
      description.AppendChar(u' ');
      description.Append(record.categoryText);
      description.AppendChar(u' ');
      if (categoryRow != nullptr) {
        description.Append(TakeOverText(categoryRow->GetFieldView(acc::account::kDescription)));
      }
    }
    made->SetField(kTakeOverDescription, description);
    // Also marks the row as a group for MakeDoubleEntryRows. The key holds separators in any case,
    // so it is not empty even when all its parts are.
    made->SetField(kGroupKeyField, TakeOverText(key));
    // A refusal of the group therefore names its first movement.
    made->values.SetFieldInt(kSourceRowField, indexes[n] + 1);

    // Sort key: period end, ".A.", the category's position, then the other
    // parts of the group.
    Group group;
    group.sortKey.append(periodEnd.View());
    group.sortKey.append(u".A.");
    char position[24];
    // Zeros in front make the text sort like the number: row 7 becomes 000000007 and comes before
    // 000000012. A category not found gets nines and sorts behind the others of its period.
    std::snprintf(position, sizeof position, "%09d.%03d", record.categoryRow < 0 ? 999999999 : record.categoryRow,
                  record.categoryRow < 0 ? 0 : record.categoryTable);
    for (const char* c = position; *c != 0; ++c) group.sortKey.push_back(static_cast<char16_t>(*c));
    for (std::u16string_view part : {categoryCode.View(), record.categoryText.View(), vatNonDeductible,
                                     row.GetFieldView(kTakeOverCc[0]), row.GetFieldView(kTakeOverCc[1]),
                                     row.GetFieldView(kTakeOverCc[2]), vatCode, vatPercentCc}) {
      group.sortKey.push_back(u'.');
      group.sortKey.append(part);
    }
    group.row = std::move(made);
    group.income = income;
    group.expenses = expenses;
    // The size before the push is the position the new group is about to take.
    byKey.emplace(key, groups.size());
    groups.push_back(std::move(group));
  }

  // The sums with the cash book's amount format; a zero sum leaves the
  // field empty.
  const DecimalFormat format = cashBook.GetFileAmountFormat();
  // Positions are sorted, not the groups with their rows and sums. The sort is stable, so groups
  // with equal keys stay in order of first appearance.
  std::vector<size_t> order(groups.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return groups[a].sortKey < groups[b].sortKey; });
  m_rows.Reserve(static_cast<int32_t>(groups.size()));
  for (size_t index : order) {
    Group& group = groups[index];
    group.row->SetField(acc::cash::kIncome, group.income.Format(format, false));
    group.row->SetField(acc::cash::kExpenses, group.expenses.Format(format, false));
    m_rows.AppendRow(*group.row, true);
  }
}

// Turns the cash book rows in m_rows into double entry rows between the chosen account and the
// category. If either transactions table is missing, the list is emptied, so that no unconverted
// row gets inserted.
void RiprendiCassa::MakeDoubleEntryRows(ContCassa& cashBook) {
  BDTabDati* transactions = m_kind.GetTransactions();
  const BDTabDati* cashRows = cashBook.GetTransactions();
  if (transactions == nullptr || cashRows == nullptr) {
    m_rows.RemoveAll();
    return;
  }
  const DatiBaseConta& data = m_kind.GetBaseData();
  const bool multiCurrency = data.ConMultiDivisa;
  CStringW currency;
  if (multiCurrency) {
    // The currency is that of the chosen account; if the account is not found, it stays empty.
    int row = -1;
    if (m_kind.FindAccountRow(m_kind.GetAccounts(), m_params.account, row)) {
      currency = m_kind.GetAccounts()->GetRows().GetAt(row)->GetField(acc::account::kCurrency);
    }
  }
  const DecimalFormat format = m_kind.GetFileAmountFormat();
  const bool ccSignFollowsAmount = cashBook.GetBaseData().segnoCCisSegnoImporto;
  const ImportRowCopy copy(*cashRows, *transactions);
  TakeOverProgress progress(m_rows.GetCount(), StringIds::kTextDataPreparation);

  // The rows are made on several threads, each in its place (the copy's
  // refusals taken down with it); then, in order, the refusals are sent
  // and the rows kept are appended.
  struct Made {
    std::unique_ptr<Riga> row;  // null: not kept
    bool refused = false;
    // Kept with the row, as a list shared by the workers would need a lock and would mix up the
    // order of the messages.
    ImportRefusals refusals;
  };
  std::vector<Made> rows(static_cast<size_t>(m_rows.GetCount()));
  const auto makeRow = [&](int32_t i) {
    Riga& row = *m_rows.GetAt(i);
    Made& out = rows[static_cast<size_t>(i)];
    // The category, amounts, group mark and cost centres are read out before the range below is
    // removed, which keeps cash book columns from being copied by name into the new row. Each
    // worker changes only the row at its own index.
    const CStringW category = row.GetField(acc::cash::kCategory);
    const Decimal income = TakeOverAmount(row.GetFieldView(acc::cash::kIncome));
    const Decimal expenses = TakeOverAmount(row.GetFieldView(acc::cash::kExpenses));
    const bool groupRow = !row.GetFieldView(kGroupKeyField).empty();
    CStringW costCentres[3];
    for (int c = 0; c < 3; ++c) costCentres[c] = row.GetField(kTakeOverCc[c]);
    row.values.RemoveFieldRange(1300, 1999);
    const int32_t line = row.GetFieldInt(kSourceRowField);
    auto newRow = std::make_unique<Riga>();
    newRow->sourceIndex = line;
    if (!copy.Fill(row, line - 1, *newRow, out.refusals)) {
      out.refused = true;
      return;
    }
    // A chosen document number replaces the one copied; with none chosen, the copied one stays.
    if (m_params.document.HasText()) newRow->SetField(kTakeOverDoc, m_params.document);

    const Decimal net = income - expenses;
    // The posted amount carries no sign; the sides tell the direction. Income 100 against expenses
    // 130 nets to -30, so 30 is debited on the category and credited on the account. A net of 70
    // is debited on the account instead.
    const bool expense = net.Sign() < 0;
    bool whole = true;
    const CStringW amount = TakeOverBookedAmount(expense ? net.Negated() : net, format, line,
                                                 multiCurrency ? dbl::trans::kAmountCurrency : dbl::trans::kAmount,
                                                 out.refusals, whole);
    if (!whole) {
      out.refused = true;
      return;
    }
    // A movement without a category would post on the account only.
    if (amount.HasText() && category.IsEmpty()) {
      // The refusal points to the side on which the category would have stood.
      out.refusals.Add(line, expense ? dbl::trans::kAccountDebit : dbl::trans::kAccountCredit, CStringW(),
                       StringIds::kMsgTakeOverNoCategory);
      out.refused = true;
      return;
    }
    // The amount loses its minus here, so where the cash book lets cost centres follow the sign of
    // the amount, the minus moves to their codes.
    if (expense && TakeOverHasCostCentre(costCentres) && ccSignFollowsAmount) TakeOverMarkCostCentres(*newRow);
    if (amount.HasText()) {
      newRow->SetField(dbl::trans::kAccountDebit, expense ? category : m_params.account);
      newRow->SetField(dbl::trans::kAccountCredit, expense ? m_params.account : category);
      if (multiCurrency) {
        newRow->SetField(dbl::trans::kExchangeCurrency, currency);
        newRow->SetField(dbl::trans::kAmountCurrency, amount);
      } else {
        newRow->SetField(dbl::trans::kAmount, amount);
      }
    }
    // Without an amount, a single movement is kept as a row without accounts, for its date and
    // texts. A group that nets to nothing, say 100 in and 100 out, is left out and does not count
    // as refused.
    if (amount.HasText() || !groupRow) out.row = std::move(newRow);
  };
  RowWorkers workers(RowWorkers::ThreadsFor(0, m_rows.GetCount()));
  workers.Run(m_rows.GetCount(), makeRow);

  RigaList made;
  made.Reserve(m_rows.GetCount());
  ImportRefusals refusals;
  for (Made& out : rows) {
    progress.Row();
    refusals.Append(out.refusals);
    // Counted after the workers are done, as m_refused is shared and has no lock.
    if (out.refused) ++m_refused;
    if (out.row == nullptr) continue;
    out.row->rowId = made.NextRowId();
    made.AppendOwnedRow(std::move(out.row));
  }
  refusals.Send(transactions, StringIds::kSourceRow);
  m_rows.Swap(made);
}

// Turns the cash book rows into income/expense rows with one signed amount on the chosen account.
// It works in order on a single thread, so the refusals go straight into one list. A missing table
// empties m_rows here too.
void RiprendiCassa::MakeIncomeExpenseRows(ContCassa& cashBook) {
  BDTabDati* transactions = m_kind.GetTransactions();
  const BDTabDati* cashRows = cashBook.GetTransactions();
  if (transactions == nullptr || cashRows == nullptr) {
    m_rows.RemoveAll();
    return;
  }
  const DecimalFormat format = m_kind.GetFileAmountFormat();
  // The minus is put on the codes only when the two files differ: if this file also lets the cost
  // centres follow the sign of the amount, marking them would apply it twice.
  const bool markCostCentres =
      cashBook.GetBaseData().segnoCCisSegnoImporto && !m_kind.GetBaseData().segnoCCisSegnoImporto;
  const ImportRowCopy copy(*cashRows, *transactions);
  TakeOverProgress progress(m_rows.GetCount(), 0);

  RigaList made;
  made.Reserve(m_rows.GetCount());
  ImportRefusals refusals;
  Riga newRow;
  CStringW costCentres[3];
  for (int32_t i = 0; i < m_rows.GetCount(); ++i) {
    progress.Row();
    const Riga& row = *m_rows.GetAt(i);
    const Decimal income = TakeOverAmount(row.GetFieldView(acc::cash::kIncome));
    const Decimal expenses = TakeOverAmount(row.GetFieldView(acc::cash::kExpenses));
    for (int c = 0; c < 3; ++c) costCentres[c] = row.GetField(kTakeOverCc[c]);
    // The row object is used again, and a refused row leaves it filled: without this, its fields
    // would show up in the next row.
    newRow.values = ContCampo();
    const int32_t line = row.GetFieldInt(kSourceRowField);
    newRow.sourceIndex = line;
    bool whole = copy.Fill(row, line - 1, newRow, refusals);
    const Decimal net = income - expenses;
    const CStringW amount =
        whole ? TakeOverBookedAmount(net, format, line, acc::cash::kIncome, refusals, whole) : CStringW();
    if (!whole) {
      ++m_refused;
      continue;
    }
    if (m_params.document.HasText()) newRow.SetField(kTakeOverDoc, m_params.document);
    // The net goes into the income column with its sign, so an expense of 30 is written as -30.
    // The expenses column is cleared, since a value copied there would count a second time.
    newRow.SetField(acc::cash::kIncome, amount);
    newRow.values.RemoveField(acc::cash::kExpenses);
    newRow.SetField(acc::cash::kAccount, m_params.account);
    if (net.Sign() < 0 && TakeOverHasCostCentre(costCentres) && markCostCentres) TakeOverMarkCostCentres(newRow);
    TakeOverAppendTaking(made, newRow);
  }
  refusals.Send(transactions, StringIds::kSourceRow);
  // The new rows take the place of the old, which go when made leaves its scope.
  m_rows.Swap(made);
}

void RiprendiCassa::CompleteRows() {
  if (m_rows.GetCount() > 0) m_kind.CompleteRows(TableIds::kTransactions, m_rows);
}

// Answers false also when the user cancels the dialog, not just when the file cannot be used or
// rows are refused.
bool ImportCashBookTakeOver(ContBase& kind, const ImporterCall& call) {
  RiprendiCassa importer(kind, call.fileName);
  return importer.Run();
}

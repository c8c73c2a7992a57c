// The transaction imports from another accounting file (ImportaMovimenti):
// double entry into double entry, income/expense into income/expense, and
// income/expense into double entry.

#include <cstdint>
#include <string_view>

#include "accounting/AccountCodes.h"
#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "accounting/cashbook/ContCassa.h"
#include "accounting/cashbook/TipoMovCassa.h"
#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "doubleentry/DoubleEntryIds.h"
#include "foundation/ContCampo.h"
#include "foundation/Decimal.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/TableHelpers.h"
#include "importexport/ImportCommand.h"
#include "importexport/ImportRowCopy.h"
#include "importexport/ImportSourceFile.h"
#include "importexport/ImportText.h"
#include "importexport/ImportaBase.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

namespace {

// The other file, opened or taken as it is; none after the document
// manager's message.
QulCartella* OpenTransactionSource(ImportSourceFile& source, QulCartella* file, const CStringW& fileName) {
  return file != nullptr ? source.Use(file) : source.Open(fileName);
}

// The source is of the kind asked for, else the message with its name.
ContBase* CheckTransactionSource(ImportSourceFile& source, bool doubleEntry, unsigned messageId) {
  ContBase* kind = source.GetKind();
  if (kind != nullptr && (doubleEntry ? kind->IsDoubleEntry() : kind->IsIncomeExpense()) &&
      kind->GetTransactions() != nullptr) {
    return kind;
  }
  GetMsgMgr()->showDialog = true;
  GetMsgMgr()->AddMsgIdItem(nullptr, source.GetName(), messageId);
  return nullptr;
}

}  // namespace

bool ImportaMovimenti::FromDoubleEntryFile(bool ask, QulCartella* file) {
  BDTabDati* transactions = m_kind.GetTransactions();
  if (transactions == nullptr) return false;
  ImportSourceFile source(m_kind.GetFile());
  if (OpenTransactionSource(source, file, m_fileName) == nullptr) return false;
  ContBase* other = CheckTransactionSource(source, true, StringIds::kMsgNotDoubleEntryFile);
  if (other == nullptr) return false;  // the source closes with the object
  m_rows.RemoveAll();
  // A row naming an account, category or VAT code this book does not have
  // would post one side only: it stays out with the rows not whole.
  const int32_t refused = CopyRowsFromTable(*other->GetTransactions(), *transactions, true);
  source.Close();
  return AskAndInsertRows(ask) && refused == 0;
}

bool ImportaMovimenti::FromIncomeExpenseFile(bool ask, QulCartella* file) {
  BDTabDati* transactions = m_kind.GetTransactions();
  if (transactions == nullptr) return false;
  ImportSourceFile source(m_kind.GetFile());
  if (OpenTransactionSource(source, file, m_fileName) == nullptr) return false;
  ContBase* other = CheckTransactionSource(source, false, StringIds::kMsgNotIncomeExpenseFile);
  if (other == nullptr) return false;
  m_rows.RemoveAll();
  // A row naming an account, category or VAT code this book does not have
  // would post one side only: it stays out with the rows not whole.
  const int32_t refused = CopyRowsFromTable(*other->GetTransactions(), *transactions, true);
  source.Close();
  return AskAndInsertRows(ask) && refused == 0;
}

bool ImportaMovimenti::FromIncomeExpenseToDoubleEntry(bool ask, QulCartella* file) {
  BDTabDati* transactions = m_kind.GetTransactions();
  if (transactions == nullptr) return false;
  ImportSourceFile source(m_kind.GetFile());
  if (OpenTransactionSource(source, file, m_fileName) == nullptr) return false;
  ContBase* other = CheckTransactionSource(source, false, StringIds::kMsgNotIncomeExpenseFile);
  ContCassa* incomeExpense = other != nullptr ? other->AsContCassa() : nullptr;
  if (incomeExpense == nullptr) return false;

  m_rows.RemoveAll();
  const BDTabDati& sourceTable = *incomeExpense->GetTransactions();
  // The columns of the amounts and accounts (1350 to 1499) are made from
  // the row's total below; the others are copied as they stand.
  const ImportRowCopy before(sourceTable, *transactions, 1, 1349);
  const ImportRowCopy after(sourceTable, *transactions, 1500);
  const DecimalFormat format = m_kind.GetFileAmountFormat();
  const RigaList& sourceRows = sourceTable.GetRows();
  m_rows.Reserve(sourceRows.GetCount());
  ImportRefusals refusals;
  int32_t refused = 0;
  TipoMovCassa record;
  Riga made;
  for (int32_t i = 0; i < sourceRows.GetCount(); ++i) {
    const Riga* row = sourceRows.GetAt(i);
    if (row == nullptr) continue;
    made.values = ContCampo();
    // Both parts are checked, so that every refusal of the row is told.
    const bool whole = before.Fill(*row, i, made, refusals);
    if (!after.Fill(*row, i, made, refusals) || !whole) {
      ++refused;
      continue;
    }
    incomeExpense->ReadTransactionRow(i, *row, record);
    // Income (a total of zero or more) is debited on the account and
    // credited on the category; an expense the other way round.
    const Decimal total = Decimal::FromText(record.amount);
    const bool negative = total.Sign() < 0;
    const Decimal booked = negative ? total.Negated() : total;
    const CStringW amount = booked.Format(format, false);
    if (booked.Sign() != 0 && !(Decimal::FromText(amount) == booked)) {
      // A total with more decimals than this book's amounts would be
      // rounded.
      CStringW text = GetResString(StringIds::kMsgImportDecimals);
      CStringW decimals;
      decimals.SetInt(format.decimals);
      text.ReplaceAll(CStringW(u"@1"), decimals);
      refusals.Add(i + 1, dbl::trans::kAmount, record.amount, StringIds::kMsgImportDecimals, text);
      ++refused;
      continue;
    }
    made.SetField(dbl::trans::kAccountDebit, negative ? record.categoryText : record.accountText);
    made.SetField(dbl::trans::kAccountCredit, negative ? record.accountText : record.categoryText);
    made.SetField(dbl::trans::kAmount, amount);
    const int costCentres[3] = {acc::trans::kCc1, acc::trans::kCc2, acc::trans::kCc3};
    for (int c = 0; c < 3; ++c) {
      const CStringW& code = record.cc[c].code;
      made.SetField(costCentres[c], code.HasText() ? CleanAccountCode(code, record.cc[c].minus) : CStringW());
    }
    // An account or category this book does not have would post one side
    // only.
    if (RefuseUnbookedImportRow(m_kind, made, i + 1, refusals, RowRoad::kOtherFile)) {
      ++refused;
      continue;
    }
    m_rows.AppendRow(made, true);
  }
  source.Close();
  refusals.Send(transactions, StringIds::kSourceRow);
  ReportRowsRefused(transactions, refused);
  CompleteImportedCurrencies(m_kind, m_rows);
  return AskAndInsertRows(ask) && refused == 0;
}

bool ImportaMovimenti::AskAndInsertRows(bool ask) {
  // The period the rows cover (open at the start when a row with content
  // has no date) and their count.
  m_params.startDate = MinColumnValue(m_rows, acc::trans::kDate, true);
  m_params.endDate = MaxColumnValue(m_rows, acc::trans::kDate);
  m_params.rowCount = m_rows.GetCount();
  if (ask && !AskOptions(false)) {
    m_rows.RemoveAll();
    return false;
  }
  return InsertRows();
}

bool ImportDoubleEntryTransactions(ContBase& kind, const ImporterCall& call) {
  ImportaMovimenti importer(kind, call.fileName, false);
  return importer.FromDoubleEntryFile(true, nullptr);
}

bool ImportIncomeExpenseTransactions(ContBase& kind, const ImporterCall& call) {
  ImportaMovimenti importer(kind, call.fileName, false);
  return importer.FromIncomeExpenseFile(true, nullptr);
}

bool ImportIncomeExpenseIntoDoubleEntry(ContBase& kind, const ImporterCall& call) {
  ImportaMovimenti importer(kind, call.fileName, false);
  return importer.FromIncomeExpenseToDoubleEntry(true, nullptr);
}

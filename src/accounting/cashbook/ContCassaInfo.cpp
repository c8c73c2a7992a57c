// ContCassa: the lines of the information pane for the current cell: the
// state of the totals, the row's messages, the F6 hint and, for a
// transaction, every posting the row makes with the balance it reaches; and
// the kind's lines of the "File info" table.

#include "accounting/AccountingIds.h"
#include "accounting/cashbook/ContCassa.h"
#include "accounting/InfoPaneWriter.h"
#include "accounting/cashbook/TipoMovCassa.h"
#include "document/BDTabDati.h"
#include "document/FileInfoBuilder.h"
#include "document/QulCartella.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "shell/InfoPane.h"
#include "shell/StringIds.h"

namespace {

namespace cash = acc::cash;
namespace id = StringIds;

constexpr int kJournalTable = 160;
const CStringW kBlue(u"blue");

// Whether some row of the table is a group or adds into one.
bool HasGroupRows(const BDTabDati* table) {
  // A missing table counts as having no groups. kGroup makes the row a group and kGr names the
  // group it adds into, so either one is enough to stop the scan.
  if (table == nullptr) return false;
  for (int32_t i = 0; i < table->GetRowCount(); ++i) {
    const Riga& row = *table->GetRows().GetAt(i);
    if (row.GetField(acc::account::kGroup).HasText() || row.GetField(acc::account::kGr).HasText()) {
      return true;
    }
  }
  return false;
}

// Stops at the first row with a category and gives false for a missing table. The caller uses it
// to keep the difference between accounts and categories out of the pane while no transaction has
// a category.
bool SomeRowHasCategory(const BDTabDati* table) {
  if (table == nullptr) return false;
  for (int32_t i = 0; i < table->GetRowCount(); ++i) {
    if (table->GetRows().GetAt(i)->GetField(cash::kCategory).HasText()) return true;
  }
  return false;
}

}  // namespace

// Serves three families of tables in turn, the first two ending in their own return: Accounts and
// Categories, then VAT codes, then the tables whose rows read as transactions. When
// ClearPaneForCell gives no table, nothing is written.
void ContCassa::OnCurrentCellChanged(int tableId, int row, int column) {
  BDTabDati* table = ClearPaneForCell(tableId, row);
  if (table == nullptr) return;
  const DatiBaseConta& data = GetBaseData();
  InfoPaneWriter out(GetInfoPane());
  const Riga& stored = *table->GetRows().GetAt(row);

  if (tableId == acc::table::kAccounts || tableId == acc::table::kCategories) {
    TipoContiCassa record;
    ReadAccountRow(table, row, stored, record);
    // One state line at most, the gravest first: a pending recheck hides the error rows, and these
    // hide totals that are not up to date.
    if (data.DeveRicalcolareTutto) {
      out.Red(id::kMsgRecheckNeeded);
    } else if (table->HasErrorRows()) {
      out.Red(id::kMsgErrorsInLines);
    } else if (data.DeveRicalcolareTotali) {
      // Groups of Accounts count too: an income-and-expense file may group
      // its accounts.
      if (HasGroupRows(GetCategories()) || HasGroupRows(GetAccounts())) {
        out.Blue(id::kInfoTotalsNotUpdated);
      } else {
        // Nothing is grouped: the totals kept by the hooks are complete.
        GetBaseData().DeveRicalcolareTotali = false;
      }
    }
    if (data.DifferenzaMovimenti.HasText()) {
      out.Difference(data.DifferenzaMovimenti, id::kInfoAccountsCategoriesDifference);
    }
    // These two messages share one line, and a duplicate code wins. The checks that follow are
    // independent of each other, so a row may add several lines.
    if (record.duplicateCode) {
      out.Red(id::kMsgAccountExists, record.code);
    } else if (record.groupWithCode) {
      out.Red(id::kMsgGroupWithAccount);
    }
    if (record.duplicateGroup) out.Red(id::kMsgGroupExists, record.group);
    if (record.grIsOwnGroup) out.Red(id::kMsgGroupIsGr, record.gr);
    if (record.grNotFound) out.Red(id::kMsgGroupNotFound, record.gr);
    if (record.openingWithoutCode) out.Red(id::kMsgOpeningWithoutAccount);
    if (record.minusInCode) out.Red(id::kMsgMinusIsSegmentSeparator, record.code);
    if (column == acc::account::kOpening || column == acc::account::kBudget) {
      out.Blue(id::kHintInvertSign);
    }
    int32_t groupRow = -1;
    // For a row with account 1000 and Gr 10 this finds the row whose Group is 10, shows that row's
    // description, then the sentence with @CN replaced by 1000 and @GN by 10. A row with neither
    // account nor group gets the description only.
    if (record.gr.HasText() && table->FindRowByKey(acc::account::kGroup, record.gr, groupRow)) {
      out.Text(record.gr, table->GetRows().GetAt(groupRow)->GetField(acc::account::kDescription));
      const bool account = record.code.HasText();
      if (account || record.group.HasText()) {
        CStringW text = GetResString(account ? id::kInfoAccountAddedToGroup
                                             : id::kInfoGroupAddedToGroup);
        text.ReplaceAll(CStringW(u"@CN"), account ? record.code : record.group);
        text.ReplaceAll(CStringW(u"@GN"), record.gr);
        out.Text(CStringW(), text);
      }
    }
    return;
  }
  if (tableId == acc::table::kVatCodes) {
    ShowVatCodeInfo(row, column);
    return;
  }

  // Memorized texts can come from several tables; only those taken from Transactions can be read
  // as a transaction.
  const bool workingCopy = tableId == acc::table::kMemorizedTexts &&
                           table->GetMemorizedSourceId() == acc::table::kTransactions;
  if (tableId != acc::table::kTransactions && tableId != acc::table::kVatReport &&
      tableId != acc::table::kAccountCard && tableId != kJournalTable && !workingCopy) {
    return;
  }
  TipoMovCassa record;
  if (workingCopy) {
    // A memorized row is no transaction yet: without the table's own
    // fields 1026 and 1027, no date, no lock.
    Riga copy(stored);
    copy.RemoveField(1026);
    copy.RemoveField(1027);
    ReadTransactionRow(-1, copy, record);
    // Cleared after the read, which fills the record, and before ShowTransactionErrors gets it.
    record.date.Empty();
    record.ignoredNoDate = false;
    record.ignoredLocked = false;
  } else {
    ReadTransactionRow(row, stored, record);
  }
  if (data.DeveRicalcolareTutto) out.Red(id::kMsgRecheckNeeded);
  // The scan over the transactions comes second in the test, so it runs only when there is a
  // difference to show.
  if (data.DifferenzaMovimenti.HasText() && SomeRowHasCategory(GetTransactions())) {
    out.Difference(data.DifferenzaMovimenti, id::kInfoAccountsCategoriesDifference);
  }
  // The current line goes in and the next free one comes back; storing it keeps the following
  // messages from landing on lines already written.
  out.Line() = ShowTransactionErrors(record, out.Line());
  if (record.balanceError) out.Red(id::kMsgBalanceNotZero, record.balance);
  if (record.accountNotFound) out.Red(id::kMsgAccountNotFound, record.accountCode);
  if (record.categorySegmentsMissing) {
    CStringW missing;
    for (const CStringW& segment : record.missingCategorySegments) {
      // The separator goes in front of every segment but the first: A and B give "A, B".
      if (missing.HasText()) missing.Append(u", ");
      missing.Append(segment);
    }
    out.Red(id::kMsgCategorySegmentNotFound, missing);
  }
  const ContextActionInfo hint = GetContextActionInfo(tableId, row, column);
  if (hint.hint.HasText()) out.Text(CStringW(), hint.hint, kBlue);

  // Writes one line for an account the row posts to; a negative row number means there is none and
  // no line is used. The balance is the one stored in the account's row, not worked out here. An
  // empty amount stays empty instead of being formatted as zero.
  auto posting = [&](int accountTable, int accountRow, const CStringW& amount) {
    if (accountRow < 0) return;
    CStringW code;
    CStringW description;
    CStringW balance;
    GetAccountCell(accountTable, accountRow, acc::account::kAccount, code);
    GetAccountCell(accountTable, accountRow, acc::account::kDescription, description);
    GetAccountCell(accountTable, accountRow, acc::account::kBalance, balance);
    out.Posting(code, description, amount.IsEmpty() ? amount : FormatAmount(Decimal::FromText(amount)),
                balance);
    out.EndLine();
  };
  CStringW amount;
  CStringW currency;
  // The same two texts are handed to each getter in turn, so every posting has to follow its own
  // getter. The currency is received but not shown.
  record.GetAccountAmount(amount);
  posting(acc::table::kAccounts, record.accountRow, amount);
  record.GetCategoryAmount(amount);
  posting(record.categoryTable, record.categoryRow, amount);
  if (data.ConIva) {
    record.GetVatAccountAmounts(amount, currency);
    posting(record.vatAccountTable, record.vatAccountRow, amount);
  }
  // The index selects both the getter and the entry of cc: with i = 1, GetCc2Amounts goes with
  // cc[1].
  for (int i = 0; i < 3; ++i) {
    if (i == 0) record.GetCc1Amounts(amount, currency);
    if (i == 1) record.GetCc2Amounts(amount, currency);
    if (i == 2) record.GetCc3Amounts(amount, currency);
    posting(record.cc[i].table, record.cc[i].row, amount);
  }
  if (data.ConIva && record.vatCode.HasText()) {
    CStringW description;
    BDTabDati* codes = GetVatCodes();
    // A code that is not in the table still gets its line, with an empty description.
    if (codes != nullptr && record.vatCodeRow >= 0) {
      codes->GetCellValue(record.vatCodeRow, acc::vatcode::kDescription, description);
    }
    out.Text(record.vatCode, description);
  }
  out.Line() = AddSegmentInfo(out.Line(), {record.accountText, record.categoryText, record.vatAccount});
}

void ContCassa::AddFileInfo(FileInfoBuilder& builder) {
  AddAccountingInfo(builder);
  const DatiBaseConta& data = GetBaseData();
  if (data.ConMultiDivisa) {
    builder.AddYesNoLine(id::kInfoFixedExchange, data.CambioFissoDivisa2);
    builder.AddTextLine(id::kInfoCurrency2, data.Divisa2);
    builder.AddIntLine(id::kInfoDecimalsCurrency, data.FormatoImportiDivisa.decimals);
    builder.AddIntLine(id::kInfoDecimalsCurrency2, data.FormatoImportiDivisa2.decimals);
    // Multiplier and rate are listed only when the exchange rate is fixed.
    if (data.CambioFissoDivisa2) {
      builder.AddTextLine(id::kInfoCurrency2Multiplier, data.Divisa2_Molt);
      builder.AddTextLine(id::kInfoCurrency2Rate, data.Divisa2_Cambio);
    }
    builder.AddYesNoLine(id::kInfoRateValidFromBasic, data.CambioValidoDivisaBase);
  }
  // Added without a test, so the line is there also when no difference is recorded.
  builder.AddTypedLine(id::kInfoTransactionsDifference, data.DifferenzaMovimenti,
                       FileInfoBuilder::kTypeThousands);
  AddAccountsInfo(builder, GetAccounts());
  AddAccountsInfo(builder, GetCategories());
  AddTransactionsInfo(builder, {acc::trans::kDate, acc::trans::kDescription, cash::kIncome, cash::kExpenses,
                                cash::kCategory, acc::trans::kVatCode});
  if (data.ConIva) AddVatCodesInfo(builder);
  AddExchangeRatesInfo(builder);
}

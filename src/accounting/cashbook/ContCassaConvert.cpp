// Converting a cash book or an income-and-expense file into a new file of
// another accounting type, and making an income-and-expense file from a
// double-entry file. The old file is only read; the new file ends rechecked
// with its views rebuilt. Every amount keeps its side: each account and
// category of the new file ends with the balance it had in the old one.

#include <initializer_list>
#include <memory>

#include "accounting/AccountingIds.h"
#include "accounting/TipoContiBase.h"
#include "accounting/TipoMovBase.h"
#include "accounting/cashbook/ContCassa.h"
#include "accounting/cashbook/FileConversion.h"
#include "document/BDTabDati.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindCatalogue.h"
#include "document/FileKindFactory.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "foundation/ListaContCampo.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "platform/sys/Installed.h"
#include "shell/AppGlobals.h"
#include "shell/MsgMgr.h"
#include "shell/StatusProgress.h"
#include "shell/StringIds.h"

namespace {

namespace account = acc::account;
namespace cash = acc::cash;
namespace trans = acc::trans;

// Passed to CreateConversionDocument as the test of the new file. It accepts cash-book and
// income-and-expense files, since both are a ContCassa.
bool IsCashBookKind(ContBase* kind) { return kind != nullptr && kind->AsContCassa() != nullptr; }
bool IsDoubleEntryKind(ContBase* kind) { return kind != nullptr && kind->AsContDoppia() != nullptr; }

// The side a double-entry account takes in an income-and-expense file.
enum class Side { kNone, kAccount, kCategory };

// Takes a BClass or the result of ClassifyDoubleEntryAccount: 3 and 4 are a category, other
// positive values an account, 0 and below no side.
Side SideOfKind(int kind) {
  if (kind <= 0) return Side::kNone;
  if (kind == 3 || kind == 4) return Side::kCategory;
  return Side::kAccount;
}

// Where a double-entry transaction lands: the amount m (positive income,
// negative expenses) with the account A and the category C, and an optional
// second row of category C2 with income I2.
struct LandedTransaction {
  CStringW amount;
  CStringW account;
  CStringW category;
  CStringW category2;
  CStringW income2;
};

// The signs are seen from the account: a debit brings money in, a credit takes it out. With an
// amount of 100, debit bank and credit sales gives +100 on the bank with category sales; debit
// rent and credit bank gives -100 on the bank with category rent. The members in each braced list
// are amount, account, category, category2 and income2.
LandedTransaction LandTransaction(Side debit, Side credit, const DoubleEntryTransaction& row) {
  const CStringW& t = row.amount;
  const CStringW& td = row.debit.entered;
  const CStringW& tc = row.credit.entered;
  // At most one of these two is true, and both are false for a row that posts no VAT. They matter
  // only where the two sides are of the same sort and either could lead the row.
  const bool vatTurned = row.postsVat && !row.vatSignReversed;
  const bool vatReversed = row.postsVat && row.vatSignReversed;
  LandedTransaction out;
  if (debit == Side::kAccount && credit == Side::kNone) {
    out = {t, td, {}, {}, {}};
  } else if (debit == Side::kAccount && credit == Side::kAccount) {
    // A transfer between two accounts fits in one row, with the second account in the category
    // column. With VAT that is not reversed it is told from the credit side: 100 from B to A
    // becomes -100 with account B and category A, otherwise +100 with account A and category B.
    out = vatTurned ? LandedTransaction{NegatedAmountText(t), tc, td, {}, {}}
                    : LandedTransaction{t, td, tc, {}, {}};
  } else if (debit == Side::kAccount && credit == Side::kCategory) {
    out = {t, td, tc, {}, {}};
  } else if (debit == Side::kNone && credit == Side::kAccount) {
    out = {NegatedAmountText(t), tc, {}, {}, {}};
  } else if (debit == Side::kNone && credit == Side::kCategory) {
    out = {t, {}, tc, {}, {}};
  } else if (debit == Side::kCategory && credit == Side::kAccount) {
    out = {NegatedAmountText(t), tc, td, {}, {}};
  } else if (debit == Side::kCategory && credit == Side::kNone) {
    out = {NegatedAmountText(t), {}, td, {}, {}};
  } else if (debit == Side::kCategory && credit == Side::kCategory) {
    // Two categories without an account need a row each. The first takes the whole amount t, the
    // second the amount of its own side: without VAT, 100 gives -100 for the debit category and
    // then the credit side's amount for the other one. With reversed VAT the credit category comes
    // first.
    out = vatReversed
              ? LandedTransaction{t, {}, tc, td, NegatedAmountText(row.debit.amount)}
              : LandedTransaction{NegatedAmountText(t), {}, td, tc, row.credit.amount};
  }
  // If neither side is known, no branch applies and everything stays empty.
  // TakeOverDoubleEntryRows tests for that.
  return out;
}

// Fields 1350 to 1499 and BClass gone; every other field stays.
void ClearAccountWorkFields(Riga& row) {
  // Field 1013 lies outside the range cleared here and is removed on its own. Whoever needs the
  // BClass has to read it before this call.
  ContBase::ClearTransactionWorkColumns(row);
  row.RemoveField(1013);  // BClass of a double-entry account
}

bool HasTableColumn(const BDTabDati* table, int column) {
  return table != nullptr && table->GetColumns().HasColumn(column);
}

}  // namespace

QulCartella* CreateConversionDocument(const DatiNuovaCartella& params, bool ask,
                                      bool (*isWantedKind)(ContBase* kind)) {
  // The caller gets null on failure and a new file of the wanted kind otherwise, so it need not
  // test the kind again. The refusals of a type add a message, while a file that was not created
  // returns null without one.
  ListaCartelle* documents = GetListaCartelle();
  if (documents == nullptr) return nullptr;
  // A type without a kind is refused before the settings dialog is asked.
  QulCartella probe(params);
  if (CreateFileKind(probe, params.kind) == nullptr) {
    GetMsgMgr()->AddMsgIdOnly(StringIds::kMsgConversionFileNotMade);
    return nullptr;
  }
  QulCartella* created = documents->CreateNewDocument(params, ask);
  if (created == nullptr) return nullptr;
  // With ask the settings dialog lies between the probe and this point, so the kind is tested on
  // the file that was really made. One of the wrong kind is closed again.
  if (!isWantedKind(AccountingKindOf(created))) {
    documents->CloseDocument(created, false);
    GetMsgMgr()->AddMsgIdOnly(StringIds::kMsgConversionFileNotMade);
    return nullptr;
  }
  return created;
}

ContBase* AccountingKindOf(QulCartella* file) {
  // Null for a null file and for a file whose action is not an accounting kind, so callers can
  // chain it onto a creation that may have failed.
  return file != nullptr ? dynamic_cast<ContBase*>(file->GetAction()) : nullptr;
}

ListaContCampo MakeFileTypeChoices(std::initializer_list<TipoCartella& (*)(TipoCartella&)> setters) {
  ListaContCampo choices;
  // Each setter fills a fresh type, so nothing of one choice carries over into the next, and the
  // choices keep the order of the list.
  for (TipoCartella& (*set)(TipoCartella&) : setters) {
    TipoCartella type;
    AddFileTypeChoice(choices, set(type));
  }
  return choices;
}

void FinishConvertedFile(ContBase& made) {
  // The order matters: the lock goes before the recheck works on the rows, and the views are
  // rebuilt last, from rechecked figures.
  made.RemoveTransactionLock(false);
  made.RecheckAll();
  made.RebuildViews(nullptr);
}

CStringW NegatedAmountText(const CStringWBase& amount) {
  // Works on the text, without parsing, so the digits and their decimals stay exactly as they
  // were: "12.50" becomes "-12.50" and back again. An empty text stays empty.
  // TakeOverDoubleEntryRows also uses it to put a "-" before a cost centre code.
  CStringW text(amount);
  if (text.IsEmpty()) return text;
  if (text.GetAt(0) == u'-') {
    text.DeleteFirst();
  } else {
    text.InsertChar(u'-', 0);
  }
  return text;
}

// --- The command ---

QulCartella* ContCassa::ConvertToNewFile() {
  QulCartella* file = GetFile();
  if (file == nullptr || !GetQulActionHost()->HasActiveDataWindow()) return nullptr;
  const ListaContCampo choices = MakeFileTypeChoices(
      {SetFileTypeCashBook, SetFileTypeCashBookVat, SetFileTypeCashBookCurrency2,
       SetFileTypeCashBookVatCurrency2, SetFileTypeIncomeExpense, SetFileTypeIncomeExpenseVat,
       SetFileTypeIncomeExpenseCurrency2, SetFileTypeIncomeExpenseVatCurrency2,
       SetFileTypeDoubleEntry, SetFileTypeDoubleEntryVat, SetFileTypeDoubleEntryMultiCurrency,
       SetFileTypeDoubleEntryMultiCurrencyVat});
  TipoCartella chosen;
  // A cancelled choice returns null with nothing created.
  if (!ChooseNewFileType(choices, chosen)) return nullptr;
  DatiNuovaCartella params;
  // The new file starts from this file's parameters, and only then is the kind replaced; the other
  // way round the old kind could overwrite the choice.
  file->FillNewFileParams(params);
  params.kind = chosen;

  QulCartella* created = nullptr;
  if (chosen.group == 100) {
    // The double-entry side is reached through an installed interface, which may be absent; then
    // there is a message and no file. The cash kinds are converted by this class itself.
    IDoubleEntryConversion* doubleEntry = Installed<IDoubleEntryConversion>::GetInstalled();
    if (doubleEntry == nullptr) {
      GetMsgMgr()->AddMsgIdOnly(StringIds::kMsgConversionFileNotMade);
      return nullptr;
    }
    created = doubleEntry->CreateFromCashBook(*this, params, true);
    // The balances are compared only after a double-entry file was really made; AccountingKindOf
    // passes a null file through as null.
    if (ContBase* kind = AccountingKindOf(created); IsDoubleEntryKind(kind)) CompareBalancesWith(kind, true);
  } else if (chosen.group == 110 || chosen.group == 130) {
    created = CreateConvertedFile(params, true);
  }
  if (created != nullptr) GetQulActionHost()->ShowFirstTable(created);
  return created;
}

// --- Cash book and income and expense ---

QulCartella* ContCassa::CreateConvertedFile(const DatiNuovaCartella& params, bool ask) {
  QulCartella* created = CreateConversionDocument(params, ask, &IsCashBookKind);
  if (created == nullptr) return nullptr;
  // AsContCassa cannot be null here, since IsCashBookKind has accepted the file.
  ContCassa& made = *AccountingKindOf(created)->AsContCassa();
  // Settings come first, then the tables, and only then the amount columns, which are brought to
  // the new file's own amount format.
  created->CopySettingsFrom(GetFile(), true);
  created->CopyTablesFrom(GetFile(), false);
  made.ReformatAmountColumns();

  BDTabDati* newAccounts = made.GetAccounts();
  if (made.IsCashBook() && IsCashBook() && newAccounts != nullptr && GetAccounts() != nullptr) {
    // A cash book's Accounts table is protected: the copy of the tables
    // left it as the new file made it.
    newAccounts->GetRows().Assign(GetAccounts()->GetRows());
  }
  if (made.IsIncomeExpense() && newAccounts != nullptr) {
    // The cash account becomes an ordinary account and the rows around it
    // editable.
    RigaList& rows = newAccounts->GetRows();
    for (int32_t i = 0; i < rows.GetCount(); ++i) {
      Riga& row = *rows.GetAt(i);
      // Only the protection of the frame rows is lifted; a row with another kind of protection
      // keeps it. The system code is removed from every row.
      if (row.protection == kFrameRowProtection) row.protection = Riga::kNotProtected;
      row.RemoveField(acc::syscol::kSysCod);
    }
    newAccounts->SetProtected(false);
  }
  // A cash book has one account that applies to all its transactions, so the Account column is
  // emptied on the way in and filled with the old cash account on the way out.
  if (made.IsCashBook() && IsIncomeExpense()) made.RemoveTransactionAccounts();
  if (made.IsIncomeExpense() && IsCashBook()) made.SetCashAccountInTransactions(*this);
  // Data of an option the old file had and the new one lacks is removed, first VAT and then
  // addresses.
  if (!made.GetBaseData().ConIva && GetBaseData().ConIva) made.ClearVatData();
  if (!made.GetBaseData().ConIndirizziInTabConti && GetBaseData().ConIndirizziInTabConti) {
    made.ClearAddressData();
  }
  made.ResetTransactionRows();
  FinishConvertedFile(made);
  return created;
}

void ContCassa::ReformatAmountColumns() {
  // Called on the new file, so the format is the new one's. Categories have no opening, hence
  // their shorter list.
  const DecimalFormat format = GetFileAmountFormat();
  auto reformat = [&](BDTabDati* table, std::initializer_list<int> columns) {
    if (table == nullptr) return;
    for (int column : columns) {
      table->ReformatDecimalColumn(column, format.decimals, format.rounding, false);
    }
  };
  reformat(GetCategories(), {account::kBudget, account::kPrior});
  reformat(GetAccounts(), {account::kOpening, account::kBudget, account::kPrior});
  reformat(GetTransactions(), {cash::kIncome, cash::kExpenses});
}

void ContCassa::RemoveTransactionAccounts() {
  if (BDTabDati* transactions = GetTransactions()) {
    RigaList& rows = transactions->GetRows();
    // Only the account is removed; amounts and category stay in the row.
    for (int32_t i = 0; i < rows.GetCount(); ++i) rows.GetAt(i)->RemoveField(cash::kAccount);
  }
}

void ContCassa::SetCashAccountInTransactions(const ContCassa& oldCashBook) {
  BDTabDati* transactions = GetTransactions();
  if (transactions == nullptr) return;
  const CStringW code = oldCashBook.GetCashAccountCode();
  RigaList& rows = transactions->GetRows();
  ProgressPass progress(rows.GetCount(), 0);
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    progress.Step();
    // With no cash account code nothing is written, yet the loop runs on so that the progress
    // reaches its end.
    if (code.IsEmpty()) continue;
    Riga& row = *rows.GetAt(i);
    // A row with text alone, without amount or category, gets no account and stays a plain text
    // row.
    if (row.HasAnyField(cash::kIncome, cash::kExpenses, cash::kCategory)) {
      row.SetField(cash::kAccount, code);
    }
  }
}

void ContCassa::ResetTransactionRows() {
  BDTabDati* transactions = GetTransactions();
  if (transactions == nullptr) return;
  // The new file's table may lack one of the two columns, and NetIncomeExpense has to know which
  // of them it can write to.
  const bool hasIncome = HasTableColumn(transactions, cash::kIncome);
  const bool hasExpenses = HasTableColumn(transactions, cash::kExpenses);
  RigaList& rows = transactions->GetRows();
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    Riga& row = *rows.GetAt(i);
    row.protection = Riga::kNotProtected;
    row.RemoveField(acc::syscol::kSysCod);
    // Both amounts are read before the call because NetIncomeExpense writes to the same row.
    // Protection and system code have been reset by then, for empty rows too.
    const CStringW income = row.GetField(cash::kIncome);
    const CStringW expenses = row.GetField(cash::kExpenses);
    // An empty row stays empty.
    if (income.IsEmpty() && expenses.IsEmpty()) continue;
    NetIncomeExpense(row, income, expenses, hasIncome, hasExpenses);
  }
}

// --- From double entry ---

QulCartella* ContCassa::CreateFromDoubleEntry(ContBase& doubleEntry,
                                              const DatiNuovaCartella& params, bool ask) {
  // The tables are not copied as a whole, unlike in CreateConvertedFile: the accounts are split
  // over two tables and each transaction is recast, which TakeOverDoubleEntryRows does row by row.
  QulCartella* created = CreateConversionDocument(params, ask, &IsCashBookKind);
  if (created == nullptr) return nullptr;
  ContCassa& made = *AccountingKindOf(created)->AsContCassa();
  created->CopySettingsFrom(doubleEntry.GetFile(), true);
  // Cost centres take the amount as double entry gives it (a "-" before the
  // code reverses it), not the sign of income or expenses.
  made.GetBaseData().segnoCCisSegnoImporto = false;
  made.TakeOverDoubleEntryRows(doubleEntry);
  FinishConvertedFile(made);
  return created;
}

int ContCassa::ClassifyDoubleEntryAccount(const CStringWBase& code, int bClass) const {
  // A BClass given with the posting decides. Without one the code is looked up in this new file,
  // so the accounts must have been taken over before the transactions. A code found in Categories
  // counts as 3, one found elsewhere as 1, an empty or unknown one as 0.
  if (bClass != 0) return bClass;
  if (code.IsEmpty()) return 0;
  int table = 0;
  int row = -1;
  if (!FindAccount(code, table, row) || row < 0) return 0;
  return table == acc::table::kCategories ? 3 : 1;
}

bool ContCassa::TakeOverDoubleEntryRows(ContBase& doubleEntry) {
  // VAT codes.
  if (GetVatCodes() != nullptr && doubleEntry.GetVatCodes() != nullptr) {
    GetVatCodes()->GetRows().Assign(doubleEntry.GetVatCodes()->GetRows());
  }

  // Accounts and categories: income-statement accounts without an opening
  // become categories; a row without a code follows the coded row above it.
  BDTabDati* accounts = GetAccounts();
  BDTabDati* categories = GetCategories();
  // Starts at Accounts, so rows before the first code go there. A title or blank row after a
  // category such as Sales follows it into Categories.
  BDTabDati* destination = accounts;
  if (BDTabDati* theirAccounts = doubleEntry.GetAccounts()) {
    std::unique_ptr<TipoContiBase> record = doubleEntry.MakeAccountRowRecord();
    const RigaList& rows = theirAccounts->GetRows();
    for (int32_t i = 0; i < rows.GetCount(); ++i) {
      const Riga& source = *rows.GetAt(i);
      Riga copy(source);
      if (record != nullptr) doubleEntry.ReadAccountRow(theirAccounts, i, source, *record);
      // Read from the source row, as the next line removes the field from the copy.
      const int bClass = source.GetFieldInt(1013);
      ClearAccountWorkFields(copy);
      const CStringW code = source.GetField(account::kAccount);
      if (code.HasText()) {
        // Without a record the opening is read from the field itself. An income-statement account
        // with an opening stays in Accounts, since Categories have no place for it.
        const bool opening = record != nullptr ? record->opening.HasText()
                                               : source.GetField(account::kOpening).HasText();
        if ((bClass == 3 || bClass == 4) && !opening && categories != nullptr) {
          for (int column : {account::kBudget, account::kPrior}) {
            if (copy.GetField(column).HasText()) {
              // Double entry shows income as a negative figure, a category as a positive one: a
              // budget of "-1000" for sales becomes "1000".
              copy.SetField(column, NegatedAmountText(copy.GetField(column)));
            }
          }
          copy.RemoveField(account::kOpening);
          destination = categories;
        } else {
          destination = accounts;
        }
      }
      if (destination != nullptr) destination->GetRows().AppendRow(copy, true);
    }
  }

  // Transactions.
  BDTabDati* transactions = GetTransactions();
  BDTabDati* theirTransactions = doubleEntry.GetTransactions();
  // Without the installed reader no transactions are taken over, while VAT codes, accounts and
  // user columns still are.
  IDoubleEntryConversion* reader = Installed<IDoubleEntryConversion>::GetInstalled();
  if (transactions != nullptr && theirTransactions != nullptr && reader != nullptr) {
    const bool hasIncome = HasTableColumn(transactions, cash::kIncome);
    const bool hasExpenses = HasTableColumn(transactions, cash::kExpenses);
    const bool withVat = GetBaseData().ConIva;
    const RigaList& rows = theirTransactions->GetRows();
    for (int32_t i = 0; i < rows.GetCount(); ++i) {
      const Riga& source = *rows.GetAt(i);
      Riga copy(source);
      if (!withVat) copy.RemoveField(trans::kVatCode);
      ClearTransactionWorkColumns(copy);
      DoubleEntryTransaction read;
      // Reads the untouched source row; the copy has already lost its work columns and perhaps its
      // VAT code.
      reader->ReadTransaction(doubleEntry, i, source, read);
      const Side debit = SideOfKind(ClassifyDoubleEntryAccount(read.debit.code, read.debit.bClass));
      const Side credit =
          SideOfKind(ClassifyDoubleEntryAccount(read.credit.code, read.credit.bClass));
      const LandedTransaction landed = LandTransaction(debit, credit, read);
      if (landed.account.HasText() || landed.category.HasText()) {
        copy.SetField(cash::kAccount, landed.account);
        copy.SetField(cash::kCategory, landed.category);
        // The signed amount is handed over as the income and the expenses are empty;
        // NetIncomeExpense settles it into the columns the table has.
        NetIncomeExpense(copy, landed.amount, CStringW(), hasIncome, hasExpenses);
      } else if (read.debit.code.IsEmpty() && read.credit.code.IsEmpty() && read.postsVat &&
                 read.amount.HasText()) {
        NetIncomeExpense(copy, read.amount, CStringW(), hasIncome, hasExpenses);
      }
      // A double-entry cost centre receives the Amount as it stands, an
      // income-and-expense one the row's amount without its sign; a "-"
      // before the code makes either negative. So a negative Amount gives
      // the code its "-".
      if (read.amount.HasText() && read.amount.GetAt(0) == u'-') {
        for (int field : {trans::kCc1, trans::kCc2, trans::kCc3}) {
          const CStringW code = copy.GetField(field);
          if (code.HasText() && code.GetAt(0) != u'-') copy.SetField(field, NegatedAmountText(code));
        }
      }
      transactions->GetRows().AppendRow(copy, true);
      if (landed.category2.IsEmpty()) continue;
      // A transaction between two income-statement accounts: a second row
      // for the second category with its own amount.
      Riga second(copy);
      // The second row is copied from the finished first one. VAT code, account and cost centres
      // go, so that they count once, and so do the expenses, which may hold the first row's
      // amount.
      for (int field : {trans::kVatCode, cash::kAccount, trans::kCc1, trans::kCc2, trans::kCc3,
                        cash::kExpenses}) {
        second.RemoveField(field);
      }
      second.SetField(cash::kCategory, landed.category2);
      NetIncomeExpense(second, landed.income2, CStringW(), hasIncome, hasExpenses);
      transactions->GetRows().AppendRow(second, true);
    }
  }

  // User columns.
  if (const BDTabDati* theirAccounts = doubleEntry.GetAccounts()) {
    // The double-entry accounts were spread over two tables, so both receive the user columns of
    // that one table.
    if (accounts != nullptr) accounts->CopyUserColumnsFrom(*theirAccounts);
    if (categories != nullptr) categories->CopyUserColumnsFrom(*theirAccounts);
  }
  if (transactions != nullptr && theirTransactions != nullptr) {
    transactions->CopyUserColumnsFrom(*theirTransactions);
  }
  if (GetAccountCard() != nullptr && doubleEntry.GetAccountCard() != nullptr) {
    GetAccountCard()->CopyUserColumnsFrom(*doubleEntry.GetAccountCard());
  }
  if (GetVatCodes() != nullptr && doubleEntry.GetVatCodes() != nullptr) {
    GetVatCodes()->CopyUserColumnsFrom(*doubleEntry.GetVatCodes());
  }
  if (GetVatReport() != nullptr && doubleEntry.GetVatReport() != nullptr) {
    GetVatReport()->CopyUserColumnsFrom(*doubleEntry.GetVatReport());
  }

  // The empty row each new table starts with goes when rows came in.
  for (BDTabDati* table : {accounts, categories, transactions}) {
    // The new rows were appended, so the starting row is still at index 0. A table with a single
    // row got nothing and keeps it. VAT codes are not in the list because Assign replaced their
    // rows.
    if (table != nullptr && table->GetRowCount() > 1) table->GetRows().DeleteRow(0);
  }
  return true;
}

// Converting a double-entry file into a new double-entry or
// income-and-expense file, and making a double-entry file from a cash book
// or an income-and-expense file. The old file is only read; the new file
// ends rechecked with its views rebuilt, each account with the balance it
// had in the old file.

#include <initializer_list>

#include "accounting/AccountCodes.h"
#include "accounting/cashbook/ContCassa.h"
#include "accounting/cashbook/FileConversion.h"
#include "accounting/cashbook/TipoMovCassa.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "accounting/MoneyCheck.h"
#include "doubleentry/TipoMovDoppia.h"
#include "document/BDTabDati.h"
#include "document/DatiNuovaCartella.h"
#include "document/QulCartella.h"
#include "foundation/ListaContCampo.h"
#include "foundation/ResString.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "platform/sys/Installed.h"
#include "platform/sys/MessageBoxIds.h"
#include "shell/StringIds.h"
#include "shell/UserDialogs.h"

namespace {

namespace account = dbl::account;
namespace trans = dbl::trans;
namespace cash = acc::cash;

// The test handed to CreateConversionDocument. Both creators below dereference AsContDoppia() on
// the new document without testing it again, so a looser test here would expose them to a null
// pointer.
bool IsDoubleEntryKind(ContBase* kind) { return kind != nullptr && kind->AsContDoppia() != nullptr; }

// The reading the cash-book kind's conversions use, over the double-entry
// kind's own transaction reading.
class DoubleEntryConversion : public IDoubleEntryConversion {
 public:
  QulCartella* CreateFromCashBook(ContCassa& source, const DatiNuovaCartella& params,
                                  bool show) override {
    return ContDoppia::CreateFromCashBook(source, params, show);
  }

  bool ReadTransaction(ContBase& doubleEntry, int32_t rowIndex, const Riga& row,
                       DoubleEntryTransaction& output) override {
    // Emptied first, so a caller that reuses one output object does not see the previous row's
    // values when the kind is wrong and false is returned.
    output = DoubleEntryTransaction();
    ContDoppia* kind = doubleEntry.AsContDoppia();
    if (kind == nullptr) return false;
    TipoMovDoppia record;
    kind->ReadTransactionRow(rowIndex, row, record);
    // The amount is the row's own field, while the figures of the two sides come from the reading.
    output.amount = row.GetField(trans::kAmount);
    auto side = [&](const TipoMovDoppia::Account& read, DoubleEntrySide& out) {
      out.code = read.code;
      out.entered = read.entered;
      out.amount = read.amount;
      out.bClass = read.bClass;
    };
    side(record.debit, output.debit);
    side(record.credit, output.credit);
    output.postsVat = record.postsVat;
    output.vatSignReversed = record.vatSignReversed;
    return true;
  }
};

}  // namespace

// The object is a function static because the registry is given its address: it has to outlive
// this call. A second call installs the same object again.
void InstallDoubleEntryConversion() {
  static DoubleEntryConversion conversion;
  Installed<IDoubleEntryConversion>::Install(&conversion);
}

// --- The command ---

QulCartella* ContDoppia::ConvertToNewFile() {
  QulCartella* file = GetFile();
  if (file == nullptr || !GetQulActionHost()->HasActiveDataWindow()) return nullptr;
  const ListaContCampo choices = MakeFileTypeChoices(
      {SetFileTypeIncomeExpense, SetFileTypeIncomeExpenseVat, SetFileTypeIncomeExpenseCurrency2,
       SetFileTypeIncomeExpenseVatCurrency2, SetFileTypeDoubleEntry, SetFileTypeDoubleEntryVat,
       SetFileTypeDoubleEntryMultiCurrency, SetFileTypeDoubleEntryMultiCurrencyVat});
  TipoCartella chosen;
  // A cancelled choice and a refused type both leave before any document exists, so there is
  // nothing to undo.
  if (!ChooseNewFileType(choices, chosen) || !CanConvertTo(chosen)) return nullptr;
  DatiNuovaCartella params;
  file->FillNewFileParams(params);
  // Set after FillNewFileParams, which fills the parameters from the current file; the chosen type
  // has to have the last word.
  params.kind = chosen;

  QulCartella* created = nullptr;
  // Group 100 is double entry and 110 income and expense. Another group creates nothing and the
  // method returns null.
  if (chosen.group == 100) {
    created = CreateDoubleEntryCopy(params, true);
  } else if (chosen.group == 110) {
    created = ContCassa::CreateFromDoubleEntry(*this, params, true);
    // The comparison of balances is made here for income and expense only, as
    // CreateDoubleEntryCopy runs its own money check.
    if (ContBase* kind = AccountingKindOf(created); kind != nullptr && kind->AsContCassa() != nullptr) {
      CompareBalancesWith(kind, true);
    }
  }
  if (created != nullptr) GetQulActionHost()->ShowFirstTable(created);
  return created;
}

// Refuses a target before anything is created. The one condition on the data is that a
// multi-currency file needs a base currency, since AddCurrencyData writes it on the accounts and
// transactions.
bool ContDoppia::CanConvertTo(const TipoCartella& target) {
  if (!GetQulActionHost()->HasActiveDataWindow()) return false;
  const bool needsCurrency =
      target.group == 100 && (target.kind == 110 || target.kind == 120 || target.kind == 130);
  // A file that already has foreign currencies passes without this test, because its currency
  // columns are copied and AddCurrencyData is not called.
  if (needsCurrency && !GetBaseData().ConMultiDivisa && GetBaseData().DivisaBase.IsEmpty()) {
    GetUserDialogs()->MessageBox(GetResString(StringIds::kMsgBaseCurrencyNeeded),
                                 GetResString(StringIds::kProductName), MB_OK);
    return false;
  }
  return true;
}

// --- Double entry into double entry ---

QulCartella* ContDoppia::CreateDoubleEntryCopy(const DatiNuovaCartella& params, bool show) {
  // Each account keeps its balance in the new file, or each difference is
  // named (a book without VAT books no VAT on the VAT accounts).
  MoneyCheck check = MoneyCheck::OfCopy(*this);
  QulCartella* created = CreateConversionDocument(params, show, &IsDoubleEntryKind);
  if (created == nullptr) return nullptr;
  ContDoppia& made = *AccountingKindOf(created)->AsContDoppia();
  // Settings and tables are copied whole first; the three tests below then add or remove what the
  // two file types do not share.
  created->CopySettingsFrom(GetFile(), true);
  created->CopyTablesFrom(GetFile(), false);
  made.ReformatAmountColumns();
  made.RebuildViews(nullptr);
  const DatiBaseConta& mine = GetBaseData();
  const DatiBaseConta& theirs = made.GetBaseData();
  // The data of both files decide: currencies gained are filled in, currencies or VAT lost are
  // taken out. VAT gained needs no step, as the old rows have none to carry over.
  if (theirs.ConMultiDivisa && !mine.ConMultiDivisa) made.AddCurrencyData();
  if (!theirs.ConMultiDivisa && mine.ConMultiDivisa) made.RemoveCurrencyData();
  if (!theirs.ConIva && mine.ConIva) made.ClearVatData();
  // Comes after the last change to the rows, and the money check after it, so that the balances
  // compared are those of the finished file.
  FinishConvertedFile(made);
  check.Finish(made);
  return created;
}

// Fills the currency columns of a book that had none by treating all of it as base currency. With
// base EUR, a transaction of 250.00 gets currency EUR, rate 1.00 and 250.00 as amount in currency,
// so the base amounts do not change. Rows are edited in place, which suits a new file that is
// finished afterwards.
void ContDoppia::AddCurrencyData() {
  DatiBaseConta& data = GetBaseData();
  const CStringW base = data.DivisaBase;
  if (BDTabDati* accounts = GetAccounts()) {
    RigaList& rows = accounts->GetRows();
    for (int32_t i = 0; i < rows.GetCount(); ++i) {
      Riga& row = *rows.GetAt(i);
      // A row without an account code, such as a heading or a total, gets no currency, but its
      // opening amount is copied all the same.
      if (row.GetField(account::kAccount).HasText()) row.SetField(account::kCurrency, base);
      row.SetField(account::kOpeningCurrency, row.GetField(account::kOpening));
    }
  }
  if (BDTabDati* transactions = GetTransactions()) {
    RigaList& rows = transactions->GetRows();
    for (int32_t i = 0; i < rows.GetCount(); ++i) {
      Riga& row = *rows.GetAt(i);
      const CStringW amount = row.GetField(trans::kAmount);
      // A transaction without an amount has nothing to convert and its currency columns are left
      // alone.
      if (amount.IsEmpty()) continue;
      row.SetField(trans::kExchangeCurrency, base);
      row.SetField(trans::kExchangeRate, u"1.00");
      row.SetField(trans::kAmountCurrency, amount);
    }
  }
  data.CambioValidoDivisaBase = true;
}

// --- Cash book or income and expense into double entry ---

QulCartella* ContDoppia::CreateFromCashBook(ContCassa& source, const DatiNuovaCartella& params,
                                            bool show) {
  QulCartella* created = CreateConversionDocument(params, show, &IsDoubleEntryKind);
  if (created == nullptr) return nullptr;
  ContDoppia& made = *AccountingKindOf(created)->AsContDoppia();
  created->CopySettingsFrom(source.GetFile(), true);
  // The rows taken over pass the money check in the new book (the caller
  // compares the balances with the old file's).
  MoneyCheck check(made);
  // The rows have to be there first: AddCurrencyData and ClearVatData work on the rows already in
  // the tables.
  made.TakeOverCashBookRows(source);
  if (made.GetBaseData().ConMultiDivisa) made.AddCurrencyData();
  if (!made.GetBaseData().ConIva) made.ClearVatData();
  FinishConvertedFile(made);
  check.Finish(made);
  return created;
}

// Fills the new file's tables from the cash book, merging accounts and categories into one chart
// and turning income and expense columns into debit, credit and amount. It leaves recalculation to
// the caller, and reads the source without changing its rows.
void ContDoppia::TakeOverCashBookRows(ContCassa& source) {
  // VAT codes are replaced as a whole, and just when both files have the table.
  if (GetVatCodes() != nullptr && source.GetVatCodes() != nullptr) {
    GetVatCodes()->GetRows().Assign(source.GetVatCodes()->GetRows());
  }

  // Accounts, then categories, all into Accounts: a normal account gets the
  // BClass of the side its balance stands on.
  BDTabDati* accounts = GetAccounts();
  // Appends the rows of one source table in their order. The two texts are the BClass for a
  // balance without a minus and for a negative one; headings and totals are copied too, but get no
  // new class.
  auto takeOver = [&](BDTabDati* from, const char16_t* positive, const char16_t* negative) {
    if (from == nullptr || accounts == nullptr) return;
    TipoContiCassa record;
    const RigaList& rows = from->GetRows();
    for (int32_t i = 0; i < rows.GetCount(); ++i) {
      const Riga& row = *rows.GetAt(i);
      Riga copy(row);
      source.ReadAccountRow(from, i, row, record);
      ContBase::ClearTransactionWorkColumns(copy);
      const bool normal = record.code.HasText() && record.isAccount;
      if (normal) {
        // The sign is read from the first character, so an empty or zero balance counts as
        // positive. An account at -120.00 gets class 2, a category at -120.00 class 3.
        const bool minus = record.balance.HasText() && record.balance.GetAt(0) == u'-';
        copy.SetField(account::kBClass, minus ? negative : positive);
      }
      accounts->GetRows().AppendRow(copy, true);
    }
  };
  if (source.IsIncomeExpense()) {
    takeOver(source.GetAccounts(), u"1", u"2");
  } else if (accounts != nullptr) {
    // A cash book has its cash account in the settings and not as a row to copy, so one is made
    // from its code, description and opening balance. Its class is 1 whatever the balance.
    Riga cashRow;
    cashRow.SetField(account::kAccount, source.GetCashAccountCode());
    cashRow.SetField(account::kDescription, source.GetCashAccountField(account::kDescription));
    cashRow.SetField(account::kOpening, source.GetCashAccountField(account::kOpening));
    cashRow.SetField(account::kBClass, u"1");
    accounts->GetRows().AppendRow(cashRow, true);
  }
  // Appended after the accounts, with the classes the other way round: 4 for a positive balance, 3
  // for a negative one.
  takeOver(source.GetCategories(), u"4", u"3");

  // Transactions: the account side debited for income, credited for
  // expenses, against the category.
  BDTabDati* transactions = GetTransactions();
  BDTabDati* theirTransactions = source.GetTransactions();
  if (transactions != nullptr && theirTransactions != nullptr) {
    const bool withVat = GetBaseData().ConIva;
    const CStringW cashAccount = source.IsCashBook() ? source.GetCashAccountCode() : CStringW();
    TipoMovCassa record;
    const RigaList& rows = theirTransactions->GetRows();
    for (int32_t i = 0; i < rows.GetCount(); ++i) {
      const Riga& row = *rows.GetAt(i);
      // Read from the source's own row before the copy loses its work columns; the cost centre
      // amounts used further down come from this reading.
      source.ReadTransactionRow(i, row, record);
      Riga copy(row);
      if (!withVat) copy.RemoveField(trans::kVatCode);
      ContBase::ClearTransactionWorkColumns(copy);
      const CStringW category = row.GetField(cash::kCategory);
      CStringW accountSide;
      if (source.IsIncomeExpense()) {
        accountSide = row.GetField(cash::kAccount);
      } else if (category.HasText()) {
        accountSide = cashAccount;
      }
      CStringW amount = source.SignedAmount(row.GetField(cash::kIncome), row.GetField(cash::kExpenses));
      const bool negative = amount.HasText() && amount.GetAt(0) == u'-';
      // The sign is expressed by the choice of sides, so the amount itself is stored positive. An
      // expense of 80.00 from BANK to FOOD is signed -80.00 and becomes debit FOOD, credit BANK,
      // amount 80.00; an income of 80.00 has the two accounts exchanged.
      if (negative) amount.DeleteFirst();
      copy.SetField(trans::kAccountDebit, negative ? category : accountSide);
      copy.SetField(trans::kAccountCredit, negative ? accountSide : category);
      copy.SetField(trans::kAmount, amount);
      // A double-entry cost centre receives the Amount, or its negation when
      // the code has a minus: a cost centre that the cash book took the
      // amount off (an expense, or a reversed code) gets the minus.
      const int ccColumns[3] = {trans::kCc1, trans::kCc2, trans::kCc3};
      // Member pointers let one loop serve the three cost centres. Their order has to match
      // ccColumns and record.cc, or a code would take the sign of another cost centre.
      bool (TipoMovBase::*received[3])(CStringWBase&, CStringWBase&) const = {
          &TipoMovBase::GetCc1Amounts, &TipoMovBase::GetCc2Amounts, &TipoMovBase::GetCc3Amounts};
      for (int c = 0; c < 3; ++c) {
        const TipoMovBase::CostCenter& cc = record.cc[c];
        CStringW posted;
        CStringW postedCurrency;
        // The minus on the code is the fallback when no amount was posted to the cost centre. A
        // posted amount decides by its own sign: -80.00 gives a code with a minus, 80.00 one
        // without.
        bool reversed = cc.minus;
        if ((record.*received[c])(posted, postedCurrency) && posted.HasText()) {
          reversed = posted.GetAt(0) == u'-';
        }
        copy.SetField(ccColumns[c], CleanAccountCode(cc.code, reversed));
      }
      transactions->GetRows().AppendRow(copy, true);
    }
  }

  // User columns.
  auto userColumns = [](BDTabDati* to, const BDTabDati* from) {
    // Skipped when either file lacks the table, as can happen with the VAT tables.
    if (to != nullptr && from != nullptr) to->CopyUserColumnsFrom(*from);
  };
  userColumns(accounts, source.GetAccounts());
  userColumns(transactions, theirTransactions);
  userColumns(GetAccountCard(), source.GetAccountCard());
  userColumns(GetVatCodes(), source.GetVatCodes());
  userColumns(GetVatReport(), source.GetVatReport());

  // The rows taken over were appended behind what the new tables began with, so row 0 is dropped
  // once others follow it. A table with a single row keeps it and does not end up empty.
  for (BDTabDati* table : {accounts, transactions}) {
    if (table != nullptr && table->GetRowCount() > 1) table->GetRows().DeleteRow(0);
  }
}

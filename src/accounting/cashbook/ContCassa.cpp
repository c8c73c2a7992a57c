/*
 * Sets up the accounting kind shared by cash books and income-and-expense files, and holds its
 * basic lookups. A maker registered with the file-kind factory builds the object, and its
 * constructor turns the file type's group and kind into flags in the shared base data. Later
 * methods consult those flags, not the type, to choose menus and to decide whether VAT is posted.
 * Generic row readers are forwarded to the typed ones, and the money reading builds on the typed
 * transaction reader.
 */
#include "accounting/cashbook/ContCassa.h"

#include "accounting/AccountingIds.h"
#include "accounting/cashbook/TipoMovCassa.h"
#include "document/BDTabDati.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/QulCartella.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "shell/StringIds.h"

namespace {

// Overwrites the caller's object and returns that same object, so a setter call can be used
// directly as an argument.
TipoCartella& SetType(TipoCartella& type, int group, int kind) {
  type = TipoCartella(group, kind, 100);
  return type;
}

bool IsOneOf(const TipoCartella& type, std::initializer_list<std::pair<int, int>> kinds) {
  for (const auto& kind : kinds) {
    if (type.SameKind(TipoCartella(kind.first, kind.second, 100))) return true;
  }
  return false;
}

std::unique_ptr<QulAction> MakeContCassa(QulCartella& file, const TipoCartella& type, int) {
  return std::make_unique<ContCassa>(&file, type, file.GetCreationParams());
}

}  // namespace

TipoCartella& SetFileTypeDoubleEntry(TipoCartella& t) { return SetType(t, 100, 100); }
TipoCartella& SetFileTypeDoubleEntryVat(TipoCartella& t) { return SetType(t, 100, 110); }
TipoCartella& SetFileTypeDoubleEntryMultiCurrency(TipoCartella& t) { return SetType(t, 100, 120); }
TipoCartella& SetFileTypeDoubleEntryMultiCurrencyVat(TipoCartella& t) { return SetType(t, 100, 130); }
TipoCartella& SetFileTypeCashBook(TipoCartella& t) { return SetType(t, 130, 100); }
TipoCartella& SetFileTypeCashBookVat(TipoCartella& t) { return SetType(t, 130, 110); }
TipoCartella& SetFileTypeCashBookCurrency2(TipoCartella& t) { return SetType(t, 130, 140); }
TipoCartella& SetFileTypeCashBookVatCurrency2(TipoCartella& t) { return SetType(t, 130, 150); }
TipoCartella& SetFileTypeIncomeExpense(TipoCartella& t) { return SetType(t, 110, 100); }
TipoCartella& SetFileTypeIncomeExpenseVat(TipoCartella& t) { return SetType(t, 110, 110); }
TipoCartella& SetFileTypeIncomeExpenseCurrency2(TipoCartella& t) { return SetType(t, 110, 140); }
TipoCartella& SetFileTypeIncomeExpenseVatCurrency2(TipoCartella& t) { return SetType(t, 110, 150); }

// The flags add up over independent tests. Type 110/150, for example, gets income and expense,
// second currency and VAT, while 130/110 gets VAT alone and loses the addresses in the accounts
// table. A new kind number has to be added to each list it belongs to.
ContCassa::ContCassa(QulCartella* file, const TipoCartella& type, const DatiNuovaCartella& params)
    : ContBase(file, type, params) {
  // The object can also be made without a file; then only the base data is set.
  if (file != nullptr) file->SetKindCode(QulCartella::kKindCashBook);
  DatiBaseConta& data = GetBaseData();
  data.TipoConta = DatiBaseConta::kCashBook;
  data.ConIva = false;
  data.DeveRicalcolareTotali = false;
  if (IsOneOf(type, {{110, 100}, {110, 110}, {110, 140}, {110, 150}})) {
    data.ContaEntrateUscite = true;
  } else {
    data.ConIndirizziInTabConti = false;
  }
  if (IsOneOf(type, {{130, 140}, {130, 150}, {110, 140}, {110, 150}})) {
    data.ConMultiDivisa = true;
    data.CambioFissoDivisa2 = true;
  }
  if (IsOneOf(type, {{130, 110}, {130, 150}, {110, 110}, {110, 150}})) data.ConIva = true;
  data.segnoCCisSegnoImporto = true;
}

ContCassa::~ContCassa() = default;

std::unique_ptr<TipoContiBase> ContCassa::MakeAccountRowRecord() const {
  return std::make_unique<TipoContiCassa>();
}

std::unique_ptr<TipoMovBase> ContCassa::MakeTransactionRowRecord() const {
  return std::make_unique<TipoMovCassa>();
}

bool ContCassa::ReadAccountRow(BDTabDati* table, int rowIndex, const Riga& row,
                               TipoContiBase& record) {
  // Inside the lambda the record has its derived type, so overload resolution picks the typed
  // reader and this method does not call itself.
  return ReadOwnRecord<TipoContiCassa>(
      record, [&](TipoContiCassa& own) { return ReadAccountRow(table, rowIndex, row, own); });
}

bool ContCassa::ReadTransactionRow(int rowIndex, const Riga& row, TipoMovBase& record) {
  return ReadOwnRecord<TipoMovCassa>(
      record, [&](TipoMovCassa& own) { return ReadTransactionRow(rowIndex, row, own); });
}

// Appends to the lists in out without clearing them, so the caller decides whether rows
// accumulate. A negative index leaves out untouched and still answers true.
bool ContCassa::ReadMoneyRow(int rowIndex, const Riga& row, MoneyRow& out) {
  if (rowIndex < 0) return true;
  // One record per thread is reused between calls, so values of the previous row stay in it until
  // ReadTransactionRow replaces them.
  thread_local TipoMovCassa record;
  ReadTransactionRow(rowIndex, row, record);
  if (record.accountCode.HasText()) out.named.push_back(record.accountCode);
  if (record.categoryCode.HasText()) out.named.push_back(record.categoryCode);
  // What the row posts, as its totals take it: the account's and the
  // category's amounts and the VAT.
  CStringW amount;
  CStringW amountCurrency;
  bool posts = false;
  // An amount counts as posted only when its account was also found in a row; the same holds for
  // the category below.
  if (record.GetAccountAmount(amount) && record.accountRow >= 0) {
    out.postings.emplace_back(record.accountCode, amount);
    posts = true;
  }
  if (record.GetCategoryAmount(amount) && record.categoryRow >= 0) {
    out.postings.emplace_back(record.categoryCode, amount);
    posts = true;
  }
  // A VAT posting does not set posts: VAT alone doesn't make a row booked.
  if (GetBaseData().ConIva && record.GetVatAccountAmounts(amount, amountCurrency) && record.vatAccountRow >= 0) {
    out.postings.emplace_back(record.vatAccountCode, amount);
  }
  const std::u16string_view income = row.GetFieldView(acc::cash::kIncome);
  const std::u16string_view expenses = row.GetFieldView(acc::cash::kExpenses);
  out.hasMoney = !income.empty() || !expenses.empty();
  const bool unknown = record.accountNotFound || record.categoryNotFound || record.vatCodeNotFound ||
                       record.vatAccountNotFound;
  // A row without money counts as booked. With Income 100, a found account and an unknown
  // category, posts is true but unknown is too, so the row is not booked.
  out.booked = !out.hasMoney || (posts && !unknown);
  // Income wins when both cells are filled; when both are empty the result is the empty expenses
  // cell.
  out.written = row.GetField(income.empty() ? acc::cash::kExpenses : acc::cash::kIncome);
  return true;
}

int ContCassa::GetMenuId(int n) {
  const bool income = GetBaseData().ContaEntrateUscite;
  if (n == 0) return income ? 7012 : 7010;
  if (n == 1) return income ? 7013 : 7011;
  return 0;
}

int ContCassa::GetMenuTitleId(int n) {
  if (n < 0 || n > 2) return 0;
  // The title ids must stay consecutive from the first one, because n is added to it.
  return static_cast<int>(GetBaseData().ContaEntrateUscite ? StringIds::kMenuSimple1
                                                            : StringIds::kMenuCash1) +
         n;
}

int ContCassa::FindCashAccountRow() const {
  BDTabDati* accounts = GetAccounts();
  int32_t row = -1;
  if (accounts == nullptr ||
      !accounts->FindRowByKey(acc::syscol::kSysCod, CStringW(kCashAccountMark), row)) {
    return -1;
  }
  return row;
}

CStringW ContCassa::GetCashAccountField(int column) const {
  const int row = FindCashAccountRow();
  if (row < 0) return CStringW();
  // A row of 0 or more implies that the Accounts table exists, so it is not tested for null again.
  return GetAccounts()->GetRows().GetAt(row)->GetField(column);
}

CStringW ContCassa::GetCashAccountCode() const { return GetCashAccountField(acc::account::kAccount); }

// With both columns shown, income 100 and expenses 30 give Income 70, while 30 and 100 give
// Expenses 70; the other cell is emptied. With one column shown the net keeps its sign there: 100
// and 30 in a view of expenses only give Expenses -70.
bool ContCassa::NetIncomeExpense(Riga& row, const CStringWBase& income,
                                 const CStringWBase& expenses, bool viewHasIncome,
                                 bool viewHasExpenses) const {
  if (!viewHasIncome && !viewHasExpenses) return false;
  const DecimalFormat format = GetFileAmountFormat();
  const Decimal net = Decimal::FromText(income) - Decimal::FromText(expenses);
  CStringW in;
  in.SetDecimal(net, format, true);
  CStringW out;
  if (viewHasExpenses) {
    if (!viewHasIncome) {
      out.SetDecimal(net.Negated(), format);
      in.Empty();
    } else if (net.Sign() < 0) {
      out.SetDecimal(net.Negated(), format);
      in.Empty();
    }
  }
  row.SetField(acc::cash::kIncome, in);
  row.SetField(acc::cash::kExpenses, out);
  return true;
}

void InstallCashBookKind() { SetFileKindMaker(FileKindClass::kContCassa, &MakeContCassa); }

// ContCassa: the tables of a new income-and-expense or cash-book file, their
// columns and views.

#include "accounting/AccountingIds.h"
#include "accounting/ColumnSpec.h"
#include "accounting/cashbook/ContCassa.h"
#include "document/BDTabDati.h"
#include "document/ColonnaList.h"
#include "document/QulCartella.h"
#include "document/TipoDato.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "shell/StringIds.h"

namespace {

using S = ColumnSpec;
using namespace acc::account;
namespace cash = acc::cash;
constexpr int kString = TipoDato::kText;
constexpr int kAmount = TipoDato::kAmount;
constexpr int kAuto = S::kFactoryAlignment;

// Strings of the tables and views.
constexpr unsigned kNameAccounts = 5008;
constexpr unsigned kNameCategories = 5009;
constexpr unsigned kNameBudget = 5010;
constexpr unsigned kNameTransactions = 5189;
constexpr unsigned kNameAccountCard = 5502;
constexpr unsigned kViewCurrency2Accounts = 5018;
constexpr unsigned kViewBudget = 5012;
constexpr unsigned kViewPrevious = 5014;
constexpr unsigned kViewOther = 5017;
constexpr unsigned kViewPeriod = 5015;
constexpr unsigned kViewPrint = 5013;
constexpr unsigned kViewCompleteVat = 5193;
constexpr unsigned kViewCostCenters = 5196;
constexpr unsigned kViewExpiration = 5195;
constexpr unsigned kViewLock = 5190;
constexpr unsigned kCashAccountNames = 7013;  // "AAAA;Account"

// Gives one visibility to a list of column ids. The callers also pass ids that a view may lack:
// the Accounts and Categories views hide kOpening, although Categories has no such column.
void Show(ColonnaList& view, std::initializer_list<int> columns, bool visible) {
  for (int column : columns) view.SetColumnVisible(column, visible);
}

// Starts a further view from the base view, so the caller states just the differences. The copy
// takes the columns and their visibility as they are at the call: finish the base view first,
// because a later change to it does not reach the copy. The view id has to be unique within one
// table, not across tables: 13 is the budget view of Accounts and the complete VAT view of
// Transactions.
ColonnaList CopyView(const ColonnaList& base, int viewId, unsigned nameId, unsigned language) {
  ColonnaList view(base);
  view.SetViewId(viewId);
  view.SetNamesFromResource(language, nameId, true);
  view.SetShown(true);
  view.SetBuiltIn(true);
  return view;
}

}  // namespace

// --- Accounts and Categories ---

void ContCassa::BuildAccountsColumns(ColonnaList& view, int tableId) const {
  const unsigned language = GetLanguage();
  const DecimalFormat format = GetFileAmountFormat();
  const DatiBaseConta& data = GetBaseData();
  const bool accounts = tableId == acc::table::kAccounts;
  // The file is one of two kinds: ContaEntrateUscite set means income and expense, not set means
  // cash book.
  const bool cashBook = !data.ContaEntrateUscite;
  const bool cashAccounts = accounts && cashBook;
  // The Accounts table of a cash book holds a single cash account, so grouping has no use there.
  // These flags are added to kGroup and kGr, which stay in the table but hidden and protected; in
  // the other cases the value is 0 and changes nothing.
  const uint32_t cashHidden = cashAccounts ? S::kSysProtected | S::kHidden : 0;
  view.SetNamesFromResource(language, StringIds::kViewBase, true);
  view.SetViewId(acc::view::kBase);
  view.SetShown(true);
  view.SetBuiltIn(true);
  AppendLeadingSystemColumns(view);

  // "present" decides whether the column exists in the table at all. The kHidden flag of the spec
  // is weaker: the column exists, the base view does not show it, and another view can turn it on.
  struct Entry {
    ColumnSpec spec;
    bool present;
  };
  // The columns are added in the order of this list. The conditions follow the kind of file and
  // its options: kOpening belongs to Accounts alone, kCategory2 to the Categories of a cash book,
  // and the second-currency columns need ConMultiDivisa. Amounts marked kSysProtected are computed
  // ones, while kBudget and kPrior carry no protection.
  const Entry entries[] = {
      {{5030, kGroup, kString, 130, kAuto, S::kUpper | cashHidden}, true},
      {{accounts ? 5031u : 7020u, kAccount, kString, 130, kAuto, S::kUpper}, true},
      {{7021, cash::kCategory2, kString, 130, kAuto, S::kUpper | S::kHidden}, !accounts && cashBook},
      {{5032, kDescription, kString, 600, kAuto}, true},
      {{5102, kVatCode, kString, 125, kAuto, S::kUpper | S::kHidden}, data.ConIva},
      {{5037, kGrVat, kString, 150, 2, S::kUpper | S::kHidden}, data.ConIva},
      {{5101, cash::kVatNumber, kString, 250, kAuto, S::kHidden}, true},
      {{5100, kFiscalNumber, kString, 250, kAuto, S::kHidden}, true},
      {{5034, kGr, kString, 120, 2, S::kUpper | cashHidden}, true},
      {{5041, kOpening, kAmount, 250}, accounts},
      {{7022, kDebit, kAmount, 200, kAuto, S::kSysProtected}, true},
      {{7023, kCredit, kAmount, 200, kAuto, S::kSysProtected}, true},
      {{5042, kBalance, kAmount, 200, kAuto, S::kSysProtected}, true},
      {{5044, kBudget, kAmount, 200, kAuto, S::kHidden}, true},
      {{5045, cash::kBudgetDifference, kAmount, 200, kAuto, S::kSysProtected | S::kHidden}, true},
      {{5046, kPrior, kAmount, 250, kAuto, S::kHidden}, true},
      {{5047, cash::kPriorDifference, kAmount, 250, kAuto, S::kSysProtected | S::kHidden}, true},
      {{5048, kPeriodBegin, kAmount, 250, kAuto, S::kSysProtected | S::kHidden}, true},
      {{7024, kPeriodDebit, kAmount, 250, kAuto, S::kSysProtected | S::kHidden}, true},
      {{7025, kPeriodCredit, kAmount, 250, kAuto, S::kSysProtected | S::kHidden}, true},
      {{5052, kPeriodTotal, kAmount, 250, kAuto, S::kSysProtected | S::kHidden}, true},
      {{5051, kPeriodEnd, kAmount, 250, kAuto, S::kSysProtected | S::kHidden}, true},
      {{5115, cash::kOpeningCurrency2, kAmount, 250, kAuto, S::kSysProtected | S::kHidden},
       data.ConMultiDivisa && accounts},
      {{7028, cash::kIncomeCurrency2, kAmount, 250, kAuto, S::kSysProtected | S::kHidden},
       data.ConMultiDivisa},
      {{7029, cash::kExpensesCurrency2, kAmount, 250, kAuto, S::kSysProtected | S::kHidden},
       data.ConMultiDivisa},
      {{5118, cash::kBalanceCurrency2Account, kAmount, 250, kAuto, S::kSysProtected | S::kHidden},
       data.ConMultiDivisa},
  };
  for (const Entry& entry : entries) {
    if (entry.present) view.AddColumn(MakeColumn(language, entry.spec, format));
  }
  // CreateAccountsTable tests the same condition before it adds the address view; change both
  // together, or the view is built without its columns.
  if (accounts && data.ContaEntrateUscite && data.ConIndirizziInTabConti) {
    view.AppendColumnsFrom(AddAddressColumns());
  }
}

// Makes either Accounts or Categories, chosen by the table id, and hands ownership to the caller.
// The base view is completed first, and the other views are copies of it with some columns
// switched on or off. The starting rows come last and depend on the kind of file.
std::unique_ptr<BDTabDati> ContCassa::CreateAccountsTable(int tableId) const {
  const unsigned language = GetLanguage();
  const bool accounts = tableId == acc::table::kAccounts;
  auto table = std::make_unique<BDTabDati>(GetFile(), tableId);
  table->SetNamesFromResource(accounts ? kNameAccounts : kNameCategories);
  table->SetKeyColumn(kAccount);
  table->SetSaved(true);
  table->SetShown(true);
  table->SetDisplayGroup(accounts ? acc::group::kAccounts : acc::group::kCategories);

  ColonnaList base;
  BuildAccountsColumns(base, tableId);
  TipoVisteList& views = table->GetViews();
  views.SetView(base);
  views.SetDisplayMode(2);
  const DatiBaseConta& data = GetBaseData();

  // Swaps the amounts in the main currency for those in the second one. The guard matches the one
  // in BuildAccountsColumns, which creates these columns only with ConMultiDivisa.
  if (data.ConMultiDivisa) {
    ColonnaList view = CopyView(base, 19, kViewCurrency2Accounts, language);
    Show(view, {kGroup, kGr, kOpening, kDebit, kCredit, kBalance}, false);
    Show(view, {acc::cash::kOpeningCurrency2, acc::cash::kExpensesCurrency2,
                acc::cash::kIncomeCurrency2, acc::cash::kBalanceCurrency2Account},
         true);
    views.SetView(view);
  }
  ColonnaList budget = CopyView(base, 13, kViewBudget, language);
  Show(budget, {kDebit, kCredit, kGroup, kGr}, false);
  Show(budget, {kBudget, acc::cash::kBudgetDifference}, true);
  views.SetView(budget);

  ColonnaList previous = CopyView(base, 14, kViewPrevious, language);
  // CopyView has just marked the view as shown, so this has to come after it. The view stays in
  // the list, but is not offered until it is turned on.
  previous.SetShown(false);
  Show(previous, {kDebit, kCredit, kGroup, kGr}, false);
  Show(previous, {kPrior, acc::cash::kPriorDifference}, true);
  views.SetView(previous);

  ColonnaList other = CopyView(base, 18, kViewOther, language);
  // kVatNumber and kFiscalNumber exist without VAT as well, but this view shows them only together
  // with the VAT code columns.
  if (data.ConIva) Show(other, {kVatCode, acc::cash::kVatNumber, kFiscalNumber, kGrVat}, true);
  Show(other, {kOpening, kBalance, kDebit, kCredit, kGr}, false);
  // Has an effect in the Categories of a cash book, the one table that contains this column.
  Show(other, {acc::cash::kCategory2}, true);
  views.SetView(other);

  ColonnaList period = CopyView(base, 15, kViewPeriod, language);
  Show(period, {kGroup, 1013, kGr, kOpening, kDebit, kCredit, kBalance}, false);
  // Accounts carry an opening amount, so their period closes with kPeriodEnd; Categories have none
  // and show the total of the period instead. Both columns exist in both tables, and the choice is
  // just which one this view shows.
  Show(period, {kPeriodBegin, kPeriodDebit, kPeriodCredit, accounts ? kPeriodEnd : kPeriodTotal},
       true);
  views.SetView(period);

  ColonnaList print = CopyView(base, 16, kViewPrint, language);
  Show(print, {kGroup, kGr, kOpening, kDebit, kCredit}, false);
  // The widths change in the copy alone: the description goes from 600 to 900 and the balance from
  // 200 to 320, using the room of the hidden columns, while the base view keeps its own.
  if (Colonna* description = print.FindColumn(kDescription)) description->SetWidth(900);
  if (Colonna* balance = print.FindColumn(kBalance)) balance->SetWidth(320);
  views.SetView(print);

  if (accounts && data.ContaEntrateUscite && data.ConIndirizziInTabConti) {
    ColonnaList address = CopyView(base, acc::view::kAccountsAddress, StringIds::kViewAddress,
                                   language);
    SetAddressViewColumns(address);
    views.SetView(address);
  }
  views.SetCurrentViewId(acc::view::kBase);

  if (accounts && !data.ContaEntrateUscite) {
    // The cash account between two protected empty rows.
    const CStringW names = GetResStringLang(kCashAccountNames, language);
    // One resource text holds both values in the file's language: "AAAA;Account" gives the code
    // "AAAA" and the description "Account".
    CStringW code;
    CStringW description;
    names.GetField(0, u';', code);
    names.GetField(1, u';', description);
    Riga frame;
    frame.protection = kFrameRowProtection;
    Riga cashRow;
    // The code and description depend on the language, so they cannot identify the row; the mark
    // in the system column does not change with it.
    cashRow.SetField(acc::syscol::kSysCod, CStringW(kCashAccountMark));
    cashRow.SetField(kAccount, code);
    cashRow.SetField(kDescription, description);
    RigaList& rows = table->GetRows();
    rows.AppendRow(frame, true);
    rows.AppendRow(cashRow, true);
    rows.AppendRow(frame, true);
    // Protects the table as a whole, in addition to the two frame rows. Categories and the
    // Accounts of an income-and-expense file stay open and start with one empty row.
    table->SetProtected(true);
  } else {
    table->AppendEmptyRow();
  }
  return table;
}

// --- Transactions, Budget and AccountCard ---

void ContCassa::BuildTransactionsColumns(ColonnaList& view, bool withBalance, bool withCurrency2,
                                         bool forBudget) const {
  const unsigned language = GetLanguage();
  const DatiBaseConta& data = GetBaseData();
  const DecimalFormat format = GetFileAmountFormat();
  view.SetNamesFromResource(language, StringIds::kViewBase, true);
  view.SetViewId(acc::view::kBase);
  view.SetShown(true);
  view.SetBuiltIn(true);
  AppendLeadingSystemColumns(view);
  view.AppendColumnsFrom(BuildTransactionBaseColumns(forBudget));

  // Three conditions must hold together. Of the callers here only the account card asks for both
  // balance and second currency; Transactions passes false for the currency, so a cash book with
  // ConMultiDivisa still gets no second-currency columns there.
  const bool currency2 = withBalance && withCurrency2 && data.ConMultiDivisa;
  const bool income = data.ContaEntrateUscite;
  // "currencyFormat" selects the number format: amounts in the second currency use
  // FormatoImportiDivisa2, which may have other decimals than the file's amounts.
  struct Entry {
    ColumnSpec spec;
    bool present;
    bool currencyFormat;
  };
  // The kAccount and kAccountDes columns exist only in an income-and-expense file. In a cash book
  // each transaction is booked to the one cash account, which ReadTransactionRow fills in by
  // itself, so a row names just its category.
  const Entry entries[] = {
      {{7040, cash::kIncome, kAmount, 220}, true, false},
      {{7041, cash::kExpenses, kAmount, 220}, true, false},
      {{7043, cash::kAmountCurrency2, kAmount, 220, kAuto, S::kSysProtected}, currency2, true},
      {{7037, cash::kAccount, kString, 170, 2, S::kUpper}, income, false},
      {{7038, cash::kAccountDes, kString, 300, kAuto, S::kSysProtected | S::kHidden}, income, false},
      {{7035, cash::kCategory, kString, 170, 2, S::kUpper}, true, false},
      {{7036, cash::kCategoryDes, kString, 300, kAuto, S::kSysProtected | S::kHidden}, true, false},
      {{7042, cash::kBalance, kAmount, 200, kAuto, S::kSysProtected}, withBalance, false},
      {{7044, cash::kBalanceCurrency2, kAmount, 200, kAuto, S::kSysProtected}, currency2, true},
  };
  for (const Entry& entry : entries) {
    if (!entry.present) continue;
    view.AddColumn(MakeColumn(language, entry.spec,
                              entry.currencyFormat ? data.FormatoImportiDivisa2 : format));
  }
  if (currency2) view.GetPageSetup().SetLandscape(true);
  if (data.ConIva) view.AppendColumnsFrom(AddVatColumns());
  view.AppendColumnsFrom(AddCostCenterColumns());
  view.AppendColumnsFrom(AddExpiryColumns());
  // Budget rows are never locked, so the budget has no lock columns, and CreateBudgetTable asks
  // for no lock view to match.
  if (!forBudget) view.AppendColumnsFrom(AddLockColumns());
}

namespace {

// The landscape view of every VAT column, without the balance.
void AddCompleteVatView(TipoVisteList& views, const ColonnaList& base, unsigned language) {
  // Call this only with ConIva: without it, BuildTransactionsColumns has not added the VAT columns
  // that the preset shows.
  ColonnaList complete = CopyView(base, 13, kViewCompleteVat, language);
  Show(complete, {acc::cash::kBalance}, false);
  ContBase::ShowVatColumnsPresetC(complete);
  complete.GetPageSetup().SetLandscape(true);
  views.SetView(complete);
}

// The views that Transactions, Budget and the account card share.
void AddCommonTransactionViews(TipoVisteList& views, const ColonnaList& base, unsigned language,
                               bool withLock) {
  ColonnaList centres = CopyView(base, 16, kViewCostCenters, language);
  Show(centres, {acc::trans::kCc1, acc::trans::kCc2, acc::trans::kCc3}, true);
  views.SetView(centres);
  ColonnaList expiry = CopyView(base, 12, kViewExpiration, language);
  Show(expiry, {acc::trans::kDateDocument, acc::trans::kDateExpiration, acc::trans::kDatePayment},
       true);
  views.SetView(expiry);
  // Transactions is the caller that asks for this view. The account card has the lock columns too,
  // but does without the view.
  if (withLock) {
    ColonnaList lock = CopyView(base, 15, kViewLock, language);
    Show(lock, {acc::trans::kLockNumber, acc::trans::kLockAmount, acc::trans::kLockProgressive},
         true);
    views.SetView(lock);
  }
}

}  // namespace

// A cash book gets the balance column, because its transactions all move the same account; in an
// income-and-expense file they are spread over several accounts, and one balance down the table
// would mean nothing.
std::unique_ptr<BDTabDati> ContCassa::CreateTransactionsTable() const {
  const unsigned language = GetLanguage();
  const DatiBaseConta& data = GetBaseData();
  auto table = std::make_unique<BDTabDati>(GetFile(), acc::table::kTransactions);
  table->SetNamesFromResource(kNameTransactions);
  table->SetSaved(true);
  table->SetShown(true);
  table->SetDisplayGroup(acc::group::kTransactions);
  ColonnaList base;
  BuildTransactionsColumns(base, !data.ContaEntrateUscite, false, false);
  // Done on the base view before the copies are made, so the views below inherit it. With VAT the
  // preset decides the columns; without VAT the description of the category is shown in their
  // place.
  if (data.ConIva) {
    ShowVatColumnsPresetA(base);
  } else {
    Show(base, {acc::cash::kCategoryDes}, true);
  }
  TipoVisteList& views = table->GetViews();
  views.SetView(base);
  views.SetDisplayMode(2);
  if (data.ConIva) AddCompleteVatView(views, base, language);
  AddCommonTransactionViews(views, base, language, true);
  views.SetCurrentViewId(acc::view::kBase);
  table->AppendEmptyRow();
  return table;
}

// Built like Transactions, but without balance and lock columns. Without VAT the category
// description stays hidden here, unlike in Transactions.
std::unique_ptr<BDTabDati> ContCassa::CreateBudgetTable() const {
  const unsigned language = GetLanguage();
  const DatiBaseConta& data = GetBaseData();
  auto table = std::make_unique<BDTabDati>(GetFile(), acc::table::kBudget);
  table->SetNamesFromResource(kNameBudget);
  table->SetSaved(true);
  table->SetShown(true);
  table->SetDisplayGroup(acc::group::kBudget);
  ColonnaList base;
  BuildTransactionsColumns(base, false, false, true);
  if (data.ConIva) ShowVatColumnsPresetA(base);
  TipoVisteList& views = table->GetViews();
  views.SetView(base);
  views.SetDisplayMode(2);
  if (data.ConIva) AddCompleteVatView(views, base, language);
  AddCommonTransactionViews(views, base, language, false);
  views.SetCurrentViewId(acc::view::kBase);
  table->AppendEmptyRow();
  return table;
}

// The card asks for the balance in either kind of file, since it lists the movements of one
// account, and for the second currency where the file has one.
std::unique_ptr<BDTabDati> ContCassa::CreateAccountCardTable() const {
  const unsigned language = GetLanguage();
  const DatiBaseConta& data = GetBaseData();
  auto table = std::make_unique<BDTabDati>(GetFile(), acc::table::kAccountCard);
  table->SetNamesFromResource(kNameAccountCard);
  // The card is built, never stored with rows; its structure is stored, so a
  // saved file opens with it.
  table->SetSaved(false);
  table->SetKindFlag(true);
  table->SetShown(false);
  table->SetDisplayGroup(acc::group::kAccountCard);
  // Ties the card's structure to that of Transactions, whose columns come from the same
  // BuildTransactionsColumns.
  table->SetStructureGroupId(acc::table::kTransactions);
  ColonnaList base;
  BuildTransactionsColumns(base, true, true, false);
  TipoVisteList& views = table->GetViews();
  views.SetView(base);
  views.SetDisplayMode(2);
  // Here the VAT preset goes to a view of its own and the base view keeps its plain columns,
  // whereas Transactions and Budget apply it to the base view.
  if (data.ConIva) {
    ColonnaList vat = CopyView(base, 14, StringIds::kViewVat, language);
    ShowVatColumnsPresetA(vat);
    views.SetView(vat);
  }
  // The same option that lets BuildTransactionsColumns add these columns. The view replaces
  // income, expenses and balance with the amount and balance in the second currency.
  if (data.ConMultiDivisa) {
    ColonnaList currency = CopyView(base, 17, StringIds::kViewCurrency2, language);
    Show(currency, {acc::cash::kIncome, acc::cash::kExpenses, acc::cash::kBalance}, false);
    Show(currency, {acc::cash::kAmountCurrency2, acc::cash::kBalanceCurrency2}, true);
    views.SetView(currency);
  }
  AddCommonTransactionViews(views, base, language, false);
  views.SetCurrentViewId(acc::view::kBase);
  return table;
}

// Starts from the transaction columns and hides those the report does not show, rather than
// leaving them out. The report's own columns are added last, so the hiding does not touch them.
void ContCassa::BuildVatReportColumns(ColonnaList& view) const {
  BuildTransactionsColumns(view, false, false, false);
  Show(view, {acc::cash::kCategory, acc::cash::kIncome, acc::cash::kExpenses, acc::cash::kBalance},
       false);
  view.SetViewId(acc::view::kBase);
  AddVatReportColumns(view);
}

// Adds the tables to the file, which takes ownership of each one. The base data must be filled in
// before the call, because its options decide which tables are made and which columns and views
// they get. Returns false without a file; otherwise the result is that of BindTables, which has to
// run after the tables are in the file.
bool ContCassa::CreateTables() {
  QulCartella* file = GetFile();
  if (file == nullptr) return false;
  const DatiBaseConta& data = GetBaseData();
  if (data.ConTabBudget) file->AddUnit(CreateBudgetTable());
  file->AddUnit(CreateAccountsTable(acc::table::kCategories));
  file->AddUnit(CreateAccountsTable(acc::table::kAccounts));
  file->AddUnit(CreateTransactionsTable());
  file->AddUnit(CreateAccountCardTable());
  if (data.ConIva) {
    file->AddUnit(CreateVatCodesTable());
    ColonnaList report;
    BuildVatReportColumns(report);
    file->AddUnit(CreateVatReportTable(report));
  }
  // The new tables are the kind's from now on, so edits move the totals.
  return BindTables();
}

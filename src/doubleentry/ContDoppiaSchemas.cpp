// The tables of a new double-entry file: the column lists of Accounts,
// Transactions and Budget, Totals with its fixed rows, ExchangeRates, the
// AccountCard and the VatReport list, and the views of each table.
//
// Columns a kind lacks (VAT, currencies, addresses) are not added at all,
// rather than hidden.
#include <initializer_list>
#include <iterator>

#include "accounting/AccountingIds.h"
#include "accounting/ColumnSpec.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "document/BDTabDati.h"
#include "document/ColonnaList.h"
#include "document/QulCartella.h"
#include "document/TableHelpersDocument.h"
#include "document/TipoDato.h"
#include "foundation/Riga.h"
#include "foundation/TestoRisorsa.h"
#include "foundation/TextStyleFlags.h"
#include "shell/StringIds.h"

namespace {

using S = ColumnSpec;
// Short names for the type codes, so that each row of the tables below fits on a line or two.
// kDefault has to be written out in rows that go on to set flags, because the ColumnSpec fields
// are filled by position.
constexpr int kString = TipoDato::kText;
constexpr int kNumber = TipoDato::kNumber;
constexpr int kAmount = TipoDato::kAmount;
constexpr int kBool = TipoDato::kCheckBox;
constexpr int kDefault = S::kFactoryAlignment;

// Where a column of a list exists and which amount format it takes.
enum class Only { kAlways, kVat, kCurrencies };
// kFile takes GetFileAmountFormat() and kCurrency takes FormatoImportiDivisa from the base data.
// This is independent of Only: kBalanceCalculated exists only in multi-currency files, yet it
// keeps the file's own amount format.
enum class Format { kFile, kCurrency };

// One row of a column table: the plain spec plus the two choices the build loops make from the
// base data. The defaults let a row that gives only a spec mean "in each file, in the file's
// amount format".
struct DoubleColumn {
  ColumnSpec spec;
  Only only = Only::kAlways;
  Format format = Format::kFile;
};

// The order of the rows is the order of the columns, since BuildAccountsColumns walks the table
// from top to bottom. kHidden only sets the initial visibility; the views of CreateAccountsTable
// turn such columns on where they need them, for example kDebit and kCredit in the transaction
// view.
constexpr DoubleColumn kAccountsColumns[] = {
    {{5030, dbl::account::kGroup, kString, 100, kDefault, S::kUpper}},
    {{5031, dbl::account::kAccount, kString, 125, kDefault, S::kUpper}},
    {{5032, dbl::account::kDescription, kString, 600}},
    {{5102, dbl::account::kVatCode, kString, 125, kDefault, S::kUpper | S::kHidden}, Only::kVat},
    {{5037, dbl::account::kGrVat, kString, 150, kDefault, S::kUpper | S::kHidden}, Only::kVat},
    {{5101, dbl::account::kVatNumber, kString, 250, kDefault, S::kHidden}},
    {{5100, dbl::account::kFiscalNumber, kString, 250, kDefault, S::kHidden}},
    {{5033, dbl::account::kBClass, kString, 120, 2, S::kUpper, nullptr, nullptr, 1}},
    {{5034, dbl::account::kGr, kString, 100, 2, S::kUpper}},
    {{5035, dbl::account::kGr1, kString, 80, 2, S::kUpper | S::kHidden}},
    {{5036, dbl::account::kGr2, kString, 80, kDefault, S::kUpper | S::kHidden}},
    {{5110, dbl::account::kCurrency, kString, 100, 2, S::kUpper}, Only::kCurrencies},
    {{5111, dbl::account::kOpeningCurrency, kAmount, 250}, Only::kCurrencies, Format::kCurrency},
    // SystemProtected in multi-currency files (see BuildAccountsColumns).
    {{5041, dbl::account::kOpening, kAmount, 250}},
    {{9110, dbl::account::kDebit, kAmount, 250, kDefault, S::kSysProtected | S::kHidden}},
    {{9111, dbl::account::kCredit, kAmount, 250, kDefault, S::kSysProtected | S::kHidden}},
    {{5112, dbl::account::kBalanceCurrency, kAmount, 250, kDefault, S::kSysProtected},
     Only::kCurrencies, Format::kCurrency},
    {{5042, dbl::account::kBalance, kAmount, 250, kDefault, S::kSysProtected}},
    {{5113, dbl::account::kBalanceCalculated, kAmount, 250, kDefault, S::kSysProtected | S::kHidden},
     Only::kCurrencies},
    {{5114, dbl::account::kExchangeDifference, kAmount, 250, kDefault, S::kSysProtected | S::kHidden},
     Only::kCurrencies},
    {{5115, dbl::account::kOpeningCurrency2, kAmount, 250, kDefault, S::kSysProtected | S::kHidden},
     Only::kCurrencies},
    {{9118, dbl::account::kDebitCurrency2, kAmount, 250, kDefault, S::kSysProtected | S::kHidden},
     Only::kCurrencies},
    {{9119, dbl::account::kCreditCurrency2, kAmount, 250, kDefault, S::kSysProtected | S::kHidden},
     Only::kCurrencies},
    {{5118, dbl::account::kBalanceCurrency2, kAmount, 250, kDefault, S::kSysProtected | S::kHidden},
     Only::kCurrencies},
    {{5119, dbl::account::kBalanceCalculatedCurrency2, kAmount, 250, kDefault,
      S::kSysProtected | S::kHidden},
     Only::kCurrencies},
    {{5044, dbl::account::kBudget, kAmount, 250, kDefault, S::kHidden}},
    {{5045, dbl::account::kBudgetDifference, kAmount, 250, kDefault, S::kSysProtected | S::kHidden}},
    {{5046, dbl::account::kPrior, kAmount, 250, kDefault, S::kHidden}},
    {{5047, dbl::account::kPriorDifference, kAmount, 250, kDefault, S::kSysProtected | S::kHidden}},
    {{5048, dbl::account::kPeriodBegin, kAmount, 250, kDefault, S::kSysProtected | S::kHidden}},
    {{9132, dbl::account::kPeriodDebit, kAmount, 250, kDefault, S::kSysProtected | S::kHidden}},
    {{9133, dbl::account::kPeriodCredit, kAmount, 250, kDefault, S::kSysProtected | S::kHidden}},
    {{5052, dbl::account::kPeriodTotal, kAmount, 250, kDefault, S::kSysProtected | S::kHidden}},
    {{5051, dbl::account::kPeriodEnd, kAmount, 250, kDefault, S::kSysProtected | S::kHidden}},
};

// The two rate columns take their own decimals and display pattern.
constexpr int kRateDecimals = 12;
// This pattern has six decimals while the column's type is set to kRateDecimals, which is 12, so
// the pattern and the type's decimals are two separate settings.
constexpr char16_t kRatePattern[] = u"0.000000";
constexpr char16_t kMultiplierPattern[] = u"0.00";

// These columns follow the ones from BuildTransactionBaseColumns and come before the VAT,
// cost-centre and expiry columns. The budget, the account card and the VAT report build on the
// same table, so a change here reaches all of them.
constexpr DoubleColumn kTransactionsColumns[] = {
    {{9146, dbl::trans::kAccountDebit, kString, 140, kDefault, S::kUpper}},
    {{9148, dbl::trans::kAccountDebitDes, kString, 300, kDefault, S::kSysProtected | S::kHidden}},
    {{9147, dbl::trans::kAccountCredit, kString, 140, kDefault, S::kUpper}},
    {{9149, dbl::trans::kAccountCreditDes, kString, 300, kDefault, S::kSysProtected | S::kHidden}},
    {{9169, dbl::trans::kAmountCurrency, kAmount, 220, kDefault, 0, u"0"}, Only::kCurrencies,
     Format::kCurrency},
    {{9165, dbl::trans::kExchangeCurrency, kString, 100, 2, S::kUpper}, Only::kCurrencies},
    {{9166, dbl::trans::kExchangeRate, kNumber, 220, kDefault, 0, u"0"}, Only::kCurrencies},
    {{9167, dbl::trans::kExchangeMultiplier, kNumber, 200, kDefault, S::kSysProtected | S::kHidden},
     Only::kCurrencies},
    {{9155, dbl::trans::kAmount, kAmount, 220, kDefault, 0, u"0"}},
};

// Plain ColumnSpec rows: no column here depends on VAT or currencies, so BuildTotalsColumns can
// hand the whole array to AppendColumns. The three report columns start hidden and are turned on
// in the Complete view.
constexpr ColumnSpec kTotalsColumns[] = {
    {9212, dbl::totals::kGroup, kString, 150, kDefault, S::kUpper | S::kSysProtected},
    // Wide enough for the longest description of a new file, in bold.
    {5032, dbl::totals::kDescription, kString, 1050},
    {9215, dbl::totals::kGr, kString, 100, 2, S::kUpper | S::kSysProtected},
    {5041, dbl::totals::kOpening, kAmount, 250, kDefault, S::kSysProtected},
    {9213, dbl::totals::kBalance, kAmount, 250, kDefault, S::kSysProtected},
    {5038, dbl::totals::kReportTotalsOnly, kBool, 200, 2, S::kHidden | S::kNotSystem},
    {5039, dbl::totals::kReportKeepRows, kBool, 200, 2, S::kHidden | S::kNotSystem},
    {5040, dbl::totals::kReportWithMovements, kBool, 200, 2, S::kHidden | S::kNotSystem},
};

// The rows of a new Totals table: group code, description and Gr, as string
// ids (0: empty Gr). The postings address the rows by position.
struct TotalsRow {
  // These are ids of texts, not texts: CreateTotalsTable resolves them in the file's language. A
  // row belongs to a total when its grId equals the groupId of the total's row.
  unsigned groupId;
  unsigned descriptionId;
  unsigned grId;
};
// The ids form a small tree. Rows 0 and 1 carry Gr 9239, the group of row 2; rows 3 and 4 carry
// 9241, the group of row 5; rows 2 and 5 both carry 9243, the group of row 6, which has no Gr
// itself. Rows 7 to 11 stand alone. A shorter list than kRowCount would still compile and leave
// rows whose ids are all 0, so change the constant and the list together.
constexpr TotalsRow kTotalsRows[dbl::totals::kRowCount] = {
    {9221, 9222, 9239}, {9223, 9224, 9239}, {9239, 9240, 9243}, {9225, 9226, 9241},
    {9227, 9228, 9241}, {9241, 9242, 9243}, {9243, 9244, 0},    {9229, 9230, 0},
    {9231, 9232, 0},    {9233, 9234, 0},    {9235, 9236, 0},    {9237, 9238, 0},
};

// The account card's own columns, inserted after Notes.
constexpr DoubleColumn kAccountCardColumns[] = {
    {{9158, dbl::trans::kContraAccount, kString, 150, kDefault, S::kUpper | S::kSysProtected}},
    {{9159, dbl::trans::kContraAccountDes, kString, 300, kDefault, S::kSysProtected | S::kHidden}},
    {{9160, dbl::trans::kCardDebit, kAmount, 220, kDefault, S::kSysProtected}},
    {{9161, dbl::trans::kCardCredit, kAmount, 220, kDefault, S::kSysProtected}},
    {{9162, dbl::trans::kCardBalance, kAmount, 220, kDefault, S::kSysProtected}},
    {{9171, dbl::trans::kCardDebitCurrency, kAmount, 220, kDefault, S::kSysProtected},
     Only::kCurrencies, Format::kCurrency},
    {{9172, dbl::trans::kCardCreditCurrency, kAmount, 220, kDefault, S::kSysProtected},
     Only::kCurrencies, Format::kCurrency},
    {{9173, dbl::trans::kCardBalanceCurrency, kAmount, 220, kDefault, S::kSysProtected},
     Only::kCurrencies, Format::kCurrency},
    {{9174, dbl::trans::kCardDebitCurrency2, kAmount, 220, kDefault, S::kSysProtected | S::kHidden},
     Only::kCurrencies, Format::kCurrency},
    {{9175, dbl::trans::kCardCreditCurrency2, kAmount, 220, kDefault, S::kSysProtected | S::kHidden},
     Only::kCurrencies, Format::kCurrency},
    {{9176, dbl::trans::kCardBalanceCurrency2, kAmount, 220, kDefault, S::kSysProtected | S::kHidden},
     Only::kCurrencies, Format::kCurrency},
};

// Changes the visibility of the given columns and leaves the others as they are. Callers also pass
// ids that a file may lack, as the Other view does with kVatCode when ConIva is false, so this
// relies on SetColumnVisible accepting an id that is not in the list.
void Show(ColonnaList& view, std::initializer_list<int> columns, bool visible) {
  for (int columnId : columns) view.SetColumnVisible(columnId, visible);
}

// Only the columns given stay visible.
void ShowOnly(ColonnaList& view, std::initializer_list<int> columns) {
  // Hiding has to come first, or it would undo the Show. Only visibility changes, so the columns
  // keep the order of the list whatever the order of the ids: the period view names kPeriodEnd
  // before kPeriodTotal, but the total still comes first.
  view.HideAllColumns();
  Show(view, columns, true);
}

// A view of the table: a copy of the list with its own id, name and
// orientation; shown in the list of views.
ColonnaList MakeView(const ColonnaList& list, unsigned language, int viewId, unsigned nameId,
                     bool landscape) {
  // Working on a copy keeps the caller's list unchanged, so each view starts from the same default
  // visibility and widths, whatever was altered in the view made before it.
  ColonnaList view(list);
  view.SetViewId(viewId);
  view.SetNamesFromResource(language, nameId, true);
  view.SetShown(true);
  // Set in both directions: false turns a view back to portrait even when the list it was copied
  // from is landscape, as happens with the currency views of the account card.
  view.GetPageSetup().SetLandscape(landscape);
  return view;
}

// The table's own attributes; the caller adds its views.
std::unique_ptr<BDTabDati> MakeTable(QulCartella* file, int tableId, unsigned nameId,
                                     int displayGroup, int keyColumn, bool withEmptyRow) {
  // Creates the table with the settings that the builders below share. CreateAccountCardTable
  // reverses the saved and shown flags afterwards, so it has to set them after this call.
  auto table = std::make_unique<BDTabDati>(file, tableId);
  table->SetNamesFromResource(nameId);
  // A keyColumn of 0 means the table gets no key, which is what the transaction tables and the
  // account card ask for.
  if (keyColumn != 0) table->SetKeyColumn(keyColumn);
  // Totals passes false because its fixed rows must come first; it appends its empty row itself
  // after them. The account card also passes false and starts with no row.
  if (withEmptyRow) table->AppendEmptyRow();
  table->SetSaved(true);
  table->SetShown(true);
  table->SetDisplayGroup(displayGroup);
  return table;
}

// View 1 becomes the current view and the master list again (the views were
// added after it).
// The cost-centre and expiry views that the transaction tables and the
// account card share.
void AddCostCentreAndExpiryViews(TipoVisteList& views, const ColonnaList& list, unsigned language,
                                 int costCentresView, int expiryView, bool landscape) {
  // Both views start from the list's default visibility and add three columns each. The view ids
  // are parameters because the account card uses its own, while the columns are the same in both
  // cases.
  ColonnaList costCenters =
      MakeView(list, language, costCentresView, StringIds::kViewCostCenters, landscape);
  Show(costCenters, {dbl::trans::kCc1, dbl::trans::kCc2, dbl::trans::kCc3}, true);
  views.SetView(costCenters);

  ColonnaList expiry =
      MakeView(list, language, expiryView, StringIds::kViewExpirationDate, landscape);
  // Adds the three dates to the columns that are already visible, hence Show and not ShowOnly.
  Show(expiry, {dbl::trans::kDateDocument, dbl::trans::kDateExpiration, dbl::trans::kDatePayment},
       true);
  views.SetView(expiry);
}

// Call this after the last view has been added, and pass the base object that was set at the
// start, not a new copy of the list. The base can carry changes of its own, such as the visible
// kSection column of Accounts or the VAT columns of Transactions, and a new copy would lose them.
void FinishViews(BDTabDati& table, const ColonnaList& base) {
  TipoVisteList& views = table.GetViews();
  views.SetView(base);
  views.SelectView(dbl::view::kBase);
}

}  // namespace

// --- Column lists ---

namespace {

// The list named "Base" with view id 1, beginning with the system columns.
ColonnaList NewBaseList(unsigned language) {
  // The system columns go in before the caller adds anything, so they lead each list. MakeView
  // later overwrites the name and view id in its copies; those set here remain on a list that is
  // returned as it is, such as the one for the VAT report.
  ColonnaList list;
  list.SetNamesFromResource(language, StringIds::kViewBase, true);
  list.SetViewId(dbl::view::kBase);
  list.SetShown(true);
  AddSystemColumns(list, language);
  return list;
}

// Decides whether a column is created in this file at all. There is no default case, so a value
// newly added to Only falls through to true and its columns appear in all files until it gets its
// own case.
bool Present(Only only, const DatiBaseConta& data) {
  switch (only) {
    case Only::kVat:
      return data.ConIva;
    case Only::kCurrencies:
      return data.ConMultiDivisa;
    case Only::kAlways:
      break;
  }
  return true;
}

}  // namespace

// Turns kAccountsColumns into real columns for this file. The base data is read at the time of the
// call, so a list built earlier does not follow a later change of the VAT, currency or address
// options.
ColonnaList ContDoppia::BuildAccountsColumns() const {
  const unsigned language = GetLanguage();
  const DatiBaseConta& data = GetBaseData();
  ColonnaList list = NewBaseList(language);
  for (const DoubleColumn& column : kAccountsColumns) {
    if (!Present(column.only, data)) continue;
    // The amount format is passed for text columns as well; the choice depends only on the row's
    // Format, not on its type.
    Colonna made = MakeColumn(language, column.spec,
                              column.format == Format::kCurrency ? data.FormatoImportiDivisa
                                                                 : GetFileAmountFormat());
    // The opening of a multi-currency account is computed from its opening
    // in currency.
    if (column.spec.columnId == dbl::account::kOpening && data.ConMultiDivisa) {
      // Set on the column just made because kAccountsColumns is constant and serves
      // single-currency files too, where the opening stays open to input.
      made.SetSystemProtected(true);
    }
    list.AddColumn(made);
  }
  // Address columns are appended at the end, after the period columns, and CreateAccountsTable
  // adds the Address view under the same condition.
  if (data.ConIndirizziInTabConti) list.AppendColumnsFrom(AddAddressColumns());
  return list;
}

// Puts the list together in a fixed order: system columns, base columns, the accounts and amounts
// above, VAT, cost centres, expiry dates and lock columns. Transactions and Budget use it
// directly, while the account card and the VAT report call it with false and then adapt the
// result.
ColonnaList ContDoppia::BuildTransactionsColumns(bool forBudget) const {
  const unsigned language = GetLanguage();
  const DatiBaseConta& data = GetBaseData();
  ColonnaList list = NewBaseList(language);
  list.AppendColumnsFrom(BuildTransactionBaseColumns(forBudget));
  for (const DoubleColumn& column : kTransactionsColumns) {
    if (!Present(column.only, data)) continue;
    Colonna made = MakeColumn(language, column.spec,
                              column.format == Format::kCurrency ? data.FormatoImportiDivisa
                                                                 : GetFileAmountFormat());
    const int id = column.spec.columnId;
    // The rate columns are adjusted by id here because a DoubleColumn row chooses only between the
    // two amount formats. Both get 12 decimals; they differ in their display pattern, and only the
    // rate also takes over the rounding of the file's amounts.
    if (id == dbl::trans::kExchangeRate || id == dbl::trans::kExchangeMultiplier) {
      made.GetTipoDato().SetDecimals(kRateDecimals);
      if (id == dbl::trans::kExchangeRate) {
        made.GetTipoDato().SetRounding(GetFileAmountFormat().rounding);
        made.SetFormat(CStringW(kRatePattern));
      } else {
        made.SetFormat(CStringW(kMultiplierPattern));
      }
    }
    list.AddColumn(made);
  }
  // Follows the ConIva option as a block, like the Only::kVat rows of the accounts table do one by
  // one.
  if (data.ConIva) list.AppendColumnsFrom(AddVatColumns());
  list.AppendColumnsFrom(AddCostCenterColumns());
  list.AppendColumnsFrom(AddExpiryColumns());
  // The budget goes without the lock columns.
  if (!forBudget) list.AppendColumnsFrom(AddLockColumns());
  // The extra currency columns need the width. The table builders read this back through
  // IsLandscape, so the orientation of most of their views is decided here.
  if (data.ConMultiDivisa) list.GetPageSetup().SetLandscape(true);
  return list;
}

ColonnaList ContDoppia::BuildTotalsColumns() const {
  const unsigned language = GetLanguage();
  ColonnaList list = NewBaseList(language);
  // The file's amount format goes to all the columns of Totals, currencies or not. The count comes
  // from std::size, so adding a row to the array is enough.
  AppendColumns(list, language, kTotalsColumns, static_cast<int>(std::size(kTotalsColumns)),
                GetFileAmountFormat());
  return list;
}

// The card is the transactions list with its two accounts and its amount hidden and the card's
// contra account, debit, credit and balance put in after the notes.
ColonnaList ContDoppia::BuildAccountCardColumns() const {
  const unsigned language = GetLanguage();
  const DatiBaseConta& data = GetBaseData();
  ColonnaList list = BuildTransactionsColumns(false);
  // These columns are hidden, not removed, so they keep their ids in the card's list and a view
  // can still turn them on.
  Show(list, {dbl::trans::kAccountDebit, dbl::trans::kAccountCredit, dbl::trans::kAmount}, false);
  if (data.ConMultiDivisa) {
    // The currency amounts of the card have debit, credit and balance columns of their own, so the
    // transaction's currency, amount and rate start hidden here.
    Show(list,
         {dbl::trans::kExchangeCurrency, dbl::trans::kAmountCurrency, dbl::trans::kExchangeRate},
         false);
    list.GetPageSetup().SetLandscape(true);
  }
  // Each new column is inserted after the previous one, starting at kNotes. Inserting them all
  // after kNotes would reverse them. With no currencies the result is Notes, ContraAccount,
  // ContraAccountDes, CardDebit, CardCredit, CardBalance. kNotes is not in the tables above, so it
  // has to come with BuildTransactionBaseColumns.
  int after = dbl::trans::kNotes;
  for (const DoubleColumn& column : kAccountCardColumns) {
    if (!Present(column.only, data)) continue;
    const Colonna made = MakeColumn(language, column.spec,
                                    column.format == Format::kCurrency ? data.FormatoImportiDivisa
                                                                       : GetFileAmountFormat());
    list.InsertColumnAfter(made, after);
    // Moves on only after a real insertion. A column skipped by Present never becomes the anchor,
    // so the next one does not look for an id that is not in the list.
    after = column.spec.columnId;
  }
  return list;
}

// Hides the same transaction columns as the account card, then lets AddVatReportColumns extend the
// list in place. No table here uses the result; it is handed straight to the caller.
ColonnaList ContDoppia::BuildVatReportColumns() const {
  ColonnaList list = BuildTransactionsColumns(false);
  Show(list, {dbl::trans::kAccountDebit, dbl::trans::kAccountCredit, dbl::trans::kAmount}, false);
  if (GetBaseData().ConMultiDivisa) {
    Show(list,
         {dbl::trans::kExchangeCurrency, dbl::trans::kAmountCurrency, dbl::trans::kExchangeRate},
         false);
  }
  AddVatReportColumns(list);
  return list;
}

// --- Tables ---

std::unique_ptr<BDTabDati> ContDoppia::CreateAccountsTable() const {
  const unsigned language = GetLanguage();
  const DatiBaseConta& data = GetBaseData();
  const bool currencies = data.ConMultiDivisa;
  auto table = MakeTable(GetFile(), acc::table::kAccounts, StringIds::kTableAccounts,
                         acc::group::kAccounts, dbl::account::kAccount, true);
  // Kept const as the common starting point of the views below, each of which is a copy with its
  // own choice of columns.
  const ColonnaList list = BuildAccountsColumns();
  TipoVisteList& views = table->GetViews();

  ColonnaList base = MakeView(list, language, dbl::view::kBase, StringIds::kViewBase, currencies);
  // Only the base view shows the section column this way. Since base is passed again to
  // FinishViews at the end, the change has to be made on this object.
  base.SetColumnVisible(acc::syscol::kSection, true);
  views.SetView(base);

  ColonnaList transaction = MakeView(list, language, dbl::view::kAccountsTransaction,
                                     StringIds::kViewTransaction, false);
  ShowOnly(transaction, {dbl::account::kAccount, dbl::account::kDescription, dbl::account::kOpening,
                         dbl::account::kDebit, dbl::account::kCredit, dbl::account::kBalance});
  views.SetView(transaction);

  // The currency columns of both views exist only in multi-currency files, so without them the
  // views would be reduced to little more than account and description.
  if (currencies) {
    ColonnaList balances = MakeView(list, language, dbl::view::kAccountsBalances,
                                    StringIds::kViewBalances, true);
    // The balance in currency stands beside the booked and the calculated balance and their
    // difference. The last two start hidden in the list, so they have to be named here.
    ShowOnly(balances, {dbl::account::kAccount, dbl::account::kDescription, dbl::account::kCurrency,
                        dbl::account::kBalanceCurrency, dbl::account::kBalance,
                        dbl::account::kBalanceCalculated, dbl::account::kExchangeDifference});
    views.SetView(balances);

    ColonnaList currency2 = MakeView(list, language, dbl::view::kAccountsCurrency2,
                                     StringIds::kViewAccountsCurrency2, true);
    ShowOnly(currency2, {dbl::account::kAccount, dbl::account::kDescription,
                         dbl::account::kOpeningCurrency2, dbl::account::kDebitCurrency2,
                         dbl::account::kCreditCurrency2, dbl::account::kBalanceCurrency2,
                         dbl::account::kBalanceCalculatedCurrency2});
    views.SetView(currency2);
  }

  ColonnaList budget =
      MakeView(list, language, dbl::view::kAccountsBudget, StringIds::kViewBudget, false);
  // Budget and its difference are hidden in the list and become visible here, next to the balance.
  ShowOnly(budget, {dbl::account::kAccount, dbl::account::kDescription, dbl::account::kBalance,
                    dbl::account::kBudget, dbl::account::kBudgetDifference});
  views.SetView(budget);

  ColonnaList previous =
      MakeView(list, language, dbl::view::kAccountsPrevious, StringIds::kViewPrevious, false);
  ShowOnly(previous, {dbl::account::kAccount, dbl::account::kDescription, dbl::account::kBalance,
                      dbl::account::kPrior, dbl::account::kPriorDifference});
  views.SetView(previous);

  ColonnaList period =
      MakeView(list, language, dbl::view::kAccountsPeriod, StringIds::kViewPeriod, false);
  ShowOnly(period, {dbl::account::kAccount, dbl::account::kDescription, dbl::account::kPeriodBegin,
                    dbl::account::kPeriodDebit, dbl::account::kPeriodCredit,
                    dbl::account::kPeriodEnd, dbl::account::kPeriodTotal});
  // Reverses the flag set by MakeView: the view is stored with its columns ready, but stays out of
  // the list of views.
  period.SetShown(false);
  views.SetView(period);

  ColonnaList other = MakeView(list, language, dbl::view::kAccountsOther, StringIds::kViewOther, false);
  ShowOnly(other, {dbl::account::kAccount, dbl::account::kDescription, dbl::account::kVatCode,
                   dbl::account::kGrVat, dbl::account::kVatNumber, dbl::account::kFiscalNumber});
  views.SetView(other);

  ColonnaList print = MakeView(list, language, dbl::view::kAccountsPrint, StringIds::kViewPrint, false);
  ShowOnly(print, {dbl::account::kGroup, dbl::account::kAccount, dbl::account::kDescription,
                   dbl::account::kBalance});
  // The group is visible in this view on screen but left out on paper. The three FindColumn
  // results are used without a null check, which holds because kGroup, kDescription and kBalance
  // are Only::kAlways columns. Making one of them conditional would need a check here.
  print.FindColumn(dbl::account::kGroup)->SetExcludeFromPrint(true);
  // Widths change in this copy alone: the description goes from 600 to 900 and the balance from
  // 250 to 320, while the other views keep the widths of the list.
  print.FindColumn(dbl::account::kDescription)->SetWidth(900);
  print.FindColumn(dbl::account::kBalance)->SetWidth(320);
  views.SetView(print);

  if (data.ConIndirizziInTabConti) {
    ColonnaList address =
        MakeView(list, language, dbl::view::kAccountsAddress, StringIds::kViewAddress, true);
    SetAddressViewColumns(address);
    views.SetView(address);
  }

  // Comes after the optional Address view, so that no SetView follows the final one for the base.
  FinishViews(*table, base);
  views.SetDisplayMode(2);
  return table;
}

// Builds both Transactions and Budget, which differ in table id, name, display group and the
// forBudget flag. The flag only reaches the column list; the views are made the same way for both.
std::unique_ptr<BDTabDati> ContDoppia::CreateTransactionsLikeTable(int tableId, unsigned nameId,
                                                                   int displayGroup,
                                                                   bool forBudget) const {
  const unsigned language = GetLanguage();
  const DatiBaseConta& data = GetBaseData();
  auto table = MakeTable(GetFile(), tableId, nameId, displayGroup, 0, true);
  const ColonnaList list = BuildTransactionsColumns(forBudget);
  // True in multi-currency files through BuildTransactionsColumns. The views below follow it,
  // except the complete VAT view, which is always landscape.
  const bool landscape = list.GetPageSetup().IsLandscape();
  TipoVisteList& views = table->GetViews();

  ColonnaList base = MakeView(list, language, dbl::view::kBase, StringIds::kViewBase, landscape);
  // Applied to the base and not to the list, so the cost-centre, expiry and lock views start
  // without this preset.
  if (data.ConIva) ShowVatColumnsPresetA(base);
  views.SetView(base);

  // The complete VAT view exists only where AddVatColumns has supplied the columns that its preset
  // arranges.
  if (data.ConIva) {
    ColonnaList complete = MakeView(list, language, dbl::view::kTransCompleteVat,
                                    StringIds::kViewCompleteVat, true);
    ShowVatColumnsPresetC(complete);
    views.SetView(complete);
  }

  AddCostCentreAndExpiryViews(views, list, language, dbl::view::kTransCostCenters,
                              dbl::view::kTransExpirationDate, landscape);

  ColonnaList lock =
      MakeView(list, language, dbl::view::kTransLock, StringIds::kViewLock, landscape);
  Show(lock, {dbl::trans::kLockNumber, dbl::trans::kLockAmount, dbl::trans::kLockProgressive}, true);
  views.SetView(lock);

  FinishViews(*table, base);
  return table;
}

std::unique_ptr<BDTabDati> ContDoppia::CreateTransactionsTable() const {
  return CreateTransactionsLikeTable(acc::table::kTransactions, StringIds::kTableTransactions,
                                     acc::group::kTransactions, false);
}

// Passing true selects the budget form of the base columns and leaves out the lock columns.
std::unique_ptr<BDTabDati> ContDoppia::CreateBudgetTable() const {
  return CreateTransactionsLikeTable(acc::table::kBudget, StringIds::kTableBudget,
                                     acc::group::kBudget, true);
}

std::unique_ptr<BDTabDati> ContDoppia::CreateTotalsTable() const {
  const unsigned language = GetLanguage();
  // The group code is the key column, so the codes of the fixed rows identify them. No empty row
  // is wanted yet, because it would take position 0 from the first fixed row.
  auto table = MakeTable(GetFile(), acc::table::kTotals, StringIds::kTableTotals,
                         dbl::group::kTotals, dbl::totals::kGroup, false);
  const ColonnaList list = BuildTotalsColumns();
  TipoVisteList& views = table->GetViews();
  ColonnaList base = MakeView(list, language, dbl::view::kBase, StringIds::kViewBase, false);
  views.SetView(base);
  ColonnaList complete =
      MakeView(list, language, dbl::view::kComplete, StringIds::kViewComplete, false);
  // These three checkbox columns start hidden, so the base view has only the amounts and texts,
  // and this view adds the report options.
  Show(complete,
       {dbl::totals::kReportTotalsOnly, dbl::totals::kReportKeepRows,
        dbl::totals::kReportWithMovements},
       true);
  views.SetView(complete);
  FinishViews(*table, base);
  views.SetDisplayMode(2);

  RigaList& rows = table->GetRows();
  // Rows are appended in the order of kTotalsRows, which must stay as it is because the postings
  // find them by position. The texts are resolved once, in the language the file has now, and
  // stored in the rows as ordinary text.
  for (const TotalsRow& spec : kTotalsRows) {
    Riga row;
    row.SetField(dbl::totals::kGroup, TestoRisorsa(spec.groupId, language).text);
    row.SetField(dbl::totals::kDescription, TestoRisorsa(spec.descriptionId, language).text);
    // An id of 0 leaves the field untouched in the new row, so the row adds up into no other
    // total. That applies to row 6 and to rows 7 to 11.
    if (spec.grId != 0) row.SetField(dbl::totals::kGr, TestoRisorsa(spec.grId, language).text);
    // Set for all the fixed rows, although the column itself can be seen only in the Complete
    // view.
    row.SetField(dbl::totals::kReportKeepRows, u"1");
    row.textStyle = TextStyleBoldBit;
    rows.AppendRow(row, true);
  }
  // Goes after the fixed rows, so these keep positions 0 to kRowCount - 1.
  table->AppendEmptyRow();
  table->SetProtected(true);
  return table;
}

// The rates table is created the same way whether or not the file has currencies; nothing here
// checks ConMultiDivisa, so that choice belongs to the caller.
std::unique_ptr<BDTabDati> ContDoppia::CreateExchangeRatesTable() const {
  const unsigned language = GetLanguage();
  auto table = MakeTable(GetFile(), acc::table::kExchangeRates, StringIds::kTableExchangeRates,
                         dbl::group::kExchangeRates, dbl::rate::kCurrency, true);
  ColonnaList list = NewBaseList(language);
  list.AppendColumnsFrom(BuildExchangeRatesColumns(language, false));
  TipoVisteList& views = table->GetViews();
  ColonnaList base = MakeView(list, language, dbl::view::kBase, StringIds::kViewBase, false);
  views.SetView(base);
  ColonnaList complete =
      MakeView(list, language, dbl::view::kComplete, StringIds::kViewComplete, false);
  // Adds the details of a rate to the columns that the base view already shows.
  Show(complete,
       {dbl::rate::kIsFixed, dbl::rate::kRateMin, dbl::rate::kRateMax, dbl::rate::kDate,
        dbl::rate::kDecimalPoints},
       true);
  views.SetView(complete);
  FinishViews(*table, base);
  views.SetDisplayMode(2);
  return table;
}

std::unique_ptr<BDTabDati> ContDoppia::CreateAccountCardTable() const {
  const unsigned language = GetLanguage();
  const DatiBaseConta& data = GetBaseData();
  auto table = MakeTable(GetFile(), acc::table::kAccountCard, StringIds::kTableAccountCard,
                         acc::group::kAccountCard, 0, false);
  // Only the definition is kept in the file; the card commands fill the rows.
  table->SetSaved(false);
  table->SetKindFlag(true);
  // Overrides the value given by MakeTable, so the empty card table does not appear among the
  // visible tables.
  table->SetShown(false);
  // The card's list comes from the same builder as the one of Transactions, so the columns they
  // share have the same ids in both tables.
  table->SetSourceTableId(acc::table::kTransactions);

  const ColonnaList list = BuildAccountCardColumns();
  const bool landscape = list.GetPageSetup().IsLandscape();
  TipoVisteList& views = table->GetViews();
  ColonnaList base = MakeView(list, language, dbl::view::kBase, StringIds::kViewBase, landscape);
  views.SetView(base);

  // In a multi-currency file the base view shows the amounts in file currency and in account
  // currency side by side. The three views here each keep one set of debit, credit and balance.
  if (data.ConMultiDivisa) {
    ColonnaList basic = MakeView(list, language, dbl::view::kCardBasicCurrency,
                                 StringIds::kViewBasicCurrency, false);
    // Leaves kCardDebit, kCardCredit and kCardBalance as the visible amounts. With three columns
    // fewer, the view is set to portrait although the list is landscape.
    Show(basic,
         {dbl::trans::kExchangeCurrency, dbl::trans::kCardDebitCurrency,
          dbl::trans::kCardCreditCurrency, dbl::trans::kCardBalanceCurrency},
         false);
    views.SetView(basic);

    ColonnaList currency =
        MakeView(list, language, dbl::view::kCardCurrency, StringIds::kViewCurrency, false);
    Show(currency, {dbl::trans::kCardDebit, dbl::trans::kCardCredit, dbl::trans::kCardBalance},
         false);
    views.SetView(currency);

    ColonnaList currency2 =
        MakeView(list, language, dbl::view::kCardCurrency2, StringIds::kViewCurrency2, false);
    // Hides both sets that are visible by default. The second-currency columns carry kHidden, so
    // hiding the others is not enough and they have to be turned on in the next step.
    Show(currency2,
         {dbl::trans::kExchangeCurrency, dbl::trans::kCardDebit, dbl::trans::kCardCredit,
          dbl::trans::kCardBalance, dbl::trans::kCardDebitCurrency,
          dbl::trans::kCardCreditCurrency, dbl::trans::kCardBalanceCurrency},
         false);
    Show(currency2,
         {dbl::trans::kCardDebitCurrency2, dbl::trans::kCardCreditCurrency2,
          dbl::trans::kCardBalanceCurrency2},
         true);
    views.SetView(currency2);
  }

  // Without ConIva the list has no columns from AddVatColumns, so the preset would have nothing to
  // arrange.
  if (data.ConIva) {
    ColonnaList vat = MakeView(list, language, dbl::view::kCardVat, StringIds::kViewVat, true);
    ShowVatColumnsPresetB(vat);
    views.SetView(vat);
  }

  AddCostCentreAndExpiryViews(views, list, language, dbl::view::kCardCostCenters,
                              dbl::view::kCardExpirationDate, landscape);

  FinishViews(*table, base);
  // The other tables that set this mode do so unconditionally; the card does it only when the file
  // has currencies, and so when its three currency views exist.
  if (data.ConMultiDivisa) views.SetDisplayMode(2);
  return table;
}

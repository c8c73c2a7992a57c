// The column schemas that the accounting kinds share: the common, VAT,
// cost-centre, expiry and lock columns of Transactions and Budget, the
// address columns of Accounts, the VatCodes table and the VatReport view,
// and the removal of a schema part's data from an existing file.
#include <algorithm>

#include "accounting/AccountingIds.h"
#include "accounting/ColumnSpec.h"
#include "accounting/ContBase.h"
#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "document/TipoDato.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "shell/StringIds.h"

namespace {

using S = ColumnSpec;
// These aliases keep each table row on one line. kString stands for the text type and kBool for
// the check box type of TipoDato.
constexpr int kString = TipoDato::kText;
constexpr int kNumber = TipoDato::kNumber;
constexpr int kAmount = TipoDato::kAmount;
constexpr int kDate = TipoDato::kDate;
constexpr int kBool = TipoDato::kCheckBox;

// Common columns of Transactions and Budget. Doc, Description and Notes
// depend on the table and the VAT flag and are adjusted after.
constexpr ColumnSpec kTransactionBase[] = {
    {5300, acc::trans::kDate, kDate, 200, 0},
    {5310, acc::trans::kDateEnd, kDate, 200, 1, S::kBudgetOnly},
    {5311, acc::trans::kRepeat, kString, 100, 2, S::kBudgetOnly | S::kUpper},
    {5313, acc::trans::kVariant, kString, 100, 0, S::kBudgetOnly},
    {5314, acc::trans::kFormula, kString, 100, 0, S::kBudgetOnly},
    {5315, acc::trans::kParameter, kString, 100, 0, S::kBudgetOnly},
    {5316, acc::trans::kVariable, kString, 100, 0, S::kBudgetOnly},
    {5352, acc::trans::kDateDocument, kDate, 200, 0, S::kHidden},
    {5355, acc::trans::kDateValue, kDate, 200, 0, S::kHidden},
    {5302, acc::trans::kDoc, kString, 100, 2},
    {5304, acc::trans::kDocProtocol, kString, 100, 2, S::kHidden},
    {5308, acc::trans::kDocType, kString, 100, 2, S::kHidden},
    {5309, acc::trans::kDocPayed, kString, 100, 2, S::kHidden},
    {5307, acc::trans::kDocLink, kString, 100, 0, S::kHidden},
    {5305, acc::trans::kDocOriginal, kString, 100, 2, S::kHidden},
    {5303, acc::trans::kDescription, kString, 850, 0, S::kWrap},
    {5306, acc::trans::kNotes, kString, 500, 0, S::kWrap},
};

// Every VAT column starts hidden, so a view that needs one has to switch it on, as
// AddVatReportColumns does. The protected ones hold rates, amounts and the VAT account with its
// description. VatCode, VatExtraInfo, the two percentages PercentCC and PercentNonDeductible, and
// VatNumber carry no kSysProtected flag. Values are positional: the texts after the flags come
// seventh and eighth, so u"0" alone fills just the seventh.
constexpr ColumnSpec kVatColumns[] = {
    {5319, acc::trans::kVatCode, kString, 100, 2, S::kHidden | S::kUpper},
    {5320, acc::trans::kVatExtraInfo, kString, 200, 2, S::kHidden | S::kUpper},
    {5321, acc::trans::kVatRate, kNumber, 100, 1, S::kHidden | S::kTwoDecimals | S::kSysProtected},
    {5322, acc::trans::kVatRateEffective, kNumber, 100, 1,
     S::kHidden | S::kTwoDecimals | S::kSysProtected, u"0"},
    {5323, acc::trans::kVatPercentCC, kNumber, 150, 1, S::kHidden | S::kTwoDecimals, u"0"},
    {5324, acc::trans::kVatCommissionCC, kAmount, 200, 1, S::kHidden | S::kSysProtected},
    {5336, acc::trans::kVatTaxable, kAmount, 200, 1, S::kHidden | S::kSysProtected},
    {5327, acc::trans::kVatAmount, kAmount, 200, 1, S::kHidden | S::kSysProtected, u"0"},
    {5325, acc::trans::kVatAccount, kString, 150, 2, S::kHidden | S::kUpper | S::kSysProtected},
    {5326, acc::trans::kVatAccountDes, kString, 300, 0, S::kHidden | S::kSysProtected},
    {5329, acc::trans::kVatPercentNonDeductible, kNumber, 120, 1, S::kHidden | S::kTwoDecimals,
     u"0", u"100"},
    {5330, acc::trans::kVatNonDeductible, kAmount, 200, 1, S::kHidden | S::kSysProtected},
    {5331, acc::trans::kVatPosted, kAmount, 200, 1, S::kHidden | S::kSysProtected},
    {5332, acc::trans::kVatNumber, kString, 200, 0, S::kHidden},
};

// Three pairs of a code and its description. The code is upper-cased and left open to entry, while
// the description is system protected. All six are hidden at first and take kFactoryAlignment
// instead of an alignment number of their own.
constexpr ColumnSpec kCostCenterColumns[] = {
    {5356, acc::trans::kCc1, kString, 150, S::kFactoryAlignment, S::kHidden | S::kUpper},
    {5357, acc::trans::kCc1Des, kString, 300, S::kFactoryAlignment, S::kHidden | S::kSysProtected},
    {5358, acc::trans::kCc2, kString, 150, S::kFactoryAlignment, S::kHidden | S::kUpper},
    {5359, acc::trans::kCc2Des, kString, 300, S::kFactoryAlignment, S::kHidden | S::kSysProtected},
    {5360, acc::trans::kCc3, kString, 150, S::kFactoryAlignment, S::kHidden | S::kUpper},
    {5361, acc::trans::kCc3Des, kString, 300, S::kFactoryAlignment, S::kHidden | S::kSysProtected},
};

// Both dates are hidden but not protected. FillColumnSmartList offers date completion for these
// same two columns, so a change of column id here has to agree with its switch.
constexpr ColumnSpec kExpiryColumns[] = {
    {5353, acc::trans::kDateExpiration, kDate, 200, 0, S::kHidden},
    {5354, acc::trans::kDatePayment, kDate, 200, 0, S::kHidden},
};

// All four lock columns are both hidden and system protected, unlike the other optional groups of
// Transactions, which each leave some columns without protection.
constexpr ColumnSpec kLockColumns[] = {
    {5348, acc::trans::kLockNumber, kString, 100, 2, S::kHidden | S::kSysProtected},
    {5349, acc::trans::kLockAmount, kAmount, 200, 1, S::kHidden | S::kSysProtected},
    {5350, acc::trans::kLockProgressive, kString, 380, 0, S::kHidden | S::kSysProtected},
    {5351, acc::trans::kLockLine, kString, 150, 0, S::kHidden | S::kSysProtected},
};

// Given as the ninth value of the text columns below. The date and amount columns of the same
// table leave it out and keep the default of ColumnSpec.
constexpr int kAddressLength = 1024;
// The two nullptr values hold the places of the seventh and eighth members, so that kAddressLength
// lands in the ninth; dropping one would shift it into a text member. Code and Notes are the two
// entries with flags 0 and so start visible, while the others are hidden until a view such as the
// one of SetAddressViewColumns shows them.
constexpr ColumnSpec kAddressColumns[] = {
    {7871, acc::account::kSalutation, kString, 250, S::kFactoryAlignment, S::kHidden, nullptr, nullptr, kAddressLength},
    {7872, acc::account::kName, kString, 250, S::kFactoryAlignment, S::kHidden, nullptr, nullptr, kAddressLength},
    {7873, acc::account::kCompany, kString, 450, S::kFactoryAlignment, S::kHidden, nullptr, nullptr, kAddressLength},
    {7874, acc::account::kAddress1, kString, 450, S::kFactoryAlignment, S::kHidden, nullptr, nullptr, kAddressLength},
    {7875, acc::account::kAddress2, kString, 450, S::kFactoryAlignment, S::kHidden, nullptr, nullptr, kAddressLength},
    {7876, acc::account::kAddress3, kString, 450, S::kFactoryAlignment, S::kHidden, nullptr, nullptr, kAddressLength},
    {7877, acc::account::kZip, kString, 150, S::kFactoryAlignment, S::kHidden, nullptr, nullptr, kAddressLength},
    {7878, acc::account::kTown, kString, 250, S::kFactoryAlignment, S::kHidden, nullptr, nullptr, kAddressLength},
    {7880, acc::account::kProvince, kString, 100, S::kFactoryAlignment, S::kHidden, nullptr, nullptr, kAddressLength},
    {7879, acc::account::kCountry, kString, 250, S::kFactoryAlignment, S::kHidden, nullptr, nullptr, kAddressLength},
    {7881, acc::account::kPhone, kString, 250, S::kFactoryAlignment, S::kHidden, nullptr, nullptr, kAddressLength},
    {7883, acc::account::kMobilePhone, kString, 250, S::kFactoryAlignment, S::kHidden, nullptr, nullptr, kAddressLength},
    {7882, acc::account::kFax, kString, 250, S::kFactoryAlignment, S::kHidden, nullptr, nullptr, kAddressLength},
    {7888, acc::account::kEmail, kString, 250, S::kFactoryAlignment, S::kHidden, nullptr, nullptr, kAddressLength},
    {7889, acc::account::kWww, kString, 250, S::kFactoryAlignment, S::kHidden, nullptr, nullptr, kAddressLength},
    {7890, acc::account::kDateOfBirth, kDate, 250, S::kFactoryAlignment, S::kHidden},
    {7891, acc::account::kDateNotify, kDate, 250, S::kFactoryAlignment, S::kHidden},
    {7892, acc::account::kCreditLimit, kAmount, 250, S::kFactoryAlignment, S::kHidden},
    {7893, acc::account::kRecurringAmount, kAmount, 250, S::kFactoryAlignment, S::kHidden},
    {7894, acc::account::kBankName, kString, 250, S::kFactoryAlignment, S::kHidden, nullptr, nullptr, kAddressLength},
    {7895, acc::account::kBankAccount, kString, 250, S::kFactoryAlignment, S::kHidden, nullptr, nullptr, kAddressLength},
    {7896, acc::account::kBankClearing, kString, 250, S::kFactoryAlignment, S::kHidden, nullptr, nullptr, kAddressLength},
    {7884, acc::account::kCode, kString, 150, S::kFactoryAlignment, 0, nullptr, nullptr, kAddressLength},
    {7885, acc::account::kNotes, kString, 500, S::kFactoryAlignment, 0, nullptr, nullptr, kAddressLength},
};

// The hidden system columns every table's views begin with.
constexpr ColumnSpec kLeadingSystemColumns[] = {
    {3360, acc::syscol::kIndex, kString, 100, 0, S::kHidden | S::kSysProtected},
    {3361, acc::syscol::kSysCod, kString, 100, 0, S::kHidden | S::kSysProtected},
    {3362, acc::syscol::kSection, kString, 100, 0, S::kHidden},
};

// RoundMin (the last) takes its own decimals; see BuildVatCodesColumns.
constexpr ColumnSpec kVatCodesColumns[] = {
    {5171, acc::vatcode::kGroup, kString, 125, 0, S::kUpper},
    {5170, acc::vatcode::kVatCode, kString, 125, 0, S::kUpper},
    {5172, acc::vatcode::kDescription, kString, 700, 0},
    {5173, acc::vatcode::kGr, kString, 125, 2, S::kUpper},
    {5174, acc::vatcode::kGr1, kString, 125, 2},
    {5175, acc::vatcode::kGr2, kString, 125, 2, S::kHidden},
    {5176, acc::vatcode::kIsDue, kBool, 150, 2},
    {5180, acc::vatcode::kAmountType, kNumber, 150, 2, 0, u"0", u"2"},
    {5181, acc::vatcode::kVatRate, kNumber, 150, 1, S::kTwoDecimals, u"0"},
    {5182, acc::vatcode::kVatRateOnGross, kBool, 150, 2},
    {5183, acc::vatcode::kVatAccount, kString, 200, 0, S::kUpper},
    {5184, acc::vatcode::kRoundMin, kAmount, 200, 1, S::kHidden},
    {5185, acc::vatcode::kNoWarning, kBool, 200, 2, S::kHidden},
};

// Added behind the columns that a VAT report view already has. Group and Gr are hidden, the three
// amounts visible. The first values 5171 and 5173 are those of Group and Gr in kVatCodesColumns,
// but the column ids are those of the transactions, so the two tables cannot share one spec.
constexpr ColumnSpec kVatReportColumns[] = {
    {5171, acc::trans::kVatGroup, kString, 125, S::kFactoryAlignment, S::kHidden | S::kUpper | S::kSysProtected},
    {5173, acc::trans::kVatGr, kString, 125, S::kFactoryAlignment, S::kHidden | S::kUpper | S::kSysProtected},
    {5333, acc::trans::kVatRecoverable, kAmount, 220, S::kFactoryAlignment, S::kSysProtected},
    {5334, acc::trans::kVatDue, kAmount, 220, S::kFactoryAlignment, S::kSysProtected},
    {5335, acc::trans::kVatBalance, kAmount, 220, S::kFactoryAlignment, S::kSysProtected},
};

// The second-currency counterparts of taxable, recoverable, due and balance. They are a separate
// array because AppendColumns takes one amount format for a whole call, and these need the
// currency format instead of the file's. All of them start hidden.
constexpr ColumnSpec kVatReportCurrencyColumns[] = {
    {5339, acc::trans::kVatTaxableCurrency2, kAmount, 220, S::kFactoryAlignment, S::kHidden | S::kSysProtected},
    {5337, acc::trans::kVatRecoverableCurrency2, kAmount, 220, S::kFactoryAlignment, S::kHidden | S::kSysProtected},
    {5338, acc::trans::kVatDueCurrency2, kAmount, 220, S::kFactoryAlignment, S::kHidden | S::kSysProtected},
    {5340, acc::trans::kVatBalanceCurrency2, kAmount, 220, S::kFactoryAlignment, S::kHidden | S::kSysProtected},
};

// Takes the array by reference so that N is deduced from its declaration. An entry added to a
// table is counted without further change, and passing a plain pointer does not compile.
template <size_t N>
constexpr int Count(const ColumnSpec (&)[N]) {
  return static_cast<int>(N);
}

// The complete list of what the address view shows: SetAddressViewColumns hides everything first,
// so a column missing here is not visible. Address3 and Code are such columns, and Code is hidden
// in this view although its spec has no kHidden flag. A new address column must be added here as
// well if the view is to show it.
constexpr int kAddressViewShown[] = {
    acc::account::kAccount,     acc::account::kDescription, acc::account::kSalutation,
    acc::account::kName,        acc::account::kCompany,     acc::account::kAddress1,
    acc::account::kAddress2,    acc::account::kZip,         acc::account::kTown,
    acc::account::kProvince,    acc::account::kCountry,     acc::account::kPhone,
    acc::account::kFax,         acc::account::kMobilePhone, acc::account::kEmail,
    acc::account::kWww,         acc::account::kDateOfBirth, acc::account::kCreditLimit,
    acc::account::kBankName,    acc::account::kBankAccount, acc::account::kBankClearing,
    acc::account::kNotes,
};

// Fields of earlier layouts and the VAT columns, removed with the VAT data.
constexpr int kVatFields[] = {1111, 1110, 1113, 1142, 1115, 1100, 1112, 1119, 1124, 1125, 1114,
                              1116, 1126, 1117, 1118, 1130, 1131, 1141, 1121, 1122, 1205, 1206};

// Address fields removed with the address data; Company (1102) and Code
// (1122) stay.
constexpr int kAddressFields[] = {1100, 1101, 1103, 1104, 1105, 1106, 1107, 1108, 1109, 1110, 1111,
                                  1113, 1112, 1114, 1115, 1123, 1124, 1125, 1126, 1127, 1130, 1131,
                                  1132};

}  // namespace

// --- Transactions and Budget ---

void ContBase::AppendLeadingSystemColumns(ColonnaList& view) const {
  // Appends to the caller's list, so it has to be called before the other columns are added if
  // these are to lead the view. BuildVatCodesColumns does not call it but appends the same array
  // itself, which keeps both in step.
  AppendColumns(view, GetLanguage(), kLeadingSystemColumns, Count(kLeadingSystemColumns),
                GetFileAmountFormat());
}

// Builds the one list that serves both tables. The flag forBudget is used twice: it goes to
// AppendColumns together with the specs marked kBudgetOnly, and it decides below which of Doc and
// Notes is visible. The list is returned by value and no table is changed.
ColonnaList ContBase::BuildTransactionBaseColumns(bool forBudget) const {
  ColonnaList view;
  AppendColumns(view, GetLanguage(), kTransactionBase, Count(kTransactionBase),
                GetFileAmountFormat(), forBudget);
  // The spec is a constant and cannot depend on the file, so the width is settled here: 600 when
  // the file has VAT, otherwise 850, the same as in the spec.
  if (Colonna* description = view.FindColumn(acc::trans::kDescription)) {
    description->SetWidth(m_baseData.ConIva ? 600 : 850);
  }
  // Doc and Notes are both visible in their specs, so one of these two calls hides a column:
  // Transactions shows Doc and hides Notes, Budget shows Notes and hides Doc.
  view.SetColumnVisible(acc::trans::kDoc, !forBudget);
  view.SetColumnVisible(acc::trans::kNotes, forBudget);
  if (Colonna* link = view.FindColumn(acc::trans::kDocLink)) {
    link->SetFormat(CStringW(u":link:file:-16:"));
  }
  return view;
}

// Returns the columns in a list of their own, which the caller then adds to a view. ConIva is not
// looked at, so whether a file gets these columns is the caller's decision.
ColonnaList ContBase::AddVatColumns() const {
  ColonnaList view;
  AppendColumns(view, GetLanguage(), kVatColumns, Count(kVatColumns), GetFileAmountFormat());
  return view;
}

// Works like AddVatColumns: a separate list, built without asking whether the file uses cost
// centres.
ColonnaList ContBase::AddCostCenterColumns() const {
  ColonnaList view;
  AppendColumns(view, GetLanguage(), kCostCenterColumns, Count(kCostCenterColumns),
                GetFileAmountFormat());
  return view;
}

// Also a list of its own. Both columns are dates, so the amount format passed along concerns
// neither of them; it is there because AppendColumns is called the same way for every group.
ColonnaList ContBase::AddExpiryColumns() const {
  ColonnaList view;
  AppendColumns(view, GetLanguage(), kExpiryColumns, Count(kExpiryColumns), GetFileAmountFormat());
  return view;
}

// Here the amount format matters for LockAmount, the one amount column of the group; the other
// three are texts.
ColonnaList ContBase::AddLockColumns() const {
  ColonnaList view;
  AppendColumns(view, GetLanguage(), kLockColumns, Count(kLockColumns), GetFileAmountFormat());
  return view;
}

// --- Accounts ---

ColonnaList ContBase::AddAddressColumns() const {
  // Unlike the lists for Transactions, this one is created with a language and the name of the
  // base view and is marked as shown.
  ColonnaList view(GetLanguage(), StringIds::kViewBase);
  view.SetShown(true);
  AppendColumns(view, GetLanguage(), kAddressColumns, Count(kAddressColumns),
                GetFileAmountFormat());
  return view;
}

// Sets visibility alone and adds no columns, so the view must already hold the account and address
// columns. Hiding everything first makes the result independent of what was visible before.
void ContBase::SetAddressViewColumns(ColonnaList& view) {
  view.HideAllColumns();
  for (int columnId : kAddressViewShown) view.SetColumnVisible(columnId, true);
  // These calls come after the loop, so both columns end up hidden even if they are one day added
  // to kAddressViewShown.
  view.SetColumnVisible(acc::account::kDateNotify, false);
  view.SetColumnVisible(acc::account::kRecurringAmount, false);
}

// --- VatCodes ---

void ContBase::BuildVatCodesColumns(ColonnaList& view) const {
  // Fills the list that the caller passes in: name, shown state, view id, then the system columns,
  // then the columns of the table. The name set here is that of the table; CreateVatCodesTable
  // replaces it with the name of the view.
  const unsigned language = GetLanguage();
  view.SetNamesFromResource(language, StringIds::kTableVatCodes, true);
  view.SetShown(true);
  view.SetViewId(acc::view::kBase);
  const DecimalFormat fileFormat = GetFileAmountFormat();
  AppendColumns(view, language, kLeadingSystemColumns, Count(kLeadingSystemColumns), fileFormat);
  // RoundMin gets the file's format with the larger of two decimal counts, so that a rounding step
  // can be as fine as either kind of amount. With 2 file decimals and 3 currency decimals it gets
  // 3; with 2 and 0 it keeps 2. Everything else in the format stays as in the file's.
  DecimalFormat roundFormat = fileFormat;
  roundFormat.decimals = std::max(fileFormat.decimals, m_baseData.FormatoImportiDivisa.decimals);
  // The columns are made one at a time instead of through AppendColumns, because that call uses a
  // single amount format for all specs and RoundMin needs another.
  for (const ColumnSpec& spec : kVatCodesColumns) {
    const bool ownDecimals = spec.columnId == acc::vatcode::kRoundMin;
    view.AddColumn(MakeColumn(language, spec, ownDecimals ? roundFormat : fileFormat));
  }
}

// Builds the table with its key column, an empty row and two views, and hands ownership to the
// caller. No member of ContBase is set here, so the table is not part of the file until the caller
// adds it.
std::unique_ptr<BDTabDati> ContBase::CreateVatCodesTable() const {
  const unsigned language = GetLanguage();
  auto table = std::make_unique<BDTabDati>(GetFile(), acc::table::kVatCodes);
  table->SetNamesFromResource(StringIds::kTableVatCodes);
  table->SetKeyColumn(acc::vatcode::kVatCode);
  table->AppendEmptyRow();

  ColonnaList base;
  BuildVatCodesColumns(base);
  base.SetViewId(acc::view::kBase);
  // Replaces the table name that BuildVatCodesColumns gave the list. This has to happen before the
  // list is handed to the views and copied for the complete view.
  base.SetNamesFromResource(language, StringIds::kViewBase, true);
  TipoVisteList& views = table->GetViews();
  // The base list is handed over twice, once before and once after the display mode becomes 2. The
  // order of these three calls therefore matters, and a change to the base list belongs above the
  // first of them.
  views.SetView(base);
  views.SetDisplayMode(2);
  views.SetView(base);

  // Starts as a copy of the finished base list and differs from it in id, name and visible
  // columns. A column added to kVatCodesColumns thus reaches both views.
  ColonnaList complete(base);
  complete.SetViewId(acc::view::kVatCodesComplete);
  complete.SetNamesFromResource(language, StringIds::kViewComplete, true);
  // Gr2, NoWarning and RoundMin are hidden by their specs and become visible here; Gr1 and
  // VatRateOnGross are visible already in the base view. The leading system columns are not named,
  // so they stay hidden in the complete view too.
  for (int columnId : {acc::vatcode::kGr1, acc::vatcode::kGr2, acc::vatcode::kVatRateOnGross,
                       acc::vatcode::kNoWarning, acc::vatcode::kRoundMin}) {
    complete.SetColumnVisible(columnId, true);
  }
  views.SetView(complete);

  // The complete view was set last, so the base view is selected explicitly as the one the table
  // starts with.
  views.SelectView(acc::view::kBase);
  views.SetDisplayMode(2);
  // Comes after the row and the views have been added, so that the table is marked as saved in its
  // finished state.
  table->SetSaved(true);
  table->SetShown(true);
  table->SetDisplayGroup(acc::group::kVatCodes);
  return table;
}

// --- VatReport ---

void ContBase::AddVatReportColumns(ColonnaList& view) const {
  // Extends a view that must already contain the VAT columns: the loop below only switches columns
  // on and cannot create them. The currency columns are added just for files with several
  // currencies.
  const unsigned language = GetLanguage();
  view.SetNamesFromResource(language, StringIds::kTableVatReport, true);
  // These three come hidden from kVatColumns, and the report needs them in sight beside its own
  // amounts.
  for (int columnId : {acc::trans::kVatCode, acc::trans::kVatTaxable, acc::trans::kVatRate}) {
    view.SetColumnVisible(columnId, true);
  }
  AppendColumns(view, language, kVatReportColumns, Count(kVatReportColumns), GetFileAmountFormat());
  // The second-currency amounts use the decimals and rounding of currency amounts, not the file's
  // amount format used for the columns above.
  if (m_baseData.ConMultiDivisa) {
    AppendColumns(view, language, kVatReportCurrencyColumns, Count(kVatReportCurrencyColumns),
                  m_baseData.FormatoImportiDivisa);
  }
}

// --- Removing a schema part's data ---

void ContBase::ClearVatData() {
  // First the base data, then the rows of four tables. Only values are removed: ConIva keeps its
  // value and the columns of the views are not touched, so switching VAT off involves more than
  // this call.
  m_baseData.ContoIva.Empty();
  m_baseData.RoundingIva.Empty();
  m_baseData.CC1_RegIva_usaImporto = 0;
  m_baseData.CC2_RegIva_usaImporto = 0;
  m_baseData.CC3_RegIva_usaImporto = 0;
  // Accounts and Categories use the account ids for their VAT code and group. Either table may be
  // absent and is then skipped.
  for (BDTabDati* table : {m_accounts, m_categories}) {
    if (table == nullptr) continue;
    table->GetRows().RemoveFieldAllRows(acc::account::kVatCode);
    table->GetRows().RemoveFieldAllRows(acc::account::kGrVat);
  }
  // kVatFields holds ids of transaction fields and must not be used on Accounts. The same numbers
  // mean other things there: 1100, for one, is also in kAddressFields, so the wrong list would
  // delete address data.
  for (BDTabDati* table : {m_transactions, m_budget}) {
    if (table == nullptr) continue;
    for (int field : kVatFields) table->GetRows().RemoveFieldAllRows(field);
  }
}

// Addresses are kept in Accounts alone, so Categories is not visited. As in ClearVatData, the
// values go and the columns stay.
void ContBase::ClearAddressData() {
  if (m_accounts == nullptr) return;
  for (int field : kAddressFields) m_accounts->GetRows().RemoveFieldAllRows(field);
}

// Values and entered texts are two stores of the same row and are cleared over the same range.
// Clearing just one would leave an entered text without its value, or the reverse. Fields outside
// the work range are kept.
void ContBase::ClearTransactionWorkColumns(Riga& row) {
  row.values.RemoveFieldRange(acc::trans::kFirstWorkColumn, acc::trans::kLastWorkColumn);
  row.enteredTexts.RemoveFieldRange(acc::trans::kFirstWorkColumn, acc::trans::kLastWorkColumn);
}

// The table schemas of new accounting files: every column of each builder
// with its names, type, width, alignment and flags, the VatCodes and
// VatReport tables with their views, the exchange-rate columns, and the
// removal of the VAT and address data.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounting/AccountingIds.h"
#include "test_accounting_support.h"

using namespace acctest;

namespace {

// One expected column. Flags: H hidden, P SystemProtected, W WrapText,
// U upper case; every column is System.
struct Col {
  // Entries in the tables below are read by position, so the order of these fields is part of
  // every expected table. An entry that stops early takes the defaults: {1010, "Date", "Date", "",
  // D, 200, 0} expects a visible column with no flags, zero decimals and empty limits.
  int id;
  // ExpectColumns compares this one text with both GetId and GetName, and also uses it as the
  // trace label of a failure.
  const char* xml;
  const char* header;
  const char* description;
  int type;
  int width;
  int align;
  // A letter left out is checked as strictly as one that is given: "HP" expects hidden and
  // protected, and also no wrapping and no upper case.
  const char* flags = "";
  // Stands before the limits, so a column with limits but no decimals must still write the 0, as
  // AmountType does with "", 0, "0", "2".
  int decimals = 0;
  const char* min = "";
  const char* max = "";
};

// Short names for the type field of Col. A, and N with two decimals, also switch on the rounding
// check in ExpectColumns.
constexpr int S = TipoDato::kText;
constexpr int N = TipoDato::kNumber;
constexpr int A = TipoDato::kAmount;
constexpr int D = TipoDato::kDate;
constexpr int B = TipoDato::kCheckBox;

// Empty flags contain no letter, so a column without flags is expected to be visible, unprotected,
// unwrapped and not forced to upper case.
bool Has(const char* flags, char flag) { return std::string(flags).find(flag) != std::string::npos; }

// Compares view and expected position by position, so a column that moved fails just like one that
// changed. The rounding default matches the one that Make gives its files; a builder with a
// rounding of its own needs the argument.
void ExpectColumns(const ColonnaList& view, const std::vector<Col>& expected,
                   int rounding = 3) {
  // Fatal because the loop runs over the size of expected and would otherwise ask a shorter view
  // for columns it does not have. ASSERT returns from this helper only, so the calling test goes
  // on with its next statement.
  ASSERT_EQ(view.GetColumnCount(), static_cast<int>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) {
    const Col& e = expected[i];
    const Colonna& c = *view.GetColumnAt(static_cast<int>(i));
    SCOPED_TRACE(e.xml);
    EXPECT_EQ(c.GetColumnId(), e.id);
    EXPECT_EQ(Utf8(c.GetId()), e.xml);
    EXPECT_EQ(Utf8(c.GetName()), e.xml);
    EXPECT_EQ(Utf8(c.GetHeader1()), e.header);
    EXPECT_EQ(Utf8(c.GetDescription()), e.description);
    EXPECT_TRUE(c.GetHeader2().IsEmpty());
    EXPECT_EQ(c.GetType(), e.type);
    EXPECT_EQ(c.GetWidth(), e.width);
    EXPECT_EQ(c.GetAlignment(), e.align);
    EXPECT_TRUE(c.IsSystem());
    // The flag means hidden while the getter means visible, hence the negation; the three flag
    // checks that follow compare directly.
    EXPECT_EQ(c.IsVisible(), !Has(e.flags, 'H'));
    EXPECT_EQ(c.IsSystemProtected(), Has(e.flags, 'P'));
    EXPECT_EQ(c.GetWrapText(), Has(e.flags, 'W'));
    EXPECT_EQ(c.GetTipoDato().IsUpperCase(), Has(e.flags, 'U'));
    EXPECT_EQ(c.GetTipoDato().GetDecimals(), e.decimals);
    // Rounding is compared for amounts and for numbers with exactly two decimals. VatRate (N, 2)
    // is checked, while AmountType (N, 0) and the exchange rate (N, 6) are passed over.
    if (e.type == A || (e.type == N && e.decimals == 2)) {
      EXPECT_EQ(c.GetTipoDato().GetRounding(), rounding);
    }
    // Limits are compared as text, so "0" and an empty text differ: "0" expects a lower limit of
    // zero, the empty text expects that none is set.
    EXPECT_EQ(Utf8(c.GetTipoDato().GetMinValue()), e.min);
    EXPECT_EQ(Utf8(c.GetTipoDato().GetMaxValue()), e.max);
  }
}

class SchemaTest : public ::testing::Test {
 protected:
  // A file of the type with amounts of 2 decimals, rounding 3.
  ContBase& Make(const TipoCartella& type) {
    // A second call in the same test replaces file and destroys the document made before, so take
    // the kind again from the new call, as the loop over the VatReport cases does.
    DatiNuovaCartella params(type);
    params.language = 0;
    params.decimals = 2;
    params.decimalsCurrency2 = 2;
    params.rounding = 3;
    params.withAddresses = true;
    file = CreateDocumentForType(params);
    // EXPECT is used because a fatal ASSERT returns without a value and does not compile in a
    // function that returns a reference.
    EXPECT_NE(file, nullptr);
    // Decimals and rounding are set on the properties as well as in the parameters, so a builder
    // called after Make finds 2 and 3 whichever of the two it reads.
    file->GetProperties().DecimaliImporto = 2;
    file->GetProperties().ArrotondaSu05 = 3;
    return Kind(*file);
  }

  // Members are destroyed in reverse order, so the kind registration and the message scope are
  // still there while file is being destroyed.
  ScopedAccountingKind kinds;
  savetest::ScopedMessages messages;
  std::unique_ptr<QulCartella> file;
};

// The three file types differ in what the builders add. The last one is multi-currency, which
// gives its VatReport table four more columns and a Currency2 view.
const TipoCartella kCashBook(130, 100, 100);
const TipoCartella kCashBookVat(130, 110, 100);
const TipoCartella kDoubleEntryVatCurrencies(100, 130, 100);

}  // namespace

TEST_F(SchemaTest, TransactionBaseColumnsOfTransactions) {
  // The argument false asks for the layout of Transactions, true for that of Budget. Here Doc is
  // visible, Notes is hidden and Description is 850 wide.
  ExpectColumns(Make(kCashBook).BuildTransactionBaseColumns(false),
                {
                    {1010, "Date", "Date", "", D, 200, 0},
                    {1015, "DateDocument", "Doc Date", "Document date", D, 200, 0, "H"},
                    {1018, "DateValue", "Date value", "", D, 200, 0, "H"},
                    {1011, "Doc", "Doc", "Document number", S, 100, 2},
                    {1019, "DocProtocol", "Doc.Prot.", "Protocol number", S, 100, 2, "H"},
                    {1030, "DocType", "Type", "Document type", S, 100, 2, "H"},
                    {1031, "DocPayed", "D.Payed", "Documents payed", S, 100, 2, "H"},
                    {1027, "DocLink", "Link", "Link to external file", S, 100, 0, "H"},
                    {1024, "DocOriginal", "Doc.Original", "Original document number", S, 100, 2, "H"},
                    {1012, "Description", "Description", "", S, 850, 0, "W"},
                    {1026, "Notes", "Notes", "Annotations", S, 500, 0, "HW"},
                });
  // ExpectColumns does not compare formats, so the one of DocLink is checked apart, on a list
  // built again from the same file.
  EXPECT_EQ(Utf8(Kind(*file).BuildTransactionBaseColumns(false).FindColumn(1027)->GetFormat()),
            ":link:file:-16:");
}

// Formula keeps 1065; Parameter, which the older layout gave the same id
// (so one of the two was lost from the view), has 1066 of its own.
TEST_F(SchemaTest, TransactionBaseColumnsOfBudgetWithOwnParameterId) {
  const ColonnaList view = Make(kCashBookVat).BuildTransactionBaseColumns(true);
  // Beside the six columns placed after Date, the budget layout changes shared ones: Doc becomes
  // hidden, Notes becomes visible and Description shrinks from 850 to 600. The position check also
  // proves that the six stand before DateDocument and not at the end.
  ExpectColumns(view, {
                          {1010, "Date", "Date", "", D, 200, 0},
                          {1060, "DateEnd", "End", "", D, 200, 1},
                          {1061, "Repeat", "Repeat", "Repeat", S, 100, 2, "U"},
                          {1063, "Variant", "Variant", "Variant", S, 100, 0},
                          {1065, "Formula", "Formula", "Formula", S, 100, 0},
                          {1066, "Parameter", "Param.", "Parameter", S, 100, 0},
                          {1064, "Variable", "Varible", "Variable", S, 100, 0},
                          {1015, "DateDocument", "Doc Date", "Document date", D, 200, 0, "H"},
                          {1018, "DateValue", "Date value", "", D, 200, 0, "H"},
                          {1011, "Doc", "Doc", "Document number", S, 100, 2, "H"},
                          {1019, "DocProtocol", "Doc.Prot.", "Protocol number", S, 100, 2, "H"},
                          {1030, "DocType", "Type", "Document type", S, 100, 2, "H"},
                          {1031, "DocPayed", "D.Payed", "Documents payed", S, 100, 2, "H"},
                          {1027, "DocLink", "Link", "Link to external file", S, 100, 0, "H"},
                          {1024, "DocOriginal", "Doc.Original", "Original document number", S, 100, 2, "H"},
                          {1012, "Description", "Description", "", S, 600, 0, "W"},
                          {1026, "Notes", "Notes", "Annotations", S, 500, 0, "W"},
                      });
  // The table above uses plain numbers, so these two lines tie the named constants to the ids that
  // the builder really gives. If the two ids became equal again, a lookup by id could no longer
  // tell the columns apart.
  EXPECT_EQ(acc::trans::kFormula, 1065);
  EXPECT_EQ(acc::trans::kParameter, 1066);
}

TEST_F(SchemaTest, VatColumns) {
  // All fourteen columns start hidden; showing them is left to later steps such as
  // AddVatReportColumns and the views of the report table. Texts are compared exactly, so the
  // trailing blanks in some descriptions are part of the expectation. Only VatPercentNonDeductible
  // has an upper limit, giving the range 0 to 100.
  ExpectColumns(Make(kCashBookVat).AddVatColumns(),
                {
                    {1111, "VatCode", "VAT Code", "VAT/Sales tax code", S, 100, 2, "HU"},
                    {1110, "VatExtraInfo", "Extra info", "VAT Extra Info", S, 200, 2, "HU"},
                    {1112, "VatRate", "%VAT", "VAT/Sales tax percentage ", N, 100, 1, "HP", 2},
                    {1119, "VatRateEffective", "%Eff.", "Effective VAT/Sales tax rate", N, 100, 1, "HP", 2, "0"},
                    {1113, "VatPercentCC", "%CC", "Credit card percentage", N, 150, 1, "H", 2, "0"},
                    {1142, "VatCommissionCC", "Comm. CC", "Credit card commission", A, 200, 1, "HP", 2},
                    {1100, "VatTaxable", "Taxable", "Sales tax/VAT taxable amount", A, 200, 1, "HP", 2},
                    {1115, "VatAmount", "Amt.VAT", "VAT/Sales tax amount", A, 200, 1, "HP", 2, "0"},
                    {1114, "VatAccount", "VAT A/C", "VAT/Sales tax account ", S, 150, 2, "HUP"},
                    {1120, "VatAccountDes", "VAT A/C Des.", "VAT/Sales tax account description ", S, 300, 0, "HP"},
                    {1116, "VatPercentNonDeductible", "%NonDed.", "Percent non deductible", N, 120, 1, "H", 2, "0", "100"},
                    {1126, "VatNonDeductible", "NonDed", "Amount non deductible", A, 200, 1, "HP", 2},
                    {1117, "VatPosted", "VAT Acc", "VAT/Sales tax accountable", A, 200, 1, "HP", 2},
                    {1118, "VatNumber", "VAT Number", "VAT/Sales tax number", S, 200, 0, "H"},
                });
}

TEST_F(SchemaTest, CostCenterExpiryAndLockColumns) {
  ContBase& kind = Make(kCashBook);
  // Each of the three Add calls returns a list of its own: the count check would fail if the
  // expiry list still held the six cost center columns. Codes are upper case and open to entry,
  // while their descriptions are protected. The description ids do not run in sequence: 1028,
  // 1029, then 1025.
  ExpectColumns(kind.AddCostCenterColumns(),
                {
                    {1020, "Cc1", "CC1", "Cost center 1", S, 150, 0, "HU"},
                    {1028, "Cc1Des", "CC1 Description", "Description of cost center 1", S, 300, 0, "HP"},
                    {1021, "Cc2", "CC2", "Cost center 2 ", S, 150, 0, "HU"},
                    {1029, "Cc2Des", "CC2 Description", "Description of cost center 2", S, 300, 0, "HP"},
                    {1022, "Cc3", "CC3", "Cost center 3 ", S, 150, 0, "HU"},
                    {1025, "Cc3Des", "CC3 Description", "Description of cost center 3", S, 300, 0, "HP"},
                });
  ExpectColumns(kind.AddExpiryColumns(),
                {
                    {1016, "DateExpiration", "Date Exp.", "Expiration date", D, 200, 0, "H"},
                    {1017, "DatePayment", "Date Pay.", "Payment date", D, 200, 0, "H"},
                });
  // All four lock columns are both hidden and protected. LockAmount is the one amount among them,
  // so it is also the one whose rounding is compared.
  ExpectColumns(kind.AddLockColumns(),
                {
                    {1050, "LockNumber", "LockNum", "Lock number", S, 100, 2, "HP"},
                    {1052, "LockAmount", "LockAmt", "Lock amount", A, 200, 1, "HP", 2},
                    {1051, "LockProgressive", "LockProgr", "Lock progressive", S, 380, 0, "HP"},
                    {1053, "LockLine", "LockLine", "", S, 150, 0, "HP"},
                });
}

TEST_F(SchemaTest, AddressColumnsAndAddressView) {
  // Column ids have a meaning only within their table: 1111 is Phone here but VatCode in
  // Transactions, and 1100 is Salutation here but VatTaxable there. Code that clears or looks up a
  // column by id must therefore know which table it works on.
  const ColonnaList view = Make(kCashBook).AddAddressColumns();
  EXPECT_EQ(Utf8(view.GetName()), "Base");
  EXPECT_TRUE(view.IsShown());
  ExpectColumns(view, {
                          {1100, "Salutation", "Salutation", "", S, 250, 0, "H"},
                          {1101, "Name", "Name", "", S, 250, 0, "H"},
                          {1102, "Company", "Company", "", S, 450, 0, "H"},
                          {1104, "Address1", "Address1", "", S, 450, 0, "H"},
                          {1105, "Address2", "Address2", "", S, 450, 0, "H"},
                          {1106, "Address3", "Address3", "", S, 450, 0, "H"},
                          {1107, "Zip", "Zip", "Postal Code", S, 150, 0, "H"},
                          {1108, "Town", "Town", "", S, 250, 0, "H"},
                          {1109, "Province", "State/Province", "", S, 100, 0, "H"},
                          {1110, "Country", "Country", "", S, 250, 0, "H"},
                          {1111, "Phone", "Phone", "", S, 250, 0, "H"},
                          {1113, "MobilePhone", "Mobile", "Mobile phone", S, 250, 0, "H"},
                          {1112, "Fax", "Fax.", "", S, 250, 0, "H"},
                          {1114, "Email", "Email", "Email", S, 250, 0, "H"},
                          {1115, "Www", "WWW", "Web site", S, 250, 0, "H"},
                          {1124, "DateOfBirth", "Birth", "Date of birth", D, 250, 1, "H"},
                          {1125, "DateNotify", "Notify", "Notify date", D, 250, 1, "H"},
                          {1126, "CreditLimit", "Limit", "Credit limit", A, 250, 1, "H", 2},
                          {1127, "RecurringAmount", "Recurring", "RecurringAmount", A, 250, 1, "H", 2},
                          {1130, "BankName", "Bank name", "Bank name", S, 250, 0, "H"},
                          {1131, "BankAccount", "Bank account", "Bank account", S, 250, 0, "H"},
                          {1132, "BankClearing", "Bank clearing", "Bank clearing", S, 250, 0, "H"},
                          {1122, "Code", "Code", "", S, 150, 0},
                          {1123, "Notes", "Notes", "Annotations", S, 500, 0},
                      });
  // The length limit is not part of Col, so it is checked apart, for Name alone.
  EXPECT_EQ(view.FindColumn(1101)->GetTipoDato().GetMaxLength(), 1024);

  // The Address view: the code, the description and the chosen address columns.
  ColonnaList address;
  // Three ordinary account columns go in front of the address columns. Account and Description
  // must stay visible, while Balance is there to show that a column outside the chosen set ends up
  // hidden.
  address.AddColumn(Colonna(CStringW(u"Account"), 1011, TipoDato(), 100));
  address.AddColumn(Colonna(CStringW(u"Description"), 1012, TipoDato(), 100));
  address.AddColumn(Colonna(CStringW(u"Balance"), 1025, TipoDato(), 100));
  address.AppendColumnsFrom(view);
  // Works in place on the visibility of the columns in the list; the order stays as appended,
  // which is why 1113 comes before 1112 in the result.
  ContBase::SetAddressViewColumns(address);
  std::vector<int> shown;
  for (const Colonna& column : address.GetColumns()) {
    if (column.IsVisible()) shown.push_back(column.GetColumnId());
  }
  // Left out are 1025 (Balance), 1106 (Address3), 1125 (DateNotify), 1127 (RecurringAmount) and
  // 1122 (Code). Code was visible in the list above, so the call must hide columns as well as show
  // them.
  EXPECT_EQ(shown, (std::vector<int>{1011, 1012, 1100, 1101, 1102, 1104, 1105, 1107, 1108, 1109,
                                     1110, 1111, 1113, 1112, 1114, 1115, 1124, 1126, 1130, 1131,
                                     1132, 1123}));
}

TEST_F(SchemaTest, VatCodesTableWithBaseAndCompleteViews) {
  ContBase& kind = Make(kCashBookVat);
  // Must be set before the table is created, because the decimals of RoundMin are fixed while its
  // columns are built. The value 4 differs from the 2 amount decimals of Make, so the test shows
  // which of the two wins.
  kind.GetBaseData().FormatoImportiDivisa.decimals = 4;
  std::unique_ptr<BDTabDati> table = kind.CreateVatCodesTable();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetId(), 110);
  EXPECT_EQ(Utf8(table->GetName()), "VatCodes");
  EXPECT_EQ(Utf8(table->GetTitle()), "VAT codes");
  EXPECT_EQ(table->GetKeyColumn(), 1011);
  // A new table starts with one row, not with none.
  EXPECT_EQ(table->GetRowCount(), 1);
  EXPECT_TRUE(table->IsSaved());
  EXPECT_TRUE(table->IsShown());
  EXPECT_EQ(table->GetDisplayGroup(), 6);
  const TipoVisteList& views = table->GetViews();
  // Fatal because views 1 and 10 are dereferenced below. FindView takes the view id, not the
  // position: 10 is the second of two views.
  ASSERT_EQ(views.GetViewCount(), 2);
  EXPECT_EQ(views.GetCurrentViewId(), 1);
  EXPECT_EQ(views.GetDisplayMode(), 2);
  const ColonnaList& base = *views.FindView(1);
  EXPECT_EQ(Utf8(base.GetName()), "Base");
  EXPECT_EQ(Utf8(base.GetPageSetup().GetHeaderLeft()), "Base");
  // RoundMin: the larger of the amount decimals (2) and the currency decimals (4).
  ExpectColumns(base, {
                          {1, "Index", "Index", "", S, 100, 0, "HP"},
                          {2, "SysCod", "SysCod", "", S, 100, 0, "HP"},
                          {4, "Section", "Section", "", S, 100, 0, "H"},
                          {1010, "Group", "Group", "Group name", S, 125, 0, "U"},
                          {1011, "VatCode", "VAT Code", "VAT/Sales tax code", S, 125, 0, "U"},
                          {1012, "Description", "Description", "", S, 700, 0},
                          {1013, "Gr", "Gr", "Belongs to group", S, 125, 2, "U"},
                          {1022, "Gr1", "Gr1", "", S, 125, 2},
                          {1023, "Gr2", "Gr2", "", S, 125, 2, "H"},
                          {1015, "IsDue", "Due VAT", " Due VAT/Sales tax", B, 150, 2},
                          {1018, "AmountType", "Amount type",
                           "Transaction amount is: 0=with VAT/Sales tax, 1=without VAT/Sales tax, 2=VAT/Sales tax amount",
                           N, 150, 2, "", 0, "0", "2"},
                          {1016, "VatRate", "%VAT", "% VAT/Sales tax", N, 150, 1, "", 2, "0"},
                          {1019, "VatRateOnGross", "VAT% on Gross", " VAT/Sales tax percentage on gross amount", B, 150, 2},
                          {1017, "VatAccount", "VAT account", "VAT/Sales tax account", S, 200, 0, "U"},
                          {1021, "RoundMin", "Round Min", "Minimal amount rounding", A, 200, 1, "H", 4},
                          {1020, "NoWarning", "Don't warn", "", B, 200, 2, "H"},
                      });
  // The Complete view shows what Base hides, namely Gr2 (1023), NoWarning (1020) and RoundMin
  // (1021); Gr1 and VatRateOnGross are visible in both. Section (4) stays hidden even here.
  const ColonnaList& complete = *views.FindView(10);
  EXPECT_EQ(Utf8(complete.GetName()), "Complete");
  for (int id : {1022, 1023, 1019, 1020, 1021}) EXPECT_TRUE(complete.FindColumn(id)->IsVisible()) << id;
  EXPECT_FALSE(complete.FindColumn(4)->IsVisible());
}

TEST_F(SchemaTest, VatReportColumnsAndViews) {
  struct Case {
    TipoCartella type;
    std::vector<std::string> views;  // "id:name"
  };
  // Views are listed in table order, not by id: Totals with id 1000 comes second. The
  // multi-currency file differs by one more view at the end.
  const Case cases[] = {
      {kCashBookVat, {"1:Base", "1000:Totals", "12:Vat", "13:PatialVat", "14:Complete"}},
      {kDoubleEntryVatCurrencies,
       {"1:Base", "1000:Totals", "12:Vat", "13:PatialVat", "14:Complete", "1001:Currency2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type.kind);
    ContBase& kind = Make(c.type);
    // The order of the calls matters. AddVatReportColumns changes the list it is given: it names
    // the list, shows VAT columns that are already in it and appends its own at the end, so the
    // VAT columns have to be there first.
    ColonnaList columns = kind.BuildTransactionBaseColumns(false);
    columns.AppendColumnsFrom(kind.AddVatColumns());
    kind.AddVatReportColumns(columns);
    EXPECT_EQ(Utf8(columns.GetXmlName()), "VatReport");
    EXPECT_EQ(Utf8(columns.GetName()), "VAT report");
    // AddVatColumns delivers these three hidden, so being visible here is the work of
    // AddVatReportColumns.
    for (int id : {1111, 1100, 1112}) EXPECT_TRUE(columns.FindColumn(id)->IsVisible());
    // Read from the file and not from the case, so the expected columns follow the file's own
    // setting, while c.views separately pins what each type must give.
    const bool multi = kind.GetBaseData().ConMultiDivisa;
    std::vector<Col> added = {
        {1135, "Group", "Group", "Group name", S, 125, 0, "HUP"},
        {1136, "Gr", "Gr", "Belongs to group", S, 125, 0, "HUP"},
        {1132, "VatRecoverable", "Recoverable", "Recoverable VAT/Sales tax amount ", A, 220, 1, "P", 2},
        {1133, "VatDue", "Due", "Amount VAT/Sales tax due", A, 220, 1, "P", 2},
        {1134, "VatBalance", "Balance", "", A, 220, 1, "P", 2},
    };
    if (multi) {
      // The second-currency columns are appended hidden; the Currency2 view is the one that shows
      // them, as checked further down.
      added.push_back({1137, "VatTaxableCurrency2", "Taxable", "", A, 220, 1, "HP", 2});
      added.push_back({1138, "VatRecoverableCurrency2", "Recoverable", "", A, 220, 1, "HP", 2});
      added.push_back({1139, "VatDueCurrency2", "Due", "Amount VAT/Sales tax due", A, 220, 1, "HP", 2});
      added.push_back({1140, "VatBalanceCurrency2", "Balance", "", A, 220, 1, "HP", 2});
    }
    ColonnaList tail;
    // Picks the last added.size() columns. In a list of 30 columns with 5 expected, i runs from 25
    // to 29. This also proves that the report columns stand at the end of the list.
    for (int i = columns.GetColumnCount() - static_cast<int>(added.size()); i < columns.GetColumnCount(); ++i) {
      tail.AddColumn(*columns.GetColumnAt(i));
    }
    ExpectColumns(tail, added);

    std::unique_ptr<BDTabDati> table = kind.CreateVatReportTable(columns);
    EXPECT_EQ(table->GetId(), 111);
    EXPECT_EQ(Utf8(table->GetName()), "VatReport");
    // 103 is the id of the Transactions table, from which the report is taken.
    EXPECT_EQ(table->GetSourceTableId(), 103);
    EXPECT_EQ(table->GetDisplayGroup(), 9);
    // The report command fills the rows: only the definition is saved, and
    // the table has no tab.
    EXPECT_FALSE(table->IsSaved());
    EXPECT_TRUE(table->HasKindFlag());
    EXPECT_FALSE(table->IsShown());
    const TipoVisteList& views = table->GetViews();
    std::vector<std::string> names;
    for (int i = 0; i < views.GetViewCount(); ++i) {
      names.push_back(std::to_string(views.GetViewAt(i)->GetViewId()) + ":" +
                      Utf8(views.GetViewAt(i)->GetXmlName()));
    }
    // Comparing the whole list checks number, order, ids and names of the views at once.
    EXPECT_EQ(names, c.views);
    EXPECT_EQ(views.GetCurrentViewId(), 1);
    EXPECT_EQ(views.GetDisplayMode(), 2);
    // Both lookups are dereferenced, so ask only for views and columns that exist. A hidden column
    // is still present in the view: 1137 is found in view 14 and is merely not visible.
    auto visible = [&views](int viewId, int columnId) {
      return views.FindView(viewId)->FindColumn(columnId)->IsVisible();
    };
    EXPECT_TRUE(visible(1, 1010));
    // Totals drops the columns that belong to single entries: date, document, VAT code and rate.
    for (int id : {1010, 1011, 1111, 1112}) EXPECT_FALSE(visible(1000, id)) << id;
    for (int id : {1111, 1112, 1116, 1117}) EXPECT_TRUE(visible(12, id)) << id;
    EXPECT_FALSE(visible(12, 1113));
    // This view shows the taxable amount (1100) but hides the VAT amount (1115); the Complete view
    // below shows both.
    for (int id : {1111, 1112, 1100, 1116, 1117, 1118, 1119}) EXPECT_TRUE(visible(13, id)) << id;
    for (int id : {1113, 1142, 1115}) EXPECT_FALSE(visible(13, id)) << id;
    for (int id : {1111, 1115, 1100, 1112, 1119, 1114, 1116, 1126, 1117, 1118})
      EXPECT_TRUE(visible(14, id)) << id;
    // Even the Complete view leaves out the two credit card columns and the description of the VAT
    // account.
    for (int id : {1113, 1142, 1120}) EXPECT_FALSE(visible(14, id)) << id;
    if (multi) {
      for (int id : {1010, 1011}) EXPECT_FALSE(visible(1001, id));
      for (int id : {1137, 1138, 1139, 1140}) EXPECT_TRUE(visible(1001, id));
      EXPECT_FALSE(visible(14, 1137));
    }
  }
}

TEST_F(SchemaTest, ExchangeRateColumnsWithAndWithoutHistory) {
  // Shared by both layouts. The expected list is put together from pieces because the layouts
  // differ in just two places: the visibility of Date and the presence of RateOpening.
  const std::vector<Col> common = {
      {1018, "CurrencyReference", "Currency ref", "Currency reference.", S, 200, 0},
      {1010, "Currency", "Currency", "", S, 200, 0},
      {1011, "Description", "Text", "", S, 500, 0},
      {1020, "IsFixed", "Fixed", "Is fixed", B, 100, 1, "H"},
      {1012, "Rounding", "Rounding", "", N, 200, 1, "H", 6},
      {1013, "Multiplier", "Mult.", "Multiplier", N, 200, 1, "", 2},  // negative: the other direction
      {1014, "Rate", "Exchange rate", "", N, 200, 1, "", 6},
  };
  const std::vector<Col> tail = {
      {1016, "RateMin", "Min", "", N, 200, 1, "H", 6},
      {1017, "RateMax", "Max", "", N, 200, 1, "H", 6},
      {1022, "DecimalPoints", "Decimal points", "", N, 200, 1, "H", 0, "0"},
      {1021, "Country", "Country", "", S, 200, 0, "H"},
  };
  // Without history Date is hidden and RateOpening stands between Rate and RateMin, giving 1 + 7 +
  // 1 + 4 = 13 columns. With history Date is visible and RateOpening is missing, giving 12.
  for (bool history : {false, true}) {
    SCOPED_TRACE(history);
    std::vector<Col> expected = {{1019, "Date", "Date", "", D, 200, 1, history ? "" : "H"}};
    expected.insert(expected.end(), common.begin(), common.end());
    if (!history) expected.push_back({1015, "RateOpening", "Rate Opening", "Opening exchange rate", N, 200, 1, "", 6});
    expected.insert(expected.end(), tail.begin(), tail.end());
    const ColonnaList view = ContBase::BuildExchangeRatesColumns(0, history);
    EXPECT_EQ(Utf8(view.GetXmlName()), "ExchangeRates");
    // The static builder gets no file, so its rounding is not the 3 that Make sets and is passed
    // here. Multiplier, the one number with two decimals, is the column on which it is compared.
    ExpectColumns(view, expected, RoundCommercialV4);
    // The formats must show as many places as the columns store: six for Rate, two for Multiplier.
    EXPECT_EQ(Utf8(view.FindColumn(1014)->GetFormat()), "0.000000");
    EXPECT_EQ(Utf8(view.FindColumn(1013)->GetFormat()), "0.00");
  }
}

TEST_F(SchemaTest, ClearingVatAddressAndWorkColumns) {
  ASSERT_TRUE(Make(kCashBookVat).GetFile() != nullptr);
  // The builders above need no tables, but clearing works on rows. InitNewFile has to come first
  // so that BindTables finds tables to connect to the kind.
  ASSERT_TRUE(file->InitNewFile());
  ContBase& kind = Kind(*file);
  ASSERT_TRUE(kind.BindTables());
  DatiBaseConta& data = kind.GetBaseData();
  data.ContoIva = W("2200");
  data.RoundingIva = W("0.05");
  // All three get a value other than zero, so the sum checked after the clearing shows if one of
  // them was left.
  data.CC1_RegIva_usaImporto = 1;
  data.CC2_RegIva_usaImporto = 2;
  data.CC3_RegIva_usaImporto = 1;

  Riga account;
  // Mixes VAT columns of accounts (1017, 1042) with address columns (from 1100) and the key 1011.
  // Each id gets a value and an entered text, such as v1102 and t1102.
  for (int id : {1011, 1017, 1042, 1100, 1101, 1102, 1103, 1122, 1123, 1127, 1132}) {
    account.SetField(id, W("v" + std::to_string(id)));
    account.SetEnteredText(id, W("t" + std::to_string(id)));
  }
  // The same row goes into both tables, so a later difference between them can come only from the
  // clearing.
  kind.GetAccounts()->GetRows().AppendRow(account, true);
  kind.GetCategories()->GetRows().AppendRow(account, true);
  Riga transaction;
  // Chosen to lie on both sides of what is cleared: 1100 to 1206 must go with the VAT data, 1350
  // to 1499 with the work columns, and 1500 must outlast both.
  for (int id : {1010, 1012, 1100, 1111, 1115, 1205, 1206, 1350, 1400, 1499, 1500}) {
    transaction.SetField(id, W("v" + std::to_string(id)));
    transaction.SetEnteredText(id, W("t" + std::to_string(id)));
  }
  kind.GetTransactions()->GetRows().AppendRow(transaction, true);

  kind.ClearVatData();
  EXPECT_TRUE(data.ContoIva.IsEmpty());
  EXPECT_TRUE(data.RoundingIva.IsEmpty());
  EXPECT_EQ(data.CC1_RegIva_usaImporto + data.CC2_RegIva_usaImporto + data.CC3_RegIva_usaImporto, 0);
  // Lists the filled ids from 1000 to 1600 in rising order, so the expected lists must be sorted.
  // Fields outside this range would not be noticed.
  auto fields = [](const Riga& row) {
    std::vector<int> ids;
    for (int id = 1000; id <= 1600; ++id) {
      if (row.HasAnyField(id)) ids.push_back(id);
    }
    return ids;
  };
  const Riga& t = *kind.GetTransactions()->GetRows().GetAt(0);
  EXPECT_EQ(fields(t), (std::vector<int>{1010, 1012, 1350, 1400, 1499, 1500}));
  for (BDTabDati* table : {kind.GetAccounts(), kind.GetCategories()}) {
    // Only 1017 and 1042 are gone. 1100 stays because it is an address field here, although the
    // same id was cleared in Transactions.
    EXPECT_EQ(fields(*table->GetRows().GetAt(0)),
              (std::vector<int>{1011, 1100, 1101, 1102, 1103, 1122, 1123, 1127, 1132}));
  }

  kind.ClearAddressData();
  // Of the address fields 1102 and 1122 survive; 1100, 1101, 1103, 1123, 1127 and 1132 are
  // removed.
  EXPECT_EQ(fields(*kind.GetAccounts()->GetRows().GetAt(0)), (std::vector<int>{1011, 1102, 1122}));
  EXPECT_EQ(Utf8(kind.GetAccounts()->GetRows().GetAt(0)->GetEnteredText(1102)), "t1102");
  // Categories keep their address fields: only Accounts has them.
  EXPECT_EQ(fields(*kind.GetCategories()->GetRows().GetAt(0)).size(), 9u);

  // Works on a copy, so the row in the table keeps its fields. 1350, 1400 and 1499 go, while 1500
  // lies just past them and stays.
  Riga work = t;
  ContBase::ClearTransactionWorkColumns(work);
  EXPECT_EQ(fields(work), (std::vector<int>{1010, 1012, 1500}));
}

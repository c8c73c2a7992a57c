// The enhanced statement of a cash book: its options (numbered fields, XML,
// defaults, the period texts) and the builder on a small income-and-expense
// book, read through the document's classes and cells.

#include <gtest/gtest.h>

#include <tinyxml2.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "accounting/AccountingIds.h"
#include "accounting/cashbook/ContCassa.h"
#include "document/BDTabDati.h"
#include "document/FileKindFactory.h"
#include "report/CssStyle.h"
#include "report/CssStyleSheet.h"
#include "report/DocumentNode.h"
#include "report/HtmlCssVisitor.h"
#include "statements/ReportSempliceCassa.h"
#include "statements/ReportSempliceOpzioni2.h"
#include "statements/SempliceComandi.h"
#include "statements/ProspettoComando.h"
#include "accounting/ContBase.h"
#include "reportparams/ProspettoParam.h"
#include "document/StoriaUndo.h"
#include "reportparams/ListaPreferiti.h"
#include "test_statement_book.h"

using namespace stmtest;

namespace {

namespace account = acc::account;

// --- The options ---

// Every member lands under its key; flags as 1 or absent; read back the
// same.
TEST(ReportSempliceOptions, NumberedFieldsUnderTheirKeys) {
  ReportSempliceOpzioni2 options;
  options.lastPage = 3;
  options.csIntestazione1 = W("H1");
  options.csIntestazione4 = W("H4");
  options.csInt_Conti_Importo1 = W("01.01.2026");
  options.csInt_Conti_Importo2 = W("31.12.2026");
  options.csInt_Cat_Prec = W("2025");
  options.csIntestazione4Periodo = W("P4");
  options.csInt_Conti_Importo1Periodo = W("P1");
  options.csInt_Conti_Importo2Periodo = W("P2");
  options.stampaConti = false;
  options.finePaginaDopoConti = true;
  options.conNumeriConto = true;
  options.conPercentuali = true;
  options.conSaldiAZero = true;
  options.conBudget = true;
  options.conNumeriPagina = true;
  options.period.specified = true;
  options.period.begin = W("20260101");
  options.period.end = W("20260131");
  ContCampo stored;
  options.SaveToRecord(stored, 100);
  const struct {
    int key;
    const char* value;
  } expected[] = {{101, "3"},   {110, "H1"},  {113, "H4"},  {114, "01.01.2026"}, {115, "31.12.2026"},
                  {116, "2025"}, {117, "P4"}, {118, "P1"},  {119, "P2"},         {120, ""},
                  {121, "1"},   {122, "1"},   {130, "1"},   {131, ""},           {132, "1"},
                  {134, ""},    {135, "1"},   {136, ""},    {137, "1"},          {138, ""},
                  {139, "1"},   {1220, "20260101"}, {1221, "20260131"}, {1222, "1"}};
  for (const auto& field : expected) EXPECT_EQ(Utf8(stored.GetField(field.key)), field.value) << field.key;

  ReportSempliceOpzioni2 read;
  read.LoadFromRecord(stored, 100);
  EXPECT_EQ(read.lastPage, 3);
  EXPECT_EQ(Utf8(read.csInt_Conti_Importo2Periodo), "P2");
  EXPECT_EQ(Utf8(read.csInt_Conti_Importo1Periodo), "P1");
  EXPECT_FALSE(read.stampaConti);
  EXPECT_TRUE(read.stampaCategorie && read.finePaginaDopoConti && read.conBudget && read.conNumeriPagina);
  EXPECT_FALSE(read.conSaldoPrecedente || read.conData || read.conMovimentoConto);
  EXPECT_TRUE(read.period.specified);
  EXPECT_EQ(Utf8(read.period.end), "20260131");
}

// Defaults: the fourteen texts, both parts printed, style 2 of the six
// built-in ones.
TEST(ReportSempliceOptions, Defaults) {
  ReportSempliceOpzioni2 options;
  const char* texts[] = {"Operating result", "Income", "Expenses", "Total", "Profit",
                         "Loss", "Estate", "Total", "Estate increase", "Estate decrease",
                         "%", "-.-", "Difference (Error)", "Budget"};
  for (int key = 1; key <= 14; ++key) {
    EXPECT_EQ(Utf8(options.texts.GetField(key)), texts[key - 1]) << key;
    EXPECT_EQ(Utf8(options.initialTexts.GetField(key)), texts[key - 1]) << key;
  }
  EXPECT_TRUE(options.stampaConti && options.stampaCategorie);
  EXPECT_FALSE(options.conBudget || options.conPercentuali || options.finePaginaDopoConti);
  EXPECT_EQ(options.style.selectedStyle, 2);
  EXPECT_EQ(options.style.GetBuilders().size(), 6u);
  EXPECT_FALSE(options.period.specified);
}

// The XML: each period header reads back into its own member; a favourite
// without "conBudget" keeps the flag; SetDefaults leaves flags, texts and
// the nested records alone.
TEST(ReportSempliceOptions, XmlAndDefaults) {
  ReportSempliceOpzioni2 options;
  options.csInt_Conti_Importo1Periodo = W("from");
  options.csInt_Conti_Importo2Periodo = W("to");
  options.conBudget = true;
  options.conData = true;
  options.texts.SetField(5, W("Gain"));
  options.description = W("mine");
  options.lastPage = 2;
  options.style.selectedStyle = 4;
  options.period.specified = true;
  options.period.begin = W("20260201");
  const std::string xml = options.ToXmlText().ToStdString();
  const std::vector<std::string> order = {"<conBudget>", "<conSaldoPrecedente", "<csFontName",
                                          "<csInt_Cat_Prec", "<csIntestazione4Periodo", "<finePaginaDopoConti",
                                          "<stampaConti>", "<ccMargini>", "<ccTesti>", "<ccTestiOri>",
                                          "<parametriStile>", "<periodo>", "<ParametriDlgCC_default>"};
  size_t at = 0;
  for (const std::string& element : order) {
    const size_t found = xml.find(element, at);
    ASSERT_NE(found, std::string::npos) << element << "\n" << xml;
    at = found;
  }
  EXPECT_EQ(xml.rfind("<ReportSempliceOpzioni2>", 0), 0u) << xml;

  ReportSempliceOpzioni2 read;
  ASSERT_TRUE(read.FromXmlText(options.ToXmlText()));
  EXPECT_EQ(Utf8(read.csInt_Conti_Importo1Periodo), "from");
  EXPECT_EQ(Utf8(read.csInt_Conti_Importo2Periodo), "to");
  EXPECT_TRUE(read.conBudget && read.conData);
  EXPECT_EQ(Utf8(read.texts.GetField(5)), "Gain");
  EXPECT_EQ(Utf8(read.initialTexts.GetField(5)), "Profit");
  EXPECT_EQ(Utf8(read.description), "mine");
  EXPECT_EQ(read.style.selectedStyle, 4);
  EXPECT_TRUE(read.period.specified);

  // A favourite of an older version without the budget flag.
  tinyxml2::XMLDocument document;
  tinyxml2::XMLElement* element = ReportSempliceOpzioni2().WriteXml(document);
  document.InsertEndChild(element);
  element->DeleteChild(element->FirstChildElement("conBudget"));
  read.conBudget = true;
  read.ReadXml(&document);
  EXPECT_TRUE(read.conBudget);
  EXPECT_FALSE(read.conData);

  read.conPercentuali = true;
  read.SetDefaults();
  EXPECT_EQ(read.lastPage, 0);
  EXPECT_EQ(Utf8(read.description), "");
  EXPECT_TRUE(read.conBudget && read.conPercentuali);
  EXPECT_EQ(Utf8(read.texts.GetField(5)), "Profit");
  EXPECT_EQ(read.style.GetBuilders().size(), 6u);
}

// The period texts follow the period: written when a period is first
// chosen, kept while it stays, rewritten for a new one; nothing without a
// period.
TEST(ReportSempliceOptions, PeriodTextsFollowThePeriod) {
  ReportSempliceOpzioni2 options;
  DatiSelezionaPeriodo kept;
  options.csIntestazione4Periodo = W("typed");
  EXPECT_FALSE(SyncReportSemplicePeriod(options, kept));
  EXPECT_EQ(Utf8(options.csIntestazione4Periodo), "typed");

  options.period.specified = true;
  options.period.begin = W("20260101");
  options.period.end = W("20260331");
  EXPECT_TRUE(SyncReportSemplicePeriod(options, kept));
  const std::string first = Utf8(options.csIntestazione4Periodo);
  // The header line shows the period as a reader sees it.
  EXPECT_EQ(first, "01.01.26 - 31.03.26");
  EXPECT_NE(first.find(Utf8(options.csInt_Conti_Importo1Periodo)), std::string::npos);
  EXPECT_NE(first.find(Utf8(options.csInt_Conti_Importo2Periodo)), std::string::npos);
  EXPECT_NE(Utf8(options.csInt_Conti_Importo1Periodo), Utf8(options.csInt_Conti_Importo2Periodo));

  options.csIntestazione4Periodo = W("my quarter");
  EXPECT_FALSE(SyncReportSemplicePeriod(options, kept));
  EXPECT_EQ(Utf8(options.csIntestazione4Periodo), "my quarter");

  options.period.end = W("20260630");
  EXPECT_TRUE(SyncReportSemplicePeriod(options, kept));
  EXPECT_NE(Utf8(options.csIntestazione4Periodo), "my quarter");
  EXPECT_NE(Utf8(options.csIntestazione4Periodo), first);
}

// --- The builder ---

// A sheet that keeps the text of every rule added.
class SempliceRecordingSheet : public Report::CssStyleSheet {
 public:
  void AddStyle(Report::CssStyle* rule) override {
    std::u16string text;
    Report::HtmlCssVisitor visitor(text);
    rule->Accept(visitor);
    rules += U8(text) + "\n";
    Report::CssStyleSheet::AddStyle(rule);
  }
  bool Has(const std::string& part) const { return rules.find(part) != std::string::npos; }
  std::string rules;
};

struct SempliceBooking {
  const char* date;
  const char* account;
  const char* category;
  const char* income;
  const char* expenses;
};

// An income-and-expense book:
//   A1 Bank opening 1000.00, A2 Cash opening 200.00, A3 Clearing (moved in
//   and out), A4 Old (Prior 300.00 only), A5 Unused;
//   C1 Sales, C2 Rent, C6 Transfers (in and out), C7 Season (+100 in
//   January, -100 in March), C8 Unused (budget only), C9 Old (Prior only).
class ReportSempliceTest : public ::testing::Test, public dbltest::DoubleEntryFixture {
 protected:
  ReportSempliceTest() { InstallCashBookKind(); }
  ~ReportSempliceTest() override {
    SetUserDialogs(m_previousDialogs);
    SetFileKindMaker(FileKindClass::kContCassa, m_previousMaker);
  }

  ContCassa& MakeSempliceBook(const std::vector<SempliceBooking>& bookings) {
    file = Make(TipoCartella(110, 100, 100));
    EXPECT_NE(file, nullptr);
    ContCassa& kind = *dynamic_cast<ContBase*>(file->GetAction())->AsContCassa();
    kind.GetBaseData().DataRegistrazioneObbligatoria = false;
    RigaList& accounts = kind.GetAccounts()->GetRows();
    accounts.RemoveAll();
    const struct {
      const char* code;
      const char* description;
      const char* opening;
    } accountRows[] = {{"A1", "Bank", "1000.00"}, {"A2", "Cash", "200.00"}, {"A3", "Clearing", ""},
                       {"A4", "Old", ""},          {"A5", "Unused", ""}};
    for (const auto& a : accountRows) {
      accounts.AppendRow(dbltest::MakeRow({{account::kAccount, a.code}, {account::kDescription, a.description},
                                           {account::kOpening, a.opening}}),
                         true);
    }
    RigaList& categories = kind.GetCategories()->GetRows();
    categories.RemoveAll();
    const struct {
      const char* code;
      const char* description;
      const char* budget;
    } categoryRows[] = {{"C1", "Sales", "600.00"}, {"C2", "Rent", "-150.00"}, {"C6", "Transfers", ""},
                        {"C7", "Season", ""},      {"C8", "Unused", "40.00"},  {"C9", "Old", ""}};
    for (const auto& c : categoryRows) {
      categories.AppendRow(dbltest::MakeRow({{account::kAccount, c.code}, {account::kDescription, c.description},
                                             {account::kBudget, c.budget}}),
                           true);
    }
    RigaList& rows = kind.GetTransactions()->GetRows();
    rows.RemoveAll();
    for (const SempliceBooking& b : bookings) {
      rows.AppendRow(dbltest::MakeRow({{acc::trans::kDate, b.date},
                                       {acc::cash::kAccount, b.account},
                                       {acc::cash::kCategory, b.category},
                                       {acc::cash::kIncome, b.income},
                                       {acc::cash::kExpenses, b.expenses}}),
                     true);
    }
    kind.RebuildKeyIndexes(true);
    kind.RecheckAll();
    // Prior amounts of last year.
    accounts.GetAt(3)->SetField(account::kPrior, W("300.00"));
    categories.GetAt(5)->SetField(account::kPrior, W("-80.00"));
    categories.GetAt(0)->SetField(account::kPrior, W("450.00"));
    messages.Clear();
    return kind;
  }

  ContCassa& MakeStandardBook() {
    return MakeSempliceBook({{"20260115", "A1", "C1", "500.00", ""},
                             {"20260210", "A2", "C2", "", "120.50"},
                             {"20260301", "A3", "C6", "50.00", ""},
                             {"20260302", "A3", "C6", "", "50.00"},
                             {"20260110", "A1", "C7", "100.00", ""},
                             {"20260320", "A1", "C7", "", "100.00"}});
  }

  std::vector<std::string> Build(ReportSempliceOpzioni2& options, bool* built = nullptr,
                                 bool pageParts = false) {
    report = std::make_unique<ReportSempliceCassa>(&CashKind(), &options);
    Report::DocumentNode document;
    sheet.rules.clear();
    const bool result = report->BuildDocument(&document, &sheet);
    if (built != nullptr) *built = result;
    return DocumentLines::Of(document, pageParts);
  }

  ContCassa& CashKind() { return *dynamic_cast<ContBase*>(file->GetAction())->AsContCassa(); }

  // The codes of the body rows, in order.
  static std::vector<std::string> Listed(const std::vector<std::string>& lines) {
    std::vector<std::string> codes;
    for (const std::string& line : lines) {
      if (line.rfind("account_", 0) == 0) codes.push_back(line.substr(8, line.find(' ') - 8));
    }
    return codes;
  }

  static std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& start) {
    std::vector<std::string> found;
    for (const std::string& line : lines) {
      if (line.rfind(start, 0) == 0) found.push_back(line);
    }
    return found;
  }

  AnsweringDialogs dialogs;
  IUserDialogs* m_previousDialogs = SetUserDialogs(&dialogs);
  FileKindMaker m_previousMaker = SetFileKindMaker(FileKindClass::kContCassa, nullptr);
  QulCartella* file = nullptr;
  std::unique_ptr<ReportSempliceCassa> report;
  SempliceRecordingSheet sheet;
};

// The whole statement with its defaults: headers, lines, totals, results
// and percentages; a category of -120.50 is listed as expenses of 120.50;
// the results agree, so nothing is asked and no difference is printed; an
// empty total cell shows "-.-", an empty previous-year cell of a body row
// stays empty.
TEST_F(ReportSempliceTest, StatementLinesTotalsAndResults) {
  MakeStandardBook();
  ReportSempliceOpzioni2 options(file);
  options.csInt_Conti_Importo1 = W("1.1.2026");
  options.csInt_Conti_Importo2 = W("31.12.2026");
  options.csInt_Cat_Prec = W("2025");
  bool built = false;
  const std::vector<std::string> lines = Build(options, &built);
  EXPECT_TRUE(built);
  EXPECT_FALSE(report->IsCancelled());
  EXPECT_TRUE(dialogs.asked.empty());
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "table",
                       "- | Estate | 1.1.2026 | % | 31.12.2026 | %",
                       "account_A1 [account] | A1 | Bank | 1'000.00 | 83.3 | 1'500.00 | 95.0",
                       "account_A2 [account] | A2 | Cash | 200.00 | 16.7 | 79.50 | 5.0",
                       "TOT_CONTI [group level1] | Total | 1'200.00 | 100.0 | 1'579.50 | 100.0",
                       "UTILE_CONTI [group profit] | Estate increase | -.- |  | 379.50 | 24.0",
                       "table",
                       "- | Operating result | Income | % | Expenses | % | Budget | 2025",
                       "account_C1 [account] | C1 | Sales | 500.00 | 100.0 | -.- |  | 600.00 | 450.00",
                       "account_C2 [account] | C2 | Rent | -.- |  | 120.50 | 100.0 | -150.00 | ",
                       "TOT_CAT [group level1] | Total | 500.00 | 100.0 | 120.50 | 100.0 | -.- | -.-",
                       "UTILE_CAT [group profit] | Profit | -.- |  | 379.50 | 314.9 | 450.00 | 450.00",
                   }));
  EXPECT_EQ(Utf8(report->GetDifference()), "");
}

// An overdrawn bank makes the estate's total negative: each line's
// percentage is its amount over that total, with the sign the two give, so
// that the lines' shares add up to the total's 100.0 (they were shares of
// the total without its minus, adding up to -100.0 under a total of 100.0).
TEST_F(ReportSempliceTest, PercentagesOfANegativeTotalAddUpToItsHundred) {
  MakeStandardBook();
  CashKind().GetAccounts()->GetRows().SetField(0, account::kOpening, W("-3000.00"));
  CashKind().RecheckAll();
  ReportSempliceOpzioni2 options(file);
  options.csInt_Conti_Importo1 = W("1.1.2026");
  options.csInt_Conti_Importo2 = W("31.12.2026");
  const std::vector<std::string> lines = Build(options);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 6),
            (std::vector<std::string>{
                "- | Estate | 1.1.2026 | % | 31.12.2026 | %",
                "account_A1 [account] | A1 | Bank | -3'000.00 | 107.1 | -2'500.00 | 103.3",
                "account_A2 [account] | A2 | Cash | 200.00 | -7.1 | 79.50 | -3.3",
                "TOT_CONTI [group level1] | Total | -2'800.00 | 100.0 | -2'420.50 | 100.0",
                "UTILE_CONTI [group profit] | Estate increase | -.- |  | 379.50 | -15.7",
            }));
}

// Which rows are listed, as the options let them in.
TEST_F(ReportSempliceTest, InclusionRules) {
  MakeStandardBook();
  const struct {
    const char* name;
    void (*set)(ReportSempliceOpzioni2&);
    std::vector<std::string> listed;
  } cases[] = {
      {"default", [](ReportSempliceOpzioni2&) {}, {"A1", "A2", "C1", "C2"}},
      {"zero balances", [](ReportSempliceOpzioni2& o) { o.conSaldiAZero = true; },
       {"A1", "A2", "A3", "A4", "A5", "C1", "C2", "C6", "C7", "C8", "C9"}},
      {"with transactions", [](ReportSempliceOpzioni2& o) { o.conMovimentoConto = true; },
       {"A1", "A2", "A3", "C1", "C2", "C6", "C7"}},
      {"previous year", [](ReportSempliceOpzioni2& o) { o.conSaldoPrecedente = true; },
       {"A1", "A2", "A4", "C1", "C2", "C9"}},
      {"previous year with a period",
       [](ReportSempliceOpzioni2& o) {
         o.conSaldoPrecedente = true;
         o.period.specified = true;
         o.period.begin = W("20260301");
         o.period.end = W("20260331");
       },
       {"A1", "A2", "C1", "C2", "C7"}},
  };
  for (const auto& c : cases) {
    ReportSempliceOpzioni2 options(file);
    c.set(options);
    EXPECT_EQ(Listed(Build(options)), c.listed) << c.name;
    EXPECT_TRUE(dialogs.asked.empty()) << c.name;
  }
}

// With a period: the period columns give the amounts; a category whose
// year Balance is empty but whose period total is not is listed, so the
// results agree; budget and previous year are hidden even when asked for;
// a category with a Balance but nothing in the period is listed with
// empty amounts; the period columns are reset afterwards.
TEST_F(ReportSempliceTest, PeriodColumnsAndHiddenColumns) {
  MakeStandardBook();
  ReportSempliceOpzioni2 options(file);
  options.conBudget = true;
  options.conSaldoPrecedente = true;
  options.csInt_Conti_Importo1 = W("year start");
  options.csInt_Conti_Importo1Periodo = W("1.1.");
  options.csInt_Conti_Importo2Periodo = W("31.1.");
  options.period.specified = true;
  options.period.begin = W("20260101");
  options.period.end = W("20260131");
  bool built = false;
  const std::vector<std::string> lines = Build(options, &built);
  EXPECT_TRUE(built);
  EXPECT_TRUE(dialogs.asked.empty());
  EXPECT_EQ(Starting(lines, "- | Estate"), std::vector<std::string>{"- | Estate | 1.1. | % | 31.1. | %"});
  EXPECT_EQ(Starting(lines, "account_"),
            (std::vector<std::string>{
                "account_A1 [account] | A1 | Bank | 1'000.00 | 83.3 | 1'600.00 | 88.9",
                "account_A2 [account] | A2 | Cash | 200.00 | 16.7 | 200.00 | 11.1",
                "account_C1 [account] | C1 | Sales | 500.00 | 83.3 | -.- |  | 600.00 | 450.00",
                "account_C2 [account] | C2 | Rent | -.- |  | -.- |  | -150.00 | ",
                "account_C7 [account] | C7 | Season | 100.00 | 16.7 | -.- |  | -.- | "}));
  EXPECT_EQ(Starting(lines, "UTILE_"),
            (std::vector<std::string>{"UTILE_CONTI [group profit] | Estate increase | -.- |  | 600.00 | 33.3",
                                      "UTILE_CAT [group profit] | Profit | -.- |  | 600.00 |  | 450.00 | 450.00"}));
  EXPECT_EQ(Starting(lines, "DIFFERENZA"), std::vector<std::string>());
  EXPECT_TRUE(sheet.Has("col.budget {display:none;}")) << sheet.rules;
  EXPECT_TRUE(sheet.Has("col.previous {display:none;}"));
  // Without a period the two columns show.
  options.period.specified = false;
  Build(options);
  EXPECT_FALSE(sheet.Has("col.budget {display:none;}")) << sheet.rules;
  EXPECT_FALSE(sheet.Has("col.previous {display:none;}"));
  for (BDTabDati* table : {CashKind().GetAccounts(), CashKind().GetCategories()}) {
    for (const auto& row : table->GetRows()) {
      for (int column : {account::kPeriodBegin, account::kPeriodEnd, account::kPeriodTotal}) {
        EXPECT_EQ(Utf8(row->GetField(column)), "") << Utf8(row->GetField(account::kAccount)) << " " << column;
      }
    }
  }
}

// Results that differ when transactions have categories: the question,
// then No builds nothing (and resets the period columns), Yes prints the
// difference; when no transaction has a category nothing is asked and no
// difference line is printed.
TEST_F(ReportSempliceTest, DifferenceQuestionAndLine) {
  MakeSempliceBook({{"20260115", "A1", "C1", "500.00", ""}, {"20260116", "A1", "", "10.00", ""}});
  ReportSempliceOpzioni2 options(file);
  options.period.specified = true;
  options.period.begin = W("20260101");
  options.period.end = W("20261231");
  dialogs.answers = {IDNO};
  bool built = true;
  std::vector<std::string> lines = Build(options, &built);
  EXPECT_FALSE(built);
  EXPECT_TRUE(report->IsCancelled());
  EXPECT_EQ(lines, std::vector<std::string>());
  ASSERT_EQ(dialogs.asked, std::vector<std::string>{
                               "Profit from accounts and profit from categories don't corrispond. Continue?"});
  for (const auto& row : CashKind().GetAccounts()->GetRows()) {
    EXPECT_EQ(Utf8(row->GetField(account::kPeriodEnd)), "");
  }

  options.period.specified = false;
  lines = Build(options, &built);
  EXPECT_TRUE(built);
  EXPECT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(Utf8(report->GetDifference()), "10.00");
  EXPECT_EQ(Starting(lines, "DIFFERENZA"),
            std::vector<std::string>{
                "DIFFERENZA [group should-be-zero] | Difference (Error) | -.- |  | 10.00 |  | -.- | -.-"});

  // No category in any transaction.
  MakeSempliceBook({{"20260116", "A1", "", "10.00", ""}});
  ReportSempliceOpzioni2 plain(file);
  lines = Build(plain, &built);
  EXPECT_TRUE(built);
  EXPECT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(Starting(lines, "DIFFERENZA"), std::vector<std::string>());
  EXPECT_EQ(Starting(lines, "UTILE_"),
            (std::vector<std::string>{"UTILE_CONTI [group profit] | Estate increase | -.- |  | 10.00 | 0.8",
                                      "UTILE_CAT [group profit] | Profit | -.- |  | -.- |  | -.- | -.-"}));
}

// Page parts and style: header paragraphs only for the rows with text, the
// footer's three paragraphs, the cover page, the parts printed and the
// page break between them; header and footer hidden by the style when
// empty; a loss and an estate decrease.
TEST_F(ReportSempliceTest, PagePartsStyleAndLoss) {
  MakeSempliceBook({{"20260115", "A1", "C2", "", "70.00"}});
  ReportSempliceOpzioni2 options(file);
  std::vector<std::string> lines = Build(options, nullptr, true);
  EXPECT_TRUE(sheet.Has("\nphead {display:none;}")) << sheet.rules;
  EXPECT_TRUE(sheet.Has("\npfoot {display:none;}"));
  for (const char* hidden : {"col.accountnr {display:none;}", "col.percentage {display:none;}"}) {
    EXPECT_TRUE(sheet.Has(hidden)) << hidden;
  }
  EXPECT_EQ(Starting(lines, "UTILE_"),
            (std::vector<std::string>{"UTILE_CONTI [group profit] | Estate decrease | -.- |  | -70.00 | -6.2",
                                      "UTILE_CAT [group profit] | Loss | -.- |  | -70.00 | -100.0 | -150.00 | -.-"}));

  options.csIntestazione1 = W("Firm");
  options.csIntestazione3 = W("Statement");
  options.conPaginaIniziale = true;
  options.conNumeriPagina = true;
  options.conNumeriConto = true;
  options.conPercentuali = true;
  options.stampaConti = false;
  options.finePaginaDopoConti = true;
  lines = Build(options, nullptr, true);
  EXPECT_FALSE(sheet.Has("\nphead {display:none;}")) << sheet.rules;
  EXPECT_FALSE(sheet.Has("\npfoot {display:none;}"));
  EXPECT_FALSE(sheet.Has("col.accountnr {display:none;}"));
  EXPECT_FALSE(sheet.Has("col.percentage {display:none;}"));
  ASSERT_GE(lines.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 7),
            (std::vector<std::string>{"p [header1] Firm", "p [header3] Statement", "p [header1] Firm",
                                      "p [header2] ", "p [header3] Statement", "table",
                                      "- | Operating result | Income | % | Expenses | % | Budget | "}));
  EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
            (std::vector<std::string>{"p [leftbox] ", "p [printdate] ", "p [pagenr] page-nr"}));
  EXPECT_EQ(Starting(lines, "table").size(), 1u);
}

// --- The command ---

// The sheet and the output played by the test: OK with the preview, the
// preview asking once to change the parameters.
class ScriptedSempliceSheets : public ISempliceSheets {
 public:
  bool HasWindow() override { return window; }
  Result RunSheet(ContCassa&, ReportSempliceOpzioni2& options, ListaPreferiti&) override {
    ++sheets;
    headers.push_back(Utf8(options.csIntestazione1) + "|" + Utf8(options.csInt_Conti_Importo1) + "|" +
                      Utf8(options.csInt_Conti_Importo2) + "|" + Utf8(options.csInt_Cat_Prec));
    options.conNumeriPagina = true;
    Result result;
    result.ok = !cancel;
    result.action = 7;
    return result;
  }
  bool Output(Report::DocumentNode& document, Report::CssStyleSheet&, int action, const CStringW& title,
              const CStringW& exportName) override {
    outputs.push_back(std::to_string(action) + " " + Utf8(title) + " / " + Utf8(exportName) + " " +
                      std::to_string(DocumentLines::Of(document).size()));
    return outputs.size() == 1;
  }
  bool window = true;
  bool cancel = false;
  int sheets = 0;
  std::vector<std::string> headers;
  std::vector<std::string> outputs;
};

// Two passes (the preview asks once for new parameters); the headers come
// from the file; the options are kept as the favourites in one undo step.
TEST_F(ReportSempliceTest, CommandRunsUntilThePreviewIsDone) {
  ContCassa& kind = MakeStandardBook();
  file->GetProperties().Intestazione1 = W("Garden Club");
  kind.GetBaseData().DataInizio = W("20260101");
  kind.GetBaseData().DataFine = W("20261231");
  ASSERT_TRUE(file->SaveAs(W(dir / "club.ac2"), false, false));
  file->GetUndoHistory().SetLimit(10);
  ScriptedSempliceSheets sheets;
  SempliceComandi::CmdEnhancedStatement(kind, sheets);
  EXPECT_EQ(sheets.sheets, 2);
  CStringW begin(W("20260101"));
  begin.FormatDateLocaleLongYear();
  CStringW end(W("20261231"));
  end.FormatDateLocaleLongYear();
  ASSERT_EQ(sheets.headers.size(), 2u);
  EXPECT_EQ(sheets.headers[0], "Garden Club|" + Utf8(begin) + "|" + Utf8(end) + "|2025");
  // The export is proposed beside the book, never in the program's working folder.
  const std::string beside = dir / "club.Balance Sheet";
  EXPECT_EQ(sheets.outputs, (std::vector<std::string>{"7 Balance Sheet club / " + beside + " 12",
                                                      "7 Balance Sheet club / " + beside + " 12"}));
  EXPECT_EQ(file->GetUndoHistory().GetUndoName(), 3345);
  ReportSempliceOpzioni2 stored(file);
  ListaPreferiti favourites;
  favourites.LoadFromDocument(file, W("ReportEnhancedSemplice"), stored);
  EXPECT_TRUE(stored.conNumeriPagina);
  EXPECT_EQ(Utf8(stored.csIntestazione1), "Garden Club");

  // Without a window, or cancelled, nothing is output.
  for (const bool window : {false, true}) {
    ScriptedSempliceSheets other;
    other.window = window;
    other.cancel = true;
    SempliceComandi::CmdEnhancedStatement(kind, other);
    EXPECT_EQ(other.sheets, window ? 1 : 0);
    EXPECT_TRUE(other.outputs.empty());
  }
}

// --- Command 5012 of a cash book ---

// The option sheet scripted: the kind it was shown for and the options the
// user sets.
class CashReportScriptedSheet : public IProspettoSheet {
 public:
  bool HasWindow() override { return true; }
  bool RunSheet(ContBase& kind, ProspettoParam& record, ListaPreferiti&) override {
    cashKindSeen = kind.AsContCassa() != nullptr;
    if (edit) edit(record);
    return true;
  }
  void ShowTable(ContBase&, int tableId, int) override { viaSheet.push_back(tableId); }
  bool cashKindSeen = false;
  std::function<void(ProspettoParam&)> edit;
  std::vector<int> viaSheet;
};

// The tables the kind shows through the accounting command host.
class CashReportShownTables : public IAccountingCommandHost {
 public:
  CashReportShownTables() : m_previous(SetAccountingCommandHost(this)) {}
  ~CashReportShownTables() override { SetAccountingCommandHost(m_previous); }
  CashReportShownTables(const CashReportShownTables&) = delete;
  CashReportShownTables& operator=(const CashReportShownTables&) = delete;
  void ShowTable(ContBase&, int tableId, int) override { shown.push_back(tableId); }
  std::vector<int> shown;

 private:
  IAccountingCommandHost* m_previous;
};

std::vector<std::string> CashReportCodes(const BDTabDati* table) {
  std::vector<std::string> codes;
  if (table == nullptr) return codes;
  for (const auto& row : table->GetRows()) {
    EXPECT_EQ(row->protection, 1);
    codes.push_back(Utf8(row->GetField(account::kAccount)));
  }
  return codes;
}

// Both report tables made from Accounts and Categories, their rows chosen
// by the options, protected, and shown with the table "tabIdVisibile" names
// in front; the options stored as the last-used favourite.
TEST_F(ReportSempliceTest, AccountingReportOfACashBookShowsBothTables) {
  ContCassa& kind = MakeStandardBook();
  file->GetUndoHistory().SetLimit(30);
  file->GetUndoHistory().Clear();
  CashReportScriptedSheet sheet;
  CashReportShownTables host;
  BDTabDati* front = ProspettoComando::CmdAccountingReport(kind, sheet);
  EXPECT_TRUE(sheet.cashKindSeen);
  ASSERT_NE(front, nullptr);
  EXPECT_EQ(front->GetId(), 151);
  // Categories first, the Accounts report in front.
  EXPECT_EQ(host.shown, (std::vector<int>{152, 151}));
  EXPECT_TRUE(sheet.viaSheet.empty());
  // Without zero balances: the unused account goes; an account whose
  // movements cancel out and one with only a prior amount stay; the unused
  // category stays for its budget, the old one for its prior amount.
  EXPECT_EQ(CashReportCodes(file->GetTable(151)), (std::vector<std::string>{"A1", "A2", "A3", "A4"}));
  EXPECT_EQ(CashReportCodes(file->GetTable(152)),
            (std::vector<std::string>{"C1", "C2", "C6", "C7", "C8", "C9"}));
  // The source tables keep every row.
  EXPECT_EQ(kind.GetAccounts()->GetRowCount(), 5);
  // The options as the sheet showed them are not stored: no undo step.
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), 0u);

  // Zero balances asked, Categories in front.
  host.shown.clear();
  sheet.edit = [](ProspettoParam& record) {
    record.opzioneSaldoZero = true;
    record.tabIdVisibile = 101;
  };
  front = ProspettoComando::CmdAccountingReport(kind, sheet);
  ASSERT_NE(front, nullptr);
  EXPECT_EQ(front->GetId(), 152);
  EXPECT_EQ(host.shown, (std::vector<int>{151, 152}));
  EXPECT_EQ(CashReportCodes(file->GetTable(151)), (std::vector<std::string>{"A1", "A2", "A3", "A4", "A5"}));
  // Options changed are stored as one undo step.
  EXPECT_EQ(file->GetUndoHistory().GetUndoName(), ProspettoComando::kUndoChangeParameters);

  // With a period (January): the period tables give the rows; the books'
  // own tables and modified state stay as they were.
  file->SetModified(false);
  host.shown.clear();
  sheet.edit = [](ProspettoParam& record) {
    record.opzioneSaldoZero = false;
    record.tabIdVisibile = 100;
    record.paramContiPeriodo.period.specified = true;
    record.paramContiPeriodo.period.begin = W("20260101");
    record.paramContiPeriodo.period.end = W("20260131");
  };
  front = ProspettoComando::CmdAccountingReport(kind, sheet);
  ASSERT_NE(front, nullptr);
  EXPECT_EQ(host.shown.size(), 2u);
  // The rows are chosen by the same amounts; the period's totals are
  // computed beside them.
  EXPECT_EQ(CashReportCodes(file->GetTable(151)), (std::vector<std::string>{"A1", "A2", "A3", "A4"}));
  std::vector<std::string> januaryTotals;
  for (const auto& row : file->GetTable(152)->GetRows()) {
    januaryTotals.push_back(Utf8(row->GetField(account::kAccount)) + " " + Utf8(row->GetField(ContBase::kPeriodBlockFirstId + 4)));
  }
  EXPECT_EQ(januaryTotals, (std::vector<std::string>{"C1 500.00", "C2 ", "C6 ", "C7 100.00", "C8 ", "C9 "}));
  EXPECT_EQ(kind.GetCategories()->GetRowCount(), 6);

  // Another report kind makes nothing for a cash book.
  host.shown.clear();
  sheet.edit = [](ProspettoParam& record) { record.tipoProspetto = 1; };
  EXPECT_EQ(ProspettoComando::CmdAccountingReport(kind, sheet), nullptr);
  EXPECT_TRUE(host.shown.empty());
}

}  // namespace

// The accounting report built on the layout of an accounting report file
// (kind 2): the accounts placed into the file's groups by a grouping
// column, the groups kept or dropped, accounts without grouping, and the
// layout file named wrongly: missing, of another kind, a folder, a FIFO,
// an endless device, with bad or looping Gr links.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "accounting/AccountingIds.h"
#include "accounting/reportfile/ContProsp1.h"
#include "document/DatiNuovaCartella.h"
#include "doubleentry/DoubleEntryIds.h"
#include "reportparams/ProspettoParam.h"
#include "test_accounting_report_support.h"

using namespace dbltest;
using namespace reporttest;

namespace {

// One row of a layout: Group, Description, Gr, and the three check boxes.
struct LayoutLine {
  const char* group;
  const char* description;
  const char* gr;
  const char* totalsOnly;
  const char* keep;
  const char* withMovements;
};

class ExternalReportTest : public ::testing::Test, public ReportBookFixture {
 protected:
  // The book with a grouping column (Gr1) naming the layout's groups:
  // Cash and Bank in L, Receivables in A, Capital in E, Payables in the
  // unknown Q, Old in none.
  ContDoppia& MakeGroupedBook() {
    ContDoppia& kind = MakeReportBook();
    const std::pair<const char*, const char*> groupings[] = {
        {"1000", "L"}, {"1020", "L"}, {"1100", "A"}, {"2800", "E"}, {"2000", "Q"}};
    for (const auto& [code, group] : groupings) {
      kind.GetAccounts()->GetRows().GetAt(RowOf(code))->SetField(dbl::account::kGr1, W(group));
    }
    return kind;
  }

  // A layout file written to the folder under the name; its path.
  std::string WriteLayout(const std::string& name, const std::vector<LayoutLine>& lines) {
    QulCartella* layout = app.Manager().CreateNewDocument(DatiNuovaCartella(TipoCartella(100, 500, 100)), false);
    EXPECT_NE(layout, nullptr);
    if (layout == nullptr) return {};
    auto* kind = dynamic_cast<ContProsp1*>(layout->GetAction());
    EXPECT_NE(kind, nullptr);
    RigaList& rows = kind->GetReportTable()->GetRows();
    rows.RemoveAll();
    for (const LayoutLine& line : lines) {
      rows.AppendRow(MakeRow({{ContProsp1::kGroup, line.group},
                              {ContProsp1::kDescription, line.description},
                              {ContProsp1::kGr, line.gr},
                              {ContProsp1::kTotalsOnly, line.totalsOnly},
                              {ContProsp1::kKeepRows, line.keep},
                              {ContProsp1::kWithMovements, line.withMovements}}),
                     true);
    }
    // Empty texts are no values.
    for (int32_t i = 0; i < rows.GetCount(); ++i) {
      for (int column : {1010, 1012, 1014, 1018, 1019, 1020}) {
        if (rows.GetAt(i)->GetField(column).IsEmpty()) rows.GetAt(i)->RemoveField(column);
      }
    }
    const std::string path = dir.Path() + "/" + name;
    EXPECT_TRUE(layout->SaveAs(W(path), true, false));
    app.Manager().CloseDocument(layout, false);
    return path;
  }

  std::string WriteStandardLayout() {
    return WriteLayout("layout.ac2", {
                                         {"", "Kept title", "", "", "1", ""},
                                         {"", "Dropped title", "", "", "", ""},
                                         {"L", "Liquid", "A", "", "", ""},
                                         {"A", "Assets", "T", "", "", ""},
                                         {"E", "Equity", "T", "", "", ""},
                                         {"X", "Unused", "T", "", "", ""},
                                         {"T", "Total", "", "", "", ""},
                                     });
  }

  ScopedReportFileKind reportKind;
};

TEST_F(ExternalReportTest, AccountsArePlacedIntoTheLayoutsGroups) {
  ContDoppia& kind = MakeGroupedBook();
  const int open = app.Manager().GetCount();
  ProspettoParam record;
  record.tipoProspetto = ProspettoParam::kExternalReport;
  record.csFileProsp = W(WriteStandardLayout());
  record.ncdGRConti = dbl::account::kGr1;
  BDTabDati* result = kind.MakeReportOfKind(acc::table::kAccounts, record);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->GetId(), 151);
  // The accounts before their group in the book's order; the group that
  // received accounts stays; the title without its keep mark and the group
  // without accounts go; the structure table is gone, the file closed.
  EXPECT_EQ(RowLabels(*result),
            (std::vector<std::string>{"Kept title", "1000 Cash", "[L] Liquid", "1100 Receivables",
                                      "[A] Assets", "2800 Capital", "[E] Equity", "[T] Total"}));
  EXPECT_EQ(GroupCell(*result, "L", dbl::account::kBalance), "10000.00");
  EXPECT_EQ(GroupCell(*result, "A", dbl::account::kBalance), "10000.00");
  EXPECT_EQ(GroupCell(*result, "E", dbl::account::kBalance), "-10000.00");
  EXPECT_EQ(Utf8(result->GetRows().GetAt(1)->GetField(dbl::account::kGr)), "L");
  EXPECT_EQ(file->GetTable(acc::table::kReportStructure), nullptr);
  EXPECT_EQ(app.Manager().GetCount(), open);
  // Payables names no group but carries nothing: no message.
  EXPECT_EQ(messages.Count(), 0u) << messages.Text(0);
}

// An account whose grouping names no group leaves the lines and, with an
// amount, is named under them; the message reports it only with the option
// on and an amount on it.
TEST_F(ExternalReportTest, AccountWithoutGroupingIsReportedOnlyWithAnAmountAndTheOption) {
  ContDoppia& kind = MakeGroupedBook();
  kind.GetAccounts()->GetRows().GetAt(RowOf("2000"))->SetField(dbl::account::kPrior, W("-300.00"));
  const std::string path = WriteStandardLayout();
  for (const bool signal : {true, false}) {
    SCOPED_TRACE(signal);
    messages.Clear();
    ProspettoParam record;
    record.tipoProspetto = ProspettoParam::kExternalReport;
    record.csFileProsp = W(path);
    record.ncdGRConti = dbl::account::kGr1;
    record.opzioneSegnalaMancaRagr = signal;
    BDTabDati* result = kind.MakeReportOfKind(acc::table::kAccounts, record);
    ASSERT_NE(result, nullptr);
    // Payables (a prior-year amount, no balance) named after an empty row;
    // Old (no amount, no grouping) neither a line nor named.
    const std::vector<std::string> labels = RowLabels(*result);
    ASSERT_GE(labels.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(labels.end() - 2, labels.end()),
              (std::vector<std::string>{"-", "2000 Payables: Account without grouping"}));
    for (const std::string& label : labels) {
      EXPECT_NE(label, "2000 Payables");
      EXPECT_EQ(label.find("2900"), std::string::npos) << label;
    }
    if (signal) {
      ASSERT_EQ(messages.Ids(), (std::vector<int>{9418}));
      EXPECT_EQ(messages.Item(0), "2000");
      EXPECT_EQ(messages.Text(0), "Account without grouping");
      EXPECT_EQ(messages.At(0)->GetUnit(), kind.GetAccounts());
      EXPECT_EQ(messages.At(0)->GetRow(), RowOf("2000"));
    } else {
      EXPECT_EQ(messages.Count(), 0u);
    }
  }
}

// A command-interface call names the grouping column by its XML name (or,
// failing that, its name) in the second parameter.
TEST_F(ExternalReportTest, GroupingColumnGivenByName) {
  ContDoppia& kind = MakeGroupedBook();
  const std::string path = WriteStandardLayout();
  const ColonnaList& columns = kind.GetAccounts()->GetColumns();
  const int gr1 = dbl::account::kGr1;
  const Colonna* column = nullptr;
  for (const Colonna& c : columns.GetColumns()) {
    if (c.GetColumnId() == gr1) column = &c;
  }
  ASSERT_NE(column, nullptr);
  for (const CStringW& name : {CStringW(column->GetId()), CStringW(column->GetName())}) {
    SCOPED_TRACE(Utf8(name));
    ProspettoParam record;
    record.tipoProspetto = ProspettoParam::kExternalReport;
    record.csFileProsp = W(path);
    record.commandParam2 = name;
    BDTabDati* result = kind.MakeReportOfKind(acc::table::kAccounts, record);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(record.ncdGRConti, gr1);
    EXPECT_EQ(RowLabels(*result).size(), 8u);
  }
  // A name of no column groups nothing: the layout's kept rows stay, and
  // the accounts with an amount are named under them.
  ProspettoParam record;
  record.tipoProspetto = ProspettoParam::kExternalReport;
  record.csFileProsp = W(path);
  record.commandParam2 = W("NoSuchColumn");
  BDTabDati* result = kind.MakeReportOfKind(acc::table::kAccounts, record);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(record.ncdGRConti, 0);
  EXPECT_EQ(RowLabels(*result), (std::vector<std::string>{"Kept title", "-",
                                                          "1000 Cash 10'000.00: Account without grouping",
                                                          "1100 Receivables: Account without grouping",
                                                          "2800 Capital -10'000.00: Account without grouping"}));
}

// A relative name is looked up beside the book; an open layout file is used
// as it is and stays open.
TEST_F(ExternalReportTest, RelativeNameAndAnAlreadyOpenLayout) {
  ContDoppia& kind = MakeGroupedBook();
  const std::string path = WriteStandardLayout();
  ASSERT_TRUE(file->SaveAs(W(dir.Path() + "/books.ac2"), true, false));
  ProspettoParam record;
  record.tipoProspetto = ProspettoParam::kExternalReport;
  record.csFileProsp = W("layout.ac2");
  record.ncdGRConti = dbl::account::kGr1;
  EXPECT_NE(kind.MakeReportOfKind(acc::table::kAccounts, record), nullptr);
  QulCartella* layout = Open(path);
  ASSERT_NE(layout, nullptr);
  const int open = app.Manager().GetCount();
  BDTabDati* result = kind.MakeReportOfKind(acc::table::kAccounts, record);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(app.Manager().GetCount(), open);
  EXPECT_EQ(app.Manager().FindOpenFile(W(path)), layout);
  EXPECT_EQ(RowLabels(*result).size(), 8u);
}

// Names that give no layout: no result, no structure table, the file closed
// unless it was open before, and the message that says why.
TEST_F(ExternalReportTest, NamesThatGiveNoLayout) {
  ContDoppia& kind = MakeGroupedBook();
  // Another kind of file: the book itself saved under a name.
  const std::string other = dir.Path() + "/other.ac2";
  {
    QulCartella* book = Make(TipoCartella(100, 100, 100));
    ASSERT_TRUE(book->SaveAs(W(other), true, false));
    app.Manager().CloseDocument(book, false);
  }
  const std::string folder = dir.Path() + "/folder.ac2";
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  const std::string fifo = dir.Path() + "/fifo.ac2";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string name;
    int message;  // 0: the document manager's own
    std::string item;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"missing.ac2", 9410, "missing.ac2", "Accounting report not found"},
      {other, 9419, other, "This is not an accounting report file"},
      {folder, 0, "", ""},
      {fifo, 0, "", ""},
      {"/dev/zero", 0, "", ""},
  };
  const int open = app.Manager().GetCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.Clear();
    ProspettoParam record;
    record.tipoProspetto = ProspettoParam::kExternalReport;
    record.csFileProsp = W(c.name);
    record.ncdGRConti = dbl::account::kGr1;
    EXPECT_EQ(kind.MakeReportOfKind(acc::table::kAccounts, record), nullptr);
    EXPECT_EQ(file->GetTable(acc::table::kReportStructure), nullptr);
    EXPECT_EQ(app.Manager().GetCount(), open);
    ASSERT_GE(messages.Count(), 1u);
    if (c.message != 0) {
      EXPECT_EQ(messages.Ids(), (std::vector<int>{c.message}));
      EXPECT_EQ(messages.Item(0), c.item);
      EXPECT_EQ(messages.Text(0), c.text);
    } else {
      EXPECT_NE(messages.Id(0), 9410);
      EXPECT_NE(messages.Id(0), 9419);
    }
  }
  // A file of another kind that was open stays open.
  messages.Clear();
  QulCartella* opened = Open(other);
  ASSERT_NE(opened, nullptr);
  ProspettoParam record;
  record.tipoProspetto = ProspettoParam::kExternalReport;
  record.csFileProsp = W(other);
  EXPECT_EQ(kind.MakeReportOfKind(acc::table::kAccounts, record), nullptr);
  EXPECT_EQ(messages.Ids(), (std::vector<int>{9419}));
  EXPECT_EQ(app.Manager().FindOpenFile(W(other)), opened);
}

// Gr links naming no group or their own group are reported against the
// structure; a loop is reported by the totals; the report still ends.
TEST_F(ExternalReportTest, BadAndLoopingGrLinksAreReportedAndNeverHang) {
  ContDoppia& kind = MakeGroupedBook();
  const std::string path = WriteLayout("bad.ac2", {
                                                      {"L", "Liquid", "Z", "", "", ""},
                                                      {"A", "Self", "A", "", "", ""},
                                                      {"E", "Equity", "P", "", "", ""},
                                                      {"P", "Loop one", "Q", "", "", ""},
                                                      {"Q", "Loop two", "P", "", "", ""},
                                                  });
  ProspettoParam record;
  record.tipoProspetto = ProspettoParam::kExternalReport;
  record.csFileProsp = W(path);
  record.ncdGRConti = dbl::account::kGr1;
  BDTabDati* result = kind.MakeReportOfKind(acc::table::kAccounts, record);
  ASSERT_NE(result, nullptr);
  const std::vector<int> ids = messages.Ids();
  ASSERT_GE(ids.size(), 3u);
  EXPECT_EQ(ids[0], 6052);
  EXPECT_EQ(messages.Item(0), "Z");
  EXPECT_EQ(messages.Text(0), "Group not found");
  EXPECT_EQ(messages.At(0)->GetRow(), 0);
  EXPECT_EQ(ids[1], 6053);
  EXPECT_EQ(messages.Item(1), "A");
  EXPECT_EQ(messages.Text(1), "Group and Gr cannot be the same");
  EXPECT_EQ(messages.At(1)->GetRow(), 1);
  // The loop: "Infinite loop: impossible to calculate totals".
  for (size_t n = 2; n < ids.size(); ++n) EXPECT_EQ(ids[n], 3021) << messages.Text(n);
  // The accounts were still placed.
  std::vector<std::string> labels = RowLabels(*result);
  EXPECT_NE(std::find(labels.begin(), labels.end(), "1000 Cash"), labels.end());
  EXPECT_NE(std::find(labels.begin(), labels.end(), "2800 Capital"), labels.end());
}

}  // namespace

// Section marks added to a chart of accounts made without them: the
// question, the marks derived from titles and classes, the headings between
// the balance sheet and the profit and loss statement, marks given twice,
// and the undo step.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "document/PassoUndo.h"
#include "foundation/ListaContCampo.h"
#include "platform/sys/MessageBoxIds.h"
#include "shell/UserDialogs.h"
#include "statements/BilancioPagine.h"
#include "statements/ReportBilancioOpzioni2.h"
#include "statements/ReportCE.h"
#include "statements/SezioniAutomatiche.h"
#include "test_statement_book.h"

using namespace stmtest;

namespace {

// Answers every message box with Yes and records it.
class YesDialogs : public UnattendedUserDialogs {
 public:
  int MessageBox(const CStringW& text, const CStringW& caption, unsigned flags) override {
    asked.push_back(Utf8(caption) + ": " + Utf8(text));
    this->flags = flags;
    return IDYES;
  }
  std::vector<std::string> asked;
  unsigned flags = 0;
};

class ScopedDialogs {
 public:
  explicit ScopedDialogs(IUserDialogs* dialogs) : m_previous(SetUserDialogs(dialogs)) {}
  ~ScopedDialogs() { SetUserDialogs(m_previous); }
  ScopedDialogs(const ScopedDialogs&) = delete;
  ScopedDialogs& operator=(const ScopedDialogs&) = delete;

 private:
  IUserDialogs* m_previous;
};

// Rows of {mark, group, account, BClass, Gr, description}.
RigaList Rows(const std::vector<std::vector<const char*>>& rows) {
  RigaList list;
  for (const auto& r : rows) {
    Riga row;
    const int ids[] = {4, 1010, 1011, 1013, 1014, 1012};
    for (int i = 0; i < 6; ++i)
      if (r[i][0] != '\0') row.SetField(ids[i], W(r[i]));
    list.AppendRow(row, true);
  }
  return list;
}

// "mark|group/account|description" of each row, "+b" for a bold row.
std::vector<std::string> Lines(const RigaList& rows) {
  std::vector<std::string> out;
  for (const auto& row : rows)
    out.push_back(Utf8(row->GetField(4)) + "|" + Utf8(row->GetField(1010)) +
                  Utf8(row->GetField(1011)) + "|" + Utf8(row->GetField(1012)) +
                  (row->textStyle == SezioniAutomatiche::kHeadingStyle ? "+b" : ""));
  return out;
}

class AutomaticSectionsTest : public ::testing::Test, public BookFixture {};

}  // namespace

TEST_F(AutomaticSectionsTest, TheBookGetsItsMarksBackAndUndoRemovesThem) {
  ContDoppia& kind = MakeBook(false);
  const std::vector<std::string> before = Lines(Accounts());
  YesDialogs dialogs;
  ScopedDialogs scoped(&dialogs);
  PassoUndo step(PassoUndo::kNameEdit);
  SezioniAutomatiche sections(kind);
  ASSERT_TRUE(sections.AskAndAddSections(&step));
  EXPECT_EQ(dialogs.asked,
            (std::vector<std::string>{
                "Quillo: No sections in accounting plan. \nDo you want to have it automatically "
                "added?"}));
  EXPECT_EQ(dialogs.flags & MB_YESNO, MB_YESNO);
  std::vector<std::string> marks;
  for (const auto& row : Accounts()) marks.push_back(Utf8(row->GetField(4)));
  std::vector<std::string> expected;
  for (const ChartRow& row : BookChart()) expected.push_back(row.section);
  EXPECT_EQ(marks, expected);

  // The step puts the rows back as they were.
  ASSERT_EQ(step.GetOperations().size(), 1u);
  EXPECT_TRUE(step.GetOperations().front()->Apply());
  EXPECT_EQ(Lines(Accounts()), before);

  // A chart with a mark anywhere is left alone and nothing is asked.
  dialogs.asked.clear();
  Accounts().SetField(21, 4, W("#"));
  EXPECT_FALSE(sections.AskAndAddSections(nullptr));
  EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(AutomaticSectionsTest, AnsweringNoLeavesTheChart) {
  ContDoppia& kind = MakeBook(false);
  const std::vector<std::string> before = Lines(Accounts());
  UnattendedUserDialogs dialogs;  // refuses: No
  ScopedDialogs scoped(&dialogs);
  SezioniAutomatiche sections(kind);
  EXPECT_FALSE(sections.AskAndAddSections(nullptr));
  ASSERT_EQ(dialogs.GetAsked().size(), 1u);
  EXPECT_EQ(Lines(Accounts()), before);
}

// A chart without title rows gives no mark: nothing is asked (a Yes could
// add nothing), the user is told what the chart lacks, and the rows and the
// undo step stay as they were.
TEST_F(AutomaticSectionsTest, ChartWithoutTitlesIsLeftAndTheUserTold) {
  ContDoppia& kind = MakeBook(false);
  RigaList& rows = Accounts();
  for (int32_t i = rows.GetCount() - 1; i >= 0; --i) {
    const Riga& row = *rows.GetAt(i);
    if (!row.HasAnyField(1010, 1011) && !row.HasAnyField(1013, 1014)) rows.DeleteRow(i);
  }
  ASSERT_EQ(rows.GetCount(), 16);
  const std::vector<std::string> before = Lines(rows);
  std::vector<int32_t> ids;
  for (const auto& row : rows) ids.push_back(row->rowId);
  YesDialogs dialogs;
  ScopedDialogs scoped(&dialogs);
  PassoUndo step(PassoUndo::kNameEdit);
  SezioniAutomatiche sections(kind);
  EXPECT_FALSE(sections.AskAndAddSections(&step));
  EXPECT_EQ(dialogs.asked,
            (std::vector<std::string>{
                "Quillo: The accounting plan has no sections, and no title rows to make them from. Add a title "
                "row (a description and no account, group, Gr or BClass) above each part of the chart (assets, "
                "liabilities, income, expenses) to have the statement divided into sections; without them it is made from "
                "the groups alone."}));
  EXPECT_EQ(dialogs.flags, MB_OK | MB_ICONINFORMATION);
  EXPECT_EQ(Lines(rows), before);
  std::vector<int32_t> after;
  for (const auto& row : rows) after.push_back(row->rowId);
  EXPECT_EQ(after, ids);
  EXPECT_TRUE(step.GetOperations().empty());
}

// The guide's small chart (docs/guide/examples/accounts.txt, the sample
// book's chart) gets its sections: one question, Yes, and the statement by
// groups finds a balance sheet of assets and liabilities and a profit and
// loss statement of income and expenses.
TEST_F(AutomaticSectionsTest, TheGuidesChartGetsItsSections) {
  ContDoppia& kind = MakeBook(false);
  RigaList& rows = Accounts();
  rows.RemoveAll();
  std::ifstream chart(std::string(QUILLO_TEST_DATA_DIR) + "/../../docs/guide/examples/accounts.txt");
  std::string line;
  std::getline(chart, line);  // the header: Group, Account, Description, BClass, Gr, Opening
  while (std::getline(chart, line)) {
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream fields(line);
    while (std::getline(fields, cell, '\t')) cells.push_back(cell);
    cells.resize(5);
    std::vector<const char*> row = {"", cells[0].c_str(), cells[1].c_str(), cells[3].c_str(), cells[4].c_str(),
                                    cells[2].c_str()};
    RigaList one = Rows({row});
    rows.AppendRow(*one.GetAt(0), true);
  }
  ASSERT_EQ(rows.GetCount(), 29);
  // The fixture's transactions name accounts of its own chart: the guide's
  // book gets one of its own example instead.
  kind.GetTransactions()->GetRows().RemoveAll();
  AddTransaction("20260301", "1100", "3000", "1200.00");
  kind.RecheckAll();
  YesDialogs dialogs;
  ScopedDialogs scoped(&dialogs);
  SezioniAutomatiche sections(kind);
  ASSERT_TRUE(sections.AskAndAddSections(nullptr));
  EXPECT_EQ(dialogs.asked.size(), 1u);
  ReportBilancioOpzioni2 options(file, &Accounts());
  ReportCE report(&kind, &options);
  const bool loaded = report.LoadPlan(kind.GetAccounts());
  std::vector<std::string> problems;
  for (const auto& message : report.GetMessages()) problems.push_back(Utf8(message.GetText()) + " " + Utf8(message.GetItem()));
  EXPECT_EQ(problems, std::vector<std::string>());
  ASSERT_TRUE(loaded);
  std::vector<SezioneReport*> raw;
  for (const auto& section : report.GetSections()) raw.push_back(section.get());
  std::vector<std::string> shown;
  for (const BilancioPagine::SectionItem& item : BilancioPagine::BuildSectionItems(raw))
    shown.push_back(std::to_string(item.indent) + " " + Utf8(item.text));
  EXPECT_EQ(shown, (std::vector<std::string>{"1 * Balance sheet", "2 1 Assets", "2 2 Liabilities",
                                             "1 * Profit and loss statement", "2 4 Income", "2 3 Expenses"}));
}

TEST_F(AutomaticSectionsTest, DerivedMarksHeadingsAndCleanUp) {
  ContDoppia& kind = MakeBook(false);
  SezioniAutomatiche sections(kind);
  const struct {
    const char* name;
    std::vector<std::vector<const char*>> rows;
    std::vector<std::string> assigned;
  } cases[] = {
      {"balance sheet then profit and loss: a heading above each block",
       {{"", "", "", "", "", "Assets"},
        {"", "", "1000", "1", "1", "Cash"},
        {"", "1", "", "", "", "Total assets"},
        {"", "", "", "", "", "Revenue"},
        {"", "", "3000", "4", "4", "Sales"},
        {"", "4", "", "", "", "Total revenue"}},
       {"||", "*||Balance+b", "1||Assets", "|1000|Cash", "|1|Total assets", "||",
        "*||Income statement+b", "4||Revenue", "|3000|Sales", "|4|Total revenue"}},
      {"a title without a section below gets a mark row, which takes its description",
       {{"", "", "", "", "", "Assets"},
        {"", "", "1000", "1", "T", "Cash"},
        {"", "T", "", "", "", "Total"},
        {"", "", "", "", "", "Footnote"}},
       {"||", "*||Balance+b", "1||Assets", "|1000|Cash", "|T|Total", "*||", "01||Footnote"}},
      {"a Gr without a class gives 01",
       {{"", "", "", "", "", "Memo accounts"},
        {"", "M", "", "", "X", "Memo group"},
        {"", "", "9000", "", "M", "Memo"}},
       {"01||Memo accounts", "|M|Memo group", "|9000|Memo"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RigaList rows = Rows(c.rows);
    sections.AssignSections(rows);
    sections.CleanUpSections(rows);
    EXPECT_EQ(Lines(rows), c.assigned);
  }

  // The second pass keeps a class mark only on its first section.
  RigaList twice = Rows({{"1", "", "", "", "", "Assets A"},
                         {"", "", "1000", "1", "", "Cash"},
                         {"1", "", "", "", "", "Assets B"},
                         {"", "", "1010", "1", "", "Bank"}});
  sections.CleanUpSections(twice);
  EXPECT_EQ(Lines(twice), (std::vector<std::string>{"1||Assets A", "|1000|Cash", "||Assets B",
                                                    "|1010|Bank"}));
}

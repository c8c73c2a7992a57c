// The accounting-report file kind: a new file's Report table, the trimming
// and upper case of typed text, the change guard, renaming a group (every Gr
// that names it, one undo step) and the cleared information pane.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../test_rename_codes.h"
#include "accounting/reportfile/ContProsp1.h"
#include "document/BDTabDati.h"
#include "document/ColonnaList.h"
#include "document/DatiNuovaCartella.h"
#include "document/PassoUndo.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "shell/InfoPane.h"
#include "shell/StackNotifyChange.h"

namespace {

using savetest::Utf8;
using savetest::W;

// Runs a ContProsp1 inside a real QulCartella made by the document manager, so each check goes
// through the file's own table, undo history and messages. The fixture registers the kind's maker,
// creates the file and hands out its action and its Report table. Rename tests first load rows
// with Fill, then call RenameCode (which asks for the new value) or RenameGroup (which is given
// it), and compare the Groups() text with what it was before. The last test also closes the file
// and opens it again, which gives a second kind object.
constexpr int kProspReportTable = 100;

class ReportFileKindTest : public ::testing::Test {
 protected:
  // The maker has to be registered before CreateNewDocument, because the file gets its action from
  // it. Swapping in nullptr first is how the earlier maker is obtained, so that the destructor can
  // put it back.
  ReportFileKindTest() {
    m_previous = SetFileKindMaker(FileKindClass::kContProsp1, nullptr);
    InstallReportFileKind();
    file = app.Manager().CreateNewDocument(DatiNuovaCartella(TipoCartella(100, 500, 100)), false);
  }
  ~ReportFileKindTest() override { SetFileKindMaker(FileKindClass::kContProsp1, m_previous); }

  ContProsp1& Kind() { return *dynamic_cast<ContProsp1*>(file->GetAction()); }
  BDTabDati& Report() { return *file->GetTable(kProspReportTable); }
  // Rows of Group, Description and Gr.
  void Fill(const std::vector<std::vector<const char*>>& rows) {
    RigaList& list = Report().GetRows();
    // A new file starts with one empty row. Without this the rows given would begin at index 1 and
    // the row numbers used by the tests would be off by one.
    list.RemoveAll();
    for (const auto& cells : rows) {
      Riga row;
      row.SetField(ContProsp1::kGroup, W(cells[0]));
      row.SetField(ContProsp1::kDescription, W(cells[1]));
      row.SetField(ContProsp1::kGr, W(cells[2]));
      list.AppendRow(row, true);
    }
  }
  // "Group|Gr" per row.
  std::vector<std::string> Groups() {
    std::vector<std::string> out;
    for (int32_t i = 0; i < Report().GetRowCount(); ++i) {
      const Riga& row = *Report().GetRows().GetAt(i);
      // Description is left out because a rename does not touch it. A row with neither field shows
      // as a lone "|".
      out.push_back(Utf8(row.GetField(ContProsp1::kGroup)) + "|" + Utf8(row.GetField(ContProsp1::kGr)));
    }
    return out;
  }

  // Members are destroyed in reverse order, so the message recorder goes before the application
  // globals. The file pointer below is not owned here; the test that closes its file does so
  // through the manager.
  savetest::ScopedAppGlobals app;
  savetest::ScopedMessages messages;
  QulCartella* file = nullptr;

 private:
  FileKindMaker m_previous = nullptr;
};

TEST_F(ReportFileKindTest, NewFileHasTheReportTableWithOneEmptyRow) {
  ASSERT_NE(file, nullptr);
  ASSERT_NE(dynamic_cast<ContProsp1*>(file->GetAction()), nullptr);
  EXPECT_EQ(file->GetFirstTableId(), kProspReportTable);
  EXPECT_EQ(file->GetKindCode(), QulCartella::kKindReport);
  BDTabDati& table = Report();
  EXPECT_EQ(Kind().GetReportTable(), &table);
  EXPECT_EQ(Utf8(table.GetXmlName()), "Report");
  ASSERT_EQ(table.GetRowCount(), 1);
  EXPECT_TRUE(table.GetRows().GetAt(0)->IsEmpty());
  EXPECT_TRUE(table.IsSaved());
  EXPECT_TRUE(table.IsShown());
  EXPECT_EQ(table.GetDisplayGroup(), 1);

  const TipoVisteList& views = table.GetViews();
  ASSERT_EQ(views.GetViewCount(), 1);
  EXPECT_EQ(views.GetCurrentViewId(), 1);
  const ColonnaList* view = views.FindView(1);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(Utf8(view->GetName()), "Report");
  std::vector<std::string> columns;
  for (int i = 0; i < view->GetColumnCount(); ++i) {
    const Colonna& c = *view->GetColumnAt(i);
    // Folds a column into one string of id, name, header, type, width and alignment, followed by
    // the flags that hold. A wrong property or a wrong order then shows up in a single vector
    // comparison, and a visible column that is neither upper case nor system ends after its
    // alignment.
    columns.push_back(std::to_string(c.GetColumnId()) + " " + Utf8(c.GetName()) + " " + Utf8(c.GetHeader1()) +
                      " t" + std::to_string(c.GetType()) + " w" + std::to_string(c.GetWidth()) + " a" +
                      std::to_string(c.GetAlignment()) + (c.GetTipoDato().IsUpperCase() ? " upper" : "") +
                      (c.IsSystem() ? " system" : "") + (c.IsVisible() ? "" : " hidden"));
  }
  EXPECT_EQ(columns, (std::vector<std::string>{
                         "1 Index Index t0 w100 a0 system hidden",
                         "2 SysCod SysCod t0 w100 a0 system hidden",
                         "4 Section Section t0 w100 a0 system hidden",
                         "1010 Group Group t0 w150 a0 upper system",
                         "1012 Description Description t0 w600 a0 system",
                         "1014 Gr Gr t0 w100 a2 upper system",
                         "1018 ReportTotalsOnly Totals only t5 w200 a1",
                         "1019 ReportKeepRows Keep rows t5 w200 a1",
                         "1020 ReportWithMovements With movements t5 w200 a1",
                     }));
}

// Writes through SetCellValue and reads the field back, so the cleaning is checked on what is
// stored. The description case keeps its two inner blanks and its lower case; the other two
// columns are also raised to upper case.
TEST_F(ReportFileKindTest, TypedTextLosesOuterBlanksAndGroupsTurnUpperCase) {
  const struct {
    int column;
    const char* typed;
    const char* stored;
  } cases[] = {
      {ContProsp1::kGroup, "  a1 ", "A1"},
      {ContProsp1::kDescription, " Current  assets ", "Current  assets"},
      {ContProsp1::kGr, " tot ", "TOT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(Report().SetCellValue(0, c.column, W(c.typed)));
    EXPECT_EQ(Utf8(Report().GetRows().GetAt(0)->GetField(c.column)), c.stored);
  }
  // Other tables' text is not the kind's business.
  CStringW other(u" x ");
  // The column id is one that is cleaned in the Report table, so only the table id 50 can be the
  // reason the text stays as it is.
  Kind().PrepareCellInput(50, ContProsp1::kGroup, other);
  EXPECT_EQ(Utf8(other), " x ");
}

TEST_F(ReportFileKindTest, ChangeGuardRefusesAChangeAlreadyUnderWay) {
  EXPECT_TRUE(Kind().OnCellChanging(kProspReportTable, 0, ContProsp1::kGroup));
  EXPECT_TRUE(Kind().OnCellChanged(kProspReportTable, 0, ContProsp1::kGroup));
  EXPECT_TRUE(Kind().OnCellChanged(77, 0, ContProsp1::kGroup));  // no such table

  StackNotifyChange* guard = GetStackNotifyChange();
  // Puts the cell on the guard as a change in progress. The false marks it as a changed notice,
  // which is why OnCellChanging for the same cell still passes below while OnCellChanged is
  // refused.
  ASSERT_TRUE(guard->Push(&Report(), 0, ContProsp1::kGroup, false));
  // The changing notice of the same cell is another change.
  EXPECT_TRUE(Kind().OnCellChanging(kProspReportTable, 0, ContProsp1::kGroup));
  EXPECT_FALSE(Kind().OnCellChanged(kProspReportTable, 0, ContProsp1::kGroup));
  // The refused call leaves no entry of its own, so the single Pop below is enough to empty the
  // guard.
  EXPECT_EQ(guard->GetDepth(), 1);
  EXPECT_FALSE(guard->Pop());  // the held-back change is reported
  EXPECT_EQ(guard->GetDepth(), 0);
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Text(0), "Infinite loop: impossible to calculate totals");
}

TEST_F(ReportFileKindTest, RenamingAGroupChangesEveryGrThatNamesItAndUndoRestoresThem) {
  // The rows are chosen for near misses: A10 begins with A1 but is another group, so both the A10
  // row's own name and the Gr of row C must survive. The empty row and the empty Gr of T must stay
  // empty.
  Fill({{"A1", "Assets", "T"},
        {"A10", "Other assets", "A1"},
        {"B", "Bank", "A1"},
        {"C", "Cash", "A10"},
        {"", "", ""},
        {"T", "Total", ""}});
  // Fill changes the table itself, so the flag is cleared here; IsModified below then speaks for
  // the rename alone.
  Report().SetModified(false);
  const std::vector<std::string> before = Groups();
  acctest::AnsweringDialogs dialogs;
  // The answer is normalised like typed text, so " a2 " becomes A2 before it is compared and
  // stored.
  dialogs.inputs.push_back(" a2 ");
  ASSERT_TRUE(Kind().RenameCode(kProspReportTable, 0, ContProsp1::kGroup));
  EXPECT_EQ(dialogs.asked, (std::vector<std::string>{"Insert new value: A1"}));
  EXPECT_EQ(Groups(), (std::vector<std::string>{"A2|T", "A10|A2", "B|A2", "C|A10", "|", "T|"}));
  EXPECT_TRUE(Report().IsModified());
  EXPECT_EQ(messages.Count(), 0u);

  ASSERT_TRUE(file->HasUndoHistory());
  StoriaUndo& history = file->GetUndoHistory();
  EXPECT_EQ(history.GetUndoName(), PassoUndo::kNameRename);
  // One Undo brings back the renamed group and both Gr cells that followed it, which shows that
  // they were recorded as one step.
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(Groups(), before);
}

TEST_F(ReportFileKindTest, RenameIsOfferedOnlyForAFilledGroupCell) {
  Fill({{"A1", "Assets", "T"}, {"", "No group", "A1"}});
  const struct {
    int table;
    int row;
    int column;
    bool offered;
  } cases[] = {
      {kProspReportTable, 0, ContProsp1::kGroup, true},
      {kProspReportTable, 0, ContProsp1::kDescription, false},
      {kProspReportTable, 0, ContProsp1::kGr, false},
      {kProspReportTable, 1, ContProsp1::kGroup, false},  // empty group
      {kProspReportTable, 9, ContProsp1::kGroup, false},  // no such row
      {50, 0, ContProsp1::kGroup, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.table) + "/" + std::to_string(c.row) + "/" + std::to_string(c.column));
    EXPECT_EQ(Kind().CanRenameCode(c.table, c.row, c.column), c.offered);
    // Only the cells that are not offered are tested here: for them RenameCode must return false.
    // For the offered cell the expression is false whatever RenameCode answers, so its result is
    // left open.
    EXPECT_FALSE(Kind().RenameCode(c.table, c.row, c.column) && !c.offered);
  }
}

TEST_F(ReportFileKindTest, RenameCancelledUnchangedOrBlockedChangesNothing) {
  Fill({{"A1", "Assets", "T"}, {"B", "Bank", "A1"}});
  const std::vector<std::string> before = Groups();
  // Counted after Fill, so the comparison at the end shows whether a blocked rename left an undo
  // step behind.
  const size_t steps = file->GetUndoHistory().GetUndoCount();
  {
    acctest::AnsweringDialogs dialogs;  // no answer: the box is cancelled
    EXPECT_FALSE(Kind().RenameCode(kProspReportTable, 0, ContProsp1::kGroup));
  }
  EXPECT_FALSE(Kind().RenameGroup(0, W(" a1 ")));  // the same group once normalised
  EXPECT_FALSE(Kind().RenameGroup(0, W("   ")));
  EXPECT_EQ(Groups(), before);
  EXPECT_EQ(messages.Count(), 0u);

  // A protected row that would change stops the rename at that row.
  Report().GetRows().GetAt(1)->protection = Riga::kProtected;
  // Row 0 holds the group and is free, but row 1 names A1 in its Gr and is protected. The rename
  // must fail as a whole: row 0 keeps A1 too, and the message points at row 1.
  EXPECT_FALSE(Kind().RenameGroup(0, W("A2")));
  EXPECT_EQ(Groups(), before);
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Text(0), "Protected rows: cannot delete or edit");
  EXPECT_EQ(messages.At(0)->GetRow(), 1);
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), steps);
}

TEST_F(ReportFileKindTest, MovingTheCursorClearsAndHidesTheInformationPane) {
  auto* pane = dynamic_cast<InfoPaneCells*>(GetInfoPane());
  ASSERT_NE(pane, nullptr);
  // The pane is first given another mode and a cell, since the checks after the cursor move would
  // prove nothing on a pane that was already empty and in list mode.
  pane->SetMode(IInfoPane::kModeCells);
  pane->AddCell(0, 1, 10, W("left over"), false, CStringW());
  Kind().OnCurrentCellChanged(kProspReportTable, 0, ContProsp1::kGroup);
  EXPECT_EQ(pane->GetMode(), IInfoPane::kModeList);
  EXPECT_EQ(pane->GetCount(), 0);
}

TEST_F(ReportFileKindTest, SavedFileOpensAgainAndOneWithoutItsTableDoesNot) {
  savetest::TempDir dir;
  Fill({{"A1", "Assets", "T"}, {"T", "Total", ""}});
  Report().GetRows().GetAt(0)->SetField(ContProsp1::kTotalsOnly, W("1"));
  const std::string path = dir / "layout.ac2";
  ASSERT_TRUE(file->SaveAs(W(path), true, false));
  // From here on the fixture's file pointer must not be used, nor Kind() and Report(), which go
  // through it. The rest of the test works on the reopened file and its own kind object.
  ASSERT_TRUE(app.Manager().CloseDocument(file, false));
  bool alreadyOpen = false;
  QulCartella* opened = app.Manager().OpenFile(W(path), CStringW(), alreadyOpen, false);
  ASSERT_NE(opened, nullptr);
  auto* kind = dynamic_cast<ContProsp1*>(opened->GetAction());
  ASSERT_NE(kind, nullptr);
  ASSERT_NE(kind->GetReportTable(), nullptr);
  EXPECT_EQ(kind->GetReportTable()->GetRowCount(), 2);
  EXPECT_EQ(Utf8(kind->GetReportTable()->GetRows().GetAt(0)->GetField(ContProsp1::kTotalsOnly)), "1");
  // BindTables looks for the Report table again, so taking the table out of the open file is
  // enough to make it fail.
  opened->RemoveUnitsWithId(kProspReportTable);
  EXPECT_FALSE(kind->BindTables());
  ASSERT_TRUE(app.Manager().CloseDocument(opened, false));
}

}  // namespace

// The grid's row export and import commands as the menus send them: the
// settings boxes (replaced by recorders), the remembered settings, the
// overwrite question, the exporter's range, the import's undo step and the
// refusal on a protected table.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <tinyxml2.h>

#include "grid_view_fixture.h"
#include "document/StoriaUndo.h"
#include "grid/ZonaSelezione.h"
#include "importexport/ArchiviaTo.h"
#include "importexport/ConvertTo_Parametri.h"
#include "importexport/DefStrutDatiExport.h"
#include "platform/sys/Installed.h"
#include "platform/sys/MessageBoxIds.h"
#include "shell/CommandIds.h"
#include "shell/MsgMgr.h"
#include "shell/TipoMessaggio.h"

namespace {

// Reads in binary so that line ends arrive as the bytes on disk, "\r\n" included. A file that
// cannot be opened gives an empty string, so a check for absent text passes on it too and needs a
// check for present text beside it.
std::string GridTransferRead(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the settings boxes were shown and what they answer.
struct GridTransferBoxes {
  // Copies taken before edit runs, so each entry holds what the box was opened with, not what it
  // answered.
  std::vector<DefStrutDatiExport> shown;
  bool accept = true;
  // Left empty, the box accepts the settings unchanged.
  std::function<void(DefStrutDatiExport&)> edit;
};

// The boxes are plain functions without a fixture pointer, so their record lives in a static. It
// outlives a test, which is why SetUp resets it.
GridTransferBoxes& GridTransferRecorded() {
  static GridTransferBoxes boxes;
  return boxes;
}

// Stands in for the export box and the import box alike, so both append to the same list. False
// plays Cancel: the settings are recorded but edit is not applied.
bool GridTransferBox(QulDataWindow*, QulCartella*, DefStrutDatiExport& settings) {
  GridTransferRecorded().shown.push_back(settings);
  if (!GridTransferRecorded().accept) return false;
  if (GridTransferRecorded().edit) GridTransferRecorded().edit(settings);
  return true;
}

// The exporter's option sheet: records the range it was given and names
// the output.
class GridTransferSheet : public IExportOptionsSheet {
 public:
  bool HasOwnerWindow() override { return true; }
  // Format 2, the XML export here, writes to output itself. Any other format gets its number
  // appended, so "block.xml" becomes "block.xml3" for Excel and "block.xml1" for Html, and one
  // sheet can serve several exports without their files colliding.
  bool Run(const ExportSheetRequest& request, ConvertTo_Parametri& working) override {
    titles.push_back(request.title.ToStdUtf8());
    // The order is row flag, column flag, first row, last row, first column, last column; the
    // expected ranges in the tests are written in the same order.
    ranges.push_back({working.conIntervalloRighe ? 1 : 0, working.conIntervalloColonne ? 1 : 0, working.nrPrimaRiga,
                      working.nrUltimaRiga, working.nrPrimaColonna, working.nrUltimaColonna});
    recalculate.push_back(working.ricalcolaTutto);
    working.csFileName = CStringW::FromStdUtf8(request.format == 2 ? output : output + std::to_string(request.format));
    working.shellExecute = false;
    return true;
  }
  std::string output;
  std::vector<std::string> titles;
  std::vector<std::vector<int>> ranges;
  std::vector<bool> recalculate;

 private:
  // Declared last, so it is constructed after the recording vectors and destroyed before them.
  ScopedInstall<IExportOptionsSheet> m_install{this};
};

// Messages that would show the modal message box are counted instead.
class GridTransferMessageBox : public IMsgDialog {
 public:
  // Records the help topic, by which the tests tell messages apart, and answers OK so that a run
  // never waits for a user.
  int ShowMessage(const TipoMessaggio& message, const CStringW&, bool&) override {
    shown.push_back(message.GetHelpTopic());
    return IDOK;
  }
  std::vector<int> shown;
};

class GridRowTransferTest : public GridViewTest {
 protected:
  // The message dialog and the row transfer boxes outlive a single test, so the previous ones are
  // kept here and put back in TearDown. Clearing the messages lets the tests count from zero.
  void SetUp() override {
    GridViewTest::SetUp();
    GetMsgMgr()->Clear(true);
    m_previousBox = GetMsgMgr()->GetDialog();
    GetMsgMgr()->SetDialog(&messageBox);
    GridTransferRecorded() = GridTransferBoxes();
    m_previous = BDTView::SetRowTransferDialogs({&GridTransferBox, &GridTransferBox});
  }
  // Puts the previous dialog back while messageBox still exists; otherwise the message manager
  // would keep a pointer to a destroyed fixture member.
  void TearDown() override {
    GetMsgMgr()->SetDialog(m_previousBox);
    BDTView::SetRowTransferDialogs(m_previous);
    GridViewTest::TearDown();
  }
  BDTabDati& Table() { return *file->GetTable(savetest::kTable); }
  std::string Folder() const { return home.Root(); }
  // The cursor cell is the fixed corner and the second pair the moving one, both zero-based and
  // included. Equal corners leave one cell, which the exports take as the whole table.
  void Select(int row, int column, int toRow, int toColumn) {
    grid->MoveCursorTo(row, column);
    grid->GetSelection().SetMovingEnd(Posizione(toRow, toColumn));
  }
  // Moves the cursor first, then restarts the selection at column 0 with Set. Both ends name
  // column 0, yet the exporter receives every column, as the whole-rows case below checks.
  void SelectRows(int first, int last) {
    grid->MoveCursorTo(first, 1);
    grid->GetSelection().Set(Posizione(first, 0), true, false);
    grid->GetSelection().SetMovingEnd(Posizione(last, 0));
  }
  // Sends the window the same enabling request a menu would, without running the command.
  bool Enabled(unsigned id) {
    OWL::TCommandEnabler enabler(id);
    window->EvCommandEnable(enabler);
    return enabler.IsEnabled();
  }
  // The texts of the rows from the first on, joined by "|".
  std::string Texts(int first = 0) {
    // Each row reads "text=amount". The fixture's table has five rows, so Texts(5) gives just the
    // rows an import appended, or an empty string if there are none.
    std::string all;
    for (int r = first; r < Table().GetRowCount(); ++r)
      all += (r > first ? "|" : "") + Table().GetRows().GetAt(r)->GetField(kColText).ToStdUtf8() + "=" +
             Table().GetRows().GetAt(r)->GetField(kColAmount).ToStdUtf8();
    return all;
  }

  GridTransferMessageBox messageBox;

 private:
  BDTView::RowTransferDialogs m_previous;
  IMsgDialog* m_previousBox = nullptr;
};

TEST_F(GridRowTransferTest, EveryRowCommandIsEnabledFromTheMenus) {
  for (unsigned id : {CommandIds::kExportRowsToText, CommandIds::kExportRowsToExcel, CommandIds::kExportRowsToHtml,
                      CommandIds::kExportRowsToXml, CommandIds::kExportRowsToPdf, CommandIds::kImportRows}) {
    EXPECT_TRUE(Enabled(id)) << id;
  }
}

TEST_F(GridRowTransferTest, TextExportWritesTheSelectionAndRemembersTheSettings) {
  Select(1, 1, 2, 2);
  GridTransferRecorded().edit = [](DefStrutDatiExport& settings) {
    settings.csNomeFile = CStringW(u"rows.txt");
    settings.nrTipoTesto = 2;
  };
  // The export changes no row, so the modified flag checked further down can come only from
  // remembering the settings.
  Table().SetModified(false);
  Command(CommandIds::kExportRowsToText);
  ASSERT_EQ(GridTransferRecorded().shown.size(), 1u);
  // The defaults, with selected rows only as the selection says.
  EXPECT_EQ(GridTransferRecorded().shown[0].nrTipoTesto, 1);
  EXPECT_TRUE(GridTransferRecorded().shown[0].soloRigheSelezionate);
  EXPECT_TRUE(GridTransferRecorded().shown[0].conIntestazione);
  EXPECT_TRUE(GridTransferRecorded().shown[0].csNomeFile.IsEmpty());
  // Relative to the file's folder, comma-separated, the block's two columns.
  EXPECT_EQ(GridTransferRead(Folder() + "/rows.txt"), "Text,Amount\r\nSales,-35.50\r\n,10.25\r\n");
  EXPECT_TRUE(Table().IsModified());

  // The next time the box starts from the remembered settings; one cell
  // exports the whole table, and the old file is replaced only after Yes.
  Select(0, 0, 0, 0);
  // With no edit the box answers with the remembered name, so the second export meets the file
  // written by the first.
  GridTransferRecorded().edit = nullptr;
  savetest::ScriptedDialogs dialogs;
  dialogs.answers = {IDYES};
  Command(CommandIds::kExportRowsToText);
  ASSERT_EQ(GridTransferRecorded().shown.size(), 2u);
  EXPECT_EQ(GridTransferRecorded().shown[1].csNomeFile.ToStdUtf8(), "rows.txt");
  EXPECT_EQ(GridTransferRecorded().shown[1].nrTipoTesto, 2);
  // The first export was remembered with this flag on. It is off now because it is worked out from
  // the current selection each time, unlike the name and the text type.
  EXPECT_FALSE(GridTransferRecorded().shown[1].soloRigheSelezionate);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0], Folder() + "/rows.txt\nFile already exists: Rewrite?");
  EXPECT_EQ(dialogs.captions[0], "Quillo");
  const std::string whole = GridTransferRead(Folder() + "/rows.txt");
  // The heading line is 19 characters and its line end 2, so 21 are compared; the last row with
  // the line ends on both sides takes 18.
  EXPECT_EQ(whole.substr(0, 21), "Section,Text,Amount\r\n");
  EXPECT_EQ(whole.substr(whole.size() - 18), "\r\n,Interest,4.00\r\n");
  // Empty cells keep their separators: the row without a text reads ",,10.25" and the one without
  // an amount ",Bank fees,".
  EXPECT_NE(whole.find("\r\n,Sales,-35.50\r\n,,10.25\r\n,Bank fees,\r\n"), std::string::npos) << whole;
}

// The text file ends with the last row's line end, in UTF-8 and in ANSI:
// an empty line after it would read as one more (empty) row.
TEST_F(GridRowTransferTest, TextExportEndsWithTheLastRow) {
  // The accented letter is one byte in ANSI and two in UTF-8, so the two passes must produce
  // different files.
  Table().GetRows().GetAt(0)->SetField(kColText, CStringW(u"Caf\u00e9"));
  for (const bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "ANSI");
    GridTransferRecorded().edit = [utf8](DefStrutDatiExport& settings) {
      // Each pass has its own file name; with a shared one the second pass would run into the
      // overwrite question.
      settings.csNomeFile = CStringW(utf8 ? u"all-utf8.txt" : u"all-ansi.txt");
      settings.conUtf8 = utf8;
    };
    Command(CommandIds::kExportRowsToText);
    const std::string rent = utf8 ? "Caf\xC3\xA9" : "Caf\xE9";
    EXPECT_EQ(GridTransferRead(Folder() + (utf8 ? "/all-utf8.txt" : "/all-ansi.txt")),
              "Section\tText\tAmount\r\n\t" + rent +
                  "\t1200.00\r\n\tSales\t-35.50\r\n\t\t10.25\r\n\tBank fees\t\r\n\tInterest\t4.00\r\n");
  }
}

TEST_F(GridRowTransferTest, DecliningTheRewriteKeepsTheFileButNotTheOldSettings) {
  const std::string target = Folder() + "/kept.txt";
  // The temporary stream closes at the end of the statement, so the bytes are on disk before the
  // command looks for the file.
  std::ofstream(target, std::ios::binary) << "old bytes";
  GridTransferRecorded().edit = [](DefStrutDatiExport& settings) {
    settings.csNomeFile = CStringW(u"kept.txt");
    settings.conIntestazione = false;
  };
  savetest::ScriptedDialogs dialogs;
  dialogs.answers = {IDNO};
  Command(CommandIds::kExportRowsToText);
  EXPECT_EQ(GridTransferRead(target), "old bytes");
  EXPECT_EQ(dialogs.messages.size(), 1u);
  // The choice was remembered before the question.
  GridTransferRecorded().edit = nullptr;
  // The box is now cancelled, so this run only reveals the remembered settings; the message count
  // stays at 1 because the overwrite question is not reached.
  GridTransferRecorded().accept = false;
  Command(CommandIds::kExportRowsToText);
  ASSERT_EQ(GridTransferRecorded().shown.size(), 2u);
  EXPECT_EQ(GridTransferRecorded().shown[1].csNomeFile.ToStdUtf8(), "kept.txt");
  EXPECT_FALSE(GridTransferRecorded().shown[1].conIntestazione);
  EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(GridRowTransferTest, FormatNoneWritesNothing) {
  GridTransferRecorded().edit = [](DefStrutDatiExport& settings) {
    settings.csNomeFile = CStringW(u"none.txt");
    // Type 0 makes both commands stop without output even though the box was accepted with a file
    // name.
    settings.nrTipoTesto = 0;
  };
  Command(CommandIds::kExportRowsToText);
  Command(CommandIds::kImportRows);
  EXPECT_FALSE(std::filesystem::exists(Folder() + "/none.txt"));
  EXPECT_EQ(Table().GetRowCount(), 5);
}

TEST_F(GridRowTransferTest, ImportFollowsTheShownColumnsAndUndoesInOneStep) {
  // The file has the amount first, against the table's own order, so the values land correctly
  // only if the import goes by the shown columns. The quotes keep "Ink, black" one value, and -3
  // comes back as -3.00.
  std::ofstream(Folder() + "/in.txt", std::ios::binary) << "12.50\tPaper\r\n-3\t\"Ink, black\"\r\n";
  GridTransferRecorded().edit = [](DefStrutDatiExport& settings) {
    settings.csNomeFile = CStringW(u"in.txt");
    settings.conIntestazione = false;
  };
  // The view shows Amount, then Text; Section is hidden.
  ColonnaList view;
  // The changes are made on a local column list. They reach the grid only after SetView stores the
  // list in the table and the grid is given the view again and refreshed.
  Table().GetViews().GetView(0, view);
  view.GetColumnAt(view.FindColumnIndex(4))->SetVisible(false);
  view.MoveColumn(kColAmount, 0);
  Table().GetViews().SetView(view);
  grid->SetView(view.GetViewId());
  grid->Refresh();
  // Stops here if the view did not take effect, since the import result below depends on this
  // column order.
  ASSERT_EQ(grid->GetColumnCount(), 2);
  ASSERT_EQ(grid->GetGridColumns().GetColumnIdAt(0), kColAmount);

  Command(CommandIds::kImportRows);
  EXPECT_EQ(Texts(5), "Paper=12.50|Ink, black=-3.00");
  EXPECT_EQ(GetMsgMgr()->GetCount(), 0u);
  Command(CommandIds::kUndo);
  // Two rows came in and a single undo brings the count from 7 back to 5.
  EXPECT_EQ(Table().GetRowCount(), 5);
  // The import settings were remembered, apart from the export's.
  GridTransferRecorded().accept = false;
  Command(CommandIds::kImportRows);
  EXPECT_EQ(GridTransferRecorded().shown.back().csNomeFile.ToStdUtf8(), "in.txt");
  Command(CommandIds::kExportRowsToText);
  EXPECT_TRUE(GridTransferRecorded().shown.back().csNomeFile.IsEmpty());
}

// A row the import refuses is listed in the messages window with the count
// of the rows refused, as the import dialog lists them, and raises no
// message box; the count was missing.
TEST_F(GridRowTransferTest, ImportListsTheRefusedRowsWithoutABox) {
  std::ofstream(Folder() + "/in.txt", std::ios::binary) << "12.50\tPaper\r\nabc\tInk\r\n";
  GridTransferRecorded().edit = [](DefStrutDatiExport& settings) {
    settings.csNomeFile = CStringW(u"in.txt");
    settings.conIntestazione = false;
  };
  // The view shows Amount, then Text.
  ColonnaList view;
  Table().GetViews().GetView(0, view);
  view.GetColumnAt(view.FindColumnIndex(4))->SetVisible(false);
  view.MoveColumn(kColAmount, 0);
  Table().GetViews().SetView(view);
  grid->SetView(view.GetViewId());
  grid->Refresh();
  Command(CommandIds::kImportRows);
  // The good row goes in although the other is refused; a refused row does not cancel the import.
  EXPECT_EQ(Texts(5), "Paper=12.50");
  EXPECT_EQ(Utf8(GetMsgMgr()->GetAllText()),
            "[Rows] Not imported, rows refused: 1\r\n"
            "[Rows : Line 2, Column Amount] \"abc\" Must be a numeric value\r\n");
  EXPECT_EQ(messageBox.shown, std::vector<int>{});
}

TEST_F(GridRowTransferTest, ProtectedTableRefusesTheImportBeforeAsking) {
  Table().SetProtected(true);
  Command(CommandIds::kImportRows);
  // No settings box was opened, so the protection is checked before the user is asked for
  // anything.
  EXPECT_TRUE(GridTransferRecorded().shown.empty());
  ASSERT_EQ(GetMsgMgr()->GetCount(), 1u);
  EXPECT_EQ(GetMsgMgr()->GetMessage(0)->GetHelpTopic(), 3019);
  EXPECT_EQ(Table().GetRowCount(), 5);
}

TEST_F(GridRowTransferTest, UnreadableImportFileInsertsNothing) {
  GridTransferRecorded().edit = [](DefStrutDatiExport& settings) { settings.csNomeFile = CStringW(u"missing.txt"); };
  Command(CommandIds::kImportRows);
  EXPECT_EQ(Table().GetRowCount(), 5);
  // The failed import must not leave an empty undo step behind.
  EXPECT_FALSE(file->GetUndoHistory().CanUndoFor(&Table()));
  ASSERT_GE(GetMsgMgr()->GetCount(), 1u);
  EXPECT_EQ(GetMsgMgr()->GetMessage(0)->GetHelpTopic(), 3058);
  // Said at once.
  EXPECT_EQ(messageBox.shown, std::vector<int>{3058});
}

TEST_F(GridRowTransferTest, ExportRowsHandsTheSelectionToTheExporter) {
  GridTransferSheet sheet;
  sheet.output = Folder() + "/rows.xml";
  struct Case {
    const char* name;
    int row, column, toRow, toColumn;
    bool wholeRows;
    std::vector<int> range;
  };
  // One cell sets neither flag and leaves all limits at -1. The block sets both, rows 1 to 3 and
  // columns 1 to 2. Whole rows set only the row flag, but their column limits still span the grid,
  // from 0 to the column count less one.
  const Case cases[] = {
      {"one cell: the whole table", 2, 1, 2, 1, false, {0, 0, -1, -1, -1, -1}},
      {"a block of 3 rows and 2 columns", 1, 1, 3, 2, false, {1, 1, 1, 3, 1, 2}},
      {"3 whole rows: every column", 1, 0, 3, 0, true, {1, 0, 1, 3, 0, grid->GetColumnCount() - 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.wholeRows) {
      SelectRows(c.row, c.toRow);
    } else {
      Select(c.row, c.column, c.toRow, c.toColumn);
    }
    // Without this the checks could pass on the file left by the case before.
    std::filesystem::remove(sheet.output);
    Command(CommandIds::kExportRowsToXml);
    ASSERT_FALSE(sheet.ranges.empty());
    EXPECT_EQ(sheet.ranges.back(), c.range);
    EXPECT_FALSE(sheet.recalculate.back());
    const std::string xml = GridTransferRead(sheet.output);
    // No row range means the whole table. "Rent" is in row 0 and "Interest" in row 4, just outside
    // rows 1 to 3, so they appear only then, while "Sales" in row 1 appears in every case.
    const bool fromTable = c.range[0] == 0;
    EXPECT_EQ(xml.find("Rent") != std::string::npos, fromTable) << xml;
    EXPECT_NE(xml.find("Sales"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("Interest") != std::string::npos, fromTable) << xml;
  }
  EXPECT_EQ(sheet.titles.front(), "Export rows to Xml");
  for (unsigned id : {CommandIds::kExportRowsToExcel, CommandIds::kExportRowsToHtml, CommandIds::kExportRowsToPdf}) {
    Command(id);
  }
  EXPECT_EQ(std::vector<std::string>(sheet.titles.end() - 3, sheet.titles.end()),
            (std::vector<std::string>{"Export rows to MS Excel", "Export rows to Html", "Export rows to Pdf"}));
}

// The cells of each row of an XML export read back with an XML reader:
// "name=value" of every column element of each <Row>, rows joined by "|".
std::string GridTransferXmlRows(const std::string& path) {
  tinyxml2::XMLDocument document;
  // Failures come back as text in parentheses, which no expected row list equals, so the failed
  // comparison itself shows what went wrong.
  if (document.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) return "(not XML: " + path + ")";
  const tinyxml2::XMLElement* root = document.RootElement();
  const tinyxml2::XMLElement* table = root ? root->FirstChildElement("Table") : nullptr;
  const tinyxml2::XMLElement* list = table ? table->FirstChildElement("RowList") : nullptr;
  if (list == nullptr) return "(no RowList)";
  std::string rows;
  for (const tinyxml2::XMLElement* row = list->FirstChildElement("Row"); row; row = row->NextSiblingElement("Row")) {
    if (!rows.empty()) rows += "|";
    std::string cells;
    for (const tinyxml2::XMLElement* cell = row->FirstChildElement(); cell; cell = cell->NextSiblingElement()) {
      const std::string name = cell->Name();
      // These two children of a row are not columns of the table, so they stay out of the
      // comparison.
      if (name == "Unique" || name == "BaseRow") continue;
      // An element without text gives "name=", while a cell the export left out gives nothing; the
      // expected strings can tell the two apart.
      cells += (cells.empty() ? "" : ",") + name + "=" + (cell->GetText() ? cell->GetText() : "");
    }
    rows += cells;
  }
  return rows;
}

// The worksheet of an Excel export read back with an XML reader: for each
// sheet row, its cells from the data's first sheet column on as
// "column:text" joined by ","; rows without such cells are left out, the
// others joined by "|".
std::string GridTransferSheetRows(const std::string& path, int firstDataColumn) {
  tinyxml2::XMLDocument document;
  if (document.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) return "(not XML: " + path + ")";
  const tinyxml2::XMLElement* root = document.RootElement();
  const tinyxml2::XMLElement* sheet = root ? root->FirstChildElement("Worksheet") : nullptr;
  const tinyxml2::XMLElement* table = sheet ? sheet->FirstChildElement("Table") : nullptr;
  if (table == nullptr) return "(no Table)";
  std::string rows;
  for (const tinyxml2::XMLElement* row = table->FirstChildElement("Row"); row; row = row->NextSiblingElement("Row")) {
    std::string cells;
    int column = 0;
    for (const tinyxml2::XMLElement* cell = row->FirstChildElement("Cell"); cell;
         cell = cell->NextSiblingElement("Cell")) {
      // The XML reader does not resolve namespaces, so the attribute is looked up with its prefix
      // as written.
      const int index = cell->IntAttribute("ss:Index", 0);
      // A cell with an index jumps to that column, and one without follows its predecessor: index
      // 6 and then none gives 6 and 7. The count is updated before the skip below, so cells left
      // of the data still advance it.
      column = index > 0 ? index : column + 1;
      if (column < firstDataColumn) continue;
      const tinyxml2::XMLElement* data = cell->FirstChildElement("Data");
      const std::string text = data && data->GetText() ? data->GetText() : "";
      cells += (cells.empty() ? "" : ",") + std::to_string(column) + ":" + text;
    }
    if (!cells.empty()) rows += (rows.empty() ? "" : "|") + cells;
  }
  return rows;
}

// A block of 3 rows and 2 columns right of a shown column that is excluded
// from printing, or of a hidden one: every exporter writes exactly the
// block's rows and columns, counted as the grid shows them.
TEST_F(GridRowTransferTest, ABlockWritesItsOwnRowsAndColumnsInEveryFormat) {
  // Fills Section with S1 to S5, so that a value from the column left of the block would show up
  // in an export.
  for (int row = 0; row < Table().GetRowCount(); ++row) {
    Table().GetRows().GetAt(row)->SetField(4, CStringW::FromStdUtf8("S" + std::to_string(row + 1)));
  }
  for (const bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "Section hidden" : "Section excluded from printing");
    ColonnaList view;
    Table().GetViews().GetView(0, view);
    Colonna* section = view.GetColumnAt(view.FindColumnIndex(4));
    // Exactly one of the two settings applies in each pass: first shown but not printed, then
    // printable but hidden. Both are set each time because the second pass starts from the view
    // stored by the first.
    section->SetExcludeFromPrint(!hidden);
    section->SetVisible(!hidden);
    Table().GetViews().SetView(view);
    grid->SetView(view.GetViewId());
    grid->Refresh();
    // A column excluded from printing still counts in the grid, so Text is at index 1 in the first
    // pass and at 0 once Section is hidden. The selected block is columns 1 to 2, then 0 to 1.
    ASSERT_EQ(grid->GetColumnCount(), hidden ? 2 : 3);
    const int text = hidden ? 0 : 1;
    ASSERT_EQ(grid->GetGridColumns().GetColumnIdAt(text), kColText);
    Select(1, text, 3, text + 1);

    // Separate names per pass keep the second text export clear of the overwrite question.
    const std::string name = hidden ? "block-hidden" : "block";
    GridTransferRecorded().edit = [name](DefStrutDatiExport& settings) {
      settings.csNomeFile = CStringW::FromStdUtf8(name + ".txt");
    };
    Command(CommandIds::kExportRowsToText);
    EXPECT_EQ(GridTransferRead(Folder() + "/" + name + ".txt"),
              "Text\tAmount\r\nSales\t-35.50\r\n\t10.25\r\nBank fees\t\r\n");

    GridTransferSheet sheet;
    sheet.output = Folder() + "/" + name + ".xml";
    Command(CommandIds::kExportRowsToXml);
    // The XML leaves empty cells out, so the second row has only its amount and the third only its
    // text.
    EXPECT_EQ(GridTransferXmlRows(sheet.output), "Text=Sales,Amount=-35.50|Amount=10.25|Text=Bank fees");
    const std::string xml = GridTransferRead(sheet.output);
    EXPECT_EQ(xml.find("Section"), std::string::npos) << xml;

    Command(CommandIds::kExportRowsToExcel);
    const std::string workbook = GridTransferRead(sheet.output + "3");
    EXPECT_EQ(workbook.find("Section"), std::string::npos) << workbook;
    // Headings, field names and types, then the block's three rows.
    EXPECT_EQ(GridTransferSheetRows(sheet.output + "3", 6),
              "6:Text,7:Amount|6:Text,7:Amount|6:Text,7:Amount|6:Text,7:Amount|6:Text,7:Amount|6:String,7:Number|"
              "6:Sales,7:-35.50|7:10.25|6:Bank fees")
        << workbook;

    Command(CommandIds::kExportRowsToHtml);
    const std::string html = GridTransferRead(sheet.output + "1");
    EXPECT_EQ(html.find("Section"), std::string::npos) << html;
    // S3 belongs to the middle row of the block, so it would appear if the row were written with
    // its Section cell. "Bank fees" then proves that the file has content at all.
    EXPECT_EQ(html.find("S3"), std::string::npos) << html;
    EXPECT_NE(html.find("Bank fees"), std::string::npos) << html;
  }
}

}  // namespace

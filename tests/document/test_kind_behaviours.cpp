// The behaviours every file kind shares, on a file opened from disk through
// the document manager: selections into the file's temporary table,
// conversion into a new file, the file-properties edit and the double click.
// The windows' side is a recorder of the test's own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/BDTabDati.h"
#include "document/DatiNuovaCartella.h"
#include "document/ListaCartelle.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "platform/sys/Installed.h"
#include "foundation/ListaContCampo.h"
#include "shell/UserDialogs.h"
#include "test_save_support.h"

using namespace savetest;

namespace {

// The windows of the program as the shared behaviours see them.
class RecordingWindows : public IQulActionHost {
 public:
  void UpdateWindowsOfFile(QulCartella* file, int code) override { updates.push_back({file, code}); }
  void ShowFirstTable(QulCartella* file) override { shown.push_back(file); }
  bool HasActiveDataWindow() override { return true; }
  bool RunFilePropertiesSheet(QulCartella*, OWL::TWindow*, const CStringW&, DatiCartella& working) override {
    working.Intestazione1 = W("Edited heading");
    return true;
  }
  bool ExtractRowsInGrid(OWL::TWindow*, int column, const CStringW& value, int row) override {
    extraction = std::to_string(column) + "|" + Utf8(value) + "|" + std::to_string(row);
    return true;
  }

  struct Update {
    QulCartella* file;
    int code;
    bool operator==(const Update&) const = default;
  };
  std::vector<Update> updates;
  std::vector<QulCartella*> shown;
  std::string extraction;
};

// The new-file settings dialog, confirmed or cancelled.
class NewFileOutline : public IDocumentManagerShell {
 public:
  bool EditNewFileOutline(DatiNuovaCartella&) override {
    ++asked;
    return confirm;
  }
  bool confirm = true;
  int asked = 0;
};

// The kind chosen in the list dialog.
class ChoosingDialogs : public UnattendedUserDialogs {
 public:
  bool IsUnattended() const override { return false; }
  bool ChooseFromList(const CStringW& title, const ListaContCampo& choices, CStringW& key) override {
    UnattendedUserDialogs::ChooseFromList(title, choices, key);
    return true;  // the kind selected at the start: the file's own
  }
};

// A cash-book file with three rows, a heading and a free variable, saved,
// closed and opened again through the document manager.
class KindBehaviours : public ::testing::Test {
 protected:
  void SetUp() override {
    QulCartella* made = Manager().CreateNewDocument(DatiNuovaCartella(CashBook()), false);
    ASSERT_NE(made, nullptr);
    FillRows(*made, 3);
    made->GetProperties().Intestazione1 = W("Company");
    made->GetProperties().ccVarLibereChiave.SetField(1, u"Owner");
    made->GetProperties().ccVarLibereValore.SetField(1, u"Ann");
    ASSERT_TRUE(made->SaveAs(W(path), true, false));
    ASSERT_TRUE(Manager().CloseDocument(made, false));
    bool alreadyOpen = false;
    document = Manager().OpenFile(W(path), CStringW(), alreadyOpen, true);
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(Table(*document).GetRowCount(), 3);
    windows.updates.clear();  // the captions renewed by the save
  }

  ListaCartelle& Manager() { return app.Manager(); }

  // The texts of a table's rows, each with its source index.
  static std::vector<std::string> Rows(const BDTabDati& table) {
    std::vector<std::string> rows;
    for (const auto& row : table.GetRows()) {
      rows.push_back(Utf8(row->GetField(kColText)) + "@" + std::to_string(row->sourceIndex));
    }
    return rows;
  }

  ScopedAppGlobals app;
  ScopedSaveKind kind;
  ScopedMessages messages;
  TempDir dir;
  std::string path = dir / "books.ac2";
  RecordingWindows windows;
  ScopedInstall<IQulActionHost> installWindows{&windows};
  QulCartella* document = nullptr;
};

TEST_F(KindBehaviours, SelectingMakesTheTemporaryTableOfTheOpenFileAndIsNeverSaved) {
  QulAction shared(document, document->GetType());
  ASSERT_TRUE(shared.SelectRowsByColumnValue(&Table(*document), kColAmount, W("*")));
  const BDTabDati* selections = document->GetTable(1000);
  ASSERT_NE(selections, nullptr);
  EXPECT_EQ(Rows(*selections), (std::vector<std::string>{"r0@0", "r1@1", "r2@2"}));
  EXPECT_EQ(Utf8(selections->GetTitle()), "Selections(Rows)");
  EXPECT_TRUE(selections->IsShown());
  EXPECT_EQ(windows.updates, (std::vector<RecordingWindows::Update>{{document, 104}}));

  // Amounts 0.50, 1.50 and 2.50 read as 0, 1 and 2: "2" selects two rows.
  ASSERT_TRUE(shared.SelectRowsByColumnValue(&Table(*document), kColAmount, W("2")));
  EXPECT_EQ(Rows(*document->GetTable(1000)), (std::vector<std::string>{"r1@1", "r2@2"}));

  // The saved file holds the table's rows and no selections.
  ASSERT_TRUE(document->Save(W(path)));
  ASSERT_TRUE(Manager().CloseDocument(document, false));
  bool alreadyOpen = false;
  QulCartella* reopened = Manager().OpenFile(W(path), CStringW(), alreadyOpen, true);
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->GetTable(1000), nullptr);
  EXPECT_EQ(Rows(Table(*reopened)), (std::vector<std::string>{"r0@-1", "r1@-1", "r2@-1"}));
}

TEST_F(KindBehaviours, ConvertingMakesANewFileWithTheSettingsAndRowsOfTheOpenFile) {
  QulAction shared(document, document->GetType());
  ChoosingDialogs dialogs;
  ScopedInstall<IUserDialogs> answer(&dialogs);
  NewFileOutline outline;
  ScopedInstall<IDocumentManagerShell> shell(&outline);

  QulCartella* created = shared.ConvertToNewFile();
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(outline.asked, 1);
  EXPECT_EQ(Manager().GetCount(), 2);
  EXPECT_NE(created, document);
  EXPECT_EQ(created->GetType(), document->GetType());
  EXPECT_FALSE(created->HasPath());
  EXPECT_EQ(Rows(Table(*created)), (std::vector<std::string>{"r0@-1", "r1@-1", "r2@-1"}));
  EXPECT_EQ(Utf8(created->GetProperties().Intestazione1), "Company");
  EXPECT_EQ(Utf8(created->GetProperties().ccVarLibereChiave.GetField(1)), "Owner");
  EXPECT_EQ(Utf8(created->GetProperties().ccVarLibereValore.GetField(1)), "Ann");
  EXPECT_TRUE(created->IsModified());
  EXPECT_EQ(windows.shown, std::vector<QulCartella*>{created});
  // The file it came from is as it was.
  EXPECT_EQ(Table(*document).GetRowCount(), 3);
  EXPECT_FALSE(document->IsModified());

  // The settings dialog cancelled: no new file.
  outline.confirm = false;
  EXPECT_EQ(shared.ConvertToNewFile(), nullptr);
  EXPECT_EQ(Manager().GetCount(), 2);
  EXPECT_EQ(windows.shown.size(), 1u);
}

TEST_F(KindBehaviours, TheEditedPropertiesReachTheSavedFile) {
  QulAction shared(document, document->GetType());
  ASSERT_TRUE(shared.EditFileProperties(nullptr));
  EXPECT_TRUE(document->IsModified());
  EXPECT_EQ(Utf8(document->GetProperties().Intestazione1), "Edited heading");
  EXPECT_EQ(document->GetUndoHistory().GetUndoCount(), 1u);
  EXPECT_EQ(windows.updates, (std::vector<RecordingWindows::Update>{{document, 100}}));

  ASSERT_TRUE(document->Save(W(path)));
  ASSERT_TRUE(Manager().CloseDocument(document, false));
  bool alreadyOpen = false;
  QulCartella* reopened = Manager().OpenFile(W(path), CStringW(), alreadyOpen, true);
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(Utf8(reopened->GetProperties().Intestazione1), "Edited heading");
}

TEST_F(KindBehaviours, ADoubleClickExtractsByTheValueOfTheFilesCell) {
  QulAction shared(document, document->GetType());
  EXPECT_TRUE(shared.OnCellDoubleClick(nullptr, kTable, 1, kColText));
  EXPECT_EQ(windows.extraction, "1001|r1|1");

  // In the selections, the row of the source table.
  ASSERT_TRUE(shared.SelectRowsByColumnValue(&Table(*document), kColAmount, W("2")));
  EXPECT_TRUE(shared.OnCellDoubleClick(nullptr, 1000, 1, kColText));
  EXPECT_EQ(windows.extraction, "1001|r2|2");
}

}  // namespace

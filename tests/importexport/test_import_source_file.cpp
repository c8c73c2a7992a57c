// The other file of an import: opened through the document manager and
// closed again only when the import opened it, refused when it is missing,
// damaged, the current file or protected by a password nobody gives; and the
// column-by-column copy of its rows into rows for a table of this file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../doubleentry/test_book_generator.h"
#include "../doubleentry/test_old_versions_support.h"
#include "accounting/AccountingIds.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/TipoDato.h"
#include "document/TipoVisteList.h"
#include "foundation/ContCampo.h"
#include "importexport/ImportRowCopy.h"
#include "importexport/ImportSourceFile.h"
#include "importexport/ImportText.h"
#include "importexport/ImportaBase.h"
#include "shell/StringIds.h"
#include "test_import_support.h"

namespace {

using importtest::Utf8;
using importtest::W;

class ImportSourceFileTest : public ::testing::Test, public dbltest::DoubleEntryFixture {
 protected:
  ImportSourceFileTest() { messages.Manager().showDialog = false; }

  // A double-entry book with the test chart, saved under the name and left
  // open.
  QulCartella* MakeSavedBook(const std::string& name) {
    QulCartella* book = Make(TipoCartella(100, 100, 100));
    EXPECT_NE(book, nullptr);
    dbltest::BuildChart(dbltest::Kind(*book));
    EXPECT_TRUE(book->SaveAs(W(dir.File(name)), false, false));
    return book;
  }

  // Message n as the message list shows it: where, the value, the text.
  std::string Shown(size_t n) {
    TipoMessaggio message = *messages.At(n);
    return message.FormatText().ToStdUtf8();
  }

  bool IsOpen(const std::string& name) { return app.Manager().FindOpenFile(W(dir.File(name))) != nullptr; }

  // The messages as "id:row:column:item".
  std::vector<std::string> MessageLines() {
    std::vector<std::string> out;
    for (size_t n = 0; n < messages.Count(); ++n) {
      const TipoMessaggio* message = messages.At(n);
      out.push_back(std::to_string(messages.Id(n)) + ":" + std::to_string(message->GetRow()) + ":" +
                    std::to_string(message->GetColumn()) + ":" + messages.Item(n));
    }
    return out;
  }
};

TEST_F(ImportSourceFileTest, AFileOpenedForTheImportIsClosedAgainAndAnOpenOneStays) {
  QulCartella* current = Make(TipoCartella(100, 100, 100));
  QulCartella* other = MakeSavedBook("other.ac2");
  app.Manager().CloseDocument(other, false);
  ASSERT_FALSE(IsOpen("other.ac2"));

  {
    ImportSourceFile source(current);
    QulCartella* opened = source.Open(W(dir.File("other.ac2")));
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(source.IsOpenedHere());
    ASSERT_NE(source.GetKind(), nullptr);
    EXPECT_EQ(source.GetKind()->GetAccounts()->GetRowCount(), 11);
    EXPECT_EQ(Utf8(source.GetName()), dir.File("other.ac2"));
    source.Close();
    EXPECT_EQ(source.GetFile(), nullptr);
    EXPECT_FALSE(IsOpen("other.ac2"));
  }
  {
    // Closed by the object going too.
    ImportSourceFile source(current);
    ASSERT_NE(source.Open(W(dir.File("other.ac2"))), nullptr);
    EXPECT_TRUE(IsOpen("other.ac2"));
  }
  EXPECT_FALSE(IsOpen("other.ac2"));

  // A file the user has open is used and stays open, unchanged.
  bool alreadyOpen = false;
  QulCartella* userFile = app.Manager().OpenFile(W(dir.File("other.ac2")), CStringW(), alreadyOpen, false);
  ASSERT_NE(userFile, nullptr);
  {
    ImportSourceFile source(current);
    EXPECT_EQ(source.Open(W(dir.File("other.ac2"))), userFile);
    EXPECT_FALSE(source.IsOpenedHere());
  }
  EXPECT_EQ(app.Manager().FindOpenFile(W(dir.File("other.ac2"))), userFile);
  EXPECT_FALSE(userFile->IsModified());
  {
    ImportSourceFile source(current);
    EXPECT_EQ(source.Use(userFile), userFile);
    source.Close();
  }
  EXPECT_EQ(app.Manager().FindOpenFile(W(dir.File("other.ac2"))), userFile);
  EXPECT_TRUE(messages.Ids().empty());
}

TEST_F(ImportSourceFileTest, MissingDamagedAndCurrentFilesAreRefusedWithTheirMessage) {
  QulCartella* current = MakeSavedBook("current.ac2");
  MakeSavedBook("whole.ac2");
  app.Manager().CloseDocument(app.Manager().FindOpenFile(W(dir.File("whole.ac2"))), false);
  // The same file cut in the middle of its records.
  const std::string bytes = savetest::ReadBytes(dir.File("whole.ac2"));
  savetest::WriteBytes(dir.File("cut.ac2"), bytes.substr(0, bytes.size() / 2));
  savetest::WriteBytes(dir.File("text.ac2"), "Date\tDescription\n20240101\tNot a book\n");
  const int openBefore = app.Manager().GetCount();

  struct Case {
    std::string name;
    int message;
  };
  for (const Case& c : std::vector<Case>{{"missing.ac2", StringIds::kMsgFileNotFound},
                                         {"cut.ac2", StringIds::kMsgInvalidFormat},
                                         {"text.ac2", StringIds::kMsgInvalidFormat},
                                         {"current.ac2", StringIds::kMsgMergeWithItself}}) {
    SCOPED_TRACE(c.name);
    messages.Manager().Clear(true);
    ImportSourceFile source(current);
    EXPECT_EQ(source.Open(W(dir.File(c.name))), nullptr);
    EXPECT_EQ(source.GetFile(), nullptr);
    EXPECT_EQ(messages.Ids(), (std::vector<int>{c.message}));
    EXPECT_EQ(messages.Item(0), dir.File(c.name));
    EXPECT_EQ(app.Manager().GetCount(), openBefore);
  }
  // The current file stays open when refused.
  EXPECT_TRUE(IsOpen("current.ac2"));
  messages.Manager().Clear(true);
  ImportSourceFile source(current);
  EXPECT_EQ(source.Use(current), nullptr);
  EXPECT_EQ(messages.Ids(), (std::vector<int>{StringIds::kMsgMergeWithItself}));
}

TEST_F(ImportSourceFileTest, APasswordIsAskedAndAnUnattendedRunIsRefused) {
  QulCartella* current = Make(TipoCartella(100, 100, 100));
  QulCartella* locked = MakeSavedBook("locked.ac2");
  locked->GetProperties().SetPassword(W("secret"));
  locked->SetModified(true);
  ASSERT_TRUE(locked->Save(locked->GetFileName()));
  app.Manager().CloseDocument(locked, false);
  messages.Manager().Clear(true);
  {
    // Nobody answers: no password, refused.
    UnattendedUserDialogs unattended;
    ScopedInstall<IUserDialogs> swap(&unattended);
    ImportSourceFile source(current);
    EXPECT_EQ(source.Open(W(dir.File("locked.ac2"))), nullptr);
    EXPECT_EQ(messages.Ids(), (std::vector<int>{StringIds::kMsgTooManyAttempts}));
    EXPECT_FALSE(IsOpen("locked.ac2"));
  }
  messages.Manager().Clear(true);
  {
    oldtest::PasswordDialogs user;
    user.typed = "secret";
    ImportSourceFile source(current);
    ASSERT_NE(source.Open(W(dir.File("locked.ac2"))), nullptr);
    EXPECT_EQ(user.passwordAsked, 1);
    EXPECT_TRUE(source.IsOpenedHere());
  }
  EXPECT_FALSE(IsOpen("locked.ac2"));
  EXPECT_TRUE(messages.Ids().empty());
}

// The source Accounts get a user column "Region" and a text column "When";
// the target has them as "REGION" (another id) and "when" (a date column),
// a user column the source lacks, and a protected Gr column.
TEST_F(ImportSourceFileTest, RowsAreCopiedByIdAndUserColumnsByXmlName) {
  QulCartella* sourceFile = Make(TipoCartella(100, 100, 100));
  QulCartella* targetFile = Make(TipoCartella(100, 100, 100));
  ContDoppia& sourceKind = dbltest::Kind(*sourceFile);
  ContDoppia& targetKind = dbltest::Kind(*targetFile);
  BDTabDati& source = *sourceKind.GetAccounts();
  BDTabDati& target = *targetKind.GetAccounts();
  source.GetViews().InsertColumnAfter(Colonna(W("Region"), 4100, TipoDato(TipoDato::kText), 200), 0);
  source.GetViews().InsertColumnAfter(Colonna(W("When"), 4101, TipoDato(TipoDato::kText), 200), 0);
  target.GetViews().InsertColumnAfter(Colonna(W("REGION"), 4096, TipoDato(TipoDato::kText), 200), 0);
  target.GetViews().InsertColumnAfter(Colonna(W("when"), 4097, TipoDato(TipoDato::kDate), 200), 0);
  target.GetViews().InsertColumnAfter(Colonna(W("Unknown"), 4098, TipoDato(TipoDato::kText), 200), 0);
  target.GetViews().GetMasterColumns().FindColumn(acc::account::kGr)->SetProtected(true);

  source.GetRows().RemoveAll();
  source.GetRows().AppendRow(dbltest::MakeRow({{acc::account::kAccount, "1000"},
                                               {acc::account::kDescription, "Cash\tbox"},
                                               {acc::account::kGr, "10"},
                                               {acc::account::kOpening, "-150.5"},
                                               {4100, "North"},
                                               {4101, "20240131"}}),
                             true);
  source.GetRows().AppendRow(dbltest::MakeRow({{acc::account::kGroup, "10"},
                                               {acc::account::kDescription, "Liquid assets"},
                                               {4101, "20241340"}}),
                             true);

  messages.Manager().Clear(true);
  ImportaMovimenti importer(targetKind, CStringW(), false);
  EXPECT_EQ(importer.CopyRowsFromTable(source, target), 1);
  const RigaList& rows = importer.GetRows();
  ASSERT_EQ(rows.GetCount(), 1);
  std::vector<std::string> copied;
  for (const auto& row : rows) {
    std::string line;
    for (int column : {acc::account::kGroup, acc::account::kAccount, acc::account::kDescription, acc::account::kGr,
                       acc::account::kOpening, 4096, 4097, 4098, 4100, 4101}) {
      line += Utf8(row->GetField(column)) + "|";
    }
    copied.push_back(line);
  }
  // The first row comes in as it stands (its TAB kept); the second, whose
  // date the target's date column cannot hold, is left out whole rather
  // than copied without it.
  EXPECT_EQ(copied, (std::vector<std::string>{"|1000|Cash\tbox||-150.50|North|20240131||||"}));
  // The refusal names the row of the source table, the column and the
  // value as it stands, then the count.
  EXPECT_EQ(MessageLines(), (std::vector<std::string>{"3024:-1:4097:20241340", "20069:-1:0:"}));
  EXPECT_EQ(Shown(0), "[Accounts : Source row 2, Column when] \"20241340\" Invalid date ");
  EXPECT_EQ(Shown(1), "[Accounts] Not imported, rows refused: 1");
  // Nothing of either table changed.
  EXPECT_EQ(source.GetRowCount(), 2);
  EXPECT_EQ(Utf8(source.GetRows().GetAt(0)->GetField(acc::account::kDescription)), "Cash\tbox");
}

TEST_F(ImportSourceFileTest, AColumnRangeFillsOnlyThoseColumnsOfARow) {
  QulCartella* sourceFile = Make(TipoCartella(100, 100, 100));
  QulCartella* targetFile = Make(TipoCartella(100, 100, 100));
  BDTabDati& source = *dbltest::Kind(*sourceFile).GetTransactions();
  BDTabDati& target = *dbltest::Kind(*targetFile).GetTransactions();
  source.GetViews().InsertColumnAfter(Colonna(W("Ref"), 4096, TipoDato(TipoDato::kText), 200), 0);
  target.GetViews().InsertColumnAfter(Colonna(W("Ref"), 4096, TipoDato(TipoDato::kText), 200), 0);
  const Riga sourceRow = dbltest::MakeRow({{acc::trans::kDate, "20240105"},
                                           {acc::trans::kDescription, "Rent"},
                                           {4096, "R-17"}});
  Riga row = dbltest::MakeRow({{acc::trans::kDescription, "Kept"}});
  ImportRowCopy userColumns(source, target, Colonna::kFirstUserColumnId, Colonna::kLastUserColumnId);
  ImportRefusals refusals;
  EXPECT_TRUE(userColumns.Fill(sourceRow, 0, row, refusals));
  EXPECT_TRUE(refusals.IsEmpty());
  EXPECT_EQ(Utf8(row.GetField(acc::trans::kDescription)), "Kept");
  EXPECT_EQ(Utf8(row.GetField(acc::trans::kDate)), "");
  EXPECT_EQ(Utf8(row.GetField(4096)), "R-17");
}

}  // namespace

// Links from transactions to documents on a small saved cash book: the path
// stored relative to the file's folder (absolute outside it), the folder
// remembered, undo, the refusals on protected rows and tables, opening
// through the desktop's opener only for secure extensions, and the enabling
// of the three commands on the active grid view.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "../common/ScopedTempHome.h"
#include "accounting/AccountingIds.h"
#include "document/StoriaUndo.h"
#include "foundation/Posizione.h"
#include "platform/sys/Spawn.h"
#include "shell/CommandIds.h"
#include "shell/UserDialogs.h"
#include "cashbook/test_cashbook_fixture.h"

namespace acctest {
namespace {

using namespace acc::trans;

// Answers the open-file dialog with the path given (none: Cancel) and keeps
// the question.
class ChoosingDialogs : public UnattendedUserDialogs {
 public:
  bool IsUnattended() const override { return false; }
  bool FileDialog(FileDialogQuestion& question) override {
    asked.push_back(question);
    if (chosen.empty()) return false;
    question.fileName = CStringW::FromStdUtf8(chosen);
    return true;
  }
  std::string chosen;
  std::vector<FileDialogQuestion> asked;
};

// The grid's view that is active in the tests: a table and a cursor row.
BDTabDati* g_viewTable = nullptr;
int32_t g_viewRow = 0;
BDTView* ActiveView() { return g_viewTable != nullptr ? reinterpret_cast<BDTView*>(&g_viewTable) : nullptr; }
BDTabDati* ViewTable(BDTView*) { return g_viewTable; }
Posizione ViewCursor(BDTView*) { return Posizione(g_viewRow, 0); }

class DocumentLinkTest : public CashTotalsTest {
 protected:
  void SetUp() override {
    Make(TipoCartella(130, 100, 100));
    Riga row;
    row.SetField(kDate, W("20240105"));
    row.SetField(kDescription, W("Rent"));
    kind->GetTransactions()->GetRows().AppendRow(row, true);
    row.SetField(kDate, W("20240301"));
    kind->GetTransactions()->GetRows().AppendRow(row, true);
    folder = home.Root() + "/books";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(file->SaveAs(W((folder + "/books.ac2").c_str()), false, false));
    m_previousDialogs = SetUserDialogs(&dialogs);
    output = home.Root() + "/opened.txt";
    const std::string opener = home.Root() + "/opener";
    ScopedTempHome::WriteFile(opener, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + output + ".part'\nmv '" +
                                          output + ".part' '" + output + "'\n");
    ::chmod(opener.c_str(), 0755);
    sys::SetOpenerCommand({opener});
  }
  void TearDown() override {
    sys::SetOpenerCommand({});
    SetUserDialogs(m_previousDialogs);
    SetUndoViewServices(UndoViewServices());
    g_viewTable = nullptr;
  }

  std::string Link(int row) { return Text(kind->GetTransactions()->GetRows().GetAt(row)->GetField(kDocLink)); }
  std::string LastFolder() {
    CStringW value;
    file->GetProperty(value, W("CONTA"), W("LINKDOC_LASTDIR"), CStringW());
    return Text(value);
  }
  // What the opener was given, once it has run (empty when it did not run
  // within five seconds).
  std::string Opened() {
    for (int i = 0; i < 500 && !std::filesystem::exists(output); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::string text = ScopedTempHome::ReadFile(output);
    std::filesystem::remove(output);
    return text;
  }

  ScopedTempHome home;
  std::string folder;
  std::string output;
  ChoosingDialogs dialogs;

 private:
  IUserDialogs* m_previousDialogs = nullptr;
};

TEST_F(DocumentLinkTest, DocumentBelowTheFolderIsStoredRelativeWithOneUndoStep) {
  BDTabDati* t = kind->GetTransactions();
  dialogs.chosen = folder + "/receipts/2024/rent.pdf";
  ASSERT_TRUE(kind->AddLink(t, 0));
  EXPECT_EQ(Link(0), "receipts/2024/rent.pdf");
  EXPECT_EQ(LastFolder(), folder + "/receipts/2024/");
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(Text(dialogs.asked[0].initialFolder), "");
  EXPECT_EQ(Text(dialogs.asked[0].filter),
            "Files with secure extension (*.bmp;*.gif;*.html;*.jpg;*.pdf;*.txt)|*.bmp;*.gif;*.html;*.jpg;*.pdf;*.txt|"
            "All files (*.*)|*.*|");
  EXPECT_EQ(file->GetUndoHistory().GetUndoName(), 3337);  // "Edit"
  EXPECT_TRUE(file->IsModified());

  // A second link on another row starts in the folder remembered; on the
  // linked row the dialog starts on the linked document.
  dialogs.chosen = "/srv/archive/invoice.pdf";
  ASSERT_TRUE(kind->AddLink(t, 1));
  EXPECT_EQ(Text(dialogs.asked[1].initialFolder), folder + "/receipts/2024/");
  EXPECT_EQ(Link(1), "/srv/archive/invoice.pdf");  // outside the folder: absolute
  dialogs.chosen.clear();
  EXPECT_FALSE(kind->AddLink(t, 0));  // cancelled
  EXPECT_EQ(Text(dialogs.asked[2].fileName), folder + "/receipts/2024/rent.pdf");
  EXPECT_EQ(Text(dialogs.asked[2].initialFolder), folder + "/receipts/2024/");
  EXPECT_EQ(Link(0), "receipts/2024/rent.pdf");

  file->GetUndoHistory().Undo();
  EXPECT_EQ(Link(1), "");
  EXPECT_EQ(Link(0), "receipts/2024/rent.pdf");

  ASSERT_TRUE(kind->RemoveLink(t, 0));
  EXPECT_EQ(Link(0), "");
  file->GetUndoHistory().Undo();
  EXPECT_EQ(Link(0), "receipts/2024/rent.pdf");
}

TEST_F(DocumentLinkTest, ProtectedRowsAndTablesAreRefused) {
  BDTabDati* t = kind->GetTransactions();
  t->GetRows().GetAt(1)->SetField(kDocLink, W("a.pdf"));
  ASSERT_TRUE(kind->LockTransactions(W("20240131"), W("")));
  dialogs.chosen = folder + "/b.pdf";
  EXPECT_FALSE(kind->AddLink(t, 0));  // locked
  t->GetRows().GetAt(1)->protection = Riga::kProtected;
  EXPECT_FALSE(kind->RemoveLink(t, 1));
  EXPECT_EQ(Link(1), "a.pdf");
  t->GetRows().GetAt(1)->protection = Riga::kNotProtected;
  t->SetProtected(true);
  EXPECT_FALSE(kind->RemoveLink(t, 1));
  EXPECT_EQ(Link(1), "a.pdf");
  EXPECT_TRUE(dialogs.asked.empty());
  EXPECT_EQ(messages.Ids(), (std::vector<int>{3015, 3015, 3019}));
  EXPECT_EQ(messages.Text(0), "Protected rows: cannot delete or edit");
  EXPECT_EQ(messages.Text(2), "Protected table: cannot add or delete rows");
  // Only Transactions rows take links; a row past the end is no row.
  EXPECT_FALSE(kind->AddLink(kind->GetCategories(), 0));
  EXPECT_FALSE(kind->RemoveLink(t, 7));
  EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(DocumentLinkTest, OnlySecureDocumentsAndWebAddressesAreOpened) {
  struct Case {
    const char* link;
    const char* opened;  // what the opener gets ("@" the file's folder); "" for a refusal
  };
  const Case cases[] = {
      {"receipts/rent.pdf", "@/receipts/rent.pdf\n"},  // relative: against the file's folder
      {"/srv/archive/scan.JPG", "/srv/archive/scan.JPG\n"},
      {"receipts/tool.exe", ""},
      {"receipts/script.sh", ""},
      {"receipts/noextension", ""},
      {"https://example.com/tool.exe", "https://example.com/tool.exe\n"},
      {"http://example.com/a b?x=$(id)", "http://example.com/a b?x=$(id)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    messages.Clear();
    std::string expected = c.opened;
    if (expected.starts_with("@")) expected.replace(0, 1, folder);
    EXPECT_EQ(kind->OpenLink(W(c.link)), !expected.empty());
    if (!expected.empty()) {
      EXPECT_EQ(Opened(), expected);
      EXPECT_EQ(messages.Count(), 0u);
    } else {
      ASSERT_EQ(messages.Count(), 1u);
      EXPECT_EQ(messages.Text(0), "File with extension considered unsecure: cannot open link");
      EXPECT_EQ(messages.Item(0), c.link);
      EXPECT_FALSE(std::filesystem::exists(output));
    }
  }
  EXPECT_FALSE(kind->OpenLink(CStringW()));
}

// When the desktop cannot open the document (its opener ends with an error,
// or there is no opener to start) the user is told why, with the document.
TEST_F(DocumentLinkTest, ALinkTheDesktopCannotOpenSaysWhy) {
  const std::string failing = home.Root() + "/failing-opener";
  struct Case {
    const char* name;
    std::string script;  // empty: no opener at all
    const char* text;
  };
  const Case cases[] = {
      {"no program for it", "#!/bin/sh\nexit 4\n",
       "The desktop could not open the file or page: no program for it, or that program failed"},
      {"missing file", "#!/bin/sh\nexit 2\n", "The desktop could not open the file or page: it does not exist"},
      {"no opener", "", "The desktop could not open the file or page: its opening program could not be started"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(failing);
    if (!c.script.empty()) {
      ScopedTempHome::WriteFile(failing, c.script);
      ::chmod(failing.c_str(), 0755);
    }
    sys::SetOpenerCommand({failing});
    messages.Clear();
    EXPECT_FALSE(kind->OpenLink(W("receipts/rent.pdf")));
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Text(0), c.text);
    EXPECT_EQ(messages.Item(0), folder + "/receipts/rent.pdf");
  }
}

TEST_F(DocumentLinkTest, RelativeLinkOpensAfterTheFileAndItsDocumentsMoved) {
  dialogs.chosen = folder + "/receipts/rent.pdf";
  ASSERT_TRUE(kind->AddLink(kind->GetTransactions(), 0));
  const std::string moved = home.Root() + "/moved";
  std::filesystem::create_directories(moved);
  ASSERT_TRUE(file->SaveAs(W((moved + "/books.ac2").c_str()), false, false));
  EXPECT_TRUE(kind->OpenLink(W(Link(0).c_str())));
  EXPECT_EQ(Opened(), moved + "/receipts/rent.pdf\n");
}

TEST_F(DocumentLinkTest, CommandsFollowTheActiveRow) {
  UndoViewServices views;
  views.getActiveView = &ActiveView;
  views.getViewTable = &ViewTable;
  views.getCursor = &ViewCursor;
  SetUndoViewServices(views);
  BDTabDati* t = kind->GetTransactions();
  auto enabled = [&](unsigned id) {
    OWL::TCommandEnabler enabler(id);
    EXPECT_TRUE(kind->HandleCommandEnable(enabler));
    return enabler.IsEnabled();
  };
  using Ids = std::vector<bool>;
  auto all = [&] {
    return Ids{enabled(CommandIds::kAddLink), enabled(CommandIds::kOpenLink), enabled(CommandIds::kRemoveLink)};
  };
  EXPECT_EQ(all(), (Ids{false, false, false}));  // no active view

  g_viewTable = t;
  g_viewRow = 0;
  EXPECT_EQ(all(), (Ids{true, false, false}));
  dialogs.chosen = folder + "/r.pdf";
  EXPECT_TRUE(kind->HandleCommand(CommandIds::kAddLink));
  EXPECT_EQ(Link(0), "r.pdf");
  EXPECT_EQ(all(), (Ids{true, true, true}));
  EXPECT_TRUE(kind->HandleCommand(CommandIds::kOpenLink));
  EXPECT_EQ(Opened(), folder + "/r.pdf\n");

  // A locked row: its link opens, but it is neither replaced nor removed.
  ASSERT_TRUE(kind->LockTransactions(W("20240131"), W("")));
  EXPECT_EQ(all(), (Ids{false, true, false}));
  // The account card shows the link of its transaction: it only opens.
  Riga cardRow;
  cardRow.SetField(kDocLink, W("r.pdf"));
  kind->GetAccountCard()->GetRows().AppendRow(cardRow, true);
  g_viewTable = kind->GetAccountCard();
  EXPECT_EQ(all(), (Ids{false, true, false}));
  g_viewTable = kind->GetCategories();
  EXPECT_EQ(all(), (Ids{false, false, false}));

  g_viewTable = t;
  g_viewRow = 1;
  EXPECT_TRUE(kind->HandleCommand(CommandIds::kRemoveLink));  // no link: nothing to remove
  EXPECT_EQ(Link(1), "");
}

}  // namespace
}  // namespace acctest

namespace acctest {
namespace {

// A double-click on a link of a transaction opens its document through the
// same checks; an empty link asks for a document.
TEST_F(DocumentLinkTest, DoubleClickOnALinkOpensOrAsksForIt) {
  BDTabDati* t = kind->GetTransactions();
  t->GetRows().GetAt(0)->SetField(kDocLink, W("receipts/tool.exe"));
  EXPECT_TRUE(kind->OnCellDoubleClick(nullptr, acc::table::kTransactions, 0, kDocLink));
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Text(0), "File with extension considered unsecure: cannot open link");
  EXPECT_TRUE(dialogs.asked.empty());
  t->GetRows().GetAt(0)->SetField(kDocLink, W("receipts/rent.pdf"));
  EXPECT_TRUE(kind->OnCellDoubleClick(nullptr, acc::table::kTransactions, 0, kDocLink));
  EXPECT_EQ(Opened(), folder + "/receipts/rent.pdf\n");
  dialogs.chosen = folder + "/b.pdf";
  EXPECT_TRUE(kind->OnCellDoubleClick(nullptr, acc::table::kTransactions, 1, kDocLink));
  EXPECT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(Link(1), "b.pdf");
}

}  // namespace
}  // namespace acctest

// Label printing as a user meets it: an address book opened in the main
// window, "Print label 1..." from its table window, the sheet "Label
// printing" with its three pages, and the labels saved as a PDF.
#include <QApplication>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../report/test_pdf_support.h"
#include "../shell_ui/test_main_window_support.h"
#include "accounting/addressbook/QulRubrica.h"
#include "accounting/ui/AccountingUi.h"
#include "accounting/ui/LabelPages.h"
#include "document/BDTabDati.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "grid/ui/GridUi.h"
#include "grid/ui/QulDataWindow.h"
#include "grid/ui/QulWinMgr.h"
#include "platform/owl/TListBox.h"
#include "platform/sys/WindowMessages.h"
#include "shell/CommandIds.h"
#include "shell/MsgMgr.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/TLPrintPropertySheet.h"
#include "../common/TestText.h"

namespace {

// Prints labels from a real file through the running application. SetUp saves an address book of
// 30 rows in a temporary folder, starts the application on it and picks up its file, kind and
// table window. Each test queues a step with Soon and then sends the print command to the window;
// the command runs the sheet modally, so the step has to find the sheet as the active modal window
// and close it before the command can return. Results come back through locals, the message list,
// the PDF and the kind's stored layout. The fixture's raw pointers are of use only while the
// application lives.
constexpr int kName = 1011;

using testtext::Text;

// A click on a button of the page, as the button sends it.
void Click(OWL::TDialog* page, unsigned id) { page->EvCommand(id, page->GetDlgItem(id), BN_CLICKED); }

// Gives null when the active modal window is not a label sheet, so it also serves to tell whether
// a refused OK left the sheet open.
TLPrintPropertySheet* ActiveSheet() {
  return dynamic_cast<TLPrintPropertySheet*>(OWL::TWindow::GetWindowPtr(QApplication::activeModalWidget()));
}

// The string ids of the messages added since the count, oldest first.
std::vector<int> MessagesSince(size_t count) {
  std::vector<int> ids;
  MsgMgr* manager = GetMsgMgr();
  for (size_t i = manager->GetCount(); i > count; --i) ids.push_back(manager->GetMessage(i - 1)->GetHelpTopic());
  return ids;
}

// An "Address labels" file of 30 names opened in the main window with the
// grid's table view and the accounting user interface.
class LabelPrintUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Removes the present maker and keeps it for TearDown; the address book kind is installed in
    // its place.
    m_previousKind = SetFileKindMaker(FileKindClass::kQulRubrica, nullptr);
    InstallAddressBookKind();
    ASSERT_TRUE(InstallAccountingUi());
    InstallGridUi();
    path = home.Root() + "/customers.ac2";
    {
      // The inner block ends the document's life before the application opens the same path, so
      // the test works on what was saved and not on an object left in memory.
      DatiNuovaCartella params(TipoCartella(400, 120, 100));
      params.language = 0;
      std::unique_ptr<QulCartella> document = CreateDocumentForType(params);
      ASSERT_NE(document, nullptr);
      ASSERT_TRUE(document->InitNewFile());
      RigaList& rows = document->GetTable(QulRubrica::kDataTableId)->GetRows();
      // Drops whatever rows a new file starts with, so exactly the 30 names below are printed.
      rows.RemoveAll();
      for (int i = 1; i <= 30; ++i) {
        Riga row;
        row.SetField(kName, CStringW::FromStdUtf8("Name " + std::to_string(i)));
        rows.AppendRow(row, true);
      }
      ASSERT_TRUE(document->SaveAs(CStringW::FromStdUtf8(path), true, false));
    }
    app = std::make_unique<TestApp>(std::vector<std::string>{"quillo", path});
    ASSERT_TRUE(app->StartAndRunTimer());
    ASSERT_EQ(GetListaCartelle()->GetCount(), 1);
    file = GetListaCartelle()->GetDocumentAt(0);
    kind = dynamic_cast<QulRubrica*>(file->GetAction());
    ASSERT_NE(kind, nullptr);
    ASSERT_EQ(GetWindowManager().GetWindowCount(), 1);
    window = GetWindowManager().GetWindows()[0];
    // Stored just before the change of folder, so an empty value tells TearDown that SetUp stopped
    // earlier and there is nothing to restore. The change makes files written with a relative path
    // land in the temporary folder.
    m_previousFolder = std::filesystem::current_path();
    std::filesystem::current_path(home.Root());
  }
  // Leaves the temporary folder while it still exists, then ends the application before
  // uninstalling the user interfaces its windows came from, and last puts the earlier maker back.
  void TearDown() override {
    if (!m_previousFolder.empty()) std::filesystem::current_path(m_previousFolder);
    app.reset();
    UninstallGridUi();
    UninstallAccountingUi();
    SetFileKindMaker(FileKindClass::kQulRubrica, m_previousKind);
  }

  ScopedTempHome home;
  std::string path;
  std::unique_ptr<TestApp> app;
  QulCartella* file = nullptr;
  QulRubrica* kind = nullptr;
  QulDataWindow* window = nullptr;

 private:
  FileKindMaker m_previousKind = nullptr;
  std::filesystem::path m_previousFolder;
};

TEST_F(LabelPrintUiTest, ThirtyAddressesPrintToATwoPagePdfInLabelOrder) {
  std::string caption;
  std::vector<std::string> shown;
  const auto timer = Soon([&] {
    TLPrintPropertySheet* sheet = ActiveSheet();
    ASSERT_NE(sheet, nullptr);
    caption = Text(sheet->GetWindowText());
    auto* print = sheet->GetPage(0);
    // Read before printing: the start position and the number of copies must all be 1 for the page
    // count below to hold.
    for (unsigned id : {StampaLabelDlg::kHorizontal, StampaLabelDlg::kVertical, StampaLabelDlg::kCopies}) {
      shown.push_back(Text(GetDlgItemString(print, id)));
    }
    sheet->EvCommand(TLPrintPropertySheet::kCmPdf, nullptr, 0);
  });
  // Returns only after the sheet has closed, so the step must already be waiting. The PDF command
  // closes the sheet as well, and no Cancel is needed.
  window->EvCommand(CommandIds::kPrintLabel1, nullptr, 0);
  EXPECT_EQ(caption, "Label printing");
  EXPECT_EQ(shown, (std::vector<std::string>{"1", "1", "1"}));
  const std::string pdf = home.Root() + "/customers.Labels.pdf";
  ASSERT_TRUE(std::filesystem::exists(pdf));
  // The label grid is 3 across and 8 down, 24 labels a page: 30 names fill the first page and put
  // 6 on the second.
  EXPECT_EQ(pdftest::PdfPageCount(pdf), 2);
  const std::string text = pdftest::PdfLayoutText(pdf);
  EXPECT_EQ(pdftest::NumberedWords(text, "Name "), pdftest::Numbered("Name ", 30)) << text;
}

// A start beyond the grid keeps the Print page with message 7821; the start
// taken then is the one typed last.
TEST_F(LabelPrintUiTest, PrintPageRefusesAStartBeyondTheGrid) {
  // The list may already hold messages from the start of the application, so only those beyond
  // this count are compared.
  const size_t before = GetMsgMgr()->GetCount();
  bool stayedOpen = false;
  const auto timer = Soon([&] {
    TLPrintPropertySheet* sheet = ActiveSheet();
    ASSERT_NE(sheet, nullptr);
    auto* print = sheet->GetPage(0);
    // The grid has 3 columns, so 4 is the first start across that does not fit.
    SetDlgItemString(print, StampaLabelDlg::kHorizontal, CStringW(u"4"));
    sheet->PerformOk();
    stayedOpen = ActiveSheet() == sheet;
    SetDlgItemString(print, StampaLabelDlg::kHorizontal, CStringW(u"0"));
    SetDlgItemString(print, StampaLabelDlg::kCopies, CStringW(u"-2"));
    // A start of 0 and a count of -2 are not refused: SaveData answers true and 7821 remains the
    // only message added.
    EXPECT_TRUE(static_cast<TLPropertyPage*>(print)->SaveData());
    sheet->EvCommand(IDCANCEL, nullptr, 0);
  });
  window->EvCommand(CommandIds::kPrintLabel1, nullptr, 0);
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(MessagesSince(before), (std::vector<int>{7821}));
  EXPECT_FALSE(file->IsModified());
}

// Page settings refuses margins that leave no room (7827); the compose page
// edits the layout; Cancel keeps nothing of it.
TEST_F(LabelPrintUiTest, PageSettingsAndComposePagesEditTheSetUpUntilCancel) {
  // A copy and not a reference, so that edits on the compose page cannot change the value compared
  // at the end.
  const ContCampo layoutBefore = kind->GetLayout(0);
  const size_t before = GetMsgMgr()->GetCount();
  std::vector<std::string> margins;
  bool minimumEnabled = true;
  std::vector<std::string> lines;
  bool marginsRefused = false;
  bool commaRefused = false;
  // Must exist before the sheet runs: the misread number opens a message box inside the step, and
  // this answers it and records its text. The refused margins go to the message list instead.
  MessageBoxAnswerer answerer;
  const auto timer = Soon([&] {
    TLPrintPropertySheet* sheet = ActiveSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->SelectPage(1));
    auto* settings = static_cast<DatiLabelDlg*>(sheet->GetPage(1));
    for (unsigned id : {DatiLabelDlg::kPageLeft, DatiLabelDlg::kLabelLeft, DatiLabelDlg::kAcross, DatiLabelDlg::kDown,
                        DatiLabelDlg::kBaseFont, DatiLabelDlg::kMinFont}) {
      margins.push_back(Text(GetDlgItemString(settings, id)));
    }
    // Setting the check mark does not tell the page, so the click is sent as well; the page then
    // disables the minimum font size.
    CheckDlgItem(settings, DatiLabelDlg::kReduceToFit, false);
    settings->EvCommand(DatiLabelDlg::kReduceToFit, settings->GetDlgItem(DatiLabelDlg::kReduceToFit), BN_CLICKED);
    minimumEnabled = settings->GetDlgItem(DatiLabelDlg::kMinFont)->IsWindowEnabled();
    // The two margins take 15 + 6 = 21 cm of the width, which leaves no room for the labels.
    SetDlgItemString(settings, DatiLabelDlg::kPageLeft, CStringW(u"15 cm"));
    SetDlgItemString(settings, DatiLabelDlg::kPageRight, CStringW(u"6 cm"));
    // SelectPage answers false when the present page refuses its input, so trying to leave is
    // enough to test the check without pressing OK.
    marginsRefused = !sheet->SelectPage(2);
    // The decimal mark here is ".": "0,5 cm" was read as half a centimetre.
    SetDlgItemString(settings, DatiLabelDlg::kPageRight, CStringW(u"0,5 cm"));
    commaRefused = !sheet->SelectPage(2);
    // With the right margin at 0 the left one of 15 cm is accepted, and a number without a unit is
    // read too.
    SetDlgItemString(settings, DatiLabelDlg::kPageRight, CStringW(u"0"));
    ASSERT_TRUE(sheet->SelectPage(2));
    auto* compose = static_cast<DisponiCampiLabelDlg*>(sheet->GetPage(2));
    // Starts from an empty layout, so the lines read at the end come from the clicks below alone.
    Click(compose, DisponiCampiLabelDlg::kDeleteAll);
    auto* fields = dynamic_cast<OWL::TListBox*>(compose->GetDlgItem(DisponiCampiLabelDlg::kFields));
    auto* dividers = dynamic_cast<OWL::TListBox*>(compose->GetDlgItem(DisponiCampiLabelDlg::kDividers));
    ASSERT_TRUE(fields != nullptr && dividers != nullptr);
    fields->SetSelIndex(fields->FindExactString(-1, CStringW(u"Name")));
    Click(compose, DisponiCampiLabelDlg::kAddField);
    // Divider 0 is the space and divider 1, used further down, is the line return, as the expected
    // lines show.
    dividers->SetSelIndex(0);
    Click(compose, DisponiCampiLabelDlg::kAddDivider);
    fields->SetSelIndex(fields->FindExactString(-1, CStringW(u"Company")));
    Click(compose, DisponiCampiLabelDlg::kAddField);
    dividers->SetSelIndex(1);
    Click(compose, DisponiCampiLabelDlg::kAddDivider);
    fields->SetSelIndex(fields->FindExactString(-1, CStringW(u"Town")));
    Click(compose, DisponiCampiLabelDlg::kAddField);
    // Town is added twice and the last entry deleted, which leaves it once and shows that deletion
    // takes one entry and not the whole line.
    Click(compose, DisponiCampiLabelDlg::kAddField);
    Click(compose, DisponiCampiLabelDlg::kDeleteLast);
    auto* list = dynamic_cast<OWL::TListBox*>(compose->GetDlgItem(DisponiCampiLabelDlg::kLayout));
    for (int i = 0; list != nullptr && i < list->GetCount(); ++i) lines.push_back(Text(list->GetString(i)));
    sheet->EvCommand(IDCANCEL, nullptr, 0);
  });
  window->EvCommand(CommandIds::kPrintLabel1, nullptr, 0);
  // Lengths are shown with two decimals and their unit, while the grid of 3 by 8 and the font
  // sizes 12 and 8 are plain numbers.
  EXPECT_EQ(margins, (std::vector<std::string>{"0.00 cm", "0.10 cm", "3", "8", "12", "8"}));
  EXPECT_FALSE(minimumEnabled);
  EXPECT_TRUE(marginsRefused);
  EXPECT_TRUE(commaRefused);
  EXPECT_EQ(answerer.texts, (std::vector<std::string>{"\"0,5 cm\" Not read as a number: the decimal mark is \".\", and "
                                                      "another mark may only part the digits before it in groups of "
                                                      "three"}));
  EXPECT_EQ(MessagesSince(before), (std::vector<int>{7827}));
  // The return ends the first line of the list, so Town stands alone on the second.
  EXPECT_EQ(lines, (std::vector<std::string>{"Name<space>Company<return>", "Town"}));
  // The layout was cleared and rebuilt on the page, yet after Cancel the kind still holds the
  // earlier one and the file is not marked as changed.
  EXPECT_TRUE(kind->GetLayout(0).Equals(layoutBefore));
  EXPECT_FALSE(file->IsModified());
}

}  // namespace

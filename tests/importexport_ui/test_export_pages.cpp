// The export option pages in a sheet: each control filled from and copied to
// its field, the enabling rules, file choices relative to the open file, the
// page sizes of the PDF page, the pages of each format's sheet; and the row
// export and import boxes.
#include <QApplication>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../doubleentry/test_doubleentry_support.h"
#include "../reportparams_ui/test_page_support.h"
#include "../shell_ui/test_shell_ui_support.h"
#include "importexport/ConvertTo_Parametri.h"
#include "importexport/ui/DlgDatiTab.h"
#include "importexport/ui/ExportOptionPages.h"
#include "importexport/ui/ImportExportUi.h"
#include "platform/owl/TComboBox.h"
#include "platform/sys/MessageBoxIds.h"
#include "platform/sys/WindowMessages.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/FileDialogData.h"
#include "shell/ui/TLPropertySheet.h"

namespace {

using P = ConvertTo_Parametri;

// The order is part of the contract: the tests cast an enumerator to the index of its page in the
// vector built by RunPages and to the page number given to SelectPage. PdfBase is 4, the fifth
// page created there, so a kind added or moved here needs the same change in that list.
enum class ExportPageKind { HtmlBase, HtmlOptions, XmlBase, ExcelBase, PdfBase, Include };

// A book saved as <dir>/Company.ac2, for the paths relative to it.
class ExportPagesTest : public ::testing::Test, public dbltest::DoubleEntryFixture {
 protected:
  // Saving the book gives it a path inside the temporary folder. The file choice tests need that
  // path, since they compare the dialog's start folder and the shortened names with it.
  void SetUp() override {
    book = Make(TipoCartella(100, 100, 100));
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(book->SaveAs(dbltest::W(dir.File("Company.ac2")), false, false));
  }

  // One page of each kind in a sheet over the record; the step runs inside
  // the modal run with the pages, then the sheet is cancelled.
  void RunPages(const std::function<void(std::vector<ExportOptionPage*>& pages, TLPropertySheet& sheet)>& step) {
    TLPropertySheet sheet(nullptr, CStringW(u"Export"));
    // These pages stand in the order of ExportPageKind. They all point at the one record of the
    // fixture, so a test changes what a page loads by writing to that record.
    std::vector<ExportOptionPage*> pages = {
        new DlgConvertToHtml_Base(&sheet, &record, book),     new DlgConvertToHtml_Options(&sheet, &record, book),
        new DlgConvertToXml_Base(&sheet, &record, book),      new DlgConvertToExcel_Base(&sheet, &record, book),
        new DlgConvertToPdf_Base(&sheet, &record, book, PdfPageSizes()),
        new Dlg_ConvertTo_IncludeBase(&sheet, &record, book),
    };
    // The step is queued before Execute and runs from its event loop. The handle stays in scope
    // until Execute has returned. A failed ASSERT inside the step leaves just the step's own
    // lambda, so the cancel below still runs and the test does not hang.
    const auto timer = Soon([&] {
      // Each page is selected once first, so that every one has been shown before the step reads
      // its controls.
      for (int i = 0; i < sheet.GetPageCount(); ++i) sheet.SelectPage(i);
      step(pages, sheet);
      sheet.EvCommand(IDCANCEL, nullptr, 0);
    });
    sheet.Execute();
  }

  QulCartella* book = nullptr;
  // The pages hold the address of this record. Tests therefore assign new values into it and the
  // pages see them at the next LoadData.
  ConvertTo_Parametri record{1};
};

// The pointer to member lets one loop set and read whichever bool field a row names, so covering
// another check box takes just a new row.
struct ExportFlagCase {
  ExportPageKind page;
  unsigned control;
  bool P::*field;
};

// A control number has meaning only together with its page: 26 is conIntervalloRighe on the four
// base pages but includiStat on the Include page. A field can also appear on two pages, as
// soloColonneVisibili does under 62 on XmlBase and HtmlOptions.
const ExportFlagCase kExportFlagCases[] = {
    {ExportPageKind::HtmlBase, 26, &P::conIntervalloRighe},
    {ExportPageKind::HtmlBase, 31, &P::shellExecute},
    {ExportPageKind::XmlBase, 26, &P::conIntervalloRighe},
    {ExportPageKind::XmlBase, 31, &P::shellExecute},
    {ExportPageKind::XmlBase, 62, &P::soloColonneVisibili},
    {ExportPageKind::XmlBase, 61, &P::includiViewList},
    {ExportPageKind::XmlBase, 67, &P::esportaComeDati},
    {ExportPageKind::ExcelBase, 26, &P::conIntervalloRighe},
    {ExportPageKind::ExcelBase, 31, &P::shellExecute},
    {ExportPageKind::ExcelBase, 70, &P::creaNomiCelle},
    {ExportPageKind::ExcelBase, 71, &P::creaNomiTabelle},
    {ExportPageKind::ExcelBase, 72, &P::usaNomiXML},
    {ExportPageKind::ExcelBase, 73, &P::proteggiTabelle},
    {ExportPageKind::PdfBase, 26, &P::conIntervalloRighe},
    {ExportPageKind::PdfBase, 31, &P::shellExecute},
    {ExportPageKind::PdfBase, 63, &P::numerazionePagineProgressiva},
    {ExportPageKind::PdfBase, 65, &P::conNumeroPagina},
    {ExportPageKind::PdfBase, 66, &P::conData},
    {ExportPageKind::HtmlOptions, 50, &P::useStyleSheet},
    {ExportPageKind::HtmlOptions, 51, &P::useInternalStyleSheet},
    {ExportPageKind::HtmlOptions, 57, &P::embedStyleSheet},
    {ExportPageKind::HtmlOptions, 62, &P::soloColonneVisibili},
    {ExportPageKind::HtmlOptions, 60, &P::conTableBorder},
    {ExportPageKind::HtmlOptions, 59, &P::conTitoliColonne},
    {ExportPageKind::HtmlOptions, 58, &P::conSaltoPagina},
    {ExportPageKind::HtmlOptions, 67, &P::esportaComeDati},
    {ExportPageKind::Include, 27, &P::ricalcolaTutto},
    {ExportPageKind::Include, 26, &P::includiStat},
};

struct ExportTextCase {
  ExportPageKind page;
  unsigned control;
  CStringW P::*field;
};

// The style sheet name is one field behind two controls, 32 on the XML page and 55 on the HTML
// options page, so each needs its own row.
const ExportTextCase kExportTextCases[] = {
    {ExportPageKind::HtmlBase, 20, &P::csFileName},        {ExportPageKind::HtmlBase, 21, &P::csIntestazione1},
    {ExportPageKind::HtmlBase, 22, &P::csIntestazione2},   {ExportPageKind::HtmlBase, 23, &P::csIntestazione3},
    {ExportPageKind::XmlBase, 20, &P::csFileName},         {ExportPageKind::XmlBase, 32, &P::csFileNameStyleSheet},
    {ExportPageKind::ExcelBase, 20, &P::csFileName},       {ExportPageKind::PdfBase, 20, &P::csFileName},
    {ExportPageKind::PdfBase, 21, &P::csIntestazione1},    {ExportPageKind::PdfBase, 22, &P::csIntestazione2},
    {ExportPageKind::PdfBase, 23, &P::csIntestazione3},    {ExportPageKind::HtmlOptions, 55, &P::csFileNameStyleSheet},
};

TEST_F(ExportPagesTest, EachControlLoadsAndSavesItsField) {
  RunPages([&](std::vector<ExportOptionPage*>& pages, TLPropertySheet&) {
    for (const ExportFlagCase& c : kExportFlagCases) {
      ExportOptionPage* page = pages[static_cast<size_t>(c.page)];
      SCOPED_TRACE("page " + std::to_string(static_cast<int>(c.page)) + " control " + std::to_string(c.control));
      // Both start values are tried, since a control stuck in one state would pass with a single
      // value.
      for (bool value : {true, false}) {
        // Starting from a new record keeps values saved by earlier rows from enabling, disabling
        // or filling anything in this one.
        ConvertTo_Parametri fresh(1);
        fresh.*c.field = value;
        record = fresh;
        page->LoadData();
        EXPECT_EQ(IsDlgItemChecked(page, c.control), value);
        // The control is set to the opposite of what was loaded, so the field can change only if
        // SaveData copies it. With value true, the load ticks the box, this clears it and the
        // record must end up false. For control 26 a loaded false also disables the box, yet the
        // state set here is still saved.
        CheckDlgItem(page, c.control, !value);
        ASSERT_TRUE(page->SaveData());
        EXPECT_EQ(record.*c.field, !value);
      }
    }
    for (const ExportTextCase& c : kExportTextCases) {
      ExportOptionPage* page = pages[static_cast<size_t>(c.page)];
      SCOPED_TRACE("page " + std::to_string(static_cast<int>(c.page)) + " control " + std::to_string(c.control));
      record = ConvertTo_Parametri(1);
      // The accented letter shows that text outside ASCII survives the way from the record to the
      // control and back to UTF-8.
      record.*c.field = CStringW(u"before é.txt");
      page->LoadData();
      EXPECT_EQ(Utf8(GetDlgItemString(page, c.control)), "before é.txt");
      // A relative name with a folder in it must come back unchanged, so saving neither resolves
      // nor shortens what was typed.
      SetDlgItemString(page, c.control, CStringW(u"sub/after.txt"));
      ASSERT_TRUE(page->SaveData());
      EXPECT_EQ(Utf8(record.*c.field), "sub/after.txt");
    }
  });
}

TEST_F(ExportPagesTest, SelectionBoxOnlyWithSelectionAndHiddenOnRequest) {
  RunPages([&](std::vector<ExportOptionPage*>& pages, TLPropertySheet& sheet) {
    for (ExportPageKind kind :
         {ExportPageKind::HtmlBase, ExportPageKind::XmlBase, ExportPageKind::ExcelBase, ExportPageKind::PdfBase}) {
      // The visibility checks below need this page in front, because a control on a page that is
      // not shown does not count as visible.
      ASSERT_TRUE(sheet.SelectPage(static_cast<int>(kind)));
      ExportOptionPage* page = pages[static_cast<size_t>(kind)];
      // At load time the flag says whether there is a selection to export: false clears the box
      // and disables it, true ticks and enables it. After SaveData the same flag holds the user's
      // choice, so a later load of a false value disables the box again.
      record.conIntervalloRighe = false;
      page->LoadData();
      EXPECT_FALSE(IsDlgItemChecked(page, 26));
      EXPECT_FALSE(page->GetDlgItem(26)->IsWindowEnabled());
      record.conIntervalloRighe = true;
      page->LoadData();
      EXPECT_TRUE(IsDlgItemChecked(page, 26));
      EXPECT_TRUE(page->GetDlgItem(26)->IsWindowEnabled());
      // Unchecking it exports the whole table.
      CheckDlgItem(page, 26, false);
      page->SaveData();
      EXPECT_FALSE(record.conIntervalloRighe);
      EXPECT_TRUE(page->GetDlgItem(26)->IsWindowVisible());
      // The request is made before LoadData, and the box is expected to be gone after that reload.
      page->SetHideSelection(true);
      page->LoadData();
      EXPECT_FALSE(page->GetDlgItem(26)->IsWindowVisible());
    }
  });
}

TEST_F(ExportPagesTest, StyleSheetChoicesEnableTheExternalGroup) {
  RunPages([&](std::vector<ExportOptionPage*>& pages, TLPropertySheet&) {
    ExportOptionPage* page = pages[static_cast<size_t>(ExportPageKind::HtmlOptions)];
    auto external = [&] {
      std::vector<bool> enabled;
      // Control 55 holds the style sheet's file name, 56 chooses the file and 57 embeds it. The
      // five are expected to switch together, so the states are compared as one list.
      for (unsigned id : {53u, 54u, 55u, 56u, 57u}) enabled.push_back(page->GetDlgItem(id)->IsWindowEnabled());
      return enabled;
    };
    const std::vector<bool> allOn(5, true);
    const std::vector<bool> allOff(5, false);
    record.useStyleSheet = true;
    record.useInternalStyleSheet = false;
    page->LoadData();
    EXPECT_TRUE(page->GetDlgItem(51)->IsWindowEnabled());
    EXPECT_EQ(external(), allOn);

    // CheckDlgItem sets the state and ClickOnPage then delivers the click, as two separate steps.
    // The expected results rely on the click not toggling the box itself: here 51 stays ticked and
    // the external group goes off.
    CheckDlgItem(page, 51, true);
    ClickOnPage(page, 51);
    EXPECT_EQ(external(), allOff);
    EXPECT_TRUE(record.useInternalStyleSheet);  // the click copies the page

    CheckDlgItem(page, 51, false);
    ClickOnPage(page, 51);
    EXPECT_EQ(external(), allOn);
    // Box 50 overrules 51: with 50 cleared, both 51 and the external group are disabled, although
    // 51 is unticked and would by itself leave the group on.
    CheckDlgItem(page, 50, false);
    ClickOnPage(page, 50);
    EXPECT_FALSE(page->GetDlgItem(51)->IsWindowEnabled());
    EXPECT_EQ(external(), allOff);
  });
}

TEST_F(ExportPagesTest, ChosenFilesAreRelativeToTheOpenFile) {
  std::vector<std::string> started;
  std::vector<std::string> extensions;
  std::string chosen;
  RunPages([&](std::vector<ExportOptionPage*>& pages, TLPropertySheet&) {
    for (ExportOptionPage* page : pages) {
      // Replaces the file dialog on every page. It notes the folder, name and extension it was
      // opened with, then answers with whatever chosen holds at that moment, since the variable is
      // captured by reference.
      page->chooseFile = [&](OWL::TWindow*, FileDialogData& data) {
        started.push_back(Utf8(data.InitialDir) + "|" + Utf8(data.GetFileName()));
        extensions.push_back(Utf8(data.DefExt));
        data.SetFileName(dbltest::W(chosen));
        return true;
      };
    }
    ExportOptionPage* html = pages[static_cast<size_t>(ExportPageKind::HtmlBase)];
    record.csFileName = CStringW(u"Company.html");
    html->LoadData();
    // The dialog answers with a full path. As it lies below the book's folder, the page shows just
    // the rest, out/Year.html.
    chosen = dir.File("out/Year.html");
    ClickOnPage(html, 28);
    EXPECT_EQ(Utf8(GetDlgItemString(html, 20)), "out/Year.html");
    EXPECT_EQ(Utf8(record.csFileName), "Company.html");  // only a copy of the page changes it

    ExportOptionPage* options = pages[static_cast<size_t>(ExportPageKind::HtmlOptions)];
    chosen = dir.File("style.css");
    ClickOnPage(options, 56);
    EXPECT_EQ(Utf8(GetDlgItemString(options, 55)), "style.css");

    ExportOptionPage* xml = pages[static_cast<size_t>(ExportPageKind::XmlBase)];
    chosen = dir.File("a.xsl");
    ClickOnPage(xml, 33);
    EXPECT_EQ(Utf8(GetDlgItemString(xml, 32)), "a.xsl");
    for (ExportPageKind kind : {ExportPageKind::XmlBase, ExportPageKind::ExcelBase, ExportPageKind::PdfBase}) {
      // A file outside the book's folder has no such short form, so the full path stays in the
      // control.
      chosen = "/elsewhere/file.out";
      ClickOnPage(pages[static_cast<size_t>(kind)], 28);
      EXPECT_EQ(Utf8(GetDlgItemString(pages[static_cast<size_t>(kind)], 20)), "/elsewhere/file.out");
    }
  });
  // Six clicks open a dialog: HTML file, style sheet, XML style sheet, then the XML, Excel and PDF
  // files. The list of extensions below follows that order.
  ASSERT_EQ(started.size(), 6u);
  // The start folder ends with a slash and the name is the one loaded into the page, before the
  // choice replaced it.
  EXPECT_EQ(started[0], dir.Path() + "/|Company.html");
  EXPECT_EQ(extensions, (std::vector<std::string>{"html", "css", "xsl", "xml", "xls", "pdf"}));
}

TEST_F(ExportPagesTest, PdfPageSizeKeptByItsKey) {
  RunPages([&](std::vector<ExportOptionPage*>& pages, TLPropertySheet&) {
    ExportOptionPage* pdf = pages[static_cast<size_t>(ExportPageKind::PdfBase)];
    record.formatoPagina = CStringW(u"letter");
    pdf->LoadData();
    EXPECT_EQ(PageCombo(pdf, 64)->GetCount(), 2);
    EXPECT_EQ(PageCombo(pdf, 64)->GetSelIndex(), 1);
    // The record is changed behind the page's back, so "letter" can return only if SaveData takes
    // the key from the selected entry, index 1.
    record.formatoPagina = CStringW(u"A4");
    pdf->SaveData();
    EXPECT_EQ(Utf8(record.formatoPagina), "letter");
    // The save above put "letter" back in the record, so finding "A4" afterwards proves that entry
    // 0 was stored by its key.
    ChooseOnPage(pdf, 64, 0);
    pdf->SaveData();
    EXPECT_EQ(Utf8(record.formatoPagina), "A4");
  });
}

TEST_F(ExportPagesTest, PagesOfEachFormatsSheet) {
  struct Case {
    int format;
    bool wholeFile;
    std::vector<int> templates;
  };
  // Expected dialog templates in page order. Template 4045 is added for a whole file, and for
  // format 1 it goes between 4040 and 4041, so the order matters as much as the set. Format 5
  // swaps 4044 for 4045, and format 6 has no page at all for a single table.
  const Case cases[] = {
      {2, true, {4042, 4045}},       {2, false, {4042}},       {3, true, {4043, 4045}}, {3, false, {4043}},
      {1, true, {4040, 4045, 4041}}, {1, false, {4040, 4041}}, {5, true, {4045}},       {5, false, {4044}},
      {6, true, {4045}},             {6, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.format) + (c.wholeFile ? " file" : " table"));
    // A new sheet for each case, as the pages are added to the sheet passed in. It is never
    // executed: the template numbers can be read without showing it.
    TLPropertySheet sheet(nullptr, CStringW(u"Export"));
    ExportSheetRequest request;
    request.file = book;
    request.format = c.format;
    request.wholeFile = c.wholeFile;
    AddExportOptionPages(sheet, request, record);
    std::vector<int> templates;
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
      templates.push_back(static_cast<int>(sheet.GetPage(i)->GetResourceId()));
    }
    EXPECT_EQ(templates, c.templates);
  }
}

// --- The row export and import boxes ---

class RowDialogsTest : public ExportPagesTest {};

TEST_F(RowDialogsTest, ExportBoxFieldsSelectionRuleAndThirdFormat) {
  DefStrutDatiExport settings;
  // The text kind counts from 1 while the combo box counts from 0, so kind 2 must show as entry 1.
  // Choosing entry 2 later must be stored as kind 3.
  settings.csNomeFile = CStringW(u"rows.txt");
  settings.nrTipoTesto = 2;
  settings.soloRigheSelezionate = false;
  settings.conUtf8 = false;
  DlgDatiTabExport box(nullptr, book, settings);
  std::string chosenStart;
  box.chooseFile = [&](OWL::TWindow*, FileDialogData& data) {
    chosenStart = Utf8(data.InitialDir) + "|" + Utf8(data.GetFileName()) + "|" + Utf8(data.DefExt);
    data.SetFileName(dbltest::W(dir.File("exports/rows.txt")));
    return true;
  };
  const auto timer = Soon([&] {
    EXPECT_EQ(Utf8(GetDlgItemString(&box, 31)), "rows.txt");
    EXPECT_EQ(PageCombo(&box, 33)->GetCount(), 3);
    EXPECT_EQ(PageCombo(&box, 33)->GetSelIndex(), 1);
    EXPECT_FALSE(IsDlgItemChecked(&box, 35));
    // With no selected rows in the settings, the box for them is both clear and disabled, the same
    // rule as on the option pages.
    EXPECT_FALSE(box.GetDlgItem(35)->IsWindowEnabled());
    EXPECT_TRUE(IsDlgItemChecked(&box, 38));
    EXPECT_TRUE(IsDlgItemChecked(&box, 37));
    EXPECT_FALSE(IsDlgItemChecked(&box, 36));
    ClickOnPage(&box, 34);
    EXPECT_EQ(Utf8(GetDlgItemString(&box, 31)), "exports/rows.txt");
    ChooseOnPage(&box, 33, 2);
    // Boxes 36 and 37 are moved away from their loaded states, so conUtf8 and conIntestazione
    // below can be right only if OK copies the controls.
    CheckDlgItem(&box, 36, true);
    CheckDlgItem(&box, 37, false);
    box.EvCommand(IDOK, nullptr, 0);
  });
  ASSERT_EQ(box.Execute(), IDOK);
  // The row box passes its extension as a pattern, *.txt, where the option pages pass a bare one
  // such as html.
  EXPECT_EQ(chosenStart, dir.Path() + "/|rows.txt|*.txt");
  EXPECT_EQ(Utf8(box.GetSettings().csNomeFile), "exports/rows.txt");
  EXPECT_EQ(box.GetSettings().nrTipoTesto, 3);
  EXPECT_TRUE(box.GetSettings().conUtf8);
  EXPECT_FALSE(box.GetSettings().conIntestazione);
  EXPECT_FALSE(box.GetSettings().soloRigheSelezionate);
  EXPECT_EQ(Utf8(settings.csNomeFile), "rows.txt");  // the caller's record is a different one
}

TEST_F(RowDialogsTest, ImportClipboardBoxDisablesFileControlsAndCancelKeepsSettings) {
  DefStrutDatiExport settings;
  settings.csNomeFile = CStringW(u"in.txt");
  settings.conAppunti = true;
  settings.nrTipoTesto = 0;
  DlgDatiTabImport box(nullptr, book, settings);
  box.chooseFile = [&](OWL::TWindow*, FileDialogData& data) {
    // The import dialog opens with no name proposed, although the settings carry in.txt.
    EXPECT_TRUE(data.GetFileName().IsEmpty());
    data.SetFileName(dbltest::W(dir.File("other.txt")));
    return true;
  };
  // The file name, its choose button and box 36 make no sense for text from the clipboard, so box
  // 39 switches all three together.
  auto fileControls = [&] {
    return std::vector<bool>{box.GetDlgItem(31)->IsWindowEnabled(), box.GetDlgItem(34)->IsWindowEnabled(),
                             box.GetDlgItem(36)->IsWindowEnabled()};
  };
  const auto timer = Soon([&] {
    EXPECT_EQ(PageCombo(&box, 33)->GetSelIndex(), 0);  // kind 0 selects the first entry
    EXPECT_TRUE(IsDlgItemChecked(&box, 39));
    EXPECT_EQ(fileControls(), std::vector<bool>(3, false));
    CheckDlgItem(&box, 39, false);
    ClickOnPage(&box, 39);
    EXPECT_EQ(fileControls(), std::vector<bool>(3, true));
    CheckDlgItem(&box, 39, true);
    ClickOnPage(&box, 39);
    EXPECT_EQ(fileControls(), std::vector<bool>(3, false));
    // The choose button is disabled at this point, but ClickOnPage still reaches its handler, so
    // the name changes all the same.
    ClickOnPage(&box, 34);
    EXPECT_EQ(Utf8(GetDlgItemString(&box, 31)), dir.File("other.txt"));  // the full path
    box.EvCommand(IDCANCEL, nullptr, 0);
  });
  EXPECT_EQ(box.Execute(), IDCANCEL);
  // The control showed another file when the box was cancelled. Finding in.txt here shows that
  // Cancel copies nothing into the settings.
  EXPECT_EQ(Utf8(box.GetSettings().csNomeFile), "in.txt");
  EXPECT_TRUE(box.GetSettings().conAppunti);
}

}  // namespace

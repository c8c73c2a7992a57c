// The label print command: passes of the sheet until one prints, the
// settings kept (and the file modified) only when the print went through,
// and a PDF of 30 addresses on 3 x 8 labels: 2 pages, names in label order.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../report/test_pdf_support.h"
#include "document/ColonnaList.h"
#include "test_address_book_fixture.h"

using namespace addrtest;

namespace {

// The active table view of the tests.
LabelViewState g_view;
bool g_hasView = false;
bool ReadView(LabelViewState& state) {
  if (!g_hasView) return false;
  state = g_view;
  return true;
}

// A sheet that answers each pass with a scripted step.
class ScriptedSheet : public ILabelPrintHost {
 public:
  using Step = std::function<int(StruStampaEtichette&)>;
  int RunLabelSheet(OWL::TWindow*, const ColonnaList& columns, StruStampaEtichette& settings) override {
    columnCount = columns.GetColumnCount();
    seen.push_back(settings);
    const size_t pass = seen.size() - 1;
    return pass < steps.size() ? steps[pass](settings) : 0;
  }
  std::vector<Step> steps;
  std::vector<StruStampaEtichette> seen;
  int columnCount = 0;
};

class LabelPrint : public AddressBookTest {
 protected:
  LabelPrint() : m_reader(&ReadView), m_host(&sheet) {
    g_view = LabelViewState();
    g_view.table = &Data();
    g_hasView = true;
    file->SetModified(false);
  }
  ~LabelPrint() override { g_hasView = false; }

  ScriptedSheet sheet;

 private:
  ScopedInstall<ActiveTableViewReader> m_reader;
  ScopedInstall<ILabelPrintHost> m_host;
};

TEST_F(LabelPrint, WithoutATableViewNothingIsShown) {
  g_hasView = false;
  EXPECT_FALSE(Kind().PrintLabels(0));
  EXPECT_TRUE(sheet.seen.empty());
  EXPECT_FALSE(Kind().PrintLabels(2));
}

TEST_F(LabelPrint, TheSheetWorksOnTheSetUpAndTheViewsSelection) {
  g_view.selectionStart = 2;
  g_view.selectionEnd = 5;
  g_view.selectionActive = true;
  EXPECT_FALSE(Kind().PrintLabels(1));
  ASSERT_EQ(sheet.seen.size(), 1u);
  const StruStampaEtichette& shown = sheet.seen[0];
  EXPECT_EQ(shown.firstRow, 2);
  EXPECT_EQ(shown.lastRow, 5);
  EXPECT_TRUE(shown.selectedRowsOnly);
  EXPECT_TRUE(shown.layout.Equals(Kind().GetLayout(1)));
  EXPECT_EQ(shown.labelsAcross, 3);
  EXPECT_EQ(sheet.columnCount, Data().GetColumns().GetColumnCount());
}

// Margins that leave no room bring the sheet back on the Page settings page;
// a cancel there drops what the first pass chose.
TEST_F(LabelPrint, MarginsWithoutRoomBringTheSheetBackAndCancelKeepsNothing) {
  const ContCampo before = Kind().GetPrintSettings(0);
  sheet.steps = {[](StruStampaEtichette& s) {
                   s.pageMarginLeft = 3000;
                   s.labelsAcross = 2;
                   return 3;
                 },
                 [](StruStampaEtichette&) { return 0; }};
  EXPECT_FALSE(Kind().PrintLabels(0));
  ASSERT_EQ(sheet.seen.size(), 2u);
  EXPECT_EQ(sheet.seen[1].lastPage, 1);
  EXPECT_EQ(sheet.seen[1].labelsAcross, 2);
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Id(0), 7827);
  EXPECT_TRUE(Kind().GetPrintSettings(0).Equals(before));
  EXPECT_FALSE(file->IsModified());
}

// A font the PDF writer cannot set (above 600 points) and label margins
// wider or higher than the label (every label would print blank) bring the
// sheet back on the Page settings page with a message naming the fault;
// nothing is written and a cancel there keeps nothing.
TEST_F(LabelPrint, FontAbove600PointsAndMarginsWiderThanTheLabelAreRefused) {
  struct Case {
    const char* name;
    std::function<void(StruStampaEtichette&)> set;
    int message;
    const char* text;
  };
  const Case cases[] = {
      {"base font of 601 points", [](StruStampaEtichette& s) { s.baseFontSize = 601; }, 20100,
       "The font size of the labels must be from 1 to 600 points"},
      {"smallest font of 700 points", [](StruStampaEtichette& s) { s.minFontSize = 700; }, 20100,
       "The font size of the labels must be from 1 to 600 points"},
      {"left and right label margins wider than a third of the page",
       [](StruStampaEtichette& s) {
         s.labelsAcross = 3;
         s.labelMarginLeft = 400;
         s.labelMarginRight = 400;
       },
       20101, "The label margins leave no room for the text of the labels"},
      {"top and bottom label margins higher than one of eight labels",
       [](StruStampaEtichette& s) {
         s.labelsDown = 8;
         s.labelMarginTop = 200;
         s.labelMarginBottom = 200;
       },
       20101, "The label margins leave no room for the text of the labels"},
  };
  savetest::TempDir dir;
  const std::string path = dir / "customers.ac2";
  ASSERT_TRUE(file->SaveAs(W(path), true, false));
  FillNames(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    file->SetModified(false);
    messages.Clear();
    const ContCampo before = Kind().GetPrintSettings(0);
    sheet.seen.clear();
    sheet.steps = {[&c](StruStampaEtichette& s) {
                     c.set(s);
                     return 3;  // PDF
                   },
                   [](StruStampaEtichette&) { return 0; }};
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    const bool printed = Kind().PrintLabels(0);
    std::filesystem::current_path(previous);
    EXPECT_FALSE(printed);
    ASSERT_EQ(sheet.seen.size(), 2u);
    EXPECT_EQ(sheet.seen[1].lastPage, 1);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Id(0), c.message);
    EXPECT_EQ(messages.Text(0), c.text);
    EXPECT_FALSE(std::filesystem::exists(dir / "customers.Labels.pdf"));
    EXPECT_TRUE(Kind().GetPrintSettings(0).Equals(before));
    EXPECT_FALSE(file->IsModified());
  }

  // 600 points is the largest font the PDF takes (the names overflow their
  // labels: that warning only, without its question).
  sheet.seen.clear();
  messages.Clear();
  sheet.steps = {[](StruStampaEtichette& s) {
    s.baseFontSize = 600;
    s.labelsAcross = 1;
    s.labelsDown = 1;
    s.warnTextExceeds = false;
    return 3;
  }};
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  const bool printed = Kind().PrintLabels(0);
  std::filesystem::current_path(previous);
  EXPECT_TRUE(printed);
  for (size_t i = 0; i < messages.Count(); ++i) EXPECT_EQ(messages.Id(i), 7829);
  EXPECT_TRUE(std::filesystem::exists(dir / "customers.Labels.pdf"));
}

TEST_F(LabelPrint, EmptyLayoutPrintsNothingButKeepsTheSettings) {
  Kind().SetLayout(0, ContCampo());
  FillNames(3);
  sheet.steps = {[](StruStampaEtichette& s) {
    s.labelsDown = 5;
    return 3;
  }};
  EXPECT_TRUE(Kind().PrintLabels(0));
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Id(0), 7826);
  StruStampaEtichette kept;
  kept.LoadFromRecord(Kind().GetPrintSettings(0), 0);
  EXPECT_EQ(kept.labelsDown, 5);
  EXPECT_TRUE(file->IsModified());
}

TEST_F(LabelPrint, ThirtyAddressesMakeATwoPagePdfInLabelOrder) {
  savetest::TempDir dir;
  const std::string path = dir / "customers.ac2";
  ASSERT_TRUE(file->SaveAs(W(path), true, false));
  FillNames(30);
  file->SetModified(false);
  StruStampaEtichette layout;
  layout.AddLayoutItem(kName);
  Kind().SetLayout(1, layout.layout);
  sheet.steps = {[](StruStampaEtichette& s) {
    s.lastPage = 2;
    return 3;  // PDF
  }};
  // The export is saved beside the working folder under the file's name.
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  const bool printed = Kind().PrintLabels(1);
  std::filesystem::current_path(previous);
  ASSERT_TRUE(printed);
  const std::string pdf = dir / "customers.Labels.pdf";
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_EQ(pdftest::PdfPageCount(pdf), 2);
  // The names in label order, 24 on the first page and 6 on the second.
  const std::string text = pdftest::PdfLayoutText(pdf);
  EXPECT_EQ(pdftest::NumberedWords(text, "Name "), pdftest::Numbered("Name ", 30)) << text;
  const size_t pageBreak = text.find('\f');
  ASSERT_NE(pageBreak, std::string::npos);
  EXPECT_LT(text.find("Name 24"), pageBreak);
  EXPECT_GT(text.find("Name 25"), pageBreak);
  // The page shown last is kept with the set-up.
  StruStampaEtichette kept;
  kept.LoadFromRecord(Kind().GetPrintSettings(1), 0);
  EXPECT_EQ(kept.lastPage, 2);
  EXPECT_TRUE(file->IsModified());
}

}  // namespace

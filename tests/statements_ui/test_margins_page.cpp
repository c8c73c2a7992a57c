// The margins page in a property sheet: margins shown in centimetres and
// stored in whole millimetres (a comma read as the decimal point), the
// refusal of a negative margin, and a page never shown leaving the record.
#include <QApplication>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../reportparams_ui/test_page_support.h"
#include "../shell_ui/test_shell_ui_support.h"
#include "platform/sys/MessageBoxIds.h"
#include "reportparams/MarginiStampa.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/TLPropertyPage.h"
#include "shell/ui/TLPropertySheet.h"
#include "statements/ui/Dlg_ReportMargini.h"
#include "../common/TestText.h"

namespace {

using Page = Dlg_ReportMargini;

using testtext::W;

class MarginsPageTest : public ::testing::Test {
 protected:
  // A sheet with a plain page first and the margins page second; the step
  // acts inside the run and ends it.
  int Run(bool showMargins, const std::function<void(TLPropertySheet&)>& step) {
    TLPropertySheet sheet(nullptr, W("Enhanced balance sheet"));
    new TLPropertyPage(&sheet, Page::kTemplate, W("Other"));
    page = new Page(&sheet, &margins);
    const auto timer = Soon([&] {
      if (showMargins) sheet.SelectPage(1);
      step(sheet);
    });
    return sheet.Execute();
  }
  std::string Shown(unsigned id) { return Utf8(GetDlgItemString(page, id)); }

  MarginiStampa margins;  // 25, 20, 25, 20 mm, header and footer 10 mm
  Page* page = nullptr;
};

TEST_F(MarginsPageTest, ShowsCentimetres) {
  margins.SetFieldInt(MarginiStampa::kFooter, 155);  // 15.5 mm
  std::vector<std::string> shown;
  bool shrink = false;
  EXPECT_EQ(Run(true,
                [&](TLPropertySheet& sheet) {
                  for (unsigned id : {Page::kTop, Page::kBottom, Page::kLeft, Page::kRight, Page::kHeader,
                                      Page::kFooter})
                    shown.push_back(Shown(id));
                  shrink = IsDlgItemChecked(page, Page::kShrink);
                  sheet.EvCommand(IDCANCEL, nullptr, 0);
                }),
            IDCANCEL);
  EXPECT_EQ(shown, (std::vector<std::string>{"2.50 cm", "2.00 cm", "2.50 cm", "2.00 cm", "1.00 cm", "1.55 cm"}));
  EXPECT_TRUE(shrink);
}

TEST_F(MarginsPageTest, TypedCentimetresBecomeWholeMillimetres) {
  struct Case {
    const char* typed;
    int tenths;  // the stored field: whole millimetres as tenths
  };
  const Case cases[] = {
      {"2", 200},   {"1.55", 150},   {"1.5cm", 150},  {" 2 CM ", 200},
      {"0", 0},     {"", 0},         {"3.09 cm", 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    margins = MarginiStampa();
    EXPECT_EQ(Run(true,
                  [&](TLPropertySheet& sheet) {
                    SetDlgItemString(page, Page::kTop, W(c.typed));
                    SetDlgItemString(page, Page::kFooter, W(c.typed));
                    CheckDlgItem(page, Page::kShrink, false);
                    sheet.PerformOk();
                  }),
              IDOK);
    EXPECT_EQ(margins.GetFieldInt(MarginiStampa::kTop), c.tenths);
    EXPECT_EQ(margins.GetFieldInt(MarginiStampa::kFooter), c.tenths);
    EXPECT_EQ(margins.GetFieldInt(MarginiStampa::kBottom), 200);
    EXPECT_FALSE(margins.GetShrinkToPrintable());
  }
  // 1.55 is shown as 1.50 the next time.
  margins = MarginiStampa();
  std::string again;
  Run(true, [&](TLPropertySheet& sheet) {
    SetDlgItemString(page, Page::kLeft, W("1.55"));
    sheet.PerformOk();
  });
  Run(true, [&](TLPropertySheet& sheet) {
    again = Shown(Page::kLeft);
    sheet.EvCommand(IDCANCEL, nullptr, 0);
  });
  EXPECT_EQ(again, "1.50 cm");
}

// A negative margin, or one that is no length as a number is typed (here
// the decimal mark is "."), keeps the page with the message, twice: on
// leaving the page and on OK.
TEST_F(MarginsPageTest, ANegativeMarginOrOneThatIsNoLengthKeepsThePage) {
  struct Case {
    const char* typed;
    const char* message;
  };
  const Case cases[] = {
      {"-1.5", "-1.5 : Lower value has reached minimum allowed"},
      {"1,5", "\"1,5\" Not read as a number: the decimal mark is \".\", and another mark may only part the digits "
              "before it in groups of three"},
      {"12 mm", "\"12 mm\" Not read as a number: the decimal mark is \".\", and another mark may only part the "
                "digits before it in groups of three"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    margins = MarginiStampa();
    MessageBoxAnswerer boxes;
    bool left = true;
    EXPECT_EQ(Run(true,
                  [&](TLPropertySheet& sheet) {
                    SetDlgItemString(page, Page::kRight, W(c.typed));
                    SetDlgItemString(page, Page::kTop, W("3"));
                    left = sheet.SelectPage(0);
                    sheet.PerformOk();
                    sheet.EvCommand(IDCANCEL, nullptr, 0);
                  }),
              IDCANCEL);
    EXPECT_FALSE(left);
    EXPECT_EQ(boxes.texts, (std::vector<std::string>{c.message, c.message}));
    EXPECT_EQ(margins.GetFieldInt(MarginiStampa::kRight), 200);
    EXPECT_EQ(margins.GetFieldInt(MarginiStampa::kTop), 250);  // nothing stored
  }
}

TEST_F(MarginsPageTest, PageNeverShownLeavesTheRecord) {
  margins.SetFieldInt(MarginiStampa::kTop, 123);  // 12.3 mm, not whole millimetres
  const CStringW before = margins;
  bool created = true;
  EXPECT_EQ(Run(false,
                [&](TLPropertySheet& sheet) {
                  created = page->IsWindow();
                  sheet.PerformOk();
                }),
            IDOK);
  EXPECT_FALSE(created);
  EXPECT_EQ(Utf8(margins), Utf8(before));
}

TEST_F(MarginsPageTest, HelpShowsTheMarginsTopic) {
  HelpRequests help;
  Run(true, [&](TLPropertySheet& sheet) {
    sheet.EvCommand(TLPropertySheet::kHelpButton, nullptr, 0);
    sheet.EvCommand(IDCANCEL, nullptr, 0);
  });
  EXPECT_EQ(help.LastTopic(), "2282?hds=Enhanced+balance+sheet+-+Margins");
}

}  // namespace

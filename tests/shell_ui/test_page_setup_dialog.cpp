// The page-setup dialog of a table view: what it shows for a page setup, what
// OK stores (margins in hundredths, the zoom kept between 30 and 300 with its
// sign from the shrink box, every flag), Cancel, and the refusal of a
// negative margin that keeps the dialog open.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_shell_ui_support.h"
#include "platform/sys/MessageBoxIds.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/DlgDefTabStampa.h"

namespace {

using Dlg = DlgDefTabStampa;

// Reads a control's text back as UTF-8, so that the checks can compare it with plain string
// literals.
std::string Item(const OWL::TDialog& dialog, unsigned id) { return Utf8(GetDlgItemString(&dialog, id)); }
void Type(OWL::TDialog& dialog, unsigned id, const char* text) {
  SetDlgItemString(&dialog, id, CStringW::FromStdUtf8(text));
}

// The boxes in the order of the flags of DefTabStampa.
const std::vector<unsigned>& FlagBoxes() {
  // Position i here stands for flag i. The first test compares the boxes by position with the
  // flags that Sample sets by number, so a new flag needs its box at the same place in this list.
  static const std::vector<unsigned> boxes{Dlg::kFileHeader, Dlg::kTableHeader, Dlg::kAutotext,
                                           Dlg::kColumnHeaders, Dlg::kPageNumbers, Dlg::kPrintTime,
                                           Dlg::kPrintDate, Dlg::kRowNumbers, Dlg::kGrid,
                                           Dlg::kLargeFont, Dlg::kPageBreak, Dlg::kAsOnScreen};
  return boxes;
}

// The setup that each test starts from. The margins are hundredths of a centimetre and differ from
// one another, so a mix-up of two boxes shows: 205 appears as "2.05 cm". Zoom -80 means 80 percent
// with the shrink-to-width box checked. The flags divisible by three are set: 0, 3, 6 and 9.
DefTabStampa Sample() {
  DefTabStampa setup;
  setup.SetHeaderLeft(CStringW(u"Company Ltd"));
  setup.SetHeaderRight(CStringW(u"Year 2024"));
  setup.SetMargin(DefTabStampa::kLeft, 150);
  setup.SetMargin(DefTabStampa::kRight, 0);
  setup.SetMargin(DefTabStampa::kTop, 205);
  setup.SetMargin(DefTabStampa::kBottom, 1000);
  setup.SetZoom(-80);
  setup.SetLandscape(true);
  setup.SetShrinkToPrintableArea(false);
  for (int flag = 0; flag < DefTabStampa::kFlagCount; ++flag) setup.SetFlag(flag, flag % 3 == 0);
  return setup;
}

TEST(DlgDefTabStampa, ShowsThePageSetupUnderTheViewsName) {
  const DefTabStampa setup = Sample();
  Dlg dialog(nullptr, setup, CStringW(u"Base"));
  std::vector<std::string> texts;
  std::vector<bool> boxes;
  // Starts as true, so the check for false below also fails if the step never ran.
  bool standardVisible = true;
  // The step is set up before Execute, because Execute returns only once the dialog closes, and it
  // is the button press at the end of the step that closes it.
  const auto step = Soon([&] {
    texts.push_back(Utf8(dialog.GetWindowText()));
    for (unsigned id : {Dlg::kHeaderLeft, Dlg::kHeaderRight, Dlg::kMarginLeft, Dlg::kMarginRight, Dlg::kMarginTop,
                        Dlg::kMarginBottom, Dlg::kZoom}) {
      texts.push_back(Item(dialog, id));
    }
    for (unsigned id : FlagBoxes()) boxes.push_back(dialog.IsItemChecked(id));
    for (unsigned id : {Dlg::kShrinkToWidth, Dlg::kShrinkToPrintable, Dlg::kLandscape}) {
      boxes.push_back(dialog.IsItemChecked(id));
    }
    standardVisible = dialog.GetDlgItem(Dlg::kStandardValues)->IsWindowVisible();
    PressDlgButton(dialog, IDCANCEL);
  });
  EXPECT_EQ(dialog.Execute(), IDCANCEL);
  EXPECT_EQ(texts, (std::vector<std::string>{"Page Setup [Base]", "Company Ltd", "Year 2024", "1.50 cm", "0.00 cm",
                                             "2.05 cm", "10.00 cm", "80"}));
  // Twelve flags in the order of FlagBoxes, then shrink to width (checked because the zoom is
  // negative), shrink to printable area and landscape.
  EXPECT_EQ(boxes, (std::vector<bool>{true, false, false, true, false, false, true, false, false, true, false, false,
                                      true, false, true}));
  EXPECT_FALSE(standardVisible);
  EXPECT_EQ(dialog.GetHelpTopic(), 2235);
}

TEST(DlgDefTabStampa, OkStoresWhatWasTypedAndShowsItTheNextTime) {
  const DefTabStampa setup = Sample();
  Dlg dialog(nullptr, setup, CStringW(u"Print"));
  const auto step = Soon([&] {
    Type(dialog, Dlg::kHeaderLeft, "Left");
    Type(dialog, Dlg::kHeaderRight, "");
    // The margins are typed in three forms: without a unit, with a space before it and without the
    // space. The bottom margin is not touched, so its displayed "10.00 cm" has to read back as
    // 1000.
    Type(dialog, Dlg::kMarginLeft, "2");
    Type(dialog, Dlg::kMarginRight, "0.125 cm");
    Type(dialog, Dlg::kMarginTop, "1.5cm");
    // Above the upper limit, so 300 is stored; it is positive because the shrink box is cleared
    // next.
    Type(dialog, Dlg::kZoom, "500");
    dialog.CheckItem(Dlg::kShrinkToWidth, false);
    // Inverts each box, so the flags not divisible by three end up set.
    for (unsigned id : FlagBoxes()) dialog.CheckItem(id, !dialog.IsItemChecked(id));
    dialog.CheckItem(Dlg::kLandscape, false);
    dialog.CheckItem(Dlg::kShrinkToPrintable, true);
    PressDlgButton(dialog, IDOK);
  });
  ASSERT_EQ(dialog.Execute(), IDOK);
  const DefTabStampa& stored = dialog.GetPageSetup();
  EXPECT_EQ(Utf8(stored.GetHeaderLeft()), "Left");
  EXPECT_EQ(Utf8(stored.GetHeaderRight()), "");
  EXPECT_EQ(stored.GetMargin(DefTabStampa::kLeft), 200);
  EXPECT_EQ(stored.GetMargin(DefTabStampa::kRight), 12);  // half to even
  EXPECT_EQ(stored.GetMargin(DefTabStampa::kTop), 150);
  EXPECT_EQ(stored.GetMargin(DefTabStampa::kBottom), 1000);  // left as shown
  EXPECT_EQ(stored.GetZoom(), 300);
  EXPECT_FALSE(stored.IsLandscape());
  EXPECT_TRUE(stored.IsShrinkToPrintableArea());
  for (int flag = 0; flag < DefTabStampa::kFlagCount; ++flag) EXPECT_EQ(stored.GetFlag(flag), flag % 3 != 0) << flag;

  // The next run shows what was stored.
  Dlg again(nullptr, stored, CStringW(u"Print"));
  std::vector<std::string> shown;
  // The right margin shows 0.12, not the typed 0.125, since only whole hundredths are kept: 12.5
  // became 12.
  const auto next = Soon([&] {
    for (unsigned id : {Dlg::kMarginLeft, Dlg::kMarginRight, Dlg::kZoom}) shown.push_back(Item(again, id));
    // The box takes the zoom without a sign; checking shrink to width turns the 80 into a stored
    // -80.
    Type(again, Dlg::kZoom, "80");
    again.CheckItem(Dlg::kShrinkToWidth, true);
    PressDlgButton(again, IDOK);
  });
  ASSERT_EQ(again.Execute(), IDOK);
  EXPECT_EQ(shown, (std::vector<std::string>{"2.00 cm", "0.12 cm", "300"}));
  EXPECT_EQ(again.GetPageSetup().GetZoom(), -80);
}

TEST(DlgDefTabStampa, CancelAfterChangesLeavesThePageSetup) {
  const DefTabStampa setup = Sample();
  Dlg dialog(nullptr, setup, CStringW(u"Base"));
  const auto step = Soon([&] {
    Type(dialog, Dlg::kHeaderLeft, "Changed");
    Type(dialog, Dlg::kMarginLeft, "5");
    // Below the lower limit of 30, yet no value from this step may reach the setup, neither as
    // typed nor adjusted.
    Type(dialog, Dlg::kZoom, "10");
    for (unsigned id : FlagBoxes()) dialog.CheckItem(id, true);
    PressDlgButton(dialog, IDCANCEL);
  });
  EXPECT_EQ(dialog.Execute(), IDCANCEL);
  EXPECT_TRUE(dialog.GetPageSetup() == setup);
}

TEST(DlgDefTabStampa, NegativeMarginIsRefusedAndTheDialogStaysOpen) {
  const DefTabStampa setup = Sample();
  Dlg dialog(nullptr, setup, CStringW(u"Base"));
  // Lives outside the step, so the collected texts and captions can still be checked after
  // Execute.
  MessageBoxAnswerer answerer;
  bool openAfterRefusal = false;
  std::string focused;
  const auto step = Soon([&] {
    Type(dialog, Dlg::kMarginTop, "-1.00 cm");
    Type(dialog, Dlg::kZoom, "120");
    PressDlgButton(dialog, IDOK);
    // Has to be read between the two presses of OK, as the second one closes the dialog.
    openAfterRefusal = dialog.IsWindowVisible();
    // Holds the text of the top margin box after the refusal.
    focused = Item(dialog, Dlg::kMarginTop);
    Type(dialog, Dlg::kMarginTop, "1.00 cm");
    PressDlgButton(dialog, IDOK);
  });
  ASSERT_EQ(dialog.Execute(), IDOK);
  EXPECT_TRUE(openAfterRefusal);
  EXPECT_EQ(focused, "-1.00 cm");  // the entry stays as typed
  // Exactly one message: the first OK was refused once and the second, with a valid margin, raised
  // none.
  EXPECT_EQ(answerer.texts, std::vector<std::string>{"New value non valid for this field"});
  EXPECT_EQ(answerer.captions, std::vector<std::string>{"Error"});
  EXPECT_EQ(dialog.GetPageSetup().GetMargin(DefTabStampa::kTop), 100);
  // The zoom typed before the refusal survives it, and the sign comes from the shrink box, still
  // checked from the sample's -80.
  EXPECT_EQ(dialog.GetPageSetup().GetZoom(), -120);
}

}  // namespace

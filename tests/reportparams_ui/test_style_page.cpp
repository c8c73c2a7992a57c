// The style page in a property sheet: the stored style chosen (style 0
// too) with its parameters, an unknown style number kept, the colour sample,
// "Default", the colour dialog with its custom colours kept for the next
// run, and the general options written on OK.
#include <QApplication>
#include <QColor>
#include <QColorDialog>
#include <QListWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../shell_ui/test_shell_ui_support.h"
#include "test_page_support.h"
#include "platform/owl/TComboBox.h"
#include "platform/sys/MessageBoxIds.h"
#include "platform/sys/WindowMessages.h"
#include "reportparams/DatiStileReport.h"
#include "reportparams/IStyleBuilder.h"
#include "reportparams/StyleParameter.h"
#include "reportparams/ui/Dlg_ReportStile.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/TLPropertySheet.h"
#include "../common/TestText.h"

namespace {

using Page = Dlg_ReportStile;

using testtext::W;

// Drives the style page in a modal sheet over one style object, which the fixture fills with the
// built-in styles and a small test style. Run makes a new sheet and page each time, and the step
// acts on them from a timer while Execute blocks. Changes to a parameter land in the style's
// builder, so a second Run in the same test starts from what the first one left. A dialog opened
// by a click blocks in its turn, so its answer is always scheduled before that click.
constexpr int kTestStyle = 9;
constexpr int kBackground = 1;
constexpr int kRule = 2;

// A style with a colour and a border whose defaults are empty.
class TestStyle : public IStyleBuilder {
 public:
  TestStyle() {
    AddParameter(kBackground, W("Background"), u"", StyleParameter::kColour);
    AddParameter(kRule, W("Rule"), u"", StyleParameter::kBorder);
    AddParameter(3, W("Note"), u"x", StyleParameter::kText);  // not offered
    // The current values differ from the empty defaults, so "Default" has something to undo.
    SetParameter(kBackground, W("#ff0000"));
    SetParameter(kRule, W("2px solid"));
  }
};

class StylePageTest : public ::testing::Test {
 protected:
  StylePageTest() {
    // GoogleTest makes a new fixture for each test, so parameter changes do not pass from one test
    // to the next.
    style.RegisterBuiltInStyles();
    style.RegisterBuilder(kTestStyle, std::make_unique<TestStyle>());
  }
  int Run(const std::function<void(TLPropertySheet&)>& step) {
    TLPropertySheet sheet(nullptr, W("Enhanced balance sheet"));
    page = new Page(&sheet, &style, W("Style"));
    // The step must close the sheet itself, with OK or Cancel; otherwise Execute would not return.
    const auto timer = Soon([&] { step(sheet); });
    return sheet.Execute();
  }
  OWL::TComboBox* Combo(unsigned id) { return PageCombo(page, id); }
  void Choose(unsigned id, int index) { ChooseOnPage(page, id, index); }
  void Click(unsigned id) { ClickOnPage(page, id); }
  std::vector<std::string> Items(unsigned id) {
    std::vector<std::string> items;
    for (int i = 0; i < Combo(id)->GetCount(); ++i) items.push_back(Utf8(GetListItemText(Combo(id), i)));
    return items;
  }
  bool Enabled(unsigned id) { return page->GetDlgItem(id)->IsWindowEnabled(); }
  bool Visible(unsigned id) { return page->GetDlgItem(id)->IsWindowVisible(); }
  // Reads the builder and not the page, so it can be used after the sheet has closed.
  std::string Value(int parameter) { return Utf8(style.GetBuilder(kTestStyle)->GetParameter(parameter)); }

  DatiStileReport style;
  Page* page = nullptr;
};

TEST_F(StylePageTest, StyleZeroIsChosenWithItsParametersAndKept) {
  style.selectedStyle = DatiStileReport::kShangai;
  // Starts at -1, the index for no selection, because the expected index is 0 and a start at 0
  // would prove nothing.
  int chosen = -1;
  std::vector<std::string> parameters;
  std::string value;
  EXPECT_EQ(Run([&](TLPropertySheet& sheet) {
              chosen = Combo(Page::kStyle)->GetSelIndex();
              parameters = Items(Page::kParameter);
              value = Utf8(GetDlgItemString(page, Page::kValue));
              sheet.PerformOk();
            }),
            IDOK);
  EXPECT_EQ(chosen, 0);
  // The font family and the header alignment of style 0, by name.
  ASSERT_EQ(parameters.size(), 2u);
  // Strictly ascending, so the parameters are listed by name and the two names differ.
  EXPECT_LT(parameters[0], parameters[1]);
  // The first parameter is shown with its value.
  std::string expected = "none";
  // The list gives only names while the builder keeps its parameters by number, so the expected
  // value is looked up by name.
  for (const auto& [id, parameter] : style.GetBuilder(0)->GetParameters()) {
    if (Utf8(parameter.name) == parameters[0]) expected = Utf8(parameter.value);
  }
  EXPECT_EQ(value, expected);
  // Rules out that the comparison above passed with two empty texts.
  EXPECT_FALSE(value.empty());
  EXPECT_EQ(style.selectedStyle, DatiStileReport::kShangai);
}

// A stored number no style has: nothing chosen, no parameters offered, and
// OK keeps the number.
TEST_F(StylePageTest, UnknownStyleNumberIsKept) {
  style.selectedStyle = 42;
  // The starting values are again the opposite of those expected, so each must be set by the step.
  int chosen = 0;
  int parameters = -1;
  bool changeEnabled = true;
  bool defaultEnabled = true;
  EXPECT_EQ(Run([&](TLPropertySheet& sheet) {
              chosen = Combo(Page::kStyle)->GetSelIndex();
              parameters = Combo(Page::kParameter)->GetCount();
              changeEnabled = Enabled(Page::kChange);
              defaultEnabled = Enabled(Page::kDefault);
              sheet.PerformOk();
            }),
            IDOK);
  EXPECT_EQ(chosen, -1);
  EXPECT_EQ(parameters, 0);
  EXPECT_FALSE(changeEnabled);
  EXPECT_FALSE(defaultEnabled);
  // With nothing chosen the index is -1; OK must not store that, or any other style, over the 42.
  EXPECT_EQ(style.selectedStyle, 42);
}

TEST_F(StylePageTest, ColourSampleAndDefault) {
  style.selectedStyle = kTestStyle;
  std::vector<std::string> parameters;
  uint32_t sample = 0;
  bool valueShown = true;
  bool sampleShown = false;
  uint32_t sampleAfterDefault = 0;
  std::string ruleShown;
  EXPECT_EQ(Run([&](TLPropertySheet& sheet) {
              parameters = Items(Page::kParameter);
              sample = page->GetSampleColour();
              // The value field and the colour sample take turns: a colour shows the sample and
              // hides the field.
              valueShown = Visible(Page::kValue);
              sampleShown = Visible(Page::kColourSample);
              Click(Page::kDefault);
              // Read before OK, so "Default" must act at once on the page.
              sampleAfterDefault = page->GetSampleColour();
              Choose(Page::kParameter, 1);  // "Rule"
              ruleShown = Utf8(GetDlgItemString(page, Page::kValue));
              // "Default" works on the parameter chosen at that moment, which is now "Rule"; the
              // first click reset "Background".
              Click(Page::kDefault);
              sheet.PerformOk();
            }),
            IDOK);
  EXPECT_EQ(parameters, (std::vector<std::string>{"Background", "Rule"}));
  EXPECT_EQ(sample, 0x0000FFu);  // red, 0x00BBGGRR
  EXPECT_FALSE(valueShown);
  EXPECT_TRUE(sampleShown);
  EXPECT_EQ(sampleAfterDefault, StyleParameter::kNoColour);  // an empty colour paints nothing
  EXPECT_EQ(ruleShown, "2px solid");
  EXPECT_EQ(Value(kBackground), "");
  EXPECT_EQ(Value(kRule), "");
  EXPECT_EQ(style.selectedStyle, kTestStyle);
}

TEST_F(StylePageTest, GeneralOptionsAreWrittenOnOk) {
  style.selectedStyle = DatiStileReport::kNewYork;
  style.zoom = 100;
  // The orientation is stored twice, as a text and as an index; after the choice below the text is
  // "landscape" and the index 2 has become 0.
  style.orientation = W("auto");
  style.removeBaseFormatting = true;
  style.selectedOrientation = 2;
  std::string zoomShown;
  EXPECT_EQ(Run([&](TLPropertySheet& sheet) {
              // Read before the field is overwritten, so it shows the stored 100 and not the typed
              // 80.
              zoomShown = Utf8(GetDlgItemString(page, Page::kZoom));
              Choose(Page::kStyle, 0);
              Choose(Page::kOrientation, 1);  // "landscape"
              SetDlgItemString(page, Page::kZoom, W("80"));
              // The two checks and the zoom are changed without a notification, so the page has to
              // read them on OK.
              CheckDlgItem(page, Page::kIgnoreFormatting, false);
              CheckDlgItem(page, Page::kPrintErrors, true);
              sheet.PerformOk();
            }),
            IDOK);
  EXPECT_EQ(zoomShown, "100");
  EXPECT_EQ(style.selectedStyle, 0);
  EXPECT_EQ(Utf8(style.orientation), "landscape");
  EXPECT_EQ(style.selectedOrientation, 0);
  EXPECT_EQ(style.zoom, 80);
  EXPECT_FALSE(style.removeBaseFormatting);
  EXPECT_TRUE(style.printErrorMessages);
}

TEST_F(StylePageTest, ZoomWithoutDigitsIsZero) {
  EXPECT_EQ(Run([&](TLPropertySheet& sheet) {
              // Text without a number neither keeps the sheet open nor preserves the former zoom;
              // OK stores 0.
              SetDlgItemString(page, Page::kZoom, W("abc"));
              sheet.PerformOk();
            }),
            IDOK);
  EXPECT_EQ(style.zoom, 0);
}

// The colour dialog gives the parameter its colour; the custom colours the
// user set come back in the next run, whatever else used the dialog meanwhile.
TEST_F(StylePageTest, ColourDialogAndItsCustomColours) {
  style.selectedStyle = kTestStyle;
  const QColor custom(0x12, 0x34, 0x56);
  // Held outside the lambda, because the timer must still exist after answer has returned; a
  // second call replaces it.
  std::unique_ptr<QTimer> dialogTimer;
  QColor offeredFirst;
  QColor customAgain;
  auto answer = [&](const std::function<void(QColorDialog*)>& act) {
    // The sheet is itself modal, so the condition waits until the active modal widget is a colour
    // dialog. The callback runs after answer has returned and its parameter is gone, which is why
    // act is captured by copy.
    dialogTimer = WhenReady([] { return qobject_cast<QColorDialog*>(QApplication::activeModalWidget()) != nullptr; },
                            [act] {
                              auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
                              act(dialog);
                            });
  };
  std::string shown;
  EXPECT_EQ(Run([&](TLPropertySheet& sheet) {
              answer([&](QColorDialog* dialog) {
                // The dialog must open on the parameter's current colour, #ff0000.
                offeredFirst = dialog->currentColor();
                // Qt keeps one set of custom colours for all colour dialogs of the program, so
                // this slot outlives the dialog.
                QColorDialog::setCustomColor(3, custom);
                dialog->setCurrentColor(QColor(0x10, 0x20, 0x30));
                dialog->accept();
              });
              Click(Page::kChange);
              // Click returns only when the dialog has closed, so the sample already carries the
              // new colour as text.
              shown = Utf8(GetDlgItemString(page, Page::kColourSample));
              sheet.PerformOk();
            }),
            IDOK);
  EXPECT_EQ(offeredFirst, QColor(0xff, 0, 0));
  EXPECT_EQ(Value(kBackground), "#102030");
  EXPECT_EQ(shown, "#102030");

  // Overwrites the shared slot between the runs. The second run can find the first colour again
  // only if it was kept elsewhere and put back before the dialog opens.
  QColorDialog::setCustomColor(3, QColor(Qt::white));  // another user of the dialog
  EXPECT_EQ(Run([&](TLPropertySheet& sheet) {
              answer([&](QColorDialog* dialog) {
                customAgain = QColorDialog::customColor(3);
                dialog->reject();
              });
              Click(Page::kChange);
              sheet.EvCommand(IDCANCEL, nullptr, 0);
            }),
            IDCANCEL);
  EXPECT_EQ(customAgain, custom);
  EXPECT_EQ(Value(kBackground), "#102030");  // the dialog was cancelled
}

// "Change..." on a border offers the borders in a list titled with the
// parameter's name; the chosen key becomes the value, Cancel keeps it.
TEST_F(StylePageTest, BorderChosenFromTheList) {
  style.selectedStyle = kTestStyle;
  std::unique_ptr<QTimer> boxTimer;
  std::string title;
  std::vector<std::string> offered;
  int preselected = -1;
  std::string shown;
  auto answer = [&](bool choose) {
    // choose is copied because the callback runs after answer has returned; the other captures are
    // locals of the test and outlive both runs.
    boxTimer = WhenReady(
        [] {
          QWidget* modal = QApplication::activeModalWidget();
          return modal != nullptr && modal->findChild<QListWidget*>() != nullptr;
        },
        [&, choose] {
          QWidget* box = QApplication::activeModalWidget();
          auto* list = box->findChild<QListWidget*>();
          title = box->windowTitle().toStdString();
          // The callback runs once in each of the two runs, so the entries of the first must not
          // remain.
          offered.clear();
          for (int i = 0; i < list->count(); ++i) offered.push_back(list->item(i)->text().toStdString());
          preselected = list->currentRow();
          if (!choose) {
            box->close();
            return;
          }
          list->setCurrentRow(2);
          // The signal is emitted directly in place of a mouse double-click; the row is made
          // current first, so that the selection and the signal name the same item.
          emit list->itemDoubleClicked(list->item(2));
        });
  };
  EXPECT_EQ(Run([&](TLPropertySheet& sheet) {
              Choose(Page::kParameter, 1);  // "Rule", "2px solid"
              answer(true);
              Click(Page::kChange);
              shown = Utf8(GetDlgItemString(page, Page::kValue));
              sheet.PerformOk();
            }),
            IDOK);
  EXPECT_EQ(title, "Rule");
  EXPECT_EQ(offered, (std::vector<std::string>{"solid 1px", "solid 2px", "dashed", "dotted", "double",
                                               "double-strong", "none"}));
  // The list shows labels while the parameter stores keys: the value "2px solid" preselects row 1,
  // labelled "solid 2px".
  EXPECT_EQ(preselected, 1);
  EXPECT_EQ(shown, "dashed");
  EXPECT_EQ(Value(kRule), "dashed");

  EXPECT_EQ(Run([&](TLPropertySheet& sheet) {
              // The page is new in this run and starts on the first parameter, so "Rule" has to be
              // chosen again.
              Choose(Page::kParameter, 1);
              answer(false);
              Click(Page::kChange);
              sheet.PerformOk();
            }),
            IDOK);
  // The sheet was closed with OK, so the value is unchanged because the list was cancelled.
  EXPECT_EQ(Value(kRule), "dashed");
}

}  // namespace

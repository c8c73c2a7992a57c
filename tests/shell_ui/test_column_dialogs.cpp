// The two column dialogs of a view: "Basic field data" stays open on an empty
// or taken name with the message and closes once the name is corrected;
// "Display columns" closes on OK with what the controls hold. A number the
// user types in either (a bound of a number column, a width) is read as a
// cell reads a typed number: one that is not keeps the dialog open.
#include <QComboBox>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_shell_ui_support.h"
#include "document/ColonnaList.h"
#include "document/FieldNameCheck.h"
#include "foundation/TextStyleFlags.h"
#include "platform/sys/MessageBoxIds.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/DlgColDatiVis.h"
#include "shell/ui/DlgColDefDati.h"
#include "../common/TestText.h"

namespace {

using testtext::W;
void Type(OWL::TDialog& dialog, unsigned id, const char* text) { SetDlgItemString(&dialog, id, W(text)); }
std::string Item(const OWL::TDialog& dialog, unsigned id) { return Utf8(GetDlgItemString(&dialog, id)); }
QComboBox* Combo(OWL::TDialog& dialog, unsigned id) { return static_cast<QComboBox*>(dialog.GetDlgItem(id)->GetHandle()); }

Colonna Field(const char* name, int id, int type = TipoDato::kText) {
  Colonna column(W(name), id, TipoDato(type), 400);
  column.SetName(W(name), true);
  return column;
}

// A view with Date, Description and Amount (ids 1010 to 1012).
ColonnaList View() {
  ColonnaList view;
  view.AddColumn(Field("Date", 1010, TipoDato::kDate));
  view.AddColumn(Field("Description", 1011));
  view.AddColumn(Field("Amount", 1012, TipoDato::kAmount));
  return view;
}

TEST(FieldNameCheck, EmptyOrTakenNamesAreRefused) {
  const ColonnaList view = View();
  struct Case {
    const char* name;
    const char* xmlName;
    int id;
    bool acceptable;
  };
  const Case cases[] = {
      {"Notes", "Notes", 4096, true},
      {"", "", 4096, false},
      {"Amount", "Amount", 4096, false},          // another field's name
      {"Notes", "Amount", 4096, false},           // another field's XML name
      {"amount", "amount", 4096, true},           // case counts
      {"Amount", "Amount", 1012, true},           // the field itself keeps its name
      {"Description", "Notes", 1012, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "/" + c.xmlName);
    Colonna edited = Field("x", c.id);
    edited.SetNameAsIs(W(c.name));
    edited.SetIdAsIs(W(c.xmlName));
    EXPECT_EQ(IsFieldNameAcceptable(view, edited), c.acceptable);
  }
}

TEST(DlgColDefDati, TakenNameKeepsTheDialogOpenUntilCorrected) {
  const ColonnaList view = View();
  Colonna added = Field("", 4096);
  DlgColDefDati dialog(nullptr, added, true, view);
  MessageBoxAnswerer answerer;
  std::vector<std::string> shown;
  std::vector<bool> openAfter;
  const auto step = Soon([&] {
    shown = {Utf8(dialog.GetWindowText()), Item(dialog, DlgColDefDati::kFieldNumber),
             Combo(dialog, DlgColDefDati::kType)->currentText().toStdString()};
    PressDlgButton(dialog, IDOK);  // empty name
    openAfter.push_back(dialog.IsWindowVisible());
    Type(dialog, DlgColDefDati::kName, "Amount");
    Type(dialog, DlgColDefDati::kMaxLength, "20");
    PressDlgButton(dialog, IDOK);  // taken
    openAfter.push_back(dialog.IsWindowVisible());
    shown.push_back(Item(dialog, DlgColDefDati::kName));  // as typed
    Type(dialog, DlgColDefDati::kName, "Notes");
    Combo(dialog, DlgColDefDati::kType)->setCurrentIndex(TipoDato::kAmount);
    Type(dialog, DlgColDefDati::kDecimals, "3");
    Type(dialog, DlgColDefDati::kMaxValue, "1000");
    dialog.CheckItem(DlgColDefDati::kAllCaps, true);
    PressDlgButton(dialog, IDOK);
  });
  ASSERT_EQ(dialog.Execute(), IDOK);
  EXPECT_EQ(shown, (std::vector<std::string>{"Basic field data", "4096", "Text", "Amount"}));
  EXPECT_EQ(openAfter, (std::vector<bool>{true, true}));
  EXPECT_EQ(answerer.texts, (std::vector<std::string>(2, "Empty field name, or already exists")));
  EXPECT_EQ(answerer.captions, (std::vector<std::string>(2, "Error")));
  const Colonna& stored = dialog.GetColumn();
  EXPECT_EQ(Utf8(stored.GetName()), "Notes");
  EXPECT_EQ(Utf8(stored.GetId()), "Notes");
  EXPECT_EQ(Utf8(stored.GetHeader1()), "Notes");  // a new field's header and description
  EXPECT_EQ(Utf8(stored.GetDescription()), "Notes");
  EXPECT_EQ(stored.GetType(), TipoDato::kAmount);
  EXPECT_EQ(stored.GetTipoDato().GetMaxLength(), 20);
  EXPECT_EQ(stored.GetTipoDato().GetDecimals(), 3);
  EXPECT_EQ(Utf8(stored.GetTipoDato().GetMaxValue()), "1000");
  EXPECT_TRUE(stored.GetTipoDato().IsUpperCase());
  EXPECT_EQ(dialog.GetHelpTopic(), 2221);
}

// Under a decimal comma a number column's bounds show with a comma and are
// typed with one: "1.05" (the grouping mark out of place) keeps the dialog
// open with the message, "1.000" is a thousand, "0,5" a half; the stored
// bounds keep the form of the file.
TEST(DlgColDefDati, ABoundOfANumberColumnIsReadAsACellReadsATypedNumber) {
  const ScopedLocaleInfo locale(CommaLocale());
  const ColonnaList view = View();
  Colonna amount = *view.GetColumnAt(2);
  TipoDato type = amount.GetTipoDato();
  type.SetMaxValue(W("2500.75"));
  amount.SetTipoDato(type);
  DlgColDefDati dialog(nullptr, amount, false, view);
  MessageBoxAnswerer answerer;
  std::string shown;
  std::vector<bool> openAfter;
  const auto step = Soon([&] {
    shown = Item(dialog, DlgColDefDati::kMaxValue);
    for (const char* refused : {"1.05", "1,2,3", "12 EUR"}) {
      Type(dialog, DlgColDefDati::kMaxValue, refused);
      PressDlgButton(dialog, IDOK);
      openAfter.push_back(dialog.IsWindowVisible());
    }
    Type(dialog, DlgColDefDati::kMaxValue, "1.000");
    Type(dialog, DlgColDefDati::kMinValue, "0,5");
    PressDlgButton(dialog, IDOK);
  });
  ASSERT_EQ(dialog.Execute(), IDOK);
  EXPECT_EQ(shown, "2500,75");
  EXPECT_EQ(openAfter, (std::vector<bool>{true, true, true}));
  const std::string message =
      " Not read as a number: the decimal mark is \",\", and another mark may only part the digits before it in "
      "groups of three";
  EXPECT_EQ(answerer.texts,
            (std::vector<std::string>{"\"1.05\"" + message, "\"1,2,3\"" + message, "\"12 EUR\"" + message}));
  EXPECT_EQ(Utf8(dialog.GetColumn().GetTipoDato().GetMaxValue()), "1000");
  EXPECT_EQ(Utf8(dialog.GetColumn().GetTipoDato().GetMinValue()), "0.5");
}

TEST(DlgColDefDati, SystemFieldShowsItsDataDisabled) {
  const ColonnaList view = View();
  Colonna amount = *view.GetColumnAt(2);
  amount.SetSystem(true);
  DlgColDefDati dialog(nullptr, amount, false, view);
  std::vector<bool> enabled;
  std::string name;
  const auto step = Soon([&] {
    for (unsigned id : {DlgColDefDati::kName, DlgColDefDati::kXmlName, DlgColDefDati::kType, DlgColDefDati::kAllCaps}) {
      enabled.push_back(dialog.GetDlgItem(id)->IsWindowEnabled());
    }
    name = Item(dialog, DlgColDefDati::kName);
    PressDlgButton(dialog, IDOK);  // its own name is no clash
  });
  EXPECT_EQ(dialog.Execute(), IDOK);
  EXPECT_EQ(enabled, (std::vector<bool>{false, false, false, false}));
  EXPECT_EQ(name, "Amount");
}

TEST(DlgColDatiVis, OkClosesWithWhatTheControlsHoldOnceTheWidthIsALength) {
  Colonna column = Field("Amount", 1012, TipoDato::kAmount);
  column.SetHeader1(W("Amount"));
  column.SetFormat(W("#,##0.00"));
  column.SetWidth(250);
  column.SetAlignment(1);
  column.SetSystemProtected(true);
  DlgColDatiVis dialog(nullptr, column);
  std::vector<std::string> shown;
  bool nameEnabled = true;
  bool protectedEnabled = true;
  bool protectedChecked = false;
  bool openAfterComma = false;
  MessageBoxAnswerer answerer;
  const auto step = Soon([&] {
    shown = {Utf8(dialog.GetWindowText()), Item(dialog, DlgColDatiVis::kName), Utf8(dialog.GetFormatText()),
             Item(dialog, DlgColDatiVis::kWidth),
             Combo(dialog, DlgColDatiVis::kAlignment)->currentText().toStdString(),
             Combo(dialog, DlgColDatiVis::kStyle)->currentText().toStdString()};
    nameEnabled = dialog.GetDlgItem(DlgColDatiVis::kName)->IsWindowEnabled();
    protectedEnabled = dialog.GetDlgItem(DlgColDatiVis::kProtected)->IsWindowEnabled();
    protectedChecked = dialog.IsItemChecked(DlgColDatiVis::kProtected);
    // An empty header is taken; a width with a comma where the decimal mark
    // is "." is not (it was read as 3.5 cm).
    Type(dialog, DlgColDatiVis::kHeader, "");
    Type(dialog, DlgColDatiVis::kHeader2, "in CHF");
    dialog.SetFormatText(W("0.000"));
    Type(dialog, DlgColDatiVis::kWidth, "3,5 cm");
    PressDlgButton(dialog, IDOK);
    openAfterComma = dialog.IsWindowVisible();
    Type(dialog, DlgColDatiVis::kWidth, "3.5 cm");
    Combo(dialog, DlgColDatiVis::kAlignment)->setCurrentIndex(2);
    Combo(dialog, DlgColDatiVis::kStyle)->setCurrentIndex(2);
    dialog.CheckItem(DlgColDatiVis::kVisible, false);
    dialog.CheckItem(DlgColDatiVis::kExcludeFromPrint, true);
    PressDlgButton(dialog, IDOK);
  });
  ASSERT_EQ(dialog.Execute(), IDOK);
  EXPECT_EQ(shown, (std::vector<std::string>{"Display columns", "Amount", "#,##0.00", "2.50 cm", "Right",
                                             "Default style"}));
  EXPECT_TRUE(openAfterComma);
  EXPECT_EQ(answerer.texts, (std::vector<std::string>{"\"3,5 cm\" Not read as a number: the decimal mark is \".\", "
                                                      "and another mark may only part the digits before it in groups "
                                                      "of three"}));
  EXPECT_FALSE(nameEnabled);
  EXPECT_FALSE(protectedEnabled);
  EXPECT_TRUE(protectedChecked);
  const Colonna& stored = dialog.GetColumn();
  EXPECT_EQ(Utf8(stored.GetHeader1()), "");
  EXPECT_EQ(Utf8(stored.GetHeader2()), "in CHF");
  EXPECT_EQ(Utf8(stored.GetFormat()), "0.000");
  EXPECT_EQ(stored.GetWidth(), 350);
  EXPECT_EQ(stored.GetAlignment(), 2);
  EXPECT_EQ(stored.GetStyle(), MakeTextStyle(80, true, false));  // "8 points Bold"
  EXPECT_FALSE(stored.IsVisible());
  EXPECT_TRUE(stored.IsExcludeFromPrint());
  EXPECT_TRUE(stored.IsProtected());
  EXPECT_EQ(Utf8(stored.GetName()), "Amount");
  EXPECT_EQ(dialog.GetHelpTopic(), 2220);
}

}  // namespace

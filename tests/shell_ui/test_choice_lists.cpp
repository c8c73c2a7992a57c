// Choice lists in list boxes and combo boxes: which items FillCombo selects,
// free text for keys that match nothing, and reading choices back.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_shell_ui_support.h"
#include "foundation/ListaContCampo.h"
#include "platform/owl/TComboBox.h"
#include "platform/owl/TListBox.h"
#include "platform/owl/TWindow.h"
#include "shell/ui/ChoiceLists.h"

namespace {

// key, text, sort key, mark
struct Choice {
  const char16_t* key;
  const char16_t* text;
  const char16_t* sort;
  bool marked;
};

// Builds records as the choice functions read them: key in field 1, text in field 3, sort key in
// field 4. The mark is written only when set, so an unmarked record has an empty mark field.
ListaContCampo MakeList(const std::vector<Choice>& choices) {
  ListaContCampo list;
  for (const Choice& choice : choices) {
    ContCampo record;
    record.SetField(1, CStringW(choice.key));
    record.SetField(3, CStringW(choice.text));
    record.SetField(4, CStringW(choice.sort));
    if (choice.marked) record.SetField(kChoiceMarkField, CStringW(u"1"));
    list.Append(record);
  }
  return list;
}

// The stored order R, G, B differs from the sort order G, B, R, so a test can tell whether sorting
// took place.
const std::vector<Choice> kColours = {
    {u"R", u"Red", u"3", false}, {u"G", u"Green", u"1", false}, {u"B", u"Blue", u"2", false}};

class ChoiceListTest : public ::testing::Test {
 protected:
  // The controls need a created parent; the assertion ends the test here if there is none.
  void SetUp() override { ASSERT_TRUE(m_parent.Create()); }

  // The parent owns the control, so most tests leave it undeleted. Style 0 gives a list with
  // single selection.
  OWL::TListBox* MakeListBox(uint32_t style = 0) {
    auto* list = new OWL::TListBox(&m_parent, 10, 0, 0, 100, 100, style);
    list->Create();
    return list;
  }
  OWL::TComboBox* MakeCombo(uint32_t style) {
    auto* combo = new OWL::TComboBox(&m_parent, 11, 0, 0, 100, 100, style);
    combo->Create();
    return combo;
  }

  // Gives the indexes for single and multiple selection alike, and an empty vector when nothing is
  // selected.
  static std::vector<int> Selected(const OWL::TListBox* list) { return list->GetSelIndexes(); }

  OWL::TWindow m_parent{nullptr};
};

}  // namespace

TEST_F(ChoiceListTest, FillComboSelectsByKey) {
  struct Case {
    const char* name;
    const char16_t* key;
    std::vector<int> selected;
  };
  const Case cases[] = {
      {"empty key selects the first item", u"", {0}},
      {"matching key selects its item", u"B", {2}},
      {"key matching nothing selects nothing", u"X", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OWL::TListBox* list = MakeListBox();
    ListaContCampo choices = MakeList(kColours);
    // Without sorting, Red stays first although Green has the lowest sort key.
    FillCombo(list, choices, CStringW(c.key), false);
    ASSERT_EQ(list->GetCount(), 3);
    EXPECT_EQ(Utf8(list->GetString(0)), "Red");
    EXPECT_EQ(Selected(list), c.selected);
    // Removes the control before the next case makes another with the same id; deleting a child
    // also takes it off its parent.
    delete list;
  }
}

TEST_F(ChoiceListTest, FillComboSortsByField4WhenAsked) {
  OWL::TComboBox* combo = MakeCombo(CBS_DROPDOWNLIST);
  ListaContCampo choices = MakeList(kColours);
  FillCombo(combo, choices, CStringW(u"R"), true);
  ASSERT_EQ(combo->GetCount(), 3);
  EXPECT_EQ(Utf8(combo->GetString(0)), "Green");
  EXPECT_EQ(Utf8(combo->GetString(1)), "Blue");
  EXPECT_EQ(Utf8(combo->GetString(2)), "Red");
  // The key is looked up after the sort: R was record 0 and is now item 2.
  EXPECT_EQ(combo->GetSelIndex(), 2);
  EXPECT_EQ(Utf8(choices.GetText(0)), "G");  // the list itself is sorted, so items and records agree
}

TEST_F(ChoiceListTest, FillComboOnMarkedListSelectsMarksAndNotTheKey) {
  OWL::TListBox* list = MakeListBox(LBS_MULTIPLESEL);
  ListaContCampo choices =
      MakeList({{u"R", u"Red", u"3", true}, {u"G", u"Green", u"1", false}, {u"B", u"Blue", u"2", true}});
  // One marked record is enough to make the marks decide; the key G is then ignored and item 1
  // stays unselected.
  FillCombo(list, choices, CStringW(u"G"), false);
  EXPECT_EQ(Selected(list), (std::vector<int>{0, 2}));
}

TEST_F(ChoiceListTest, FillComboAndSelectShowsUnknownKeyAsFreeText) {
  OWL::TComboBox* combo = MakeCombo(CBS_DROPDOWN);
  ListaContCampo choices = MakeList(kColours);
  // A key that matches no record goes into the edit field as typed text, with no item selected.
  FillComboAndSelect(combo, choices, CStringW(u"Purple"), false);
  EXPECT_EQ(combo->GetSelIndex(), -1);
  EXPECT_EQ(Utf8(combo->GetText()), "Purple");
  // Starting from -1 shows that GetEditSel really wrote the values; 0 and 0 mean a caret at the
  // start with no text highlighted.
  int start = -1;
  int end = -1;
  combo->GetEditSel(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 0);

  OWL::TComboBox* other = MakeCombo(CBS_DROPDOWN);
  FillComboAndSelect(other, choices, CStringW(u"   "), false);  // blanks only: no free text
  EXPECT_EQ(other->GetSelIndex(), -1);
  EXPECT_EQ(Utf8(other->GetText()), "");
}

TEST_F(ChoiceListTest, GetComboChoiceAnswersKeysAndTypedText) {
  OWL::TComboBox* combo = MakeCombo(CBS_DROPDOWN);
  ListaContCampo choices = MakeList(kColours);
  FillCombo(combo, choices, CStringW(), false);
  // The empty key selected the first item, so its key is returned, not the visible text "Red".
  EXPECT_EQ(Utf8(GetComboChoice(combo, choices, true)), "R");

  // Typed text that matches no key: strict mode, the true argument, answers empty, and the other
  // mode returns the text itself.
  combo->SetText(CStringW(u"Teal"));
  EXPECT_EQ(Utf8(GetComboChoice(combo, choices, true)), "");
  EXPECT_EQ(Utf8(GetComboChoice(combo, choices, false)), "Teal");

  combo->SetText(CStringW(u"G"));  // a typed key is taken in strict mode too
  EXPECT_EQ(Utf8(GetComboChoice(combo, choices, true)), "G");
}

TEST_F(ChoiceListTest, SelectComboByKeyClearsSelectionForUnknownKey) {
  OWL::TComboBox* combo = MakeCombo(CBS_DROPDOWN);
  ListaContCampo choices = MakeList(kColours);
  FillCombo(combo, choices, CStringW(u"R"), false);
  SelectComboByKey(combo, choices, CStringW(u"B"));
  EXPECT_EQ(combo->GetSelIndex(), 2);
  // An unknown key does more than clear the selection: in an editable combo it also appears as
  // text.
  SelectComboByKey(combo, choices, CStringW(u"Z9"));
  EXPECT_EQ(combo->GetSelIndex(), -1);
  EXPECT_EQ(Utf8(combo->GetText()), "Z9");
}

TEST_F(ChoiceListTest, ReadListSelectionMarksSelectedItemsOnly) {
  OWL::TListBox* list = MakeListBox(LBS_MULTIPLESEL);
  ListaContCampo choices = MakeList({{u"R", u"Red", u"3", true}, {u"G", u"Green", u"1", false}, {u"B", u"Blue", u"2", false}});
  FillCombo(list, choices, CStringW(), false);
  // FillCombo selected item 0 from its mark; taking that back checks that reading can clear a mark
  // as well as set one.
  list->SetSel(0, false);
  list->SetSel(1, true);
  list->SetSel(2, true);
  // Writes the marks of all three records from the control: R loses its mark, G and B gain one.
  ReadListSelection(list, choices);
  EXPECT_EQ(Utf8(choices.GetAt(0)->GetField(kChoiceMarkField)), "");
  EXPECT_EQ(Utf8(choices.GetAt(1)->GetField(kChoiceMarkField)), "1");
  EXPECT_EQ(Utf8(choices.GetAt(2)->GetField(kChoiceMarkField)), "1");
}

TEST_F(ChoiceListTest, RefreshListSelectionAppliesMarks) {
  OWL::TListBox* list = MakeListBox(LBS_MULTIPLESEL);
  ListaContCampo choices = MakeList(kColours);
  FillCombo(list, choices, CStringW(), false);
  // Changes the record only; the control still has item 0 selected, from the empty key, until the
  // refresh.
  choices.GetAt(1)->SetField(kChoiceMarkField, CStringW(u"1"));
  // The marks replace the old selection, so item 0 is dropped. With a mark present the empty key
  // does not select the first item.
  RefreshListSelection(list, choices, CStringW());
  EXPECT_EQ(Selected(list), (std::vector<int>{1}));
}

TEST_F(ChoiceListTest, NullControlsAreAllowed) {
  ListaContCampo choices = MakeList(kColours);
  // Sorting is requested here on purpose: had it run, G would be first.
  FillCombo(nullptr, choices, CStringW(), true);
  EXPECT_EQ(Utf8(choices.GetText(0)), "R");  // nothing done, not even the sort
  EXPECT_EQ(Utf8(GetComboChoice(nullptr, choices, false)), "");
  EXPECT_EQ(Utf8(ReadListSelection(nullptr, choices)), "");
}

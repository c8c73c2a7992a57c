// The texts page: key/value pairs of two records edited with Add, Modify,
// Remove and "Value = Key", the entry still typed stored on OK, keys in sort
// order, fixed keys; and the list-choice page.
#include <QAbstractButton>
#include <QListWidget>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "foundation/ContCampo.h"
#include "platform/owl/TListBox.h"
#include "platform/sys/MessageBoxIds.h"
#include "shell/ui/PP_ChiaveTesto.h"
#include "shell/ui/PP_InputBoxLista.h"
#include "shell/ui/TLPropertySheet.h"
#include "test_shell_ui_support.h"

namespace {

using Page = PP_ChiaveTesto;

// Fields not listed stay unset, so two records built here may end at different fields, as when a
// second key has no value yet.
ContCampo Record(std::initializer_list<std::pair<int, const char16_t*>> fields) {
  ContCampo record;
  for (const auto& [key, text] : fields) record.SetField(key, CStringW(text));
  return record;
}

// "key=value|" for each field of the records.
std::string Pairs(const ContCampo& keys, const ContCampo& values) {
  std::string out;
  // Runs to the higher of the two last fields, so a key or value left behind in just one record
  // still appears, as "=text|" or "key=|", and fails the comparison.
  const int last = std::max(keys.GetHighestKey(), values.GetHighestKey());
  for (int n = 1; n <= last; ++n) out += Utf8(keys.GetField(n)) + "=" + Utf8(values.GetField(n)) + "|";
  return out;
}

// Replaces both entry fields without pressing a button. The tests read the button states straight
// afterwards, so the page has to follow the text while it is being set.
void Type(Page& page, const char* key, const char* value) {
  page.GetDlgItem(Page::kKeyEdit)->SetWindowText(CStringW::FromStdUtf8(key));
  page.GetDlgItem(Page::kValueEdit)->SetWindowText(CStringW::FromStdUtf8(value));
}

// The click is handled before this returns, so a test can read the outcome on its next line. Qt
// ignores click() on a disabled button: pressing one that is off shows up as an unchanged list.
// The cast is unchecked, so the id must belong to a button.
void Press(OWL::TDialog& window, unsigned id) {
  static_cast<QAbstractButton*>(window.GetDlgItem(id)->GetHandle())->click();
}

bool Enabled(Page& page, unsigned id) { return page.GetDlgItem(id)->IsWindowEnabled(); }
bool Shown(Page& page, unsigned id) { return page.GetDlgItem(id)->IsWindowVisible(); }

// "AMR": which of Add, Modify, Remove are enabled ("-" for off).
std::string Buttons(Page& page) {
  std::string state;
  state += Enabled(page, Page::kAdd) ? 'A' : '-';
  state += Enabled(page, Page::kModify) ? 'M' : '-';
  state += Enabled(page, Page::kRemove) ? 'R' : '-';
  return state;
}

// The cast is unchecked and holds because kList is the page's list box.
OWL::TListBox* List(Page& page) { return static_cast<OWL::TListBox*>(page.GetDlgItem(Page::kList)); }

// The list's texts, "|" after each.
std::string Shown(Page& page) {
  std::string out;
  for (int i = 0; i < List(page)->GetCount(); ++i) out += Utf8(List(page)->GetString(i)) + "|";
  return out;
}

// Runs a sheet with the texts page; the step acts on the page, then OK.
int RunTexts(ContCampo& keys, ContCampo& values, const std::function<void(Page&)>& setUp,
             const std::function<void(Page&)>& step) {
  // The sheet is a local and the page gets it as parent, so the page may be used up to the end of
  // Execute but not after this function returns.
  TLPropertySheet sheet(nullptr, CStringW(u"File properties"));
  auto* page = new Page(&sheet, &keys, &values);
  // The flags are set before Execute shows the page, so it already fills its list and buttons by
  // them.
  setUp(*page);
  // The step has to be scheduled first because Execute blocks until the sheet closes. The captures
  // by reference are good since everything captured outlives that call, and the timer is held in a
  // local for the same span.
  const auto timer = Soon([&] {
    step(*page);
    // Ends the Execute below with IDOK, after storing whatever the step left typed.
    sheet.PerformOk();
  });
  return sheet.Execute();
}

}  // namespace

TEST(TextsPage, AddModifyRemoveAndValueEqualsKeyFollowTheTypedEntry) {
  ContCampo keys = Record({{1, u"Name"}, {2, u"City"}, {3, u"Zip"}});
  ContCampo values = Record({{1, u"Miller"}, {2, u"Bern"}, {3, u"3000"}});
  std::string first, typedNew, typedOther, typedSame, afterAdd, afterRemove;
  const int result = RunTexts(
      keys, values, [](Page& page) { page.keysEditable = true; },
      [&](Page& page) {
        // With nothing typed yet the key field already holds the first pair's key, Name.
        first = Shown(page) + " " + Utf8(page.GetDlgItem(Page::kKeyEdit)->GetWindowText());
        // Phone is not in the list, so Add alone is on.
        Type(page, "Phone", "031");
        typedNew = Buttons(page);
        Press(page, Page::kAdd);
        afterAdd = Shown(page);
        // Name exists with the value Miller; a known key with another value turns on Modify alone.
        Type(page, "Name", "Smith");
        typedOther = Buttons(page);
        Press(page, Page::kModify);
        // Key and value both match a stored pair, so there is nothing to add or modify and Remove
        // alone is on.
        Type(page, "City", "Bern");
        typedSame = Buttons(page);
        Press(page, Page::kRemove);
        afterRemove = Shown(page);
        // City was at index 1 until the Remove above; the list is now Name, Zip, Phone.
        List(page)->SetSelIndex(1);  // Zip
        Press(page, Page::kValueIsKey);
      });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(first, "Name \tMiller|City \tBern|Zip \t3000| Name");
  EXPECT_EQ(typedNew, "A--");
  EXPECT_EQ(afterAdd, "Name \tMiller|City \tBern|Zip \t3000|Phone \t031|");
  EXPECT_EQ(typedOther, "-M-");
  EXPECT_EQ(typedSame, "--R");
  EXPECT_EQ(afterRemove, "Name \tSmith|Zip \t3000|Phone \t031|");
  // The pairs after City moved up one field.
  EXPECT_EQ(Pairs(keys, values), "Name=Smith|Zip=Zip|Phone=031|");
}

// Add is not pressed: OK alone appends Country as field 2 and leaves Name in field 1.
TEST(TextsPage, AnEntryTypedButNotAddedIsStoredOnOk) {
  ContCampo keys = Record({{1, u"Name"}});
  ContCampo values = Record({{1, u"Miller"}});
  EXPECT_EQ(RunTexts(
                keys, values, [](Page& page) { page.keysEditable = true; },
                [](Page& page) { Type(page, "Country", "CH"); }),
            IDOK);
  EXPECT_EQ(Pairs(keys, values), "Name=Miller|Country=CH|");
}

TEST(TextsPage, SortedKeysAreShownAndStoredInOrder) {
  ContCampo keys = Record({{1, u"Zip"}, {2, u"City"}, {3, u"Name"}});
  ContCampo values = Record({{1, u"3000"}, {2, u"Bern"}, {3, u"Miller"}});
  std::string shown;
  EXPECT_EQ(RunTexts(
                keys, values,
                [](Page& page) {
                  page.keysEditable = true;
                  // The records start as Zip, City, Name. On OK both are rewritten in key order,
                  // so Zip goes from field 1 to field 4 and its value 3000 moves along with it.
                  page.sorted = true;
                },
                [&](Page& page) {
                  Type(page, "Address", "Main St");
                  Press(page, Page::kAdd);
                  shown = Shown(page);
                }),
            IDOK);
  EXPECT_EQ(shown, "Address \tMain St|City \tBern|Name \tMiller|Zip \t3000|");
  EXPECT_EQ(Pairs(keys, values), "Address=Main St|City=Bern|Name=Miller|Zip=3000|");
}

TEST(TextsPage, FixedKeysOnlyLetTheValuesChange) {
  ContCampo keys = Record({{1, u"Title"}, {2, u"Subtitle"}});
  ContCampo values = Record({{1, u"Balance"}});
  // Each flag starts as the opposite of what is expected, so a step that did not run fails the
  // test.
  bool keyEditable = true, addShown = true, removeShown = true, modifyShown = false;
  EXPECT_EQ(RunTexts(
                keys, values, [](Page&) {},
                [&](Page& page) {
                  keyEditable = page.GetDlgItem(Page::kKeyEdit)->IsWindowEnabled();
                  addShown = Shown(page, Page::kAdd);
                  removeShown = Shown(page, Page::kRemove);
                  modifyShown = Shown(page, Page::kModify);
                  List(page)->SetSelIndex(1);
                  // The selection change is reported by hand, as if the user had picked the row,
                  // so that the page has Subtitle as its entry before the new value is put in.
                  page.EvCommand(Page::kList, page.GetDlgItem(Page::kList), LBN_SELCHANGE);
                  page.GetDlgItem(Page::kValueEdit)->SetWindowText(CStringW(u"2026"));
                  Press(page, Page::kModify);
                }),
            IDOK);
  EXPECT_FALSE(keyEditable);
  EXPECT_FALSE(addShown);
  EXPECT_FALSE(removeShown);
  EXPECT_TRUE(modifyShown);
  EXPECT_EQ(Pairs(keys, values), "Title=Balance|Subtitle=2026|");
}

TEST(ListChoicePage, PreselectsTheKeyAndADoubleClickChoosesAndClosesTheSheet) {
  TLPropertySheet sheet(nullptr, CStringW(u"Choose"));
  auto* page = new PP_InputBoxLista(&sheet, CStringW(u"Account"));
  for (const char16_t* key : {u"1000", u"1020", u"2000"}) {
    ContCampo choice;
    choice.SetField(ListaContCampo::kChoiceKey, CStringW(key));
    choice.SetField(ListaContCampo::kChoiceText, CStringW(key));
    page->choices.Append(choice);
  }
  // Matches the second of the three choices, hence the expected preselected index 1.
  page->chosenKey = CStringW(u"1020");
  int preselected = -1;
  bool editShown = true;
  // There is no PerformOk here: the double click itself must close the sheet, or Execute would not
  // return. Row 2 is selected first, so the chosen key changes from 1020 to 2000.
  const auto step = Soon([&] {
    auto* list = static_cast<OWL::TListBox*>(page->GetDlgItem(PP_InputBoxLista::kChoiceList));
    preselected = list->GetSelIndex();
    editShown = page->GetDlgItem(PP_InputBoxLista::kKeyEdit)->IsWindowVisible();
    list->SetSelIndex(2);
    page->EvCommand(PP_InputBoxLista::kChoiceList, list, LBN_DBLCLK);
  });
  EXPECT_EQ(sheet.Execute(), IDOK);
  EXPECT_EQ(preselected, 1);
  EXPECT_FALSE(editShown);
  EXPECT_EQ(Utf8(page->chosenKey), "2000");
}

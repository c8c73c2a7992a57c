// The account-card pages in a property sheet: the selection buttons of the
// accounts page, the alphabetic order keeping the marks, a double click
// closing the sheet with OK, and the layout options page with its lines
// before the end of a page kept between 0 and 20 and its caption as title.
#include <QApplication>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../shell_ui/test_shell_ui_support.h"
#include "foundation/ContCampo.h"
#include "platform/owl/TListBox.h"
#include "platform/sys/MessageBoxIds.h"
#include "platform/sys/WindowMessages.h"
#include "reportparams/ListaContiSelezione.h"
#include "reportparams/SchedaConto_Parametri.h"
#include "reportparams/ui/PP_SchedaConto_Pagine.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/TLPropertySheet.h"
#include "test_page_support.h"

namespace {

CStringW CardPageText(const char* text) { return CStringW::FromStdUtf8(text); }

// An item as the report command makes it: code, shown text, table-order
// reference and, when marked, "1" in field 6.
void AddCardItem(SchedaConto_Parametri& params, const char* code, const char* reference, bool marked) {
  ContCampo item;
  item.SetField(ListaContiSelezione::kCodeField, CardPageText(code));
  item.SetField(ListaContiSelezione::kTextField, CardPageText((std::string(code) + " \tName").c_str()));
  item.SetField(ListaContiSelezione::kRowField, CardPageText(reference));
  // Unmarked items leave the field unset rather than holding "0"; CardItemMarks counts just the
  // exact text "1" as a mark.
  if (marked) item.SetField(ListaContiSelezione::kSelectedField, CardPageText("1"));
  params.accounts.Items().Append(item);
}

// The codes of the items in their order, "*" after the marked ones.
std::vector<std::string> CardItemMarks(const SchedaConto_Parametri& params) {
  std::vector<std::string> out;
  const ListaContCampo& items = params.accounts.Items();
  for (int32_t i = 0; i < items.GetCount(); ++i) {
    const ContCampo& item = *items.GetAt(i);
    out.push_back(Utf8(item.GetField(ListaContiSelezione::kCodeField)) +
                  (item.GetField(ListaContiSelezione::kSelectedField) == CardPageText("1") ? "*" : ""));
  }
  return out;
}

// Runs both pages on one record of five items, two of them marked. The items are added in an order
// that is neither alphabetic nor that of the table, so a page that failed to sort would be
// noticed. The references 1.0, 1.1, 1.2, 1.3 and 2.0 give the table order 1000, 2000, 3000, .10,
// 4000, and the code beginning with a dot stands for the cost centres.
class CardPagesTest : public ::testing::Test {
 protected:
  CardPagesTest() {
    AddCardItem(params, "3000", "1.2", false);
    AddCardItem(params, "1000", "1.0", true);
    AddCardItem(params, ".10", "1.3", false);
    AddCardItem(params, "2000", "1.1", false);
    AddCardItem(params, "4000", "2.0", true);
  }
  // The sheet with both pages; the step runs inside it on the accounts page,
  // then OK is pressed unless the step closed the sheet.
  int Run(const std::function<void()>& step, bool pressOk = true) {
    // The sheet is local, so base and options are meant to be used inside the step; results needed
    // afterwards must be copied into variables of the test.
    TLPropertySheet sheet(nullptr, CardPageText("Account/Category cards"));
    base = new PP_SchedaConto_Base(&sheet, &params, CardPageText("Accounts/Categories"));
    options = new PP_SchedaConto_Opzioni(&sheet, &params);
    // Scheduled before Execute, because Execute returns only when the sheet has closed. With
    // pressOk false the step itself must close the sheet, or the test would hang.
    const auto timer = Soon([&] {
      step();
      if (pressOk) sheet.PerformOk();
    });
    return sheet.Execute();
  }
  OWL::TListBox* List() { return static_cast<OWL::TListBox*>(base->GetDlgItem(PP_SchedaConto_Base::kList)); }
  // The shown lines, "*" after the selected ones.
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    for (int i = 0; i < List()->GetCount(); ++i) {
      out.push_back(Utf8(List()->GetString(i)) + (List()->GetSel(i) ? "*" : ""));
    }
    return out;
  }

  // Outlives the sheet, so the tests can check what OK wrote into it after Run has returned.
  SchedaConto_Parametri params;
  PP_SchedaConto_Base* base = nullptr;
  PP_SchedaConto_Opzioni* options = nullptr;
};

TEST_F(CardPagesTest, ListInTableOrderWithTheMarksSelected) {
  std::vector<std::string> shown;
  EXPECT_EQ(Run([&] { shown = Lines(); }), IDOK);
  EXPECT_EQ(shown, (std::vector<std::string>{"1000 \tName*", "2000 \tName", "3000 \tName", ".10 \tName",
                                             "4000 \tName*"}));
  // The record's own items are reordered too: added as 3000, 1000, .10, 2000, 4000, they come back
  // in table order.
  EXPECT_EQ(CardItemMarks(params), (std::vector<std::string>{"1000*", "2000", "3000", ".10", "4000*"}));
  EXPECT_FALSE(params.alphabetic);
}

TEST_F(CardPagesTest, SelectionButtons) {
  std::vector<std::string> costCentres;
  std::vector<std::string> accounts;
  std::vector<std::string> all;
  std::vector<std::string> none;
  EXPECT_EQ(Run([&] {
              // Each button replaces the selection rather than adding to it: the cost centres drop
              // the marked 1000 and 4000, and the accounts then drop .10 again.
              ClickOnPage(base, PP_SchedaConto_Base::kSelectCostCentres);
              costCentres = Lines();
              ClickOnPage(base, PP_SchedaConto_Base::kSelectAccounts);
              accounts = Lines();
              ClickOnPage(base, PP_SchedaConto_Base::kSelectAll);
              all = Lines();
              ClickOnPage(base, PP_SchedaConto_Base::kDeselectAll);
              none = Lines();
              // Deselecting changes the lines only; the marks follow at OK.
              List()->SetSel(2, true);
            }),
            IDOK);
  EXPECT_EQ(costCentres, (std::vector<std::string>{"1000 \tName", "2000 \tName", "3000 \tName", ".10 \tName*",
                                                   "4000 \tName"}));
  EXPECT_EQ(accounts, (std::vector<std::string>{"1000 \tName*", "2000 \tName*", "3000 \tName*", ".10 \tName",
                                                "4000 \tName*"}));
  EXPECT_EQ(all, (std::vector<std::string>{"1000 \tName*", "2000 \tName*", "3000 \tName*", ".10 \tName*",
                                           "4000 \tName*"}));
  EXPECT_EQ(none, (std::vector<std::string>{"1000 \tName", "2000 \tName", "3000 \tName", ".10 \tName",
                                            "4000 \tName"}));
  EXPECT_EQ(CardItemMarks(params), (std::vector<std::string>{"1000", "2000", "3000*", ".10", "4000"}));
}

TEST_F(CardPagesTest, AlphabeticOrderKeepsTheMarks) {
  std::vector<std::string> sorted;
  std::vector<std::string> back;
  EXPECT_EQ(Run([&] {
              // Selected in the list but not yet marked in the record: the reordering must carry
              // over the current selection, not the marks the page opened with.
              List()->SetSel(1, true);  // 2000, not yet marked
              // The tick is set before the click is sent, so that the page finds the new state
              // when it rebuilds the list.
              CheckDlgItem(base, PP_SchedaConto_Base::kAlphabetic, true);
              ClickOnPage(base, PP_SchedaConto_Base::kAlphabetic);
              sorted = Lines();
              CheckDlgItem(base, PP_SchedaConto_Base::kAlphabetic, false);
              ClickOnPage(base, PP_SchedaConto_Base::kAlphabetic);
              back = Lines();
            }),
            IDOK);
  EXPECT_EQ(sorted, (std::vector<std::string>{".10 \tName", "1000 \tName*", "2000 \tName*", "3000 \tName",
                                              "4000 \tName*"}));
  EXPECT_EQ(back, (std::vector<std::string>{"1000 \tName*", "2000 \tName*", "3000 \tName", ".10 \tName",
                                            "4000 \tName*"}));
  // The box is cleared again before OK, so the record keeps the table order.
  EXPECT_FALSE(params.alphabetic);
  EXPECT_EQ(CardItemMarks(params), (std::vector<std::string>{"1000*", "2000*", "3000", ".10", "4000*"}));
}

TEST_F(CardPagesTest, DoubleClickClosesTheSheetWithOk) {
  EXPECT_EQ(Run(
                [&] {
                  List()->SetSel(0, false);
                  List()->SetSel(2, true);
                  // The notification is sent by hand, and Run is told not to press OK, so IDOK can
                  // come only from the page's own handling of the double click.
                  base->EvCommand(PP_SchedaConto_Base::kList, List(), LBN_DBLCLK);
                },
                false),
            IDOK);
  // The selection at the double click becomes the marks: 1000 loses its mark, 3000 gains one and
  // the untouched 4000 keeps its own.
  EXPECT_EQ(CardItemMarks(params), (std::vector<std::string>{"1000", "2000", "3000*", ".10", "4000*"}));
}

TEST_F(CardPagesTest, OptionsPageKeepsTheLinesBetweenZeroAndTwenty) {
  struct Case {
    const char* typed;
    int stored;
  };
  // Values above 20 are cut to 20 and negative ones raised to 0, so "35" stores 20 and "-3" stores
  // 0. An empty field counts as 0, and 19 and 20 check both sides of the upper limit.
  const Case cases[] = {{"35", 20}, {"20", 20}, {"19", 19}, {"-3", 0}, {"", 0}, {"4", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Set afresh for each case, because the previous OK has written its results into the same
    // record.
    params.linesBeforeEnd = 3;
    params.onePerPage = true;
    params.repeatHeaders = true;
    params.withoutTransactions = false;
    std::string title;
    std::string shownLines;
    EXPECT_EQ(Run([&] {
                // The options page must be brought to the front before its fields are used; the
                // sheet opens on the accounts page.
                base->GetSheet()->SelectPage(1);
                title = Utf8(options->GetTitle());
                shownLines = Utf8(GetDlgItemString(options, PP_SchedaConto_Opzioni::kLines));
                SetDlgItemString(options, PP_SchedaConto_Opzioni::kLines, CardPageText(c.typed));
                CheckDlgItem(options, PP_SchedaConto_Opzioni::kOnePerPage, false);
                CheckDlgItem(options, PP_SchedaConto_Opzioni::kWithoutTransactions, true);
              }),
              IDOK);
    // The page's title is its caption: no string of the table names it.
    EXPECT_EQ(title, "Options");
    EXPECT_EQ(shownLines, "3");
    EXPECT_EQ(params.linesBeforeEnd, c.stored);
    EXPECT_FALSE(params.onePerPage);
    // This box was not touched, so it must keep its value while the two beside it change.
    EXPECT_TRUE(params.repeatHeaders);
    EXPECT_TRUE(params.withoutTransactions);
  }
  // No lines shows an empty field; a page never shown changes nothing.
  params.linesBeforeEnd = 0;
  params.onePerPage = true;
  std::string shownLines = "?";
  EXPECT_EQ(Run([&] {
              base->GetSheet()->SelectPage(1);
              shownLines = Utf8(GetDlgItemString(options, PP_SchedaConto_Opzioni::kLines));
            }),
            IDOK);
  EXPECT_EQ(shownLines, "");
  // The empty step stays on the accounts page. OK must then leave the 9 and the tick in the record
  // instead of storing the fields of a page that was not opened.
  params.linesBeforeEnd = 9;
  EXPECT_EQ(Run([] {}), IDOK);
  EXPECT_EQ(params.linesBeforeEnd, 9);
  EXPECT_TRUE(params.onePerPage);
}

}  // namespace

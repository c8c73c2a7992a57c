// The two pages of the customer and supplier report in a property sheet on
// the test book: the choice lists, the enabling rules as the user clicks,
// grouping keys kept as free text, disabled check boxes that keep and save
// their states, the record written on OK, the accounts chosen from a group
// in the account-card list, and the help topic.
#include <QApplication>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../journal/test_journal_support.h"
#include "../shell_ui/test_shell_ui_support.h"
#include "journal/JournalTransactionsParam.h"
#include "journal/ui/DlgCustomerSupplierReport.h"
#include "platform/owl/TComboBox.h"
#include "platform/owl/TListBox.h"
#include "platform/sys/Installed.h"
#include "reportparams/ui/PP_SchedaConto_Pagine.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/ShBaseClient.h"
#include "shell/ui/TLPropertySheet.h"

namespace {

using CustomerBasePage = DlgCustomerSupplierReport;
using CustomerOptionsPage = DlgCustomerSupplierReport2;

// Data windows of which one is active: the account choice needs one.
class CustomerReportDataWindows : public IDataWindows {
 public:
  OWL::TWindow* CreateDataWindow(QulCartella*) override { return nullptr; }
  void ShowDataUnit(OWL::TWindow*, const ParamShowDataUnit&) override {}
  OWL::TWindow* FindDataWindow(const QulDataUnit*) override { return nullptr; }
  OWL::TWindow* FindDataWindowOfFile(const QulCartella*) override { return nullptr; }
  OWL::TWindow* GetActiveDataWindow() override { return active; }
  // Derived from active, so the count and GetActiveDataWindow agree: 1 while a window is set, 0
  // when it is null.
  int CountDataWindows() override { return active != nullptr ? 1 : 0; }
  OWL::TWindow* GetNextDataWindow(bool) override { return nullptr; }
  void RegisterDataWindow(OWL::TWindow*, QulCartella*) override {}
  void CloseWindowsOfFile(QulCartella*) override {}

  // Not owned. The tests point it at the running sheet, or leave it null to play a program without
  // an open window.
  OWL::TWindow* active = nullptr;
};

// The items of a choice list as "key=text".
std::vector<std::string> CustomerReportChoices(const ListaContCampo& list) {
  // Key and text are read at the base page's field numbers, which the customer groups of the
  // options page use as well. A choice with neither key nor text comes out as a bare "=".
  std::vector<std::string> lines;
  for (int i = 0; i < list.GetCount(); ++i) {
    lines.push_back(Utf8(list.GetAt(i)->GetField(CustomerBasePage::kKeyField)) + "=" +
                    Utf8(list.GetAt(i)->GetField(CustomerBasePage::kTextField)));
  }
  return lines;
}

// The cast gives null for a control that is not a combo box. The callers use the result at once,
// so they must pass the id of a combo.
OWL::TComboBox* CustomerReportCombo(OWL::TDialog& page, unsigned id) {
  return dynamic_cast<OWL::TComboBox*>(page.GetDlgItem(id));
}

// The tests fill param, let Run show both pages on it, and check param again once the sheet has
// closed. What a test wants to know about the controls it must collect inside the step, while the
// sheet is running.
class CustomerReportPagesTest : public ::testing::Test, public jrntest::JournalBook {
 protected:
  void SetUp() override { kind = &MakeCurrentYear(); }

  // Runs a sheet with both pages, the base page in front; the step acts
  // inside the run, then OK (or Cancel).
  void Run(const std::function<void(CustomerBasePage&, CustomerOptionsPage&, TLPropertySheet&)>& step, bool ok = true) {
    // Both pages get the same kind and the same record, so what each of them saves on OK ends up
    // in one param. The order of construction matters: the options page comes second and is the
    // one the tests reach with SelectPage(1).
    TLPropertySheet sheet(nullptr, jrntest::W("Customers and suppliers"));
    auto* base = new CustomerBasePage(&sheet, kind, &param);
    auto* options = new CustomerOptionsPage(&sheet, kind, &param);
    sheet.MarkPagesNotLoaded(true);
    // Set up before Execute, which does not return until the sheet is closed. A failed ASSERT
    // inside the step leaves only the step; the sheet is still ended below and the test does not
    // hang.
    const auto timer = Soon([&] {
      step(*base, *options, sheet);
      if (ok) {
        sheet.PerformOk();
      } else {
        // Ends the run without PerformOk, for tests that only look at the controls.
        sheet.EndDialog(2);
      }
    });
    sheet.Execute();
  }

  // The ids among the page's rule-driven controls that are disabled.
  static std::string Disabled(CustomerBasePage& page) {
    // The ids are joined by blanks in the order of the list below, so the expected strings must
    // name them in ascending order. The text is empty when every one of them is enabled. The boxes
    // and buttons that are clicked to drive the rules, such as 20, 23, 27, 32, 38 and 40, are left
    // out.
    std::string text;
    for (unsigned id : {21u, 22u, 24u, 25u, 28u, 29u, 30u, 31u, 33u, 34u, 35u, 36u, 37u, 39u, 41u, 43u, 44u}) {
      if (page.GetDlgItem(id)->IsWindowEnabled()) continue;
      if (!text.empty()) text += " ";
      text += std::to_string(id);
    }
    return text;
  }

  // Points into the book of the JournalBook base and is set in SetUp, before a page can be built
  // on it.
  ContDoppia* kind = nullptr;
  // Starts with the defaults of a new record. Both pages hold its address, so a test that needs a
  // second round assigns a new value to this same object between runs.
  JournalTransactionsParam param;
};

}  // namespace

TEST_F(CustomerReportPagesTest, ChoiceListsOfBothPages) {
  std::vector<std::string> buckets;
  std::vector<std::string> types;
  std::vector<std::string> groupings;
  std::vector<std::string> groups;
  std::vector<std::string> shown;
  // Each preset key must come back as the text of its item: "30" as "+30", "21" as "Payment to
  // supplier" and "CL" as "CL \tCustomers".
  param.csVisualizzaScadenza = jrntest::W("30");
  param.csTipoDoc = jrntest::W("21");
  param.csGruppoClienti = jrntest::W("CL");
  Run([&](CustomerBasePage& base, CustomerOptionsPage& options, TLPropertySheet& sheet) {
    buckets = CustomerReportChoices(base.GetDueBuckets());
    types = CustomerReportChoices(base.GetDocumentTypes());
    groupings = CustomerReportChoices(base.GetGroupings());
    shown.push_back(Utf8(CustomerReportCombo(base, CustomerBasePage::kDueBucket)->GetText()));
    shown.push_back(Utf8(CustomerReportCombo(base, CustomerBasePage::kDocumentType)->GetText()));
    // The options page has to be brought to the front before its lists and controls are read; a
    // page that is never shown does not take part in the record.
    ASSERT_TRUE(sheet.SelectPage(1));
    groups = CustomerReportChoices(options.GetCustomerGroups());
    shown.push_back(Utf8(CustomerReportCombo(options, CustomerOptionsPage::kCustomersGroup)->GetText()));
    shown.push_back(options.GetDlgItem(CustomerOptionsPage::kSuppliersGroup)->IsWindowVisible() ? "suppliers shown"
                                                                                      : "suppliers hidden");
  });
  // The positions in these lists matter to the other tests, which choose by index: bucket 3 is
  // "60", document type 1 is "11", grouping 2 is "2013" and grouping 5 is "2043".
  EXPECT_EQ(buckets, (std::vector<std::string>{"=", "10=+10", "30=+30", "60=+60"}));
  EXPECT_EQ(types, (std::vector<std::string>{
                       "10=Invoice to client", "11=Payment by client", "12=Credit note to client",
                       "13=Discount to client", "14=Correction client", "18=Close document client",
                       "19=Other operation client", "20=Invoice supplier", "21=Payment to supplier",
                       "22=Credit note from supplier", "23=Discount from supplier", "24=Correction supplier",
                       "28=Close documents supplier", "29=Other operation supplier"}));
  EXPECT_EQ(groupings, (std::vector<std::string>{"=", "2018=Group", "2013=Account", "1031=Invoice", "1010=Date",
                                                 "2043=Invoice Status"}));
  // The groups of the chart in table order, then the empty choice.
  EXPECT_EQ(groups, (std::vector<std::string>{"LQ=LQ \tLiquidity", "CL=CL \tCustomers", "10=10 \tCurrent assets",
                                              "1=1 \tTotal assets", "2=2 \tTotal liabilities", "4=4 \tTotal revenue",
                                              "3=3 \tTotal expenses", "="}));
  EXPECT_EQ(shown, (std::vector<std::string>{"+30", "Payment to supplier", "CL \tCustomers", "suppliers hidden"}));
}

// Each case starts from a new record, changes it, opens the sheet, clicks and compares the
// disabled ids. The rules thus have to hold both when the page loads and after a click.
TEST_F(CustomerReportPagesTest, EnablingRulesFollowTheRecordAndTheClicks) {
  struct Case {
    const char* name;
    // Applied before the sheet opens, so it tests the state the page loads with; the clicks follow
    // once the page is up.
    std::function<void(JournalTransactionsParam&)> record;
    std::vector<unsigned> clicks;
    const char* disabled;
  };
  // The first case is the baseline. A new record has customers, suppliers, open invoices and past
  // due on and shows all invoices, so the single invoice controls 33 to 37 and the level columns
  // 39, 41 and 43 are disabled. The other cases differ from it by what their record or clicks
  // change.
  const Case cases[] = {
      {"new record", [](JournalTransactionsParam&) {}, {}, "33 34 35 36 37 39 41 43"},
      {"no customers, no suppliers",
       [](JournalTransactionsParam& p) {
         // Each party has its own pair of controls: 21 and 22 follow the customers, 24 and 25 the
         // suppliers. With both off, all four join the baseline.
         p.includiClienti = false;
         p.includiFornitori = false;
       },
       {},
       "21 22 24 25 33 34 35 36 37 39 41 43"},
      {"customers clicked off and on again",
       [](JournalTransactionsParam&) {},
       {20, 23, 20},
       "24 25 33 34 35 36 37 39 41 43"},
      // Past due only without open invoices: disabled with its bucket.
      {"open invoices cleared", [](JournalTransactionsParam&) {}, {28}, "29 30 33 34 35 36 37 39 41 43"},
      {"past due cleared", [](JournalTransactionsParam&) {}, {29}, "30 33 34 35 36 37 39 41 43"},
      {"open invoices off in the record",
       [](JournalTransactionsParam& p) { p.visualizzaFattureAperte = false; },
       {},
       "29 30 33 34 35 36 37 39 41 43"},
      {"one invoice: number and type unchecked",
       [](JournalTransactionsParam& p) { p.filtraStatoFatture = false; },
       {},
       "28 29 30 31 34 35 37 39 41 43"},
      {"one invoice chosen by a click, then number",
       [](JournalTransactionsParam&) {},
       {32, 33},
       "28 29 30 31 37 39 41 43"},
      {"one invoice with the type",
       [](JournalTransactionsParam& p) {
         // One invoice turns the rule round: the status controls 28 to 31 are disabled, and the
         // boxes 33 and 36 are enabled. The type is checked, so 37 is enabled too, while 34 and 35
         // wait for the number box.
         p.filtraStatoFatture = false;
         p.filtraSingoloTipoDoc = true;
       },
       {},
       "28 29 30 31 34 35 39 41 43"},
      {"back to all invoices",
       [](JournalTransactionsParam& p) { p.filtraStatoFatture = false; },
       {27},
       "33 34 35 36 37 39 41 43"},
      {"levels 1 and 3 from the record",
       [](JournalTransactionsParam& p) {
         // The array counts from 0, so indexes 0 and 2 are levels 1 and 3. Their columns 39 and 43
         // leave the baseline and only 41, the column of level 2, stays disabled.
         p.usaRaggruppamentoLivello[0] = true;
         p.usaRaggruppamentoLivello[2] = true;
       },
       {},
       "33 34 35 36 37 41"},
      {"level 2 clicked on, level 1 clicked on and off",
       [](JournalTransactionsParam&) {},
       {40, 38, 38},
       "33 34 35 36 37 39 43"},
      {"totals only never disabled",
       [](JournalTransactionsParam& p) {
         // The box is on in the record and then clicked, together with the choice of one invoice.
         // Id 44 must be missing from the result all the same.
         p.soloTotali = true;
         p.filtraStatoFatture = false;
       },
       {44},
       "28 29 30 31 34 35 37 39 41 43"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without a fresh record the changes of the previous case would still be in force.
    param = JournalTransactionsParam();
    c.record(param);
    std::string disabled;
    Run([&](CustomerBasePage& base, CustomerOptionsPage&, TLPropertySheet&) {
      // The order of the clicks counts: in {32, 33} the number box is enabled only after one
      // invoice has been chosen.
      for (unsigned id : c.clicks) PressDlgButton(base, id);
      // Taken inside the run, after the last click, because the controls are gone once Run
      // returns.
      disabled = Disabled(base);
    }, false);
    EXPECT_EQ(disabled, c.disabled);
  }
}

// Three levels in three states: a key that is in no item, a known key on a level that is switched
// off, and a text without a key. The texts in the record are not trusted on OK; they are written
// anew from the chosen item.
TEST_F(CustomerReportPagesTest, AGroupingKeyWithoutItemStaysAsFreeTextWithAnEmptyLevelText) {
  param.usaRaggruppamentoLivello[0] = true;
  param.csRaggruppamentoLivello[0] = jrntest::W("4711");
  param.csRaggruppamentoLivelloDes[0] = jrntest::W("Cost centre");
  param.csRaggruppamentoLivello[1] = jrntest::W("2013");
  param.csRaggruppamentoLivelloDes[2] = jrntest::W("Old text");
  std::vector<std::string> shown;
  Run([&](CustomerBasePage& base, CustomerOptionsPage&, TLPropertySheet&) {
    for (unsigned id :
         {CustomerBasePage::kLevel1Column, CustomerBasePage::kLevel2Column, CustomerBasePage::kLevel3Column}) {
      OWL::TComboBox* combo = CustomerReportCombo(base, id);
      // An index of -1 means that no item matched and the combo shows the key itself. Level 2
      // finds "2013" at index 2, and the empty key of level 3 matches the empty choice at index 0.
      shown.push_back(std::to_string(combo->GetSelIndex()) + ":" + Utf8(combo->GetText()));
    }
  });
  EXPECT_EQ(shown, (std::vector<std::string>{"-1:4711", "2:Account", "0:"}));
  EXPECT_EQ(Utf8(param.csRaggruppamentoLivello[0]), "4711");
  // "Cost centre" was in the record but belongs to no item, so it is replaced by an empty text
  // while the key 4711 survives.
  EXPECT_EQ(Utf8(param.csRaggruppamentoLivelloDes[0]), "");
  EXPECT_EQ(Utf8(param.csRaggruppamentoLivello[1]), "2013");
  // Level 2 had no text in the record and its box is off; it is still saved with the text of its
  // item.
  EXPECT_EQ(Utf8(param.csRaggruppamentoLivelloDes[1]), "Account");
  EXPECT_EQ(Utf8(param.csRaggruppamentoLivello[2]), "");
  EXPECT_EQ(Utf8(param.csRaggruppamentoLivelloDes[2]), "");
}

TEST_F(CustomerReportPagesTest, DisabledCheckBoxesKeepAndSaveTheirStates) {
  // Open invoices cleared while past due is checked: past due and its
  // bucket are disabled, their states saved.
  param.csVisualizzaScadenza = jrntest::W("30");
  Run([&](CustomerBasePage& base, CustomerOptionsPage&, TLPropertySheet&) {
    PressDlgButton(base, CustomerBasePage::kOpenInvoices);
    EXPECT_FALSE(base.GetDlgItem(CustomerBasePage::kPastDueOnly)->IsWindowEnabled());
    // The tick must outlast the disabling, since the values saved on OK are expected to match the
    // boxes as they stand.
    EXPECT_TRUE(IsDlgItemChecked(&base, CustomerBasePage::kPastDueOnly));
  });
  EXPECT_FALSE(param.visualizzaFattureAperte);
  EXPECT_TRUE(param.visualizzaFattureScadute);
  EXPECT_EQ(Utf8(param.csVisualizzaScadenza), "30");

  // One invoice chosen: every status box disabled, each saved as it was.
  param = JournalTransactionsParam();
  // Paid and open are set opposite to a new record, so a save that fell back on defaults would
  // show. Past due is left at its default, which is on, although cleared open invoices disable its
  // box.
  param.visualizzaFatturePagate = true;
  param.visualizzaFattureAperte = false;
  param.csVisualizzaScadenza = jrntest::W("60");
  Run([&](CustomerBasePage& base, CustomerOptionsPage&, TLPropertySheet&) {
    PressDlgButton(base, CustomerBasePage::kOneInvoice);
  });
  EXPECT_FALSE(param.filtraStatoFatture);
  EXPECT_FALSE(param.visualizzaFattureAperte);
  EXPECT_TRUE(param.visualizzaFattureScadute);
  EXPECT_TRUE(param.visualizzaFatturePagate);
  EXPECT_EQ(Utf8(param.csVisualizzaScadenza), "60");
}

// Besides the plain transfer this covers fields that are disabled when OK comes, such as the
// supplier accounts and the invoice status, which are still written. The steps follow the order in
// which a user could reach the controls.
TEST_F(CustomerReportPagesTest, OkWritesTheFieldsOfBothPages) {
  Run([&](CustomerBasePage& base, CustomerOptionsPage& options, TLPropertySheet& sheet) {
    // Account lists are numbers each followed by a blank. The text is expected back unchanged, the
    // last blank included.
    SetDlgItemString(&base, CustomerBasePage::kCustomerAccounts, jrntest::W("1100 1101 "));
    // Suppliers are on in a new record, so this click turns them off. The account typed next goes
    // into a disabled field and is saved nevertheless.
    PressDlgButton(base, CustomerBasePage::kSuppliers);
    SetDlgItemString(&base, CustomerBasePage::kSupplierAccounts, jrntest::W("2200 "));
    PressDlgButton(base, CustomerBasePage::kPaidInvoices);
    CustomerReportCombo(base, CustomerBasePage::kDueBucket)->SetSelIndex(3);
    // Has to precede the number and type boxes, which are disabled while all invoices are shown.
    PressDlgButton(base, CustomerBasePage::kOneInvoice);
    PressDlgButton(base, CustomerBasePage::kFilterNumber);
    SetDlgItemString(&base, CustomerBasePage::kInvoiceNumber, jrntest::W("F3"));
    PressDlgButton(base, CustomerBasePage::kFilterType);
    CustomerReportCombo(base, CustomerBasePage::kDocumentType)->SetSelIndex(1);
    PressDlgButton(base, CustomerBasePage::kLevel2);
    // Index 5 is the last grouping, so key "2043" and its text "Invoice Status" are both expected
    // in the record.
    CustomerReportCombo(base, CustomerBasePage::kLevel2Column)->SetSelIndex(5);
    PressDlgButton(base, CustomerBasePage::kTotalsOnly);
    // Makes the options page load, and so take part in OK. The fields set below would otherwise
    // not reach the record.
    ASSERT_TRUE(sheet.SelectPage(1));
    CustomerReportCombo(options, CustomerOptionsPage::kCustomersGroup)->SetSelIndex(1);
    SetDlgItemString(&options, CustomerOptionsPage::kFirstReminderDays, jrntest::W("45"));
    SetDlgItemString(&options, CustomerOptionsPage::kSecondReminderDays, jrntest::W("15"));
    // An emptied number of days is saved as empty and not replaced by a default.
    SetDlgItemString(&options, CustomerOptionsPage::kThirdReminderDays, jrntest::W(""));
    PressDlgButton(options, CustomerOptionsPage::kPreviousYear);
    PressDlgButton(options, CustomerOptionsPage::kCheckDuplicates);
  });
  EXPECT_TRUE(param.includiClienti);
  EXPECT_EQ(Utf8(param.csSingoloCliente), "1100 1101 ");
  EXPECT_FALSE(param.includiFornitori);
  EXPECT_EQ(Utf8(param.csSingoloFornitore), "2200 ");
  EXPECT_FALSE(param.filtraStatoFatture);
  EXPECT_TRUE(param.visualizzaFattureAperte);
  EXPECT_TRUE(param.visualizzaFattureScadute);
  EXPECT_EQ(Utf8(param.csVisualizzaScadenza), "60");
  EXPECT_TRUE(param.visualizzaFatturePagate);
  EXPECT_TRUE(param.filtraSingolaFattura);
  EXPECT_EQ(Utf8(param.csSingolaFattura), "F3");
  EXPECT_TRUE(param.filtraSingoloTipoDoc);
  EXPECT_EQ(Utf8(param.csTipoDoc), "11");
  // Level 1 was not touched. Only the entry of level 2, at index 1, may change.
  EXPECT_FALSE(param.usaRaggruppamentoLivello[0]);
  EXPECT_TRUE(param.usaRaggruppamentoLivello[1]);
  EXPECT_EQ(Utf8(param.csRaggruppamentoLivello[1]), "2043");
  EXPECT_EQ(Utf8(param.csRaggruppamentoLivelloDes[1]), "Invoice Status");
  EXPECT_TRUE(param.soloTotali);
  EXPECT_EQ(Utf8(param.csGruppoClienti), "CL");
  EXPECT_EQ(Utf8(param.csGruppoFornitori), "");
  EXPECT_EQ(Utf8(param.csPrimaScadenzaInGiorni), "45");
  EXPECT_EQ(Utf8(param.csSecondaScadenzaInGiorni), "15");
  EXPECT_EQ(Utf8(param.csTerzaScadenzaInGiorni), "");
  EXPECT_TRUE(param.includiAnnoPrecedente);
  EXPECT_TRUE(param.controllaDuplicati);
}

TEST_F(CustomerReportPagesTest, APageNeverShownLeavesTheRecordAlone) {
  // No group of the chart has this name, and 99 is set here by hand, so a value written by the
  // options page would stand out against both.
  param.csGruppoClienti = jrntest::W("NOWHERE");
  param.csPrimaScadenzaInGiorni = jrntest::W("99");
  Run([](CustomerBasePage& base, CustomerOptionsPage&, TLPropertySheet&) {
    // The change on the base page proves that OK did save, so the untouched options below are not
    // just the result of a run without saving.
    PressDlgButton(base, CustomerBasePage::kCustomers);
  });
  EXPECT_FALSE(param.includiClienti);
  EXPECT_EQ(Utf8(param.csGruppoClienti), "NOWHERE");
  EXPECT_EQ(Utf8(param.csPrimaScadenzaInGiorni), "99");
}

// Two sheets are nested here: the button on the base page opens the card list, which is answered
// by a watcher, and the outer sheet is then closed with OK. Choosing some accounts lists them in
// the field, choosing all of them empties it, and Cancel keeps it.
TEST_F(CustomerReportPagesTest, AccountsChosenFromTheGroupInTheCardList) {
  CustomerReportDataWindows windows;
  // Declared after windows, so it is destroyed first and the installed pointer does not outlive
  // its object.
  ScopedInstall<IDataWindows> installed(&windows);
  struct Case {
    const char* name;
    const char* group;
    std::vector<int> chosen;  // indexes in the card list; -1 cancels
    std::vector<std::string> listed;
    // Expected in the field after the card list closes, and in the record after the outer OK. For
    // group 10 the indexes 0 and 2 pick 1000 and 1101, giving "1000 1101 ".
    const char* edit;
  };
  const Case cases[] = {
      {"one of the customers", "CL", {0}, {"1100 \tAlpha", "1101 \tBeta"}, "1100 "},
      {"every customer: the group as a whole", "CL", {0, 1}, {"1100 \tAlpha", "1101 \tBeta"}, ""},
      // 1000 belongs to 10 through LQ, the customers through CL.
      {"a group of groups", "10", {0, 2}, {"1000 \tCash", "1100 \tAlpha", "1101 \tBeta"}, "1000 1101 "},
      {"a group without accounts", "ZZ", {}, {}, ""},
      {"cancelled", "CL", {-1}, {"1100 \tAlpha", "1101 \tBeta"}, "2800 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    param = JournalTransactionsParam();
    param.csGruppoClienti = jrntest::W(c.group);
    // An account outside the listed groups. It shows whether the field was replaced, emptied or,
    // after Cancel, left alone.
    param.csSingoloCliente = jrntest::W("2800 ");
    std::vector<std::string> listed;
    std::string edit;
    Run([&](CustomerBasePage& base, CustomerOptionsPage&, TLPropertySheet& outer) {
      // The account choice needs an active window. The outer sheet serves as one and is set in
      // each run, because Run builds a new sheet every time.
      windows.active = &outer;
      // The watcher must be in place before the button is pressed, as the press does not come back
      // until the card list is closed.
      const auto cardStep = WhenReady(
          [&outer] {
            auto* sheet = dynamic_cast<TLPropertySheet*>(OWL::TWindow::GetWindowPtr(QApplication::activeModalWidget()));
            // The outer sheet is modal too, so it has to be ruled out, and the card list must be
            // visible before its lines are read.
            return sheet != nullptr && sheet != &outer && sheet->IsWindowVisible();
          },
          [&] {
            auto* sheet = dynamic_cast<TLPropertySheet*>(OWL::TWindow::GetWindowPtr(QApplication::activeModalWidget()));
            EXPECT_EQ(Utf8(sheet->GetBaseCaption()), "Account/Category cards");
            auto* page = dynamic_cast<PP_SchedaConto_Base*>(sheet->GetPage(0));
            auto* list = dynamic_cast<OWL::TListBox*>(page->GetDlgItem(PP_SchedaConto_Base::kList));
            // All lines are noted before anything is selected, so a cancelled case still checks
            // what was offered.
            for (int i = 0; i < list->GetCount(); ++i) listed.push_back(Utf8(list->GetString(i)));
            bool cancel = false;
            for (int index : c.chosen) {
              if (index < 0) cancel = true;
              else list->SetSel(index, true);
            }
            if (cancel) {
              sheet->EndDialog(2);
            } else {
              sheet->PerformOk();
            }
          });
      PressDlgButton(base, CustomerBasePage::kChooseCustomers);
      // Read while the outer sheet is still open, to tell the effect of the card list from that of
      // the outer OK, which the record shows later.
      edit = Utf8(GetDlgItemString(&base, CustomerBasePage::kCustomerAccounts));
    });
    EXPECT_EQ(listed, c.listed);
    EXPECT_EQ(edit, c.edit);
    EXPECT_EQ(Utf8(param.csSingoloCliente), c.edit);
  }
}

TEST_F(CustomerReportPagesTest, AccountChoiceNeedsAnActiveWindowAndAGroup) {
  CustomerReportDataWindows windows;
  ScopedInstall<IDataWindows> installed(&windows);
  // Each round lacks one of the two conditions and meets the other, so neither can hide a missing
  // check of the other.
  for (const char* group : {"CL", ""}) {
    SCOPED_TRACE(group);
    param = JournalTransactionsParam();
    param.csGruppoClienti = jrntest::W(group);
    param.csSingoloCliente = jrntest::W("2800 ");
    bool sheetOpened = false;
    Run([&](CustomerBasePage& base, CustomerOptionsPage&, TLPropertySheet& outer) {
      // With a group, no active window; with one, no group.
      windows.active = *group != 0 ? nullptr : &outer;
      // Acts only if a second sheet does open. It notes this and closes the sheet, so that the
      // test fails instead of waiting for an answer that never comes.
      const auto watch = WhenReady(
          [&outer] {
            auto* sheet = dynamic_cast<TLPropertySheet*>(OWL::TWindow::GetWindowPtr(QApplication::activeModalWidget()));
            return sheet != nullptr && sheet != &outer;
          },
          [&] {
            sheetOpened = true;
            dynamic_cast<TLPropertySheet*>(OWL::TWindow::GetWindowPtr(QApplication::activeModalWidget()))->EndDialog(2);
          });
      PressDlgButton(base, CustomerBasePage::kChooseCustomers);
      // Leaves the watcher time to see a sheet that might open a little after the click.
      PumpFor(50);
    });
    EXPECT_FALSE(sheetOpened);
    // The refused choice must not empty the field either: the old account is saved by the outer
    // OK.
    EXPECT_EQ(Utf8(param.csSingoloCliente), "2800 ");
  }
}

TEST_F(CustomerReportPagesTest, HelpOfTheBasePage) {
  // Created before the run so that it is there to catch the request for help.
  HelpTopicRecorder help;
  Run([](CustomerBasePage& base, CustomerOptionsPage&, TLPropertySheet&) { base.ShowHelp(); });
  // Comparing the whole list also makes sure that help was asked for exactly once.
  EXPECT_EQ(help.topics, (std::vector<int>{2253}));
}

// The page "Print Payment Reminders" in a property sheet, on the open
// invoices of the real journal of the test book: one line per invoice,
// the new options choosing every invoice, a tick in the list changing the
// selection, and the four flags loaded and saved.
#include <QApplication>
#include <QListWidget>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../journal/test_journal_support.h"
#include "../shell_ui/test_drawn_numbers.h"
#include "../shell_ui/test_shell_ui_support.h"
#include "foundation/LocaleInfo.h"
#include "journal/JournalBaseSelection.h"
#include "journal/ReportReminderOptions.h"
#include "journal/ui/DlgPrintReminders.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/TLPropertySheet.h"
#include "shell/ui/TLevelCheckList.h"

namespace {

LocaleInfo::Values ReminderPageLocale() {
  LocaleInfo::Values values;
  values.decimal = u'.';
  values.thousands = u'\'';
  values.shortDate = u"dd.MM.yyyy";
  return values;
}

class PrintRemindersPageTest : public ::testing::Test, public jrntest::JournalBook {
 protected:
  // The journal of the book with its customer invoices F1 (1100, open),
  // F2 (1101, paid) and F3 (1101, posted twice, here 1500.00 each), all
  // three in the selection.
  void SetUp() override {
    ContDoppia& kind = MakeCurrentYear();
    for (int row : {5, 6}) kind.GetTransactions()->GetRows().GetAt(row)->SetField(dbl::trans::kAmount, u"1500.00");
    kind.RecheckAll();
    BuildJournal(kind);
  }

  // The journal of the book's customers and its selection of the group CL.
  void BuildJournal(ContDoppia& kind) {
    journal = std::make_unique<JournalTransactions>(&kind);
    journal->GetParam().addTransactions = true;
    journal->GetParam().csGruppoClienti = jrntest::W("CL");
    journal->SetToday(jrntest::W("20250601"));
    journal->Build();
    selection = std::make_unique<JournalBaseSelection>(journal.get());
    JournalSelectionCriteria criteria;
    criteria.AddFilter(jrn::field::kAccountGrOriginal, jrntest::W("CL"));
    selection->SelectFromJournal(criteria, true);
  }

  // Runs a sheet with the page; the step acts inside the run, then OK.
  void Run(const std::function<void(DlgPrintReminders&)>& step) {
    TLPropertySheet sheet(nullptr, jrntest::W("Reminders"));
    auto* page = new DlgPrintReminders(&sheet, &options, selection.get());
    page->SetNotLoaded(true);
    const auto timer = Soon([&] {
      step(*page);
      sheet.PerformOk();
    });
    sheet.Execute();
  }

  static std::vector<std::string> Items(const DlgPrintReminders& page) {
    std::vector<std::string> items;
    const TLevelCheckList* list = page.GetCheckList();
    for (int i = 0; list->GetItem(i) != nullptr; ++i) {
      items.push_back(std::to_string(list->GetItem(i)->state) + " " + Utf8(list->GetItem(i)->text));
    }
    return items;
  }

  std::vector<std::string> Selection() const {
    std::vector<std::string> lines;
    for (const auto& [key, chosen] : options.selection) {
      std::string text = Utf8(key);
      for (char& c : text) {
        if (c == '\x01') c = '/';
      }
      lines.push_back(text + (chosen ? "=1" : "=0"));
    }
    return lines;
  }

  const ScopedLocaleInfo locale{ReminderPageLocale()};
  std::unique_ptr<JournalTransactions> journal;
  std::unique_ptr<JournalBaseSelection> selection;
  ReportReminderOptions options;
};

}  // namespace

TEST_F(PrintRemindersPageTest, NewOptionsChooseEveryListedInvoice) {
  std::vector<std::string> items;
  std::vector<std::string> keys;
  Run([&](DlgPrintReminders& page) {
    items = Items(page);
    for (int i = 0; i < page.GetInvoices().GetCount(); ++i) {
      keys.push_back(Utf8(page.GetInvoices().GetAt(i)->GetField(DlgPrintReminders::kAccountDateField)));
    }
  });
  EXPECT_EQ(items, (std::vector<std::string>{"1 F1\t01.03.2025\t\t108.00\tAlpha",
                                             "1 F2\t01.02.2025\t\t200.00\tBeta",
                                             "1 F3\t10.06.2025\t\t3'000.00\tBeta"}));
  EXPECT_EQ(keys, (std::vector<std::string>{"110020250301", "110120250201", "110120250610"}));
  EXPECT_EQ(Selection(), (std::vector<std::string>{"1100/F1=1", "1101/F2=1", "1101/F3=1"}));
}

TEST_F(PrintRemindersPageTest, AKeptSelectionShowsItsTicksAndATickChangesIt) {
  options.selection[ReminderSelectionKey(jrntest::W("1101"), jrntest::W("F3"))] = false;
  options.selection[ReminderSelectionKey(jrntest::W("1100"), jrntest::W("F1"))] = true;
  std::vector<std::string> before;
  std::vector<std::string> after;
  Run([&](DlgPrintReminders& page) {
    before = Items(page);
    // The user ticks F3 and clears F1 with the space bar.
    TLevelCheckList* list = page.GetCheckList();
    list->SetSelIndex(2);
    list->CharTyped(u' ');
    list->SetSelIndex(0);
    list->CharTyped(u' ');
    after = Items(page);
  });
  // F2, unknown to the kept selection, starts cleared and is entered so.
  EXPECT_EQ(before, (std::vector<std::string>{"1 F1\t01.03.2025\t\t108.00\tAlpha",
                                              "0 F2\t01.02.2025\t\t200.00\tBeta",
                                              "0 F3\t10.06.2025\t\t3'000.00\tBeta"}));
  EXPECT_EQ(after[0].substr(0, 4), "0 F1");
  EXPECT_EQ(after[2].substr(0, 4), "1 F3");
  EXPECT_EQ(Selection(), (std::vector<std::string>{"1100/F1=0", "1101/F2=0", "1101/F3=1"}));
}

TEST_F(PrintRemindersPageTest, FlagsLoadFromTheOptionsAndSaveOnOk) {
  options.stampaIntestazionePagina = false;
  options.stampaEstratto = false;
  std::vector<bool> shown;
  Run([&](DlgPrintReminders& page) {
    for (unsigned id : {21u, 22u, 23u, 24u}) shown.push_back(IsDlgItemChecked(&page, id));
    CheckDlgItem(&page, DlgPrintReminders::kCreateTransactions, false);
    CheckDlgItem(&page, DlgPrintReminders::kStatement, true);
  });
  EXPECT_EQ(shown, (std::vector<bool>{true, false, true, false}));
  EXPECT_FALSE(options.creaRegistrazioniRichiami);
  EXPECT_FALSE(options.stampaIntestazionePagina);
  EXPECT_TRUE(options.stampaTabellaRiassuntiva);
  EXPECT_TRUE(options.stampaEstratto);
}

// Invoices of a billion and more, credit notes negative, after an invoice
// number short or long: the list draws the amount of each with all its
// digits and its sign inside its row, or marks it; never some of them.
TEST_F(PrintRemindersPageTest, EveryAmountItListsIsDrawnWholeOrMarked) {
  const char* amounts[] = {"1000000000.00", "-9999999999.00", "123456789012.34", "-999999999999999.99"};
  for (const std::string& invoice : {std::string("G"), std::string("INV-2025-CUSTOMER-ALPHA-0000"), std::string(70, 'N')}) {
    SCOPED_TRACE(invoice);
    int marked = 0;
    ContDoppia& kind = MakeCurrentYear();
    RigaList rows;
    int n = 0;
    for (const char* amount : amounts) {
      using namespace dbl::trans;
      ++n;
      const std::string date = "2025050" + std::to_string(n);
      const std::string number = invoice + std::to_string(n);
      rows.AppendRow(dbltest::MakeRow({{kDate, date.c_str()},
                                       {kAccountDebit, "1100"},
                                       {kAccountCredit, "3000"},
                                       {kAmount, amount},
                                       {acc::trans::kDocPayed, number.c_str()},
                                       {acc::trans::kDescription, "Invoice"}}),
                     true);
    }
    BDTabDati* table = kind.GetTransactions();
    ASSERT_TRUE(kind.GetFile()->InsertRows(table, 0, false, rows, table->GetRowCount()));
    kind.RecheckAll();
    BuildJournal(kind);
    std::vector<std::string> problems;
    int listed = 0;
    Run([&](DlgPrintReminders& page) {
      TLevelCheckList* list = page.GetCheckList();
      auto* widget = qobject_cast<QListWidget*>(static_cast<QWidget*>(list->GetHandle()));
      ASSERT_NE(widget, nullptr);
      for (int i = 0; i < widget->count(); ++i) {
        // The row as the list paints it, on a context that notes where
        // each text goes.
        const QRect row = widget->visualItemRect(widget->item(i));
        OWL::TTextCheckDC dc(widget->viewport()->width(), row.height(), 96, 96);
        list->DrawItem(dc, i, OWL::TRect(0, 0, widget->viewport()->width(), row.height()), false, false);
        const std::vector<OWL::TTextCheckDC::DrawnText> texts = dc.GetDrawnTexts();
        // Every field of the row that is a number: the invoice's date and
        // its amount (and an invoice number of digits alone).
        const QStringList fields = QString::fromStdString(Utf8(list->GetItem(i)->text)).split(QChar('\t'));
        for (const QString& field : fields) {
          if (!uitest::IsNumberText(field)) continue;
          const CStringW number = jrntest::W(field.toStdString());
          for (const char* amount : amounts) {
            CStringW shown = jrntest::W(amount);
            shown.InsertThousands();
            listed += shown == number;
          }
          const uitest::DrawnNumber drawn = uitest::DrawnNumberIn(texts, number);
          marked += drawn.marked;
          if (drawn.text.empty()) {
            problems.push_back(field.toStdString() + " is not drawn whole");
          } else if (!drawn.marked && drawn.width > drawn.room) {
            problems.push_back(field.toStdString() + " is cut: " + std::to_string(drawn.width) + " wide in " +
                               std::to_string(drawn.room));
          }
        }
      }
    });
    EXPECT_EQ(listed, 4);
    // The list is wide enough for every date and amount: none is marked.
    EXPECT_EQ(marked, 0);
    EXPECT_EQ(problems, std::vector<std::string>());
  }
}

// Payment reminders: the options and their XML, the reminder list with its
// raised levels on the real journal of the test book, and the reminder
// transactions with their undo step, read back by the next run.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "foundation/CStringA.h"
#include "journal/ReportReminder.h"
#include "journal/ReportReminderOptions.h"
#include "shell/StringIds.h"
#include "test_journal_support.h"

using namespace jrntest;
using namespace jrn::field;

namespace {

// Checks payment reminders from their options to the booked rows. The option tests compare whole
// XML texts, for which ReminderXmlOf gives a plain string. The run tests make a book, build a
// journal on it, mark invoices by account and number, and hand book, options and journal to a
// ReportReminder, whose rows and accounts are compared as "|" lines. CreateTransactions then
// writes into the book's table, and only a journal built again after that shows the new levels. So
// the order is book, journal, selection, run, and a fresh build before the next run.
std::string ReminderXmlOf(const ParametriDlgXML& record) { return record.ToXmlText().GetString(); }

// The margins a new options record writes even when it is made without texts: no test sets them,
// yet they stand in the expected XML. Only the column numbers that hold a value appear, so 5, 6, 9
// and 10 are absent.
const char kReminderMarginsXml[] =
    "<ccMargini><ContCampo>"
    "<cc><nrColonna>1</nrColonna><valore>250</valore></cc>"
    "<cc><nrColonna>2</nrColonna><valore>200</valore></cc>"
    "<cc><nrColonna>3</nrColonna><valore>250</valore></cc>"
    "<cc><nrColonna>4</nrColonna><valore>200</valore></cc>"
    "<cc><nrColonna>7</nrColonna><valore>100</valore></cc>"
    "<cc><nrColonna>8</nrColonna><valore>100</valore></cc>"
    "<cc><nrColonna>11</nrColonna><valore>1</valore></cc>"
    "</ContCampo></ccMargini>";

// Fixture that owns the journal while the runs get a plain pointer to it. A new call of
// BuildReminderJournal destroys the former journal, so a run made on that one must not be used
// afterwards.
class ReminderRunTest : public ::testing::Test, public JournalBook {
 protected:
  // The journal of the book as it stands, days past due counted to
  // 20250601: F1 of 1100 is open (58.00, due 20250331, reminded once), F3
  // of 1101 is open and not yet due (600.00, due 20250710), F2 is paid.
  JournalTransactions& BuildReminderJournal(ContDoppia& kind) {
    m_journal = std::make_unique<JournalTransactions>(&kind);
    // A new journal starts with default parameters, which give no rows at all, so openings,
    // transactions and the customers group are set here each time, before Build.
    JournalTransactionsParam& param = m_journal->GetParam();
    param.addOpeningAmounts = true;
    param.addTransactions = true;
    param.csGruppoClienti = W("CL");
    // A fixed day keeps the due invoices independent of the clock: 20250331 lies before it,
    // 20250710 after it.
    m_journal->SetToday(W("20250601"));
    m_journal->Build();
    return *m_journal;
  }

  // Eight fields to a line, with empty ones kept between the bars. An account row has no invoice,
  // date or level, so it reads "_L1_1100|1100|||108.00|50.00|58.00|".
  static std::vector<std::string> ReminderLines(const ReportReminder& run) {
    return Lines(run.GetRows(), {kGroup, kAccount, acc::trans::kDocPayed, acc::trans::kDate,
                                 kDebit, kCredit, kBalance, kInvoiceLastReminder});
  }

  static std::vector<std::string> AccountLines(const ReportReminder& run) {
    std::vector<std::string> lines;
    for (const auto& [code, description] : run.GetAccounts()) lines.push_back(Utf8(code) + "|" + Utf8(description));
    return lines;
  }

  // Stores the mark under the joined key of account and invoice; a second call for the same pair
  // replaces the first.
  static void Choose(ReportReminderOptions& options, const char* account, const char* invoice, bool chosen) {
    options.selection[ReminderSelectionKey(W(account), W(invoice))] = chosen;
  }

  // As a member it is destroyed before the JournalBook base, so the journal goes before whatever
  // the base holds.
  std::unique_ptr<JournalTransactions> m_journal;
};

}  // namespace

TEST(ReminderOptionsTest, DefaultTextsAndTheRecordWithoutThem) {
  const ReportReminderOptions options;
  // The built-in texts come in the program's language (English here).
  const std::string pleasePay =
      " Please check the overdue invoices and settle them within 10 days."
      " If your payment and this letter have crossed, please disregard it.";
  // Fields 4 and 6, the texts of the second and third reminder, share this wording.
  const std::string later = "Despite our reminders, we note that the amount stated below is still outstanding." + pleasePay;
  const std::vector<std::string> expected = {
      "Account statement",
      "Please find enclosed a statement of your account, which shows a balance in our favour." + pleasePay,
      "2. Reminder", later, "3. Reminder", later, "Kind regards,", "0.00"};
  // The text fields count from 1 and the vector from 0, hence key - 1.
  for (int key = 1; key <= 8; ++key) {
    SCOPED_TRACE(key);
    EXPECT_EQ(Utf8(options.ccTesti.GetField(key)), expected[key - 1]);
    EXPECT_EQ(Utf8(options.ccTestiOri.GetField(key)), expected[key - 1]);
  }
  EXPECT_TRUE(options.creaRegistrazioniRichiami && options.stampaIntestazionePagina &&
              options.stampaTabellaRiassuntiva && options.stampaEstratto);
  EXPECT_TRUE(options.selection.empty());

  // With false the record starts without texts; the XML test uses this form so that only the texts
  // it sets are written.
  const ReportReminderOptions bare(false);
  EXPECT_EQ(bare.ccTesti.CountNonEmpty(), 0);
  EXPECT_EQ(bare.ccTestiOri.CountNonEmpty(), 0);
}

TEST(ReminderOptionsTest, XmlHoldsFlagsMarginsAndTextsButNotTheSelection) {
  ReportReminderOptions options(false);
  // A flag that is off is written as an empty element, one that is on as 1; two of each show both
  // forms.
  options.stampaTabellaRiassuntiva = false;
  options.stampaEstratto = false;
  // The brackets come out escaped twice: "<" becomes "&lt;" and its ampersand is escaped again,
  // giving "&amp;lt;". Reading has to undo both steps, as the check of field 7 below shows.
  options.ccTesti.SetField(7, u"Best regards <team>");
  // Another field number than in ccTesti, so that two swapped records would show.
  options.ccTestiOri.SetField(8, u"-");
  options.description = W("Monthly");
  options.lastPage = 1;
  options.selection[ReminderSelectionKey(W("1100"), W("F1"))] = true;
  EXPECT_EQ(ReminderXmlOf(options),
            std::string("<ReportReminderOptions><creaRegistrazioniRichiami>1</creaRegistrazioniRichiami>"
                        "<stampaIntestazionePagina>1</stampaIntestazionePagina><stampaTabellaRiassuntiva/>"
                        "<stampaEstratto/>") +
                kReminderMarginsXml +
                "<ccTesti><ContCampo><cc><nrColonna>7</nrColonna><valore>Best regards &amp;lt;team&amp;gt;</valore>"
                "</cc></ContCampo></ccTesti>"
                "<ccTestiOri><ContCampo><cc><nrColonna>8</nrColonna><valore>-</valore></cc></ContCampo>"
                "</ccTestiOri><ParametriDlgCC_default><lastPage>1</lastPage>"
                "<csDescrizioneParametri>Monthly</csDescrizioneParametri></ParametriDlgCC_default>"
                "</ReportReminderOptions>");

  // Read back into a record with the built-in texts: the three records are
  // replaced, the selection stays the reader's own.
  ReportReminderOptions read;
  // Differs from the writer's selection in key and value, so a selection that came through the XML
  // or was cleared by reading would both be noticed.
  read.selection[ReminderSelectionKey(W("1101"), W("F3"))] = false;
  ASSERT_TRUE(read.FromXmlText(options.ToXmlText()));
  EXPECT_EQ(ReminderXmlOf(read), ReminderXmlOf(options));
  ASSERT_EQ(read.selection.size(), 1u);
  EXPECT_EQ(read.selection.begin()->first, ReminderSelectionKey(W("1101"), W("F3")));
  // The reader began with "Account statement" here. The empty field shows that reading replaces
  // the texts and does not merge them.
  EXPECT_EQ(Utf8(read.ccTesti.GetField(1)), "");
  EXPECT_EQ(Utf8(read.ccTesti.GetField(7)), "Best regards <team>");

  // Nested in an outer element; a missing flag keeps its value, an empty
  // one reads as false.
  ReportReminderOptions partial;
  // Set against its default of true, so a missing element that reset the flag would be seen.
  partial.stampaIntestazionePagina = false;
  ASSERT_TRUE(partial.FromXmlText(CStringA("<outer><ReportReminderOptions><creaRegistrazioniRichiami/>"
                                           "</ReportReminderOptions></outer>")));
  EXPECT_FALSE(partial.creaRegistrazioniRichiami);
  EXPECT_FALSE(partial.stampaIntestazionePagina);
  EXPECT_TRUE(partial.stampaEstratto);
  EXPECT_EQ(Utf8(partial.ccTesti.GetField(3)), "2. Reminder");

  // SetDefaults resets the base part only.
  read.SetDefaults();
  EXPECT_EQ(read.lastPage, 0);
  EXPECT_EQ(Utf8(read.description), "");
  // The default is true, so the false that came from the XML proves this flag was left alone.
  EXPECT_FALSE(read.stampaEstratto);
  EXPECT_EQ(Utf8(read.ccTesti.GetField(7)), "Best regards <team>");
}

TEST_F(ReminderRunTest, ListHoldsTheTotalsOfOpenInvoicesAndRaisesChosenLevelsToThree) {
  struct Case {
    const char* priorDocType;  // of the reminder row of F1 already booked
    const char* level;         // F1's level in the run
  };
  // The new level is the booked one plus one, at most 3: no level gives 1, 19-1 gives 2, and both
  // 19-2 and 19-3 give 3.
  const Case cases[] = {{"", "1"}, {"19-1", "2"}, {"19-2", "3"}, {"19-3", "3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.priorDocType);
    ContDoppia& kind = MakeCurrentYear();
    // Changed before the journal is built, because the journal rows carry the fields of their
    // source rows as they are at that time.
    kind.GetTransactions()->GetRows().GetAt(2)->SetField(acc::trans::kDocType, W(c.priorDocType));
    BuildReminderJournal(kind);
    ReportReminderOptions options;
    Choose(options, "1100", "F1", true);
    Choose(options, "1101", "F3", false);
    const ReportReminder run(&kind, &options, m_journal.get());
    // The group key of an invoice row ends with the key of its account row, "_L1_1100", which ties
    // F1 to 1100.
    const std::string f1 = std::string("_L2_F1_L1_1100|1100|F1|20250301|108.00|50.00|58.00|") + c.level;
    // F3 is listed because the statement is on, but it has no level since it was not chosen. The
    // paid F2 does not appear.
    EXPECT_EQ(ReminderLines(run),
              (std::vector<std::string>{"_L1_1100|1100|||108.00|50.00|58.00|", f1, "_L1_1101|1101|||600.00||600.00|",
                                        "_L2_F3_L1_1101|1101|F3|20250610|600.00||600.00|"}));
    // Only accounts with a chosen invoice are named, so 1101 is missing although its rows are
    // listed.
    EXPECT_EQ(AccountLines(run), (std::vector<std::string>{"1100|Alpha"}));
    // Each case makes its own book, so no booked level carries over to the next one.
    ASSERT_TRUE(app.Manager().CloseDocument(kind.GetFile(), false));
  }
}

TEST_F(ReminderRunTest, WithoutTheStatementOnlyDueInvoicesAreListed) {
  ContDoppia& kind = MakeCurrentYear();
  BuildReminderJournal(kind);
  ReportReminderOptions options;
  options.stampaEstratto = false;
  Choose(options, "1100", "F1", true);
  // F3 is chosen and still left out: with the statement off, being due on 20250601 decides, and F3
  // falls due on 20250710. Its account row goes with it.
  Choose(options, "1101", "F3", true);
  const ReportReminder run(&kind, &options, m_journal.get());
  EXPECT_EQ(ReminderLines(run), (std::vector<std::string>{"_L1_1100|1100|||108.00|50.00|58.00|",
                                                          "_L2_F1_L1_1100|1100|F1|20250301|108.00|50.00|58.00|2"}));
  EXPECT_EQ(AccountLines(run), (std::vector<std::string>{"1100|Alpha"}));
}

TEST_F(ReminderRunTest, NoCustomersGroupOrNothingChosenGivesAnEmptyRun) {
  ContDoppia& kind = MakeCurrentYear();
  BuildReminderJournal(kind);
  ReportReminderOptions options;
  {
    const ReportReminder run(&kind, &options, m_journal.get());
    // The statement is on by default, so both open invoices and their two account rows are listed
    // without any choice.
    EXPECT_EQ(run.GetRows().GetCount(), 4);
    EXPECT_TRUE(run.GetAccounts().empty());
    const int before = kind.GetTransactions()->GetRowCount();
    ReportReminder mutableRun(&kind, &options, m_journal.get());
    EXPECT_EQ(mutableRun.CreateTransactions(), 0);
    EXPECT_EQ(kind.GetTransactions()->GetRowCount(), before);
  }
  // The journal is not built again: the run takes the group from the journal's parameters when it
  // is made.
  m_journal->GetParam().csGruppoClienti = CStringW();
  // F1 is chosen so that the empty result can only come from the missing group.
  Choose(options, "1100", "F1", true);
  const ReportReminder run(&kind, &options, m_journal.get());
  EXPECT_EQ(run.GetRows().GetCount(), 0);
  EXPECT_TRUE(run.GetAccounts().empty());
}

TEST_F(ReminderRunTest, TransactionsBookTheLevelsInOneUndoStepAndTheNextRunReadsThemBack) {
  ContDoppia& kind = MakeCurrentYear();
  QulCartella* file = kind.GetFile();
  // The history is emptied first, so that the count of 1 below belongs to the reminders alone.
  file->GetUndoHistory().SetLimit(10);
  file->GetUndoHistory().Clear();
  BDTabDati* transactions = kind.GetTransactions();
  // Also the index of the first reminder row, since new rows are appended.
  const int before = transactions->GetRowCount();
  BuildReminderJournal(kind);
  ReportReminderOptions options;
  Choose(options, "1100", "F1", true);
  Choose(options, "1101", "F3", true);
  {
    // The block ends this run before BuildReminderJournal destroys the journal it was given.
    ReportReminder run(&kind, &options, m_journal.get());
    EXPECT_EQ(AccountLines(run), (std::vector<std::string>{"1100|Alpha", "1101|Beta"}));
    EXPECT_EQ(run.CreateTransactions(), 2);
  }
  ASSERT_EQ(transactions->GetRowCount(), before + 2);
  using namespace dbl::trans;
  const std::initializer_list<int> columns = {kDate, acc::trans::kDocPayed, acc::trans::kDescription,
                                              acc::trans::kDocType, kAccountDebit, kAccountCredit, dbl::trans::kCc3,
                                              dbl::trans::kAmount};
  // The year ends before today: the reminders are dated on its last day.
  EXPECT_EQ(Fields(*transactions->GetRows().GetAt(before), columns), "20251231|F1|2. Reminder|19-2|1100|||");
  EXPECT_EQ(Fields(*transactions->GetRows().GetAt(before + 1), columns), "20251231|F3|1. Reminder|19-1|1101|||");
  EXPECT_TRUE(transactions->IsModified());
  // Two rows but one step, so a single Undo below removes both.
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), 1u);
  EXPECT_EQ(file->GetUndoHistory().GetUndoName(), static_cast<int>(StringIds::kUndoReminderTransactions));

  // The next run, on a journal built anew, starts from the booked levels.
  BuildReminderJournal(kind);
  {
    const ReportReminder next(&kind, &options, m_journal.get());
    EXPECT_EQ(ReminderLines(next),
              (std::vector<std::string>{"_L1_1100|1100|||108.00|50.00|58.00|",
                                        "_L2_F1_L1_1100|1100|F1|20250301|108.00|50.00|58.00|3",
                                        "_L1_1101|1101|||600.00||600.00|",
                                        "_L2_F3_L1_1101|1101|F3|20250610|600.00||600.00|2"}));
  }

  ASSERT_TRUE(file->GetUndoHistory().Undo());
  EXPECT_EQ(transactions->GetRowCount(), before);
  BuildReminderJournal(kind);
  const ReportReminder undone(&kind, &options, m_journal.get());
  // Rows 0 and 2 are the account rows, 1 and 3 the invoices F1 and F3. Their levels are again
  // those of the first run.
  EXPECT_EQ(Utf8(undone.GetRows().GetAt(1)->GetField(kInvoiceLastReminder)), "2");
  EXPECT_EQ(Utf8(undone.GetRows().GetAt(3)->GetField(kInvoiceLastReminder)), "1");
}

// The customers group holds its subgroups: a customer of CLA (a group in
// CL) is a customer, and its open invoice that is due is listed and
// reminded as the others are. A group whose code only contains the
// customers group's (XCL, in the liabilities) is not part of it: its
// account's open row is no customer's invoice.
TEST_F(ReminderRunTest, ACustomerOfASubgroupIsRemindedAndAGroupNamedAlikeIsNot) {
  std::vector<ChartRow> chart = CurrentChart();
  const auto customers = std::find_if(chart.begin(), chart.end(),
                                      [](const ChartRow& row) { return std::string(row.group) == "CL"; });
  ASSERT_NE(customers, chart.end());
  // Account 1102 belongs to CLA and CLA to CL, so the customer is reached only through the
  // subgroup.
  chart.insert(customers, {{"", "", "1102", "Gamma", "1", "CLA", ""}, {"", "CLA", "", "Customers abroad", "", "CL", ""}});
  // Searched after the first insertion, because inserting into a vector invalidates iterators
  // taken before.
  const auto liabilities = std::find_if(chart.begin(), chart.end(),
                                        [](const ChartRow& row) { return std::string(row.group) == "2"; });
  ASSERT_NE(liabilities, chart.end());
  chart.insert(liabilities, {{"", "", "2100", "Delta", "2", "XCL", ""}, {"", "XCL", "", "Suppliers", "", "2", ""}});
  ContDoppia& kind = MakeYear("2025", chart);
  using namespace dbl::trans;
  // No due date is entered, yet F4 counts as due: it is listed below with the statement off.
  Add(kind, kind.GetTransactions(),
      {{kDate, "20250301"}, {kAccountDebit, "1102"}, {kAccountCredit, "3000"}, {dbl::trans::kAmount, "70.00"},
       {acc::trans::kDocPayed, "F4"}, {acc::trans::kDescription, "Invoice F4"}});
  Add(kind, kind.GetTransactions(),
      {{kDate, "20250302"}, {kAccountDebit, "4000"}, {kAccountCredit, "2100"}, {dbl::trans::kAmount, "40.00"},
       {acc::trans::kDocPayed, "S1"}, {acc::trans::kDescription, "Bill S1"}});
  kind.RecheckAll();
  BuildReminderJournal(kind);
  ReportReminderOptions options;
  options.stampaEstratto = false;
  Choose(options, "1102", "F4", true);
  ReportReminder run(&kind, &options, m_journal.get());
  EXPECT_EQ(ReminderLines(run), (std::vector<std::string>{"_L1_1102|1102|||70.00||70.00|",
                                                          "_L2_F4_L1_1102|1102|F4|20250301|70.00||70.00|1"}));
  EXPECT_EQ(AccountLines(run), (std::vector<std::string>{"1102|Gamma"}));
  EXPECT_EQ(run.CreateTransactions(), 1);
  // The bill of the supplier is no invoice: no status, whatever its balance.
  for (int32_t r = 0; r < m_journal->GetRowCount(); ++r) {
    // The bill has postings on 4000 and on 2100, and neither may have a status.
    const Riga& row = *m_journal->GetRows().GetAt(r);
    if (Utf8(row.GetField(acc::trans::kDocPayed)) == "S1") {
      EXPECT_EQ(Utf8(row.GetField(kInvoiceStatus)), "") << Utf8(row.GetField(kAccount));
    }
  }
}

// A customer kept as cost centre 3 (;R1 in the customers group): its
// reminder names the cost centre in Cc3, without its ";", and no account.
TEST_F(ReminderRunTest, ACostCentreCustomerIsRemindedThroughCc3) {
  std::vector<ChartRow> chart = CurrentChart();
  for (ChartRow& row : chart) {
    if (std::string(row.account) == ";R1") row.gr = "CL";
  }
  ContDoppia& kind = MakeYear("2025", chart);
  using namespace dbl::trans;
  // The debit goes to the cash account 1000; the customer is named only in Cc3, as "R1", while its
  // account code is ";R1".
  Add(kind, kind.GetTransactions(),
      {{kDate, "20250301"}, {kAccountDebit, "1000"}, {kAccountCredit, "3000"}, {dbl::trans::kAmount, "80.00"},
       {dbl::trans::kCc3, "R1"}, {acc::trans::kDocPayed, "F9"}, {acc::trans::kDescription, "Invoice F9"}});
  kind.RecheckAll();
  BDTabDati* transactions = kind.GetTransactions();
  BuildReminderJournal(kind);
  // The first build had no separate cost centre rows. The second, with this parameter on, gives
  // ;R1 the row of its own that the run needs.
  m_journal->GetParam().addSeparateLineForCostCenters = true;
  m_journal->Build();
  ReportReminderOptions options;
  Choose(options, ";R1", "F9", true);
  ReportReminder run(&kind, &options, m_journal.get());
  EXPECT_EQ(ReminderLines(run), (std::vector<std::string>{"_L1_;R1|;R1|||80.00||80.00|",
                                                          "_L2_F9_L1_;R1|;R1|F9|20250301|80.00||80.00|1"}));
  EXPECT_EQ(AccountLines(run), (std::vector<std::string>{";R1|Team"}));
  ASSERT_EQ(run.CreateTransactions(), 1);
  // The invoice is row 0 of this book, so the reminder is row 1. Both account fields are empty and
  // Cc3 alone names the customer.
  EXPECT_EQ(Fields(*transactions->GetRows().GetAt(1),
                   {kDate, acc::trans::kDocPayed, acc::trans::kDescription, acc::trans::kDocType, kAccountDebit,
                    kAccountCredit, dbl::trans::kCc3}),
            "20251231|F9|1. Reminder|19-1|||R1");

  // The next run reads the level back from the cost centre's row.
  m_journal->Build();
  // The same journal was built again in place: BuildReminderJournal would have made a new one
  // without the cost centre parameter.
  const ReportReminder next(&kind, &options, m_journal.get());
  ASSERT_EQ(next.GetRows().GetCount(), 2);
  EXPECT_EQ(Utf8(next.GetRows().GetAt(1)->GetField(kInvoiceLastReminder)), "2");
}

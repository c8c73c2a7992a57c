// The payment reminder letters built from a real run on the test book: the
// journal, the reminder list, then the document and its style sheet, read
// through the test values the builder leaves on its nodes and through the
// HTML the report engine writes of it.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "accounting/cashbook/ContCassa.h"
#include "accounting/AccountingIds.h"
#include "foundation/LocaleInfo.h"
#include "journal/ReportReminder.h"
#include "journal/ReportReminderOptions.h"
#include "journal/StyleReminder.h"
#include "reportparams/MarginiStampa.h"
#include "reportparams/StyleBuilder.h"
#include "report/CssStyle.h"
#include "report/CssStyleSheet.h"
#include "report/DocumentNode.h"
#include "report/HtmlCssVisitor.h"
#include "report/HtmlVisitor.h"
#include "report/VirtualNode.h"
#include "test_journal_support.h"

using namespace jrntest;
using namespace jrn::field;

namespace {

// Feeds a small double-entry book, and once a cash book, through the reminder run and compares the
// result as plain strings. The fixture first fills the book, then builds a journal over it in
// m_journal. A test then hands book, options and journal to ReportReminder by pointer, so all
// three must be ready before the run is constructed and stay alive while it is used. BuildReport
// fills a document and a style sheet, which the helpers turn into lines, HTML and rule texts. The
// locale here fixes how amounts and dates read in the fixture's tests; the style test at the end
// needs neither book nor locale.
LocaleInfo::Values ReminderLettersLocale() {
  LocaleInfo::Values values;
  values.decimal = u'.';
  // The apostrophe shows up as 1'230.00 in the test output, but as 1&#39;848.00 in the HTML, where
  // it is escaped.
  values.thousands = u'\'';
  values.shortDate = u"dd.MM.yyyy";
  return values;
}

// A sheet that keeps the text of every rule added.
class ReminderRecordingSheet : public Report::CssStyleSheet {
 public:
  // Overrides the sheet's entry point for rules, so any code that adds through a CssStyleSheet
  // reference or pointer is recorded too. The text is rendered before the rule is handed on, and
  // the base class still gets every rule, so the sheet keeps working as a normal one.
  void AddStyle(Report::CssStyle* rule) override {
    std::u16string text;
    Report::HtmlCssVisitor visitor(text);
    rule->Accept(visitor);
    rules.push_back(Utf8(CStringW(text.c_str())));
    Report::CssStyleSheet::AddStyle(rule);
  }
  // One text per rule in the order of adding; the tests rely on that order, for example when they
  // expect the page rule at the front.
  std::vector<std::string> rules;
};

// Splits at each newline. Empty lines in the middle are kept, a last line without a newline still
// counts, and a closing newline adds no extra empty entry: "a\n\nb\n" gives "a", "" and "b". Empty
// text gives no lines at all.
std::vector<std::string> ReminderLinesOf(const std::u16string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (const char c : Utf8(CStringW(text.c_str()))) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Runs the HTML visitor over any node, so the same helper serves the whole document as well as the
// page header and footer, which the tests fetch and render separately.
std::string ReminderHtmlOf(const Report::INode& node) {
  std::u16string output;
  Report::HtmlVisitor visitor(output);
  node.Accept(visitor);
  return Utf8(CStringW(output.c_str()));
}

// A test calls MakeReminderBook first and BuildLettersJournal second, because the journal is built
// from the rows as they stand at that moment. The members are destroyed before the JournalBook
// base, the journal first and the locale after it.
class ReminderLettersTest : public ::testing::Test, public JournalBook {
 protected:
  // The book of the journal tests with two more invoices of Alpha (F4,
  // reminded twice already; F6, never chosen), a credit note F5 of Beta,
  // the company's address and Alpha's postal address. F1's earlier
  // reminder is taken out, so that the run reminds it for the first time.
  ContDoppia& MakeReminderBook() {
    ContDoppia& kind = MakeCurrentYear();
    using namespace dbl::trans;
    BDTabDati* t = kind.GetTransactions();
    // Addresses the row by position, so it depends on the row order that MakeCurrentYear produces.
    // The row itself stays; with its document type emptied it no longer counts as a reminder,
    // which is why the tests expect level 1 for F1.
    t->GetRows().GetAt(2)->SetField(acc::trans::kDocType, CStringW());
    Add(kind, t, {{kDate, "20250320"}, {kAccountDebit, "1100"}, {kAccountCredit, "3000"}, {dbl::trans::kAmount, "1230.00"},
                  {acc::trans::kDocPayed, "F4"}, {acc::trans::kDescription, "Invoice F4"}});
    // This row has a document type and no amount, so it leaves F4's balance at 1'230.00 and only
    // raises its level: with 19-2 on file, the new run is expected to give level 3.
    Add(kind, t, {{kDate, "20250421"}, {kAccountDebit, "1100"}, {kAccountCredit, "3000"},
                  {acc::trans::kDocPayed, "F4"}, {acc::trans::kDocType, "19-2"}, {acc::trans::kDescription, "Reminder"}});
    // No test puts F6 in the selection. Its 12.00 makes the difference between Alpha's summary
    // total of 1'288.00 and the letter's balance of 1'300.00.
    Add(kind, t, {{kDate, "20250325"}, {kAccountDebit, "1100"}, {kAccountCredit, "3000"}, {dbl::trans::kAmount, "12.00"},
                  {acc::trans::kDocPayed, "F6"}, {acc::trans::kDescription, "Invoice F6"}});
    // The customer account stands on the credit side here, so the letter shows F5 as amount 0.00,
    // payments 40.00 and balance -40.00.
    Add(kind, t, {{kDate, "20250405"}, {kAccountDebit, "3000"}, {kAccountCredit, "1101"}, {dbl::trans::kAmount, "40.00"},
                  {acc::trans::kDocPayed, "F5"}, {acc::trans::kDescription, "Credit note F5"}});
    using namespace acc::account;
    RigaList& accounts = kind.GetAccounts()->GetRows();
    // Index 3 must be the row of account 1100, since the address block is later expected in
    // letter_1100. Inserting an account row above it in the base book would move the address to
    // another account.
    Riga* alpha = accounts.GetAt(3);
    alpha->SetField(kSalutation, W("Mr"));
    alpha->SetField(kName, W("Adam Alpha"));
    alpha->SetField(kCompany, W("Alpha Ltd"));
    alpha->SetField(kAddress1, W("Main Street 1"));
    alpha->SetField(kZip, W("3000"));
    alpha->SetField(kTown, W("Bern"));
    // The country code becomes a prefix of the town line: CH, 3000 and Bern are printed as
    // "CH-3000 Bern".
    alpha->SetField(kCountry, W("CH"));
    DatiBaseConta& data = kind.GetBaseData();
    // The blanks on both sides are deliberate input: the heading is expected to print "Quillo
    // Books" without them.
    data.csAddressName = W("  Quillo Books  ");
    data.csAddressCompany = W("Quillo Ltd");
    data.csAddressStreet1 = W("Lake Road 5");
    // Zip and city are used twice, in the heading and in the place and date line of each letter:
    // "8000 Zurich, 01.06.2025".
    data.csAddressZip = W("8000");
    data.csAddressCity = W("Zurich");
    data.csAddressPhone = W("044 123 45 67");
    data.csAddressEmail = W("office@quillo.test");
    // Comes after the last change to rows and base data, so that the recheck covers the added
    // transactions before the journal reads the book.
    kind.RecheckAll();
    return kind;
  }

  // Takes the common base class, so both the double-entry book and the cash book can be passed.
  // Each call replaces m_journal, which ends the life of the previous journal and of references to
  // it; the book must outlive the journal, which keeps working from the pointer it gets.
  JournalTransactions& BuildLettersJournal(ContBase& kind) {
    m_journal = std::make_unique<JournalTransactions>(&kind);
    JournalTransactionsParam& param = m_journal->GetParam();
    param.addOpeningAmounts = true;
    param.addTransactions = true;
    // Names the group whose accounts are treated as customers. The cash book test has to give its
    // customer account the same group, CL, to be found.
    param.csGruppoClienti = W("CL");
    // A fixed day makes the output repeatable: it is the 01.06.2025 in the date line of the
    // letters and in the footer. Like the parameters, it is set before Build.
    m_journal->SetToday(W("20250601"));
    m_journal->Build();
    return *m_journal;
  }

  // Writes one entry under the key made of account and invoice; a second call for the same pair
  // overwrites the first. A refused invoice (false) has an entry, whereas an invoice that was not
  // offered has none, and the tests use both cases.
  static void Choose(ReportReminderOptions& options, const char* account, const char* invoice, bool chosen) {
    options.selection[ReminderSelectionKey(W(account), W(invoice))] = chosen;
  }

  // F1, F4 of Alpha and F3, F5 of Beta chosen; F2 (paid) refused; F6 not
  // in the selection.
  static void ChooseFour(ReportReminderOptions& options) {
    Choose(options, "1100", "F1", true);
    Choose(options, "1100", "F4", true);
    Choose(options, "1101", "F3", true);
    Choose(options, "1101", "F5", true);
    // F2 is entered as refused and so must appear in neither the summary nor a letter.
    Choose(options, "1101", "F2", false);
  }

  // Being a member, the locale is in place for the whole test body and outlives the journal
  // declared below it.
  const ScopedLocaleInfo m_locale{ReminderLettersLocale()};
  std::unique_ptr<JournalTransactions> m_journal;
};

}  // namespace

// The run of four chosen invoices: the summary lists them by account with
// partial totals and the grand total in the base currency; each account
// gets a letter with the texts of its highest level (Alpha: levels 1 and 3
// give keys 5 and 6; Beta: level 1 gives keys 1 and 2), its invoices and
// their totals. Alpha's F6, not in the selection, is shown in its letter
// (account statement) but not in the summary; Beta's credit note F5 is
// negative and lowers the totals.
TEST_F(ReminderLettersTest, SummaryAndOneLetterPerAccountWithTheTextsOfItsHighestLevel) {
  ContDoppia& kind = MakeReminderBook();
  BuildLettersJournal(kind);
  ReportReminderOptions options;
  ChooseFour(options);
  // Needs the journal to be built already. The options are passed by pointer as well, and their
  // texts and flags decide what the report contains.
  ReportReminder run(&kind, &options, m_journal.get());
  Report::DocumentNode document;
  ReminderRecordingSheet sheet;
  // Everything below reads what this call leaves behind, so a failure ends the test here.
  ASSERT_TRUE(run.BuildReport(&document, &sheet));
  // Key 6 holds the letter text for level 3 and key 2 the one for level 1. Reading them from the
  // options keeps the test independent of their wording, as long as they hold no line break, since
  // the output is split into lines.
  const std::string level3Text = Utf8(options.ccTesti.GetField(6));
  const std::string level1Text = Utf8(options.ccTesti.GetField(2));
  // If both texts were equal, a letter with the wrong level's text would go unnoticed.
  ASSERT_NE(level3Text, level1Text);
  // Compares the whole list, so order and completeness count too. Summary: 58.00 + 1'230.00 =
  // 1'288.00 for Alpha, -40.00 + 600.00 = 560.00 for Beta, together 1'848.00. Alpha's letter adds
  // F6: 108.00 + 1'230.00 + 12.00 = 1'350.00, less payments of 50.00 gives 1'300.00. F6 was not
  // reminded, so its level line ends without a text.
  EXPECT_EQ(ReminderLinesOf(run.GetTestOutput()),
            (std::vector<std::string>{
                "ReportReminder_summary title List of reminders sent",
                "ReportReminder_summary group 1) 1100 Alpha",
                "ReportReminder_summary_F1 balance 58.00",
                "ReportReminder_summary_F1 base_balance 58.00",
                "ReportReminder_summary_F1 level 1. Reminder",
                "ReportReminder_summary_F4 balance 1'230.00",
                "ReportReminder_summary_F4 base_balance 1'230.00",
                "ReportReminder_summary_F4 level 3. Reminder",
                "ReportReminder_summary partial_balance 1'288.00",
                "ReportReminder_summary partial_base_balance 1'288.00",
                "ReportReminder_summary group 2) 1101 Beta",
                "ReportReminder_summary_F5 balance -40.00",
                "ReportReminder_summary_F5 base_balance -40.00",
                "ReportReminder_summary_F5 level 1. Reminder",
                "ReportReminder_summary_F3 balance 600.00",
                "ReportReminder_summary_F3 base_balance 600.00",
                "ReportReminder_summary_F3 level 1. Reminder",
                "ReportReminder_summary partial_balance 560.00",
                "ReportReminder_summary partial_base_balance 560.00",
                "ReportReminder_summary total 1'848.00",
                "ReportReminder_letter_1100 date 8000 Zurich, 01.06.2025",
                "ReportReminder_letter_1100 title 3. Reminder",
                "ReportReminder_letter_1100 text " + level3Text,
                "ReportReminder_letter_1100_F1 amount 108.00",
                "ReportReminder_letter_1100_F1 payments 50.00",
                "ReportReminder_letter_1100_F1 balance 58.00",
                "ReportReminder_letter_1100_F1 level 1. Reminder",
                "ReportReminder_letter_1100_F4 amount 1'230.00",
                "ReportReminder_letter_1100_F4 payments 0.00",
                "ReportReminder_letter_1100_F4 balance 1'230.00",
                "ReportReminder_letter_1100_F4 level 3. Reminder",
                "ReportReminder_letter_1100_F6 amount 12.00",
                "ReportReminder_letter_1100_F6 payments 0.00",
                "ReportReminder_letter_1100_F6 balance 12.00",
                "ReportReminder_letter_1100_F6 level",
                "ReportReminder_letter_1100 total_amount 1'350.00",
                "ReportReminder_letter_1100 total_payments 50.00",
                "ReportReminder_letter_1100 total_balance 1'300.00",
                "ReportReminder_letter_1101 date 8000 Zurich, 01.06.2025",
                "ReportReminder_letter_1101 title Account statement",
                "ReportReminder_letter_1101 text " + level1Text,
                "ReportReminder_letter_1101_F5 amount 0.00",
                "ReportReminder_letter_1101_F5 payments 40.00",
                "ReportReminder_letter_1101_F5 balance -40.00",
                "ReportReminder_letter_1101_F5 level 1. Reminder",
                "ReportReminder_letter_1101_F3 amount 600.00",
                "ReportReminder_letter_1101_F3 payments 0.00",
                "ReportReminder_letter_1101_F3 balance 600.00",
                "ReportReminder_letter_1101_F3 level 1. Reminder",
                "ReportReminder_letter_1101 total_amount 600.00",
                "ReportReminder_letter_1101 total_payments 40.00",
                "ReportReminder_letter_1101 total_balance 560.00",
            }));

  // As the report engine writes it: the labels of the string table, the
  // classes of each cell, Alpha's address block and the closing line.
  const std::string html = ReminderHtmlOf(document);
  const std::string summaryHead =
      "<thead><tr><td class=\"date\" dir=\"auto\"><span>Date</span></td><td class=\"amount\" dir=\"auto\"><span>Invoice no.</span></td>"
      "<td class=\"amount\" dir=\"auto\"><span>Balance</span></td><td class=\"description\" dir=\"auto\"><span>Currency</span></td>"
      "<td class=\"amount\" dir=\"auto\"><span>Balance in CHF</span></td><td class=\"description\" dir=\"auto\"><span>Status</span></td>"
      "</tr></thead>";
  EXPECT_NE(html.find(summaryHead), std::string::npos) << html;
  // A negative amount gets the extra class "negative" beside "amount", in both balance columns.
  // The currency cell is written without a span because it has no text, yet it must be there to
  // keep the columns aligned.
  const std::string creditNote =
      "<tr data-test-section=\"F5\"><td class=\"date\" dir=\"auto\"><span>05.04.2025</span></td>"
      "<td class=\"amount\" dir=\"auto\"><span>F5</span></td>"
      "<td class=\"amount negative\" data-test-node=\"balance\" dir=\"auto\"><span>-40.00</span></td>"
      "<td class=\"description\"></td>"
      "<td class=\"amount negative\" data-test-node=\"base_balance\" dir=\"auto\"><span>-40.00</span></td>"
      "<td class=\"description\" data-test-node=\"level\" dir=\"auto\"><span>1. Reminder</span></td></tr>";
  EXPECT_NE(html.find(creditNote), std::string::npos);
  // The spans have to fill the six columns of the head: 2 + 1 + 1 + 1 + 1 in the partial total and
  // 4 + 1 + 1 in the grand total. The grand total follows directly after the last account's
  // partial total.
  const std::string totals =
      "<tr class=\"partial_total\"><td colspan=\"2\"></td>"
      "<td class=\"amount partial_total\" data-test-node=\"partial_balance\" dir=\"auto\"><span>560.00</span></td>"
      "<td class=\"description\"></td>"
      "<td class=\"amount partial_total\" data-test-node=\"partial_base_balance\" dir=\"auto\"><span>560.00</span></td>"
      "<td></td></tr>"
      "<tr class=\"total\"><td colspan=\"4\" dir=\"auto\"><span>Total amount of reminders</span></td>"
      "<td class=\"amount total\" data-test-node=\"total\" dir=\"auto\"><span>1&#39;848.00</span></td><td></td></tr>";
  EXPECT_NE(html.find(totals), std::string::npos);
  // The page break is an empty div of its own ahead of the address. Lines of the address without
  // data leave no empty paragraph here, unlike in the page heading.
  const std::string alphaAddress =
      "<div class=\"pagebreakbefore\" data-test-section=\"letter_1100\"></div>"
      "<div class=\"address\" data-test-section=\"letter_1100\"><p dir=\"auto\"><span>Mr</span></p>"
      "<p class=\"name\" dir=\"auto\"><span>Adam Alpha</span></p><p dir=\"auto\"><span>Alpha Ltd</span></p>"
      "<p dir=\"auto\"><span>Main Street 1</span></p><p dir=\"auto\"><span>CH-3000 Bern</span></p></div>";
  EXPECT_NE(html.find(alphaAddress), std::string::npos);
  // Beta has no address in the chart: its block stays empty.
  EXPECT_NE(html.find("<div class=\"address\" data-test-section=\"letter_1101\"></div>"), std::string::npos);
  const std::string detailsHead =
      "<table class=\"details\" data-test-section=\"letter_1101\"><col /><col /><col /><col /><col /><col /><col />"
      "<thead><tr><td class=\"description\" dir=\"auto\"><span>Invoice</span></td><td class=\"description\" dir=\"auto\"><span>Date</span></td>"
      "<td class=\"amount\" dir=\"auto\"><span>Amount</span></td><td class=\"amount\" dir=\"auto\"><span>Payments</span></td>"
      "<td class=\"amount\" dir=\"auto\"><span>Balance</span></td><td class=\"description\" dir=\"auto\"><span>Currency</span></td>"
      "<td class=\"description\" dir=\"auto\"><span>Situation</span></td></tr></thead>";
  EXPECT_NE(html.find(detailsHead), std::string::npos);
  // Seven columns again: 2 + 1 + 1 + 1 + 2. The closing body tag is part of the expected text,
  // which proves that the closing line of Beta's letter is the last thing in the document.
  const std::string betaTotal =
      "<tr class=\"total\"><td colspan=\"2\"></td>"
      "<td class=\"amount total\" data-test-node=\"total_amount\" dir=\"auto\"><span>600.00</span></td>"
      "<td class=\"amount total\" data-test-node=\"total_payments\" dir=\"auto\"><span>40.00</span></td>"
      "<td class=\"amount total\" data-test-node=\"total_balance\" dir=\"auto\"><span>560.00</span></td>"
      "<td colspan=\"2\"></td></tr></tbody></table>"
      "<p class=\"closure\" data-test-section=\"letter_1101\" dir=\"auto\"><span>Kind regards,</span></p></body>";
  EXPECT_NE(html.find(betaTotal), std::string::npos);
  // Two letters, each on a new page.
  size_t pageBreaks = 0;
  // Restarts one character after each hit, so every occurrence is counted once and the loop ends
  // when find reports npos.
  for (size_t at = html.find("pagebreakbefore"); at != std::string::npos; at = html.find("pagebreakbefore", at + 1)) {
    ++pageBreaks;
  }
  EXPECT_EQ(pageBreaks, 2u);

  // The heading repeats on every page: the company's address trimmed, empty
  // lines kept; the footer holds the print date.
  EXPECT_EQ(ReminderHtmlOf(*document.GetPageHeader()),
            "<phead><table class=\"header\" data-test-section=\"heading\"><col /><col /><tbody><tr>"
            "<td class=\"header_left\" dir=\"auto\"><p dir=\"auto\"><span class=\"header1\">Quillo Books</span></p>"
            "<p dir=\"auto\"><span class=\"header1\">Quillo Ltd</span></p><p dir=\"auto\"><span class=\"header2\">Lake Road 5</span></p>"
            "<p></p><p dir=\"auto\"><span class=\"header2\">8000 Zurich</span></p></td>"
            "<td class=\"header_right\" dir=\"auto\"><p dir=\"auto\"><span class=\"header3\">044 123 45 67</span></p><p></p>"
            "<p dir=\"auto\"><span class=\"header3\">office@quillo.test</span></p></td></tr></tbody></table></phead>");
  EXPECT_EQ(ReminderHtmlOf(*document.GetPageFooter()),
            "<pfoot><p class=\"leftbox\"></p><p class=\"printdate\" dir=\"auto\"><span>01.06.2025</span></p></pfoot>");
  // The sheet starts with the page rule of the options' margins.
  ASSERT_FALSE(sheet.rules.empty());
  // The four values come from untouched options and are written in the order top, bottom, left,
  // right.
  EXPECT_EQ(sheet.rules.front(), "@page {margin-top:25mm;margin-bottom:20mm;margin-left:25mm;margin-right:20mm;}");
}

// Nothing chosen: the summary keeps its title, header, one partial total
// and the grand total, each amount the text of an empty amount (key 8) with
// the class "zero"; no letter is written.
TEST_F(ReminderLettersTest, AnEmptySummaryShowsTheEmptyAmountText) {
  ContDoppia& kind = MakeReminderBook();
  BuildLettersJournal(kind);
  // "0.00" looks the same as a formatted zero; "nil" shows that the text really comes from the
  // options and is not a formatted number.
  for (const char* emptyText : {"0.00", "nil"}) {
    SCOPED_TRACE(emptyText);
    // New options in each pass, so the text set in one pass cannot carry over to the next. Book
    // and journal are shared by both passes.
    ReportReminderOptions options;
    options.ccTesti.SetField(ReportReminderOptions::kEmptyAmount, W(emptyText));
    // Leaves the selection with one entry that is refused, so the selection is not empty but
    // nothing in it is chosen.
    Choose(options, "1100", "F1", false);
    ReportReminder run(&kind, &options, m_journal.get());
    // Asked before BuildReport: the accounts are already collected when the run is constructed.
    ASSERT_TRUE(run.GetAccounts().empty());
    Report::DocumentNode document;
    Report::CssStyleSheet sheet;
    ASSERT_TRUE(run.BuildReport(&document, &sheet));
    const std::string empty = emptyText;
    // With no accounts there are no group, balance or level lines, yet the partial total is still
    // written once.
    EXPECT_EQ(ReminderLinesOf(run.GetTestOutput()),
              (std::vector<std::string>{"ReportReminder_summary title List of reminders sent",
                                        "ReportReminder_summary partial_balance " + empty,
                                        "ReportReminder_summary partial_base_balance " + empty,
                                        "ReportReminder_summary total " + empty}));
    const std::string html = ReminderHtmlOf(document);
    // The class "zero" stands between "amount" and "partial_total"; the search is for the exact
    // attribute text, so the order of the classes matters.
    EXPECT_NE(html.find("<tr class=\"partial_total\"><td colspan=\"2\"></td>"
                        "<td class=\"amount zero partial_total\" data-test-node=\"partial_balance\" dir=\"auto\"><span>" +
                        empty + "</span></td>"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("<td class=\"amount zero total\" data-test-node=\"total\" dir=\"auto\"><span>" + empty + "</span></td>"),
              std::string::npos);
    // Each letter begins with a page break, so its absence shows that no letter was written.
    EXPECT_EQ(html.find("pagebreakbefore"), std::string::npos);
  }
}

// The flags: without heading the page header stays empty, without summary
// only the letters are written, and without the account statement the
// letter lists only the chosen invoices that are due.
TEST_F(ReminderLettersTest, FlagsLeaveOutTheHeadingTheSummaryAndTheStatement) {
  ContDoppia& kind = MakeReminderBook();
  BuildLettersJournal(kind);
  ReportReminderOptions options;
  ChooseFour(options);
  options.stampaIntestazionePagina = false;
  options.stampaTabellaRiassuntiva = false;
  options.stampaEstratto = false;
  // The angle brackets check that option texts are escaped on their way into the HTML, where they
  // are expected as &lt; and &gt;.
  options.ccTesti.SetField(ReportReminderOptions::kClosing, W("Kind regards <Quillo>"));
  ReportReminder run(&kind, &options, m_journal.get());
  Report::DocumentNode document;
  Report::CssStyleSheet sheet;
  ASSERT_TRUE(run.BuildReport(&document, &sheet));
  // The header element itself is still written, only without content.
  EXPECT_EQ(ReminderHtmlOf(*document.GetPageHeader()), "<phead></phead>");
  const std::vector<std::string> lines = ReminderLinesOf(run.GetTestOutput());
  ASSERT_FALSE(lines.empty());
  // With the summary left out, the first line of the output already belongs to the first letter.
  EXPECT_EQ(lines.front(), "ReportReminder_letter_1100 date 8000 Zurich, 01.06.2025");
  std::vector<std::string> invoices;
  for (const std::string& line : lines) {
    // The lines "<section> balance <amount>" (not a text that says "balance").
    const size_t space = line.find(' ');
    // Compares nine characters from the first blank: blank, "balance", blank. "total_balance" does
    // not match because its first blank is followed by "total", and a text line fails because
    // "text" comes first.
    if (space != std::string::npos && line.compare(space, 9, " balance ") == 0) invoices.push_back(line);
  }
  // F6 is gone because it was not chosen, and F3, although chosen, because it is not due. The
  // credit note F5 remains, so Beta still gets a letter.
  EXPECT_EQ(invoices, (std::vector<std::string>{"ReportReminder_letter_1100_F1 balance 58.00",
                                                "ReportReminder_letter_1100_F4 balance 1'230.00",
                                                "ReportReminder_letter_1101_F5 balance -40.00"}));
  EXPECT_NE(ReminderHtmlOf(document).find("<p class=\"closure\" data-test-section=\"letter_1101\" dir=\"auto\">"
                                          "<span>Kind regards &lt;Quillo&gt;</span></p></body>"),
            std::string::npos);
}

// An income-and-expense file whose customer is an account of the group:
// the letter has no address block and no place and date line, the heading
// and the footer stay.
TEST_F(ReminderLettersTest, ACashBookLetterHasNoAddressNorPlaceAndDate) {
  // Keeps the maker that was registered until now, so that the end of the test can put it back;
  // the registration is shared beyond this test.
  const FileKindMaker previous = SetFileKindMaker(FileKindClass::kContCassa, nullptr);
  InstallCashBookKind();
  DatiNuovaCartella params(TipoCartella(110, 100, 100));
  QulCartella* made = app.Manager().CreateNewDocument(params, false);
  ASSERT_NE(made, nullptr);
  // The manager returns a general document; the cast confirms that its action really is a cash
  // book and gives null for any other kind.
  auto* kind = dynamic_cast<ContCassa*>(made->GetAction());
  ASSERT_NE(kind, nullptr);
  kind->GetBaseData().DataRegistrazioneObbligatoria = false;
  kind->GetBaseData().csAddressCompany = W("Quillo Ltd");
  using namespace acc::account;
  RigaList& accounts = kind->GetAccounts()->GetRows();
  // Clears the rows a new document comes with, so that accounts, categories and transactions are
  // exactly those added below.
  accounts.RemoveAll();
  accounts.AppendRow(MakeRow({{acc::account::kAccount, "1000"}, {kDescription, "Bank"}, {kOpening, "40.00"}}), true);
  // The customer has a name, so the missing address block in the letter cannot be put down to
  // missing data.
  accounts.AppendRow(MakeRow({{acc::account::kAccount, "1100"}, {kDescription, "Gamma"}, {acc::account::kGr, "CL"},
                              {kName, "Gina Gamma"}}),
                     true);
  accounts.AppendRow(MakeRow({{acc::account::kGroup, "CL"}, {kDescription, "Customers"}}), true);
  kind->GetCategories()->GetRows().RemoveAll();
  kind->GetCategories()->GetRows().AppendRow(MakeRow({{acc::account::kAccount, "3000"}, {kDescription, "Fees"}}),
                                             true);
  // The rows were replaced directly in the row lists, so the key indexes are rebuilt before the
  // transaction refers to account 1100 and category 3000.
  kind->RebuildKeyIndexes(true);
  BDTabDati* t = kind->GetTransactions();
  t->GetRows().RemoveAll();
  // An income booked on the customer account takes the role of the invoice: K1 shows amount 75.00,
  // payments 0.00 and balance 75.00.
  t->GetRows().AppendRow(MakeRow({{acc::trans::kDate, "20250110"}, {acc::cash::kAccount, "1100"},
                                  {acc::cash::kCategory, "3000"}, {acc::cash::kIncome, "75.00"},
                                  {acc::trans::kDocPayed, "K1"}}),
                         true);
  kind->RecheckAll();
  BuildLettersJournal(*kind);
  ReportReminderOptions options;
  Choose(options, "1100", "K1", true);
  ReportReminder run(kind, &options, m_journal.get());
  ASSERT_EQ(run.GetAccounts().size(), 1u);
  Report::DocumentNode document;
  Report::CssStyleSheet sheet;
  ASSERT_TRUE(run.BuildReport(&document, &sheet));
  const std::vector<std::string> lines = ReminderLinesOf(run.GetTestOutput());
  // Eight summary lines (title, group, three for K1, two partial totals, total) and nine letter
  // lines (title, text, four for K1, three totals). The assertion also protects the fixed index 7
  // and the offset 8 used next.
  ASSERT_EQ(lines.size(), 17u);
  EXPECT_EQ(lines[7], "ReportReminder_summary total 75.00");
  const std::vector<std::string> letter(lines.begin() + 8, lines.end());
  EXPECT_EQ(letter, (std::vector<std::string>{"ReportReminder_letter_1100 title Account statement",
                                              "ReportReminder_letter_1100 text " + Utf8(options.ccTesti.GetField(2)),
                                              "ReportReminder_letter_1100_K1 amount 75.00",
                                              "ReportReminder_letter_1100_K1 payments 0.00",
                                              "ReportReminder_letter_1100_K1 balance 75.00",
                                              "ReportReminder_letter_1100_K1 level 1. Reminder",
                                              "ReportReminder_letter_1100 total_amount 75.00",
                                              "ReportReminder_letter_1100 total_payments 0.00",
                                              "ReportReminder_letter_1100 total_balance 75.00"}));
  const std::string html = ReminderHtmlOf(document);
  // Stricter than an empty block: for Beta in the double-entry book the empty div is written,
  // while here even the div must be missing.
  EXPECT_EQ(html.find("class=\"address\""), std::string::npos) << html;
  // The search includes the data-test-node attribute because cells of the summary table carry the
  // class "date" as well.
  EXPECT_EQ(html.find("class=\"date\" data-test-node=\"date\""), std::string::npos);
  // The title must follow the page break immediately, which leaves no room for an address or a
  // date between them.
  EXPECT_NE(html.find("<div class=\"pagebreakbefore\" data-test-section=\"letter_1100\"></div>"
                      "<p class=\"title\" data-test-node=\"title\" data-test-section=\"letter_1100\" dir=\"auto\">"),
            std::string::npos);
  EXPECT_NE(ReminderHtmlOf(*document.GetPageHeader()).find("<span class=\"header1\">Quillo Ltd</span>"),
            std::string::npos);
  EXPECT_NE(ReminderHtmlOf(*document.GetPageFooter()).find("<span>01.06.2025</span>"), std::string::npos);
  ASSERT_TRUE(app.Manager().CloseDocument(made, false));
  // Undoes the registration made at the start, after the document of that kind has been closed.
  SetFileKindMaker(FileKindClass::kContCassa, previous);
}

// The style "Bern": the base rules, then its own in this order.
TEST(ReminderStyleTest, BernWritesItsRulesAfterTheBaseRules) {
  const StyleReminder style;
  EXPECT_EQ(Utf8(style.GetNameId()), "Bern");
  EXPECT_EQ(Utf8(style.Clone()->GetNameId()), "Bern");
  // Records what StyleBuilder adds by itself, so the base rules need not be repeated here and may
  // change without touching this test.
  ReminderRecordingSheet base;
  StyleBuilder().AddRules(base);
  ReminderRecordingSheet sheet;
  style.AddRules(sheet);
  // Must hold before the next two steps: std::equal reads as many rules from the sheet as the base
  // has, and the copy starts at that offset.
  ASSERT_GT(sheet.rules.size(), base.rules.size());
  EXPECT_TRUE(std::equal(base.rules.begin(), base.rules.end(), sheet.rules.begin()));
  const std::vector<std::string> own(sheet.rules.begin() + static_cast<long>(base.rules.size()), sheet.rules.end());
  // The order is part of the check, because among CSS selectors of equal weight the later rule
  // wins. The plain .date rule indents the date line of the letter by 23em, while the more
  // specific td.date brings table cells back to 1em.
  EXPECT_EQ(own, (std::vector<std::string>{
                     "body {font-family:verdana,arial,helvetica;font-size:10;}",
                     "phead {border-bottom-width:0px;}",
                     "pfoot {border-top-width:0px;}",
                     "table {width:auto;}",
                     "table.header {width:100%;}",
                     "td.header_left {text-align:left;}",
                     "td.header_right {text-align:right;}",
                     ".header1 {font-size:11;font-weight:bold;}",
                     ".header2 {font-size:11;}",
                     ".header3 {font-size:10;text-align:right;}",
                     ".address {padding-bottom:8em;padding-left:23em;}",
                     ".closure {padding-top:2em;}",
                     ".date {padding-bottom:2em;padding-left:23em;}",
                     ".title {font-size:14;font-weight:bold;padding-bottom:2em;}",
                     ".title2 {font-size:14;font-weight:bold;}",
                     ".title3 {font-size:8;padding-top:2em;}",
                     "table.details {margin-top:2em;width:100%;}",
                     "thead td {font-weight:bold;border-bottom-style:solid;border-bottom-color:black;"
                     "border-bottom-width:1pt;}",
                     "thead td.date {font-size:10;padding-left:1em;text-align:left;}",
                     "thead td.description {font-size:10;text-align:left;}",
                     "thead td.amount {font-size:10;text-align:right;}",
                     "tr {padding-bottom:0.2em;}",
                     "td.date {padding-left:1em;}",
                     "td.description {font-size:10;text-align:left;}",
                     "td.amount {font-size:10;text-align:right;}",
                     "td.group {font-weight:bold;padding-top:1em;text-align:left;}",
                     "tr.total td.description {text-decoration:none;}",
                     "tr.total td.amount {padding-top:0.5em;border-top-style:solid;border-top-color:black;"
                     "border-top-width:1px;border-bottom-style:double-strong;border-bottom-color:black;}",
                     "tr.partial_total td.amount {padding-bottom:0.5em;border-top-style:solid;"
                     "border-top-color:black;border-top-width:1px;}",
                 }));

  // Applied alone: the page rule of the margins, then the same rules.
  MarginiStampa margins;
  // Four different values, none equal to the defaults seen above, so that a swapped or ignored
  // side would show in the page rule.
  margins.SetLeft(10);
  margins.SetTop(15);
  margins.SetRight(5);
  margins.SetBottom(8);
  ReminderRecordingSheet applied;
  ReportReminder::BuildReminderStyle(&applied, margins);
  // Three rules stand ahead of those of the style, the first being the page rule, so the
  // comparison below starts at index 3. The size check also guarantees that both ranges have the
  // same length.
  ASSERT_EQ(applied.rules.size(), sheet.rules.size() + 3);
  EXPECT_EQ(applied.rules[0], "@page {margin-top:15mm;margin-bottom:8mm;margin-left:10mm;margin-right:5mm;}");
  EXPECT_TRUE(std::equal(sheet.rules.begin(), sheet.rules.end(), applied.rules.begin() + 3));
}

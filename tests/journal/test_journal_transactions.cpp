// The transactions journal: previous years, invoice status, reminders,
// duplicated invoice postings and the chart's group loops.

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "document/ListaCartelle.h"
#include "shell/AppGlobals.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"
#include "test_journal_support.h"

using namespace jrntest;
using namespace jrn::field;

namespace {

class JournalTransactionsTest : public ::testing::Test, public JournalBook {
 protected:
  // The invoice fields of the customer rows (account 1100 or 1101) as
  // "date account invoice amount: status due days reminder".
  static std::vector<std::string> InvoiceLines(const RigaList& rows) {
    std::vector<std::string> lines;
    for (const auto& row : rows) {
      const std::string account = Utf8(row->GetField(kAccount));
      if (account != "1100" && account != "1101") continue;
      if (row->GetFieldInt(kLineType) != 1 || row->GetFieldInt(kOperationType) != 2) continue;
      lines.push_back(Utf8(row->GetField(kFileOrigin)) + " " + Fields(*row, {acc::trans::kDate, kAccount,
                                                                               acc::trans::kDocPayed, kAmount}) +
                      ": " + Fields(*row, {kInvoiceStatus, kInvoiceDueDate, kInvoiceDaysPastDue,
                                           kInvoiceLastReminder}));
    }
    return lines;
  }
};

}  // namespace

// Due dates: 30 days after each row of the invoice, 10 after a first
// reminder (the latest date wins); a due date given on the row is taken as
// it is. The
// balance of invoice and payments decides open or paid; the days past due
// count to today and are empty on the due date itself.
TEST_F(JournalTransactionsTest, InvoiceStatusDueDatesAndDaysPastDue) {
  struct Case {
    const char* today;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"20250601",
       {"C 20250301|1100|F1|108.00: open|20250425|37|1", "C 20250310|1100|F1|-50.00: open|20250425|37|1",
        "C 20250415|1100|F1|: open|20250425|37|1", "C 20250201|1101|F2|200.00: paid|20250322||",
        "C 20250220|1101|F2|-200.00: paid|20250322||", "C 20250610|1101|F3|300.00: open|20250710|-39|",
        "C 20250610|1101|F3|300.00: open|20250710|-39|"}},
      // F3 due today: no days; ten days later: 10.
      {"20250710", {}},
      {"20250720", {}},
  };
  ContDoppia& kind = MakeCurrentYear();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.today);
    JournalTransactions journal(&kind);
    FullParameters(journal.GetParam());
    journal.SetToday(W(c.today));
    journal.Build();
    const std::vector<std::string> lines = InvoiceLines(journal.GetRows());
    if (!c.lines.empty()) {
      EXPECT_EQ(lines, c.lines);
    } else {
      ASSERT_EQ(lines.size(), 7u);
      EXPECT_EQ(lines[5], std::string("C 20250610|1101|F3|300.00: open|20250710|") +
                              (std::string(c.today) == "20250710" ? "" : "10") + "|");
    }
  }
}

// An invoice of 500.00 with a payment of 500.00 is paid; with a payment of
// 300.00 it stays open.
TEST_F(JournalTransactionsTest, PaymentsDecideOpenOrPaid) {
  for (const char* payment : {"500.00", "300.00"}) {
    SCOPED_TRACE(payment);
    ContDoppia& kind = MakeYear("2025", CurrentChart());
    using namespace dbl::trans;
    Add(kind, kind.GetTransactions(), {{kDate, "20250301"}, {kAccountDebit, "1100"}, {kAccountCredit, "3000"},
                                       {dbl::trans::kAmount, "500.00"}, {acc::trans::kDocPayed, "9"}});
    Add(kind, kind.GetTransactions(), {{kDate, "20250320"}, {kAccountDebit, "1000"}, {kAccountCredit, "1100"},
                                       {dbl::trans::kAmount, payment}, {acc::trans::kDocPayed, "9"}});
    kind.RecheckAll();
    JournalTransactions journal(&kind);
    FullParameters(journal.GetParam());
    journal.SetToday(W("20250405"));
    journal.Build();
    const std::vector<std::string> lines = InvoiceLines(journal.GetRows());
    const std::string status = std::string(payment) == "500.00" ? "paid|20250419||" : "open|20250419|-14|";
    EXPECT_EQ(lines, (std::vector<std::string>{"C 20250301|1100|9|500.00: " + status,
                                               "C 20250320|1100|9|-" + std::string(payment) + ": " + status}));
  }
}

// The highest reminder level of an invoice goes on all its rows.
TEST_F(JournalTransactionsTest, LastReminderIsTheHighestLevel) {
  ContDoppia& kind = MakeCurrentYear();
  using namespace dbl::trans;
  Add(kind, kind.GetTransactions(), {{kDate, "20250501"}, {kAccountDebit, "1100"}, {kAccountCredit, "3000"},
                                     {acc::trans::kDocPayed, "F1"}, {acc::trans::kDocType, "19-3"}});
  Add(kind, kind.GetTransactions(), {{kDate, "20250502"}, {kAccountDebit, "1100"}, {kAccountCredit, "3000"},
                                     {acc::trans::kDocPayed, "F1"}, {acc::trans::kDocType, "19-2"}});
  kind.RecheckAll();
  JournalTransactions journal(&kind);
  FullParameters(journal.GetParam());
  journal.SetToday(W("20250601"));
  journal.Build();
  const std::vector<std::string> lines = InvoiceLines(journal.GetRows());
  // Later reminders: 10 days after 2 May, the latest of the due dates.
  EXPECT_EQ(lines[0], "C 20250301|1100|F1|108.00: open|20250512|20|3");
  EXPECT_EQ(lines[7], "C 20250501|1100|F1|: open|20250512|20|3");
  EXPECT_EQ(lines[3], "C 20250201|1101|F2|200.00: paid|20250322||");
}

// The same invoice posted twice (or three times) gives one message; the
// messages already in the list stay. Postings on different third cost
// centres are not duplicates.
TEST_F(JournalTransactionsTest, DuplicatedInvoicePostingsAreReportedOnce) {
  ContDoppia& kind = MakeCurrentYear();
  GetMsgMgr()->AddMsgTextItem(W("earlier message"));
  const size_t before = messages.Count();
  JournalTransactions journal(&kind);
  FullParameters(journal.GetParam());
  journal.GetParam().controllaDuplicati = true;
  journal.Build();
  ASSERT_EQ(messages.Count(), before + 1);
  EXPECT_EQ(messages.Item(before - 1), "earlier message");
  EXPECT_EQ(messages.Item(before),
            "Possible duplicate:  Doc: F3 Customer: 1101 Amount: 300.00 Debit: 300.00");

  // A third posting: still one message.
  using namespace dbl::trans;
  Add(kind, kind.GetTransactions(), {{kDate, "20250610"}, {kAccountDebit, "1101"}, {kAccountCredit, "3000"},
                                     {dbl::trans::kAmount, "300.00"}, {acc::trans::kDocPayed, "F3"}});
  kind.RecheckAll();
  const size_t second = messages.Count();
  JournalTransactions again(&kind);
  again.GetParam() = journal.GetParam();
  again.Build();
  EXPECT_EQ(messages.Count(), second + 1);

  // Each posting on its own third cost centre: no duplicate.
  RigaList& rows = kind.GetTransactions()->GetRows();
  rows.DeleteRow(rows.GetCount() - 1);
  rows.GetAt(6)->SetField(acc::trans::kCc3, W("R1"));
  kind.RecheckAll();
  const size_t third = messages.Count();
  JournalTransactions split(&kind);
  split.GetParam() = journal.GetParam();
  split.Build();
  EXPECT_EQ(messages.Count(), third);
}

// Without a customers group the invoice steps do not run.
TEST_F(JournalTransactionsTest, NoCustomersGroupNoInvoiceFields) {
  ContDoppia& kind = MakeCurrentYear();
  JournalTransactions journal(&kind);
  FullParameters(journal.GetParam());
  journal.GetParam().csGruppoClienti.Empty();
  journal.GetParam().controllaDuplicati = true;
  const size_t before = messages.Count();
  journal.Build();
  for (const auto& row : journal.GetRows()) {
    EXPECT_EQ(Fields(*row, {kInvoiceStatus, kInvoiceDueDate, kInvoiceDaysPastDue, kInvoiceLastReminder}), "|||");
  }
  EXPECT_EQ(messages.Count(), before);
}

// The previous year's rows follow the file's own (origin P1), its accounts
// missing from the chart join the account list after the rows they follow
// there, and its invoices get their status with those of the current year.
// The file the journal opened is closed again.
TEST_F(JournalTransactionsTest, PreviousYearRowsAccountsAndFiles) {
  SavePreviousYear();
  ContDoppia& kind = MakeCurrentYear();
  kind.GetBaseData().NomeFileAnnoPrecedente = W("books2024.ac2");
  ASSERT_TRUE(kind.GetFile()->SaveAs(W(dir / "books2025.ac2"), false, false));
  const std::string previousPath = std::filesystem::path(dir / "books2024.ac2").lexically_normal().string();
  JournalTransactions journal(&kind);
  FullParameters(journal.GetParam());
  journal.GetParam().addBudget = false;
  journal.GetParam().includiAnnoPrecedente = true;
  journal.SetToday(W("20250601"));
  journal.Build();
  std::vector<std::string> previous;
  for (const auto& row : journal.GetRows()) {
    if (Utf8(row->GetField(kFileOrigin)) == "P1") {
      previous.push_back(Fields(*row, {acc::trans::kDate, kAccount, kAmount, kAccountDescription,
                                       kInvoiceStatus, kInvoiceDueDate, kInvoiceDaysPastDue}));
    }
  }
  EXPECT_EQ(previous, (std::vector<std::string>{
                          "20240101|1000|300.00|Cash|||",
                          "20240101|2800|-300.00|Capital|||",
                          "20241201|1100|50.00|Alpha|open|20241231|152",
                          "20241201|3000|-50.00|Sales|||",
                          "20241215|1050|20.00|Old bank|||",
                          "20241215|1000|-20.00|Cash|||",
                      }));
  // The current year's rows come first.
  EXPECT_EQ(Utf8(journal.GetRows().GetAt(0)->GetField(kFileOrigin)), "C");
  const RigaList& accounts = journal.GetAccountList();
  EXPECT_EQ(Utf8(accounts.GetAt(1)->GetField(acc::account::kAccount)), "1000");
  EXPECT_EQ(Utf8(accounts.GetAt(2)->GetField(acc::account::kAccount)), "1050");
  EXPECT_EQ(accounts.GetCount(), static_cast<int32_t>(CurrentChart().size()) + 1);
  ASSERT_EQ(journal.GetFiles().size(), 2u);
  EXPECT_EQ(Utf8(journal.GetFiles().at(W("P1")).fileName), previousPath);
  EXPECT_EQ(Utf8(journal.GetFiles().at(W("P1")).period.begin), "20240101");
  EXPECT_EQ(GetListaCartelle()->FindOpenFile(W(previousPath)), nullptr);
}

// The codes a previous year's rows name that the journal's lists lack are
// merged into them: an account, and with segments a segment. A year whose
// rows name only codes the lists have adds nothing, and rows without
// segments name none of the year's segments.
TEST_F(JournalTransactionsTest, PreviousYearCodesTheListsLackAreMerged) {
  std::vector<ChartRow> chart = CurrentChart();
  chart.push_back({"", "", ":Z", "Segment Z", "", "", ""});
  ContDoppia& old = MakeYear("2024", chart);
  using namespace dbl::trans;
  Add(old, old.GetTransactions(), {{kDate, "20241201"}, {kAccountDebit, "1100:Z"}, {kAccountCredit, "3000"},
                                   {dbl::trans::kAmount, "50.00"}});
  old.RecheckAll();
  ASSERT_TRUE(old.GetFile()->SaveAs(W(dir / "books2024.ac2"), false, false));
  ASSERT_TRUE(app.Manager().CloseDocument(old.GetFile(), false));
  ContDoppia& kind = MakeCurrentYear();
  kind.GetBaseData().NomeFileAnnoPrecedente = W(dir / "books2024.ac2");
  const auto codes = [&kind](bool segments) {
    JournalTransactions journal(&kind);
    journal.GetParam().addTransactions = true;
    journal.GetParam().addSegmenti = segments;
    journal.GetParam().includiAnnoPrecedente = true;
    journal.Build();
    std::vector<std::string> lines;
    for (const auto& row : journal.GetAccountList()) lines.push_back(Utf8(row->GetField(acc::account::kAccount)));
    return lines;
  };
  std::vector<std::string> chartCodes;
  for (const ChartRow& row : CurrentChart()) chartCodes.push_back(row.account);
  EXPECT_EQ(codes(false), chartCodes);
  std::vector<std::string> withSegment = chartCodes;
  withSegment.push_back(":Z");
  EXPECT_EQ(codes(true), withSegment);
}

// A previous-year file the user has open stays open after the build.
TEST_F(JournalTransactionsTest, PreviousYearOpenByTheUserStaysOpen) {
  SavePreviousYear();
  QulCartella* open = Open(dir / "books2024.ac2");
  ASSERT_NE(open, nullptr);
  ContDoppia& kind = MakeCurrentYear();
  kind.GetBaseData().NomeFileAnnoPrecedente = W(dir / "books2024.ac2");
  JournalTransactions journal(&kind);
  FullParameters(journal.GetParam());
  journal.GetParam().includiAnnoPrecedente = true;
  journal.Build();
  EXPECT_EQ(journal.GetFiles().size(), 2u);
  EXPECT_EQ(GetListaCartelle()->FindOpenFile(open->GetFileName()), open);
}

// A chain of seven previous years: five are read (P1 to P5) and every file
// the journal opened is closed again; a missing file ends the walk.
TEST_F(JournalTransactionsTest, PreviousYearsToDepthFive) {
  std::vector<ChartRow> chart = {{"", "", "1000", "Cash", "1", "", ""}, {"", "", "2800", "Capital", "2", "", ""}};
  for (int year = 2018; year <= 2024; ++year) {
    const std::string text = std::to_string(year);
    ContDoppia& kind = MakeYear(text.c_str(), chart);
    using namespace dbl::trans;
    Add(kind, kind.GetTransactions(), {{kDate, (text + "0601").c_str()}, {kAccountDebit, "1000"},
                                       {kAccountCredit, "2800"}, {dbl::trans::kAmount, "10.00"}});
    if (year > 2018) kind.GetBaseData().NomeFileAnnoPrecedente = W(std::to_string(year - 1) + ".ac2");
    kind.RecheckAll();
    ASSERT_TRUE(kind.GetFile()->SaveAs(W(dir / (text + ".ac2")), false, false));
    ASSERT_TRUE(app.Manager().CloseDocument(kind.GetFile(), false));
  }
  const int openBefore = app.Manager().GetCount();
  ContDoppia& kind = MakeYear("2025", chart);
  kind.GetBaseData().NomeFileAnnoPrecedente = W(dir / "2024.ac2");
  JournalTransactions journal(&kind);
  journal.GetParam().addTransactions = true;
  journal.GetParam().includiAnnoPrecedente = true;
  journal.Build();
  std::vector<std::string> files;
  for (const auto& [tag, info] : journal.GetFiles()) {
    files.push_back(Utf8(tag) + " " + std::filesystem::path(Utf8(info.fileName)).filename().string());
  }
  EXPECT_EQ(files, (std::vector<std::string>{"C ", "P1 2024.ac2", "P2 2023.ac2", "P3 2022.ac2",
                                             "P4 2021.ac2", "P5 2020.ac2"}));
  EXPECT_EQ(Lines(journal.GetRows(), {kFileOrigin, acc::trans::kDate, kAccount}),
            (std::vector<std::string>{"P1|20240601|1000", "P1|20240601|2800", "P2|20230601|1000",
                                      "P2|20230601|2800", "P3|20220601|1000", "P3|20220601|2800",
                                      "P4|20210601|1000", "P4|20210601|2800", "P5|20200601|1000",
                                      "P5|20200601|2800"}));
  EXPECT_EQ(app.Manager().GetCount(), openBefore + 1);

  // 2022.ac2 gone: the walk ends after 2023, the years read stay.
  std::filesystem::remove(dir / "2022.ac2");
  JournalTransactions shorter(&kind);
  shorter.GetParam() = journal.GetParam();
  shorter.Build();
  EXPECT_EQ(shorter.GetFiles().size(), 3u);
  EXPECT_EQ(app.Manager().GetCount(), openBefore + 1);
}

// A chart whose groups form a loop (1 belongs to CL, CL to 10, 10 to 1):
// each path stops before the group already on it, which is reported once,
// and the build ends.
TEST_F(JournalTransactionsTest, GroupLoopEndsWithAMessage) {
  std::vector<ChartRow> chart = CurrentChart();
  chart[7].gr = "CL";  // group 1 now belongs to CL
  ContDoppia& kind = MakeYear("2025", chart);
  JournalTransactions journal(&kind);
  FullParameters(journal.GetParam());
  const size_t before = messages.Count();
  std::future<void> done = std::async(std::launch::async, [&] { journal.Build(); });
  if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    ADD_FAILURE() << "the build did not end";
    std::quick_exit(1);
  }
  // 1000 (Gr LQ) comes back to 10, 1100 (Gr CL) to CL.
  EXPECT_EQ(Utf8(journal.GetAccountInfo().at(W("1000")).grPath), "CL/1/10/LQ");
  EXPECT_EQ(Utf8(journal.GetAccountInfo().at(W("1100")).grPath), "1/10/CL");
  EXPECT_EQ(Utf8(journal.GetAccountInfo().at(W("1101")).grPath), "1/10/CL");
  ASSERT_EQ(messages.Count(), before + 2);
  EXPECT_EQ(messages.Id(before), static_cast<int>(StringIds::kMsgGroupLoop));
  EXPECT_EQ(messages.Item(before), "10");
  EXPECT_EQ(messages.Item(before + 1), "CL");
  EXPECT_EQ(messages.Text(before),
            "Loop in the groups of the chart of accounts: the group belongs to itself through Gr");
}

// The accounting report by class (its accounts under the Totals table's
// groups by their BClass) and on the layout of an accounting report file
// (its accounts under the file's groups by a grouping column), made with
// the real code from real books: the sample book the program's own maker
// writes, and copies of the shared books of another writer. What the user
// reads in the result table: every account with an amount is an account
// line once, or named once under the lines with the reason, and every
// group total is the sum of the lines that name it. An account the
// structure does not place (no class, or a grouping the layout has no
// group for) is named, whether or not the messages are asked for.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../common/SharedBooks.h"
#include "accounts_report_lines.h"
#include "../doubleentry/test_accounting_report_support.h"
#include "accounting/AccountingIds.h"
#include "accounting/reportfile/ContProsp1.h"
#include "document/BDTabDati.h"
#include "document/DatiNuovaCartella.h"
#include "document/QulCartella.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "foundation/Decimal.h"
#include "reportparams/ContiPerPeriodo_Parametri.h"
#include "reportparams/ProspettoParam.h"

namespace {

using dbltest::Utf8;
using dbltest::W;
using stmtest::ApplyReportVariant;
using stmtest::kReportVariants;
using stmtest::LeftOutAccountLine;
using stmtest::ReportVariant;

constexpr const char* kKindsWithoutGrouping = "Account without grouping";

// The amount columns of an account row of the Accounts table.
constexpr int kKindsAmountColumns[] = {dbl::account::kOpening, dbl::account::kDebit,  dbl::account::kCredit,
                                       dbl::account::kBalance, dbl::account::kBudget, dbl::account::kPrior};

bool KindsHasAmount(const Riga& row) {
  for (const int column : kKindsAmountColumns)
    if (row.HasAnyField(column)) return true;
  return false;
}

Decimal KindsAmount(const Riga& row, int column) { return Decimal::FromText(row.GetField(column)); }


// What the result shows against the book's Accounts rows: the lines that
// name an account (a row of a description alone that starts with the code
// of an account of the book and gives a reason after ": ") are the
// expected ones; every account with an amount is an account line once or
// named once; every group total that has printed lines naming it is their
// sum, in each amount column.
void KindsExpectReportShowsTheBook(const BDTabDati& result, const RigaList& book,
                                   const std::vector<std::string>& expectedNamed) {
  using namespace dbl::account;
  std::set<std::string> codes;
  for (int32_t i = 0; i < book.GetCount(); ++i)
    if (book.GetAt(i)->HasAnyField(kAccount)) codes.insert(Utf8(book.GetAt(i)->GetField(kAccount)));
  const RigaList& rows = result.GetRows();
  std::map<std::string, int> lines;
  std::map<std::string, int> namedTimes;
  std::vector<std::string> named;
  std::map<std::string, std::vector<const Riga*>> members;
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    const Riga& row = *rows.GetAt(i);
    if (row.HasAnyField(kGr)) members[Utf8(row.GetField(kGr))].push_back(&row);
    if (row.HasAnyField(kAccount)) {
      ++lines[Utf8(row.GetField(kAccount))];
      continue;
    }
    if (row.HasAnyField(kGroup)) continue;
    const std::string text = Utf8(row.GetField(kDescription));
    const std::string code = text.substr(0, text.find(' '));
    if (codes.count(code) == 0 || text.find(": ") == std::string::npos) continue;
    ++namedTimes[code];
    named.push_back(text);
  }
  EXPECT_EQ(named, expectedNamed);
  for (int32_t i = 0; i < book.GetCount(); ++i) {
    const Riga& row = *book.GetAt(i);
    if (!row.HasAnyField(kAccount) || row.HasAnyField(kGroup) || !KindsHasAmount(row)) continue;
    const std::string code = Utf8(row.GetField(kAccount));
    const int asLine = lines.count(code) ? lines.at(code) : 0;
    const int asNamed = namedTimes.count(code) ? namedTimes.at(code) : 0;
    EXPECT_EQ(asLine + asNamed, 1) << "account " << code << ": " << asLine << " times a line, named " << asNamed
                                   << " times";
  }
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    const Riga& total = *rows.GetAt(i);
    if (!total.HasAnyField(kGroup)) continue;
    const std::string group = Utf8(total.GetField(kGroup));
    const auto found = members.find(group);
    if (found == members.end()) continue;
    for (const int column : {kOpening, kDebit, kCredit, kBalance}) {
      Decimal sum;
      for (const Riga* member : found->second) sum += KindsAmount(*member, column);
      EXPECT_TRUE(KindsAmount(total, column) == sum)
          << "group " << group << ", column " << column << " prints " << Utf8(total.GetField(column))
          << ", its lines add up to " << Utf8(sum.ToText(true));
    }
  }
}

// One row of a layout: Group, Description, Gr, and its "ReportTotalsOnly".
struct KindsLayoutLine {
  std::string group;
  std::string description;
  std::string gr;
  bool totalsOnly = false;
};

#ifndef QUILLO_SAMPLE_BOOKS
#define QUILLO_SAMPLE_BOOKS ""
#endif

class AccountingReportKindsTest : public ::testing::Test, public dbltest::DoubleEntryFixture {
 protected:
  // The tests of the sample book need the program's maker of it.
  void SetUp() override {
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    if (std::string(QUILLO_SAMPLE_BOOKS).empty() && test.rfind("TheSampleBook", 0) == 0)
      GTEST_SKIP() << "this build has no maker of the sample book (a build without the windows)";
  }

  // The sample book as the program's maker writes it, opened.
  ContDoppia& OpenSampleBook() {
    const std::string path = dir.Path() + "/sample.ac2";
    const std::string command = std::string("\"") + QUILLO_SAMPLE_BOOKS + "\" \"" + path + "\"";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    file = Open(path);
    EXPECT_NE(file, nullptr);
    return dbltest::Kind(*file);
  }

  // A copy of a shared book, opened; nullptr (the test skipped) without it.
  ContDoppia* OpenSharedCopy(const std::string& name) {
    const std::string source = SharedBook(name);
    if (source.empty()) return nullptr;
    const std::string copy = dir.Path() + "/" + name;
    std::filesystem::copy_file(source, copy, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(copy, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    file = Open(copy);
    EXPECT_NE(file, nullptr);
    return file != nullptr ? &dbltest::Kind(*file) : nullptr;
  }

  RigaList& Accounts() { return dbltest::Kind(*file).GetAccounts()->GetRows(); }

  int RowOf(const std::string& code) {
    for (int32_t i = 0; i < Accounts().GetCount(); ++i)
      if (Utf8(Accounts().GetAt(i)->GetField(dbl::account::kAccount)) == code) return i;
    return -1;
  }

  // The codes of the accounts whose Gr is the group.
  std::vector<std::string> AccountsOf(const std::string& group) {
    std::vector<std::string> codes;
    for (int32_t i = 0; i < Accounts().GetCount(); ++i) {
      const Riga& row = *Accounts().GetAt(i);
      if (row.HasAnyField(dbl::account::kAccount) && Utf8(row.GetField(dbl::account::kGr)) == group)
        codes.push_back(Utf8(row.GetField(dbl::account::kAccount)));
    }
    return codes;
  }

  // An accounting report file written by its own kind, with the lines.
  std::string WriteLayout(const std::string& name, const std::vector<KindsLayoutLine>& lines) {
    QulCartella* layout = app.Manager().CreateNewDocument(DatiNuovaCartella(TipoCartella(100, 500, 100)), false);
    EXPECT_NE(layout, nullptr);
    if (layout == nullptr) return {};
    auto* kind = dynamic_cast<ContProsp1*>(layout->GetAction());
    EXPECT_NE(kind, nullptr);
    if (kind == nullptr) return {};
    RigaList& rows = kind->GetReportTable()->GetRows();
    rows.RemoveAll();
    for (const KindsLayoutLine& line : lines) {
      Riga row;
      if (!line.group.empty()) row.SetField(ContProsp1::kGroup, W(line.group.c_str()));
      if (!line.description.empty()) row.SetField(ContProsp1::kDescription, W(line.description.c_str()));
      if (!line.gr.empty()) row.SetField(ContProsp1::kGr, W(line.gr.c_str()));
      if (line.totalsOnly) row.SetField(ContProsp1::kTotalsOnly, W("1"));
      rows.AppendRow(row, true);
    }
    const std::string path = dir.Path() + "/" + name;
    EXPECT_TRUE(layout->SaveAs(W(path), true, false));
    app.Manager().CloseDocument(layout, false);
    return path;
  }

  // The layout of the book's own groups (Group, Description, Gr), those
  // given left out, and those given printing their totals only: the report
  // grouped by Gr.
  std::string WriteLayoutOfTheBooksGroups(const std::string& name, const std::set<std::string>& leftOut,
                                          const std::set<std::string>& totalsOnly = {}) {
    std::vector<KindsLayoutLine> lines;
    for (int32_t i = 0; i < Accounts().GetCount(); ++i) {
      const Riga& row = *Accounts().GetAt(i);
      const std::string group = Utf8(row.GetField(dbl::account::kGroup));
      if (group.empty() || leftOut.count(group)) continue;
      lines.push_back({group, Utf8(row.GetField(dbl::account::kDescription)), Utf8(row.GetField(dbl::account::kGr)),
                       totalsOnly.count(group) != 0});
    }
    return WriteLayout(name, lines);
  }

  BDTabDati* ByClass(ContDoppia& kind, bool signal = true) {
    ProspettoParam record;
    record.tipoProspetto = ContDoppia::kReportByClass;
    record.opzioneSegnalaMancaRagr = signal;
    return kind.MakeReportOfKind(acc::table::kAccounts, record);
  }

  BDTabDati* External(ContDoppia& kind, const std::string& layout, bool signal) {
    ProspettoParam record;
    record.tipoProspetto = ContDoppia::kReportExternal;
    record.csFileProsp = W(layout);
    record.ncdGRConti = dbl::account::kGr;
    record.opzioneSegnalaMancaRagr = signal;
    return kind.MakeReportOfKind(acc::table::kAccounts, record);
  }

  // The items of the "Account without grouping" messages, in order.
  std::vector<std::string> WithoutGroupingMessages() {
    std::vector<std::string> items;
    for (size_t i = 0; i < messages.Count(); ++i)
      if (messages.Id(i) == 9418) items.push_back(messages.Item(i));
    return items;
  }

  reporttest::ScopedReportFileKind reportKind;
  QulCartella* file = nullptr;
};

// The sample book by class: every account has a class, nothing is named,
// each class totals its accounts.
TEST_F(AccountingReportKindsTest, TheSampleBookByClass) {
  ContDoppia& kind = OpenSampleBook();
  BDTabDati* result = ByClass(kind);
  ASSERT_NE(result, nullptr);
  KindsExpectReportShowsTheBook(*result, Accounts(), {});
  EXPECT_EQ(WithoutGroupingMessages(), std::vector<std::string>{});
}

// The sample book whose bank charges lost their class as the user empties
// the cell: the account is named under the lines, with its balance, and
// reported; no class total counts it.
TEST_F(AccountingReportKindsTest, TheSampleBookByClassNamesAnAccountWithoutClass) {
  ContDoppia& kind = OpenSampleBook();
  const int row = RowOf("6900");
  ASSERT_GE(row, 0);
  ASSERT_TRUE(kind.GetAccounts()->SetCellValue(row, dbl::account::kBClass, W("")));
  kind.RecheckAll();
  ASSERT_TRUE(Accounts().GetAt(row)->HasAnyField(dbl::account::kBalance));
  for (const bool signal : {true, false}) {
    SCOPED_TRACE(signal ? "kind 1 asks for the messages whatever the option" : "the option off");
    messages.Clear();
    BDTabDati* result = ByClass(kind, signal);
    ASSERT_NE(result, nullptr);
    KindsExpectReportShowsTheBook(*result, Accounts(), {LeftOutAccountLine(Accounts(), "6900", kKindsWithoutGrouping)});
    EXPECT_EQ(WithoutGroupingMessages(), std::vector<std::string>{"6900"});
  }
}

// The sample book with a cost centre (no class, no Gr) on which the first
// transaction posts: by class no line shows it, and it is named; the
// message is for plain accounts only.
TEST_F(AccountingReportKindsTest, TheSampleBookByClassNamesACostCentre) {
  ContDoppia& kind = OpenSampleBook();
  Riga centre;
  centre.SetField(dbl::account::kAccount, W(".P"));
  centre.SetField(dbl::account::kDescription, W("Project P"));
  Accounts().AppendRow(centre, true);
  kind.RebuildKeyIndexes(true);
  ASSERT_TRUE(kind.GetTransactions()->SetCellValue(0, dbl::trans::kCc1, W("P")));
  kind.RecheckAll();
  ASSERT_TRUE(Accounts().GetAt(RowOf(".P"))->HasAnyField(dbl::account::kBalance));
  messages.Clear();
  BDTabDati* result = ByClass(kind);
  ASSERT_NE(result, nullptr);
  KindsExpectReportShowsTheBook(*result, Accounts(), {LeftOutAccountLine(Accounts(), ".P", kKindsWithoutGrouping)});
  EXPECT_EQ(WithoutGroupingMessages(), std::vector<std::string>{});
}

// The sample book on a layout of its own groups: with every group there,
// it shows every account; without the group of the own capital, that
// account is named under the lines (reported too when asked), and the
// liabilities total only what their lines show.
TEST_F(AccountingReportKindsTest, TheSampleBookOnALayoutOfItsGroups) {
  ContDoppia& kind = OpenSampleBook();
  const std::string whole = WriteLayoutOfTheBooksGroups("whole.ac2", {});
  const std::string without28 = WriteLayoutOfTheBooksGroups("without28.ac2", {"28"});
  for (const bool signal : {true, false}) {
    SCOPED_TRACE(signal ? "messages asked for" : "no messages");
    messages.Clear();
    BDTabDati* result = External(kind, whole, signal);
    ASSERT_NE(result, nullptr);
    KindsExpectReportShowsTheBook(*result, Accounts(), {});
    EXPECT_EQ(WithoutGroupingMessages(), std::vector<std::string>{});

    messages.Clear();
    result = External(kind, without28, signal);
    ASSERT_NE(result, nullptr);
    KindsExpectReportShowsTheBook(*result, Accounts(), {LeftOutAccountLine(Accounts(), "2800", kKindsWithoutGrouping)});
    EXPECT_EQ(WithoutGroupingMessages(), signal ? std::vector<std::string>{"2800"} : std::vector<std::string>{});
  }
}

// The sample book on a layout of its own groups whose group 10 prints its
// total only: its accounts are no lines and not named (the group's line
// shows them), the group totals them as the book does, and the groups
// above it total their lines; the check of the test build reads the
// accounts in the group's line.
TEST_F(AccountingReportKindsTest, TheSampleBookOnALayoutWithAGroupOfItsTotalOnly) {
  ContDoppia& kind = OpenSampleBook();
  const std::vector<std::string> members = AccountsOf("10");
  ASSERT_EQ(members, (std::vector<std::string>{"1000", "1020", "1100", "1500"}));
  BDTabDati* result = External(kind, WriteLayoutOfTheBooksGroups("total10.ac2", {}, {"10"}), false);
  ASSERT_NE(result, nullptr);
  std::vector<std::string> accounts;
  std::string group10;
  for (int32_t i = 0; i < result->GetRowCount(); ++i) {
    const Riga& row = *result->GetRows().GetAt(i);
    if (row.HasAnyField(dbl::account::kAccount)) accounts.push_back(Utf8(row.GetField(dbl::account::kAccount)));
    if (Utf8(row.GetField(dbl::account::kGroup)) == "10") group10 = Utf8(row.GetField(dbl::account::kBalance));
  }
  for (const std::string& code : members)
    EXPECT_EQ(std::count(accounts.begin(), accounts.end(), code), 0) << code;
  // The other accounts with an amount (VAT due has none) are lines.
  EXPECT_EQ(accounts, (std::vector<std::string>{"2000", "2800", "3000", "3400", "4000", "6000", "6500", "6900"}));
  Decimal sum;
  for (const std::string& code : members) sum += KindsAmount(*Accounts().GetAt(RowOf(code)), dbl::account::kBalance);
  EXPECT_EQ(group10, Utf8(sum.ToText(true)));
  // Nothing is named.
  std::vector<std::string> named;
  for (int32_t i = 0; i < result->GetRowCount(); ++i) {
    const std::string text = Utf8(result->GetRows().GetAt(i)->GetField(dbl::account::kDescription));
    if (text.find(": ") != std::string::npos) named.push_back(text);
  }
  EXPECT_EQ(named, std::vector<std::string>{});
}

// The shared chart of 1,191 accounts, copied: by class, then with the
// class of its first account emptied; on a layout of its own groups, then
// without its first group G1000 (its ten accounts named).
TEST_F(AccountingReportKindsTest, TheSharedChartOfTwelveHundredAccounts) {
  ContDoppia* kind = OpenSharedCopy("chart-1200-accounts.ac2");
  if (kind == nullptr) GTEST_SKIP() << "the shared book chart-1200-accounts.ac2 is not there (QUILLO_SHARED_BOOKS)";
  BDTabDati* result = ByClass(*kind);
  ASSERT_NE(result, nullptr);
  KindsExpectReportShowsTheBook(*result, Accounts(), {});

  const std::string whole = WriteLayoutOfTheBooksGroups("whole.ac2", {});
  result = External(*kind, whole, false);
  ASSERT_NE(result, nullptr);
  KindsExpectReportShowsTheBook(*result, Accounts(), {});

  const std::vector<std::string> members = AccountsOf("G1000");
  ASSERT_EQ(members.size(), 10u);
  const std::string without = WriteLayoutOfTheBooksGroups("without.ac2", {"G1000"});
  result = External(*kind, without, false);
  ASSERT_NE(result, nullptr);
  std::vector<std::string> named;
  for (const std::string& code : members) named.push_back(LeftOutAccountLine(Accounts(), code, kKindsWithoutGrouping));
  KindsExpectReportShowsTheBook(*result, Accounts(), named);

  const int row = RowOf("10000");
  ASSERT_GE(row, 0);
  ASSERT_TRUE(kind->GetAccounts()->SetCellValue(row, dbl::account::kBClass, W("")));
  result = ByClass(*kind);
  ASSERT_NE(result, nullptr);
  KindsExpectReportShowsTheBook(*result, Accounts(), {LeftOutAccountLine(Accounts(), "10000", kKindsWithoutGrouping)});
}

// Every variant of both kinds on each shared book, copied, with the
// figures the book kept (and after a recheck, where it kept none), on a
// layout of the book's own groups less one: the test build's check runs as each report is made;
// those without periods show every account of the book once.
TEST_F(AccountingReportKindsTest, EveryVariantOnTheSharedBooks) {
  int books = 0;
  for (const char* name : {"chart-250-accounts-3-years.ac2", "chart-1200-accounts.ac2", "other-writer-no-kept-figures.ac2"}) {
    ContDoppia* kind = OpenSharedCopy(name);
    if (kind == nullptr) continue;
    ++books;
    // The layout lacks the book's first group.
    std::string first;
    for (int32_t i = 0; i < Accounts().GetCount() && first.empty(); ++i)
      first = Utf8(Accounts().GetAt(i)->GetField(dbl::account::kGroup));
    ASSERT_FALSE(first.empty());
    const std::string layout = WriteLayoutOfTheBooksGroups(std::string("layout-") + name, {first});
    // The books that keep figures keep a recheck's: only the book without
    // them is rechecked.
    const bool keptFigures = std::string(name) != "other-writer-no-kept-figures.ac2";
    for (const bool recheck : {false, true}) {
      if (recheck && keptFigures) continue;
      if (recheck) kind->RecheckAll();
      for (const int reportKind : {ContDoppia::kReportByClass, ContDoppia::kReportExternal}) {
        for (const ReportVariant& v : kReportVariants) {
          SCOPED_TRACE(std::string(name) + ", " + (recheck ? "rechecked" : "kept figures") + ", kind " +
                       std::to_string(reportKind) + ", " + v.name);
          ProspettoParam record;
          record.tipoProspetto = reportKind;
          record.csFileProsp = W(layout);
          ApplyReportVariant(record, v);
          BDTabDati* result = kind->MakeReportOfKind(acc::table::kAccounts, record);
          ASSERT_NE(result, nullptr);
          if (v.subdivision != 0 || v.totalsOnly) continue;
          std::vector<std::string> named;
          if (reportKind == ContDoppia::kReportExternal) {
            for (const std::string& code : AccountsOf(first)) {
              if (KindsHasAmount(*Accounts().GetAt(RowOf(code))) || v.zeroBalance || v.withoutMovements)
                named.push_back(LeftOutAccountLine(Accounts(), code, kKindsWithoutGrouping));
            }
          }
          KindsExpectReportShowsTheBook(*result, Accounts(), named);
        }
      }
    }
  }
  if (books == 0) GTEST_SKIP() << "the shared books are not there (QUILLO_SHARED_BOOKS)";
}

}  // namespace

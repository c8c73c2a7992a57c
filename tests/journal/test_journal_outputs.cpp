// What the journal gives its readers, byte for byte: on a generated book
// and its previous year, under several option sets, every journal row (its
// id, states and the entries of its values in their order), the journal
// table the user sees, and selections of it with their totals, running
// balances and group totals. The expected texts in tests/data/journal were
// written by the journal as it stood when every row held a whole copy of
// its source row's values (the selection with carry forward as it stands
// since each account carries its own rows forward); a change in how rows
// are kept must leave every byte the same.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "document/BDTabDati.h"
#include "journal/JournalBaseSelection.h"
#include "test_journal_support.h"

using namespace jrntest;
using namespace jrn::field;

namespace {

namespace trans = acc::trans;

// A value as printable ASCII: other units, '\\', ';' and '=' as \uXXXX.
std::string Escaped(std::u16string_view units) {
  std::string text;
  for (const char16_t unit : units) {
    if (unit >= 0x20 && unit < 0x7F && unit != u'\\' && unit != u';' && unit != u'=') {
      text += static_cast<char>(unit);
      continue;
    }
    char code[8];
    std::snprintf(code, sizeof code, "\\u%04X", static_cast<unsigned>(unit));
    text += code;
  }
  return text;
}

// A row: its id and states, then every entry of its values in the order
// of the record.
std::string RowText(const Riga& row) {
  std::ostringstream line;
  line << "#" << row.rowId << " a" << row.attribute1 << "," << row.attribute2 << "," << row.attribute3 << " p"
       << row.protection << " m" << row.messageLevel << " s" << row.textStyle << " i" << row.sourceIndex << " c"
       << row.copyMark << " n" << (row.newPage ? 1 : 0) << " |";
  const ContCampo values = row.GetValues();
  for (int at = values.NextEntry(ContCampo::kNoEntry); at != ContCampo::kNoEntry; at = values.NextEntry(at)) {
    CStringW value;
    values.ExtractValue(at, value);
    line << " " << values.GetEntryKey(at) << "=" << Escaped(value.View()) << ";";
  }
  return line.str();
}

void AppendRows(std::string& text, const char* title, const RigaList& rows) {
  text += std::string("[") + title + "] " + std::to_string(rows.GetCount()) + " rows\n";
  for (const auto& row : rows) text += RowText(*row) + "\n";
}

// Deterministic numbers for the generated rows.
struct Numbers {
  uint32_t state = 12345;
  uint32_t Next() {
    state = state * 1103515245u + 12345u;
    return (state >> 8) & 0xFFFFFFu;
  }
};

class JournalOutputsTest : public ::testing::Test, public JournalBook {
 protected:
  // A year of generated transactions: two-sided and one-sided rows, VAT,
  // cost centres, segments, invoices with payments and reminders, due
  // dates, rows without amount, negative amounts, a currency column.
  void AddGeneratedRows(ContDoppia& kind, int year, int count, uint32_t seed) {
    static const char* const kAccounts[] = {"1000", "1100", "1101", "2200", "2800", "3000",
                                            "4000", "1100:A", "1101::X", "3000:A:X"};
    constexpr int kAccountCount = sizeof kAccounts / sizeof kAccounts[0];
    Numbers random{seed};
    namespace t = dbl::trans;
    RigaList& rows = kind.GetTransactions()->GetRows();
    for (int r = 0; r < count; ++r) {
      const uint32_t shape = random.Next() % 10;
      char date[16];
      std::snprintf(date, sizeof date, "%d%02u%02u", year, 1 + random.Next() % 12, 1 + random.Next() % 28);
      const char* debit = kAccounts[random.Next() % kAccountCount];
      const char* credit = kAccounts[random.Next() % kAccountCount];
      char amount[24];
      std::snprintf(amount, sizeof amount, "%s%u.%02u", shape == 3 ? "-" : "", random.Next() % 5000,
                    random.Next() % 100);
      char invoice[16];
      std::snprintf(invoice, sizeof invoice, "F%u", random.Next() % 6);
      const std::string description = "Row " + std::to_string(r) + (shape == 4 ? " \xC3\xA9t\xC3\xA9; =x" : "");
      Riga row;
      row.SetField(t::kDate, W(date));
      row.SetField(acc::trans::kDescription, W(description));
      if (shape != 1) row.SetField(t::kAccountDebit, W(debit));
      if (shape != 2) row.SetField(t::kAccountCredit, W(credit));
      if (shape != 5) row.SetField(t::kAmount, W(amount));
      if (shape == 0 || shape == 6) row.SetField(t::kVatCode, W(shape == 0 ? "D8" : "-D8"));
      if (shape == 7) {
        row.SetField(acc::trans::kCc1, W("P1"));
        row.SetField(acc::trans::kCc3, W("R1"));
      }
      if (shape == 8) row.SetField(acc::trans::kCc2, W("Q1"));
      if (random.Next() % 3 == 0) row.SetField(acc::trans::kDocPayed, W(invoice));
      if (random.Next() % 7 == 0) row.SetField(acc::trans::kDocType, W(random.Next() % 2 ? "19-1" : "19-2"));
      if (random.Next() % 5 == 0) row.SetField(acc::trans::kDateExpiration, W(date));
      if (random.Next() % 6 == 0) row.SetField(acc::trans::kDoc, W("D" + std::to_string(r)));
      rows.AppendRow(row, true);
    }
  }

  // The previous year: the chart with an account the current one lacks
  // and another opening, generated rows, saved and closed.
  void SaveGeneratedPreviousYear(int count = 24) {
    std::vector<ChartRow> chart = CurrentChart();
    chart[1].opening = "300.00";
    chart[10].opening = "-300.00";
    chart.insert(chart.begin() + 2, {"", "", "1050", "Old bank", "1", "LQ", "12.50"});
    ContDoppia& kind = MakeYear("2024", chart);
    AddGeneratedRows(kind, 2024, count, 777);
    kind.GetTransactions()->GetRows().AppendRow(
        MakeRow({{dbl::trans::kDate, "20241215"}, {dbl::trans::kAccountDebit, "1050"},
                 {dbl::trans::kAccountCredit, "1000"}, {dbl::trans::kAmount, "20.00"}}),
        true);
    kind.RecheckAll();
    QulCartella* file = kind.GetFile();
    ASSERT_TRUE(file->SaveAs(W(dir / "books2024.ac2"), false, false));
    ASSERT_TRUE(app.Manager().CloseDocument(file, false));
  }

  ContDoppia& MakeGeneratedYear(bool budgetTable, int count = 40) {
    ContDoppia& kind = MakeYear("2025", CurrentChart(), budgetTable);
    AddGeneratedRows(kind, 2025, count, 4242);
    if (budgetTable) {
      namespace t = dbl::trans;
      Add(kind, kind.GetBudget(),
          {{t::kDate, "20250115"}, {t::kAccountDebit, "4000"}, {t::kAccountCredit, "1000"}, {t::kAmount, "100.00"},
           {acc::trans::kRepeat, "1M"}, {acc::trans::kDateEnd, "20250331"}, {acc::trans::kDescription, "Rent"}});
      Add(kind, kind.GetBudget(),
          {{t::kDate, "20250201"}, {t::kAccountDebit, "1100"}, {t::kAccountCredit, "3000"}, {t::kAmount, "50.00"},
           {t::kVatCode, "D8"}, {acc::trans::kDescription, "Sales budget"}});
    } else {
      RigaList& accounts = kind.GetAccounts()->GetRows();
      accounts.GetAt(1)->SetField(acc::account::kBudget, W("1200.00"));
      accounts.GetAt(16)->SetField(acc::account::kBudget, W("-600.00"));
    }
    kind.GetBaseData().NomeFileAnnoPrecedente = W(dir / "books2024.ac2");
    kind.RecheckAll();
    return kind;
  }

  // Everything the readers see of the journal built with the options.
  std::string Outputs(ContDoppia& kind, const std::function<void(JournalTransactionsParam&)>& options) {
    JournalTransactions journal(&kind);
    journal.SetToday(W("20250601"));
    options(journal.GetParam());
    journal.Build();
    std::string text;
    AppendRows(text, "journal", journal.GetRows());
    // What the filters and the invoice steps read of a row without a copy
    // is what the copy holds, key by key.
    for (int32_t i = 0; i < journal.GetRowCount(); ++i) {
      const ContCampo& copy = journal.GetRows().GetAt(i)->values;
      for (int at = copy.NextEntry(ContCampo::kNoEntry); at != ContCampo::kNoEntry; at = copy.NextEntry(at)) {
        const int key = copy.GetEntryKey(at);
        EXPECT_EQ(journal.GetRow(i).values.GetFieldView(key), copy.GetFieldView(key)) << "row " << i << " key " << key;
      }
    }
    if (BDTabDati* table = journal.Show()) AppendRows(text, "table", table->GetRows());

    // The customers' rows from March on, with the rows before carried
    // forward, totalled by account with running balances.
    {
      JournalBaseSelection selection(&journal);
      JournalSelectionCriteria criteria;
      criteria.prefixMatch = true;
      criteria.AddFilter(kAccountGrOriginal, W("C"));
      criteria.AddFilter(kAccountGrOriginal, W("L"));
      criteria.carryForward = true;
      criteria.period.specified = true;
      criteria.period.begin = W("20250301");
      criteria.period.end = W("20251231");
      selection.SelectFromJournal(criteria, true);
      RigaList& rows = selection.GetRows();
      JournalCodeSet accounts;
      for (const auto& row : rows) {
        const CStringW account = row->GetField(kAccount);
        row->SetField(kGr, account);
        accounts.insert(account);
      }
      for (const CStringW& account : accounts) {
        Riga group;
        group.SetField(kGroup, account);
        group.SetField(kAccount, account);
        rows.AppendRow(group, true);
      }
      selection.ComputeTotalsAndBalances(false);
      AppendRows(text, "customers by account", rows);
      // Each account's balances start from its own carry forward.
      const auto [printed, book] = PrintedAndBookBalances(journal.GetRows(), criteria, rows,
                                                          kind.GetBaseData().FormatoImportiDivisa.decimals,
                                                          kind.GetBaseData().DataInizio);
      EXPECT_EQ(printed, book);
    }
    // Every row, totalled by account and invoice.
    {
      JournalBaseSelection selection(&journal);
      selection.SelectFromJournal(JournalSelectionCriteria(), true);
      std::vector<GroupingLevel> levels;
      AddGroupingLevel(levels, kAccount, W("Account"));
      AddGroupingLevel(levels, trans::kDocPayed, W("Invoice"));
      selection.AddGroupTotals(false, levels);
      AppendRows(text, "totals by account and invoice", selection.GetRows());
    }
    // The rows of the previous year and of the cost centres, any filter.
    {
      JournalBaseSelection selection(&journal);
      JournalSelectionCriteria criteria;
      criteria.allFilters = false;
      criteria.AddFilter(kFileOrigin, W("P1"));
      criteria.AddFilter(kAccountType, W("2"));
      criteria.AddFilter(kAccountType, W("4"));
      selection.SelectFromJournal(criteria, true);
      selection.SortRows(kAccount, trans::kDate);
      AppendRows(text, "previous year and cost centres", selection.GetRows());
      CStringW amount;
      CStringW amountCurrency;
      selection.SumAmounts(amount, amountCurrency);
      text += "sum " + Utf8(amount) + " " + Utf8(amountCurrency) + " debit " +
              Utf8(selection.SumField(kDebit, true)) + "\n";
    }
    // Invoices past due by 30 days or more, and their summaries.
    {
      JournalBaseSelection selection(&journal);
      JournalSelectionCriteria criteria;
      criteria.AddFilter(kInvoiceDaysPastDue, W("30"));
      selection.SelectFromJournal(criteria, true);
      AppendRows(text, "past due", selection.GetRows());
      for (const auto& [key, summary] : selection.GetInvoiceSummaries(CStringW())) {
        text += "summary " + Escaped(key.View()) + " " + RowText(summary) + "\n";
      }
    }
    return text;
  }

  // The expected text of the case, or its absence said as a failure.
  static std::string Expected(const std::string& name) {
    const std::string path = std::string(QUILLO_TEST_DATA_DIR) + "/journal/" + name + ".txt";
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }

  // QUILLO_WRITE_JOURNAL_OUTPUTS=<folder> also writes what this build gives
  // there, to look at a difference whole.
  void Check(const std::string& name, const std::string& outputs) {
    if (const char* folder = std::getenv("QUILLO_WRITE_JOURNAL_OUTPUTS")) {
      std::ofstream(std::string(folder) + "/" + name + ".txt", std::ios::binary) << outputs;
    }
    const std::string expected = Expected(name);
    ASSERT_FALSE(expected.empty()) << name;
    // Line by line, so that a difference names its row.
    std::istringstream a(outputs);
    std::istringstream b(expected);
    std::string got;
    std::string want;
    int line = 0;
    while (std::getline(b, want)) {
      ++line;
      ASSERT_TRUE(std::getline(a, got)) << name << ": ends before line " << line;
      ASSERT_EQ(got, want) << name << ": line " << line;
    }
    EXPECT_FALSE(std::getline(a, got)) << name << ": more lines than expected";
  }
};

// The option sets of the outputs: each a name, whether the book has a
// Budget table and the parameters.
struct OptionSet {
  const char* name;
  bool budgetTable;
  std::function<void(JournalTransactionsParam&)> options;
};

std::vector<OptionSet> OptionSets() {
  return {
      {"movements", true,
       [](JournalTransactionsParam& p) {
         p.addTransactions = true;
         p.csGruppoClienti = W("CL");
       }},
      {"full-with-previous-year", true,
       [](JournalTransactionsParam& p) {
         JournalBook::FullParameters(p);
         p.includiAnnoPrecedente = true;
         p.includiClienti = true;
         p.controllaDuplicati = true;
       }},
      {"accounts-and-cost-centres", true,
       [](JournalTransactionsParam& p) {
         p.addOpeningAmounts = true;
         p.addTransactions = true;
         p.addSeparateLineForCostCenters = true;
         p.includiAnnoPrecedente = true;
         for (const char* account : {"1100", "3000", "2200", ".P1", ";R1", "1050"}) p.accounts.insert(W(account));
       }},
      {"budget-of-accounts", false,
       [](JournalTransactionsParam& p) {
         p.addOpeningAmounts = true;
         p.addTransactions = true;
         p.addBudget = true;
         p.addSegmenti = true;
         p.includiAnnoPrecedente = true;
         p.includiClienti = true;
         p.csGruppoClienti = W("CL");
         p.cashFlowGroups.insert(W("LQ"));
         p.cashFlowGroups.insert(W("CL"));
       }},
  };
}

}  // namespace

TEST_F(JournalOutputsTest, SameOutputsUnderEveryOptionSet) {
  SaveGeneratedPreviousYear();
  const std::vector<OptionSet> cases = OptionSets();
  for (const OptionSet& c : cases) {
    SCOPED_TRACE(c.name);
    ContDoppia& kind = MakeGeneratedYear(c.budgetTable);
    Check(c.name, Outputs(kind, c.options));
    ASSERT_TRUE(app.Manager().CloseDocument(kind.GetFile(), false));
  }
}

namespace {

// FNV-1a (64 bits) of the text.
uint64_t Digest(const std::string& text) {
  uint64_t hash = 14695981039346656037ull;
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash;
}

}  // namespace

// A book large enough that its Transactions rows are read on several
// threads in many blocks, with a previous year as large: everything the
// readers see under each option set, as lines, bytes and a digest of the
// whole text. The figures were taken from the journal as it stood before
// its rows were kept in fewer bytes (the selection with carry forward as
// it stands since each account carries its own rows forward, and the previous
// years' rows are not carried beside the opening that holds them); a change in how rows are read, kept or
// ordered must leave them the same (QUILLO_WRITE_JOURNAL_OUTPUTS writes the
// texts to compare a difference whole).
TEST_F(JournalOutputsTest, LargeBookOutputsKeepTheirDigest) {
  SaveGeneratedPreviousYear(2000);
  struct Figures {
    size_t lines;
    size_t bytes;
    uint64_t digest;
  };
  const std::vector<std::pair<std::string, Figures>> expected = {
      {"movements", {20276, 9358642, 16181586121417085860ull}},
      {"full-with-previous-year", {42478, 19597138, 10416655399618019210ull}},
      {"accounts-and-cost-centres", {23681, 10930549, 15409771979195058400ull}},
      {"budget-of-accounts", {36466, 17143957, 12691111651020976237ull}},
  };
  const std::vector<OptionSet> cases = OptionSets();
  ASSERT_EQ(cases.size(), expected.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const OptionSet& c = cases[i];
    SCOPED_TRACE(c.name);
    ASSERT_EQ(expected[i].first, c.name);
    ContDoppia& kind = MakeGeneratedYear(c.budgetTable, 3000);
    const std::string outputs = Outputs(kind, c.options);
    if (const char* folder = std::getenv("QUILLO_WRITE_JOURNAL_OUTPUTS")) {
      std::ofstream(std::string(folder) + "/large-" + c.name + ".txt", std::ios::binary) << outputs;
    }
    const size_t lines = static_cast<size_t>(std::count(outputs.begin(), outputs.end(), '\n'));
    EXPECT_EQ(lines, expected[i].second.lines);
    EXPECT_EQ(outputs.size(), expected[i].second.bytes);
    EXPECT_EQ(Digest(outputs), expected[i].second.digest);
    ASSERT_TRUE(app.Manager().CloseDocument(kind.GetFile(), false));
  }
}

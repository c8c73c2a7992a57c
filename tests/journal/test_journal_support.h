#pragma once
// A small double-entry book with VAT, cost centres, segments, a budget and a
// previous year, for the journal tests, and the journal rows as text.
//
// Chart (both years): 1000 Cash (Gr LQ, the cash-flow group), 1100 Alpha and
// 1101 Beta (Gr CL, the customers), 2200 VAT due, 2800 Capital, 3000 Sales,
// 4000 Rent; groups CL and LQ in 10, 10 in 1; cost centres .P1, ,Q1, ;R1;
// segments :A and ::X. Segments are separated by ":".
// Current year 2025 (openings 1000 500.00, 2800 -500.00):
//   0 20250301 1100:A:X / 3000 108.00 VAT D8 (8% included), invoice F1, CC P1 Q1 R1
//   1 20250310 1000 / 1100 50.00, payment of F1
//   2 20250415 1100 / 3000 without amount, first reminder of F1 (DocType "19-1")
//   3 20250201 1101 / 3000 200.00, invoice F2
//   4 20250220 1000 / 1101 200.00, payment of F2
//   5 20250610 1101 / 3000 300.00, invoice F3 due 20250710
//   6 20250610 1101 / 3000 300.00, the same invoice F3 posted twice
//   7 20250720 4000 / 1000 100.00, rent paid in cash
// Budget 2025: 20250115 4000 / 1000 100.00 each month until 20250331.
// Previous year 2024 (books2024.ac2): opening 1000 300.00, 2800 -300.00;
//   20241201 1100 / 3000 50.00, invoice F0; and account 1050 Old bank,
//   which the current chart lacks: 20241215 1050 / 1000 20.00.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../doubleentry/test_doubleentry_support.h"
#include "accounting/AccountingIds.h"
#include "accounting/DatiBaseConta.h"
#include "doubleentry/DoubleEntryIds.h"
#include "foundation/Decimal.h"
#include "journal/JournalBaseSelection.h"
#include "journal/JournalIds.h"
#include "journal/JournalTransactions.h"

namespace jrntest {

using dbltest::MakeRow;
using dbltest::Utf8;
using dbltest::W;

struct ChartRow {
  const char* section;
  const char* group;
  const char* account;
  const char* description;
  const char* bClass;
  const char* gr;
  const char* opening;
};

inline std::vector<ChartRow> CurrentChart() {
  return {
      {"1", "", "", "ASSETS", "", "", ""},
      {"", "", "1000", "Cash", "1", "LQ", "500.00"},
      {"", "LQ", "", "Liquidity", "", "10", ""},
      {"", "", "1100", "Alpha", "1", "CL", ""},
      {"", "", "1101", "Beta", "1", "CL", ""},
      {"", "CL", "", "Customers", "", "10", ""},
      {"", "10", "", "Current assets", "", "1", ""},
      {"", "1", "", "Total assets", "", "", ""},
      {"2", "", "", "LIABILITIES", "", "", ""},
      {"", "", "2200", "VAT due", "2", "2", ""},
      {"", "", "2800", "Capital", "2", "2", "-500.00"},
      {"", "2", "", "Total liabilities", "", "", ""},
      {"4", "", "", "REVENUE", "", "", ""},
      {"", "", "3000", "Sales", "4", "4", ""},
      {"", "4", "", "Total revenue", "", "", ""},
      {"3", "", "", "EXPENSES", "", "", ""},
      {"", "", "4000", "Rent", "3", "3", ""},
      {"", "3", "", "Total expenses", "", "", ""},
      {"", "", ".P1", "Project", "", "", ""},
      {"", "", ",Q1", "Branch", "", "", ""},
      {"", "", ";R1", "Team", "", "", ""},
      {"", "", ":A", "Segment A", "", "", ""},
      {"", "", "::X", "Segment X", "", "", ""},
  };
}

class JournalBook : public dbltest::DoubleEntryFixture {
 public:
  // A new book of the year with the chart, a VAT code D8 (8% due on 2200)
  // and a Budget table (unless asked not to); no transactions.
  ContDoppia& MakeYear(const char* year, const std::vector<ChartRow>& chart, bool budget = true) {
    DatiNuovaCartella params(TipoCartella(100, 110, 100));
    params.spare = budget;
    QulCartella* made = app.Manager().CreateNewDocument(params, false);
    EXPECT_NE(made, nullptr);
    ContDoppia& kind = dbltest::Kind(*made);
    DatiBaseConta& data = kind.GetBaseData();
    data.DivisaBase = W("CHF");
    data.DataInizio = W(std::string(year) + "0101");
    data.DataFine = W(std::string(year) + "1231");
    data.usaSegnoMenoComeSeparatoreSegmenti = false;
    using namespace dbl::account;
    RigaList& rows = kind.GetAccounts()->GetRows();
    rows.RemoveAll();
    for (const ChartRow& r : chart) {
      rows.AppendRow(MakeRow({{acc::syscol::kSection, r.section}, {kGroup, r.group},
                              {kAccount, r.account}, {acc::trans::kDescription, r.description},
                              {kBClass, r.bClass}, {kGr, r.gr}, {kOpening, r.opening}}),
                     true);
    }
    RigaList& codes = kind.GetVatCodes()->GetRows();
    codes.RemoveAll();
    codes.AppendRow(MakeRow({{1011, "D8"}, {1016, "8.00"}, {1017, "2200"}, {1015, "1"}}), true);
    kind.RebuildKeyIndexes(true);
    kind.GetTransactions()->GetRows().RemoveAll();
    if (kind.GetBudget() != nullptr) kind.GetBudget()->GetRows().RemoveAll();
    return kind;
  }

  static void Add(ContDoppia& kind, BDTabDati* table, std::initializer_list<dbltest::Field> fields) {
    (void)kind;
    table->GetRows().AppendRow(MakeRow(fields), true);
  }

  // The previous year saved as books2024.ac2 and closed again.
  void SavePreviousYear() {
    std::vector<ChartRow> chart = CurrentChart();
    chart[1].opening = "300.00";
    chart[10].opening = "-300.00";
    chart.insert(chart.begin() + 2, {"", "", "1050", "Old bank", "1", "LQ", ""});
    ContDoppia& kind = MakeYear("2024", chart);
    using namespace dbl::trans;
    BDTabDati* t = kind.GetTransactions();
    Add(kind, t, {{kDate, "20241201"}, {kAccountDebit, "1100"}, {kAccountCredit, "3000"},
                  {kAmount, "50.00"}, {acc::trans::kDocPayed, "F0"}, {acc::trans::kDescription, "Invoice F0"}});
    Add(kind, t, {{kDate, "20241215"}, {kAccountDebit, "1050"}, {kAccountCredit, "1000"},
                  {kAmount, "20.00"}, {acc::trans::kDescription, "To the old bank"}});
    kind.RecheckAll();
    QulCartella* file = kind.GetFile();
    ASSERT_TRUE(file->SaveAs(W(dir / "books2024.ac2"), false, false));
    ASSERT_TRUE(app.Manager().CloseDocument(file, false));
  }

  ContDoppia& MakeCurrentYear() {
    ContDoppia& kind = MakeYear("2025", CurrentChart());
    using namespace dbl::trans;
    BDTabDati* t = kind.GetTransactions();
    Add(kind, t, {{kDate, "20250301"}, {kAccountDebit, "1100:A:X"}, {kAccountCredit, "3000"},
                  {kAmount, "108.00"}, {kVatCode, "D8"}, {acc::trans::kDocPayed, "F1"}, {kCc1, "P1"},
                  {kCc2, "Q1"}, {kCc3, "R1"}, {acc::trans::kDescription, "Invoice F1"}});
    Add(kind, t, {{kDate, "20250310"}, {kAccountDebit, "1000"}, {kAccountCredit, "1100"},
                  {kAmount, "50.00"}, {acc::trans::kDocPayed, "F1"}, {acc::trans::kDescription, "Payment F1"}});
    Add(kind, t, {{kDate, "20250415"}, {kAccountDebit, "1100"}, {kAccountCredit, "3000"},
                  {acc::trans::kDocPayed, "F1"}, {acc::trans::kDocType, "19-1"}, {acc::trans::kDescription, "Reminder F1"}});
    Add(kind, t, {{kDate, "20250201"}, {kAccountDebit, "1101"}, {kAccountCredit, "3000"},
                  {kAmount, "200.00"}, {acc::trans::kDocPayed, "F2"}, {acc::trans::kDescription, "Invoice F2"}});
    Add(kind, t, {{kDate, "20250220"}, {kAccountDebit, "1000"}, {kAccountCredit, "1101"},
                  {kAmount, "200.00"}, {acc::trans::kDocPayed, "F2"}, {acc::trans::kDescription, "Payment F2"}});
    for (int i = 0; i < 2; ++i) {
      Add(kind, t, {{kDate, "20250610"}, {kAccountDebit, "1101"}, {kAccountCredit, "3000"},
                    {kAmount, "300.00"}, {acc::trans::kDocPayed, "F3"}, {kDateExpiration, "20250710"},
                    {acc::trans::kDescription, "Invoice F3"}});
    }
    Add(kind, t, {{kDate, "20250720"}, {kAccountDebit, "4000"}, {kAccountCredit, "1000"},
                  {kAmount, "100.00"}, {acc::trans::kDescription, "Rent"}});
    Add(kind, kind.GetBudget(),
        {{kDate, "20250115"}, {kAccountDebit, "4000"}, {kAccountCredit, "1000"}, {kAmount, "100.00"},
         {acc::trans::kRepeat, "1M"}, {acc::trans::kDateEnd, "20250331"}, {acc::trans::kDescription, "Rent budget"}});
    kind.RecheckAll();
    return kind;
  }

  // Every option that adds rows, the customers group CL and the cash-flow
  // group LQ.
  static void FullParameters(JournalTransactionsParam& param) {
    param.addOpeningAmounts = true;
    param.addTransactions = true;
    param.addSegmenti = true;
    param.addSeparateLineForCostCenters = true;
    param.addBudget = true;
    param.csGruppoClienti = W("CL");
    param.cashFlowGroups.insert(W("LQ"));
  }
};

// Fields of a row as "a|b|c".
inline std::string Fields(const Riga& row, std::initializer_list<int> columns) {
  std::string text;
  bool first = true;
  for (int column : columns) {
    if (!first) text += "|";
    first = false;
    text += Utf8(row.GetField(column));
  }
  return text;
}

inline std::vector<std::string> Lines(const RigaList& rows, std::initializer_list<int> columns) {
  std::vector<std::string> lines;
  for (const auto& row : rows) lines.push_back(Fields(*row, columns));
  return lines;
}

// Each row's running balances as the book gives them, against those
// printed: per account, the amounts of its journal rows that pass the
// criteria and lie before the period (the carry forward, when the criteria
// ask for it), then the amount
// of each of its rows in the period in the order printed; the same in the
// account's currency. Each line reads "account|description|date|balance|
// balance in currency", a group row's "account|total|balance|balance in
// currency" with the account's balances at the end of the period. Printed
// first, then the book's.
inline std::pair<std::vector<std::string>, std::vector<std::string>> PrintedAndBookBalances(
    const RigaList& journalRows, const JournalSelectionCriteria& criteria, const RigaList& printed,
    int currencyDecimals = 2, const CStringW& ownYearBegin = CStringW()) {
  struct Sums {
    Decimal amount;
    Decimal currency;
  };
  // From within the book's own year (it begins on ownYearBegin), the
  // previous years' rows are in the book's opening, not carried again.
  const bool previousYearsInOpening =
      ownYearBegin.HasText() && criteria.period.begin.HasText() && !criteria.period.begin.Less(ownYearBegin);
  std::map<std::string, Sums> carried;
  for (const auto& row : journalRows) {
    if (!JournalBaseSelection::PassesFilters(*row, criteria)) continue;
    const CStringW date = row->GetField(acc::trans::kDate);
    if (previousYearsInOpening && Utf8(row->GetField(jrn::field::kFileOrigin)).rfind("P", 0) == 0) continue;
    if (criteria.carryForward && (date.IsEmpty() || criteria.period.IsBeforeStart(date))) {
      Sums& sums = carried[Utf8(row->GetField(jrn::field::kAccount))];
      sums.amount.Add(row->GetField(jrn::field::kAmount).ToDecimal());
      sums.currency.Add(row->GetField(jrn::field::kAmountCurrency).ToDecimal());
    }
  }
  // The journal writes no figure for a zero balance.
  const auto text = [currencyDecimals](const Sums& sums) {
    std::string both;
    CStringW written;
    if (!sums.amount.IsZero()) written.SetDecimal(sums.amount, 2, 3, true);
    both = Utf8(written) + "|";
    written.Empty();
    if (!sums.currency.IsZero()) written.SetDecimal(sums.currency, currencyDecimals, 3, true);
    return both + Utf8(written);
  };
  const auto printedText = [](const Riga& row) {
    return Utf8(row.GetField(jrn::field::kBalance)) + "|" + Utf8(row.GetField(jrn::field::kBalanceCurrency));
  };
  std::map<std::string, Sums> running;
  std::vector<std::string> shown;
  std::vector<std::string> book;
  for (const auto& row : printed) {
    const std::string account = Utf8(row->GetField(jrn::field::kAccount));
    if (running.count(account) == 0) running[account] = carried[account];
    if (row->GetField(jrn::field::kGroup).HasText()) {
      shown.push_back(account + "|total|" + printedText(*row));
      book.push_back(account + "|total|" + text(running[account]));
      continue;
    }
    const std::string description = Utf8(row->GetField(acc::trans::kDescription));
    const std::string line = account + "|" + description + "|" + Utf8(row->GetField(acc::trans::kDate)) + "|";
    shown.push_back(line + printedText(*row));
    if (description == "CarryForward") {
      book.push_back(line + text(carried[account]));
      continue;
    }
    if (row->GetField(jrn::field::kDebit).IsEmpty() && row->GetField(jrn::field::kCredit).IsEmpty()) {
      book.push_back(line + "|");  // a row that moves nothing prints no balance
      continue;
    }
    Sums& sums = running[account];
    sums.amount.Add(row->GetField(jrn::field::kAmount).ToDecimal());
    sums.currency.Add(row->GetField(jrn::field::kAmountCurrency).ToDecimal());
    book.push_back(line + text(sums));
  }
  return {shown, book};
}

}  // namespace jrntest

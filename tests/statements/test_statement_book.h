#pragma once
// A small double-entry book for the statement tests, and the document of a
// statement as text lines.
//
// The chart (row index: content):
//   0 * Balance sheet            12 * Income statement
//   1 "1" ASSETS                 13 "3" EXPENSES
//   2 1000 Cash        Gr 10     14 4000 Materials   Gr 3
//   3 1020 Bank        Gr 10     15 4100 Rent        Gr 3
//   4 group 10 Liquid assets Gr 1  16 group 3 Total expenses Gr 02
//   5 1100 Receivables Gr 1      17 "4" REVENUE
//   6 group 1 Total assets Gr 01 18 3000 Sales       Gr 4
//   7 "2" LIABILITIES            19 group 4 Total revenue Gr 02
//   8 2000 Payables    Gr 2      20 group 02 Result of P&L Gr 00
//   9 2800 Capital     Gr 2      21 group 00 Difference should be zero
//  10 group 2 Total liabilities Gr 01
//  11 group 01 Profit from balance sheet Gr 00
// Group 01 carries the profit of the balance sheet, 02 that of the profit
// and loss statement, 00 totals the chart.
//
// Transactions: capital 10000 into cash, sales 5000 by bank and 3000 on
// credit, materials 2000 on credit, rent 1500 paid in cash. Profit 4500.
// Prior year: cash 6000, bank 1000, receivables 1000, capital -7000,
// materials 1200, sales -2200 (profit 1000). Budget: materials 2500, rent
// 1500, sales -9000.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "../doubleentry/test_doubleentry_support.h"
#include "doubleentry/DoubleEntryIds.h"
#include "report/IDocVisitor.h"
#include "report/INode.h"
#include "shell/UserDialogs.h"

namespace stmtest {

using dbltest::Utf8;
using dbltest::W;

inline std::string U8(const std::u16string& text) { return Utf8(CStringW(text.c_str())); }

struct ChartRow {
  const char* section;
  const char* group;
  const char* account;
  const char* description;
  const char* bClass;
  const char* gr;
  const char* prior;
  const char* budget;
};

inline const std::vector<ChartRow>& BookChart() {
  static const std::vector<ChartRow> rows = {
      {"*", "", "", "Balance sheet", "", "", "", ""},
      {"1", "", "", "ASSETS", "", "", "", ""},
      {"", "", "1000", "Cash", "1", "10", "6000.00", ""},
      {"", "", "1020", "Bank", "1", "10", "1000.00", ""},
      {"", "10", "", "Liquid assets", "", "1", "", ""},
      {"", "", "1100", "Receivables", "1", "1", "1000.00", ""},
      {"", "1", "", "Total assets", "", "01", "", ""},
      {"2", "", "", "LIABILITIES", "", "", "", ""},
      {"", "", "2000", "Payables", "2", "2", "", ""},
      {"", "", "2800", "Capital", "2", "2", "-7000.00", ""},
      {"", "2", "", "Total liabilities", "", "01", "", ""},
      {"", "01", "", "Profit from balance sheet", "", "00", "", ""},
      {"*", "", "", "Income statement", "", "", "", ""},
      {"3", "", "", "EXPENSES", "", "", "", ""},
      {"", "", "4000", "Materials", "3", "3", "1200.00", "2500.00"},
      {"", "", "4100", "Rent", "3", "3", "", "1500.00"},
      {"", "3", "", "Total expenses", "", "02", "", ""},
      {"4", "", "", "REVENUE", "", "", "", ""},
      {"", "", "3000", "Sales", "4", "4", "-2200.00", "-9000.00"},
      {"", "4", "", "Total revenue", "", "02", "", ""},
      {"", "02", "", "Result of P&L", "", "00", "", ""},
      {"", "00", "", "Difference should be zero", "", "", "", ""},
  };
  return rows;
}

// Answers the Yes/No questions from a list (Yes when it runs out) and keeps
// their texts.
class AnsweringDialogs : public UnattendedUserDialogs {
 public:
  bool IsUnattended() const override { return false; }
  int MessageBox(const CStringW& text, const CStringW& caption, unsigned flags) override {
    UnattendedUserDialogs::MessageBox(text, caption, flags);
    asked.push_back(Utf8(text));
    if (answers.empty()) return IDYES;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::deque<int> answers;
  std::vector<std::string> asked;
};

// The file of the book, its chart, transactions and totals.
class BookFixture : public dbltest::DoubleEntryFixture {
 public:
  // A new file of the type (plain double entry by default) with the chart
  // in rows; the section marks are left out without marks.
  ContDoppia& MakeBook(bool marks = true, const TipoCartella& type = TipoCartella(100, 100, 100)) {
    file = Make(type);
    EXPECT_NE(file, nullptr);
    ContDoppia& kind = dbltest::Kind(*file);
    kind.GetBaseData().DivisaBase = W("CHF");
    using namespace dbl::account;
    RigaList& rows = kind.GetAccounts()->GetRows();
    rows.RemoveAll();
    for (const ChartRow& r : BookChart()) {
      Riga row;
      const std::pair<int, const char*> cells[] = {
          {4, marks ? r.section : ""}, {kGroup, r.group}, {kAccount, r.account},
          {kDescription, r.description}, {kBClass, r.bClass}, {kGr, r.gr},
          {kPrior, r.prior}, {kBudget, r.budget}};
      for (const auto& [column, text] : cells)
        if (*text) row.SetField(column, W(text));
      rows.AppendRow(row, true);
    }
    kind.GetTransactions()->GetRows().RemoveAll();
    AddTransaction("20260105", "1000", "2800", "10000.00");
    AddTransaction("20260110", "1020", "3000", "5000.00");
    AddTransaction("20260115", "1100", "3000", "3000.00");
    AddTransaction("20260120", "4000", "2000", "2000.00");
    AddTransaction("20260125", "4100", "1000", "1500.00");
    kind.RecheckAll();
    return kind;
  }

  void AddTransaction(const char* date, const char* debit, const char* credit,
                      const char* amount) {
    BDTabDati* table = dbltest::Kind(*file).GetTransactions();
    Riga row;
    row.SetField(dbl::trans::kDate, W(date));
    row.SetField(dbl::trans::kAccountDebit, W(debit));
    row.SetField(dbl::trans::kAccountCredit, W(credit));
    row.SetField(dbl::trans::kAmount, W(amount));
    RigaList rows;
    rows.AppendRow(row, true);
    EXPECT_TRUE(file->InsertRows(table, 0, false, rows, table->GetRowCount()));
  }

  RigaList& Accounts() { return dbltest::Kind(*file).GetAccounts()->GetRows(); }
  std::string Cell(int row, int column) { return Utf8(Accounts().GetAt(row)->GetField(column)); }

  QulCartella* file = nullptr;
};

// The body of a document as lines: "table <classes>" for each table; for
// each table row its test node ("-" without one), its classes in brackets
// and the text of each cell after "|". Header rows come before body rows.
class DocumentLines : public Report::IDocVisitor {
 public:
  bool IncludePageParts() override { return m_pageParts; }
  void VisitEmpty(const Report::INode&) override {}
  bool VisitEnter(const Report::INode& node) override {
    const std::u16string& tag = node.GetTagName();
    if (tag == u"table") {
      lines.push_back("table" + Classes(node));
    } else if (tag == u"tr") {
      const std::u16string* test = node.GetAttribute(u"data-test-node");
      lines.push_back((test ? U8(*test) : std::string("-")) + Classes(node));
      m_inRow = true;
    } else if (tag == u"td" && m_inRow) {
      lines.back() += " | " + U8(node.GetText());
    } else if (tag == u"p" && !m_inRow) {
      lines.push_back("p" + Classes(node) + " " + U8(node.GetText()));
    }
    return true;
  }
  void VisitLeave(const Report::INode& node) override {
    if (node.GetTagName() == u"tr") m_inRow = false;
  }
  void VisitText(const Report::INode&) override {}

  static std::vector<std::string> Of(const Report::INode& node, bool pageParts = false) {
    DocumentLines visitor;
    visitor.m_pageParts = pageParts;
    node.Accept(visitor);
    return visitor.lines;
  }

  std::vector<std::string> lines;

 private:
  static std::string Classes(const Report::INode& node) {
    std::string text;
    for (const std::u16string* name : node.GetClasses())
      text += (text.empty() ? "" : " ") + U8(*name);
    return text.empty() ? text : " [" + text + "]";
  }

  bool m_inRow = false;
  bool m_pageParts = false;
};

}  // namespace stmtest

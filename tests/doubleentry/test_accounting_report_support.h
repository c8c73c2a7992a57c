#pragma once
// A small double-entry book for the accounting report tests, and the rows
// of a result table as short labels.
//
// The chart (row index: content):
//    0 (empty)                      9 2000 Payables     Gr 2   BClass 2
//    1 "Balance sheet" (title)     10 group 2 Total liabilities Gr 00
//    2 1000 Cash      Gr 10 BClass 1 11 (empty)
//    3 1020 Bank      Gr 10 BClass 1 12 2900 Old        Gr 29  BClass 2
//    4 group 10 Liquid assets Gr 1  13 group 29 Old accounts Gr 00
//    5 (empty)                     14 (empty)
//    6 1100 Receivables Gr 1 BClass 1 15 2800 Capital   Gr 3   BClass 2
//    7 group 1 Total assets Gr 00   16 group 3 Capital   Gr 00
//    8 (empty)                     17 group 00 Total
// Transactions: capital 10000 into cash; 500 on receivables against
// capital and back, so that Receivables has movements and no balance.
// Bank, Payables and Old have nothing; groups 2 and 29 have no amounts.

#include <string>
#include <vector>

#include "accounting/reportfile/ContProsp1.h"
#include "document/FileKindFactory.h"
#include "doubleentry/DoubleEntryIds.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "test_doubleentry_support.h"

namespace reporttest {

using dbltest::Utf8;
using dbltest::W;

// "[group] description", "account description", the description alone, or
// "-" for a row without any of them.
inline std::string Label(const Riga& row) {
  const std::string group = Utf8(row.GetField(dbl::account::kGroup));
  const std::string account = Utf8(row.GetField(dbl::account::kAccount));
  const std::string description = Utf8(row.GetField(dbl::account::kDescription));
  if (!group.empty()) return "[" + group + "] " + description;
  if (!account.empty()) return account + " " + description;
  if (!description.empty()) return description;
  return "-";
}

inline std::vector<std::string> RowLabels(const BDTabDati& table) {
  std::vector<std::string> labels;
  for (int32_t i = 0; i < table.GetRowCount(); ++i) labels.push_back(Label(*table.GetRows().GetAt(i)));
  return labels;
}

// The cell of the table's row whose Group is the code; "?" without one.
inline std::string GroupCell(const BDTabDati& table, const char* group, int column) {
  for (int32_t i = 0; i < table.GetRowCount(); ++i) {
    const Riga& row = *table.GetRows().GetAt(i);
    if (Utf8(row.GetField(dbl::account::kGroup)) == group) return Utf8(row.GetField(column));
  }
  return "?";
}

class ReportBookFixture : public dbltest::DoubleEntryFixture {
 public:
  ContDoppia& MakeReportBook() {
    file = Make(TipoCartella(100, 100, 100));
    EXPECT_NE(file, nullptr);
    ContDoppia& kind = dbltest::Kind(*file);
    kind.GetBaseData().DataInizio = W("20260101");
    kind.GetBaseData().DataFine = W("20261231");
    struct ChartLine {
      const char* group;
      const char* account;
      const char* description;
      const char* gr;
      const char* bClass;
    };
    static const ChartLine kLines[] = {
        {"", "", "", "", ""},
        {"", "", "Balance sheet", "", ""},
        {"", "1000", "Cash", "10", "1"},
        {"", "1020", "Bank", "10", "1"},
        {"10", "", "Liquid assets", "1", ""},
        {"", "", "", "", ""},
        {"", "1100", "Receivables", "1", "1"},
        {"1", "", "Total assets", "00", ""},
        {"", "", "", "", ""},
        {"", "2000", "Payables", "2", "2"},
        {"2", "", "Total liabilities", "00", ""},
        {"", "", "", "", ""},
        {"", "2900", "Old", "29", "2"},
        {"29", "", "Old accounts", "00", ""},
        {"", "", "", "", ""},
        {"", "2800", "Capital", "3", "2"},
        {"3", "", "Capital", "00", ""},
        {"00", "", "Total", "", ""},
    };
    using namespace dbl::account;
    RigaList& rows = kind.GetAccounts()->GetRows();
    rows.RemoveAll();
    for (const ChartLine& line : kLines) {
      Riga row;
      const std::pair<int, const char*> cells[] = {{kGroup, line.group},
                                                    {kAccount, line.account},
                                                    {kDescription, line.description},
                                                    {kGr, line.gr},
                                                    {kBClass, line.bClass}};
      for (const auto& [column, text] : cells)
        if (*text) row.SetField(column, W(text));
      rows.AppendRow(row, true);
    }
    kind.GetTransactions()->GetRows().RemoveAll();
    AddTransaction("20260105", "1000", "2800", "10000.00");
    AddTransaction("20260110", "1100", "2800", "500.00");
    AddTransaction("20260115", "2800", "1100", "500.00");
    kind.RecheckAll();
    messages.Clear();
    return kind;
  }

  void AddTransaction(const char* date, const char* debit, const char* credit, const char* amount) {
    BDTabDati* table = dbltest::Kind(*file).GetTransactions();
    RigaList rows;
    rows.AppendRow(dbltest::MakeRow({{dbl::trans::kDate, date},
                                     {dbl::trans::kAccountDebit, debit},
                                     {dbl::trans::kAccountCredit, credit},
                                     {dbl::trans::kAmount, amount}}),
                   true);
    EXPECT_TRUE(file->InsertRows(table, 0, false, rows, table->GetRowCount()));
  }

  // The row of the account code in Accounts; -1 without one.
  int32_t RowOf(const char* code) {
    const RigaList& rows = dbltest::Kind(*file).GetAccounts()->GetRows();
    for (int32_t i = 0; i < rows.GetCount(); ++i) {
      if (Utf8(rows.GetAt(i)->GetField(dbl::account::kAccount)) == code) return i;
    }
    return -1;
  }

  QulCartella* file = nullptr;
};

// The kind of accounting report files installed for a test, and the kind
// that was there before put back at its end.
class ScopedReportFileKind {
 public:
  ScopedReportFileKind() : m_previous(SetFileKindMaker(FileKindClass::kContProsp1, nullptr)) {
    InstallReportFileKind();
  }
  ~ScopedReportFileKind() { SetFileKindMaker(FileKindClass::kContProsp1, m_previous); }
  ScopedReportFileKind(const ScopedReportFileKind&) = delete;
  ScopedReportFileKind& operator=(const ScopedReportFileKind&) = delete;

 private:
  FileKindMaker m_previous;
};

}  // namespace reporttest

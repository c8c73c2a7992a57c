// The rows of the accounting report of a cash book or income-and-expense
// file: which rows of a report table are kept, and the removal of the rest.

#include <map>
#include <vector>

#include "accounting/AccountingIds.h"
#include "accounting/AccountsReportColumns.h"
#include "accounting/StruTotaliGruppi.h"
#include "accounting/cashbook/ContCassa.h"
#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "reportparams/StatementFooting.h"
#include "reportparams/StrutturaGruppi.h"
#include "shell/StatusProgress.h"
#include "shell/StringIds.h"

namespace {

namespace account = acc::account;

// Columns of a report row's group read when one of its members is decided.
constexpr int kGroupExcludesMembers = 1018;
constexpr int kGroupKeepsMembers = 1020;

bool IsReportRowMarked(const Riga& row) { return row.GetField(ContCassa::kReportKeepColumn).HasText(); }

// A row without group, code and description: a separator.
bool IsReportRowEmpty(const Riga& row) {
  return row.GetField(account::kGroup).IsEmpty() && row.GetField(account::kAccount).IsEmpty() &&
         row.GetField(account::kDescription).IsEmpty();
}

bool HasAnyReportAmount(const Riga& row) {
  for (int column : {account::kBalance, account::kPrior, account::kBudget, account::kOpening,
                     account::kDebit, account::kCredit}) {
    if (row.GetField(column).HasText()) return true;
  }
  return false;
}

// The table's groups lead to one total: exactly one group row has no Gr.
bool HasOneTopGroup(const RigaList& rows) {
  int tops = 0;
  for (const auto& row : rows) {
    if (row->GetField(account::kGroup).HasText() && row->GetField(account::kAccount).IsEmpty() &&
        row->GetField(account::kGr).IsEmpty()) {
      ++tops;
    }
  }
  return tops == 1;
}

// A row taken out of the report's lines, and why.
struct CashLeftOutRow {
  Riga row;
  CStringW reason;
};

}  // namespace

void ContCassa::MarkReportRows(BDTabDati* table, bool descriptionRows, bool codeRows, bool groupRows,
                               bool otherRows) {
  if (table == nullptr) return;
  RigaList& rows = table->GetRows();
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    Riga& row = *rows.GetAt(i);
    const bool code = row.GetField(account::kAccount).HasText();
    const bool group = !code && row.GetField(account::kGroup).HasText();
    const bool description = !code && !group && row.GetField(account::kDescription).HasText();
    const bool mark = code ? codeRows : group ? groupRows : description ? descriptionRows : otherRows;
    if (mark) row.SetField(kReportKeepColumn, CStringW(u"1"));
  }
}

void ContCassa::SelectAccountingReportRows(BDTabDati* table, const ReportRowChoice& choice) {
  if (table == nullptr) return;
  RigaList& rows = table->GetRows();
  ProgressPass progress(rows.GetCount(), StringIds::kTextDataPreparation);
  const CStringW keep(u"1");
  for (int32_t i = rows.GetCount() - 1; i >= 0; --i) {
    progress.Step();
    const Riga& row = *rows.GetAt(i);
    if (IsReportRowMarked(row)) continue;
    const CStringW code = row.GetField(account::kAccount);
    bool kept = false;
    int32_t groupRow = -1;
    if (code.HasText()) {
      CStringW excludes;
      CStringW keepsAll;
      const CStringW grouping =
          choice.groupingColumn != 0 ? row.GetField(choice.groupingColumn) : CStringW();
      if (grouping.HasText() && table->FindRowByKey(account::kGroup, grouping, groupRow)) {
        excludes = rows.GetAt(groupRow)->GetField(kGroupExcludesMembers);
        keepsAll = rows.GetAt(groupRow)->GetField(kGroupKeepsMembers);
      }
      if (choice.onlyTotals || excludes.HasText()) {
        kept = false;
      } else if (choice.withoutMovement || keepsAll.HasText()) {
        kept = true;
      } else if (row.GetField(account::kBalance).HasText() || row.GetField(account::kPrior).HasText() ||
                 row.GetField(account::kBudget).HasText()) {
        kept = true;
      } else if (choice.zeroBalance) {
        kept = true;
      } else {
        kept = row.GetField(account::kOpening).HasText() || row.GetField(account::kDebit).HasText() ||
               row.GetField(account::kCredit).HasText();
      }
    } else if (row.GetField(account::kGroup).HasText()) {
      kept = HasAnyReportAmount(row);
    }
    if (!kept) continue;
    rows.GetAt(i)->SetField(kReportKeepColumn, keep);
    if (code.HasText() && groupRow > 0 && !choice.excludeGroupsWithoutAccounts) {
      rows.GetAt(groupRow)->SetField(kReportKeepColumn, keep);
    }
  }

  // A group is kept when one of its members is.
  StruTotaliGruppi groups(0, 0);
  groups.groupColumn = account::kGroup;
  groups.grColumn = account::kGr;
  groups.flagColumn = kReportKeepColumn;
  groups.markLeaves = false;
  groups.Recalculate(rows, table);

  // Separator rows follow their neighbours.
  bool belowMarked = false;
  for (int32_t i = rows.GetCount() - 1; i >= 0; --i) {
    Riga& row = *rows.GetAt(i);
    if (!IsReportRowEmpty(row)) {
      belowMarked = IsReportRowMarked(row);
    } else if (belowMarked) {
      row.SetField(kReportKeepColumn, keep);
    }
  }
  bool aboveMarked = true;  // no non-empty row yet
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    Riga& row = *rows.GetAt(i);
    if (!IsReportRowEmpty(row)) {
      aboveMarked = IsReportRowMarked(row);
    } else if (aboveMarked) {
      row.SetField(kReportKeepColumn, keep);
    }
  }

  rows.RemoveRowsIf([](const Riga& row, int32_t) { return !IsReportRowMarked(row); });
  table->SetModified(true);
  table->NotifyViews(QulDataUnit::kNoticeRefresh, 0, 0);
}

void ContCassa::BuildAccountingReportTable(BDTabDati* table, const ReportRowChoice& choice,
                                           const std::vector<int>& computed) {
  if (table == nullptr) return;
  RigaList& rows = table->GetRows();
  rows.RemoveFieldAllRows(kReportKeepColumn);
#if defined(QUILLO_TEST_BUILD)
  // The rows the report is made from, for the check of the test build.
  const RigaList book(rows);
#endif

  // The accounts or categories outside the table's totals leave the lines.
  // The totals were made along Gr, whatever column the report groups by.
  StrutturaGruppi groups(account::kGroup, account::kGr);
  groups.Build(rows);
  // Without Gr, an account is in no total where the groups lead to one;
  // and with the group totals only, it would be in no line at all.
  const bool needsGr = choice.onlyTotals || HasOneTopGroup(rows);
  QulCartella* file = GetFile();
  const std::map<int, CStringW> outside = groups.AccountsOutsideTheChart(
      rows, account::kAccount, [needsGr](const Riga&) { return needsGr; },
      file != nullptr ? file->LoadString(StringIds::kMsgGroupNotInChart) : CStringW(),
      file != nullptr ? file->LoadString(StringIds::kMsgNoGroupInChart) : CStringW());
  const bool keptWithoutAmount = !choice.onlyTotals && (choice.withoutMovement || choice.zeroBalance);
  std::vector<CashLeftOutRow> leftOut;
  for (const auto& [index, reason] : outside) {
    const Riga& row = *rows.GetAt(index);
    bool amount = keptWithoutAmount || HasAnyReportAmount(row);
    for (const int column : computed) amount = amount || row.GetField(column).HasText();
    if (amount) leftOut.push_back({row, reason});
  }
  if (!outside.empty()) {
    rows.RemoveRowsIf([&outside](const Riga&, int32_t position) { return outside.count(position) != 0; });
  }

  MarkReportRows(table, true, false, !choice.excludeGroupsWithoutAccounts, false);
  SelectAccountingReportRows(table, choice);

  // Named under the lines, after an empty row.
  if (!leftOut.empty()) {
    const CStringW mark(u"1");
    const Riga* last = rows.GetCount() > 0 ? rows.GetAt(rows.GetCount() - 1) : nullptr;
    if (last != nullptr && !IsReportRowEmpty(*last)) {
      Riga empty;
      empty.SetField(kReportKeepColumn, mark);
      rows.AppendRow(empty, true);
    }
    for (const CashLeftOutRow& each : leftOut) {
      Riga line;
      line.SetField(account::kDescription,
                    StrutturaGruppi::LeftOutLine(
                        each.row, StrutturaGruppi::LeftOutAmount(each.row, account::kBalance, computed), each.reason));
      line.SetField(kReportKeepColumn, mark);
      rows.AppendRow(line, true);
    }
  }
#if defined(QUILLO_TEST_BUILD)
  AssertAccountsReportInTestBuild(rows, book, AccountsTableReportColumns(computed));
#endif
  table->GetViews().SetCurrentViewId(1);
}

void ContCassa::ShowAccountingReportTables(BDTabDati* accountsReport, BDTabDati* categoriesReport,
                                           int visibleTableId) {
  for (BDTabDati* table : {accountsReport, categoriesReport}) {
    if (table == nullptr) continue;
    for (const auto& row : table->GetRows()) row->protection = 1;
  }
  IAccountingCommandHost* host = GetAccountingCommandHost();
  // The table shown last is in front: "tabIdVisibile" 100 asks for the
  // Categories report first and the Accounts report in front.
  BDTabDati* first = visibleTableId == acc::table::kAccounts ? categoriesReport : accountsReport;
  BDTabDati* second = first == categoriesReport ? accountsReport : categoriesReport;
  for (BDTabDati* table : {first, second}) {
    if (table != nullptr) host->ShowTable(*this, table->GetId(), 0);
  }
}

// The rows of the accounting report of a cash book or income-and-expense
// file: which rows of a report table are kept, and the removal of the rest.

#include "accounting/AccountingIds.h"
#include "accounting/StruTotaliGruppi.h"
#include "accounting/cashbook/ContCassa.h"
#include "document/BDTabDati.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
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

void ContCassa::BuildAccountingReportTable(BDTabDati* table, const ReportRowChoice& choice) {
  if (table == nullptr) return;
  table->GetRows().RemoveFieldAllRows(kReportKeepColumn);
  MarkReportRows(table, true, false, !choice.excludeGroupsWithoutAccounts, false);
  SelectAccountingReportRows(table, choice);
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

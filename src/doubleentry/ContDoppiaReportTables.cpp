// ContDoppia: the result tables of the accounting report. Each kind starts
// from a copy of the Accounts (or Categories) rows, optionally computed for
// a period, places them into a group structure (their own groups, the
// Totals groups by BClass, or the groups of an accounting report file),
// recalculates the group totals and keeps only the rows the options let
// through. The kept rows carry the keep mark (1019). An account with an
// amount that no line shows (its group not in the chart, no Gr where one
// is needed, or, by class and on a report file, a grouping the structure
// has no group for) is named under the lines with the reason.


#include <map>
#include <set>
#include <string>
#include <vector>

#include "accounting/AccountingIds.h"
#include "accounting/AccountsReportColumns.h"
#include "accounting/StruTotaliGruppi.h"
#include "accounting/reportfile/ContProsp1.h"
#include "document/BDTabDati.h"
#include "document/ColonnaList.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "document/TipoCartella.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "doubleentry/StrutturaPianoConti.h"
#include "doubleentry/TipoContiDoppia.h"
#include "foundation/ContCampo.h"
#include "foundation/FilePaths.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/StruFiltroRighe.h"
#include "reportparams/ContiPerPeriodo_Parametri.h"
#include "reportparams/ProspettoParam.h"
#include "reportparams/StatementFooting.h"
#include "reportparams/StrutturaGruppi.h"
#include "shell/AppGlobals.h"
#include "shell/MsgMgr.h"
#include "shell/StatusProgress.h"
#include "shell/StringIds.h"

namespace {

using namespace dbl::account;

// Display groups of the result tables in the window lists.
constexpr int kAccountsReportDisplayGroup = 98;
constexpr int kCategoriesReportDisplayGroup = 99;
// Names of the structure table copied from an accounting report file.
constexpr unsigned kReportStructureNames = StringIds::kTableReportStructure;
// The view the kind 0 result shows, with two header lines.
constexpr int kReportView = 1;
constexpr int kTwoHeaderLines = 2;

bool RptHasText(const Riga& row, int column) { return row.GetField(column).HasText(); }

// An account row carries an amount of its own (balance, budget, prior
// year, opening or movements).
bool RptHasAnyAmount(const TipoContiDoppia& record, const Riga& row) {
  return record.HasBalance() || RptHasText(row, kBudget) || RptHasText(row, kPrior) ||
         record.HasOpeningOrMovements(row);
}

// The first row whose Group equals the text; -1 when none (or no text).
int32_t RptFindGroupRow(const RigaList& rows, const CStringW& group) {
  if (group.IsEmpty()) return -1;
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    if (rows.GetAt(i)->GetField(kGroup) == group) return i;
  }
  return -1;
}

// A row taken out of the report's lines, and why.
struct RptLeftOutRow {
  Riga row;
  CStringW reason;
};

// An account left out of the lines is named when it carries an amount (its
// own, as RptHasAnyAmount reads it from the row's record, or in a column
// computed for a period or a segment), or when the options show accounts
// without one. The row's own cells tell it: no record is read.
bool RptNamedWhenLeftOut(const Riga& row, const ProspettoParam& record, const std::vector<int>& computed) {
  if (!record.opzioneSoloTotali && (record.opzioneSenzaMovimento || record.opzioneSaldoZero)) return true;
  if (row.HasAnyField(kBalance, kBalanceCurrency, kBudget) || row.HasAnyField(kPrior, kOpening, kOpeningCurrency) ||
      row.HasAnyField(kDebit, kCredit))
    return true;
  for (const int column : computed)
    if (RptHasText(row, column)) return true;
  return false;
}

// The rows that name the accounts left out, under the report's lines after
// an empty row, each kept.
void RptAppendLeftOutLines(RigaList& rows, const std::vector<RptLeftOutRow>& leftOut,
                           const std::vector<int>& computed) {
  if (leftOut.empty()) return;
  const CStringW mark(u"1");
  const Riga* last = rows.GetCount() > 0 ? rows.GetAt(rows.GetCount() - 1) : nullptr;
  if (last != nullptr && last->HasAnyField(kGroup, kAccount, kDescription)) {
    Riga empty;
    rows.AppendRow(empty, true);
  }
  for (const RptLeftOutRow& each : leftOut) {
    Riga line;
    line.SetField(kDescription,
                  StrutturaGruppi::LeftOutLine(each.row, StrutturaGruppi::LeftOutAmount(each.row, kBalance, computed),
                                               each.reason));
    line.SetField(ContDoppia::kReportKeepRows, mark);
    rows.AppendRow(line, true);
  }
}

// The accounts of the rows a structured report was made from (kinds by
// class and on a report file) that the merge placed in no group of the
// structure, each named with why.
std::vector<RptLeftOutRow> RptAccountsNotPlaced(ContDoppia& kind, BDTabDati* result, const RigaList& accounts,
                                                const ProspettoParam& record, const std::vector<int>& computed) {
  // The placement's own rule: a row with an account code whose text in the
  // grouping column names a group of the structure.
  const RigaList& placed = result->GetRows();
  std::set<std::u16string, std::less<>> groups;
  for (int32_t i = 0; i < placed.GetCount(); ++i) {
    const Riga& row = *placed.GetAt(i);
    if (RptHasText(row, kGroup)) groups.emplace(row.GetFieldView(kGroup));
  }
  const CStringW reason = kind.GetFile()->LoadString(StringIds::kMsgAccountWithoutGrouping);
  std::vector<RptLeftOutRow> leftOut;
  for (int32_t i = 0; i < accounts.GetCount(); ++i) {
    const Riga& row = *accounts.GetAt(i);
    if (!RptHasText(row, kAccount)) continue;
    const std::u16string_view grouping = record.ncdGRConti != 0 ? row.GetFieldView(record.ncdGRConti) : u"";
    if (!grouping.empty() && groups.count(grouping) != 0) continue;
    if (RptNamedWhenLeftOut(row, record, computed)) leftOut.push_back({row, reason});
  }
  return leftOut;
}

// The options applied to a structured report whose group totals are made,
// and the accounts left out named under its lines.
void RptFinishStructuredReport(ContDoppia& kind, BDTabDati* result, const ProspettoParam& record,
                               const std::vector<RptLeftOutRow>& leftOut, const std::vector<int>& computed) {
  RigaList& rows = result->GetRows();
#if defined(QUILLO_TEST_BUILD)
  // The rows the report is made from, for the check of the test build: the
  // accounts in the structure's groups (their Gr the group they were
  // placed in) with the groups' totals, and those left out in no group.
  RigaList book(rows);
  for (const RptLeftOutRow& each : leftOut) {
    Riga row(each.row);
    row.RemoveField(kGr);
    row.RemoveField(kGroup);
    book.AppendRow(row, true);
  }
#endif
  kind.ApplyReportOptions(result, record);
  // Named under the lines, after an empty row.
  RptAppendLeftOutLines(rows, leftOut, computed);
#if defined(QUILLO_TEST_BUILD)
  AccountsReportColumns columns = AccountsTableReportColumns(computed);
  // Groups whose Gr links run in a loop get no totals (the totaliser says
  // so): only where each account is shown is checked.
  StrutturaGruppi tree(kGroup, kGr);
  if (tree.Build(book)) columns.sums.clear();
  AssertAccountsReportInTestBuild(rows, book, columns);
#endif
  result->NotifyViews(10, 0, 0);
}

}  // namespace

BDTabDati* ContDoppia::MakeAccountingReportTable(int sourceTableId, ProspettoParam& record,
                                                 StruTotaliGruppi& totals) {
  if (sourceTableId != acc::table::kAccounts && sourceTableId != acc::table::kCategories) {
    return nullptr;
  }
  QulCartella* file = GetFile();
  if (file == nullptr) return nullptr;
  const bool fromAccounts = sourceTableId == acc::table::kAccounts;
  const int resultId = fromAccounts ? acc::table::kPeriodTable1 : acc::table::kPeriodTable2;
  const ContiPerPeriodo_Parametri& periods = record.paramContiPeriodo;
  if (!periods.period.specified && periods.subdivisionKind == 0) {
    const BDTabDati* source = file->GetTable(sourceTableId);
    if (source == nullptr) return nullptr;
    BDTabDati* result = ResetReportResultTable(
        file, resultId, *source,
        fromAccounts ? StringIds::kTableAccountsReport : StringIds::kTableCategoriesReport,
        fromAccounts ? kAccountsReportDisplayGroup : kCategoriesReportDisplayGroup,
        acc::table::kAccounts);
    result->GetRows().Assign(source->GetRows());
    result->NotifyViews(10, 0, 0);
    return result;
  }
  // Computing the period columns is no change of the books.
  ContiPerPeriodo_Parametri computed = periods;
  const bool modified = file->IsModified();
  const bool done = ComputeStatementTables(computed);
  file->SetModified(modified);
  if (!done) return nullptr;
  const ContCampo& sums = fromAccounts ? computed.accountsSumColumns : computed.categoriesSumColumns;
  for (int entry = sums.NextEntry(ContCampo::kNoEntry); entry != ContCampo::kNoEntry;
       entry = sums.NextEntry(entry)) {
    CStringW value;
    sums.ExtractValue(entry, value);
    CStringW decimals;
    CStringW rounding;
    value.GetField(0, u',', decimals);
    value.GetField(1, u',', rounding);
    totals.AddSumColumnFormat(sums.GetEntryKey(entry), decimals.ToInt(), rounding.ToInt());
  }
  const int madeId = fromAccounts ? computed.accountsTableId : computed.categoriesTableId;
  const int otherId = fromAccounts ? computed.categoriesTableId : computed.accountsTableId;
  BDTabDati* result = madeId != 0 ? file->GetTable(madeId) : nullptr;
  if (otherId != 0 && otherId != madeId) {
    if (BDTabDati* other = file->GetTable(otherId)) file->RemoveUnit(other);
  }
  if (result == nullptr) return nullptr;
  if (result->GetId() != resultId) result->SetId(resultId);
  result->SetSaved(false);
  return result;
}

BDTabDati* ContDoppia::MakeReportAsAccounts(int sourceTableId, ProspettoParam& record) {
  const DecimalFormat format = GetFileAmountFormat();
  StruTotaliGruppi totals(format.decimals, format.rounding);
  BDTabDati* result = MakeAccountingReportTable(sourceTableId, record, totals);
  if (result == nullptr) return nullptr;
  RigaList& rows = result->GetRows();
#if defined(QUILLO_TEST_BUILD)
  // The rows the report is made from, for the check of the test build.
  const RigaList book(rows);
#endif
  rows.RemoveFieldAllRows(kReportKeepRows);

  // The accounts outside the chart's totals leave the lines.
  StrutturaPianoConti chart(kGroup, kGr, kBClass, kAccount);
  chart.BuildChart(rows);
  QulCartella* file = GetFile();
  const std::map<int, CStringW> outside =
      chart.AccountsOutsideTheChart(rows, file->LoadString(StringIds::kMsgGroupNotInChart),
                                    file->LoadString(StringIds::kMsgNoGroupInChart), record.opzioneSoloTotali);
  std::vector<RptLeftOutRow> leftOut;
  // The columns computed for a period or a segment.
  const std::vector<int> computed = totals.GetSumColumns();
  for (const auto& [index, reason] : outside) {
    const Riga& row = *rows.GetAt(index);
    if (RptNamedWhenLeftOut(row, record, computed)) leftOut.push_back({row, reason});
  }
  if (!outside.empty()) {
    rows.RemoveRowsIf([&outside](const Riga&, int32_t position) { return outside.count(position) != 0; });
  }

  MarkRowsByKind(result, true, false, !record.opzioneEscludiGruppiSenzaConti, false);
  RecalculateGroupTotals(result, false, &totals);
  ApplyReportOptions(result, record);

  // Named under the lines, after an empty row.
  RptAppendLeftOutLines(rows, leftOut, computed);
#if defined(QUILLO_TEST_BUILD)
  AssertAccountsReportInTestBuild(rows, book, AccountsTableReportColumns(computed));
#endif
  result->GetViews().SelectView(kReportView);
  result->GetViews().SetDisplayMode(kTwoHeaderLines);
  result->NotifyViews(10, 0, 0);
  return result;
}

BDTabDati* ContDoppia::MakeReportFromExternal(int sourceTableId, ProspettoParam& record) {
  const DecimalFormat format = GetFileAmountFormat();
  StruTotaliGruppi totals(format.decimals, format.rounding);
  BDTabDati* result = MakeAccountingReportTable(sourceTableId, record, totals);
  BDTabDati* structure = OpenExternalReport(record, acc::table::kReportStructure);
  if (structure == nullptr) return nullptr;
  if (result != nullptr) {
    const RigaList accounts(result->GetRows());
    MergeGroupingStructure(result, structure, record);
    const std::vector<RptLeftOutRow> leftOut =
        RptAccountsNotPlaced(*this, result, accounts, record, totals.GetSumColumns());
    // A group that receives an account is kept even when its accounts go.
    RecalculateGroupTotals(result, true, &totals);
    RptFinishStructuredReport(*this, result, record, leftOut, totals.GetSumColumns());
  }
  GetFile()->RemoveUnit(structure);
  return result;
}

BDTabDati* ContDoppia::MakeReportByClass(int sourceTableId, ProspettoParam& record) {
  QulCartella* file = GetFile();
  if (file == nullptr) return nullptr;
  ProspettoParam byClass(record);
  byClass.ncdGRConti = kBClass;
  byClass.opzioneSegnalaMancaRagr = true;
  const DecimalFormat format = GetFileAmountFormat();
  StruTotaliGruppi totals(format.decimals, format.rounding);
  BDTabDati* result = MakeAccountingReportTable(sourceTableId, byClass, totals);
  if (result == nullptr) return nullptr;
  const BDTabDati* totalsTable = file->GetTable(acc::table::kTotals);
  if (totalsTable == nullptr) return result;
  BDTabDati* structure =
      ResetReportResultTable(file, acc::table::kReportStructure, *totalsTable, kReportStructureNames,
                       kAccountsReportDisplayGroup, acc::table::kAccounts);
  structure->GetRows().Assign(totalsTable->GetRows());
  const RigaList accounts(result->GetRows());
  MergeGroupingStructure(result, structure, byClass);
  const std::vector<RptLeftOutRow> leftOut =
      RptAccountsNotPlaced(*this, result, accounts, byClass, totals.GetSumColumns());
  RecalculateGroupTotals(result, true, &totals);
  // The options are the caller's; the group of an account is looked up in
  // the column the accounts were placed by (BClass), as the merge did.
  RptFinishStructuredReport(*this, result, byClass, leftOut, totals.GetSumColumns());
  file->RemoveUnit(structure);
  return result;
}

BDTabDati* ContDoppia::MakeReportOfKind(int sourceTableId, ProspettoParam& record) {
  switch (record.tipoProspetto) {
    case kReportAsAccounts: return MakeReportAsAccounts(sourceTableId, record);
    case kReportByClass: return MakeReportByClass(sourceTableId, record);
    case kReportExternal: return MakeReportFromExternal(sourceTableId, record);
    default: return nullptr;
  }
}

bool ContDoppia::RunExternalReportCommand(ProspettoParam& record, AccountingCommandRefusal& refusal) {
  if (record.csFileProsp.IsEmpty()) {
    refusal = {CommandRefusal::kInvalidParameter, CStringW(u"cmd_p1 (the accounting report file) is missing")};
    return true;
  }
  record.tipoProspetto = kReportExternal;
  m_externalReportRefusal = {};
  BDTabDati* result = MakeReportOfKind(acc::table::kAccounts, record);
  if (result != nullptr) {
    result->SetProtected(true);
    return true;
  }
  // No report made: the structure's file was not there or not a report (said
  // by the opening), or the report table could not be made.
  refusal = m_externalReportRefusal;
  if (refusal.why == CommandRefusal::kNone) {
    refusal = {CommandRefusal::kFileNotRead, record.csFileProsp};
  }
  return true;
}

BDTabDati* ContDoppia::OpenExternalReport(const ProspettoParam& record, int tableId) {
  QulCartella* file = GetFile();
  ListaCartelle* documents = GetListaCartelle();
  if (file == nullptr || documents == nullptr) return nullptr;
  const CStringW& given = record.csFileProsp;
  // A relative name is the book's folder's (as the options store it), never
  // the program's working folder.
  const CStringW path = file->MakeAbsolutePath(given);
  if (given.IsEmpty() || !FileExists(path)) {
    GetMsgMgr()->AddMsgIdItemOnly(given, StringIds::kMsgAccountingReportNotFound);
    m_externalReportRefusal = {CommandRefusal::kFileNotFound,
                               path + CStringW(u" (") + GetResString(StringIds::kMsgAccountingReportNotFound) +
                                   CStringW(u")")};
    return nullptr;
  }
  // Only the document manager opens it: it refuses what is no file and
  // reads it as a document, never as anything else.
  bool alreadyOpen = false;
  QulCartella* report = documents->OpenFile(path, CStringW(), alreadyOpen, false);
  if (report == nullptr) {
    m_externalReportRefusal = {CommandRefusal::kFileNotRead, path};
    return nullptr;
  }
  const TipoCartella accountingReport = TipoCartella().SetFileTypeAccountingReport();
  if (!report->GetType().SameKind(accountingReport)) {
    GetMsgMgr()->AddMsgIdItemOnly(report->GetFileName(), StringIds::kMsgNotAccountingReportFile);
    m_externalReportRefusal = {CommandRefusal::kFileNotRead,
                               report->GetFileName() + CStringW(u" (") +
                                   GetResString(StringIds::kMsgNotAccountingReportFile) + CStringW(u")")};
    documents->CloseDocumentUnlessKept(report, alreadyOpen);
    return nullptr;
  }
  BDTabDati* table = nullptr;
  const BDTabDati* accounts = file->GetTable(acc::table::kAccounts);
  // The layout is the one table of an accounting report kind object.
  auto* reportKind = dynamic_cast<ContProsp1*>(report->GetAction());
  const BDTabDati* layout = reportKind != nullptr ? reportKind->GetReportTable() : nullptr;
  if (accounts != nullptr && layout != nullptr) {
    table = ResetReportResultTable(file, tableId, *accounts, kReportStructureNames,
                             kAccountsReportDisplayGroup, acc::table::kAccounts);
    table->GetRows().Assign(layout->GetRows());
  }
  documents->CloseDocumentUnlessKept(report, alreadyOpen);
  return table;
}

void ContDoppia::MergeGroupingStructure(BDTabDati* result, BDTabDati* structure,
                                        ProspettoParam& record) {
  if (result == nullptr || structure == nullptr) return;
  MsgMgr* messages = GetMsgMgr();
  RigaList& layout = structure->GetRows();
  // The structure's Gr links checked: reported, the merge goes on.
  for (int32_t i = 0; i < layout.GetCount(); ++i) {
    const Riga& row = *layout.GetAt(i);
    const CStringW gr = row.GetField(kGr);
    if (gr.IsEmpty()) continue;
    if (RptFindGroupRow(layout, gr) < 0) {
      messages->AddMsgId(structure, gr, StringIds::kMsgGroupNotFound, i, 0);
    }
    if (gr == row.GetField(kGroup)) messages->AddMsgId(structure, gr, StringIds::kMsgGroupIsGr, i, 0);
  }
  // A grouping column given by name: its XML name first, then its name.
  if (record.ncdGRConti == 0 && record.commandParam2.HasText()) {
    const ColonnaList& columns = structure->GetColumns();
    int column = columns.FindColumnByXmlName(record.commandParam2, true);
    if (column == 0) column = columns.FindColumnByName(record.commandParam2, true);
    record.ncdGRConti = column;
  }
  QulCartella* file = GetFile();
  BDTabDati* reported = file != nullptr ? file->GetTable(result->GetSourceTableId()) : nullptr;
  RigaList& rows = result->GetRows();
  StatusProgress* progress = GetStatusProgress();
  progress->Begin(rows.GetCount(), StringIds::kTextRecalculating);
  TipoContiDoppia account;
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    progress->Step();
    Riga row(*rows.GetAt(i));
    ReadAccountRow(result, i, row, account);
    const CStringW grouping = record.ncdGRConti != 0 ? row.GetField(record.ncdGRConti) : CStringW();
    const int32_t group = grouping.HasText() && account.code.HasText() ? RptFindGroupRow(layout, grouping) : -1;
    if (group >= 0) {
      // The accounts of a group stand before its row, in the result's order.
      row.SetField(kGr, grouping);
      layout.InsertRow(group, row, true);
    } else if (record.opzioneSegnalaMancaRagr && account.isAccount && RptHasAnyAmount(account, row)) {
      messages->AddMsgId(reported, account.code, StringIds::kMsgAccountWithoutGrouping, i, 0);
    }
  }
  progress->End();
  rows.Assign(layout);
  result->NotifyViews(10, 0, 0);
}

void ContDoppia::MarkRowsByKind(BDTabDati* table, bool descriptions, bool accounts, bool groups,
                                bool others) {
  if (table == nullptr) return;
  const DecimalFormat format = GetFileAmountFormat();
  for (int32_t i = table->GetRowCount() - 1; i >= 0; --i) {
    const Riga& row = *table->GetRows().GetAt(i);
    bool mark = others;
    if (RptHasText(row, kGroup)) {
      mark = groups;
    } else if (RptHasText(row, kAccount)) {
      mark = accounts;
    } else if (RptHasText(row, kDescription)) {
      mark = descriptions;
    }
    if (mark) {
      table->SetCellDecimal(i, kReportKeepRows, CStringW(u"1"), ContCampo::kDecimalSet, 0,
                            format.rounding);
    }
  }
}

void ContDoppia::ApplyReportOptions(BDTabDati* result, const ProspettoParam& record) {
  if (result == nullptr) return;
  const DecimalFormat format = GetFileAmountFormat();
  RigaList& rows = result->GetRows();
  StatusProgress* progress = GetStatusProgress();
  progress->Begin(rows.GetCount(), StringIds::kTextRecalculating);
  const CStringW mark(u"1");

  // Pass A: the rows the options let through.
  TipoContiDoppia account;
  for (int32_t i = rows.GetCount() - 1; i >= 0; --i) {
    progress->Step();
    if (RptHasText(*rows.GetAt(i), kReportKeepRows)) continue;
    const Riga row(*rows.GetAt(i));
    ReadAccountRow(result, i, row, account);
    bool keep = false;
    int32_t group = -1;
    if (account.code.HasText()) {
      const CStringW grouping = record.ncdGRConti != 0 ? row.GetField(record.ncdGRConti) : CStringW();
      group = RptFindGroupRow(rows, grouping);
      const Riga* groupRow = group >= 0 ? rows.GetAt(group) : nullptr;
      const bool totalsOnly = groupRow != nullptr && RptHasText(*groupRow, kReportTotalsOnly);
      const bool withMovements = groupRow != nullptr && RptHasText(*groupRow, kReportWithMovements);
      if (!record.opzioneSoloTotali && !totalsOnly) {
        keep = record.opzioneSenzaMovimento || withMovements || account.HasBalance() ||
               RptHasText(row, kPrior) || RptHasText(row, kBudget) || record.opzioneSaldoZero ||
               account.HasOpeningOrMovements(row);
      }
    } else if (account.group.HasText()) {
      keep = RptHasAnyAmount(account, row);
    }
    if (!keep) continue;
    if (!record.opzioneEscludiGruppiSenzaConti && group >= 0) {
      result->SetCellDecimal(group, kReportKeepRows, mark, ContCampo::kDecimalSet, format.decimals,
                             format.rounding);
    }
    rows.GetAt(i)->SetField(kReportKeepRows, mark);
  }

  // The marks climb the group tree: a group is kept with any kept member.
  StruTotaliGruppi climb(format.decimals, format.rounding);
  climb.groupColumn = kGroup;
  climb.grColumn = kGr;
  climb.flagColumn = kReportKeepRows;
  climb.markLeaves = false;
  climb.RecalculateTable(result);

  // Passes B and C: an empty row is kept next to a kept row below it (B)
  // or above it (C); empty rows at the top always.
  bool keepEmpty = false;
  for (int32_t i = rows.GetCount() - 1; i >= 0; --i) {
    Riga& row = *rows.GetAt(i);
    if (!row.IsEmpty()) {
      keepEmpty = RptHasText(row, kReportKeepRows);
    } else if (keepEmpty) {
      row.SetField(kReportKeepRows, mark);
    }
  }
  keepEmpty = true;
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    Riga& row = *rows.GetAt(i);
    if (!row.IsEmpty()) {
      keepEmpty = RptHasText(row, kReportKeepRows);
    } else if (keepEmpty) {
      row.SetField(kReportKeepRows, mark);
    }
  }

  StruFiltroRighe kept;
  kept.column = kReportKeepRows;
  kept.op = FilterNotBlank;
  rows.RemoveRowsNotMatching(kept);
  progress->End();
  result->NotifyViews(10, 0, 0);
}

/*
 * Connects the accounting menu commands with the option sheets, the printer and the exporter of
 * the statements. InstallStatementsUi registers a handler per command and keeps the one it
 * replaces. A handler picks the command by the kind of accounts and passes it one of the sheet
 * objects defined here, through which the command shows its sheet, limits margins and outputs the
 * document. A sheet is built on the stack, its pages edit the options or the record they are
 * given, and the caller learns whether to go on. The handlers found before come back with
 * UninstallStatementsUi.
 */
#include "statements/ui/StatementsUi.h"

#include "accounting/KindFilePeriod.h"
#include "accounting/ui/AccountingUi.h"
#include "document/BDTabDati.h"
#include "document/ParamShowDataUnit.h"
#include "document/QulCartella.h"
#include "doubleentry/ContDoppia.h"
#include "foundation/FilePaths.h"
#include "foundation/ResString.h"
#include "platform/sys/MessageBoxIds.h"
#include "report/CssStyleSheet.h"
#include "report/DocumentNode.h"
#include "report/PrinterFunctions.h"
#include "report/ReportExporterToolBox.h"
#include "report/ui/PrinterN.h"
#include "reportparams/ListaPreferiti.h"
#include "reportparams/ProspettoParam.h"
#include "reportparams/ui/Dlg_ReportStile.h"
#include "reportparams/ui/PPCD_Prospetto.h"
#include "reportparams/ui/PPLC_Prospetto.h"
#include "reportparams/ui/PP_SelezionaPeriodo.h"
#include "reportparams/ui/PP_SelezionaSuddivisionePeriodo.h"
#include "shell/AppGlobals.h"
#include "shell/CommandIds.h"
#include "shell/StringIds.h"
#include "shell/ui/TLPropertySheet.h"
#include "shell/ui/AppPrinterSetup.h"
#include "shell/ui/PP_ChiaveTesto.h"
#include "shell/ui/PP_Preferiti.h"
#include "shell/ui/ShBaseClient.h"
#include "shell/ui/TLPrintPropertySheet.h"
#include "statements/ReportBilancioOpzioni.h"
#include "statements/ReportBilancioOpzioni2.h"
#include "statements/StatementIds.h"
#include "statements/ui/Dlg_ReportBilancio.h"
#include "statements/ui/Dlg_ReportMargini.h"
#include "statements/ui/Dlg_ReportSezioni.h"
#include "statements/ui/Dlg_ReportSemplice2.h"
#include "accounting/cashbook/ContCassa.h"
#include "statements/ReportSempliceOpzioni2.h"

namespace {

// The help topic of the period page of both sheets.
constexpr int kPeriodHelpTopic = 2316;
// The print sheet closes with this drop-down command when the printer set-up
// is asked for from a menu entry rather than run in the sheet.
constexpr int kPrinterSetupCommand = 208;

OWL::TWindow* ActiveWindow() {
  // Null both without a window list and without an active window; the HasWindow methods report
  // just this.
  IDataWindows* windows = GetDataWindows();
  return windows != nullptr ? windows->GetActiveDataWindow() : nullptr;
}

CStringW FileFolder(ContDoppia& kind) {
  // A kind without a file gives an empty folder.
  QulCartella* file = kind.GetFile();
  return file ? GetFileDirectory(file->GetFileName()) : CStringW();
}

// The pages every sheet ends with: period, style, texts, margins and
// favourites.
void AddCommonPages(TLPrintPropertySheet& sheet, ContDoppia& kind, BilancioOpzioniBase& options,
                    DatiSelezionaPeriodo& period, ListaPreferiti& favourites) {
  // A page joins the sheet through the constructor argument, so the pointer is kept only where
  // something is still to be set. The sheet's last page is remembered by index, so a changed page
  // order makes a stored index open a different page.
  auto* periodPage = new PP_SelezionaPeriodo(&sheet, &period);
  periodPage->SetDefaultPeriod(MakeKindFilePeriod(kind));
  periodPage->helpTopic = kPeriodHelpTopic;
  auto* style = new Dlg_ReportStile(&sheet, &options.style);
  style->documentFolder = FileFolder(kind);
  new PP_ChiaveTesto(&sheet, &options.initialTexts, &options.texts);
  new Dlg_ReportMargini(&sheet, &options.margins);
  new PP_Preferiti(&sheet, &favourites, &options);
}

// The favourite whose options the sheet shows: the one used last, else the
// default.
CStringW CurrentFavouriteName(const ListaPreferiti& favourites) {
  return favourites.GetLastUsed().HasText() ? favourites.GetLastUsed() : favourites.GetDefaultName();
}

IBilancioSheets::Result RunSheet(TLPrintPropertySheet& sheet, BilancioBasePage& base, BilancioOpzioniBase& options,
                                 ListaPreferiti& favourites) {
  sheet.SetCaptionDetail(CurrentFavouriteName(favourites));
  // Pages then load when they are first shown, and one that was never shown does not save empty
  // controls over the options.
  sheet.MarkPagesNotLoaded(true);
  IBilancioSheets::Result result;
  const int answer = sheet.Execute();
  // After Cancel the result goes back as it was made, with neither ok nor printerSetup set here.
  if (answer != IDOK) return result;
  // Stored before the printer set-up branch too, so a sheet run again with these options opens
  // where the user left it.
  options.lastPage = sheet.GetClosingPageIndex();
  // Both tests are needed: the drop-down button must have closed the sheet, and with the set-up
  // entry. The caller then gets printerSetup without ok, and no document is asked for.
  if (sheet.GetSplitChoice(TLPropertySheet::kSplitButton1) &&
      sheet.GetSplitCommand(TLPropertySheet::kSplitButton1) == kPrinterSetupCommand) {
    result.printerSetup = true;
    return result;
  }
  // The period chosen last takes its texts, also when the sheet closed on a
  // page after the period page had marked Base not loaded.
  base.SyncPeriod();
  result.ok = true;
  // A sheet closed with OK but without a particular action, that is 0, means preview.
  result.action = sheet.GetAction() != 0 ? sheet.GetAction() : TLPrintPropertySheet::kPreview;
  return result;
}

StatementSheetsUi& SheetsUi() {
  // Made at first use and shared by all later calls.
  static StatementSheetsUi sheets;
  return sheets;
}

SempliceSheetsUi& SempliceSheets() {
  static SempliceSheetsUi sheets;
  return sheets;
}

bool g_installed = false;
// Handlers found at installation. The enhanced statement and the accounting report also pass on
// kinds they do not handle; the other two are kept just to be put back.
AccountingCommandDialog g_previousEnhancedStatement = nullptr;
AccountingCommandDialog g_previousByClass = nullptr;
AccountingCommandDialog g_previousByGroups = nullptr;
AccountingCommandDialog g_previousAccountingReport = nullptr;

void RunByClass(ContBase& kind) {
  // Kinds without double entry are ignored, with no call to the earlier handler.
  if (ContDoppia* doubleEntry = kind.AsContDoppia()) {
    BilancioComandi::RunEnhancedBalanceSheet(*doubleEntry, SheetsUi());
  }
}

void RunByGroups(ContBase& kind) {
  if (ContDoppia* doubleEntry = kind.AsContDoppia()) {
    BilancioComandi::CmdEnhancedBalanceSheetByGroups(*doubleEntry, SheetsUi());
  }
}

// The enhanced statement of the cash-book kinds; other kinds go to the
// handler registered before.
void RunCashStatement(ContBase& kind) {
  // The conversion returns null for another kind, which decides the branch.
  if (ContCassa* cash = kind.AsContCassa()) {
    SempliceComandi::CmdEnhancedStatement(*cash, SempliceSheets());
  } else if (g_previousEnhancedStatement != nullptr) {
    g_previousEnhancedStatement(kind);
  }
}

void RunAccountingReport(ContBase& kind) {
  // Lives for this one call; both branches hand it to the command by reference.
  AccountingReportSheetUi sheet;
  if (ContDoppia* doubleEntry = kind.AsContDoppia()) {
    ProspettoComando::CmdAccountingReport(*doubleEntry, sheet);
  } else if (ContCassa* cash = kind.AsContCassa()) {
    ProspettoComando::CmdAccountingReport(*cash, sheet);
  } else if (g_previousAccountingReport != nullptr) {
    g_previousAccountingReport(kind);
  }
}

}  // namespace

bool AccountingReportSheetUi::HasWindow() { return ActiveWindow() != nullptr; }

bool AccountingReportSheetUi::RunSheet(ContBase& kind, ProspettoParam& record,
                                       ListaPreferiti& favourites) {
  // A lastPage below zero opens the first page, which also keeps the cast to unsigned from giving
  // a huge index.
  TLPropertySheet sheet(ActiveWindow(), GetResString(StringIds::kTitleAccountingReport),
                        static_cast<unsigned>(record.lastPage > 0 ? record.lastPage : 0));
  // The first page depends on the kind: double entry has its own, and any other kind gets the
  // second.
  if (kind.AsContDoppia() != nullptr) {
    new PPCD_Prospetto(&sheet, &kind, &record);
  } else {
    new PPLC_Prospetto(&sheet, &kind, &record);
  }
  new PP_SelezionaSuddivisionePeriodo(&sheet, &record.paramContiPeriodo, kind.GetAccounts(),
                                      kind.GetCategories());
  // The period lies inside the same paramContiPeriodo that the page before edits, so both work on
  // one set of values.
  auto* periodPage = new PP_SelezionaPeriodo(&sheet, &record.paramContiPeriodo.period);
  periodPage->SetDefaultPeriod(MakeKindFilePeriod(kind));
  periodPage->helpTopic = kPeriodHelpTopic;
  new PP_Preferiti(&sheet, &favourites, &record);
  sheet.SetCaptionDetail(CurrentFavouriteName(favourites));
  sheet.MarkPagesNotLoaded(true);
  // On Cancel lastPage keeps its earlier value.
  if (sheet.Execute() != IDOK) return false;
  record.lastPage = sheet.GetClosingPageIndex();
  return true;
}

void AccountingReportSheetUi::ShowTable(ContBase& /*kind*/, int tableId, int viewId) {
  IDataWindows* windows = GetDataWindows();
  OWL::TWindow* active = windows != nullptr ? windows->GetActiveDataWindow() : nullptr;
  // A non-null active window also shows that windows is not null, so the call below needs no test
  // of its own.
  if (active == nullptr) return;
  ParamShowDataUnit params;
  // A view id of 0 or less is passed as -1: view 7 stays 7, view 0 becomes -1.
  params.ParamShowDataUnitAt(tableId, viewId > 0 ? viewId : -1, -1, -1);
  windows->ShowDataUnit(active, params);
}

bool StatementSheetsUi::HasWindow() { return ActiveWindow() != nullptr; }

IBilancioSheets::Result StatementSheetsUi::RunGroupsSheet(ContDoppia& kind,
                                                          ReportBilancioOpzioni2& options,
                                                          ListaPreferiti& favourites) {
  TLPrintPropertySheet sheet(ActiveWindow(), GetResString(StatementIds::kTitleEnhancedBalanceSheetGroups),
                             static_cast<unsigned>(options.lastPage > 0 ? options.lastPage : 0));
  // Kept after the sheet takes it, since RunSheet calls its SyncPeriod after OK.
  auto* base = new Dlg_ReportBilancio_2(&sheet, &options);
  // Set before the sheet runs, while the page has no window yet.
  base->multiCurrency = kind.GetBaseData().ConMultiDivisa;
  new Dlg_ReportSezioni(&sheet, &kind, &options);
  new PP_SelezionaSuddivisionePeriodo(&sheet, &options.periods, kind.GetAccounts(), kind.GetCategories());
  // The common period page gets the period held inside options.periods, the record the page above
  // edits.
  AddCommonPages(sheet, kind, options, options.periods.period, favourites);
  return RunSheet(sheet, *base, options, favourites);
}

IBilancioSheets::Result StatementSheetsUi::RunClassSheet(ContDoppia& kind,
                                                         ReportBilancioOpzioni& options,
                                                         ListaPreferiti& favourites) {
  TLPrintPropertySheet sheet(ActiveWindow(), GetResString(StatementIds::kTitleEnhancedBalanceSheet),
                             static_cast<unsigned>(options.lastPage > 0 ? options.lastPage : 0));
  auto* base = new Dlg_ReportBilancio(&sheet, &options);
  base->multiCurrency = kind.GetBaseData().ConMultiDivisa;
  // The statement by class has no page for splitting periods, so its period lies directly in the
  // options.
  AddCommonPages(sheet, kind, options, options.period, favourites);
  return RunSheet(sheet, *base, options, favourites);
}

void StatementSheetsUi::RunPrinterSetup() { RunAppPrinterSetup(ActiveWindow()); }

void StatementSheetsUi::ClampMargins(BilancioOpzioniBase& options, bool landscape) {
  // Without the shrink option the margins stay as typed, even where the printer cannot print.
  if (!options.margins.GetShrinkToPrintable()) return;
  FloatRect rect = options.margins.GetRect();
  // Works on the local rectangle, so the options change only through SetRect below.
  Report::AdjustMarginsToPrinter(Report::GetAppPrinterDevice(), rect, landscape);
  options.margins.SetRect(rect);
}

bool StatementSheetsUi::Output(Report::DocumentNode& document, Report::CssStyleSheet& sheet,
                               int action, const CStringW& title, const CStringW& exportName) {
  Report::ReportExporterToolBox toolBox(&document, &sheet);
  toolBox.SetDocumentInfo(0, title);
  toolBox.SetFileName(exportName);
  bool again = false;
  // The tool box reports through again, which goes back to the caller as the result.
  toolBox.Run(action, ActiveWindow(), GetAppPrinter(), &again);
  return again;
}

// --- The enhanced statement of a cash book ---

bool SempliceSheetsUi::HasWindow() { return ActiveWindow() != nullptr; }

ISempliceSheets::Result SempliceSheetsUi::RunSheet(ContCassa& kind, ReportSempliceOpzioni2& options,
                                                   ListaPreferiti& favourites) {
  TLPrintPropertySheet sheet(ActiveWindow(), GetResString(StatementIds::kTitleEnhancedStatement),
                             static_cast<unsigned>(options.lastPage > 0 ? options.lastPage : 0));
  // This sheet builds its pages itself, since AddCommonPages and RunSheet take a
  // BilancioOpzioniBase. Texts come after margins here, so page indexes do not match those of the
  // balance sheets.
  auto* base = new Dlg_ReportSemplice2(&sheet, &options);
  auto* periodPage = new PP_SelezionaPeriodo(&sheet, &options.period);
  periodPage->SetDefaultPeriod(MakeKindFilePeriod(kind));
  periodPage->helpTopic = kPeriodHelpTopic;
  auto* style = new Dlg_ReportStile(&sheet, &options.style);
  QulCartella* file = kind.GetFile();
  style->documentFolder = file ? GetFileDirectory(file->GetFileName()) : CStringW();
  new Dlg_ReportMargini(&sheet, &options.margins);
  new PP_ChiaveTesto(&sheet, &options.initialTexts, &options.texts);
  new PP_Preferiti(&sheet, &favourites, &options);
  sheet.SetCaptionDetail(CurrentFavouriteName(favourites));
  // As in the other sheets, this must come before Execute: SaveData of the Base page skips a page
  // still marked.
  sheet.MarkPagesNotLoaded(true);
  Result result;
  if (sheet.Execute() != IDOK) return result;
  options.lastPage = sheet.GetClosingPageIndex();
  // Leaves before the period texts are brought in step; ok stays unset, and only the printer
  // set-up is reported.
  if (sheet.GetSplitChoice(TLPropertySheet::kSplitButton1) &&
      sheet.GetSplitCommand(TLPropertySheet::kSplitButton1) == kPrinterSetupCommand) {
    result.printerSetup = true;
    return result;
  }
  // The period chosen last takes its texts, as the Base page shows them.
  base->SyncPeriod();
  result.ok = true;
  result.action = sheet.GetAction() != 0 ? sheet.GetAction() : TLPrintPropertySheet::kPreview;
  return result;
}

void SempliceSheetsUi::RunPrinterSetup() { RunAppPrinterSetup(ActiveWindow()); }

void SempliceSheetsUi::ClampMargins(ReportSempliceOpzioni2& options, bool landscape) {
  if (!options.margins.GetShrinkToPrintable()) return;
  FloatRect rect = options.margins.GetRect();
  Report::AdjustMarginsToPrinter(Report::GetAppPrinterDevice(), rect, landscape);
  options.margins.SetRect(rect);
}

bool SempliceSheetsUi::Output(Report::DocumentNode& document, Report::CssStyleSheet& sheet, int action,
                              const CStringW& title, const CStringW& exportName) {
  // Output does not depend on the kind of accounts, so the shared object does the work.
  return SheetsUi().Output(document, sheet, action, title, exportName);
}

bool InstallStatementsUi() {
  // A second installation would store these handlers as their own predecessors, and
  // RunCashStatement would then call itself without end for kinds other than a cash book.
  if (g_installed) return false;
  g_previousEnhancedStatement = SetAccountingCommandDialog(CommandIds::kEnhancedStatement, &RunCashStatement);
  g_previousByClass = SetAccountingCommandDialog(CommandIds::kEnhancedBalanceSheet, &RunByClass);
  g_previousByGroups = SetAccountingCommandDialog(CommandIds::kEnhancedBalanceSheetGroups, &RunByGroups);
  g_previousAccountingReport = SetAccountingCommandDialog(CommandIds::kAccountingReport, &RunAccountingReport);
  g_installed = true;
  return true;
}

void UninstallStatementsUi() {
  // Without an installation the saved handlers are null and would wipe out those in place.
  if (!g_installed) return;
  // Puts back what was saved at installation, so a handler registered for the same command in
  // between is replaced as well.
  SetAccountingCommandDialog(CommandIds::kEnhancedStatement, g_previousEnhancedStatement);
  g_previousEnhancedStatement = nullptr;
  SetAccountingCommandDialog(CommandIds::kEnhancedBalanceSheet, g_previousByClass);
  SetAccountingCommandDialog(CommandIds::kEnhancedBalanceSheetGroups, g_previousByGroups);
  SetAccountingCommandDialog(CommandIds::kAccountingReport, g_previousAccountingReport);
  // Allows a later installation, which saves the handlers found at that time.
  g_installed = false;
}

/*
 * Runs the two enhanced balance sheet commands as loops of option sheet, storing, building and
 * output, where the output's answer decides whether the sheet comes back. The by-groups command
 * keeps one options object over its passes but makes a new ReportCE in each, and joins added
 * section marks and changed favourites in a single undo step. The by-class command leaves storing
 * to ListaPreferiti and can be restarted from outside with options built afresh. Both share the
 * column headings, the titles and the way margins are adjusted.
 */
#include "statements/BilancioComandi.h"
#include "document/ExportFormat.h"

#include <memory>

#include "document/BDTabDati.h"
#include "document/OperazioneUndo.h"
#include "document/PassoUndo.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "doubleentry/ContDoppia.h"
#include "foundation/DateUtil.h"
#include "foundation/FilePaths.h"
#include "foundation/ResString.h"
#include "platform/sys/MessageBoxIds.h"
#include "report/CssStyleSheet.h"
#include "report/DocumentNode.h"
#include "reportparams/ListaPreferiti.h"
#include "reportparams/SezioneReport.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"
#include "shell/UserDialogs.h"
#include "statements/ReportBilancio.h"
#include "statements/ReportBilancioOpzioni.h"
#include "statements/ReportBilancioOpzioni2.h"
#include "statements/ReportCE.h"
#include "statements/SezioniAutomatiche.h"
#include "statements/StatementIds.h"

// By default the margins stay as they are; an implementation that knows its printer can override
// this.
void IBilancioSheets::ClampMargins(BilancioOpzioniBase& /*options*/, bool /*landscape*/) {}

namespace BilancioComandi {

namespace {

// A zero-based row index, so the Totals table needs at least six rows before this one may be read.
constexpr int kTotalsProfitRow = 5;
constexpr int kBalanceColumn = 1025;

// Falls back to the program's own resources when the kind has no file.
CStringW LoadText(ContDoppia& kind, unsigned id) {
  QulCartella* file = kind.GetFile();
  return file ? file->LoadString(id) : GetResString(id);
}

// "<file name> Balance Sheet" and "<file name>.Balance Sheet".
void MakeTitles(ContDoppia& kind, CStringW& title, CStringW& exportName) {
  QulCartella* file = kind.GetFile();
  const CStringW name = GetFileName(file ? file->GetFileName() : CStringW(), true);
  const CStringW text = LoadText(kind, StatementIds::kTextBalanceSheet);
  title = name;
  title.AppendChar(u' ');
  title.Append(text);
  exportName = ExportPathOfFile(file, text);
}

bool IsLandscape(const BilancioOpzioniBase& options) {
  return options.style.orientation.View() == u"landscape";
}

// The favourites of the key read into the options; their text as stored.
CStringW LoadFavourites(ContDoppia& kind, const char16_t* key, ListaPreferiti& favourites,
                        BilancioOpzioniBase& options) {
  favourites.LoadFromDocument(kind.GetFile(), CStringW(key), options);
  return favourites.ToXmlText();
}

}  // namespace

void FillColumnHeaders(ContDoppia& kind, BilancioOpzioniBase& options) {
  const DatiBaseConta& data = kind.GetBaseData();
  CStringW end = data.DataFine;
  if (end.HasText()) end.FormatDateLocale();
  options.headingBalance = end;
  const int endYear = GetYearOfDate(data.DataFine);
  options.headingIncome.Empty();
  if (endYear > 0) options.headingIncome.SetInt(endYear, true);
  CStringW begin = data.DataInizio;
  if (begin.HasText()) begin.FormatDateLocale();
  // The earlier balance column is headed by the period's start date itself, not by a date one year
  // back.
  options.headingBalancePrevious = begin;
  // The earlier income column is the year before the one the period starts in: 2024-01-01 to
  // 2024-12-31 gives the headings 2024 and 2023. A result of zero or less leaves the heading
  // empty.
  const int previousYear = GetYearOfDate(data.DataInizio) - 1;
  options.headingIncomePrevious.Empty();
  if (previousYear > 0) options.headingIncomePrevious.SetInt(previousYear, true);
}

bool ConfirmReportMessages(ContDoppia& kind, ReportCE& report) {
  // Nothing noted means no question; otherwise only a Yes goes on.
  if (!NoteReportMessages(kind, report)) return true;
  return GetUserDialogs()->MessageBox(LoadText(kind, StatementIds::kAskReportErrors),
                                      LoadText(kind, StringIds::kProductName),
                                      MB_YESNO | MB_ICONQUESTION) == IDYES;
}

bool NoteReportMessages(ContDoppia& kind, ReportCE& report) {
  bool problem = false;
  MsgMgr* messages = GetMsgMgr();
  if (report.HasErrors()) {
    // The loop variable is a copy, so filling in Accounts as the missing unit leaves the report's
    // own messages unchanged.
    for (TipoMessaggio message : report.GetMessages()) {
      if (message.unit == nullptr) message.unit = kind.GetAccounts();
      messages->AddMessage(message);
    }
    problem = true;
  }
  CStringW profit;
  BDTabDati* totals = kind.GetTotals();
  // The comparison is skipped when the report gives no profit text or Totals is absent or too
  // short; that alone is not a problem.
  if (report.GetProfitText(profit) && totals != nullptr && totals->GetRowCount() > kTotalsProfitRow &&
      !(profit == totals->GetRows().GetAt(kTotalsProfitRow)->GetField(kBalanceColumn))) {
    messages->AddMsgIdOnly(StatementIds::kAskTotalsMismatch);
    problem = true;
  }
  return problem;
}

void CmdEnhancedBalanceSheetByGroups(ContDoppia& kind, IBilancioSheets& sheets) {
  QulCartella* file = kind.GetFile();
  BDTabDati* accounts = kind.GetAccounts();
  if (file == nullptr || accounts == nullptr) return;
  const CStringW key(kFavouritesByGroups);
  const CStringW section(ListaPreferiti::kSection);
  // The step that undoes this command's changes: the favourites record as
  // it was and, when added, the section marks. Pushed at most once.
  std::unique_ptr<PassoUndo> step;
  if (file->GetUndoHistory().IsEnabled()) {
    // Must precede the snapshot below, which is taken from the settings table.
    kind.SaveSettings();
    step = PassoUndo::PassoUndoOfFile(file, kUndoChangeParameters);
    if (BDTabDati* settings = file->GetSettingsTable()) {
      step->AddFileOperation(OperazioneUndo::kSettingsOnly, file)
          ->SetSettingsSnapshot(settings->GetRows(), {{section, key, CStringW()}});
    }
  }
  // The step is null when undo is disabled. Ownership stays here, so that a later change of the
  // favourites can share the same step.
  const bool sectionsAdded = SezioniAutomatiche(kind).AskAndAddSections(step.get());
  if (sectionsAdded) accounts->NotifyViews(10, 0, 0);

  ReportBilancioOpzioni2 options(file, &accounts->GetRows());
  FillColumnHeaders(kind, options);
  ListaPreferiti favourites;
  const CStringW oldText = LoadFavourites(kind, kFavouritesByGroups, favourites, options);
  bool firstPass = true;
  bool again = true;
  bool modifiedMarked = false;
  while (again) {
    if (!sheets.HasWindow()) break;
    ReportCE report(&kind, &options);
    report.LoadPlan(accounts);
    // These are bare pointers to sections that belong to this pass's report, which goes away when
    // the pass ends. They are replaced before the sheet opens, so that it does not see those of an
    // earlier pass.
    options.GetSections().clear();
    for (const auto& planSection : report.GetSections()) options.GetSections().push_back(planSection.get());
    const IBilancioSheets::Result result = sheets.RunGroupsSheet(kind, options, favourites);
    if (result.printerSetup) {
      sheets.RunPrinterSetup();
      // Starts the pass over before anything is stored, with the window checked again.
      continue;
    }
    if (!result.ok) break;
    report.SetParameters(options.reportParameters.Clone());
    favourites.SaveLastUsed(options);
    for (const auto& planSection : report.GetSections()) {
      planSection->WriteOptionsColumn(ReportCE::kOptionsField);
    }
    const CStringW text = favourites.ToXmlText();
    // The text must differ both from the one at the start and from the one now in the file, so a
    // second pass with the options of the first does not store them again.
    const bool textChanged = !(text == oldText) && !(text == ListaPreferiti::GetDocumentText(file, key));
    // Added sections count as a change even when the favourites are the same. The flag keeps later
    // passes from pushing again, since the step has been moved away by then.
    if ((textChanged || sectionsAdded) && !modifiedMarked) {
      file->SetModified(true);
      if (step) file->GetUndoHistory().PushStep(std::move(step));
      modifiedMarked = true;
    }
    if (textChanged) {
      file->SetProperty(text, section, key, CStringW());
      file->SetModified(true);
    }
    if (options.periods.period.specified || options.periods.subdivisionKind != 0) {
      // The computation works on a copy, from which just the whole period and the block count go
      // back, so the other period options stay as the sheet left them.
      ContiPerPeriodo_Parametri periods = options.periods;
      // Computing the tables must not count as an edit of the file, so the flag is kept here and
      // put back afterwards.
      const bool modified = file->IsModified();
      kind.ComputeStatementTables(periods);
      file->SetModified(modified);
      options.periods.wholePeriod = periods.wholePeriod;
      options.periodColumnCount = periods.blockCount;
      report.LoadPlan(file->GetTable(periods.accountsTableId));
    } else {
      report.LoadPlan(accounts);
    }
    // Later passes skip the call altogether, so the messages are neither asked about nor added
    // again. A No ends the command, but favourites stored above remain.
    if (firstPass && !ConfirmReportMessages(kind, report)) break;
    firstPass = false;
    sheets.ClampMargins(options, IsLandscape(options));
    Report::DocumentNode document;
    Report::CssStyleSheet sheet;
    report.BuildDocument(&document, &sheet, options.margins);
    CStringW title;
    CStringW exportName;
    MakeTitles(kind, title, exportName);
    again = sheets.Output(document, sheet, result.action, title, exportName);
  }
  // Sections added and the sheet left without an OK: the marks stay in the
  // chart, so the book is modified and the step takes them back.
  if (sectionsAdded && !modifiedMarked) {
    file->SetModified(true);
    if (step) file->GetUndoHistory().PushStep(std::move(step));
  }
  // The last pass's report is gone by now, so the options must not keep pointers to its sections.
  options.GetSections().clear();
}

void CmdEnhancedBalanceSheet(ContDoppia& kind, IBilancioSheets& sheets, bool& again) {
  // Stays true on return unless a branch below or the output clears it.
  again = true;
  QulCartella* file = kind.GetFile();
  if (file == nullptr) {
    again = false;
    return;
  }
  ReportBilancioOpzioni options(file);
  // Texts kept with the kind replace the default headings; the favourites are loaded into the
  // options after either.
  if (kind.GetReportTexts().HasText()) {
    options.texts.Assign(kind.GetReportTexts());
    ContCampo record;
    record.Assign(kind.GetReportVariables());
    options.LoadFromRecord(record, 0);
  } else {
    FillColumnHeaders(kind, options);
  }
  ListaPreferiti favourites;
  const CStringW oldText = LoadFavourites(kind, kFavouritesByClass, favourites, options);
  bool stored = false;
  while (again) {
    if (!sheets.HasWindow()) {
      again = false;
      break;
    }
    favourites.SelectCurrent(options);
    const IBilancioSheets::Result result = sheets.RunClassSheet(kind, options, favourites);
    if (result.printerSetup) {
      sheets.RunPrinterSetup();
      continue;
    }
    // Leaving without an OK must clear again, or RunEnhancedBalanceSheet would open the sheet once
    // more.
    if (!result.ok) {
      again = false;
      break;
    }
    favourites.SaveLastUsed(options);
    // Options left as the sheet showed them are not stored (as by groups).
    favourites.StoreAfterPass(file, CStringW(kFavouritesByClass), oldText, kUndoChangeParameters, stored);
    // Must come before Build, which is given these margins.
    sheets.ClampMargins(options, IsLandscape(options));
    ReportBilancio builder(&kind, &options);
    Report::DocumentNode document;
    Report::CssStyleSheet sheet;
    // A stop at one of the builder's questions starts the command over.
    if (!builder.Build(&document, &sheet, options.margins)) return;
    CStringW title;
    CStringW exportName;
    MakeTitles(kind, title, exportName);
    // True repeats this loop with the same options object, so the sheet starts from what was just
    // used; false ends both this loop and the caller's.
    again = sheets.Output(document, sheet, result.action, title, exportName);
  }
}

// A pass returns with again still true only when Build was stopped. The next call then makes new
// options and reads the favourites as they are stored by that time.
void RunEnhancedBalanceSheet(ContDoppia& kind, IBilancioSheets& sheets) {
  bool again = true;
  while (again) CmdEnhancedBalanceSheet(kind, sheets, again);
}

}  // namespace BilancioComandi

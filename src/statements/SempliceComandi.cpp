/*
 * Fills the options in layers, runs the option sheet and turns its answer into a document for the
 * chosen output. PrepareOptions supplies the starting values, and the favourites are then loaded
 * with those options as their base. One options object lives through all passes of the loop, while
 * the builder, the document and the style sheet are made anew each time. The loop ends on a
 * cancel, a failed build or an output that asks for no change.
 */
#include "statements/SempliceComandi.h"
#include "document/ExportFormat.h"

#include "accounting/cashbook/ContCassa.h"
#include "document/QulCartella.h"
#include "foundation/DateUtil.h"
#include "foundation/FilePaths.h"
#include "foundation/ResString.h"
#include "report/CssStyleSheet.h"
#include "report/DocumentNode.h"
#include "reportparams/ListaPreferiti.h"
#include "statements/ReportSempliceCassa.h"
#include "statements/ReportSempliceOpzioni2.h"
#include "statements/StatementIds.h"

namespace SempliceComandi {

namespace {

constexpr int kUndoChangeParameters = 3345;

CStringW SempliceText(ContCassa& kind, unsigned id) {
  QulCartella* file = kind.GetFile();
  return file != nullptr ? file->LoadString(id) : GetResString(id);
}

}  // namespace

void PrepareOptions(ContCassa& kind, ReportSempliceOpzioni2& options) {
  if (kind.GetReportTexts().HasText()) {
    options.texts.Assign(kind.GetReportTexts());
    ContCampo record;
    record.Assign(kind.GetReportVariables());
    options.LoadFromRecord(record, 0);
  }
  // Header row 1 decides for the whole block below: with text in it, the dates and the
  // previous-year header stay as loaded too.
  if (options.csIntestazione1.HasText()) return;
  if (QulCartella* file = kind.GetFile()) {
    options.csIntestazione1 = file->GetProperties().Intestazione1;
    options.csIntestazione2 = file->GetProperties().Intestazione2;
  }
  const DatiBaseConta& data = kind.GetBaseData();
  CStringW begin = data.DataInizio;
  if (begin.HasText()) begin.FormatDateLocaleLongYear();
  CStringW end = data.DataFine;
  if (end.HasText()) end.FormatDateLocaleLongYear();
  options.csInt_Conti_Importo1 = begin;
  options.csInt_Conti_Importo2 = end;
  options.csInt_Cat_Prec.Empty();
  // A begin date in 2024 gives the header 2023; a year of 1 or less leaves it empty.
  const int previousYear = GetYearOfDate(data.DataInizio) - 1;
  if (previousYear > 0) options.csInt_Cat_Prec.SetInt(previousYear, true);
}

void CmdEnhancedStatement(ContCassa& kind, ISempliceSheets& sheets) {
  QulCartella* file = kind.GetFile();
  if (file == nullptr) return;
  ReportSempliceOpzioni2 options(file);
  PrepareOptions(kind, options);
  ListaPreferiti favourites;
  favourites.LoadFromDocument(file, CStringW(kFavourites), options);
  // Taken before the first sheet, as the state StoreAfterPass compares with.
  const CStringW oldText = favourites.ToXmlText();
  bool stored = false;
  for (;;) {
    if (!sheets.HasWindow()) return;
    favourites.SelectCurrent(options);
    const ISempliceSheets::Result result = sheets.RunSheet(kind, options, favourites);
    // Tested before ok, so the printer set-up brings the sheet back with nothing stored.
    if (result.printerSetup) {
      sheets.RunPrinterSetup();
      continue;
    }
    if (!result.ok) return;
    favourites.SaveLastUsed(options);
    // Options left as the sheet showed them are not stored (as by groups).
    favourites.StoreAfterPass(file, CStringW(kFavourites), oldText, kUndoChangeParameters, stored);
    // Runs after the storing and before BuildDocument, which takes the margins as adjusted here.
    sheets.ClampMargins(options, options.style.orientation.View() == u"landscape");
    ReportSempliceCassa builder(&kind, &options);
    Report::DocumentNode document;
    Report::CssStyleSheet sheet;
    if (!builder.BuildDocument(&document, &sheet, options.margins)) return;
    const CStringW name = GetFileName(file->GetFileName(), true);
    const CStringW balanceSheet = SempliceText(kind, StatementIds::kTextBalanceSheet);
    CStringW title = balanceSheet;
    title.AppendChar(u' ');
    title.Append(name);
    const CStringW exportName = ExportPathOfFile(file, balanceSheet);
    if (!sheets.Output(document, sheet, result.action, title, exportName)) return;
  }
}

}  // namespace SempliceComandi

/*
 * Runs the label sheet over the caller's settings and turns the way it was closed into one action
 * number.
 */
#include "accounting/ui/LabelPrintUi.h"

#include <algorithm>

#include "accounting/ui/LabelPages.h"
#include "foundation/ResString.h"
#include "platform/sys/MessageBoxIds.h"
#include "report/ui/PrinterN.h"
#include "shell/AppGlobals.h"
#include "shell/StringIds.h"
#include "shell/ui/TLPrintPropertySheet.h"

int LabelPrintUi::RunLabelSheet(OWL::TWindow* parent, const ColonnaList& columns, StruStampaEtichette& settings) {
  // Without the max, a negative lastPage would become a huge unsigned index.
  TLPrintPropertySheet sheet(parent, GetResString(StringIds::kLabelPrintingTitle),
                             static_cast<unsigned>(std::max(settings.lastPage, 0)));
  // The sheet, as parent, owns the pages.
  new StampaLabelDlg(&sheet, settings, columns);
  new DatiLabelDlg(&sheet, settings);
  new DisponiCampiLabelDlg(&sheet, settings, columns);
  if (sheet.Execute() != IDOK) return 0;
  settings.lastPage = sheet.GetClosingPageIndex();
  // 0 already means Cancel to the caller, so OK without a chosen action becomes a preview.
  return sheet.GetAction() != 0 ? sheet.GetAction() : TLPrintPropertySheet::kPreview;
}

OWL::TPrinter* LabelPrintUi::GetPrinter() { return GetAppPrinter(); }

LabelPrintUi& GetLabelPrintUi() {
  static LabelPrintUi host;
  return host;
}

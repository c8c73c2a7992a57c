/*
 * Builds the properties sheet of an accounting file, runs it and tells whether it ended with OK.
 * The set of pages is settled before the sheet runs: the currency and VAT flags are read once, so
 * a flag changed on a page while the sheet is open creates no page here until the next run.
 */
#include "accounting/ui/AccountingPropertiesSheet.h"

#include "accounting/ContBase.h"
#include "accounting/DatiBaseConta.h"
#include "accounting/ui/PP_DatiBaseConta.h"
#include "document/DatiCartella.h"
#include "platform/sys/MessageBoxIds.h"
#include "shell/ui/FilePropertiesSheet.h"
#include "shell/ui/PP_DatiBase_Password.h"
#include "shell/ui/PP_DatiBase_Varia.h"
#include "shell/ui/TLPropertySheet.h"

bool RunAccountingPropertiesSheet(ContBase& kind, OWL::TWindow* parent, const CStringW& title,
                                  DatiCartella& properties, DatiBaseConta& data) {
  // A negative stored page becomes 0 before the cast, which would turn -1 into a huge page index.
  TLPropertySheet sheet(parent, title, static_cast<unsigned>(properties.lastPage > 0 ? properties.lastPage : 0));
  // The sheet owns its pages.
  new PP_DatiBase_ContBase_Base(&sheet, kind, data, properties);
  new PP_DatiBase_ContBase_Opzioni(&sheet, kind, data);
  new PP_DatiBase_ContBase_Address(&sheet, kind, data);
  if (data.ConMultiDivisa) {
    if (kind.IsDoubleEntry()) {
      new PP_DatiBase_Doppia_Multi(&sheet, kind, data);
    } else {
      new PP_DatiBase_Cassa_Multi(&sheet, kind, data);
    }
  }
  if (data.ConIva) new PP_DatiBase_ContBase_Iva(&sheet, kind, data);
  new PP_DatiBase_Varia(&sheet, properties);
  new PP_DatiBase_Password(&sheet, properties);
  AddFileTextsPage(sheet, properties);
  if (sheet.Execute() != IDOK) return false;
  properties.lastPage = sheet.GetClosingPageIndex();
  return true;
}

/*
 * Builds the pages over one working record, runs the sheet modally and, on OK, notes in the record
 * which page was open.
 */
#include "shell/ui/FilePropertiesSheet.h"

#include "document/DatiCartella.h"
#include "platform/sys/MessageBoxIds.h"
#include "shell/ui/PP_ChiaveTesto.h"
#include "shell/ui/PP_DatiBase_Base.h"
#include "shell/ui/PP_DatiBase_Password.h"
#include "shell/ui/PP_DatiBase_Varia.h"
#include "shell/ui/TLPropertySheet.h"

namespace {

// The help topic of the file's texts.
constexpr int kFileTextsHelpTopic = 2207;

}  // namespace

void AddFileTextsPage(TLPropertySheet& sheet, DatiCartella& working) {
  auto* texts = new PP_ChiaveTesto(&sheet, &working.ccVarLibereChiave, &working.ccVarLibereValore);
  texts->keysEditable = true;
  texts->sorted = true;
  texts->helpTopic = kFileTextsHelpTopic;
}

bool RunFilePropertiesSheet(OWL::TWindow* parent, const CStringW& title, DatiCartella& working) {
  // A negative lastPage opens page 0; cast as it stands, -1 would become a huge unsigned index.
  TLPropertySheet sheet(parent, title, static_cast<unsigned>(working.lastPage > 0 ? working.lastPage : 0));
  // The sheet owns its pages.
  new PP_DatiBase_Base(&sheet, working);
  // The stored index counts pages, so a page added or moved here changes what an older lastPage
  // opens.
  new PP_DatiBase_Varia(&sheet, working);
  new PP_DatiBase_Password(&sheet, working);
  AddFileTextsPage(sheet, working);
  if (sheet.Execute() != IDOK) return false;
  working.lastPage = sheet.GetClosingPageIndex();
  return true;
}

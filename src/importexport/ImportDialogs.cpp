/*
 * Gives each dialog of the interface a body that returns false and leaves its arguments untouched,
 * so a caller without installed dialogs sees a Cancel that changed nothing. Because no method is
 * pure virtual, the interface class itself can be instantiated as that default.
 */
#include "importexport/ImportDialogs.h"

#include "platform/sys/Installed.h"

bool IImportDialogs::ShowImportFile(ContBase&, RigaList&, ImportRequest&) { return false; }

bool IImportDialogs::ShowTransactionOptions(ContBase&, Dlg_ImportaMov_Parametri&, bool,
                                            const ListaContCampo&, const ListaContCampo&) {
  return false;
}

bool IImportDialogs::ShowAccountOptions(ContBase&, Dlg_ImportaConti_Parametri&) { return false; }

bool IImportDialogs::ShowRateOptions(ContBase&, Dlg_ImportaCambi_Parametri&, const ListaContCampo&) {
  return false;
}

bool IImportDialogs::ShowVatCodeOptions(ContBase&, Dlg_ImportaCodIva_Parametri&) { return false; }

bool IImportDialogs::ShowCashTakeOver(ContBase&, DlgCD_RiprendiCassa_Parametri&, const ListaContCampo&,
                                      const ListaContCampo&) {
  return false;
}

template <>
IImportDialogs& DefaultInstalled<IImportDialogs>() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // for callers that hold it.
  static IImportDialogs cancelling;
  return cancelling;
}

IImportDialogs& GetImportDialogs() { return Installed<IImportDialogs>::Get(); }

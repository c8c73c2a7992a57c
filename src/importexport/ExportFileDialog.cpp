/*
 * Supplies a default export dialog that cancels, so callers get a usable object even when none is
 * installed, and builds the keys of the remembered values.
 */
#include "importexport/ExportFileDialog.h"

#include <string>

#include "foundation/ListaContCampo.h"
#include "platform/sys/Installed.h"

// Output type 104 gives the key TIPO104.
CStringW GetExportEntryKey(int outputType) {
  return CStringW(u"TIPO") + CStringW::FromStdUtf8(std::to_string(outputType));
}

void BuildExportFileChoices(int, ContBase&, ListaContCampo& choices) {
  // No kind offers an output type yet: the lists stay empty.
  choices.Clear();
}

bool IExportFileDialog::ShowExportFile(ContBase&, ExportFileChoice&) { return false; }

template <>
IExportFileDialog& DefaultInstalled<IExportFileDialog>() {
  // Static, because the reference returned must outlive the call.
  static IExportFileDialog cancelling;
  return cancelling;
}

IExportFileDialog& GetExportFileDialog() { return Installed<IExportFileDialog>::Get(); }

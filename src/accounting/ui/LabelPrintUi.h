#pragma once
// The label print's windowed side: the sheet "Label printing" with its three
// pages (a TLPrintPropertySheet, whose OK previews and whose print button
// offers the printer and the exports) and the application's printer.
// InstallAccountingUi installs it for the address book's print commands.
//
// Threads: the user-interface thread.

#include "accounting/addressbook/QulRubrica.h"

class LabelPrintUi : public ILabelPrintHost {
 public:
  int RunLabelSheet(OWL::TWindow* parent, const ColonnaList& columns, StruStampaEtichette& settings) override;
  OWL::TPrinter* GetPrinter() override;
};

// The one the accounting user interface installs.
LabelPrintUi& GetLabelPrintUi();

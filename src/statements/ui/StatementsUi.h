#pragma once
// The statements' user interface: the option sheets of the enhanced balance
// sheets (9032 by class, 9033 by groups) and their output, installed as the
// accounting command host's handlers of the two commands.

#include "statements/BilancioComandi.h"
#include "statements/SempliceComandi.h"
#include "statements/ProspettoComando.h"

// The sheets shown on the active data window and the output through the
// report exporter with the application's printer.
class StatementSheetsUi : public IBilancioSheets {
 public:
  bool HasWindow() override;
  Result RunGroupsSheet(ContDoppia& kind, ReportBilancioOpzioni2& options,
                        ListaPreferiti& favourites) override;
  Result RunClassSheet(ContDoppia& kind, ReportBilancioOpzioni& options,
                       ListaPreferiti& favourites) override;
  void RunPrinterSetup() override;
  void ClampMargins(BilancioOpzioniBase& options, bool landscape) override;
  bool Output(Report::DocumentNode& document, Report::CssStyleSheet& sheet, int action,
              const CStringW& title, const CStringW& exportName) override;
};

// The option sheet of the enhanced statement of a cash book (5011) on the
// active data window, and its output like the balance sheets'.
class SempliceSheetsUi : public ISempliceSheets {
 public:
  bool HasWindow() override;
  Result RunSheet(ContCassa& kind, ReportSempliceOpzioni2& options, ListaPreferiti& favourites) override;
  void RunPrinterSetup() override;
  void ClampMargins(ReportSempliceOpzioni2& options, bool landscape) override;
  bool Output(Report::DocumentNode& document, Report::CssStyleSheet& sheet, int action,
              const CStringW& title, const CStringW& exportName) override;
};

// The sheet of the accounting report (5012) on the active data window, and
// its result tables shown there.
class AccountingReportSheetUi : public IProspettoSheet {
 public:
  bool HasWindow() override;
  bool RunSheet(ContBase& kind, ProspettoParam& record, ListaPreferiti& favourites) override;
  void ShowTable(ContBase& kind, int tableId, int viewId) override;
};

// Registers 9032, 9033 and 5012 (of every accounting kind), and 5011 for the cash-book kinds (other
// kinds keep the handler registered before), with the accounting command
// host; false when done already.
bool InstallStatementsUi();
void UninstallStatementsUi();

#pragma once
// The two enhanced balance sheet commands of a double-entry file: 9032 "by
// class" (favourites "ReportEnhancedSemplice", ReportBilancio) and 9033 "by
// groups" (favourites "ReportEnhancedGruppi", ReportCE). Each shows its
// option sheet, keeps the options as the file's favourites, builds the
// document and hands it to the output chosen in the sheet; when the preview
// asks to change the parameters the sheet comes back with the options of
// the previous pass.
//
// The sheets and the output belong to the user interface, which the
// commands reach through IBilancioSheets (tests script it).
//
// Undo: a changed favourites text is one step "Change Report parameters"
// (3345); 9033's step also holds the section marks it added to Accounts.
// OK with nothing changed marks nothing and pushes no step.
//
// Printer set-up: a sheet closed by its printer set-up command shows the
// application's printer set-up and then the sheet again (both commands), so
// that the request is neither lost nor taken for an output.

#include "foundation/CStringW.h"

class BilancioOpzioniBase;
class ContDoppia;
class ListaPreferiti;
class ReportBilancioOpzioni;
class ReportBilancioOpzioni2;
class ReportCE;

namespace Report {
class CssStyleSheet;
class DocumentNode;
}  // namespace Report

class IBilancioSheets {
 public:
  // How a sheet ended.
  struct Result {
    bool ok = false;            // closed with one of its output commands
    int action = 0;             // 1 print .. 7 preview
    bool printerSetup = false;  // closed by the printer set-up command
  };
  virtual ~IBilancioSheets() = default;
  // False without an active data window (the commands then end).
  virtual bool HasWindow() = 0;
  // The option sheet of 9033 on the options (whose sections are set) and
  // favourites; the options' last page is updated by the sheet.
  virtual Result RunGroupsSheet(ContDoppia& kind, ReportBilancioOpzioni2& options,
                                ListaPreferiti& favourites) = 0;
  virtual Result RunClassSheet(ContDoppia& kind, ReportBilancioOpzioni& options,
                               ListaPreferiti& favourites) = 0;
  virtual void RunPrinterSetup() = 0;
  // The margins of the options for the printer (shrunk to its printable
  // area when asked).
  virtual void ClampMargins(BilancioOpzioniBase& options, bool landscape);
  // Sends the document to the action's output; true when the preview asks
  // to change the parameters.
  virtual bool Output(Report::DocumentNode& document, Report::CssStyleSheet& sheet, int action,
                      const CStringW& title, const CStringW& exportName) = 0;
};

namespace BilancioComandi {

inline constexpr const char16_t* kFavouritesByClass = u"ReportEnhancedSemplice";
inline constexpr const char16_t* kFavouritesByGroups = u"ReportEnhancedGruppi";
inline constexpr int kUndoChangeParameters = 3345;

// Default column headings from the file's accounting period.
void FillColumnHeaders(ContDoppia& kind, BilancioOpzioniBase& options);
// The plan's messages to the message manager and, when there was one or the
// profit differs from the Totals table, the question 9283; true to go on.
bool ConfirmReportMessages(ContDoppia& kind, ReportCE& report);
// The plan's messages to the message manager, and the profit's that differs
// from the Totals table; true when there was one (the report has errors).
bool NoteReportMessages(ContDoppia& kind, ReportCE& report);

void CmdEnhancedBalanceSheetByGroups(ContDoppia& kind, IBilancioSheets& sheets);
// One pass of 9032; again tells the caller to run it once more.
void CmdEnhancedBalanceSheet(ContDoppia& kind, IBilancioSheets& sheets, bool& again);
// 9032 as its command runs it: again and again while a pass asks for it.
void RunEnhancedBalanceSheet(ContDoppia& kind, IBilancioSheets& sheets);

}  // namespace BilancioComandi

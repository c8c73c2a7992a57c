#pragma once
// The enhanced statement of a cash book or income-and-expense file
// (command 5011): the options built for the file (older report settings
// of the kind, the file's headers and period), the option sheet, the
// options kept as the file's favourites "ReportEnhancedSemplice", the
// statement built and handed to the output chosen in the sheet. When the
// preview asks to change the parameters the sheet comes back with the
// options of the previous pass.
//
// The sheet and the output belong to the user interface, which the command
// reaches through ISempliceSheets (tests script it).
//
// Undo: a changed favourites text is one step "Change Report parameters"
// (3345) in the first pass, a plain change in later passes.

#include "foundation/CStringW.h"

class ContCassa;
class ListaPreferiti;
class ReportSempliceOpzioni2;

namespace Report {
class CssStyleSheet;
class DocumentNode;
}  // namespace Report

class ISempliceSheets {
 public:
  // How the sheet ended.
  struct Result {
    bool ok = false;            // closed with one of its output commands
    int action = 0;             // 1 print .. 7 preview
    bool printerSetup = false;  // closed by the printer set-up command
  };
  virtual ~ISempliceSheets() = default;
  // False without an active data window (the command then ends).
  virtual bool HasWindow() = 0;
  // The option sheet on the options and favourites; on OK the options hold
  // what the pages show, the period texts in step with the period.
  virtual Result RunSheet(ContCassa& kind, ReportSempliceOpzioni2& options,
                          ListaPreferiti& favourites) = 0;
  virtual void RunPrinterSetup() {}
  // The options' margins for the printer (shrunk to its printable area
  // when asked); nothing by default.
  virtual void ClampMargins(ReportSempliceOpzioni2& /*options*/, bool /*landscape*/) {}
  // Sends the document to the action's output; true when the preview asks
  // to change the parameters.
  virtual bool Output(Report::DocumentNode& document, Report::CssStyleSheet& sheet, int action,
                      const CStringW& title, const CStringW& exportName) = 0;
};

namespace SempliceComandi {

inline constexpr const char16_t* kFavourites = u"ReportEnhancedSemplice";

// The options of the file: the kind's older report settings when it keeps
// them; then, while header row 1 is empty, header rows 1 and 2 from the
// file's headers, the account column headers from the accounting period's
// begin and end dates and the previous-year header from the begin year
// minus one.
void PrepareOptions(ContCassa& kind, ReportSempliceOpzioni2& options);
// Command 5011, pass after pass while the preview asks for it.
void CmdEnhancedStatement(ContCassa& kind, ISempliceSheets& sheets);

}  // namespace SempliceComandi

#pragma once
// The command "Print Payment Reminders" of a double-entry file: the sheet
// with the reminders page over the open invoices of the customers group,
// then the letters to the output chosen in the sheet and, when the options
// ask for it, the reminder transactions (one undo step of their own).
//
// The journal's parameters (the customers group and the period) are the
// record kept in the file's favourites under kJournalFavourites, which the
// customer and supplier report's options edit. The command is open in
// every double-entry file whose Accounts table has a group; when the record
// names no customers group, or one the Accounts table no longer holds, the
// command first asks for the journal's options (the customers group among
// them) and keeps the record on OK, as one undo step "Change Report
// parameters" (3345). The journal always takes the transactions and the
// customers' invoices. The run's
// options (flags, letter texts, margins) are kept in the favourites under
// kOptionsFavourites; a changed record is one undo step "Change Report
// parameters" (3345), pushed before the transactions' step.
//
// The sheet and the output belong to the user interface, which the command
// reaches through IReminderSheets (tests script it). When the preview asks
// to change the parameters the sheet comes back and nothing is booked yet.

#include "foundation/CStringW.h"

class ContBase;
class ContDoppia;
class JournalBaseSelection;
class JournalTransactionsParam;
class ReportReminderOptions;

namespace Report {
class CssStyleSheet;
class DocumentNode;
}  // namespace Report

class IReminderSheets {
 public:
  struct Result {
    bool ok = false;  // closed with one of its output commands
    int action = 0;   // the report exporter's action (1 print .. 7 preview)
  };
  virtual ~IReminderSheets() = default;
  // False without an active data window (the command then ends).
  virtual bool HasWindow() = 0;
  // The journal's options (customers group, reminder days) on the record;
  // true when closed with OK, the record then holding the user's choices.
  virtual bool RunJournalOptions(ContDoppia& kind, JournalTransactionsParam& param) = 0;
  // The sheet with the reminders page on the options and the selection of
  // open invoices; the page edits the options' selection.
  virtual Result RunSheet(ContDoppia& kind, ReportReminderOptions& options, JournalBaseSelection& selection) = 0;
  // How an output ended: the preview asked to change the parameters
  // (Setup), the output was done (shown, printed, written), the letters
  // left the program (printed or written to a file, also from the
  // preview's own Print and export commands), or it was not done
  // (cancelled or failed).
  enum class OutputResult { Again, Done, NotDone, Sent };
  // Sends the document to the action's output.
  virtual OutputResult Output(Report::DocumentNode& document, Report::CssStyleSheet& sheet, int action,
                              const CStringW& title, const CStringW& exportName) = 0;
};

namespace ReminderCommand {

inline constexpr const char16_t* kJournalFavourites = u"JournalTransactionsParam";
inline constexpr const char16_t* kOptionsFavourites = u"ReportReminderOptions";
inline constexpr int kUndoChangeParameters = 3345;

// The journal parameters kept with the file (defaults when none).
void LoadJournalParam(const ContBase& kind, JournalTransactionsParam& param);
// Whether the Accounts table holds a row of the group (an empty name is
// no group).
bool GroupExists(const ContBase& kind, const CStringW& group);
// Whether the Accounts table has at least one group: the command's
// condition (there is a customers group to choose).
bool HasAccountGroups(const ContBase& kind);
// Whether the kept parameters name a customers group that still exists.
bool HasCustomersGroup(const ContBase& kind);
// The command; answers how many reminder transactions were booked.
int CmPrintPaymentReminders(ContDoppia& kind, IReminderSheets& sheets);

}  // namespace ReminderCommand

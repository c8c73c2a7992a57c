#pragma once
// The payment reminders' user interface: the sheet "Print Payment
// Reminders" on the active data window and the letters' output through the
// report exporter with the application's printer, installed as the
// accounting command host's handler of command 5025 with its condition
// (the file's journal parameters name a customers group).

#include "journal/ReminderCommand.h"

class ReminderSheetsUi : public IReminderSheets {
 public:
  bool HasWindow() override;
  Result RunSheet(ContDoppia& kind, ReportReminderOptions& options, JournalBaseSelection& selection) override;
  bool Output(Report::DocumentNode& document, Report::CssStyleSheet& sheet, int action, const CStringW& title,
              const CStringW& exportName) override;
};

// Registers the command; false when done already.
bool InstallReminderUi();
void UninstallReminderUi();

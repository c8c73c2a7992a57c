#pragma once
// The "Base" page of the enhanced statement of a cash book (template 7011):
// page headers, column headers, printed pages and printed columns of
// ReportSempliceOpzioni2. While a period is chosen, row 4 and the two
// account column headers edit their period forms, and the previous-year
// header, previous-year balances and budget are disabled. The page loads
// from the options every time it is shown, so that a period chosen on the
// period page shows at once; its own copy of the period keeps the period
// texts in step (SyncReportSemplicePeriod).
//
// Threads: the user-interface thread.

#include "reportparams/DatiSelezionaPeriodo.h"
#include "shell/ui/TLPropertyPage.h"

class ReportSempliceOpzioni2;

class Dlg_ReportSemplice2 : public TLPropertyPage {
 public:
  static constexpr unsigned kTemplate = 7011;
  static constexpr int kHelpTopic = 2281;
  static constexpr unsigned kHeader1 = 20;
  static constexpr unsigned kHeader2 = 21;
  static constexpr unsigned kHeader3 = 22;
  static constexpr unsigned kHeader4 = 23;
  static constexpr unsigned kInitialDate = 24;
  static constexpr unsigned kFinalDate = 25;
  static constexpr unsigned kPreviousYearHeader = 26;
  static constexpr unsigned kPreviousYear = 33;
  static constexpr unsigned kBudget = 37;

  Dlg_ReportSemplice2(TLPropertySheet* sheet, ReportSempliceOpzioni2* options);

  int SetActive() override;
  bool KillActive() override { return !SaveData(); }
  bool SaveData() override;
  void LoadData() override;
  void ShowHelp() override;
  // The period texts in step with the options' period.
  void SyncPeriod();

 protected:
  void SetupWindow() override;

 private:
  ReportSempliceOpzioni2* m_options;
  DatiSelezionaPeriodo m_period;
  bool m_loadedWithPeriod = false;
};

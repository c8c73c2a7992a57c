#pragma once
// The "Base" pages of the enhanced balance sheets: Dlg_ReportBilancio
// (template 9010) edits the options of the statement by class,
// Dlg_ReportBilancio_2 (template 9034) those of the statement by groups:
// header rows, column headings (their period variants while a period is
// chosen, kept in step with the period page), the classes or columns shown
// and the page options. The "Foreign currency" check box shows only in a
// multi-currency file.
//
// Threads: the user-interface thread.

#include "reportparams/DatiSelezionaPeriodo.h"
#include "shell/ui/TLPropertyPage.h"

class BilancioOpzioniBase;
class ReportBilancioOpzioni;
class ReportBilancioOpzioni2;

// The header edits both pages share.
class BilancioBasePage : public TLPropertyPage {
 public:
  static constexpr unsigned kHeader1 = 20;
  static constexpr unsigned kHeader2 = 21;
  static constexpr unsigned kHeader3 = 23;
  static constexpr unsigned kHeader4 = 24;
  static constexpr unsigned kCurrentBalance = 25;
  static constexpr unsigned kPreviousBalance = 26;
  static constexpr unsigned kCurrentIncome = 27;
  static constexpr unsigned kPreviousIncome = 28;

  BilancioBasePage(TLPropertySheet* sheet, unsigned resourceId, BilancioOpzioniBase* options,
                   const DatiSelezionaPeriodo* period, int helpTopic);

  // Set by the command: whether the file keeps foreign currencies.
  bool multiCurrency = false;

  int SetActive() override;
  bool KillActive() override { return !SaveData(); }
  void ShowHelp() override;
  // The period texts in step with the record's period: the command runs it
  // after OK too, as the sheet may close on another page after a period
  // was chosen.
  void SyncPeriod();

 protected:
  void SetupWindow() override;
  void LoadHeaders();
  // Into the fields the edits were loaded from: the period may have changed
  // on another page since.
  void SaveHeaders();

  BilancioOpzioniBase* m_base;
  const DatiSelezionaPeriodo* m_period;

 private:
  DatiSelezionaPeriodo m_seen;
  bool m_loadedWithPeriod = false;
  int m_helpTopic;
};

class Dlg_ReportBilancio : public BilancioBasePage {
 public:
  static constexpr unsigned kTemplate = 9010;
  static constexpr int kHelpTopic = 2280;
  static constexpr unsigned kForeignCurrency = 55;
  static constexpr unsigned kPreviousYear = 53;

  Dlg_ReportBilancio(TLPropertySheet* sheet, ReportBilancioOpzioni* options);

  bool SaveData() override;
  void LoadData() override;

 private:
  ReportBilancioOpzioni* m_options;
};

class Dlg_ReportBilancio_2 : public BilancioBasePage {
 public:
  static constexpr unsigned kTemplate = 9034;
  static constexpr int kHelpTopic = 2314;
  static constexpr unsigned kPreviousYear = 75;
  static constexpr unsigned kBudget = 76;
  static constexpr unsigned kForeignCurrency = 77;
  static constexpr unsigned kAccounts = 78;
  static constexpr unsigned kZeroBalance = 79;
  static constexpr unsigned kWithMovements = 80;
  static constexpr unsigned kZeroBalanceGroups = 81;

  Dlg_ReportBilancio_2(TLPropertySheet* sheet, ReportBilancioOpzioni2* options);

  bool SaveData() override;
  void LoadData() override;

 protected:
  bool Find(OWL::TEventInfo& info) override;

 private:
  void ApplyEnabling();

  ReportBilancioOpzioni2* m_options;
};

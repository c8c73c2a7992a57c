#pragma once
// The pages of the lock command's sheet "Lock transactions":
// DlgBloccaRegistrazioni_Base ("New lock") takes the new lock date and the
// password; DlgBloccaRegistrazioni_Info ("Lock info") shows what the check of
// the current lock found, and its "Report" button shows the lock's lines in
// the file's information table. Both read the command's lock record; the base page
// writes its results into its own members, which the command reads after OK.
//
// The password: while the file has none, a new one is typed twice (the
// password and its confirmation); once one exists, the password field is
// hidden and every change of the lock needs the existing password in the
// confirmation field, checked against its stored hash.
//
// Errors: the base page refuses an invalid date or one before the current
// lock ("Invalid date ") and a wrong confirmation ("Invalid password") in its
// message line, and the sheet stays on it (the decisions are
// accounting/LockPageRules.h). Both pages show help topic 2255.
// Threads: the user-interface thread.

#include <functional>

#include "accounting/InfoBloccoRegistrazioni.h"
#include "shell/ui/TLPropertyPage.h"

class ContBase;

class DlgBloccaRegistrazioni_Base : public TLPropertyPage {
 public:
  static constexpr unsigned kTemplate = 5025;
  static constexpr int kHelpTopic = 2255;  // both pages
  static constexpr unsigned kActualDate = 22;
  static constexpr unsigned kActualDateLabel = 23;
  static constexpr unsigned kNewDate = 24;
  static constexpr unsigned kPassword = 28;
  static constexpr unsigned kPasswordLabel = 29;
  static constexpr unsigned kConfirmation = 30;
  static constexpr unsigned kMessage = 32;

  DlgBloccaRegistrazioni_Base(TLPropertySheet* sheet, const InfoBloccoRegistrazioni* info);
  ~DlgBloccaRegistrazioni_Base() override;

  // Set by the caller before the run.
  CStringW defaultDate;  // proposed while the file has no lock
  // The existing password's check; null while the file has none.
  std::function<bool(const CStringWBase&)> matchesExistingPassword;

  // The results ("yyyymmdd", clear texts), read after OK.
  CStringW newDate;
  CStringW newPassword;
  CStringW confirmation;

  bool SaveData() override;
  bool KillActive() override { return !SaveData(); }
  void ShowHelp() override;

 protected:
  void SetupWindow() override;

 private:
  const InfoBloccoRegistrazioni* m_info;
};

class DlgBloccaRegistrazioni_Info : public TLPropertyPage {
 public:
  static constexpr unsigned kTemplate = 5026;
  static constexpr unsigned kValid = 60;
  static constexpr unsigned kLockDate = 50;
  static constexpr unsigned kLastNumber = 54;
  static constexpr unsigned kLastDate = 53;
  static constexpr unsigned kLastAmount = 56;
  static constexpr unsigned kLastHash = 58;
  static constexpr unsigned kReport = 62;

  // The kind writes the lock report of the "Report" button (none: the
  // button does nothing).
  DlgBloccaRegistrazioni_Info(TLPropertySheet* sheet, ContBase* kind, const InfoBloccoRegistrazioni* info);

  void ShowHelp() override;

 protected:
  void SetupWindow() override;
  bool Find(OWL::TEventInfo& info) override;

 private:
  void ClickedReport();

  ContBase* m_kind;
  const InfoBloccoRegistrazioni* m_info;
};

// The lock command (5000) on the kind of the active data window: the record
// filled, the sheet over that window, the lock applied after OK. Nothing
// happens without an active data window. True when something was locked.
bool RunLockTransactionsCommand(ContBase& kind);

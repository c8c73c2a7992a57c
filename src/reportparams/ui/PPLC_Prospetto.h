#pragma once
// The page "Report" of the accounting report of income-and-expense and
// cash-book files: which result table comes to the front (accounts or
// categories) and the options. It edits a ProspettoParam in place; a click
// on Accounts or Categories changes the record at once.
//
// Errors: none of its own; saving always accepts.
// Threads: the user-interface thread.

#include "shell/ui/TLPropertyPage.h"

class ProspettoParam;
class QulAction;

class PPLC_Prospetto : public TLPropertyPage {
 public:
  static constexpr unsigned kTemplate = 7012;
  static constexpr unsigned kZeroBalance = 23;
  static constexpr unsigned kWithoutMovement = 24;
  static constexpr unsigned kTotalsOnly = 25;
  static constexpr unsigned kExcludeEmptyGroups = 27;
  static constexpr unsigned kAccounts = 28;
  static constexpr unsigned kCategories = 31;
  static constexpr int kHelpTopic = 2296;

  PPLC_Prospetto(TLPropertySheet* sheet, QulAction* kind, ProspettoParam* record);

  void LoadData() override;
  bool SaveData() override;
  int SetActive() override;
  bool KillActive() override;
  void ShowHelp() override;

 protected:
  void SetupWindow() override;
  bool Find(OWL::TEventInfo& info) override;

 private:
  void UpdateEnabling();
  void ClickedAccounts();
  void ClickedCategories();
  void ClickedTotalsOnly();

  QulAction* m_kind;
  ProspettoParam* m_record;
};

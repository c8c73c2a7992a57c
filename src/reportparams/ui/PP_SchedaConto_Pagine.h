#pragma once
// The pages of the account-card sheet over the card options
// (SchedaConto_Parametri): PP_SchedaConto_Base chooses the accounts,
// categories and cost centres from a list with several selections,
// PP_SchedaConto_Opzioni sets the page layout of the printout.
//
// Neither loads data of its own: the window set-up fills the controls, and a
// page that is never shown leaves the options as they were. SaveData always
// accepts.
// Threads: the user-interface thread.

#include "foundation/CStringW.h"
#include "shell/ui/TLPropertyPage.h"

class SchedaConto_Parametri;
class TLListBox;

class PP_SchedaConto_Base : public TLPropertyPage {
 public:
  static constexpr unsigned kTemplate = 5005;
  static constexpr unsigned kList = 20;
  static constexpr unsigned kSelectAll = 22;
  static constexpr unsigned kSelectAccounts = 23;
  static constexpr unsigned kSelectCostCentres = 24;
  static constexpr unsigned kDeselectAll = 25;
  static constexpr unsigned kAlphabetic = 31;
  static constexpr int kHelpTopic = 2257;

  PP_SchedaConto_Base(TLPropertySheet* sheet, SchedaConto_Parametri* params, const CStringW& title);

  // The alphabetic flag from its check box; every item marked when its line
  // is selected, unmarked otherwise.
  bool SaveData() override;
  void ShowHelp() override;
  // The list takes several selections.
  bool Create() override;

 protected:
  void SetupWindow() override;
  bool Find(OWL::TEventInfo& info) override;

 private:
  // The list box filled from the items in their order, the marked ones
  // selected.
  void FillList();
  void SelectByKind(int kind);
  void CmSelectAll();
  void CmSelectAccounts();
  void CmSelectCostCentres();
  void CmDeselectAll();
  void CmAlphabetic();
  void DoubleClicked();

  SchedaConto_Parametri* m_params;
  TLListBox* m_list;
};

class PP_SchedaConto_Opzioni : public TLPropertyPage {
 public:
  static constexpr unsigned kTemplate = 5015;
  static constexpr unsigned kLines = 23;
  static constexpr unsigned kOnePerPage = 24;
  static constexpr unsigned kRepeatHeaders = 25;
  static constexpr unsigned kWithoutTransactions = 29;
  static constexpr int kHelpTopic = 2259;
  // The most lines asked before the end of a page.
  static constexpr int kMaxLines = 20;

  PP_SchedaConto_Opzioni(TLPropertySheet* sheet, SchedaConto_Parametri* params);

  // The three flags from their check boxes; the lines typed as an integer,
  // 20 above 19 and 0 below 0.
  bool SaveData() override;
  void ShowHelp() override;

 protected:
  void SetupWindow() override;

 private:
  SchedaConto_Parametri* m_params;
};

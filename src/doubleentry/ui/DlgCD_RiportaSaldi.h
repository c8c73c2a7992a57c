#pragma once
// The dialog "Carry forward new balances" (template 9028) of Create New
// Year and Update opening balances: which account classes and cost centres
// carry their closing balances into the openings, and how the year's result
// is allocated to up to three balance-sheet accounts. It edits its own copy
// of the record; OK reads the controls into it (always accepted), Cancel
// leaves it as given. The record's decisions (the proposed first amount, the
// allocation flag, the typed amounts) are its own engine functions.
//
// Threads: the user-interface thread.

#include "doubleentry/DlgCD_RiportaSaldi_Parametri.h"
#include "foundation/ListaContCampo.h"
#include "shell/ui/QulDialogWindow.h"

class ContDoppia;
namespace OWL {
class TComboBox;
}  // namespace OWL

class DlgCD_RiportaSaldi : public QulDialogWindow {
 public:
  static constexpr unsigned kTemplate = 9028;
  static constexpr int kHelpTopic = 2265;
  static constexpr unsigned kBalanceSheet = 20;
  static constexpr unsigned kOffBalance = 21;
  static constexpr unsigned kProfitLoss = 22;
  static constexpr unsigned kCostCenters1 = 23;
  static constexpr unsigned kCostCenters2 = 24;
  static constexpr unsigned kCostCenters3 = 25;
  static constexpr unsigned kAllocationGroup = 30;
  static constexpr unsigned kFirstAccount = 33;  // 33, 34, 35
  static constexpr unsigned kFirstAmount = 36;   // 36, 37, 38
  static constexpr unsigned kTotalLabel = 39;
  static constexpr unsigned kTotal = 40;

  DlgCD_RiportaSaldi(OWL::TWindow* parent, ContDoppia& kind);

  // The dialog over a working copy of the record (the installed carry-forward
  // dialog of the year-end commands); true on OK with the choices.
  static bool Ask(ContDoppia& kind, DlgCD_RiportaSaldi_Parametri& record, const CStringW& total);

  // The command's record into the dialog's copy, and back after OK.
  void SetRecord(const DlgCD_RiportaSaldi_Parametri& record) { m_working.Assign(record); }
  const DlgCD_RiportaSaldi_Parametri& GetRecord() const { return m_working; }
  void SetTotal(const CStringW& total) { m_total = total; }

  // The controls into the copy. Always true.
  bool SaveData();
  // The allocation controls enabled exactly when the balance sheet is
  // carried without the profit and loss accounts.
  void EnableAllocation();

 protected:
  void SetupWindow() override;
  void CmOk() override;
  bool Find(OWL::TEventInfo& info) override;

 private:
  void OnClassFlagClicked();

  ContDoppia& m_kind;
  OWL::TComboBox* m_accounts[DlgCD_RiportaSaldi_Parametri::kPairs];
  ListaContCampo m_choices;
  CStringW m_total;
  DlgCD_RiportaSaldi_Parametri m_working;
};

/*
 * Shows the carry-forward choices and hands them back only on OK. Ask copies the record and the
 * total into the dialog before running it, SetupWindow fills the controls from that copy, and
 * SaveData reads them back, on OK and on a click on the balance sheet or profit and loss box. The
 * total has to be set before the window is set up, because the first amount is proposed from it.
 */
#include "doubleentry/ui/DlgCD_RiportaSaldi.h"

#include <optional>

#include "doubleentry/ContDoppia.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/TComboBox.h"
#include "platform/sys/MessageBoxIds.h"
#include "platform/sys/WindowMessages.h"
#include "shell/StringIds.h"
#include "shell/ui/ChoiceLists.h"
#include "shell/ui/ControlHelpers.h"

namespace {

using CarryRecord = DlgCD_RiportaSaldi_Parametri;

// The check boxes in the order of the record's six flags.
struct FlagBox {
  unsigned id;
  // A pointer to member lets one table serve both directions: SetupWindow reads the flag through
  // it and SaveData writes it.
  bool CarryRecord::*flag;
};
constexpr FlagBox kFlagBoxes[] = {
    {DlgCD_RiportaSaldi::kBalanceSheet, &CarryRecord::carryBalanceSheet},
    {DlgCD_RiportaSaldi::kProfitLoss, &CarryRecord::carryProfitLoss},
    {DlgCD_RiportaSaldi::kOffBalance, &CarryRecord::carryOffBalance},
    {DlgCD_RiportaSaldi::kCostCenters1, &CarryRecord::carryCostCenters1},
    {DlgCD_RiportaSaldi::kCostCenters2, &CarryRecord::carryCostCenters2},
    {DlgCD_RiportaSaldi::kCostCenters3, &CarryRecord::carryCostCenters3},
};

}  // namespace

DlgCD_RiportaSaldi::DlgCD_RiportaSaldi(OWL::TWindow* parent, ContDoppia& kind)
    : QulDialogWindow(parent, kTemplate), m_kind(kind) {
  SetHelpTopic(kHelpTopic);
  for (int i = 0; i < CarryRecord::kPairs; ++i) {
    m_accounts[i] = new OWL::TComboBox(this, kFirstAccount + static_cast<unsigned>(i));
  }
  // The same list later fills the combo boxes and turns their selection back into an account, so
  // it must not change in between.
  kind.FillAllocationAccountChoices(m_choices);
}

bool DlgCD_RiportaSaldi::Ask(ContDoppia& kind, DlgCD_RiportaSaldi_Parametri& record,
                             const CStringW& total) {
  OWL::TWindow* main = OWL::TApplication::CurrentMainWindow();
  DlgCD_RiportaSaldi dialog(main != nullptr && main->IsWindow() ? main : nullptr, kind);
  dialog.SetRecord(record);
  dialog.SetTotal(total);
  // Any result but IDOK returns before the Assign, so the caller's record stays untouched.
  if (dialog.Execute() != IDOK) return false;
  record.Assign(dialog.GetRecord());
  return true;
}

void DlgCD_RiportaSaldi::SetupWindow() {
  QulDialogWindow::SetupWindow();
  // Comes before the loop that fills the amount boxes, or a proposed amount would not be shown.
  m_working.ProposeFirstAmount(m_total);
  if (m_total.HasText()) {
    // The separators go into a copy; m_total keeps its stored form.
    CStringW shown(m_total);
    shown.InsertThousands();
    SetItemText(kTotal, shown);
  }
  for (const FlagBox& box : kFlagBoxes) CheckItem(box.id, m_working.*box.flag);
  for (int i = 0; i < CarryRecord::kPairs; ++i) {
    FillComboAndSelect(m_accounts[i], m_choices, m_working.account[i], false);
    CStringW amount(m_working.amount[i]);
    // Stored amounts use a dot: 1250.50 is shown as 1250,50 where the locale's decimal sign is a
    // comma.
    amount.DotToLocaleDecimal();
    SetItemText(kFirstAmount + static_cast<unsigned>(i), amount);
  }
  EnableAllocation();
}

bool DlgCD_RiportaSaldi::SaveData() {
  for (const FlagBox& box : kFlagBoxes) m_working.*box.flag = IsItemChecked(box.id);
  const DecimalFormat format = m_kind.GetFileAmountFormat();
  // One unreadable amount does not end the loop, so the remaining pairs are still stored.
  bool read = true;
  for (int i = 0; i < CarryRecord::kPairs; ++i) {
    CStringW account = GetComboChoice(m_accounts[i], m_choices, true);
    account.TrimCharBoth(u' ');
    m_working.account[i] = account;
    // An amount that is no number as written keeps the last one read.
    const std::optional<CStringW> amount =
        CarryRecord::AmountFromInput(GetItemText(kFirstAmount + static_cast<unsigned>(i)), format);
    if (amount) {
      m_working.amount[i] = *amount;
    } else {
      read = false;
    }
  }
  m_working.UpdateAllocate();
  return read;
}

void DlgCD_RiportaSaldi::EnableAllocation() {
  m_working.UpdateAllocate();
  // Works from the flags in the copy, not from the check boxes, so after a click SaveData must run
  // first.
  const bool on = m_working.allocate;
  for (unsigned id : {kAllocationGroup, kFirstAccount, kFirstAccount + 1, kFirstAccount + 2,
                      kFirstAmount, kFirstAmount + 1, kFirstAmount + 2, kTotalLabel}) {
    EnableDlgItem(this, id, on);
  }
}

void DlgCD_RiportaSaldi::OnClassFlagClicked() {
  // The result is ignored here: a half-typed amount should not interrupt a click, and CmOk checks
  // the amounts again.
  SaveData();
  EnableAllocation();
}

void DlgCD_RiportaSaldi::CmOk() {
  if (!SaveData()) {
    MessageBox(GetResString(StringIds::kMsgNotNumeric), GetResString(StringIds::kProductName), MB_OK | MB_ICONWARNING);
    // Returning without EndDialog keeps the dialog open for a correction.
    return;
  }
  EndDialog(IDOK);
}

bool DlgCD_RiportaSaldi::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::NotifyEntry(kBalanceSheet, BN_CLICKED, &DlgCD_RiportaSaldi::OnClassFlagClicked),
      OWL::NotifyEntry(kProfitLoss, BN_CLICKED, &DlgCD_RiportaSaldi::OnClassFlagClicked),
  };
  return SearchTable(table, info) || QulDialogWindow::Find(info);
}

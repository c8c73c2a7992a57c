#include "accounting/ui/DlgBloccaRegistrazioni.h"

#include <memory>

#include "accounting/ContBase.h"
#include "document/QulCartella.h"
#include "foundation/DateUtil.h"
#include "platform/sys/MessageBoxIds.h"
#include "platform/sys/WindowMessages.h"
#include "shell/StringIds.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/DlgInputBoxPassword.h"
#include "shell/ui/ShBaseClient.h"
#include "shell/ui/TLPropertySheet.h"

namespace {

// A "yyyymmdd" date in the user's short pattern with a four-digit year.
CStringW ShownDate(const CStringW& date) {
  CStringW text = date;
  text.FormatDateLocaleLongYear();
  return text;
}

}  // namespace

// --- New lock ---

DlgBloccaRegistrazioni_Base::DlgBloccaRegistrazioni_Base(TLPropertySheet* sheet,
                                                         const InfoBloccoRegistrazioni* info)
    : TLPropertyPage(sheet, kTemplate), m_info(info) {}

DlgBloccaRegistrazioni_Base::~DlgBloccaRegistrazioni_Base() {
  DlgInputBoxPassword::WipeText(newPassword);
  DlgInputBoxPassword::WipeText(confirmation);
}

void DlgBloccaRegistrazioni_Base::SetupWindow() {
  TLPropertyPage::SetupWindow();
  const bool locked = m_info->lockDate.HasText();
  if (!locked) {
    ShowDlgItem(this, kActualDate, false);
    ShowDlgItem(this, kActualDateLabel, false);
  }
  SetDlgItemString(this, kActualDate, ShownDate(m_info->lockDate));
  SetDlgItemString(this, kNewDate, ShownDate(locked ? m_info->lockDate : defaultDate));
  // A password is chosen only while the file has none; afterwards the user
  // proves the existing one in the confirmation field.
  if (matchesExistingPassword) {
    ShowDlgItem(this, kPassword, false);
    ShowDlgItem(this, kPasswordLabel, false);
  }
  const bool blocked = m_info->rowsInError || (m_info->used && !m_info->valid);
  for (unsigned id : {kNewDate, kPassword, kConfirmation}) EnableDlgItem(this, id, !blocked);
  if (m_info->rowsInError) {
    SetDlgItemString(this, kMessage, GetResString(StringIds::kMsgImpossibleToLock));
  }
}

bool DlgBloccaRegistrazioni_Base::SaveData() {
  if (!IsWindow()) return true;
  SetDlgItemString(this, kMessage, CStringW());
  if (m_info->rowsInError) {
    SetDlgItemString(this, kMessage, GetResString(StringIds::kMsgImpossibleToLock));
  }
  CStringW date = GetDlgItemString(this, kNewDate);
  if (date.HasText()) date.ParseDate(CStringW());
  if (!IsValidDateText(date) || date.Less(m_info->lockDate)) {
    SetDlgItemString(this, kMessage, GetResString(StringIds::kMsgInvalidDate));
    return false;
  }
  newDate = date;
  DlgInputBoxPassword::WipeText(newPassword);
  DlgInputBoxPassword::WipeText(confirmation);
  if (!matchesExistingPassword) newPassword = GetDlgItemString(this, kPassword);
  confirmation = GetDlgItemString(this, kConfirmation);
  if (confirmation.IsEmpty() && newDate == m_info->lockDate) return true;
  const bool accepted = matchesExistingPassword ? matchesExistingPassword(confirmation)
                                                : confirmation == newPassword;
  if (!accepted) {
    SetDlgItemString(this, kMessage, GetResString(StringIds::kMsgInvalidPassword));
    return false;
  }
  return true;
}

// --- Lock info ---

DlgBloccaRegistrazioni_Info::DlgBloccaRegistrazioni_Info(TLPropertySheet* sheet, ContBase* kind,
                                                         const InfoBloccoRegistrazioni* info)
    : TLPropertyPage(sheet, kTemplate), m_kind(kind), m_info(info) {}

void DlgBloccaRegistrazioni_Info::SetupWindow() {
  TLPropertyPage::SetupWindow();
  if (!m_info->used) return;
  SetDlgItemString(this, kValid, GetResString(m_info->valid ? StringIds::kYes : StringIds::kNo));
  SetDlgItemString(this, kLockDate, ShownDate(m_info->lockDate));
  SetDlgItemString(this, kLastDate, ShownDate(m_info->lastDate));
  CStringW number;
  if (m_info->lastNumber > 0) number.SetInt(m_info->lastNumber, false);
  SetDlgItemString(this, kLastNumber, number);
  SetDlgItemString(this, kLastAmount, m_info->lastAmount);
  SetDlgItemString(this, kLastHash, m_info->lastProgressive);
}

void DlgBloccaRegistrazioni_Info::ClickedReport() {
  if (m_kind != nullptr) m_kind->ShowLockReport(*m_info);
}

bool DlgBloccaRegistrazioni_Info::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::NotifyEntry(kReport, BN_CLICKED, &DlgBloccaRegistrazioni_Info::ClickedReport),
  };
  return SearchTable(table, info) || TLPropertyPage::Find(info);
}

// --- The command ---

bool RunLockTransactionsCommand(ContBase& kind) {
  InfoBloccoRegistrazioni info;
  kind.PrepareLockCommand(info);
  OWL::TWindow* parent = GetDataWindows()->GetActiveDataWindow();
  if (parent == nullptr) return false;
  TLPropertySheet sheet(parent, GetResString(StringIds::kLockTransactionsTitle));
  auto* base = new DlgBloccaRegistrazioni_Base(&sheet, &info);
  new DlgBloccaRegistrazioni_Info(&sheet, &kind, &info);
  base->defaultDate = kind.GetEarliestTransactionDate();
  if (kind.GetBaseData().HasLockPassword()) {
    base->matchesExistingPassword = [&kind](const CStringWBase& typed) {
      return kind.MatchesUnlockPassword(typed);
    };
  }
  if (sheet.Execute() != IDOK) return false;
  return kind.ApplyLockCommand(info, base->newDate, base->newPassword);
}

/*
 * Implements the two pages of the lock sheet and the command that runs them. The command fills one
 * lock record, which both pages read through a pointer. The base page checks the input and leaves
 * date and password in its own members, and the command passes these to the kind after OK.
 * SaveData also runs through KillActive, so the input is checked when the user turns to the other
 * page as well, and it may run several times.
 */
#include "accounting/ui/DlgBloccaRegistrazioni.h"

#include <memory>

#include "accounting/ContBase.h"
#include "accounting/LockPageRules.h"
#include "document/QulCartella.h"
#include "foundation/DateUtil.h"
#include "foundation/WrittenDate.h"
#include "platform/sys/MessageBoxIds.h"
#include "platform/sys/WindowMessages.h"
#include "shell/StringIds.h"
#include "shell/ui/AppHelp.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/DlgInputBoxPassword.h"
#include "shell/ui/ShBaseClient.h"
#include "shell/ui/TLPropertySheet.h"

namespace {

// A "yyyymmdd" date in the user's short pattern with a four-digit year.
CStringW ShownDate(const CStringW& date) {
  // Works on a copy, because the formatting changes the string in place and the lock record must
  // keep its "yyyymmdd" text.
  CStringW text = date;
  text.FormatDateLocaleLongYear();
  return text;
}

}  // namespace

// --- New lock ---

DlgBloccaRegistrazioni_Base::DlgBloccaRegistrazioni_Base(TLPropertySheet* sheet,
                                                         const InfoBloccoRegistrazioni* info)
    : TLPropertyPage(sheet, kTemplate), m_info(info) {}

// The members hold passwords in clear text, so they are overwritten before the strings release
// their memory.
DlgBloccaRegistrazioni_Base::~DlgBloccaRegistrazioni_Base() {
  DlgInputBoxPassword::WipeText(newPassword);
  DlgInputBoxPassword::WipeText(confirmation);
}

void DlgBloccaRegistrazioni_Base::SetupWindow() {
  TLPropertyPage::SetupWindow();
  // The last argument only tells whether a password check was set, that is, whether the file has a
  // password. The caller must therefore set it, and defaultDate, before the sheet runs.
  const LockPageSetup setup = DecideLockPageSetup(*m_info, defaultDate, bool(matchesExistingPassword));
  ShowDlgItem(this, kActualDate, setup.showActualLock);
  ShowDlgItem(this, kActualDateLabel, setup.showActualLock);
  SetDlgItemString(this, kActualDate, ShownDate(m_info->lockDate));
  SetDlgItemString(this, kNewDate, ShownDate(setup.proposedDate));
  ShowDlgItem(this, kPassword, setup.showNewPassword);
  ShowDlgItem(this, kPasswordLabel, setup.showNewPassword);
  // The confirmation field is enabled or disabled but not hidden, as it is needed in both cases:
  // to repeat a new password or to enter the existing one.
  for (unsigned id : {kNewDate, kPassword, kConfirmation}) EnableDlgItem(this, id, setup.inputEnabled);
  if (setup.message != 0) SetDlgItemString(this, kMessage, GetResString(setup.message));
}

bool DlgBloccaRegistrazioni_Base::SaveData() {
  // Without a window there are no fields to read; the results stay as they are and the sheet is
  // not held back.
  if (!IsWindow()) return true;
  // Removes the message of an earlier attempt, which would otherwise remain after the input was
  // corrected.
  SetDlgItemString(this, kMessage, CStringW());
  if (m_info->rowsInError) {
    SetDlgItemString(this, kMessage, GetResString(StringIds::kMsgImpossibleToLock));
  }
  // A date that does not read keeps its text, which the check refuses (an
  // all-zero text is the lock's documented "no date").
  const CStringW typedDate = GetDlgItemString(this, kNewDate);
  const WrittenDate read = WrittenDate::Read(typedDate.View(), WrittenDateOrder::kLocale, WrittenDateSource::kTyped);
  CStringW date = read.IsRefused() ? typedDate : read.GetDate();
  // An earlier pass may have left passwords here, so they are wiped before the new ones are taken.
  DlgInputBoxPassword::WipeText(newPassword);
  DlgInputBoxPassword::WipeText(confirmation);
  CStringW typedPassword;
  // With an existing password the field is hidden, so newPassword stays empty and only the
  // confirmation is read.
  if (!matchesExistingPassword) typedPassword = GetDlgItemString(this, kPassword);
  CStringW typedConfirmation = GetDlgItemString(this, kConfirmation);
  const unsigned refusal = CheckNewLock(*m_info, date, typedPassword, typedConfirmation, matchesExistingPassword);
  // An invalid date leaves newDate unchanged and both passwords empty. After any other answer the
  // three results are stored, but a refusal still returns false below.
  if (refusal == StringIds::kMsgInvalidDate) {
    DlgInputBoxPassword::WipeText(typedPassword);
    DlgInputBoxPassword::WipeText(typedConfirmation);
  } else {
    newDate = date;
    newPassword = typedPassword;
    confirmation = typedConfirmation;
  }
  // Zero means accepted; any other value is the string id of the message to show.
  if (refusal != 0) {
    SetDlgItemString(this, kMessage, GetResString(refusal));
    return false;
  }
  return true;
}

void DlgBloccaRegistrazioni_Base::ShowHelp() { ShowAppHelp(kHelpTopic, GetFullTitle()); }

// --- Lock info ---

DlgBloccaRegistrazioni_Info::DlgBloccaRegistrazioni_Info(TLPropertySheet* sheet, ContBase* kind,
                                                         const InfoBloccoRegistrazioni* info)
    : TLPropertyPage(sheet, kTemplate), m_kind(kind), m_info(info) {}

void DlgBloccaRegistrazioni_Info::SetupWindow() {
  TLPropertyPage::SetupWindow();
  // Without a lock in the record the fields are left as the template has them.
  if (!m_info->used) return;
  SetDlgItemString(this, kValid, GetResString(m_info->valid ? StringIds::kYes : StringIds::kNo));
  SetDlgItemString(this, kLockDate, ShownDate(m_info->lockDate));
  SetDlgItemString(this, kLastDate, ShownDate(m_info->lastDate));
  CStringW number;
  // A number of 0 or less shows as an empty field.
  if (m_info->lastNumber > 0) number.SetInt(m_info->lastNumber, false);
  SetDlgItemString(this, kLastNumber, number);
  SetDlgItemString(this, kLastAmount, m_info->lastAmount);
  SetDlgItemString(this, kLastHash, m_info->lastProgressive);
}

void DlgBloccaRegistrazioni_Info::ShowHelp() { ShowAppHelp(DlgBloccaRegistrazioni_Base::kHelpTopic, GetFullTitle()); }

void DlgBloccaRegistrazioni_Info::ClickedReport() {
  if (m_kind != nullptr) m_kind->ShowLockReport(*m_info);
}

// The page's own entries are searched first, then those of the base class, which would lose its
// events without the second call. The table is static and built once for all instances.
bool DlgBloccaRegistrazioni_Info::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::NotifyEntry(kReport, BN_CLICKED, &DlgBloccaRegistrazioni_Info::ClickedReport),
  };
  return SearchTable(table, info) || TLPropertyPage::Find(info);
}

// --- The command ---

bool RunLockTransactionsCommand(ContBase& kind) {
  // Declared before the sheet, so it is destroyed after it: the pages keep pointers to this
  // record.
  InfoBloccoRegistrazioni info;
  kind.PrepareLockCommand(info);
  OWL::TWindow* parent = GetDataWindows()->GetActiveDataWindow();
  if (parent == nullptr) return false;
  TLPropertySheet sheet(parent, GetResString(StringIds::kLockTransactionsTitle));
  auto* base = new DlgBloccaRegistrazioni_Base(&sheet, &info);
  new DlgBloccaRegistrazioni_Info(&sheet, &kind, &info);
  base->defaultDate = kind.GetEarliestTransactionDate();
  // The check is set only when a password exists, since the page takes its absence as the sign to
  // ask for a new one. The kind is captured by reference and must outlive the sheet.
  if (kind.GetBaseData().HasLockPassword()) {
    base->matchesExistingPassword = [&kind](const CStringWBase& typed) {
      return kind.MatchesUnlockPassword(typed);
    };
  }
  if (sheet.Execute() != IDOK) return false;
  // The base page belongs to the sheet, which is still in scope, so its results can be read here.
  return kind.ApplyLockCommand(info, base->newDate, base->newPassword);
}

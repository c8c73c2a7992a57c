/*
 * Checks a password change in one routine, CheckPasswords, which both ways out of the page share:
 * leaving it runs the check alone, and saving also stores the result. The page shows nothing from
 * the record and leaves it untouched until a check with store succeeds.
 */
#include "shell/ui/PP_DatiBase_Password.h"

#include "document/DatiCartella.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"
#include "shell/ui/AppHelp.h"
#include "shell/ui/TLEdit.h"

PP_DatiBase_Password::PP_DatiBase_Password(TLPropertySheet* sheet, DatiCartella& record)
    : TLPropertyPage(sheet, kTemplate),
      m_old(new TLEdit(this, kOldPassword)),
      m_new(new TLEdit(this, kNewPassword)),
      m_confirm(new TLEdit(this, kConfirmPassword)),
      m_record(record) {}

PP_DatiBase_Password::~PP_DatiBase_Password() = default;

bool PP_DatiBase_Password::CheckPasswords(bool store) {
  CStringW typedOld = m_old->GetText();
  CStringW typedNew = m_new->GetText();
  CStringW typedConfirm = m_confirm->GetText();
  if (typedOld.IsEmpty() && typedNew.IsEmpty() && typedConfirm.IsEmpty()) return true;
  // Case is removed before both comparisons and before storing, so "abc" and "ABC" count as the
  // same password.
  typedOld.MakeUpper();
  typedNew.MakeUpper();
  typedConfirm.MakeUpper();
  if (!m_record.MatchesPassword(typedOld)) {
    GetMsgMgr()->AddMsgIdOnly(StringIds::kMsgInvalidPassword);
    return false;
  }
  if (!(typedNew == typedConfirm)) {
    GetMsgMgr()->AddMsgIdOnly(StringIds::kMsgPasswordsDiffer);
    return false;
  }
  // Only the hashed form of the new password is kept.
  if (store) m_record.SetPassword(typedNew);
  return true;
}

bool PP_DatiBase_Password::SaveData() { return CheckPasswords(true); }

// The answer is inverted because true from KillActive holds the page, whereas CheckPasswords
// returns true when all is well.
bool PP_DatiBase_Password::KillActive() { return !CheckPasswords(false); }

void PP_DatiBase_Password::ShowHelp() { ShowAppHelp(kHelpTopicId, GetFullTitle()); }

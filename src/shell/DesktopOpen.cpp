#include "shell/DesktopOpen.h"

#include "foundation/SystemServices.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

bool OpenWithDesktopOrSay(const CStringW& target) {
  unsigned why = 0;
  switch (OpenWithDesktop(target)) {
    case DesktopOpenResult::Opened: return true;
    case DesktopOpenResult::NoOpener: why = StringIds::kMsgDesktopOpenerMissing; break;
    case DesktopOpenResult::NotFound: why = StringIds::kMsgDesktopOpenNotFound; break;
    case DesktopOpenResult::Failed: why = StringIds::kMsgDesktopOpenFailed; break;
  }
  if (MsgMgr* messages = GetMsgMgr()) messages->AddMsgIdItemOnly(target, why);
  return false;
}

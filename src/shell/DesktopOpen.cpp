#include "shell/DesktopOpen.h"

#include "foundation/SystemServices.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

namespace {

unsigned WhyNotOpened(DesktopOpenResult result) {
  switch (result) {
    case DesktopOpenResult::Opened: return 0;
    case DesktopOpenResult::NoOpener: return StringIds::kMsgDesktopOpenerMissing;
    case DesktopOpenResult::NotFound: return StringIds::kMsgDesktopOpenNotFound;
    case DesktopOpenResult::Failed: return StringIds::kMsgDesktopOpenFailed;
  }
  return StringIds::kMsgDesktopOpenFailed;
}

}  // namespace

bool OpenWithDesktopOrSay(const CStringW& target) {
  DesktopOpenLateAnswer late;
  if (UiThreadTask* post = Installed<UiThreadTask>::GetInstalled()) {
    late = [post, target](DesktopOpenResult result) {
      const unsigned why = WhyNotOpened(result);
      if (why == 0) return;
      // Said as a failure at once is: on the screen. The messages window
      // alone may be closed, and the user, who asked for the page, would
      // see nothing happen.
      post([target, why] {
        if (MsgMgr* messages = GetMsgMgr()) messages->AddMsgIdItemOnly(target, why);
      });
    };
  }
  const unsigned why = WhyNotOpened(OpenWithDesktop(target, 2000, std::move(late)));
  if (why == 0) return true;
  if (MsgMgr* messages = GetMsgMgr()) messages->AddMsgIdItemOnly(target, why);
  return false;
}

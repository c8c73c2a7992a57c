/*
 * Posts each notice to the window's queue, but refuses it with false while the window is not
 * receiving.
 */
#include "shell/ui/WindowNoticeTarget.h"

#include "platform/sys/WindowMessages.h"

bool WindowNoticeTarget::PostNotice(const ThreadNotice& notice) {
  if (!HasHandle()) return false;
  return OWL::PostWindowMessage(m_window, notice.message, notice.wParam, notice.lParam);
}

/*
 * Computes a dialog's new position one axis at a time and applies it only when it differs from the
 * present one.
 */
#include "shell/ui/DialogPlacement.h"

#include "platform/owl/TApplication.h"
#include "platform/owl/TWindow.h"

namespace {

// One axis: the dialog's start, given its length and the frame's span.
int FitAxis(int frameStart, int frameEnd, int start, int end) {
  const int frameLength = frameEnd - frameStart;
  const int length = end - start;
  // Only the far edge is tested, so a dialog that begins before the frame but ends inside it stays
  // put.
  if (length >= frameLength || end <= frameEnd) return start;
  // With a frame from 100 to 500 and a dialog from 300 to 600, the length 300 fits in 400 but 600
  // lies past 500, so the start becomes 100 + 100 / 2 = 150.
  const int centred = frameStart + (frameLength - length) / 2;
  return centred < frameStart ? frameStart : centred;
}

}  // namespace

OWL::TRect FitRectInFrame(const OWL::TRect& frame, const OWL::TRect& dialog) {
  const int left = FitAxis(frame.left, frame.right, dialog.left, dialog.right);
  const int top = FitAxis(frame.top, frame.bottom, dialog.top, dialog.bottom);
  return OWL::TRect(left, top, left + dialog.Width(), top + dialog.Height());
}

bool KeepInsideMainWindow(OWL::TWindow& window) {
  OWL::TWindow* main = OWL::TApplication::CurrentMainWindow();
  // The main window must not be fitted to itself, and both windows need a system window before
  // their rectangles mean anything.
  if (main == nullptr || main == &window || !main->IsWindow() || !window.IsWindow()) return false;
  const OWL::TRect current = window.GetWindowRect();
  const OWL::TRect fitted = FitRectInFrame(main->GetWindowRect(), current);
  if (fitted == current) return false;
  window.SetWindowPos(nullptr, fitted, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
  return true;
}

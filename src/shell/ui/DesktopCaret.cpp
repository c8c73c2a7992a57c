/*
 * Forwards each caret call of the program to the toolkit's function of the same purpose, turning
 * the caret window into a toolkit window on the way.
 */
#include "shell/ui/DesktopCaret.h"

#include "platform/owl/TCaret.h"
#include "platform/owl/TWindow.h"
#include "shell/AppCaret.h"

namespace {

// A cross-cast between two unrelated bases, which works only on the complete object's type; an
// object that is no TWindow gives null.
OWL::TWindow* WindowOf(ICaretWindow* window) { return dynamic_cast<OWL::TWindow*>(window); }

class DesktopCaretSystem : public ICaretSystem {
 public:
  int GetBorderWidth() const override { return OWL::GetCaretBorderWidth(); }
  void CreateCaret(ICaretWindow* window, int width, int height) override {
    OWL::CreateCaret(WindowOf(window), width, height);
  }
  void ShowCaret(ICaretWindow* window) override { OWL::ShowCaret(WindowOf(window)); }
  void SetCaretPos(int x, int y) override { OWL::SetCaretPos(x, y); }
  void HideCaret(ICaretWindow* window) override { OWL::HideCaret(WindowOf(window)); }
  void DestroyCaret() override { OWL::DestroyCaret(); }
};

}  // namespace

ICaretSystem& GetDesktopCaretSystem() {
  // Built on the first call and kept until the program ends, so the reference stays valid for its
  // holder.
  static DesktopCaretSystem system;
  return system;
}

#pragma once
// A flat button with a picture: drawn on the window colour, with a raised
// one-pixel border while the mouse is over it and a recessed one while it is
// pushed. A click never takes the focus or activates the window; releasing
// the button over it tells the parent (EvCommand with its id, code 0).
//
// The picture is a bitmap resource of the language module whose light grey
// (192,192,192) and transparent pixels show the window colour; without the
// resource a plain mark is drawn (a tick, a cross or a funnel by the
// button's id).
//
// Errors: nothing throws. Threads: the user-interface thread.

#include <memory>

#include "platform/owl/TWindow.h"

namespace OWL {
class TBitmap;
}

class TFlatImageButton : public OWL::TWindow {
 public:
  TFlatImageButton(OWL::TWindow* parent, unsigned id, unsigned bitmapId, unsigned tooltipId);
  ~TFlatImageButton() override;

  bool IsHover() const { return m_hover; }
  bool IsPressed() const { return m_pressed; }
  // Whether the language module gave the button its picture.
  bool HasPicture() const { return m_picture != nullptr; }
  unsigned GetTooltipId() const { return m_tooltipId; }
  CStringW GetToolTipText(unsigned id) override;

 protected:
  void SetupWindow() override;
  void Paint(OWL::TDC& dc, bool erase, OWL::TRect& rect) override;
  void EvLButtonDown(unsigned modKeys, const OWL::TPoint& point) override;
  void EvLButtonUp(unsigned modKeys, const OWL::TPoint& point) override;
  void EvMouseMove(unsigned modKeys, const OWL::TPoint& point) override;

 private:
  friend class FlatButtonLeaveFilter;
  void SetHover(bool hover);

  unsigned m_bitmapId;
  unsigned m_tooltipId;
  std::unique_ptr<OWL::TBitmap> m_picture;
  bool m_hover = false;
  bool m_pressed = false;
  bool m_pushedLook = false;
};

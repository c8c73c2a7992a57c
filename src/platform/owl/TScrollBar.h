#pragma once
// Scroll-bar controls (TControl.h). The user's actions reach the parent as
// EvHScroll or EvVScroll with SB_ codes; the bar moves only when its owner
// sets the position (SB_THUMBTRACK: the thumb follows the drag).

#include "platform/owl/TControl.h"

namespace OWL {

class TScrollBar : public TControl {
 public:
  TScrollBar(TWindow* parent, unsigned id, int x, int y, int width, int height, bool horizontal);
  TScrollBar(TWindow* parent, unsigned resourceId);

  bool IsHorizontal() const;
  void SetRange(int minimum, int maximum);
  void GetRange(int& minimum, int& maximum) const;
  // The position, kept within the range.
  int SetPosition(int position);
  int GetPosition() const;
  void SetPageSize(int page);
  int GetPageSize() const;
};

}  // namespace OWL

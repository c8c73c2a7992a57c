#pragma once
// Static text (TControl.h): left, centred or right aligned (SS_ styles),
// words wrapped; "&" marks the mnemonic of the next control unless the
// style has SS_NOPREFIX. Texts are plain text.

#include "platform/owl/TControl.h"

namespace OWL {

class TStatic : public TControl {
 public:
  TStatic(TWindow* parent, unsigned id, const CStringW& text, int x, int y, int width, int height,
          unsigned textLimit = 0);
  TStatic(TWindow* parent, unsigned resourceId, unsigned textLimit = 0);
  CStringW GetText() const { return GetWindowText(); }
  void SetText(const CStringWBase& text) { SetWindowText(text); }
  void Clear() { SetWindowText(CStringW()); }
};

}  // namespace OWL

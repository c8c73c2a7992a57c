#pragma once

#include <cstdint>

#include "foundation/CStringW.h"
#include "foundation/WholeValueText.h"
#include "platform/owl/TDC.h"

// Text widths on a device context in its selected font: what the fit rule
// for numbers measures with wherever the window draws one.
class DcTextMeasure : public ITextMeasure {
 public:
  explicit DcTextMeasure(OWL::TDC& dc) : m_dc(dc) {}
  int GetTextWidth(const char16_t* text, uint32_t count) override {
    CStringW part;
    part.AssignChars(text, count);
    return m_dc.GetTextExtent(part).cx;
  }
  using ITextMeasure::GetTextWidth;

 private:
  OWL::TDC& m_dc;
};

#pragma once
// The input box with bounds (template 4021): OK refuses, without a message,
// a value below the minimum or above the maximum. A bound of 0 is no bound.
// In numeric mode (SetRange, SetValue) values and bounds compare as numbers,
// otherwise as texts. The line under the value shows the bounds:
// "Min :" + minimum + two blanks (when there is a minimum), then "Max :" +
// maximum (when there is a maximum).
//
// Threads: the user-interface thread.

#include "foundation/Decimal.h"
#include "shell/ui/DlgInputBox.h"

class DlgInputBoxMinMax : public DlgInputBox {
 public:
  DlgInputBoxMinMax(OWL::TWindow* parent, const CStringW& prompt, const CStringW& initialValue = CStringW());

  // Numeric mode with the bounds (0: none).
  void SetRange(int32_t minimum, int32_t maximum);
  // Numeric mode with the initial value formatted with the decimals and rounding.
  void SetValue(const Decimal& value, int decimals, int rounding);

  const CStringW& GetMinimumText() const { return m_minimum; }
  const CStringW& GetMaximumText() const { return m_maximum; }
  // The bounds line as the box shows it.
  CStringW RangeText() const;

  bool Validate() override;

 protected:
  void SetupWindow() override;

 private:
  // Compares the entered value with a bound: <0, 0 or >0.
  int CompareWithBound(const CStringW& bound) const;

  CStringW m_minimum;
  CStringW m_maximum;
  DecimalFormat m_format;
};

/*
 * Adds a lower and an upper bound to the input box and tests the entered text against them. The
 * bounds are kept as texts, an empty one meaning that this side is open. Validate lets the base
 * class check first, and CompareWithBound then turns entry and bound into decimals in numeric
 * mode.
 */
#include "shell/ui/DlgInputBoxMinMax.h"

#include "shell/ui/TLStatic.h"
#include "shell/StringIds.h"

namespace {


CStringW BoundText(int32_t value) {
  CStringW text;
  text.SetInt(value, false);  // 0 gives an empty text: no bound
  return text;
}

// Validate has refused a text whose thousands marks are out of place.
Decimal NumberOf(const CStringW& text) {
  // RemoveThousands works in place, so it gets a copy and the caller's text keeps its marks.
  CStringW number = text;
  if (!number.RemoveThousands()) return Decimal::FromText(CStringW(u"x"));
  return Decimal::FromText(number);
}

}  // namespace

DlgInputBoxMinMax::DlgInputBoxMinMax(OWL::TWindow* parent, const CStringW& prompt, const CStringW& initialValue)
    : DlgInputBox(parent, prompt, initialValue) {}

void DlgInputBoxMinMax::SetRange(int32_t minimum, int32_t maximum) {
  m_numericMode = true;
  m_minimum = BoundText(minimum);
  m_maximum = BoundText(maximum);
}

void DlgInputBoxMinMax::SetValue(const Decimal& value, int decimals, int rounding) {
  m_numericMode = true;
  m_format.Set(decimals, rounding);
  CStringW text;
  text.SetDecimal(value, m_format);
  m_initial = text;
}

CStringW DlgInputBoxMinMax::RangeText() const {
  CStringW text;
  // Each part depends on its own bound: SetRange(5, 0) gives the minimum label, 5 and two blanks,
  // and no maximum part.
  if (m_minimum.HasText()) text = GetResString(StringIds::kMinimumLabel) + m_minimum + CStringW(u"  ");
  if (m_maximum.HasText()) text = text + GetResString(StringIds::kMaximumLabel) + m_maximum;
  return text;
}

void DlgInputBoxMinMax::SetupWindow() {
  DlgInputBox::SetupWindow();
  m_rangeControl->SetText(RangeText());
  m_rangeControl->ShowWindow(SW_SHOW);
}

int DlgInputBoxMinMax::CompareWithBound(const CStringW& bound) const {
  if (!m_numericMode) return m_entered.Compare(bound, true);
  // As texts "9" would sort after "10"; as decimals it is the smaller one.
  const Decimal value = NumberOf(m_entered);
  const Decimal limit = NumberOf(bound);
  if (value < limit) return -1;
  if (limit < value) return 1;
  return 0;
}

bool DlgInputBoxMinMax::Validate() {
  if (!DlgInputBox::Validate()) return false;
  // A number with a thousands mark out of place ("12,5" where "," groups
  // thousands) is refused, not read as another number.
  if (CStringW number = m_entered; m_numericMode && !number.RemoveThousands()) return false;
  // Both bounds belong to the range: with 5 to 10, an entry of 10 compares as 0 and passes, while
  // 11 gives 1 and is refused.
  if (m_minimum.HasText() && CompareWithBound(m_minimum) < 0) return false;
  if (m_maximum.HasText() && CompareWithBound(m_maximum) > 0) return false;
  return true;
}

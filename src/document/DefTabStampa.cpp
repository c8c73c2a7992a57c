/*
 * Guards the arrays of the page setup against wrong indexes and converts margins between
 * millimetres and the stored tenths. An index out of range reads as 0 or false and writes nothing.
 * SetMarginsMm converts through MmToTenths, whose tolerance lets margins from GetMarginsMm come
 * back unchanged at ordinary page sizes.
 */
#include "document/DefTabStampa.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// A product within this of a whole number of tenths is that number: float
// noise, not a length that needs rounding up (10.1f x 10 is 101.0000038).
constexpr double kTenthsTolerance = 1e-3;

}  // namespace

DefTabStampa::DefTabStampa() = default;

int DefTabStampa::GetLeadingValue(int index) const {
  return index >= 0 && index < static_cast<int>(m_leading.size()) ? m_leading[index] : 0;
}

void DefTabStampa::SetLeadingValue(int index, int value) {
  if (index >= 0 && index < static_cast<int>(m_leading.size())) m_leading[index] = value;
}

int DefTabStampa::GetMargin(int margin) const {
  return margin >= 0 && margin < kMarginCount ? m_margins[margin] : 0;
}

void DefTabStampa::SetMargin(int margin, int tenths) {
  if (margin >= 0 && margin < kMarginCount) m_margins[margin] = tenths;
}

int DefTabStampa::MmToTenths(float millimetres) {
  const double tenths = static_cast<double>(millimetres) * 10.0;
  // NaN would pass through the clamp below, and its conversion to int is undefined.
  if (!std::isfinite(tenths)) return 0;
  const double nearest = std::round(tenths);
  // 12.34 mm is about 123.4 tenths and becomes 124. A negative length moves towards zero: -1.25 mm
  // is -12.5 and becomes -12.
  const double result = std::fabs(tenths - nearest) < kTenthsTolerance ? nearest : std::ceil(tenths);
  return static_cast<int>(std::clamp(result, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

void DefTabStampa::SetMarginsMm(const FloatRect& margins) {
  m_margins[kLeft] = MmToTenths(margins.Left());
  m_margins[kRight] = MmToTenths(margins.Right());
  m_margins[kTop] = MmToTenths(margins.Top());
  m_margins[kBottom] = MmToTenths(margins.Bottom());
}

FloatRect DefTabStampa::GetMarginsMm() const {
  // The rectangle takes left, top, right, bottom, while the stored order is left, right, top,
  // bottom; copying by position would swap the middle two.
  return FloatRect(static_cast<float>(m_margins[kLeft]) / 10.0f, static_cast<float>(m_margins[kTop]) / 10.0f,
                   static_cast<float>(m_margins[kRight]) / 10.0f,
                   static_cast<float>(m_margins[kBottom]) / 10.0f);
}

bool DefTabStampa::GetFlag(int flag) const { return flag >= 0 && flag < kFlagCount ? m_flags[flag] : false; }

void DefTabStampa::SetFlag(int flag, bool value) {
  if (flag >= 0 && flag < kFlagCount) m_flags[flag] = value;
}

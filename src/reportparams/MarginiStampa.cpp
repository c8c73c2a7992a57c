/*
 * Turns page margins in millimetre floats into whole tenths for numbered fields, and typed
 * centimetres into the same unit. SetRect and the rectangle constructor go through the single
 * setters, so the rounding of RoundUpTenths and TruncateTenths applies there too, while the
 * default constructor writes tenths directly.
 */
#include "reportparams/MarginiStampa.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// A float in millimetres times ten lands a few millionths off a whole tenth.
constexpr double kTenthsTolerance = 1e-3;

// Casting a double outside the int range is undefined behaviour, so the value is limited first.
int ClampToInt(double value) {
  return static_cast<int>(std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

}  // namespace

MarginiStampa::MarginiStampa() {
  SetFieldInt(kTop, 250);
  SetFieldInt(kBottom, 200);
  SetFieldInt(kLeft, 250);
  SetFieldInt(kRight, 200);
  SetFieldInt(kHeader, 100);
  SetFieldInt(kFooter, 100);
  SetFieldInt(kShrinkToPrintable, 1);
}

MarginiStampa::MarginiStampa(const FloatRect& marginsMm, float minSectionSpaceMm) {
  SetRect(marginsMm);
  SetFieldInt(kHeader, 100);
  SetFieldInt(kFooter, 100);
  SetMinSectionSpace(minSectionSpaceMm);
}

void MarginiStampa::SetRect(const FloatRect& marginsMm) {
  SetLeft(marginsMm.Left());
  SetTop(marginsMm.Top());
  SetRight(marginsMm.Right());
  SetBottom(marginsMm.Bottom());
}

FloatRect MarginiStampa::GetRect() const {
  return FloatRect(GetLeft(), GetTop(), GetRight(), GetBottom());
}

int MarginiStampa::RoundUpTenths(float mm) {
  const double tenths = static_cast<double>(mm) * 10.0;
  // Infinity and NaN become 0, which removes the field.
  if (!std::isfinite(tenths)) return 0;
  const double nearest = std::round(tenths);
  // 12.4f gives about 123.999996, near enough to 124 to keep it; 12.41f gives 124.1 and goes up to
  // 125.
  return ClampToInt(std::fabs(tenths - nearest) < kTenthsTolerance ? nearest : std::ceil(tenths));
}

int MarginiStampa::TruncateTenths(float mm) {
  const double tenths = static_cast<double>(mm) * 10.0;
  if (!std::isfinite(tenths)) return 0;
  const double nearest = std::round(tenths);
  // Here 12.49f gives 124.9 and is cut to 124.
  return ClampToInt(std::fabs(tenths - nearest) < kTenthsTolerance ? nearest : std::trunc(tenths));
}

// Hundredths of a centimetre are tenths of a millimetre.
bool MarginiStampa::TenthsFromTypedCm(const CStringWBase& text, int& tenths) {
  int32_t hundredths = 0;
  if (!text.ReadTypedHundredthsCm(hundredths) || hundredths < 0) return false;
  tenths = hundredths / 10 * 10;
  return true;
}

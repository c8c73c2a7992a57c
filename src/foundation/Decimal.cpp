#include "foundation/Decimal.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>

#include "foundation/AmountDigits.h"
#include "foundation/CStringW.h"
#include "foundation/Decimal_p.h"

static_assert(std::is_trivially_copyable_v<Decimal>, "Decimal must stay a plain value");

namespace {

// Longest decimals accepted by the rounding functions; anything longer than
// 34 digits is NaN anyway, except zero, which would only grow the text.
constexpr int kMaxDecimals = 1000;

decNumber* Num(Decimal& value) { return DecimalAccess::Num(value); }
const decNumber* Num(const Decimal& value) { return DecimalAccess::Num(value); }

Decimal MakeNaN() {
  Decimal result;
  decContext ctx = DecimalImpl::MakeContext();
  decNumberFromString(Num(result), "NaN", &ctx);
  return result;
}

// Rescales `value` in place to the exponent -decimals with the given rounding.
void RescaleTo(decNumber* value, int decimals, enum rounding mode) {
  decContext ctx = DecimalImpl::MakeContext();
  ctx.round = mode;
  decNumber exponent;
  decNumberFromInt32(&exponent, -decimals);
  decNumberRescale(value, value, &exponent, &ctx);
}

// The integer value of a text of optional "-" and digits, limited to int32.
int32_t SaturatedInt(const std::string& text) {
  if (text.empty()) return 0;
  size_t i = 0;
  const bool negative = text[0] == '-';
  if (negative) ++i;
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > int64_t{INT32_MAX} + 1) break;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

}  // namespace

namespace DecimalImpl {

decContext MakeContext() {
  static const decContext shared = [] {
    decContext c;
    decContextDefault(&c, DEC_INIT_BASE);
    c.digits = 34;
    c.traps = 0;
    c.round = DEC_ROUND_HALF_EVEN;
    return c;
  }();
  return shared;
}

std::string PlainText(const decNumber& value) {
  uint8_t bcd[DECNUMDIGITS];
  decNumberGetBCD(&value, bcd);
  const int digits = value.digits;
  const int exponent = value.exponent;
  std::string text;
  text.reserve(static_cast<size_t>(digits) + (exponent < 0 ? -exponent : exponent) + 3);
  if (decNumberIsNegative(&value)) text += '-';
  auto digitAt = [&](int i) { return static_cast<char>('0' + bcd[i]); };
  if (exponent >= 0) {
    for (int i = 0; i < digits; ++i) text += digitAt(i);
    if (!decNumberIsZero(&value)) text.append(static_cast<size_t>(exponent), '0');
    return text;
  }
  const int decimals = -exponent;
  const int integerDigits = digits - decimals;
  if (integerDigits > 0) {
    for (int i = 0; i < integerDigits; ++i) text += digitAt(i);
  } else {
    text += '0';
  }
  text += '.';
  for (int i = integerDigits; i < 0; ++i) text += '0';
  for (int i = integerDigits > 0 ? integerDigits : 0; i < digits; ++i) text += digitAt(i);
  return text;
}

}  // namespace DecimalImpl

unsigned RoundingTypeNameId(int32_t rounding) {
  switch (rounding) {
    case RoundBankingV4: return 3627;
    case RoundCommercialV4: return 3628;
    case RoundBanking: return 3625;
    case RoundCommercial: return 3626;
    default: return 0;
  }
}

Decimal::Decimal() { decNumberZero(Num(*this)); }

void Decimal::SetOne() { decNumberFromInt32(Num(*this), 1); }

Decimal Decimal::FromText(const char* text) {
  if (text == nullptr) return MakeNaN();
  Decimal result;
  decContext ctx = DecimalImpl::MakeContext();
  decNumberFromString(Num(result), text, &ctx);
  return result;
}

Decimal Decimal::FromText(const CStringWBase& text) {
  if (text.IsEmpty()) return Decimal();
  return FromText(text.View());
}

Decimal Decimal::FromText(std::u16string_view units) {
  if (units.empty()) return Decimal();
  // A number text is ASCII; any other unit must not be narrowed into a digit
  // (U+0131 would otherwise read as "1"). The whole text is converted: cutting
  // it short would change the value.
  // Amount texts are short: they are narrowed on the stack.
  char small[64];
  std::string large;
  char* bytes = small;
  if (units.size() >= sizeof small) {
    large.resize(units.size() + 1);
    bytes = large.data();
  }
  for (size_t i = 0; i < units.size(); ++i) {
    if (units[i] == 0 || units[i] > 0x7F) return MakeNaN();
    bytes[i] = static_cast<char>(units[i]);
  }
  bytes[units.size()] = '\0';
  return FromText(bytes);
}

Decimal Decimal::FromInt(int32_t value) {
  Decimal result;
  decNumberFromInt32(Num(result), value);
  return result;
}

Decimal Decimal::FromDouble(double value) {
  if (value == 0) return Decimal();
  const double magnitude = std::fabs(value);
  if ((magnitude >= 1 && magnitude <= 7 && magnitude == std::floor(magnitude)) || magnitude == 10 ||
      magnitude == 100 || magnitude == 1000) {
    return FromInt(static_cast<int32_t>(value));
  }
  if (std::isnan(value)) return MakeNaN();
  if (std::isinf(value)) return FromText(value < 0 ? "-Infinity" : "Infinity");
  // Six decimals as "%f" writes them, but independent of the C locale's point.
  char buffer[400];
  const auto written = std::to_chars(buffer, buffer + sizeof(buffer) - 1, value, std::chars_format::fixed, 6);
  if (written.ec != std::errc()) return MakeNaN();
  *written.ptr = '\0';
  return FromText(buffer);
}

void Decimal::Add(const Decimal& other) {
  decContext ctx = DecimalImpl::MakeContext();
  decNumberAdd(Num(*this), Num(*this), Num(other), &ctx);
}

void Decimal::Subtract(const Decimal& other) {
  decContext ctx = DecimalImpl::MakeContext();
  decNumberSubtract(Num(*this), Num(*this), Num(other), &ctx);
}

void Decimal::Multiply(const Decimal& other) {
  decContext ctx = DecimalImpl::MakeContext();
  decNumberMultiply(Num(*this), Num(*this), Num(other), &ctx);
}

void Decimal::Divide(const Decimal& other) {
  decContext ctx = DecimalImpl::MakeContext();
  decNumberDivide(Num(*this), Num(*this), Num(other), &ctx);
}

bool Decimal::IsZero() const { return !decNumberIsSpecial(Num(*this)) && decNumberIsZero(Num(*this)); }

int Decimal::Sign() const {
  if (IsZero()) return 0;
  return decNumberIsNegative(Num(*this)) ? -1 : 1;
}

bool Decimal::IsSpecial() const { return decNumberIsSpecial(Num(*this)); }
bool Decimal::IsNaN() const { return decNumberIsNaN(Num(*this)); }
bool Decimal::IsInfinite() const { return decNumberIsInfinite(Num(*this)); }

Decimal Decimal::Negated() const {
  Decimal result(*this);
  result.Negate();
  return result;
}

void Decimal::Negate() {
  if (IsZero()) return;
  decNumberCopyNegate(Num(*this), Num(*this));
}

Decimal Decimal::Rescaled(int decimals, int rounding) const {
  Decimal result(*this);
  result.Rescale(decimals, rounding);
  return result;
}

void Decimal::Rescale(int decimals, int roundingType) {
  if (decimals < 0) decimals = 0;
  if (decimals > kMaxDecimals) decimals = kMaxDecimals;
  const bool halfUp = roundingType == RoundCommercialV4 || roundingType == RoundCommercial;
  const enum rounding finalMode = halfUp ? DEC_ROUND_HALF_UP : DEC_ROUND_HALF_EVEN;
  if (roundingType == RoundBankingV4 || roundingType == RoundCommercialV4) {
    // Version 4 rounded twice: to two more decimals first, then to the target.
    // A finite value with no more decimals than that is not changed by the
    // first step, which would only add zeros: it is skipped, so that an
    // amount of up to 34 digits at the target decimals is not lost to a
    // longer intermediate.
    const decNumber* value = Num(*this);
    if (decNumberIsSpecial(value) || value->exponent < -(decimals + 2)) {
      RescaleTo(Num(*this), decimals + 2, DEC_ROUND_HALF_EVEN);
    }
  }
  RescaleTo(Num(*this), decimals, finalMode);
}

std::string Decimal::ToTextAscii(bool showZero) const {
  if (IsSpecial()) return {};
  if (IsZero() && !showZero) return {};
  char buffer[DECNUMDIGITS + 14];
  decNumberToString(Num(*this), buffer);
  return buffer;
}

std::string Decimal::FormatAscii(int decimals, int rounding, bool showZero) const {
  const Decimal rounded = Rescaled(decimals, rounding);
  if (rounded.IsSpecial()) return {};
  if (rounded.IsZero() && !showZero) return {};
  // Always plain notation: decNumber's own text would switch to exponent form
  // (1E-7, 0E-8) below 0.000001, which is no amount text.
  return DecimalImpl::PlainText(*Num(rounded));
}

CStringW Decimal::ToText(bool showZero) const { return CStringW::FromAscii(ToTextAscii(showZero).c_str()); }

CStringW Decimal::Format(int decimals, int rounding, bool showZero) const {
  return CStringW::FromAscii(FormatAscii(decimals, rounding, showZero).c_str());
}

CStringW Decimal::Format(const DecimalFormat& format, bool showZero) const {
  return Format(format.decimals, format.rounding, showZero);
}

CStringW Decimal::ToIntegerText() const { return Format(0, RoundCommercialV4, false); }

int32_t Decimal::ToInt() const { return SaturatedInt(FormatAscii(0, RoundCommercialV4, false)); }

Decimal DecimalSum(Decimal a, const Decimal& b) {
  a.Add(b);
  return a;
}

Decimal DecimalDifference(Decimal a, const Decimal& b) {
  a.Subtract(b);
  return a;
}

Decimal DecimalProduct(Decimal a, const Decimal& b) {
  a.Multiply(b);
  return a;
}

Decimal DecimalQuotient(Decimal a, const Decimal& b) {
  a.Divide(b);
  return a;
}

namespace {

// -1, 0 or 1 by decNumber's compare; 2 when either side is NaN.
int Compare(const Decimal& a, const Decimal& b) {
  decContext ctx = DecimalImpl::MakeContext();
  decNumber result;
  decNumberCompare(&result, DecimalAccess::Num(a), DecimalAccess::Num(b), &ctx);
  if (decNumberIsNaN(&result)) return 2;
  if (decNumberIsZero(&result)) return 0;
  return decNumberIsNegative(&result) ? -1 : 1;
}

}  // namespace

int AmountDigits(std::u16string_view text) {
  if (!text.empty() && text.front() == u'-') text.remove_prefix(1);
  int integer = 0;
  int decimals = 0;
  int lastDecimal = 0;
  bool point = false;
  bool digit = false;
  for (const char16_t c : text) {
    if (c == u'.' && !point) {
      point = true;
    } else if (c >= u'0' && c <= u'9') {
      digit = true;
      if (point) {
        ++decimals;
        if (c != u'0') lastDecimal = decimals;
      } else if (integer > 0 || c != u'0') {
        ++integer;
      }
    } else {
      return -1;
    }
  }
  return digit ? integer + lastDecimal : -1;
}

bool DecimalEquals(const Decimal& a, const Decimal& b) { return Compare(a, b) == 0; }

bool DecimalLess(const Decimal& a, const Decimal& b) { return Compare(a, b) == -1; }

#pragma once
// Decimal: the program's amount type, a decimal floating-point number with 34
// significant digits (decNumber underneath).
//
// Arithmetic runs in one process-wide context: 34 digits, no traps, rounding
// half to even. Addition, subtraction, multiplication and comparison are exact
// while the result fits in 34 digits; a longer result is rounded half to even.
//
// Errors: nothing throws and nothing traps. Text that is not a number gives
// NaN; division by zero gives infinity (0 / 0 gives NaN). NaN and infinity
// are "special": they are never zero, Sign() answers 1 or -1 for them, they
// compare unequal to everything, and every text form of them is empty.
//
// Rounding: only Format, Rescale/Rescaled and the conversions built on them
// round to a number of decimals, with a RoundingType:
//   0 banking, compatible with version 4:    first half to even to d + 2
//                                             decimals, then half to even to d
//   1 commercial, compatible with version 4: first half to even to d + 2
//                                             decimals, then half up to d
//   2 banking: half to even to d
//   3 commercial: half up (ties away from zero) to d
// Any other value rounds as type 2. Decimals below 0 are taken as 0. A value
// that needs more than 34 digits at the requested decimals becomes NaN (and
// so formats as an empty text).
//
// Negative zero counts as zero (IsZero, Sign), but Format keeps its sign:
// -0.001 with 2 decimals and zero shown gives "-0.00".
//
// Amount texts use the fixed form: an optional "-", digits and "." as the
// decimal point, no thousands separator. Locale separators are applied only
// for display (CStringWBase::InsertThousands and friends).
//
// A Decimal is a small trivially-copyable value (no heap); the decNumber
// structure lives in an aligned byte array that only Decimal.cpp interprets.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class CStringW;
class CStringWBase;

enum RoundingType : int32_t {
  RoundBankingV4 = 0,
  RoundCommercialV4 = 1,
  RoundBanking = 2,
  RoundCommercial = 3,
};

// String-table id naming a rounding type (3625 to 3628); 0 for any other value.
unsigned RoundingTypeNameId(int32_t rounding);

// The decimals and rounding handed to the amount formatters.
struct DecimalFormat {
  int32_t decimals = 0;
  int32_t rounding = RoundCommercialV4;

  void Set(int32_t newDecimals, int32_t newRounding) {
    decimals = newDecimals;
    rounding = newRounding;
  }
};

class Decimal {
 public:
  Decimal();  // the value 0
  Decimal(const Decimal& other) = default;
  Decimal& operator=(const Decimal& other) = default;

  void SetOne();

  // decNumber's strict conversion (no blanks, no thousands separators, no ",";
  // exponent forms such as "1E3" are accepted). Not a number: NaN.
  static Decimal FromText(const char* text);
  // Empty text gives 0. A unit outside ASCII makes the text not a number.
  static Decimal FromText(const CStringWBase& text);
  // The same of units read in place (a cell's view): no copy of the text.
  static Decimal FromText(std::u16string_view text);
  static Decimal FromInt(int32_t value);
  // 0, ±1..±7, ±10, ±100 and ±1000 are exact; any other value is first written
  // with six decimals ("%f") and that text converted.
  static Decimal FromDouble(double value);

  // this = this op other.
  void Add(const Decimal& other);
  void Subtract(const Decimal& other);
  void Multiply(const Decimal& other);
  void Divide(const Decimal& other);

  bool IsZero() const;
  // -1, 0 or 1; special values count as non-zero.
  int Sign() const;
  bool IsSpecial() const;  // NaN or infinity
  bool IsNaN() const;
  bool IsInfinite() const;

  // The value times -1; a zero value is returned unchanged.
  [[nodiscard]] Decimal Negated() const;
  void Negate();

  // The value rounded to `decimals` decimals with a RoundingType (see above).
  [[nodiscard]] Decimal Rescaled(int decimals, int rounding) const;
  void Rescale(int decimals, int rounding);

  // decNumber's to-scientific-string text; empty for NaN and infinity, and for
  // zero unless showZero.
  CStringW ToText(bool showZero) const;
  // Plain text with exactly `decimals` decimals; empty for special values, for
  // values that need more than 34 digits, and for zero unless showZero.
  // Always plain, also with 7 or more decimals below 0.000001 ("0.0000001",
  // "0.0000000"), where the to-scientific-string rule would give "1E-7" or
  // "0E-7": these texts are shown to users, exported and stored as amounts.
  CStringW Format(int decimals, int rounding, bool showZero) const;
  CStringW Format(const DecimalFormat& format, bool showZero) const;
  // Format with 0 decimals, commercial (version 4) rounding, no zero.
  CStringW ToIntegerText() const;
  // The integer value of ToIntegerText (0 when empty), limited to the int32 range.
  int32_t ToInt() const;

  // Our own byte-text forms of ToText and Format, for narrow-text callers.
  std::string ToTextAscii(bool showZero) const;
  std::string FormatAscii(int decimals, int rounding, bool showZero) const;

  // Storage for one decNumber of 34 digits (checked in Decimal.cpp).
  static constexpr std::size_t kStorageSize = 36;
  static constexpr std::size_t kStorageAlign = 4;

 private:
  friend struct DecimalAccess;
  alignas(kStorageAlign) unsigned char m_storage[kStorageSize];
};

Decimal DecimalSum(Decimal a, const Decimal& b);
Decimal DecimalDifference(Decimal a, const Decimal& b);
Decimal DecimalProduct(Decimal a, const Decimal& b);
Decimal DecimalQuotient(Decimal a, const Decimal& b);
// By decNumber's compare: false whenever either side is NaN.
bool DecimalEquals(const Decimal& a, const Decimal& b);
bool DecimalLess(const Decimal& a, const Decimal& b);

inline bool operator==(const Decimal& a, const Decimal& b) { return DecimalEquals(a, b); }
inline bool operator<(const Decimal& a, const Decimal& b) { return DecimalLess(a, b); }
inline Decimal operator+(const Decimal& a, const Decimal& b) { return DecimalSum(a, b); }
inline Decimal operator-(const Decimal& a, const Decimal& b) { return DecimalDifference(a, b); }
inline Decimal operator*(const Decimal& a, const Decimal& b) { return DecimalProduct(a, b); }
inline Decimal operator/(const Decimal& a, const Decimal& b) { return DecimalQuotient(a, b); }
inline Decimal& operator+=(Decimal& a, const Decimal& b) { a.Add(b); return a; }
inline Decimal& operator-=(Decimal& a, const Decimal& b) { a.Subtract(b); return a; }

#pragma once
// Private to the Decimal sources: the one place that includes decNumber.
// decNumber sizes its structure by DECNUMDIGITS, so every inclusion must see
// the same value; a smaller one silently overruns memory.

#define DECNUMDIGITS 34
#include <decContext.h>
#include <decNumber.h>

#include <string>

#include "foundation/Decimal.h"

static_assert(sizeof(decNumber) <= Decimal::kStorageSize, "Decimal storage too small for decNumber");
static_assert(alignof(decNumber) <= Decimal::kStorageAlign, "Decimal storage misaligned for decNumber");

// Access to the decNumber inside a Decimal.
struct DecimalAccess {
  static decNumber* Num(Decimal& value) { return reinterpret_cast<decNumber*>(value.m_storage); }
  static const decNumber* Num(const Decimal& value) {
    return reinterpret_cast<const decNumber*>(value.m_storage);
  }
};

namespace DecimalImpl {

// A fresh copy of the process-wide context: 34 digits, no traps, half to even.
// decNumber writes status flags into its context, so each operation works on
// its own copy and the shared one is never written.
decContext MakeContext();

// Plain notation of a finite value (never exponent form), with exactly
// -exponent decimals when the exponent is negative.
std::string PlainText(const decNumber& value);

}  // namespace DecimalImpl

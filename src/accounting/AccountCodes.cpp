/*
 * Sorts account, cost centre and segment codes by their leading characters alone; the count of
 * leading colons decides both the segment kind and what gets stripped.
 */
#include "accounting/AccountCodes.h"

int GetAccountCodeKind(const CStringWBase& code) {
  if (code.IsEmpty()) return acc::code::kEmpty;
  switch (code.GetAt(0)) {
    case u'.': return acc::code::kCostCenter1;
    case u',': return acc::code::kCostCenter2;
    case u';': return acc::code::kCostCenter3;
    case u':':
      // The level equals the length only when nothing follows the colons: "::" gives 2 of 2, "::A"
      // gives 2 of 3 and is a segment.
      return static_cast<uint32_t>(GetSegmentLevel(code)) == code.GetLength() ? acc::code::kColonsOnly
                                                                            : acc::code::kSegment;
    default: return acc::code::kAccount;
  }
}

int32_t GetSegmentLevel(const CStringWBase& code) {
  int32_t level = 0;
  while (static_cast<uint32_t>(level) < code.GetLength() && code.GetAt(level) == u':') ++level;
  return level;
}

CStringW StripSegmentColons(const CStringWBase& code) {
  return code.Tail(static_cast<uint32_t>(GetSegmentLevel(code)));
}

bool IsCostCentreCode(const CStringWBase& code) {
  const char16_t first = code.GetAt(0);
  return first == u'.' || first == u',' || first == u';';
}

CStringW CleanAccountCode(const CStringWBase& code, bool negative) {
  CStringW result(code);
  // Brackets go first so that a prefix inside them becomes leading: "[.-1000]" turns into
  // ".-1000", then "1000".
  result.RemoveChar(u'[');
  result.RemoveChar(u']');
  uint32_t leading = 0;
  while (leading < result.GetLength()) {
    const char16_t unit = result.GetAt(leading);
    if (unit != u'.' && unit != u',' && unit != u';' && unit != u'-') break;
    ++leading;
  }
  if (leading > 0) result.DeleteLeft(leading);
  // Any leading minus is already stripped, so "-1000" gets one sign, not two.
  if (negative && result.HasText()) result.InsertChar(u'-', 0);
  return result;
}

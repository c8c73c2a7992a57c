#include "accounting/AccountCodes.h"

int GetAccountCodeKind(const CStringWBase& code) {
  if (code.IsEmpty()) return acc::code::kEmpty;
  switch (code.GetAt(0)) {
    case u'.': return acc::code::kCostCenter1;
    case u',': return acc::code::kCostCenter2;
    case u';': return acc::code::kCostCenter3;
    case u':':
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

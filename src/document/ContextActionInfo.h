#pragma once
// ContextActionInfo: what a file kind answers about the context action (F6)
// of a cell: whether one is available and the hint shown for the F6 key.
// A plain value. Nothing throws.

#include "foundation/CStringW.h"

struct ContextActionInfo {
  static constexpr int kNoAction = -1;
  static constexpr int kAction = 1;

  int kind = kNoAction;  // kNoAction or kAction
  int spare = -1;        // always -1
  CStringW hint;         // text shown for the F6 key
};

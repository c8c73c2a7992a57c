#pragma once
// The request handed to a file kind's context action (F6 and Shift+F6) for the
// current cell, and the answer it gives back.

#include "foundation/CStringW.h"

class QulDataView;

struct ContextActionRequest {
  // In.
  int kind = 0;                  // 1 F6, 2 Shift+F6
  int tableId = 0;
  int row = -1;
  int columnId = 0;
  CStringW text;                 // the typed text, or the cell's text
  QulDataView* view = nullptr;   // the view that asks; not owned
  // Out: where the cursor goes afterwards.
  int targetRow = -1;            // -1: the cursor's row
  int targetColumnId = 0;        // 0: the cursor's column
  int oneColumnFurther = 0;      // non-zero: one column after the target column
};

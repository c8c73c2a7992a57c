#pragma once
// ParamShowDataUnit: which view, row and column of a data unit a window is to
// show, and whether the window is to become active.
//
// A plain record copied by value. -1 in view, row or column means "keep or
// choose the current one" (view) or "none" (row, column); the column id is
// used instead of the column index when the index is -1 (the message manager
// shows the cell of a message that way). Nothing throws.

#include <cstdint>

class ParamShowDataUnit {
 public:
  ParamShowDataUnit() = default;

  // Fills table, view, row and column; the column id becomes 0 and the
  // window is to be activated.
  void ParamShowDataUnitAt(int32_t tableId, int32_t viewId, int32_t rowIndex, int32_t columnIndex) {
    table = tableId;
    columnId = 0;
    view = viewId;
    row = rowIndex;
    column = columnIndex;
    activate = true;
  }

  // False for a record that names no view, row, column or column id.
  bool HasPosition() const { return view != -1 || row != -1 || column != -1 || columnId != 0; }

  bool operator==(const ParamShowDataUnit& other) const = default;

  int32_t table = 0;     // unit id
  int32_t columnId = 0;  // column to show when column is -1; 0 = none
  int32_t view = -1;     // view id; -1 = keep or choose the current one
  int32_t row = -1;      // row index; -1 = none
  int32_t column = -1;   // column index in the view; -1 = none
  bool activate = true;  // make the window active and give it the focus
};

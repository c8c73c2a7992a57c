#pragma once
// Helpers of the column and view tests: a column made in one line, and the
// column ids of a list in their order.

#include <vector>

#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/TipoDato.h"
#include "foundation/CStringW.h"

namespace columntest {

inline Colonna MakeColumn(int columnId, const char16_t* name, int width = 100,
                          int type = TipoDato::kText) {
  return Colonna(CStringW(name), columnId, TipoDato(type), width);
}

inline std::vector<int> ColumnIds(const ColonnaList& list) {
  std::vector<int> ids;
  for (const Colonna& column : list.GetColumns()) ids.push_back(column.GetColumnId());
  return ids;
}

}  // namespace columntest

#pragma once
// Ordering the rows of a table as a group hierarchy: the rows that belong to
// a group come before the group's own row, at every level.
//
// Each row gets a path made of the sort names of its groups (column 202, or
// the row's position when that is empty) ending in ".ZZZZ", which sorts
// after every name of letters and digits; the rows are sorted by that path in
// natural order. Column 201 holds the path during the sort and is removed
// afterwards. Cycles in the group column are cut after 100 levels.

#include "foundation/CStringW.h"

class RigaList;
class TipoChiaviContainer;

inline constexpr int kGroupPathColumn = 201;
inline constexpr int kGroupSortNameColumn = 202;

// Sorts the rows by their group path (codeColumn: the rows' codes;
// groupColumn: the code of the group each row belongs to).
void SortRowsByGroupPath(RigaList& rows, int codeColumn, int groupColumn);

// The path of a code: the paths of its groups joined by ".", the code's own
// name last. `index` maps the codes to row positions; `depth` counts the
// levels already walked (start at 0). Nothing is added for a code that is
// absent or stale in the index.
void BuildGroupPath(const RigaList& rows, const TipoChiaviContainer& index, int groupColumn,
                    const CStringWBase& code, CStringWBase& output, int& depth);

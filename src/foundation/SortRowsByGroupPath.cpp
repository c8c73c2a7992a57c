/*
 * Gives each row with a group or a code a dotted path of sort names, sorts on that temporary
 * column, then removes it. One code index, built before the loop, serves every climb from a row to
 * its top group. The index and the fallback names both use row positions, so sorting waits until
 * the paths are written.
 */
#include "foundation/SortRowsByGroupPath.h"

#include "foundation/BaseStringIds.h"
#include "foundation/RigaList.h"
#include "foundation/StruCampiChiaviSort.h"
#include "foundation/TipoChiaviContainer.h"
#include "foundation/Progress.h"

namespace {

constexpr int kMaxGroupDepth = 100;

// The row's sort name: column 202, or its position when that is empty.
CStringW SortName(const Riga& row, int32_t position) {
  CStringW name;
  row.GetField(kGroupSortNameColumn, name);
  if (name.IsEmpty()) name.SetInt(position, true);
  return name;
}

}  // namespace

void BuildGroupPath(const RigaList& rows, const TipoChiaviContainer& index, int groupColumn,
                    const CStringWBase& code, CStringWBase& output, int& depth) {
  ++depth;
  // The count runs through the whole climb by reference, so a row grouped under itself stops at
  // the 101st call.
  if (depth > kMaxGroupDepth) return;
  const VoceChiave* entry = index.Find(code);
  if (!entry || entry->value == TipoChiaviContainer::kStale) return;
  const Riga* row = rows.GetAt(entry->value);
  if (!row) return;
  const CStringW name = SortName(*row, entry->value);
  CStringW group;
  row->GetField(groupColumn, group);
  if (group.IsEmpty()) {
    output.Assign(name);
    return;
  }
  // Outer groups are written first. If the climb fails above this level, output stays empty and
  // the path starts with a dot.
  BuildGroupPath(rows, index, groupColumn, group, output, depth);
  output.AppendChar(u'.');
  output.Append(name);
}

void SortRowsByGroupPath(RigaList& rows, int codeColumn, int groupColumn) {
  TipoChiaviContainer index;
  rows.UpdateKeyIndex(index, codeColumn);
  IProgress& progress = GetProgress();
  BeginProgress(rows.GetCount(), StringIds::kTextRecalculating);
  const CStringW tail(u".ZZZZ");
  CStringW group;
  CStringW path;
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    progress.Step(1);
    Riga& row = *rows.GetAt(i);
    const CStringW name = SortName(row, i);
    row.GetField(groupColumn, group);
    path.Empty();
    if (!group.IsEmpty()) {
      int depth = 0;
      BuildGroupPath(rows, index, groupColumn, group, path, depth);
      path.AppendChar(u'.');
      path.Append(name);
      // A row named 3 in top group 10 gets 10.3.ZZZZ; the group's own row gets 10.ZZZZ and follows
      // it.
      path.Append(tail);
    } else if (!row.GetField(codeColumn).IsEmpty()) {
      path.Assign(name);
      path.Append(tail);
    }
    if (!path.IsEmpty()) row.SetField(kGroupPathColumn, path);
  }
  StruCampiChiaviSort criteria;
  criteria.SetKey(0, kGroupPathColumn, true, true, 0);
  rows.Sort(criteria);
  rows.RemoveFieldAllRows(kGroupPathColumn);
  EndProgress();
}

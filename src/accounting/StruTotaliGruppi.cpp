#include "accounting/StruTotaliGruppi.h"

#include <cstdio>
#include <map>

#include "document/BDTabDati.h"
#include "document/QulAction.h"
#include "foundation/CStringW.h"
#include "foundation/Decimal.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/StruCampiChiaviSort.h"
#include "foundation/TableHelpers.h"
#include "shell/MsgMgr.h"
#include "shell/StatusProgress.h"
#include "shell/StringIds.h"

namespace {

// Fields of the group-order sort.
constexpr int kSortKeyField = 201;
constexpr int kOrderTextField = 202;

bool TextLess(const CStringW& a, const CStringW& b) { return a.Less(b); }

int32_t LevelOf(const Riga& row) { return row.GetFieldInt(StruTotaliGruppi::kLevelField); }

// The group code a row adds into and whether it counts negatively.
CStringW GrCode(const Riga& row, int grColumn, bool signedGr, bool& negative) {
  CStringW code = row.GetField(grColumn);
  negative = false;
  if (signedGr) negative = StripNumberSign(code, 0);
  return code;
}

template <class Index>
int32_t FindGroup(const Index& index, const CStringW& code) {
  if (code.IsEmpty()) return -1;
  const auto it = index.find(code);
  return it == index.end() ? -1 : it->second;
}

// "code (rows a, b)" with the rows numbered from 1.
CStringW DuplicateItem(const CStringW& code, int32_t first, int32_t second) {
  CStringW text(code);
  CStringW number;
  text.Append(u" (");
  number.SetInt(first + 1, true);
  text.Append(number);
  text.Append(u", ");
  number.SetInt(second + 1, true);
  text.Append(number);
  text.Append(u")");
  return text;
}

}  // namespace

StruTotaliGruppi::StruTotaliGruppi(int decimals, int rounding) : m_default{decimals, rounding} {}

void StruTotaliGruppi::SetDefaultFormat(int decimals, int rounding) {
  m_default = Format{decimals, rounding};
}

void StruTotaliGruppi::AddSumColumn(int column) { m_sumColumns[column] = m_default; }

void StruTotaliGruppi::AddSumColumnFormat(int column, int decimals, int rounding) {
  m_sumColumns[column] = Format{decimals, rounding};
}

void StruTotaliGruppi::CopySumColumnsFrom(const StruTotaliGruppi& other) {
  for (const auto& [column, format] : other.m_sumColumns) m_sumColumns[column] = format;
}

std::vector<int> StruTotaliGruppi::GetSumColumns() const {
  std::vector<int> columns;
  for (const auto& entry : m_sumColumns) columns.push_back(entry.first);
  return columns;
}

void StruTotaliGruppi::ClearGroupSums(RigaList& rows) const {
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    Riga& row = *rows.GetAt(i);
    if (row.GetField(groupColumn).IsEmpty()) continue;
    for (const auto& entry : m_sumColumns) row.RemoveField(entry.first);
  }
}

int32_t StruTotaliGruppi::LevelTextStyle(int level, int levels) { return StyleForLevel(level, levels); }

void StruTotaliGruppi::RecalculateTable(BDTabDati* table) const {
  if (table != nullptr) Recalculate(table->GetRows(), table);
}

void StruTotaliGruppi::Recalculate(RigaList& rows, BDTabDati* table) const {
  if (groupColumn == 0 || grColumn == 0) return;
  ClearGroupSums(rows);
  MsgMgr* messages = GetMsgMgr();

  GroupIndex index(&TextLess);
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    const CStringW code = rows.GetAt(i)->GetField(groupColumn);
    if (code.IsEmpty()) continue;
    const auto [it, inserted] = index.emplace(code, i);
    // A second row with the same code would silently get nothing.
    if (!inserted && reportDuplicateGroups && table != nullptr && messages != nullptr) {
      messages->AddMsgId(table, DuplicateItem(code, it->second, i), StringIds::kMsgGroupExists, i,
                         0);
    }
  }

  const int32_t count = rows.GetCount();
  StatusProgress* progress = GetStatusProgress();
  // Each sweep walks every row: the total grows by the row count per sweep.
  const int outerTotal = progress->GetTotal();
  progress->Begin(count, StringIds::kTextRecalculating);

  // Level pass: a group is one level above its deepest member.
  int sweeps = 0;
  bool loop = false;
  CStringW lastGr;
  for (;;) {
    if (sweeps >= kMaxSweeps) {
      loop = true;
      break;
    }
    ++sweeps;
    progress->SetTotal(outerTotal + count * sweeps);
    bool changed = false;
    for (int32_t i = 0; i < count; ++i) {
      progress->Step();
      const Riga& row = *rows.GetAt(i);
      if (LevelOf(row) != sweeps - 1) continue;
      bool negative = false;
      lastGr = GrCode(row, grColumn, signedGr, negative);
      const int32_t group = FindGroup(index, lastGr);
      if (group >= 0) {
        rows.GetAt(group)->SetFieldInt(kLevelField, sweeps);
        changed = true;
      } else if (table != nullptr && reportMissingGroup && lastGr.HasText() && messages != nullptr) {
        messages->AddMsgId(table, row.GetField(grColumn), StringIds::kMsgTotalsGroupNotFound, i, 0);
      }
    }
    if (!changed) break;
  }
  if (sweeps >= kMaxSweeps) loop = true;

  if (loop) {
    if (table != nullptr && messages != nullptr) messages->AddMsgIdItem(table, lastGr, StringIds::kMsgInfiniteLoop);
  } else {
    const int levels = sweeps;
    progress->SetPosition(0);
    for (int sweep = 1;; ++sweep) {
      progress->SetTotal(outerTotal + count * sweep);
      bool empty = true;
      for (int32_t i = 0; i < count; ++i) {
        progress->Step();
        Riga& member = *rows.GetAt(i);
        const int32_t level = LevelOf(member);
        if (level != sweep - 1) continue;
        empty = false;
        const bool hasOwnCode = member.GetField(groupColumn).HasText();
        if (setRowStyles) {
          member.textStyle = LevelTextStyle(hasOwnCode && level == 0 ? 1 : level, levels);
        }
        bool negative = false;
        const CStringW code = GrCode(member, grColumn, signedGr, negative);
        const int32_t group = FindGroup(index, code);
        if (group < 0) continue;
        Riga total(*rows.GetAt(group));
        for (const auto& [column, format] : m_sumColumns) {
          const CStringW value = member.GetField(column);
          if (value.IsEmpty()) continue;
          Decimal sum = total.GetField(column).ToDecimal();
          if (negative) {
            sum -= value.ToDecimal();
          } else {
            sum += value.ToDecimal();
          }
          if (sum.IsZero()) {
            total.RemoveField(column);
          } else {
            CStringW text;
            text.SetDecimal(sum, format.decimals, format.rounding);
            total.SetField(column, text);
          }
        }
        if (flagColumn != 0) {
          int32_t flag = total.GetFieldInt(flagColumn) | member.GetFieldInt(flagColumn);
          if (markLeaves && !hasOwnCode) flag |= 1;
          total.SetFieldInt(flagColumn, flag);
        }
        rows.SetRow(group, total);
      }
      if (empty) break;
    }
    if (sortAfter) SortByGroups(rows, index);
  }

  for (int32_t i = 0; i < rows.GetCount(); ++i) rows.GetAt(i)->RemoveField(kLevelField);
  progress->End();
}

void StruTotaliGruppi::SortByGroups(RigaList& rows, const GroupIndex& index) const {
  const int32_t count = rows.GetCount();
  // The part of each row: its order text, else its index, padded so that
  // texts compare as numbers would.
  std::vector<CStringW> parts(count);
  for (int32_t i = 0; i < count; ++i) {
    CStringW part = rows.GetAt(i)->GetField(kOrderTextField);
    if (part.IsEmpty()) {
      char buffer[16];
      std::snprintf(buffer, sizeof buffer, "%010d", i);
      part = CStringW::FromStdUtf8(buffer);
    }
    parts[i] = part;
  }
  // The path of a row: the path of its group, then its own part.
  std::vector<CStringW> paths(count);
  std::vector<int> state(count, 0);  // 0 not done, 1 in progress, 2 done
  auto pathOf = [&](auto&& self, int32_t i) -> const CStringW& {
    if (state[i] == 2) return paths[i];
    state[i] = 1;
    bool negative = false;
    const int32_t group = FindGroup(index, GrCode(*rows.GetAt(i), grColumn, signedGr, negative));
    CStringW path;
    if (group >= 0 && group != i && state[group] != 1) path = self(self, group);
    path.Append(parts[i]);
    path.Append(u"|");
    paths[i] = path;
    state[i] = 2;
    return paths[i];
  };
  for (int32_t i = 0; i < count; ++i) {
    Riga& row = *rows.GetAt(i);
    CStringW key = pathOf(pathOf, i);
    // A group row follows its members.
    if (row.GetField(groupColumn).HasText()) key.Append(u"ZZZZ");
    row.SetField(kSortKeyField, key);
  }
  StruCampiChiaviSort criteria;
  criteria.SetKey(0, kSortKeyField, true, false);
  rows.Sort(criteria);
  for (int32_t i = 0; i < count; ++i) rows.GetAt(i)->RemoveField(kSortKeyField);
}

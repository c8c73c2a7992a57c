// BDTabDati: merging another table and giving the rows identifiers.

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "document/BDTabDati.h"
#include "document/BDTabDati_p.h"
#include "document/ColonnaList.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "foundation/LocaleInfo.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/Progress.h"

namespace {

// The first user column id that neither list has; 0 when none is free.
// Skipping the other table's own ids keeps a moved column from landing on
// values of a column of that table that is reconciled later.
int FreeUserColumnId(const ColonnaList& list, const ColonnaList& otherColumns) {
  for (int id = Colonna::kFirstUserColumnId; id <= Colonna::kLastUserColumnId; ++id) {
    if (!list.HasColumn(id) && !otherColumns.HasColumn(id)) return id;
  }
  return 0;
}

void DeleteEmptyRowsAtEnd(RigaList& rows, int32_t keep) {
  while (rows.GetCount() > keep && rows.GetAt(rows.GetCount() - 1)->IsEmpty()) {
    rows.DeleteRow(rows.GetCount() - 1);
  }
}

}  // namespace

bool BDTabDati::MergeFrom(const QulDataUnit& other, bool alsoSystemColumns) {
  const auto* table = other.IsTable() ? dynamic_cast<const BDTabDati*>(&other) : nullptr;
  if (table == nullptr) return false;
  auto copy = std::make_unique<BDTabDati>(*table);
  ReconcileColumns(*copy, alsoSystemColumns);
  AppendRowsFrom(*copy);
  AppendMemorizedTextsFrom(*copy);
  copy.reset();
  if (GetFile() != nullptr) GetFile()->RefreshMemorizedTextTable(*this);
  SetModified(true);
  NotifyViews(kNoticeRefresh, 0, 0);
  return true;
}

bool BDTabDati::MergeColumnsFrom(const BDTabDati& other, bool alsoSystemColumns) {
  BDTabDati copy(other);
  ReconcileColumns(copy, alsoSystemColumns);
  SetModified(true);
  return true;
}

// Brings the other table's columns into this table's list. The other table
// (a copy made for the merge) has its values moved to the ids they get here.
void BDTabDati::ReconcileColumns(BDTabDati& other, bool alsoSystemColumns) {
  ColonnaList list(GetColumns());
  const ColonnaList otherColumns(other.GetColumns());
  // Columns of the other table whose values have left their own field.
  std::unordered_set<int> vacated;

  auto addAsNewUserColumn = [&](const Colonna& column) {
    const int id = column.GetColumnId();
    vacated.insert(id);
    const int newId = FreeUserColumnId(list, otherColumns);
    if (newId == 0) {
      other.RemoveFieldEverywhere(id);
      return;
    }
    Colonna copy(column);
    copy.SetColumnId(newId);
    copy.SetSystem(false);
    copy.SetSystemProtected(false);
    list.AddColumn(copy);
    other.MoveFieldEverywhere(id, newId);
  };

  for (const Colonna& column : otherColumns.GetColumns()) {
    const int id = column.GetColumnId();
    const bool isSystem = id < Colonna::kFirstUserColumnId;
    if (const Colonna* here = list.FindColumn(id)) {
      if (here->GetType() != column.GetType() && (!isSystem || alsoSystemColumns)) {
        addAsNewUserColumn(column);
      }
      continue;
    }
    if (isSystem) {
      if (alsoSystemColumns) addAsNewUserColumn(column);
      continue;
    }
    // A user column this table lacks: one of the same name takes its values,
    // unless that field still holds values of another column of the other
    // table (they would end up in one field); then it keeps its own id.
    const int named = list.FindColumnByName(column.GetName(), true);
    if (named != 0) {
      const Colonna* namedColumn = list.FindColumn(named);
      if (namedColumn->GetType() != column.GetType()) {
        addAsNewUserColumn(column);
        continue;
      }
      if (!otherColumns.HasColumn(named) || vacated.count(named) != 0) {
        vacated.insert(id);
        other.MoveFieldEverywhere(id, named);
        continue;
      }
    }
    list.AddColumn(column);
  }
  m_views.SetView(list);
  ApplyColumnChanges(list);
}

void BDTabDati::AppendRowsFrom(BDTabDati& other) {
  RigaList& source = other.GetRows();
  const int32_t total = source.GetCount();
  if (total == 0) return;
  // A table that holds just one empty row (as a new file has) is replaced
  // by the merged rows; the kind still decides on each of them.
  const bool replacesEmptyRow = m_rows->GetCount() == 1 && m_rows->GetAt(0)->IsEmpty();
  if (replacesEmptyRow) m_rows->DeleteRow(0);
  const int32_t before = m_rows->GetCount();

  QulAction* kind = GetAction();
  if (kind != nullptr) {
    // The rows are the other file's copy: each is named by its row there.
    for (int32_t i = 0; i < total; ++i) source.GetAt(i)->sourceIndex = i + 1;
    kind->RefuseMergedRows(this, source);
    for (const auto& row : source) row->sourceIndex = -1;
  }
  BeginProgress(source.GetCount(), 0);
  for (const auto& row : source) {
    if (kind == nullptr || kind->AcceptMergedRow(this, *row)) m_rows->AppendRow(*row, true);
    GetProgress().Step(1);
  }
  EndProgress();
  if (!replacesEmptyRow) DeleteEmptyRowsAtEnd(*m_rows, before);
}

void BDTabDati::AppendMemorizedTextsFrom(const BDTabDati& other) {
  const int32_t before = m_memorized->GetCount();
  m_memorized->AppendRows(other.GetMemorizedTexts(), true);
  DeleteEmptyRowsAtEnd(*m_memorized, before);
}

void BDTabDati::AssignRowIdentifiers(const CStringWBase& prefix) {
  CStringW base(prefix);
  if (base.IsEmpty()) base = GetXmlName();
  if (base.IsEmpty()) {
    RemoveRowIdentifiers();
    return;
  }
  const char16_t fill = IdentifierFillChar();
  const CStringW fillText(std::u16string(1, fill).c_str());
  std::unordered_set<std::u16string> given;
  // For each bare form, the number of its next try (0: the bare form itself).
  // The names given only grow, so the tries before it are all taken still:
  // a row starts where the last row of the same bare form stopped, not at
  // the bare form again, which made a table of repeated keys quadratic.
  std::unordered_map<std::u16string, int32_t> nextTry;
  QulAction* kind = GetAction();

  BeginProgress(m_rows->GetCount(), 0);
  for (int32_t i = 0; i < m_rows->GetCount(); ++i) {
    Riga& row = *m_rows->GetAt(i);
    CStringW text;
    if (kind == nullptr || !kind->GetRowDescription(this, i, base, text)) {
      const CStringW key = row.GetField(GetKeyColumn());
      if (GetKeyColumn() > 0 && key.HasText()) text = base + fillText + key;
    }
    const CStringW bare = text.ToIdentifier(false);
    // X, then X_2, X_4, X_6 ...: the first that no row was given.
    if (bare.HasText()) {
      int32_t& number = nextTry[std::u16string(bare.View())];
      CStringW identifier;
      for (;; number += 2) {
        if (number == 0) {
          identifier = bare;
        } else {
          CStringW suffix;
          suffix.SetInt(number, true);
          identifier = bare + fillText + suffix;
        }
        if (given.insert(std::u16string(identifier.View())).second) break;
      }
      number += 2;
      row.SetField(kRowIdentifierField, identifier);
    } else {
      row.RemoveField(kRowIdentifierField);
    }
    GetProgress().Step(1);
  }
  EndProgress();
}

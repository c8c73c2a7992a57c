#pragma once
// Table helpers that work on the document classes: parameter records kept in
// a file's settings table, the greatest integer of a table column, the
// standard system columns of a view, a choice list of a view's columns and
// the column difference over a table.
//
// Nothing throws. A missing file, settings table or table answers false, 0 or
// does nothing, as each function says.

#include <cstdint>

#include "foundation/CStringW.h"
#include "foundation/RigaList.h"

class BDTabDati;
class ColonnaList;
class ListaContCampo;
class QulCartella;

// The rows of the file's settings table; null without a file or without a
// settings table.
const RigaList* FindSettingsRows(const QulCartella* file);
RigaList* FindSettingsRows(QulCartella* file);

// A parameter record object (LoadFromRecord / SaveToRecord with a base id)
// read from or written to the file's settings record (k1, k2, empty k3), base
// id 0. Loading answers true when the record existed, saving when the stored
// record changed; both answer false without a file or settings table. The
// file is not marked modified.
template <class Params>
bool LoadObjectFromDocument(const QulCartella* file, Params& object, const CStringW& k1,
                            const CStringW& k2) {
  const RigaList* rows = FindSettingsRows(file);
  return rows != nullptr && rows->LoadObject(object, k1, k2, CStringW());
}

template <class Params>
bool SaveObjectToDocument(QulCartella* file, Params& object, const CStringW& k1,
                          const CStringW& k2) {
  RigaList* rows = FindSettingsRows(file);
  return rows != nullptr && rows->SaveObject(object, k1, k2, CStringW());
}

// The greatest integer value of the column over the table's rows (an empty
// value counts as 0); 0 without a table or rows.
int32_t MaxColumnIntOfTable(const BDTabDati* table, int column);

// Appends the hidden system columns Index (1), SysCod (2) and Section (4),
// named from the string table in the language: text columns of width 100,
// System; Index and SysCod also SystemProtected. A column id already in the
// view is left as it is.
void AddSystemColumns(ColonnaList& view, unsigned language);

// Replaces the output by one choice item per column of the view {1: column id,
// 3 and 4: the column's Name}, in natural order of the names; with
// emptyFirst, an empty item comes first.
void BuildChoiceList(const ColonnaList& view, ListaContCampo& output, bool emptyFirst);

// The row-list form of ComputeColumnDifference on the table's rows; nothing
// without a table.
void ComputeColumnDifference(BDTabDati* table, int columnA, int columnB, int columnC, int decimals,
                             int rounding);

#pragma once
// The copy of rows from a table of another file into rows for a table of
// this file, column by column: every column of the target table that is not
// protected (Protected, system-protected or locked) and not deleted takes,
// when it has a standard id (below 4096), the source value of the same id;
// a user column (4096 or more) takes the value of the source column whose
// XML name is the same in any letter case (none: left empty).
//
// Each value comes in as it stands in the other file or its row is not
// copied at all: a value is read as a stored value of the target column
// (a plain number with no more decimals than the column holds, decimals
// beyond those that are all zero cut as the same number, a date
// "yyyymmdd", a text no longer than the column holds and without control
// characters other than TAB, CR and LF), given to the file kind's
// preparation of typed input (a leading "-" kept: for a stored amount it
// would turn a booking round) and its check, then to the data type's
// validation (NormalizeImportedRowWhole). A row with a value refused is
// left out whole; each refusal is taken down with the row's place in the
// source table (1-based, sent as "Source row n"), the target column and the
// value as it stands.
//
// ImportRowCopy prepares the column pairs once, so that copying many rows
// looks up no column by name. Both tables must outlive it.

#include <climits>
#include <cstdint>
#include <vector>

class BDTabDati;
class Colonna;
class ImportRefusals;
class QulAction;
class Riga;
class RigaList;

class ImportRowCopy {
 public:
  // Only the target columns whose id lies from firstColumn to lastColumn
  // (inclusive) are copied.
  ImportRowCopy(const BDTabDati& source, BDTabDati& target, int firstColumn = 1, int lastColumn = INT_MAX);

  // Sets in newRow the value of every copied column that the source row
  // holds; the values already in newRow stay when the source row has none
  // for their column. True when every value came in whole; otherwise newRow
  // is left as it was and each refusal is taken down in refusals with line
  // sourceIndex + 1. Reads only the tables' columns and the kind's typing
  // rules: rows may be filled on several threads, each with its own
  // refusals.
  bool Fill(const Riga& sourceRow, int32_t sourceIndex, Riga& newRow, ImportRefusals& refusals) const;

  // For every row of the source table that comes in whole, a new row (Fill
  // into an empty row) appended to rows with a new row id of that list; the
  // refusals of the others taken down in refusals. Answers the number of
  // source rows refused.
  int32_t CopyAllRows(RigaList& rows, ImportRefusals& refusals) const;

 private:
  struct ColumnPair {
    const Colonna* target;
    int source;
  };

  const BDTabDati& m_source;
  BDTabDati& m_target;
  QulAction* m_kind = nullptr;
  std::vector<ColumnPair> m_pairs;
};

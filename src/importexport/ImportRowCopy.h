#pragma once
// The copy of rows from a table of another file into rows for a table of
// this file, column by column: every column of the target table that is not
// protected (Protected, system-protected or locked) and not deleted takes,
// when it has a standard id (below 4096), the source value of the same id;
// a user column (4096 or more) takes the value of the source column whose
// XML name is the same in any letter case (none: left empty).
//
// Each value is stripped for the target column's data type (control
// characters out of texts, numbers and amounts cut to their number, dates
// and times to their digits) and kept only when the target table's cell
// check accepts it: the file kind's preparation of typed input, the data
// type's validation and the kind's own check. A value refused is left out
// with the check's message (table, row -1, column, the value as item); the
// rest of its row is kept. The sign of a number or amount is kept: the
// kind's preparation of typed text drops a leading "-" from some amounts,
// which for a stored value would turn a booking round.
//
// ImportRowCopy prepares the column pairs once, so that copying many rows
// looks up no column by name. Both tables must outlive it.

#include <climits>
#include <cstddef>
#include <vector>

#include "foundation/CStringW.h"

class BDTabDati;
class Colonna;
class QulAction;
class Riga;
class RigaList;

class ImportRowCopy {
 public:
  // Only the target columns whose id lies from firstColumn to lastColumn
  // (inclusive) are copied.
  ImportRowCopy(const BDTabDati& source, BDTabDati& target, int firstColumn = 1, int lastColumn = INT_MAX);

  // Sets in newRow the checked value of every copied column that the source
  // row holds; the values already in newRow stay when the source row has
  // none for their column. Answers whether a value was set.
  bool Fill(const Riga& sourceRow, Riga& newRow) const;
  // A value the copy refuses: the message it sends about it (to the
  // target table, MsgMgr::AddMsgId).
  struct Refusal {
    CStringW value;
    unsigned id = 0;
    int column = 0;
  };
  // Fill with the messages of its refusals taken down in refusals instead
  // of sent, for rows filled on several threads (the kind's cell checks
  // must then send none themselves); SendRefusals sends them later, in
  // order.
  bool Fill(const Riga& sourceRow, Riga& newRow, std::vector<Refusal>& refusals) const;
  void SendRefusals(const std::vector<Refusal>& refusals) const;

  // For every row of the source table, a new row (Fill into an empty row)
  // appended to rows with a new row id of that list.
  void CopyAllRows(RigaList& rows) const;

 private:
  struct ColumnPair {
    const Colonna* target;
    int source;
  };
  bool CheckValue(const Colonna& column, Riga& newRow, const char16_t* data, size_t size,
                  std::vector<Refusal>* refusals) const;

  const BDTabDati& m_source;
  BDTabDati& m_target;
  QulAction* m_kind = nullptr;
  std::vector<ColumnPair> m_pairs;
};

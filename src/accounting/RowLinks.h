#pragma once
// Row-list utilities kept with the group structure of accounting tables:
// following the chain of Gr links from a row to a group, the smallest and
// greatest text of a column, and the next code after a numbered code.
//
// Nothing throws. Missing tables, rows or codes answer -1 or empty texts.

#include <vector>

#include "foundation/CStringW.h"

class BDTabDati;
class RigaList;

// From the start row: when its key column equals the key, that row;
// otherwise the row whose key column equals the start row's link text, and
// so on. A link already followed, an empty link or a link to no row: -1.
// The table form finds the linked rows through its key index when the key
// column is one of its indexed columns.
int FollowRowLinkChain(const RigaList& rows, int start, const CStringWBase& key, int keyColumn,
                       int linkColumn);
int FollowRowLinkChain(BDTabDati* table, int start, const CStringWBase& key, int keyColumn,
                       int linkColumn);

// The smallest or greatest text of the column over the table's rows; empty
// for a null table.
CStringW GetTableColumnMin(const BDTabDati* table, int column, bool includeEmpty);
CStringW GetTableColumnMax(const BDTabDati* table, int column);

// The code with its trailing number increased by one, zero-padded to the
// length the number had ("A009" gives "A010", "A999" "A1000"); the code
// itself when it ends without a number.
CStringW IncrementCodeText(const CStringWBase& code);

// Per distinct text prefix (in prefix order), the code of the column with
// the greatest trailing number (the first one seen on ties); codes without
// a number are skipped.
std::vector<CStringW> HighestCodePerPrefix(const RigaList& rows, int column);
std::vector<CStringW> HighestCodePerPrefix(const BDTabDati* table, int column);

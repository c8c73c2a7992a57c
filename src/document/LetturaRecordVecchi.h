#pragma once
// Records that the readers of older file versions (and the current loader,
// for the data type) read the same way: a column's record 1, a data type's
// record 1, the records of a page setup.

class Colonna;
class ContCampo;
class DefTabStampa;
class TipoDato;

namespace old_records {

// Column ids an old column may have once read (user columns end at 8191).
inline constexpr int kMaxColumnId = 8191;

// Record 1 of a data-type group: 1 MinValue, 2 MaxValue, 3 type code, 4
// MaxLength, 5 MinLength, 6 decimals, 7 upper case.
void ReadDataTypeRecord(const ContCampo& payload, TipoDato& type);
// Record 1 of an old column group: 1 Name to 13 WrapText (10 the column id,
// increased by 384 above 127 with moveHighIds), 14 Style, 15 Header2, and
// with withId 16 Id. False for an id outside 0 to kMaxColumnId.
bool ReadColumnRecord(const ContCampo& payload, Colonna& column, bool moveHighIds, bool withId);
// One record of an old page-setup group (keys 1, 2, 3, 10, 11, 12; others
// are passed over); withLayout also reads landscape (field 4 of record 1)
// and zoom (field 6), which version 2 did not have.
void ReadPageSetupRecord(int key, const ContCampo& payload, DefTabStampa& setup, bool withLayout);
// An old view id: 2 to 29 are increased by 10.
int MoveViewId(int id);

}  // namespace old_records

// Records read alike by the readers of older file versions.

#include "document/LetturaRecordVecchi.h"

#include "document/Colonna.h"
#include "document/DefTabStampa.h"
#include "document/TipoDato.h"
#include "foundation/ContCampo.h"

namespace old_records {

namespace {
// Any value other than 0 counts as set, including negative ones.
bool Flag(const ContCampo& payload, int key) { return payload.GetFieldInt(key) != 0; }
}  // namespace

void ReadDataTypeRecord(const ContCampo& payload, TipoDato& type) {
  type.SetMinValue(payload.GetField(1));
  type.SetMaxValue(payload.GetField(2));
  type.SetType(payload.GetFieldInt(3));
  type.SetMaxLength(payload.GetFieldInt(4));
  type.SetMinLength(payload.GetFieldInt(5));
  type.SetDecimals(payload.GetFieldInt(6));
  type.SetUpperCase(Flag(payload, 7));
}

// The id is settled before the first setter runs, so a refused record leaves the column as it was.
bool ReadColumnRecord(const ContCampo& payload, Colonna& column, bool moveHighIds, bool withId) {
  int id = payload.GetFieldInt(10);
  // Checked before the move as well: a damaged id near the int's limit
  // would overflow it.
  if (id < 0 || id > kMaxColumnId) return false;
  // With the move, 127 stays 127 and 128 becomes 512. The highest id that still fits is 7807,
  // which becomes 8191; 7808 would become 8192 and is refused by the next test.
  if (moveHighIds && id > 127) id += 384;
  if (id > kMaxColumnId) return false;
  column.SetNameAsIs(payload.GetField(1));
  column.SetHeader1(payload.GetField(2));
  column.SetDescription(payload.GetField(3));
  column.SetFormat(payload.GetField(4));
  column.SetAlignment(payload.GetFieldInt(5));
  column.SetSystem(Flag(payload, 6));
  column.SetSystemProtected(Flag(payload, 7));
  column.SetWidthPx(payload.GetFieldInt(8));
  column.SetWidth(payload.GetFieldInt(9));
  column.SetColumnId(id);
  column.SetProtected(Flag(payload, 11));
  column.SetVisible(Flag(payload, 12));
  column.SetWrapText(Flag(payload, 13));
  column.SetStyle(payload.GetFieldInt(14));
  column.SetHeader2(payload.GetField(15));
  // Without withId, field 16 is not read and the column keeps the Id it already had.
  if (withId) column.SetIdAsIs(payload.GetField(16));
  return true;
}

// Each call handles one record and sets only what that record holds, so the caller passes the
// records of a group one by one into the same setup.
void ReadPageSetupRecord(int key, const ContCampo& payload, DefTabStampa& setup, bool withLayout) {
  switch (key) {
    case 1:
      for (int i = 0; i < 3; ++i) setup.SetLeadingValue(i, payload.GetFieldInt(i + 1));
      // Without withLayout, landscape and zoom keep the values already in setup. The other fields
      // don't shift: the value after zoom is read from field 5 either way.
      if (withLayout) setup.SetLandscape(Flag(payload, 4));
      setup.SetValueAfterZoom(payload.GetFieldInt(5));
      if (withLayout) setup.SetZoom(payload.GetFieldInt(6));
      break;
    case 2:
      for (int i = 0; i < DefTabStampa::kMarginCount; ++i) setup.SetMargin(i, payload.GetFieldInt(i + 1));
      break;
    // Flags from index 9 on, if there are any, keep their present values.
    case 3:
      // The first nine of the flags.
      for (int i = 0; i < 9 && i < DefTabStampa::kFlagCount; ++i) setup.SetFlag(i, Flag(payload, i + 1));
      break;
    case 10:
      setup.SetHeaderLeft(payload.GetField(1));
      setup.SetHeaderRight(payload.GetField(2));
      break;
    case 11:
      setup.SetAutotext1(payload.GetField(1));
      setup.SetAutotext2(payload.GetField(2));
      break;
    case 12:
      setup.SetTitle(payload.GetField(1));
      setup.SetTitle2(payload.GetField(2));
      break;
    default:
      break;
  }
}

// Apply once to each id as read from the file: 2 becomes 12, and a second pass would make it 22.
// Ids 1 and 30 come back unchanged.
int MoveViewId(int id) { return id >= 2 && id <= 29 ? id + 10 : id; }

}  // namespace old_records

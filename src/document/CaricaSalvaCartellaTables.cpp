// CaricaSalvaCartella: the table group with its unit record, views, page
// setups, columns and data types.

#include <algorithm>
#include <climits>

#include "document/BDTabDati.h"
#include "document/CaricaSalvaCartella.h"
#include "document/CaricaSalvaCartella_p.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/DefTabStampa.h"
#include "document/LetturaRecordVecchi.h"
#include "document/QulCartella.h"
#include "document/TipoDato.h"
#include "document/TipoVisteList.h"
#include "foundation/RigaList.h"
#include "foundation/TipoFileParsec.h"
#include "foundation/Progress.h"

using carica_record::GetFlag;
using carica_record::SetFlag;
using carica_record::SetInt;

namespace {

// A flag whose default is on is written "0" when off: left out, a reader
// would take the default and the setting would come back on.
void SetFlagDefaultOn(ContCampo& record, int key, bool value) {
  if (value) {
    record.SetFieldInt(key, 1);
  } else {
    // Off goes in as the text "0", so the key is present in the record; ReadPageSetup tests such
    // fields with HasAnyKey and only then lets GetFlag turn the setting off.
    record.SetField(key, u"0");
  }
}

// Unit record fields.
constexpr int kUnitId = 1;
constexpr int kUnitName = 2;
constexpr int kUnitXmlName = 3;
constexpr int kUnitTitle = 4;
constexpr int kUnitLongTitle = 5;
constexpr int kUnitRowsSaved = 10;
constexpr int kUnitStructureSaved = 11;
constexpr int kUnitShown = 12;
constexpr int kUnitStructureGroup = 21;
constexpr int kUnitSourceTable = 22;
constexpr int kUnitMemorizedSource = 23;
constexpr int kUnitDisplayOrder = 24;
// A record key inside the unit group, unlike the constants above, which are field numbers within
// that group's record 1.
constexpr int kRecUnitProperties = 5;

// Page-setup flags read only when present.
constexpr int kFlagPageBreakField = DefTabStampa::kPageBreak + 1;   // default on
// Both field numbers are the flag's index plus 1, because the flags record counts its fields from
// 1.
constexpr int kFlagAsOnScreenField = DefTabStampa::kAsOnScreen + 1; // default off
// A field of the margins record, where the margins take fields 1 to kMarginCount. kMarginCount
// must therefore stay below 5, or the last margin and this flag would share a field.
constexpr int kShrinkField = 5;

}  // namespace

// --- Reading ---

bool CaricaSalvaCartella::ReadTable(BDTabDati& table) {
  // Starts with the table group's record current and stops at the first record above the members'
  // level. The nested readers stop the same way, so their cases must not call Next() afterwards,
  // while a plain record has to be passed with Next().
  int level = 0;
  if (!Enter(level)) return false;
  bool rowsRead = false;
  while (Level() >= level) {
    // Deeper records belong to a group this switch does not know. They are passed over here
    // because their keys could equal a member's key and be taken for it.
    if (Level() > level) {
      if (!Next()) return false;
      continue;
    }
    switch (Key()) {
      case kUnitGroup:
        if (!ReadUnitRecord(table)) return false;
        break;
      case 1:
        table.SetKeyColumn(Payload().GetFieldInt(1));
        table.SetProtected(GetFlag(Payload(), 2));
        if (!Next()) return false;
        break;
      case kRowListGroup:
        // The list's kind picks the destination, so the two lists may come in either order.
        // rowsRead notes that a rows list was met, without looking at how many rows it holds;
        // memorized texts alone do not set it.
        if (!ReadRowList([&table, &rowsRead](int kind) -> RigaList* {
              if (kind == BDTabDati::kRowsListKind) {
                rowsRead = true;
                return &table.GetRows();
              }
              if (kind == BDTabDati::kMemorizedListKind) return &table.GetMemorizedTexts();
              return nullptr;
            }, table.GetId())) {
          return false;
        }
        break;
      case kViewsGroup:
        // The file's views replace the ones the table already has; ReadViews itself only adds.
        table.GetViews().RemoveAllViews();
        if (!ReadViews(table.GetViews())) return false;
        break;
      default:
        if (!Next()) return false;
        break;
    }
  }
  // What the file holds is saved again, whatever its unit record's flags
  // say (another writer, or a changed byte where the file has no digest):
  // rows that were written are the table's rows, and a table that was
  // written is part of the file. Otherwise the next save would drop the
  // rows, or a table the kind needs, and the saved file would not open.
  if (rowsRead && !table.IsSaved()) {
    // This has to wait until the loop is done, because ReadUnitRecord sets both flags from the
    // file and would undo an earlier change. Example: a rows flag of 0 followed by a rows list
    // gives saved and shown off at first, and both on here.
    table.SetSaved(true);
    table.SetShown(true);
  }
  // A table with rows is saved by now, so this catches one that came without rows and with both
  // flags off. WriteTable leaves out exactly such a table; the kind flag alone is enough to have
  // its structure written.
  if (!table.IsSaved() && !table.HasKindFlag()) table.SetKindFlag(true);
  // Comes last, when both the key column of record 1 and the rows are in place, whatever order the
  // file had them in.
  table.RebuildKeyIndexes(true);
  return true;
}

// Fills the unit from record 1 and the properties record of its group. Values go straight into the
// unit as they are met, so a read that fails halfway leaves it partly filled.
bool CaricaSalvaCartella::ReadUnitRecord(QulDataUnit& unit) {
  int level = 0;
  if (!Enter(level)) return false;
  // The file position has 64 bits and the progress position is an int, so large values are capped:
  // position 3221225472 is shown as 2147483647 instead of wrapping to a negative number.
  GetProgress().SetPosition(static_cast<int>(std::min<int64_t>(m_file->Tell(), INT_MAX)));
  while (Level() >= level) {
    if (Level() == level) {
      const ContCampo& payload = Payload();
      if (Key() == 1) {
        unit.SetId(payload.GetFieldInt(kUnitId));
        unit.SetName(payload.GetField(kUnitName));
        unit.SetXmlName(payload.GetField(kUnitXmlName));
        unit.SetTitle(payload.GetField(kUnitTitle));
        unit.SetLongTitle(payload.GetField(kUnitLongTitle));
        unit.SetSaved(GetFlag(payload, kUnitRowsSaved));
        unit.SetKindFlag(GetFlag(payload, kUnitStructureSaved));
        unit.SetShown(unit.IsSaved());  // the stored shown flag is not used
        unit.SetStructureGroupId(payload.GetFieldInt(kUnitStructureGroup));
        unit.SetSourceTableId(payload.GetFieldInt(kUnitSourceTable));
        unit.SetMemorizedSourceId(payload.GetFieldInt(kUnitMemorizedSource));
        unit.SetDisplayGroup(payload.GetFieldInt(kUnitDisplayOrder));
      } else if (Key() == kRecUnitProperties) {
        CStringW value;
        // kNoEntry both starts the walk and ends it. The entries are taken one by one under their
        // own keys, since this record has no fixed list of fields.
        for (int entry = payload.NextEntry(ContCampo::kNoEntry); entry != ContCampo::kNoEntry;
             entry = payload.NextEntry(entry)) {
          payload.ExtractValue(entry, value);
          unit.SetProperty(payload.GetEntryKey(entry), value);
        }
      }
    }
    if (!Next()) return false;
  }
  return true;
}

// Adds the group's views to those already in the list; a caller that wants only the file's views
// clears the list first, as ReadTable does. WriteViews puts record 1 ahead of the views, so the
// current view's id is normally set before that view exists here.
bool CaricaSalvaCartella::ReadViews(TipoVisteList& views) {
  int level = 0;
  if (!Enter(level)) return false;
  while (Level() >= level) {
    // The level is tested along with the key, because a record deeper down may carry the same
    // number. ReadView already moves past its group, hence the continue without Next().
    if (Level() == level && Key() == kViewGroup) {
      ColonnaList view;
      if (!ReadView(view)) return false;
      // The view is handed over only when complete, so its id is known and a view whose read
      // failed does not get into the list.
      views.SetView(view);
      continue;
    }
    if (Level() == level && Key() == 1) {
      views.SetCurrentViewId(Payload().GetFieldInt(1));
      views.SetDisplayMode(Payload().GetFieldInt(2));
    } else if (Level() == level && Key() == 2) {
      views.GetProperties() = Payload();
    }
    if (!Next()) return false;
  }
  return true;
}

bool CaricaSalvaCartella::ReadView(ColonnaList& view) {
  int level = 0;
  if (!Enter(level)) return false;
  while (Level() >= level) {
    // Page setup, columns and the view's own record are told apart by key alone, so their order in
    // the file does not matter, except that columns are added in the order they are met.
    if (Level() == level && Key() == kPageSetupGroup) {
      if (!ReadPageSetup(view.GetPageSetup())) return false;
      continue;
    }
    if (Level() == level && Key() == kColumnGroup) {
      // Read in full before it is added, since AddColumn judges the column by its id, which comes
      // from the column's own record.
      Colonna column;
      if (!ReadColumn(column)) return false;
      view.AddColumn(column);  // a column without an id, or a repeated one, is left out
      continue;
    }
    if (Level() == level && Key() == 1) {
      const ContCampo& payload = Payload();
      view.SetNameAsIs(payload.GetField(1));
      view.SetViewId(payload.GetFieldInt(2));
      view.SetShown(GetFlag(payload, 3));
      view.SetXmlNameAsIs(payload.GetField(4));
      view.SetBuiltIn(GetFlag(payload, 5));
    }
    if (!Next()) return false;
  }
  return true;
}

// Handles one record per call and ignores keys it does not know. Records 2 and 3 are read here
// because some of their fields have a default that must survive when the field is absent.
bool CaricaSalvaCartella::ReadPageSetup(DefTabStampa& setup) {
  return ReadGroupRecords([&setup](int key, const ContCampo& payload) {
    switch (key) {
      case 1:
      case 10:
      case 11:
      case 12:
        // As in the files of 3.00 and 4.00.
        old_records::ReadPageSetupRecord(key, payload, setup, true);
        break;
      case 2:
        // Margin i is in field i + 1. The shrink flag is touched only when its field is present:
        // absent keeps the setting the setup came with, a written "0" turns it off.
        for (int i = 0; i < DefTabStampa::kMarginCount; ++i) setup.SetMargin(i, payload.GetFieldInt(i + 1));
        if (payload.HasAnyKey(kShrinkField)) setup.SetShrinkToPrintableArea(GetFlag(payload, kShrinkField));
        break;
      case 3:
        // Flag i is in field i + 1. For most flags an absent field is not told apart from off;
        // only the two named fields are tested for presence first.
        for (int i = 0; i < DefTabStampa::kFlagCount; ++i) {
          const int field = i + 1;
          if ((field == kFlagPageBreakField || field == kFlagAsOnScreenField) && !payload.HasAnyKey(field)) {
            continue;  // absent: the default stays
          }
          setup.SetFlag(i, GetFlag(payload, field));
        }
        break;
      case 13:
        setup.SetLastText(payload.GetField(1));
        break;
      default:
        break;
    }
  });
}

bool CaricaSalvaCartella::ReadColumn(Colonna& column) {
  int level = 0;
  if (!Enter(level)) return false;
  while (Level() >= level) {
    if (Level() == level && Key() == kDataTypeGroup) {
      if (!ReadDataType(column.GetTipoDato())) return false;
      continue;
    }
    if (Level() == level && Key() == 1) {
      const ContCampo& payload = Payload();
      // The field numbers mirror those in WriteColumn, so a field added or moved here has to
      // change there too, or saved columns come back with values in the wrong place.
      column.SetNameAsIs(payload.GetField(1));
      column.SetHeader1(payload.GetField(2));
      column.SetDescription(payload.GetField(3));
      column.SetFormat(payload.GetField(4));
      column.SetAlignment(payload.GetFieldInt(5));
      column.SetSystem(GetFlag(payload, 6));
      column.SetSystemProtected(GetFlag(payload, 7));
      column.SetWidthPx(payload.GetFieldInt(8));
      column.SetWidth(payload.GetFieldInt(9));
      column.SetColumnId(payload.GetFieldInt(10));
      column.SetProtected(GetFlag(payload, 11));
      column.SetVisible(GetFlag(payload, 12));
      column.SetWrapText(GetFlag(payload, 13));
      column.SetStyle(payload.GetFieldInt(14));
      column.SetHeader2(payload.GetField(15));
      column.SetIdAsIs(payload.GetField(16));
      column.SetExcludeFromPrint(GetFlag(payload, 17));
    } else if (Level() == level && Key() == 2) {
      // The attributes are taken over as a whole record, without picking out fields.
      column.SetAttributes(Payload());
    }
    if (!Next()) return false;
  }
  return true;
}

// Record 1 goes through the same reader as the data types of 3.00 and 4.00 files, which ties the
// field layout in WriteDataType to the layout of those files.
bool CaricaSalvaCartella::ReadDataType(TipoDato& type) {
  return ReadGroupRecords([&type](int key, const ContCampo& payload) {
    if (key == 1) old_records::ReadDataTypeRecord(payload, type);
  });
}

// --- Writing ---

bool CaricaSalvaCartella::WriteTable(BDTabDati& table) {
  const bool rowsSaved = table.IsSaved();
  // Leaving a table out counts as success, so the caller goes on with the next one. Either flag is
  // enough to keep the table in the file.
  if (!rowsSaved && !table.HasKindFlag()) return true;  // not part of the file
  if (!Begin(kTableGroup) || !WriteUnitRecord(table)) return false;
  ContCampo record;
  SetInt(record, 1, table.GetKeyColumn());
  SetFlag(record, 2, table.IsProtected());
  if (!Put(record, 1)) return false;
  // A table kept for its structure only is written without either list. On reading, rowsRead then
  // stays false and the table does not turn into one with saved rows.
  if (rowsSaved) {
    // ReadTable sorts the lists by their kind, so each list must carry the right kind before it is
    // written.
    table.GetMemorizedTexts().SetListKind(BDTabDati::kMemorizedListKind);
    table.GetRows().SetListKind(BDTabDati::kRowsListKind);
    if (!WriteRowList(table.GetMemorizedTexts(), true, table.GetId()) ||
        !WriteRowList(table.GetRows(), true, table.GetId())) {
      return false;
    }
  }
  if (!WriteViews(table.GetViews())) return false;
  End();
  return true;
}

// Writes what ReadUnitRecord reads, under the same field constants.
bool CaricaSalvaCartella::WriteUnitRecord(const QulDataUnit& unit) {
  ContCampo record;
  SetInt(record, kUnitId, unit.GetId());
  record.SetField(kUnitName, unit.GetName());
  record.SetField(kUnitXmlName, unit.GetXmlName());
  record.SetField(kUnitTitle, unit.GetTitle());
  record.SetField(kUnitLongTitle, unit.GetLongTitle());
  SetFlag(record, kUnitRowsSaved, unit.IsSaved());
  SetFlag(record, kUnitStructureSaved, unit.HasKindFlag());
  SetFlag(record, kUnitShown, unit.IsShown());
  SetInt(record, kUnitStructureGroup, unit.GetStructureGroupId());
  SetInt(record, kUnitSourceTable, unit.GetSourceTableId());
  SetInt(record, kUnitMemorizedSource, unit.GetMemorizedSourceId());
  SetInt(record, kUnitDisplayOrder, unit.GetDisplayGroup());
  // The calls run in this order and stop at the first failure. End() is reached only when all of
  // them succeeded, so after a false result the group is still open and the output is incomplete.
  if (!Begin(kUnitGroup) || !Put(record, 1) || !Put(unit.GetProperties(), kRecUnitProperties)) return false;
  End();
  return true;
}

bool CaricaSalvaCartella::WriteViews(const TipoVisteList& views) {
  ContCampo head;
  SetInt(head, 1, views.GetCurrentViewId());
  SetInt(head, 2, views.GetDisplayMode());
  if (!Begin(kViewsGroup) || !Put(head, 1) || !Put(views.GetProperties(), 2)) return false;
  // The views are written in list order, which is the order in which ReadViews hands them to
  // SetView.
  for (int i = 0; i < views.GetViewCount(); ++i) {
    if (!WriteView(*views.GetViewAt(i))) return false;
  }
  End();
  return true;
}

bool CaricaSalvaCartella::WriteView(const ColonnaList& view) {
  ContCampo head;
  head.SetField(1, view.GetName());
  SetInt(head, 2, view.GetViewId());
  SetFlag(head, 3, view.IsShown());
  head.SetField(4, view.GetXmlName());
  SetFlag(head, 5, view.IsBuiltIn());
  if (!Begin(kViewGroup) || !Put(head, 1) || !WritePageSetup(view.GetPageSetup())) return false;
  for (const Colonna& column : view.GetColumns()) {
    if (!WriteColumn(column)) return false;
  }
  End();
  return true;
}

bool CaricaSalvaCartella::WritePageSetup(const DefTabStampa& setup) {
  ContCampo values;
  // Record 1 has the three leading values in fields 1 to 3, then landscape, the value after zoom
  // and the zoom in 4 to 6. On loading, the reader shared with the 3.00 and 4.00 files takes this
  // record, so the order is fixed.
  for (int i = 0; i < 3; ++i) SetInt(values, i + 1, setup.GetLeadingValue(i));
  SetFlag(values, 4, setup.IsLandscape());
  SetInt(values, 5, setup.GetValueAfterZoom());
  SetInt(values, 6, setup.GetZoom());
  ContCampo margins;
  for (int i = 0; i < DefTabStampa::kMarginCount; ++i) SetInt(margins, i + 1, setup.GetMargin(i));
  SetFlagDefaultOn(margins, kShrinkField, setup.IsShrinkToPrintableArea());
  ContCampo flags;
  for (int i = 0; i < DefTabStampa::kFlagCount; ++i) {
    // Page break is on by default and needs its off state written out. As-on-screen is off by
    // default, so the plain SetFlag will do: if the field is missing on reading, the flag stays
    // off.
    if (i + 1 == kFlagPageBreakField) {
      SetFlagDefaultOn(flags, i + 1, setup.GetFlag(i));
    } else {
      SetFlag(flags, i + 1, setup.GetFlag(i));
    }
  }
  ContCampo headers;
  headers.SetField(1, setup.GetHeaderLeft());
  headers.SetField(2, setup.GetHeaderRight());
  ContCampo autotexts;
  autotexts.SetField(1, setup.GetAutotext1());
  autotexts.SetField(2, setup.GetAutotext2());
  ContCampo titles;
  titles.SetField(1, setup.GetTitle());
  titles.SetField(2, setup.GetTitle2());
  ContCampo last;
  last.SetField(1, setup.GetLastText());
  // The record keys must match the switch in ReadPageSetup, where 1 and 10 to 12 go to the shared
  // reader and 2, 3 and 13 are read on the spot.
  if (!Begin(kPageSetupGroup) || !Put(values, 1) || !Put(margins, 2) || !Put(flags, 3) ||
      !Put(headers, 10) || !Put(autotexts, 11) || !Put(titles, 12) || !Put(last, 13)) {
    return false;
  }
  End();
  return true;
}

bool CaricaSalvaCartella::WriteColumn(const Colonna& column) {
  ContCampo record;
  record.SetField(1, column.GetName());
  record.SetField(2, column.GetHeader1());
  record.SetField(3, column.GetDescription());
  record.SetField(4, column.GetFormat());
  SetInt(record, 5, column.GetAlignment());
  SetFlag(record, 6, column.IsSystem());
  SetFlag(record, 7, column.IsSystemProtected());
  SetInt(record, 8, column.GetWidthPx());
  SetInt(record, 9, column.GetWidth());
  SetInt(record, 10, column.GetColumnId());
  SetFlag(record, 11, column.GetProtected());
  SetFlag(record, 12, column.IsVisible());
  SetFlag(record, 13, column.GetWrapText());
  SetInt(record, 14, column.GetStyle());
  record.SetField(15, column.GetHeader2());
  record.SetField(16, column.GetId());
  SetFlag(record, 17, column.IsExcludeFromPrint());
  // The column's fields, its attributes and the nested data type group are kept apart by key, so
  // an attribute key can never clash with a field number of record 1.
  if (!Begin(kColumnGroup) || !Put(record, 1) || !Put(column.GetAttributes(), 2) ||
      !WriteDataType(column.GetTipoDato())) {
    return false;
  }
  End();
  return true;
}

// The minimum and maximum values are stored as text, the lengths, type and decimals as integers.
bool CaricaSalvaCartella::WriteDataType(const TipoDato& type) {
  ContCampo record;
  record.SetField(1, type.GetMinValue());
  record.SetField(2, type.GetMaxValue());
  SetInt(record, 3, type.GetType());
  SetInt(record, 4, type.GetMaxLength());
  SetInt(record, 5, type.GetMinLength());
  SetInt(record, 6, type.GetDecimals());
  SetFlag(record, 7, type.IsUpperCase());
  if (!Begin(kDataTypeGroup) || !Put(record, 1)) return false;
  End();
  return true;
}

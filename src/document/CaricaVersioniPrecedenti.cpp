// The file group of versions 3.00 and 4.00 (see the header).

#include "document/CaricaVersioniPrecedenti.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "document/BDTabDati.h"
#include "document/CaricaSalvaCartella.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/DefTabStampa.h"
#include "document/LetturaRecordVecchi.h"
#include "document/QulCartella.h"
#include "document/TipoDato.h"
#include "document/TipoFileParsecVer2.h"
#include "document/TipoVisteList.h"
#include "foundation/Progress.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/TipoFileParsec.h"
#include "shell/StringIds.h"

namespace {

// The same number stands for different groups depending on where it occurs: 1102 is the file group
// and, inside a table, a row list; 1103 the properties and a row; 1110 the unit record and a
// column's data type; 1111 a table and a view's page setup. A key means something only at the
// level of its parent group.
constexpr int kFileGroup = 1102;
constexpr int kPropertiesGroup = 1103;
constexpr int kReservedGroup = 1115;
constexpr int kTableGroup = 1111;
constexpr int kUnitGroup = 1110;
constexpr int kRowListGroup = 1102;
constexpr int kRowGroup = 1103;
constexpr int kViewsGroup = 1106;
constexpr int kViewGroup = 1104;
constexpr int kColumnGroup = 1105;
constexpr int kDataTypeGroup = 1110;
constexpr int kPageSetupGroup = 1111;
// ReadFile succeeds only when it meets this record among the file group's members.
constexpr int kEndRecord = 9999;
// List kinds as stored in 4.00 files; a 3.00 list is told by its position instead.
constexpr int kRowsKind = 1;
constexpr int kMemorizedKind = 2;

bool Flag(const ContCampo& payload, int key) { return payload.GetFieldInt(key) != 0; }

// Reads the file group of a 3.00 or 4.00 file into the loader's document. ReadFile walks the top
// level and hands each group to a method built on ReadGroup. Each of these starts on the group's
// own record and returns with the record after the group current, so a caller must not call Next()
// again. The object holds references only, so the loader, its record file and its document must
// outlive it.
class OldGroups {
 public:
  // Both pointers are dereferenced at once, so the caller must have checked them for null, as
  // ReadOldFileGroup does. Any version other than 400 is read as 3.00.
  OldGroups(CaricaSalvaCartella& loader, int version)
      : m_loader(loader), m_file(*loader.GetRecordFile()), m_document(*loader.GetDocument()),
        m_v3(version != 400) {}

  bool ReadFile(const std::function<bool()>& checkPassword);

 private:
  bool Next() { return m_file.ReadRecord(); }
  int Level() const { return m_file.GetCurrentLevel(); }
  int Key() const { return m_file.GetCurrentKey(); }
  const ContCampo& Payload() const { return m_file.GetCurrentPayload(); }
  // The status bar follows the file position: at each table and every
  // kProgressRowStep rows, as when a current file is read.
  void ShowPosition() {
    GetProgress().SetPosition(static_cast<int>(std::min<int64_t>(m_file.Tell(), INT_MAX)));
  }
  // From a group record to its first member; level -1: no members (the
  // record after the group record is current).
  bool Enter(int& level) {
    // The group's level has to be noted before Next() replaces the current record. Example: from a
    // group at level 2, a next record at level 3 gives 3; a next record at level 2 gives -1 and is
    // left for the caller.
    const int groupLevel = Level();
    if (!Next()) return false;
    level = Level() > groupLevel ? Level() : -1;
    return true;
  }
  // Reads the members of the group whose record is current: nested(key)
  // reads a group of the members' level that it knows and answers 1 (-1 when
  // that read failed, 0 for any other record, which record gets).
  bool ReadGroup(const std::function<int(int key)>& nested,
                 const std::function<bool(int key, const ContCampo& payload)>& record) {
    int level = 0;
    if (!Enter(level)) return false;
    // The test for -1 is needed because every real level is at least -1: without it, an empty
    // group would run on through the records that follow it.
    while (level >= 0 && Level() >= level) {
      if (Level() == level) {
        // A group that nested has read is already behind us, so the loop goes on without Next(). A
        // nested group it does not know goes to record like a plain record, and its deeper records
        // are then skipped by the level test.
        const int read = nested ? nested(Key()) : 0;
        if (read < 0) return false;
        if (read > 0) continue;
        if (record && !record(Key(), Payload())) return false;
      }
      if (!Next()) return false;
    }
    return true;
  }
  bool ReadProperties(const std::function<bool()>& checkPassword);
  bool ReadTable(BDTabDati& table);
  bool ReadUnitRecord(BDTabDati& table);
  bool ReadRowList(BDTabDati& table, int& listsRead);
  bool ReadRow(Riga& row);
  bool ReadViews(TipoVisteList& views);
  bool ReadView(ColonnaList& view);
  bool ReadColumn(Colonna& column);
  bool ReadPageSetup(DefTabStampa& setup);

  CaricaSalvaCartella& m_loader;
  TipoFileParsec& m_file;
  QulCartella& m_document;
  bool m_v3;
};

// Returns true only at the end record, which is left current. Running out of records, leaving the
// group early or a failed nested read gives false, with the tables added so far still in the
// document.
bool OldGroups::ReadFile(const std::function<bool()>& checkPassword) {
  if (Key() != kFileGroup) return false;
  int level = 0;
  // Unlike the nested groups, the file group may not be empty: without members there is no end
  // record either.
  if (!Enter(level) || level < 0) return false;
  for (;;) {
    if (Level() < level) return false;  // the group closed without its end record
    if (Level() > level) {
      if (!Next()) return false;
      continue;
    }
    switch (Key()) {
      case kEndRecord:
        return true;
      case 1:
        m_document.SetFirstTableId(Payload().GetFieldInt(1));
        break;
      case kPropertiesGroup:
        if (!ReadProperties(checkPassword)) return false;
        continue;
      case kReservedGroup:
        // With no handlers every record of the group is passed over, and reading goes on behind
        // it.
        if (!ReadGroup(nullptr, nullptr)) return false;
        continue;
      case kTableGroup: {
        // The id 0 is provisional; ReadUnitRecord sets the real one. The table is therefore read
        // in full before AddUnit sees it.
        auto table = std::make_unique<BDTabDati>(&m_document, 0);
        if (!ReadTable(*table)) return false;
        // The plain pointer is taken before the move, which leaves table empty; from AddUnit on,
        // the document owns the object.
        BDTabDati* added = table.get();
        if (!m_document.AddUnit(std::move(table))) return false;
        if (!m_v3 && added->GetId() == QulDataUnit::kSettingsTableId) m_document.SetSettingsTable(added);
        continue;
      }
      default:
        break;
    }
    if (!Next()) return false;
  }
}

bool OldGroups::ReadProperties(const std::function<bool()>& checkPassword) {
  return ReadGroup(nullptr, [&](int key, const ContCampo& payload) {
    if (key >= 10 && key <= 19) {
      // Keys 10 to 19 map to slots 0 to 9, so record 13 goes to slot 3.
      m_loader.GetScratchFields(key - 10) = payload;  // the kept records
      return true;
    }
    if (key != 1) return true;
    DatiCartella& properties = m_document.GetProperties();
    properties.Intestazione1 = payload.GetField(10);
    properties.Intestazione2 = payload.GetField(11);
    properties.DecimaliImporto = payload.GetFieldInt(20);
    properties.PW = payload.GetField(21);
    // What 3.00 kept as its report style is not known: the default style.
    // (Its field 21 is the password, not a style.)
    properties.StileDefault = m_v3 ? 0 : payload.GetFieldInt(25);
    // A 4.00 record is done here; the window placement and the password check below are for 3.00.
    if (!m_v3) return true;
    static const char16_t* const kPlacementKeys[] = {u"PosLeft", u"PosTop", u"PosRight", u"PosBottom",
                                                     u"IsMaximized"};
    for (int i = 0; i < 5; ++i) {
      // Fields 40 to 44 follow the order of kPlacementKeys: 40 is PosLeft, 43 PosBottom and 44
      // IsMaximized.
      m_loader.GetScratchRows().SetValue(payload.GetField(40 + i), CStringW(u"MAINWINDOW"), CStringW(u"PLACEMENT"),
                                         CStringW(kPlacementKeys[i]));
    }
    // The callback gets no arguments, so PW has to be in the document's properties before this
    // call. A false answer ends the whole read; with no callback the read goes on.
    return !checkPassword || checkPassword();
  });
}

bool OldGroups::ReadTable(BDTabDati& table) {
  // Counts the row lists across the calls of ReadRowList, because in 3.00 only their order tells
  // them apart.
  int listsRead = 0;
  const bool read = ReadGroup(
      [&](int key) {
        switch (key) {
          case kUnitGroup:
            return ReadUnitRecord(table) ? 1 : -1;
          case kRowListGroup:
            return ReadRowList(table, listsRead) ? 1 : -1;
          case kViewsGroup:
            table.GetViews().RemoveAllViews();
            return ReadViews(table.GetViews()) ? 1 : -1;
          default:
            return 0;
        }
      },
      [&](int key, const ContCampo& payload) {
        if (key == 1) {
          table.SetKeyColumn(payload.GetFieldInt(1));
          table.SetProtected(Flag(payload, 2));
        }
        return true;
      });
  if (!read) return false;
  // A table the file holds stays in the file: a header whose flags say
  // neither rows nor structure are saved (a damaged byte) would leave it
  // out of every save, and a saved file without a table its kind needs
  // does not open.
  if (!table.IsSaved() && !table.HasKindFlag()) table.SetKindFlag(true);
  table.RebuildKeyIndexes(true);
  return true;
}

// A 3.00 table keeps the XML name it already has. Field 10 sets both saved and shown, the same
// link between the two that the reader of current files makes.
bool OldGroups::ReadUnitRecord(BDTabDati& table) {
  ShowPosition();
  return ReadGroup(nullptr, [&](int key, const ContCampo& payload) {
    if (key != 1) return true;
    table.SetId(payload.GetFieldInt(1));
    table.SetName(payload.GetField(2));
    if (!m_v3) table.SetXmlName(payload.GetField(3));
    table.SetSaved(Flag(payload, 10));
    table.SetShown(Flag(payload, 10));
    table.SetKindFlag(Flag(payload, 11));
    table.SetStructureGroupId(payload.GetFieldInt(21));
    table.SetSourceTableId(payload.GetFieldInt(22));
    table.SetMemorizedSourceId(payload.GetFieldInt(23));
    table.SetDisplayGroup(payload.GetFieldInt(24));
    return true;
  });
}

bool OldGroups::ReadRowList(BDTabDati& table, int& listsRead) {
  // The rows are collected in a local list first: in 4.00 the list's kind comes from a record
  // inside the group, so the target is chosen only after the whole group is read.
  RigaList list;
  const bool read = ReadGroup(
      [&](int key) {
        if (key != kRowGroup) return 0;
        // The count is taken before the row is added, so the position is shown at the first row
        // and then after each full kProgressRowStep rows.
        if (list.GetCount() % CaricaSalvaCartella::kProgressRowStep == 0) ShowPosition();
        auto row = std::make_unique<Riga>();
        if (!ReadRow(*row)) return -1;
        list.AppendOwnedRow(std::move(row));
        return 1;
      },
      [&](int key, const ContCampo& payload) {
        if (key == 1 && !m_v3) {
          list.SetRowIdCounter(payload.GetFieldInt(2));
          list.SetListKind(payload.GetFieldInt(3));
        }
        return true;
      });
  if (!read) return false;
  RigaList* target = nullptr;
  if (m_v3) {
    // In 3.00 the first list holds the memorized texts and the second the rows; any further list
    // is read but dropped. A 4.00 list of another kind is dropped as well.
    target = listsRead == 0 ? &table.GetMemorizedTexts() : listsRead == 1 ? &table.GetRows() : nullptr;
  } else if (list.GetListKind() == kRowsKind) {
    target = &table.GetRows();
  } else if (list.GetListKind() == kMemorizedKind) {
    target = &table.GetMemorizedTexts();
  }
  ++listsRead;
  if (target != nullptr) {
    // Noted before Assign and put back after it, because the list read from a 3.00 file was never
    // given a kind.
    const int32_t kind = target->GetListKind();
    // The counter stays above every row id read.
    int32_t counter = list.GetRowIdCounter();
    // Example: a stored counter of 5 with row ids 3 and 9 becomes 9. For 3.00 no counter is read,
    // so the row ids decide.
    for (const auto& row : list) counter = std::max(counter, row->rowId);
    list.SetRowIdCounter(counter);
    target->Assign(list);
    target->SetListKind(kind);
  }
  return true;
}

bool OldGroups::ReadRow(Riga& row) {
  return ReadGroup(nullptr, [&](int key, const ContCampo& payload) {
    if (key == 1) {
      row.attribute1 = payload.GetFieldInt(1);
      row.attribute2 = payload.GetFieldInt(2);
      int protection = payload.GetFieldInt(3);
      // A 3.00 row marked as locked becomes unprotected. The next line does the same in both
      // versions for values outside the range from kNotProtected to kLocked, so the row never gets
      // an unknown protection.
      if (m_v3 && protection == Riga::kLocked) protection = Riga::kNotProtected;
      if (protection < Riga::kNotProtected || protection > Riga::kLocked) protection = Riga::kNotProtected;
      row.protection = protection;
      row.newPage = Flag(payload, 4);
      // 3.00 stores a style code of its own that has to be translated; 4.00 stores the style as it
      // is used here.
      row.textStyle = m_v3 ? LettoreVersione2::StyleFromOldCode(payload.GetFieldInt(5)) : payload.GetFieldInt(5);
      row.rowId = payload.GetFieldInt(6);
      row.SetMessageLevel(payload.GetFieldInt(7));
      if (!m_v3) row.attribute3 = payload.GetFieldInt(8);
    } else if (key == 2) {
      row.values = payload;
    } else if (key == 3) {
      row.enteredTexts = payload;
    }
    return true;
  });
}

bool OldGroups::ReadViews(TipoVisteList& views) {
  return ReadGroup(
      [&](int key) {
        if (key != kViewGroup) return 0;
        ColonnaList view;
        if (!ReadView(view)) return -1;
        views.SetView(view);
        return 1;
      },
      [&](int key, const ContCampo& payload) {
        if (key == 1) {
          // The current view follows its view's new id.
          views.SetCurrentViewId(old_records::MoveViewId(payload.GetFieldInt(1)));
          if (!m_v3) views.SetDisplayMode(payload.GetFieldInt(2));
        }
        return true;
      });
}

bool OldGroups::ReadView(ColonnaList& view) {
  return ReadGroup(
      [&](int key) {
        if (key == kColumnGroup) {
          Colonna column;
          if (!ReadColumn(column)) return -1;
          view.AddColumn(column);  // a repeated id is left out
          return 1;
        }
        if (key == kPageSetupGroup) return ReadPageSetup(view.GetPageSetup()) ? 1 : -1;
        return 0;
      },
      [&](int key, const ContCampo& payload) {
        if (key == 1) {
          view.SetNameAsIs(payload.GetField(1));
          // The same mapping as for the current view's id in ReadViews; both must change together,
          // or the current view would point to an id that no view has.
          view.SetViewId(old_records::MoveViewId(payload.GetFieldInt(2)));
          // The stored flag has the opposite sense: 0 means shown, any other value hidden. A 3.00
          // view keeps the state it was created with.
          if (!m_v3) view.SetShown(payload.GetFieldInt(3) == 0);
        }
        return true;
      });
}

bool OldGroups::ReadColumn(Colonna& column) {
  return ReadGroup(
      [&](int key) {
        if (key != kDataTypeGroup) return 0;
        // The data type group is read in place, and its result is turned into the answers
        // ReadGroup expects: 1 when read, -1 when failed.
        return ReadGroup(nullptr, [&column](int typeKey, const ContCampo& payload) {
                 if (typeKey == 1) old_records::ReadDataTypeRecord(payload, column.GetTipoDato());
                 return true;
               })
                   ? 1
                   : -1;
      },
      [&](int key, const ContCampo& payload) {
        // Records other than 1 are passed over as success. When ReadColumnRecord returns false,
        // the failure goes up through view and table and ends the whole read.
        return key != 1 || old_records::ReadColumnRecord(payload, column, m_v3, !m_v3);
      });
}

bool OldGroups::ReadPageSetup(DefTabStampa& setup) {
  return ReadGroup(nullptr, [&setup](int key, const ContCampo& payload) {
    old_records::ReadPageSetupRecord(key, payload, setup, true);
    return true;
  });
}

}  // namespace

bool ReadOldFileGroup(CaricaSalvaCartella& loader, int version, const std::function<bool()>& checkPassword) {
  if (loader.GetDocument() == nullptr || loader.GetRecordFile() == nullptr) return false;
  OldGroups reader(loader, version);
  // A level of its own, so that the status bar says the file is converted
  // while the old groups are read; the loader's level spans the same bytes.
  BeginProgress(static_cast<int>(std::min<int64_t>(loader.GetRecordFile()->GetLength(), INT_MAX)),
                StringIds::kConvertingFile);
  // The result is kept so that EndProgress runs after a failed read too; ReadFile has many early
  // returns, and each BeginProgress needs its EndProgress.
  const bool read = reader.ReadFile(checkPassword);
  EndProgress();
  return read;
}

// The file group of versions 3.00 and 4.00 (see the header).

#include "document/CaricaVersioniPrecedenti.h"

#include <memory>

#include "document/BDTabDati.h"
#include "document/CaricaSalvaCartella.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/DefTabStampa.h"
#include "document/QulCartella.h"
#include "document/TipoDato.h"
#include "document/TipoFileParsecVer2.h"
#include "document/TipoVisteList.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/TipoFileParsec.h"

namespace {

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
constexpr int kEndRecord = 9999;
constexpr int kMaxColumnId = 8191;
constexpr int kRowsKind = 1;
constexpr int kMemorizedKind = 2;

bool Flag(const ContCampo& payload, int key) { return payload.GetFieldInt(key) != 0; }

class OldGroups {
 public:
  OldGroups(CaricaSalvaCartella& loader, int version)
      : m_loader(loader), m_file(*loader.GetRecordFile()), m_document(*loader.GetDocument()),
        m_v3(version != 400) {}

  bool ReadFile(const std::function<bool()>& checkPassword);

 private:
  bool Next() { return m_file.ReadRecord(); }
  int Level() const { return m_file.GetCurrentLevel(); }
  int Key() const { return m_file.GetCurrentKey(); }
  const ContCampo& Payload() const { return m_file.GetCurrentPayload(); }
  // From a group record to its first member; level -1: no members (the
  // record after the group record is current).
  bool Enter(int& level) {
    const int groupLevel = Level();
    if (!Next()) return false;
    level = Level() > groupLevel ? Level() : -1;
    return true;
  }
  bool SkipGroup() {
    int level = 0;
    if (!Enter(level)) return false;
    while (level >= 0 && Level() >= level) {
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
  bool ReadDataType(TipoDato& type);
  bool ReadPageSetup(DefTabStampa& setup);

  CaricaSalvaCartella& m_loader;
  TipoFileParsec& m_file;
  QulCartella& m_document;
  bool m_v3;
};

bool OldGroups::ReadFile(const std::function<bool()>& checkPassword) {
  if (Key() != kFileGroup) return false;
  int level = 0;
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
        if (!SkipGroup()) return false;
        continue;
      case kTableGroup: {
        auto table = std::make_unique<BDTabDati>(&m_document, 0);
        if (!ReadTable(*table)) return false;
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
  int level = 0;
  if (!Enter(level)) return false;
  while (level >= 0 && Level() >= level) {
    if (Level() == level) {
      const int key = Key();
      const ContCampo& payload = Payload();
      if (key == 1) {
        DatiCartella& properties = m_document.GetProperties();
        properties.Intestazione1 = payload.GetField(10);
        properties.Intestazione2 = payload.GetField(11);
        properties.DecimaliImporto = payload.GetFieldInt(20);
        properties.PW = payload.GetField(21);
        // What 3.00 kept as its report style is not known: the default
        // style. (Its field 21 is the password, not a style.)
        properties.StileDefault = m_v3 ? 0 : payload.GetFieldInt(25);
        if (m_v3) {
          static const char16_t* const kPlacementKeys[] = {u"PosLeft", u"PosTop", u"PosRight", u"PosBottom",
                                                           u"IsMaximized"};
          for (int i = 0; i < 5; ++i) {
            m_loader.GetScratchRows().SetValue(payload.GetField(40 + i), CStringW(u"MAINWINDOW"),
                                               CStringW(u"PLACEMENT"), CStringW(kPlacementKeys[i]));
          }
          if (checkPassword && !checkPassword()) return false;
        }
      } else if (key >= 10 && key <= 19) {
        m_loader.GetScratchFields(key - 10) = payload;
      }
    }
    if (!Next()) return false;
  }
  return true;
}

bool OldGroups::ReadTable(BDTabDati& table) {
  int level = 0;
  if (!Enter(level)) return false;
  int listsRead = 0;
  while (level >= 0 && Level() >= level) {
    if (Level() == level) {
      switch (Key()) {
        case kUnitGroup:
          if (!ReadUnitRecord(table)) return false;
          continue;
        case kRowListGroup:
          if (!ReadRowList(table, listsRead)) return false;
          continue;
        case kViewsGroup:
          table.GetViews().RemoveAllViews();
          if (!ReadViews(table.GetViews())) return false;
          continue;
        case 1:
          table.SetKeyColumn(Payload().GetFieldInt(1));
          table.SetProtected(Flag(Payload(), 2));
          break;
        default:
          break;
      }
    }
    if (!Next()) return false;
  }
  table.RebuildKeyIndexes(true);
  return true;
}

bool OldGroups::ReadUnitRecord(BDTabDati& table) {
  int level = 0;
  if (!Enter(level)) return false;
  while (level >= 0 && Level() >= level) {
    if (Level() == level && Key() == 1) {
      const ContCampo& payload = Payload();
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
    }
    if (!Next()) return false;
  }
  return true;
}

bool OldGroups::ReadRowList(BDTabDati& table, int& listsRead) {
  RigaList list;
  int level = 0;
  if (!Enter(level)) return false;
  while (level >= 0 && Level() >= level) {
    if (Level() == level && Key() == kRowGroup) {
      auto row = std::make_unique<Riga>();
      if (!ReadRow(*row)) return false;
      list.AppendOwnedRow(std::move(row));
      continue;
    }
    if (Level() == level && Key() == 1 && !m_v3) {
      list.SetRowIdCounter(Payload().GetFieldInt(2));
      list.SetListKind(Payload().GetFieldInt(3));
    }
    if (!Next()) return false;
  }
  RigaList* target = nullptr;
  if (m_v3) {
    target = listsRead == 0 ? &table.GetMemorizedTexts() : listsRead == 1 ? &table.GetRows() : nullptr;
  } else if (list.GetListKind() == kRowsKind) {
    target = &table.GetRows();
  } else if (list.GetListKind() == kMemorizedKind) {
    target = &table.GetMemorizedTexts();
  }
  ++listsRead;
  if (target != nullptr) {
    const int32_t kind = target->GetListKind();
    int32_t counter = list.GetRowIdCounter();
    for (const auto& row : list) {
      if (row->rowId > counter) counter = row->rowId;
    }
    list.SetRowIdCounter(counter);
    target->Assign(list);
    target->SetListKind(kind);
  }
  return true;
}

bool OldGroups::ReadRow(Riga& row) {
  int level = 0;
  if (!Enter(level)) return false;
  while (level >= 0 && Level() >= level) {
    if (Level() == level) {
      const ContCampo& payload = Payload();
      switch (Key()) {
        case 1: {
          row.attribute1 = payload.GetFieldInt(1);
          row.attribute2 = payload.GetFieldInt(2);
          int protection = payload.GetFieldInt(3);
          if (m_v3 && protection == Riga::kLocked) protection = Riga::kNotProtected;
          if (protection < Riga::kNotProtected || protection > Riga::kLocked) protection = Riga::kNotProtected;
          row.protection = protection;
          row.newPage = Flag(payload, 4);
          row.textStyle = m_v3 ? LettoreVersione2::StyleFromOldCode(payload.GetFieldInt(5)) : payload.GetFieldInt(5);
          row.rowId = payload.GetFieldInt(6);
          row.SetMessageLevel(payload.GetFieldInt(7));
          if (!m_v3) row.attribute3 = payload.GetFieldInt(8);
          break;
        }
        case 2:
          row.values = payload;
          break;
        case 3:
          row.enteredTexts = payload;
          break;
        default:
          break;
      }
    }
    if (!Next()) return false;
  }
  return true;
}

bool OldGroups::ReadViews(TipoVisteList& views) {
  int level = 0;
  if (!Enter(level)) return false;
  while (level >= 0 && Level() >= level) {
    if (Level() == level && Key() == kViewGroup) {
      ColonnaList view;
      if (!ReadView(view)) return false;
      views.SetView(view);
      continue;
    }
    if (Level() == level && Key() == 1) {
      // The current view follows its view's new id.
      int current = Payload().GetFieldInt(1);
      if (current >= 2 && current <= 29) current += 10;
      views.SetCurrentViewId(current);
      if (!m_v3) views.SetDisplayMode(Payload().GetFieldInt(2));
    }
    if (!Next()) return false;
  }
  return true;
}

bool OldGroups::ReadView(ColonnaList& view) {
  int level = 0;
  if (!Enter(level)) return false;
  while (level >= 0 && Level() >= level) {
    if (Level() == level && Key() == kColumnGroup) {
      Colonna column;
      if (!ReadColumn(column)) return false;
      view.AddColumn(column);  // a repeated id is left out
      continue;
    }
    if (Level() == level && Key() == kPageSetupGroup) {
      if (!ReadPageSetup(view.GetPageSetup())) return false;
      continue;
    }
    if (Level() == level && Key() == 1) {
      view.SetNameAsIs(Payload().GetField(1));
      int id = Payload().GetFieldInt(2);
      if (id >= 2 && id <= 29) id += 10;
      view.SetViewId(id);
      if (!m_v3) view.SetShown(Payload().GetFieldInt(3) == 0);
    }
    if (!Next()) return false;
  }
  return true;
}

bool OldGroups::ReadColumn(Colonna& column) {
  int level = 0;
  if (!Enter(level)) return false;
  while (level >= 0 && Level() >= level) {
    if (Level() == level && Key() == kDataTypeGroup) {
      if (!ReadDataType(column.GetTipoDato())) return false;
      continue;
    }
    if (Level() == level && Key() == 1) {
      const ContCampo& payload = Payload();
      column.SetNameAsIs(payload.GetField(1));
      column.SetHeader1(payload.GetField(2));
      column.SetDescription(payload.GetField(3));
      column.SetFormat(payload.GetField(4));
      column.SetAlignment(payload.GetFieldInt(5));
      column.SetSystem(Flag(payload, 6));
      column.SetSystemProtected(Flag(payload, 7));
      column.SetWidthPx(payload.GetFieldInt(8));
      column.SetWidth(payload.GetFieldInt(9));
      int id = payload.GetFieldInt(10);
      if (m_v3 && id > 127) id += 384;
      if (id < 0 || id > kMaxColumnId) return false;
      column.SetColumnId(id);
      column.SetProtected(Flag(payload, 11));
      column.SetVisible(Flag(payload, 12));
      column.SetWrapText(Flag(payload, 13));
      column.SetStyle(payload.GetFieldInt(14));
      column.SetHeader2(payload.GetField(15));
      if (!m_v3) column.SetIdAsIs(payload.GetField(16));
    }
    if (!Next()) return false;
  }
  return true;
}

bool OldGroups::ReadDataType(TipoDato& type) {
  int level = 0;
  if (!Enter(level)) return false;
  while (level >= 0 && Level() >= level) {
    if (Level() == level && Key() == 1) {
      const ContCampo& payload = Payload();
      type.SetMinValue(payload.GetField(1));
      type.SetMaxValue(payload.GetField(2));
      type.SetType(payload.GetFieldInt(3));
      type.SetMaxLength(payload.GetFieldInt(4));
      type.SetMinLength(payload.GetFieldInt(5));
      type.SetDecimals(payload.GetFieldInt(6));
      type.SetUpperCase(Flag(payload, 7));
    }
    if (!Next()) return false;
  }
  return true;
}

bool OldGroups::ReadPageSetup(DefTabStampa& setup) {
  int level = 0;
  if (!Enter(level)) return false;
  while (level >= 0 && Level() >= level) {
    if (Level() == level) {
      const ContCampo& payload = Payload();
      switch (Key()) {
        case 1:
          for (int i = 0; i < 3; ++i) setup.SetLeadingValue(i, payload.GetFieldInt(i + 1));
          setup.SetLandscape(Flag(payload, 4));
          setup.SetValueAfterZoom(payload.GetFieldInt(5));
          setup.SetZoom(payload.GetFieldInt(6));
          break;
        case 2:
          for (int i = 0; i < DefTabStampa::kMarginCount; ++i) setup.SetMargin(i, payload.GetFieldInt(i + 1));
          break;
        case 3:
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
    if (!Next()) return false;
  }
  return true;
}

}  // namespace

bool ReadOldFileGroup(CaricaSalvaCartella& loader, int version, const std::function<bool()>& checkPassword) {
  if (loader.GetDocument() == nullptr || loader.GetRecordFile() == nullptr) return false;
  OldGroups reader(loader, version);
  return reader.ReadFile(checkPassword);
}

// TipoFileParsecVer2: the version-2 record file and the reader of its groups.

#include "document/TipoFileParsecVer2.h"

#include <memory>

#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/DefTabStampa.h"
#include "document/QulCartella.h"
#include "document/TipoDato.h"
#include "document/TipoVisteList.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/TextStyleFlags.h"

namespace {

int16_t Le16(const unsigned char* bytes) {
  return static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)));
}

bool Flag(const ContCampo& payload, int key) { return payload.GetFieldInt(key) != 0; }

}  // namespace

// --- The record file ---

TipoFileParsecVer2::TipoFileParsecVer2(const CStringWBase& path) : TipoFile(path) {}

bool TipoFileParsecVer2::OpenForReading() {
  m_inverting = false;
  if (!Open(kModeRead, false)) return false;
  m_size = GetLength();
  return m_size >= 0;
}

bool TipoFileParsecVer2::ReadRecord() {
  for (;;) {
    m_payload.Empty();
    m_key = 0;
    m_level = 0;
    m_length = 0;
    unsigned char header[kHeaderBytes];
    if (!IsOpen() || m_size - Tell() < kHeaderBytes || !Read(header, 1, kHeaderBytes)) return false;
    const int key = Le16(header);
    const int level = Le16(header + 2);
    const int length = Le16(header + 4);
    if (level < 0 || level > kMaxLevel) return false;
    if (length > 0) {
      if (m_size - Tell() < length) return false;  // the payload would pass the end
      m_bytes.resize(static_cast<size_t>(length));
      if (!Read(m_bytes.data(), 1, m_bytes.size())) return false;
    }
    if (key == kComplementOn) {
      m_inverting = true;
      continue;
    }
    if (key == kComplementOff) {
      m_inverting = false;
      continue;
    }
    m_key = key;
    m_level = level;
    m_length = length;
    if (length > 0) {
      if (m_inverting) {
        for (char& byte : m_bytes) {
          if (byte == 0) break;
          byte = static_cast<char>(~static_cast<unsigned char>(byte));
        }
      }
      m_payload.FromLegacyText(m_bytes.data(), static_cast<uint32_t>(length));
    }
    return true;
  }
}

// --- The groups ---

int32_t LettoreVersione2::StyleFromOldCode(int code) {
  switch (code) {
    case 1: return MakeTextStyle(0, true, false);
    case 2: return MakeTextStyle(0, false, true);
    case 3: return MakeTextStyle(120, false, false);
    case 4: return MakeTextStyle(120, true, false);
    case 5: return MakeTextStyle(120, false, true);
    case 6: return MakeTextStyle(140, false, false);
    case 7: return MakeTextStyle(140, true, false);
    case 8: return MakeTextStyle(140, false, true);
    case 9: return MakeTextStyle(80, false, false);
    case 10: return MakeTextStyle(80, true, false);
    case 11: return MakeTextStyle(80, false, true);
    default: return 0;
  }
}

bool LettoreVersione2::Next() { return m_file.ReadRecord(); }

bool LettoreVersione2::Enter(int& level) {
  const int groupLevel = Level();
  if (!Next()) return false;
  level = Level() > groupLevel ? Level() : -1;
  return true;
}

bool LettoreVersione2::SkipGroup() {
  int level = 0;
  if (!Enter(level)) return false;
  if (level < 0) return true;
  while (Level() >= level) {
    if (!Next()) return false;
  }
  return true;
}

bool LettoreVersione2::ReadKind(DatiFileVersione2& data) {
  if (!Next() || Key() != kKindGroup || Level() != 0) return false;
  int level = 0;
  if (!Enter(level)) return false;
  bool found = false;
  if (level >= 0) {
    while (Level() >= level) {
      if (Level() == level && Key() == 1) {
        data.oldGroup = Payload().GetFieldInt(1);
        data.oldKind = Payload().GetFieldInt(2);
        found = true;
      }
      if (!Next()) return false;
    }
  }
  return found;
}

bool LettoreVersione2::ReadContents(QulCartella& document, DatiFileVersione2& data,
                                    const std::function<bool(const CStringW&)>& password) {
  // ReadKind left the first record after the kind group current.
  for (;;) {
    if (Key() == kEndRecord) return true;
    if (Key() == kSettingsGroup) {
      if (!ReadSettingsGroup(document, data, password)) return false;
      continue;
    }
    if (!Next()) return false;  // a file without its end record fails here
  }
}

bool LettoreVersione2::ReadSettingsGroup(QulCartella& document, DatiFileVersione2& data,
                                         const std::function<bool(const CStringW&)>& password) {
  int level = 0;
  if (!Enter(level)) return false;
  if (level < 0) return true;
  while (Level() >= level) {
    if (Level() == level && Key() == kFileGroup) {
      if (!ReadFileGroup(document, data, password)) return false;
      continue;
    }
    if (Level() == level && Key() == 1) data.oldSettings = Payload();
    if (!Next()) return false;
  }
  return true;
}

bool LettoreVersione2::ReadFileGroup(QulCartella& document, DatiFileVersione2& data,
                                     const std::function<bool(const CStringW&)>& password) {
  int level = 0;
  if (!Enter(level)) return false;
  if (level < 0) return true;
  while (Level() >= level) {
    if (Level() == level) {
      if (Key() == kTableGroup) {
        if (!ReadTable(document, data)) return false;
        continue;
      }
      if (Key() == kPageSetupGroup) {
        DefTabStampa setup;
        if (!ReadPageSetup(setup, &data)) return false;
        continue;
      }
      if (Key() == 4) {
        data.password = Payload().GetField(1);
        if (password && !password(data.password)) return false;
      } else if (Key() == 5) {
        data.decimals = Payload().GetFieldInt(1);
      }
    }
    if (!Next()) return false;
  }
  return true;
}

bool LettoreVersione2::ReadTable(QulCartella& document, DatiFileVersione2& data) {
  auto table = std::make_unique<BDTabDati>(&document, 0);
  int level = 0;
  if (!Enter(level)) return false;
  bool hasContents = false;
  if (level >= 0) {
    while (Level() >= level) {
      if (Level() == level && Key() == kContentsGroup) {
        if (!ReadContentsGroup(*table)) return false;
        hasContents = true;
        continue;
      }
      if (Level() == level && Key() == 1) table->SetId(Payload().GetFieldInt(1));
      if (!Next()) return false;
    }
  }
  const int id = table->GetId();
  // A table without an id or contents, or a second one with the same id,
  // holds nothing the conversion could place.
  if (!hasContents || id <= 0 || document.GetTable(id) != nullptr) return true;
  table->SetShown(true);
  table->SetSaved(true);
  table->SetDisplayGroup(id);
  table->RebuildKeyIndexes(true);
  if (data.firstTableId == 0) data.firstTableId = id;
  return document.AddUnit(std::move(table));
}

bool LettoreVersione2::ReadContentsGroup(BDTabDati& table) {
  int level = 0;
  if (!Enter(level)) return false;
  int rowLists = 0;
  if (level >= 0) {
    while (Level() >= level) {
      if (Level() == level && Key() == kRowListGroup) {
        RigaList* list = rowLists == 0   ? &table.GetMemorizedTexts()
                         : rowLists == 1 ? &table.GetRows()
                                         : nullptr;
        ++rowLists;
        if (!ReadRowList(list)) return false;
        continue;
      }
      if (Level() == level && Key() == kViewsGroup) {
        table.GetViews().RemoveAllViews();
        if (!ReadViews(table.GetViews())) return false;
        continue;
      }
      if (!Next()) return false;
    }
  }
  return rowLists != 1;  // memorized texts without rows: a damaged table
}

bool LettoreVersione2::ReadRowList(RigaList* list) {
  if (list != nullptr) list->RemoveAll();
  int level = 0;
  if (!Enter(level)) return false;
  if (level < 0) return true;
  while (Level() >= level) {
    if (Level() != level || Key() != kRowGroup) {
      if (!Next()) return false;
      continue;
    }
    Riga row;
    int rowLevel = 0;
    if (!Enter(rowLevel)) return false;
    if (rowLevel >= 0) {
      while (Level() >= rowLevel) {
        if (Level() == rowLevel && Key() == 1) {
          const ContCampo& head = Payload();
          row.attribute1 = head.GetFieldInt(1);
          row.attribute2 = head.GetFieldInt(2);
          const int protection = head.GetFieldInt(3);
          row.protection = protection == Riga::kProtected ? Riga::kProtected : Riga::kNotProtected;
          row.newPage = Flag(head, 4);
          row.textStyle = StyleFromOldCode(head.GetFieldInt(5));
        } else if (Level() == rowLevel && Key() == 2) {
          row.values = Payload();
        }
        if (!Next()) return false;
      }
    }
    if (list != nullptr) list->AppendRow(row, true);
  }
  return true;
}

bool LettoreVersione2::ReadViews(TipoVisteList& views) {
  int level = 0;
  if (!Enter(level)) return false;
  if (level < 0) return true;
  while (Level() >= level) {
    if (Level() == level && Key() == kViewGroup) {
      ColonnaList view;
      if (!ReadView(view)) return false;
      views.SetView(view);
      continue;
    }
    if (!Next()) return false;
  }
  return true;
}

bool LettoreVersione2::ReadView(ColonnaList& view) {
  int level = 0;
  if (!Enter(level)) return false;
  if (level < 0) return true;
  while (Level() >= level) {
    if (Level() == level && Key() == kColumnGroup) {
      Colonna column;
      if (!ReadColumn(column)) return false;
      view.AddColumn(column);  // a repeated id is left out
      continue;
    }
    if (Level() == level && Key() == kPageSetupGroup) {
      if (!ReadPageSetup(view.GetPageSetup(), nullptr)) return false;
      continue;
    }
    if (Level() == level && Key() == 1) {
      view.SetNameAsIs(Payload().GetField(1));
      int id = Payload().GetFieldInt(2);
      if (id >= 2 && id <= 29) id += 10;
      view.SetViewId(id);
    }
    if (!Next()) return false;
  }
  return true;
}

bool LettoreVersione2::ReadColumn(Colonna& column) {
  int level = 0;
  if (!Enter(level)) return false;
  if (level < 0) return true;
  while (Level() >= level) {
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
      if (id > 127) id += 384;
      if (id < 0 || id > kMaxColumnId) return false;
      column.SetColumnId(id);
      column.SetProtected(Flag(payload, 11));
      column.SetVisible(Flag(payload, 12));
      column.SetWrapText(Flag(payload, 13));
    }
    if (!Next()) return false;
  }
  return true;
}

bool LettoreVersione2::ReadDataType(TipoDato& type) {
  int level = 0;
  if (!Enter(level)) return false;
  if (level < 0) return true;
  while (Level() >= level) {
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

bool LettoreVersione2::ReadPageSetup(DefTabStampa& setup, DatiFileVersione2* headings) {
  int level = 0;
  if (!Enter(level)) return false;
  if (level < 0) return true;
  while (Level() >= level) {
    if (Level() == level) {
      const ContCampo& payload = Payload();
      switch (Key()) {
        case 1:
          for (int i = 0; i < 3; ++i) setup.SetLeadingValue(i, payload.GetFieldInt(i + 1));
          setup.SetValueAfterZoom(payload.GetFieldInt(5));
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
          if (headings != nullptr) {
            headings->intestazione1 = payload.GetField(1);
            headings->intestazione2 = payload.GetField(2);
          }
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

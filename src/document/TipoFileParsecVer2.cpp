// TipoFileParsecVer2: the version-2 record file and the reader of its groups.

#include "document/TipoFileParsecVer2.h"

#include <memory>

#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/DefTabStampa.h"
#include "document/LetturaRecordVecchi.h"
#include "document/QulCartella.h"
#include "document/TipoDato.h"
#include "document/TipoVisteList.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/TextStyleFlags.h"

namespace {

// Both bytes come in as unsigned char, so a low byte of 0x80 or more cannot spill its sign into
// the high one. The bytes 5A 04 give 0x045A, which is 1114; FF FF gives -1, which ReadRecord
// refuses as a level and takes as "no payload" when it is a length.
int16_t Le16(const unsigned char* bytes) {
  return static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)));
}

bool Flag(const ContCampo& payload, int key) { return payload.GetFieldInt(key) != 0; }

}  // namespace

// --- The record file ---

TipoFileParsecVer2::TipoFileParsecVer2(const CStringWBase& path) : TipoFile(path) {}

// The size is taken once here, and ReadRecord measures each header and payload against it. The
// switch is reset so that a file opened again starts with plain payloads, whatever state the last
// read ended in.
bool TipoFileParsecVer2::OpenForReading() {
  m_inverting = false;
  if (!Open(kModeRead, false)) return false;
  m_size = GetLength();
  return m_size >= 0;
}

// Loops so that the switch records 900 and 901 never reach the caller. After a false, key, level
// and length are 0 and the payload is empty, so callers must go by the answer: a level of 0 alone
// does not tell a failure from a top-level record.
bool TipoFileParsecVer2::ReadRecord() {
  for (;;) {
    m_payload.Empty();
    m_key = 0;
    m_level = 0;
    m_length = 0;
    unsigned char header[kHeaderBytes];
    // Fewer than six bytes left ends the read, so the plain end of the file and a cut-off header
    // give the same false.
    if (!IsOpen() || m_size - Tell() < kHeaderBytes || !Read(header, 1, kHeaderBytes)) return false;
    const int key = Le16(header);
    const int level = Le16(header + 2);
    const int length = Le16(header + 4);
    if (level < 0 || level > kMaxLevel) return false;
    if (length > 0) {
      // Tell now stands behind the header, so the difference is what is left for the payload. It
      // is checked before the resize, so a wrong length costs no allocation.
      if (m_size - Tell() < length) return false;  // the payload would pass the end
      m_bytes.resize(static_cast<size_t>(length));
      if (!Read(m_bytes.data(), 1, m_bytes.size())) return false;
    }
    // The payload of a switch record, if it has one, has already been read at this point, so the
    // file stands at the next header when the loop goes on.
    if (key == kComplementOn) {
      m_inverting = true;
      continue;
    }
    if (key == kComplementOff) {
      m_inverting = false;
      continue;
    }
    // The members are set only once the whole record has been read; until then the values stay in
    // locals.
    m_key = key;
    m_level = level;
    m_length = length;
    if (length > 0) {
      if (m_inverting) {
        // The stored byte is tested before it is turned: 0xBE becomes 0x41, while a stored zero
        // ends the loop and the bytes behind it stay as they are.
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
  // Codes 3 to 11 run in threes that share a first argument: neither flag, the first flag, the
  // second flag. Code 7, for example, is 140 with the first flag. No code sets both flags, and 0
  // or an unlisted code gives 0.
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
  // Must be taken before Next, which overwrites the level of the current record.
  const int groupLevel = Level();
  if (!Next()) return false;
  // With the group record at level 2, a following record at level 3 gives 3; one at level 2 or 1
  // gives -1.
  level = Level() > groupLevel ? Level() : -1;
  return true;
}

// Groups nest by recursion: nested usually calls a reader that runs ReadGroup again. On true, the
// first record behind the group is current and has not been looked at, so callers must test it
// before they call Next. On false the position is undefined for them and the whole read has to
// end.
bool LettoreVersione2::ReadGroup(const std::function<int(int key)>& nested,
                                 const std::function<void(int key, const ContCampo& payload)>& record) {
  int level = 0;
  if (!Enter(level)) return false;
  // An empty group leaves level at -1, and the loop is skipped with the following record still
  // current.
  while (level >= 0 && Level() >= level) {
    // Deeper records met here belong to a group that nobody took, so they are stepped over without
    // a callback.
    if (Level() == level) {
      const int read = nested ? nested(Key()) : 0;
      if (read < 0) return false;
      // The nested reader has already moved on to the record behind its group; a Next here would
      // lose that record.
      if (read > 0) continue;
      if (record) record(Key(), Payload());
    }
    // Stepping past the last member needs one more record, so a group that runs up to the end of
    // the file fails. The end record normally supplies that step.
    if (!Next()) return false;
  }
  return true;
}

// A kind group without its record 1 also answers false, since the old group and kind would then be
// unset.
bool LettoreVersione2::ReadKind(DatiFileVersione2& data) {
  if (!Next() || Key() != kKindGroup || Level() != 0) return false;
  bool found = false;
  if (!ReadGroup(nullptr, [&](int key, const ContCampo& payload) {
        if (key != 1) return;
        data.oldGroup = payload.GetFieldInt(1);
        data.oldKind = payload.GetFieldInt(2);
        found = true;
      })) {
    return false;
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
      // The settings reader left an unseen record current, which may be the end record or another
      // settings group.
      continue;
    }
    if (!Next()) return false;  // a file without its end record fails here
  }
}

bool LettoreVersione2::ReadSettingsGroup(QulCartella& document, DatiFileVersione2& data,
                                         const std::function<bool(const CStringW&)>& password) {
  return ReadGroup(
      [&](int key) {
        if (key != kFileGroup) return 0;
        return ReadFileGroup(document, data, password) ? 1 : -1;
      },
      [&](int key, const ContCampo& payload) {
        // Copied, because the payload belongs to the file object and the next ReadRecord empties
        // it.
        if (key == 1) data.oldSettings = payload;
      });
}

bool LettoreVersione2::ReadFileGroup(QulCartella& document, DatiFileVersione2& data,
                                     const std::function<bool(const CStringW&)>& password) {
  // The record callback has no answer of its own, so a refusal travels through this flag: the next
  // member at this level stops the group, and the final return catches a password record that was
  // the last member.
  bool refused = false;
  const bool read = ReadGroup(
      [&](int key) {
        if (refused) return -1;
        if (key == kTableGroup) return ReadTable(document, data) ? 1 : -1;
        if (key == kPageSetupGroup) {
          // The setup itself is dropped; only the two header texts that ReadPageSetup puts into
          // data are kept.
          DefTabStampa setup;
          return ReadPageSetup(setup, &data) ? 1 : -1;
        }
        return 0;
      },
      [&](int key, const ContCampo& payload) {
        if (key == 4) {
          data.password = payload.GetField(1);
          // An empty function accepts every password.
          if (password && !password(data.password)) refused = true;
        } else if (key == 5) {
          data.decimals = payload.GetFieldInt(1);
        }
      });
  return read && !refused;
}

bool LettoreVersione2::ReadTable(QulCartella& document, DatiFileVersione2& data) {
  // The table is built outside the document, so a failed read simply drops it.
  auto table = std::make_unique<BDTabDati>(&document, 0);
  bool hasContents = false;
  if (!ReadGroup(
          [&](int key) {
            if (key != kContentsGroup) return 0;
            hasContents = true;
            return ReadContentsGroup(*table) ? 1 : -1;
          },
          [&](int key, const ContCampo& payload) {
            if (key == 1) table->SetId(payload.GetFieldInt(1));
          })) {
    return false;
  }
  // Asked only after the whole group, since record 1 may stand before or behind the contents.
  const int id = table->GetId();
  // A table without an id or contents, or a second one with the same id,
  // holds nothing the conversion could place.
  if (!hasContents || id <= 0 || document.GetTable(id) != nullptr) return true;
  table->SetShown(true);
  table->SetSaved(true);
  table->SetDisplayGroup(id);
  table->RebuildKeyIndexes(true);
  // Tables passed over above do not count as the first one.
  if (data.firstTableId == 0) data.firstTableId = id;
  return document.AddUnit(std::move(table));
}

bool LettoreVersione2::ReadContentsGroup(BDTabDati& table) {
  int rowLists = 0;
  const bool read = ReadGroup(
      [&](int key) {
        if (key == kRowListGroup) {
          // Only the order tells the two lists apart. From the third on the list is null, but the
          // group is still read so that the reader gets past it.
          RigaList* list = rowLists == 0   ? &table.GetMemorizedTexts()
                           : rowLists == 1 ? &table.GetRows()
                                           : nullptr;
          ++rowLists;
          return ReadRowList(list) ? 1 : -1;
        }
        if (key == kViewsGroup) {
          // A second views group would therefore replace the views of the first.
          table.GetViews().RemoveAllViews();
          return ReadViews(table.GetViews()) ? 1 : -1;
        }
        return 0;
      },
      nullptr);
  return read && rowLists != 1;  // memorized texts without rows: a damaged table
}

bool LettoreVersione2::ReadRowList(RigaList* list) {
  if (list != nullptr) list->RemoveAll();
  return ReadGroup(
      [&](int key) {
        if (key != kRowGroup) return 0;
        // A fresh row for each group, so a row without record 1 or 2 keeps the defaults there and
        // takes nothing from the row before.
        Riga row;
        const bool read = ReadGroup(nullptr, [&row](int rowKey, const ContCampo& payload) {
          if (rowKey == 1) {
            row.attribute1 = payload.GetFieldInt(1);
            row.attribute2 = payload.GetFieldInt(2);
            // A locked row (2) comes unprotected.
            row.protection = payload.GetFieldInt(3) == Riga::kProtected ? Riga::kProtected : Riga::kNotProtected;
            row.newPage = Flag(payload, 4);
            row.textStyle = StyleFromOldCode(payload.GetFieldInt(5));
          } else if (rowKey == 2) {
            row.values = payload;
          }
        });
        if (!read) return -1;
        if (list != nullptr) list->AppendRow(row, true);
        return 1;
      },
      nullptr);
}

bool LettoreVersione2::ReadViews(TipoVisteList& views) {
  return ReadGroup(
      [&](int key) {
        if (key != kViewGroup) return 0;
        ColonnaList view;
        if (!ReadView(view)) return -1;
        // Each SetView also replaces the master column list, so the last view read supplies the
        // table's column definitions.
        views.SetView(view);
        return 1;
      },
      nullptr);
}

bool LettoreVersione2::ReadView(ColonnaList& view) {
  return ReadGroup(
      [&](int key) {
        if (key == kColumnGroup) {
          Colonna column;
          if (!ReadColumn(column)) return -1;
          view.AddColumn(column);  // a repeated id is left out
          return 1;
        }
        // Null headings keep a view's header texts out of the file's data.
        if (key == kPageSetupGroup) return ReadPageSetup(view.GetPageSetup(), nullptr) ? 1 : -1;
        return 0;
      },
      [&](int key, const ContCampo& payload) {
        if (key != 1) return;
        view.SetNameAsIs(payload.GetField(1));
        view.SetViewId(old_records::MoveViewId(payload.GetFieldInt(2)));
      });
}

bool LettoreVersione2::ReadColumn(Colonna& column) {
  // A refused column record does not stop the group at once: the rest is read, then the column
  // fails, and with it the whole read.
  bool valid = true;
  const bool read = ReadGroup(
      [&](int key) {
        if (key != kDataTypeGroup) return 0;
        return ReadDataType(column.GetTipoDato()) ? 1 : -1;
      },
      [&](int key, const ContCampo& payload) {
        if (key == 1 && !old_records::ReadColumnRecord(payload, column, true, false)) valid = false;
      });
  return read && valid;
}

bool LettoreVersione2::ReadDataType(TipoDato& type) {
  return ReadGroup(nullptr, [&type](int key, const ContCampo& payload) {
    if (key == 1) old_records::ReadDataTypeRecord(payload, type);
  });
}

bool LettoreVersione2::ReadPageSetup(DefTabStampa& setup, DatiFileVersione2* headings) {
  return ReadGroup(nullptr, [&](int key, const ContCampo& payload) {
    // Gets every record, number 11 included; the texts are taken in addition.
    old_records::ReadPageSetupRecord(key, payload, setup, false);
    if (key == 11 && headings != nullptr) {
      headings->intestazione1 = payload.GetField(1);
      headings->intestazione2 = payload.GetField(2);
    }
  });
}

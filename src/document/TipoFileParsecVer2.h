#pragma once
// TipoFileParsecVer2: the record file of the program's version 2 (version
// text "2.02"), read only, and the reader of its groups into a document.
//
// Record form (little-endian): key int16, nesting level int16, payload length
// in bytes int16 (0 or less: no payload), then the payload in the narrow
// legacy field form of ContCampo. A record 900 switches the complementing of
// payload bytes on and a record 901 off: while it is on, every payload byte
// up to the first zero byte is stored as its bitwise complement. Both records
// are consumed by ReadRecord, which goes on with the next one.
//
// Groups: a group record at level L is followed by its members at deeper
// levels; the group ends at the first record whose level is below the level
// of its first member. A group record followed by a record of its own level
// or above has no members. Unknown records are passed over.
//
// File layout as read:
//   grp 1114 (level 0) the kind: rec 1 field 1 group, field 2 kind
//   records up to the end record 9999, among them grp 1113: rec 1 the old
//   settings, grp 1115 the file: rec 4 field 1 password, rec 5 field 1 amount
//   decimals, grp 1111 page setup (rec 11: the two header texts), grp 1108
//   per table: rec 1 field 1 table id, grp 1107 contents: the first grp 1102
//   the memorized texts, the second the rows (further ones passed over), grp
//   1106 views > grp 1104 view (rec 1 name, id; grp 1105 columns > grp 1110
//   data type; grp 1111 page setup). grp 1102 > grp 1103 rows (rec 1 the
//   row's attributes and old style code, rec 2 the values).
//
// Errors: nothing throws. ReadRecord answers false on a short header, a level
// below 0 or above kMaxLevel, and a payload longer than the rest of the file;
// no payload is allocated before its length is checked against the file's
// size. The group readers answer false on any failed read, a table with
// exactly one row-list group, a column id outside 0 to 8191, a
// missing kind group and a file that ends before the end record.

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/CStringW.h"
#include "foundation/ContCampo.h"
#include "foundation/TipoFile.h"

class BDTabDati;
class Colonna;
class ColonnaList;
class DefTabStampa;
class QulCartella;
class RigaList;
class TipoDato;
class TipoVisteList;

class TipoFileParsecVer2 : public TipoFile {
 public:
  static constexpr int kHeaderBytes = 6;
  static constexpr int kComplementOn = 900;
  static constexpr int kComplementOff = 901;
  // Deepest nesting level a record may have; the format nests seven deep.
  static constexpr int kMaxLevel = 64;

  explicit TipoFileParsecVer2(const CStringWBase& path);

  // Opens the file for reading, the inversion switch off.
  bool OpenForReading();
  // The next record into key, level, length and payload; false at the end
  // of the file and on a damaged record.
  bool ReadRecord();

  int GetKey() const { return m_key; }
  int GetLevel() const { return m_level; }
  int GetPayloadLength() const { return m_length; }
  const ContCampo& GetPayload() const { return m_payload; }
  bool IsInverting() const { return m_inverting; }

 private:
  ContCampo m_payload;
  std::vector<char> m_bytes;
  int64_t m_size = 0;
  int m_key = 0;
  int m_level = 0;
  int m_length = 0;
  bool m_inverting = false;
};

// What a version-2 file holds besides its tables.
struct DatiFileVersione2 {
  int oldGroup = 0;  // the kind as stored, before it is mapped
  int oldKind = 0;
  ContCampo oldSettings;
  CStringW password;
  int decimals = 0;
  CStringW intestazione1;
  CStringW intestazione2;
  int firstTableId = 0;
};

// Reads version-2 groups from a file positioned before its first record.
class LettoreVersione2 {
 public:
  // Record keys.
  static constexpr int kKindGroup = 1114;
  static constexpr int kSettingsGroup = 1113;
  static constexpr int kFileGroup = 1115;
  static constexpr int kTableGroup = 1108;
  static constexpr int kContentsGroup = 1107;
  static constexpr int kRowListGroup = 1102;
  static constexpr int kRowGroup = 1103;
  static constexpr int kViewsGroup = 1106;
  static constexpr int kViewGroup = 1104;
  static constexpr int kColumnGroup = 1105;
  static constexpr int kDataTypeGroup = 1110;
  static constexpr int kPageSetupGroup = 1111;
  static constexpr int kEndRecord = 9999;

  explicit LettoreVersione2(TipoFileParsecVer2& file) : m_file(file) {}

  // Reads the kind group (the first record of the file must open it).
  bool ReadKind(DatiFileVersione2& data);
  // After ReadKind: every record up to the end record, the tables into the
  // document (ids as stored). password is called as soon as the file's
  // password has been read; its false ends the read with false.
  bool ReadContents(QulCartella& document, DatiFileVersione2& data,
                    const std::function<bool(const CStringW& password)>& password);

  // The TextStyleFlags of an old style code of rows.
  static int32_t StyleFromOldCode(int code);

 private:
  bool Next();
  int Level() const { return m_file.GetLevel(); }
  int Key() const { return m_file.GetKey(); }
  const ContCampo& Payload() const { return m_file.GetPayload(); }
  // Steps from a group record to its first member: false on a read failure;
  // level is the members' level, or -1 when the group has none (the record
  // after the group record is then current).
  bool Enter(int& level);
  // Reads the members of the group whose record is current. nested(key)
  // reads a group of the members' level that it knows and answers 1, -1
  // when that read failed, and 0 for any other record, which record gets.
  bool ReadGroup(const std::function<int(int key)>& nested,
                 const std::function<void(int key, const ContCampo& payload)>& record);
  bool ReadSettingsGroup(QulCartella& document, DatiFileVersione2& data,
                         const std::function<bool(const CStringW&)>& password);
  bool ReadFileGroup(QulCartella& document, DatiFileVersione2& data,
                     const std::function<bool(const CStringW&)>& password);
  bool ReadTable(QulCartella& document, DatiFileVersione2& data);
  bool ReadContentsGroup(BDTabDati& table);
  bool ReadRowList(RigaList* list);
  bool ReadViews(TipoVisteList& views);
  bool ReadView(ColonnaList& view);
  bool ReadColumn(Colonna& column);
  bool ReadDataType(TipoDato& type);
  bool ReadPageSetup(DefTabStampa& setup, DatiFileVersione2* headings);

  TipoFileParsecVer2& m_file;
};

// CaricaSalvaCartella: loading and saving, the file group, the properties
// group, the row lists and the content digest. The tables are in
// CaricaSalvaCartellaTables.cpp, the open of a file in
// CaricaSalvaCartellaOpen.cpp.

#include "document/CaricaSalvaCartella.h"

#include <cryptopp/sha.h>

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <vector>

#include "document/BDTabDati.h"
#include "document/CaricaSalvaCartella_p.h"
#include "document/QulCartella.h"
#include "foundation/ProgramIdentity.h"
#include "foundation/Riga.h"
#include "foundation/TipoFileParsec.h"
#include "shell/MsgMgr.h"
#include "foundation/Progress.h"
#include "shell/TipoMessaggio.h"

using carica_record::GetFlag;
using carica_record::SetFlag;
using carica_record::SetInt;

namespace {

constexpr unsigned kLoadingTextId = 3113;
constexpr unsigned kSavingTextId = 3114;
constexpr unsigned kMsgSubVersion = 3118;
constexpr unsigned kMsgNewerVersion = 3119;
constexpr int kConverterSlots = 2;  // versions 300 and 400

VersionConverter g_converters[kConverterSlots] = {nullptr, nullptr};

int ConverterSlot(int fileVersion) {
  if (fileVersion == 300) return 0;
  if (fileVersion == 400) return 1;
  return -1;
}

// File-group record keys.
constexpr int kRecDocument = 1;
constexpr int kRecVersions = 2;
constexpr int kRecOptions = 5;
// Option fields taken out when read, and never written.
constexpr int kOptionLastSavedVersion = 1000;
constexpr int kOptionSpare = 1001;

// "500.3": each number as decimal text, 0 as the empty text.
CStringW VersionText(int32_t version, int32_t subVersion) {
  CStringW text;
  CStringW part;
  text.SetInt(version);
  part.SetInt(subVersion);
  text.AppendChar(u'.');
  text.Append(part);
  return text;
}

void ReportVersion(unsigned id, const CStringW& fileName, int32_t version, int32_t subVersion) {
  CStringW text = GetResString(id);
  text.ReplaceAll(CStringW(u"@1"), VersionText(version, subVersion));
  GetMsgMgr()->AddMessage(TipoMessaggio(nullptr, -1, 0, fileName, text, static_cast<int>(id)));
}

}  // namespace

VersionConverter SetVersionConverter(int fileVersion, VersionConverter converter) {
  const int slot = ConverterSlot(fileVersion);
  if (slot < 0) return nullptr;
  const VersionConverter previous = g_converters[slot];
  g_converters[slot] = converter;
  return previous;
}

// --- The content digest ---

class CaricaSalvaCartella::Digest {
 public:
  void AddBytes(const uint8_t* bytes, size_t count) { m_hash.Update(bytes, count); }

  void AddRecord(int key, int level, int inverted, int32_t length, const ContCampo& payload) {
    uint8_t header[TipoFileParsec::kHeaderBytes] = {};
    const uint16_t key16 = static_cast<uint16_t>(key);
    const uint32_t length32 = static_cast<uint32_t>(length);
    header[0] = static_cast<uint8_t>(key16 & 0xFF);
    header[1] = static_cast<uint8_t>(key16 >> 8);
    header[2] = static_cast<uint8_t>(level);
    header[3] = static_cast<uint8_t>(inverted);
    for (int i = 0; i < 4; ++i) header[4 + i] = static_cast<uint8_t>(length32 >> (8 * i));
    m_hash.Update(header, sizeof header);
    const uint32_t units = payload.GetLength();
    if (units == 0) return;
    const char16_t* data = payload.GetRawBuffer();
    if constexpr (std::endian::native == std::endian::little) {
      m_hash.Update(reinterpret_cast<const uint8_t*>(data), size_t{units} * 2);
    } else {
      std::vector<uint8_t> bytes(size_t{units} * 2);
      for (uint32_t i = 0; i < units; ++i) {
        bytes[2 * i] = static_cast<uint8_t>(data[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>(data[i] >> 8);
      }
      m_hash.Update(bytes.data(), bytes.size());
    }
  }

  // Lower-case hex of the digest; the hash starts again afterwards.
  CStringW Finish() {
    std::array<uint8_t, CryptoPP::SHA256::DIGESTSIZE> digest{};
    m_hash.Final(digest.data());
    static const char16_t kDigits[] = u"0123456789abcdef";
    CStringW text;
    for (uint8_t byte : digest) {
      text.AppendChar(kDigits[byte >> 4]);
      text.AppendChar(kDigits[byte & 0x0F]);
    }
    return text;
  }

 private:
  CryptoPP::SHA256 m_hash;
};

// --- Construction ---

CaricaSalvaCartella::CaricaSalvaCartella(TipoFileParsec* file, QulCartella* document)
    : m_document(document), m_file(file) {
  if (m_document != nullptr) {
    m_header.SetKind(m_document->GetType());
  }
}

CaricaSalvaCartella::~CaricaSalvaCartella() = default;

// --- Loading ---

bool CaricaSalvaCartella::Load() {
  if (m_document == nullptr || m_file == nullptr) return false;
  if (!ReadDocumentHeader(*m_file, m_header)) return false;
  m_digestChecked = false;
  if (m_header.HasContentDigest()) {
    // The digest covers the first 100 bytes as they are on disk.
    std::array<uint8_t, TestataFile::kRecordsOffset - TestataFile::kHeaderSize> gap{};
    if (!m_file->Seek(TestataFile::kHeaderSize) || !m_file->Read(gap.data(), 1, gap.size()) ||
        !m_file->Seek(TestataFile::kRecordsOffset)) {
      return false;
    }
    m_digest = std::make_unique<Digest>();
    const std::array<uint8_t, TestataFile::kHeaderSize> bytes = m_header.ToBytes();
    m_digest->AddBytes(bytes.data(), bytes.size());
    m_digest->AddBytes(gap.data(), gap.size());
  }
  m_file->SetRecordVersion(m_header.fileVersion);
  m_hasCurrent = false;
  if (!Next()) return false;

  const int64_t length = m_file->GetLength();
  BeginProgress(static_cast<int>(std::min<int64_t>(length, INT_MAX)), kLoadingTextId);
  const uint32_t version = static_cast<uint32_t>(m_header.fileVersion);
  const uint32_t subVersion = static_cast<uint32_t>(m_header.subVersion);
  bool ok = false;
  if (((version == 0 || version == 300) && subVersion == 0) || version == 400) {
    const VersionConverter converter = g_converters[ConverterSlot(version == 400 ? 400 : 300)];
    m_document->SetConverted(true);
    ok = converter != nullptr && converter(*this);
    m_document->SetModified(true);
  } else if (version == 500) {
    if (subVersion != 0) {
      ReportVersion(kMsgSubVersion, m_file->GetPath(), m_header.fileVersion, m_header.subVersion);
    }
    ok = ReadCurrentFormat();
  } else if (version > 500) {
    ReportVersion(kMsgNewerVersion, m_file->GetPath(), m_header.fileVersion, m_header.subVersion);
  }
  if (ok) ok = FinishLoad();
  EndProgress();
  m_digest.reset();
  return ok;
}

bool CaricaSalvaCartella::FinishLoad() {
  if (m_document == nullptr || !m_document->BindSettingsTable()) return false;
  m_document->LoadProperties();
  m_document->FixUpLoadedTables();
  return true;
}

bool CaricaSalvaCartella::Next() {
  if (m_digest != nullptr && m_hasCurrent) {
    const TipoFileParsec::RecordHeader& header = m_file->GetCurrentHeader();
    m_digest->AddRecord(header.key, header.level, header.inverted, header.length, m_file->GetCurrentPayload());
  }
  m_hasCurrent = m_file->ReadRecord();
  return m_hasCurrent;
}

int CaricaSalvaCartella::Level() const { return m_file->GetCurrentLevel(); }
int CaricaSalvaCartella::Key() const { return m_file->GetCurrentKey(); }
const ContCampo& CaricaSalvaCartella::Payload() const { return m_file->GetCurrentPayload(); }

bool CaricaSalvaCartella::Enter(int& level) {
  if (!Next()) return false;
  level = Level();
  return true;
}

bool CaricaSalvaCartella::ReadGroupRecords(const std::function<void(int key, const ContCampo& payload)>& read) {
  int level = 0;
  if (!Enter(level)) return false;
  while (Level() >= level) {
    if (Level() == level) read(Key(), Payload());
    if (!Next()) return false;
  }
  return true;
}

bool CaricaSalvaCartella::ReadCurrentFormat() {
  if (m_document == nullptr) return false;
  // A file that announces its digest must hold the file group.
  if (Key() != kFileGroup) return m_digest == nullptr;
  int level = 0;
  if (!Enter(level)) return false;
  for (;;) {
    if (Level() < level) {
      return m_digest == nullptr;  // a digest file ends its group with record 9999
    }
    if (Level() > level) {
      if (!Next()) return false;
      continue;
    }
    bool done = false;
    if (!ReadFileGroupRecord(Key(), done)) return false;
    if (done) return true;
  }
}

// Handles one record of the file group's level; nested groups are read to
// their end, plain records are passed.
bool CaricaSalvaCartella::ReadFileGroupRecord(int key, bool& done) {
  const ContCampo& payload = Payload();
  switch (key) {
    case kRecDocument:
      m_document->SetFirstTableId(payload.GetFieldInt(1));
      m_document->SetKeptInteger(payload.GetFieldInt(2));
      return Next();
    case kRecVersions:
      m_document->SetCreationVersion(payload.GetField(1));
      m_document->SetLastSavedVersion(payload.GetField(2));
      m_document->SetHighestSavedVersion(payload.GetField(3));
      m_document->SetLowestReadingVersion(payload.GetField(4));
      return Next();
    case kRecOptions: {
      ContCampo options = payload;
      if (m_document->GetLastSavedVersion().IsEmpty() && options.HasAnyKey(kOptionLastSavedVersion)) {
        m_document->SetLastSavedVersion(options.GetField(kOptionLastSavedVersion));
      }
      options.RemoveField(kOptionLastSavedVersion);
      options.RemoveField(kOptionSpare);
      m_document->GetOptionFields() = options;
      return Next();
    }
    case kRowListGroup:
      return ReadRowList([this](int kind) { return m_document->GetRowList(kind); });
    case kPropertiesGroup:
      return ReadProperties();
    case kReservedGroup:
      return SkipGroup();
    case kTableGroup: {
      auto table = std::make_unique<BDTabDati>(m_document, 0);
      if (!ReadTable(*table)) return false;  // the table is deleted, the file fails
      if (table->GetId() == QulCartella::kSettingsTableId) {
        m_document->SetSettingsTable(table.get());
      }
      m_document->AddUnit(std::move(table));
      return true;
    }
    case kDigestRecord:
      if (m_digest != nullptr && !CheckDigestRecord()) return false;
      return Next();
    case kEndRecord:
      done = true;
      return m_digest == nullptr || CheckEndRecord();
    default:
      return Next();
  }
}

bool CaricaSalvaCartella::CheckDigestRecord() {
  if (m_digestChecked) return false;  // one digest per file
  const CStringW expected = m_digest->Finish();
  m_digestChecked = true;
  return Payload().GetField(1) == expected;
}

bool CaricaSalvaCartella::CheckEndRecord() {
  const TipoFileParsec::RecordHeader& header = m_file->GetCurrentHeader();
  return m_digestChecked && header.inverted == 0 && header.length == 0;
}

bool CaricaSalvaCartella::ReadProperties() {
  DatiCartella& properties = m_document->GetProperties();
  return ReadGroupRecords([&properties](int key, const ContCampo& payload) {
    switch (key) {
      case 1:
        properties.Intestazione1 = payload.GetField(10);
        properties.Intestazione2 = payload.GetField(11);
        properties.DecimaliImporto = payload.GetFieldInt(20);
        properties.PW = payload.GetField(21);
        properties.ArrotondaSu05 = payload.GetFieldInt(22);
        properties.LangID_current = payload.GetFieldInt(30);
        properties.LangID_creazione = payload.GetFieldInt(31);
        properties.langIdKept = payload.GetFieldInt(32);
        if (properties.langIdKept == 0) properties.langIdKept = properties.LangID_creazione;
        break;
      case 5:
        properties.ccVarLibereChiave = payload;
        break;
      case 6:
        properties.ccVarLibereValore = payload;
        break;
      default:
        break;
    }
  });
}

bool CaricaSalvaCartella::SkipGroup() {
  int level = 0;
  if (!Enter(level)) return false;
  while (Level() >= level) {
    if (!Next()) return false;
  }
  return true;
}

bool CaricaSalvaCartella::ReadRowList(const std::function<RigaList*(int kind)>& choose) {
  int level = 0;
  if (!Enter(level)) return false;
  // Rows go straight into the list their kind chooses (rec 1 comes first);
  // rows of a list without use, or before rec 1, are read and dropped.
  RigaList scratch;
  RigaList* target = &scratch;
  bool chosen = false;
  int rowsRead = 0;
  while (Level() >= level) {
    if (Level() > level) {
      if (!Next()) return false;
      continue;
    }
    if (Key() == 1) {
      // The first rec 1 decides the list; a later one only sets the counter.
      const ContCampo& payload = Payload();
      if (!chosen) {
        chosen = true;
        const int kind = payload.GetFieldInt(3);
        RigaList* wanted = choose(kind);
        if (wanted != nullptr) {
          wanted->RemoveAll();
          wanted->AppendRows(scratch, false);
          target = wanted;
        }
        target->SetListKind(kind);
      }
      target->SetRowIdCounter(payload.GetFieldInt(2));
      if (!Next()) return false;
    } else if (Key() == kRowGroup) {
      ProgressRows(rowsRead++);
      Riga row;
      if (!ReadRow(row)) return false;
      target->AppendRow(row, false);
    } else if (!Next()) {
      return false;
    }
  }
  return true;
}

void CaricaSalvaCartella::ProgressRows(int rowsRead) {
  if (rowsRead % kProgressRowStep == 0) {
    GetProgress().SetPosition(static_cast<int>(std::min<int64_t>(m_file->Tell(), INT_MAX)));
  }
}

bool CaricaSalvaCartella::ReadRow(Riga& row) {
  return ReadGroupRecords([&row](int key, const ContCampo& payload) {
    switch (key) {
      case 1:
        row.attribute1 = payload.GetFieldInt(1);
        row.attribute2 = payload.GetFieldInt(2);
        row.protection = payload.GetFieldInt(3);
        row.newPage = GetFlag(payload, 4);
        row.textStyle = payload.GetFieldInt(5);
        row.rowId = payload.GetFieldInt(6);
        row.messageLevel = payload.GetFieldInt(7);
        row.attribute3 = payload.GetFieldInt(8);
        break;
      case 2: row.values = payload; break;
      case 3: row.enteredTexts = payload; break;
      case 4: row.fieldSet2 = payload; break;
      case 5: row.fieldSet3 = payload; break;
      default: break;
    }
  });
}

// --- Saving ---

bool CaricaSalvaCartella::Save() {
  if (m_document == nullptr || m_file == nullptr) return false;
  m_header.contentFlags |= TestataFile::kContentDigest;
  if (!WriteDocumentHeader(*m_file, m_header)) return false;
  m_digest = std::make_unique<Digest>();
  const std::array<uint8_t, TestataFile::kHeaderSize> bytes = m_header.ToBytes();
  const std::array<uint8_t, TestataFile::kRecordsOffset - TestataFile::kHeaderSize> gap{};
  m_digest->AddBytes(bytes.data(), bytes.size());
  m_digest->AddBytes(gap.data(), gap.size());
  const bool ok = WriteCurrentFormat();
  m_digest.reset();
  return ok;
}

bool CaricaSalvaCartella::Put(const ContCampo& payload, int key) {
  if (m_digest != nullptr) {
    m_digest->AddRecord(key, m_file->GetWritingLevel(), 0, static_cast<int32_t>(payload.GetLength()), payload);
  }
  return m_file->WriteRecord(payload, key);
}

bool CaricaSalvaCartella::PutEmpty(int key) { return Put(ContCampo(), key); }

bool CaricaSalvaCartella::Begin(int key) {
  ContCampo payload;
  payload.SetFieldInt(TipoFileParsec::kSectionKeyField, key);
  if (!Put(payload, key)) return false;
  m_file->RaiseLevel();
  return true;
}

void CaricaSalvaCartella::End() { m_file->LowerLevel(); }

bool CaricaSalvaCartella::WriteCurrentFormat() {
  if (m_document == nullptr || m_file == nullptr) return false;
  m_document->SecurePassword();
  if (!Begin(kFileGroup) || !WriteFileGroupRecords() || !WriteProperties() || !WriteReserved()) {
    return false;
  }
  for (int kind = 1; kind <= QulCartella::kRowListCount; ++kind) {
    if (!WriteRowList(*m_document->GetRowList(kind), false)) return false;
  }
  int32_t rowCount = 0;
  for (const std::unique_ptr<QulDataUnit>& unit : m_document->GetUnits()) {
    if (unit->IsTable() && unit->IsSaved()) {
      const auto* table = static_cast<const BDTabDati*>(unit.get());
      rowCount += table->GetRows().GetCount() + table->GetMemorizedTexts().GetCount();
    }
  }
  BeginProgress(rowCount, kSavingTextId);
  bool ok = true;
  for (const std::unique_ptr<QulDataUnit>& unit : m_document->GetUnits()) {
    if (unit->IsTable() && !WriteTable(*static_cast<BDTabDati*>(unit.get()))) {
      ok = false;
      break;
    }
  }
  if (ok && m_digest != nullptr) {
    // The digest covers everything before its own record.
    ContCampo digest;
    digest.SetField(1, m_digest->Finish());
    m_digest.reset();
    ok = Put(digest, kDigestRecord);
  }
  ok = ok && PutEmpty(kEndRecord);
  End();
  EndProgress();
  return ok;
}

bool CaricaSalvaCartella::WriteFileGroupRecords() {
  ContCampo document;
  SetInt(document, 1, m_document->GetFirstTableId());
  SetInt(document, 2, m_document->GetKeptInteger());
  ContCampo versions;
  versions.SetField(1, m_document->GetCreationVersion());
  versions.SetField(2, GetCurrentVersionText());
  versions.SetField(3, MaxWithCurrentVersion(m_document->GetHighestSavedVersion()));
  versions.SetField(4, MaxWithMinimumVersion(m_document->GetLowestReadingVersion()));
  ContCampo options = m_document->GetOptionFields();
  options.RemoveField(QulCartella::kOptionVatReport);
  return Put(document, kRecDocument) && Put(versions, kRecVersions) && Put(options, kRecOptions);
}

bool CaricaSalvaCartella::WriteProperties() {
  const DatiCartella& properties = m_document->GetProperties();
  ContCampo record;
  record.SetField(10, properties.Intestazione1);
  record.SetField(11, properties.Intestazione2);
  SetInt(record, 20, properties.DecimaliImporto);
  record.SetField(21, properties.PW);
  SetInt(record, 22, properties.ArrotondaSu05);
  SetInt(record, 30, properties.LangID_current);
  SetInt(record, 31, properties.LangID_creazione);
  // A reader takes a missing third language id as the creation language.
  SetInt(record, 32, properties.langIdKept != 0 ? properties.langIdKept : properties.LangID_creazione);
  if (!Begin(kPropertiesGroup) || !Put(record, 1)) return false;
  End();
  return true;
}

bool CaricaSalvaCartella::WriteReserved() {
  if (!Begin(kReservedGroup) || !PutEmpty(1)) return false;
  End();
  return true;
}

bool CaricaSalvaCartella::WriteRowList(const RigaList& list, bool withProgress) {
  ContCampo head;
  SetInt(head, 1, list.GetCount());
  SetInt(head, 2, list.GetRowIdCounter());
  SetInt(head, 3, list.GetListKind());
  if (!Begin(kRowListGroup) || !Put(head, 1)) return false;
  IProgress& progress = GetProgress();
  for (const std::unique_ptr<Riga>& row : list) {
    if (!WriteRow(*row)) return false;
    if (withProgress) progress.Step();
  }
  End();
  return true;
}

bool CaricaSalvaCartella::WriteRow(const Riga& row) {
  ContCampo head;
  SetInt(head, 1, row.attribute1);
  SetInt(head, 2, row.attribute2);
  SetInt(head, 3, row.protection);
  SetFlag(head, 4, row.newPage);
  SetInt(head, 5, row.textStyle);
  SetInt(head, 6, row.rowId);
  SetInt(head, 7, row.messageLevel);
  SetInt(head, 8, row.attribute3);
  if (!Begin(kRowGroup) || !Put(head, 1) || !Put(row.values, 2)) return false;
  if (!row.enteredTexts.IsEmpty() && !Put(row.enteredTexts, 3)) return false;
  if (!row.fieldSet2.IsEmpty() && !Put(row.fieldSet2, 4)) return false;
  if (!row.fieldSet3.IsEmpty() && !Put(row.fieldSet3, 5)) return false;
  End();
  return true;
}

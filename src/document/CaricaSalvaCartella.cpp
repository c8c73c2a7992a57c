// CaricaSalvaCartella: loading and saving, the file group, the properties
// group, the row lists and the content digest. The tables are in
// CaricaSalvaCartellaTables.cpp, the open of a file in
// CaricaSalvaCartellaOpen.cpp.

#include "document/CaricaSalvaCartella.h"

#include <cryptopp/sha.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <climits>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "document/BDTabDati.h"
#include "document/CaricaSalvaCartella_p.h"
#include "document/QulCartella.h"
#include "foundation/HugePages.h"
#include "foundation/ProgramIdentity.h"
#include "foundation/Riga.h"
#include "foundation/TipoFileParsec.h"
#include "platform/sys/Processors.h"
#include "shell/MsgMgr.h"
#include "foundation/Progress.h"
#include "shell/StringIds.h"
#include "shell/TipoMessaggio.h"

using carica_record::GetFlag;
using carica_record::SetFlag;
using carica_record::SetInt;

namespace {

constexpr unsigned kLoadingTextId = 3113;
// From this size on a load has the pages of its rows cleared ahead on
// another thread (HugePageSupply).
constexpr int64_t kSuppliedFileBytes = int64_t{16} << 20;
constexpr unsigned kSavingTextId = 3114;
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

std::vector<int> ConvertedFileVersions() {
  std::vector<int> versions;
  for (int version : {300, 400}) {
    if (g_converters[ConverterSlot(version)] != nullptr) versions.push_back(version);
  }
  return versions;
}

// --- The content digest ---

// The SHA-256 of the records, fed in large batches to a second thread so that
// hashing runs beside reading or writing; the value is the same as hashing
// every byte in order on one thread. A small file never starts the thread: its
// single batch is hashed where Finish is called. A save hands over its
// records as they stand in the file (AddFileRecords): the thread turns them
// into the digest's form before hashing them, so the writing thread neither
// copies nor decodes them. The batch buffers are kept for the next digest
// (a few, process-wide): memory written for the first time is slow to get,
// and a save or open would otherwise take fresh buffers each time.
class CaricaSalvaCartella::Digest {
 public:
  Digest() : m_batch(TakeBuffer()) {}
  ~Digest() {
    if (m_worker.joinable()) {
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
      }
      m_wake.notify_all();
      m_worker.join();
    }
    GiveBuffer(std::move(m_batch));
    for (std::vector<uint8_t>& spare : m_spare) GiveBuffer(std::move(spare));
  }

  // An empty buffer with room for a batch: a kept one when there is one.
  static std::vector<uint8_t> TakeBuffer() {
    {
      std::lock_guard<std::mutex> lock(KeptMutex());
      std::vector<std::vector<uint8_t>>& kept = Kept();
      if (!kept.empty()) {
        std::vector<uint8_t> buffer = std::move(kept.back());
        kept.pop_back();
        return buffer;
      }
    }
    std::vector<uint8_t> buffer;
    buffer.reserve(kBatchBytes);
    return buffer;
  }

  // Keeps a batch-sized buffer for a later digest (up to kKeptBuffers).
  static void GiveBuffer(std::vector<uint8_t>&& buffer) {
    if (buffer.capacity() < kBatchBytes || buffer.capacity() > 2 * kBatchBytes) return;
    buffer.clear();
    std::lock_guard<std::mutex> lock(KeptMutex());
    if (Kept().size() < kKeptBuffers) Kept().push_back(std::move(buffer));
  }
  Digest(const Digest&) = delete;
  Digest& operator=(const Digest&) = delete;

  void AddBytes(const uint8_t* bytes, size_t count) {
    while (count > 0) {
      const size_t room = kBatchBytes - m_batch.size();
      const size_t part = std::min(room, count);
      m_batch.insert(m_batch.end(), bytes, bytes + part);
      bytes += part;
      count -= part;
      if (m_batch.size() == kBatchBytes) Hand();
    }
  }

  // Takes the bytes of bytes from start on, whole as a batch of its own
  // when they are many (after the bytes added before them); bytes is left
  // empty, holding memory to reuse.
  void AddBuffer(std::vector<uint8_t>& bytes, size_t start) {
    if (bytes.size() - start < kBatchBytes / 8) {
      AddBytes(bytes.data() + start, bytes.size() - start);
      bytes.clear();
      return;
    }
    if (!m_batch.empty()) Hand();
    std::swap(m_batch, bytes);
    m_batchStart = start;
    Hand();
    bytes.clear();
  }

  // Takes whole records as they stand in the file (complemented payloads)
  // from bytes, as AddBuffer takes bytes; bytes is left empty with room
  // for a batch.
  void AddFileRecords(std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return;
    if (!m_worker.joinable() && bytes.size() < kBatchBytes / 8) {
      // A small save: decoded here, hashed with the rest at Finish.
      TipoFileParsec::RecordsToDigestForm(bytes.data(), bytes.size());
      AddBytes(bytes.data(), bytes.size());
      bytes.clear();
      return;
    }
    if (!m_batch.empty()) Hand();
    std::swap(m_batch, bytes);
    m_batchFileForm = true;
    Hand();
    bytes.clear();
  }

  void AddRecord(int key, int level, int inverted, int32_t length, const ContCampo& payload) {
    AddRecordUnits(key, level, inverted, length, payload.GetRawBuffer(), payload.GetLength());
  }

  void AddRecordUnits(int key, int level, int inverted, int32_t length, const char16_t* data,
                      uint32_t units) {
    uint8_t header[TipoFileParsec::kHeaderBytes] = {};
    const uint16_t key16 = static_cast<uint16_t>(key);
    const uint32_t length32 = static_cast<uint32_t>(length);
    header[0] = static_cast<uint8_t>(key16 & 0xFF);
    header[1] = static_cast<uint8_t>(key16 >> 8);
    header[2] = static_cast<uint8_t>(level);
    header[3] = static_cast<uint8_t>(inverted);
    for (int i = 0; i < 4; ++i) header[4 + i] = static_cast<uint8_t>(length32 >> (8 * i));
    AddBytes(header, sizeof header);
    if (units == 0 || data == nullptr) return;
    if constexpr (std::endian::native == std::endian::little) {
      AddBytes(reinterpret_cast<const uint8_t*>(data), size_t{units} * 2);
    } else {
      for (uint32_t i = 0; i < units; ++i) {
        const uint8_t pair[2] = {static_cast<uint8_t>(data[i] & 0xFF), static_cast<uint8_t>(data[i] >> 8)};
        AddBytes(pair, 2);
      }
    }
  }

  // Lower-case hex of the digest; the hash starts again afterwards.
  CStringW Finish() {
    if (m_worker.joinable()) {
      if (!m_batch.empty()) Hand();
      std::unique_lock<std::mutex> lock(m_mutex);
      while (!m_queue.empty() || m_busy) {
        if (!HashQueued(lock)) m_idle.wait(lock);
      }
    }
    // The worker is idle (or was never started): the hash is this thread's.
    if (!m_batch.empty()) m_hash.Update(m_batch.data(), m_batch.size());
    m_batch.clear();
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
  static constexpr size_t kBatchBytes = size_t{1} << 20;
  // Batches waiting for the hash (8 MB at most): enough that the open's
  // decoding and the save's writing run ahead of the hash, which sets the
  // pace of a large file, instead of waiting for it batch by batch.
  static constexpr size_t kMaxQueued = 8;
  static constexpr size_t kKeptBuffers = 4;

  static std::mutex& KeptMutex() {
    static std::mutex mutex;
    return mutex;
  }
  static std::vector<std::vector<uint8_t>>& Kept() {
    static std::vector<std::vector<uint8_t>> kept;
    return kept;
  }

  // Passes the full batch to the worker (started on the first one) and takes
  // an empty buffer; without a worker the batch is hashed here.
  void Hand() {
    if (!m_worker.joinable() && !m_noWorker) Start();
    const size_t start = m_batchStart;
    const bool fileForm = m_batchFileForm;
    m_batchStart = 0;
    m_batchFileForm = false;
    if (!m_worker.joinable()) {
      if (fileForm) TipoFileParsec::RecordsToDigestForm(m_batch.data() + start, m_batch.size() - start);
      m_hash.Update(m_batch.data() + start, m_batch.size() - start);
      m_batch.clear();
      return;
    }
    std::vector<uint8_t> next;
    bool spare = false;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      while (m_queue.size() >= kMaxQueued) {
        if (!HashQueued(lock)) m_idle.wait(lock);
      }
      m_queue.push_back({std::move(m_batch), start, fileForm});
      if (!m_spare.empty()) {
        next = std::move(m_spare.back());
        m_spare.pop_back();
        spare = true;
      }
    }
    m_wake.notify_one();
    if (!spare) next = TakeBuffer();
    next.clear();
    next.reserve(kBatchBytes);
    m_batch = std::move(next);
  }

  void Start() {
    try {
      m_worker = std::thread([this] { Work(); });
    } catch (const std::system_error&) {
      m_noWorker = true;  // no thread to be had: hash on this one
    }
  }

  void Work() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
      m_wake.wait(lock, [this] { return m_stop || (!m_queue.empty() && !m_busy); });
      if (m_queue.empty()) {
        if (m_stop) return;  // stopped with nothing left
        continue;
      }
      HashQueued(lock);
    }
  }

  // Hashes the oldest queued batch on the calling thread, the mutex held
  // through lock (released while hashing): false when none is queued or
  // another thread is hashing. The thread that hands batches over or waits
  // for the end takes a batch itself rather than wait for the worker to be
  // woken: on a loaded machine that wake-up can take longer than the hash.
  // One thread hashes at a time, in queue order.
  bool HashQueued(std::unique_lock<std::mutex>& lock) {
    if (m_queue.empty() || m_busy) return false;
    Queued batch = std::move(m_queue.front());
    m_queue.pop_front();
    m_busy = true;
    lock.unlock();
    if (batch.fileForm)
      TipoFileParsec::RecordsToDigestForm(batch.bytes.data() + batch.start, batch.bytes.size() - batch.start);
    m_hash.Update(batch.bytes.data() + batch.start, batch.bytes.size() - batch.start);
    lock.lock();
    m_busy = false;
    m_spare.push_back(std::move(batch.bytes));
    m_idle.notify_all();
    m_wake.notify_all();
    return true;
  }

  // A batch handed to the worker: its bytes from start on.
  struct Queued {
    std::vector<uint8_t> bytes;
    size_t start = 0;
    bool fileForm = false;  // records as in the file, not yet in the digest's form
  };

  CryptoPP::SHA256 m_hash;
  std::vector<uint8_t> m_batch;
  size_t m_batchStart = 0;  // m_batch's bytes before this are not hashed
  bool m_batchFileForm = false;  // m_batch holds records as in the file
  std::thread m_worker;
  bool m_noWorker = false;
  std::mutex m_mutex;  // guards the queue, the spare buffers and the flags below
  std::condition_variable m_wake;
  std::condition_variable m_idle;
  std::deque<Queued> m_queue;
  std::vector<std::vector<uint8_t>> m_spare;
  bool m_busy = false;
  bool m_stop = false;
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
  // The rows and their records are laid side by side in large chunks, in
  // memory marked for huge pages: a large book's rows are hundreds of
  // megabytes written for the first time, which with small pages costs more
  // in page faults than the decoding itself.
  HugePageScope hugePages;
  BlockPool pool;
  // The pages of a large book are cleared on another processor, ahead of
  // the rows that fill them: about the file's size and a quarter more (a
  // row takes a little more memory than its records take in the file). The
  // check of a written file keeps no rows.
  const int64_t fileBytes = m_file->GetLength();
  const bool supplied = (m_figures == nullptr || m_keepRows) && fileBytes >= kSuppliedFileBytes &&
                        sys::UsableProcessors() > 1;
  HugePageSupply pages(supplied ? static_cast<size_t>(fileBytes + fileBytes / 4) : 0);
  if (!ReadDocumentHeader(*m_file, m_header)) return false;
  m_digestChecked = false;
  // The check of a written file compares the file's bytes with the ones
  // written instead of computing the digest again.
  m_checkingWritten = m_figures != nullptr && !m_keepRows;
  if (m_header.HasContentDigest() && !m_checkingWritten) {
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
      ReportVersion(StringIds::kMsgOlderSubVersion, m_file->GetPath(), m_header.fileVersion, m_header.subVersion);
    }
    ok = ReadCurrentFormat();
  } else if (version > 500) {
    ReportVersion(StringIds::kMsgNewerFileVersion, m_file->GetPath(), m_header.fileVersion, m_header.subVersion);
  }
  m_file->EndReadAhead();
  if (ok) ok = FinishLoad();
  EndProgress();
  m_digest.reset();
  return ok;
}

void CaricaSalvaCartella::ReplaceDocument(std::unique_ptr<QulCartella> document) {
  if (document == nullptr) return;
  m_document = document.get();
  m_replacement = std::move(document);
}

std::unique_ptr<QulCartella> CaricaSalvaCartella::TakeReplacement() { return std::move(m_replacement); }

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
  // Without the file group there is no digest record either.
  if (Key() != kFileGroup) return true;
  int level = 0;
  if (!Enter(level)) return false;
  for (;;) {
    if (Level() < level) {
      // A file whose digest was there ends its group with record 9999.
      return m_digest == nullptr || !m_digestChecked;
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
      return ReadRowList([this](int kind) { return m_document->GetRowList(kind); }, 0);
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
      if (m_checkingWritten && m_header.HasContentDigest()) {
        if (m_digestChecked) return false;  // one digest per file
        m_digestChecked = true;
        m_figures->contentDigest = Payload().GetField(1);
      }
      return Next();
    case kRecheckedRecord:
      if (!m_checkingWritten && m_digestChecked && m_checkedDigest.HasText() && Payload().GetField(1) == m_checkedDigest) {
        m_document->SetReadAsRechecked(true);
      }
      return Next();
    case kEndRecord:
      done = true;
      // No digest record: the file reads unverified, as one of another writer.
      return !m_digestChecked || CheckEndRecord();
    default:
      return Next();
  }
}

bool CaricaSalvaCartella::CheckDigestRecord() {
  if (m_digestChecked) return false;  // one digest per file
  const CStringW expected = m_digest->Finish();
  m_digestChecked = true;
  if (Payload().GetField(1) != expected) return false;
  m_checkedDigest = expected;
  return true;
}

bool CaricaSalvaCartella::CheckEndRecord() {
  const TipoFileParsec::RecordHeader& header = m_file->GetCurrentHeader();
  return header.inverted == 0 && header.length == 0;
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

namespace {

// The list gets room for the rows its head record counts, never more than
// the rest of the file can hold (a row takes a record at least), so that a
// large list is not moved again and again as it grows, each move leaving
// the room it outgrew in the heap.
void ReserveRows(RigaList& list, TipoFileParsec& file, int32_t count) {
  const int64_t rest = file.GetLength() - file.Tell();
  const int64_t fit = std::max<int64_t>(rest, 0) / TipoFileParsec::kHeaderBytes;
  list.Reserve(static_cast<int32_t>(std::min<int64_t>(int64_t{list.GetCount()} + std::min<int64_t>(count, fit), INT32_MAX)));
}

}  // namespace

void CaricaSalvaCartella::GatherFigures(FileFigures* figures, bool keepRows) {
  m_figures = figures;
  m_keepRows = keepRows || figures == nullptr;
}

bool CaricaSalvaCartella::KeepsRowsOf(int32_t tableId) const {
  return m_keepRows || tableId == QulCartella::kSettingsTableId;
}

bool CaricaSalvaCartella::ReadRowList(const std::function<RigaList*(int kind)>& choose, int32_t tableId) {
  int level = 0;
  if (!Enter(level)) return false;
  RowListFigures* figures = nullptr;
  if (m_figures != nullptr) {
    figures = &m_figures->lists.emplace_back();
    figures->tableId = tableId;
  }
  // Rows go straight into the list their kind chooses (rec 1 comes first);
  // rows of a list without use, or before rec 1, are read and dropped. Rows
  // that are not kept (a written file's check) go nowhere.
  const bool keep = KeepsRowsOf(tableId) || figures == nullptr;
  RigaList scratch;
  RigaList* target = keep ? &scratch : nullptr;
  bool chosen = false;
  int rowsRead = 0;
  bool batching = CanReadRowsInBatches();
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
        if (figures != nullptr) figures->listKind = kind;
        if (keep) {
          if (wanted != nullptr) {
            wanted->RemoveAll();
            wanted->AppendRows(scratch, false);
            target = wanted;
          }
          target->SetListKind(kind);
          ReserveRows(*target, *m_file, payload.GetFieldInt(1));
        }
      }
      if (target != nullptr) target->SetRowIdCounter(payload.GetFieldInt(2));
      if (figures != nullptr) figures->rowIdCounter = payload.GetFieldInt(2);
      if (!Next()) return false;
    } else if (Key() == kRowGroup) {
      if (batching) {
        if (!ReadRowsInBatches(target, figures, level, rowsRead, batching)) return false;
        continue;
      }
      ProgressRows(rowsRead++);
      if (target == nullptr) {
        Riga row;
        if (!ReadRow(row)) return false;
        figures->AddRow(RowDigest(row));
        continue;
      }
      std::unique_ptr<Riga> row = Riga::NewPooled();
      if (!ReadRow(*row)) return false;
      if (figures != nullptr) figures->AddRow(RowDigest(*row));
      target->AppendOwnedRow(std::move(row));
    } else if (!Next()) {
      return false;
    }
  }
  return true;
}

void CaricaSalvaCartella::DigestRecords(std::vector<unsigned char>& bytes, size_t start) {
  m_digest->AddBuffer(bytes, start);
}

void CaricaSalvaCartella::ProgressRows(int rowsRead) {
  if (rowsRead % kProgressRowStep == 0) {
    GetProgress().SetPosition(static_cast<int>(std::min<int64_t>(m_file->Tell(), INT_MAX)));
  }
}

namespace {

// A row keeps a payload as an exact copy, for the payload's block is the
// reader's, reused for the next record; without memory for the copy the
// block is shared instead.
void KeepPayload(ContCampo& into, const ContCampo& payload) {
  if (!into.AssignExactCopy(payload)) into = payload;
}

}  // namespace

bool CaricaSalvaCartella::ReadRow(Riga& row) {
  int level = 0;
  if (!Enter(level)) return false;
  while (Level() >= level) {
    if (Level() == level) {
      const ContCampo& payload = Payload();
      switch (Key()) {
        case 1: ReadRowHead(payload, row); break;
        case 2: KeepPayload(row.values, payload); break;
        case 3: KeepPayload(row.enteredTexts, payload); break;
        case 4: KeepPayload(row.EditFieldSet2(), payload); break;
        case 5: KeepPayload(row.EditFieldSet3(), payload); break;
        default: break;
      }
    }
    if (!Next()) return false;
  }
  return true;
}

// The row's head record: fields 1 to 8, integers, read in one walk.
void CaricaSalvaCartella::ReadRowHead(const ContCampo& payload, Riga& row) {
  int32_t fields[kRowHeadFields];
  payload.GetFieldInts(1, fields, kRowHeadFields);
  row.attribute1 = fields[0];
  row.attribute2 = fields[1];
  row.protection = fields[2];
  row.newPage = fields[3] != 0;
  row.textStyle = fields[4];
  row.rowId = fields[5];
  row.messageLevel = fields[6];
  row.attribute3 = fields[7];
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
  if (m_figures != nullptr) {
    m_figures->bytes.Add(bytes.data(), bytes.size());
    m_figures->bytes.Add(gap.data(), gap.size());
  }
  m_out = Digest::TakeBuffer();
  const bool ok = WriteCurrentFormat();
  m_digest.reset();
  Digest::GiveBuffer(std::move(m_out));
  m_out = std::vector<unsigned char>();
  return ok;
}

bool CaricaSalvaCartella::Put(const ContCampo& payload, int key) {
  return PutUnits(payload.GetRawBuffer(), payload.GetLength(), key);
}

bool CaricaSalvaCartella::PutFields(const ContCampo& fields, int key) {
  if (!m_fieldsInKeyOrder) return Put(fields, key);
  // Most rows already hold their fields in key order: those are written as
  // they stand, without copying a value.
  bool inOrder = true;
  int previous = 0;
  for (int at = fields.NextEntry(ContCampo::kNoEntry); at != ContCampo::kNoEntry && inOrder; at = fields.NextEntry(at)) {
    const int entryKey = fields.GetEntryKey(at);
    inOrder = entryKey > previous;
    previous = entryKey;
  }
  if (inOrder) return Put(fields, key);
  // The record as setting its fields in key order would leave it (an entry
  // of no units or an invalid key is not set; of two entries of one key the
  // later is the one set), written from the units where they lie in the
  // row: the entries' keys and places are sorted, no value is copied twice.
  const char16_t* units = fields.GetRawBuffer();
  const uint32_t length = fields.GetLength();
  m_sortedEntries.clear();
  for (int at = fields.NextEntry(ContCampo::kNoEntry); at != ContCampo::kNoEntry; at = fields.NextEntry(at)) {
    m_sortedEntries.emplace_back(fields.GetEntryKey(at), at);
  }
  // A row holds a few fields: sorted in place, keeping the order of equal keys.
  for (size_t n = 1; n < m_sortedEntries.size(); ++n) {
    for (size_t at = n; at > 0 && m_sortedEntries[at - 1].first > m_sortedEntries[at].first; --at) {
      std::swap(m_sortedEntries[at - 1], m_sortedEntries[at]);
    }
  }
  m_sortedUnits.clear();
  for (size_t n = 0; n < m_sortedEntries.size(); ++n) {
    const auto [entryKey, at] = m_sortedEntries[n];
    if (n + 1 < m_sortedEntries.size() && m_sortedEntries[n + 1].first == entryKey) continue;
    if (!ContCampo::IsValidFieldKey(entryKey)) continue;
    // The layout: key, value length (low half first), value.
    const uint32_t position = static_cast<uint32_t>(at);
    if (length - position < 3) continue;
    const uint32_t count = static_cast<uint32_t>(static_cast<uint16_t>(units[position + 1])) |
                           (static_cast<uint32_t>(static_cast<uint16_t>(units[position + 2])) << 16);
    if (count == 0 || count > 0x7FFFFFFFu || count > length - position - 3) continue;
    m_sortedUnits.push_back(static_cast<char16_t>(entryKey));
    m_sortedUnits.push_back(static_cast<char16_t>(count & 0xFFFFu));
    m_sortedUnits.push_back(static_cast<char16_t>(count >> 16));
    m_sortedUnits.insert(m_sortedUnits.end(), units + position + 3, units + position + 3 + count);
  }
  static constexpr char16_t kNoUnits[1] = {0};
  if (m_sortedUnits.empty()) return PutUnits(kNoUnits, 0, key);
  return PutUnits(m_sortedUnits.data(), static_cast<uint32_t>(m_sortedUnits.size()), key);
}

bool CaricaSalvaCartella::PutUnits(const char16_t* units, uint32_t count, int key) {
  if (units == nullptr) count = 0;
  if (m_digest != nullptr && m_out.capacity() != 0) {
    // Gathered as the file holds it; a batch at a time is written, then
    // hashed on the digest's thread.
    const size_t size = TipoFileParsec::RecordBytes(count);
    if (m_out.size() + size > m_out.capacity() && !FlushOut()) return false;
    if (size <= m_out.capacity()) {
      const size_t at = m_out.size();
      m_out.resize(at + size);
      TipoFileParsec::EncodeRecord(m_out.data() + at, key, m_file->GetWritingLevel(), units, count);
      return true;
    }
    // Larger than a batch: on its own, after the records gathered before.
  }
  if (m_digest != nullptr) {
    m_digest->AddRecordUnits(key, m_file->GetWritingLevel(), 0, static_cast<int32_t>(count), units, count);
  }
  if (m_figures != nullptr) {
    // The record's bytes as the file gets them.
    std::vector<unsigned char> stored(TipoFileParsec::RecordBytes(count));
    TipoFileParsec::EncodeRecord(stored.data(), key, m_file->GetWritingLevel(), units, count);
    m_figures->bytes.Add(stored.data(), stored.size());
  }
  return m_file->WriteRecordUnits(units, count, key);
}

bool CaricaSalvaCartella::FlushOut() {
  if (m_out.empty()) return true;
  if (!m_file->Write(m_out.data(), 1, m_out.size())) return false;
  if (m_figures != nullptr) m_figures->bytes.Add(m_out.data(), m_out.size());
  if (m_digest != nullptr) {
    m_digest->AddFileRecords(m_out);
  } else {
    m_out.clear();
  }
  return true;
}

bool CaricaSalvaCartella::PutEmpty(int key) { return PutUnits(nullptr, 0, key); }

bool CaricaSalvaCartella::Begin(int key) {
  if (key != m_beginKey) {
    // Groups of one key follow each other (a row after a row): the record
    // is made once.
    m_beginPayload.Empty();
    m_beginPayload.SetFieldInt(TipoFileParsec::kSectionKeyField, key);
    m_beginKey = key;
  }
  if (!Put(m_beginPayload, key)) return false;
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
    if (!WriteRowList(*m_document->GetRowList(kind), false, 0)) return false;
  }
  int32_t rowCount = 0;
  for (const std::unique_ptr<QulDataUnit>& unit : m_document->GetUnits()) {
    if (unit->IsTable() && unit->IsSaved()) {
      const auto* table = static_cast<const BDTabDati*>(unit.get());
      rowCount += table->GetRows().GetCount() + table->GetMemorizedTexts().GetCount();
    }
  }
  if (!m_quiet) BeginProgress(rowCount, kSavingTextId);
  bool ok = true;
  for (const std::unique_ptr<QulDataUnit>& unit : m_document->GetUnits()) {
    if (unit->IsTable() && !WriteTable(*static_cast<BDTabDati*>(unit.get()))) {
      ok = false;
      break;
    }
  }
  if (ok && m_digest != nullptr) ok = FlushOut();
  if (ok && m_digest != nullptr) {
    // The digest covers everything before its own record.
    ContCampo digest;
    digest.SetField(1, m_digest->Finish());
    if (m_figures != nullptr) m_figures->contentDigest = digest.GetField(1);
    m_savedDigest = digest.GetField(1);
    m_digest.reset();
    ok = Put(digest, kDigestRecord);
    if (ok && m_figures != nullptr && m_document->IsSavingRechecked() &&
        m_document->RowsAreAsRechecked(m_figures->lists)) {
      ok = Put(digest, kRecheckedRecord);
      if (ok) m_document->NoteRowsAsWrittenRechecked(m_figures->lists);
    }
  }
  ok = ok && PutEmpty(kEndRecord);
  End();
  if (!m_quiet) EndProgress();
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

bool CaricaSalvaCartella::WriteRowList(const RigaList& list, bool withProgress, int32_t tableId) {
  RowListFigures* figures = nullptr;
  if (m_figures != nullptr) {
    figures = &m_figures->lists.emplace_back();
    figures->tableId = tableId;
    figures->listKind = list.GetListKind();
    figures->rowIdCounter = list.GetRowIdCounter();
  }
  ContCampo head;
  SetInt(head, 1, list.GetCount());
  SetInt(head, 2, list.GetRowIdCounter());
  SetInt(head, 3, list.GetListKind());
  if (!Begin(kRowListGroup) || !Put(head, 1)) return false;
  IProgress& progress = GetProgress();
  for (const std::unique_ptr<Riga>& row : list) {
    if (!WriteRow(*row)) return false;
    if (figures != nullptr) figures->AddRow(RowDigest(*row));
    if (withProgress && !m_quiet) progress.Step();
  }
  End();
  return true;
}

namespace {

// Appends an integer field as SetFieldInt stores it: nothing for 0, else the
// key, the length halves and the decimal digits.
void AppendIntEntry(std::vector<char16_t>& units, int key, int32_t value) {
  if (value == 0) return;
  char digits[12];
  const auto written = std::to_chars(digits, digits + sizeof digits, value);
  const uint32_t count = static_cast<uint32_t>(written.ptr - digits);
  units.push_back(static_cast<char16_t>(key));
  units.push_back(static_cast<char16_t>(count & 0xFFFFu));
  units.push_back(static_cast<char16_t>(count >> 16));
  for (const char* digit = digits; digit != written.ptr; ++digit) units.push_back(static_cast<char16_t>(*digit));
}

}  // namespace

bool CaricaSalvaCartella::WriteRow(const Riga& row) {
  // The head record, built in the reusable buffer with the fields in the
  // order SetFieldInt would have appended them.
  std::vector<char16_t>& head = m_rowHead;
  head.clear();
  AppendIntEntry(head, 1, row.attribute1);
  AppendIntEntry(head, 2, row.attribute2);
  AppendIntEntry(head, 3, row.protection);
  AppendIntEntry(head, 4, row.newPage ? 1 : 0);
  AppendIntEntry(head, 5, row.textStyle);
  AppendIntEntry(head, 6, row.rowId);
  AppendIntEntry(head, 7, row.messageLevel);
  AppendIntEntry(head, 8, row.attribute3);
  if (!Begin(kRowGroup) || !PutUnits(head.data(), static_cast<uint32_t>(head.size()), 1) ||
      !PutFields(row.values, 2)) {
    return false;
  }
  if (!row.enteredTexts.IsEmpty() && !PutFields(row.enteredTexts, 3)) return false;
  if (!row.GetFieldSet2().IsEmpty() && !PutFields(row.GetFieldSet2(), 4)) return false;
  if (!row.GetFieldSet3().IsEmpty() && !PutFields(row.GetFieldSet3(), 5)) return false;
  End();
  return true;
}

// CaricaSalvaCartella: the rows of a row list read in batches. The loading
// thread walks the records' headers and lengths only, and copies whole rows,
// as stored, into batches; the batches are decoded on worker threads
// (payloads straight into the rows' own blocks in the load's pooled chunks,
// each payload's form checked, the head record parsed) and the rows put in
// the list in file order. The same batch bytes, turned into the digest's form
// by the worker, go to the content digest as they are.
//
// The result is the one reading record by record gives: a batch holds only
// whole rows of records the record reader would accept; any record it would
// refuse ends the batches before that record's row, and a batch whose
// decoding fails is read again record by record from its first row, so a
// damaged file fails at the same record with the same error.
//
// The check of a written file reads the rows of a list it does not keep the
// same way, each payload decoded into the decoder's scratch texts and
// checked as it would be kept; only the row's digest is kept (the figures
// of RowListFigures).

#include <algorithm>
#include <climits>
#include <cstdint>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "document/CaricaSalvaCartella.h"
#include "platform/sys/Processors.h"
#include "foundation/HugePages.h"
#include "foundation/Progress.h"
#include "foundation/Riga.h"
#include "foundation/TipoFileParsec.h"

namespace {

// A batch ends after this many rows or once it holds this many bytes: large
// batches make few hand-offs between the threads (which wait for the
// scheduler on a busy machine); the batches in flight stay a few MB.
int g_rowsPerBatch = CaricaSalvaCartella::kRowsPerBatch;
constexpr size_t kBatchBytes = size_t{1} << 20;
int g_decodingWorkers = -1;  // -1: as the machine allows

// The byte buffers of the batches, kept on the loading thread from one row
// list to the next and from one book to the next (a few: as many as are in
// flight at once): a fresh buffer of a batch's size is memory the system
// maps, clears and takes back again for every list of every book opened.
// Only the thread that walks the rows takes and gives them.
constexpr size_t kKeptBatchBuffers = 4;
thread_local std::vector<std::vector<unsigned char>> t_keptBatchBytes;

void KeepBatchBuffers(std::vector<std::vector<unsigned char>>& spare) {
  for (std::vector<unsigned char>& bytes : spare) {
    if (t_keptBatchBytes.size() >= kKeptBatchBuffers) break;
    if (bytes.capacity() < kBatchBytes || bytes.capacity() > 2 * kBatchBytes) continue;
    bytes.clear();
    t_keptBatchBytes.push_back(std::move(bytes));
  }
  spare.clear();
}

// digest: the content digest is hashed beside the load (on a thread of its
// own when the file is large).
int DecodingWorkers(bool digest) {
  if (g_decodingWorkers >= 0) return g_decodingWorkers;
  const unsigned cores = sys::UsableProcessors();
  // The loading thread keeps a core, and so does the digest's.
  const unsigned kept = digest ? 2 : 1;
  return cores > kept ? static_cast<int>(std::min(cores - kept, 3u)) : 0;
}

}  // namespace

void CaricaSalvaCartella::SetRowBatching(int rowsPerBatch, int workers) {
  g_rowsPerBatch = rowsPerBatch;
  g_decodingWorkers = workers;
}

// What becomes of a record of a batch.
enum class CaricaSalvaCartella::RowRecordUse : uint8_t { kCheck, kHead, kValues, kEntered, kSet2, kSet3 };

struct CaricaSalvaCartella::RowBatch {
  struct Record {
    uint32_t offset;  // of its header in bytes
    RowRecordUse use;
  };
  struct Row {
    uint32_t firstRecord;
    uint32_t recordCount;
  };
  int64_t filePosition = 0;  // of its first record
  std::vector<unsigned char> bytes;  // its records as stored, from lead on
  size_t lead = 0;
  std::vector<Record> records;
  std::vector<Row> rows;
  bool keep = true;     // the rows are kept (decoded), else only checked
  bool gather = false;  // the rows' digests are taken (rowDigests)
  // The decoding's result.
  std::vector<std::unique_ptr<Riga>> decoded;
  std::vector<uint64_t> rowDigests;
  bool failed = false;
  bool done = false;
};

namespace {

CaricaSalvaCartella::RowRecordUse UseOf(int key) {
  using Use = CaricaSalvaCartella::RowRecordUse;
  switch (key) {
    case 1: return Use::kHead;
    case 2: return Use::kValues;
    case 3: return Use::kEntered;
    case 4: return Use::kSet2;
    case 5: return Use::kSet3;
    default: return Use::kCheck;
  }
}

constexpr int kRowTexts = 4;  // values, entered texts, the two further sets

// The digest of a row's saved values: the head record's eight fields as the
// reader takes them (the page break 0 or 1) and the four texts' units, each
// with its length. One hash of the head's bytes and one of each text, put
// together in order.
uint64_t RowDigestOf(const int32_t (&head)[CaricaSalvaCartella::kRowHeadFields],
                     const std::u16string_view (&texts)[kRowTexts]) {
  constexpr uint64_t kPrime = 0x9E3779B185EBCA87ULL;
  uint64_t digest = std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(head), sizeof head));
  for (const std::u16string_view& text : texts) {
    digest = (digest ^ std::hash<std::u16string_view>{}(text)) * kPrime + text.size();
  }
  return MixFigure(digest);
}

std::u16string_view TextOf(const ContCampo& text) {
  return text.GetLength() == 0 ? std::u16string_view() : std::u16string_view(text.GetRawBuffer(), text.GetLength());
}

}  // namespace

uint64_t CaricaSalvaCartella::RowDigest(const Riga& row) {
  const int32_t head[kRowHeadFields] = {row.attribute1, row.attribute2, row.protection, row.newPage ? 1 : 0,
                                        row.textStyle,  row.rowId,      row.messageLevel, row.attribute3};
  const std::u16string_view texts[kRowTexts] = {TextOf(row.values), TextOf(row.enteredTexts),
                                                TextOf(row.GetFieldSet2()), TextOf(row.GetFieldSet3())};
  return RowDigestOf(head, texts);
}

// Decodes and checks one row of the batch as DecodeRowBatch would keep it,
// into the scratch texts (parts[0] for the records that are only checked),
// and takes its digest; false when a payload is not well formed.
bool CaricaSalvaCartella::DecodeRowForCheck(RowBatch& batch, uint32_t firstRecord, uint32_t recordCount,
                                            ContCampo parts[5]) {
  int32_t head[kRowHeadFields] = {};
  std::u16string_view texts[kRowTexts];
  for (uint32_t i = firstRecord; i < firstRecord + recordCount; ++i) {
    const RowBatch::Record& record = batch.records[i];
    const unsigned char* stored = batch.bytes.data() + record.offset;
    const TipoFileParsec::RecordHeader header = TipoFileParsec::ParseHeader(stored);
    const uint32_t count = header.length > 0 ? static_cast<uint32_t>(header.length) : 0;
    int text = -1;
    switch (record.use) {
      case RowRecordUse::kValues: text = 0; break;
      case RowRecordUse::kEntered: text = 1; break;
      case RowRecordUse::kSet2: text = 2; break;
      case RowRecordUse::kSet3: text = 3; break;
      default: break;
    }
    if (count == 0) {
      if (text >= 0) texts[text] = std::u16string_view();
      if (record.use == RowRecordUse::kHead) std::fill(std::begin(head), std::end(head), 0);
      continue;
    }
    ContCampo& payload = parts[text + 1];
    char16_t* units = payload.ResetToLength(count);
    if (units == nullptr) return false;
    TipoFileParsec::DecodeUnits(stored + TipoFileParsec::kHeaderBytes, count, header.inverted == 1, units);
    if (!payload.IsWellFormed()) return false;
    if (text >= 0) texts[text] = std::u16string_view(units, count);
    if (record.use == RowRecordUse::kHead) {
      payload.GetFieldInts(1, head, kRowHeadFields);
      head[3] = head[3] != 0 ? 1 : 0;
    }
  }
  batch.rowDigests.push_back(RowDigestOf(head, texts));
  return true;
}

// Decodes a batch's rows as ReadRow reads them; with forDigest the batch's
// bytes are then turned into the digest's form.
void CaricaSalvaCartella::DecodeRowBatch(RowBatch& batch, bool forDigest) {
  if (batch.gather) batch.rowDigests.reserve(batch.rows.size());
  if (!batch.keep) {
    ContCampo parts[1 + kRowTexts];
    for (const RowBatch::Row& span : batch.rows) {
      if (!DecodeRowForCheck(batch, span.firstRecord, span.recordCount, parts)) {
        batch.failed = true;
        return;
      }
    }
  } else {
    ContCampo scratch;
    batch.decoded.reserve(batch.rows.size());
    for (const RowBatch::Row& span : batch.rows) {
      std::unique_ptr<Riga> row = Riga::NewPooled();
      for (uint32_t i = span.firstRecord; i < span.firstRecord + span.recordCount; ++i) {
        const RowBatch::Record& record = batch.records[i];
        unsigned char* stored = batch.bytes.data() + record.offset;
        // In the digest's form first (the payload no longer complemented):
        // decoding it is then a plain copy.
        if (forDigest) TipoFileParsec::ToDigestForm(stored);
        const TipoFileParsec::RecordHeader header = TipoFileParsec::ParseHeader(stored);
        const uint32_t count = header.length > 0 ? static_cast<uint32_t>(header.length) : 0;
        ContCampo* kept = nullptr;
        switch (record.use) {
          case RowRecordUse::kValues: kept = &row->values; break;
          case RowRecordUse::kEntered: kept = &row->enteredTexts; break;
          case RowRecordUse::kSet2: kept = &row->EditFieldSet2(); break;
          case RowRecordUse::kSet3: kept = &row->EditFieldSet3(); break;
          default: break;
        }
        ContCampo& payload = kept != nullptr ? *kept : scratch;
        if (count == 0) {
          payload.Empty();
        } else {
          // A kept payload goes straight into a block of exactly its size.
          char16_t* units = kept != nullptr ? payload.ResetToExactLength(count) : payload.ResetToLength(count);
          if (units == nullptr) {
            batch.failed = true;
            return;
          }
          TipoFileParsec::DecodeUnits(stored + TipoFileParsec::kHeaderBytes, count, header.inverted == 1, units);
          if (!payload.IsWellFormed()) {
            batch.failed = true;
            return;
          }
        }
        if (record.use == RowRecordUse::kHead) ReadRowHead(payload, *row);
      }
      if (batch.gather) batch.rowDigests.push_back(RowDigest(*row));
      batch.decoded.push_back(std::move(row));
    }
    return;  // each record was turned into the digest's form above
  }
  if (forDigest) {
    for (const RowBatch::Record& record : batch.records) {
      TipoFileParsec::ToDigestForm(batch.bytes.data() + record.offset);
    }
  }
}

// The threads that decode batches, started with the second batch (a list
// of one batch is decoded on the loading thread). Without threads, a batch
// is decoded when it is waited for.
class CaricaSalvaCartella::RowDecoders {
 public:
  RowDecoders(int workers, bool forDigest) : m_workers(workers), m_forDigest(forDigest) {}
  ~RowDecoders() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads) thread.join();
  }
  RowDecoders(const RowDecoders&) = delete;
  RowDecoders& operator=(const RowDecoders&) = delete;

  void Submit(RowBatch* batch) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_queue.push_back(batch);
    }
    if (++m_submitted == 2) Start();
    m_wake.notify_one();
  }

  // Until the batch is decoded; one that no thread has taken yet is decoded
  // here.
  void Wait(RowBatch* batch) {
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto queued = std::find(m_queue.begin(), m_queue.end(), batch);
    if (queued != m_queue.end()) {
      m_queue.erase(queued);
      lock.unlock();
      DecodeRowBatch(*batch, m_forDigest);
      lock.lock();
      batch->done = true;
      return;
    }
    m_done.wait(lock, [batch] { return batch->done; });
  }

  // Until no thread works on the batch any more; one not taken yet is left
  // undecoded.
  void Drop(RowBatch* batch) {
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto queued = std::find(m_queue.begin(), m_queue.end(), batch);
    if (queued != m_queue.end()) {
      m_queue.erase(queued);
      return;
    }
    m_done.wait(lock, [batch] { return batch->done; });
  }

  int Workers() const { return std::max(static_cast<int>(m_threads.size()), 1); }

 private:
  void Start() {
    for (int i = 0; i < m_workers; ++i) {
      try {
        m_threads.emplace_back([this] { Work(); });
      } catch (const std::system_error&) {
        break;  // fewer threads, or none: the loading thread decodes
      }
    }
  }

  void Work() {
    HugePageScope hugePages;  // as the loading thread's pool (Load)
    BlockPool pool;  // the rows and their records lie in this thread's chunks
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
      m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
      if (m_queue.empty()) return;
      RowBatch* batch = m_queue.front();
      m_queue.pop_front();
      lock.unlock();
      DecodeRowBatch(*batch, m_forDigest);
      lock.lock();
      batch->done = true;
      m_done.notify_all();
    }
  }

  const int m_workers;
  const bool m_forDigest;
  int m_submitted = 0;
  std::vector<std::thread> m_threads;
  std::mutex m_mutex;  // guards the queue, the batches' done flags and m_stop
  std::condition_variable m_wake;
  std::condition_variable m_done;
  std::deque<RowBatch*> m_queue;
  bool m_stop = false;
};

bool CaricaSalvaCartella::CanReadRowsInBatches() const {
  return g_rowsPerBatch > 0 && m_file->GetRecordVersion() >= TipoFileParsec::kFirstUnitRecordVersion;
}

// Reads the rows from the current record, a row's begin record at the list's
// level, to the first record that is not one; that record is then the
// current one. batching becomes false where the rows go on record by record
// (a batch that failed to decode, a row cut by a record the reader refuses).
// False when no record could be read after the rows.
bool CaricaSalvaCartella::ReadRowsInBatches(RigaList* target, RowListFigures* figures, int listLevel, int& rowsRead,
                                            bool& batching) {
  // The begin record is read again as stored, with the rest of its batch.
  const TipoFileParsec::RecordHeader& current = m_file->GetCurrentHeader();
  const int64_t currentSize =
      TipoFileParsec::kHeaderBytes + (current.length > 0 ? int64_t{current.length} * 2 : 0);
  if (!m_file->Seek(m_file->Tell() - currentSize)) {
    batching = false;
    m_hasCurrent = m_file->ReadRecord();
    return m_hasCurrent;
  }

  RowDecoders decoders(DecodingWorkers(m_digest != nullptr), m_digest != nullptr);
  std::deque<std::unique_ptr<RowBatch>> pending;
  std::vector<std::vector<unsigned char>> spareBytes;
  spareBytes.swap(t_keptBatchBytes);
  bool walking = true;
  while (walking || !pending.empty()) {
    if (walking) {
      auto batch = std::make_unique<RowBatch>();
      if (!spareBytes.empty()) {
        batch->bytes = std::move(spareBytes.back());
        spareBytes.pop_back();
        batch->bytes.clear();
      }
      batch->bytes.reserve(kBatchBytes);
      batch->keep = target != nullptr;
      batch->gather = figures != nullptr;
      batch->filePosition = m_file->Tell();
      // The records start where the digest's blocks of 64 bytes are aligned
      // in memory (the digest has hashed filePosition bytes before them), so
      // that it hashes them in place, never block by block through a copy.
      batch->lead = static_cast<size_t>(static_cast<uint64_t>(batch->filePosition) -
                                        reinterpret_cast<uintptr_t>(batch->bytes.data())) & 63;
      batch->bytes.resize(batch->lead);
      walking = WalkRows(*batch, listLevel, batching);
      if (!batch->rows.empty()) {
        decoders.Submit(batch.get());
        pending.push_back(std::move(batch));
      } else {
        spareBytes.push_back(std::move(batch->bytes));
      }
      // Batches in flight: one a decoder and the one waited for, enough to
      // keep the decoders busy, few enough to keep the memory small.
      if (walking && pending.size() <= static_cast<size_t>(decoders.Workers())) continue;
    }
    if (pending.empty()) break;
    RowBatch* batch = pending.front().get();
    decoders.Wait(batch);
    if (batch->failed) {
      // Read again record by record from this batch's first row: the reader
      // meets the same fault and fails as it always did.
      const int64_t again = batch->filePosition;
      for (const std::unique_ptr<RowBatch>& later : pending) decoders.Drop(later.get());
      batching = false;
      pending.clear();
      if (!m_file->Seek(again)) {
        KeepBatchBuffers(spareBytes);
        m_hasCurrent = false;
        return false;
      }
      break;
    }
    for (size_t i = 0; i < batch->rows.size(); ++i) ProgressRows(rowsRead++);
    if (target != nullptr) {
      for (std::unique_ptr<Riga>& row : batch->decoded) target->AppendOwnedRow(std::move(row));
    }
    if (figures != nullptr) {
      for (uint64_t digest : batch->rowDigests) figures->AddRow(digest);
    }
    if (m_digest != nullptr) DigestRecords(batch->bytes, batch->lead);
    spareBytes.push_back(std::move(batch->bytes));
    pending.pop_front();
  }
  KeepBatchBuffers(spareBytes);
  m_hasCurrent = m_file->ReadRecord();
  return m_hasCurrent;
}

// Adds whole rows to the batch, from the file's position, while the next
// record is a row's begin record at the list's level and the batch has room.
// False when the rows end (the file then stands at the record after them,
// or at the begin record of a row the reader must read record by record).
// The rows are found in the bytes read ahead and copied a span of whole
// rows at a time; a row that does not stand whole there is read record by
// record.
bool CaricaSalvaCartella::WalkRows(RowBatch& batch, int listLevel, bool& batching) {
  while (batch.rows.size() < static_cast<size_t>(g_rowsPerBatch) && batch.bytes.size() < kBatchBytes) {
    size_t available = 0;
    const unsigned char* stored = m_file->PeekRawRecords(available);
    bool rowsEnd = false;
    const size_t taken = stored != nullptr ? TakeWholeRows(batch, stored, available, listLevel, rowsEnd) : 0;
    if (taken > 0) m_file->SkipRawRecord(taken);
    if (rowsEnd) return false;
    if (taken == 0 && !WalkOneRow(batch, listLevel, batching)) return false;
  }
  return true;
}

size_t CaricaSalvaCartella::TakeWholeRows(RowBatch& batch, const unsigned char* stored, size_t available,
                                          int listLevel, bool& rowsEnd) {
  const size_t base = batch.bytes.size();
  const size_t firstRecord = batch.records.size();
  const size_t firstRow = batch.rows.size();
  // The size of the whole record at, 0 when it does not stand whole in the
  // bytes or PeekRawRecord would refuse it (left for that to decide).
  auto recordAt = [&](size_t at, TipoFileParsec::RecordHeader& header) -> size_t {
    if (available - at < TipoFileParsec::kHeaderBytes) return 0;
    header = TipoFileParsec::ParseHeader(stored + at);
    if (header.reserved != 0) return 0;
    const size_t size = TipoFileParsec::kHeaderBytes +
                        (header.length > 0 ? size_t{static_cast<uint32_t>(header.length)} * 2 : 0);
    if (size > available - at || base + at + size > UINT32_MAX) return 0;
    return size;
  };
  size_t whole = 0;  // the bytes of the rows taken
  TipoFileParsec::RecordHeader header;
  while (batch.rows.size() < static_cast<size_t>(g_rowsPerBatch) && base + whole < kBatchBytes) {
    size_t at = whole;
    size_t size = recordAt(at, header);
    if (size == 0) break;
    if (header.key != kRowGroup || header.level != listLevel) {
      rowsEnd = true;
      break;
    }
    const size_t rowRecord = batch.records.size();
    batch.records.push_back({static_cast<uint32_t>(base + at), RowRecordUse::kCheck});
    at += size;
    // As WalkOneRow: the first record after the begin record gives the
    // level of the row's own records; the row ends before the first record
    // below it.
    int rowLevel = -1;
    bool ended = false;
    for (;;) {
      size = recordAt(at, header);
      if (size == 0) break;
      if (rowLevel < 0) {
        rowLevel = header.level;
      } else if (header.level < rowLevel) {
        ended = true;
        break;
      }
      batch.records.push_back({static_cast<uint32_t>(base + at),
                               header.level == rowLevel ? UseOf(header.key) : RowRecordUse::kCheck});
      at += size;
    }
    if (!ended) {
      batch.records.resize(rowRecord);  // not whole here
      break;
    }
    batch.rows.push_back({static_cast<uint32_t>(rowRecord), static_cast<uint32_t>(batch.records.size() - rowRecord)});
    whole = at;
  }
  if (whole == 0) {
    batch.records.resize(firstRecord);
    batch.rows.resize(firstRow);
    return 0;
  }
  batch.bytes.insert(batch.bytes.end(), stored, stored + whole);
  return whole;
}

bool CaricaSalvaCartella::WalkOneRow(RowBatch& batch, int listLevel, bool& batching) {
  TipoFileParsec::RecordHeader header;
  size_t size = 0;
  auto take = [&](const unsigned char* stored, RowRecordUse use) {
    batch.records.push_back({static_cast<uint32_t>(batch.bytes.size()), use});
    batch.bytes.insert(batch.bytes.end(), stored, stored + size);
    m_file->SkipRawRecord(size);
  };
  const int64_t rowStart = m_file->Tell();
  const unsigned char* stored = m_file->PeekRawRecord(header, size);
  if (stored == nullptr || header.key != kRowGroup || header.level != listLevel) {
    if (stored == nullptr) batching = false;
    return false;
  }
  const size_t firstRecord = batch.records.size();
  const size_t firstByte = batch.bytes.size();
  take(stored, RowRecordUse::kCheck);
  // The first record after the begin record gives the level of the row's
  // own records; the row ends before the first record below it.
  int rowLevel = -1;
  for (;;) {
    stored = m_file->PeekRawRecord(header, size);
    if (stored == nullptr || batch.bytes.size() + size > UINT32_MAX) {
      // A row the reader must read record by record.
      batch.records.resize(firstRecord);
      batch.bytes.resize(firstByte);
      batching = false;
      m_file->Seek(rowStart);
      return false;
    }
    if (rowLevel < 0) {
      rowLevel = header.level;
    } else if (header.level < rowLevel) {
      break;
    }
    take(stored, header.level == rowLevel ? UseOf(header.key) : RowRecordUse::kCheck);
  }
  batch.rows.push_back({static_cast<uint32_t>(firstRecord), static_cast<uint32_t>(batch.records.size() - firstRecord)});
  return true;
}

// The finished pages of a PDF in a file without a name: the compressed
// operations and the dictionary entries of each page, written by the
// spill's thread, and what the page and the save keep of them.

#include "report/PdfPageSpill.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>
#include <string_view>

#include <hpdf_gstate.h>
#include <hpdf_pages.h>
#include <zlib.h>

#include "foundation/FilePaths.h"
#include "report/HpdfSupport_p.h"
#include "platform/sys/FileWriteDoor.h"

namespace Report {

namespace {

// Where a moved page's operations lie in the file, and the reading position.
struct SpillRegion {
  const PdfPageSpill* spill;
  uint64_t offset;
  HPDF_UINT length;
  HPDF_UINT position;
  // The filter of the page's content stream: the bytes are filtered already.
  HPDF_UINT filter;
};

SpillRegion* RegionOf(HPDF_Stream stream) { return static_cast<SpillRegion*>(stream->attr); }

HPDF_STATUS SpillCollectBytes(HPDF_Stream stream, const HPDF_BYTE* bytes, HPDF_UINT size) {
  static_cast<std::string*>(stream->attr)->append(reinterpret_cast<const char*>(bytes), size);
  return HPDF_OK;
}

HPDF_STATUS SpillReadRegion(HPDF_Stream stream, HPDF_BYTE* bytes, HPDF_UINT* size) {
  SpillRegion* region = RegionOf(stream);
  const HPDF_UINT wanted = *size;
  const HPDF_UINT left = region->length - region->position;
  const HPDF_UINT count = left < wanted ? left : wanted;
  if (count > 0 && !region->spill->Read(region->offset + region->position, bytes, count)) {
    *size = 0;
    return HPDF_SetError(stream->error, HPDF_FILE_IO_ERROR, HPDF_STATUS(errno));
  }
  region->position += count;
  *size = count;
  return count < wanted ? HPDF_STREAM_EOF : HPDF_OK;
}

HPDF_STATUS SpillSeekRegion(HPDF_Stream stream, HPDF_INT position, HPDF_WhenceMode mode) {
  SpillRegion* region = RegionOf(stream);
  int64_t target = position;
  if (mode == HPDF_SEEK_CUR) target += region->position;
  if (mode == HPDF_SEEK_END) target = int64_t(region->length) - position;
  if (target < 0 || target > int64_t(region->length)) return HPDF_SetError(stream->error, HPDF_STREAM_EOF, 0);
  region->position = HPDF_UINT(target);
  return HPDF_OK;
}

HPDF_INT32 SpillTellRegion(HPDF_Stream stream) { return HPDF_INT32(RegionOf(stream)->position); }

HPDF_UINT32 SpillRegionSize(HPDF_Stream stream) { return RegionOf(stream)->length; }

void SpillFreeRegion(HPDF_Stream stream) {
  delete RegionOf(stream);
  stream->attr = nullptr;
}

// The filters a moved content stream may have: its bytes are filtered
// already, and the save writes its "/Filter" entry as it would for the
// filter (the entry libharu makes for a compressed stream).
bool MovableFilter(HPDF_UINT filter) {
  return filter == HPDF_STREAM_FILTER_NONE || filter == HPDF_STREAM_FILTER_FLATE_DECODE;
}

HPDF_STATUS WriteFilterEntry(HPDF_Stream stream, HPDF_UINT filter) {
  if (filter == HPDF_STREAM_FILTER_NONE) return HPDF_OK;
  return HPDF_Stream_WriteStr(stream, "/Filter [ /FlateDecode ]\012");
}

// The content stream of a moved page has no filter of its own (the save
// copies its bytes as they are, and makes no filter array for it); its
// "/Filter" entry comes after its other entries, where the save would have
// put it.
HPDF_STATUS WriteMovedContentsFilter(HPDF_Dict dict, HPDF_Stream stream) {
  return WriteFilterEntry(stream, RegionOf(dict->stream)->filter);
}

// The number of an object of the document.
uint32_t ObjectNumber(const void* object) {
  return static_cast<const HPDF_Obj_Header*>(object)->obj_id & 0x00FFFFFFu;
}

// At most this many pages wait for the spill's thread: a caller faster than
// the compression waits instead of piling up pages in memory.
constexpr size_t kMostWaitingPages = 64;

// Set by tests that measure the memory a page leaves behind: each page is
// written before the next one is drawn, so that no page waiting for the
// thread counts in the measure (how many wait depends on the machine's load).
std::atomic<bool> g_waitForEachPage{false};

}  // namespace

// A page handed over: its content stream and operations (the error record
// its compression reports into, not the document's), or its dictionary with
// its entries as written; the bytes and where they went.
struct PdfPageSpill::Job {
  HPDF_Doc document = nullptr;
  // The operations of a page.
  HPDF_PageAttr attr = nullptr;
  HPDF_Dict contents = nullptr;
  HPDF_Stream operations = nullptr;
  // The error record the operations report into outside the job.
  HPDF_Error ownError = nullptr;
  HPDF_UINT filter = HPDF_STREAM_FILTER_NONE;
  HPDF_Error_Rec error{};
  // The dictionary of a page, its entries in the bytes.
  HPDF_Dict page = nullptr;
  std::string bytes;
  uint64_t offset = 0;
  HPDF_UINT length = 0;
  bool written = false;
};

// What the stored pages of a document share: the drawing state their page
// objects point to (none of them is drawn on again: no drawing mode allows
// an operation) and the content stream object that the save writes in the
// place of each of their content streams, with its length object.
struct PdfPageSpill::Shared {
  // First: a stored page's state leads to this object.
  HPDF_PageAttr_Rec attr{};
  HPDF_GState_Rec gstate{};
  PdfPageSpill* spill = nullptr;
  HPDF_Doc document = nullptr;
  // The region of the content stream being written.
  SpillRegion region{};
  HPDF_Dict contents = nullptr;
  HPDF_Number length = nullptr;

  // Written by the save between a stored page's "<<" and ">>", where its
  // entries would be.
  static HPDF_STATUS WritePageEntries(HPDF_Dict dict, HPDF_Stream stream);
  // Written by the save between the shared content stream's "<<" and ">>".
  static HPDF_STATUS WriteContentsEntries(HPDF_Dict dict, HPDF_Stream stream);
};

PdfPageSpill::PdfPageSpill() = default;

PdfPageSpill::~PdfPageSpill() {
  // The output stops the spill before it frees the document; the thread
  // only ever ends here or in Stop.
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_quit = true;
  }
  m_wake.notify_all();
  if (m_worker.joinable()) m_worker.join();
  if (m_descriptor >= 0) ::close(m_descriptor);
}

bool PdfPageSpill::Open(const std::string& besidePath) {
  if (m_descriptor >= 0 || besidePath.empty()) return m_descriptor >= 0;
  int descriptor = -1;
  const std::string path = CreateTempFileBeside(besidePath, &descriptor);
  if (path.empty()) return false;
  m_descriptor = descriptor;
  // The file has no name from here on: it goes with its descriptor.
  sys::RemoveWrittenFile(path);
  m_end = 0;
  return m_descriptor >= 0;
}

size_t PdfPageSpill::GetMemoryBytes() const {
  return m_storedPages.capacity() * sizeof(StoredPage) + m_readBack.capacity() + (m_shared ? sizeof(Shared) : 0);
}

bool PdfPageSpill::Append(const void* bytes, size_t length, uint64_t& offset) {
  const char* next = static_cast<const char*>(bytes);
  uint64_t at = m_end;
  for (size_t left = length; left > 0;) {
    const ssize_t written = ::pwrite(m_descriptor, next, left, off_t(at));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    next += written;
    at += uint64_t(written);
    left -= size_t(written);
  }
  offset = m_end;
  m_end = at;
  return true;
}

bool PdfPageSpill::Read(uint64_t offset, void* bytes, size_t length) const {
  char* next = static_cast<char*>(bytes);
  for (size_t left = length; left > 0;) {
    const ssize_t read = ::pread(m_descriptor, next, left, off_t(offset));
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) return false;
    next += read;
    offset += uint64_t(read);
    left -= size_t(read);
  }
  return true;
}

// --- Handing pages over ---

void PdfPageSpill::Enqueue(std::unique_ptr<Job> job) {
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_progress.wait(lock, [&] { return m_waiting.size() < kMostWaitingPages; });
    m_waiting.push_back(std::move(job));
  }
  m_wake.notify_one();
  if (!m_worker.joinable()) m_worker = std::thread(&PdfPageSpill::Work, this);
  if (g_waitForEachPage.load(std::memory_order_relaxed)) Finish();
}

void PdfPageSpill::WaitForEachPageForTests(bool wait) { g_waitForEachPage.store(wait, std::memory_order_relaxed); }

bool PdfPageSpill::MovePage(void* document, void* page) {
  if (m_descriptor < 0 || m_stopped || document == nullptr || page == nullptr) return false;
  HPDF_Doc doc = AsDoc(document);
  if (HpdfFailed(doc)) return false;
  HPDF_Page hpdfPage = static_cast<HPDF_Page>(page);
  auto attr = static_cast<HPDF_PageAttr>(hpdfPage->attr);
  HPDF_Dict contents = attr != nullptr ? attr->contents : nullptr;
  // Only a page with its operations in memory, reporting into the document
  // (not handed over already), and no hooks of its own on its content stream
  // (a moved page has them).
  if (contents == nullptr || contents->stream == nullptr || contents->stream->type != HPDF_STREAM_MEMORY ||
      contents->stream->error != &doc->error || attr->stream != contents->stream || contents->write_fn != nullptr ||
      contents->after_write_fn != nullptr || !MovableFilter(contents->filter)) {
    return false;
  }

  // What the save adds to a page before it is written: the end of an open
  // path or text object, the restores of the states still saved.
  if (attr->gmode == HPDF_GMODE_PATH_OBJECT) HPDF_Page_EndPath(hpdfPage);
  if (attr->gmode == HPDF_GMODE_TEXT_OBJECT) HPDF_Page_EndText(hpdfPage);
  while (!HpdfFailed(doc) && attr->gstate != nullptr && attr->gstate->prev != nullptr) HPDF_Page_GRestore(hpdfPage);
  if (HpdfFailed(doc)) return false;

  auto job = std::make_unique<Job>();
  job->document = doc;
  job->attr = attr;
  job->contents = contents;
  job->operations = contents->stream;
  job->filter = contents->filter;
  HPDF_Error_Init(&job->error, nullptr);
  // The compression reports into the job, never into the document.
  job->ownError = job->operations->error;
  job->operations->error = &job->error;

  CompleteFinished();
  Enqueue(std::move(job));
  ++m_movedPages;
  return true;
}

namespace {

// Collects what libharu writes into a string.
HPDF_STATUS AppendToString(HPDF_Stream stream, const HPDF_BYTE* bytes, HPDF_UINT length) {
  static_cast<std::string*>(stream->attr)->append(reinterpret_cast<const char*>(bytes), length);
  return HPDF_OK;
}

}  // namespace

bool PdfPageSpill::StoreDictionary(void* document, void* page) {
  HPDF_Doc doc = static_cast<HPDF_Doc>(document);
  HPDF_Dict dict = static_cast<HPDF_Dict>(page);
  if (m_descriptor < 0 || doc == nullptr || dict == nullptr || m_stopped || doc->encrypt_on || HpdfFailed(doc)) {
    return false;
  }
  if (dict->header.obj_class != (HPDF_OSUBCLASS_PAGE | HPDF_OCLASS_DICT) || dict->write_fn != nullptr ||
      dict->stream != nullptr || dict->attr == nullptr || (m_shared && dict->attr == &m_shared->attr)) {
    return false;
  }
  // Only a page with nothing left open, whose step before the save has
  // nothing to do (MovePage closes what drawing left open).
  auto* attr = static_cast<HPDF_PageAttr>(dict->attr);
  if (attr->gmode != HPDF_GMODE_PAGE_DESCRIPTION || (attr->gstate != nullptr && attr->gstate->prev != nullptr)) {
    return false;
  }
  // The entries as the save writes them: "<<", each entry, ">>". The page's
  // own step before writing (which closes what drawing left open) has
  // nothing to do on a page that has nothing open.
  std::string written;
  {
    HpdfQuietScope quiet(doc);
    HPDF_Stream collect = HPDF_CallbackWriter_New(doc->mmgr, &AppendToString, &written);
    if (collect == nullptr) return false;
    const HPDF_Dict_BeforeWriteFunc before = dict->before_write_fn;
    dict->before_write_fn = nullptr;
    const HPDF_STATUS status = HPDF_Dict_Write(dict, collect, nullptr);
    dict->before_write_fn = before;
    HPDF_Stream_Free(collect);
    if (status != HPDF_OK || quiet.Failed()) return false;
  }
  constexpr std::string_view kOpen = "<<\012";
  constexpr std::string_view kClose = ">>";
  if (written.size() < kOpen.size() + kClose.size() || !std::string_view(written).starts_with(kOpen) ||
      !std::string_view(written).ends_with(kClose) || written.size() > 0x7FFFFFFFu) {
    return false;
  }
  auto job = std::make_unique<Job>();
  job->document = doc;
  job->page = dict;
  job->bytes.assign(written, kOpen.size(), written.size() - kOpen.size() - kClose.size());
  // The entries are final: the page is stored once (its entries go when
  // they are in the file; the save comes after Finish).
  dict->write_fn = &Shared::WritePageEntries;
  CompleteFinished();
  Enqueue(std::move(job));
  ++m_storedDictionaries;
  return true;
}

// --- The spill's thread ---

void PdfPageSpill::Work() {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    m_wake.wait(lock, [&] { return m_quit || !m_waiting.empty(); });
    if (m_quit) return;
    std::unique_ptr<Job> job = std::move(m_waiting.front());
    m_waiting.pop_front();
    m_busy = true;
    lock.unlock();
    job->written = (job->operations == nullptr || Compress(*job)) && job->bytes.size() <= 0x7FFFFFFFu &&
                   Append(job->bytes.data(), job->bytes.size(), job->offset);
    job->length = HPDF_UINT(job->bytes.size());
    std::string().swap(job->bytes);
    lock.lock();
    m_busy = false;
    m_finished.push_back(std::move(job));
    m_progress.notify_all();
  }
}

namespace {

// The operations of a page in memory deflated as libharu deflates a stream
// for the save (zlib's default level, its stream format, everything flushed
// at the end only: the same bytes whatever pieces the input comes in), read
// straight from the stream's blocks rather than through libharu's reader,
// which copies them a byte at a time. False, with nothing taken, for a
// stream that is not in memory, whose blocks do not add up to its size, or
// that zlib refused.
bool DeflateMemoryStream(HPDF_Stream stream, std::string& out) {
  if (stream->type != HPDF_STREAM_MEMORY || stream->attr == nullptr) return false;
  const auto* memory = static_cast<const HPDF_MemStreamAttr_Rec*>(stream->attr);
  const HPDF_UINT size = stream->size;
  const HPDF_UINT blockSize = memory->buf_siz;
  if (memory->buf == nullptr || blockSize == 0 || size == 0) return false;
  const HPDF_UINT blocks = memory->buf->count;
  if (HPDF_UINT((size + blockSize - 1) / blockSize) > blocks) return false;
  z_stream zs{};
  if (deflateInit(&zs, Z_DEFAULT_COMPRESSION) != Z_OK) return false;
  const size_t start = out.size();
  // Pages of a report deflate to a small part of their operations: the
  // room grows when that is not enough.
  size_t room = size / 8 + 256;
  out.resize(start + room);
  zs.next_out = reinterpret_cast<Bytef*>(out.data() + start);
  zs.avail_out = static_cast<uInt>(room);
  HPDF_UINT left = size;
  int status = Z_OK;
  for (HPDF_UINT n = 0; n < blocks && left > 0 && status == Z_OK; ++n) {
    const HPDF_UINT length = left < blockSize ? left : blockSize;
    zs.next_in = static_cast<Bytef*>(memory->buf->obj[n]);
    zs.avail_in = length;
    left -= length;
    const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    for (;;) {
      status = deflate(&zs, flush);
      if (status == Z_STREAM_END || (status != Z_OK && status != Z_BUF_ERROR)) break;
      status = Z_OK;
      if (zs.avail_out == 0) {
        const size_t used = start + room;
        room *= 2;
        out.resize(start + room);
        zs.next_out = reinterpret_cast<Bytef*>(out.data() + used);
        zs.avail_out = static_cast<uInt>(start + room - used);
        continue;
      }
      if (flush == Z_NO_FLUSH && zs.avail_in == 0) break;
    }
  }
  const bool done = status == Z_STREAM_END && left == 0 && zs.avail_in == 0;
  const size_t written = static_cast<size_t>(zs.total_out);
  deflateEnd(&zs);
  out.resize(done ? start + written : start);
  return done;
}

}  // namespace

bool PdfPageSpill::Compress(Job& job) {
  if (job.filter == HPDF_STREAM_FILTER_FLATE_DECODE && job.error.error_no == HPDF_OK &&
      DeflateMemoryStream(job.operations, job.bytes)) {
    return true;
  }
  // A stream of libharu's kind that collects the bytes, on this thread's
  // stack: nothing is allocated from the document.
  HPDF_Stream_Rec collector{};
  collector.sig_bytes = HPDF_STREAM_SIG_BYTES;
  collector.type = HPDF_STREAM_CALLBACK;
  collector.error = &job.error;
  collector.write_fn = &SpillCollectBytes;
  collector.attr = &job.bytes;
  const HPDF_STATUS status = HPDF_Stream_WriteToStream(job.operations, &collector, job.filter, nullptr);
  return status == HPDF_OK && job.error.error_no == HPDF_OK;
}

// --- Back on the caller's thread ---

void PdfPageSpill::CompleteFinished() {
  std::deque<std::unique_ptr<Job>> finished;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    finished.swap(m_finished);
  }
  for (std::unique_ptr<Job>& job : finished) Complete(*job);
}

void PdfPageSpill::Complete(Job& job) {
  if (job.page != nullptr) {
    CompleteDictionary(job);
  } else {
    CompleteOperations(job);
  }
}

void PdfPageSpill::CompleteOperations(Job& job) {
  HPDF_Doc doc = job.document;
  // The operations report into the document again.
  job.operations->error = job.ownError;
  HPDF_Stream reader = nullptr;
  auto* region = job.written ? new (std::nothrow) SpillRegion{this, job.offset, job.length, 0, job.filter} : nullptr;
  if (region != nullptr) {
    HpdfQuietScope quiet(doc);
    reader = HPDF_CallbackReader_New(doc->mmgr, &SpillReadRegion, &SpillSeekRegion, &SpillTellRegion,
                                     &SpillRegionSize, region);
  }
  if (reader == nullptr) {
    // Not written (or no memory for the reader): the page keeps its
    // operations in memory.
    delete region;
    --m_movedPages;
    return;
  }
  reader->free_fn = &SpillFreeRegion;
  HPDF_Stream_Free(job.operations);
  job.contents->stream = reader;
  // The bytes are filtered already: the save copies them.
  job.contents->filter = HPDF_STREAM_FILTER_NONE;
  // Drawing on the page is refused from now on (the reader takes no bytes).
  job.attr->stream = reader;
  job.contents->write_fn = &WriteMovedContentsFilter;
}

void PdfPageSpill::CompleteDictionary(Job& job) {
  HPDF_Doc doc = job.document;
  HPDF_Dict dict = job.page;
  Shared* shared = job.written ? SharedFor(doc) : nullptr;
  if (shared == nullptr) {
    // Not written: the page keeps its entries, and the save writes them.
    dict->write_fn = nullptr;
    --m_storedDictionaries;
    return;
  }
  StoredPage stored;
  stored.page = ObjectNumber(dict);
  stored.entriesOffset = job.offset;
  stored.entriesLength = job.length;
  // The entries go: the values the page owns (names, the media box, the
  // resources with their fonts) and the references to other objects.
  for (HPDF_UINT i = 0; i < dict->list->count; ++i) {
    auto* element = static_cast<HPDF_DictElement>(HPDF_List_ItemAt(dict->list, i));
    HPDF_Obj_Free(dict->mmgr, element->value);
    HPDF_FreeMem(dict->mmgr, element);
  }
  HPDF_List_Clear(dict->list);
  // So does its drawing state: the page points to the shared one, which
  // allows no drawing, and nothing runs before it is written.
  auto* attr = static_cast<HPDF_PageAttr>(dict->attr);
  HPDF_Dict contents = attr->contents;
  if (attr->gstate != nullptr) HPDF_GState_Free(dict->mmgr, attr->gstate);
  HPDF_FreeMem(dict->mmgr, attr);
  dict->attr = &shared->attr;
  dict->before_write_fn = nullptr;
  dict->free_fn = nullptr;
  // Its content stream, moved into the file, goes too.
  stored.sharedContents = ShareContents(doc, contents, stored);
  // The pages come in the order of their numbers; the search at the save
  // relies on it.
  auto at = std::upper_bound(m_storedPages.begin(), m_storedPages.end(), stored.page,
                             [](uint32_t page, const StoredPage& other) { return page < other.page; });
  m_storedPages.insert(at, stored);
}

PdfPageSpill::Shared* PdfPageSpill::SharedFor(void* document) {
  HPDF_Doc doc = AsDoc(document);
  if (m_shared) return m_shared->document == doc ? m_shared.get() : nullptr;
  auto shared = std::unique_ptr<Shared>(new (std::nothrow) Shared());
  if (!shared) return nullptr;
  shared->spill = this;
  shared->document = doc;
  shared->region = SpillRegion{this, 0, 0, 0, HPDF_STREAM_FILTER_NONE};
  {
    HpdfQuietScope quiet(doc);
    HPDF_Dict contents = HPDF_Dict_New(doc->mmgr);
    HPDF_Number length = HPDF_Number_New(doc->mmgr, 0);
    HPDF_Stream reader = HPDF_CallbackReader_New(doc->mmgr, &SpillReadRegion, &SpillSeekRegion, &SpillTellRegion,
                                                 &SpillRegionSize, &shared->region);
    bool made = contents != nullptr && length != nullptr && reader != nullptr && !quiet.Failed();
    if (made) {
      contents->stream = reader;
      reader = nullptr;
      // The length is an object of its own (the save sets it to the bytes it
      // copied), which the shared object does not name: each page's content
      // stream names the length of its own number.
      length->header.obj_id = HPDF_OTYPE_INDIRECT;
      made = HPDF_Dict_Add(contents, "Length", length) == HPDF_OK && !quiet.Failed() && contents->list->count == 1;
    }
    if (made) {
      auto* element = static_cast<HPDF_DictElement>(HPDF_List_ItemAt(contents->list, 0));
      made = element->value != nullptr;
      if (made) static_cast<HPDF_Obj_Header*>(element->value)->obj_id |= HPDF_OTYPE_HIDDEN;
    }
    if (!made) {
      // Nothing of it stays.
      if (reader != nullptr) HPDF_Stream_Free(reader);
      if (contents != nullptr) HPDF_Dict_Free(contents);
      if (length != nullptr) HPDF_Obj_ForceFree(doc->mmgr, length);
      return nullptr;
    }
    shared->contents = contents;
    shared->length = length;
  }
  shared->contents->header.obj_id = HPDF_OTYPE_INDIRECT;
  shared->contents->write_fn = &Shared::WriteContentsEntries;
  shared->contents->attr = shared.get();
  // The pages that point to the state have nothing open and allow no
  // drawing (no drawing mode); their stream takes no bytes.
  shared->gstate.trans_matrix = HPDF_TransMatrix{1, 0, 0, 1, 0, 0};
  shared->attr.gstate = &shared->gstate;
  shared->attr.gmode = 0;
  shared->attr.contents = shared->contents;
  shared->attr.stream = shared->contents->stream;
  m_shared = std::move(shared);
  return m_shared.get();
}

bool PdfPageSpill::ShareContents(void* document, void* contentsObject, StoredPage& stored) {
  HPDF_Doc doc = AsDoc(document);
  auto contents = static_cast<HPDF_Dict>(contentsObject);
  // Only a content stream moved into this file, the object after its page,
  // with its length (an object of its own) after it, as the library makes a
  // page.
  if (contents == nullptr || contents->write_fn != &WriteMovedContentsFilter || contents->stream == nullptr ||
      contents->stream->free_fn != &SpillFreeRegion || RegionOf(contents->stream)->spill != this ||
      contents->list->count != 1 || contents->before_write_fn != nullptr || contents->after_write_fn != nullptr ||
      contents->free_fn != nullptr || contents->filter != HPDF_STREAM_FILTER_NONE) {
    return false;
  }
  auto* element = static_cast<HPDF_DictElement>(HPDF_List_ItemAt(contents->list, 0));
  auto* proxy = static_cast<HPDF_Proxy>(element->value);
  if (std::strcmp(element->key, "Length") != 0 || proxy->header.obj_class != HPDF_OCLASS_PROXY) return false;
  auto length = static_cast<HPDF_Number>(proxy->obj);
  if (length == nullptr || (length->header.obj_class & HPDF_OCLASS_ANY) != HPDF_OCLASS_NUMBER) return false;
  HPDF_Xref xref = doc->xref;
  if (xref == nullptr || xref->prev != nullptr || xref->start_offset != 0 ||
      ObjectNumber(contents) != stored.page + 1 || ObjectNumber(length) != stored.page + 2) {
    return false;
  }
  HPDF_XrefEntry contentsEntry = HPDF_Xref_GetEntry(xref, stored.page + 1);
  HPDF_XrefEntry lengthEntry = HPDF_Xref_GetEntry(xref, stored.page + 2);
  if (contentsEntry == nullptr || lengthEntry == nullptr || contentsEntry->obj != contents ||
      lengthEntry->obj != length) {
    return false;
  }
  const SpillRegion* region = RegionOf(contents->stream);
  stored.contentsOffset = region->offset;
  stored.contentsLength = region->length;
  stored.contentsFilter = uint16_t(region->filter);
  contentsEntry->obj = m_shared->contents;
  lengthEntry->obj = m_shared->length;
  // The content stream goes with its reader and its region; the length, an
  // object of the table, is freed by itself.
  HPDF_Dict_Free(contents);
  HPDF_Obj_ForceFree(doc->mmgr, length);
  return true;
}

// --- The save ---

HPDF_STATUS PdfPageSpill::Shared::WritePageEntries(HPDF_Dict dict, HPDF_Stream stream) {
  // A page handed over and not stored yet still has its own state (and the
  // step that frees it): the save comes after Finish, never here.
  if (dict->free_fn != nullptr || dict->attr == nullptr) return HPDF_SetError(dict->error, HPDF_INVALID_OBJECT, 0);
  // A stored page points to the shared state, the first member of the
  // shared objects.
  auto* shared = reinterpret_cast<Shared*>(dict->attr);
  return HPDF_STATUS(shared->spill->WriteStoredEntries(dict, stream));
}

HPDF_STATUS PdfPageSpill::Shared::WriteContentsEntries(HPDF_Dict dict, HPDF_Stream stream) {
  auto* shared = static_cast<Shared*>(dict->attr);
  return HPDF_STATUS(shared->spill->WriteSharedContents(stream));
}

int PdfPageSpill::WriteStoredEntries(void* page, void* streamObject) {
  auto dict = static_cast<HPDF_Dict>(page);
  auto stream = static_cast<HPDF_Stream>(streamObject);
  m_writingPage = SIZE_MAX;
  const uint32_t number = ObjectNumber(dict);
  auto found = std::lower_bound(m_storedPages.begin(), m_storedPages.end(), number,
                                [](const StoredPage& stored, uint32_t page) { return stored.page < page; });
  if (m_stopped || found == m_storedPages.end() || found->page != number) {
    return int(HPDF_SetError(dict->error, HPDF_INVALID_OBJECT, 0));
  }
  m_readBack.resize(found->entriesLength);
  if (!Read(found->entriesOffset, m_readBack.data(), m_readBack.size())) {
    return int(HPDF_SetError(dict->error, HPDF_FILE_IO_ERROR, HPDF_STATUS(errno)));
  }
  const HPDF_STATUS status =
      HPDF_Stream_Write(stream, reinterpret_cast<const HPDF_BYTE*>(m_readBack.data()), HPDF_UINT(m_readBack.size()));
  // The content stream that follows is this page's.
  if (status == HPDF_OK && found->sharedContents) m_writingPage = size_t(found - m_storedPages.begin());
  return int(status);
}

int PdfPageSpill::WriteSharedContents(void* streamObject) {
  auto stream = static_cast<HPDF_Stream>(streamObject);
  Shared& shared = *m_shared;
  if (m_stopped || m_writingPage >= m_storedPages.size()) {
    return int(HPDF_SetError(shared.contents->error, HPDF_INVALID_OBJECT, 0));
  }
  const StoredPage& stored = m_storedPages[m_writingPage];
  m_writingPage = SIZE_MAX;
  shared.region = SpillRegion{this, stored.contentsOffset, stored.contentsLength, 0, stored.contentsFilter};
  // The entries as the page's own content stream had them: its length, an
  // object of its own after it, and its filter.
  const std::string lengthEntry = "/Length " + std::to_string(stored.page + 2) + " 0 R\012";
  HPDF_STATUS status = HPDF_Stream_WriteStr(stream, lengthEntry.c_str());
  if (status == HPDF_OK) status = WriteFilterEntry(stream, stored.contentsFilter);
  return int(status);
}

// --- End ---

void PdfPageSpill::Finish() {
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_progress.wait(lock, [&] { return m_waiting.empty() && !m_busy; });
  }
  CompleteFinished();
}

void PdfPageSpill::Stop() {
  m_stopped = true;
  std::deque<std::unique_ptr<Job>> left;
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    left.swap(m_waiting);
    m_progress.wait(lock, [&] { return !m_busy; });
    for (std::unique_ptr<Job>& job : m_finished) left.push_back(std::move(job));
    m_finished.clear();
  }
  for (std::unique_ptr<Job>& job : left) {
    if (job->page != nullptr) {
      // The page keeps its entries.
      job->page->write_fn = nullptr;
      --m_storedDictionaries;
    } else {
      // The page keeps its operations, reporting into the document again.
      job->operations->error = job->ownError;
      --m_movedPages;
    }
  }
  // The shared content stream leaves the table (the document would free it
  // once for every page) and goes.
  if (m_shared && m_shared->contents != nullptr) {
    HPDF_Doc doc = m_shared->document;
    HPDF_Xref xref = doc->xref;
    for (const StoredPage& stored : m_storedPages) {
      if (!stored.sharedContents || xref == nullptr) continue;
      for (uint32_t number : {stored.page + 1, stored.page + 2}) {
        if (HPDF_XrefEntry entry = HPDF_Xref_GetEntry(xref, number)) entry->obj = nullptr;
      }
    }
    HPDF_Dict_Free(m_shared->contents);
    HPDF_Obj_ForceFree(doc->mmgr, m_shared->length);
    m_shared->contents = nullptr;
    m_shared->length = nullptr;
    m_shared->attr.contents = nullptr;
    m_shared->attr.stream = nullptr;
  }
}

}  // namespace Report

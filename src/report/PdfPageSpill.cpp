// The finished pages of a PDF in a file without a name: the compressed
// operations of each page, written by the spill's thread, and the reader the
// page keeps of them.

#include "report/PdfPageSpill.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <string_view>
#include <unordered_map>

#include <hpdf_pages.h>

#include "foundation/FilePaths.h"
#include "report/HpdfSupport_p.h"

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

// The content stream of a moved page is written as it is stored: after its
// dictionary (which names its filter) and before its bytes, the filter is
// taken off so that the save does not filter them again, and it is put back
// once the stream is written.
HPDF_STATUS SpillWriteStored(HPDF_Dict dict, HPDF_Stream) {
  dict->filter = HPDF_STREAM_FILTER_NONE;
  return HPDF_OK;
}

HPDF_STATUS SpillRestoreFilter(HPDF_Dict dict) {
  dict->filter = RegionOf(dict->stream)->filter;
  return HPDF_OK;
}

// At most this many pages wait for the spill's thread: a caller faster than
// the compression waits instead of piling up pages in memory.
constexpr size_t kMostWaitingPages = 64;

}  // namespace

// A page handed over: its content stream and operations, the error record
// its compression reports into (not the document's), the compressed bytes
// and where they went.
struct PdfPageSpill::Job {
  HPDF_Doc document;
  HPDF_PageAttr attr;
  HPDF_Dict contents;
  HPDF_Stream operations;
  // The error record the operations report into outside the job.
  HPDF_Error ownError;
  HPDF_UINT filter;
  HPDF_Error_Rec error;
  std::string bytes;
  uint64_t offset = 0;
  HPDF_UINT length = 0;
  bool written = false;
};

PdfPageSpill::PdfPageSpill() = default;

// --- Stored page dictionaries ---

namespace {

struct StoredDictionary {
  const std::string* bytes;
  size_t offset;
  size_t length;
};

// The pages of every live spill whose dictionaries are stored, by page.
std::mutex g_storedMutex;
std::unordered_map<const void*, StoredDictionary>& StoredDictionaries() {
  static std::unordered_map<const void*, StoredDictionary> stored;
  return stored;
}

// Collects what libharu writes into a string.
HPDF_STATUS AppendToString(HPDF_Stream stream, const HPDF_BYTE* bytes, HPDF_UINT length) {
  static_cast<std::string*>(stream->attr)->append(reinterpret_cast<const char*>(bytes), length);
  return HPDF_OK;
}

// Written by the save between the dictionary's "<<" and ">>", where its
// entries would be.
HPDF_STATUS WriteStoredEntries(HPDF_Dict dict, HPDF_Stream stream) {
  StoredDictionary stored{};
  {
    std::lock_guard<std::mutex> lock(g_storedMutex);
    auto found = StoredDictionaries().find(dict);
    if (found == StoredDictionaries().end()) return HPDF_SetError(dict->error, HPDF_INVALID_OBJECT, 0);
    stored = found->second;
  }
  return HPDF_Stream_Write(stream, reinterpret_cast<const HPDF_BYTE*>(stored.bytes->data() + stored.offset),
                           static_cast<HPDF_UINT>(stored.length));
}

}  // namespace

bool PdfPageSpill::StoreDictionary(void* document, void* page) {
  HPDF_Doc doc = static_cast<HPDF_Doc>(document);
  HPDF_Dict dict = static_cast<HPDF_Dict>(page);
  if (doc == nullptr || dict == nullptr || m_stopped || doc->encrypt_on) return false;
  if (dict->header.obj_class != (HPDF_OSUBCLASS_PAGE | HPDF_OCLASS_DICT) || dict->write_fn != nullptr ||
      dict->stream != nullptr || dict->attr == nullptr) {
    return false;
  }
  // Only a page with nothing left open, whose step before the save has
  // nothing to do (MovePage closes what drawing left open).
  auto* attr = static_cast<HPDF_PageAttr>(dict->attr);
  if (attr->gmode != HPDF_GMODE_PAGE_DESCRIPTION || (attr->gstate != nullptr && attr->gstate->prev != nullptr)) {
    return false;
  }
  // The entries as the save writes them: "<<", each entry, ">>". The page's
  // own step before writing (which closes what drawing left open) still
  // runs at the save, on a page that has nothing open.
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
      !std::string_view(written).ends_with(kClose)) {
    return false;
  }
  const size_t offset = m_storedBytes.size();
  const size_t length = written.size() - kOpen.size() - kClose.size();
  m_storedBytes.append(written, kOpen.size(), length);
  {
    std::lock_guard<std::mutex> lock(g_storedMutex);
    StoredDictionaries()[dict] = StoredDictionary{&m_storedBytes, offset, length};
  }
  m_storedPages.push_back(dict);
  // The entries go: the values the page owns (names, the media box, the
  // resources with their fonts) and the references to other objects.
  for (HPDF_UINT i = 0; i < dict->list->count; ++i) {
    auto* element = static_cast<HPDF_DictElement>(HPDF_List_ItemAt(dict->list, i));
    HPDF_Obj_Free(dict->mmgr, element->value);
    HPDF_FreeMem(dict->mmgr, element);
  }
  HPDF_List_Clear(dict->list);
  // They lay in the resources; the drawing state is not needed either.
  attr->fonts = nullptr;
  attr->xobjects = nullptr;
  attr->ext_gstates = nullptr;
  if (attr->gstate != nullptr) {
    HPDF_GState_Free(dict->mmgr, attr->gstate);
    attr->gstate = nullptr;
  }
  dict->write_fn = &WriteStoredEntries;
  return true;
}

void PdfPageSpill::ForgetDictionaries() {
  if (m_storedPages.empty()) return;
  {
    std::lock_guard<std::mutex> lock(g_storedMutex);
    for (void* page : m_storedPages) StoredDictionaries().erase(page);
  }
  m_storedPages.clear();
}

PdfPageSpill::~PdfPageSpill() {
  ForgetDictionaries();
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
  const std::string path = CreateTempFileBeside(besidePath);
  if (path.empty()) return false;
  m_descriptor = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  // The file has no name from here on: it goes with its descriptor.
  ::unlink(path.c_str());
  m_end = 0;
  return m_descriptor >= 0;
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
      contents->after_write_fn != nullptr) {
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
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_progress.wait(lock, [&] { return m_waiting.size() < kMostWaitingPages; });
    m_waiting.push_back(std::move(job));
  }
  m_wake.notify_one();
  if (!m_worker.joinable()) m_worker = std::thread(&PdfPageSpill::Work, this);
  ++m_movedPages;
  return true;
}

void PdfPageSpill::Work() {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    m_wake.wait(lock, [&] { return m_quit || !m_waiting.empty(); });
    if (m_quit) return;
    std::unique_ptr<Job> job = std::move(m_waiting.front());
    m_waiting.pop_front();
    m_busy = true;
    lock.unlock();
    job->written = Compress(*job) && job->bytes.size() <= 0x7FFFFFFFu &&
                   Append(job->bytes.data(), job->bytes.size(), job->offset);
    job->length = HPDF_UINT(job->bytes.size());
    std::string().swap(job->bytes);
    lock.lock();
    m_busy = false;
    m_finished.push_back(std::move(job));
    m_progress.notify_all();
  }
}

bool PdfPageSpill::Compress(Job& job) {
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

void PdfPageSpill::CompleteFinished() {
  std::deque<std::unique_ptr<Job>> finished;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    finished.swap(m_finished);
  }
  for (std::unique_ptr<Job>& job : finished) Complete(*job);
}

void PdfPageSpill::Complete(Job& job) {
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
  // Drawing on the page is refused from now on (the reader takes no bytes).
  job.attr->stream = reader;
  job.contents->write_fn = &SpillWriteStored;
  job.contents->after_write_fn = &SpillRestoreFilter;
}

void PdfPageSpill::Finish() {
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_progress.wait(lock, [&] { return m_waiting.empty() && !m_busy; });
  }
  CompleteFinished();
}

void PdfPageSpill::Stop() {
  m_stopped = true;
  // The document goes next: its pages' addresses may be reused by another.
  ForgetDictionaries();
  std::deque<std::unique_ptr<Job>> left;
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    left.swap(m_waiting);
    m_progress.wait(lock, [&] { return !m_busy; });
    for (std::unique_ptr<Job>& job : m_finished) left.push_back(std::move(job));
    m_finished.clear();
  }
  // The pages keep their operations, reporting into the document again.
  for (std::unique_ptr<Job>& job : left) {
    job->operations->error = job->ownError;
    --m_movedPages;
  }
}

}  // namespace Report

// The finished pages of a PDF in a file without a name: the compressed
// operations of each page and the reader the page keeps of them.

#include "report/PdfPageSpill.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <new>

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

}  // namespace

PdfPageSpill::~PdfPageSpill() {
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

bool PdfPageSpill::Append(const void* bytes, size_t length) {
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
  if (m_descriptor < 0 || document == nullptr || page == nullptr) return false;
  HPDF_Doc doc = AsDoc(document);
  if (HpdfFailed(doc)) return false;
  HPDF_Page hpdfPage = static_cast<HPDF_Page>(page);
  auto attr = static_cast<HPDF_PageAttr>(hpdfPage->attr);
  HPDF_Dict contents = attr != nullptr ? attr->contents : nullptr;
  // Only a page with its operations in memory and no hooks of its own on its
  // content stream (a moved page has them).
  if (contents == nullptr || contents->stream == nullptr || contents->stream->type != HPDF_STREAM_MEMORY ||
      attr->stream != contents->stream || contents->write_fn != nullptr || contents->after_write_fn != nullptr) {
    return false;
  }

  // What the save adds to a page before it is written: the end of an open
  // path or text object, the restores of the states still saved.
  if (attr->gmode == HPDF_GMODE_PATH_OBJECT) HPDF_Page_EndPath(hpdfPage);
  if (attr->gmode == HPDF_GMODE_TEXT_OBJECT) HPDF_Page_EndText(hpdfPage);
  while (!HpdfFailed(doc) && attr->gstate != nullptr && attr->gstate->prev != nullptr) HPDF_Page_GRestore(hpdfPage);
  if (HpdfFailed(doc)) return false;

  // The operations filtered as the save would filter them.
  m_pageBytes.clear();
  bool filtered = false;
  {
    HpdfQuietScope quiet(doc);
    HPDF_Stream collector = HPDF_CallbackWriter_New(doc->mmgr, &SpillCollectBytes, &m_pageBytes);
    if (collector != nullptr) {
      const HPDF_STATUS status = HPDF_Stream_WriteToStream(contents->stream, collector, contents->filter, nullptr);
      filtered = status == HPDF_OK && !quiet.Failed();
      HPDF_Stream_Free(collector);
    }
  }
  if (!filtered || m_pageBytes.size() > 0x7FFFFFFFu) return false;

  const uint64_t offset = m_end;
  if (!Append(m_pageBytes.data(), m_pageBytes.size())) return false;
  auto* region = new (std::nothrow)
      SpillRegion{this, offset, HPDF_UINT(m_pageBytes.size()), 0, contents->filter};
  if (region == nullptr) return false;
  HPDF_Stream reader = nullptr;
  {
    HpdfQuietScope quiet(doc);
    reader = HPDF_CallbackReader_New(doc->mmgr, &SpillReadRegion, &SpillSeekRegion, &SpillTellRegion,
                                     &SpillRegionSize, region);
  }
  if (reader == nullptr) {
    delete region;
    return false;
  }
  reader->free_fn = &SpillFreeRegion;
  HPDF_Stream_Free(contents->stream);
  contents->stream = reader;
  // Drawing on the page is refused from now on (the reader takes no bytes).
  attr->stream = reader;
  contents->write_fn = &SpillWriteStored;
  contents->after_write_fn = &SpillRestoreFilter;
  ++m_movedPages;
  return true;
}

}  // namespace Report

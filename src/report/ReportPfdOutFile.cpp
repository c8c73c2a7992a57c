// The PDF output's file: finishing (information, date, bookmarks, links) and
// writing to a stream or a file.

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <ostream>
#include <string>

#include "platform/sys/DebugTrace.h"
#include "platform/sys/FdOutStream.h"
#include "platform/sys/FileWriteDoor.h"
#include "report/HpdfSupport_p.h"
#include "report/PdfDevice.h"
#include "report/PdfPageSpill.h"
#include "report/PdfTextEncoder.h"
#include "report/ReportPfdOut.h"

namespace Report {

namespace {

// The saved bytes go to the output stream in pieces of this size.
constexpr size_t kWriteChunk = size_t{64} << 10;

// A failed write is the output's failure, not the document's: it is noted
// here, libharu goes on as if the bytes were taken (the rest is dropped), and
// the document stays as it was for another save.
struct PdfOutputSink {
  std::ostream* out;
  std::string pending;
  bool failed = false;

  bool Flush() {
    if (!failed && !pending.empty()) failed = !out->write(pending.data(), std::streamsize(pending.size())).good();
    pending.clear();
    return !failed;
  }
};

HPDF_STATUS WriteToSink(HPDF_Stream stream, const HPDF_BYTE* bytes, HPDF_UINT size) {
  auto* sink = static_cast<PdfOutputSink*>(stream->attr);
  if (sink->failed) return HPDF_OK;
  sink->pending.append(reinterpret_cast<const char*>(bytes), size);
  if (sink->pending.size() >= kWriteChunk) sink->Flush();
  return HPDF_OK;
}

// The text as a PDF text string: UTF-16BE after its byte-order mark (the
// form libharu gives the texts it encodes itself), so that every letter of a
// bookmark or a document property is kept, whichever code pages hold it.
HPDF_Binary TextString(HPDF_Doc doc, const std::u16string& text) {
  std::string bytes = "\xFE\xFF";
  for (char16_t unit : text) {
    bytes.push_back(char(unit >> 8));
    bytes.push_back(char(unit & 0xFF));
  }
  return HPDF_Binary_New(doc->mmgr, reinterpret_cast<HPDF_BYTE*>(bytes.data()), HPDF_UINT(bytes.size()));
}

// The key of a document property in the information dictionary.
const char* InfoKey(int hpdfKind) {
  switch (hpdfKind) {
    case HPDF_INFO_AUTHOR: return "Author";
    case HPDF_INFO_CREATOR: return "Creator";
    case HPDF_INFO_TITLE: return "Title";
    case HPDF_INFO_SUBJECT: return "Subject";
    case HPDF_INFO_KEYWORDS: return "Keywords";
    default: return nullptr;
  }
}

}  // namespace

void ReportPfdOut::SetInfoText(int hpdfKind, const std::u16string& text) {
  if (m_document == nullptr || !m_device || text.empty() || Failed()) return;
  HPDF_Doc doc = AsDoc(m_document);
  std::string bytes;
  const int codePage = m_device->EncodeText(text, bytes);
  if (bytes.empty()) return;  // libharu refuses an empty value
  HPDF_SetCurrentEncoder(doc, PdfTextEncoder::EncoderName(codePage));
  if (Failed()) return;
  HPDF_SetInfoAttr(doc, HPDF_InfoType(hpdfKind), bytes.c_str());
  // The value is written with every letter of the text (the bytes above hold
  // only what the chosen code page has).
  const char* key = InfoKey(hpdfKind);
  if (Failed() || key == nullptr || doc->info == nullptr) return;
  if (HPDF_Binary value = TextString(doc, text)) HPDF_Dict_Add(doc->info, key, value);
}

void ReportPfdOut::SetCreationDate() {
  if (m_document == nullptr || Failed()) return;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  HPDF_Date date{};
  date.year = local.tm_year + 1900;
  date.month = local.tm_mon + 1;
  date.day = local.tm_mday;
  date.hour = local.tm_hour;
  date.minutes = local.tm_min;
  // A leap second would be refused.
  date.seconds = local.tm_sec > 59 ? 59 : local.tm_sec;
  const long offset = local.tm_gmtoff;
  date.ind = offset < 0 ? '-' : '+';
  const long magnitude = (offset < 0 ? -offset : offset) / 60;
  date.off_hour = int(magnitude / 60);
  date.off_minutes = int(magnitude % 60);
  HPDF_SetInfoDateAttr(AsDoc(m_document), HPDF_INFO_CREATION_DATE, date);
}

void ReportPfdOut::WriteOutline(void* parentItem, const IBaseOutline* outline) {
  if (Failed() || m_document == nullptr || outline == nullptr) return;
  HPDF_Doc doc = AsDoc(m_document);
  for (const IBaseOutline* child : outline->GetChildren()) {
    if (Failed()) return;
    // The title goes in as a text string of all its letters (a code page of
    // the page texts would make "?" of the letters it lacks).
    HPDF_Outline item = HPDF_CreateOutline(doc, static_cast<HPDF_Outline>(parentItem), "", nullptr);
    if (item == nullptr || Failed()) return;
    HPDF_Binary title = TextString(doc, child->GetTitle());
    if (title == nullptr || HPDF_Dict_Add(item, "Title", title) != HPDF_OK || Failed()) return;
    if (void* destination = m_device->FindDestination(child->GetAnchor()))
      HPDF_Outline_SetDestination(item, static_cast<HPDF_Destination>(destination));
    WriteOutline(item, child);
  }
}

void ReportPfdOut::Finish() {
  // Every finished page is in the spill's file before the save reads it.
  if (m_pageSpill) m_pageSpill->Finish();
  if (m_closed) return;
  m_closed = true;
  for (int kind : {HPDF_INFO_AUTHOR, HPDF_INFO_CREATOR, HPDF_INFO_TITLE, HPDF_INFO_KEYWORDS}) {
    auto text = m_documentInfo.find(kind);
    if (text != m_documentInfo.end()) SetInfoText(kind, text->second);
  }
  SetCreationDate();
  if (m_showOutline && m_document != nullptr && !Failed()) {
    HPDF_SetPageMode(AsDoc(m_document), HPDF_PAGE_MODE_USE_OUTLINE);
    if (m_device) WriteOutline(nullptr, &m_outlineRoot);
  }
  if (m_device && !Failed()) m_device->Finish();
}

bool ReportPfdOut::WriteToStream(std::ostream& stream) {
  if (Failed() || m_cancelled.load()) return false;
  Finish();
  if (m_document == nullptr || Failed()) return false;
  HPDF_Doc doc = AsDoc(m_document);
  PdfOutputSink sink{&stream, {}, false};
  HPDF_Stream writer = HPDF_CallbackWriter_New(doc->mmgr, &WriteToSink, &sink);
  if (writer == nullptr || Failed()) return false;
  // The save writes into the document's stream when it has one: the bytes
  // go to the output as they are made instead of into a copy of the whole
  // file in memory.
  if (doc->stream != nullptr) HPDF_Stream_Free(doc->stream);
  doc->stream = writer;
  const HPDF_STATUS status = HPDF_SaveToStream(doc);
  doc->stream = nullptr;
  HPDF_Stream_Free(writer);
  if (status != HPDF_OK || Failed() || !sink.Flush()) return false;
  return stream.flush().good();
}

bool ReportPfdOut::SaveToFile(const CStringW& path) {
  if (Failed() || m_cancelled.load()) return false;
  const std::string file = path.ToStdUtf8();
  if (file.empty()) return false;
  const std::filesystem::path target(reinterpret_cast<const char8_t*>(file.c_str()));
  sys::FdOutStream out(sys::OpenForWriting(file, sys::WriteOpen::kReplace));
  if (!out.IsOpen()) {
    DebugTrace("PDF file %s cannot be created", file.c_str());
    return false;
  }
  bool saved = WriteToStream(out);
  saved = out.Close() && saved;
  if (!saved) {
    // What was written of the file is of no use; only a plain file is
    // removed (never a device or a pipe named as the target).
    std::error_code ignored;
    if (std::filesystem::is_regular_file(target, ignored)) sys::RemoveWrittenFile(file);
    DebugTrace("PDF file %s not written; removed", file.c_str());
  }
  return saved;
}

}  // namespace Report

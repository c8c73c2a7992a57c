// The PDF output's file: finishing (information, date, bookmarks, links) and
// writing to a stream or a file.

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "platform/sys/DebugTrace.h"
#include "report/HpdfSupport_p.h"
#include "report/PdfDevice.h"
#include "report/PdfTextEncoder.h"
#include "report/ReportPfdOut.h"

namespace Report {

namespace {

constexpr size_t kReadChunk = 4096;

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
    std::string bytes;
    const int codePage = m_device->EncodeText(child->GetTitle(), bytes);
    HPDF_Encoder encoder = HPDF_GetEncoder(doc, PdfTextEncoder::EncoderName(codePage));
    if (Failed()) return;
    HPDF_Outline item = HPDF_CreateOutline(doc, static_cast<HPDF_Outline>(parentItem), bytes.c_str(), encoder);
    if (item == nullptr || Failed()) return;
    if (void* destination = m_device->FindDestination(child->GetAnchor()))
      HPDF_Outline_SetDestination(item, static_cast<HPDF_Destination>(destination));
    WriteOutline(item, child);
  }
}

void ReportPfdOut::Finish() {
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
  if (HPDF_SaveToStream(doc) != HPDF_OK || Failed()) return false;
  HPDF_ResetStream(doc);
  HPDF_BYTE buffer[kReadChunk];
  bool written = true;
  for (;;) {
    HPDF_UINT32 size = kReadChunk;
    const HPDF_STATUS status = HPDF_ReadFromStream(doc, buffer, &size);
    if (status != HPDF_OK && status != HPDF_STREAM_EOF) {
      written = false;
      break;
    }
    if (size > 0 && !stream.write(reinterpret_cast<const char*>(buffer), std::streamsize(size))) {
      written = false;
      break;
    }
    if (size == 0 || status == HPDF_STREAM_EOF) break;
  }
  // The end of the memory stream is noted as an error state that would make
  // libharu refuse a later save; it is no failure.
  if (HPDF_GetError(doc) == HPDF_STREAM_EOF) HPDF_ResetError(doc);
  return written && !Failed() && stream.flush().good();
}

bool ReportPfdOut::SaveToFile(const CStringW& path) {
  if (Failed() || m_cancelled.load()) return false;
  const std::string file = path.ToStdUtf8();
  if (file.empty()) return false;
  const std::filesystem::path target(reinterpret_cast<const char8_t*>(file.c_str()));
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  if (!out) {
    DebugTrace("PDF file %s cannot be created", file.c_str());
    return false;
  }
  bool saved = WriteToStream(out);
  out.close();
  saved = saved && !out.fail();
  if (!saved) {
    // What was written of the file is of no use; only a plain file is
    // removed (never a device or a pipe named as the target).
    std::error_code ignored;
    if (std::filesystem::is_regular_file(target, ignored)) std::filesystem::remove(target, ignored);
    DebugTrace("PDF file %s not written; removed", file.c_str());
  }
  return saved;
}

}  // namespace Report

#pragma once
// Helpers shared by the PDF device and the PDF output; they include libharu,
// so only their .cpp files see this header.

#include <hpdf.h>
#include <hpdf_doc.h>
#include <hpdf_objects.h>
#include <hpdf_streams.h>

#include <cstdio>
#include <set>
#include <string>

namespace Report {

inline HPDF_Doc AsDoc(void* document) { return static_cast<HPDF_Doc>(document); }

// True once the document has a recorded error: libharu refuses document
// operations from then on, and the device draws nothing more. Read from the
// document's record as HPDF_GetError reads it (a record that is not a
// document counts as failed), without its two calls: the device asks before
// every operation.
inline bool HpdfFailed(HPDF_Doc doc) {
  return doc == nullptr || doc->sig_bytes != HPDF_SIG_BYTES || doc->error.error_no != HPDF_OK;
}

// The page drawn on, null when the document failed. A document without an
// error and with its catalog gets its current page as HPDF_GetCurrentPage
// gives it; for one without a catalog libharu's function raises its error.
inline HPDF_Page HpdfCurrentPage(HPDF_Doc doc) {
  if (HpdfFailed(doc)) return nullptr;
  if (doc->catalog == nullptr) return HPDF_GetCurrentPage(doc);
  return doc->cur_page;
}

// Loads something that may fail without ending the export (a TrueType file,
// an image): while the scope lives, the document's errors reach no handler;
// an error raised inside is noted (Failed), then cleared when the scope ends,
// and the document's own handler is put back.
class HpdfQuietScope {
 public:
  explicit HpdfQuietScope(HPDF_Doc doc) : m_doc(doc), m_saved(doc->error.error_fn) {
    HPDF_SetErrorHandler(m_doc, nullptr);
  }
  ~HpdfQuietScope() {
    if (HPDF_GetError(m_doc) != HPDF_OK) HPDF_ResetError(m_doc);
    HPDF_SetErrorHandler(m_doc, m_saved);
  }
  HpdfQuietScope(const HpdfQuietScope&) = delete;
  HpdfQuietScope& operator=(const HpdfQuietScope&) = delete;

  bool Failed() const { return HPDF_GetError(m_doc) != HPDF_OK; }

 private:
  HPDF_Doc m_doc;
  HPDF_Error_Handler m_saved;
};

// The map from a UTF-8 font's codes to Unicode. libharu writes the fonts it
// reads UTF-8 texts into with codes that are the characters' UTF-16 units
// (Identity-H), but gives them as "ToUnicode" its encoding CMap, which
// readers reject ("Invalid 'begincidrange' operator"), so that a text could
// not be searched or copied reliably. The stream is rewritten in place with
// the identity map of the basic plane (the surrogate codes left out), in
// ranges of 256 codes, after the codes drawn (`drawn`) one by one:
// Ghostscript 10.00 misreads a range whose letters are beyond the first 256
// and takes a code named alone before the ranges.
inline void HpdfWriteIdentityToUnicode(HPDF_Font font, const std::set<char16_t>& drawn = {}) {
  if (font == nullptr) return;
  auto* toUnicode = static_cast<HPDF_Dict>(HPDF_Dict_GetItem(static_cast<HPDF_Dict>(font), "ToUnicode",
                                                             HPDF_OCLASS_DICT));
  if (toUnicode == nullptr || toUnicode->stream == nullptr) return;
  std::string cmap =
      "/CIDInit /ProcSet findresource begin\n"
      "12 dict begin\n"
      "begincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n"
      "/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  char line[40];
  std::string named;
  int count = 0;
  for (const char16_t code : drawn) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;
    std::snprintf(line, sizeof line, "<%04X> <%04X>\n", unsigned(code), unsigned(code));
    named += line;
    if (++count == 100) {
      cmap += "100 beginbfchar\n" + named + "endbfchar\n";
      named.clear();
      count = 0;
    }
  }
  if (count > 0) cmap += std::to_string(count) + " beginbfchar\n" + named + "endbfchar\n";
  // One range per high byte; at most 100 ranges in a block.
  std::string ranges;
  count = 0;
  for (int high = 0; high < 256; ++high) {
    if (high >= 0xD8 && high <= 0xDF) continue;
    std::snprintf(line, sizeof line, "<%02X00> <%02XFF> <%02X00>\n", high, high, high);
    ranges += line;
    if (++count == 100) {
      cmap += "100 beginbfrange\n" + ranges + "endbfrange\n";
      ranges.clear();
      count = 0;
    }
  }
  if (count > 0) cmap += std::to_string(count) + " beginbfrange\n" + ranges + "endbfrange\n";
  cmap +=
      "endcmap\n"
      "CMapName currentdict /CMap defineresource pop\n"
      "end\n"
      "end\n";
  HPDF_MemStream_FreeData(toUnicode->stream);
  HPDF_Stream_Write(toUnicode->stream, reinterpret_cast<const HPDF_BYTE*>(cmap.data()), HPDF_UINT(cmap.size()));
}

}  // namespace Report

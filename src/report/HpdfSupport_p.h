#pragma once
// Helpers shared by the PDF device and the PDF output; they include libharu,
// so only their .cpp files see this header.

#include <hpdf.h>

namespace Report {

inline HPDF_Doc AsDoc(void* document) { return static_cast<HPDF_Doc>(document); }

// True once the document has a recorded error: libharu refuses document
// operations from then on, and the device draws nothing more.
inline bool HpdfFailed(HPDF_Doc doc) { return doc == nullptr || HPDF_GetError(doc) != HPDF_OK; }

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

}  // namespace Report

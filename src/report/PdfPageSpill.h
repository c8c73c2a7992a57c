#pragma once
// The finished pages of a PDF kept out of memory: the PDF library holds each
// page's drawing operations until the document is saved (and compresses
// them only then), which for a document of tens of thousands of pages is
// most of its memory. MovePage compresses a finished page's operations as
// the save would, appends them to a file without a name (removed from its
// folder as soon as it is made, so nothing of it stays behind whatever
// happens) and leaves the page a reader of its region of that file; the save
// copies those bytes as they are. The saved PDF is byte for byte the one of
// pages kept in memory.
//
// A page is moved once it can no longer change: the device moves the
// current page when it adds the next one. A page that cannot be moved (the
// file cannot be written) keeps its operations in memory; nothing fails.
// The file must outlive the document's save: the output owns both and frees
// the document first.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Report {

class PdfPageSpill {
 public:
  PdfPageSpill() = default;
  ~PdfPageSpill();
  PdfPageSpill(const PdfPageSpill&) = delete;
  PdfPageSpill& operator=(const PdfPageSpill&) = delete;

  // Makes the file in the folder of the native path (the file the document
  // is written to); false when it cannot be made.
  bool Open(const std::string& besidePath);
  bool IsOpen() const { return m_descriptor >= 0; }

  // Moves the operations of a page (an HPDF_Page of the document, an
  // HPDF_Doc) into the file; false, the page unchanged, when they could not
  // be written or the page was moved before.
  bool MovePage(void* document, void* page);

  // The bytes at the offset; false when they cannot be read.
  bool Read(uint64_t offset, void* bytes, size_t length) const;

  int GetMovedPages() const { return m_movedPages; }
  // The bytes in the file.
  uint64_t GetSize() const { return m_end; }

 private:
  // Appends bytes at the end of the file; false (and the end unchanged) when
  // they cannot all be written.
  bool Append(const void* bytes, size_t length);

  int m_descriptor = -1;
  uint64_t m_end = 0;
  int m_movedPages = 0;
  // The compressed operations of the page being moved.
  std::string m_pageBytes;
};

}  // namespace Report

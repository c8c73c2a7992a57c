#pragma once
// A print-out: what a TPrinter prints, page by page. The printer hands it the
// job's device context (SetPrintParams), asks for its page range
// (GetDialogInfo) and then, for each page number from the first of the range,
// asks HasPage and calls PrintPage. A print preview drives it the same way on
// its own context.
//
// Errors: nothing fails here; a print-out that draws nothing prints blank
// pages.

#include <climits>

#include "foundation/CStringW.h"
#include "platform/sys/Geometry.h"

namespace OWL {

class TDC;

class TPrintout {
 public:
  explicit TPrintout(const CStringW& title = CStringW()) : m_title(title) {}
  virtual ~TPrintout() = default;
  TPrintout(const TPrintout&) = delete;
  TPrintout& operator=(const TPrintout&) = delete;

  const CStringW& GetTitle() const { return m_title; }
  void SetTitle(const CStringW& title) { m_title = title; }

  // The context the pages are drawn on and the page size in its units.
  virtual void SetPrintParams(TDC* dc, const TSize& pageSize) {
    m_dc = dc;
    m_pageSize = pageSize;
  }
  TDC* GetPrintDC() const { return m_dc; }
  const TSize& GetPageSize() const { return m_pageSize; }

  // The pages the print dialog offers: the whole range and the selection.
  virtual void GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) {
    minPage = 1;
    maxPage = INT_MAX;
    selFromPage = 0;
    selToPage = 0;
  }
  virtual void BeginPrinting() {}
  virtual void EndPrinting() {}
  virtual bool HasPage(int pageNumber) { return pageNumber == 1; }
  // Draws page pageNumber (from 1) on the print context.
  virtual void PrintPage(int pageNumber, TRect& rect, unsigned flags) = 0;

 private:
  CStringW m_title;
  TDC* m_dc = nullptr;
  TSize m_pageSize;
};

}  // namespace OWL

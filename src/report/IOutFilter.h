#pragma once
// An output filter: turns a document and its style sheet into one kind of
// output (printer, PDF, HTML, Excel, clipboard). The exporter front end drives
// it: the setters first, then Export (on the export worker thread for file and
// print outputs), then SaveToFile or WriteToStream.
//
// Errors: Export, WriteToStream and SaveToFile answer false on failure;
// HasError tells whether an export or save failed, GetErrorStringId the
// string-table id of the message to show (-1 none) and GetErrorText its detail.

#include <iosfwd>
#include <vector>

#include "foundation/CStringW.h"
#include "report/LayoutWarning.h"

class IProgressListener;

namespace Report {

class ICssStyleSheet;
class INode;

class IOutFilter {
 public:
  virtual ~IOutFilter() = default;
  // Asks a running export to stop; called from another thread.
  virtual void Abort() = 0;
  // The file extension without dot.
  virtual CStringW GetExtension() const = 0;
  // The name of the file type in the save dialog.
  virtual CStringW GetTypeName() const = 0;
  virtual int GetErrorStringId() const = 0;
  virtual CStringW GetErrorText() const = 0;
  // A copy of the layout warnings of the last export.
  virtual std::vector<LayoutWarning> GetLayoutWarnings() const = 0;
  virtual bool HasError() const = 0;
  // Lays out or writes the document; the sheet and the progress listener may
  // be null.
  virtual bool Export(INode* document, ICssStyleSheet* sheet, IProgressListener* progress) = 0;
  virtual bool WriteToStream(std::ostream& stream) = 0;
  virtual bool SaveToFile(const CStringW& path) = 0;
  // Page size in points.
  virtual void SetPageSize(float width, float height) = 0;
  // Kinds: 0 title, 1 author, 2 creator, 3 keywords.
  virtual void SetDocumentInfo(int /*kind*/, const CStringW& /*text*/) {}
  // The number shown on the first page.
  virtual void SetFirstPageNumber(int /*number*/) {}
  // The pages to output.
  virtual void SetPageRange(int /*first*/, int /*last*/) {}
  // The pages of the page range that the last export laid out; -1 for
  // outputs without pages (HTML, Excel, clipboard).
  virtual int GetPageCount() const { return -1; }
};

}  // namespace Report

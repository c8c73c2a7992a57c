#include "report/ReportExporterToolBox.h"

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "document/ExportScope.h"
#include "foundation/ProgramIdentity.h"
#include "foundation/SystemServices.h"
#include "platform/sys/DebugTrace.h"
#include "report/CssProperty.h"
#include "report/DocumentNode.h"
#include "report/ExportFailure.h"
#include "report/ICssStyle.h"
#include "report/ICssStyleSheet.h"
#include "report/IExportUi.h"
#include "report/ILayoutWarningObserver.h"
#include "report/OutFilterThread.h"
#include "report/PrinterFunctions.h"
#include "report/ReadableTables.h"
#include "report/ReportClipboardOut.h"
#include "report/ReportExcelOut.h"
#include "report/ReportHtmlOut.h"
#include "report/ReportPfdOut.h"
#include "report/VirtualNode.h"
#include "report/WaitToolProgressListener.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"
#include "platform/sys/FileWriteDoor.h"

namespace Report {

namespace {

constexpr unsigned kProgressText = 3186;   // "Wait till the process finishes or press Cancel"
constexpr unsigned kProgressTitle = 3187;  // "Layouting in progress"
constexpr unsigned kAllFiles = 3427;       // "All files (*.*)|*.*|"
constexpr unsigned kCannotSave = 3082;

// The kind of the document information that holds the creator.
constexpr int kInfoCreator = 2;

std::filesystem::path FsPath(const CStringW& path) {
  return std::filesystem::path(reinterpret_cast<const char8_t*>(path.ToStdUtf8().c_str()));
}

// What a path held before an output wrote to it, so that a failed write
// removes only what it left there itself.
class PathBeforeWrite {
 public:
  explicit PathBeforeWrite(const CStringW& path) : m_path(FsPath(path)) {
    std::error_code error;
    m_existed = std::filesystem::is_regular_file(m_path, error);
    if (m_existed) m_time = std::filesystem::last_write_time(m_path, error);
  }
  // Removes a plain file that the failed write created or changed.
  void RemoveLeftOver() const {
    std::error_code error;
    if (!std::filesystem::is_regular_file(m_path, error)) return;
    if (m_existed && std::filesystem::last_write_time(m_path, error) == m_time) return;
    sys::RemoveWrittenFile(m_path.string());
  }

 private:
  std::filesystem::path m_path;
  bool m_existed = false;
  std::filesystem::file_time_type m_time;
};

CStringW FolderOf(const CStringW& path) {
  const std::u8string folder = FsPath(path).parent_path().u8string();
  return CStringW::FromStdUtf8(std::string(folder.begin(), folder.end()));
}

}  // namespace

ReportExporterToolBox::ReportExporterToolBox(DocumentNode* document, ICssStyleSheet* sheet)
    : m_document(document), m_sheet(sheet) {
  FloatSize size = GetDocumentPageSize(sheet, GetAppPrinterDevice()).GetSize();
  // A table shrunk to the page width so far that its text is too small to
  // read turns the page to landscape (the printer follows the page).
  TurnPageForReadableTables(document, sheet, size);
  m_pageWidth = size.width;
  m_pageHeight = size.height;
}

ReportExporterToolBox::ReportExporterToolBox(DocumentNode* document, ICssStyleSheet* sheet, float pageWidth,
                                             float pageHeight)
    : m_pageWidth(pageWidth), m_pageHeight(pageHeight), m_document(document), m_sheet(sheet) {}

ReportExporterToolBox::~ReportExporterToolBox() = default;

void ReportExporterToolBox::SetPageRange(int first, int last) {
  m_rangeFirst = first;
  m_rangeLast = last;
}

CStringW ReportExporterToolBox::GetDocumentInfo(int kind) const {
  auto found = m_documentInfo.find(kind);
  return found == m_documentInfo.end() ? CStringW() : found->second;
}

namespace {

// The "size" of the sheet's "@page" rule; false when it has none.
bool PageRuleSize(ICssStyleSheet* sheet, CssPageSize& size) {
  if (sheet == nullptr) return false;
  const VirtualNode page(u"@page");
  const ICssStyle* style = sheet->ComputeStyle(&page);
  const char16_t* text = style ? style->GetPropertyText(CssProp::Size) : nullptr;
  if (text == nullptr) return false;
  size.Parse(text);
  return true;
}

// A PDF's finished pages wait for the save in a file without a name in the
// folder of the file given (the output's own, or the one proposed for it),
// not in memory; where that folder is not known or takes no file they stay
// in memory.
void SpillPdfPagesBeside(IOutFilter& filter, const CStringW& path) {
  auto* pdf = dynamic_cast<ReportPfdOut*>(&filter);
  if (pdf == nullptr || path.IsEmpty()) return;
  const std::string native = path.ToStdUtf8();
  if (!std::filesystem::path(reinterpret_cast<const char8_t*>(native.c_str())).is_absolute()) return;
  pdf->SpillPagesBeside(native);
}

}  // namespace

CssPageSize ReportExporterToolBox::GetDocumentPageSize(ICssStyleSheet* sheet) {
  CssPageSize size(CssPageSize::PaperA4, false);
  if (!PageRuleSize(sheet, size)) return size;
  // A size the rule leaves open (auto, or only an orientation) is A4 in the
  // rule's orientation.
  if (size.GetWidth() == 0 || size.GetHeight() == 0) {
    const bool landscape = size.IsLandscape();
    size = CssPageSize(CssPageSize::PaperA4, landscape);
  }
  return size;
}

CssPageSize ReportExporterToolBox::GetDocumentPageSize(ICssStyleSheet* sheet, IPrinterDevice* printer) {
  if (printer == nullptr || printer->GetDeviceName().IsEmpty()) return GetDocumentPageSize(sheet);
  CssPageSize size;
  PageRuleSize(sheet, size);
  if (!size.IsPortrait() && !size.IsLandscape() && printer->GetOrientation() == IPrinterDevice::kLandscape)
    size.SetOrientation(true);
  if (size.GetWidth() == 0 || size.GetHeight() == 0) {
    const FloatSize paper = GetPrinterPageSize(printer, size.IsLandscape());
    const bool landscape = size.IsLandscape();
    if (paper.width > 0 && paper.height > 0)
      size.SetSize(paper);
    else
      size = CssPageSize(CssPageSize::PaperA4, landscape);
  }
  return size;
}

// --- Filters ---

std::unique_ptr<IOutFilter> ReportExporterToolBox::CreateOutFilter(int number) const {
  switch (number) {
    case FilterPdf: return std::make_unique<ReportPfdOut>(m_outputLanguage);
    case FilterExcel: return std::make_unique<ReportExcelOut>();
    case FilterHtml: return std::make_unique<ReportHtmlOut>();
    case FilterClipboard: return std::make_unique<ReportClipboardOut>();
    default: return nullptr;
  }
}

void ReportExporterToolBox::ApplySettings(IOutFilter& filter) const {
  filter.SetDocumentInfo(kInfoCreator, GetProgramName() + CStringW(u" ") + GetCurrentVersion().Format());
  filter.SetPageSize(m_pageWidth, m_pageHeight);
  for (const auto& [kind, text] : m_documentInfo) filter.SetDocumentInfo(kind, text);
  if (m_firstPageNumber != -1) filter.SetFirstPageNumber(m_firstPageNumber);
  if (m_rangeFirst != -1 || m_rangeLast != -1) filter.SetPageRange(m_rangeFirst, m_rangeLast);
}

bool ReportExporterToolBox::ReportWarnings(IOutFilter* filter) const {
  if (filter == nullptr) return true;
  std::vector<LayoutWarning> warnings = filter->GetLayoutWarnings();
  // Letters no installed font has are said in the message window whoever
  // watches the layout: they are no text that did not fit.
  for (auto it = warnings.begin(); it != warnings.end();) {
    if (it->code != kWarningLettersWithoutFont) {
      ++it;
      continue;
    }
    GetMsgMgr()->AddMsgIdItemOnly(it->text, StringIds::kPdfLettersWithoutFont);
    it = warnings.erase(it);
  }
  if (warnings.empty()) return true;
  if (m_observer == nullptr) {
    // Nobody asked for them: the user still learns that something was cut.
    int clipped = 0;
    int dropped = 0;
    for (const LayoutWarning& warning : warnings) (warning.code == 3 ? dropped : clipped) += 1;
    if (clipped > 0) GetMsgMgr()->AddMsgIdItemOnly(CStringW::FromAscii(std::to_string(clipped).c_str()), StringIds::kLayoutTextsClipped);
    if (dropped > 0) GetMsgMgr()->AddMsgIdItemOnly(CStringW::FromAscii(std::to_string(dropped).c_str()), StringIds::kLayoutContentDropped);
    return true;
  }
  for (const LayoutWarning& warning : warnings) m_observer->AddWarning(warning);
  return m_observer->Confirm();
}

bool ReportExporterToolBox::CheckPagesSelected(const IOutFilter& filter) {
  if (filter.GetPageCount() != 0) return true;
  GetMsgMgr()->AddMsgIdOnly(StringIds::kNoPageInRange);
  return false;
}

void ReportExporterToolBox::ReportExportError(const IOutFilter& filter) {
  const int id = filter.GetErrorStringId();
  if (id == -1) {
    GetMsgMgr()->AddMsgIdOnly(kCannotSave);
    return;
  }
  const CStringW text = filter.GetErrorText();
  if (text.IsEmpty())
    GetMsgMgr()->AddMsgIdOnly(unsigned(id));
  else
    GetMsgMgr()->AddMsgIdItemOnly(text, unsigned(id));
}

// --- Running the outputs ---

bool ReportExporterToolBox::Run(int action, OWL::TWindow* parent, OWL::TPrinter* printer,
                                bool* changeParameters) {
  if (changeParameters) *changeParameters = false;
  switch (action) {
    case ActionPrint: return Print(parent, printer, false, -1);
    case ActionPrintWithDialog: return Print(parent, printer, true, -1);
    case ActionPdf: return ExportToFile(parent, FilterPdf, m_sheet, true);
    case ActionExcel: return ExportToFile(parent, FilterExcel, m_sheet, true);
    case ActionHtml: return ExportToFile(parent, FilterHtml, m_sheet, true);
    case ActionClipboard: return ExportToPath(FilterClipboard, m_sheet, false);
    case ActionPreview: return Preview(parent, printer, changeParameters);
    default: return false;
  }
}

bool ReportExporterToolBox::Preview(OWL::TWindow* parent, OWL::TPrinter* printer, bool* changeParameters) {
  if (printer == nullptr || m_document == nullptr) return false;
  if (changeParameters) *changeParameters = false;
  // The preview's whole life (its layout, paging, zoom, its prints and
  // exports, up to Close or Setup) reads the books and changes none.
  const ExportScope books("preview");
  return GetExportUi()->Preview(*this, parent, printer, changeParameters);
}

bool ReportExporterToolBox::Print(OWL::TWindow* parent, OWL::TPrinter* printer, bool withDialog,
                                  int currentPage) {
  if (printer == nullptr || m_document == nullptr) return false;
  // A print reads the books it was made from and changes none of them.
  const ExportScope books("print");
  const bool printed = GetExportUi()->Print(*this, parent, printer, withDialog, currentPage);
  if (printed) m_sentOut = true;
  return printed;
}

ReportExporterToolBox::LayoutResult ReportExporterToolBox::RunLayout(IOutFilter& filter, ICssStyleSheet* sheet,
                                                                     bool* exported) const {
  if (exported) *exported = false;
  OutFilterThread thread(&filter, m_document, sheet);
  const int answer =
      GetExportUi()->RunProgressBox(thread, GetResString(kProgressTitle), GetResString(kProgressText));
  // Whatever the box answered, nothing goes on before the worker has left
  // the filter, the document and the sheet.
  while (!thread.WaitForExit(std::chrono::seconds(1))) {
  }
  if (answer != IExportUi::kFinished) return LayoutResult::Cancelled;
  if (!thread.GetFailure().empty()) {
    ReportExportException(&filter, thread.GetFailure());
    return LayoutResult::Failed;
  }
  if (exported) *exported = thread.HasExported();
  if (thread.HasExported() && !CheckPagesSelected(filter)) return LayoutResult::Failed;
  if (!ReportWarnings(&filter)) return LayoutResult::Refused;
  return LayoutResult::Done;
}

bool ReportExporterToolBox::ExportToFile(OWL::TWindow* parent, int filterNumber, ICssStyleSheet* sheet,
                                         bool display) {
  try {
    const ExportScope books("report export");
    const bool written = ExportToFileUnguarded(parent, filterNumber, sheet, display);
    if (written && filterNumber != FilterClipboard) m_sentOut = true;
    return written;
  } catch (...) {
    ReportExportException(nullptr, CurrentExceptionText());
    return false;
  }
}

bool ReportExporterToolBox::ExportToFileUnguarded(OWL::TWindow* /*parent*/, int filterNumber,
                                                  ICssStyleSheet* sheet, bool display) {
  if (m_document == nullptr) {
    DebugTrace("export to file without a document");
    return false;
  }
  std::unique_ptr<IOutFilter> filter = CreateOutFilter(filterNumber);
  if (!filter) return false;
  ApplySettings(*filter);

  const CStringW extension = filter->GetExtension();
  SaveToRequest request;
  request.fileName = m_fileName + CStringW(u".") + extension;
  request.filter = filter->GetTypeName() + CStringW(u" (*.") + extension + CStringW(u")|*.") + extension +
                   CStringW(u"|") + GetResString(kAllFiles);
  request.defaultExtension = extension;
  request.initialFolder = FolderOf(request.fileName);
  request.display = display;
  SpillPdfPagesBeside(*filter, request.fileName);

  bool exported = false;
  // A cancelled layout writes nothing and is no success.
  if (RunLayout(*filter, sheet, &exported) != LayoutResult::Done) return false;
  if (!exported) {
    ReportExportError(*filter);
    return false;
  }
  return GetExportUi()->SaveTo(*filter, request);
}

bool ReportExporterToolBox::ExportToFileWithSheet(OWL::TWindow* parent, int filterNumber, bool display) {
  return ExportToFile(parent, filterNumber, m_sheet, display);
}

bool ReportExporterToolBox::ExportHere(IOutFilter& filter, ICssStyleSheet* sheet) {
  bool exported = false;
  try {
    WaitToolProgressListener progress;
    exported = filter.Export(m_document, sheet, &progress);
  } catch (...) {
    ReportExportException(&filter, CurrentExceptionText());
    return false;
  }
  if (!exported) {
    ReportExportError(filter);
    return false;
  }
  if (!CheckPagesSelected(filter)) return false;
  return ReportWarnings(&filter);
}

bool ReportExporterToolBox::ExportToPath(int filterNumber, ICssStyleSheet* sheet, bool open) {
  if (m_document == nullptr) {
    DebugTrace("export without a document");
    return false;
  }
  const ExportScope books("report export");
  std::unique_ptr<IOutFilter> filter;
  try {
    filter = CreateOutFilter(filterNumber);
    if (!filter) return false;
    ApplySettings(*filter);
  } catch (...) {
    ReportExportException(filter.get(), CurrentExceptionText());
    return false;
  }
  const CStringW path = m_fileName + CStringW(u".") + filter->GetExtension();
  SpillPdfPagesBeside(*filter, path);
  if (!ExportHere(*filter, sheet)) return false;
  const PathBeforeWrite before(path);
  bool saved = false;
  try {
    saved = filter->SaveToFile(path);
  } catch (...) {
    // The clipboard output writes no file: nothing of the user's is touched.
    if (filterNumber != FilterClipboard) before.RemoveLeftOver();
    ReportExportException(filter.get(), CurrentExceptionText());
    return false;
  }
  if (!saved) {
    if (filterNumber != FilterClipboard) before.RemoveLeftOver();
    if (filter->GetErrorStringId() != -1)
      ReportExportError(*filter);
    else if (filterNumber != FilterClipboard)
      GetMsgMgr()->AddMsgIdItemOnly(path, kCannotSave);
    return false;
  }
  if (open) ShellExecuteAndWait(nullptr, path, CStringW(), 1, 0);
  return true;
}

bool ReportExporterToolBox::ExportToPath(int filterNumber, bool open) {
  return ExportToPath(filterNumber, m_sheet, open);
}

bool ReportExporterToolBox::ExportToStream(int filterNumber, ICssStyleSheet* sheet, std::ostream& stream) {
  if (m_document == nullptr) return false;
  const ExportScope books("report export");
  std::unique_ptr<IOutFilter> filter;
  try {
    filter = CreateOutFilter(filterNumber);
    if (!filter) return false;
    ApplySettings(*filter);
    if (!ExportHere(*filter, sheet)) return false;
    return filter->WriteToStream(stream);
  } catch (...) {
    ReportExportException(filter.get(), CurrentExceptionText());
    return false;
  }
}

}  // namespace Report

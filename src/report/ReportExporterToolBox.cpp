#include "report/ReportExporterToolBox.h"

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <vector>

#include "foundation/ProgramIdentity.h"
#include "foundation/SystemServices.h"
#include "platform/sys/DebugTrace.h"
#include "report/CssProperty.h"
#include "report/DocumentNode.h"
#include "report/ICssStyle.h"
#include "report/ICssStyleSheet.h"
#include "report/IExportUi.h"
#include "report/ILayoutWarningObserver.h"
#include "report/OutFilterThread.h"
#include "report/ReportClipboardOut.h"
#include "report/ReportExcelOut.h"
#include "report/ReportHtmlOut.h"
#include "report/ReportPfdOut.h"
#include "report/VirtualNode.h"
#include "report/WaitToolProgressListener.h"
#include "shell/MsgMgr.h"

namespace Report {

namespace {

constexpr unsigned kProgressText = 3186;   // "Wait till the process finishes or press Cancel"
constexpr unsigned kProgressTitle = 3187;  // "Layouting in progress"
constexpr unsigned kAllFiles = 3427;       // "All files (*.*)|*.*|"
constexpr unsigned kCannotSave = 3082;

// The kind of the document information that holds the creator.
constexpr int kInfoCreator = 2;

CStringW FolderOf(const CStringW& path) {
  const std::filesystem::path file(reinterpret_cast<const char8_t*>(path.ToStdUtf8().c_str()));
  const std::u8string folder = file.parent_path().u8string();
  return CStringW::FromStdUtf8(std::string(folder.begin(), folder.end()));
}

}  // namespace

ReportExporterToolBox::ReportExporterToolBox(DocumentNode* document, ICssStyleSheet* sheet)
    : m_document(document), m_sheet(sheet) {
  const FloatSize size = GetDocumentPageSize(sheet).GetSize();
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

CssPageSize ReportExporterToolBox::GetDocumentPageSize(ICssStyleSheet* sheet) {
  CssPageSize size(CssPageSize::PaperA4, false);
  if (sheet == nullptr) return size;
  const VirtualNode page(u"@page");
  const ICssStyle* style = sheet->ComputeStyle(&page);
  const char16_t* text = style ? style->GetPropertyText(CssProp::Size) : nullptr;
  if (text == nullptr) return size;
  size.Parse(text);
  // A size the rule leaves open (auto, or only an orientation) is A4 in the
  // rule's orientation.
  if (size.GetWidth() == 0 || size.GetHeight() == 0) {
    const bool landscape = size.IsLandscape();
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
  if (filter == nullptr || m_observer == nullptr) return true;
  const std::vector<LayoutWarning> warnings = filter->GetLayoutWarnings();
  if (warnings.empty()) return true;
  for (const LayoutWarning& warning : warnings) m_observer->AddWarning(warning);
  return m_observer->Confirm();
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
  return GetExportUi()->Preview(*this, parent, printer, changeParameters);
}

bool ReportExporterToolBox::Print(OWL::TWindow* parent, OWL::TPrinter* printer, bool withDialog,
                                  int currentPage) {
  if (printer == nullptr || m_document == nullptr) return false;
  return GetExportUi()->Print(*this, parent, printer, withDialog, currentPage);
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
  if (exported) *exported = thread.HasExported();
  if (!ReportWarnings(&filter)) return LayoutResult::Refused;
  return LayoutResult::Done;
}

bool ReportExporterToolBox::ExportToFile(OWL::TWindow* /*parent*/, int filterNumber, ICssStyleSheet* sheet,
                                         bool display) {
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
  bool exported;
  {
    WaitToolProgressListener progress;
    exported = filter.Export(m_document, sheet, &progress);
  }
  if (!exported) {
    ReportExportError(filter);
    return false;
  }
  return ReportWarnings(&filter);
}

bool ReportExporterToolBox::ExportToPath(int filterNumber, ICssStyleSheet* sheet, bool open) {
  if (m_document == nullptr) {
    DebugTrace("export without a document");
    return false;
  }
  std::unique_ptr<IOutFilter> filter = CreateOutFilter(filterNumber);
  if (!filter) return false;
  ApplySettings(*filter);
  const CStringW path = m_fileName + CStringW(u".") + filter->GetExtension();
  if (!ExportHere(*filter, sheet)) return false;
  if (!filter->SaveToFile(path)) {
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
  std::unique_ptr<IOutFilter> filter = CreateOutFilter(filterNumber);
  if (!filter) return false;
  ApplySettings(*filter);
  if (!ExportHere(*filter, sheet)) return false;
  return filter->WriteToStream(stream);
}

}  // namespace Report

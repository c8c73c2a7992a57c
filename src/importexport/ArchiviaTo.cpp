#include "importexport/ArchiviaTo.h"

#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "accounting/ContBase.h"
#include "document/BDTabDati.h"
#include "document/ExportFormat.h"
#include "document/ExportScope.h"
#include "document/FileInfoBuilder.h"
#include "document/QulCartella.h"
#include "document/QulDataUnit.h"
#include "foundation/ContCampoNomeValore.h"
#include "foundation/FilePaths.h"
#include "foundation/SmallBlocks.h"
#include "foundation/SystemServices.h"
#include "importexport/ArchiveBookGuard.h"
#include "foundation/TipoFile.h"
#include "importexport/CB_ArchiviaTo.h"
#include "importexport/ConvToExcel.h"
#include "importexport/ConvToPdf.h"
#include "importexport/ConvToTxt.h"
#include "importexport/ConvToXml.h"
#include "importexport/ConvertTabellaToHtml.h"
#include "platform/sys/FileWriteDoor.h"
#include "platform/sys/MessageBoxIds.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"
#include "shell/UserDialogs.h"

namespace {

namespace id = StringIds;

constexpr int kUndoChangeParameters = 3345;  // "Change Report parameters"
constexpr int kTextKindTab = 1;              // TAB with ISO values

class NoExportOptionsSheet : public IExportOptionsSheet {
 public:
  bool HasOwnerWindow() override { return false; }
  bool Run(const ExportSheetRequest&, ConvertTo_Parametri&) override { return false; }
};

IExportOptionsSheet& OptionsSheet() { return Installed<IExportOptionsSheet>::Get(); }

void ReportSaveFailed(const CStringW& path) {
  MsgMgr* messages = GetMsgMgr();
  if (messages == nullptr) return;
  messages->showDialog = true;
  messages->AddMsgIdItemOnly(path, id::kMsgSaveFailed);
}

void ReportWriteRefused(const CStringW& path, sys::WriteRefusal refusal) {
  MsgMgr* messages = GetMsgMgr();
  if (messages == nullptr) return;
  messages->showDialog = true;
  messages->AddMsgTextOnly(path, CStringW::FromStdUtf8(sys::DescribeWriteRefusal(refusal)));
}

}  // namespace

template <>
IExportOptionsSheet& DefaultInstalled<IExportOptionsSheet>() {
  static NoExportOptionsSheet none;
  return none;
}

// --- ArchiviaTo ---

CStringW ArchiviaTo::ExtensionOf(int formatCode) {
  switch (formatCode) {
    case ExportFormat::kXml: return CStringW(u"xml");
    case ExportFormat::kExcel: return CStringW(u"excel.xls");
    case ExportFormat::kPdf: return CStringW(u"pdf");
    // Text is written as text, so it is named so (also by the command
    // interface, which names no file).
    case ExportFormat::kText: return CStringW(u"txt");
    default: return CStringW(u"html");
  }
}

CStringW ArchiviaTo::FormatKeyOf(int formatCode) {
  switch (formatCode) {
    case ExportFormat::kXml: return CStringW(u"xml");
    case ExportFormat::kExcel: return CStringW(u"excel");
    case ExportFormat::kPdf: return CStringW(u"pdf");
    // Its own entry: the HTML one would bring back an ".html" file name.
    case ExportFormat::kText: return CStringW(u"txt");
    default: return CStringW(u"html");
  }
}

ArchiviaTo::ArchiviaTo(QulCartella* file, int formatCode)
    : m_file(file),
      m_baseKey(u"Archivia"),
      m_formatKey(FormatKeyOf(formatCode)),
      m_extension(ExtensionOf(formatCode)),
      m_options(std::make_unique<ConvertTo_Parametri>(formatCode)) {
  unsigned title = id::kExportFileToHtml;
  switch (formatCode) {
    case ExportFormat::kXml: title = id::kExportFileToXml; break;
    case ExportFormat::kExcel: title = id::kExportFileToExcel; break;
    case ExportFormat::kPdf: title = id::kExportFileToPdf; break;
    default: break;
  }
  m_title = m_file != nullptr ? m_file->LoadString(title) : GetResString(title);
}

ArchiviaTo::~ArchiviaTo() = default;

void ArchiviaTo::SetDefaultParameters() {
  if (!m_options || m_file == nullptr) return;
  const CStringW displayName = m_file->GetDisplayName(true);
  m_options->csFileName = GetFileName(displayName, true) + CStringW(u".") + m_subName + m_extension;
  m_options->csIntestazione1 = m_file->GetProperties().Intestazione1;
  m_options->csIntestazione2 = m_file->GetProperties().Intestazione2;
}

bool ArchiviaTo::LoadParameters() {
  if (!m_options) return false;
  SetDefaultParameters();
  if (m_file != nullptr) m_favourites.LoadFromDocument(m_file, GetFavouritesKey(), *m_options);
  return true;
}

bool ArchiviaTo::SaveParameters(bool undoable) {
  if (!m_options || m_file == nullptr) return false;
  if (m_favourites.GetLastUsed().IsEmpty()) {
    // Options that were never loaded: the file's entries are kept.
    ConvertTo_Parametri scratch(*m_options);
    m_favourites.LoadFromDocument(m_file, GetFavouritesKey(), scratch);
  }
  m_favourites.SaveLastUsed(*m_options);
  if (undoable) return m_favourites.SaveToDocumentUndoable(m_file, GetFavouritesKey(), kUndoChangeParameters);
  return m_favourites.SaveToDocument(m_file, GetFavouritesKey());
}

bool ArchiviaTo::IncludeTable(const BDTabDati* table) const {
  if (table == nullptr) return false;
  if (table == m_infoTable) return m_options && m_options->includiStat;
  return table->IsShown() && table->GetId() != QulDataUnit::kSettingsTableId;
}

std::unique_ptr<ConvertTabellaTo> ArchiviaTo::CreateConverter() {
  switch (m_options->nrFormato) {
    case ExportFormat::kHtml: return std::make_unique<ConvertTabellaToHtml>(*m_options);
    case ExportFormat::kXml: return std::make_unique<ConvToXml>(*m_options);
    case ExportFormat::kExcel: return std::make_unique<ConvToExcel>(*m_options);
    case ExportFormat::kText: return std::make_unique<ConvToTxt>(*m_options, kTextKindTab);
    case ExportFormat::kPdf: {
      auto pdf = std::make_unique<ConvToPdf>(*m_options);
      pdf->SetDocumentTitle(PdfDocumentTitle());
      return pdf;
    }
    default: return nullptr;
  }
}

CStringW ArchiviaTo::PdfDocumentTitle() const {
  if (m_options->csTitolo.HasText()) return m_options->csTitolo;
  CStringW title;
  for (const CStringW* header : {&m_options->csIntestazione1, &m_options->csIntestazione2,
                                 &m_options->csIntestazione3}) {
    CStringW text(*header);
    text.TrimCharBoth(u' ');
    if (text.IsEmpty()) continue;
    if (title.HasText()) title.AppendChar(u' ');
    title.Append(text);
  }
  if (title.IsEmpty() && m_file != nullptr) title = GetFileName(m_file->GetDisplayName(true), true);
  return title;
}

bool ArchiviaTo::ShowOptionsDialog() {
  if (!m_options) return false;
  IExportOptionsSheet& sheet = OptionsSheet();
  if (!sheet.HasOwnerWindow()) return false;
  ConvertTo_Parametri working(*m_options);
  ExportSheetRequest request;
  request.file = m_file;
  request.format = m_options->nrFormato;
  request.wholeFile = IsWholeFile();
  request.title = m_title;
  const CStringW shown = SheetStateText(working);
  if (!sheet.Run(request, working)) return false;
  const bool changed = SheetStateText(working) != shown;
  *m_options = working;
  return ConfirmReplaceAndSaveOptions(changed);
}

CStringW ArchiviaTo::SheetStateText(const ConvertTo_Parametri& options) {
  // The page the sheet was closed on is no option: it is left out.
  std::string xml(options.ToXmlText().GetString());
  for (size_t at = xml.find("<lastPage>"); at != std::string::npos; at = xml.find("<lastPage>", at)) {
    const size_t end = xml.find("</lastPage>", at);
    if (end == std::string::npos) break;
    xml.erase(at, end + std::string_view("</lastPage>").size() - at);
  }
  CStringW text = CStringW::FromStdUtf8(xml);
  text.AppendChar(u'\n');
  text.Append(m_favourites.ToXmlText());
  return text;
}

bool ArchiviaTo::ConfirmReplaceAndSaveOptions(bool changed) {
  const CStringW path = m_options->GetFullFileName(m_file);
  if (path.HasText() && FileExists(path)) {
    const CStringW text = path + CStringW(u"\n\r  ") + GetResString(id::kAskFileExistsRewrite);
    if (GetUserDialogs()->MessageBox(text, GetResString(StringIds::kProductName), MB_YESNO) != IDYES) {
      return false;
    }
  }
  if (changed && SaveParameters(true) && m_file != nullptr) m_file->SetModified(true);
  return true;
}

bool ArchiviaTo::Execute(bool showDialog) {
  if (!m_options) return false;
  if (showDialog && !ShowOptionsDialog()) return false;
  MsgMgr* messages = GetMsgMgr();
  if (messages != nullptr) messages->showDialog = true;
  if (m_options->csFileName.IsEmpty()) {
    if (messages != nullptr) messages->AddMsgIdOnly(id::kMsgNoFileName);
    return false;
  }
  m_converter = CreateConverter();
  if (!m_converter) return false;
  // A book rechecked after its last change is not rechecked again, nor one
  // its file proved at the open and kept exact since (it counts as rechecked:
  // QulAction::NoteRecheckedAsRead, CarryRechecked).
  QulAction* action = m_file != nullptr ? m_file->GetAction() : nullptr;
  if (m_options->ricalcolaTutto && action != nullptr && !action->IsRechecked()) action->RecheckAllKeepingUnchanged();
  // The export writes only tables made from the data (the VAT summary, the
  // file information, the cards): the book stays as the user saved it and,
  // when it was rechecked, rechecked, so the next export needs no recheck.
  const uint64_t changesBefore = m_file != nullptr ? m_file->GetChangeCount() : 0;
  bool done = false;
  {
    ExportScope scope(m_file, IsWholeFile() ? "archive" : "table export");
    done = Run();
  }
  if (action != nullptr) action->KeepRechecked(changesBefore);
  // What the archive's documents kept for one another goes back to the heap.
  SmallBlocks::Release();
  if (done && m_options->shellExecute && !m_unattended && GetQulActionHost()->HasActiveDataWindow()) {
    ShellExecuteAndWait(nullptr, m_options->GetFullFileName(m_file), CStringW(), 1, 0);
  }
  return done;
}

bool ArchiviaTo::WriteOutput(const std::function<bool(TipoFile& out)>& convert) {
  const CStringW path = m_options->GetFullFileName(m_file);
  const std::string target = path.ToStdUtf8();
  // The write door's refusals (the book itself or another open book, a
  // device, a FIFO, a socket, a folder, another user's link) before anything
  // is made; the rename into place checks again.
  if (const sys::WriteRefusal refusal = sys::CheckWriteTarget(target); refusal != sys::WriteRefusal::kNone) {
    ReportWriteRefused(path, refusal);
    return false;
  }
  // The document goes to a temporary file in the target's folder and takes
  // the target's name in one rename only when it is complete: a failure
  // leaves the previous file as it was.
  const std::string temp = CreateTempFileBeside(target);
  auto out = temp.empty() ? nullptr : std::make_unique<TipoFile>(CStringW::FromStdUtf8(temp));
  if (out == nullptr || !out->Open(TipoFile::kModeWrite, false)) {
    if (!temp.empty()) sys::RemoveWrittenFile(temp);
    ReportSaveFailed(path);
    return false;
  }
  m_failureReported = false;
  bool done = false;
  {
    // A stream that failed midway lets go of what it holds (a spill file),
    // and the thread writing its blocks ends before the file closes, also
    // when the conversion ends by an exception.
    const ConvertTabellaTo::StreamCloser closer(m_converter.get());
    done = convert(*out);
  }
  done = out->Close() && done;
  out.reset();
  // A link at the name stays and names the new file; the replaced file's
  // mode and owner stay with it (CreateTempFileBeside).
  if (done) done = ReplaceWithTempFile(temp, target);
  if (!done) {
    sys::RemoveWrittenFile(temp);
    if (m_failureReported) return false;
    MsgMgr* messages = GetMsgMgr();
    const int error = m_converter ? m_converter->GetLastError() : 0;
    const CStringW errorText = m_converter ? m_converter->GetLastErrorText() : CStringW();
    if (messages != nullptr && error > 0) {
      messages->showDialog = true;
      messages->AddMsgIdItemOnly(path, static_cast<unsigned>(error));
    } else if (messages != nullptr && errorText.HasText()) {
      messages->showDialog = true;
      messages->AddMsgTextOnly(path, errorText);
    } else {
      ReportSaveFailed(path);
    }
    return false;
  }
  return true;
}

// --- ArchiviaToNormale ---

ArchiviaToNormale::ArchiviaToNormale(QulCartella* file, int formatCode) : ArchiviaTo(file, formatCode) {}

bool ArchiviaToNormale::Run() {
  if (m_file == nullptr || !m_converter) return false;
  const ArchiveBookGuard book(m_file);
  return WriteOutput([this](TipoFile& out) {
    std::vector<ConvertTabellaTo::TableToConvert> tables;
    for (QulDataUnit* unit = m_file->GetNextTable(nullptr); unit != nullptr; unit = m_file->GetNextTable(unit)) {
      auto* table = dynamic_cast<BDTabDati*>(unit);
      if (table != nullptr && IncludeTable(table)) tables.push_back({table, 0});
    }
    // The file information in a table of its own, after the book's tables
    // (the book's selections table stays as it is).
    if (m_options->includiStat) {
      m_detachedInfo = m_file->MakeDetachedFileInfo();
      m_infoTable = m_detachedInfo.get();
      tables.push_back({m_infoTable, 0});
    }
    return m_converter->ConvertTablesToFile(out, m_file, tables);
  });
}

// --- ArchiviaToSingolaTabella ---

ArchiviaToSingolaTabella::ArchiviaToSingolaTabella(BDTabDati* table, int formatCode)
    : ArchiviaTo(table != nullptr ? table->GetFile() : nullptr, formatCode), m_table(table) {
  SetUpForTable(formatCode);
}

ArchiviaToSingolaTabella::ArchiviaToSingolaTabella(BDTabDati* table, const CStringW& viewXmlName, int formatCode)
    : ArchiviaToSingolaTabella(table, formatCode) {
  if (m_table == nullptr) return;
  const TipoVisteList& views = m_table->GetViews();
  const int shown = views.CountShownViews();
  for (int n = 0; n < shown; ++n) {
    const int viewId = views.GetViewIdByPosition(n, true);
    const ColonnaList* view = views.FindView(viewId);
    if (view != nullptr && view->GetXmlName() == viewXmlName) {
      m_viewId = viewId;
      m_viewByName = true;
      break;
    }
  }
}

void ArchiviaToSingolaTabella::SetUpForTable(int formatCode) {
  if (m_table != nullptr) {
    m_baseKey = CStringW(u"ArchiviaTab") + m_table->GetXmlName();
    const CStringW name = formatCode == ExportFormat::kXml ? m_table->GetXmlName() : m_table->GetName();
    if (name.HasText()) m_subName = name + CStringW(u".");
  }
  unsigned title = id::kExportRowsToHtml;
  switch (formatCode) {
    case ExportFormat::kXml: title = id::kExportRowsToXml; break;
    case ExportFormat::kExcel:
      title = id::kExportRowsToExcel;
      m_options->creaNomiCelle = true;
      break;
    case ExportFormat::kPdf:
      title = id::kExportRowsToPdf;
      m_options->conCopertina = false;
      m_options->conIndice = false;
      m_options->conLayoutPdf = false;
      break;
    default: break;
  }
  m_title = m_file != nullptr ? m_file->LoadString(title) : GetResString(title);
}

bool ArchiviaToSingolaTabella::Run() {
  if (m_table == nullptr || !m_converter) return false;
  return WriteOutput([this](TipoFile& out) {
    return m_converter->ConvertTablesToFile(out, m_file, {{m_table, m_viewId}});
  });
}

// --- The whole-file exporter of the file commands ---

ArchiviaFileExporter::ArchiviaFileExporter(QulCartella* file, int formatCode)
    : m_exporter(std::make_unique<ArchiviaToNormale>(file, formatCode)) {}

ArchiviaFileExporter::ArchiviaFileExporter(std::unique_ptr<ArchiviaTo> exporter) : m_exporter(std::move(exporter)) {}

void ArchiviaFileExporter::SetDefaultParameters() { m_exporter->SetDefaultParameters(); }

void ArchiviaFileExporter::LoadParameters() { m_exporter->LoadParameters(); }

void ArchiviaFileExporter::SetOption(const CStringW& name, const CStringW& value) {
  ConvertTo_Parametri* options = m_exporter->GetOptions();
  if (options == nullptr) return;
  if (name == CStringW(u"shellExecute")) {
    options->shellExecute = value.HasText() && value != CStringW(u"0");
    // A run that is told not to open the result is unattended: options
    // loaded afterwards from the favourites cannot bring the viewer back.
    if (!options->shellExecute) m_exporter->SetUnattended(true);
  }
}

void ArchiviaFileExporter::ApplyCommandOptions(const CmdExecute_param& params) {
  ConvertTo_Parametri* options = m_exporter->GetOptions();
  if (options == nullptr) return;
  IQulActionHost* host = GetQulActionHost();
  // Every named value of the command: the options records read the keys
  // they know (the VAT report's "vat_op", "vat_text", "group_text" and
  // "vat_sort" among them).
  if (const ContCampoNomeValore* values = host->GetCommandValues(params)) {
    options->ReadCommandParams(*values);
    return;
  }
  // A host that answers single options only: the keys the options read.
  static const char16_t* const kKeys[] = {u"cmd_p1",           u"export_ss",         u"export_include",
                                          u"export_op_html",   u"export_op_excel",   u"export_op_xml",
                                          u"export_op_txt",    u"export_include_ma", u"export_include_mv",
                                          u"export_include_mm", u"period_begin",     u"period_end",
                                          u"period_all",       u"vat_op",            u"vat_text",
                                          u"group_text",       u"vat_sort"};
  ContCampoNomeValore named;
  for (const char16_t* key : kKeys) {
    CStringW value;
    if (host->GetCommandOption(params, CStringW(key), value)) named.SetValue(CStringW(key), value);
  }
  options->ReadCommandParams(named);
}

bool ArchiviaFileExporter::Execute(bool showOptions) {
  // Without the sheet nobody watches the run: no viewer is opened.
  if (!showOptions) m_exporter->SetUnattended(true);
  return m_exporter->Execute(showOptions);
}

bool CanMakeArchiviaFileExporter(int formatCode) {
  switch (formatCode) {
    case ExportFormat::kHtml:
    case ExportFormat::kXml:
    case ExportFormat::kExcel:
    case ExportFormat::kPdf:
    case ExportFormat::kText: return true;
    default: return false;
  }
}

std::unique_ptr<IFileExporter> MakeArchiviaFileExporter(QulCartella* file, int formatCode) {
  if (file == nullptr || !CanMakeArchiviaFileExporter(formatCode)) return nullptr;
  if (formatCode != ExportFormat::kText && dynamic_cast<ContBase*>(file->GetAction()) != nullptr) {
    return std::make_unique<ArchiviaFileExporter>(std::make_unique<CB_ArchiviaTo>(file, formatCode));
  }
  return std::make_unique<ArchiviaFileExporter>(file, formatCode);
}

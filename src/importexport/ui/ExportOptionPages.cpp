/*
 * Moves export settings between a ConvertTo_Parametri object and the property pages that edit it,
 * for HTML, XML, Excel and PDF output and for what to include. A page fills its controls in
 * LoadData and writes them back in SaveData, and ExportOptionPage supplies the loading on setup or
 * activation, the common controls and the file browsing. The pages work directly on the options
 * object they were given, so a saved value is visible at once to other pages using the same
 * object. Several fields are edited by more than one page class, among them the header lines, the
 * style sheet name and the visible-columns flag.
 */
#include "importexport/ui/ExportOptionPages.h"

#include "document/ExportFormat.h"
#include "document/QulCartella.h"
#include "foundation/ContCampo.h"
#include "foundation/FilePaths.h"
#include "importexport/ConvertTo_Parametri.h"
#include "platform/sys/MessageBoxIds.h"
#include "platform/sys/WindowMessages.h"
#include "shell/StringIds.h"
#include "shell/ui/AppHelp.h"
#include "shell/ui/ChoiceLists.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/FileDialogData.h"
#include "shell/ui/TLComboBox.h"

namespace {

namespace id = StringIds;

}  // namespace

// Key and text are the same, so the name shown in the list is also the one DlgConvertToPdf_Base
// stores in formatoPagina: "A4" from row 0, "letter" from row 1.
ListaContCampo PdfPageSizes() {
  ListaContCampo sizes;
  for (const char16_t* size : {u"A4", u"letter"}) {
    ContCampo entry;
    entry.SetField(ListaContCampo::kChoiceKey, CStringW(size));
    entry.SetField(ListaContCampo::kChoiceText, CStringW(size));
    sizes.Append(entry);
  }
  return sizes;
}

// --- ExportOptionPage ---

ExportOptionPage::ExportOptionPage(TLPropertySheet* sheet, unsigned templateId, int helpTopic,
                                   ConvertTo_Parametri* options, QulCartella* file)
    : TLPropertyPage(sheet, templateId),
      chooseFile([](OWL::TWindow* parent, FileDialogData& data) { return data.Execute(parent) == IDOK; }),
      m_options(options),
      m_file(file),
      m_helpTopic(helpTopic) {}

// The base call comes first because LoadData needs the page's window and controls to exist.
void ExportOptionPage::SetupWindow() {
  TLPropertyPage::SetupWindow();
  LoadData();
}

// LoadData clears m_notLoaded, so returning to a loaded page keeps what the user has entered
// instead of filling the controls again from the options.
int ExportOptionPage::SetActive() {
  if (m_notLoaded) LoadData();
  return 0;
}

void ExportOptionPage::ShowHelp() { ShowAppHelp(m_helpTopic, GetFullTitle()); }

// Shared part of LoadData for the pages that have a file name; the pages without one, HTML options
// and include, do not call it.
void ExportOptionPage::LoadBaseControls() {
  SetDlgItemString(this, kFileName, m_options->csFileName);
  CheckDlgItem(this, kDisplayFile, m_options->shellExecute);
  // The exporter sets the flag when the table has a selection: without one
  // the box stays off and cannot be switched on.
  CheckDlgItem(this, kSelectionOnly, m_options->conIntervalloRighe);
  EnableDlgItem(this, kSelectionOnly, m_options->conIntervalloRighe);
  // The hidden box still carries the flag loaded above, so SaveBaseControls writes the same value
  // back.
  if (m_hideSelection) ShowDlgItem(this, kSelectionOnly, false);
}

// Counterpart of LoadBaseControls. The selection flag also decides there whether the box is
// enabled, so after an unchecked box has been saved, a further load shows it off and disabled.
void ExportOptionPage::SaveBaseControls() {
  m_options->csFileName = GetDlgItemString(this, kFileName);
  m_options->shellExecute = IsDlgItemChecked(this, kDisplayFile);
  m_options->conIntervalloRighe = IsDlgItemChecked(this, kSelectionOnly);
}

// Lets the user pick a file for the given edit field; extension and filter are string resource
// ids. Save is true for the export's output file and false for a style sheet that is to be opened.
void ExportOptionPage::BrowseInto(unsigned editId, bool save, unsigned extensionId, unsigned filterId) {
  FileDialogData data(save ? FileDialogData::kSave : FileDialogData::kOpen);
  data.SetDefaultExt(GetResString(extensionId));
  data.SetFilter(GetResString(filterId));
  const CStringW typed = GetDlgItemString(this, editId);
  // A relative name is resolved against the document. An empty field stays empty, so that it is
  // not turned into a path.
  const CStringW path = m_file != nullptr && typed.HasText() ? m_file->MakeAbsolutePath(typed) : typed;
  // The path is handed over in two parts, so the dialog opens in the folder of the current name
  // with that name preset.
  data.SetFileName(GetFileName(path, false));
  data.SetInitialDir(GetFileDirectory(path));
  // An unset chooseFile counts as a cancelled dialog and leaves the field as it was.
  if (!chooseFile || !chooseFile(this, data)) return;
  CStringW chosen = data.GetFileName();
  if (m_file != nullptr) chosen = m_file->MakeRelativePath(chosen);
  // The options object does not change here; it receives the name when the page's SaveData runs.
  SetDlgItemString(this, editId, chosen);
}

// --- HTML base ---

DlgConvertToHtml_Base::DlgConvertToHtml_Base(TLPropertySheet* sheet, ConvertTo_Parametri* options,
                                             QulCartella* file)
    : ExportOptionPage(sheet, kTemplate, kHelpTopic, options, file) {}

void DlgConvertToHtml_Base::LoadData() {
  // A property sheet creates a page's window when the page is first shown, so before that there
  // are no controls to fill. Returning before the flag is cleared leaves the page marked as not
  // loaded.
  if (!IsWindow()) return;
  m_notLoaded = false;
  LoadBaseControls();
  SetDlgItemString(this, kHeader1, m_options->csIntestazione1);
  SetDlgItemString(this, kHeader2, m_options->csIntestazione2);
  SetDlgItemString(this, kHeader3, m_options->csIntestazione3);
}

bool DlgConvertToHtml_Base::SaveData() {
  // A page that was not opened or not loaded holds no user input. Reading its controls would
  // replace the options with empty values, so it reports success and leaves them alone.
  if (!IsWindow() || m_notLoaded) return true;
  SaveBaseControls();
  m_options->csIntestazione1 = GetDlgItemString(this, kHeader1);
  m_options->csIntestazione2 = GetDlgItemString(this, kHeader2);
  m_options->csIntestazione3 = GetDlgItemString(this, kHeader3);
  return true;
}

void DlgConvertToHtml_Base::BrowseClicked() {
  // The page serves the XML format too, with its own extension.
  if (m_options->nrFormato == ExportFormat::kXml) {
    BrowseInto(kFileName, true, id::kXmlFileExtension, id::kXmlFileFilter);
  } else {
    BrowseInto(kFileName, true, id::kHtmlFileExtension, id::kHtmlFileFilter);
  }
}

bool DlgConvertToHtml_Base::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::NotifyEntry(kBrowse, BN_CLICKED, &DlgConvertToHtml_Base::BrowseClicked),
  };
  return SearchTable(table, info) || ExportOptionPage::Find(info);
}

// --- HTML options ---

DlgConvertToHtml_Options::DlgConvertToHtml_Options(TLPropertySheet* sheet, ConvertTo_Parametri* options,
                                                   QulCartella* file)
    : ExportOptionPage(sheet, kTemplate, kHelpTopic, options, file) {}

void DlgConvertToHtml_Options::LoadData() {
  if (!IsWindow()) return;
  m_notLoaded = false;
  CheckDlgItem(this, kUseStyleSheet, m_options->useStyleSheet);
  CheckDlgItem(this, kUseInternal, m_options->useInternalStyleSheet);
  SetDlgItemString(this, kStyleSheetFile, m_options->csFileNameStyleSheet);
  CheckDlgItem(this, kEmbed, m_options->embedStyleSheet);
  CheckDlgItem(this, kVisibleColumns, m_options->soloColonneVisibili);
  CheckDlgItem(this, kTableBorder, m_options->conTableBorder);
  CheckDlgItem(this, kColumnHeaders, m_options->conTitoliColonne);
  CheckDlgItem(this, kPageBreaks, m_options->conSaltoPagina);
  CheckDlgItem(this, kAsData, m_options->esportaComeDati);
  // Comes after the values are loaded and sets the enabling from the same options, so the page
  // opens in the state a click would have produced.
  UpdateEnabling();
}

bool DlgConvertToHtml_Options::SaveData() {
  if (!IsWindow() || m_notLoaded) return true;
  m_options->useStyleSheet = IsDlgItemChecked(this, kUseStyleSheet);
  m_options->useInternalStyleSheet = IsDlgItemChecked(this, kUseInternal);
  // Disabled controls are read as well, so the name of an external style sheet is kept while the
  // internal one or none is chosen.
  m_options->csFileNameStyleSheet = GetDlgItemString(this, kStyleSheetFile);
  m_options->embedStyleSheet = IsDlgItemChecked(this, kEmbed);
  m_options->soloColonneVisibili = IsDlgItemChecked(this, kVisibleColumns);
  m_options->conTableBorder = IsDlgItemChecked(this, kTableBorder);
  m_options->conTitoliColonne = IsDlgItemChecked(this, kColumnHeaders);
  m_options->conSaltoPagina = IsDlgItemChecked(this, kPageBreaks);
  m_options->esportaComeDati = IsDlgItemChecked(this, kAsData);
  return true;
}

// Saving must come first, because UpdateEnabling looks at the options and not at the check boxes.
// As a result, a click on either style sheet box writes the whole page into the options at once.
void DlgConvertToHtml_Options::StyleSheetClicked() {
  SaveData();
  UpdateEnabling();
}

// Two levels of dependence: with useStyleSheet off everything here is disabled; with it on and the
// internal sheet chosen, just the internal box is enabled; with it on and the internal sheet off,
// the file field, its browse button and the embed box become available too.
void DlgConvertToHtml_Options::UpdateEnabling() {
  EnableDlgItem(this, kUseInternal, m_options->useStyleSheet);
  const bool external = m_options->useStyleSheet && !m_options->useInternalStyleSheet;
  for (unsigned control : {kExternalGroup, kExternalLabel, kStyleSheetFile, kStyleSheetBrowse, kEmbed}) {
    EnableDlgItem(this, control, external);
  }
}

void DlgConvertToHtml_Options::BrowseClicked() {
  BrowseInto(kStyleSheetFile, false, id::kCssExtension, id::kCssFilter);
}

bool DlgConvertToHtml_Options::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::NotifyEntry(kUseStyleSheet, BN_CLICKED, &DlgConvertToHtml_Options::StyleSheetClicked),
      OWL::NotifyEntry(kUseInternal, BN_CLICKED, &DlgConvertToHtml_Options::StyleSheetClicked),
      OWL::NotifyEntry(kStyleSheetBrowse, BN_CLICKED, &DlgConvertToHtml_Options::BrowseClicked),
  };
  return SearchTable(table, info) || ExportOptionPage::Find(info);
}

// --- XML base ---

DlgConvertToXml_Base::DlgConvertToXml_Base(TLPropertySheet* sheet, ConvertTo_Parametri* options, QulCartella* file)
    : ExportOptionPage(sheet, kTemplate, kHelpTopic, options, file) {}

// The style sheet name, visible-columns and as-data fields are the ones DlgConvertToHtml_Options
// uses, so both pages show the same values when they share an options object.
void DlgConvertToXml_Base::LoadData() {
  if (!IsWindow()) return;
  m_notLoaded = false;
  LoadBaseControls();
  SetDlgItemString(this, kStyleSheetFile, m_options->csFileNameStyleSheet);
  CheckDlgItem(this, kVisibleColumns, m_options->soloColonneVisibili);
  CheckDlgItem(this, kViewList, m_options->includiViewList);
  CheckDlgItem(this, kAsData, m_options->esportaComeDati);
}

bool DlgConvertToXml_Base::SaveData() {
  // Same guard as on the HTML page: without loaded controls the options stay as they are and the
  // sheet is not held up.
  if (!IsWindow() || m_notLoaded) return true;
  SaveBaseControls();
  m_options->csFileNameStyleSheet = GetDlgItemString(this, kStyleSheetFile);
  m_options->soloColonneVisibili = IsDlgItemChecked(this, kVisibleColumns);
  m_options->includiViewList = IsDlgItemChecked(this, kViewList);
  m_options->esportaComeDati = IsDlgItemChecked(this, kAsData);
  return true;
}

void DlgConvertToXml_Base::BrowseClicked() {
  BrowseInto(kFileName, true, id::kXmlFileExtension, id::kXmlFileFilter);
}

// Opens an existing style sheet, unlike BrowseClicked, which names the output file. Both go
// through BrowseInto and differ in field, dialog kind and file type.
void DlgConvertToXml_Base::StyleSheetBrowseClicked() {
  BrowseInto(kStyleSheetFile, false, id::kXslFileExtension, id::kXslFileFilter);
}

bool DlgConvertToXml_Base::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::NotifyEntry(kBrowse, BN_CLICKED, &DlgConvertToXml_Base::BrowseClicked),
      OWL::NotifyEntry(kStyleSheetBrowse, BN_CLICKED, &DlgConvertToXml_Base::StyleSheetBrowseClicked),
  };
  return SearchTable(table, info) || ExportOptionPage::Find(info);
}

// --- Excel base ---

DlgConvertToExcel_Base::DlgConvertToExcel_Base(TLPropertySheet* sheet, ConvertTo_Parametri* options,
                                               QulCartella* file)
    : ExportOptionPage(sheet, kTemplate, kHelpTopic, options, file) {}

// The four boxes are independent of each other, so no enabling step follows as it does on the HTML
// options page.
void DlgConvertToExcel_Base::LoadData() {
  if (!IsWindow()) return;
  m_notLoaded = false;
  LoadBaseControls();
  CheckDlgItem(this, kCellNames, m_options->creaNomiCelle);
  CheckDlgItem(this, kTableNames, m_options->creaNomiTabelle);
  CheckDlgItem(this, kXmlNames, m_options->usaNomiXML);
  CheckDlgItem(this, kProtect, m_options->proteggiTabelle);
}

bool DlgConvertToExcel_Base::SaveData() {
  if (!IsWindow() || m_notLoaded) return true;
  SaveBaseControls();
  m_options->creaNomiCelle = IsDlgItemChecked(this, kCellNames);
  m_options->creaNomiTabelle = IsDlgItemChecked(this, kTableNames);
  m_options->usaNomiXML = IsDlgItemChecked(this, kXmlNames);
  m_options->proteggiTabelle = IsDlgItemChecked(this, kProtect);
  return true;
}

void DlgConvertToExcel_Base::BrowseClicked() {
  BrowseInto(kFileName, true, id::kExcelFileExtension, id::kExcelFileFilter);
}

bool DlgConvertToExcel_Base::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::NotifyEntry(kBrowse, BN_CLICKED, &DlgConvertToExcel_Base::BrowseClicked),
  };
  // The page's own table is tried first; an event it does not list goes on to the base class.
  return SearchTable(table, info) || ExportOptionPage::Find(info);
}

// --- PDF base ---

DlgConvertToPdf_Base::DlgConvertToPdf_Base(TLPropertySheet* sheet, ConvertTo_Parametri* options, QulCartella* file,
                                           const ListaContCampo& pageSizes)
    : ExportOptionPage(sheet, kTemplate, kHelpTopic, options, file),
      m_pageSizes(pageSizes),
      m_pageSize(new TLComboBox(this, kPageSize)) {}

// The header lines are the same fields DlgConvertToHtml_Base edits, so text entered for one format
// reappears for the other when the options object is shared.
void DlgConvertToPdf_Base::LoadData() {
  if (!IsWindow()) return;
  m_notLoaded = false;
  LoadBaseControls();
  SetDlgItemString(this, kHeader1, m_options->csIntestazione1);
  SetDlgItemString(this, kHeader2, m_options->csIntestazione2);
  SetDlgItemString(this, kHeader3, m_options->csIntestazione3);
  CheckDlgItem(this, kProgressive, m_options->numerazionePagineProgressiva);
  CheckDlgItem(this, kPageNumbers, m_options->conNumeroPagina);
  CheckDlgItem(this, kDate, m_options->conData);
  // The stored format is looked up among the sizes given to the constructor. SaveData maps the
  // list row back to m_pageSizes by index, so the rows must stay in the order of that list.
  FillCombo(m_pageSize, m_pageSizes, m_options->formatoPagina, false);
}

bool DlgConvertToPdf_Base::SaveData() {
  if (!IsWindow() || m_notLoaded) return true;
  SaveBaseControls();
  m_options->csIntestazione1 = GetDlgItemString(this, kHeader1);
  m_options->csIntestazione2 = GetDlgItemString(this, kHeader2);
  m_options->csIntestazione3 = GetDlgItemString(this, kHeader3);
  m_options->numerazionePagineProgressiva = IsDlgItemChecked(this, kProgressive);
  m_options->conNumeroPagina = IsDlgItemChecked(this, kPageNumbers);
  m_options->conData = IsDlgItemChecked(this, kDate);
  const int chosen = m_pageSize->GetSelIndex();
  // Without a valid selection, for instance index -1 because the stored format is not among the
  // sizes, formatoPagina keeps its value. With the sizes from PdfPageSizes, index 1 stores
  // "letter".
  if (chosen >= 0 && chosen < m_pageSizes.GetCount()) {
    m_options->formatoPagina = m_pageSizes.GetAt(chosen)->GetField(ListaContCampo::kChoiceKey);
  }
  return true;
}

void DlgConvertToPdf_Base::BrowseClicked() {
  BrowseInto(kFileName, true, id::kPdfFileExtension, id::kPdfFileFilter);
}

bool DlgConvertToPdf_Base::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::NotifyEntry(kBrowse, BN_CLICKED, &DlgConvertToPdf_Base::BrowseClicked),
  };
  return SearchTable(table, info) || ExportOptionPage::Find(info);
}

// --- Include ---

Dlg_ConvertTo_IncludeBase::Dlg_ConvertTo_IncludeBase(TLPropertySheet* sheet, ConvertTo_Parametri* options,
                                                     QulCartella* file)
    : ExportOptionPage(sheet, kTemplate, kHelpTopic, options, file) {}

// This page has no file name, so it skips LoadBaseControls, and its SaveData in turn leaves the
// file name, display and selection settings untouched.
void Dlg_ConvertTo_IncludeBase::LoadData() {
  if (!IsWindow()) return;
  m_notLoaded = false;
  CheckDlgItem(this, kRecheck, m_options->ricalcolaTutto);
  CheckDlgItem(this, kFileInfo, m_options->includiStat);
}

bool Dlg_ConvertTo_IncludeBase::SaveData() {
  // The sheet can be confirmed without this page ever being shown; recalculation and file
  // information then keep the values the options came with.
  if (!IsWindow() || m_notLoaded) return true;
  m_options->ricalcolaTutto = IsDlgItemChecked(this, kRecheck);
  m_options->includiStat = IsDlgItemChecked(this, kFileInfo);
  return true;
}

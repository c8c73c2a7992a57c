/*
 * Connects the import and export engine to its dialogs. Installing registers long-lived objects
 * behind the engine's interfaces and two accounting commands; the engine then calls those objects,
 * which build a dialog or sheet on the stack, run it and report whether the user confirmed. The
 * import option dialogs change the caller's record only on OK, while export pages write into it
 * through a pointer. For an export, the sheet is created first, the format's pages are added to
 * it, and only then is it executed. Install and uninstall share file-level variables that hold
 * what was registered before.
 */
#include "importexport/ui/ImportExportUi.h"

#include "accounting/ContBase.h"
#include "accounting/KindFilePeriod.h"
#include "accounting/ui/AccountingUi.h"
#include "document/BDTabDati.h"
#include "document/ExportFormat.h"
#include "document/QulCartella.h"
#include "doubleentry/ui/DlgCD_RiprendiCassa.h"
#include "importexport/CB_ArchiviaTo_parametri.h"
#include "importexport/ImportCommand.h"
#include "importexport/ImportReceipts.h"
#include "importexport/ui/DlgContaConvertTo_Include2.h"
#include "importexport/ui/Dlg_EsportaFile.h"
#include "importexport/ui/Dlg_ImportaFile.h"
#include "importexport/ui/FilterWaitBox.h"
#include "importexport/ui/ExportOptionPages.h"
#include "importexport/ui/ImportOptionsDialogs.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/TWindow.h"
#include "platform/sys/Installed.h"
#include "platform/sys/MessageBoxIds.h"
#include "reportparams/ui/DlgCalcolaIva_Opzioni.h"
#include "reportparams/ui/PP_SelezionaPeriodo.h"
#include "shell/CommandIds.h"
#include "shell/ui/PP_Preferiti.h"
#include "shell/ui/ShBaseClient.h"
#include "shell/ui/TLPropertySheet.h"

namespace {

// The active data window, else the main window; null without either.
OWL::TWindow* ImportDialogParent() {
  IDataWindows* windows = GetDataWindows();
  if (OWL::TWindow* active = windows != nullptr ? windows->GetActiveDataWindow() : nullptr) return active;
  OWL::TWindow* main = OWL::TApplication::CurrentMainWindow();
  // A main window object for which IsWindow is false counts as no window, so the dialog then gets
  // a null parent.
  return main != nullptr && main->IsWindow() ? main : nullptr;
}

// Gives the import the plain function signature that the command registration takes.
void RunImportCommand(ContBase& kind) { ImportData(kind); }

// Command 5020: reachable from code only (no menu item carries it).
void RunExportTransactionsCommand(ContBase& kind) { ExportTransactions(kind); }

// Built on the first call and kept until the program ends, so the pointer handed to the engine
// stays valid between install and uninstall.
ImportDialogsUi& ImportUiDialogs() {
  static ImportDialogsUi dialogs;
  return dialogs;
}

// Always the same object, which lets uninstall compare its address with the sheet installed at
// that time.
ExportOptionsSheet& ExportSheet() {
  static ExportOptionsSheet sheet;
  return sheet;
}

// Receives the function rather than a window, so no parent is looked up while the object is being
// built.
ExportFileDialogUi& ExportFileDialog() {
  static ExportFileDialogUi dialog(&ImportDialogParent);
  return dialog;
}

// The help topic of the archive's period page.
constexpr int kArchivePeriodHelpTopic = 2234;

// Guards the saved values below: a second install without it would save this code's own dialogs
// and commands as the previous ones, and uninstall would put those back.
bool g_importUiInstalled = false;
IImportDialogs* g_previousImportDialogs = nullptr;
AccountingCommandDialog g_previousImportCommand = nullptr;
AccountingCommandDialog g_previousExportTransactionsCommand = nullptr;

}  // namespace

// The settings copy is taken back after Cancel too, so changes to the settings outlive a cancelled
// dialog. The request is filled on OK only and is otherwise left as the caller passed it.
bool ImportDialogsUi::ShowImportFile(ContBase& kind, RigaList& settingsCopy, ImportRequest& request) {
  Dlg_ImportaFile dialog(ImportDialogParent(), kind);
  dialog.SetSettingsCopy(settingsCopy);
  const bool ok = dialog.Execute() == IDOK;
  settingsCopy = dialog.GetSettingsCopy();
  if (ok) dialog.FillRequest(request);
  return ok;
}

// The dialog edits its own copy of the record, and the choices must be set before Execute. On
// Cancel the early return leaves the caller's record as it was.
bool ImportDialogsUi::ShowTransactionOptions(ContBase&, Dlg_ImportaMov_Parametri& working, bool offerChoices,
                                             const ListaContCampo& accountChoices,
                                             const ListaContCampo& documentChoices) {
  Dlg_ImportaMov dialog(ImportDialogParent());
  dialog.parameters = working;
  dialog.offerChoices = offerChoices;
  dialog.accountChoices = accountChoices;
  dialog.documentChoices = documentChoices;
  if (dialog.Execute() != IDOK) return false;
  working = dialog.parameters;
  return true;
}

bool ImportDialogsUi::ShowAccountOptions(ContBase&, Dlg_ImportaConti_Parametri& working) {
  Dlg_ImportaConti dialog(ImportDialogParent());
  dialog.parameters = working;
  // The assignment leaves out the categories flag, which the importer owns.
  dialog.parameters.categories = working.categories;
  if (dialog.Execute() != IDOK) return false;
  working = dialog.parameters;
  return true;
}

bool ImportDialogsUi::ShowRateOptions(ContBase&, Dlg_ImportaCambi_Parametri& working,
                                      const ListaContCampo& dateChoices) {
  Dlg_ImportaCambi dialog(ImportDialogParent());
  dialog.parameters = working;
  dialog.dateChoices = dateChoices;
  if (dialog.Execute() != IDOK) return false;
  working = dialog.parameters;
  return true;
}

bool ImportDialogsUi::ShowVatCodeOptions(ContBase&, Dlg_ImportaCodIva_Parametri& working) {
  Dlg_ImportaCodIva dialog(ImportDialogParent());
  dialog.parameters = working;
  if (dialog.Execute() != IDOK) return false;
  working = dialog.parameters;
  return true;
}

bool ImportDialogsUi::ShowCashTakeOver(ContBase&, DlgCD_RiprendiCassa_Parametri& working,
                                       const ListaContCampo& accountChoices,
                                       const ListaContCampo& documentChoices) {
  // The dialog copies its controls into the record on OK only.
  DlgCD_RiprendiCassa dialog(ImportDialogParent(), working, accountChoices, documentChoices);
  return dialog.Execute() == IDOK;
}

void AddArchiveOptionPages(TLPropertySheet& sheet, const ExportSheetRequest& request,
                           CB_ArchiviaTo_parametri& working) {
  QulCartella* file = request.file;
  // The pages are not kept in variables: each constructor receives the sheet and joins it, so the
  // order of these statements is the order of the pages.
  switch (request.format) {
    case ExportFormat::kXml:
      new DlgConvertToXml_Base(&sheet, &working, file);
      new DlgContaConvertTo_Include2(&sheet, &working, false, file);
      break;
    case ExportFormat::kExcel:
      new DlgConvertToExcel_Base(&sheet, &working, file);
      new DlgContaConvertTo_Include2(&sheet, &working, false, file);
      break;
    case ExportFormat::kHtml:
      new DlgConvertToHtml_Base(&sheet, &working, file);
      new DlgContaConvertTo_Include2(&sheet, &working, true, file);
      break;
    case ExportFormat::kPdf:
      new DlgConvertToPdf_Base(&sheet, &working, file, PdfPageSizes());
      new DlgContaConvertTo_Include2(&sheet, &working, true, file);
      break;
    // Leaves before the period, VAT and favourites pages as well, so the sheet stays empty and Run
    // answers true without showing it.
    default: return;
  }
  // Null when there is no file or its action is not an accounting kind. The period page is then
  // added without a default period, and the VAT page is left out.
  ContBase* kind = file != nullptr ? dynamic_cast<ContBase*>(file->GetAction()) : nullptr;
  auto* period = new PP_SelezionaPeriodo(&sheet, &working.periodo);
  if (kind != nullptr) period->SetDefaultPeriod(MakeKindFilePeriod(*kind));
  period->helpTopic = kArchivePeriodHelpTopic;
  if (request.format == ExportFormat::kHtml) new DlgConvertToHtml_Options(&sheet, &working, file);
  if (kind != nullptr && kind->GetVatCodes() != nullptr) {
    auto* vat = new DlgCalcolaIva_Opzioni(&sheet, kind->GetVatCodes(), &working.parametriIva);
    // Without a transactions table the page is still added, but its sort choices are not filled
    // here.
    if (const BDTabDati* transactions = kind->GetTransactions()) {
      ContBase::FillDateColumnChoices(transactions->GetColumns(), vat->sortChoices);
    }
  }
  if (request.favourites != nullptr) new PP_Preferiti(&sheet, request.favourites, &working);
}

void AddExportOptionPages(TLPropertySheet& sheet, const ExportSheetRequest& request, ConvertTo_Parametri& working) {
  QulCartella* file = request.file;
  // Both conditions count. An archive record exported for one table, say as PDF with wholeFile
  // false, goes on to the switch below and gets only the PDF base page.
  if (auto* archive = dynamic_cast<CB_ArchiviaTo_parametri*>(&working); archive != nullptr && request.wholeFile) {
    AddArchiveOptionPages(sheet, request, *archive);
    return;
  }
  switch (request.format) {
    case ExportFormat::kXml:
      new DlgConvertToXml_Base(&sheet, &working, file);
      if (request.wholeFile) new Dlg_ConvertTo_IncludeBase(&sheet, &working, file);
      break;
    case ExportFormat::kExcel:
      new DlgConvertToExcel_Base(&sheet, &working, file);
      if (request.wholeFile) new Dlg_ConvertTo_IncludeBase(&sheet, &working, file);
      break;
    case ExportFormat::kHtml:
      new DlgConvertToHtml_Base(&sheet, &working, file);
      if (request.wholeFile) new Dlg_ConvertTo_IncludeBase(&sheet, &working, file);
      new DlgConvertToHtml_Options(&sheet, &working, file);
      break;
    case ExportFormat::kPdf:
      if (request.wholeFile) {
        new Dlg_ConvertTo_IncludeBase(&sheet, &working, file);
      } else {
        new DlgConvertToPdf_Base(&sheet, &working, file, PdfPageSizes());
      }
      break;
    // For one table in such a format no page is added, which Run treats as nothing to ask.
    default:
      if (request.wholeFile) new Dlg_ConvertTo_IncludeBase(&sheet, &working, file);
      break;
  }
}

// The same test that Run makes first. Unlike the import dialogs, the sheet does not fall back to
// the main window.
bool ExportOptionsSheet::HasOwnerWindow() { return GetDataWindows()->GetActiveDataWindow() != nullptr; }

// The pages keep a pointer to the record and copy their controls into it when they are left, not
// only on OK. After a false result the record may therefore already hold changes from pages the
// user visited.
bool ExportOptionsSheet::Run(const ExportSheetRequest& request, ConvertTo_Parametri& working) {
  OWL::TWindow* owner = GetDataWindows()->GetActiveDataWindow();
  if (owner == nullptr) return false;
  // A negative page would turn into a huge index in the unsigned cast, so -1 opens page 0, while 2
  // stays 2.
  TLPropertySheet sheet(owner, request.title, static_cast<unsigned>(working.lastPage < 0 ? 0 : working.lastPage));
  AddExportOptionPages(sheet, request, working);
  if (sheet.GetPageCount() == 0) return true;  // nothing to ask
  if (sheet.Execute() != IDOK) return false;
  // Remembered on OK only, so that the next run with this record opens on the same page; a
  // negative index is stored as 0.
  working.lastPage = sheet.GetClosingPageIndex() < 0 ? 0 : sheet.GetClosingPageIndex();
  return true;
}

bool InstallImportExportUi() {
  if (g_importUiInstalled) return false;
  g_previousImportDialogs = Installed<IImportDialogs>::Install(&ImportUiDialogs());
  g_previousImportCommand = SetAccountingCommandDialog(CommandIds::kImportToAccounting, &RunImportCommand);
  Installed<IExportOptionsSheet>::Install(&ExportSheet());
  InstallReceiptImporters();
  g_previousExportTransactionsCommand =
      SetAccountingCommandDialog(CommandIds::kExportAccounting, &RunExportTransactionsCommand);
  Installed<IExportFileDialog>::Install(&ExportFileDialog());
  // Keeps its own installed flag and its own previous wait, so nothing about it is saved here.
  InstallFilterWaitBox();
  g_importUiInstalled = true;
  return true;
}

void UninstallImportExportUi() {
  if (!g_importUiInstalled) return;
  Installed<IImportDialogs>::Install(g_previousImportDialogs);
  SetAccountingCommandDialog(CommandIds::kImportToAccounting, g_previousImportCommand);
  UninstallReceiptImporters();
  UninstallFilterWaitBox();
  SetAccountingCommandDialog(CommandIds::kExportAccounting, g_previousExportTransactionsCommand);
  g_previousExportTransactionsCommand = nullptr;
  // The sheet, like the file dialog below, is cleared only while it is still the installed one; an
  // object that other code installed later stays in place.
  if (Installed<IExportOptionsSheet>::GetInstalled() == &ExportSheet()) Installed<IExportOptionsSheet>::Install(nullptr);
  if (Installed<IExportFileDialog>::GetInstalled() == &ExportFileDialog()) Installed<IExportFileDialog>::Install(nullptr);
  g_previousImportDialogs = nullptr;
  g_previousImportCommand = nullptr;
  // Cleared last, together with the saved pointers, so that a later install starts afresh and
  // saves what it finds then.
  g_importUiInstalled = false;
}

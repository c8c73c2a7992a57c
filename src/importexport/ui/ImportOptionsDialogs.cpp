/*
 * Lets the user set the options of an import: each dialog fills its controls from its public
 * parameters record in SetupWindow and hands the choices back through the same record. The record,
 * and the choice lists where a dialog has them, must therefore be assigned before the dialog runs.
 * The transaction, account and exchange-rate dialogs write the record in CmOk just before
 * EndDialog(IDOK), so leaving them any other way keeps it as it was. The VAT-code dialog has no
 * CmOk of its own: its record changes at each click, before the dialog is confirmed.
 */
#include "foundation/WrittenDate.h"
#include "importexport/ui/ImportOptionsDialogs.h"

#include <QAbstractItemView>
#include <QComboBox>

#include <string>

#include "foundation/ContCampo.h"
#include "foundation/DateUtil.h"
#include "foundation/FilePaths.h"
#include "foundation/ResString.h"
#include "platform/owl/TComboBox.h"
#include "platform/owl/TListBox.h"
#include "platform/sys/MessageBoxIds.h"
#include "platform/sys/WindowMessages.h"
#include "shell/StringIds.h"
#include "shell/ui/ChoiceLists.h"
#include "shell/ui/ControlHelpers.h"

namespace {

// The longest source name the transaction options show.
constexpr int kShownFileNameLength = 60;

// A "yyyymmdd" date as the user reads it: the locale's date with a
// four-digit year; empty stays empty.
CStringW ImportOptionsLocaleDate(const CStringW& date) {
  CStringW text(date);
  if (text.HasText()) text.FormatDateLocaleLongYear();
  return text;
}

// A typed date converted to "yyyymmdd" with the locale's pattern, missing
// parts from today; an empty text stays empty and is valid.
bool ImportOptionsParseDate(const CStringW& typed, CStringW& date) {
  const WrittenDate read = WrittenDate::Read(typed.View(), WrittenDateOrder::kLocale, WrittenDateSource::kTyped);
  // A refused text is handed back unchanged through date, because CmOk puts it in front of its
  // message; a caller must test the result before it takes date for a "yyyymmdd" value.
  date = read.IsRefused() ? typed : read.GetDate();
  return !read.IsRefused();
}

}  // namespace

// --- Dlg_ImportaMov ---

Dlg_ImportaMov::Dlg_ImportaMov(OWL::TWindow* parent)
    : QulDialogWindow(parent, kTemplate),
      m_account(new OWL::TComboBox(this, kAccount)),
      m_document(new OWL::TComboBox(this, kDocument)) {
  SetHelpTopic(kHelpTopic);
}

void Dlg_ImportaMov::SetupWindow() {
  QulDialogWindow::SetupWindow();
  for (unsigned id : {kSkipExisting, kAutocompleteContra}) {
    CheckItem(id, false);
    ShowDlgItem(this, id, false);
  }
  CheckItem(kAutocomplete, parameters.autocomplete);
  SetItemText(kFileName, ShortenPathForDisplay(parameters.fileName, kShownFileNameLength));
  SetItemText(kRowCount, parameters.rowCount != 0
                             ? CStringW::FromStdUtf8(std::to_string(parameters.rowCount))
                             : CStringW());
  if (offerChoices) {
    FillComboAndSelect(m_account, accountChoices, parameters.account, false);
    if (auto* combo = static_cast<QComboBox*>(m_account->GetHandle())) {
      combo->view()->setMinimumWidth(kAccountListWidth);
    }
    FillCombo(m_document, documentChoices, CStringW(), true);
    // With no document choices the list gets "1" and then, also at position 0, an empty line, so
    // it ends as "", "1". The empty line has to go in last to be the one that index 0 selects.
    if (documentChoices.GetCount() == 0) m_document->InsertString(CStringW(u"1"), 0);
    m_document->InsertString(CStringW(), 0);
    m_document->SetSelIndex(0);
  } else {
    for (unsigned id : {kDocumentLabel, kDocument, kAccount, kAccountLabel}) EnableDlgItem(this, id, false);
  }
  SetItemText(kStartDate, ImportOptionsLocaleDate(parameters.startDate));
  SetItemText(kEndDate, ImportOptionsLocaleDate(parameters.endDate));
}

void Dlg_ImportaMov::CmOk() {
  // Both dates go into locals first: a good start date followed by a bad end date returns from the
  // loop before anything is written to the record.
  CStringW start;
  CStringW end;
  for (auto [id, date] : {std::pair{kStartDate, &start}, std::pair{kEndDate, &end}}) {
    if (!ImportOptionsParseDate(GetItemText(id), *date)) {
      MessageBox(*date + CStringW(u" ") + GetResString(StringIds::kMsgInvalidDate),
                 GetResString(StringIds::kProductName), MB_OK | MB_ICONWARNING);
      return;
    }
  }
  parameters.skipExisting = IsItemChecked(kSkipExisting);
  parameters.autocomplete = IsItemChecked(kAutocomplete);
  parameters.autocompleteContra = IsItemChecked(kAutocompleteContra);
  parameters.startDate = start;
  parameters.endDate = end;
  // A typed code that no choice has is kept as typed: the import then
  // refuses each row naming it, where an empty account would bring the
  // rows in posting one side.
  CStringW account = GetComboChoice(m_account, accountChoices, false);
  account.TrimChar(true, u' ');
  // Capitals come after the lookup, so a choice's key and a typed code are treated alike: "ab1" is
  // stored as "AB1".
  account.MakeUpper();
  parameters.account = account;
  parameters.firstDocument = m_document->GetText();
  EndDialog(IDOK);
}

// --- Dlg_ImportaConti ---

Dlg_ImportaConti::Dlg_ImportaConti(OWL::TWindow* parent) : QulDialogWindow(parent, kTemplate) {
  SetHelpTopic(kHelpTopic);
}

void Dlg_ImportaConti::SetupWindow() {
  QulDialogWindow::SetupWindow();
  // All five boxes are set, the ones hidden below included, because CmOk reads all five back: a
  // hidden box left unset would replace the record's value with its own state.
  CheckItem(kReplaceDescription, parameters.replaceDescription);
  CheckItem(kReplaceOpening, parameters.replaceOpening);
  CheckItem(kAddNew, parameters.addNew);
  CheckItem(kCostCentres, parameters.includeCostCentres);
  CheckItem(kAlwaysConfirm, parameters.alwaysConfirm);
  if (parameters.categories) ShowDlgItem(this, kReplaceOpening, false);
  ShowDlgItem(this, kAlwaysConfirm, false);
  SetItemText(kFileName, parameters.fileName);
}

void Dlg_ImportaConti::CmOk() {
  parameters.replaceDescription = IsItemChecked(kReplaceDescription);
  parameters.replaceOpening = IsItemChecked(kReplaceOpening);
  parameters.addNew = IsItemChecked(kAddNew);
  parameters.includeCostCentres = IsItemChecked(kCostCentres);
  parameters.alwaysConfirm = IsItemChecked(kAlwaysConfirm);
  EndDialog(IDOK);
}

// --- Dlg_ImportaCambi ---

Dlg_ImportaCambi::Dlg_ImportaCambi(OWL::TWindow* parent)
    : QulDialogWindow(parent, kTemplate), m_dates(new OWL::TListBox(this, kDates)) {
  SetHelpTopic(kHelpTopic);
}

void Dlg_ImportaCambi::SetupWindow() {
  QulDialogWindow::SetupWindow();
  CheckItem(kSubstitute, parameters.substitute);
  CheckItem(kAddRows, parameters.addRows);
  SetItemText(kFileName, parameters.fileName);
  m_dates->ClearList();
  for (const ContCampo& choice : dateChoices) {
    // Each choice adds one line, in list order, since CmOk uses the selected line's index on
    // dateChoices. A choice without text gets a blank so that it still has a line.
    const CStringW text = choice.GetField(ListaContCampo::kChoiceText);
    m_dates->AddString(text.HasText() ? text : CStringW(u" "));
  }
  m_dates->SetSelIndex(-1);
}

void Dlg_ImportaCambi::CmOk() {
  const int selected = m_dates->GetSelIndex();
  // No selection is a negative index (SetupWindow starts with -1) and gives an empty date; index 0
  // takes the first choice.
  parameters.date = selected >= 0 ? dateChoices.GetText(selected) : CStringW();
  parameters.substitute = IsItemChecked(kSubstitute);
  parameters.addRows = IsItemChecked(kAddRows);
  EndDialog(IDOK);
}

// --- Dlg_ImportaCodIva ---

Dlg_ImportaCodIva::Dlg_ImportaCodIva(OWL::TWindow* parent) : QulDialogWindow(parent, kTemplate) {
  SetHelpTopic(kHelpTopic);
}

void Dlg_ImportaCodIva::SetupWindow() {
  QulDialogWindow::SetupWindow();
  SetItemText(kFileName, parameters.fileName);
  ShowChoice();
}

// Sets both buttons from the record, so the two click handlers change the record first and then
// call this, which also clears the button that was not clicked.
void Dlg_ImportaCodIva::ShowChoice() {
  CheckItem(kAddNew, parameters.addNew);
  CheckItem(kReplaceAll, parameters.replaceAll);
}

void Dlg_ImportaCodIva::ClickedAddNew() {
  parameters.addNew = true;
  parameters.replaceAll = false;
  ShowChoice();
}

void Dlg_ImportaCodIva::ClickedReplaceAll() {
  parameters.addNew = false;
  parameters.replaceAll = true;
  ShowChoice();
}

// The response table is built at the first call and shared by all instances, which works because
// its entries hold member pointers and no object. Events it does not match go on to the base
// class.
bool Dlg_ImportaCodIva::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::NotifyEntry(kAddNew, BN_CLICKED, &Dlg_ImportaCodIva::ClickedAddNew),
      OWL::NotifyEntry(kReplaceAll, BN_CLICKED, &Dlg_ImportaCodIva::ClickedReplaceAll),
  };
  return SearchTable(table, info) || QulDialogWindow::Find(info);
}

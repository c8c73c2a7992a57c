/*
 * Carries the archive options between their record and the controls of the page. LoadData fills
 * the controls and clears m_notLoaded; while that flag is set SaveData writes nothing, so controls
 * that were never filled cannot overwrite the options. SaveData writes back the periods, flags and
 * checks, but a chosen view goes into its item at once through ViewSelected. Row numbers of the
 * check list double as item indexes, so the rows must stay in the order of the items.
 */
#include "importexport/ui/DlgContaConvertTo_Include2.h"

#include "foundation/ContCampo.h"
#include "importexport/CB_ArchiviaTo_parametri.h"
#include "platform/owl/TComboBox.h"
#include "platform/owl/TListBox.h"
#include "platform/sys/WindowMessages.h"
#include "shell/StringIds.h"
#include "shell/ui/ChoiceLists.h"
#include "shell/ui/ControlHelpers.h"

namespace {

// Stores the month count as text in the key field, beside its label. The key must be formatted as
// in IncludeMonthKey, because FillCombo is given that form to find the entry to select.
void AppendIncludeMonthChoice(ListaContCampo& list, int months, unsigned textId) {
  ContCampo entry;
  CStringW key;
  key.SetInt(months, true);
  entry.SetField(ListaContCampo::kChoiceKey, key);
  entry.SetField(ListaContCampo::kChoiceText, GetResString(textId));
  list.Append(entry);
}

CStringW IncludeMonthKey(int months) {
  CStringW key;
  key.SetInt(months, true);
  return key;
}

// The value of the selected entry of a months list; 0 when none.
int IncludeSelectedMonths(const OWL::TComboBox* combo, const ListaContCampo& list) {
  // The combo's row number is used directly as an index into the list, so the combo has to show
  // the entries in list order. Without a selection the result is 0, and SaveData stores that 0 in
  // the options.
  const int index = combo->GetSelIndex();
  if (index < 0 || index >= list.GetCount()) return 0;
  return list.GetInt(index);
}

}  // namespace

DlgContaConvertTo_Include2::DlgContaConvertTo_Include2(TLPropertySheet* sheet, CB_ArchiviaTo_parametri* options,
                                                       bool showViews, QulCartella* file)
    : ExportOptionPage(sheet, kTemplate, kHelpTopic, options, file),
      m_showViews(showViews),
      m_items(new OWL::TListBox(this, kItemList)),
      m_views(new OWL::TComboBox(this, kViewList)),
      m_monthsList(new OWL::TComboBox(this, kMonthsList)),
      m_vatMonthsList(new OWL::TComboBox(this, kVatMonthsList)) {
  // Daily periods, with key -1, are offered only for accounts and categories; the VAT list starts
  // at one month. Appending it before the loop puts it at the top.
  AppendIncludeMonthChoice(m_months, -1, StringIds::kFrequencyDaily);
  const struct {
    int months;
    unsigned textId;
  } periods[] = {{1, StringIds::kFrequency1Month},  {2, StringIds::kFrequency2Months},
                 {3, StringIds::kFrequency3Months}, {4, StringIds::kFrequency4Months},
                 {6, StringIds::kFrequency6Months}, {12, StringIds::kFrequencyYearly}};
  for (const auto& period : periods) {
    AppendIncludeMonthChoice(m_months, period.months, period.textId);
    AppendIncludeMonthChoice(m_vatMonths, period.months, period.textId);
  }
}

CB_ArchiviaTo_parametri* DlgContaConvertTo_Include2::Archive() const {
  return static_cast<CB_ArchiviaTo_parametri*>(m_options);
}

CStringW DlgContaConvertTo_Include2::RowText(int itemIndex) const {
  const CB_ArchiviaTo_parametri::Item* item = Archive()->GetItemAt(itemIndex);
  if (item == nullptr) return CStringW();
  CStringW text = item->descr;
  if (m_showViews && !item->views.IsEmpty()) {
    text.Append(CStringW(u" ["));
    text.Append(item->SelectedChoiceText());
    text.AppendChar(u']');
  }
  return text;
}

void DlgContaConvertTo_Include2::LoadData() {
  if (!IsWindow()) return;
  // From here on SaveData may read the controls. The flag stays untouched when there is no window,
  // since nothing was loaded then.
  m_notLoaded = false;
  CB_ArchiviaTo_parametri* options = Archive();
  m_items->ClearList();
  // A view an item no longer offers gives way to its first choice.
  options->TakeFirstViewWhereNoneOffered();
  for (int i = 0; i < options->GetItemCount(); ++i) {
    const CB_ArchiviaTo_parametri::Item& item = *options->GetItemAt(i);
    const int row = m_items->AddString(RowText(i));
    m_items->SetItemCheck(row, item.print);
  }
  FillCombo(m_monthsList, m_months, IncludeMonthKey(options->contiPeriodiNrMesi), false);
  FillCombo(m_vatMonthsList, m_vatMonths, IncludeMonthKey(options->ivaPeriodiNrMesi), false);
  CheckDlgItem(this, kWholeYear, options->periodiAnnoCompleto);
  CheckDlgItem(this, kRecheck, options->ricalcolaTutto);
  SetDlgItemString(this, kMaxPeriods, IncludeMonthKey(options->maxNrPeriodi));
  if (!m_showViews) {
    ShowDlgItem(this, kViewLabel, false);
    ShowDlgItem(this, kViewList, false);
  }
  // No row is selected after a reload, so the view list starts empty and disabled, and
  // m_currentItem no longer points to an item chosen earlier.
  ShowChoicesOf(-1);
}

bool DlgContaConvertTo_Include2::SaveData() {
  // Returning true lets the sheet go on although this page has nothing to save.
  if (!IsWindow() || m_notLoaded) return true;
  CB_ArchiviaTo_parametri* options = Archive();
  options->contiPeriodiNrMesi = IncludeSelectedMonths(m_monthsList, m_months);
  options->ivaPeriodiNrMesi = IncludeSelectedMonths(m_vatMonthsList, m_vatMonths);
  options->periodiAnnoCompleto = IsDlgItemChecked(this, kWholeYear);
  options->ricalcolaTutto = IsDlgItemChecked(this, kRecheck);
  // The upper limit is applied first, then the lower one: 5000 is stored as 1000, 12 stays 12, and
  // 0 or -3 becomes 36.
  int maximum = GetDlgItemString(this, kMaxPeriods).ToInt();
  if (maximum > CB_ArchiviaTo_parametri::kMaxPeriodsLimit) maximum = CB_ArchiviaTo_parametri::kMaxPeriodsLimit;
  // An empty or zero maximum would leave the archive without any period:
  // it takes the default, as it does from a command.
  if (maximum < 1) maximum = 36;
  options->maxNrPeriodi = maximum;
  const int rows = m_items->GetCount();
  // Bounded by both counts, so neither list is read past its end; an item without a row keeps its
  // print flag.
  for (int i = 0; i < options->GetItemCount() && i < rows; ++i) {
    options->GetItemAt(i)->print = m_items->GetItemCheck(i);
  }
  return true;
}

void DlgContaConvertTo_Include2::ShowChoicesOf(int itemIndex) {
  // Remembered before the early return, so that ViewSelected always works on the item shown last,
  // even when that item has no views.
  m_currentItem = itemIndex;
  m_views->ClearList();
  const CB_ArchiviaTo_parametri::Item* item = Archive()->GetItemAt(itemIndex);
  if (item == nullptr || item->views.IsEmpty()) {
    EnableDlgItem(this, kViewList, false);
    EnableDlgItem(this, kViewLabel, false);
    return;
  }
  ListaContCampo choices = item->views;
  FillCombo(m_views, choices, item->viewSelected, false);
  EnableDlgItem(this, kViewList, true);
  EnableDlgItem(this, kViewLabel, true);
}

void DlgContaConvertTo_Include2::ItemSelected() { ShowChoicesOf(m_items->GetSelIndex()); }

void DlgContaConvertTo_Include2::ViewSelected() {
  CB_ArchiviaTo_parametri::Item* item = Archive()->GetItemAt(m_currentItem);
  const int chosen = m_views->GetSelIndex();
  // The choice is ignored when no item is current or the combo has no selection; this also keeps
  // the index within the item's views.
  if (item == nullptr || chosen < 0 || chosen >= item->views.GetCount()) return;
  item->viewSelected = item->views.GetText(chosen);
  // The row shows the new view; its check and the selection stay.
  const bool checked = m_items->GetItemCheck(m_currentItem);
  // RowText reads viewSelected, so the new view must be stored before the row is rebuilt. The
  // check was taken from the row rather than from item->print, which is only updated in SaveData
  // and may lag behind the user's clicks. Inserting at the same index keeps rows and items in
  // step.
  m_items->DeleteString(m_currentItem);
  m_items->InsertString(RowText(m_currentItem), m_currentItem);
  m_items->SetItemCheck(m_currentItem, checked);
  m_items->SetSelIndex(m_currentItem);
}

bool DlgContaConvertTo_Include2::Find(OWL::TEventInfo& info) {
  // Built once and shared by all pages of this class: the entries hold member function pointers,
  // not a particular page. Events it does not handle go on to the base page.
  static const OWL::TResponseTable table{
      OWL::NotifyEntry(kItemList, LBN_SELCHANGE, &DlgContaConvertTo_Include2::ItemSelected),
      OWL::NotifyEntry(kViewList, CBN_SELCHANGE, &DlgContaConvertTo_Include2::ViewSelected),
  };
  return SearchTable(table, info) || ExportOptionPage::Find(info);
}

/*
 * Shows invoice summaries as tickable lines and keeps the ticks in the run's options. SetupWindow
 * builds the list once through FillInvoiceList, which sorts the invoices into m_invoices and then
 * adds one check list line for each in the same order. That shared order is what lets
 * OnItemToggled find an invoice's key from the position of the clicked line. The four flags take a
 * separate path, read by LoadData and written by SaveData.
 */
#include "journal/ui/DlgPrintReminders.h"

#include "foundation/ContCampo.h"
#include "foundation/StruCampiChiaviSort.h"
#include "journal/JournalBaseSelection.h"
#include "journal/ReportReminderOptions.h"
#include "platform/sys/WindowMessages.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/TLevelCheckList.h"

DlgPrintReminders::DlgPrintReminders(TLPropertySheet* sheet, ReportReminderOptions* options,
                                     JournalBaseSelection* selection)
    : TLPropertyPage(sheet, kTemplate),
      m_options(options),
      m_selection(selection),
      m_list(new TLevelCheckList(this, kInvoices)) {}

void DlgPrintReminders::SetupWindow() {
  TLPropertyPage::SetupWindow();
  // The check list draws its rows itself: its tab stops are those of its
  // own drawing, so the list's delegate stays the check list's. The invoice,
  // its date, its currency, its amount and the customer, each in a column;
  // the date and the amount whole or marked, the amount on the right.
  m_list->SetColumns({{}, {true, false}, {}, {true, true}, {}});
  FillInvoiceList();
}

// Only the flags are loaded here. The ticks were set by FillInvoiceList and are not reset when the
// page is loaded again.
void DlgPrintReminders::LoadData() {
  if (!IsWindow()) return;
  m_notLoaded = false;
  CheckDlgItem(this, kCreateTransactions, m_options->creaRegistrazioniRichiami);
  CheckDlgItem(this, kPageHeading, m_options->stampaIntestazionePagina);
  CheckDlgItem(this, kSummary, m_options->stampaTabellaRiassuntiva);
  CheckDlgItem(this, kStatement, m_options->stampaEstratto);
}

int DlgPrintReminders::SetActive() {
  if (m_notLoaded) LoadData();
  return 0;
}

// The invoice choice is not collected here, as OnItemToggled has already stored each change. The
// guard keeps flags that were not loaded from overwriting the options.
bool DlgPrintReminders::SaveData() {
  if (!IsWindow() || m_notLoaded) return true;
  m_options->creaRegistrazioniRichiami = IsDlgItemChecked(this, kCreateTransactions);
  m_options->stampaIntestazionePagina = IsDlgItemChecked(this, kPageHeading);
  m_options->stampaTabellaRiassuntiva = IsDlgItemChecked(this, kSummary);
  m_options->stampaEstratto = IsDlgItemChecked(this, kStatement);
  return true;
}

void DlgPrintReminders::FillInvoiceList() {
  m_invoices.Clear();
  const JournalCodeMap<Riga> summaries =
      m_selection != nullptr ? m_selection->GetInvoiceSummaries(CStringW()) : JournalCodeMap<Riga>();
  // Only a selection without entries is filled with ticks. One that holds two invoices, both
  // false, is not empty, so a user who unticked everything finds it that way again.
  if (m_options->selection.empty()) {
    for (const auto& entry : summaries) m_options->selection[entry.first] = true;
  }
  const JournalCodeMap<CStringW> descriptions =
      m_selection != nullptr ? m_selection->GetAccountDescriptions() : JournalCodeMap<CStringW>();
  for (const auto& [key, summary] : summaries) {
    const CStringW account = summary.GetField(jrn::summary::kAccount);
    const CStringW firstDate = summary.GetField(jrn::summary::kFirstDate);
    // The copy is formatted for display, while the original date is kept unchanged for the
    // combined account and date field below.
    CStringW date = firstDate;
    date.FormatDateLocaleLongYear();
    CStringW amount = summary.GetField(jrn::summary::kAmountCurrency);
    // A file without foreign currencies keeps no amounts in the account's
    // currency: the line shows the amount in the base currency instead of
    // none.
    if (amount.IsEmpty()) amount = summary.GetField(jrn::summary::kAmount);
    amount.InsertThousands();
    CStringW text = summary.GetField(jrn::summary::kInvoice);
    text.AppendChar(u'\t');
    text.Append(date);
    text.AppendChar(u'\t');
    text.Append(summary.GetField(jrn::summary::kCurrency));
    text.AppendChar(u'\t');
    text.Append(amount);
    text.AppendChar(u'\t');
    auto found = descriptions.find(account);
    // A longer description is cut, so one of 42 characters shows its first 30. An account without
    // description leaves the last column empty, but the tab before it is already written and the
    // columns stay in place.
    if (found != descriptions.end()) text.Append(found->second.Mid(0, kDescriptionCharacters));
    CStringW accountDate = account;
    accountDate.Append(firstDate);
    ContCampo item;
    item.SetField(kKeyField, key);
    item.SetField(kTextField, text);
    item.SetField(kAccountDateField, accountDate);
    m_invoices.Append(std::move(item));
  }
  // Sorting must be finished before the lines are added: a later change of order would make a
  // click alter another invoice's entry.
  StruCampiChiaviSort criteria;
  criteria.SetKey(0, kKeyField, true, false);
  m_invoices.Sort(criteria);

  m_list->ClearList();
  for (int i = 0; i < m_invoices.GetCount(); ++i) {
    const ContCampo& item = *m_invoices.GetAt(i);
    const CStringW key = item.GetField(kKeyField);
    auto chosen = m_options->selection.find(key);
    // An invoice that the selection does not know yet is added as not chosen. If the selection
    // holds only 101 as true and the journal lists 101 and 102, then 101 is ticked and 102 appears
    // unticked with a new entry. OnItemToggled relies on that entry being there.
    if (chosen == m_options->selection.end()) chosen = m_options->selection.emplace(key, false).first;
    m_list->AddItem(TLevelCheckListItem(item.GetField(kTextField), chosen->second ? TLevelCheckListItem::kChecked
                                                                                   : TLevelCheckListItem::kUnchecked));
  }
}

// Copies the line's present state into the selection instead of flipping the stored value, so the
// two cannot drift apart. A position without a line or without an invoice is ignored, and an
// unknown key is not added.
void DlgPrintReminders::OnItemToggled() {
  const int index = m_list->GetSelIndex();
  const TLevelCheckListItem* item = m_list->GetItem(index);
  if (item == nullptr || index >= m_invoices.GetCount()) return;
  const CStringW key = m_invoices.GetAt(index)->GetField(kKeyField);
  if (key.IsEmpty()) return;
  auto found = m_options->selection.find(key);
  if (found == m_options->selection.end()) return;
  found->second = item->state == TLevelCheckListItem::kChecked;
}

bool DlgPrintReminders::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::NotifyEntry(kInvoices, BN_CLICKED, &DlgPrintReminders::OnItemToggled),
  };
  return SearchTable(table, info) || TLPropertyPage::Find(info);
}

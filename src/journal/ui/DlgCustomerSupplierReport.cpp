/*
 * Connects the controls of two option pages to a report record, in both directions. Each
 * SetupWindow fills the choice lists, selects the combo entries from the record and then calls
 * LoadData for the other controls; SaveData later reads the controls back into the record. The
 * choice lists stay members because SaveData needs them again to turn a combo's choice into a key.
 * On the first page Find leads clicks to the rule methods, which only enable or disable controls,
 * and to the account choosers, which open a nested sheet and write the chosen codes into an edit
 * for SaveData to pick up.
 */
#include "journal/ui/DlgCustomerSupplierReport.h"

#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "accounting/RowLinks.h"
#include "document/BDTabDati.h"
#include "foundation/ContCampo.h"
#include "foundation/ResString.h"
#include "journal/JournalIds.h"
#include "journal/JournalTransactionsParam.h"
#include "platform/sys/MessageBoxIds.h"
#include "platform/sys/WindowMessages.h"
#include "reportparams/ListaContiSelezione.h"
#include "reportparams/SchedaConto_Parametri.h"
#include "reportparams/SelezioneConti.h"
#include "reportparams/ui/PP_SchedaConto_Pagine.h"
#include "shell/StringIds.h"
#include "shell/ui/AppHelp.h"
#include "shell/ui/ChoiceLists.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/ShBaseClient.h"
#include "shell/ui/TLComboBox.h"
#include "shell/ui/TLEdit.h"
#include "shell/ui/TLPropertySheet.h"

namespace {

using CustomerReportPage = DlgCustomerSupplierReport;

// Both pages build their choices here, so one pair of field numbers serves the combos, the saved
// keys and the text lookup in CustomerReportChoiceText.
void AddCustomerReportChoice(ListaContCampo& list, const CStringW& key, const CStringW& text) {
  ContCampo item;
  item.SetField(CustomerReportPage::kKeyField, key);
  item.SetField(CustomerReportPage::kTextField, text);
  list.Append(std::move(item));
}

// The due buckets: none, then 10, 30 and 60 days past due.
void FillCustomerReportDueBuckets(ListaContCampo& list) {
  // Emptying the list first keeps a second fill from doubling the entries. The item without key
  // stands for no bucket; the others pair a plain number with a signed text, so key "10" is shown
  // as "+10" and the record receives "10".
  list.Clear();
  AddCustomerReportChoice(list, CStringW(), CStringW());
  for (const char16_t* days : {u"10", u"30", u"60"}) {
    CStringW text(u"+");
    text.Append(days);
    AddCustomerReportChoice(list, CStringW(days), text);
  }
}

// The document types of the string table, each "key;text".
void FillCustomerReportDocumentTypes(ListaContCampo& list) {
  list.Clear();
  // The last identifier is included in the range.
  for (unsigned id = StringIds::kDocTypeFirst; id <= StringIds::kDocTypeLast; ++id) {
    const CStringW entry = GetResString(id);
    const size_t separator = entry.View().find(u';');
    const uint32_t length = entry.GetLength();
    // Without a separator the whole entry becomes the key and the text stays empty. With
    // "12;Invoice" the separator is at 2 and the length is 10, so the key is "12" and the text is
    // the 7 characters from position 3, "Invoice".
    const uint32_t at = separator == std::u16string_view::npos ? length : static_cast<uint32_t>(separator);
    const CStringW key = entry.Mid(0, at);
    // An entry that is empty or starts with the separator has no key to save, so it gives no
    // choice.
    if (key.IsEmpty()) continue;
    const CStringW shown = at < length ? entry.Mid(at + 1, length - at - 1) : CStringW();
    AddCustomerReportChoice(list, key, shown);
  }
}

// The columns of the journal rows that a level can group by.
void FillCustomerReportGroupings(ListaContCampo& list) {
  list.Clear();
  AddCustomerReportChoice(list, CStringW(), CStringW());
  // The key of a grouping is the number of the journal column written as text, and this is what
  // the record keeps. Changing the order of these entries is harmless to saved records, while
  // changing a column number is not. The English text is what SaveData copies into the record as
  // the level's description.
  static constexpr struct {
    int column;
    const char16_t* text;
  } kColumns[] = {{jrn::field::kAccountGrOriginal, u"Group"},
                  {jrn::field::kAccount, u"Account"},
                  {acc::trans::kDocPayed, u"Invoice"},
                  {acc::trans::kDate, u"Date"},
                  {jrn::field::kInvoiceStatus, u"Invoice Status"}};
  for (const auto& column : kColumns) {
    CStringW key;
    key.SetInt(column.column, false);
    AddCustomerReportChoice(list, key, CStringW(column.text));
  }
}

// The shown text of the item whose key is the key; empty when none.
CStringW CustomerReportChoiceText(const ListaContCampo& list, const CStringW& key) {
  // A negative position means that no item has the key, for instance when a saved column is no
  // longer offered.
  const int32_t found = list.FindByField(CustomerReportPage::kKeyField, key);
  return found >= 0 ? list.GetAt(found)->GetField(CustomerReportPage::kTextField) : CStringW();
}

// Whether the Accounts row leads to the group: its Group column holds it,
// or its Gr leads to a row that does, each link followed once.
bool AccountRowBelongsToGroup(const RigaList& rows, int row, const CStringW& group) {
  // The chain function answers with a position, or a negative number when the group is not
  // reached; only the fact of reaching it matters here.
  return FollowRowLinkChain(rows, row, group, acc::account::kGroup, acc::account::kGr) >= 0;
}

}  // namespace

// --- Base ---

DlgCustomerSupplierReport::DlgCustomerSupplierReport(TLPropertySheet* sheet, ContBase* conta,
                                                     JournalTransactionsParam* param)
    : TLPropertyPage(sheet, kTemplate),
      m_conta(conta),
      m_param(param),
      m_customerAccounts(new TLEdit(this, kCustomerAccounts)),
      m_supplierAccounts(new TLEdit(this, kSupplierAccounts)),
      m_invoiceNumber(new TLEdit(this, kInvoiceNumber)),
      m_dueBucket(new TLComboBox(this, kDueBucket)),
      m_documentType(new TLComboBox(this, kDocumentType)),
      m_levelColumns{new TLComboBox(this, kLevel1Column), new TLComboBox(this, kLevel2Column),
                     new TLComboBox(this, kLevel3Column)} {}

// The combos get their selection from the record only here, since LoadData does not touch them.
// Each list must be filled before its combo is, because the entry to select is looked up by the
// record's key. All three levels share one list of groupings.
void DlgCustomerSupplierReport::SetupWindow() {
  TLPropertyPage::SetupWindow();
  FillCustomerReportDueBuckets(m_dueBuckets);
  FillComboAndSelect(m_dueBucket, m_dueBuckets, m_param->csVisualizzaScadenza, false);
  FillCustomerReportDocumentTypes(m_documentTypes);
  FillComboAndSelect(m_documentType, m_documentTypes, m_param->csTipoDoc, false);
  FillCustomerReportGroupings(m_groupings);
  for (int level = 0; level < 3; ++level) {
    FillComboAndSelect(m_levelColumns[level], m_groupings, m_param->csRaggruppamentoLivello[level], false);
  }
  LoadData();
}

// Clearing the not-loaded mark is what allows SaveData to write. The mark may be cleared only when
// the controls exist, hence the window test before it.
void DlgCustomerSupplierReport::LoadData() {
  if (!IsWindow()) return;
  m_notLoaded = false;
  const JournalTransactionsParam& p = *m_param;
  CheckDlgItem(this, kCustomers, p.includiClienti);
  SetControlText(m_customerAccounts, p.csSingoloCliente);
  CheckDlgItem(this, kSuppliers, p.includiFornitori);
  SetControlText(m_supplierAccounts, p.csSingoloFornitore);
  // Both radios come from one flag, so exactly one of them is checked after loading, and SaveData
  // needs to read only the first.
  CheckDlgItem(this, kAllInvoices, p.filtraStatoFatture);
  CheckDlgItem(this, kOneInvoice, !p.filtraStatoFatture);
  CheckDlgItem(this, kOpenInvoices, p.visualizzaFattureAperte);
  CheckDlgItem(this, kPastDueOnly, p.visualizzaFattureScadute);
  CheckDlgItem(this, kPaidInvoices, p.visualizzaFatturePagate);
  CheckDlgItem(this, kFilterNumber, p.filtraSingolaFattura);
  SetControlText(m_invoiceNumber, p.csSingolaFattura);
  CheckDlgItem(this, kFilterType, p.filtraSingoloTipoDoc);
  CheckDlgItem(this, kLevel1, p.usaRaggruppamentoLivello[0]);
  CheckDlgItem(this, kLevel2, p.usaRaggruppamentoLivello[1]);
  CheckDlgItem(this, kLevel3, p.usaRaggruppamentoLivello[2]);
  CheckDlgItem(this, kTotalsOnly, p.soloTotali);
  // The rules read the check marks from the controls and not from the record, so they must run
  // after all the marks are set.
  CustomersRule();
  SuppliersRule();
  StatusRule();
  LevelsRule();
}

// Loads only while the page is marked not loaded: coming back to a page that was already shown
// keeps what the controls hold. Returning 0 accepts the activation.
int DlgCustomerSupplierReport::SetActive() {
  if (m_notLoaded) LoadData();
  return 0;
}

// A page that was not loaded reports success without writing, because its unset controls would
// otherwise replace the record's values with blanks and cleared flags.
bool DlgCustomerSupplierReport::SaveData() {
  if (!IsWindow() || m_notLoaded) return true;
  JournalTransactionsParam& p = *m_param;
  p.includiClienti = IsDlgItemChecked(this, kCustomers);
  p.csSingoloCliente = GetEditText(m_customerAccounts);
  p.includiFornitori = IsDlgItemChecked(this, kSuppliers);
  p.csSingoloFornitore = GetEditText(m_supplierAccounts);
  p.filtraStatoFatture = IsDlgItemChecked(this, kAllInvoices);
  p.visualizzaFattureAperte = IsDlgItemChecked(this, kOpenInvoices);
  p.visualizzaFattureScadute = IsDlgItemChecked(this, kPastDueOnly);
  p.csVisualizzaScadenza = GetComboChoice(m_dueBucket, m_dueBuckets, false);
  p.visualizzaFatturePagate = IsDlgItemChecked(this, kPaidInvoices);
  p.filtraSingolaFattura = IsDlgItemChecked(this, kFilterNumber);
  p.csSingolaFattura = GetEditText(m_invoiceNumber);
  p.filtraSingoloTipoDoc = IsDlgItemChecked(this, kFilterType);
  p.csTipoDoc = GetComboChoice(m_documentType, m_documentTypes, false);
  p.usaRaggruppamentoLivello[0] = IsDlgItemChecked(this, kLevel1);
  p.usaRaggruppamentoLivello[1] = IsDlgItemChecked(this, kLevel2);
  p.usaRaggruppamentoLivello[2] = IsDlgItemChecked(this, kLevel3);
  for (int level = 0; level < 3; ++level) {
    p.csRaggruppamentoLivello[level] = GetComboChoice(m_levelColumns[level], m_groupings, false);
  }
  // The descriptions derive from the keys stored just above, so this loop has to follow that one.
  // A level set to the date column gets "Date", and a level with the empty choice gets an empty
  // description. This happens whether or not the level's box is checked.
  for (int level = 0; level < 3; ++level) {
    p.csRaggruppamentoLivelloDes[level] = CustomerReportChoiceText(m_groupings, p.csRaggruppamentoLivello[level]);
  }
  p.soloTotali = IsDlgItemChecked(this, kTotalsOnly);
  return true;
}

void DlgCustomerSupplierReport::ShowHelp() { ShowAppHelp(kHelpTopic, GetFullTitle()); }

// Runs at each click on the box and at the end of LoadData. It changes only whether the edit and
// its button can be used; the account codes already typed remain.
void DlgCustomerSupplierReport::CustomersRule() {
  const bool on = IsDlgItemChecked(this, kCustomers);
  EnableDlgItem(this, kCustomerAccounts, on);
  EnableDlgItem(this, kChooseCustomers, on);
}

void DlgCustomerSupplierReport::SuppliersRule() {
  const bool on = IsDlgItemChecked(this, kSuppliers);
  EnableDlgItem(this, kSupplierAccounts, on);
  EnableDlgItem(this, kChooseSuppliers, on);
}

// Recomputes the state of both halves of the invoice choice from the current check marks, so it
// can be called after a click on any of them, in any order. If neither radio is checked, it
// changes nothing.
void DlgCustomerSupplierReport::StatusRule() {
  if (IsDlgItemChecked(this, kAllInvoices)) {
    EnableDlgItem(this, kOpenInvoices, true);
    EnableDlgItem(this, kPaidInvoices, true);
    // These two start disabled and are enabled again step by step: the past-due box needs open
    // invoices, and the bucket needs both marks. With open invoices checked and past due
    // unchecked, the box can be used and the bucket cannot.
    EnableDlgItem(this, kPastDueOnly, false);
    EnableDlgItem(this, kDueBucket, false);
    if (IsDlgItemChecked(this, kOpenInvoices)) {
      EnableDlgItem(this, kPastDueOnly, true);
      if (IsDlgItemChecked(this, kPastDueOnly)) EnableDlgItem(this, kDueBucket, true);
    }
    for (unsigned id : {kFilterNumber, kInvoiceNumber, kChooseInvoice, kFilterType, kDocumentType}) {
      EnableDlgItem(this, id, false);
    }
  } else if (IsDlgItemChecked(this, kOneInvoice)) {
    // The status half is switched off as a whole; its check marks stay, so going back to the other
    // radio restores the earlier combination.
    for (unsigned id : {kOpenInvoices, kPaidInvoices, kPastDueOnly, kDueBucket}) EnableDlgItem(this, id, false);
    EnableDlgItem(this, kFilterNumber, true);
    // The number and the document type are independent filters: each box enables just its own
    // controls, and both may be on together.
    const bool number = IsDlgItemChecked(this, kFilterNumber);
    EnableDlgItem(this, kInvoiceNumber, number);
    EnableDlgItem(this, kChooseInvoice, number);
    EnableDlgItem(this, kFilterType, true);
    EnableDlgItem(this, kDocumentType, IsDlgItemChecked(this, kFilterType));
  }
}

// The levels do not depend on each other, so the third may be used while the first is off.
void DlgCustomerSupplierReport::LevelsRule() {
  EnableDlgItem(this, kLevel1Column, IsDlgItemChecked(this, kLevel1));
  EnableDlgItem(this, kLevel2Column, IsDlgItemChecked(this, kLevel2));
  EnableDlgItem(this, kLevel3Column, IsDlgItemChecked(this, kLevel3));
}

// The group is read from the record at the moment of the click. When both pages share the record,
// this is the group that the second page last saved, not one still being chosen there.
void DlgCustomerSupplierReport::ChooseCustomers() { ChooseAccounts(m_param->csGruppoClienti, m_customerAccounts); }

void DlgCustomerSupplierReport::ChooseSuppliers() {
  ChooseAccounts(m_param->csGruppoFornitori, m_supplierAccounts);
}

// Offers the accounts of one group in a nested sheet and replaces the edit's text with the chosen
// codes, each followed by a space. An early return or a cancelled sheet leaves the text as it was.
void DlgCustomerSupplierReport::ChooseAccounts(const CStringW& group, TLEdit* edit) {
  IDataWindows* windows = GetDataWindows();
  if (windows == nullptr || windows->GetActiveDataWindow() == nullptr) return;
  BDTabDati* accounts = m_conta != nullptr ? m_conta->GetAccounts() : nullptr;
  if (accounts == nullptr || group.IsEmpty()) return;

  // Every account of the table, less those outside the group.
  SchedaConto_Parametri params;
  params.accounts.FillFromTable(accounts, SelezioneConti());
  // This is a reference into the parameters given to the nested page. Deletions made here shorten
  // the list shown there, and the user's selection is read back through the same reference
  // afterwards.
  ListaContCampo& items = params.accounts.Items();
  const RigaList& rows = accounts->GetRows();
  // The loop goes over the table's rows and not over the items, because following the group links
  // needs a row number. Deleting items therefore does not disturb the counting, and each item's
  // position is searched anew.
  for (int32_t row = 0; row < rows.GetCount(); ++row) {
    const CStringW account = rows.GetAt(row)->GetField(acc::account::kAccount);
    if (account.IsEmpty() || AccountRowBelongsToGroup(rows, row, group)) continue;
    const int32_t item = items.FindByField(ListaContiSelezione::kCodeField, account);
    if (item >= 0) items.Delete(item);
  }

  TLPropertySheet sheet(this, GetResString(StringIds::kAccountCardsTitle));
  // The page is attached to its sheet as parent, so nothing here deletes it.
  new PP_SchedaConto_Base(&sheet, &params, CStringW());
  if (sheet.Execute() != IDOK) return;
  // The count must be taken before the unselected items are dropped, as it is the only way to tell
  // afterwards whether the choice was complete.
  const int32_t listed = items.GetCount();
  items.KeepMatching(ListaContiSelezione::kSelectedField, CStringW(u"1"));
  // Every account of the group still chosen: the group as a whole.
  CStringW codes;
  // With 5 accounts listed and 1100 and 1101 chosen, 2 differs from 5 and the text becomes "1100
  // 1101 ". With all 5 chosen the counts agree and the text stays empty. Choosing none also gives
  // an empty text, since the loop then has nothing to add.
  if (items.GetCount() != listed) {
    for (int32_t i = 0; i < items.GetCount(); ++i) {
      codes.Append(items.GetAt(i)->GetField(ListaContiSelezione::kCodeField));
      codes.AppendChar(u' ');
    }
  }
  SetControlText(edit, codes);
}

// The page's own entries are tried first and the base class gets whatever they do not handle. The
// table holds identifiers and member functions but no object, so a single static one serves all
// instances. A new control that affects enabling needs an entry here, or its rule runs only at
// loading.
bool DlgCustomerSupplierReport::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::NotifyEntry(kCustomers, BN_CLICKED, &CustomerReportPage::CustomersRule),
      OWL::NotifyEntry(kSuppliers, BN_CLICKED, &CustomerReportPage::SuppliersRule),
      OWL::NotifyEntry(kChooseCustomers, BN_CLICKED, &CustomerReportPage::ChooseCustomers),
      OWL::NotifyEntry(kChooseSuppliers, BN_CLICKED, &CustomerReportPage::ChooseSuppliers),
      OWL::NotifyEntry(kAllInvoices, BN_CLICKED, &CustomerReportPage::StatusRule),
      OWL::NotifyEntry(kOpenInvoices, BN_CLICKED, &CustomerReportPage::StatusRule),
      OWL::NotifyEntry(kPastDueOnly, BN_CLICKED, &CustomerReportPage::StatusRule),
      OWL::NotifyEntry(kOneInvoice, BN_CLICKED, &CustomerReportPage::StatusRule),
      OWL::NotifyEntry(kFilterNumber, BN_CLICKED, &CustomerReportPage::StatusRule),
      OWL::NotifyEntry(kFilterType, BN_CLICKED, &CustomerReportPage::StatusRule),
      OWL::NotifyEntry(kLevel1, BN_CLICKED, &CustomerReportPage::LevelsRule),
      OWL::NotifyEntry(kLevel2, BN_CLICKED, &CustomerReportPage::LevelsRule),
      OWL::NotifyEntry(kLevel3, BN_CLICKED, &CustomerReportPage::LevelsRule),
  };
  return SearchTable(table, info) || TLPropertyPage::Find(info);
}

// --- Options ---

DlgCustomerSupplierReport2::DlgCustomerSupplierReport2(TLPropertySheet* sheet, ContBase* conta,
                                                       JournalTransactionsParam* param)
    : TLPropertyPage(sheet, kTemplate),
      m_conta(conta),
      m_param(param),
      m_customersGroup(new TLComboBox(this, kCustomersGroup)),
      m_days{new TLEdit(this, kFirstReminderDays), new TLEdit(this, kSecondReminderDays),
             new TLEdit(this, kThirdReminderDays)} {}

void DlgCustomerSupplierReport2::SetupWindow() {
  TLPropertyPage::SetupWindow();
  ListaContiSelezione groups;
  groups.FillGroups(m_conta != nullptr ? m_conta->GetAccounts() : nullptr, SelezioneConti());
  // The helper list ends with this method, so its items are copied into the member that SaveData
  // uses to find the chosen group.
  m_groups = groups.Items();
  // The empty item lets the user leave the customers without a group; ChooseAccounts on the first
  // page then does nothing for them.
  AddCustomerReportChoice(m_groups, CStringW(), CStringW());
  FillComboAndSelect(m_customersGroup, m_groups, m_param->csGruppoClienti, false);
  LoadData();
}

// The group combo is missing here because SetupWindow has already selected its entry.
void DlgCustomerSupplierReport2::LoadData() {
  if (!IsWindow()) return;
  m_notLoaded = false;
  SetControlText(m_days[0], m_param->csPrimaScadenzaInGiorni);
  SetControlText(m_days[1], m_param->csSecondaScadenzaInGiorni);
  SetControlText(m_days[2], m_param->csTerzaScadenzaInGiorni);
  CheckDlgItem(this, kPreviousYear, m_param->includiAnnoPrecedente);
  CheckDlgItem(this, kCheckDuplicates, m_param->controllaDuplicati);
}

int DlgCustomerSupplierReport2::SetActive() {
  if (m_notLoaded) LoadData();
  return 0;
}

// The same guard as on the first page protects a record whose page was not loaded. The day counts
// are texts in the record too, so nothing is converted.
bool DlgCustomerSupplierReport2::SaveData() {
  if (!IsWindow() || m_notLoaded) return true;
  m_param->csGruppoClienti = GetComboChoice(m_customersGroup, m_groups, false);
  m_param->csPrimaScadenzaInGiorni = GetEditText(m_days[0]);
  m_param->csSecondaScadenzaInGiorni = GetEditText(m_days[1]);
  m_param->csTerzaScadenzaInGiorni = GetEditText(m_days[2]);
  m_param->includiAnnoPrecedente = IsDlgItemChecked(this, kPreviousYear);
  m_param->controllaDuplicati = IsDlgItemChecked(this, kCheckDuplicates);
  return true;
}

/*
 * Shows and stores the basic data of an accounting file on property pages that share one
 * DatiBaseConta. Constructors create the controls and build most of the choice lists, SetupWindow
 * fills the controls from the data, and SaveData writes them back; the base class runs SaveData
 * whenever a page is left. Numbers and dates are shown in the locale's form and converted back to
 * the stored form on saving, so each value needs both conversions. A combo filled from a choice
 * list must be read through that same list.
 */
#include "accounting/ui/PP_DatiBaseConta.h"

#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "accounting/CurrencyList.h"
#include "accounting/DatiBaseConta.h"
#include "document/BDTabDati.h"
#include "document/DatiCartella.h"
#include "document/QulCartella.h"
#include "foundation/DateUtil.h"
#include "foundation/ProgramIdentity.h"
#include "foundation/Riga.h"
#include "foundation/WrittenDate.h"
#include "platform/owl/TButton.h"
#include "platform/sys/MessageBoxIds.h"
#include "reportparams/ListaContiSelezione.h"
#include "shell/StringIds.h"
#include "shell/UserDialogs.h"
#include "shell/ui/AppHelp.h"
#include "shell/ui/ChoiceLists.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/TLComboBox.h"
#include "shell/ui/TLEdit.h"

namespace {

CStringW IntText(int value) {
  CStringW text;
  text.SetInt(value, true);
  return text;
}

// A chosen code: blanks removed at both ends, upper case.
CStringW CleanCode(CStringW code) {
  code.TrimCharBoth(u' ');
  code.MakeUpper();
  return code;
}

// Typed number input in the fixed form with the format's decimals and
// rounding; empty when zero or no number (IsNumberTyped says so first).
// Read by the grid's rule (RemoveThousands): the locale's decimal mark is
// the only one, other marks only part groups of three digits before it.
CStringW NormalisedAmount(const CStringW& typed, int decimals, int rounding) {
  // With a decimal comma and two decimals, 1.234,5 becomes 1234.50, while 0,00 becomes empty.
  // Callers run IsNumberTyped first, since an empty result alone does not tell zero from text that
  // is no number.
  CStringW text = typed;
  text.TrimCharBoth(u' ');
  if (!text.RemoveThousands()) return CStringW();
  const Decimal value = text.ToDecimal();
  if (value.IsSpecial() || value.IsZero()) return CStringW();
  text.SetDecimal(value, decimals, rounding, false);
  return text;
}

// Whether the typed text is a number (or empty, no number), read as the
// grid reads a typed number; otherwise the page says so quoting the text as
// typed, and keeps the focus on it.
bool IsNumberTyped(TLPropertyPage& page, OWL::TWindow& edit) {
  // Works on a copy, so the edit keeps what the user typed, and a refusal has only the message and
  // the focus as effects.
  CStringW text = edit.GetWindowText();
  text.TrimCharBoth(u' ');
  // RemoveThousands must run before ToDecimal, because it rewrites the text into the form that
  // ToDecimal reads.
  if (text.IsEmpty() || (text.RemoveThousands() && !text.ToDecimal().IsSpecial())) return true;
  // The edit is read again because the copy has been trimmed and perhaps rewritten by now.
  page.MessageBox(CStringW(u"\"") + edit.GetWindowText() + CStringW(u"\" ") + GetResString(StringIds::kMsgNotNumeric),
                  GetResString(StringIds::kProductName), MB_OK | MB_ICONWARNING);
  edit.SetFocus();
  return false;
}

// A stored number as the user reads it: trailing zeros of the decimals and
// then a trailing point removed.
CStringW WithoutTrailingZeros(const CStringW& stored) {
  std::u16string text(stored.View());
  // Only a text with a point loses zeros: 1.500 becomes 1.5 and 100.00 becomes 100, but 100 stays
  // 100.
  if (text.find(u'.') != std::u16string::npos) {
    while (!text.empty() && text.back() == u'0') text.pop_back();
    if (!text.empty() && text.back() == u'.') text.pop_back();
  }
  return CStringW(text.c_str());
}

// Makes sure that a stored code can be found in the list and selected, even if the list was built
// without it. An empty code or one already listed adds nothing.
void AppendCode(ListaContCampo& list, const CStringW& code) {
  if (code.IsEmpty() || list.FindByField(ListaContCampo::kChoiceKey, code) >= 0) return;
  ContCampo item;
  item.SetField(ListaContCampo::kChoiceKey, code);
  item.SetField(ListaContCampo::kChoiceText, code);
  item.SetField(ListaContCampo::kChoiceSortText, code);
  list.Append(item);
}

// The accounts (and then categories) as the selection list builds them,
// without selection marks; with a currency, only the Accounts rows in it.
void BuildAccountChoices(const ContBase& kind, const SelezioneConti& selection, bool withCategories,
                         const CStringW& currency, ListaContCampo& output) {
  // Entries are appended to the output, which is not cleared first: the VAT page relies on this to
  // keep its empty item at the top. Categories are added only on request and if the kind has a
  // table of them.
  ListaContiSelezione accounts;
  accounts.FillFromTable(kind.GetAccounts(), selection);
  if (withCategories && kind.GetCategories() != nullptr) accounts.FillFromTable(kind.GetCategories(), selection);
  const BDTabDati* table = kind.GetAccounts();
  for (const ContCampo& item : accounts.Items()) {
    // An empty currency, or no accounts table, turns the filter off.
    if (currency.HasText() && table != nullptr) {
      const CStringW reference = item.GetField(ListaContiSelezione::kRowField);
      // A reference with the prefix 1. points into the accounts table and the rest is the row
      // index: 1.12 is row 12 there. References with another prefix, such as those of categories,
      // pass whatever the currency.
      if (reference.View().substr(0, 2) == u"1.") {
        const Riga* row = table->GetRows().GetAt(CStringW(reference.View().substr(2).data()).ToInt());
        // An account whose row cannot be found is left out, like one in another currency.
        if (row == nullptr || !(row->GetField(acc::account::kCurrency) == currency)) continue;
      }
    }
    // The selection mark is removed from a copy, as the items being walked are constant.
    ContCampo choice = item;
    choice.RemoveField(ListaContiSelezione::kSelectedField);
    output.Append(choice);
  }
}

void SetCheck(OWL::TCheckBox* box, bool on) { SetCheckBox(box, on); }

// A setting the book does not have shows as nothing chosen: the list's
// first entry would otherwise be selected and stored on OK unchanged, a
// setting nobody chose (an exchange-difference account, a second currency,
// a VAT account, a basic currency).
void KeepEmptyChoice(OWL::TComboBox* combo, const ListaContCampo& list, const CStringW& key) {
  if (combo != nullptr && key.IsEmpty()) SelectComboByKey(combo, list, key);
}

}  // namespace

// --- The shared base ---

PP_DatiBaseConta::PP_DatiBaseConta(TLPropertySheet* sheet, unsigned resourceId, int helpTopic, ContBase& kind,
                                   DatiBaseConta& data)
    : TLPropertyPage(sheet, resourceId), m_kind(kind), m_data(data), m_helpTopic(helpTopic) {}

PP_DatiBaseConta::~PP_DatiBaseConta() = default;

// True refuses to leave the page, hence the inversion. Since this saves, moving to another page
// already writes into m_data, before the sheet is closed with OK.
bool PP_DatiBaseConta::KillActive() { return !SaveData(); }

void PP_DatiBaseConta::ShowHelp() { ShowAppHelp(m_helpTopic, GetFullTitle()); }

// --- Accounting ---

PP_DatiBase_ContBase_Base::PP_DatiBase_ContBase_Base(TLPropertySheet* sheet, ContBase& kind, DatiBaseConta& data,
                                                     DatiCartella& properties)
    : PP_DatiBaseConta(sheet, kTemplate, kHelpTopicId, kind, data),
      m_headerLeft(new TLEdit(this, kHeaderLeft)),
      m_headerRight(new TLEdit(this, kHeaderRight)),
      m_opening(new TLEdit(this, kOpeningDate)),
      m_closing(new TLEdit(this, kClosingDate)),
      m_currency(new TLComboBox(this, kBasicCurrency)),
      m_properties(properties) {
  // The currency list is ready before the window exists; SetupWindow later adds the file's own
  // codes to it and fills the combo.
  RigaList rates;
  LoadCurrencyList(rates, false);
  BuildCurrencyChoices(rates, m_currencies);
}

PP_DatiBase_ContBase_Base::~PP_DatiBase_ContBase_Base() = default;

void PP_DatiBase_ContBase_Base::SetupWindow() {
  PP_DatiBaseConta::SetupWindow();
  m_headerLeft->SetText(m_properties.Intestazione1);
  m_headerRight->SetText(m_properties.Intestazione2);
  // The date is formatted in a local copy, because m_data must keep the stored form that SaveData
  // compares.
  CStringW opening = m_data.DataInizio;
  opening.FormatDateLocaleLongYear();
  m_opening->SetText(opening);
  CStringW closing = m_data.DataFine;
  closing.FormatDateLocaleLongYear();
  m_closing->SetText(closing);
  // Both codes of the file go in before the combo is filled; a basic currency missing from the
  // general list could otherwise not be selected, and saving would lose it.
  AppendCode(m_currencies, m_data.DivisaBase);
  AppendCode(m_currencies, m_data.Divisa2);
  FillComboAndSelect(m_currency, m_currencies, m_data.DivisaBase, false);
  KeepEmptyChoice(m_currency, m_currencies, m_data.DivisaBase);
  // Once BloccoRegistrazioni_ActualDate has a text, the basic currency can no longer be changed.
  // SaveData still reads the disabled combo and so stores the same choice again.
  if (m_data.BloccoRegistrazioni_ActualDate.HasText()) m_currency->EnableWindow(false);
}

// Reads one date edit into the stored form. On a refusal the date receives the text as typed and
// the user is told, so the caller must use the value only after true.
bool PP_DatiBase_ContBase_Base::ReadDate(unsigned id, CStringW& date) {
  const CStringW typed = GetDlgItemString(this, id);
  const WrittenDate read = WrittenDate::Read(typed.View(), WrittenDateOrder::kLocale, WrittenDateSource::kTyped);
  date = read.IsRefused() ? typed : read.GetDate();
  if (!read.IsRefused()) return true;
  MessageBox(typed + CStringW(u" ") + GetResString(StringIds::kMsgInvalidDate), GetResString(StringIds::kProductName),
             MB_OK | MB_ICONWARNING);
  return false;
}

// The heading lines have nothing to check and are stored first; the dates and the currency are
// stored only after both dates have passed.
bool PP_DatiBase_ContBase_Base::SaveData() {
  m_properties.Intestazione1 = m_headerLeft->GetText();
  m_properties.Intestazione2 = m_headerRight->GetText();
  CStringW opening, closing;
  // The closing date is not read until the opening date is accepted, so one message appears at a
  // time.
  if (!ReadDate(kOpeningDate, opening) || !ReadDate(kClosingDate, closing)) return false;
  // Dates are kept as YYYYMMDD: a closing date before the opening date
  // would make an accounting period that holds no day.
  if (opening.HasText() && closing.HasText() && closing.Compare(opening, true) < 0) {
    // A closing date equal to the opening date passes, as a period of one day. If either date is
    // empty there is nothing to compare.
    MessageBox(GetResString(StringIds::kMsgClosingBeforeOpening), GetResString(StringIds::kProductName),
               MB_OK | MB_ICONWARNING);
    m_closing->SetFocus();
    return false;
  }
  m_data.DataInizio = opening;
  m_data.DataFine = closing;
  m_data.DivisaBase = CleanCode(GetComboChoice(m_currency, m_currencies, false));
  return true;
}

// --- Options ---

PP_DatiBase_ContBase_Opzioni::PP_DatiBase_ContBase_Opzioni(TLPropertySheet* sheet, ContBase& kind,
                                                           DatiBaseConta& data)
    : PP_DatiBaseConta(sheet, kTemplate, kHelpTopicId, kind, data),
      m_dateRequired(new OWL::TCheckBox(this, kDateRequired)),
      m_manualRecalc(new OWL::TCheckBox(this, kManualRecalc)),
      m_previousYear(new TLEdit(this, kPreviousYearFile)),
      m_smartFill(new OWL::TCheckBox(this, kSmartFill)),
      m_costCentreSign(new OWL::TCheckBox(this, kCostCentreSign)),
      m_minusSeparator(new OWL::TCheckBox(this, kMinusSeparator)) {}

PP_DatiBase_ContBase_Opzioni::~PP_DatiBase_ContBase_Opzioni() = default;

void PP_DatiBase_ContBase_Opzioni::SetupWindow() {
  PP_DatiBaseConta::SetupWindow();
  // The same lock that fixes the basic currency also fixes this option.
  if (m_data.BloccoRegistrazioni_ActualDate.HasText()) m_dateRequired->EnableWindow(false);
  // The box is hidden but still loaded and read, so in a double-entry file the stored value passes
  // through SaveData unchanged.
  if (m_kind.IsDoubleEntry()) m_costCentreSign->ShowWindow(SW_HIDE);
  LoadData();
}

void PP_DatiBase_ContBase_Opzioni::LoadData() {
  SetCheck(m_dateRequired, m_data.DataRegistrazioneObbligatoria);
  SetCheck(m_manualRecalc, m_data.RicalcoloManuale);
  m_previousYear->SetText(m_data.NomeFileAnnoPrecedente);
  SetCheck(m_smartFill, m_data.RiprendiDesMovAnnoPrec);
  SetCheck(m_costCentreSign, m_data.segnoCCisSegnoImporto);
  SetCheck(m_minusSeparator, m_data.usaSegnoMenoComeSeparatoreSegmenti);
  m_notLoaded = false;
}

bool PP_DatiBase_ContBase_Opzioni::SaveData() {
  m_data.DataRegistrazioneObbligatoria = IsCheckBoxChecked(m_dateRequired);
  m_data.RicalcoloManuale = IsCheckBoxChecked(m_manualRecalc);
  m_data.NomeFileAnnoPrecedente = m_previousYear->GetText();
  m_data.RiprendiDesMovAnnoPrec = IsCheckBoxChecked(m_smartFill);
  m_data.segnoCCisSegnoImporto = IsCheckBoxChecked(m_costCentreSign);
  m_data.usaSegnoMenoComeSeparatoreSegmenti = IsCheckBoxChecked(m_minusSeparator);
  return true;
}

// Lets the user pick the previous year's file. The choice goes only into the edit and reaches
// m_data at the next SaveData.
void PP_DatiBase_ContBase_Opzioni::CmBrowse() {
  // Stores the page first, so that the file dialog starts from the name now in the edit and not
  // from the one last saved.
  SaveData();
  FileDialogQuestion question;
  question.filter = GetResString(StringIds::kDocumentFilter);
  question.defaultExtension = GetDocumentFileExtension();
  question.fileName = m_data.NomeFileAnnoPrecedente;
  if (!GetUserDialogs()->FileDialog(question)) return;
  CStringW chosen = question.fileName;
  // When the accounts belong to a file, the path is made relative to it; otherwise the name stays
  // as the dialog gave it.
  if (QulCartella* file = m_kind.GetFile()) chosen = file->MakeRelativePath(chosen);
  m_previousYear->SetText(chosen);
  // Choosing a file also switches on the fill from the previous year, which the user can untick
  // again.
  if (chosen.HasText()) SetCheck(m_smartFill, true);
}

bool PP_DatiBase_ContBase_Opzioni::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::CommandEntry(kBrowse, &PP_DatiBase_ContBase_Opzioni::CmBrowse),
  };
  return SearchTable(table, info) || PP_DatiBaseConta::Find(info);
}

// --- Address ---

namespace {

// Entry i belongs to the edit kEdits[i], and both loops below rely on it: swapping two entries
// would store one field under another without any error. The list must also be complete, since a
// missing entry would be a null member pointer that those loops then use.
CStringW DatiBaseConta::* const kAddressMembers[PP_DatiBase_ContBase_Address::kFieldCount] = {
    &DatiBaseConta::csAddressCompany, &DatiBaseConta::csAddressName,   &DatiBaseConta::csAddressStreet1,
    &DatiBaseConta::csAddressStreet2, &DatiBaseConta::csAddressZip,    &DatiBaseConta::csAddressCity,
    &DatiBaseConta::csAddressRegion,  &DatiBaseConta::csAddressCountry, &DatiBaseConta::csAddressWeb,
    &DatiBaseConta::csAddressEmail,   &DatiBaseConta::csAddressPhone,  &DatiBaseConta::csAddressFax,
    &DatiBaseConta::csAddressFiscalNumber, &DatiBaseConta::csAddressVatNumber,
};

}  // namespace

PP_DatiBase_ContBase_Address::PP_DatiBase_ContBase_Address(TLPropertySheet* sheet, ContBase& kind,
                                                           DatiBaseConta& data)
    : PP_DatiBaseConta(sheet, kTemplate, kHelpTopicId, kind, data) {
  // One edit per address field, created here so that SetupWindow can fill them all by index.
  for (int i = 0; i < kFieldCount; ++i) m_edits[i] = new TLEdit(this, kEdits[i]);
}

PP_DatiBase_ContBase_Address::~PP_DatiBase_ContBase_Address() = default;

void PP_DatiBase_ContBase_Address::SetupWindow() {
  PP_DatiBaseConta::SetupWindow();
  for (int i = 0; i < kFieldCount; ++i) m_edits[i]->SetText(m_data.*kAddressMembers[i]);
}

// Address texts are stored exactly as typed; nothing is checked, so this page never holds the user
// back.
bool PP_DatiBase_ContBase_Address::SaveData() {
  for (int i = 0; i < kFieldCount; ++i) m_data.*kAddressMembers[i] = m_edits[i]->GetText();
  return true;
}

// --- VAT/Sales tax ---

PP_DatiBase_ContBase_Iva::PP_DatiBase_ContBase_Iva(TLPropertySheet* sheet, ContBase& kind, DatiBaseConta& data)
    : PP_DatiBaseConta(sheet, kTemplate, kHelpTopicId, kind, data),
      m_account(new TLComboBox(this, kVatAccount)),
      m_rounding(new TLEdit(this, kVatRounding)),
      m_costCentres{new TLComboBox(this, kCostCentre1), new TLComboBox(this, kCostCentre2),
                    new TLComboBox(this, kCostCentre3)} {
  // The empty first item: no VAT account.
  m_accounts.Append(ContCampo());
  // Double entry offers only balance-sheet accounts, and with several currencies only those in the
  // basic currency. In the other cases the currency stays empty and BuildAccountChoices filters
  // nothing by it.
  SelezioneConti selection;
  selection.allAccounts = false;
  const bool doubleEntry = kind.IsDoubleEntry();
  selection.balanceSheetOnly = doubleEntry;
  const CStringW currency = doubleEntry && data.ConMultiDivisa ? data.DivisaBase : CStringW();
  BuildAccountChoices(kind, selection, true, currency, m_accounts);
}

PP_DatiBase_ContBase_Iva::~PP_DatiBase_ContBase_Iva() = default;

void PP_DatiBase_ContBase_Iva::SetupWindow() {
  PP_DatiBaseConta::SetupWindow();
  FillComboAndSelect(m_account, m_accounts, m_data.ContoIva, false);
  KeepEmptyChoice(m_account, m_accounts, m_data.ContoIva);
  // The row number is what gets stored for each cost centre: 0 for the transaction amount, 1 with
  // VAT, 2 without VAT. Changing the order of these texts would change the meaning of saved files.
  for (TLComboBox* combo : m_costCentres) {
    for (unsigned id : {StringIds::kUseTransactionAmount, StringIds::kUseAmountWithVat, StringIds::kUseAmountWithoutVat}) {
      combo->AddString(GetResString(id));
    }
  }
  // Shown with the locale's decimal mark, because SaveData reads the edit by the locale's rule.
  CStringW rounding = m_data.RoundingIva;
  rounding.DotToLocaleDecimal();
  m_rounding->SetText(rounding);
  LoadData();
}

// Runs on opening and again after each SaveData, so the combos show what was stored. The rounding
// edit is not touched here.
void PP_DatiBase_ContBase_Iva::LoadData() {
  FillComboAndSelect(m_account, m_accounts, m_data.ContoIva, false);
  KeepEmptyChoice(m_account, m_accounts, m_data.ContoIva);
  const int indexes[3] = {m_data.CC1_RegIva_usaImporto, m_data.CC2_RegIva_usaImporto, m_data.CC3_RegIva_usaImporto};
  for (int i = 0; i < 3; ++i) m_costCentres[i]->SetSelIndex(indexes[i]);
  m_notLoaded = false;
}

bool PP_DatiBase_ContBase_Iva::SaveData() {
  // A rounding that is no number is said, not taken as none.
  if (!IsNumberTyped(*this, *m_rounding)) return false;
  // Nothing has been written up to here, so a refused rounding leaves all of the page's data as it
  // was.
  m_data.ContoIva = CleanCode(GetComboChoice(m_account, m_accounts, false));
  const DecimalFormat amounts = m_kind.GetFileAmountFormat();
  // Brought to the decimals of the file's amounts; a typed zero is stored as empty, the same as no
  // rounding.
  m_data.RoundingIva = NormalisedAmount(m_rounding->GetText(), amounts.decimals, amounts.rounding);
  m_data.CC1_RegIva_usaImporto = m_costCentres[0]->GetSelIndex();
  m_data.CC2_RegIva_usaImporto = m_costCentres[1]->GetSelIndex();
  m_data.CC3_RegIva_usaImporto = m_costCentres[2]->GetSelIndex();
  LoadData();
  return true;
}

// --- Foreign currency (double entry) ---

PP_DatiBase_Doppia_Multi::PP_DatiBase_Doppia_Multi(TLPropertySheet* sheet, ContBase& kind, DatiBaseConta& data)
    : PP_DatiBaseConta(sheet, kTemplate, kHelpTopicId, kind, data),
      m_profit(new TLComboBox(this, kProfitAccount)),
      m_loss(new TLComboBox(this, kLossAccount)),
      m_currency(new TLComboBox(this, kCurrency2)),
      m_rateFromBasic(new OWL::TCheckBox(this, kRateFromBasic)) {
  RigaList rates;
  LoadCurrencyList(rates, false);
  BuildCurrencyChoices(rates, m_currencies);
  // Currencies from the file's own exchange rate table, if it has one, are offered besides those
  // of the general list.
  if (const BDTabDati* own = kind.GetExchangeRates()) BuildCurrencyChoices(own->GetRows(), m_currencies);
  // Exchange differences may go only to profit and loss accounts, without categories. One list
  // serves both the profit and the loss combo.
  SelezioneConti selection;
  selection.allAccounts = false;
  selection.profitLossOnly = true;
  BuildAccountChoices(kind, selection, false, data.ConMultiDivisa ? data.DivisaBase : CStringW(), m_accounts);
}

PP_DatiBase_Doppia_Multi::~PP_DatiBase_Doppia_Multi() = default;

void PP_DatiBase_Doppia_Multi::SetupWindow() {
  PP_DatiBaseConta::SetupWindow();
  FillComboAndSelect(m_profit, m_accounts, m_data.ContoUtiliDiCambio, false);
  FillComboAndSelect(m_loss, m_accounts, m_data.ContoPerditeDiCambio, false);
  FillComboAndSelect(m_currency, m_currencies, m_data.Divisa2, false);
  // These calls must follow the fills, since they undo the selection a fill makes for an empty
  // key.
  KeepEmptyChoice(m_profit, m_accounts, m_data.ContoUtiliDiCambio);
  KeepEmptyChoice(m_loss, m_accounts, m_data.ContoPerditeDiCambio);
  KeepEmptyChoice(m_currency, m_currencies, m_data.Divisa2);
  SetCheck(m_rateFromBasic, m_data.CambioValidoDivisaBase);
}

// Codes are taken from the lists as they stand, and nothing here can refuse to save.
bool PP_DatiBase_Doppia_Multi::SaveData() {
  m_data.ContoUtiliDiCambio = GetComboChoice(m_profit, m_accounts, false);
  m_data.ContoPerditeDiCambio = GetComboChoice(m_loss, m_accounts, false);
  m_data.Divisa2 = GetComboChoice(m_currency, m_currencies, false);
  m_data.CambioValidoDivisaBase = IsCheckBoxChecked(m_rateFromBasic);
  return true;
}

// --- Currency 2 (cash book, income and expense) ---

PP_DatiBase_Cassa_Multi::PP_DatiBase_Cassa_Multi(TLPropertySheet* sheet, ContBase& kind, DatiBaseConta& data)
    : PP_DatiBaseConta(sheet, kTemplate, kHelpTopicId, kind, data),
      m_symbol(new TLComboBox(this, kSymbol)),
      m_decimals(new TLEdit(this, kDecimals)),
      m_multiplier(new TLEdit(this, kMultiplier)),
      m_rate(new TLEdit(this, kRate)) {
  // Kept as a member because SetupWindow builds the choices from it later.
  LoadCurrencyList(m_rates, false);
}

PP_DatiBase_Cassa_Multi::~PP_DatiBase_Cassa_Multi() = default;

void PP_DatiBase_Cassa_Multi::SetupWindow() {
  PP_DatiBaseConta::SetupWindow();
  ListaContCampo currencies;
  BuildCurrencyChoices(m_rates, currencies);
  // The combo receives bare codes without the choice texts, since this page sets and reads the
  // symbol as plain text.
  for (const ContCampo& item : currencies) {
    const CStringW code = item.GetField(ListaContCampo::kChoiceKey);
    if (code.HasText()) m_symbol->AddString(code);
  }
  LoadData();
}

// Rates are stored with twelve decimals, so 1.250000000000 is shown as 1.25, or as 1,25 with a
// decimal comma. The zeros must go before the mark is changed, because WithoutTrailingZeros looks
// for a point.
void PP_DatiBase_Cassa_Multi::LoadData() {
  m_symbol->SetText(m_data.Divisa2);
  m_decimals->SetText(IntText(m_data.FormatoImportiDivisa2.decimals));
  // Both shown with the locale's decimal mark, as they are read back.
  CStringW multiplier = WithoutTrailingZeros(m_data.Divisa2_Molt);
  multiplier.DotToLocaleDecimal();
  m_multiplier->SetText(multiplier);
  CStringW rate = WithoutTrailingZeros(m_data.Divisa2_Cambio);
  rate.DotToLocaleDecimal();
  m_rate->SetText(rate);
  m_notLoaded = false;
}

// Both numbers are checked before the first write, so a refusal leaves the stored second currency
// whole.
bool PP_DatiBase_Cassa_Multi::SaveData() {
  CStringW symbol = GetComboText(m_symbol);
  symbol.MakeUpper();
  // A rate or multiplier that is no number is said, not taken as none.
  if (!IsNumberTyped(*this, *m_multiplier) || !IsNumberTyped(*this, *m_rate)) return false;
  // Must be stored before the comparison with DivisaBase below, which reads it from m_data.
  m_data.Divisa2 = symbol;
  const int typed = m_decimals->GetText().ToInt();
  // A reference into m_data: the changes below take effect in the stored format directly.
  DecimalFormat& second = m_data.FormatoImportiDivisa2;
  second.decimals = typed;
  const DecimalFormat amounts = m_kind.GetFileAmountFormat();
  if (m_data.DivisaBase == m_data.Divisa2) {
    // The same currency twice must be written the same way, so the whole amount format is taken
    // over and the typed decimals are ignored.
    second = amounts;
  } else if (second.decimals > m_data.FormatoImportiDivisa.decimals) {
    // The second currency may not have more decimals than the basic one: a typed 4 against 2
    // becomes 2, while a typed 0 stays 0.
    second.decimals = m_data.FormatoImportiDivisa.decimals;
  }
  // Shows the corrected number, so that the edit agrees with what was stored.
  if (second.decimals != typed) m_decimals->SetText(IntText(second.decimals));
  constexpr int kRateDecimals = 12;
  // Twelve decimals keep the digits of small rates, which the few decimals of amounts would cut
  // off. Zero is stored as empty for both values.
  m_data.Divisa2_Molt = NormalisedAmount(m_multiplier->GetText(), kRateDecimals, amounts.rounding);
  m_data.Divisa2_Cambio = NormalisedAmount(m_rate->GetText(), kRateDecimals, amounts.rounding);
  return true;
}

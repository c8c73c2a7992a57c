/*
 * Runs the dialog that edits the language, decimals and rounding of a new file. The constructor
 * copies the caller's parameters into m_params; SetupWindow fills the controls and the two choice
 * lists from that copy, and OK runs ReadControls, which writes the controls back into it.
 * m_languages and m_roundings must stay as the combo boxes were filled, since the choices are
 * looked up through them. ReadControls needs a number in both decimals fields, hidden or not.
 */
#include "document/ui/DlgImpostazioniNuova.h"

#include <string>

#include "document/FileKindCatalogue.h"
#include "foundation/Decimal.h"
#include "foundation/ResString.h"
#include "platform/owl/TButton.h"
#include "platform/sys/MessageBoxIds.h"
#include "shell/LangMgr.h"
#include "shell/StringIds.h"
#include "shell/ui/ChoiceLists.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/TLComboBox.h"
#include "shell/ui/TLEdit.h"

namespace {

CStringW IntText(int value) { return CStringW::FromStdUtf8(std::to_string(value)); }

// value is what the parameters store, nameOf picks the wording, and the two can differ. For value
// 0 the key field is left out, so look such an item up by number, not by key text.
void AppendRounding(ListaContCampo& list, int value, int nameOf) {
  ContCampo item;
  if (value != 0) item.SetField(ListaContCampo::kChoiceKey, IntText(value));
  item.SetField(ListaContCampo::kChoiceText, GetResString(RoundingTypeNameId(nameOf)));
  list.Append(item);
}

// The decimals typed: digits (blanks around them allowed); true when they
// make a number from 0 to 6. Anything else ("x1", "4x") is no number.
enum class Decimals { kRead, kNotNumeric, kOutOfRange };
Decimals ReadDecimals(const TLEdit* edit, int& decimals) {
  CStringW text = GetEditText(edit);
  text.TrimCharBoth(u' ');
  const std::u16string_view digits = text.View();
  // At most three digits keep value at 999 or less, so the sum below cannot overflow. "006" gives
  // 6, while "0006" counts as not numeric.
  if (digits.empty() || digits.size() > 3) return Decimals::kNotNumeric;
  int value = 0;
  for (char16_t unit : digits) {
    if (unit < u'0' || unit > u'9') return Decimals::kNotNumeric;
    value = value * 10 + (unit - u'0');
  }
  // decimals is written only on success: 7 returns here and leaves the caller's value as it was.
  if (value > DlgImpostazioniNuova::kMaxDecimals) return Decimals::kOutOfRange;
  decimals = value;
  return Decimals::kRead;
}

}  // namespace

DlgImpostazioniNuova::DlgImpostazioniNuova(OWL::TWindow* parent, const DatiNuovaCartella& params)
    : QulDialogWindow(parent, kTemplate),
      m_languageCombo(new TLComboBox(this, kLanguageCombo)),
      m_decimalsEdit(new TLEdit(this, kDecimalsEdit)),
      m_decimals2Edit(new TLEdit(this, kDecimals2Edit)),
      m_roundingCombo(new TLComboBox(this, kRoundingCombo)),
      m_addressCheck(new OWL::TCheckBox(this, kAddressCheck)),
      m_costCentreCheck(new OWL::TCheckBox(this, kCostCentreCheck)),
      m_currency2Check(new OWL::TCheckBox(this, kCurrency2Check)),
      m_params(params) {
  SetHelpTopic(kHelpTopicId);
}

DlgImpostazioniNuova::~DlgImpostazioniNuova() = default;

void DlgImpostazioniNuova::BuildRoundingList() {
  m_roundings.Clear();
  // The rounding given decides which list is offered: 3 gives the items 3, 2, 1, 0, while 1 gives
  // just 1 and 0.
  if (m_params.rounding == 2 || m_params.rounding == 3) {
    for (int value = 3; value >= 0; --value) AppendRounding(m_roundings, value, value);
  } else {
    // Files of the older rounding offer the two kinds of half-way rounding.
    AppendRounding(m_roundings, 1, 3);
    AppendRounding(m_roundings, 0, 2);
  }
}

void DlgImpostazioniNuova::SetupWindow() {
  QulDialogWindow::SetupWindow();
  m_decimalsEdit->SetText(IntText(m_params.decimals));
  if (!HasSecondCurrency(m_params.kind)) {
    ShowDlgItem(this, kDecimals2Edit, false);
    ShowDlgItem(this, kDecimals2Label, false);
  }
  if (!IsAccountingKindWithoutCashBook(m_params.kind)) ShowDlgItem(this, kAddressCheck, false);
  ShowDlgItem(this, kCostCentreCheck, false);
  ShowDlgItem(this, kCurrency2Check, false);
  if (m_hideDecimals) {
    for (unsigned id : {kDecimals2Edit, kDecimals2Label, kDecimalsEdit, kDecimalsLabel}) ShowDlgItem(this, id, false);
  }
  // Filled even when hidden, because ReadControls parses this field too and an empty one would
  // keep OK from closing the dialog.
  m_decimals2Edit->SetText(IntText(m_params.decimalsCurrency2));
  SetCheckBox(m_addressCheck, m_params.withAddresses);

  LangMgr* languages = GetLangMgr();
  const unsigned language = static_cast<unsigned>(m_params.language);
  m_languages.Clear();
  BuildLanguageList(m_languages, language != 0 ? language : languages->GetDefaultLanguage(), language, false);
  FillCombo(m_languageCombo, m_languages, IntText(m_params.language), true);

  BuildRoundingList();
  FillCombo(m_roundingCombo, m_roundings, CStringW(), false);
  // By value: the item of rounding 0 has no key field.
  int selected = -1;
  // selected stays at -1 when no item has the value: a rounding of 5 gets the list of 1 and 0 and
  // matches neither.
  for (int i = 0; i < m_roundings.GetCount() && selected < 0; ++i) {
    if (m_roundings.GetInt(i) == m_params.rounding) selected = i;
  }
  m_roundingCombo->SetSelIndex(selected);
}

bool DlgImpostazioniNuova::ReadControls() {
  // Text that is no number is said, quoted as typed; a number out of range
  // keeps the dialog open as before.
  for (TLEdit* edit : {m_decimalsEdit, m_decimals2Edit}) {
    // A reference into m_params, so a good first field is already stored when the second one
    // fails.
    int& target = edit == m_decimalsEdit ? m_params.decimals : m_params.decimalsCurrency2;
    const Decimals read = ReadDecimals(edit, target);
    if (read == Decimals::kRead) continue;
    if (read == Decimals::kNotNumeric) {
      MessageBox(CStringW(u"\"") + GetEditText(edit) + CStringW(u"\" ") + GetResString(StringIds::kMsgNotNumeric),
                 GetResString(StringIds::kProductName), MB_OK | MB_ICONWARNING);
    }
    edit->SetFocus();
    return false;
  }
  m_params.rounding = GetComboChoice(m_roundingCombo, m_roundings, false).ToInt();
  m_params.withAddresses = IsCheckBoxChecked(m_addressCheck);
  m_params.language = GetComboChoice(m_languageCombo, m_languages, false).ToInt();
  return true;
}

void DlgImpostazioniNuova::CmOk() {
  if (ReadControls()) QulDialogWindow::CmOk();
}

#include "document/ui/DlgImpostazioniNuova.h"

#include <string>

#include "document/FileKindCatalogue.h"
#include "foundation/Decimal.h"
#include "platform/owl/TButton.h"
#include "shell/LangMgr.h"
#include "shell/ui/ChoiceLists.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/TLComboBox.h"
#include "shell/ui/TLEdit.h"

namespace {

CStringW IntText(int value) { return CStringW::FromStdUtf8(std::to_string(value)); }

void AppendRounding(ListaContCampo& list, int value, int nameOf) {
  ContCampo item;
  if (value != 0) item.SetField(ListaContCampo::kChoiceKey, IntText(value));
  item.SetField(ListaContCampo::kChoiceText, GetResString(RoundingTypeNameId(nameOf)));
  list.Append(item);
}

// The decimals typed: a C-style integer; true when it lies in 0 to 6.
bool ReadDecimals(const TLEdit* edit, int& decimals) {
  const int value = GetEditText(edit).ToInt();
  if (value < 0 || value > DlgImpostazioniNuova::kMaxDecimals) return false;
  decimals = value;
  return true;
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
  for (int i = 0; i < m_roundings.GetCount() && selected < 0; ++i) {
    if (m_roundings.GetInt(i) == m_params.rounding) selected = i;
  }
  m_roundingCombo->SetSelIndex(selected);
}

bool DlgImpostazioniNuova::ReadControls() {
  if (!ReadDecimals(m_decimalsEdit, m_params.decimals)) return false;
  if (!ReadDecimals(m_decimals2Edit, m_params.decimalsCurrency2)) return false;
  m_params.rounding = GetComboChoice(m_roundingCombo, m_roundings, false).ToInt();
  m_params.withAddresses = IsCheckBoxChecked(m_addressCheck);
  m_params.language = GetComboChoice(m_languageCombo, m_languages, false).ToInt();
  return true;
}

void DlgImpostazioniNuova::CmOk() {
  if (ReadControls()) QulDialogWindow::CmOk();
}

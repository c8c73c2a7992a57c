#pragma once
// The new-file outline (template 4020 "Outline to create new file"): the
// language, the decimals of amounts (and of the second currency), the
// rounding type and the address-fields option of a new file.
//
// The dialog edits a copy of the parameters given; after OK the caller reads
// them back (GetParams). OK keeps the dialog open, without a message, while a
// decimals field does not hold a number from 0 to 6. The cost-centre and
// second-currency check boxes are never shown: those two flags, the country
// and the kind pass through unchanged. The converters of old files hide the
// decimals (SetHideDecimals) before the run; the hidden fields still give
// back the values they were set up with.
//
// Threads: the user-interface thread.

#include "document/DatiNuovaCartella.h"
#include "foundation/ListaContCampo.h"
#include "shell/ui/QulDialogWindow.h"

class TLComboBox;
class TLEdit;
namespace OWL {
class TCheckBox;
}

class DlgImpostazioniNuova : public QulDialogWindow {
 public:
  static constexpr unsigned kTemplate = 4020;
  static constexpr int kHelpTopicId = 2218;
  static constexpr unsigned kDecimalsEdit = 20;
  static constexpr unsigned kDecimalsLabel = 21;
  static constexpr unsigned kDecimals2Edit = 22;
  static constexpr unsigned kDecimals2Label = 23;
  static constexpr unsigned kRoundingCombo = 24;
  static constexpr unsigned kLanguageCombo = 25;
  static constexpr unsigned kAddressCheck = 26;
  static constexpr unsigned kCostCentreCheck = 27;
  static constexpr unsigned kCurrency2Check = 28;
  static constexpr int kMaxDecimals = 6;

  DlgImpostazioniNuova(OWL::TWindow* parent, const DatiNuovaCartella& params);
  ~DlgImpostazioniNuova() override;

  const DatiNuovaCartella& GetParams() const { return m_params; }
  void SetHideDecimals(bool hide) { m_hideDecimals = hide; }

  // The controls into the parameters; false (nothing more changed) when a
  // decimals field is out of range.
  bool ReadControls();

  const ListaContCampo& GetLanguages() const { return m_languages; }
  const ListaContCampo& GetRoundings() const { return m_roundings; }

 protected:
  void SetupWindow() override;
  void CmOk() override;

 private:
  void BuildRoundingList();

  TLComboBox* m_languageCombo;
  TLEdit* m_decimalsEdit;
  TLEdit* m_decimals2Edit;
  TLComboBox* m_roundingCombo;
  OWL::TCheckBox* m_addressCheck;
  OWL::TCheckBox* m_costCentreCheck;
  OWL::TCheckBox* m_currency2Check;
  ListaContCampo m_languages;
  ListaContCampo m_roundings;
  DatiNuovaCartella m_params;
  bool m_hideDecimals = false;
};

#pragma once
// The page "VAT/Sales tax" of the VAT report's options sheet: which blocks the
// summary holds (transactions, totals by account, code and percentage, unused
// codes), the order of its transactions, the file's own grouping of the VAT
// codes, and a summary limited to one VAT code or one group. It edits the
// owner's RiassuntoIva_Parametri.
//
// The code and group lists come from the VAT codes table given; the sort
// choices are filled by the owner (field 1 the column id). Only one of "one
// code" and "one group" can be checked through the page; choosing one group
// also turns on the file's own grouping, which that choice needs.
//
// Errors: none; the page always accepts. Threads: the user-interface thread.

#include "foundation/ListaContCampo.h"
#include "reportparams/ListaContiSelezione.h"
#include "shell/ui/TLPropertyPage.h"

class BDTabDati;
class RiassuntoIva_Parametri;
class TLComboBox;

class DlgCalcolaIva_Opzioni : public TLPropertyPage {
 public:
  static constexpr unsigned kTemplate = 5001;
  static constexpr unsigned kTransactions = 26;
  static constexpr unsigned kByCode = 31;
  static constexpr unsigned kByAccount = 32;
  static constexpr unsigned kByPercentage = 33;
  static constexpr unsigned kOwnGrouping = 34;
  static constexpr unsigned kUnusedCodes = 43;
  static constexpr unsigned kSort = 30;
  static constexpr unsigned kOnlyCode = 40;
  static constexpr unsigned kCode = 44;
  static constexpr unsigned kOnlyGroup = 42;
  static constexpr unsigned kGroup = 45;
  static constexpr int kHelpTopic = 2253;

  // An empty title takes the template's caption.
  DlgCalcolaIva_Opzioni(TLPropertySheet* sheet, const BDTabDati* vatCodes, RiassuntoIva_Parametri* params,
                        const CStringW& title = CStringW());

  ListaContCampo sortChoices;  // field 1 the column id, 3 the text

  void LoadData() override;
  bool SaveData() override;
  int SetActive() override;
  bool KillActive() override { return !SaveData(); }
  void ShowHelp() override;

 protected:
  void SetupWindow() override;
  bool Find(OWL::TEventInfo& info) override;

 private:
  void ClickedOwnGrouping();
  void ClickedOnlyCode();
  void ClickedOnlyGroup();

  RiassuntoIva_Parametri* m_params;
  ListaCodiciDescrizione m_codes;
  ListaCodiciDescrizione m_groups;
  TLComboBox* m_sort;
  TLComboBox* m_code;
  TLComboBox* m_group;
};

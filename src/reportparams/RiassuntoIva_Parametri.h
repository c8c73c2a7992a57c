#pragma once
// RiassuntoIva_Parametri: the options of the VAT/sales-tax summary.
//
// No numbered-field form. XML: element "RiassuntoIvaParametri" with
// "includiMov", "includiCodici", "includiConti", "includiPerc",
// "singoloCodice", "singoloGruppo", "gruppiUtente", "csSingoloCodice",
// "csSingoloGruppo", "tieniGruppiVuoti", "periodo" (the period's element),
// then the base element. The sort column is not stored.
//
// Command parameters: "vat_op" letters (A includiMov, B includiConti,
// C includiCodici, D includiPerc, E gruppiUtente, F singoloCodice,
// G singoloGruppo, H tieniGruppiVuoti; upper case sets, lower case clears);
// "vat_text", "group_text" and "vat_sort" when present.

#include "foundation/CStringW.h"
#include "reportparams/DatiSelezionaPeriodo.h"
#include "reportparams/ParametriDlgXML.h"

class RiassuntoIva_Parametri : public ParametriDlgXML {
 public:
  static constexpr const char* kElement = "RiassuntoIvaParametri";

  RiassuntoIva_Parametri() = default;
  RiassuntoIva_Parametri(const RiassuntoIva_Parametri& other) = default;
  RiassuntoIva_Parametri& operator=(const RiassuntoIva_Parametri& other) = default;

  void ReadCommandParams(const ContCampoNomeValore& params) override;
  // No numbered-field form: both do nothing.
  void LoadFromRecord(const ContCampo& record, int base) override;
  void SaveToRecord(ContCampo& record, int base) const override;
  // Base part, the eight flags and the period; the texts keep their values.
  void SetDefaults() override;
  void ReadXml(const tinyxml2::XMLNode* node) override;
  tinyxml2::XMLElement* WriteXml(tinyxml2::XMLDocument& document) const override;

  bool includiMov = true;
  bool includiCodici = true;
  bool includiConti = false;
  bool includiPerc = true;
  bool gruppiUtente = false;
  bool singoloCodice = false;
  bool singoloGruppo = false;
  bool tieniGruppiVuoti = false;
  DatiSelezionaPeriodo period;
  CStringW singleCode;
  CStringW singleGroup;
  CStringW sortColumn;
};

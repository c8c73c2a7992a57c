/*
 * Carries the options of the VAT summary between the member fields, the command parameters and an
 * XML element. SetDefaults gives starting values, which ReadCommandParams or ReadXml then writes
 * over. The period and the base class handle their own share, so most of the methods here pass the
 * call on to them as well. ReadXml and WriteXml must agree on each child name, or an option is
 * written and not found again.
 */
#include "reportparams/RiassuntoIva_Parametri.h"

#include <tinyxml2.h>

#include "foundation/ContCampoNomeValore.h"
#include "foundation/XmlText.h"
#include "shell/ReadLetterFlag.h"

void RiassuntoIva_Parametri::ReadCommandParams(const ContCampoNomeValore& params) {
  CStringW value;
  if (params.TryGetValue(CStringW(u"vat_op"), value)) {
    // One text carries all eight flags, so each call looks for its own letter in the same value.
    // With "aB", includiMov is cleared and includiConti is set.
    ReadLetterFlag(value, u'A', includiMov);
    ReadLetterFlag(value, u'B', includiConti);
    ReadLetterFlag(value, u'C', includiCodici);
    ReadLetterFlag(value, u'D', includiPerc);
    ReadLetterFlag(value, u'E', gruppiUtente);
    ReadLetterFlag(value, u'F', singoloCodice);
    ReadLetterFlag(value, u'G', singoloGruppo);
    ReadLetterFlag(value, u'H', tieniGruppiVuoti);
  }
  params.TryGetValue(CStringW(u"vat_text"), singleCode);
  params.TryGetValue(CStringW(u"group_text"), singleGroup);
  params.TryGetValue(CStringW(u"vat_sort"), sortColumn);
  // The period of the report ("period_begin", "period_end", "period_all").
  period.ReadCommandParams(params);
}

void RiassuntoIva_Parametri::LoadFromRecord(const ContCampo& record, int base) {
  (void)record;
  (void)base;
}

void RiassuntoIva_Parametri::SaveToRecord(ContCampo& record, int base) const {
  (void)record;
  (void)base;
}

void RiassuntoIva_Parametri::SetDefaults() {
  ParametriDlgXML::SetDefaults();
  includiMov = true;
  includiCodici = true;
  includiConti = false;
  includiPerc = true;
  gruppiUtente = false;
  singoloCodice = false;
  singoloGruppo = false;
  tieniGruppiVuoti = false;
  period.SetDefaults();
}

void RiassuntoIva_Parametri::ReadXml(const tinyxml2::XMLNode* node) {
  // From here on node is the element that holds the options; with none found, the method leaves
  // before any field is touched.
  node = ElementToRead(node, kElement);
  if (!node) return;
  ParametriDlgXML::ReadXml(node);
  XmlGetChildBool(node, "includiMov", includiMov);
  XmlGetChildBool(node, "includiCodici", includiCodici);
  XmlGetChildBool(node, "includiConti", includiConti);
  XmlGetChildBool(node, "includiPerc", includiPerc);
  XmlGetChildBool(node, "singoloCodice", singoloCodice);
  XmlGetChildBool(node, "singoloGruppo", singoloGruppo);
  XmlGetChildBool(node, "gruppiUtente", gruppiUtente);
  XmlGetChildText(node, "csSingoloCodice", singleCode);
  XmlGetChildText(node, "csSingoloGruppo", singleGroup);
  XmlGetChildBool(node, "tieniGruppiVuoti", tieniGruppiVuoti);
  // The wrapper child is handed over, not the period's own element that WriteXml puts inside it.
  if (const tinyxml2::XMLElement* periodo = node->FirstChildElement("periodo")) period.ReadXml(periodo);
}

tinyxml2::XMLElement* RiassuntoIva_Parametri::WriteXml(tinyxml2::XMLDocument& document) const {
  tinyxml2::XMLElement* element = document.NewElement(kElement);
  XmlAddChildBool("includiMov", element, includiMov);
  XmlAddChildBool("includiCodici", element, includiCodici);
  XmlAddChildBool("includiConti", element, includiConti);
  XmlAddChildBool("includiPerc", element, includiPerc);
  XmlAddChildBool("singoloCodice", element, singoloCodice);
  XmlAddChildBool("singoloGruppo", element, singoloGruppo);
  XmlAddChildBool("gruppiUtente", element, gruppiUtente);
  XmlAddChildText("csSingoloCodice", element, singleCode);
  XmlAddChildText("csSingoloGruppo", element, singleGroup);
  XmlAddChildBool("tieniGruppiVuoti", element, tieniGruppiVuoti);
  // The wrapper gets no text of its own; the period's element becomes its child. Both come from
  // the same document, which tinyxml2 requires for an insertion.
  XmlAddChild("periodo", element, nullptr)->InsertEndChild(period.WriteXml(document));
  element->InsertEndChild(ParametriDlgXML::WriteXml(document));
  return element;
}

/*
 * Turns the journal options into an XML element and fills them again from one. WriteXml and
 * ReadXml only choose the element name and let controllaDuplicati through; the work is done in
 * WriteMembers and ReadMembers, which JournalVatParam also calls, with its own name and without
 * that flag. The two sides meet only in the child names, so a name changed or a member added in
 * one needs the same in the other, or the value is silently lost.
 */
#include "journal/JournalTransactionsParam.h"

#include <tinyxml2.h>

#include "foundation/XmlText.h"

namespace {

// The index is one less than the digit in the name: kLevelFlags[0] goes with
// usaRaggruppamentoLivello[0] and is written as usaRaggruppamentoLivello1. The tables, the member
// arrays and the loops below share the length 3.
const char* const kLevelFlags[3] = {"usaRaggruppamentoLivello1", "usaRaggruppamentoLivello2",
                                    "usaRaggruppamentoLivello3"};
const char* const kLevelTexts[3] = {"csRaggruppamentoLivello1", "csRaggruppamentoLivello2",
                                    "csRaggruppamentoLivello3"};
// The digit stands before the ending Des, so these names cannot be made by adding a number to the
// member's name.
const char* const kLevelDescriptions[3] = {"csRaggruppamentoLivello1Des", "csRaggruppamentoLivello2Des",
                                           "csRaggruppamentoLivello3Des"};

}  // namespace

// Assigns a newly built record, so the initialisers in the class are the one list of defaults and
// a new member needs no line here. JournalVatParam can inherit this because it adds no data of its
// own.
void JournalTransactionsParam::SetDefaults() { *this = JournalTransactionsParam(); }

// kElement is bound to this class at compile time. The constant of the same name in
// JournalVatParam does not replace it here, which is why that class overrides both WriteXml and
// ReadXml.
tinyxml2::XMLElement* JournalTransactionsParam::WriteXml(tinyxml2::XMLDocument& document) const {
  return WriteMembers(document, kElement, true);
}

void JournalTransactionsParam::ReadXml(const tinyxml2::XMLNode* node) {
  ReadMembers(node, kElement, true);
}

// The element returned belongs to the document but is not yet linked into its tree; the caller has
// to insert it.
tinyxml2::XMLElement* JournalTransactionsParam::WriteMembers(tinyxml2::XMLDocument& document,
                                                             const char* name,
                                                             bool withDuplicates) const {
  tinyxml2::XMLElement* element = document.NewElement(name);
  XmlAddChildBool("addAccountInfo", element, addAccountInfo);
  XmlAddChildBool("addBudget", element, addBudget);
  XmlAddChildBool("addOpeningAmounts", element, addOpeningAmounts);
  XmlAddChildBool("addSeparateLineForCostCenters", element, addSeparateLineForCostCenters);
  XmlAddChildBool("addSegmenti", element, addSegmenti);
  XmlAddChildBool("addTransactions", element, addTransactions);
  XmlAddChildBool("includiClienti", element, includiClienti);
  XmlAddChildText("csSingoloCliente", element, csSingoloCliente);
  XmlAddChildBool("includiFornitori", element, includiFornitori);
  XmlAddChildText("csSingoloFornitore", element, csSingoloFornitore);
  XmlAddChildBool("includiAnnoPrecedente", element, includiAnnoPrecedente);
  if (withDuplicates) XmlAddChildBool("controllaDuplicati", element, controllaDuplicati);
  XmlAddChildBool("filtraStatoFatture", element, filtraStatoFatture);
  XmlAddChildBool("visualizzaFattureAperte", element, visualizzaFattureAperte);
  XmlAddChildBool("visualizzaFatturePagate", element, visualizzaFatturePagate);
  XmlAddChildBool("visualizzaFattureScadute", element, visualizzaFattureScadute);
  XmlAddChildText("csVisualizzaScadenza", element, csVisualizzaScadenza);
  XmlAddChildBool("filtraSingolaFattura", element, filtraSingolaFattura);
  XmlAddChildText("csSingolaFattura", element, csSingolaFattura);
  XmlAddChildBool("filtraSingoloTipoDoc", element, filtraSingoloTipoDoc);
  XmlAddChildText("csTipoDoc", element, csTipoDoc);
  // Separate loops keep the order flags 1 to 3, then texts 1 to 3, then descriptions 1 to 3; a
  // single loop would mix them level by level.
  for (int i = 0; i < 3; ++i) XmlAddChildBool(kLevelFlags[i], element, usaRaggruppamentoLivello[i]);
  for (int i = 0; i < 3; ++i) XmlAddChildText(kLevelTexts[i], element, csRaggruppamentoLivello[i]);
  for (int i = 0; i < 3; ++i) XmlAddChildText(kLevelDescriptions[i], element, csRaggruppamentoLivelloDes[i]);
  XmlAddChildBool("soloTotali", element, soloTotali);
  XmlAddChildText("csGruppoClienti", element, csGruppoClienti);
  XmlAddChildText("csGruppoFornitori", element, csGruppoFornitori);
  XmlAddChildText("csPrimaScadenzaInGiorni", element, csPrimaScadenzaInGiorni);
  XmlAddChildText("csSecondaScadenzaInGiorni", element, csSecondaScadenzaInGiorni);
  XmlAddChildText("csTerzaScadenzaInGiorni", element, csTerzaScadenzaInGiorni);
  // The period's element goes inside a wrapper, so its children are not direct children of this
  // element. It is made from the same document because tinyxml2 does not link a node of another
  // one.
  XmlAddChild(kPeriodElement, element, nullptr)->InsertEndChild(period.WriteXml(document));
  // The class name in the call is needed: a plain WriteXml would reach the override, which calls
  // WriteMembers again without end.
  element->InsertEndChild(ParametriDlgXML::WriteXml(document));
  return element;
}

void JournalTransactionsParam::ReadMembers(const tinyxml2::XMLNode* node, const char* name,
                                           bool withDuplicates) {
  node = ElementToRead(node, name);
  // Without an element nothing is touched, the base part included, so a record used before keeps
  // its old values unless SetDefaults is called first.
  if (!node) return;
  ParametriDlgXML::ReadXml(node);
  XmlGetChildBool(node, "addAccountInfo", addAccountInfo);
  XmlGetChildBool(node, "addBudget", addBudget);
  XmlGetChildBool(node, "addOpeningAmounts", addOpeningAmounts);
  XmlGetChildBool(node, "addSeparateLineForCostCenters", addSeparateLineForCostCenters);
  XmlGetChildBool(node, "addSegmenti", addSegmenti);
  XmlGetChildBool(node, "addTransactions", addTransactions);
  XmlGetChildBool(node, "includiClienti", includiClienti);
  XmlGetChildText(node, "csSingoloCliente", csSingoloCliente);
  XmlGetChildBool(node, "includiFornitori", includiFornitori);
  XmlGetChildText(node, "csSingoloFornitore", csSingoloFornitore);
  XmlGetChildBool(node, "includiAnnoPrecedente", includiAnnoPrecedente);
  // With false the flag is left alone even when the element holds a child of that name.
  if (withDuplicates) XmlGetChildBool(node, "controllaDuplicati", controllaDuplicati);
  XmlGetChildBool(node, "filtraStatoFatture", filtraStatoFatture);
  XmlGetChildBool(node, "visualizzaFattureAperte", visualizzaFattureAperte);
  XmlGetChildBool(node, "visualizzaFatturePagate", visualizzaFatturePagate);
  XmlGetChildBool(node, "visualizzaFattureScadute", visualizzaFattureScadute);
  XmlGetChildText(node, "csVisualizzaScadenza", csVisualizzaScadenza);
  XmlGetChildBool(node, "filtraSingolaFattura", filtraSingolaFattura);
  XmlGetChildText(node, "csSingolaFattura", csSingolaFattura);
  // Read before its flag although written after it; children are looked up by name, so the order
  // does not matter here.
  XmlGetChildText(node, "csTipoDoc", csTipoDoc);
  XmlGetChildBool(node, "filtraSingoloTipoDoc", filtraSingoloTipoDoc);
  for (int i = 0; i < 3; ++i) XmlGetChildBool(node, kLevelFlags[i], usaRaggruppamentoLivello[i]);
  for (int i = 0; i < 3; ++i) XmlGetChildText(node, kLevelTexts[i], csRaggruppamentoLivello[i]);
  for (int i = 0; i < 3; ++i) XmlGetChildText(node, kLevelDescriptions[i], csRaggruppamentoLivelloDes[i]);
  XmlGetChildBool(node, "soloTotali", soloTotali);
  XmlGetChildText(node, "csGruppoClienti", csGruppoClienti);
  XmlGetChildText(node, "csGruppoFornitori", csGruppoFornitori);
  XmlGetChildText(node, "csPrimaScadenzaInGiorni", csPrimaScadenzaInGiorni);
  XmlGetChildText(node, "csSecondaScadenzaInGiorni", csSecondaScadenzaInGiorni);
  XmlGetChildText(node, "csTerzaScadenzaInGiorni", csTerzaScadenzaInGiorni);
  // The period is handed the wrapper, not the element inside it. When the wrapper is absent the
  // period keeps its value.
  if (const tinyxml2::XMLElement* periodo = node->FirstChildElement(kPeriodElement)) {
    period.ReadXml(periodo);
  }
}

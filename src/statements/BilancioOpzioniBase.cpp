/*
 * Resets, writes and reads the options that both statement records have in common, as children of
 * one XML element. Plain flags and texts go through WriteSharedFields and ReadSharedFields, while
 * the margins and the two text records are nested elements handled by WriteSharedRecords and
 * ReadSharedRecords. Writer and reader are tied together only by the element names, so a name
 * changed on one side must be changed on the other.
 */
#include "statements/BilancioOpzioniBase.h"

#include <tinyxml2.h>

#include "foundation/XmlText.h"
#include "shell/ImpostazioniProgramma.h"
#include "statements/OptionsXml.h"

void BilancioOpzioniBase::SetSharedDefaults() {
  ParametriDlgXML::SetDefaults();
  const ImpostazioniProgramma* settings = GetProgramSettings();
  // Without program settings the font name becomes empty; it does not keep the previous one.
  fontName = settings ? settings->FontName : CStringW();
  // header1 and header2 are not in this list, and texts and initialTexts are not reset either, so
  // all four keep what they held before the call.
  for (CStringW* text : {&header3, &header4, &header4Period, &headingBalance,
                         &headingBalancePrevious, &headingIncome, &headingIncomePrevious,
                         &headingBalancePeriod, &headingIncomePeriod})
    text->Empty();
  // These values repeat the member initialisers in the header. Change both together, or a new
  // record and a reset one will differ.
  conNumeriConto = false;
  conSaldiAZero = false;
  conMovimentoConto = true;
  conSaldoPrecedente = false;
  conPercentuali = true;
  conImportiInDivisa = true;
  conPaginaIniziale = false;
  conData = false;
  conNumeriPagina = false;
  reportParameters.SetFlagsText(CStringW());
  margins = MarginiStampa();
  style.RegisterBuiltInStyles();
  // Set after the registration, so this choice stands whatever the registration leaves selected.
  style.selectedStyle = DatiStileReport::kVastira;
}

void BilancioOpzioniBase::WriteSharedFields(tinyxml2::XMLElement* element) const {
  XmlAddChildBool("conData", element, conData);
  XmlAddChildBool("conImportiInDivisa", element, conImportiInDivisa);
  XmlAddChildBool("conMovimentoConto", element, conMovimentoConto);
  XmlAddChildBool("conNumeriConto", element, conNumeriConto);
  XmlAddChildBool("conNumeriPagina", element, conNumeriPagina);
  XmlAddChildBool("conPaginaIniziale", element, conPaginaIniziale);
  XmlAddChildBool("conPercentuali", element, conPercentuali);
  XmlAddChildBool("conSaldiAZero", element, conSaldiAZero);
  XmlAddChildBool("conSaldoPrecedente", element, conSaldoPrecedente);
  XmlAddChildText("csFontName", element, fontName);
  // From here the element names no longer resemble the members: "csInt_CurrentBil" is
  // headingBalance and "csInt_PrecCE" is headingIncomePrevious. Pair them by this list and the one
  // in ReadSharedFields.
  XmlAddChildText("csInt_CurrentBil", element, headingBalance);
  XmlAddChildText("csInt_CurrentBilPeriodo", element, headingBalancePeriod);
  XmlAddChildText("csInt_CurrentCE", element, headingIncome);
  XmlAddChildText("csInt_CurrentCEPeriodo", element, headingIncomePeriod);
  XmlAddChildText("csInt_PrecBil", element, headingBalancePrevious);
  XmlAddChildText("csInt_PrecCE", element, headingIncomePrevious);
  XmlAddChildText("csIntestazione1", element, header1);
  XmlAddChildText("csIntestazione2", element, header2);
  XmlAddChildText("csIntestazione3", element, header3);
  XmlAddChildText("csIntestazione4", element, header4);
  XmlAddChildText("csIntestazione4Periodo", element, header4Period);
}

// Takes the same 21 names that WriteSharedFields writes, nine flags and twelve texts. A new shared
// field needs a line in both methods.
void BilancioOpzioniBase::ReadSharedFields(const tinyxml2::XMLNode* node) {
  XmlGetChildBool(node, "conData", conData);
  XmlGetChildBool(node, "conImportiInDivisa", conImportiInDivisa);
  XmlGetChildBool(node, "conMovimentoConto", conMovimentoConto);
  XmlGetChildBool(node, "conNumeriConto", conNumeriConto);
  XmlGetChildBool(node, "conNumeriPagina", conNumeriPagina);
  XmlGetChildBool(node, "conPaginaIniziale", conPaginaIniziale);
  XmlGetChildBool(node, "conPercentuali", conPercentuali);
  XmlGetChildBool(node, "conSaldiAZero", conSaldiAZero);
  XmlGetChildBool(node, "conSaldoPrecedente", conSaldoPrecedente);
  XmlGetChildText(node, "csFontName", fontName);
  XmlGetChildText(node, "csInt_CurrentBil", headingBalance);
  XmlGetChildText(node, "csInt_CurrentBilPeriodo", headingBalancePeriod);
  XmlGetChildText(node, "csInt_CurrentCE", headingIncome);
  XmlGetChildText(node, "csInt_CurrentCEPeriodo", headingIncomePeriod);
  XmlGetChildText(node, "csInt_PrecBil", headingBalancePrevious);
  XmlGetChildText(node, "csInt_PrecCE", headingIncomePrevious);
  XmlGetChildText(node, "csIntestazione1", header1);
  XmlGetChildText(node, "csIntestazione2", header2);
  XmlGetChildText(node, "csIntestazione3", header3);
  XmlGetChildText(node, "csIntestazione4", header4);
  XmlGetChildText(node, "csIntestazione4Periodo", header4Period);
}

void BilancioOpzioniBase::WriteSharedRecords(tinyxml2::XMLDocument& document,
                                             tinyxml2::XMLElement* element) const {
  // The margins go through the same helper as the texts, which works because MarginiStampa can be
  // passed as a ContCampo.
  WriteNestedContCampo(document, element, "ccMargini", margins);
  WriteNestedContCampo(document, element, "ccTesti", texts);
  WriteNestedContCampo(document, element, "ccTestiOri", initialTexts);
}

void BilancioOpzioniBase::ReadSharedRecords(const tinyxml2::XMLNode* node) {
  CStringW flags;
  // The flags text is replaced only when the element was read; otherwise reportParameters keeps
  // its current flags. WriteSharedRecords does not write this element.
  if (XmlGetChildText(node, "parametriReport", flags)) reportParameters.SetFlagsText(flags);
  ReadNestedContCampo(node, "ccMargini", margins);
  ReadNestedContCampo(node, "ccTesti", texts);
  ReadNestedContCampo(node, "ccTestiOri", initialTexts);
}

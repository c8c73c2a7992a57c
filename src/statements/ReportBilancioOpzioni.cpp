#include "statements/ReportBilancioOpzioni.h"

#include <tinyxml2.h>

#include "document/QulCartella.h"
#include "foundation/ResString.h"
#include "foundation/XmlText.h"
#include "shell/ImpostazioniProgramma.h"
#include "statements/OptionsXml.h"

namespace {

// Numbered-field keys relative to the base key.
constexpr int kHeaderKey = 10;          // 10..13
constexpr int kHeadingKey = 14;         // 14..19
constexpr int kClassFlagKey = 20;       // 20..26
constexpr int kAccountNumbersKey = 30;
constexpr int kPreviousYearKey = 31;    // 31..34
constexpr int kZeroBalancesKey = 35;
constexpr int kMovementsKey = 36;
constexpr int kTwoClassesKey = 37;
constexpr int kHeader4PeriodKey = 50;
constexpr int kPeriodBase = 1100;

// The string of each text key, 1 to 20.
constexpr unsigned kTextIds[ReportBilancioOpzioni::kTextCount] = {
    9250, 9251, 9252, 9253, 9254, 9255, 9256, 9257, 9258, 9259,
    9260, 9262, 9265, 9266, 9267, 9268, 9269, 9274, 9270, 9271};

void SaveFlag(ContCampo& record, int key, bool flag) {
  if (flag)
    record.SetFieldInt(key, 1);
  else
    record.RemoveField(key);
}

bool LoadFlag(const ContCampo& record, int key) { return record.GetFieldInt(key) != 0; }

}  // namespace

ReportBilancioOpzioni::ReportBilancioOpzioni(QulCartella* file) : m_file(file) { SetDefaults(); }

void ReportBilancioOpzioni::SetDefaults() {
  ParametriDlgXML::SetDefaults();
  const ImpostazioniProgramma* settings = GetProgramSettings();
  fontName = settings ? settings->FontName : CStringW();
  header1 = m_file ? m_file->GetProperties().Intestazione1 : CStringW();
  header2 = m_file ? m_file->GetProperties().Intestazione2 : CStringW();
  for (CStringW* text : {&header3, &header4, &header4Period, &headingBalance,
                         &headingBalancePrevious, &headingIncome, &headingIncomePrevious,
                         &headingBalancePeriod, &headingIncomePeriod})
    text->Empty();
  stampaAttivi = stampaPassivi = stampaCosti = stampaRicavi = true;
  stampaFuoriBilancioAttivi = stampaFuoriBilancioPassivi = false;
  perditaNeiPassivi = true;
  conNumeriConto = conSaldiAZero = false;
  conMovimentoConto = true;
  conSaldoPrecedente = false;
  conPercentuali = conImportiInDivisa = true;
  conPaginaIniziale = dueClassiPerPagina = conData = conNumeriPagina = false;
  reportParameters.SetFlagsText(CStringW());
  const TriStateBool no(false, false);
  reportParameters.SetExcludeAccounts(no);
  reportParameters.SetShowAccountsWithoutAmounts(no);
  reportParameters.SetShowWithMovements(no);
  margins = MarginiStampa();
  period.SetDefaults();
  style.RegisterBuiltInStyles();
  style.selectedStyle = DatiStileReport::kVastira;
  texts.Empty();
  for (int key = 1; key <= kTextCount; ++key) {
    const unsigned id = kTextIds[key - 1];
    texts.SetField(key, m_file ? m_file->LoadString(id) : GetResString(id));
  }
  initialTexts = texts;
}

void ReportBilancioOpzioni::LoadFromRecord(const ContCampo& record, int base) {
  ParametriDlgXML::LoadFromRecord(record, base);
  CStringW* headers[] = {&header1, &header2, &header3, &header4};
  for (int i = 0; i < 4; ++i) *headers[i] = record.GetField(base + kHeaderKey + i);
  CStringW* headings[] = {&headingBalance, &headingBalancePrevious, &headingIncome,
                          &headingIncomePrevious, &headingBalancePeriod, &headingIncomePeriod};
  for (int i = 0; i < 6; ++i) *headings[i] = record.GetField(base + kHeadingKey + i);
  header4Period = record.GetField(base + kHeader4PeriodKey);
  bool* classes[] = {&stampaAttivi, &stampaPassivi, &stampaCosti, &stampaRicavi,
                     &stampaFuoriBilancioAttivi, &stampaFuoriBilancioPassivi, &perditaNeiPassivi};
  for (int i = 0; i < 7; ++i) *classes[i] = LoadFlag(record, base + kClassFlagKey + i);
  conNumeriConto = LoadFlag(record, base + kAccountNumbersKey);
  bool* columns[] = {&conSaldoPrecedente, &conPercentuali, &conImportiInDivisa,
                     &conPaginaIniziale};
  for (int i = 0; i < 4; ++i) *columns[i] = LoadFlag(record, base + kPreviousYearKey + i);
  conSaldiAZero = LoadFlag(record, base + kZeroBalancesKey);
  conMovimentoConto = LoadFlag(record, base + kMovementsKey);
  dueClassiPerPagina = LoadFlag(record, base + kTwoClassesKey);
  period.LoadFromRecord(record, base + kPeriodBase);
}

void ReportBilancioOpzioni::SaveToRecord(ContCampo& record, int base) const {
  ParametriDlgXML::SaveToRecord(record, base);
  const CStringW* headers[] = {&header1, &header2, &header3, &header4};
  for (int i = 0; i < 4; ++i) record.SetField(base + kHeaderKey + i, *headers[i]);
  const CStringW* headings[] = {&headingBalance,       &headingBalancePrevious,
                                &headingIncome,        &headingIncomePrevious,
                                &headingBalancePeriod, &headingIncomePeriod};
  for (int i = 0; i < 6; ++i) record.SetField(base + kHeadingKey + i, *headings[i]);
  record.SetField(base + kHeader4PeriodKey, header4Period);
  const bool classes[] = {stampaAttivi, stampaPassivi, stampaCosti, stampaRicavi,
                          stampaFuoriBilancioAttivi, stampaFuoriBilancioPassivi,
                          perditaNeiPassivi};
  for (int i = 0; i < 7; ++i) SaveFlag(record, base + kClassFlagKey + i, classes[i]);
  SaveFlag(record, base + kAccountNumbersKey, conNumeriConto);
  const bool columns[] = {conSaldoPrecedente, conPercentuali, conImportiInDivisa,
                          conPaginaIniziale};
  for (int i = 0; i < 4; ++i) SaveFlag(record, base + kPreviousYearKey + i, columns[i]);
  SaveFlag(record, base + kZeroBalancesKey, conSaldiAZero);
  SaveFlag(record, base + kMovementsKey, conMovimentoConto);
  SaveFlag(record, base + kTwoClassesKey, dueClassiPerPagina);
  period.SaveToRecord(record, base + kPeriodBase);
}

tinyxml2::XMLElement* ReportBilancioOpzioni::WriteXml(tinyxml2::XMLDocument& document) const {
  tinyxml2::XMLElement* element = document.NewElement(kElement);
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
  XmlAddChildBool("dueClassiPerPagina", element, dueClassiPerPagina);
  XmlAddChildBool("perditaNeiPassivi", element, perditaNeiPassivi);
  XmlAddChildBool("stampaAttivi", element, stampaAttivi);
  XmlAddChildBool("stampaCosti", element, stampaCosti);
  XmlAddChildBool("stampaFuoriBilancioAttivi", element, stampaFuoriBilancioAttivi);
  XmlAddChildBool("stampaFuoriBilancioPassivi", element, stampaFuoriBilancioPassivi);
  XmlAddChildBool("stampaPassivi", element, stampaPassivi);
  XmlAddChildBool("stampaRicavi", element, stampaRicavi);
  XmlAddChildText("parametriReport", element, reportParameters.GetFlagsText());
  WriteNestedContCampo(document, element, "ccMargini", margins);
  WriteNestedContCampo(document, element, "ccTesti", texts);
  WriteNestedContCampo(document, element, "ccTestiOri", initialTexts);
  XmlAddChild("periodo", element, nullptr)->InsertEndChild(period.WriteXml(document));
  XmlAddChild("parametriStile", element, nullptr)->InsertEndChild(style.WriteXml(document));
  element->InsertEndChild(ParametriDlgXML::WriteXml(document));
  return element;
}

void ReportBilancioOpzioni::ReadXml(const tinyxml2::XMLNode* node) {
  node = ElementToRead(node, kElement);
  if (!node) return;
  ParametriDlgXML::ReadXml(node);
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
  XmlGetChildBool(node, "dueClassiPerPagina", dueClassiPerPagina);
  XmlGetChildBool(node, "perditaNeiPassivi", perditaNeiPassivi);
  XmlGetChildBool(node, "stampaAttivi", stampaAttivi);
  XmlGetChildBool(node, "stampaCosti", stampaCosti);
  XmlGetChildBool(node, "stampaFuoriBilancioAttivi", stampaFuoriBilancioAttivi);
  XmlGetChildBool(node, "stampaFuoriBilancioPassivi", stampaFuoriBilancioPassivi);
  XmlGetChildBool(node, "stampaPassivi", stampaPassivi);
  XmlGetChildBool(node, "stampaRicavi", stampaRicavi);
  CStringW flags;
  if (XmlGetChildText(node, "parametriReport", flags)) reportParameters.SetFlagsText(flags);
  ReadNestedContCampo(node, "ccMargini", margins);
  ReadNestedContCampo(node, "ccTesti", texts);
  ReadNestedContCampo(node, "ccTestiOri", initialTexts);
  if (const tinyxml2::XMLElement* child = node->FirstChildElement("periodo")) period.ReadXml(child);
  if (const tinyxml2::XMLElement* child = node->FirstChildElement("parametriStile"))
    style.ReadXml(child);
}

/*
 * Moves the options of the balance sheet by class between their defaults, the numbered fields of a
 * record and an XML element. The numbered form walks small arrays in which a member's index is
 * added to a key offset, so loading and saving must list the members in the same order. The XML
 * form finds its children by name and does not depend on order. In both forms the base class
 * handles its own share and the period is delegated to its own object. Each load replaces the
 * listed members, whereas reading XML leaves the period and the style alone when their children
 * are absent.
 */
#include "statements/ReportBilancioOpzioni.h"

#include <tinyxml2.h>

#include "document/QulCartella.h"
#include "foundation/ResString.h"
#include "foundation/XmlText.h"

namespace {

// Numbered-field keys relative to the base key.
constexpr int kHeaderKey = 10;          // 10..13
constexpr int kHeadingKey = 14;         // 14..19
constexpr int kClassFlagKey = 20;       // 20..26
constexpr int kAccountNumbersKey = 30;
// Start of a run of four keys; only the first is the previous-year column, the others are the next
// three entries of the columns arrays below.
constexpr int kPreviousYearKey = 31;    // 31..34
constexpr int kZeroBalancesKey = 35;
constexpr int kMovementsKey = 36;
constexpr int kTwoClassesKey = 37;
// Not adjacent to the header keys 10 to 13, because 14 already belongs to the first heading.
constexpr int kHeader4PeriodKey = 50;
// Added to the base key and handed on to the period as its own base: with a base of 2000 the
// period starts at 3100.
constexpr int kPeriodBase = 1100;

// The string of each text key, 1 to 20.
constexpr unsigned kTextIds[ReportBilancioOpzioni::kTextCount] = {
    9250, 9251, 9252, 9253, 9254, 9255, 9256, 9257, 9258, 9259,
    9260, 9262, 9265, 9266, 9267, 9268, 9269, 9274, 9270, 9271};

// Stores true as 1 and false as no field at all. The removal matters when a record is saved again:
// a flag switched off since then would otherwise still read as set.
void SaveFlag(ContCampo& record, int key, bool flag) {
  if (flag)
    record.SetFieldInt(key, 1);
  else
    record.RemoveField(key);
}

// Any number other than 0 counts as set, not just the 1 that SaveFlag writes.
bool LoadFlag(const ContCampo& record, int key) { return record.GetFieldInt(key) != 0; }

}  // namespace

// The initializer list sets m_file before SetDefaults reads it. A virtual call made in a
// constructor runs this class's own version.
ReportBilancioOpzioni::ReportBilancioOpzioni(QulCartella* file) : m_file(file) { SetDefaults(); }

void ReportBilancioOpzioni::SetDefaults() {
  // Runs first, so that the assignments below win over a shared default for the same member.
  SetSharedDefaults();
  // Without a file both headers become empty; they do not keep an earlier text.
  header1 = m_file ? m_file->GetProperties().Intestazione1 : CStringW();
  header2 = m_file ? m_file->GetProperties().Intestazione2 : CStringW();
  stampaAttivi = stampaPassivi = stampaCosti = stampaRicavi = true;
  stampaFuoriBilancioAttivi = stampaFuoriBilancioPassivi = false;
  perditaNeiPassivi = true;
  dueClassiPerPagina = false;
  const TriStateBool no(false, false);
  reportParameters.SetExcludeAccounts(no);
  reportParameters.SetShowAccountsWithoutAmounts(no);
  reportParameters.SetShowWithMovements(no);
  period.SetDefaults();
  texts.Empty();
  // Keys count from 1 and the id table from 0: key 9, the profit text, takes kTextIds[8], which is
  // 9258. The ids have gaps, so the table cannot be replaced by adding an offset to the key.
  for (int key = 1; key <= kTextCount; ++key) {
    const unsigned id = kTextIds[key - 1];
    texts.SetField(key, m_file ? m_file->LoadString(id) : GetResString(id));
  }
  // Copied after the loop, because a copy taken earlier would lack some of the default texts.
  initialTexts = texts;
}

// Counterpart of SaveToRecord. A member added to one of these arrays needs the same index in the
// other method, or saved values come back in the wrong member.
void ReportBilancioOpzioni::LoadFromRecord(const ContCampo& record, int base) {
  ParametriDlgXML::LoadFromRecord(record, base);
  // The index picks the member and the key together: header3 is at index 2 and is read from base +
  // 12.
  CStringW* headers[] = {&header1, &header2, &header3, &header4};
  for (int i = 0; i < 4; ++i) *headers[i] = record.GetField(base + kHeaderKey + i);
  CStringW* headings[] = {&headingBalance, &headingBalancePrevious, &headingIncome,
                          &headingIncomePrevious, &headingBalancePeriod, &headingIncomePeriod};
  for (int i = 0; i < 6; ++i) *headings[i] = record.GetField(base + kHeadingKey + i);
  header4Period = record.GetField(base + kHeader4PeriodKey);
  // The order here differs from the order of the XML children: perditaNeiPassivi comes last, at
  // index 6, and so uses base + 26.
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
  // Plain copies are enough for writing. Their order must equal that of the pointers in
  // LoadFromRecord, where index 2, stampaCosti, stands for base + 22.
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

// The new element belongs to the document's memory but is not yet part of its tree; the caller has
// to insert it.
tinyxml2::XMLElement* ReportBilancioOpzioni::WriteXml(tinyxml2::XMLDocument& document) const {
  tinyxml2::XMLElement* element = document.NewElement(kElement);
  WriteSharedFields(element);
  XmlAddChildBool("dueClassiPerPagina", element, dueClassiPerPagina);
  XmlAddChildBool("perditaNeiPassivi", element, perditaNeiPassivi);
  XmlAddChildBool("stampaAttivi", element, stampaAttivi);
  XmlAddChildBool("stampaCosti", element, stampaCosti);
  XmlAddChildBool("stampaFuoriBilancioAttivi", element, stampaFuoriBilancioAttivi);
  XmlAddChildBool("stampaFuoriBilancioPassivi", element, stampaFuoriBilancioPassivi);
  XmlAddChildBool("stampaPassivi", element, stampaPassivi);
  XmlAddChildBool("stampaRicavi", element, stampaRicavi);
  XmlAddChildText("parametriReport", element, reportParameters.GetFlagsText());
  WriteSharedRecords(document, element);
  // The wrapper "periodo" holds the element that the period writes for itself. ReadXml hands the
  // wrapper, not the inner element, to period.ReadXml; the style works the same way.
  XmlAddChild("periodo", element, nullptr)->InsertEndChild(period.WriteXml(document));
  XmlAddChild("parametriStile", element, nullptr)->InsertEndChild(style.WriteXml(document));
  element->InsertEndChild(ParametriDlgXML::WriteXml(document));
  return element;
}

void ReportBilancioOpzioni::ReadXml(const tinyxml2::XMLNode* node) {
  // From here on node is the element to read from. When it is null the method ends before touching
  // a member, so the record keeps its values.
  node = ElementToRead(node, kElement);
  if (!node) return;
  ParametriDlgXML::ReadXml(node);
  ReadSharedFields(node);
  XmlGetChildBool(node, "dueClassiPerPagina", dueClassiPerPagina);
  XmlGetChildBool(node, "perditaNeiPassivi", perditaNeiPassivi);
  XmlGetChildBool(node, "stampaAttivi", stampaAttivi);
  XmlGetChildBool(node, "stampaCosti", stampaCosti);
  XmlGetChildBool(node, "stampaFuoriBilancioAttivi", stampaFuoriBilancioAttivi);
  XmlGetChildBool(node, "stampaFuoriBilancioPassivi", stampaFuoriBilancioPassivi);
  XmlGetChildBool(node, "stampaPassivi", stampaPassivi);
  XmlGetChildBool(node, "stampaRicavi", stampaRicavi);
  ReadSharedRecords(node);
  if (const tinyxml2::XMLElement* child = node->FirstChildElement("periodo")) period.ReadXml(child);
  if (const tinyxml2::XMLElement* child = node->FirstChildElement("parametriStile"))
    style.ReadXml(child);
}

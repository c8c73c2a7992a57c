/*
 * Moves the report's options between the members and three outside forms: command parameters,
 * numbered fields and an XML element. Each form covers a different part of the state: the nested
 * period record travels only in XML, and the second command parameter only comes in from the
 * command line. The base class handles its own share in each form except the command parameters,
 * which are read here alone. A new option has to be added to the defaults and to both the reading
 * and writing side of each form that carries it.
 */
#include "reportparams/ProspettoParam.h"

#include <tinyxml2.h>

#include "foundation/ContCampoNomeValore.h"
#include "foundation/XmlText.h"
#include "shell/ReadLetterFlag.h"

void ProspettoParam::ReadCommandParams(const ContCampoNomeValore& params) {
  CStringW value;
  // Without "cmd_op" the five flags stay as they are, so command parameters adjust the present
  // options rather than replace them.
  if (params.TryGetValue(CStringW(u"cmd_op"), value)) {
    ReadLetterFlag(value, u'A', opzioneSaldoZero);
    ReadLetterFlag(value, u'B', opzioneSenzaMovimento);
    ReadLetterFlag(value, u'C', opzioneSoloTotali);
    ReadLetterFlag(value, u'D', opzioneSegnalaMancaRagr);
    ReadLetterFlag(value, u'E', opzioneEscludiGruppiSenzaConti);
  }
  params.TryGetValue(CStringW(u"cmd_p1"), csFileProsp);
  params.TryGetValue(CStringW(u"cmd_p2"), commandParam2);
}

// Unlike ReadXml, this assigns the numeric members and flags whatever GetFieldInt returns, without
// first checking that the field is there. With base 2000, opzioneSaldoZero comes from key 3003.
// The nested record and commandParam2 keep their present values.
void ProspettoParam::LoadFromRecord(const ContCampo& record, int base) {
  ParametriDlgXML::LoadFromRecord(record, base);
  record.GetField(base + kIndexKey, csIndex);
  ncdGRConti = record.GetFieldInt(base + kGroupingColumnKey);
  // Any value other than 0 counts as set, though SaveToRecord writes only 1 or 0.
  opzioneSaldoZero = record.GetFieldInt(base + kZeroBalanceKey) != 0;
  opzioneSenzaMovimento = record.GetFieldInt(base + kWithoutMovementKey) != 0;
  opzioneSoloTotali = record.GetFieldInt(base + kTotalsOnlyKey) != 0;
  opzioneSegnalaMancaRagr = record.GetFieldInt(base + kSignalMissingGroupingKey) != 0;
  opzioneEscludiGruppiSenzaConti = record.GetFieldInt(base + kExcludeEmptyGroupsKey) != 0;
  record.GetField(base + kReportFileKey, csFileProsp);
  tipoProspetto = record.GetFieldInt(base + kReportKindKey);
  tabIdVisibile = record.GetFieldInt(base + kVisibleTableKey);
  // Has to stay after the base class's load, so that this copy decides the page.
  lastPage = record.GetFieldInt(base + kLastPageAgainKey);
}

void ProspettoParam::SaveToRecord(ContCampo& record, int base) const {
  ParametriDlgXML::SaveToRecord(record, base);
  record.SetField(base + kIndexKey, csIndex);
  record.SetFieldInt(base + kGroupingColumnKey, ncdGRConti);
  record.SetFieldInt(base + kZeroBalanceKey, opzioneSaldoZero ? 1 : 0);
  record.SetFieldInt(base + kWithoutMovementKey, opzioneSenzaMovimento ? 1 : 0);
  record.SetFieldInt(base + kTotalsOnlyKey, opzioneSoloTotali ? 1 : 0);
  record.SetFieldInt(base + kSignalMissingGroupingKey, opzioneSegnalaMancaRagr ? 1 : 0);
  record.SetFieldInt(base + kExcludeEmptyGroupsKey, opzioneEscludiGruppiSenzaConti ? 1 : 0);
  record.SetField(base + kReportFileKey, csFileProsp);
  record.SetFieldInt(base + kReportKindKey, tipoProspetto);
  record.SetFieldInt(base + kVisibleTableKey, tabIdVisibile);
  record.SetFieldInt(base + kLastPageAgainKey, lastPage);
}

// The constructor calls this too, and the virtual call then resolves to this class's version.
// Values repeated from the member initialisers must be changed in both places.
void ProspettoParam::SetDefaults() {
  ParametriDlgXML::SetDefaults();
  tipoProspetto = kAsOnAccounts;
  tabIdVisibile = 100;
  csIndex.Empty();
  ncdGRConti = 0;
  opzioneSaldoZero = false;
  opzioneSenzaMovimento = false;
  opzioneSoloTotali = false;
  // The one flag that starts set.
  opzioneSegnalaMancaRagr = true;
  opzioneEscludiGruppiSenzaConti = false;
  csFileProsp.Empty();
  commandParam2.Empty();
  // The nested record is reset as well, so a reused object carries no period settings over from
  // its earlier use.
  paramContiPeriodo.SetDefaults();
}

// Elements that are absent leave their members alone, so call SetDefaults first when nothing of
// the old state may survive.
void ProspettoParam::ReadXml(const tinyxml2::XMLNode* node) {
  // From here on node is this record's own element, which the base class is also given at the end.
  node = ElementToRead(node, kElement);
  if (!node) return;
  XmlGetChildInt(node, "tipoProspetto", tipoProspetto);
  XmlGetChildInt(node, "tabIdVisibile", tabIdVisibile);
  XmlGetChildText(node, "csIndex", csIndex);
  XmlGetChildInt(node, "ncdGRConti", ncdGRConti);
  XmlGetChildBool(node, "opzioneSaldoZero", opzioneSaldoZero);
  XmlGetChildBool(node, "opzioneSenzaMovimento", opzioneSenzaMovimento);
  XmlGetChildBool(node, "opzioneSoloTotali", opzioneSoloTotali);
  XmlGetChildBool(node, "opzioneSegnalaMancaRagr", opzioneSegnalaMancaRagr);
  XmlGetChildBool(node, "opzioneEscludiGruppiSenzaConti", opzioneEscludiGruppiSenzaConti);
  XmlGetChildText(node, "csFileProsp", csFileProsp);
  // The wrapper element is passed on, and the nested record finds its own element inside it.
  if (const tinyxml2::XMLElement* nested = node->FirstChildElement(kPeriodElement)) {
    paramContiPeriodo.ReadXml(nested);
  }
  ParametriDlgXML::ReadXml(node);
}

// The returned element is not yet linked into the tree: the caller inserts it, and the document
// owns its memory either way.
tinyxml2::XMLElement* ProspettoParam::WriteXml(tinyxml2::XMLDocument& document) const {
  tinyxml2::XMLElement* element = document.NewElement(kElement);
  XmlAddChildInt("tipoProspetto", element, tipoProspetto);
  XmlAddChildInt("tabIdVisibile", element, tabIdVisibile);
  XmlAddChildText("csIndex", element, csIndex);
  XmlAddChildInt("ncdGRConti", element, ncdGRConti);
  XmlAddChildBool("opzioneSaldoZero", element, opzioneSaldoZero);
  XmlAddChildBool("opzioneSenzaMovimento", element, opzioneSenzaMovimento);
  XmlAddChildBool("opzioneSoloTotali", element, opzioneSoloTotali);
  XmlAddChildBool("opzioneSegnalaMancaRagr", element, opzioneSegnalaMancaRagr);
  XmlAddChildBool("opzioneEscludiGruppiSenzaConti", element, opzioneEscludiGruppiSenzaConti);
  XmlAddChildText("csFileProsp", element, csFileProsp);
  // The wrapper gives the nested record a fixed name to be found by; both elements must come from
  // the same document, as tinyxml2 refuses to insert a node of another one.
  XmlAddChild(kPeriodElement, element, nullptr)->InsertEndChild(paramContiPeriodo.WriteXml(document));
  // The base class's part becomes a child of this element, which is where ReadXml passes the base
  // class to look for it.
  element->InsertEndChild(ParametriDlgXML::WriteXml(document));
  return element;
}

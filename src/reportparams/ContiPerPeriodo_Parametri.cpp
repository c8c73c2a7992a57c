/*
 * Holds the options of a statement split by period or by segment and moves them between command
 * parameters, numbered record fields and XML. Each form handles the statement's own options here
 * and hands the dates to the nested period objects. The record form carries fewer options than the
 * XML form, so the two are not interchangeable.
 */
#include "reportparams/ContiPerPeriodo_Parametri.h"

#include <tinyxml2.h>

#include <string>

#include "document/TableIds.h"
#include "foundation/ContCampoNomeValore.h"
#include "foundation/XmlText.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

void ContiPerPeriodo_Parametri::ReadCommandParams(const ContCampoNomeValore& params) {
  CStringW value;
  if (params.TryGetValue(CStringW(u"cmd_p1"), value)) {
    // Another text in "cmd_p1" leaves the table as it was; the period reads its parameters from
    // the same set in either case.
    if (value == u"Accounts") {
      table = TableIds::kAccounts;
    } else if (value == u"Categories") {
      table = TableIds::kCategories;
    }
  }
  period.ReadCommandParams(params);
}

void ContiPerPeriodo_Parametri::LoadFromRecord(const ContCampo& record, int base) {
  ParametriDlgXML::LoadFromRecord(record, base);
  // Options that have no record field, such as maxPeriods or segment, keep the values they had
  // before the load. With base 0 the table is field 1001 and the period's keys count from 1100.
  table = record.GetFieldInt(base + kTableKey);
  period.LoadFromRecord(record, base + kPeriodBase);
}

void ContiPerPeriodo_Parametri::SaveToRecord(ContCampo& record, int base) const {
  ParametriDlgXML::SaveToRecord(record, base);
  record.SetFieldInt(base + kTableKey, table);
  period.SaveToRecord(record, base + kPeriodBase);
}

void ContiPerPeriodo_Parametri::SetDefaults() {
  ParametriDlgXML::SetDefaults();
  subdivisionKind = kNoSubdivision;
  frequency = 3;
  wholeYear = true;
  // Neither of the two tables, which are 100 and 101.
  table = 0;
  maxPeriods = kDefaultMaxPeriods;
  periodTotals = true;
  segment.Empty();
  segmentLevel = 1;
  segmentTotals = true;
  accountsTableId = 0;
  categoriesTableId = 0;
  accountsSumColumns.Empty();
  categoriesSumColumns.Empty();
  tablesComputed = false;
  blockCount = 0;
  period.SetDefaults();
  wholePeriod.SetDefaults();
}

void ContiPerPeriodo_Parametri::ReadXml(const tinyxml2::XMLNode* node) {
  node = ElementToRead(node, kElement);
  if (!node) return;
  XmlGetChildBool(node, "colonnaTotalePeriodi", periodTotals);
  XmlGetChildBool(node, "colonnaTotaleSegmenti", segmentTotals);
  XmlGetChildInt(node, "contiPeriodiNrMesi", frequency);
  XmlGetChildText(node, "csSegmentoPeriodi", segment);
  XmlGetChildInt(node, "maxNrPeriodi", maxPeriods);
  XmlGetChildInt(node, "nrLivelloSegmento", segmentLevel);
  XmlGetChildBool(node, "periodiAnnoCompleto", wholeYear);
  XmlGetChildInt(node, "tipoSuddivisione", subdivisionKind);
  // "periodo" is only a wrapper: the period looks for its own element from there, as WriteXml
  // nests it. Without the wrapper the period stays unchanged.
  if (const tinyxml2::XMLElement* child = node->FirstChildElement("periodo")) period.ReadXml(child);
  if (const tinyxml2::XMLElement* child = node->FirstChildElement("periodoComplessivo"))
    wholePeriod.ReadXml(child);
  XmlGetChildText(node, "csDescrizioneParametri", description);
  // A subdivision by period into no division gives a statement without a
  // figure (the page refuses it; a stored favourite or options text may
  // still hold it): the default is used, and the user is told.
  if (subdivisionKind == kByPeriod && maxPeriods < 1) {
    // The message must be built before the reset, as it shows the refused count. Without a message
    // manager the default is still set, silently.
    if (MsgMgr* messages = GetMsgMgr())
      messages->AddMsgIdItemOnly(CStringW::FromStdUtf8(std::to_string(maxPeriods)), StringIds::kNoDivisionsByPeriod);
    maxPeriods = kDefaultMaxPeriods;
  }
}

tinyxml2::XMLElement* ContiPerPeriodo_Parametri::WriteXml(tinyxml2::XMLDocument& document) const {
  // The document owns the memory of the new element, but the element is not yet part of its tree:
  // the caller inserts it where it belongs.
  tinyxml2::XMLElement* element = document.NewElement(kElement);
  XmlAddChildBool("colonnaTotalePeriodi", element, periodTotals);
  XmlAddChildBool("colonnaTotaleSegmenti", element, segmentTotals);
  XmlAddChildInt("lastPage", element, lastPage);
  XmlAddChildInt("contiPeriodiNrMesi", element, frequency);
  XmlAddChildText("csSegmentoPeriodi", element, segment);
  XmlAddChildInt("maxNrPeriodi", element, maxPeriods);
  XmlAddChildInt("nrLivelloSegmento", element, segmentLevel);
  XmlAddChildBool("periodiAnnoCompleto", element, wholeYear);
  XmlAddChildInt("tipoSuddivisione", element, subdivisionKind);
  XmlAddChild("periodo", element, nullptr)->InsertEndChild(period.WriteXml(document));
  XmlAddChild("periodoComplessivo", element, nullptr)->InsertEndChild(wholePeriod.WriteXml(document));
  XmlAddChildText("csDescrizioneParametri", element, description);
  return element;
}

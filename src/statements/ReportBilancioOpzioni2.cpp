/*
 * Keeps the options of the balance sheet by groups and carries the option texts of single rows and
 * sections to and from XML. Such a text lives in two places, in column 203 of a bound row and in
 * the parameters of a section, and both directions have to bring the two together. Writing first
 * lets the sections put their texts into the rows and then lists the rows that have one. Reading
 * clears both places, looks up the row of each stored entry with FindRow, and copies the text to
 * the section that starts at that row. The plain options and the nested period and style objects
 * need no bound rows.
 */
#include "statements/ReportBilancioOpzioni2.h"

#include <tinyxml2.h>

#include "document/QulCartella.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/XmlText.h"
#include "reportparams/SezioneReport.h"
#include "statements/StatementIds.h"

namespace {

// Rows whose column equals the text; none for an empty text.
std::vector<int> Matches(const RigaList& rows, int column, const CStringW& text) {
  std::vector<int> found;
  // Without this an empty text would match rows whose column is blank, and a single blank row
  // would pass for a real match.
  if (text.IsEmpty()) return found;
  for (int32_t i = 0; i < rows.GetCount(); ++i)
    if (rows.GetAt(i)->GetField(column) == text) found.push_back(i);
  return found;
}

// A match counts only when it is unique: {7} gives 7, while {} and {7, 9} both give -1, which
// sends FindRow on to its next criterion.
int Only(const std::vector<int>& rows) { return rows.size() == 1 ? rows.front() : -1; }

}  // namespace

ReportBilancioOpzioni2::ReportBilancioOpzioni2(QulCartella* file, RigaList* rows)
    : m_file(file), m_rows(rows) {
  // No section is known yet, so the part of the defaults that clears section texts has nothing to
  // do here.
  SetDefaults(file);
}

void ReportBilancioOpzioni2::SetDefaults() { SetDefaults(m_file); }

void ReportBilancioOpzioni2::SetDefaults(QulCartella* file) {
  SetSharedDefaults();
  if (file) {
    texts.Empty();
    texts.SetField(kTextProfit, file->LoadString(StatementIds::kTextProfit));
    texts.SetField(kTextLoss, file->LoadString(StatementIds::kTextLoss));
    texts.SetField(kTextProfitAndLoss, file->LoadString(StatementIds::kTextProfitAndLoss));
    texts.SetField(kTextZero, file->LoadString(StatementIds::kTextZeroAmount));
    texts.SetField(kTextBudget, file->LoadString(StatementIds::kTextBudget));
    header1 = file->GetProperties().Intestazione1;
    header2 = file->GetProperties().Intestazione2;
  }
  // Stands outside the file branch, so the snapshot also follows the texts that are kept when
  // there is no file.
  initialTexts = texts;
  conBudget = false;
  periods.SetDefaults();
  // ReportCE turns the page to landscape from this count when no orientation is chosen, so the
  // count of an earlier computation must not remain.
  periodColumnCount = 0;
  const TriStateBool no(false, false);
  reportParameters.SetExcludeAccounts(no);
  reportParameters.SetShowAccountsWithoutAmounts(no);
  reportParameters.SetShowGroupsWithoutAmounts(no);
  reportParameters.SetShowWithMovements(no);
  for (SezioneReport* section : m_sections)
    if (section) section->GetParameters()->SetFlagsText(CStringW());
}

// A chosen period is enough, whatever the subdivision. This and IsBySegment can therefore both be
// true, and code that treats the two differently has to ask this one first.
bool ReportBilancioOpzioni2::IsByPeriod() const {
  return periods.period.specified ||
         periods.subdivisionKind == ContiPerPeriodo_Parametri::kByPeriod;
}

bool ReportBilancioOpzioni2::IsBySegment() const {
  return periods.subdivisionKind == ContiPerPeriodo_Parametri::kBySegment;
}

// Although const, this changes the bound rows, because the sections write their option texts into
// them.
tinyxml2::XMLElement* ReportBilancioOpzioni2::WriteXml(tinyxml2::XMLDocument& document) const {
  tinyxml2::XMLElement* element = document.NewElement(kElement);
  XmlAddChildBool("conBudget", element, conBudget);
  WriteSharedFields(element);
  XmlAddChildText("parametriReport", element, reportParameters.GetFlagsText());

  // Has to run before the rows are listed: the loop below sees only what stands in the options
  // column, not what a section holds in its parameters.
  for (SezioneReport* section : m_sections)
    if (section) section->WriteOptionsColumn(kOptionsField);
  // Created even when no rows are bound or none has an option text, so the list may be empty.
  tinyxml2::XMLElement* list = XmlAddChild("customRigaList", element, nullptr);
  if (m_rows) {
    for (const auto& row : *m_rows) {
      const CStringW options = row->GetField(kOptionsField);
      if (options.IsEmpty()) continue;
      tinyxml2::XMLElement* entry = XmlAddChild("customRiga", list, nullptr);
      XmlAddChildInt("nrUnicoRiga", entry, row->rowId);
      XmlAddChildText("opzioni", entry, options);
      XmlAddChildText("parametro1", entry, row->GetField(kAccountColumn));
      XmlAddChildText("parametro2", entry, row->GetField(kGroupColumn));
      XmlAddChildText("sezione", entry, row->GetField(kSectionColumn));
      XmlAddChildText("descrizione", entry, row->GetField(kDescriptionColumn));
    }
  }

  WriteSharedRecords(document, element);
  XmlAddChild("parametriStile", element, nullptr)->InsertEndChild(style.WriteXml(document));
  XmlAddChild("paramContiPeriodo", element, nullptr)->InsertEndChild(periods.WriteXml(document));
  element->InsertEndChild(ParametriDlgXML::WriteXml(document));
  return element;
}

void ReportBilancioOpzioni2::ReadXml(const tinyxml2::XMLNode* node) {
  node = ElementToRead(node, kElement);
  if (!node) return;
  ParametriDlgXML::ReadXml(node);
  XmlGetChildBool(node, "conBudget", conBudget);
  ReadSharedFields(node);
  ReadSharedRecords(node);
  if (const tinyxml2::XMLElement* child = node->FirstChildElement("paramContiPeriodo"))
    periods.ReadXml(child);
  if (const tinyxml2::XMLElement* child = node->FirstChildElement("parametriStile"))
    style.ReadXml(child);

  // Everything that needs no rows has been read by now; the stored row options are ignored when no
  // rows are bound.
  if (!m_rows) return;
  // Sections and rows are cleared before the list is looked for. An element without a list thus
  // leaves no option texts, instead of those set before.
  for (SezioneReport* section : m_sections)
    if (section) section->GetParameters()->SetFlagsText(CStringW());
  m_rows->RemoveFieldAllRows(kOptionsField);
  const tinyxml2::XMLElement* list = node->FirstChildElement("customRigaList");
  if (!list) return;
  for (const tinyxml2::XMLElement* entry = list->FirstChildElement("customRiga"); entry;
       entry = entry->NextSiblingElement("customRiga")) {
    CStringW options, account, group, section, rowDescription;
    // FindRow uses an id only above 0, so this start value means that there is no id to search
    // for.
    int32_t rowId = -1;
    XmlGetChildText(entry, "opzioni", options);
    XmlGetChildText(entry, "parametro1", account);
    XmlGetChildText(entry, "parametro2", group);
    XmlGetChildText(entry, "sezione", section);
    XmlGetChildText(entry, "descrizione", rowDescription);
    XmlGetChildInt(entry, "nrUnicoRiga", rowId);
    const int row = FindRow(account, group, section, rowDescription, rowId);
    if (row < 0) continue;
    m_rows->SetField(row, kOptionsField, options);
    // A section keeps the options of its first row in its own parameters. They must be renewed
    // too, since WriteXml lets the sections write their texts back into the rows.
    for (SezioneReport* owner : m_sections)
      if (owner && !owner->GetRows().empty() && owner->GetRows().front() == row)
        owner->GetParameters()->SetFlagsText(options);
  }
}

// Tries the texts from the most specific to the least and takes the first that fits exactly one
// row. If account 1000 stands on rows 5 and 9, the account decides nothing and the group is tried
// next. The id is the last resort, for entries whose texts are missing, changed or ambiguous.
int ReportBilancioOpzioni2::FindRow(const CStringW& account, const CStringW& group,
                                    const CStringW& section, const CStringW& rowDescription,
                                    int rowId) const {
  int chosen = -1;
  if (account.HasText() || group.HasText() || section.HasText() || rowDescription.HasText()) {
    const std::vector<int> byAccount = Matches(*m_rows, kAccountColumn, account);
    const std::vector<int> byGroup = Matches(*m_rows, kGroupColumn, group);
    const std::vector<int> bySection = Matches(*m_rows, kSectionColumn, section);
    const std::vector<int> byDescription = Matches(*m_rows, kDescriptionColumn, rowDescription);
    std::vector<int> bySectionAndDescription;
    for (const int row : bySection)
      if (m_rows->GetAt(row)->GetField(kDescriptionColumn) == rowDescription)
        bySectionAndDescription.push_back(row);
    chosen = Only(byAccount);
    if (chosen < 0) chosen = Only(byGroup);
    if (chosen < 0) {
      // A section found on several rows needs the description as well: with the section on rows 3
      // and 8 and the description on row 8 only of these, the result is 8. A section the chart
      // lacks leaves the description to decide alone.
      if (section.HasText()) {
        if (bySection.size() == 1)
          chosen = bySection.front();
        else if (bySection.empty())
          chosen = Only(byDescription);
        else
          chosen = Only(bySectionAndDescription);
      } else {
        chosen = Only(byDescription);
      }
    }
  }
  // Reached only when the texts gave no single row. An id of 0 or less is not searched for, so it
  // cannot match rows that carry such a value.
  if (chosen < 0 && rowId > 0) {
    for (int32_t i = 0; i < m_rows->GetCount(); ++i)
      if (m_rows->GetAt(i)->rowId == rowId) return i;
  }
  return chosen;
}

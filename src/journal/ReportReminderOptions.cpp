/*
 * Supplies the letter texts of a reminder run and carries its options to and from XML. The
 * constructor composes the texts from the string table through ReminderBody and ReminderTitle.
 * WriteXml and ReadXml mirror each other: both use the same child names, and the record helpers
 * wrap each text or margin record in an element of its own, so a name changed on one side must
 * change on the other.
 */
#include "journal/ReportReminderOptions.h"

#include <tinyxml2.h>

#include "foundation/XmlText.h"
#include "shell/StringIds.h"

namespace {

// A letter's body: its opening sentence, then the request to pay and the
// note for a payment already on its way, each from the program's language.
CStringW ReminderBody(unsigned opening) {
  CStringW text = GetResString(opening);
  // The order of the ids is the order of the sentences, each joined to the text before it by one
  // space.
  for (unsigned id : {StringIds::kReminderPleasePay, StringIds::kReminderCrossed}) {
    text.Append(u" ");
    text.Append(GetResString(id));
  }
  return text;
}

// "<level>. Reminder" in the program's language.
CStringW ReminderTitle(const char16_t* level) {
  CStringW text = GetResString(StringIds::kReminderLevel);
  text.ReplaceAll(CStringW(u"@1"), CStringW(level));
  return text;
}

void ReminderWriteRecord(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* parent, const char* name,
                         const ContCampo& record) {
  XmlAddChild(name, parent, nullptr)->InsertEndChild(record.ToXml(document));
}

void ReminderReadRecord(const tinyxml2::XMLNode* node, const char* name, ContCampo& record) {
  const tinyxml2::XMLElement* element = node->FirstChildElement(name);
  if (element == nullptr) return;
  // Emptied first, so that a built-in text set by the constructor does not survive under a key the
  // stored record lacks.
  record.Empty();
  record.FromXml(element);
}

}  // namespace

ReportReminderOptions::ReportReminderOptions(bool withTexts) {
  if (!withTexts) return;
  // The built-in texts come in the program's language, as every other text
  // the program writes into a document.
  const CStringW secondBody = ReminderBody(StringIds::kReminderOpeningAgain);
  // The first title presents the letter as a statement; only levels 2 and 3 carry a numbered
  // reminder title, and those two share one body.
  ccTesti.SetField(kTitleLevel1, GetResString(StringIds::kReminderTitleStatement));
  ccTesti.SetField(kBodyLevel1, ReminderBody(StringIds::kReminderOpeningStatement));
  ccTesti.SetField(kTitleLevel2, ReminderTitle(u"2"));
  ccTesti.SetField(kBodyLevel2, secondBody);
  ccTesti.SetField(kTitleLevel3, ReminderTitle(u"3"));
  ccTesti.SetField(kBodyLevel3, secondBody);
  ccTesti.SetField(kClosing, GetResString(StringIds::kReminderClosing));
  ccTesti.SetField(kEmptyAmount, u"0.00");
  // Copied last, so that the defaults hold all eight texts.
  ccTestiOri = ccTesti;
}

// An entry marked false counts the same as no entry. The lookup uses find, so asking never adds an
// invoice to the selection.
bool ReportReminderOptions::IsChosen(const CStringW& account, const CStringW& invoice) const {
  auto found = selection.find(ReminderSelectionKey(account, invoice));
  return found != selection.end() && found->second;
}

tinyxml2::XMLElement* ReportReminderOptions::WriteXml(tinyxml2::XMLDocument& document) const {
  // The document owns the new element, but it is not yet linked into the tree; the caller has to
  // insert it.
  tinyxml2::XMLElement* element = document.NewElement(kElement);
  XmlAddChildBool("creaRegistrazioniRichiami", element, creaRegistrazioniRichiami);
  XmlAddChildBool("stampaIntestazionePagina", element, stampaIntestazionePagina);
  XmlAddChildBool("stampaTabellaRiassuntiva", element, stampaTabellaRiassuntiva);
  XmlAddChildBool("stampaEstratto", element, stampaEstratto);
  ReminderWriteRecord(document, element, "ccMargini", ccMargini);
  ReminderWriteRecord(document, element, "ccTesti", ccTesti);
  ReminderWriteRecord(document, element, "ccTestiOri", ccTestiOri);
  element->InsertEndChild(ParametriDlgXML::WriteXml(document));
  return element;
}

void ReportReminderOptions::ReadXml(const tinyxml2::XMLNode* node) {
  node = ElementToRead(node, kElement);
  if (node == nullptr) return;
  // The base gets the element found above, because WriteXml nests the base element inside it.
  ParametriDlgXML::ReadXml(node);
  XmlGetChildBool(node, "creaRegistrazioniRichiami", creaRegistrazioniRichiami);
  XmlGetChildBool(node, "stampaIntestazionePagina", stampaIntestazionePagina);
  XmlGetChildBool(node, "stampaTabellaRiassuntiva", stampaTabellaRiassuntiva);
  XmlGetChildBool(node, "stampaEstratto", stampaEstratto);
  ReminderReadRecord(node, "ccMargini", ccMargini);
  ReminderReadRecord(node, "ccTesti", ccTesti);
  ReminderReadRecord(node, "ccTestiOri", ccTestiOri);
}

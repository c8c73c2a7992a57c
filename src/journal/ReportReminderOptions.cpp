#include "journal/ReportReminderOptions.h"

#include <tinyxml2.h>

#include "foundation/XmlText.h"

namespace {

const char16_t kReminderPleasePay[] =
    u"Vi preghiamo di verificare e di regolare le fatture scadute entro 10 giorni. ";
const char16_t kReminderCrossed[] =
    u"Se il vostro versamento si è incrociato con questo scritto, vogliate considerarlo nullo.";

CStringW ReminderBody(const char16_t* opening) {
  CStringW text(opening);
  text.Append(kReminderPleasePay);
  text.Append(kReminderCrossed);
  return text;
}

void ReminderWriteRecord(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* parent, const char* name,
                         const ContCampo& record) {
  XmlAddChild(name, parent, nullptr)->InsertEndChild(record.ToXml(document));
}

void ReminderReadRecord(const tinyxml2::XMLNode* node, const char* name, ContCampo& record) {
  const tinyxml2::XMLElement* element = node->FirstChildElement(name);
  if (element == nullptr) return;
  record.Empty();
  record.FromXml(element);
}

}  // namespace

ReportReminderOptions::ReportReminderOptions(bool withTexts) {
  if (!withTexts) return;
  const CStringW secondBody = ReminderBody(
      u"Malgrado i nostri solleciti, constatiamo che l'importo menzionato di seguito è ancora scoperto. ");
  ccTesti.SetField(kTitleLevel1, u"Estratto conto");
  ccTesti.SetField(kBodyLevel1,
                   ReminderBody(u"In allegato vi inviamo un estratto del vostro conto che presenta un saldo in "
                                u"nostro favore. "));
  ccTesti.SetField(kTitleLevel2, u"2. Richiamo");
  ccTesti.SetField(kBodyLevel2, secondBody);
  ccTesti.SetField(kTitleLevel3, u"3. Richiamo");
  ccTesti.SetField(kBodyLevel3, secondBody);
  ccTesti.SetField(kClosing, u"Cordiali saluti.");
  ccTesti.SetField(kEmptyAmount, u"0.00");
  ccTestiOri = ccTesti;
}

bool ReportReminderOptions::IsChosen(const CStringW& account, const CStringW& invoice) const {
  auto found = selection.find(ReminderSelectionKey(account, invoice));
  return found != selection.end() && found->second;
}

tinyxml2::XMLElement* ReportReminderOptions::WriteXml(tinyxml2::XMLDocument& document) const {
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
  ParametriDlgXML::ReadXml(node);
  XmlGetChildBool(node, "creaRegistrazioniRichiami", creaRegistrazioniRichiami);
  XmlGetChildBool(node, "stampaIntestazionePagina", stampaIntestazionePagina);
  XmlGetChildBool(node, "stampaTabellaRiassuntiva", stampaTabellaRiassuntiva);
  XmlGetChildBool(node, "stampaEstratto", stampaEstratto);
  ReminderReadRecord(node, "ccMargini", ccMargini);
  ReminderReadRecord(node, "ccTesti", ccTesti);
  ReminderReadRecord(node, "ccTestiOri", ccTestiOri);
}

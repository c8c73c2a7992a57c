/*
 * Reads and writes the part of a parameter record common to its XML forms. ToXmlText and
 * FromXmlText wrap the virtual WriteXml and ReadXml in a temporary document, so a subclass's own
 * fields travel along.
 */
#include "reportparams/ParametriDlgXML.h"

#include <tinyxml2.h>

#include "foundation/CStringA.h"
#include "foundation/XmlText.h"

void ParametriDlgXML::SetDefaults() {
  lastPage = 0;
  description.Empty();
}

const tinyxml2::XMLNode* ParametriDlgXML::ElementToRead(const tinyxml2::XMLNode* node,
                                                       const char* name) {
  if (!node) return nullptr;
  const tinyxml2::XMLElement* child = node->FirstChildElement(name);
  // The fallback lets one reader serve both a base element nested in a subclass's element and one
  // that is itself the root.
  return child ? child : node;
}

void ParametriDlgXML::ReadXml(const tinyxml2::XMLNode* node) {
  node = ElementToRead(node, kBaseElement);
  if (!node) return;
  XmlGetChildInt(node, "lastPage", lastPage);
  XmlGetChildText(node, "csDescrizioneParametri", description);
}

tinyxml2::XMLElement* ParametriDlgXML::WriteXml(tinyxml2::XMLDocument& document) const {
  tinyxml2::XMLElement* element = document.NewElement(kBaseElement);
  CStringW page;
  page.SetInt(lastPage, true);
  XmlAddChildText("lastPage", element, page);
  XmlAddChildText("csDescrizioneParametri", element, description);
  return element;
}

CStringA ParametriDlgXML::ToXmlText() const {
  tinyxml2::XMLDocument document;
  // The new element must be linked before printing, since Print walks only the linked tree.
  document.InsertEndChild(WriteXml(document));
  // A null file makes the printer collect the text in memory; true selects compact output.
  tinyxml2::XMLPrinter printer(nullptr, true);
  document.Print(&printer);
  return CStringA(printer.CStr());
}

bool ParametriDlgXML::FromXmlText(const CStringA& text) {
  tinyxml2::XMLDocument document;
  if (document.Parse(text.GetString(), text.GetLength()) != tinyxml2::XML_SUCCESS) return false;
  ReadXml(document.RootElement());
  return true;
}

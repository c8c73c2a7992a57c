#include "reportparams/StyleParameter.h"

#include <tinyxml2.h>

#include "foundation/XmlText.h"

tinyxml2::XMLElement* StyleParameter::WriteXml(tinyxml2::XMLDocument& document) const {
  tinyxml2::XMLElement* element = document.NewElement("paramStyle");
  XmlAddChildText("name", element, name);
  XmlAddChildText("value", element, value);
  XmlAddChildInt("type", element, type);
  XmlAddChildText("defaultValue", element, defaultValue);
  return element;
}

void StyleParameter::ReadXml(const tinyxml2::XMLElement* element) {
  if (!element) return;
  if (const tinyxml2::XMLElement* child = element->FirstChildElement("paramStyle")) element = child;
  XmlGetChildText(element, "name", name);
  XmlGetChildText(element, "value", value);
  XmlGetChildInt(element, "type", type);
  XmlGetChildText(element, "defaultValue", defaultValue);
}

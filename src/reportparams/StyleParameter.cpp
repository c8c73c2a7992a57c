/*
 * Converts a style parameter to and from XML, and a colour value between its text and its number.
 * Reading and writing use the same four child names, so a change to one side needs the other.
 */
#include "reportparams/StyleParameter.h"

#include <tinyxml2.h>

#include "foundation/XmlText.h"
#include "report/CssColor.h"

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
  // Accepts either the parent of a "paramStyle" element or that element itself; a null element
  // changes nothing.
  if (const tinyxml2::XMLElement* child = element->FirstChildElement("paramStyle")) element = child;
  XmlGetChildText(element, "name", name);
  XmlGetChildText(element, "value", value);
  XmlGetChildInt(element, "type", type);
  XmlGetChildText(element, "defaultValue", defaultValue);
}

uint32_t StyleParameter::ColourOfValue(const CStringWBase& value) {
  const std::u16string text(value.View());
  const Report::CssColor colour(text.c_str());
  if (!colour.IsSet() || colour.GetColor() == Report::CssColor::NoColor) return kNoColour;
  return colour.GetColor();
}

// The mask drops the top byte: 0x000000FF gives "#ff0000", and kNoColour would give black, so
// callers test for it first.
CStringW StyleParameter::ValueOfColour(uint32_t colour) {
  return CStringW(Report::CssColor::ToText(colour & 0x00FFFFFFu).c_str());
}

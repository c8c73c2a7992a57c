// ContCampo: the XML form, an element "ContCampo" with one "cc" child per
// field holding "nrColonna" (the key) and "valore" (the value).

#include <tinyxml2.h>

#include "foundation/ContCampo.h"
#include "foundation/XmlText.h"

// Turns the record into XML in ascending key order, whatever order the fields were set in, and
// reads such XML back by setting field after field.
tinyxml2::XMLElement* ContCampo::ToXml(tinyxml2::XMLDocument& document) const {
  tinyxml2::XMLElement* root = XmlAddChild("ContCampo", document, nullptr);
  const int highest = GetHighestKey();
  CStringW value;
  for (int key = 1; key <= highest; ++key) {
    GetField(key, value);
    if (value.IsEmpty()) {
      continue;
    }
    tinyxml2::XMLElement* field = XmlAddChild("cc", root, nullptr);
    XmlAddChildInt("nrColonna", field, key);
    XmlAddChildText("valore", field, value);
  }
  return root;
}

// The record is not emptied first: fields the XML does not mention keep their values.
void ContCampo::FromXml(const tinyxml2::XMLElement* element) {
  if (element == nullptr) {
    return;
  }
  // The element may be the "ContCampo" itself or its parent.
  const tinyxml2::XMLElement* inner = element->FirstChildElement("ContCampo");
  const tinyxml2::XMLElement* source = inner != nullptr ? inner : element;
  CStringW value;
  for (const tinyxml2::XMLElement* field = source->FirstChildElement("cc"); field != nullptr;
       field = field->NextSiblingElement("cc")) {
    int32_t key = -1;
    XmlGetChildInt(field, "nrColonna", key);
    value.Empty();
    XmlGetChildText(field, "valore", value);
    if (key > 0) {
      // A repeated key keeps its last value, an empty value removes the field, and keys above
      // 32700 are ignored by SetField.
      SetField(key, value);
    }
  }
}

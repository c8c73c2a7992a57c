/*
 * Wraps a field record in a named child element and reads it back from there.
 */
#include "statements/OptionsXml.h"

#include <tinyxml2.h>

#include "foundation/ContCampo.h"
#include "foundation/XmlText.h"

void ReadNestedContCampo(const tinyxml2::XMLNode* node, const char* name, ContCampo& record) {
  const tinyxml2::XMLElement* element = node->FirstChildElement(name);
  if (!element) return;
  // Cleared first, so fields that the XML does not contain cannot survive from the old contents.
  record.Empty();
  record.FromXml(element);
}

void WriteNestedContCampo(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* parent,
                          const char* name, const ContCampo& record) {
  XmlAddChild(name, parent, nullptr)->InsertEndChild(record.ToXml(document));
}

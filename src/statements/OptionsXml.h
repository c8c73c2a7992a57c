#pragma once
// XML of the field records nested in the options of the statements: an
// element named after the member holding the record's "ContCampo" element.

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
class XMLNode;
}  // namespace tinyxml2

class ContCampo;

// The record cleared and read from the node's child of that name; unchanged
// when the node has no such child.
void ReadNestedContCampo(const tinyxml2::XMLNode* node, const char* name, ContCampo& record);
// The child of that name, holding the record, appended to the parent.
void WriteNestedContCampo(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* parent,
                          const char* name, const ContCampo& record);

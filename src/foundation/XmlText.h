#pragma once
// Texts in and out of XML elements (tinyxml2).
//
// Writers create an element of the given name with the text as its only child
// text node; the library escapes that text when printing. Wide texts are
// escaped once more before (CStringWBase::EscapeXmlAttribute), and readers
// decode the entities once after the library's own decoding
// (CStringWBase::SetXmlText), so a text survives a write and a read unchanged.
//
// Readers look for the first child element of that name and leave their output
// unchanged when there is none (answering false).

#include <cstdint>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
class XMLNode;
}  // namespace tinyxml2

class CStringWBase;

// The element's first child's value (UTF-8) through SetXmlText; empty when the
// element has no child.
bool XmlGetChildText(const tinyxml2::XMLNode* node, const char* name, CStringWBase& output);
// True when the element's first child has a non-empty value.
bool XmlGetChildBool(const tinyxml2::XMLNode* node, const char* name, bool& output);
// The C library's integer value of the first child's value; false, output
// unchanged, when the element is missing or has no child. Values beyond the
// range are clamped.
bool XmlGetChildInt(const tinyxml2::XMLNode* node, const char* name, int32_t& output);
bool XmlGetChildLong(const tinyxml2::XMLNode* node, const char* name, long& output);

// Creates an element linked as the parent's last child; a non-empty text
// (null counts as empty) becomes its text node. Null when the parent or the
// name is null.
tinyxml2::XMLElement* XmlAddChild(const char* name, tinyxml2::XMLNode* parent, const char* text);
// The same, not linked anywhere: the element belongs to the document until the
// caller links it.
tinyxml2::XMLElement* XmlAddChild(const char* name, tinyxml2::XMLDocument& document,
                                  const char* text);
// The wide text escaped (EscapeXmlAttribute) and converted to UTF-8.
tinyxml2::XMLElement* XmlAddChildText(const char* name, tinyxml2::XMLNode* parent,
                                      const CStringWBase& text);
// "1" for true, an empty element for false.
tinyxml2::XMLElement* XmlAddChildBool(const char* name, tinyxml2::XMLNode* parent, bool flag);
tinyxml2::XMLElement* XmlAddChildInt(const char* name, tinyxml2::XMLNode* parent, int32_t value);

/*
 * Small values travel as child elements of a tinyxml2 tree. The readers pass through FindChild and
 * FirstChildValue, so a null node, a null name or a missing element ends in false before the
 * output is touched. The typed writers turn their value into text and hand it to the parent form
 * of XmlAddChild, which has the document form create the element and then links it.
 */
#include "foundation/XmlText.h"

#include <climits>
#include <cstdlib>
#include <string>

#include <tinyxml2.h>

#include "foundation/CStringA.h"
#include "foundation/CStringW.h"

namespace {

const tinyxml2::XMLElement* FindChild(const tinyxml2::XMLNode* node, const char* name) {
  if (!node || !name) return nullptr;
  return node->FirstChildElement(name);
}

// The value of the element's first child node, null when it has none.
const char* FirstChildValue(const tinyxml2::XMLElement* element) {
  // The first child counts whatever its kind: for a nested element Value() is its tag name, for a
  // comment the comment's text.
  const tinyxml2::XMLNode* child = element->FirstChild();
  return child ? child->Value() : nullptr;
}

// Text that does not start with a number still answers true: "abc" gives 0 and "12abc" gives 12.
bool ReadLong(const tinyxml2::XMLNode* node, const char* name, long& output) {
  const tinyxml2::XMLElement* element = FindChild(node, name);
  if (!element) return false;
  const char* value = FirstChildValue(element);
  if (!value) return false;
  // strtol clamps out-of-range values, where atoi's result would be undefined.
  output = std::strtol(value, nullptr, 10);
  return true;
}

}  // namespace

bool XmlGetChildText(const tinyxml2::XMLNode* node, const char* name, CStringWBase& output) {
  const tinyxml2::XMLElement* element = FindChild(node, name);
  if (!element) return false;
  const char* value = FirstChildValue(element);
  if (value) {
    output.SetXmlText(value, true);
  } else {
    // An element without children is an empty text, not a missing one, so the old output is
    // cleared and the answer is true.
    output.Empty();
  }
  return true;
}

bool XmlGetChildBool(const tinyxml2::XMLNode* node, const char* name, bool& output) {
  const tinyxml2::XMLElement* element = FindChild(node, name);
  if (!element) return false;
  const char* value = FirstChildValue(element);
  // The content is not interpreted: "0" and "false" read as true too.
  output = value && *value;
  return true;
}

bool XmlGetChildInt(const tinyxml2::XMLNode* node, const char* name, int32_t& output) {
  long value = 0;
  if (!ReadLong(node, name, value)) return false;
  // Matters where long has 64 bits: 3000000000 becomes 2147483647 instead of wrapping in the cast.
  if (value > INT32_MAX) value = INT32_MAX;
  if (value < INT32_MIN) value = INT32_MIN;
  output = static_cast<int32_t>(value);
  return true;
}

bool XmlGetChildLong(const tinyxml2::XMLNode* node, const char* name, long& output) {
  return ReadLong(node, name, output);
}

tinyxml2::XMLElement* XmlAddChild(const char* name, tinyxml2::XMLDocument& document,
                                  const char* text) {
  if (!name) return nullptr;
  tinyxml2::XMLElement* element = document.NewElement(name);
  if (text && *text) element->InsertEndChild(document.NewText(text));
  return element;
}

tinyxml2::XMLElement* XmlAddChild(const char* name, tinyxml2::XMLNode* parent, const char* text) {
  if (!parent || !name) return nullptr;
  tinyxml2::XMLElement* element = XmlAddChild(name, *parent->GetDocument(), text);
  parent->InsertEndChild(element);
  return element;
}

tinyxml2::XMLElement* XmlAddChildText(const char* name, tinyxml2::XMLNode* parent,
                                      const CStringWBase& text) {
  // The local keeps the UTF-8 buffer alive while XmlAddChild reads its pointer.
  const CStringA utf8 = text.EscapeXmlAttribute().ToUtf8();
  return XmlAddChild(name, parent, utf8.GetString());
}

tinyxml2::XMLElement* XmlAddChildBool(const char* name, tinyxml2::XMLNode* parent, bool flag) {
  return XmlAddChild(name, parent, flag ? "1" : "");
}

tinyxml2::XMLElement* XmlAddChildInt(const char* name, tinyxml2::XMLNode* parent, int32_t value) {
  return XmlAddChild(name, parent, std::to_string(value).c_str());
}

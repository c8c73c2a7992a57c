#pragma once
// The text visitors of the RSS reader, shared by the feed model and the
// plain-text conversion.

#include <tinyxml2.h>

#include <cstring>
#include <string>

#include "foundation/CStringW.h"

inline CStringW RssFromUtf8(const char* text) {
  return text != nullptr ? CStringW::FromStdUtf8(text) : CStringW();
}

// Collects the text of the nodes it walks: one blank between two text runs,
// a line feed for each "br" element.
class TiXmlTextVisitor : public tinyxml2::XMLVisitor {
 public:
  explicit TiXmlTextVisitor(std::u16string* target) : m_target(target) {}

  bool VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute*) override {
    if (std::strcmp(element.Name(), "br") == 0) AppendLineBreak();
    return true;
  }
  bool Visit(const tinyxml2::XMLText& text) override {
    AppendText(RssFromUtf8(text.Value()));
    return true;
  }

  void AppendLineBreak() {
    m_target->push_back(u'\n');
    m_separator = false;
  }
  void AppendText(const CStringW& text) {
    if (text.IsEmpty()) return;
    if (m_separator) m_target->push_back(u' ');
    m_target->append(text.View());
    m_separator = true;
  }
  void AppendMore() {
    if (m_separator) m_target->push_back(u' ');
    m_target->append(u"...");
  }

 private:
  std::u16string* m_target;
  bool m_separator = false;
};

namespace RssPlainDescr {

// The text visitor of an item's description: a link element to the item's
// own link shows as "..." and its text is dropped.
class TiXmlDescrVisitor : public TiXmlTextVisitor {
 public:
  TiXmlDescrVisitor(std::u16string* target, const CStringW& ownLink) : TiXmlTextVisitor(target), m_ownLink(ownLink) {}

  bool VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* attribute) override {
    if (IsOwnLink(element.Name(), element.Attribute("href"))) {
      AppendMore();
      return false;
    }
    return TiXmlTextVisitor::VisitEnter(element, attribute);
  }

  bool IsOwnLink(const char* name, const char* href) const {
    return std::strcmp(name, "a") == 0 && href != nullptr && RssFromUtf8(href).EqualsW(m_ownLink);
  }

 private:
  CStringW m_ownLink;
};

}  // namespace RssPlainDescr


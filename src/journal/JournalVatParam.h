#pragma once
// JournalVatParam: the options of the VAT journal: the members of the
// journal of movements' options, written and read under the element
// "JournalVatParam" without the flag "controllaDuplicati" (the member keeps
// its value).

#include "journal/JournalTransactionsParam.h"

class JournalVatParam : public JournalTransactionsParam {
 public:
  static constexpr const char* kElement = "JournalVatParam";

  void ReadXml(const tinyxml2::XMLNode* node) override { ReadMembers(node, kElement, false); }
  tinyxml2::XMLElement* WriteXml(tinyxml2::XMLDocument& document) const override {
    return WriteMembers(document, kElement, false);
  }
};

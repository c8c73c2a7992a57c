#pragma once
// StyleParameter: one user-editable parameter of a report style (a font, a
// colour, a border, an alignment or a free text), owned by its builder.
//
// XML: element "paramStyle" with the children "name", "value", "type" and
// "defaultValue"; reading takes the child "paramStyle" when there is one,
// else the element itself, and a missing child leaves its field unchanged.

#include <cstdint>

#include "foundation/CStringW.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

class StyleParameter {
 public:
  // Kinds of value.
  static constexpr int kBorder = 2;      // "1px solid"
  static constexpr int kText = 4;        // free text
  static constexpr int kColour = 5;      // "#RRGGBB"
  static constexpr int kFontFamily = 6;  // "arial, helvetica, sans-serif"
  static constexpr int kAlignment = 7;   // "left", "center", "right"

  StyleParameter() = default;
  StyleParameter(const CStringWBase& name, const CStringWBase& value, int type,
                 const CStringWBase& defaultValue)
      : name(name), value(value), defaultValue(defaultValue), type(type) {}

  tinyxml2::XMLElement* WriteXml(tinyxml2::XMLDocument& document) const;
  void ReadXml(const tinyxml2::XMLElement* element);

  // Shown by the style page: borders, colours, font families, alignments.
  bool IsEditable() const {
    return type == kBorder || type == kColour || type == kFontFamily || type == kAlignment;
  }

  // The colour (0x00BBGGRR) of a colour value; kNoColour for an empty text
  // or one that names no colour.
  static constexpr uint32_t kNoColour = 0xFF000000u;
  static uint32_t ColourOfValue(const CStringWBase& value);
  // The value of a colour: "#rrggbb".
  static CStringW ValueOfColour(uint32_t colour);

  CStringW name;
  CStringW value;
  CStringW defaultValue;
  int type = 0;
};

/*
 * Maps property ids to names and back through one table, where the position of a name is its id.
 * The table must therefore follow the order of the CssProp constants, and a name added in the
 * middle shifts the ids of those after it. A name missing at the end would leave a null entry that
 * the search would then compare.
 */
#include "report/CssProperty.h"

namespace Report {

namespace {

// Indexed by property id; entry 0 is no property.
constexpr const char16_t* kNames[CssProp::Last + 1] = {
    nullptr,
    u"font", u"font-family", u"font-size", u"font-style", u"font-weight",
    u"margin", u"margin-top", u"margin-bottom", u"margin-left", u"margin-right",
    u"padding", u"padding-top", u"padding-bottom", u"padding-left", u"padding-right",
    u"hanging_ident", u"text-align", u"text-decoration", u"text-ellipsis", u"vertical-align",
    u"color", u"background-color", u"border",
    u"border-top", u"border-top-style", u"border-top-color", u"border-top-width",
    u"border-bottom", u"border-bottom-style", u"border-bottom-color", u"border-bottom-width",
    u"border-left", u"border-left-style", u"border-left-color", u"border-left-width",
    u"border-right", u"border-right-style", u"border-right-color", u"border-right-width",
    u"display", u"overflow", u"overflow-shrink-max", u"float",
    u"width", u"max-width", u"min-width", u"flexible-width", u"width-sym", u"layout-sym",
    u"height", u"page-break-after", u"column-break-after", u"line-break-after",
    u"page-break-before", u"column-break-before", u"line-break-before",
    u"page-break-inside", u"line-break-inside", u"size", u"content",
    u"move-to", u"copy-to", u"clear-content", u"page-classes",
};

}  // namespace

const char16_t* CssPropertyName(int id) {
  if (id < 1 || id > CssProp::Last) return nullptr;
  return kNames[id];
}

int CssPropertyId(std::u16string_view name) {
  // Starts at 1 because entry 0 is null and cannot be compared as text. The search is linear, at
  // most 64 comparisons.
  for (int id = 1; id <= CssProp::Last; ++id) {
    if (name == kNames[id]) return id;
  }
  return CssProp::None;
}

int CssPropertyId(const char16_t* name) {
  // A string view cannot be built from a null pointer, so null is answered here.
  if (name == nullptr) return CssProp::None;
  return CssPropertyId(std::u16string_view(name));
}

}  // namespace Report

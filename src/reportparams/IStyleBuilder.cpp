/*
 * Turns a report style into rules on a style sheet and keeps the parameter values those rules may
 * draw on. The hiding, orientation and page methods are thin callers of AddStyleRule, which builds
 * a rule and hands it to the sheet; SetZoom sets a factor on the sheet instead. Parameters live in
 * a map from id to an owned object: AddParameter registers them, SetParameter changes the value of
 * a registered one, and P and GetParameter read values back. SaveXml and LoadXml carry the same
 * map to and from XML, and loading may also add ids that were never registered.
 */
#include "reportparams/IStyleBuilder.h"

#include <tinyxml2.h>

#include <charconv>

#include "foundation/ContCampo.h"
#include "foundation/ListaContCampo.h"
#include "foundation/StruCampiChiaviSort.h"
#include "foundation/XmlText.h"
#include "report/CssSelector.h"
#include "report/CssStyle.h"
#include "report/CssStyleSheet.h"
#include "reportparams/MarginiStampa.h"
#include "shell/StringIds.h"

namespace {

// Millimetres in the default stream form (six significant digits, "."),
// followed by "mm".
std::u16string Millimetres(float value) { return Report::FormatCssNumber(static_cast<double>(value)) + u"mm"; }

}  // namespace

// Each parameter object is duplicated, because the map owns its entries through unique_ptr; a
// later SetParameter on the copy leaves the source style unchanged.
IStyleBuilder::IStyleBuilder(const IStyleBuilder& other) {
  for (const auto& [id, parameter] : other.m_parameters)
    m_parameters[id] = std::make_unique<StyleParameter>(*parameter);
}

IStyleBuilder::~IStyleBuilder() = default;

// The result is a plain IStyleBuilder even when called on a derived object, so a derived style has
// to override this to keep its own rules in the copy.
std::unique_ptr<IStyleBuilder> IStyleBuilder::Clone() const {
  return std::make_unique<IStyleBuilder>(*this);
}

// --- Rules ---

void IStyleBuilder::AddStyleRule(Report::CssStyleSheet& sheet, const char16_t* selector,
                                 Declarations declarations) {
  // The rule goes to the sheet as a raw pointer and is not deleted here. Declarations are set in
  // list order, before the sheet receives the rule.
  auto* rule = new Report::CssStyle(selector);
  for (const auto& [name, value] : declarations) rule->SetPropertyByName(name, value);
  sheet.AddStyle(rule);
}

void IStyleBuilder::AddStyleRule(Report::CssStyleSheet& sheet, const CssSelector& selector,
                                 Declarations declarations) {
  auto* rule = new Report::CssStyle(selector);
  for (const auto& [name, value] : declarations) rule->SetPropertyByName(name, value);
  sheet.AddStyle(rule);
}

void IStyleBuilder::AddStyleRules(Report::CssStyleSheet& sheet,
                                  std::initializer_list<const char16_t*> selectors,
                                  Declarations declarations) {
  // The same declarations serve every selector, giving one separate rule per selector in list
  // order.
  for (const char16_t* selector : selectors) AddStyleRule(sheet, selector, declarations);
}

void IStyleBuilder::AddPageRule(Report::CssStyleSheet& sheet, const MarginiStampa& margins) const {
  // The left margin is the page's own: the minimum section space is a
  // vertical distance at the foot of a page and does not widen it.
  // The shorthand's four lengths each end with a blank.
  std::u16string margin;
  for (const float length : {margins.GetLeft(), margins.GetTop(), margins.GetRight(), margins.GetBottom()})
    margin += Millimetres(length) + u" ";
  AddStyleRule(sheet, u"@page", {{u"margin", margin}});
  AddStyleRule(sheet, u"phead", {{u"margin-bottom", Millimetres(margins.GetHeader())}});
  AddStyleRule(sheet, u"pfoot", {{u"margin-top", Millimetres(margins.GetFooter())}});
}

void IStyleBuilder::AddRules(Report::CssStyleSheet& sheet) const { (void)sheet; }

CStringW IStyleBuilder::GetNameId() const { return GetResString(StringIds::kStyleNone); }

void IStyleBuilder::HideEmpty(Report::CssStyleSheet& sheet) const {
  AddStyleRule(sheet, u".empty", {{u"display", u"none"}});
}

void IStyleBuilder::HidePageHeader(Report::CssStyleSheet& sheet) const {
  AddStyleRule(sheet, u"phead", {{u"display", u"none"}});
}

void IStyleBuilder::HidePageFooter(Report::CssStyleSheet& sheet) const {
  AddStyleRule(sheet, u"pfoot", {{u"display", u"none"}});
}

void IStyleBuilder::HideColumn(Report::CssStyleSheet& sheet,
                               const CStringWBase& columnClass) const {
  // Without a class name the selector would be just "col.", which is not a valid class selector.
  if (columnClass.IsEmpty()) return;
  // The selector is held in a local string so that the pointer from c_str() stays valid during the
  // call. A class "c3" gives "col.c3".
  const std::u16string selector = u"col." + std::u16string(columnClass.View());
  AddStyleRule(sheet, selector.c_str(), {{u"display", u"none"}});
}

void IStyleBuilder::SetLandscape(Report::CssStyleSheet& sheet) const {
  AddStyleRule(sheet, u"@page", {{u"size", u"landscape"}});
}

void IStyleBuilder::SetPortrait(Report::CssStyleSheet& sheet) const {
  AddStyleRule(sheet, u"@page", {{u"size", u"portrait"}});
}

// The percent becomes a factor: 75 gives 0.75. At 0, at 100 and at negative values the sheet keeps
// the zoom it had.
void IStyleBuilder::SetZoom(Report::CssStyleSheet& sheet, int percent) const {
  if (percent >= 1 && percent <= 99) sheet.SetZoom(static_cast<float>(percent) / 100.0f);
}

// --- Parameters ---

void IStyleBuilder::AddParameter(int id, const CStringWBase& name, const char16_t* value,
                                 int type) {
  // The text is passed twice, once as the current value and once as the default. Registering an id
  // again replaces the earlier parameter object, so pointers to the old one become invalid.
  m_parameters[id] = std::make_unique<StyleParameter>(name, CStringW(value), type, CStringW(value));
}

StyleParameter* IStyleBuilder::FindParameter(int id) const {
  const auto found = m_parameters.find(id);
  return found == m_parameters.end() ? nullptr : found->second.get();
}

// An absent id gives an empty text, just like a parameter with an empty value; a rule that must
// tell the two apart has to use FindParameter.
std::u16string IStyleBuilder::P(int id) const {
  const StyleParameter* parameter = FindParameter(id);
  return parameter ? std::u16string(parameter->value.View()) : std::u16string();
}

std::map<int, StyleParameter> IStyleBuilder::GetParameters() const {
  std::map<int, StyleParameter> copy;
  for (const auto& [id, parameter] : m_parameters) copy.emplace(id, *parameter);
  return copy;
}

CStringW IStyleBuilder::GetParameter(int id) const {
  const StyleParameter* parameter = FindParameter(id);
  return parameter ? parameter->value : CStringW();
}

bool IStyleBuilder::SetParameter(int id, const CStringWBase& value) {
  StyleParameter* parameter = FindParameter(id);
  if (!parameter) return false;
  // Just the value changes; name, kind and default stay as registered.
  parameter->value = value;
  return true;
}

void IStyleBuilder::FillEditableParameters(ListaContCampo& list) const {
  for (const auto& [id, parameter] : m_parameters) {
    if (!parameter->IsEditable()) continue;
    ContCampo item;
    item.SetFieldInt(ListaContCampo::kChoiceKey, id);
    item.SetField(ListaContCampo::kChoiceText, parameter->name);
    item.SetField(ListaContCampo::kChoiceSortText, parameter->name);
    list.Append(item);
  }
  // The map yields ascending ids, so sorting is needed to get the order by name. The sort covers
  // the whole list, including items the caller had put there before.
  list.SortByField(true);
}

// --- XML ---

tinyxml2::XMLElement* IStyleBuilder::SaveXml(tinyxml2::XMLDocument& document) const {
  // The element is created by the document but not yet linked into its tree; the caller has to
  // insert it where it belongs.
  tinyxml2::XMLElement* element = document.NewElement("styleBuilder");
  for (const auto& [id, parameter] : m_parameters) {
    tinyxml2::XMLElement* style = XmlAddChild("style", element, nullptr);
    XmlAddChildInt("id", style, id);
    XmlAddChild("parameter", style, nullptr)->InsertEndChild(parameter->WriteXml(document));
  }
  return element;
}

void IStyleBuilder::LoadXml(const tinyxml2::XMLElement* element) {
  if (!element) return;
  // Accepts either the parent of a "styleBuilder" element or that element itself, so a caller may
  // pass what SaveXml returned or the element that contains it.
  if (const tinyxml2::XMLElement* child = element->FirstChildElement("styleBuilder"))
    element = child;
  for (const tinyxml2::XMLElement* style = element->FirstChildElement("style"); style;
       style = style->NextSiblingElement("style")) {
    const tinyxml2::XMLElement* parameterElement = style->FirstChildElement("parameter");
    int32_t id = 0;
    // An entry lacking its parameter or a readable id is passed over, and loading goes on with the
    // next one.
    if (!parameterElement || !XmlGetChildInt(style, "id", id)) continue;
    auto parameter = std::make_unique<StyleParameter>();
    parameter->ReadXml(parameterElement);
    // The whole object is replaced, so a pointer obtained from FindParameter before loading must
    // not be used afterwards. Ids missing from the XML keep their present parameter; if an id
    // occurs twice, the last one stays.
    m_parameters[id] = std::move(parameter);
  }
}

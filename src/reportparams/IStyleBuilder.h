#pragma once
// IStyleBuilder: a report style. It writes rules into a statement's style
// sheet (the page rule, its own rules, and the hiding, orientation and zoom
// rules a producer asks for) and carries the user-editable parameters its
// rules use, by id.
//
// A producer applying a style calls, in this order: AddPageRule with the
// statement's margins, AddRules, SetLandscape or SetPortrait, SetZoom, then
// HidePageHeader, HidePageFooter and HideColumn as the statement needs.
// Rules added later win ties of specificity.
//
// XML: "styleBuilder" holding, per parameter in ascending id, a "style"
// element with the children "id" and "parameter" (the parameter's
// "paramStyle"). Loading replaces or adds each parameter it names, so
// loaded names, kinds and defaults replace the registered ones.
//
// Errors: nothing is reported; an empty parameter value gives an empty
// property text.

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "foundation/CStringW.h"
#include "reportparams/StyleParameter.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

namespace Report {
class CssStyleSheet;
}  // namespace Report

class CssSelector;
class ListaContCampo;
class MarginiStampa;

class IStyleBuilder {
 public:
  using Parameters = std::map<int, std::unique_ptr<StyleParameter>>;

  IStyleBuilder() = default;
  IStyleBuilder(const IStyleBuilder& other);
  IStyleBuilder& operator=(const IStyleBuilder&) = delete;
  virtual ~IStyleBuilder();

  // A copy with its own parameters.
  virtual std::unique_ptr<IStyleBuilder> Clone() const;

  // "@page" margins (left, top, right, bottom), the page header's bottom
  // and the page footer's top distance.
  virtual void AddPageRule(Report::CssStyleSheet& sheet, const MarginiStampa& margins) const;
  // The style's rules; none for the base.
  virtual void AddRules(Report::CssStyleSheet& sheet) const;
  // The display name in the current language ("No style" for the base).
  virtual CStringW GetNameId() const;
  // Copies of the parameters.
  virtual std::map<int, StyleParameter> GetParameters() const;
  // The value of a parameter; empty when the id is absent.
  virtual CStringW GetParameter(int id) const;
  virtual void HideEmpty(Report::CssStyleSheet& sheet) const;
  virtual void HidePageHeader(Report::CssStyleSheet& sheet) const;
  virtual void HidePageFooter(Report::CssStyleSheet& sheet) const;
  // Nothing for an empty name.
  virtual void HideColumn(Report::CssStyleSheet& sheet, const CStringWBase& columnClass) const;
  virtual void SetLandscape(Report::CssStyleSheet& sheet) const;
  virtual void SetPortrait(Report::CssStyleSheet& sheet) const;
  // Sets the value of a registered parameter; false (nothing added) for an
  // unknown id.
  virtual bool SetParameter(int id, const CStringWBase& value);
  // 1 to 99 percent becomes the sheet's zoom (the sheet keeps only factors
  // above 0.1); any other percent leaves it.
  virtual void SetZoom(Report::CssStyleSheet& sheet, int percent) const;
  virtual tinyxml2::XMLElement* SaveXml(tinyxml2::XMLDocument& document) const;
  virtual void LoadXml(const tinyxml2::XMLElement* element);

  // The parameter, or null.
  StyleParameter* FindParameter(int id) const;
  // The parameters the style page edits (borders, colours, fonts,
  // alignments), each item {1: id, 3: name}, sorted by name.
  void FillEditableParameters(ListaContCampo& list) const;

 protected:
  using Declarations = std::initializer_list<std::pair<const char16_t*, std::u16string>>;

  // Registers a parameter whose value starts at its default.
  void AddParameter(int id, const CStringWBase& name, const char16_t* value, int type);
  // The value of a parameter as a style text.
  std::u16string P(int id) const;
  // One rule through the sheet's AddStyle.
  static void AddStyleRule(Report::CssStyleSheet& sheet, const char16_t* selector,
                           Declarations declarations);
  static void AddStyleRule(Report::CssStyleSheet& sheet, const CssSelector& selector,
                           Declarations declarations);
  // The same rule for each selector in turn.
  static void AddStyleRules(Report::CssStyleSheet& sheet,
                            std::initializer_list<const char16_t*> selectors,
                            Declarations declarations);

 private:
  Parameters m_parameters;
};

#pragma once
// A CSS rule of the report engine: a selector and up to 64 property texts.
//
// Shorthands ("font", "margin", "padding", "border" and its four sides) are
// expanded into their parts when set and never stored themselves. "margin" and
// "padding" list their values left, top, right, bottom (not the standard CSS
// order): style sheets written by the program rely on it.
//
// Errors: nothing is reported. Unknown property names are ignored and values
// that do not parse leave the typed values unset.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "report/CssEnumValues.h"
#include "report/CssLength.h"
#include "report/CssProperty.h"
#include "report/CssSelector.h"
#include "report/ICssStyle.h"

namespace Report {

class CssStyle : public ICssStyle {
 public:
  using PropertyList = std::vector<std::pair<int, std::u16string>>;

  CssStyle();
  // The selector text has no braces.
  explicit CssStyle(const char16_t* selectorText);
  explicit CssStyle(const std::u16string& selectorText) : CssStyle(selectorText.c_str()) {}
  explicit CssStyle(const CssSelector& selector);
  ~CssStyle() override;
  CssStyle(const CssStyle&) = delete;
  CssStyle& operator=(const CssStyle&) = delete;

  // --- ICssStyle ---
  void Accept(ICssVisitor& visitor) const override;
  const char16_t* GetPropertyText(int id) const override;
  void GetDefinedProperties(std::set<int>& ids) const override;
  bool Matches(const ICssNode* node) const override;
  int GetSpecificity() const override;
  std::u16string GetSelectorText() const override;
  const CssDisplay* GetDisplay() const override { return &m_display; }
  const CssFontSize* GetFontSize() const override { return &m_fontSize; }
  const CssLength* GetHeight() const override { return &m_height; }
  const CssLength* GetWidth() const override { return &m_width; }
  const CssLength* GetMarginLeft() const override { return &m_marginLeft; }
  const CssLength* GetMarginTop() const override { return &m_marginTop; }
  const CssLength* GetMarginRight() const override { return &m_marginRight; }
  const CssLength* GetMarginBottom() const override { return &m_marginBottom; }
  const CssBorderWidth* GetBorderLeftWidth() const override { return &m_borderLeftWidth; }
  const CssBorderWidth* GetBorderTopWidth() const override { return &m_borderTopWidth; }
  const CssBorderWidth* GetBorderRightWidth() const override { return &m_borderRightWidth; }
  const CssBorderWidth* GetBorderBottomWidth() const override { return &m_borderBottomWidth; }
  const CssLength* GetPaddingLeft() const override { return &m_paddingLeft; }
  const CssLength* GetPaddingTop() const override { return &m_paddingTop; }
  const CssLength* GetPaddingRight() const override { return &m_paddingRight; }
  const CssLength* GetPaddingBottom() const override { return &m_paddingBottom; }
  const float* GetFixedEdges() const override { return m_edgesFixed ? m_fixedEdges->data() : nullptr; }
  uint64_t GetSerial() const override { return m_complete ? m_serial : 0; }

  // Resolves the twelve box edges once for GetFixedEdges (a computed style,
  // when it is complete); setting any property afterwards drops them.
  void FixEdges();

  // --- Properties ---
  // Ids outside 1..64 are ignored; shorthands are expanded. An empty text is
  // stored too; a null text counts as empty.
  void SetProperty(int id, std::u16string_view text);
  void SetProperty(int id, const char16_t* text);
  // Unknown names are ignored.
  void SetPropertyByName(std::u16string_view name, std::u16string_view text);

  static bool IsShorthand(int id);
  // The (id, text) pairs a property sets; a shorthand gives its parts.
  static PropertyList ExpandShorthand(int id, std::u16string_view text);

  // --- Text ---
  // "selector { name: value; ... }"; without "{" only the selector is read.
  // Line breaks count as blanks.
  void ParseRuleText(const char16_t* text);
  void ParseRuleText(const std::u16string& text) { ParseRuleText(text.c_str()); }
  // "name: value"; split at the first ":" only, both parts trimmed.
  void ParseDeclaration(const char16_t* text);
  void ParseDeclaration(const std::u16string& text) { ParseDeclaration(text.c_str()); }

  const CssSelector& GetSelector() const { return m_selector; }
  CssSelector& GetSelector() { return m_selector; }

 private:
  void StoreText(int id, std::u16string_view text);
  CssBaseValue* TypedValue(int id);

  CssSelector m_selector;
  std::array<std::unique_ptr<std::u16string>, CssProp::Last + 1> m_texts;
  CssDisplay m_display;
  CssFontSize m_fontSize;
  CssLength m_height;
  CssLength m_width;
  CssLength m_marginLeft;
  CssLength m_marginTop;
  CssLength m_marginRight;
  CssLength m_marginBottom;
  CssBorderWidth m_borderLeftWidth;
  CssBorderWidth m_borderTopWidth;
  CssBorderWidth m_borderRightWidth;
  CssBorderWidth m_borderBottomWidth;
  CssLength m_paddingLeft;
  CssLength m_paddingTop;
  CssLength m_paddingRight;
  CssLength m_paddingBottom;
  // Made by FixEdges: only computed styles have them, the many rules not.
  std::unique_ptr<std::array<float, kFixedEdgeCount>> m_fixedEdges;
  bool m_edgesFixed = false;
  // Set by FixEdges (the style is complete), dropped by any later change.
  bool m_complete = false;
  uint64_t m_serial = NextSerial();
  static uint64_t NextSerial();
};

}  // namespace Report

// Number of CssStyle objects alive in the process (rules and computed styles).
int CssStyleLiveCount();

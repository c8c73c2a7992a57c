#pragma once
// StyleBuilder: the base of the named report styles. It registers the
// parameters every style has (100 font family, 50 header alignment, 500
// options, 700 inline style text) and writes the base rules every named
// style starts with: body font, cover page, page header and footer boxes,
// titles and headers, section titles and notes, tables, header cells,
// amounts and percentages.
//
// The inline style text (700) follows the fixed base rules, so at equal
// specificity it overrides them, and a named style's own rules come later
// still. A damaged inline text (unbalanced braces, a rule without selector)
// is not used and is reported (3591). Options (500) containing
// "-nobackground" add an important rule that clears every background.

#include "reportparams/IStyleBuilder.h"

class StyleBuilder : public IStyleBuilder {
 public:
  static constexpr int kFontFamily = 100;
  static constexpr int kHeaderAlignment = 50;
  static constexpr int kOptions = 500;
  static constexpr int kInlineStyle = 700;

  StyleBuilder();
  StyleBuilder(const StyleBuilder& other) = default;

  std::unique_ptr<IStyleBuilder> Clone() const override;
  void AddRules(Report::CssStyleSheet& sheet) const override;

  // Whether a style-sheet text is made of whole rules "selector { ... }".
  static bool IsWellFormedStyleText(const CStringWBase& text);

 protected:
  // The base rules (the AddRules of this class).
  void AddBaseRules(Report::CssStyleSheet& sheet) const;
};

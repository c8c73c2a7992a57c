#pragma once
// StyleDefault: the report style "Shangai (Black & White)": black on white, underlined level-1
// groups and profit rows; no own parameters. Its rules follow the base rules, so they win every tie
// of specificity.

#include "reportparams/StyleBuilder.h"

class StyleDefault : public StyleBuilder {
 public:
  StyleDefault();
  StyleDefault(const StyleDefault& other) = default;

  std::unique_ptr<IStyleBuilder> Clone() const override;
  void AddRules(Report::CssStyleSheet& sheet) const override;
  CStringW GetNameId() const override;
};

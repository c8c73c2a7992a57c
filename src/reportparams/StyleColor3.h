#pragma once
// StyleColor3: the report style "Paris (Box & Grid)": a grid of dotted cells in a framed table,
// descriptions indented by level (1 header background, 2 balance column background). Its rules
// follow the base rules, so they win every tie of specificity.

#include "reportparams/StyleBuilder.h"

class StyleColor3 : public StyleBuilder {
 public:
  StyleColor3();
  StyleColor3(const StyleColor3& other) = default;

  std::unique_ptr<IStyleBuilder> Clone() const override;
  void AddRules(Report::CssStyleSheet& sheet) const override;
  CStringW GetNameId() const override;
};

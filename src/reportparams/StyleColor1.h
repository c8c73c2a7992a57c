#pragma once
// StyleColor1: the report style "New York (Highlighted headers)": coloured header cells and a
// bottom border under every cell (200 border of accounts and groups, 201 border of final totals, 1
// header background, 2 border colour). Its rules follow the base rules, so they win every tie of
// specificity.

#include "reportparams/StyleBuilder.h"

class StyleColor1 : public StyleBuilder {
 public:
  StyleColor1();
  StyleColor1(const StyleColor1& other) = default;

  std::unique_ptr<IStyleBuilder> Clone() const override;
  void AddRules(Report::CssStyleSheet& sheet) const override;
  CStringW GetNameId() const override;
};

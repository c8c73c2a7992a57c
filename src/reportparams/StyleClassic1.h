#pragma once
// StyleClassic1: the report style "London (Double underlined totals)": lines above and below groups
// and final totals (300 and 200 group top and bottom borders, 301 and 201 those of final totals).
// Its rules follow the base rules, so they win every tie of specificity.

#include "reportparams/StyleBuilder.h"

class StyleClassic1 : public StyleBuilder {
 public:
  StyleClassic1();
  StyleClassic1(const StyleClassic1& other) = default;

  std::unique_ptr<IStyleBuilder> Clone() const override;
  void AddRules(Report::CssStyleSheet& sheet) const override;
  CStringW GetNameId() const override;
};

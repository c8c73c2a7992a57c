#pragma once
// StyleColor2: the report style "Vastira (Highlighted groups)": groups and totals in a colour on a
// background (1 text and border colour, 2 background). Its rules follow the base rules, so they win
// every tie of specificity.

#include "reportparams/StyleBuilder.h"

class StyleColor2 : public StyleBuilder {
 public:
  StyleColor2();
  StyleColor2(const StyleColor2& other) = default;

  std::unique_ptr<IStyleBuilder> Clone() const override;
  void AddRules(Report::CssStyleSheet& sheet) const override;
  CStringW GetNameId() const override;
};

#pragma once
// StyleColor4: the report style "Berlin (Coloured columns)": coloured text, amount columns and
// group rows (1 text and border colour, 2 amount columns, 3 account borders, 4 groups, 5 final
// totals backgrounds, 200 account border style). Its rules follow the base rules, so they win every
// tie of specificity.

#include "reportparams/StyleBuilder.h"

class StyleColor4 : public StyleBuilder {
 public:
  StyleColor4();
  StyleColor4(const StyleColor4& other) = default;

  std::unique_ptr<IStyleBuilder> Clone() const override;
  void AddRules(Report::CssStyleSheet& sheet) const override;
  CStringW GetNameId() const override;
};

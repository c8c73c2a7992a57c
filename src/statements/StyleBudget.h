#pragma once
// StyleBudget: the report style "Roma" of the budget report. Movement
// columns ("balance") and budget columns ("budget") get colour pairs of their
// own, group totals a background, and every cell a bottom border. Its rules
// follow the base rules, so they win every tie of specificity.
//
// Parameters (after the base style's): 1 movement colour, 2 movement
// background, 3 budget colour, 4 budget background, 5 totals background,
// 200 border type.

#include "reportparams/StyleBuilder.h"

class StyleBudget : public StyleBuilder {
 public:
  static constexpr int kMovementColour = 1;
  static constexpr int kMovementBackground = 2;
  static constexpr int kBudgetColour = 3;
  static constexpr int kBudgetBackground = 4;
  static constexpr int kTotalsBackground = 5;
  static constexpr int kBorderType = 200;

  StyleBudget();
  StyleBudget(const StyleBudget& other) = default;

  std::unique_ptr<IStyleBuilder> Clone() const override;
  void AddRules(Report::CssStyleSheet& sheet) const override;
  // "Roma".
  CStringW GetNameId() const override;
};

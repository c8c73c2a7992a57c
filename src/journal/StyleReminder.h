#pragma once
// StyleReminder: the report style "Bern" of the payment reminder letters:
// a verdana body, page header and footer without their rules, the
// company's heading in two cells, the address and date blocks indented to
// a window envelope's place, letter titles, and the invoice tables with
// bold headers, a rule above the partial totals and a double one under the
// grand totals. Its rules follow the base rules, so they win every tie of
// specificity. It has no parameters of its own.

#include "reportparams/StyleBuilder.h"

class StyleReminder : public StyleBuilder {
 public:
  StyleReminder() = default;
  StyleReminder(const StyleReminder& other) = default;
  ~StyleReminder() override;

  std::unique_ptr<IStyleBuilder> Clone() const override;
  void AddRules(Report::CssStyleSheet& sheet) const override;
  // "Bern".
  CStringW GetNameId() const override;
};

#pragma once
// The common part of the CSS value classes: the set and inherit flags.

#include "report/ICssValue.h"

namespace Report {

class CssBaseValue : public ICssValue {
 public:
  CssBaseValue() = default;
  bool IsSet() const override { return m_set; }
  bool IsInherit() const override { return m_inherit; }
  // Reset, then with a text: set, and inherit when the text is exactly "inherit".
  void Parse(const char16_t* text) override;
  // Clears both flags (derived classes also restore their default value).
  virtual void Reset();

 protected:
  bool m_set = false;
  bool m_inherit = false;
};

// True when the text is exactly "inherit".
bool IsInheritText(const char16_t* text);

}  // namespace Report

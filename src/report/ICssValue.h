#pragma once
// A typed CSS value parsed from a property's raw text.
//
// Parsers are silent: a text they do not understand leaves the value unset (or
// at its default, as each class says) and nothing is reported.

namespace Report {

class ICssValue {
 public:
  virtual ~ICssValue() = default;
  virtual bool IsSet() const = 0;
  virtual bool IsInherit() const = 0;
  // Starts from a reset value; a null text leaves the value unset.
  virtual void Parse(const char16_t* text) = 0;
};

}  // namespace Report

#pragma once
// CSS colours, stored as 0x00BBGGRR (red in the low byte).
//
// Accepted: "#rrggbb", "#rgb" (each digit doubled), "rgb(r, g, b)" with each
// component clamped to 0..255, "transparent" (set, no colour) and a fixed list
// of names (exact, case-sensitive). Anything else leaves the colour unset.
// The colour parser does not look at "inherit".

#include <cstdint>
#include <string>

#include "report/CssBaseValue.h"

namespace Report {

class CssColor : public CssBaseValue {
 public:
  // The "no colour" value: the default and the value of "transparent".
  static constexpr uint32_t NoColor = 0xFE000000u;

  CssColor() = default;
  explicit CssColor(const char16_t* text) { Parse(text); }
  void Parse(const char16_t* text) override;
  void Reset() override;
  virtual uint32_t GetColor() const { return m_color; }
  // "#rrggbb" in lower-case hexadecimal.
  virtual std::u16string ToText() const;
  static std::u16string ToText(uint32_t color);

 private:
  uint32_t m_color = NoColor;
};

}  // namespace Report

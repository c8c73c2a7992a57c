#pragma once
// A font: face name, height, weight, italic, underline, as the program
// describes fonts.
//
// Height: a negative height is the character height (em size) in device
// units of the device the font is used on; a positive height is the cell
// height (ascent + descent); 0 a default size. A face that is not installed
// is replaced by a similar one (the family bits of pitchAndFamily guide the
// choice).
//
// Errors: nothing fails; a font is always usable.

#include <cstdint>
#include <memory>

#include "foundation/CStringW.h"

namespace OWL {

class TFontPrivate;

class TFont {
 public:
  TFont(const CStringWBase& faceName, int height = 0, int width = 0, int escapement = 0, int orientation = 0,
        int weight = 400, uint8_t pitchAndFamily = 0, bool italic = false, bool underline = false,
        bool strikeout = false, uint8_t charSet = 1);
  TFont(const TFont& other);
  TFont& operator=(const TFont& other);
  ~TFont();

  const CStringW& GetFaceName() const;
  int GetHeight() const;
  int GetWeight() const;
  int GetEscapement() const;
  uint8_t GetPitchAndFamily() const;
  uint8_t GetCharSet() const;
  bool IsItalic() const;
  bool IsUnderline() const;
  bool IsStrikeout() const;

  TFontPrivate* D() const { return d.get(); }

 private:
  std::unique_ptr<TFontPrivate> d;
};

}  // namespace OWL

// Weights.
constexpr int FW_DONTCARE = 0;
constexpr int FW_LIGHT = 300;
constexpr int FW_NORMAL = 400;
constexpr int FW_SEMIBOLD = 600;
constexpr int FW_BOLD = 700;

// Pitch and family.
constexpr uint8_t DEFAULT_PITCH = 0;
constexpr uint8_t FIXED_PITCH = 1;
constexpr uint8_t VARIABLE_PITCH = 2;
constexpr uint8_t FF_DONTCARE = 0x00;
constexpr uint8_t FF_ROMAN = 0x10;
constexpr uint8_t FF_SWISS = 0x20;
constexpr uint8_t FF_MODERN = 0x30;
constexpr uint8_t FF_SCRIPT = 0x40;
constexpr uint8_t FF_DECORATIVE = 0x50;

// Character sets.
constexpr uint8_t ANSI_CHARSET = 0;
constexpr uint8_t DEFAULT_CHARSET = 1;

/*
 * Packs a colour's three 8-bit channels into one 32-bit value and takes them out again. Both value
 * constructors keep the top byte zero, so the defaulted comparison never sees anything but the
 * channels. RGB goes through the same class, so a number from it and a TColor of the same channels
 * agree. The COLOR_ constants are indices into the system palette, not colour values, and must be
 * looked up before they can be used as a TColor.
 */
#pragma once
// A colour as the program stores it: 0x00BBGGRR (red in the low byte).
//
// The system colours (the COLOR_ indices) are read with GetSysColor
// (SystemMetrics.h), from the desktop's palette.
//
// This header is free of Qt and needs no library.

#include <cstdint>

namespace OWL {

class TColor {
 public:
  constexpr TColor() = default;
  // Drops the top byte: 0xFF0000FF is stored as 0x000000FF and equals LtRed. Explicit, so that a
  // bare number, such as a COLOR_ index, does not silently become a colour.
  constexpr explicit TColor(uint32_t colorRef) : m_value(colorRef & 0x00FFFFFF) {}
  // Channels wrap, they are not clamped: 256 gives 0 and -1 gives 255. TColor(255, 255, 0) is
  // stored as 0x0000FFFF.
  constexpr TColor(int red, int green, int blue)
      : m_value(static_cast<uint32_t>(red & 0xFF) | (static_cast<uint32_t>(green & 0xFF) << 8) |
                (static_cast<uint32_t>(blue & 0xFF) << 16)) {}

  constexpr uint32_t GetValue() const { return m_value; }
  constexpr int Red() const { return static_cast<int>(m_value & 0xFF); }
  constexpr int Green() const { return static_cast<int>((m_value >> 8) & 0xFF); }
  constexpr int Blue() const { return static_cast<int>((m_value >> 16) & 0xFF); }
  constexpr bool operator==(const TColor&) const = default;

  // Only declared here, because the class is still incomplete inside its own body; the constexpr
  // definitions follow it.
  static const TColor Black;
  static const TColor White;
  static const TColor LtRed;
  static const TColor LtGreen;
  static const TColor LtBlue;
  static const TColor LtYellow;
  static const TColor LtGray;
  static const TColor Gray;

 private:
  uint32_t m_value = 0;
};

inline constexpr TColor TColor::Black{0, 0, 0};
inline constexpr TColor TColor::White{255, 255, 255};
inline constexpr TColor TColor::LtRed{255, 0, 0};
inline constexpr TColor TColor::LtGreen{0, 255, 0};
inline constexpr TColor TColor::LtBlue{0, 0, 255};
inline constexpr TColor TColor::LtYellow{255, 255, 0};
inline constexpr TColor TColor::LtGray{192, 192, 192};
inline constexpr TColor TColor::Gray{128, 128, 128};

}  // namespace OWL

inline constexpr uint32_t RGB(int red, int green, int blue) { return OWL::TColor(red, green, blue).GetValue(); }

// System colour indices.
constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_ACTIVECAPTION = 2;
constexpr int COLOR_INACTIVECAPTION = 3;
constexpr int COLOR_MENU = 4;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_MENUTEXT = 7;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_CAPTIONTEXT = 9;
constexpr int COLOR_APPWORKSPACE = 12;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
// The same index as COLOR_BTNFACE, so one switch cannot have a case for both; the SHADOW and
// HIGHLIGHT pairs below behave alike.
constexpr int COLOR_3DFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_3DSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DHIGHLIGHT = 20;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;

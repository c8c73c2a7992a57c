/*
 * Turns colour texts into a number with red in the low byte, and such numbers back into text.
 * Parse resets, trims, then picks the hash reader, the rgb reader, "transparent" or the name table
 * by how the text looks. The readers write their result only after every component was read, so a
 * half-read text leaves the value unset with no colour.
 */
#include "report/CssColor.h"

#include <climits>
#include <string_view>

namespace Report {

namespace {

// Each argument must fit in 8 bits or it would spill into the next component; the callers mask,
// clamp or read at most two digits.
constexpr uint32_t MakeColor(uint32_t red, uint32_t green, uint32_t blue) {
  return red | (green << 8) | (blue << 16);
}

// Written as 0xRRGGBB for reading; stored as 0x00BBGGRR.
constexpr uint32_t FromRgbHex(uint32_t rgb) {
  return MakeColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// The number is in reading order, red highest, and is turned round at lookup: orange, 0xFFA500,
// becomes 0x0000A5FF.
struct NamedColor {
  std::u16string_view name;
  uint32_t rgb;
};

constexpr NamedColor kNamedColors[] = {
    {u"aqua", 0x00FFFF},     {u"black", 0x000000},     {u"blue", 0x0000FF},
    {u"brown", 0xA52A2A},    {u"cyan", 0x00FFFF},      {u"darkblue", 0x00008B},
    {u"darkcyan", 0x008B8B}, {u"fuchsia", 0xFF00FF},   {u"gray", 0x808080},
    {u"grey", 0x808080},     {u"green", 0x008000},     {u"lightblue", 0xADD8E6},
    {u"lightgray", 0xD3D3D3}, {u"lightgrey", 0xD3D3D3}, {u"magenta", 0xFF00FF},
    {u"darkgray", 0xA9A9A9}, {u"darkgrey", 0xA9A9A9},  {u"maroon", 0x800000},
    {u"navy", 0x000080},     {u"orange", 0xFFA500},    {u"red", 0xFF0000},
    {u"silver", 0xC0C0C0},   {u"white", 0xFFFFFF},     {u"yellow", 0xFFFF00},
};

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Reads the leading hexadecimal digits of the piece; false when it starts with none.
bool ReadHex(std::u16string_view piece, uint32_t& value) {
  // Stops at the first other character, so "1g" gives 1. The callers pass at most two characters,
  // which keeps the result within a byte.
  value = 0;
  size_t i = 0;
  for (; i < piece.size() && HexDigit(piece[i]) >= 0; ++i) {
    value = value * 16 + static_cast<uint32_t>(HexDigit(piece[i]));
  }
  return i > 0;
}

// The length, counted with the "#", picks the form: seven or more characters are read as pairs,
// four to six as single digits. What follows the digits used is ignored, so "#12345" reads as
// "#123".
bool ParseHash(std::u16string_view t, uint32_t& color) {
  uint32_t r = 0, g = 0, b = 0;
  if (t.size() >= 7) {
    if (!ReadHex(t.substr(1, 2), r) || !ReadHex(t.substr(3, 2), g) || !ReadHex(t.substr(5, 2), b))
      return false;
  } else if (t.size() >= 4) {
    if (!ReadHex(t.substr(1, 1), r) || !ReadHex(t.substr(2, 1), g) || !ReadHex(t.substr(3, 1), b))
      return false;
    // Times 17 doubles a hexadecimal digit: "a" is 10, and 10 * 17 = 170 = 0xAA.
    r *= 17;
    g *= 17;
    b *= 17;
  } else {
    return false;
  }
  color = MakeColor(r, g, b);
  return true;
}

// Reads an integer after optional blanks, as stream extraction does; false on
// no digits or on overflow.
bool ReadInt(std::u16string_view t, size_t& pos, long& value) {
  while (pos < t.size() && (t[pos] == u' ' || t[pos] == u'\t')) ++pos;
  bool negative = false;
  if (pos < t.size() && (t[pos] == u'-' || t[pos] == u'+')) {
    negative = t[pos] == u'-';
    ++pos;
  }
  const size_t start = pos;
  long long v = 0;
  for (; pos < t.size() && t[pos] >= u'0' && t[pos] <= u'9'; ++pos) {
    v = v * 10 + (t[pos] - u'0');
    // Tested at each digit, so v cannot overflow however many digits follow. One more than INT_MAX
    // passes here because INT_MIN needs it; the range test after the sign turns it down for
    // positive numbers.
    if (v > static_cast<long long>(INT_MAX) + 1) return false;
  }
  // Also turns down a sign with no digits after it.
  if (pos == start) return false;
  if (negative) v = -v;
  if (v > INT_MAX || v < INT_MIN) return false;
  value = static_cast<long>(v);
  return true;
}

// One separator character after optional blanks.
bool ReadSeparator(std::u16string_view t, size_t& pos) {
  while (pos < t.size() && (t[pos] == u' ' || t[pos] == u'\t')) ++pos;
  if (pos >= t.size()) return false;
  ++pos;
  return true;
}

// A component outside 0..255 is clamped, never wrapped to its low byte.
uint32_t ClampComponent(long v) {
  if (v < 0) return 0;
  if (v > 255) return 255;
  return static_cast<uint32_t>(v);
}

bool ParseRgb(std::u16string_view t, uint32_t& color) {
  size_t pos = t.find(u'(');
  if (pos == std::u16string_view::npos) return false;
  ++pos;
  long r = 0, g = 0, b = 0;
  // pos runs on from call to call. Any one character serves as separator, so "rgb(1;2;3)" reads as
  // 1, 2, 3, and nothing after the third number is looked at.
  if (!ReadInt(t, pos, r) || !ReadSeparator(t, pos) || !ReadInt(t, pos, g) ||
      !ReadSeparator(t, pos) || !ReadInt(t, pos, b))
    return false;
  color = MakeColor(ClampComponent(r), ClampComponent(g), ClampComponent(b));
  return true;
}

std::u16string_view TrimBlanks(std::u16string_view t) {
  while (!t.empty() && t.front() == u' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == u' ') t.remove_suffix(1);
  return t;
}

}  // namespace

void CssColor::Reset() {
  CssBaseValue::Reset();
  m_color = NoColor;
}

void CssColor::Parse(const char16_t* text) {
  Reset();
  // An empty text stays unset here, while the base class would count it as set.
  if (text == nullptr || *text == 0) return;
  const std::u16string_view t = TrimBlanks(text);
  uint32_t color = NoColor;
  bool ok = false;
  if (t.starts_with(u"#")) {
    ok = ParseHash(t, color);
  } else if (t.starts_with(u"rgb")) {
    ok = ParseRgb(t, color);
  } else if (t == u"transparent") {
    ok = true;
  } else {
    for (const NamedColor& n : kNamedColors) {
      if (n.name == t) {
        color = FromRgbHex(n.rgb);
        ok = true;
        break;
      }
    }
  }
  if (!ok) return;
  m_color = color;
  m_set = true;
}

std::u16string CssColor::ToText() const { return ToText(m_color); }

std::u16string CssColor::ToText(uint32_t color) {
  static constexpr char16_t kHex[] = u"0123456789abcdef";
  std::u16string text(u"#");
  // Red comes first because it is the low byte: 0x0000A5FF gives "#ffa500". The top byte is left
  // out, so NoColor gives "#000000".
  for (int shift : {0, 8, 16}) {
    const uint32_t byte = (color >> shift) & 0xFF;
    text += kHex[byte >> 4];
    text += kHex[byte & 0xF];
  }
  return text;
}

}  // namespace Report

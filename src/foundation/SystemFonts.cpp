// Installed font families as font-list entries "name;character set;pitch and family".
#include <string>

#include "foundation/ContCampo.h"
#include "foundation/SystemServices.h"
#include "platform/sys/Fonts.h"

namespace {

// The face-name field of a font description: 31 units and the terminator.
constexpr uint32_t kMaxFaceLength = 31;
// Fonts are listed for the ANSI character set, with default pitch and family.
constexpr int kAnsiCharSet = 0;
constexpr int kDefaultPitchAndFamily = 0;

}  // namespace

// Builds the list in the shared record when one is installed, otherwise in a local one, and copies
// it to the output. A shared record loses its earlier content.
int EnumFonts(ContCampo& output, const CStringWBase& faceName) {
  ContCampo local;
  ContCampo* list = GetFontListRecord();
  if (!list) list = &local;
  list->Empty();
  CStringW face = faceName.GetLength() > kMaxFaceLength ? faceName.Mid(0, kMaxFaceLength) : CStringW(faceName);
  const std::string suffix = ";" + std::to_string(kAnsiCharSet) + ";" + std::to_string(kDefaultPitchAndFamily);
  for (const std::string& family : sys::ListFontFamilies(face.ToStdUtf8())) {
    if (family.empty()) continue;
    // Taking the key after the highest keeps the families in the order they were listed; "Arial"
    // is stored as "Arial;0;0".
    list->SetField(list->GetHighestKey() + 1, CStringW::FromStdUtf8(family + suffix));
  }
  output = *list;
  return output.GetHighestKey();
}

int EnumAllFonts(ContCampo& output) { return EnumFonts(output, CStringW()); }

// Splits at the first two semicolons: "Arial;0;34" gives the name "Arial" and the numbers 0 and
// 34. A missing number becomes 0, and an entry without a semicolon is all name.
CStringW ParseFontEntry(const CStringWBase& entry, int& charSet, int& pitchAndFamily) {
  std::u16string_view text = entry.View();
  size_t first = text.find(u';');
  size_t second = first == std::u16string_view::npos ? first : text.find(u';', first + 1);
  auto number = [&](size_t from, size_t to) {
    int value = 0;
    if (from == std::u16string_view::npos) return value;
    std::u16string_view part = text.substr(from, to == std::u16string_view::npos ? to : to - from);
    for (char16_t unit : part) {
      // Stops at the first unit that is not a digit, so "12x" gives 12. Testing the size before
      // adding a digit keeps the result at 1000009 or less, within an int.
      if (unit < u'0' || unit > u'9' || value > 100000) break;
      value = value * 10 + (unit - u'0');
    }
    return value;
  };
  charSet = first == std::u16string_view::npos ? 0 : number(first + 1, second);
  pitchAndFamily = second == std::u16string_view::npos ? 0 : number(second + 1, std::u16string_view::npos);
  return CStringW(std::u16string(text.substr(0, first)).c_str());
}

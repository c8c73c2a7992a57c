/*
 * Packs a font size and the bold and italic marks into one integer. The size is held in tenths of
 * a point, and 80, 100, 120 and 140 are the only ones accepted; 0 stands for no size. Normalising
 * and merging take a code apart with the small readers and rebuild it through MakeTextStyle, so an
 * unknown size never survives them. BuildTextStyleList offers the same codes as choices with their
 * texts.
 */
#include "foundation/TextStyleFlags.h"

#include "foundation/BaseStringIds.h"
#include "foundation/ContCampo.h"
#include "foundation/ListaContCampo.h"

namespace {

constexpr int32_t kAttributeBits = TextStyleBoldBit | TextStyleItalicBit;

constexpr unsigned kStrBold = 3622;
constexpr unsigned kStrItalic = 3623;
constexpr unsigned kStrDefaultStyle = 3624;

bool IsValidSize(int size) { return size == 80 || size == 100 || size == 120 || size == 140; }

}  // namespace

int32_t MakeTextStyle(int sizeTenths, bool bold, bool italic) {
  int32_t code = IsValidSize(sizeTenths) ? sizeTenths : 0;
  if (bold) code |= TextStyleBoldBit;
  if (italic) code |= TextStyleItalicBit;
  return code;
}

int32_t NormaliseTextStyle(int32_t code) {
  return MakeTextStyle(TextStyleSize(code), IsTextStyleBold(code), IsTextStyleItalic(code));
}

int32_t MergeTextStyle(int32_t a, int32_t b) {
  // The size of a wins and b only fills a gap, while the marks are united: 120 merged with bold 80
  // gives bold 120.
  const int size = TextStyleSize(a) != 0 ? TextStyleSize(a) : TextStyleSize(b);
  return MakeTextStyle(size, IsTextStyleBold(a) || IsTextStyleBold(b), IsTextStyleItalic(a) || IsTextStyleItalic(b));
}

int TextStyleSize(int32_t code) {
  // Only the two mark bits are masked out, so any other stray bit stays in the size and turns it
  // into 0.
  const int32_t size = code & ~kAttributeBits;
  return IsValidSize(size) ? size : 0;
}

int TextStylePointSize(int32_t code) {
  switch (TextStyleSize(code)) {
    case 80: return 8;
    case 120: return 12;
    case 140: return 14;
    // Covers 100 as well as a code without a valid size.
    default: return 10;
  }
}

bool IsTextStyleBold(int32_t code) { return (code & TextStyleBoldBit) != 0; }
bool IsTextStyleItalic(int32_t code) { return (code & TextStyleItalicBit) != 0; }

CStringW TextStyleToText(int32_t code) {
  if (code == 0) return CStringW();
  CStringW text = CStringW::FromAscii("s");
  CStringW size;
  // Tenths become whole points: 120 with both marks gives "s12bi".
  size.SetInt(TextStyleSize(code) / 10, true);
  text.Append(size);
  if (IsTextStyleBold(code)) text.AppendChar(u'b');
  if (IsTextStyleItalic(code)) text.AppendChar(u'i');
  return text;
}

void BuildTextStyleList(ListaContCampo& output, bool withDefault) {
  output.Clear();
  if (withDefault) {
    ContCampo item;
    // This entry gets a text but no key, unlike the styles below.
    item.SetField(ListaContCampo::kChoiceText, GetResString(kStrDefaultStyle));
    output.Append(item);
  }
  const CStringW bold = GetResString(kStrBold);
  const CStringW italic = GetResString(kStrItalic);
  const CStringW space = CStringW::FromAscii(" ");
  const int sizes[] = {80, 100, 120, 140};
  for (int i = 0; i < 4; ++i) {
    // The size labels have consecutive ids in the order of the sizes array, so both must be
    // changed together.
    const CStringW label = GetResString(StringIds::kFontSizeFirst + static_cast<unsigned>(i));
    const struct {
      int32_t code;
      CStringW text;
    } entries[] = {
        {MakeTextStyle(sizes[i], false, false), label},
        {MakeTextStyle(sizes[i], true, false), label + space + bold},
        {MakeTextStyle(sizes[i], false, true), label + space + italic},
        {MakeTextStyle(sizes[i], true, true), label + space + bold + space + italic},
    };
    for (const auto& entry : entries) {
      ContCampo item;
      item.SetFieldInt(ListaContCampo::kChoiceKey, entry.code);
      item.SetField(ListaContCampo::kChoiceText, entry.text);
      output.Append(item);
    }
  }
}

int FontHeightForDpi(int points, int pixelsPerInch, int zoom) {
  double size = points;
  if (zoom > 0) size = static_cast<double>(zoom) * points / 100.0;
  if (pixelsPerInch <= 0) return points;
  // Negative as in a Windows font height, where the sign asks for character height rather than
  // cell height. The cast cuts towards zero: 10 points at 96 pixels per inch are 13.33 and give
  // -13; with a zoom of 150 they give -20.
  return -static_cast<int>(pixelsPerInch * size / 72.0);
}

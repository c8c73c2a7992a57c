#pragma once
// The text style of rows, cells and report lines: one int holding a size and
// the bold and italic bits.
//
//   size part (the value without 0x400 and 0x800): 80, 100, 120 or 140 =
//   8, 10, 12 or 14 points in tenths; any other value = the default size
//   (10 points)
//   0x400 bold, 0x800 italic
//
// 0 is the default style. The functions keep only the valid parts of a code:
// an invalid size counts as the default size, other bits are dropped.
// The fonts of the styles are made by the window layer (StyleFontCache).
//
// Errors: nothing fails; every code gives an answer.

#include <cstdint>

#include "foundation/CStringW.h"

class ListaContCampo;

using TextStyleFlags = int32_t;

constexpr int32_t TextStyleBoldBit = 0x400;
constexpr int32_t TextStyleItalicBit = 0x800;

// The code of a size in tenths of a point (80, 100, 120, 140; any other
// size gives the default size 0) and the two attributes.
int32_t MakeTextStyle(int sizeTenths, bool bold, bool italic);
// The code with only a valid size and the two bits.
int32_t NormaliseTextStyle(int32_t code);
// The size of a, or of b when a has none; bold or italic when either has it.
int32_t MergeTextStyle(int32_t a, int32_t b);
// 80, 100, 120, 140, or 0 for the default size.
int TextStyleSize(int32_t code);
// 8, 12 or 14 for those sizes, else 10.
int TextStylePointSize(int32_t code);
bool IsTextStyleBold(int32_t code);
bool IsTextStyleItalic(int32_t code);
// "s" and the size in points (s0 for the default size), then "b" when bold
// and "i" when italic; empty for code 0. The form of the rows' XML export.
CStringW TextStyleToText(int32_t code);
// The choices of a style list: field 1 the code, field 3 the label. With the
// flag first the default style (text 3624, no field 1); then per size 8, 10,
// 12, 14 points the plain, bold, italic and bold italic styles.
void BuildTextStyleList(ListaContCampo& output, bool withDefault);
// The logical font height of a size in points on a device of that vertical
// resolution (pixels per inch) at that zoom (percent; 0 or less: none):
// -(dpi * points * zoom / 100 / 72), truncated toward zero; the points
// themselves when the resolution is 0 or less.
int FontHeightForDpi(int points, int pixelsPerInch, int zoom);

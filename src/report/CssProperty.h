#pragma once
// The numbered properties of the report engine's CSS dialect.
//
// A property is an id from 1 to 64; 0 means no property. Names compare exactly
// and case-sensitively. Note "hanging_ident" (with an underscore): style sheets
// written by the program use that spelling.

#include <string_view>

namespace Report {

namespace CssProp {
constexpr int None = 0;
constexpr int Font = 1;
constexpr int FontFamily = 2;
constexpr int FontSize = 3;
constexpr int FontStyle = 4;
constexpr int FontWeight = 5;
constexpr int Margin = 6;
constexpr int MarginTop = 7;
constexpr int MarginBottom = 8;
constexpr int MarginLeft = 9;
constexpr int MarginRight = 10;
constexpr int Padding = 11;
constexpr int PaddingTop = 12;
constexpr int PaddingBottom = 13;
constexpr int PaddingLeft = 14;
constexpr int PaddingRight = 15;
constexpr int HangingIdent = 16;
constexpr int TextAlign = 17;
constexpr int TextDecoration = 18;
constexpr int TextEllipsis = 19;
constexpr int VerticalAlign = 20;
constexpr int Color = 21;
constexpr int BackgroundColor = 22;
constexpr int Border = 23;
constexpr int BorderTop = 24;
constexpr int BorderTopStyle = 25;
constexpr int BorderTopColor = 26;
constexpr int BorderTopWidth = 27;
constexpr int BorderBottom = 28;
constexpr int BorderBottomStyle = 29;
constexpr int BorderBottomColor = 30;
constexpr int BorderBottomWidth = 31;
constexpr int BorderLeft = 32;
constexpr int BorderLeftStyle = 33;
constexpr int BorderLeftColor = 34;
constexpr int BorderLeftWidth = 35;
constexpr int BorderRight = 36;
constexpr int BorderRightStyle = 37;
constexpr int BorderRightColor = 38;
constexpr int BorderRightWidth = 39;
constexpr int Display = 40;
constexpr int Overflow = 41;
constexpr int OverflowShrinkMax = 42;
constexpr int Float = 43;
constexpr int Width = 44;
constexpr int MaxWidth = 45;
constexpr int MinWidth = 46;
constexpr int FlexibleWidth = 47;
constexpr int WidthSym = 48;
constexpr int LayoutSym = 49;
constexpr int Height = 50;
constexpr int PageBreakAfter = 51;
constexpr int ColumnBreakAfter = 52;
constexpr int LineBreakAfter = 53;
constexpr int PageBreakBefore = 54;
constexpr int ColumnBreakBefore = 55;
constexpr int LineBreakBefore = 56;
constexpr int PageBreakInside = 57;
constexpr int LineBreakInside = 58;
constexpr int Size = 59;
constexpr int Content = 60;
constexpr int MoveTo = 61;
constexpr int CopyTo = 62;
constexpr int ClearContent = 63;
constexpr int PageClasses = 64;
constexpr int Last = 64;
}  // namespace CssProp

// The name of a property id; null for any id outside 1..64.
const char16_t* CssPropertyName(int id);
// The id of a property name (exact, case-sensitive); 0 for an unknown name.
int CssPropertyId(std::u16string_view name);
int CssPropertyId(const char16_t* name);

}  // namespace Report

/*
 * Draws the boxes of the grid and its tab strips on a device context, and measures how many lines
 * a wrapped text needs. Painting goes through CellaBase::Paint, which draws the frame first and
 * then the content, each supplied by the derived painter. The caller fills in the rectangle, text
 * and flags before each call, because a painter keeps its fields from one box to the next and some
 * calls change or use up the text. Data cells turn their text into its display form before
 * measuring or drawing, so both work on the same characters. Colours, pens and fonts come from the
 * shared resources or the system colours.
 */
#include "grid/ui/CellaBase.h"

#include "grid/BDTGrid.h"
#include "platform/owl/SystemMetrics.h"
#include "platform/owl/TBrush.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TFont.h"
#include "platform/owl/TPen.h"
#include "shell/AppGlobals.h"
#include "shell/ui/StyleFontCache.h"
#include "shell/ui/UiResources.h"

CStringW TruncateWithEllipsis(OWL::TDC& dc, const CStringW& text, int left, int right) {
  DcTextMeasure measure(dc);
  return TruncateWithEllipsis(measure, text, left, right);
}

// --- CellaBase ---

void CellaBase::Paint(OWL::TDC& dc) {
  // The frame comes first because some frames fill the whole rectangle and would cover a text
  // drawn before them.
  if (drawFrame) PaintFrame(dc);
  PaintContent(dc);
}

// Cuts the next line off the member text, so repeated calls walk through a wrapped text. The
// leading :: picks the free function; without it the name would resolve to this method.
bool CellaBase::TakeLine(CStringW& line, OWL::TDC& dc) {
  DcTextMeasure measure(dc);
  return ::TakeLine(text, line, rect.left, rect.right, measure);
}

int CellaBase::Measure(OWL::TDC& dc) {
  DcTextMeasure measure(dc);
  const int lines = CountWrappedLines(text, rect.left, rect.right, measure);
  // The text is gone afterwards; a painter that measures and then paints the same cell needs its
  // text set again.
  text.Empty();
  return lines;
}

void CellaBase::DrawAlignedLine(const CStringW& text, int y, OWL::TDC& dc) {
  // The one place that draws the text of a data cell: a number, amount,
  // date or time that does not fit is marked "###", never cut.
  DcTextMeasure measure(dc);
  const bool wholeOnly = dataType.IsShownWholeOrNot();
  const CStringW line = CellLineShown(measure, text, rect.left, rect.right, wholeOnly);
  // The device places a right-aligned or centred text itself (AlignedLineX
  // with the text's width), which spares measuring it twice.
  unsigned align = TA_LEFT;
  // With a width of 0 this is the anchor point for the alignment set below: the left side, the
  // right side or the middle of the rectangle. The x and the TA_ flag must agree, or the text
  // lands beside its place.
  int x = AlignedLineX(alignment, rect.left, rect.right, 0);
  if (alignment == 1) {
    align = TA_RIGHT;
  } else if (alignment == 2) {
    align = TA_CENTER;
  } else if (alignment != 0) {
    align = TA_LEFT;
  }
  const unsigned previous = dc.SetTextAlign(align | TA_TOP);
  OWL::TRect shown = rect;
  // Only the clipping area grows, and only to the right; a textRight of 0 or one inside the cell
  // changes nothing.
  if (textRight > shown.right) shown.right = textRight;
  dc.ExtTextOut(x, y, ETO_CLIPPED, &shown, line);
  dc.SetTextAlign(previous);
}

// --- CellaNormale ---

CellaNormale::CellaNormale(BDTGrid* grid) : CellaBaseWin(grid) { drawFrame = true; }

// Replaces the text itself, and leaves it as it stands when the data type reports no display form.
void CellaNormale::FormatForDisplay() {
  CStringW shown;
  if (dataType.FormatForDisplay(text, format, language, shown)) text = shown;
}

// The font must be selected before the base class measures, since the line breaks depend on its
// character widths. RestoreFont then takes it off the device again.
int CellaNormale::Measure(OWL::TDC& dc) {
  FormatForDisplay();
  StyleFont* font = GetStyleFont(style);
  if (font != nullptr && font->GetFont() != nullptr) dc.SelectObject(*font->GetFont());
  const int lines = CellaBase::Measure(dc);
  dc.RestoreFont();
  return lines;
}

void CellaNormale::PaintFrame(OWL::TDC& dc) {
  UiResources* resources = GetUiResources();
  if (resources == nullptr) return;
  dc.SelectObject(resources->GetPen(UiResources::kPenShadow));
  // LineTo leaves out its end point, so the vertical line below runs to rect.top - 1 in order to
  // include the top pixel. Each cell draws just its bottom and right lines; its other two sides
  // are left to the neighbours.
  dc.MoveTo(rect.left, rect.bottom - 1);
  dc.LineTo(rect.right, rect.bottom - 1);
  if (noRightLine) return;
  dc.MoveTo(rect.right - 1, rect.bottom - 1);
  dc.LineTo(rect.right - 1, rect.top - 1);
}

void CellaNormale::PaintContent(OWL::TDC& dc) {
  UiResources* resources = GetUiResources();
  // Drawn ahead of the check for an empty text, so a page break also shows across empty cells.
  if (pageBreak && resources != nullptr) {
    dc.SelectObject(resources->GetPen(UiResources::kPenDottedShadow));
    dc.MoveTo(rect.left, rect.top);
    dc.LineTo(rect.right, rect.top);
  }
  if (text.IsEmpty()) return;
  StyleFont* font = GetStyleFont(style);
  if (font != nullptr) {
    lineHeight = font->GetLineHeight();
    // A painter serves many cells in a row, so the font is selected only when it differs from the
    // one this painter selected last.
    if (font->GetFont() != nullptr && font->GetFont() != m_selectedFont) {
      dc.SelectObject(*font->GetFont());
      m_selectedFont = font->GetFont();
    }
  }
  FormatForDisplay();
  OWL::TColor color = resources != nullptr ? resources->GetWindowTextColor() : OWL::TColor::Black;
  // Tests the display form, which FormatForDisplay has just put into text, so the colour depends
  // on a minus as its first character.
  if (dataType.IsNumeric() && text.GetLength() > 0 && text.GetAt(0) == u'-') {
    color = resources != nullptr ? resources->GetMarkerColor() : OWL::TColor(255, 0, 0);
  }
  const OWL::TColor previous = dc.SetTextColor(color);
  dc.SetBkMode(TRANSPARENT);
  // TakeLine uses up the text line by line, and the loop ends at lineCount or when no line is
  // left. With rect.top 100 and lineHeight 15 the lines start at 102, 117 and 132.
  if (wordWrap && lineCount > 1) {
    CStringW line;
    for (int i = 0; i < lineCount; ++i) {
      if (!TakeLine(line, dc)) break;
      DrawAlignedLine(line, rect.top + 2 + i * lineHeight, dc);
    }
  } else {
    DrawAlignedLine(text, rect.top + 2, dc);
  }
  dc.SetTextColor(previous);
}

// --- CellaTitolo ---

CellaTitolo::CellaTitolo(BDTGrid* grid) : CellaBaseWin(grid) {
  alignment = 2;
  verticalMode = 2;
  drawFrame = true;
}

OWL::TColor SelectionShade() { return OWL::TColor(204, 224, 255); }

void CellaTitolo::PaintFrame(OWL::TDC& dc) {
  UiResources* resources = GetUiResources();
  if (resources == nullptr) return;
  if (selected) {
    dc.FillSolidRect(rect, SelectionShade());
  } else {
    dc.FillRect(rect, resources->GetFaceBrush());
  }
  // The lines go on after the fill, which would otherwise paint over them.
  dc.SelectObject(resources->GetPen(UiResources::kPenShadow));
  if (topLine) {
    dc.MoveTo(rect.left, rect.top);
    dc.LineTo(rect.right, rect.top);
  }
  if (bottomLine) {
    dc.MoveTo(rect.left, rect.bottom - 1);
    dc.LineTo(rect.right, rect.bottom - 1);
  }
  if (leftLine) {
    dc.MoveTo(rect.left, rect.bottom - 2);
    dc.LineTo(rect.left, rect.top);
  }
  dc.MoveTo(rect.right - 1, rect.bottom - 1);
  dc.LineTo(rect.right - 1, rect.top - 1);
  const OWL::TPen highlight(OWL::GetSysColor(COLOR_BTNHIGHLIGHT), 1, PS_SOLID);
  dc.SelectObject(highlight);
  if (highlightSide == 0) {
    dc.MoveTo(rect.left, rect.bottom - 2);
    dc.LineTo(rect.left, rect.top);
  } else if (highlightSide == 1) {
    dc.MoveTo(rect.left, rect.top);
    dc.LineTo(rect.right - 2, rect.top);
  }
  // The highlight pen is a local object, so it has to leave the device before it is destroyed at
  // the end of the method.
  dc.RestorePen();
}

void CellaTitolo::PaintContent(OWL::TDC& dc) {
  if (text.IsEmpty()) return;
  UiResources* resources = GetUiResources();
  OWL::TRect box = rect;
  // The margins are taken only from a box larger than 4 pixels, so a very narrow column or low row
  // does not end up with an inverted rectangle.
  if (box.Width() > 4) {
    box.left += 2;
    box.right -= 2;
  }
  if (box.Height() > 4) box.top += 2;
  OWL::TColor color = OWL::GetSysColor(COLOR_BTNTEXT);
  // The first flag that applies wins: an error hides a message, and a message hides the grey of a
  // protected header.
  if (error) {
    color = OWL::TColor(255, 0, 0);
  } else if (message) {
    color = OWL::TColor(255, 255, 0);
  } else if (isProtected) {
    color = OWL::GetSysColor(COLOR_GRAYTEXT);
  }
  const OWL::TColor previous = dc.SetTextColor(color);
  if (resources != nullptr) {
    const OWL::TFont* font =
        resources->GetFont(underline ? UiResources::kFont9Underline : UiResources::kFont9Normal);
    if (font != nullptr) dc.SelectObject(*font);
  }
  dc.SetBkMode(TRANSPARENT);
  unsigned flags = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX;
  if (verticalMode == 0) {
    flags |= DT_TOP;
  } else if (verticalMode == 2) {
    // Centred as a block: the text's height first, then placed in the middle.
    OWL::TRect measured = box;
    const int height = dc.DrawText(text, -1, measured, flags | DT_CALCRECT);
    // A box 28 high with a text 16 high moves its top down by 6. A text taller than the box gives
    // a negative difference, which the maximum turns into 0, so the text starts at the top and its
    // beginning stays visible.
    box.top += std::max(0, (box.Height() - height) / 2);
  } else {
    // DrawText honours DT_BOTTOM only together with DT_SINGLELINE.
    flags |= DT_BOTTOM | DT_SINGLELINE;
  }
  dc.DrawText(text, -1, box, flags);
  dc.SetTextColor(previous);
}

// --- Tabs ---

CellaListaDataUnit::CellaListaDataUnit(BDTGrid* grid) : CellaBaseWin(grid) {
  drawFrame = true;
  alignment = 2;
  ellipsis = true;
}

void CellaListaDataUnit::PaintFrame(OWL::TDC& dc) {
  // Only the current tab is filled here; for the others the background already on the device
  // stays.
  if (!notCurrent) dc.FillSolidRect(rect, OWL::GetSysColor(COLOR_ACTIVECAPTION));
  const OWL::TPen shadow(OWL::GetSysColor(COLOR_BTNSHADOW), 1, PS_SOLID);
  const OWL::TPen highlight(OWL::GetSysColor(COLOR_BTNHIGHLIGHT), 1, PS_SOLID);
  dc.SelectObject(shadow);
  dc.MoveTo(rect.left + 2, rect.bottom - 1);
  dc.LineTo(rect.right - 1, rect.bottom - 1);
  dc.LineTo(rect.right - 1, rect.top);
  dc.SelectObject(highlight);
  dc.MoveTo(rect.left + 2, rect.top);
  dc.LineTo(rect.right - 1, rect.top);
  dc.MoveTo(rect.left + 2, rect.bottom - 1);
  dc.LineTo(rect.left + 2, rect.top);
  dc.RestorePen();
}

void CellaListaDataUnit::PaintContent(OWL::TDC& dc) {
  if (text.IsEmpty()) return;
  UiResources* resources = GetUiResources();
  OWL::TRect box{rect.left + 4, rect.top + 2, rect.right - 3, rect.bottom + 3};
  const OWL::TColor previous =
      dc.SetTextColor(OWL::GetSysColor(notCurrent ? COLOR_BTNTEXT : COLOR_CAPTIONTEXT));
  if (resources != nullptr) {
    const OWL::TFont* font = resources->GetFont(notCurrent ? UiResources::kFont9Light : UiResources::kFont9Bold);
    if (font != nullptr) dc.SelectObject(*font);
  }
  // Shortened to the width of the box, with the font selected above, because the measuring uses
  // the device's current font.
  const CStringW shown = ellipsis ? TruncateWithEllipsis(dc, text, box.left, box.right) : text;
  dc.SetBkMode(TRANSPARENT);
  dc.DrawText(shown, -1, box, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  dc.SetTextColor(previous);
}

// Only the frame differs from a table tab; the text is drawn by the inherited PaintContent. Here
// both states are filled.
void CellaListaViste::PaintFrame(OWL::TDC& dc) {
  dc.FillSolidRect(rect, OWL::GetSysColor(notCurrent ? COLOR_BTNFACE : COLOR_ACTIVECAPTION));
  const OWL::TPen shadow(OWL::GetSysColor(COLOR_BTNSHADOW), 1, PS_SOLID);
  dc.SelectObject(shadow);
  dc.MoveTo(rect.left, rect.bottom - 1);
  dc.LineTo(rect.right - 1, rect.bottom - 1);
  dc.LineTo(rect.right - 1, rect.top);
  dc.LineTo(rect.left, rect.top);
  dc.RestorePen();
}

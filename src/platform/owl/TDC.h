#pragma once
// Device contexts: drawing on a window, an image in memory or a printer page.
//
// Coordinates are device units (pixels), origin at the top left. A device
// context starts with the defaults of the desktop's: black text on an opaque
// white background, text aligned at its top left, no font selected (a default
// font answers), a black one-pixel pen and a white brush. SelectObject keeps a
// copy of the font, pen or brush until another replaces it or RestoreFont,
// RestorePen, RestoreBrush restore the defaults; SaveDC and RestoreDC keep and
// bring back the whole state (objects, colours, modes, clipping).
//
// Rectangles exclude their right and bottom edges: FillRect {0, 0, 10, 5}
// fills pixels 0 to 9 and 0 to 4; Rectangle draws its outline inside that
// area. LineTo draws up to the point, without the point itself.
//
// Kinds: TPaintDC (inside TWindow::Paint, clipped to the invalid region),
// TClientDC (a window's client area at any time: it draws on the window's
// surface, which the next paint of that place overwrites), TMemoryDC (a
// TBitmap), TScreenDC (measuring on the screen's resolution), TPrintDC (the
// pages of a TPrinter), TTextCheckDC (nowhere: notes the texts the toolkit
// shapes and draws).
//
// Errors: drawing on a context without a surface does nothing; measuring
// answers from the screen's resolution.

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/CStringW.h"
#include "platform/sys/Geometry.h"
#include "platform/sys/TColor.h"

namespace OWL {

class TBitmap;
class TBrush;
class TDCPrivate;
class TFont;
class TPen;
class TPrinter;
class TWindow;

// Text metrics of the selected font, in device units.
struct TTextMetrics {
  int tmHeight = 0;  // ascent + descent
  int tmAscent = 0;
  int tmDescent = 0;
  int tmInternalLeading = 0;
  int tmExternalLeading = 0;
  int tmAveCharWidth = 0;
  int tmMaxCharWidth = 0;
  int tmWeight = 0;
  bool tmItalic = false;
};

class TDC {
 public:
  virtual ~TDC();
  TDC(const TDC&) = delete;
  TDC& operator=(const TDC&) = delete;

  // --- Objects ---
  void SelectObject(const TFont& font);
  void SelectObject(const TPen& pen);
  void SelectObject(const TBrush& brush);
  void RestoreFont();
  void RestorePen();
  void RestoreBrush();
  void RestoreObjects();
  // SaveDC answers a level for RestoreDC (-1: the last saved); 0 on failure.
  int SaveDC();
  bool RestoreDC(int savedLevel = -1);

  // --- Colours and modes ---
  TColor SetTextColor(const TColor& color);  // answer the previous colour
  TColor GetTextColor() const;
  TColor SetBkColor(const TColor& color);
  TColor GetBkColor() const;
  int SetBkMode(int mode);  // TRANSPARENT or OPAQUE
  int GetBkMode() const;
  unsigned SetTextAlign(unsigned flags);  // TA_ flags
  unsigned GetTextAlign() const;

  // --- Text ---
  bool TextOut(int x, int y, const CStringWBase& text, int count = -1);
  // With ETO_OPAQUE the rectangle is filled with the background colour; with
  // ETO_CLIPPED the text is clipped to it.
  bool ExtTextOut(int x, int y, unsigned options, const TRect* rect, const CStringWBase& text, int count = -1);
  // Text in a rectangle with DT_ flags; answers the height of the text. With
  // DT_CALCRECT nothing is drawn and the rectangle is set to the text's extent.
  int DrawText(const CStringWBase& text, int count, TRect& rect, unsigned format);
  TSize GetTextExtent(const CStringWBase& text, int count = -1) const;
  bool GetTextMetrics(TTextMetrics& metrics) const;

  // --- Lines and shapes ---
  TPoint MoveTo(int x, int y);  // answers the previous position
  TPoint MoveTo(const TPoint& point) { return MoveTo(point.x, point.y); }
  bool LineTo(int x, int y);
  bool LineTo(const TPoint& point) { return LineTo(point.x, point.y); }
  TPoint GetCurrentPosition() const;
  bool Rectangle(const TRect& rect);
  // The same with corners rounded by an ellipse of the given width and
  // height; the corner pixels outside the ellipse stay as they were.
  bool RoundRect(const TRect& rect, int cornerWidth, int cornerHeight);
  bool Ellipse(const TRect& rect);
  bool FillRect(const TRect& rect, const TBrush& brush);
  bool FillSolidRect(const TRect& rect, const TColor& color);
  // A one-pixel frame with the brush.
  bool FrameRect(const TRect& rect, const TBrush& brush);
  // Inverts the colours of the rectangle's pixels.
  bool InvertRect(const TRect& rect);
  // The 3-D edges (EDGE_ kinds, BF_ sides) in the system's button colours.
  bool DrawEdge(const TRect& rect, unsigned edge, unsigned flags);
  bool SetPixel(int x, int y, const TColor& color);
  TColor GetPixel(int x, int y) const;

  // --- Clipping ---
  // Limits drawing to the rectangle within the current clip area.
  int IntersectClipRect(const TRect& rect);
  int ExcludeClipRect(const TRect& rect);
  // Null: back to the whole surface (the invalid region of a paint).
  int SelectClipRgn(const TRect* rect);
  // The bounding box of the clip area.
  TRect GetClipBox() const;

  // --- Bitmaps ---
  // Copies a part of another context's surface (a memory or client context).
  bool BitBlt(int x, int y, int width, int height, const TDC& source, int sourceX, int sourceY,
              uint32_t rop = 0x00CC0020);
  bool StretchBlt(int x, int y, int width, int height, const TDC& source, int sourceX, int sourceY,
                  int sourceWidth, int sourceHeight, uint32_t rop = 0x00CC0020);
  // Draws a bitmap at its size.
  bool DrawBitmap(int x, int y, const TBitmap& bitmap);

  // --- Device ---
  int GetDeviceCaps(int index) const;
  // Whether drawing reaches a surface.
  bool IsValid() const;

  TDCPrivate* D() const { return d.get(); }

 protected:
  explicit TDC(std::unique_ptr<TDCPrivate> impl);

 private:
  std::unique_ptr<TDCPrivate> d;
};

// The device context of TWindow::Paint, made by the window.
class TPaintDC : public TDC {
 public:
  explicit TPaintDC(std::unique_ptr<TDCPrivate> impl);
};

class TClientDC : public TDC {
 public:
  explicit TClientDC(TWindow& window);
  ~TClientDC() override;
};

class TMemoryDC : public TDC {
 public:
  // Draws on the bitmap (which must outlive the context).
  explicit TMemoryDC(TBitmap& bitmap);
  // Compatible with a context; draws nowhere until a bitmap is selected.
  explicit TMemoryDC(const TDC& compatible);
  TMemoryDC();
  void SelectObject(TBitmap& bitmap);
  using TDC::SelectObject;
  void RestoreBitmap();
};

class TScreenDC : public TDC {
 public:
  TScreenDC();
};

// A context that draws nowhere and notes every text drawn on it by the
// toolkit's own text drawing (its shaping and font fallback: TextOut,
// ExtTextOut, DrawText, a painter's drawText or drawStaticText), but not the
// glyphs a caller laid out itself and draws as glyph runs. A page drawn on
// it tells whether any of its texts went around the caller's own layout.
// Of the size and resolution given (device units, units per inch).
class TTextCheckDC : public TDC {
 public:
  TTextCheckDC(int width, int height, int dpiX, int dpiY);
  ~TTextCheckDC() override;
  // The texts the toolkit shaped and drew, in the order drawn.
  std::vector<CStringW> GetToolkitTexts() const;
  // The same with where each was drawn: the left edge of each character
  // and the right edge of the last (device units, edges[i] before the
  // character i), the baseline, and the part of the context the drawing let
  // through (the whole context when nothing clipped it).
  struct DrawnText {
    CStringW text;
    std::vector<double> edges;
    double baseline = 0;
    double clipLeft = 0;
    double clipRight = 0;
  };
  std::vector<DrawnText> GetDrawnTexts() const;
};

// The pages of a print job.
class TPrintDC : public TDC {
 public:
  explicit TPrintDC(TPrinter& printer);
  ~TPrintDC() override;
  // Answer a positive value on success, 0 or less on failure.
  int StartDoc(const CStringWBase& title);
  int StartPage();
  int EndPage();
  int EndDoc();
  int AbortDoc();
};

}  // namespace OWL

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Text alignment of TextOut.
constexpr unsigned TA_NOUPDATECP = 0;
constexpr unsigned TA_UPDATECP = 1;
constexpr unsigned TA_LEFT = 0;
constexpr unsigned TA_RIGHT = 2;
constexpr unsigned TA_CENTER = 6;
constexpr unsigned TA_TOP = 0;
constexpr unsigned TA_BOTTOM = 8;
constexpr unsigned TA_BASELINE = 24;

// ExtTextOut options.
constexpr unsigned ETO_OPAQUE = 0x0002;
constexpr unsigned ETO_CLIPPED = 0x0004;

// DrawText formats.
constexpr unsigned DT_TOP = 0x0000;
constexpr unsigned DT_LEFT = 0x0000;
constexpr unsigned DT_CENTER = 0x0001;
constexpr unsigned DT_RIGHT = 0x0002;
constexpr unsigned DT_VCENTER = 0x0004;
constexpr unsigned DT_BOTTOM = 0x0008;
constexpr unsigned DT_WORDBREAK = 0x0010;
constexpr unsigned DT_SINGLELINE = 0x0020;
constexpr unsigned DT_EXPANDTABS = 0x0040;
constexpr unsigned DT_NOCLIP = 0x0100;
constexpr unsigned DT_CALCRECT = 0x0400;
constexpr unsigned DT_NOPREFIX = 0x0800;
constexpr unsigned DT_PATH_ELLIPSIS = 0x4000;
constexpr unsigned DT_END_ELLIPSIS = 0x8000;
constexpr unsigned DT_WORD_ELLIPSIS = 0x40000;

// Raster operations of BitBlt.
constexpr uint32_t SRCCOPY = 0x00CC0020;
constexpr uint32_t SRCAND = 0x008800C6;
constexpr uint32_t SRCPAINT = 0x00EE0086;
constexpr uint32_t SRCINVERT = 0x00660046;
constexpr uint32_t DSTINVERT = 0x00550009;

// DrawEdge.
constexpr unsigned BDR_RAISEDOUTER = 0x0001;
constexpr unsigned BDR_SUNKENOUTER = 0x0002;
constexpr unsigned BDR_RAISEDINNER = 0x0004;
constexpr unsigned BDR_SUNKENINNER = 0x0008;
constexpr unsigned EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr unsigned EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr unsigned EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr unsigned EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr unsigned BF_LEFT = 0x0001;
constexpr unsigned BF_TOP = 0x0002;
constexpr unsigned BF_RIGHT = 0x0004;
constexpr unsigned BF_BOTTOM = 0x0008;
constexpr unsigned BF_RECT = 0x000F;

// Device capabilities.
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMCOLORS = 24;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int PHYSICALWIDTH = 110;
constexpr int PHYSICALHEIGHT = 111;
constexpr int PHYSICALOFFSETX = 112;
constexpr int PHYSICALOFFSETY = 113;

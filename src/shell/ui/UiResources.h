#pragma once
// The application-wide drawing resources: colours, pens, brushes, cursors
// and the fixed fonts of the program's windows.
//
// The fixed fonts take one face: the first installed family matching the
// program settings' interface font name, else matching the text font name,
// else the first installed family (empty when there is none), with the
// character set and pitch-and-family of that entry. Rebuild chooses again
// and makes everything anew (the main window calls it when the desktop's
// colours change).
//
// The application's object is made and deleted with the application-wide
// objects (foundation/AppGlobals.h, GetUiResources); TApplication installs
// its maker, which builds it on the screen at the settings' zoom.
//
// Errors: nothing fails.
// Threads: the user-interface thread.

#include <array>
#include <cstdint>
#include <memory>

#include "foundation/CStringW.h"
#include "platform/sys/TColor.h"

namespace OWL {
class TBrush;
class TCursor;
class TDC;
class TFont;
class TPen;
}  // namespace OWL

class UiResources {
 public:
  // The fixed fonts, in order.
  enum FontIndex {
    kFont10Normal = 0,   // 10 points, weight 400
    kFont9Normal = 1,    // 9 points, 400
    kFont9Underline = 2, // 9 points, 400, underlined
    kFont10Bold = 3,     // 10 points, 700
    kFont10Light = 4,    // 10 points, 300
    kFont9Light = 5,     // 9 points, 300
    kFont9Bold = 6,      // 9 points, 700
    kFont11Normal = 7,   // 11 points, 400
    kFontCount = 8
  };
  enum PenIndex {
    kPenBlack = 0,
    kPenWhite = 1,
    kPenShadow = 2,        // button shadow
    kPenDarkShadow = 3,    // dark 3-D shadow
    kPenDottedShadow = 4,  // dotted, button shadow
    kPenDottedShadow2 = 5, // dotted, button shadow
    kPenCount = 6
  };
  enum CursorIndex { kCursorIBeam = 0, kCursorArrow = 1, kCursorWait = 2, kCursorProgram = 3, kCursorCount = 4 };

  static constexpr unsigned kProgramCursorId = 3008;

  UiResources(OWL::TDC& dc, int zoom);
  ~UiResources();
  UiResources(const UiResources&) = delete;
  UiResources& operator=(const UiResources&) = delete;

  // A font of the face at that size for the device and zoom, with the
  // stored pitch-and-family and character set.
  std::unique_ptr<OWL::TFont> CreateFont(int points, int weight, bool italic, bool underline, OWL::TDC& dc,
                                         int zoom) const;
  void Rebuild(OWL::TDC& dc);

  int GetZoom() const { return m_zoom; }
  const CStringW& GetFaceName() const { return m_faceName; }
  int GetPitchAndFamily() const { return m_pitchAndFamily; }
  int GetCharSet() const { return m_charSet; }
  const OWL::TColor& GetWindowTextColor() const { return m_windowText; }
  const OWL::TColor& GetHighlightTextColor() const { return m_highlightText; }
  const OWL::TColor& GetMarkerColor() const { return m_marker; }
  const OWL::TPen& GetPen(PenIndex index) const { return *m_pens[index]; }
  const OWL::TBrush& GetFaceBrush() const { return *m_faceBrush; }
  const OWL::TBrush& GetWindowBrush() const { return *m_windowBrush; }
  const OWL::TCursor& GetCursor(CursorIndex index) const { return *m_cursors[index]; }
  // A fixed font; null when it could not be made.
  const OWL::TFont* GetFont(FontIndex index) const { return m_fonts[index].get(); }

 private:
  void ChooseFace();
  void Build(OWL::TDC& dc);

  int m_zoom = 100;
  CStringW m_faceName;
  int m_pitchAndFamily = 0;
  int m_charSet = 0;
  OWL::TColor m_windowText;
  OWL::TColor m_highlightText;
  OWL::TColor m_marker{255, 0, 0};
  std::array<std::unique_ptr<OWL::TPen>, kPenCount> m_pens;
  std::unique_ptr<OWL::TBrush> m_faceBrush;
  std::unique_ptr<OWL::TBrush> m_windowBrush;
  std::array<std::unique_ptr<OWL::TCursor>, kCursorCount> m_cursors;
  std::array<std::unique_ptr<OWL::TFont>, kFontCount> m_fonts;
};

// Installs the makers of the application's UiResources (on the screen, at the
// program settings' zoom) and StyleFontCache into the application-wide objects.
void InstallDrawingResourceMakers();
// Removes them (the slots stay empty at the next creation).
void RemoveDrawingResourceMakers();

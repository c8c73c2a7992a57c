/*
 * Makes and holds the drawing objects the program's windows share. ChooseFace picks a font family
 * from the settings and Build then makes colours, pens, brushes, cursors and fonts; the
 * constructor and Rebuild keep that order because the fonts use the chosen face. System colours
 * are read in Build, so a change in them shows after a Rebuild. The functions at the end register
 * how this object and the style font cache are made and deleted.
 */
#include "shell/ui/UiResources.h"

#include "shell/AppGlobals.h"
#include "foundation/ContCampo.h"
#include "foundation/SystemServices.h"
#include "shell/ui/StyleFontCache.h"
#include "platform/owl/SystemMetrics.h"
#include "platform/owl/TBrush.h"
#include "platform/owl/TCursor.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TFont.h"
#include "platform/owl/TPen.h"
#include "shell/ImpostazioniProgramma.h"

UiResources::UiResources(OWL::TDC& dc, int zoom) : m_zoom(zoom) {
  ChooseFace();
  Build(dc);
}

UiResources::~UiResources() = default;

void UiResources::ChooseFace() {
  // The program settings must exist by now, since the pointer is used at once.
  const ImpostazioniProgramma* settings = GetProgramSettings();
  ContCampo list;
  int count = EnumFonts(list, settings->GuiFontFace);
  if (count == 0) count = EnumFonts(list, settings->FontName);
  if (count == 0) count = EnumAllFonts(list);
  // Cleared first, so that a Rebuild that finds no font does not keep the face of the time before.
  m_faceName.Empty();
  m_charSet = 0;
  m_pitchAndFamily = 0;
  if (count > 0) {
    int charSet = 0;
    int pitchAndFamily = 0;
    // Name, character set and pitch are taken from the same entry, so they belong together when
    // CreateFont passes them on.
    m_faceName = ParseFontEntry(list.GetField(1), charSet, pitchAndFamily);
    m_charSet = charSet;
    m_pitchAndFamily = pitchAndFamily;
  }
}

void UiResources::Build(OWL::TDC& dc) {
  using OWL::GetSysColor;
  m_windowText = GetSysColor(COLOR_WINDOWTEXT);
  m_highlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
  m_marker = OWL::TColor(255, 0, 0);
  const OWL::TColor shadow = GetSysColor(COLOR_BTNSHADOW);
  m_pens[kPenBlack] = std::make_unique<OWL::TPen>(OWL::TColor::Black, 1, PS_SOLID);
  m_pens[kPenWhite] = std::make_unique<OWL::TPen>(OWL::TColor::White, 1, PS_SOLID);
  m_pens[kPenShadow] = std::make_unique<OWL::TPen>(shadow, 1, PS_SOLID);
  m_pens[kPenDarkShadow] = std::make_unique<OWL::TPen>(GetSysColor(COLOR_3DDKSHADOW), 1, PS_SOLID);
  m_pens[kPenDottedShadow] = std::make_unique<OWL::TPen>(shadow, 1, PS_DOT);
  m_pens[kPenDottedShadow2] = std::make_unique<OWL::TPen>(shadow, 1, PS_DOT);
  m_faceBrush = std::make_unique<OWL::TBrush>(GetSysColor(COLOR_BTNFACE));
  m_windowBrush = std::make_unique<OWL::TBrush>(GetSysColor(COLOR_WINDOW));
  m_cursors[kCursorIBeam] = std::make_unique<OWL::TCursor>(IDC_IBEAM);
  m_cursors[kCursorArrow] = std::make_unique<OWL::TCursor>(IDC_ARROW);
  m_cursors[kCursorWait] = std::make_unique<OWL::TCursor>(IDC_WAIT);
  m_cursors[kCursorProgram] = std::make_unique<OWL::TCursor>(nullptr, kProgramCursorId);
  // The rows must stay in the order of FontIndex, because row i becomes m_fonts[i]: kFont9Bold is
  // 6, and row 6 holds 9 points in bold.
  const struct {
    int points;
    int weight;
    bool underline;
  } fonts[kFontCount] = {{10, FW_NORMAL, false}, {9, FW_NORMAL, false}, {9, FW_NORMAL, true},
                         {10, FW_BOLD, false},   {10, FW_LIGHT, false}, {9, FW_LIGHT, false},
                         {9, FW_BOLD, false},    {11, FW_NORMAL, false}};
  for (int i = 0; i < kFontCount; ++i) {
    m_fonts[i] = CreateFont(fonts[i].points, fonts[i].weight, false, fonts[i].underline, dc, m_zoom);
  }
}

// The zoom is the caller's and not m_zoom, so a font can be made for another scale than that of
// the fixed ones.
std::unique_ptr<OWL::TFont> UiResources::CreateFont(int points, int weight, bool italic, bool underline,
                                                    OWL::TDC& dc, int zoom) const {
  return std::make_unique<OWL::TFont>(m_faceName, FontHeightForDc(points, dc, zoom), 0, 0, 0, weight,
                                      static_cast<uint8_t>(m_pitchAndFamily), italic, underline, false,
                                      static_cast<uint8_t>(m_charSet));
}

// Everything handed out by reference or pointer before, such as a pen or a font, is gone after
// this call and must be fetched again. The zoom stays as the constructor got it.
void UiResources::Rebuild(OWL::TDC& dc) {
  for (auto& font : m_fonts) font.reset();
  for (auto& cursor : m_cursors) cursor.reset();
  for (auto& pen : m_pens) pen.reset();
  m_faceBrush.reset();
  m_windowBrush.reset();
  ChooseFace();
  Build(dc);
}

namespace {

UiResources* MakeUiResources() {
  // The screen context is needed while the constructor works out the font heights; the object does
  // not keep it.
  OWL::TScreenDC dc;
  return new UiResources(dc, GetProgramSettings()->Zoom);
}

void DeleteUiResources(UiResources* resources) { delete resources; }

StyleFontCache* MakeStyleFontCache() { return new StyleFontCache(); }

void DeleteStyleFontCache(StyleFontCache* cache) { delete cache; }

}  // namespace

void InstallDrawingResourceMakers() {
  // Static, because Install is given their addresses and they have to outlive this call.
  // Installing again hands over the same two objects.
  static AppGlobalMaker<UiResources> resources{&MakeUiResources, &DeleteUiResources};
  static AppGlobalMaker<StyleFontCache> cache{&MakeStyleFontCache, &DeleteStyleFontCache};
  Installed<AppGlobalMaker<UiResources>>::Install(&resources);
  Installed<AppGlobalMaker<StyleFontCache>>::Install(&cache);
}

void RemoveDrawingResourceMakers() {
  Installed<AppGlobalMaker<UiResources>>::Install(nullptr);
  Installed<AppGlobalMaker<StyleFontCache>>::Install(nullptr);
}

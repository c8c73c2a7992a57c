/*
 * Reads a page size from text or from a paper number and reports it in points or millimetres.
 * Parse, the setters and the constructor store two raw side lengths plus orientation flags,
 * without ever swapping the sides. The getters apply the orientation when they are asked, so size
 * and orientation can be set in either order.
 */
#include "report/CssPageSize.h"

#include <algorithm>
#include <string_view>

#include "report/CssLength.h"
#include "report/StringTokenizer.h"

namespace Report {

namespace {

struct PaperSize {
  float width;
  float height;
};

// Indexed by paper number, from A5 (2) to ledger (9).
constexpr PaperSize kPapers[] = {
    {419.5276f, 595.2756f},   // A5
    {595.2756f, 841.8898f},   // A4
    {841.8898f, 1190.5511f},  // A3
    {498.8976f, 708.6614f},   // B5
    {708.6614f, 1000.6299f},  // B4
    {612, 792},               // letter
    {612, 1008},              // legal
    {792, 1224},              // ledger
};

struct PaperName {
  std::u16string_view name;
  int paper;
};

constexpr PaperName kPaperNames[] = {
    {u"A5", CssPageSize::PaperA5},         {u"A4", CssPageSize::PaperA4},
    {u"A3", CssPageSize::PaperA3},         {u"B5", CssPageSize::PaperB5},
    {u"B4", CssPageSize::PaperB4},         {u"letter", CssPageSize::PaperLetter},
    {u"legal", CssPageSize::PaperLegal},   {u"ledger", CssPageSize::PaperLedger},
};

// An inch is 25.4 mm and 72 points; the A4 width of 595.2756 points gives about 210 mm.
constexpr float kMmPerPoint = 25.4f / 72.0f;

}  // namespace

CssPageSize::CssPageSize(int paper, bool landscape) {
  Reset();
  SetPaper(paper);
  SetOrientation(landscape);
}

void CssPageSize::Reset() {
  CssBaseValue::Reset();
  m_paper = PaperAuto;
  m_width = 0;
  m_height = 0;
  m_landscape = false;
  m_portrait = false;
  m_set = true;
}

void CssPageSize::SetOrientation(bool landscape) {
  m_landscape = landscape;
  m_portrait = !landscape;
}

void CssPageSize::SetSize(float width, float height) {
  m_paper = PaperCustom;
  m_width = width;
  m_height = height;
}

void CssPageSize::SetSize(const FloatSize& size) { SetSize(size.width, size.height); }

void CssPageSize::SetPaper(int paper) {
  // Automatic (0) and custom (1) have no table entry and fall back to A4 as well, which keeps the
  // index below within 0 to 7.
  if (paper < PaperA5 || paper > PaperLedger) paper = PaperA4;
  m_paper = paper;
  m_width = kPapers[paper - PaperA5].width;
  m_height = kPapers[paper - PaperA5].height;
}

void CssPageSize::Parse(const char16_t* text) {
  Reset();
  StringTokenizer pieces(text, u' ', StringTokenizer::SkipEmpty);
  int lengths = 0;
  while (const char16_t* piece = pieces.Next()) {
    // Each piece is tried as a length first. "A4" fails there because its 'A' ends the number
    // before any digit, so it reaches the name lookup. "50%" is a length but not an absolute one,
    // so it ends up as an unknown piece.
    const CssLength length(piece);
    if (length.IsSet() && length.IsAbsolute()) {
      if (lengths == 0) {
        m_width = length.GetValue();
        m_height = 0;
        m_paper = PaperCustom;
      } else if (lengths == 1) {
        m_height = length.GetValue();
        m_paper = PaperCustom;
      }
      // Counted even past the second, so a third length changes neither side.
      ++lengths;
      continue;
    }
    const std::u16string_view p(piece);
    const auto named = std::find_if(std::begin(kPaperNames), std::end(kPaperNames),
                                    [p](const PaperName& n) { return n.name == p; });
    if (named != std::end(kPaperNames)) {
      SetPaper(named->paper);
    } else if (p == u"auto") {
      SetPaper(PaperA4);
      // Must follow SetPaper, which has just stored A4 as the paper: the page keeps A4
      // measurements but still reports itself as automatic.
      m_paper = PaperAuto;
    } else if (p == u"portrait") {
      SetOrientation(false);
    } else if (p == u"landscape") {
      SetOrientation(true);
    } else {
      m_set = false;
    }
  }
}

float CssPageSize::GetWidth() const {
  // Landscape takes the longer side as the width, whatever order the sides were stored in: 200 by
  // 300 gives 300 in landscape and 200 otherwise.
  return m_landscape ? std::max(m_width, m_height) : std::min(m_width, m_height);
}

float CssPageSize::GetHeight() const {
  return m_landscape ? std::min(m_width, m_height) : std::max(m_width, m_height);
}

FloatSize CssPageSize::GetSize() const { return FloatSize(GetWidth(), GetHeight()); }

float CssPageSize::GetWidthMm() const { return GetWidth() * kMmPerPoint; }

float CssPageSize::GetHeightMm() const { return GetHeight() * kMmPerPoint; }

}  // namespace Report

// Glyph-id fonts and laid-out lines of the PDF device; see PdfGlyphFonts_p.h.

#include "report/PdfGlyphFonts_p.h"

#include <hpdf_consts.h>
#include <hpdf_doc.h>
#include <hpdf_objects.h>
#include <hpdf_pages.h>
#include <hpdf_streams.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "report/PdfContentOps_p.h"

namespace Report {

namespace {

HPDF_PageAttr Attr(HPDF_Page page) { return static_cast<HPDF_PageAttr>(page->attr); }

bool Ready(HPDF_Page page) {
  return page != nullptr && page->error != nullptr && page->error->error_no == HPDF_NOERROR &&
         Attr(page)->gmode == HPDF_GMODE_PAGE_DESCRIPTION;
}

void AppendHex4(std::string& out, unsigned value) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", value & 0xFFFF);
  out += buf;
}

// The text as a PDF text string in UTF-16 (big-endian, with its byte-order
// mark), written in hexadecimal; a lone surrogate becomes the replacement
// character.
std::string HexTextString(std::u16string_view text) {
  std::string out = "<FEFF";
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t unit = text[i];
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      AppendHex4(out, unit);
      AppendHex4(out, text[++i]);
      continue;
    }
    if (high || low) unit = 0xFFFD;
    AppendHex4(out, unit);
  }
  return out + ">";
}

void AppendReal(std::string& out, float value) {
  char buf[32];
  out.append(buf, size_t(PdfAppendReal(buf, value) - buf));
}

// The letter at the cluster's start (a surrogate pair joined).
char32_t LetterAt(std::u16string_view text, size_t at) {
  if (at >= text.size()) return 0;
  const char16_t unit = text[at];
  if (unit >= 0xD800 && unit <= 0xDBFF && at + 1 < text.size() && text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF)
    return 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[at + 1]) - 0xDC00);
  return unit;
}

// The cluster starts with a letter of the left-to-right direction (Latin,
// not a digit or a blank), or of the right-to-left one.
bool LeftToRight(std::u16string_view text, size_t at) {
  return u_charDirection(UChar32(LetterAt(text, at))) == U_LEFT_TO_RIGHT;
}
bool RightToLeft(std::u16string_view text, size_t at) {
  const UCharDirection direction = u_charDirection(UChar32(LetterAt(text, at)));
  return direction == U_RIGHT_TO_LEFT || direction == U_RIGHT_TO_LEFT_ARABIC;
}

// The direction marks that make poppler's readers (pdftotext, Evince,
// Okular) read a line of both directions in the order of the text. Such a
// reader orders the letters of a line by their places and then, on a page
// with more right-to-left letters, takes the line from the right in
// stretches: one of right-to-left letters with the blanks and signs among
// them, read backwards, then one of left-to-right letters and digits with
// the blanks and signs on its left, read forwards (on a page with more
// left-to-right letters the same from the left). A blank or a bracket that
// comes after a number in a right-to-left text (drawn on the number's left)
// would so be read before the number, and one after a right-to-left word
// in a left-to-right text before that word. A mark of the line's direction
// between that sign and the stretch ends the stretch where the text's own
// run ends: the right-to-left mark on the right of the sign that is drawn
// left of a left-to-right run of a right-to-left line, the left-to-right
// mark on the left of the sign that is drawn right of a right-to-left run of
// a left-to-right line. Each mark goes with the sign's own letters into the
// sign's marked-content span (a reader that takes the span's letters in the
// order they are written finds it after the run, where it changes nothing),
// so the glyphs and their places stay as they are. The map holds, for the
// first code unit of each such sign's cluster, the mark and whether it
// comes after the sign's letters.
std::map<uint32_t, std::pair<char16_t, bool>> ReadingOrderMarks(const ShapedLine& line, std::u16string_view text) {
  std::map<uint32_t, std::pair<char16_t, bool>> marks;
  // The clusters from left to right, each with the direction of its run as
  // the layout read it.
  std::vector<uint32_t> clusters;
  std::vector<bool> odd;
  bool bothDirections = false;
  for (const ShapedGlyph& glyph : line.glyphs) {
    if (!clusters.empty() && clusters.back() == glyph.cluster) continue;
    clusters.push_back(glyph.cluster);
    odd.push_back(glyph.rightToLeft);
    bothDirections = bothDirections || glyph.rightToLeft != line.rightToLeft;
  }
  if (!bothDirections) return marks;
  const bool rightToLeftLine = line.rightToLeft;
  // A sign: neither a letter of a direction nor a digit.
  auto sign = [&](size_t v) {
    if (clusters[v] >= text.size()) return false;
    const UCharDirection direction = u_charDirection(UChar32(LetterAt(text, clusters[v])));
    return direction != U_LEFT_TO_RIGHT && direction != U_RIGHT_TO_LEFT && direction != U_RIGHT_TO_LEFT_ARABIC &&
           direction != U_EUROPEAN_NUMBER && direction != U_ARABIC_NUMBER;
  };
  for (size_t v = 0; v < clusters.size(); ++v) {
    if (rightToLeftLine) {
      // The left end of a left-to-right run, with a sign on its left.
      if (!odd[v] && v > 0 && odd[v - 1] && sign(v - 1)) marks[clusters[v - 1]] = {u'\u200F', true};
    } else {
      // The right end of a right-to-left run, with a sign on its right.
      if (odd[v] && v + 1 < clusters.size() && !odd[v + 1] && sign(v + 1))
        marks[clusters[v + 1]] = {u'\u200E', false};
    }
  }
  return marks;
}

// How poppler's readers class a character when they put a line in reading
// order: a right-to-left letter, a left-to-right letter or a digit, or
// neither (a blank, a sign, a letter's mark).
enum class ReadingClass { kNeither, kLeftToRight, kRightToLeft };

ReadingClass ClassOf(char32_t c) {
  switch (u_charDirection(UChar32(c))) {
    case U_RIGHT_TO_LEFT:
    case U_RIGHT_TO_LEFT_ARABIC:
      return ReadingClass::kRightToLeft;
    case U_LEFT_TO_RIGHT:
    case U_EUROPEAN_NUMBER:
    case U_ARABIC_NUMBER:
      return ReadingClass::kLeftToRight;
    default:
      return ReadingClass::kNeither;
  }
}

std::u32string CodePoints(std::u16string_view text) {
  std::u32string points;
  for (size_t at = 0; at < text.size(); at += LetterAt(text, at) > 0xFFFF ? 2 : 1) points += LetterAt(text, at);
  return points;
}

// A name for the font in the file: letters and digits of the file's own name.
std::string FontName(const std::string& file, int number) {
  std::string stem = file.substr(file.find_last_of('/') + 1);
  stem = stem.substr(0, stem.find('.'));
  std::string name;
  for (const char c : stem) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') name += c;
  }
  if (name.empty()) name = "Font";
  // A subset's tag: six capitals, one per font of the document.
  std::string tag = "QLAAAA";
  for (int i = 5, n = number; i >= 2 && n > 0; --i, n /= 26) tag[size_t(i)] = char('A' + n % 26);
  return tag + "+" + name.substr(0, 100);
}

// The fonts not yet complete when the document is written: each Type 0
// dictionary with its owner and number. libharu calls CompleteBeforeWrite
// just before it writes the dictionary, so a document saved without Finish
// still gets whole fonts.
std::mutex g_pendingMutex;
std::map<HPDF_Dict, std::pair<PdfGlyphFonts*, int>>& Pending() {
  static std::map<HPDF_Dict, std::pair<PdfGlyphFonts*, int>> pending;
  return pending;
}

}  // namespace

HPDF_STATUS PdfGlyphFonts::CompleteBeforeWrite(HPDF_Dict type0) {
  std::pair<PdfGlyphFonts*, int> owner{nullptr, 0};
  {
    std::lock_guard<std::mutex> lock(g_pendingMutex);
    auto found = Pending().find(type0);
    if (found == Pending().end()) return HPDF_OK;
    owner = found->second;
  }
  owner.first->Complete();
  return HPDF_OK;
}

PdfGlyphFonts::PdfGlyphFonts(HPDF_Doc doc) : m_doc(doc) {}

PdfGlyphFonts::~PdfGlyphFonts() {
  // The document may be written after the device is gone.
  Complete();
}

PdfGlyphFonts::Font* PdfGlyphFonts::FontFor(int number) {
  auto known = m_fonts.find(number);
  if (known != m_fonts.end()) return known->second.get();
  auto font = std::make_unique<Font>();
  font->name = FontName(m_shaper.FileOf(number), int(m_fonts.size()));
  HPDF_MMgr mmgr = m_doc->mmgr;
  font->type0 = HPDF_Dict_New(mmgr);
  font->cidFont = HPDF_Dict_New(mmgr);
  HPDF_Array descendants = HPDF_Array_New(mmgr);
  if (font->type0 == nullptr || font->cidFont == nullptr || descendants == nullptr ||
      HPDF_Xref_Add(m_doc->xref, font->type0) != HPDF_OK || HPDF_Xref_Add(m_doc->xref, font->cidFont) != HPDF_OK) {
    return nullptr;
  }
  HPDF_Dict_AddName(font->type0, "Type", "Font");
  HPDF_Dict_AddName(font->type0, "Subtype", "Type0");
  HPDF_Dict_AddName(font->type0, "BaseFont", font->name.c_str());
  HPDF_Dict_AddName(font->type0, "Encoding", "Identity-H");
  HPDF_Dict_Add(font->type0, "DescendantFonts", descendants);
  HPDF_Array_Add(descendants, font->cidFont);
  font->type0->before_write_fn = &PdfGlyphFonts::CompleteBeforeWrite;
  {
    std::lock_guard<std::mutex> lock(g_pendingMutex);
    Pending()[font->type0] = {this, number};
  }
  Font* made = font.get();
  m_fonts.emplace(number, std::move(font));
  return made;
}

bool PdfGlyphFonts::DrawLine(HPDF_Page page, const ShapedLine& line, std::u16string_view text, float x, float y,
                             float size) {
  if (!Ready(page) || size <= 0 || size > HPDF_MAX_FONTSIZE) return false;
  // The glyphs of each cluster: a glyph alone for its cluster names its
  // letters in the font's map to Unicode (the reader puts the glyphs of a
  // right-to-left stretch back in reading order); the glyphs of a cluster
  // drawn with several glyphs, or with a glyph that names other letters
  // elsewhere, are a span with the cluster's letters as its actual text.
  std::map<uint32_t, int> glyphsOfCluster;
  for (const ShapedGlyph& glyph : line.glyphs) ++glyphsOfCluster[glyph.cluster];
  const std::map<uint32_t, std::pair<char16_t, bool>> marks = ReadingOrderMarks(line, text);
  // The letters of the clusters in the order of the text.
  std::u16string drawn;
  {
    std::set<uint32_t> clusters;
    for (const ShapedGlyph& glyph : line.glyphs) clusters.insert(glyph.cluster);
    for (const uint32_t cluster : clusters) {
      const size_t end = TextShaper::ClusterEnd(line, text.size(), cluster);
      if (end > cluster && cluster < text.size()) drawn += text.substr(cluster, end - cluster);
    }
  }
  const std::u32string letters32 = CodePoints(drawn);
  // A line with right-to-left letters is one span whose /ActualText is the
  // line's text as typed.
  const bool wholeLine = std::any_of(letters32.begin(), letters32.end(), [](char32_t c) {
    return ClassOf(c) == ReadingClass::kRightToLeft;
  });
  // The glyphs go in runs "x y Tm [<glyph> adjustment <glyph> ...] TJ": a
  // run ends at a change of font or baseline, around a span and where the
  // pen goes back left; within it the number before a glyph moves it from
  // where the font's width left the pen to where the layout places it.
  std::string out = "BT\012";
  if (wholeLine) out += "/Span <</ActualText " + HexTextString(drawn) + ">> BDC\012";
  int current = -1;
  float pen = x;
  bool inSpan = false;
  uint32_t spanCluster = 0;
  bool inRun = false;
  float runPen = 0;  // where the glyphs of the run so far left the pen
  float runY = 0;
  auto endRun = [&] {
    if (inRun) out += "] TJ\012";
    inRun = false;
  };
  // Where the layout puts each glyph's pen, left to right.
  std::vector<float> penOf(line.glyphs.size());
  for (size_t i = 0; i < line.glyphs.size(); ++i) {
    penOf[i] = pen;
    pen += line.glyphs[i].advance * size;
  }
  // The glyphs are written in the order of their clusters in the text, each
  // at its place (a cluster's own glyphs as laid out, see below; a blank
  // may go next to the left-to-right text around it), blanks included: a
  // reader that takes the glyphs in the order they are written (mutool 1.21,
  // which reads the glyphs' map to Unicode and leaves /ActualText aside)
  // copies a right-to-left text as typed, and one that orders them by their
  // places on the line finds them where they always were.
  // Whether the last letter of a direction written so far reads left to
  // right, and where the glyph written last ended.
  bool afterLeftToRight = true;
  float writtenEnd = x;
  std::vector<size_t> order(line.glyphs.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Within a cluster of right-to-left letters the layout gives the glyphs
  // from the left (the marks before their letter); they go in the order of
  // the letters they are the font's own glyphs for (a glyph for none of
  // them, a ligature, first), so a reader that reads the map to Unicode in
  // the order written gets the cluster as typed.
  std::vector<size_t> letterOf(line.glyphs.size(), 0);
  for (size_t i = 0; i < line.glyphs.size(); ++i) {
    const ShapedGlyph& glyph = line.glyphs[i];
    if (glyph.glyph == 0 || glyph.standIn || glyph.cluster >= text.size() || !RightToLeft(text, glyph.cluster))
      continue;
    const size_t end = std::min<size_t>(TextShaper::ClusterEnd(line, text.size(), glyph.cluster), glyph.cluster + 64);
    for (size_t at = glyph.cluster; at < end; at += LetterAt(text, at) > 0xFFFF ? 2 : 1) {
      if (m_shaper.NominalGlyph(glyph.font, LetterAt(text, at)) == glyph.glyph) {
        letterOf[i] = at - glyph.cluster;
        break;
      }
    }
  }
  std::stable_sort(order.begin(), order.end(), [&line, &letterOf](size_t a, size_t b) {
    if (line.glyphs[a].cluster != line.glyphs[b].cluster) return line.glyphs[a].cluster < line.glyphs[b].cluster;
    return letterOf[a] < letterOf[b];
  });
  // The code each glyph is written with: its id, or, in a left-to-right
  // cluster whose glyphs are drawn in another order than their letters (a
  // vowel sign drawn left of its consonant, Devanagari "ि" in "नि"), a
  // code of its own that names, in the map to Unicode, the cluster's
  // letters in the order of the text spread over its glyphs from the left
  // (the first glyph drawn "न", the sign's glyph after it... each glyph a
  // letter, the last the rest). A reader that takes the glyphs' letters in
  // the order written or by their places (mutool, Ghostscript), not the
  // cluster's /ActualText, so reads the cluster as typed, and the glyphs
  // stay where the layout put them.
  std::vector<uint32_t> codeOf(line.glyphs.size());
  for (size_t i = 0; i < line.glyphs.size(); ++i) codeOf[i] = line.glyphs[i].glyph;
  for (size_t k = 0; k < order.size();) {
    const uint32_t cluster = line.glyphs[order[k]].cluster;
    size_t end = k;
    while (end < order.size() && line.glyphs[order[end]].cluster == cluster) ++end;
    const size_t first = k;
    k = end;
    if (end - first < 2 || cluster >= text.size() || RightToLeft(text, cluster)) continue;
    const int font = line.glyphs[order[first]].font;
    bool usable = true;
    int lastLetter = -1;
    bool reordered = false;
    const size_t clusterEnd = std::min<size_t>(TextShaper::ClusterEnd(line, text.size(), cluster), cluster + 64);
    for (size_t j = first; j < end && usable; ++j) {
      const ShapedGlyph& glyph = line.glyphs[order[j]];
      usable = glyph.glyph != 0 && !glyph.standIn && glyph.font == font;
      for (size_t at = cluster, n = 0; usable && at < clusterEnd; at += LetterAt(text, at) > 0xFFFF ? 2 : 1, ++n) {
        if (m_shaper.NominalGlyph(font, LetterAt(text, at)) != glyph.glyph) continue;
        reordered = reordered || int(n) < lastLetter;
        lastLetter = std::max(lastLetter, int(n));
        break;
      }
    }
    const std::u32string letters = CodePoints(text.substr(cluster, clusterEnd - cluster));
    if (!usable || !reordered || letters.size() < end - first) continue;
    Font* owner = FontFor(font);
    if (owner == nullptr) return false;
    // The codes go above the glyph ids, up to the last two-byte code.
    const uint32_t next =
        std::max<uint32_t>(m_shaper.GlyphCount(font), owner->copies.empty() ? 0 : owner->copies.rbegin()->first + 1);
    if (next + (end - first) > 0x10000) continue;
    for (size_t j = first; j < end; ++j) {
      const std::u32string part = letters.substr(j - first, j + 1 < end ? 1 : std::u32string::npos);
      std::u16string units;
      for (const char32_t c : part) {
        if (c > 0xFFFF) {
          units += char16_t(0xD800 + ((c - 0x10000) >> 10));
          units += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
          units += char16_t(c);
        }
      }
      const std::pair<uint32_t, std::u16string> key{line.glyphs[order[j]].glyph, units};
      auto known = owner->copyOf.find(key);
      if (known == owner->copyOf.end()) {
        const uint32_t code = owner->copies.empty() ? next : std::max(next, owner->copies.rbegin()->first + 1);
        owner->copies[code] = key;
        owner->text[code] = units;
        known = owner->copyOf.emplace(key, code).first;
      }
      codeOf[order[j]] = known->second;
    }
  }
  for (size_t k = 0; k < order.size(); ++k) {
    const size_t index = order[k];
    const ShapedGlyph& glyph = line.glyphs[index];
    pen = penOf[index];
    Font* font = FontFor(glyph.font);
    if (font == nullptr) return false;
    const size_t end = TextShaper::ClusterEnd(line, text.size(), glyph.cluster);
    const std::u16string letters(text.substr(glyph.cluster, end > glyph.cluster ? end - glyph.cluster : 0));
    font->glyphs.insert(glyph.glyph);
    bool alone = glyph.glyph != 0 && !glyph.standIn && glyphsOfCluster[glyph.cluster] == 1 && !letters.empty();
    if (alone) {
      auto named = font->text.emplace(glyph.glyph, letters).first;
      alone = named->second == letters;
    } else if (glyph.glyph != 0 && !glyph.standIn) {
      // A glyph of a cluster drawn with several (a letter and its marks) is
      // inside the cluster's span; it names in the map to Unicode the
      // letter of the cluster it is the font's own glyph for, for readers
      // that read the map rather than the span.
      for (size_t i = 0, n = 0; i < letters.size() && i < 64; i += n) {
        n = 1;
        char32_t c = letters[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < letters.size() && letters[i + 1] >= 0xDC00 &&
            letters[i + 1] <= 0xDFFF) {
          c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(letters[i + 1]) - 0xDC00);
          n = 2;
        }
        if (m_shaper.NominalGlyph(glyph.font, c) == glyph.glyph) {
          font->text.emplace(glyph.glyph, letters.substr(i, n));
          break;
        }
      }
    }
    // A blank that stands alone for its cluster (placed below for the
    // readers that follow the pen), also where a mark goes with it.
    const bool blank = alone && letters.size() == 1 && u_isUWhiteSpace(letters[0]);
    std::u16string actual = letters;
    if (auto mark = marks.find(glyph.cluster); mark != marks.end() && !letters.empty()) {
      actual = mark->second.second ? letters + mark->second.first : mark->second.first + letters;
      alone = false;
    }
    // In a line that is one span the glyphs go in the same runs, without
    // the clusters' spans: the line's span gives all its letters.
    if (inSpan && (alone || glyph.cluster != spanCluster)) {
      endRun();
      if (!wholeLine) out += "EMC\012";
      inSpan = false;
    }
    if (!alone && !inSpan) {
      endRun();
      if (!wholeLine) out += "/Span <</ActualText " + HexTextString(actual) + ">> BDC\012";
      inSpan = true;
      spanCluster = glyph.cluster;
    }
    if (glyph.font != current) {
      endRun();
      const char* name = HPDF_Page_GetLocalFontName(page, font->type0);
      if (name == nullptr) return false;
      out += "/";
      out += name;
      out += " ";
      AppendReal(out, size);
      out += " Tf\012";
      current = glyph.font;
    }
    float glyphX = pen + glyph.xOffset * size;
    const float glyphY = y + glyph.yOffset * size;
    // A blank draws nothing wherever it is written, so in a line of both
    // directions it is written where a reader that follows the pen (mutool,
    // which starts a new line where the text goes on far from where it
    // ended, unless it goes on right to left) finds it next to the
    // left-to-right text around it: after a left-to-right letter, where that
    // letter ended; after right-to-left text and before a left-to-right
    // letter that lies away from its place, ending where that letter begins.
    if (blank && m_shaper.Blank(glyph.font, glyph.glyph)) {
      const float blankWidth = float(m_shaper.GlyphWidth(glyph.font, glyph.glyph)) * size / 1000;
      const float near = size / 2;
      if (k > 0 && LeftToRight(text, line.glyphs[order[k - 1]].cluster)) {
        if (std::fabs(glyphX - writtenEnd) > near) glyphX = writtenEnd;
      } else if (!afterLeftToRight && k + 1 < order.size()) {
        const ShapedGlyph& next = line.glyphs[order[k + 1]];
        const float nextX = penOf[order[k + 1]] + next.xOffset * size;
        if (LeftToRight(text, next.cluster) && std::fabs(nextX - (glyphX + blankWidth)) > near)
          glyphX = nextX - blankWidth;
      }
    }
    if (LeftToRight(text, glyph.cluster)) afterLeftToRight = true;
    if (RightToLeft(text, glyph.cluster)) afterLeftToRight = false;
    writtenEnd = glyphX + float(m_shaper.GlyphWidth(glyph.font, glyph.glyph)) * size / 1000;
    // A glyph left of where the run left the pen (the next letter of a
    // right-to-left run) starts a run of its own, placed by its own matrix
    // as exactly as the first glyph of a line.
    if (inRun && (glyphY != runY || glyphX < runPen - 0.001f)) endRun();
    if (!inRun) {
      out += "1 0 0 1 ";
      AppendReal(out, glyphX);
      out += " ";
      AppendReal(out, glyphY);
      out += " Tm [";
      inRun = true;
      runPen = glyphX;
      runY = glyphY;
    }
    const float adjustment = (runPen - glyphX) * 1000 / size;
    if (std::fabs(adjustment) >= 0.01f) {
      AppendReal(out, adjustment);
      runPen = glyphX;
    }
    out += "<";
    AppendHex4(out, codeOf[index]);
    out += ">";
    runPen += float(m_shaper.GlyphWidth(glyph.font, glyph.glyph)) * size / 1000;
  }
  endRun();
  if (inSpan || wholeLine) out += "EMC\012";
  out += "ET\012";
  HPDF_PageAttr attr = Attr(page);
  if (HPDF_Stream_Write(attr->stream, reinterpret_cast<const HPDF_BYTE*>(out.data()), HPDF_UINT(out.size())) !=
      HPDF_OK) {
    HPDF_CheckError(page->error);
    return true;
  }
  attr->text_matrix = HPDF_TransMatrix{1, 0, 0, 1, x, y};
  attr->text_pos = HPDF_Point{0, 0};
  attr->gmode = HPDF_GMODE_PAGE_DESCRIPTION;
  return true;
}

void PdfGlyphFonts::Complete() {
  for (auto& [number, font] : m_fonts) {
    if (font->complete) continue;
    font->complete = true;
    font->type0->before_write_fn = nullptr;
    {
      std::lock_guard<std::mutex> lock(g_pendingMutex);
      Pending().erase(font->type0);
    }
    // Without a document error only: libharu refuses objects after one.
    if (HPDF_GetError(m_doc) == HPDF_OK) CompleteFont(number, *font);
  }
}

void PdfGlyphFonts::CompleteFont(int number, Font& font) {
  HPDF_MMgr mmgr = m_doc->mmgr;
  HPDF_Dict cid = font.cidFont;
  HPDF_Dict_AddName(cid, "Type", "Font");
  HPDF_Dict_AddName(cid, "Subtype", "CIDFontType2");
  HPDF_Dict_AddName(cid, "BaseFont", font.name.c_str());
  HPDF_Dict system = HPDF_Dict_New(mmgr);
  if (system == nullptr) return;
  HPDF_Dict_Add(cid, "CIDSystemInfo", system);
  HPDF_Dict_Add(system, "Registry", HPDF_String_New(mmgr, "Adobe", nullptr));
  HPDF_Dict_Add(system, "Ordering", HPDF_String_New(mmgr, "Identity", nullptr));
  HPDF_Dict_AddNumber(system, "Supplement", 0);
  if (font.copies.empty()) {
    HPDF_Dict_AddName(cid, "CIDToGIDMap", "Identity");
  } else {
    // Each glyph's id is its code, a copy's code maps to its glyph.
    HPDF_Dict map = HPDF_DictStream_New(mmgr, m_doc->xref);
    if (map == nullptr) return;
    map->filter = HPDF_STREAM_FILTER_FLATE_DECODE;
    const uint32_t codes = font.copies.rbegin()->first + 1;
    std::string bytes(size_t(codes) * 2, '\0');
    for (uint32_t code = 0; code < codes; ++code) {
      auto copy = font.copies.find(code);
      const uint32_t glyph = copy != font.copies.end() ? copy->second.first : code;
      bytes[size_t(code) * 2] = char((glyph >> 8) & 0xFF);
      bytes[size_t(code) * 2 + 1] = char(glyph & 0xFF);
    }
    HPDF_Stream_Write(map->stream, reinterpret_cast<const HPDF_BYTE*>(bytes.data()), HPDF_UINT(bytes.size()));
    HPDF_Dict_Add(cid, "CIDToGIDMap", map);
  }
  HPDF_Dict_AddNumber(cid, "DW", 0);
  HPDF_Array widths = HPDF_Array_New(mmgr);
  if (widths == nullptr) return;
  HPDF_Dict_Add(cid, "W", widths);
  std::vector<std::pair<uint32_t, uint32_t>> codes;  // each code written with its glyph
  for (const uint32_t glyph : font.glyphs) codes.emplace_back(glyph, glyph);
  for (const auto& [code, copy] : font.copies) codes.emplace_back(code, copy.first);
  for (const auto& [code, glyph] : codes) {
    HPDF_Array one = HPDF_Array_New(mmgr);
    if (one == nullptr) return;
    HPDF_Array_AddNumber(widths, HPDF_INT32(code));
    HPDF_Array_Add(widths, one);
    HPDF_Array_AddNumber(one, m_shaper.GlyphWidth(number, glyph));
  }

  // The descriptor and the embedded file.
  const ShapedFontMetrics metrics = m_shaper.Metrics(number);
  HPDF_Dict descriptor = HPDF_Dict_New(mmgr);
  if (descriptor == nullptr || HPDF_Xref_Add(m_doc->xref, descriptor) != HPDF_OK) return;
  HPDF_Dict_Add(cid, "FontDescriptor", descriptor);
  HPDF_Dict_AddName(descriptor, "Type", "FontDescriptor");
  HPDF_Dict_AddName(descriptor, "FontName", font.name.c_str());
  HPDF_Dict_AddNumber(descriptor, "Flags", 4);
  HPDF_Array box = HPDF_Array_New(mmgr);
  if (box == nullptr) return;
  HPDF_Dict_Add(descriptor, "FontBBox", box);
  for (const int value : metrics.bbox) HPDF_Array_AddNumber(box, value);
  HPDF_Dict_AddNumber(descriptor, "ItalicAngle", 0);
  HPDF_Dict_AddNumber(descriptor, "Ascent", metrics.ascent);
  HPDF_Dict_AddNumber(descriptor, "Descent", metrics.descent);
  HPDF_Dict_AddNumber(descriptor, "CapHeight", metrics.capHeight);
  HPDF_Dict_AddNumber(descriptor, "StemV", 80);
  const std::string file = m_shaper.Subset(number, font.glyphs);
  if (file.empty()) return;
  HPDF_Dict fontFile = HPDF_DictStream_New(mmgr, m_doc->xref);
  if (fontFile == nullptr) return;
  fontFile->filter = HPDF_STREAM_FILTER_FLATE_DECODE;
  HPDF_Dict_AddNumber(fontFile, "Length1", HPDF_INT32(file.size()));
  HPDF_Stream_Write(fontFile->stream, reinterpret_cast<const HPDF_BYTE*>(file.data()), HPDF_UINT(file.size()));
  HPDF_Dict_Add(descriptor, "FontFile2", fontFile);

  // The map to Unicode of the glyphs that stand alone for their letters.
  std::string cmap =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  std::vector<std::pair<uint32_t, std::u16string>> entries(font.text.begin(), font.text.end());
  for (size_t first = 0; first < entries.size(); first += 100) {
    const size_t last = std::min(entries.size(), first + 100);
    cmap += std::to_string(last - first) + " beginbfchar\n";
    for (size_t i = first; i < last; ++i) {
      std::string code = "<";
      AppendHex4(code, entries[i].first);
      std::string letters = HexTextString(entries[i].second);
      letters.erase(1, 4);  // no byte-order mark in a map
      cmap += code + "> " + letters + "\n";
    }
    cmap += "endbfchar\n";
  }
  cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  HPDF_Dict toUnicode = HPDF_DictStream_New(mmgr, m_doc->xref);
  if (toUnicode == nullptr) return;
  toUnicode->filter = HPDF_STREAM_FILTER_FLATE_DECODE;
  HPDF_Stream_Write(toUnicode->stream, reinterpret_cast<const HPDF_BYTE*>(cmap.data()), HPDF_UINT(cmap.size()));
  HPDF_Dict_Add(font.type0, "ToUnicode", toUnicode);
}

}  // namespace Report

// Line layout by ICU's bidirectional algorithm and HarfBuzz; see TextShaper.h.

#include "report/TextShaper.h"

#include <hb-subset.h>
#include <hb.h>
#include <unicode/ubidi.h>
#include <unicode/ubrk.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>

namespace Report {

struct TextShaper::Font {
  std::string file;
  hb_blob_t* blob = nullptr;
  hb_face_t* face = nullptr;
  hb_font_t* font = nullptr;
  unsigned upem = 1000;
  ~Font() {
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
  }
};

namespace {

// The most code units of one grapheme cluster that are shaped: far more
// than any script stacks on a letter (Unicode's stream-safe form allows 30
// marks in a row).
constexpr int32_t kMaxShapedClusterUnits = 64;

std::atomic<uint64_t> g_unitsExamined{0};

bool IsHigh(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLow(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The character at i and its length in code units; a lone surrogate is the
// replacement character.
char32_t CharAt(std::u16string_view text, size_t i, size_t* units) {
  *units = 1;
  const char16_t unit = text[i];
  if (IsHigh(unit) && i + 1 < text.size() && IsLow(text[i + 1])) {
    *units = 2;
    return 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
  }
  if (unit >= 0xD800 && unit <= 0xDFFF) return 0xFFFD;
  return unit;
}

}  // namespace

bool TextShaper::DrawsNothing(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xAD || c == 0x34F || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || (c >= 0xFE00 && c <= 0xFE0F) ||
         c == 0xFEFF || (c >= 0xE0000 && c <= 0xE0FFF);
}

namespace {

// The units of the simple scripts, drawn without reordering or shaping:
// Latin (no combining marks), Greek, Cyrillic (no combining marks), the
// Latin and Greek extensions, punctuation, symbols and arrows, CJK
// ideographs, kana (no voicing marks), Hangul syllables, compatibility and
// full-width forms.
bool IsSimple(char16_t c) {
  if (c < 0x0300) return true;
  if (c < 0x0370) return false;
  if (c < 0x0530) return !(c >= 0x0483 && c <= 0x0489);
  if (c < 0x1E00) return false;
  if (c < 0x2000) return true;
  if (c < 0x2070) return !((c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) || c >= 0x2060);
  if (c < 0x20D0) return true;
  if (c < 0x2100) return false;
  if (c < 0x2C00) return true;
  if (c < 0x3000) return false;
  if (c < 0xA000) return !((c >= 0x302A && c <= 0x302F) || c == 0x3099 || c == 0x309A);
  if (c >= 0xAC00 && c <= 0xD7A3) return true;
  if (c >= 0xF900 && c <= 0xFAFF) return true;
  if (c >= 0xFE30 && c <= 0xFE4F) return true;
  return c >= 0xFF00 && c <= 0xFFEF;
}

// A script of no text of its own: takes the one of the text around it.
bool IsSharedScript(hb_script_t script) {
  return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}

// A part of a text shaped at once: one font, one script, one direction.
struct Segment {
  size_t start;
  size_t length;
  int font;
  hb_script_t script;
};

}  // namespace

TextShaper::TextShaper() = default;

TextShaper::~TextShaper() {
  if (m_graphemes != nullptr) ubrk_close(static_cast<UBreakIterator*>(m_graphemes));
  if (m_bidi != nullptr) ubidi_close(static_cast<UBiDi*>(m_bidi));
  hb_buffer_destroy(static_cast<hb_buffer_t*>(m_buffer));
}

uint64_t TextShaper::UnitsExamined() { return g_unitsExamined.load(std::memory_order_relaxed); }

bool TextShaper::NeedsLayout(std::u16string_view text) {
  for (const char16_t unit : text) {
    if (!IsSimple(unit)) return true;
  }
  return false;
}

int TextShaper::FontOf(const std::string& file) {
  if (file.empty()) return -1;
  for (size_t i = 0; i < m_fonts.size(); ++i) {
    if (m_fonts[i]->file == file) return m_fonts[i]->font != nullptr ? int(i) : -1;
  }
  auto font = std::make_unique<Font>();
  font->file = file;
  font->blob = hb_blob_create_from_file_or_fail(file.c_str());
  if (font->blob != nullptr && hb_face_count(font->blob) > 0) {
    font->face = hb_face_create(font->blob, 0);
    font->upem = std::max(1u, hb_face_get_upem(font->face));
    font->font = hb_font_create(font->face);
    hb_font_set_scale(font->font, int(font->upem), int(font->upem));
  }
  // A font of colour bitmaps without outlines (CBDT, sbix) draws nothing on
  // the page: it is no font for a letter.
  const auto hasTable = [&font](hb_tag_t tag) {
    hb_blob_t* table = hb_face_reference_table(font->face, tag);
    const bool has = hb_blob_get_length(table) > 0;
    hb_blob_destroy(table);
    return has;
  };
  const bool bitmapsOnly = font->face != nullptr &&
                           (hasTable(HB_TAG('C', 'B', 'D', 'T')) || hasTable(HB_TAG('s', 'b', 'i', 'x'))) &&
                           !hasTable(HB_TAG('g', 'l', 'y', 'f')) && !hasTable(HB_TAG('C', 'F', 'F', ' ')) &&
                           !hasTable(HB_TAG('C', 'F', 'F', '2'));
  const bool usable = font->font != nullptr && hb_face_get_glyph_count(font->face) > 0 && !bitmapsOnly;
  if (!usable) {
    hb_font_destroy(font->font);
    font->font = nullptr;
  }
  m_fonts.push_back(std::move(font));
  return usable ? int(m_fonts.size() - 1) : -1;
}

const std::string& TextShaper::FileOf(int font) const {
  static const std::string none;
  return font >= 0 && size_t(font) < m_fonts.size() ? m_fonts[size_t(font)]->file : none;
}

bool TextShaper::Covers(int font, const std::u32string& characters) const {
  if (font < 0) return false;
  hb_font_t* hbFont = m_fonts[size_t(font)]->font;
  for (const char32_t c : characters) {
    hb_codepoint_t glyph = 0;
    if (!DrawsNothing(c) && !hb_font_get_nominal_glyph(hbFont, c, &glyph)) return false;
  }
  return true;
}

int TextShaper::ChooseFont(const std::u32string& characters, int previous, int face, const CoveringLookup& covering,
                           bool* missing) {
  *missing = false;
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
  bool shared = true;
  for (const char32_t c : characters) shared = shared && IsSharedScript(hb_unicode_script(unicode, c));
  if (shared && previous >= 0 && Covers(previous, characters)) return previous;
  if (Covers(face, characters)) return face;
  for (const char32_t c : characters) {
    if (DrawsNothing(c)) continue;
    const int other = FontOf(covering ? covering(c) : std::string());
    if (other >= 0 && Covers(other, characters)) return other;
    break;
  }
  *missing = true;
  return face;
}

ShapedLine TextShaper::Shape(std::u16string_view text, const std::string& faceFile, const CoveringLookup& covering) {
  ShapedLine line;
  const int face = FontOf(faceFile);
  if (face < 0 || text.empty()) return line;
  g_unitsExamined.fetch_add(text.size(), std::memory_order_relaxed);
  const int32_t length = int32_t(text.size());
  const UChar* units = reinterpret_cast<const UChar*>(text.data());

  // The font of each grapheme cluster, in logical order.
  std::vector<int> fontOfUnit(text.size(), face);
  // The units that are shaped: of an overlong cluster (a letter with
  // thousands of marks, from outside input) only its first units, so that
  // the shaping and drawing of a cell stay bounded; the rest stays part of
  // the cluster's text.
  std::vector<bool> shapedUnit(text.size(), true);
  std::set<char32_t> missing;
  UErrorCode status = U_ZERO_ERROR;
  if (m_graphemes == nullptr) m_graphemes = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
  UBreakIterator* graphemes = static_cast<UBreakIterator*>(m_graphemes);
  if (graphemes != nullptr) ubrk_setText(graphemes, units, length, &status);
  int previous = -1;
  for (int32_t start = 0; start < length;) {
    // Without ICU's iterator each character is a cluster.
    size_t units = 1;
    CharAt(text, size_t(start), &units);
    int32_t end = U_SUCCESS(status) && graphemes != nullptr ? ubrk_following(graphemes, start) : start + int32_t(units);
    if (end == UBRK_DONE || end <= start) end = length;
    if (end - start > kMaxShapedClusterUnits) {
      int32_t cut = start + kMaxShapedClusterUnits;
      if (IsLow(text[size_t(cut)]) && IsHigh(text[size_t(cut) - 1])) --cut;
      std::fill(shapedUnit.begin() + cut, shapedUnit.begin() + end, false);
    }
    std::u32string characters;
    for (size_t i = size_t(start), n = 0; i < size_t(end) && shapedUnit[i]; i += n)
      characters.push_back(CharAt(text, i, &n));
    bool none = false;
    const int font = ChooseFont(characters, previous, face, covering, &none);
    if (none) {
      for (const char32_t c : characters) {
        if (!DrawsNothing(c) && !Covers(face, std::u32string(1, c))) missing.insert(c);
      }
    }
    std::fill(fontOfUnit.begin() + start, fontOfUnit.begin() + end, font);
    previous = font;
    start = end;
  }
  line.missing.assign(missing.begin(), missing.end());

  // The script of each unit: a shared one takes the script before it (or,
  // at the start, the first one after it).
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
  std::vector<hb_script_t> scriptOfUnit(text.size(), HB_SCRIPT_COMMON);
  hb_script_t current = HB_SCRIPT_COMMON;
  for (size_t i = 0, n = 0; i < text.size(); i += n) {
    const hb_script_t script = hb_unicode_script(unicode, CharAt(text, i, &n));
    if (!IsSharedScript(script)) current = script;
    std::fill(scriptOfUnit.begin() + std::ptrdiff_t(i), scriptOfUnit.begin() + std::ptrdiff_t(i + n), current);
  }
  {
    const auto firstReal =
        std::find_if(scriptOfUnit.begin(), scriptOfUnit.end(), [](hb_script_t s) { return s != HB_SCRIPT_COMMON; });
    if (firstReal != scriptOfUnit.end()) std::fill(scriptOfUnit.begin(), firstReal, *firstReal);
  }

  // The visual runs of the paragraph (its direction from its first strong
  // letter).
  struct Run {
    int32_t start;
    int32_t length;
    bool rightToLeft;
  };
  std::vector<Run> runs;
  status = U_ZERO_ERROR;
  if (m_bidi == nullptr) m_bidi = ubidi_open();
  UBiDi* bidi = static_cast<UBiDi*>(m_bidi);
  if (bidi == nullptr) status = U_MEMORY_ALLOCATION_ERROR;
  if (U_SUCCESS(status)) ubidi_setPara(bidi, units, length, UBIDI_DEFAULT_LTR, nullptr, &status);
  if (U_SUCCESS(status)) line.rightToLeft = (ubidi_getParaLevel(bidi) & 1) != 0;
  const int32_t count = U_SUCCESS(status) ? ubidi_countRuns(bidi, &status) : 0;
  for (int32_t r = 0; U_SUCCESS(status) && r < count; ++r) {
    int32_t start = 0, runLength = 0;
    const UBiDiDirection direction = ubidi_getVisualRun(bidi, r, &start, &runLength);
    runs.push_back(Run{start, runLength, direction == UBIDI_RTL});
  }
  if (U_FAILURE(status) || runs.empty()) runs.assign(1, Run{0, length, false});

  if (m_buffer == nullptr) m_buffer = hb_buffer_create();
  hb_buffer_t* buffer = static_cast<hb_buffer_t*>(m_buffer);
  for (const Run& run : runs) {
    // The run's segments in logical order, shaped and placed in visual order
    // (reversed for a right-to-left run).
    std::vector<Segment> segments;
    bool cut = false;
    for (size_t i = size_t(run.start); i < size_t(run.start + run.length); ++i) {
      if (!shapedUnit[i]) {
        cut = true;
        continue;
      }
      if (!cut && !segments.empty() && segments.back().font == fontOfUnit[i] &&
          segments.back().script == scriptOfUnit[i]) {
        ++segments.back().length;
      } else {
        segments.push_back(Segment{i, 1, fontOfUnit[i], scriptOfUnit[i]});
        cut = false;
      }
    }
    if (run.rightToLeft) std::reverse(segments.begin(), segments.end());
    for (const Segment& segment : segments) {
      const Font& font = *m_fonts[size_t(segment.font)];
      hb_buffer_clear_contents(buffer);
      hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.data()), length, unsigned(segment.start),
                          int(segment.length));
      hb_buffer_set_direction(buffer, run.rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
      hb_buffer_set_script(buffer, segment.script);
      hb_buffer_guess_segment_properties(buffer);
      hb_shape(font.font, buffer, nullptr, 0);
      unsigned glyphCount = 0;
      const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &glyphCount);
      const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &glyphCount);
      const float em = float(font.upem);
      hb_codepoint_t box = 0;
      hb_font_get_nominal_glyph(font.font, 0x25A1, &box);
      for (unsigned g = 0; g < glyphCount; ++g) {
        ShapedGlyph glyph;
        glyph.font = segment.font;
        glyph.glyph = infos[g].codepoint;
        glyph.advance = float(positions[g].x_advance) / em;
        if (glyph.glyph == 0 && box != 0) {
          glyph.glyph = box;
          glyph.advance = float(hb_font_get_glyph_h_advance(font.font, box)) / em;
          glyph.standIn = true;
        }
        glyph.xOffset = float(positions[g].x_offset) / em;
        glyph.yOffset = float(positions[g].y_offset) / em;
        glyph.cluster = infos[g].cluster;
        glyph.rightToLeft = run.rightToLeft;
        line.width += glyph.advance;
        line.glyphs.push_back(glyph);
      }
    }
  }
  for (const ShapedGlyph& glyph : line.glyphs) line.clusterStarts.push_back(glyph.cluster);
  std::sort(line.clusterStarts.begin(), line.clusterStarts.end());
  line.clusterStarts.erase(std::unique(line.clusterStarts.begin(), line.clusterStarts.end()), line.clusterStarts.end());
  return line;
}

namespace {

// The places ICU's break iterator of the kind allows inside the text (never
// 0 nor its end) into `places`; false when ICU cannot open the iterator. One
// iterator a kind and thread (layouts run on export threads), given each
// text in turn: opening one costs more than a short text's breaks.
template <UBreakIteratorType kKind>
bool IcuBreaks(std::u16string_view text, std::vector<size_t>& places) {
  struct Iterator {
    UBreakIterator* breaks = nullptr;
    ~Iterator() {
      if (breaks != nullptr) ubrk_close(breaks);
    }
  };
  thread_local Iterator iterator;
  UErrorCode status = U_ZERO_ERROR;
  if (iterator.breaks == nullptr) iterator.breaks = ubrk_open(kKind, "", nullptr, 0, &status);
  if (iterator.breaks == nullptr || U_FAILURE(status)) return false;
  ubrk_setText(iterator.breaks, reinterpret_cast<const UChar*>(text.data()), int32_t(text.size()), &status);
  if (U_FAILURE(status)) return true;
  for (int32_t at = ubrk_first(iterator.breaks); at != UBRK_DONE; at = ubrk_next(iterator.breaks)) {
    if (at > 0 && size_t(at) < text.size()) places.push_back(size_t(at));
  }
  // The text is the caller's: the iterator keeps no pointer into it.
  ubrk_setText(iterator.breaks, nullptr, 0, &status);
  return true;
}

}  // namespace

namespace {

// ASCII letters, digits and low lines with the points, commas and
// apostrophes of numbers, and a minus before a digit at the start: a word or a number, inside which
// ICU's line-break rules allow no break (letters, digits and the low line
// keep together, a point or comma keeps to what is before and after it, an
// apostrophe (a quotation mark: the thousands mark of some places) too, a
// minus to the digit after it). Most texts of a table (amounts, dates,
// numbers, codes). A slash keeps together only in a number that begins
// with a digit and holds nothing but digits, points and commas besides (a
// date as 01/31/2025): the rules keep such a number whole, where a slash
// before a letter, or one that begins the text, lets the line break after it.
bool KeepsTogether(std::u16string_view text) {
  size_t at = 0;
  if (text.size() >= 2 && text[0] == u'-' && text[1] >= u'0' && text[1] <= u'9') at = 1;
  const bool digitFirst = at < text.size() && text[at] >= u'0' && text[at] <= u'9';
  bool slash = false;
  bool onlyNumber = true;
  for (; at < text.size(); ++at) {
    const char16_t c = text[at];
    if (c == u'/') {
      slash = true;
      continue;
    }
    const bool numberUnit = (c >= u'0' && c <= u'9') || c == u'.' || c == u',';
    const bool kept = numberUnit || ((c | 0x20) >= u'a' && (c | 0x20) <= u'z') || c == u'\'' || c == u'_';
    if (!kept) return false;
    onlyNumber = onlyNumber && numberUnit;
  }
  return !slash || (digitFirst && onlyNumber);
}

}  // namespace

std::vector<size_t> TextShaper::LineBreaks(std::u16string_view text) {
  std::vector<size_t> places;
  if (text.size() < 2 || text.size() > size_t(INT32_MAX)) return places;
  g_unitsExamined.fetch_add(text.size(), std::memory_order_relaxed);
  if (KeepsTogether(text)) return places;
  IcuBreaks<UBRK_LINE>(text, places);
  return places;
}

std::vector<size_t> TextShaper::ClusterBreaks(std::u16string_view text) {
  std::vector<size_t> places;
  if (text.size() < 2 || text.size() > size_t(INT32_MAX)) return places;
  g_unitsExamined.fetch_add(text.size(), std::memory_order_relaxed);
  if (!IcuBreaks<UBRK_CHARACTER>(text, places)) {
    // Without ICU's rules: between code points, never inside a pair.
    for (size_t at = 1; at < text.size(); ++at) {
      if (!(text[at] >= 0xDC00 && text[at] <= 0xDFFF && text[at - 1] >= 0xD800 && text[at - 1] <= 0xDBFF)) {
        places.push_back(at);
      }
    }
  }
  return places;
}

size_t TextShaper::ClusterEnd(const ShapedLine& line, size_t textSize, uint32_t start) {
  const auto next = std::upper_bound(line.clusterStarts.begin(), line.clusterStarts.end(), start);
  return next == line.clusterStarts.end() ? textSize : std::min(textSize, size_t(*next));
}

size_t TextShaper::FitUnits(const ShapedLine& line, size_t textSize, float width) {
  // The advance of each cluster, in logical order.
  std::map<uint32_t, float> clusters;
  for (const ShapedGlyph& glyph : line.glyphs) clusters[glyph.cluster] += glyph.advance;
  float used = 0;
  for (const auto& [start, advance] : clusters) {
    if (used + advance > width + 1e-6f) return start;
    used += advance;
  }
  return textSize;
}

uint32_t TextShaper::NominalGlyph(int font, char32_t c) const {
  if (font < 0 || size_t(font) >= m_fonts.size()) return 0;
  hb_codepoint_t glyph = 0;
  return hb_font_get_nominal_glyph(m_fonts[size_t(font)]->font, c, &glyph) ? glyph : 0;
}

int TextShaper::GlyphWidth(int font, uint32_t glyph) const {
  if (font < 0 || size_t(font) >= m_fonts.size()) return 0;
  const Font& f = *m_fonts[size_t(font)];
  return int(std::lround(double(hb_font_get_glyph_h_advance(f.font, glyph)) * 1000.0 / f.upem));
}

unsigned TextShaper::GlyphCount(int font) const {
  if (font < 0 || size_t(font) >= m_fonts.size()) return 0;
  return hb_face_get_glyph_count(m_fonts[size_t(font)]->face);
}

bool TextShaper::Blank(int font, uint32_t glyph) const {
  if (font < 0 || size_t(font) >= m_fonts.size()) return false;
  hb_glyph_extents_t extents{};
  return hb_font_get_glyph_extents(m_fonts[size_t(font)]->font, glyph, &extents) && extents.width == 0 &&
         extents.height == 0;
}

ShapedFontMetrics TextShaper::Metrics(int font) const {
  ShapedFontMetrics metrics;
  if (font < 0 || size_t(font) >= m_fonts.size()) return metrics;
  const Font& f = *m_fonts[size_t(font)];
  auto scaled = [&](long value) { return int(value * 1000 / long(f.upem)); };
  hb_font_extents_t extents{};
  hb_font_get_h_extents(f.font, &extents);
  metrics.ascent = scaled(extents.ascender);
  metrics.descent = scaled(extents.descender);
  hb_position_t capHeight = 0;
  metrics.capHeight =
      hb_ot_metrics_get_position(f.font, HB_OT_METRICS_TAG_CAP_HEIGHT, &capHeight) ? scaled(capHeight) : metrics.ascent;
  // The font's box: xMin, yMin, xMax, yMax of its 'head' table.
  hb_blob_t* head = hb_face_reference_table(f.face, HB_TAG('h', 'e', 'a', 'd'));
  unsigned size = 0;
  const char* bytes = hb_blob_get_data(head, &size);
  if (bytes != nullptr && size >= 44) {
    for (int i = 0; i < 4; ++i) {
      const int16_t value = int16_t(uint16_t(uint8_t(bytes[36 + 2 * i])) << 8 | uint8_t(bytes[37 + 2 * i]));
      metrics.bbox[i] = scaled(value);
    }
  }
  hb_blob_destroy(head);
  return metrics;
}

std::string TextShaper::Subset(int font, const std::set<uint32_t>& glyphs) const {
  if (font < 0 || size_t(font) >= m_fonts.size()) return std::string();
  const Font& f = *m_fonts[size_t(font)];
  // Without a subset the whole file is embedded.
  auto whole = [&f] {
    unsigned size = 0;
    const char* data = hb_blob_get_data(f.blob, &size);
    return data != nullptr ? std::string(data, size) : std::string();
  };
  hb_subset_input_t* input = hb_subset_input_create_or_fail();
  if (input == nullptr) return whole();
  hb_set_t* glyphSet = hb_subset_input_glyph_set(input);
  for (const uint32_t glyph : glyphs) hb_set_add(glyphSet, glyph);
  // The glyphs keep their ids (the page draws them by id); the layout tables
  // served the shaping only.
  hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS);
  hb_set_t* dropped = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
  for (const hb_tag_t tag : {HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'), HB_TAG('G', 'D', 'E', 'F'),
                             HB_TAG('B', 'A', 'S', 'E'), HB_TAG('J', 'S', 'T', 'F'), HB_TAG('m', 'o', 'r', 'x'),
                             HB_TAG('k', 'e', 'r', 'x'), HB_TAG('k', 'e', 'r', 'n')}) {
    hb_set_add(dropped, tag);
  }
  hb_face_t* subset = hb_subset_or_fail(f.face, input);
  hb_subset_input_destroy(input);
  if (subset == nullptr) return whole();
  hb_blob_t* blob = hb_face_reference_blob(subset);
  unsigned size = 0;
  const char* data = hb_blob_get_data(blob, &size);
  std::string bytes(data != nullptr ? data : "", data != nullptr ? size : 0);
  hb_blob_destroy(blob);
  hb_face_destroy(subset);
  return bytes;
}

}  // namespace Report

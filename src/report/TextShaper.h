#pragma once
// The layout of a line of text for the PDF output, by the libraries made for
// it: the Unicode bidirectional algorithm (ICU's ubidi) gives the reading
// order, HarfBuzz the glyphs of each run (joined and contextual forms,
// conjuncts, reordered vowel signs, marks, mirrored brackets) with their
// advances and offsets. What is measured is what is drawn: both use the
// ShapedLine of the text.
//
// Fonts: each grapheme cluster (a letter with its marks, an emoji with its
// joiners) is drawn in one font file: the one of the cluster before it when
// that one has every character of the cluster and the cluster is of no
// script of its own (digits, blanks, punctuation), else the face's own file
// when it has them, else the file the covering lookup gives for the
// cluster's first character when that has them; else the face's own file,
// where the letter is drawn as a white square (U+25A1, or the font's
// .notdef glyph when it has none: readers leave that one out), and the
// letter is named missing.
//
// Texts of the simple scripts (Latin without combining marks, Greek,
// Cyrillic, CJK ideographs, kana and Hangul syllables, the usual punctuation
// and symbols) need neither reordering nor shaping: NeedsLayout is false for
// them and the PDF device draws them by its direct path with the same glyphs.
//
// Errors: nothing fails; a font file that cannot be read is not used (its
// clusters go to the next choice), a text that ICU refuses is laid out left
// to right.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Report {

// One glyph of a laid-out line. Lengths are in em (1 is the font size);
// offsets move the glyph from its pen position, y upward.
struct ShapedGlyph {
  int font = -1;  // TextShaper::FileOf
  uint32_t glyph = 0;
  float advance = 0;
  float xOffset = 0;
  float yOffset = 0;
  // The first code unit of the text of the cluster the glyph belongs to.
  uint32_t cluster = 0;
  // The glyph stands in for letters its font lacks (an empty box): it names
  // no letter of its own.
  bool standIn = false;
  // The glyph belongs to a run read from right to left (an odd level of the
  // bidirectional algorithm).
  bool rightToLeft = false;
};

struct ShapedLine {
  // In the order they are drawn, from left to right.
  std::vector<ShapedGlyph> glyphs;
  float width = 0;  // em
  // The first code unit of each cluster, in reading order.
  std::vector<uint32_t> clusterStarts;
  // The letters that no font has (not the format characters), each once.
  std::vector<char32_t> missing;
  // The paragraph reads from right to left (its first strong letter).
  bool rightToLeft = false;
};

// The outline metrics of a font file, in thousandths of an em.
struct ShapedFontMetrics {
  int ascent = 0;
  int descent = 0;
  int capHeight = 0;
  int bbox[4] = {0, 0, 0, 0};
  float italicAngle = 0;
};

class TextShaper {
 public:
  // The installed file that has a character's glyph for the face; empty
  // when none.
  using CoveringLookup = std::function<std::string(char32_t)>;

  TextShaper();
  ~TextShaper();
  TextShaper(const TextShaper&) = delete;
  TextShaper& operator=(const TextShaper&) = delete;

  // True when the text holds a character beyond the simple scripts: it must
  // be laid out here.
  static bool NeedsLayout(std::u16string_view text);

  // Characters that draw nothing of their own (controls, joiners, direction
  // marks and embeddings, variation selectors, the soft hyphen, the
  // byte-order mark): a font need not have them, and no letter is missing
  // for them.
  static bool DrawsNothing(char32_t c);

  // Lays out the text in the face's file, with fallback per cluster. Not
  // for two threads at once (the iterators are kept).
  ShapedLine Shape(std::u16string_view text, const std::string& faceFile, const CoveringLookup& covering);

  // Where a line of the text may end by ICU's line-break rules for its
  // scripts: each place is the code unit that would start the next line
  // (0 < place < size), in ascending order; a mandatory break (a line feed)
  // is one of them.
  static std::vector<size_t> LineBreaks(std::u16string_view text);
  // Where one grapheme cluster (a letter with its marks, a surrogate pair,
  // an emoji with its joiners) ends and the next begins, by ICU's rules:
  // the code unit that starts each cluster but the first (0 < place <
  // size), in ascending order. A line broken at one of them cuts no letter.
  static std::vector<size_t> ClusterBreaks(std::u16string_view text);

  // The number of code units from the start of the text whose clusters fit
  // the width (em), taken in reading (logical) order: whole clusters only.
  static size_t FitUnits(const ShapedLine& line, size_t textSize, float width);
  // The code unit after the cluster that starts at start (the next cluster's
  // first unit, or the text's size).
  static size_t ClusterEnd(const ShapedLine& line, size_t textSize, uint32_t start);

  // The code units given to Shape and LineBreaks so far, by every thread:
  // the work of laying texts out, counted.
  static uint64_t UnitsExamined();

  // The number of a font file, loading it once; -1 when it cannot be read.
  int FontOf(const std::string& file);
  const std::string& FileOf(int font) const;
  // The font's own glyph for a character (its character map); 0 for none.
  uint32_t NominalGlyph(int font, char32_t c) const;
  // The advance of a glyph in thousandths of an em.
  int GlyphWidth(int font, uint32_t glyph) const;
  // The number of glyphs of the font (their ids are below it).
  unsigned GlyphCount(int font) const;
  // The glyph draws nothing: it has an outline (or picture) of no extent,
  // as a blank's glyph.
  bool Blank(int font, uint32_t glyph) const;
  ShapedFontMetrics Metrics(int font) const;
  // The font file cut down to the glyphs (glyph ids kept, layout tables
  // dropped): what the PDF embeds. The whole file when the subsetter fails.
  std::string Subset(int font, const std::set<uint32_t>& glyphs) const;

 private:
  struct Font;
  bool Covers(int font, const std::u32string& characters) const;
  int ChooseFont(const std::u32string& characters, int previous, int face, const CoveringLookup& covering,
                 bool* missing);

  std::vector<std::unique_ptr<Font>> m_fonts;
  // Kept from one line to the next: ICU's grapheme iterator and paragraph
  // (UBreakIterator, UBiDi) and HarfBuzz's buffer.
  void* m_graphemes = nullptr;
  void* m_bidi = nullptr;
  void* m_buffer = nullptr;
};

}  // namespace Report

#pragma once
// The TrueType fonts a PDF document embeds in place of the standard
// Helvetica, Times and Courier faces, so that texts outside Latin-1 (Greek,
// Cyrillic, Arabic, Hebrew ...) have their glyphs in the file.
//
// Each of the twelve standard names ("Helvetica", "Times-BoldItalic",
// "Courier-Oblique" ...) is looked up through fontconfig under the generic
// family with the face's weight and slant: the first TrueType (.ttf) file in
// fontconfig's order of preference (which substitutes installed families,
// e.g. DejaVu Sans for Helvetica, and passes over OpenType and Type 1 files
// that come first) is loaded into the document for embedding. The answers
// are kept for the process while fontconfig's configuration stays the same.
// Any other name (Symbol, ZapfDingbats), a face without a TrueType file and
// a file that libharu cannot read keep the standard name.
//
// Texts of the CJK code pages (936, 932, 949) are drawn, where fontconfig
// has one, in a TrueType font with glyphs of the language ("zh-cn", "ja",
// "ko"), embedded and read as UTF-8 (ResolveCjk); without one, in the
// standard CJK fonts the reader must have.
//
// A letter that no code page of the output holds (Polish "Ł", Hungarian "ő",
// Devanagari ...) is drawn, where fontconfig has one, in the best TrueType
// font of the face's family, weight and slant that has its glyph, embedded and
// read as UTF-8 (ResolveCovering); each such font is numbered in the order
// the document loaded it. Texts in these fonts and in the CJK TrueType fonts
// carry a map from their codes to Unicode, so they can be searched and copied.
//
// Errors: nothing fails: a lookup or load that does not work falls back to
// the standard font and leaves the document without error.

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Report {

// The TrueType file that stands in for a standard face, with the family name
// fontconfig gives it (what a screen or printer font asks for to draw the
// same glyphs).
struct TrueTypeFace {
  std::string file;
  std::string family;
  bool bold = false;
  bool italic = false;
};

class PdfFontFiles {
 public:
  // The document is a libharu document (not owned).
  explicit PdfFontFiles(void* document);
  PdfFontFiles(const PdfFontFiles&) = delete;
  PdfFontFiles& operator=(const PdfFontFiles&) = delete;

  // The font name to ask libharu for in place of the standard name.
  std::string Resolve(const std::string& standardName);
  // The loaded TrueType font (its libharu name, with the "UTF-8" encoder
  // made available) for the texts of a CJK code page; empty when there is
  // none, when TrueType is off or for another code page.
  std::string ResolveCjk(int codePage);
  // The TrueType file ResolveCjk would embed for a CJK code page; empty when
  // the system has none.
  static std::string FindCjkFile(int codePage);
  // The number of a loaded TrueType font with the character's glyph, for the
  // family, weight and slant of the standard name (any other name: the
  // sans-serif family); -1 when TrueType is off, the character lies outside
  // the basic plane or no such font loads. The same font keeps its number.
  int ResolveCovering(const std::string& standardName, char32_t character);
  // The number of the face's own TrueType font (sans-serif for other names),
  // loaded for UTF-8 texts: what a letter that no installed font has is
  // written in, so that the text keeps it (drawn as the font's empty-glyph
  // box). -1 when TrueType is off or no such font loads.
  int ResolveFaceForMissing(const std::string& standardName);
  // The libharu name of the font of that number ("" for an unknown number).
  std::string CoveringFontName(int number) const;
  // The TrueType file of a font this document loaded (by its libharu name,
  // from Resolve, ResolveCjk, ResolveCovering or ResolveFaceForMissing);
  // empty for a standard font, which has no file.
  std::string FileOfLoaded(const std::string& fontName) const;
  // True when the TrueType face that stands for the standard name has the
  // glyph of every character of the text (beyond ASCII); also true when the
  // name has no such face or TrueType is off (nothing better to draw with).
  bool FaceHasGlyphs(const std::string& standardName, std::u16string_view text);
  // The TrueType file ResolveCovering would embed; empty when the system has none.
  static std::string FindCoveringFile(const std::string& standardName, char32_t character);
  // Off: every name stays the standard one (the base-14 fonts, not embedded).
  void SetUseTrueType(bool use) { m_useTrueType = use; }
  bool UsesTrueType() const { return m_useTrueType; }

  // The best TrueType file fontconfig has for a family, weight and slant;
  // empty when the system has none.
  static std::string FindTrueTypeFile(const std::string& family, bool bold, bool italic);
  // The TrueType face Resolve would embed for one of the twelve standard
  // names; false for other names and when the system has no such file.
  static bool FindFace(const std::string& standardName, TrueTypeFace& face);

 private:
  static std::string MatchTrueType(const std::string& family, bool bold, bool italic,
                                   std::string* matchedFamily);

  // Loads the file for UTF-8 texts (once per file); its libharu name, or
  // empty when it does not load.
  std::string LoadUtf8(const std::string& file);
  // The number of a loaded UTF-8 font (given one when it has none yet).
  int NumberOfLoaded(const std::string& name);

  void* m_document;
  bool m_useTrueType = true;
  std::map<std::string, std::string> m_utf8Files;
  // The file of each loaded font, by its libharu name.
  std::map<std::string, std::string> m_fileOfLoaded;
  std::vector<std::string> m_covering;
  std::map<std::pair<std::string, char32_t>, int> m_coveringOf;
  std::map<std::string, int> m_faceForMissing;
  // FaceHasGlyphs' answers: per standard name, per character.
  std::map<std::string, std::unordered_map<char32_t, bool>> m_faceHasGlyph;
  std::map<std::string, std::string> m_resolved;
  std::map<int, std::string> m_resolvedCjk;
  bool m_utfEncodings = false;
};

}  // namespace Report

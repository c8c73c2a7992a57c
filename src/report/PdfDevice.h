#pragma once
// The drawing device of the PDF output: draws into a libharu document, page
// after page, and is the one device with anchors, internal links and URL
// links.
//
// Coordinates: device points (y downward) become PDF user space (x, -y); each
// page gets, before its first drawing operation, a translation by its height
// (the origin transformation), so device y = 0 is the page's top edge.
// Every operation works on the document's current page (the last added);
// without one, or once the document has an error, it does nothing and
// measures 0.
//
// Texts: a text of the simple scripts (TextShaper::NeedsLayout false) is
// written in a code page chosen for it (PdfTextEncoder, preferring the
// device's code-page class) with a font of that code page (PdfFont); the
// Chinese, Japanese and Korean fonts and encoders are registered with the
// document the first time a text needs them. Any other text (right-to-left
// scripts, scripts that join or reorder, combining marks, letters beyond the
// basic plane, emoji) is laid out by TextShaper (reading order and shaping)
// in the TrueType files of its face and the fonts that cover its clusters,
// measured and fitted by that layout, and drawn from it glyph by glyph
// (PdfGlyphFonts), with the text as written in its text layer. With TrueType
// off every text takes the code-page way.
//
// State: a state saved (with the moves after it) is written with the first
// operation that draws after it; one restored with nothing drawn in
// between leaves nothing in the page, nor does a move by nothing. The
// cells of a table save, move and restore the state whether they draw or
// not: most of a long table's empty cells cost nothing in the file.
//
// Links: an anchor becomes a destination (fit width, 30 points above it; a
// later anchor of the same name is ignored). Internal links wait until
// ResolveLinks, which links those whose target exists and drops the others;
// URL links are made at once, without a visible border.
//
// Errors: libharu errors go to the document's error handler (the PDF output
// records them) and stop all further drawing. An image or TrueType font that
// cannot be loaded is no error: the image is missing, the standard font used.
//
// Ownership: the document is not owned; fonts and images are the device's.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "report/IBaseDevice.h"
#include "report/TextShaper.h"

namespace Report {

class PdfFont;
class PdfFontFiles;
class PdfGlyphFonts;
class PdfImage;
class PdfPageSpill;
class PdfStateRecords;
class PdfTextEncoder;

// A state saved ("q") or a matrix concatenated ("cm", the matrix as
// written) that the device writes into a page later (PdfDevice's pending
// states).
struct PdfStateStep {
  bool save = false;
  float matrix[6] = {};
};

class PdfDevice : public IBaseDevice {
 public:
  // The document is a libharu document (HPDF_Doc). Code-page class 0 acts as
  // class 1 (1252).
  explicit PdfDevice(void* document);
  PdfDevice(void* document, int codePageClass);
  ~PdfDevice() override;
  PdfDevice(const PdfDevice&) = delete;
  PdfDevice& operator=(const PdfDevice&) = delete;

  // --- IBaseDevice ---
  IBaseFont* GetFont(const std::u16string& family, float size, bool bold, bool italic) override;
  IBaseFont* GetDefaultFont(float size, bool bold, bool italic) override;
  IBaseImage* GetImage(const std::u16string& path) override;
  FloatSize MeasureText(IBaseFont* font, std::u16string_view text) override;
  // 0 when not even the first character fits.
  size_t FitText(IBaseFont* font, std::u16string_view text, float width) override;
  float GetTextHeight(IBaseFont* font) override;
  float GetTextAscent(IBaseFont* font) override;
  void DrawText(std::u16string_view text, const FloatRect& rect, IBaseFont* font, uint32_t colour,
                bool clip) override;
  void DrawLine(uint32_t colour, float width, int lineStyle, const FloatPoint& from,
                const FloatPoint& to) override;
  void FillRect(uint32_t colour, FloatRect rect) override;
  void DrawImage(IBaseImage* image, const FloatRect& rect, int reserved1, int reserved2) override;
  void SetTransform(float m11, float m12, float m21, float m22, float dx, float dy) override;
  void SaveState() override;
  // Without a matching SaveState libharu reports an error (the export ends).
  void RestoreState() override;
  void ClipRect(const FloatRect& rect) override;
  void AddAnchor(const std::u16string& name, float x, float y) override;
  void AddInternalLink(const std::u16string& target, FloatRect rect) override;
  void AddUrlLink(const std::u16string& address, FloatRect rect) override;

  // --- Pages ---
  // A new current page of the size (libharu accepts 3 to 14400 points);
  // false when libharu refused it. With a page spill, the page that was
  // current is finished: its operations move into the spill's file.
  bool AddPage(float width, float height);
  // The file the finished pages move to; null (the default) keeps them in
  // memory. Not owned.
  void SetPageSpill(PdfPageSpill* spill) { m_pageSpill = spill; }
  // Gives the current page its size and its origin transformation (for the
  // new height when it had one already).
  void SetCurrentPageSize(float width, float height);
  // Resolves the internal links and completes the embedded fonts' subsets
  // (the components of composite glyphs); once, after the last page, before
  // the document is saved.
  void Finish();
  void ResolveLinks();

  // --- For the PDF output ---
  // The destination (HPDF_Destination) of an anchor; null when none.
  void* FindDestination(const std::u16string& name) const;
  // The code page for the text and its bytes; registers the CJK fonts and
  // encoders that code page needs. 0: no code page holds the text (1252
  // with "?" replacements).
  int EncodeText(std::u16string_view text, std::string& bytes);
  int GetCodePageClass() const { return m_codePageClass; }
  // Off: the base-14 fonts instead of the embedded TrueType faces.
  void SetUseTrueTypeFonts(bool use);

  // The line the device lays out for a text (TextShaper) rather than draw
  // by code page: the glyphs it draws, from left to right, in the font
  // files LaidOutFontFile names; null for a text of the simple scripts
  // (drawn by code page) or without a font. Valid until the device is gone
  // or has laid out many other texts: take what is needed at once.
  const ShapedLine* LaidOutLine(IBaseFont* font, std::u16string_view text);
  // The font file of a laid-out glyph (ShapedGlyph::font).
  const std::string& LaidOutFontFile(int font);
  // The glyphs the device draws for any text, from left to right, as
  // DrawText draws them: the laid-out line (LaidOutLine), or for a text
  // drawn by code page its characters one glyph each, in the font file of
  // their run (LaidOutFontFile; -1 for a standard font, which has no file:
  // the reader draws it), advanced by the widths the run is measured with.
  // A character its run's font lacks is that font's empty-box glyph (0), a
  // character the code page replaced the "?" drawn for it. False without a
  // font or page (nothing is drawn then either).
  bool DrawnLine(IBaseFont* font, std::u16string_view text, ShapedLine& line);

  // The letters of the texts measured or drawn so far that no installed font
  // has, each once, in the order of their code points: the PDF's text holds
  // them, its pages show an empty box in their place.
  std::u16string GetMissingLetters() const;
  // The same letters as a message names them: each apart, a blank between
  // two, so that none joins the next when the message is shown (two
  // regional indicators would show as a flag, a skin tone would colour the
  // letter before it).
  std::u16string GetMissingLettersNamed() const;
  // Those letters and the others given, each once in the order of their
  // code points, named the same way.
  std::u16string GetMissingLettersNamed(const std::set<char32_t>& others) const;

  // The smallest text drawn: its size as it lands on the page (the font's
  // size times the scale in force where it is drawn), in points, with the
  // text (its first 64 code units); points 0 while nothing with a letter
  // was drawn. Blank texts and texts of characters that draw nothing do
  // not count.
  struct DrawnText {
    float points = 0;
    std::u16string text;
  };
  const DrawnText& GetSmallestTextDrawn() const { return m_smallestText; }
  // The same over every PDF device of the program since the last
  // ForgetSmallestTextDrawn (the pages of every output: report, archive,
  // table export, print).
  static DrawnText SmallestTextDrawnByAny();
  static void ForgetSmallestTextDrawn();

  // No letter is drawn below this size, unless the user's zoom asks for it.
  static constexpr float kMinimumTextPoints = 6.0f;
  // The zoom the user chose for the documents drawn from now on (the style
  // sheet's zoom, from the page setup or the report's style; 1 when none).
  // A zoom below 1 makes text smaller by the user's own choice.
  void SetUserZoom(float zoom) { m_userZoom = zoom > 0 ? zoom : 1.0f; }
  float GetUserZoom() const { return m_userZoom; }
  // The smallest text drawn as the user's zoom leaves it: its size on the
  // page divided by the zoom in force where that zoom was below 1 (the size
  // the text has at 100%); points 0 while nothing with a letter was drawn.
  const DrawnText& GetSmallestTextUnzoomed() const { return m_smallestUnzoomed; }
  // In the test build (QUILLO_TEST_BUILD) a document with a letter drawn
  // below kMinimumTextPoints that the user's zoom does not account for ends
  // the program, naming the text and its size (unless a
  // ScopedSmallTextExpected lives): every test that writes a PDF checks the
  // floor this way. Finish calls it. Nothing in other builds.
  void AssertReadableInTestBuild() const;
  // While one lives, the test build's assertion lets small text pass: for a
  // test that draws it on purpose.
  class ScopedSmallTextExpected {
   public:
    ScopedSmallTextExpected();
    ~ScopedSmallTextExpected();
    ScopedSmallTextExpected(const ScopedSmallTextExpected&) = delete;
    ScopedSmallTextExpected& operator=(const ScopedSmallTextExpected&) = delete;
  };

  size_t GetCachedFontCount() const { return m_fonts.size(); }
  // Makes the font of the four values for the code page (its libharu font,
  // and the CJK fonts and encoders the code page needs) as measuring or
  // drawing a text of that code page would make it; nothing when it is
  // made already.
  void PrepareFont(const std::u16string& family, float size, bool bold, bool italic, int codePage);
  // The cached fonts in creation order; null past the end.
  const PdfFont* GetCachedFont(size_t index) const {
    return index < m_fonts.size() ? m_fonts[index].get() : nullptr;
  }
  size_t GetCachedImageCount() const { return m_images.size(); }
  size_t GetPendingLinkCount() const { return m_links.size(); }

 private:
  struct PendingLink {
    std::u16string target;
    void* page;
    float left, bottom, right, top;
  };

  // A part of a text drawn in one font: its units, code page, bytes and font.
  struct TextRun {
    size_t start;
    size_t length;
    int codePage;
    std::string bytes;
    PdfFont* font;
  };
  // The runs of a text: one, in the code page that holds it; a text of a CJK
  // code page is parted so that the characters the Latin code page holds are
  // drawn in the Latin font (not full-width). A run in an embedded CJK
  // TrueType font has UTF-8 bytes.
  std::vector<TextRun> MakeRuns(IBaseFont* font, std::u16string_view text);
  // The runs of a text that no one code page holds: per character, the code
  // page that holds it, else an embedded TrueType font with its glyph.
  std::vector<TextRun> MakeMixedRuns(IBaseFont* font, std::u16string_view text);
  // The code page holds the character as one of its own (for the output's
  // Latin code page, a CJK run leaves it to the Latin font).
  bool HoldsCharacter(int codePage, std::u16string_view character, int latin);
  // The TrueType file of the font's face has the glyphs of the text's
  // letters beyond ASCII (PdfFontFiles::FaceHasGlyphs).
  bool FaceHasGlyphs(IBaseFont* font, std::u16string_view text);
  // The text is laid out by TextShaper rather than drawn by code page.
  bool LaysOut(std::u16string_view text) const;
  // The layout of the text in the font's TrueType face (with fallback per
  // cluster); notes the letters no font has. Valid until the next call.
  const ShapedLine& Layout(IBaseFont* font, std::u16string_view text);
  float RunWidth(const TextRun& run) const;
  // The runs of a text with the width of each (RunWidth), as measured or
  // drawn last in that font: a table measures and draws the same texts
  // over and over, and the runs of a text in a font depend on nothing else
  // that changes while the device lives (the fonts they need are made on
  // their first use, the letters no font has noted then).
  struct KeptRuns {
    const IBaseFont* font = nullptr;
    std::u16string text;
    std::vector<TextRun> runs;
    std::vector<float> widths;
  };
  // From the kept runs when the text was the last of its slot; valid until
  // the next call. `plain`: the text is printable ASCII. Without
  // `measured` the widths may be missing for a text of one run.
  const KeptRuns& RunsOf(IBaseFont* font, std::u16string_view text, bool plain, bool measured);
  // The characters of a one-run text that fit the width.
  size_t FitRun(const TextRun& run, std::u16string_view text, float width);

  // The cached font of the five values, made on first use; null when libharu
  // gives none (not remembered).
  PdfFont* FindFont(const std::u16string& family, float size, bool bold, bool italic, int codePage);
  // The font of the same family, size and style for a code page.
  PdfFont* FontForCodePage(IBaseFont* font, int codePage);
  // The libharu font to measure a device font by (code page 1252).
  PdfFont* MeasuringFont(IBaseFont* font);
  void RegisterCjk(int codePage);
  // The current page; null without one or after an error.
  void* CurrentPage() const;
  // The current page with its origin transformation applied, and the
  // states saved and moves not written yet written into it: before every
  // operation that draws or reads the page's state.
  void* PreparePage();
  // The same without writing the states saved and moves not written yet.
  void* PreparePageKeepingState();
  // Writes the states saved and the moves not written yet into the page.
  void WritePendingState(void* page);
  // Notes the text drawn at the font's size on the page (see
  // GetSmallestTextDrawn).
  void RecordDrawnText(void* page, std::u16string_view text, float size);
  // The page coordinates {left, bottom, right, top} of a device rectangle.
  void PageRect(void* page, const FloatRect& rect, float out[4]) const;

  void* m_document;
  std::map<std::u16string, void*> m_destinations;
  std::vector<PendingLink> m_links;
  int m_codePageClass = 0;
  bool m_chinese = false;
  bool m_japanese = false;
  bool m_korean = false;
  std::vector<std::unique_ptr<PdfFont>> m_fonts;
  std::map<std::u16string, std::unique_ptr<PdfImage>> m_images;
  // Pages with the origin transformation, and the height it was made for.
  std::map<void*, float> m_preparedPages;
  // The page PreparePage answered last (it is in m_preparedPages).
  void* m_lastPreparedPage = nullptr;
  // A state saved (a "q" to write) or a move (its matrix as written), on
  // the current page and not written yet: a state saved is written with the
  // first operation that draws after it, so that a state saved, moved and
  // restored with nothing drawn in between (an empty cell of a table)
  // leaves nothing in the page. A move outside any such state is written
  // at once.
  using PendingState = PdfStateStep;
  std::vector<PendingState> m_pendingState;
  size_t m_pendingSaves = 0;
  // The records of the states restored, for the next states saved.
  std::unique_ptr<PdfStateRecords> m_stateRecords;
  std::set<char32_t> m_missingLetters;
  // The codes drawn with each font of UTF-8 texts (libharu's font), named
  // one by one in its map to Unicode when the document is finished.
  std::map<void*, std::set<char16_t>> m_utf8Codes;
  std::unique_ptr<PdfTextEncoder> m_encoder;
  std::unique_ptr<PdfFontFiles> m_fontFiles;
  std::unique_ptr<PdfGlyphFonts> m_glyphFonts;
  // The TrueType file of each standard face name that texts are laid out in.
  std::map<std::string, std::string> m_layoutFaces;
  // The layouts made, by standard face name, a zero unit and the text; at
  // most kKeptLayouts.
  static constexpr size_t kKeptLayouts = 4096;
  std::unordered_map<std::u16string, ShapedLine> m_layouts;
  // Slots of runs kept by font and text (RunsOf), made on first use.
  static constexpr size_t kKeptRunsSlots = 4096;
  std::vector<KeptRuns> m_keptRuns;
  // The runs of the last text of printable ASCII measured or drawn.
  KeptRuns m_plainRuns;
  // The code page of texts of printable ASCII (the class's, when Convert
  // takes them as they are): 0 when none, -1 until known.
  int m_plainCodePage = -1;
  // The last font FontForCodePage found as itself: one of ours.
  PdfFont* m_fontAsItself = nullptr;
  PdfPageSpill* m_pageSpill = nullptr;
  DrawnText m_smallestText;
  DrawnText m_smallestUnzoomed;
  float m_userZoom = 1.0f;
};

}  // namespace Report

// The page operators the PDF device writes straight into a page's content
// stream give the bytes and the graphics state libharu's own operator
// functions give, and leave to libharu what they cannot do the same way.

#include <gtest/gtest.h>
#include <hpdf.h>
#include <hpdf_consts.h>
#include <hpdf_gstate.h>
#include <hpdf_pages.h>
#include <hpdf_streams.h>
#include <hpdf_utils.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "report/PdfContentOps_p.h"
#include "test_pdf_support.h"

using Report::PdfAppendReal;
using Report::PdfContentOps;

namespace {

// The buffer starts zeroed and the end pointer leaves out its last byte, so the text is terminated
// whatever its length.
std::string LibharuReal(HPDF_REAL value) {
  char buf[HPDF_TMP_BUF_SIZ] = {};
  HPDF_FToA(buf, value, buf + sizeof buf - 1);
  return buf;
}

// The extent of the text comes from what PdfAppendReal returns, so the buffer needs no terminator.
std::string OwnReal(HPDF_REAL value) {
  char buf[64];
  return std::string(buf, PdfAppendReal(buf, value));
}

// Compares the two number writers as text, since the page content must match byte for byte. The
// values go through three times: in order, reversed, and in order on a second thread.
TEST(PdfContentOpsTest, NumbersAreWrittenAsLibharuWritesThem) {
  // Picked around the edges: signed zero, values next to a rounding step or a carry (0.999995,
  // 1.999996), and sizes on both sides of 32767.
  std::vector<HPDF_REAL> values = {0.0f,      -0.0f,    1.0f,        -1.0f,     0.5f,      0.000001f, -0.000001f,
                                   0.000004f, 0.000005f, 0.0000051f, 0.999999f, 0.999995f, 1.999996f, -1.999996f,
                                   10.0f,     100.0f,    12.345675f,  -12.34567f, 595.276f,  841.89f,   -841.89f,
                                   32767.0f,  32766.99f, 32768.0f,    40000.0f,  -40000.0f, 1e-7f,     1e9f,
                                   -1e9f};
  // Colour components as they arise from 8-bit channels, then hundredths from -1000 to 1000.
  for (int k = 0; k <= 255; ++k) values.push_back(HPDF_REAL(k) / 255);
  for (int i = -100000; i <= 100000; ++i) values.push_back(HPDF_REAL(i) * 0.01f);
  // Coordinates of every size: a fixed sequence of pseudo-random bit patterns.
  uint32_t seed = 12345;
  for (int i = 0; i < 200000; ++i) {
    // Unsigned arithmetic wraps, so the sequence is the same on each run and a failure can be
    // repeated.
    seed = seed * 1664525u + 1013904223u;
    // Spreads the values from -20000 to about 21237.
    const HPDF_REAL scaled = HPDF_REAL(seed % 4000000) / 97.0f - 20000.0f;
    values.push_back(scaled);
    HPDF_REAL raw;
    // Keeps the sign and the 23 fraction bits of the seed but sets the exponent field to 100 to
    // 149. The sizes thus run from 2^-27 to just under 2^23, and no infinity or NaN can arise.
    uint32_t bits = (seed & 0x807FFFFFu) | (uint32_t(100 + (seed >> 23) % 50) << 23);
    std::memcpy(&raw, &bits, sizeof raw);
    values.push_back(raw);
  }
  size_t mismatches = 0;
  for (const HPDF_REAL value : values) {
    // Mismatches are all counted, but just the first nine are printed, so a broken writer does not
    // flood the log with several hundred thousand lines.
    if (OwnReal(value) != LibharuReal(value) && ++mismatches < 10) {
      ADD_FAILURE() << "value " << value << ": " << OwnReal(value) << " instead of " << LibharuReal(value);
    }
  }
  EXPECT_EQ(mismatches, 0u);
  // Written again, in the reverse order (numbers met before, and numbers
  // whose place among those kept another took meanwhile), and from another
  // thread: the same texts.
  for (auto value = values.rbegin(); value != values.rend(); ++value) {
    if (OwnReal(*value) != LibharuReal(*value) && ++mismatches < 10) {
      ADD_FAILURE() << "value " << *value << " again: " << OwnReal(*value) << " instead of " << LibharuReal(*value);
    }
  }
  EXPECT_EQ(mismatches, 0u);
  // This thread only counts. The counter needs no lock, because the main thread does not touch it
  // until after the join.
  std::thread other([&] {
    for (const HPDF_REAL value : values) {
      if (OwnReal(value) != LibharuReal(value)) ++mismatches;
    }
  });
  other.join();
  EXPECT_EQ(mismatches, 0u);
  // Fixed texts, independent of the comparison: the sign stays even when rounding leaves nothing
  // but zero, trailing zeros are dropped, and a number too large is cut to 32767.
  EXPECT_EQ(OwnReal(-0.000001f), "-0");
  EXPECT_EQ(OwnReal(12.5f), "12.5");
  EXPECT_EQ(OwnReal(40000.0f), "32767");
}

// Two pages of one document: libharu's functions draw on the first, the
// operators here on the second.
class PdfContentOpsPagesTest : public ::testing::Test {
 protected:
  // Both pages belong to one document, so they can use the same font handle and ExpectSamePages
  // can compare fonts by pointer. They also share its error state: an error caused on one page
  // shows for the other.
  void SetUp() override {
    m_libharu = HPDF_AddPage(m_doc.Get());
    m_own = HPDF_AddPage(m_doc.Get());
    ASSERT_NE(m_libharu, nullptr);
    ASSERT_NE(m_own, nullptr);
    m_font = HPDF_GetFont(m_doc.Get(), "Helvetica", "WinAnsiEncoding");
    ASSERT_NE(m_font, nullptr);
  }

  // Reaches into libharu's internal page data, which holds the stream and state that PdfContentOps
  // must keep in step.
  static HPDF_PageAttr Attr(HPDF_Page page) { return static_cast<HPDF_PageAttr>(page->attr); }

  static std::string Content(HPDF_Page page) {
    HPDF_Stream stream = Attr(page)->stream;
    HPDF_UINT size = HPDF_Stream_Size(stream);
    std::string bytes(size, '\0');
    if (size == 0) return bytes;
    EXPECT_EQ(HPDF_Stream_Seek(stream, 0, HPDF_SEEK_SET), HPDF_OK);
    // The size goes in as the room in the buffer and comes back as the number of bytes read.
    EXPECT_EQ(HPDF_Stream_Read(stream, reinterpret_cast<HPDF_BYTE*>(bytes.data()), &size), HPDF_OK);
    bytes.resize(size);
    // Puts the stream's position back at the end, since tests go on drawing after a comparison.
    HPDF_Stream_Seek(stream, 0, HPDF_SEEK_END);
    return bytes;
  }

  // The content, the drawing state and the graphics state of both pages.
  void ExpectSamePages() {
    EXPECT_EQ(Content(m_own), Content(m_libharu));
    const HPDF_PageAttr own = Attr(m_own);
    const HPDF_PageAttr libharu = Attr(m_libharu);
    EXPECT_EQ(own->gmode, libharu->gmode);
    // Compared by bytes, so 0 and -0 count as different, which a comparison with == would miss.
    EXPECT_EQ(std::memcmp(&own->cur_pos, &libharu->cur_pos, sizeof own->cur_pos), 0);
    EXPECT_EQ(std::memcmp(&own->str_pos, &libharu->str_pos, sizeof own->str_pos), 0);
    EXPECT_EQ(std::memcmp(&own->text_pos, &libharu->text_pos, sizeof own->text_pos), 0);
    EXPECT_EQ(own->text_matrix.x, libharu->text_matrix.x);
    EXPECT_EQ(own->text_matrix.y, libharu->text_matrix.y);
    EXPECT_EQ(own->text_matrix.a, libharu->text_matrix.a);
    EXPECT_EQ(own->text_matrix.d, libharu->text_matrix.d);
    const HPDF_GState a = own->gstate;
    const HPDF_GState b = libharu->gstate;
    EXPECT_EQ(std::memcmp(&a->trans_matrix, &b->trans_matrix, sizeof a->trans_matrix), 0);
    EXPECT_EQ(a->line_width, b->line_width);
    EXPECT_EQ(a->line_cap, b->line_cap);
    EXPECT_EQ(std::memcmp(&a->dash_mode, &b->dash_mode, sizeof a->dash_mode), 0);
    EXPECT_EQ(a->cs_fill, b->cs_fill);
    EXPECT_EQ(a->cs_stroke, b->cs_stroke);
    EXPECT_EQ(std::memcmp(&a->rgb_fill, &b->rgb_fill, sizeof a->rgb_fill), 0);
    EXPECT_EQ(std::memcmp(&a->rgb_stroke, &b->rgb_stroke, sizeof a->rgb_stroke), 0);
    EXPECT_EQ(a->font, b->font);
    EXPECT_EQ(a->font_size, b->font_size);
    EXPECT_EQ(a->writing_mode, b->writing_mode);
    // Equal pages are not enough: both sides could match after a refused call, so the document
    // must be free of errors too.
    EXPECT_EQ(m_doc.Error(), HPDF_STATUS(0));
  }

  // The reference for PdfContentOps::Line. The order of the calls matters, as it fixes the order
  // of the operators in the stream that is compared.
  void LibharuLine(HPDF_REAL r, HPDF_REAL g, HPDF_REAL b, HPDF_REAL width, HPDF_UINT16 dash, float x1, float y1,
                   float x2, float y2) {
    HPDF_Page_SetRGBStroke(m_libharu, r, g, b);
    HPDF_Page_SetLineWidth(m_libharu, width);
    HPDF_Page_SetLineCap(m_libharu, HPDF_ROUND_END);
    // Dash 0 means a solid line, given as an empty pattern. Any other value is a one-element
    // pattern: 3 draws 3 units and skips 3.
    HPDF_Page_SetDash(m_libharu, dash == 0 ? nullptr : &dash, dash == 0 ? 0 : 1, 0);
    HPDF_Page_MoveTo(m_libharu, x1, y1);
    HPDF_Page_LineTo(m_libharu, x2, y2);
    HPDF_Page_Stroke(m_libharu);
  }

  // The reference for PdfContentOps::TextRun. The font is set before the text object begins, so
  // its operator comes before BT in the bytes. The text ends at its first zero byte, as it is
  // passed as a C string.
  void LibharuText(HPDF_Font font, HPDF_REAL size, HPDF_REAL x, HPDF_REAL y, const char* text) {
    HPDF_Page_SetFontAndSize(m_libharu, font, size);
    HPDF_Page_BeginText(m_libharu);
    HPDF_Page_TextOut(m_libharu, x, y, text);
    HPDF_Page_EndText(m_libharu);
  }

  pdftest::RecordingDoc m_doc;
  HPDF_Page m_libharu = nullptr;
  HPDF_Page m_own = nullptr;
  HPDF_Font m_font = nullptr;
};

// Makes each drawing step on both pages and compares after it, so a difference shows up at the
// operator that caused it. State carries over from one step to the next.
TEST_F(PdfContentOpsPagesTest, LinesRectanglesClipsAndMatricesMatchLibharu) {
  HPDF_Page_Concat(m_libharu, 1, 0, 0, 1, 0, 841.89f);
  ASSERT_TRUE(PdfContentOps::Concat(m_own, 1, 0, 0, 1, 0, 841.89f));
  // Multiplied onto the first matrix, so this checks the accumulated state as well as the bytes:
  // the translation becomes 12.3456 and 841.89 - 7.25 = 834.64. The negative zero checks that its
  // sign is written alike.
  HPDF_Page_Concat(m_libharu, 0.85f, -0.0f, 0.0f, 0.85f, 12.3456f, -7.25f);
  ASSERT_TRUE(PdfContentOps::Concat(m_own, 0.85f, -0.0f, 0.0f, 0.85f, 12.3456f, -7.25f));
  ExpectSamePages();

  struct LineCase {
    uint32_t colour;
    HPDF_REAL width;
    HPDF_UINT16 dash;
    float x1, y1, x2, y2;
  };
  // Solid and dashed lines, a zero width, and coordinates that round to zero or exceed 32767.
  const LineCase lines[] = {{0x000000, 0.5f, 0, 10, -20, 300.25f, -20},
                            {0x8040FF, 1.25f, 3, 0.333333f, -0.000001f, 555.5f, -841.89f},
                            {0xFFFFFF, 0, 1, -5, 5, 5, -5},
                            {0x0A0B0C, 2, 0, 100000, -100000, 1e-7f, 32766.99f}};
  for (const LineCase& line : lines) {
    // Red is in the low byte: 0x8040FF gives red 255, green 64 and blue 128, each divided by 255.
    const HPDF_REAL r = HPDF_REAL(line.colour & 0xFF) / 255;
    const HPDF_REAL g = HPDF_REAL((line.colour >> 8) & 0xFF) / 255;
    const HPDF_REAL b = HPDF_REAL((line.colour >> 16) & 0xFF) / 255;
    LibharuLine(r, g, b, line.width, line.dash, line.x1, line.y1, line.x2, line.y2);
    ASSERT_TRUE(PdfContentOps::Line(m_own, r, g, b, line.width, line.dash, line.x1, line.y1, line.x2, line.y2));
    ExpectSamePages();
  }

  HPDF_Page_SetRGBFill(m_libharu, 0.2f, 0.4f, 1);
  HPDF_Page_Rectangle(m_libharu, 72.5f, -100.125f, 0.75f, 14.4f);
  HPDF_Page_Fill(m_libharu);
  ASSERT_TRUE(PdfContentOps::FillRect(m_own, 0.2f, 0.4f, 1, 72.5f, -100.125f, 0.75f, 14.4f));
  ExpectSamePages();

  // Both pages save and restore through libharu here, so the clip is the only operator under test.
  // The comparison runs inside the saved state and again after it.
  HPDF_Page_GSave(m_libharu);
  HPDF_Page_GSave(m_own);
  // A rectangle without height is still written, not skipped.
  HPDF_Page_Rectangle(m_libharu, -1, -2, 300.5f, 0);
  HPDF_Page_Clip(m_libharu);
  HPDF_Page_EndPath(m_libharu);
  ASSERT_TRUE(PdfContentOps::ClipRect(m_own, -1, -2, 300.5f, 0));
  ExpectSamePages();
  HPDF_Page_GRestore(m_libharu);
  HPDF_Page_GRestore(m_own);
  ExpectSamePages();
}

// Many operators (the content grows over many of its stream's blocks, some
// writes split between two): the same bytes and state as libharu's.
TEST_F(PdfContentOpsPagesTest, ContentOverManyBlocksMatchesLibharu) {
  // Counts of the saves and restores written directly and of those handed to libharu.
  int own = 0;
  int left = 0;
  for (int n = 0; n < 3000; ++n) {
    // x cycles through seven columns from 0.5 to 488. y falls to about -39987 in the last rows, so
    // numbers beyond 32767 in size occur too.
    const HPDF_REAL x = HPDF_REAL(n % 7) * 81.25f + 0.5f;
    const HPDF_REAL y = -HPDF_REAL(n) * 13.3333f;
    // As the device does: where the block has no room left, libharu's.
    HPDF_Page_GSave(m_libharu);
    if (PdfContentOps::SaveState(m_own)) {
      ++own;
    } else {
      ++left;
      // The refused save has to be made up for at once; without it the two contents and the
      // nesting of saved states would drift apart.
      HPDF_Page_GSave(m_own);
    }
    HPDF_Page_Concat(m_libharu, 1, -0.0f, 0, 1, x, y);
    // Unlike the save and restore, these calls must succeed wherever the block ends, so a refusal
    // stops the test.
    ASSERT_TRUE(PdfContentOps::Concat(m_own, 1, -0.0f, 0, 1, x, y));
    const HPDF_REAL grey = HPDF_REAL(n % 256) / 255;
    HPDF_Page_SetRGBFill(m_libharu, grey, 0.5f, 1);
    HPDF_Page_Rectangle(m_libharu, 0, 0, x, 12.75f);
    HPDF_Page_Fill(m_libharu);
    ASSERT_TRUE(PdfContentOps::FillRect(m_own, grey, 0.5f, 1, 0, 0, x, 12.75f));
    // The changing length shifts where the block ends fall, so they cut through different
    // operators.
    const std::string text = "Row " + std::to_string(n) + (n % 3 == 0 ? " (a long description)" : "");
    LibharuText(m_font, 9, 2.5f, -10.125f, text.c_str());
    ASSERT_TRUE(PdfContentOps::TextRun(m_own, m_font, 9, 2.5f, -10.125f, text));
    HPDF_Page_GRestore(m_libharu);
    if (PdfContentOps::RestoreState(m_own)) {
      ++own;
    } else {
      ++left;
      HPDF_Page_GRestore(m_own);
    }
  }
  // 3000 rounds with one save and one restore each. More than 5000 of these must be direct, so
  // that a version that hands most of them to libharu cannot pass.
  EXPECT_EQ(own + left, 6000);
  EXPECT_GT(own, 5000);
  EXPECT_GT(HPDF_Stream_Size(Attr(m_own)->stream), 100000u);
  EXPECT_EQ(HPDF_Stream_Size(Attr(m_own)->stream), HPDF_Stream_Size(Attr(m_libharu)->stream));
  // Compared once, at the end, because the content is large and each comparison reads both streams
  // whole.
  ExpectSamePages();
  EXPECT_EQ(m_doc.Error(), HPDF_STATUS(0));
}

// Runs the texts one after another on the same pages, so the font, size and position left by one
// text are the starting state of the next.
TEST_F(PdfContentOpsPagesTest, TextsMatchLibharuWithEscapesEmptyAndWidthlessTexts) {
  HPDF_Font bold = HPDF_GetFont(m_doc.Get(), "Helvetica-Bold", "WinAnsiEncoding");
  ASSERT_NE(bold, nullptr);
  struct TextCase {
    HPDF_Font font;
    HPDF_REAL size;
    HPDF_REAL x, y;
    std::string text;
  };
  // Parentheses and the backslash need escaping in a PDF string; control characters and codes
  // above 127 are covered as well. The text of 12 bytes has a zero after "before": libharu stops
  // there, so TextRun has to stop there too, although it is given the full length.
  const TextCase texts[] = {{m_font, 9, 10.5f, -20.125f, "Cash (main) \\ 1,234.50"},
                            {bold, 12.5f, 0, 0, "Total"},
                            {m_font, 8, 3, -4, ""},
                            {m_font, 8, 3, -4, "\x81\x8D"},  // codes without a glyph: no width
                            {m_font, 10, 1, -1, std::string("before\0after", 12)},
                            {bold, 7, -0.000001f, -0.000001f, "\xE4\xF6\xFC \x80\x0A\x0D\x09"},
                            {m_font, 9, 72, -800, std::string(300, 'W')}};
  for (const TextCase& text : texts) {
    // A fill colour before each text, as a setting between two text objects.
    HPDF_Page_SetRGBFill(m_libharu, 0, 0.5f, 1);
    ASSERT_TRUE(PdfContentOps::SetRgbFill(m_own, 0, 0.5f, 1));
    LibharuText(text.font, text.size, text.x, text.y, text.text.c_str());
    ASSERT_TRUE(PdfContentOps::TextRun(m_own, text.font, text.size, text.x, text.y, text.text));
    ExpectSamePages();
  }
  // Both pages name their fonts alike in their resources.
  EXPECT_STREQ(HPDF_Page_GetLocalFontName(m_own, bold), HPDF_Page_GetLocalFontName(m_libharu, bold));
}

// A refusal is a return of false with no bytes written and no error recorded, which leaves the
// caller free to make the same call through libharu.
TEST_F(PdfContentOpsPagesTest, WhatLibharuWouldRefuseOrWriteOtherwiseIsLeftToIt) {
  const std::string before = Content(m_own);
  // Colours out of range, a negative width, a font size libharu refuses.
  EXPECT_FALSE(PdfContentOps::SetRgbFill(m_own, 1.5f, 0, 0));
  // The bad colour must stop the whole rectangle; writing just its path would leave the page half
  // changed.
  EXPECT_FALSE(PdfContentOps::FillRect(m_own, 0, -0.1f, 0, 1, 1, 1, 1));
  EXPECT_FALSE(PdfContentOps::Line(m_own, 0, 0, 0, -1, 0, 0, 0, 1, 1));
  EXPECT_FALSE(PdfContentOps::TextRun(m_own, m_font, 0, 1, 1, "a"));
  EXPECT_FALSE(PdfContentOps::TextRun(m_own, m_font, HPDF_MAX_FONTSIZE + 1, 1, 1, "a"));
  EXPECT_FALSE(PdfContentOps::TextRun(m_own, nullptr, 9, 1, 1, "a"));
  // A composite (two-byte) font writes its texts in hex: libharu's.
  HPDF_UseJPFonts(m_doc.Get());
  HPDF_UseJPEncodings(m_doc.Get());
  HPDF_Font gothic = HPDF_GetFont(m_doc.Get(), "MS-Gothic", "90ms-RKSJ-H");
  ASSERT_NE(gothic, nullptr);
  EXPECT_FALSE(PdfContentOps::TextRun(m_own, gothic, 9, 1, 1, "\x82\xA0"));
  // Inside a text object nothing of a page description is written.
  HPDF_Page_BeginText(m_own);
  const std::string inText = Content(m_own);
  EXPECT_FALSE(PdfContentOps::Concat(m_own, 1, 0, 0, 1, 0, 0));
  EXPECT_FALSE(PdfContentOps::ClipRect(m_own, 0, 0, 1, 1));
  EXPECT_FALSE(PdfContentOps::TextRun(m_own, m_font, 9, 1, 1, "a"));
  EXPECT_EQ(Content(m_own), inText);
  HPDF_Page_EndText(m_own);
  // Only the text object's own begin and end were added since the start, so none of the refused
  // calls above wrote a byte.
  EXPECT_EQ(Content(m_own), before + "BT\012ET\012");
  EXPECT_EQ(m_doc.Error(), HPDF_STATUS(0));
  // A restore with nothing saved: libharu's error.
  EXPECT_FALSE(PdfContentOps::RestoreState(m_own));
  EXPECT_EQ(Content(m_own), before + "BT\012ET\012");
  // After a recorded error, nothing more is written (libharu reads no
  // stream then: its size tells).
  const HPDF_UINT size = HPDF_Stream_Size(Attr(m_own)->stream);
  // A negative width makes libharu record an error, and the error stays on the document for the
  // calls that follow.
  HPDF_Page_SetLineWidth(m_own, -1);
  ASSERT_NE(m_doc.Error(), HPDF_STATUS(0));
  EXPECT_FALSE(PdfContentOps::Concat(m_own, 1, 0, 0, 1, 0, 0));
  EXPECT_FALSE(PdfContentOps::FillRect(m_own, 0, 0, 0, 1, 1, 1, 1));
  EXPECT_FALSE(PdfContentOps::TextRun(m_own, m_font, 9, 1, 1, "a"));
  EXPECT_FALSE(PdfContentOps::SaveState(m_own));
  EXPECT_FALSE(PdfContentOps::RestoreState(m_own));
  // These calls have valid arguments, so the recorded error is what makes them refuse, and the
  // stream keeps its size.
  EXPECT_EQ(HPDF_Stream_Size(Attr(m_own)->stream), size);
}

}  // namespace

/*
 * Turns a family, style and code page into a libharu font of one document. Create has two ways to
 * a font: an embedded TrueType font addressed in UTF-8, for a Unicode-font number or a CJK code
 * page, and otherwise a name from the selection table, passed through PdfFontFiles and paired with
 * the code page's encoder. The handle is set only once libharu has answered without error, so
 * GetAscent and IsValid depend on the last Create.
 */
#include "report/PdfFont.h"

#include "report/HpdfSupport_p.h"
#include "report/PdfEmbeddedFonts_p.h"
#include "report/PdfFontFiles.h"
#include "report/PdfTextEncoder.h"

namespace Report {

namespace {

// The family in lower case (ASCII letters; the names searched for are ASCII).
std::u16string LowerFamily(const std::u16string& family) {
  std::u16string lower = family;
  for (char16_t& unit : lower)
    if (unit >= u'A' && unit <= u'Z') unit = char16_t(unit - u'A' + u'a');
  return lower;
}

// One row of the selection table: regular, italic, bold, bold italic.
struct FaceNames {
  const char* names[4];
  // Bold counts 2 and italic 1, so bold italic reads names[3]; each row below must keep the order
  // regular, italic, bold, bold italic.
  const char* Pick(bool bold, bool italic) const { return names[(bold ? 2 : 0) + (italic ? 1 : 0)]; }
};

constexpr FaceNames kChinese{{"SimSun", "SimSun,Italic", "SimHei", "SimHei,Italic"}};
constexpr FaceNames kJapanese{{"MS-PMincho", "MS-PMincho,Italic", "MS-PMincho,Bold", "MS-PMincho,BoldItalic"}};
constexpr FaceNames kKorean{{"DotumChe", "DotumChe,Italic", "DotumChe,Bold", "DotumChe,BoldItalic"}};
constexpr FaceNames kCourier{{"Courier", "Courier-Oblique", "Courier-Bold", "Courier-BoldOblique"}};
constexpr FaceNames kTimes{{"Times-Roman", "Times-Italic", "Times-Bold", "Times-BoldItalic"}};
// The one name is repeated so that Pick needs no special case for a font without styles.
constexpr FaceNames kSymbol{{"Symbol", "Symbol", "Symbol", "Symbol"}};
constexpr FaceNames kDingbats{{"ZapfDingbats", "ZapfDingbats", "ZapfDingbats", "ZapfDingbats"}};
constexpr FaceNames kHelvetica{{"Helvetica", "Helvetica-Oblique", "Helvetica-Bold", "Helvetica-BoldOblique"}};

}  // namespace

PdfFont::PdfFont(void* document, PdfFontFiles* files) : m_document(document), m_files(files) {}

std::string PdfFont::SelectFontName(const std::u16string& family, bool bold, bool italic,
                                    int codePage) {
  // The code page is asked before the family, so "Courier" with code page 936 still gives SimSun.
  switch (PdfTextEncoder::ClassOfCodePage(codePage)) {
    case 8: return kChinese.Pick(bold, italic);
    case 9: return kJapanese.Pick(bold, italic);
    case 10: return kKorean.Pick(bold, italic);
    default: break;
  }
  const std::u16string lower = LowerFamily(family);
  if (lower.find(u"courier") != std::u16string::npos) return kCourier.Pick(bold, italic);
  if (lower.find(u"times") != std::u16string::npos) return kTimes.Pick(bold, italic);
  if (lower.find(u"symbol") != std::u16string::npos) return kSymbol.Pick(bold, italic);
  if (lower.find(u"zapfdingbats") != std::u16string::npos) return kDingbats.Pick(bold, italic);
  return kHelvetica.Pick(bold, italic);
}

bool PdfFont::Create(const std::u16string& family, float size, bool bold, bool italic,
                     int codePage) {
  DeviceFont::Create(family, size, bold, italic);
  m_codePage = codePage;
  // Cleared before the first return, so that a failed Create leaves no handle of the earlier font,
  // and GetAscent asks again for the new one.
  m_font = nullptr;
  m_ascentKnown = false;
  m_utf8 = false;
  HPDF_Doc doc = AsDoc(m_document);
  if (HpdfFailed(doc)) return false;
  // An installed TrueType font, embedded, whose texts are UTF-8: the font of
  // a CJK language, or one with the glyphs of letters no code page holds.
  std::string embedded;
  if (PdfTextEncoder::IsUnicodeFont(codePage)) {
    embedded = m_files != nullptr ? m_files->CoveringFontName(codePage - PdfTextEncoder::kUnicodeFontBase) : "";
    if (embedded.empty()) return false;
  } else if (PdfTextEncoder::IsCjkCodePage(codePage) && m_files != nullptr) {
    embedded = m_files->ResolveCjk(codePage);
  }
  if (!embedded.empty()) {
    HPDF_Font font = HPDF_GetFont(doc, embedded.c_str(), "UTF-8");
    if (HpdfFailed(doc)) return false;
    HpdfWriteIdentityToUnicode(font);
    m_font = font;
    m_utf8 = true;
    return IsValid();
  }
  std::string name = SelectFontName(family, bold, italic, codePage);
  // Names outside the table of PdfFontFiles, such as Symbol or SimSun, come back unchanged.
  if (m_files) name = m_files->Resolve(name);
  HPDF_Font font = HPDF_GetFont(doc, name.c_str(), PdfTextEncoder::EncoderName(codePage));
  if (HpdfFailed(doc)) return false;
  // Readers take some of libharu's glyph names for other characters.
  UseUnambiguousGlyphNames(HPDF_GetEncoder(doc, PdfTextEncoder::EncoderName(codePage)));
  m_font = font;
  return IsValid();
}

int PdfFont::GetAscent() const {
  if (m_font == nullptr) return 0;
  // A separate flag marks the answer as known, because 0 can itself be an ascent.
  if (!m_ascentKnown) {
    m_ascent = HPDF_Font_GetAscent(static_cast<HPDF_Font>(m_font));
    m_ascentKnown = true;
  }
  return m_ascent;
}

bool PdfFont::Matches(const std::u16string& family, float size, bool bold, bool italic,
                      int codePage) const {
  // The code page counts as well, since it decides the encoder: the same face for another code
  // page is another libharu font.
  return m_codePage == codePage && DeviceFont::Matches(family, size, bold, italic);
}

}  // namespace Report

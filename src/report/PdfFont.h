#pragma once
// A font of the PDF device: a libharu font for a family, size, bold, italic
// and the code page its texts are written in.
//
// The libharu font name comes from the code page and the family:
//   code-page class 8 (936)   SimSun, SimSun,Italic, SimHei, SimHei,Italic
//   class 9 (932)             MS-PMincho[,Italic|,Bold|,BoldItalic]
//   class 10 (949)            DotumChe[,Italic|,Bold|,BoldItalic]
//   family has "courier"      Courier[-Oblique|-Bold|-BoldOblique]
//   family has "times"        Times-Roman, Times-Italic, Times-Bold, Times-BoldItalic
//   family has "symbol"       Symbol
//   family has "zapfdingbats" ZapfDingbats
//   otherwise (and empty)     Helvetica[-Oblique|-Bold|-BoldOblique]
// (the CJK rows where no CJK TrueType font is installed: see PdfFontFiles)
// tested in this order; the family tests ignore case ("Times New Roman" is a
// Times font). Helvetica, Times and Courier are then replaced by the embedded
// TrueType faces of PdfFontFiles when the system has them. The font is asked
// of the document with the encoder of the code page (PdfTextEncoder).
//
// The inherited Create and CreateDefault store the values only and make no
// libharu font; the device uses the Create with a code page.

#include <string>

#include "report/DeviceFont.h"

namespace Report {

class PdfFontFiles;

class PdfFont : public DeviceFont {
 public:
  // The document (libharu) and the TrueType lookup are not owned; files may
  // be null (standard fonts only).
  PdfFont(void* document, PdfFontFiles* files);

  void* GetHandle() const override { return m_font; }

  // Stores the values and makes the libharu font; answers IsValid.
  bool Create(const std::u16string& family, float size, bool bold, bool italic, int codePage);
  using DeviceFont::Create;

  // True when the four values and the code page are all equal (family exact).
  bool Matches(const std::u16string& family, float size, bool bold, bool italic, int codePage) const;
  using DeviceFont::Matches;

  int GetCodePage() const { return m_codePage; }
  // The libharu font's ascent (thousandths of the size), asked of libharu
  // once: a font's ascent never changes. 0 without a libharu font.
  int GetAscent() const;
  // The font is an embedded CJK TrueType font whose texts are UTF-8 bytes.
  bool IsUtf8() const { return m_utf8; }

  // The font name of the table above for the values.
  static std::string SelectFontName(const std::u16string& family, bool bold, bool italic,
                                    int codePage);

 private:
  int m_codePage = 0;
  bool m_utf8 = false;
  void* m_document;
  void* m_font = nullptr;
  mutable int m_ascent = 0;
  mutable bool m_ascentKnown = false;
  PdfFontFiles* m_files;
};

}  // namespace Report

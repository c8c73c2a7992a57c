#pragma once
// Checks a PDF as drawn: a page rendered by poppler (pdftoppm) is compared,
// cell by cell, with a reference page that draws the same glyphs from the
// whole font file. The reference PDF is written here by hand: a Type 0 font
// with the complete TrueType file embedded (no subset), its glyphs chosen by
// their ids, looked up in the font's own character map by this file's reader
// (independent of libharu and of the program's font code).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "test_pdf_support.h"

namespace glyphtest {

// A TrueType file: its glyph of a character (0 when it has none).
class TrueTypeFile {
 public:
  explicit TrueTypeFile(const std::string& path) : m_path(path), m_bytes(pdftest::ReadAll(path)) {
    if (m_bytes.size() < 12) return;
    const unsigned tables = U16(4);
    for (unsigned i = 0; i < tables && 12 + 16 * i + 16 <= m_bytes.size(); ++i) {
      const size_t entry = 12 + 16 * i;
      m_tables[m_bytes.substr(entry, 4)] = U32(entry + 8);
    }
  }
  const std::string& Path() const { return m_path; }
  const std::string& Bytes() const { return m_bytes; }
  bool Valid() const { return m_tables.count("cmap") != 0; }

  unsigned GlyphOf(char32_t character) const {
    auto cmap = m_tables.find("cmap");
    if (cmap == m_tables.end()) return 0;
    const size_t base = cmap->second;
    const unsigned subtables = U16(base + 2);
    unsigned found = 0;
    for (unsigned i = 0; i < subtables && found == 0; ++i) {
      const unsigned platform = U16(base + 4 + 8 * i);
      const unsigned encoding = U16(base + 6 + 8 * i);
      if (platform != 3 || (encoding != 1 && encoding != 10)) continue;
      const size_t table = base + U32(base + 8 + 8 * i);
      const unsigned format = U16(table);
      if (format == 4) found = Format4(table, character);
      if (format == 12) found = Format12(table, character);
    }
    return found;
  }

 private:
  unsigned U16(size_t at) const {
    return at + 2 <= m_bytes.size() ? unsigned(uint8_t(m_bytes[at])) << 8 | uint8_t(m_bytes[at + 1]) : 0;
  }
  uint32_t U32(size_t at) const { return uint32_t(U16(at)) << 16 | U16(at + 2); }

  unsigned Format4(size_t table, char32_t character) const {
    if (character > 0xFFFF) return 0;
    const unsigned segments = U16(table + 6) / 2;
    const size_t ends = table + 14;
    const size_t starts = ends + 2 * segments + 2;
    const size_t deltas = starts + 2 * segments;
    const size_t offsets = deltas + 2 * segments;
    for (unsigned s = 0; s < segments; ++s) {
      if (character > U16(ends + 2 * s)) continue;
      const unsigned start = U16(starts + 2 * s);
      if (character < start) return 0;
      const unsigned delta = U16(deltas + 2 * s);
      const unsigned rangeOffset = U16(offsets + 2 * s);
      if (rangeOffset == 0) return (character + delta) & 0xFFFF;
      const unsigned glyph = U16(offsets + 2 * s + rangeOffset + 2 * (character - start));
      return glyph == 0 ? 0 : (glyph + delta) & 0xFFFF;
    }
    return 0;
  }
  unsigned Format12(size_t table, char32_t character) const {
    const uint32_t groups = U32(table + 12);
    for (uint32_t g = 0; g < groups; ++g) {
      const size_t group = table + 16 + 12 * size_t(g);
      const uint32_t first = U32(group);
      const uint32_t last = U32(group + 4);
      if (character >= first && character <= last) return unsigned(U32(group + 8) + (character - first));
    }
    return 0;
  }

  std::string m_path;
  std::string m_bytes;
  std::map<std::string, uint32_t> m_tables;
};

// One glyph of the reference page: from the font file, at a baseline point
// (PDF user space, points), of a size.
struct ReferenceGlyph {
  const TrueTypeFile* font;
  unsigned glyph;
  float x;
  float y;
  float size;
};

// Writes the reference page: each font embedded whole, each glyph drawn by
// its id.
inline bool WriteReferencePdf(const std::string& path, float width, float height,
                              const std::vector<ReferenceGlyph>& glyphs) {
  std::vector<const TrueTypeFile*> fonts;
  std::map<const TrueTypeFile*, size_t> fontIndex;
  for (const ReferenceGlyph& glyph : glyphs) {
    if (fontIndex.count(glyph.font) != 0) continue;
    fontIndex[glyph.font] = fonts.size();
    fonts.push_back(glyph.font);
  }
  std::string content;
  char line[160];
  for (const ReferenceGlyph& glyph : glyphs) {
    std::snprintf(line, sizeof line, "BT /F%zu %.2f Tf %.4f %.4f Td <%04X> Tj ET\n", fontIndex[glyph.font], glyph.size,
                  glyph.x, glyph.y, glyph.glyph);
    content += line;
  }
  // Objects: 1 catalog, 2 pages, 3 page, 4 content, then per font four.
  std::vector<std::string> objects;
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  objects.push_back("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  std::string resources = "<< /Font << ";
  for (size_t f = 0; f < fonts.size(); ++f)
    resources += "/F" + std::to_string(f) + " " + std::to_string(5 + 4 * f) + " 0 R ";
  resources += ">> >>";
  std::snprintf(line, sizeof line, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %.0f %.0f] /Contents 4 0 R /Resources ",
                width, height);
  objects.push_back(std::string(line) + resources + " >>");
  objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
  for (size_t f = 0; f < fonts.size(); ++f) {
    const size_t first = 5 + 4 * f;
    const std::string name = "/Reference" + std::to_string(f);
    objects.push_back("<< /Type /Font /Subtype /Type0 /BaseFont " + name +
                      " /Encoding /Identity-H /DescendantFonts [" + std::to_string(first + 1) + " 0 R] >>");
    objects.push_back("<< /Type /Font /Subtype /CIDFontType2 /BaseFont " + name +
                      " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor " +
                      std::to_string(first + 2) + " 0 R /CIDToGIDMap /Identity /DW 1000 >>");
    objects.push_back("<< /Type /FontDescriptor /FontName " + name +
                      " /Flags 4 /FontBBox [-1000 -1000 2000 2000] /ItalicAngle 0 /Ascent 1000 /Descent -300 "
                      "/CapHeight 700 /StemV 80 /FontFile2 " +
                      std::to_string(first + 3) + " 0 R >>");
    const std::string& file = fonts[f]->Bytes();
    objects.push_back("<< /Length " + std::to_string(file.size()) + " /Length1 " + std::to_string(file.size()) +
                      " >>\nstream\n" + file + "\nendstream");
  }
  std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  std::ofstream out(path, std::ios::binary);
  out.write(pdf.data(), std::streamsize(pdf.size()));
  return out.good();
}

// A page rendered in grey levels (0 black .. 255 white).
struct Raster {
  int width = 0;
  int height = 0;
  int dpi = 0;
  std::vector<uint8_t> pixels;
  uint8_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// A page rendered in grey levels as a binary PGM file: "P5\n<width>
// <height>\n255\n" (comment lines "# ..." between the values) then the
// pixels; empty when it is not one.
inline Raster ReadPgm(const std::string& pgm, int dpi) {
  Raster raster;
  std::istringstream header(pgm);
  auto next = [&header](auto& value) {
    header >> std::ws;
    while (header.peek() == '#') {
      std::string comment;
      std::getline(header, comment);
      header >> std::ws;
    }
    header >> value;
  };
  std::string magic;
  int maximum = 0;
  next(magic);
  next(raster.width);
  next(raster.height);
  next(maximum);
  if (magic != "P5" || maximum != 255 || raster.width <= 0 || raster.height <= 0) return Raster();
  const size_t start = size_t(header.tellg()) + 1;
  if (pgm.size() < start + size_t(raster.width) * size_t(raster.height)) return Raster();
  raster.pixels.assign(pgm.begin() + std::ptrdiff_t(start), pgm.begin() + std::ptrdiff_t(start) + raster.width * raster.height);
  raster.dpi = dpi;
  return raster;
}

// A page of the PDF (the first unless told) rendered in grey levels by
// pdftoppm; empty when it fails.
inline Raster Render(const std::string& pdf, int dpi, int page = 1) {
  const std::string stem = pdf + ".render";
  std::string output;
  const std::string number = std::to_string(page);
  if (pdftest::RunTool({"pdftoppm", "-f", number, "-l", number, "-r", std::to_string(dpi), "-gray", "-singlefile", pdf,
                        stem},
                       output) != 0) {
    return Raster();
  }
  const std::string pgm = pdftest::ReadAll(stem + ".pgm");
  std::remove((stem + ".pgm").c_str());
  return ReadPgm(pgm, dpi);
}

// The same page rendered by Ghostscript; empty when it fails (or is not
// installed).
inline Raster RenderWithGhostscript(const std::string& pdf, int dpi, int page = 1) {
  const std::string file = pdf + ".gs.pgm";
  std::string output;
  const std::string number = std::to_string(page);
  if (pdftest::RunTool({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pgmraw", "-r" + std::to_string(dpi),
                        "-dFirstPage=" + number, "-dLastPage=" + number, "-dTextAlphaBits=4", "-dGraphicsAlphaBits=4",
                        "-sOutputFile=" + file, pdf},
                       output) != 0) {
    std::remove(file.c_str());
    return Raster();
  }
  const std::string pgm = pdftest::ReadAll(file);
  std::remove(file.c_str());
  return ReadPgm(pgm, dpi);
}

// What a region of the page shows: the amount of ink and the box of the
// pixels darker than mid grey (empty box: nothing drawn).
struct Ink {
  long amount = 0;
  int left = 0, top = 0, right = -1, bottom = -1;
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
  bool Blank() const { return right < left; }
};

// The ink of a region given in points from the page's top-left corner.
inline Ink InkIn(const Raster& raster, float left, float top, float width, float height) {
  Ink ink;
  const float scale = float(raster.dpi) / 72.0f;
  const int x0 = int(left * scale), y0 = int(top * scale);
  const int x1 = std::min(raster.width, int((left + width) * scale));
  const int y1 = std::min(raster.height, int((top + height) * scale));
  ink.left = x1;
  ink.top = y1;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const uint8_t v = raster.At(x, y);
      ink.amount += 255 - v;
      if (v < 128) {
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
      }
    }
  }
  return ink;
}

// The same glyph shapes: boxes of the same size (a pixel either way for
// rounding) and the same ink within a few percent.
inline bool SameShape(const Ink& drawn, const Ink& reference) {
  if (drawn.Blank() || reference.Blank()) return false;
  const long difference = std::labs(drawn.amount - reference.amount);
  return std::abs(drawn.Width() - reference.Width()) <= 2 && std::abs(drawn.Height() - reference.Height()) <= 2 &&
         difference * 100 <= reference.amount * 6;
}

inline std::string Describe(const Ink& ink) {
  if (ink.Blank()) return "blank";
  return std::to_string(ink.Width()) + "x" + std::to_string(ink.Height()) + " px, ink " + std::to_string(ink.amount);
}

}  // namespace glyphtest

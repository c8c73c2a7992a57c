#include "report/PdfFontFiles.h"

#include <cctype>
#include <cstdio>

#include "platform/sys/Fonts.h"
#include "report/HpdfSupport_p.h"

namespace Report {

namespace {

struct StandardFace {
  const char* name;
  const char* family;  // asked of fontconfig
  bool bold;
  bool italic;
};

constexpr StandardFace kFaces[] = {
    {"Helvetica", "Helvetica", false, false},
    {"Helvetica-Oblique", "Helvetica", false, true},
    {"Helvetica-Bold", "Helvetica", true, false},
    {"Helvetica-BoldOblique", "Helvetica", true, true},
    {"Times-Roman", "Times", false, false},
    {"Times-Italic", "Times", false, true},
    {"Times-Bold", "Times", true, false},
    {"Times-BoldItalic", "Times", true, true},
    {"Courier", "Courier", false, false},
    {"Courier-Oblique", "Courier", false, true},
    {"Courier-Bold", "Courier", true, false},
    {"Courier-BoldOblique", "Courier", true, true},
};

bool EndsWithTtf(const std::string& path) {
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  for (char& c : tail) c = char(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".ttf";
}

}  // namespace

PdfFontFiles::PdfFontFiles(void* document) : m_document(document) {}

std::string PdfFontFiles::FindTrueTypeFile(const std::string& family, bool bold, bool italic) {
  return MatchTrueType(family, bold, italic, nullptr);
}

std::string PdfFontFiles::MatchTrueType(const std::string& family, bool bold, bool italic,
                                        std::string* matchedFamily) {
  // The best candidate libharu can embed: fontconfig's first choice is often
  // an OpenType (CFF) or Type 1 file, for instance where the URW base-35
  // fonts stand in for Helvetica, Times and Courier.
  for (const sys::FontFile& font : sys::SortedFontFiles(family, bold, italic)) {
    // Collections (.ttc) and OpenType outlines are not read by libharu.
    if (font.format != "TrueType" || !EndsWithTtf(font.file)) continue;
    if (matchedFamily != nullptr) *matchedFamily = font.family;
    return font.file;
  }
  return std::string();
}

bool PdfFontFiles::FindFace(const std::string& standardName, TrueTypeFace& face) {
  for (const StandardFace& standard : kFaces) {
    if (standardName != standard.name) continue;
    face = TrueTypeFace();
    face.bold = standard.bold;
    face.italic = standard.italic;
    face.file = MatchTrueType(standard.family, standard.bold, standard.italic, &face.family);
    return !face.file.empty();
  }
  return false;
}

std::string PdfFontFiles::Resolve(const std::string& standardName) {
  if (!m_useTrueType) return standardName;
  auto known = m_resolved.find(standardName);
  if (known != m_resolved.end()) return known->second;
  std::string resolved = standardName;
  HPDF_Doc doc = AsDoc(m_document);
  for (const StandardFace& face : kFaces) {
    if (standardName != face.name || HpdfFailed(doc)) continue;
    const std::string file = FindTrueTypeFile(face.family, face.bold, face.italic);
    if (file.empty()) break;
    HpdfQuietScope quiet(doc);
    const char* loaded = HPDF_LoadTTFontFromFile(doc, file.c_str(), HPDF_TRUE);
    if (loaded != nullptr && !quiet.Failed()) {
      resolved = loaded;
    } else {
      std::fprintf(stderr, "QUL_DEBUG : TrueType font %s not loaded; using %s\n", file.c_str(),
                   standardName.c_str());
    }
    break;
  }
  m_resolved.emplace(standardName, resolved);
  return resolved;
}

}  // namespace Report

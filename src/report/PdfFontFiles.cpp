#include "report/PdfFontFiles.h"

#include <fontconfig/fontconfig.h>

#include <cctype>
#include <cstdio>

#include "platform/sys/DebugTrace.h"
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
  if (!FcInit()) return std::string();
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return std::string();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string path;
  if (match != nullptr) {
    FcChar8* file = nullptr;
    FcChar8* format = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetString(match, FC_FONTFORMAT, 0, &format) == FcResultMatch &&
        std::string(reinterpret_cast<const char*>(format)) == "TrueType") {
      path = reinterpret_cast<const char*>(file);
      // Collections (.ttc) and OpenType outlines are not read by libharu.
      if (!EndsWithTtf(path)) path.clear();
    }
    FcChar8* name = nullptr;
    if (!path.empty() && matchedFamily != nullptr &&
        FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch)
      *matchedFamily = reinterpret_cast<const char*>(name);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return path;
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
      DebugTrace("TrueType font %s not loaded; using %s", file.c_str(),
                 standardName.c_str());
    }
    break;
  }
  m_resolved.emplace(standardName, resolved);
  return resolved;
}

}  // namespace Report

/*
 * Finds TrueType files through fontconfig and loads them into one libharu document, keeping
 * answers at two levels. The static lookups give file paths, kept for the process behind a mutex;
 * the other methods turn a path into a libharu name or number, kept without a lock in the object,
 * because a loaded font belongs to its document. Resolve loads a face for the single-byte
 * encoders, while the CJK, covering and missing-letter lookups go through LoadUtf8. The numbers
 * given out are positions in m_covering, which PdfFont::Create turns back into names with
 * CoveringFontName. Failed lookups and loads are kept too, so they are not repeated for each text.
 */
#include "report/PdfFontFiles.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/sys/DebugTrace.h"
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
  // For a shorter path size() - 4 would wrap around and substr would throw.
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  // The cast matters: tolower is undefined for the negative values a plain char can take.
  for (char& c : tail) c = char(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".ttf";
}

// The first of fontconfig's candidates that libharu can embed: its first
// choice is often an OpenType (CFF) or Type 1 file, for instance where the
// URW base-35 fonts stand in for Helvetica, Times and Courier; collections
// (.ttc) and OpenType outlines are not read by libharu. {file, family}, or
// empty.
std::pair<std::string, std::string> FirstTrueType(const std::vector<sys::FontFile>& candidates) {
  for (const sys::FontFile& font : candidates) {
    // Both tests are needed: "DejaVuSans.TTF" in TrueType format passes, a .ttc file fails by its
    // ending whatever its format.
    if (font.format == "TrueType" && EndsWithTtf(font.file)) return {font.file, font.family};
  }
  return {};
}

// Answers of fontconfig kept for the process while its configuration stays
// the same: sorting every installed font is not free and screen fonts ask
// often. The PDF output's thread and the screen's both ask.
template <typename Key, typename Value>
class KeptFontAnswers {
 public:
  template <typename Make>
  Value Get(const Key& key, Make make) {
    // Held while make runs, so two threads with the same question sort the fonts once. For the
    // same reason make must not call Get on this object, as the mutex is not recursive.
    std::lock_guard<std::mutex> guard(m_mutex);
    const std::uintptr_t configuration = sys::FontConfigurationId();
    if (configuration != m_configuration) {
      m_known.clear();
      m_configuration = configuration;
    }
    auto found = m_known.find(key);
    if (found == m_known.end()) found = m_known.emplace(key, make()).first;
    // Returned by value: the copy is made under the lock, and a later clear cannot pull it away
    // from the caller.
    return found->second;
  }

 private:
  std::mutex m_mutex;
  std::map<Key, Value> m_known;
  std::uintptr_t m_configuration = 0;
};

}  // namespace

PdfFontFiles::PdfFontFiles(void* document) : m_document(document) {}

std::string PdfFontFiles::FindTrueTypeFile(const std::string& family, bool bold, bool italic) {
  return MatchTrueType(family, bold, italic, nullptr);
}

std::string PdfFontFiles::MatchTrueType(const std::string& family, bool bold, bool italic,
                                        std::string* matchedFamily) {
  static KeptFontAnswers<std::tuple<std::string, bool, bool>, std::pair<std::string, std::string>> known;
  const std::pair<std::string, std::string> match = known.Get(
      std::make_tuple(family, bold, italic), [&] { return FirstTrueType(sys::SortedFontFiles(family, bold, italic)); });
  // Left untouched without a match; FindFace therefore empties the face before it passes the
  // family in.
  if (matchedFamily != nullptr && !match.first.empty()) *matchedFamily = match.second;
  return match.first;
}

bool PdfFontFiles::FindFace(const std::string& standardName, TrueTypeFace& face) {
  for (const StandardFace& standard : kFaces) {
    if (standardName != standard.name) continue;
    // Reset only for a name in the table, so another name leaves the caller's face as it was.
    face = TrueTypeFace();
    face.bold = standard.bold;
    face.italic = standard.italic;
    face.file = MatchTrueType(standard.family, standard.bold, standard.italic, &face.family);
    return !face.file.empty();
  }
  return false;
}

std::string PdfFontFiles::FindCjkFile(int codePage) {
  const char* language = nullptr;
  char32_t sample = 0;
  switch (codePage) {
    case 936: language = "zh-cn"; sample = U'\u4e2d'; break;
    case 932: language = "ja"; sample = U'\u3042'; break;
    case 949: language = "ko"; sample = U'\ud55c'; break;
    default: return std::string();
  }
  // The code page alone is the key, since language and sample follow from it. Weight and slant
  // play no part, so bold and regular CJK texts get the same file.
  static KeptFontAnswers<int, std::string> known;
  return known.Get(codePage, [&] { return FirstTrueType(sys::SortedFontFilesFor("sans-serif", language, sample)).first; });
}

std::string PdfFontFiles::LoadUtf8(const std::string& file) {
  // Keyed by file, so that different characters or code pages leading to one file share one load.
  // An empty path is stored as well, with an empty name.
  auto known = m_utf8Files.find(file);
  if (known != m_utf8Files.end()) return known->second;
  std::string resolved;
  HPDF_Doc doc = AsDoc(m_document);
  if (!file.empty() && !HpdfFailed(doc)) {
    HpdfQuietScope quiet(doc);
    // The "UTF-8" encoder has to be registered before PdfFont::Create asks for a font with it.
    // Once this has worked it is not repeated; after a failure the next file tries again.
    if (!m_utfEncodings) m_utfEncodings = HPDF_UseUTFEncodings(doc) == HPDF_OK && !quiet.Failed();
    const char* loaded = m_utfEncodings ? HPDF_LoadTTFontFromFile(doc, file.c_str(), HPDF_TRUE) : nullptr;
    if (loaded != nullptr && !quiet.Failed()) {
      resolved = loaded;
      m_fileOfLoaded[resolved] = file;
    } else {
      DebugTrace("TrueType font %s not loaded for UTF-8 texts", file.c_str());
    }
  }
  m_utf8Files.emplace(file, resolved);
  return resolved;
}

std::string PdfFontFiles::ResolveCjk(int codePage) {
  // Tested before the kept answers, so that switching TrueType off stores nothing, and switching
  // it on again finds the earlier fonts.
  if (!m_useTrueType) return std::string();
  auto known = m_resolvedCjk.find(codePage);
  if (known != m_resolvedCjk.end()) return known->second;
  const std::string resolved = LoadUtf8(FindCjkFile(codePage));
  m_resolvedCjk.emplace(codePage, resolved);
  return resolved;
}

std::string PdfFontFiles::FindCoveringFile(const std::string& standardName, char32_t character) {
  // Used as they stand for names outside the table: Symbol looks for the character in regular
  // sans-serif.
  std::string family = "sans-serif";
  bool bold = false;
  bool italic = false;
  for (const StandardFace& face : kFaces) {
    if (standardName != face.name) continue;
    family = face.family;
    bold = face.bold;
    italic = face.italic;
    break;
  }
  // Keyed by family and style instead of the standard name, so names that fall back to sans-serif
  // share their answers.
  static KeptFontAnswers<std::tuple<std::string, bool, bool, char32_t>, std::string> known;
  return known.Get(std::make_tuple(family, bold, italic, character), [&] {
    return FirstTrueType(sys::SortedFontFilesWith(family, bold, italic, character)).first;
  });
}

bool PdfFontFiles::FaceHasGlyphs(const std::string& standardName, std::u16string_view text) {
  if (!m_useTrueType) return true;
  // Measuring and drawing ask for every text: the answers are kept per face
  // and character for the document.
  std::unordered_map<char32_t, bool>* known = nullptr;
  std::string faceFile;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t character = text[i];
    if (character < 0x80) continue;
    // Joins a surrogate pair and steps over its second unit: D83D DE00 gives 0x10000 + (0x3D <<
    // 10) + 0x200 = 0x1F600. The length test keeps a high surrogate at the end from reading past
    // the text.
    if (character >= 0xD800 && character <= 0xDBFF && i + 1 < text.size()) {
      character = 0x10000 + ((character - 0xD800) << 10) + (char32_t(text[++i]) - 0xDC00);
    }
    // Fetched at the first character beyond ASCII, so plain ASCII texts add no entry. The pointer
    // stays valid because std::map does not move its elements.
    if (known == nullptr) known = &m_faceHasGlyph[standardName];
    auto found = known->find(character);
    if (found == known->end()) {
      // The face is looked up at most once per call, and only when a character has no kept answer
      // yet.
      if (faceFile.empty()) {
        TrueTypeFace face;
        if (!FindFace(standardName, face)) return true;
        faceFile = face.file;
      }
      // The face comes first among the fonts that have the glyph when it has it.
      found = known->emplace(character, FindCoveringFile(standardName, character) == faceFile).first;
    }
    if (!found->second) return false;
  }
  return true;
}

int PdfFontFiles::ResolveCovering(const std::string& standardName, char32_t character) {
  // libharu's UTF-8 texts hold characters of the basic plane only.
  if (!m_useTrueType || character > 0xFFFF || (character >= 0xD800 && character <= 0xDFFF)) return -1;
  const auto key = std::make_pair(standardName, character);
  auto known = m_coveringOf.find(key);
  if (known != m_coveringOf.end()) return known->second;
  // Characters found in the same file get the same name from LoadUtf8 and hence the same number;
  // -1 is kept for those without a font.
  const int number = NumberOfLoaded(LoadUtf8(FindCoveringFile(standardName, character)));
  m_coveringOf.emplace(key, number);
  return number;
}

int PdfFontFiles::NumberOfLoaded(const std::string& name) {
  if (name.empty()) return -1;
  for (size_t i = 0; i < m_covering.size(); ++i)
    if (m_covering[i] == name) return int(i);
  // Only ever appended to, because numbers already given out must keep their meaning: the first
  // font is 0, the second 1, and code page kUnicodeFontBase + 1 still leads to the second.
  m_covering.push_back(name);
  return int(m_covering.size() - 1);
}

int PdfFontFiles::ResolveFaceForMissing(const std::string& standardName) {
  if (!m_useTrueType) return -1;
  auto known = m_faceForMissing.find(standardName);
  if (known != m_faceForMissing.end()) return known->second;
  TrueTypeFace face;
  // Without a face of its own a name gets regular sans-serif, even when it is a bold one.
  const std::string file = FindFace(standardName, face) ? face.file : FindTrueTypeFile("sans-serif", false, false);
  const int number = NumberOfLoaded(LoadUtf8(file));
  m_faceForMissing.emplace(standardName, number);
  return number;
}

std::string PdfFontFiles::CoveringFontName(int number) const {
  // An unknown number gives an empty name, on which PdfFont::Create answers false.
  return number >= 0 && size_t(number) < m_covering.size() ? m_covering[size_t(number)] : std::string();
}

std::string PdfFontFiles::FileOfLoaded(const std::string& fontName) const {
  auto known = m_fileOfLoaded.find(fontName);
  return known != m_fileOfLoaded.end() ? known->second : std::string();
}

std::string PdfFontFiles::Resolve(const std::string& standardName) {
  if (!m_useTrueType) return standardName;
  auto known = m_resolved.find(standardName);
  if (known != m_resolved.end()) return known->second;
  // Every way out that loads nothing keeps this name: no row in the table, no file, a document
  // already in error or a failed load.
  std::string resolved = standardName;
  HPDF_Doc doc = AsDoc(m_document);
  for (const StandardFace& face : kFaces) {
    if (standardName != face.name || HpdfFailed(doc)) continue;
    const std::string file = FindTrueTypeFile(face.family, face.bold, face.italic);
    if (file.empty()) break;
    HpdfQuietScope quiet(doc);
    const char* loaded = HPDF_LoadTTFontFromFile(doc, file.c_str(), HPDF_TRUE);
    if (loaded != nullptr && !quiet.Failed()) {
      // Copied into a string of our own, since the returned characters belong to libharu. It is
      // the font's own name, no longer the standard one.
      resolved = loaded;
      m_fileOfLoaded[resolved] = file;
    } else {
      DebugTrace("TrueType font %s not loaded; using %s", file.c_str(),
                 standardName.c_str());
    }
    break;
  }
  // Stored after a failure too, so a file that does not load is tried once per document, and the
  // document keeps its choice even if fontconfig's configuration changes.
  m_resolved.emplace(standardName, resolved);
  return resolved;
}

}  // namespace Report

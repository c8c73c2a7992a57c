// Resource texts from the string table of the language module.

#include "foundation/ResString.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/StringBlock_p.h"
#include "platform/sys/RegularFile.h"

#ifndef QUILLO_RESOURCE_DIR
#define QUILLO_RESOURCE_DIR "resources"
#endif

namespace {
CStringW CutEntry(const CStringW& text) {
  if (text.GetLength() <= ResStringTable::kMaxEntryLength) return text;
  return text.Mid(0, ResStringTable::kMaxEntryLength);
}
}  // namespace

// Escapes are resolved on the UTF-8 bytes before decoding; that works because a backslash byte
// never occurs inside a multi-byte UTF-8 sequence.
std::u16string ResStringTable::DecodeEntry(std::string_view utf8) {
  std::string text;
  text.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    if (c == '\\' && i + 1 < utf8.size()) {
      const char next = utf8[i + 1];
      if (next == 'n' || next == 't' || next == '\\') {
        text.push_back(next == 'n' ? '\n' : (next == 't' ? '\t' : '\\'));
        // The second character is consumed with the backslash, so two backslashes followed by "n"
        // give one backslash and the letter, not a line break.
        ++i;
        continue;
      }
    }
    text.push_back(c);
  }
  std::u16string units(strblock::Utf8DecodedLength(text), u'\0');
  strblock::Utf8Decode(text, units.data());
  // The limit applies after unescaping and in UTF-16 units, so an escaped line break counts as
  // one.
  if (units.size() > kMaxEntryLength) units.resize(kMaxEntryLength);
  return units;
}

void ResStringTable::Parse(std::string_view utf8) {
  if (utf8.starts_with("\xEF\xBB\xBF")) utf8.remove_prefix(3);
  while (!utf8.empty()) {
    const size_t eol = utf8.find('\n');
    std::string_view line = utf8.substr(0, eol);
    // A last line without a line break has no eol; adding 1 to npos would wrap to 0, remove
    // nothing and keep the loop running for good.
    utf8.remove_prefix(eol == std::string_view::npos ? utf8.size() : eol + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    // The tab's position is also the number of digits before it. Ten are enough for the largest
    // 32-bit id, 4294967295, and keep the conversion below from overflowing.
    if (tab == 0 || tab == std::string_view::npos || tab > 10) continue;
    const std::string_view digits = line.substr(0, tab);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    const unsigned long long id = std::strtoull(std::string(digits).c_str(), nullptr, 10);
    // Ten digits can still pass 32 bits: 4294967296 would become id 0 in the cast and replace that
    // entry.
    if (id > 0xFFFFFFFFull) continue;
    m_texts[unsigned(id)] = DecodeEntry(line.substr(tab + 1));
  }
}

bool ResStringTable::LoadFile(const std::string& path) {
  // A folder, FIFO or device named as the table is refused.
  std::string content;
  if (!sys::ReadRegularFile(path, content)) return false;
  Parse(content);
  return true;
}

const std::u16string* ResStringTable::Find(unsigned id) const {
  const auto it = m_texts.find(id);
  return it == m_texts.end() ? nullptr : &it->second;
}

std::string GetResourceDir() {
  const char* dir = std::getenv("QUILLO_RESOURCE_DIR");
  return (dir != nullptr && *dir != 0) ? std::string(dir) : std::string(QUILLO_RESOURCE_DIR);
}

const ResStringTable& GetEnglishStringTable() {
  // Read once, thread-safe; never destroyed, so it serves during exit too.
  static const ResStringTable* table = [] {
    auto* t = new ResStringTable;
    // The result is not needed: a failed read leaves the new table empty, and lookups then find
    // nothing.
    t->LoadFile(GetResourceDir() + "/lang/enu/strings.txt");
    return t;
  }();
  return *table;
}

CStringW LoadResString(ResModule module, unsigned id, unsigned language) {
  if (ResStringProvider* provider = Installed<ResStringProvider>::GetInstalled()) {
    CStringW text;
    // Provider texts get the same length limit as table entries. When the provider declines,
    // whatever it wrote into its text is dropped and the table lookup starts with a fresh one.
    if (provider(module, id, language, text)) return CutEntry(text);
  }
  CStringW text;
  if (const std::u16string* entry = GetEnglishStringTable().Find(id))
    text.AssignChars(entry->data(), uint32_t(entry->size()));
  return text;
}

CStringW GetResString(unsigned id) { return LoadResString(nullptr, id, 0); }

CStringW GetResStringLang(unsigned id, unsigned language) { return LoadResString(nullptr, id, language); }

namespace {

// Without a language-module manager: the English module of the resource folder.
class EnglishResourceModules : public IResourceModules {
 public:
  std::string GetModuleFolder(ResModule) const override {
    std::string folder = GetResourceDir();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + "lang/enu/";
  }
  ResModule GetMainModule() const override { return nullptr; }
};

}  // namespace

template <>
IResourceModules& DefaultInstalled<IResourceModules>() {
  static EnglishResourceModules english;
  return english;
}

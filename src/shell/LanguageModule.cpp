/*
 * Parses the text files of a language module into maps from id to text and answers string lookups
 * from them. Load sends both files through ParseTable: without info.txt there is no module, while
 * a missing strings.txt only leaves the second map empty. The language id and code are worked out
 * from the stored texts at each call. The end of the file registers, during static initialization,
 * an object that turns a resource handle into a module folder.
 */
#include "shell/LanguageModule.h"

#include <string_view>

#include "platform/sys/Installed.h"
#include "foundation/ResString.h"
#include "platform/sys/RegularFile.h"
#include "shell/LangMgr.h"

namespace {

constexpr size_t kMaxEntryUnits = 1024;

// A folder, FIFO or device named as a module file is refused.
bool ReadWholeFile(const std::string& path, std::string& text) { return sys::ReadRegularFile(path, text); }

// One pass from left to right, so the result of an escape is never read as the start of another:
// two backslashes and an "n" give a backslash and an "n", not a line break. An unknown escape or a
// backslash at the end is kept as it stands.
std::string Unescape(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\\' && i + 1 < raw.size()) {
      const char next = raw[i + 1];
      if (next == 'n') { out += '\n'; ++i; continue; }
      if (next == 't') { out += '\t'; ++i; continue; }
      if (next == '\\') { out += '\\'; ++i; continue; }
    }
    out += raw[i];
  }
  return out;
}

bool ParseId(std::string_view digits, unsigned& id) {
  // Nine digits give at most 999999999, so the sum below cannot overflow a 32-bit unsigned.
  if (digits.empty() || digits.size() > 9) return false;
  unsigned value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  id = value;
  return true;
}

}  // namespace

void LanguageModule::ParseTable(const std::string& text, std::map<unsigned, CStringW>& table,
                                std::string* version) {
  std::string_view all(text);
  // A byte order mark left in place would become part of the first line's key, and that entry
  // would be lost.
  if (all.substr(0, 3) == "\xEF\xBB\xBF") all.remove_prefix(3);
  while (!all.empty()) {
    const size_t end = all.find('\n');
    std::string_view line = all.substr(0, end);
    // The last line may lack its line break; npos + 1 would wrap to 0, remove nothing and loop
    // forever.
    all.remove_prefix(end == std::string_view::npos ? all.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, tab);
    // Only the first TAB separates, so later ones belong to the text. Unescaping waits until the
    // line is split, so an escaped line break cannot end the entry.
    const std::string value = Unescape(line.substr(tab + 1));
    if (key == "version") {
      if (version) *version = value;
      continue;
    }
    unsigned id = 0;
    if (!ParseId(key, id)) continue;
    CStringW wide = CStringW::FromStdUtf8(value);
    if (wide.GetLength() > kMaxEntryUnits) wide.Truncate(kMaxEntryUnits);
    table[id] = wide;
  }
}

std::unique_ptr<LanguageModule> LanguageModule::Load(const std::string& folder) {
  std::string base = folder;
  if (base.empty()) return nullptr;
  if (base.back() != '/') base += '/';
  std::string info;
  if (!ReadWholeFile(base + "info.txt", info)) return nullptr;
  std::unique_ptr<LanguageModule> module(new LanguageModule());
  module->m_folder = base;
  ParseTable(info, module->m_info, &module->m_version);
  std::string strings;
  if (ReadWholeFile(base + "strings.txt", strings)) ParseTable(strings, module->m_strings, nullptr);
  return module;
}

// An id stored with an empty text counts as found and hides the same id in m_strings; HasString
// tells it from a missing one.
CStringW LanguageModule::GetString(unsigned id) const {
  if (auto it = m_info.find(id); it != m_info.end()) return it->second;
  if (auto it = m_strings.find(id); it != m_strings.end()) return it->second;
  return CStringW();
}

bool LanguageModule::HasString(unsigned id) const {
  return m_info.count(id) != 0 || m_strings.count(id) != 0;
}

unsigned LanguageModule::GetLanguageId() const {
  unsigned id = 0;
  if (!ParseId(GetString(kStrLanguageId).ToStdUtf8(), id)) return 0;
  return id;
}

CStringW LanguageModule::GetCode() const {
  CStringW code = GetString(kStrCode);
  code.MakeLower();
  return code;
}

namespace {

// The folders of the language modules for the window layer's resources: a
// module is a LanguageModule, null the current one of the language manager.
class LanguageModuleFolders : public IResourceModules {
 public:
  std::string GetModuleFolder(ResModule module) const override {
    // The cast has no run-time check: a handle that is not null must come from a LanguageModule
    // pointer, as those of LangMgr::GetModule do.
    const LanguageModule* found =
        module != nullptr ? static_cast<const LanguageModule*>(module) : GetLangMgr()->GetCurrentModule();
    return found != nullptr ? found->GetFolder() : std::string();
  }
  ResModule GetMainModule() const override { return GetLangMgr()->GetMainModule(); }
};

// Installed with the first use of this file: wherever language modules exist,
// the resources are looked up in theirs.
const bool g_foldersInstalled = [] {
  // Static because Install receives its address, which must outlive this lambda.
  static LanguageModuleFolders folders;
  Installed<IResourceModules>::Install(&folders);
  return true;
}();

}  // namespace

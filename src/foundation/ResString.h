#pragma once
// Resource texts: the string table of a language module.
//
// A language module's string table is the file "strings.txt" in its folder
// (resources/lang/<code>/): plain UTF-8, one entry per line, the decimal id,
// a TAB and the text. In the text "\n" stands for a line break, "\t" for a
// tab and "\\" for a backslash (any other backslash stays as it is). Lines
// starting with "#", empty lines and lines without a valid id are skipped; a
// later line with the same id replaces an earlier one. Entries are cut at
// 1024 UTF-16 units.
//
// LoadResString answers through the installed provider (the language-module
// manager installs one); without a provider, or when it does not answer, the
// English table answers. The English table is read once, on first use, from
// "<folder>/lang/enu/strings.txt", where the folder is the environment
// variable QUILLO_RESOURCE_DIR when set, else the one the program was built
// with. A missing file gives an empty table (every text empty).
//
// Errors: nothing throws; an id without entry gives an empty text.
// Threads: lookups and the first load are safe from any thread; install the
// provider before other threads start.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "foundation/CStringW.h"
#include "platform/sys/Installed.h"

class ResStringTable {
 public:
  static constexpr size_t kMaxEntryLength = 1024;

  // Reads a string-table file; false (table unchanged) when it cannot be read.
  bool LoadFile(const std::string& path);
  // Adds the entries of the text of a string-table file.
  void Parse(std::string_view utf8);
  // The entry, or null when the table has none.
  const std::u16string* Find(unsigned id) const;
  size_t Size() const { return m_texts.size(); }

  // Unescapes one entry's text ("\n", "\t", "\\") and cuts it at 1024 units.
  static std::u16string DecodeEntry(std::string_view utf8);

 private:
  std::unordered_map<unsigned, std::u16string> m_texts;
};

// The folder of the language modules (see above).
std::string GetResourceDir();
// The English string table, loaded on first use.
const ResStringTable& GetEnglishStringTable();

// Answers a text for (module, id, language): true with the text filled in
// when it answers (an empty text included), false to let the English table
// answer. Module null means the current module; with GetResStringLang the
// module is null and the language names the module to use. The language-module
// manager installs its provider (Installed<ResStringProvider>); without one the
// English table answers.
using ResStringProvider = bool(ResModule module, unsigned id, unsigned language, CStringW& text);

// The folders of the language modules, for the resources that are not texts
// (menus, accelerators, dialog templates, bitmaps). The language-module
// manager installs its answer (Installed<IResourceModules>); the default knows
// only the English module of the resource folder, for every module.
class IResourceModules {
 public:
  virtual ~IResourceModules() = default;
  // The folder of a module, ending in "/"; module null means the current
  // one. Empty when there is no such module.
  virtual std::string GetModuleFolder(ResModule module) const = 0;
  // The main module, where a lookup that the module cannot answer goes next;
  // null when there is none besides the default.
  virtual ResModule GetMainModule() const = 0;
};

template <>
IResourceModules& DefaultInstalled<IResourceModules>();

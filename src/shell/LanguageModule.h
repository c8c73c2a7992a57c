#pragma once
// One language module: a data folder resources/lang/<code>/ holding
//
//   info.txt     the module information, in the string-table format below:
//                  1262 English name of the language ("English")
//                  1263 three-letter code, lower case ("enu")
//                  1264 Windows language id as decimal text ("9")
//                  1265 native name of the language ("English")
//                  1266 ANSI code page as decimal text ("1252")
//                and one line "version", a TAB and the program version the
//                module was made for ("6.0.8"; major.minor.revision).
//   strings.txt  the string table.
//
// and room for menus, accelerators, dialog templates and bitmaps, whose files
// the toolkit layer reads.
//
// Both text files are UTF-8, one entry per line: a decimal id, a TAB and the
// text, with the escapes \n, \t and \\; empty lines and lines starting with "#"
// are ignored. The information texts answer before the string table's.
//
// Errors: Load answers null for a folder without a readable info.txt; a line
// that does not parse is skipped.

#include <map>
#include <memory>
#include <string>

#include "foundation/CStringW.h"

class LanguageModule {
 public:
  static constexpr unsigned kStrEnglishName = 1262;
  static constexpr unsigned kStrCode = 1263;
  static constexpr unsigned kStrLanguageId = 1264;
  static constexpr unsigned kStrNativeName = 1265;
  static constexpr unsigned kStrCodePage = 1266;

  // The module of a folder (path with or without trailing "/"); null when the
  // folder has no readable info.txt.
  static std::unique_ptr<LanguageModule> Load(const std::string& folder);

  // The text of a string id; empty when the module has none.
  CStringW GetString(unsigned id) const;
  bool HasString(unsigned id) const;
  // The version line of info.txt; empty when missing.
  const std::string& GetVersionText() const { return m_version; }
  // The folder, with a trailing "/".
  const std::string& GetFolder() const { return m_folder; }
  // String 1264 as a number (0 when missing).
  unsigned GetLanguageId() const;
  // String 1263, lower-cased.
  CStringW GetCode() const;

  // Reads a text of the format above into the map (a later line with the same
  // id wins) and the "version" line into version when given.
  static void ParseTable(const std::string& text, std::map<unsigned, CStringW>& table,
                         std::string* version);

 private:
  LanguageModule() = default;

  std::string m_folder;
  std::string m_version;
  std::map<unsigned, CStringW> m_info;
  std::map<unsigned, CStringW> m_strings;
};

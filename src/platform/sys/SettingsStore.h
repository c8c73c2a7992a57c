#pragma once
// The per-user settings store that stands in for the registry.
//
// One text file, $XDG_CONFIG_HOME/Quillosoft/Quillo/6.0/settings.ini
// ($XDG_CONFIG_HOME defaults to ~/.config), in an INI-like form:
//
//   # comment
//   [HKEY_CURRENT_USER\Software\Quillosoft\Quillo\6.0\General]
//   FontName=sz:Arial
//   MaxUndo=dword:20
//   @=sz:the key's unnamed value
//
// Sections are key paths, their first name the root. Values are typed: "sz:"
// text or "dword:" a decimal number 0 to 4294967295. In names and texts "\\",
// "\n", "\r", "\t" and "\uXXXX" (other control characters) are escaped; in names
// also "\=" and a leading "\[", "\#", "\;" or "\@". Texts are UTF-8. Key and
// value names compare ignoring ASCII letter case and keep the case first written.
//
// Every change is written at once, atomically: a temporary file in the same
// folder is written, flushed to disk and renamed over the store. Before a read
// or a change the store reads the file again when it changed on disk, so
// another running instance's changes are seen.
//
// Errors: nothing throws. A file that cannot be read or parsed is reported
// through the damaged-store hook and read as empty; before the next write
// replaces it, it is kept beside the store as "settings.ini.damaged". A failed
// write answers false and leaves the file as it was.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sys/Installed.h"

namespace sys {

struct SettingsValue {
  enum class Type { String, Dword };
  Type type = Type::String;
  std::string text;     // String
  uint32_t number = 0;  // Dword
};

class SettingsStore {
 public:
  explicit SettingsStore(std::string filePath);
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  const std::string& GetFilePath() const { return m_filePath; }

  // Key paths are "Root\name\name" with "\" between the names.
  bool KeyExists(const std::string& key);
  // Creates a key (and its parents); false when a name is empty or holds a
  // control character or "]", or the file cannot be written.
  bool CreateKey(const std::string& key);
  // Deletes a key with its values and sub-keys; true when it is gone.
  bool DeleteKey(const std::string& key);
  // The value, or false when it is missing.
  bool GetValue(const std::string& key, const std::string& name, SettingsValue& value);
  // Sets a value, creating its key; false when the file cannot be written.
  bool SetValue(const std::string& key, const std::string& name, const SettingsValue& value);
  // Deletes a value; true when it is gone.
  bool DeleteValue(const std::string& key, const std::string& name);
  // Names of the values and of the direct sub-keys of a key, in stored order.
  std::vector<std::string> ValueNames(const std::string& key);
  std::vector<std::string> SubKeyNames(const std::string& key);

  // The file text of the current contents (what the next write writes).
  std::string ToText();
  // Reads a file text; false (and empty contents) when it is damaged, with
  // the line and reason in the detail.
  bool ParseText(const std::string& text, std::string& detail);

 private:
  struct Data;
  void Refresh();
  std::string BuildText() const;
  bool Write();

  std::string m_filePath;
  std::unique_ptr<Data> d;
};

// Reports a damaged store file (path, detail). The message manager installs
// one (Installed<sys::DamagedStoreHook>); without it a "QUL_DEBUG :" line goes
// to stderr.
using DamagedStoreHook = void(const std::string& path, const std::string& detail);

// The folder of the per-user files, "$XDG_CONFIG_HOME/Quillosoft/Quillo/6.0",
// without trailing "/"; empty when neither XDG_CONFIG_HOME nor a home folder is known.
std::string UserSettingsFolder();
// The store file in that folder, or the override.
std::string UserSettingsFilePath();
// Points the process's store at another file (empty: back to the default).
void SetUserSettingsFileOverride(const std::string& path);
// The process's store for the current path; it is opened again when the
// environment or the override names another file.
SettingsStore& UserSettings();

// Writes a file atomically: a temporary file in the same folder (mode 0600),
// written, flushed to disk and renamed over the target, then the folder is
// flushed. Creates missing folders (mode 0700). False, with no file left
// behind, when any step fails. chosenName: the name is one the program
// chose itself (a scratch copy): a link there is replaced as a link, never
// followed (PutInPlaceAtChosenName).
bool WriteFileAtomically(const std::string& path, const std::string& contents, bool chosenName = false);

}  // namespace sys

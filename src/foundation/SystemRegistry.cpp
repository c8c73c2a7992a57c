// Registry values over the per-user settings store.
#include <string>

#include "foundation/ProgramIdentity.h"
#include "foundation/SystemServices.h"
#include "platform/sys/SettingsStore.h"
#include "platform/sys/UserFolders.h"

namespace {

// A value read as text fills the 2048-byte buffer of the registry query at most.
constexpr uint32_t kMaxStringBytes = 2048;

const char* RootName(RegRoot root) {
  switch (root) {
    case RegRoot::CurrentUser: return "HKEY_CURRENT_USER";
    case RegRoot::LocalMachine: return "HKEY_LOCAL_MACHINE";
    case RegRoot::ClassesRoot: return "HKEY_CLASSES_ROOT";
  }
  return "HKEY_CURRENT_USER";
}

// "\a\\b\" -> "a\b"
CStringW NormalisePath(std::u16string_view path) {
  std::u16string out;
  for (char16_t unit : path) {
    // Drops a separator at the start or after another one, so callers can join paths without
    // checking for doubles; the loop below removes one left at the end.
    if (unit == u'\\' && (out.empty() || out.back() == u'\\')) continue;
    out += unit;
  }
  while (!out.empty() && out.back() == u'\\') out.pop_back();
  return CStringW(out.c_str());
}

// Puts the root's name in front of the path, so equal paths under different roots stay apart in
// the store. An empty path gives the root name alone, with no separator after it.
std::string StoreKey(const RegKey& key) {
  std::string path = RootName(key.GetRoot());
  if (!key.GetPath().IsEmpty()) path += "\\" + key.GetPath().ToStdUtf8();
  return path;
}

bool EqualsNoCase(const CStringWBase& a, const CStringWBase& b) { return a.Compare(b, false) == 0; }

// The program's key under HKEY_LOCAL_MACHINE, and its "General" sub-key.
bool IsProgramMachineKey(const RegKey& key) {
  if (key.GetRoot() != RegRoot::LocalMachine) return false;
  // RegKey paths are already normalised, so the program's path must be too, or a stray separator
  // would make the comparison fail.
  CStringW programKey = NormalisePath(GetProgramString(kProgramRegistryKey).View());
  if (EqualsNoCase(key.GetPath(), programKey)) return true;
  return EqualsNoCase(key.GetPath(), programKey + CStringW(u"\\General"));
}

// Machine values answered from the running program: its file, its folder and
// its version.
bool GetMachineValue(const RegKey& key, const CStringWBase& name, CStringW& value) {
  if (!IsProgramMachineKey(key)) return false;
  if (EqualsNoCase(name, CStringW(u"Version"))) {
    value = GetCurrentVersionText();
    return true;
  }
  // The version is answered before this point because it does not need the file's path. The two
  // names below do, and without a path RegGetString returns its default.
  std::string exe = sys::ExecutablePath();
  if (exe.empty()) return false;
  if (EqualsNoCase(name, CStringW(u"ExePath"))) {
    value = CStringW::FromStdUtf8(exe);
    return true;
  }
  if (EqualsNoCase(name, CStringW(u"AppPath"))) {
    // Keeps the final slash: "/opt/app/run" gives "/opt/app/". Without any slash, npos + 1 wraps
    // to 0 and the text is empty.
    value = CStringW::FromStdUtf8(exe.substr(0, exe.rfind('/') + 1));
    return true;
  }
  return false;
}

// Machine keys are answered from the running program and not from the store, so each function that
// creates, changes or deletes checks this first.
bool IsWritable(const RegKey& key) { return key.IsValid() && key.GetRoot() != RegRoot::LocalMachine; }

}  // namespace

RegKey::RegKey(RegRoot root, const CStringWBase& path) : m_root(root), m_path(NormalisePath(path.View())), m_valid(true) {}

// The constructor normalises the joined text, so a sub-key of a root gets no leading separator and
// an empty sub-path leads back to the same key.
RegKey RegKey::SubKey(const CStringWBase& subPath) const {
  if (!m_valid) return RegKey();
  CStringW joined(m_path);
  joined.AppendChar(u'\\');
  joined.Append(subPath);
  return RegKey(m_root, joined);
}

bool RegKey::Exists() const {
  if (!m_valid) return false;
  if (m_path.IsEmpty()) return true;  // the roots always exist
  if (m_root == RegRoot::LocalMachine) {
    // The program's key, its "General" sub-key and the keys above them.
    CStringW general = NormalisePath(GetProgramString(kProgramRegistryKey).View()) + CStringW(u"\\General");
    uint32_t n = m_path.GetLength();
    // The path must be the whole "General" path or a leading part that ends at a separator. For
    // "Software\App\General", "Software" exists but "Soft" does not, because the next unit is "w".
    // The length is tested first so that GetAt is not asked for the unit past the end.
    return n <= general.GetLength() && EqualsNoCase(general.Mid(0, n), m_path) &&
           (n == general.GetLength() || general.GetAt(n) == u'\\');
  }
  return sys::UserSettings().KeyExists(StoreKey(*this));
}

bool RegKey::Create() const {
  if (!IsWritable(*this)) return false;
  if (m_path.IsEmpty()) return true;
  return sys::UserSettings().CreateKey(StoreKey(*this));
}

bool RegKey::DeleteSubKey(const CStringWBase& name) const {
  if (!IsWritable(*this)) return false;
  RegKey sub = SubKey(name);
  // A name made only of separators also normalises away; without this test the key itself would be
  // deleted.
  if (sub.GetPath().GetLength() == m_path.GetLength()) return false;  // an empty name
  return sys::UserSettings().DeleteKey(StoreKey(sub));
}

bool RegKey::DeleteValue(const CStringWBase& name) const {
  if (!IsWritable(*this)) return false;
  return sys::UserSettings().DeleteValue(StoreKey(*this), name.ToStdUtf8());
}

// Resetting the output first means a failed call does not leave an earlier key in it. For the same
// reason parent and output must be different objects.
bool RegOpenKey(const RegKey& parent, const CStringWBase& subKey, bool create, RegKey& output) {
  output = RegKey();
  if (!parent.IsValid()) return false;
  RegKey key = parent.SubKey(subKey);
  if (create ? !key.Create() : !key.Exists()) return false;
  output = key;
  return true;
}

// An invalid key, a missing value, a value of another type and a text that is too long all give
// the default. At two bytes a unit plus two for the terminator, 1023 units is the longest text
// returned.
CStringW RegGetString(const RegKey& key, const CStringWBase& name, const CStringWBase& defaultText) {
  if (!key.IsValid()) return CStringW(defaultText);
  CStringW text;
  if (key.GetRoot() == RegRoot::LocalMachine) {
    if (!GetMachineValue(key, name, text)) return CStringW(defaultText);
  } else {
    sys::SettingsValue value;
    if (!sys::UserSettings().GetValue(StoreKey(key), name.ToStdUtf8(), value) ||
        value.type != sys::SettingsValue::Type::String) {
      return CStringW(defaultText);
    }
    text = CStringW::FromStdUtf8(value.text);
  }
  // Text and terminator must fit the query's buffer.
  if (2 * static_cast<uint64_t>(text.GetLength()) + 2 > kMaxStringBytes) return CStringW(defaultText);
  return text;
}

// GetMachineValue supplies only texts, so a machine key gives the default here. A number stored as
// text is not converted.
uint32_t RegGetDword(const RegKey& key, const CStringWBase& name, uint32_t defaultValue) {
  if (!key.IsValid() || key.GetRoot() == RegRoot::LocalMachine) return defaultValue;
  sys::SettingsValue value;
  if (!sys::UserSettings().GetValue(StoreKey(key), name.ToStdUtf8(), value) ||
      value.type != sys::SettingsValue::Type::Dword) {
    return defaultValue;
  }
  return value.number;
}

bool RegSetString(const RegKey& key, const CStringWBase& name, const CStringWBase& text) {
  if (!IsWritable(key)) return false;
  // An empty text is kept as a missing value: a later RegGetString returns its default, and the
  // result here is that of the deletion.
  if (text.IsEmpty()) return key.DeleteValue(name);
  sys::SettingsValue value;
  value.type = sys::SettingsValue::Type::String;
  value.text = text.ToStdUtf8();
  return sys::UserSettings().SetValue(StoreKey(key), name.ToStdUtf8(), value);
}

bool RegSetDword(const RegKey& key, const CStringWBase& name, uint32_t number) {
  if (!IsWritable(key)) return false;
  sys::SettingsValue value;
  value.type = sys::SettingsValue::Type::Dword;
  value.number = number;
  return sys::UserSettings().SetValue(StoreKey(key), name.ToStdUtf8(), value);
}

// The sub-key is created before the text is looked at, so an empty text can still leave a new key
// without the value.
bool RegSetStringInKey(const RegKey& key, const CStringWBase& subKey, const CStringWBase& name,
                       const CStringWBase& text) {
  RegKey sub;
  if (!RegOpenKey(key, subKey, true, sub)) return false;
  return RegSetString(sub, name, text);
}

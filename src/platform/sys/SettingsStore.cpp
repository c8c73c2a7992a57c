/*
 * Keeps settings as a list of keys, each with its named values, and mirrors it in one UTF-8 text
 * file. Readers call Refresh first, which parses the file again only when its stamp has changed,
 * so edits by other processes are seen. Changers refresh, copy the list, alter it and call Write,
 * which turns the whole list into text and replaces the file; when that fails the copy is put
 * back, so memory keeps no unsaved change. BuildText and ParseText must agree on the format,
 * escapes included. The free functions choose the user's file and do the replacing.
 */
#include "platform/sys/SettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/sys/FileWriteDoor.h"
#include "platform/sys/DebugTrace.h"
#include "platform/sys/RegularFile.h"
#include "platform/sys/UserFolders.h"

namespace sys {
namespace {

const char kFileName[] = "settings.ini";
const char kDamagedSuffix[] = ".damaged";
// A settings file larger than this is damaged, not settings.
constexpr size_t kMaxSettingsBytes = size_t(64) << 20;

std::string g_fileOverride;

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Folds only A to Z, so "Name" equals "NAME" while accented letters must match byte for byte.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// True when path is key itself or lies below it.
bool IsAtOrBelow(const std::string& path, const std::string& key) {
  if (path.size() < key.size()) return false;
  if (!EqualsNoCase(std::string_view(path).substr(0, key.size()), key)) return false;
  // The byte after the key must be a separator, or "A\BC" would count as lying below "A\B".
  return path.size() == key.size() || path[key.size()] == '\\';
}

// Removes doubled, leading and trailing "\"; false when a name holds a control
// character.
bool NormaliseKey(const std::string& key, std::string& out) {
  out.clear();
  for (char c : key) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return false;
    if (c == '\\' && (out.empty() || out.back() == '\\')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == '\\') out.pop_back();
  return !out.empty();
}

bool IsValidUtf8(const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t extra;
    uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    for (size_t k = 1; k <= extra; ++k) {
      if (i + k >= text.size()) return false;
      unsigned char n = static_cast<unsigned char>(text[i + k]);
      if ((n & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (n & 0x3F);
    }
    // Indexed by the number of continuation bytes, this is the lowest code point that needs that
    // many: C0 80 decodes to 0, below 0x80, and is refused as overlong.
    static const uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

// Three bytes are enough, since ReadEscaped passes the value of four hex digits: 20AC becomes E2
// 82 AC.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void AppendEscaped(std::string& out, const std::string& text, bool isName) {
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    unsigned char u = static_cast<unsigned char>(c);
    switch (c) {
      case '\\': out += "\\\\"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      default: break;
    }
    if (u < 0x20 || u == 0x7F) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04X", u);
      // ParseText ends a name at its first plain "=", so that is escaped everywhere; the other
      // marks mean something only as the first character of a line. "a=b" is written "a\=b", while
      // "a#b" stays as it is.
      out += buffer;
    } else if (isName && (c == '=' || (i == 0 && (c == '[' || c == '#' || c == ';' || c == '@')))) {
      out += '\\';
      out += c;
    } else {
      out += c;
    }
  }
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads escaped text from position i up to the end or, for names, up to an
// unescaped "="; false on a bad escape.
bool ReadEscaped(const std::string& line, size_t& i, bool isName, std::string& out) {
  out.clear();
  while (i < line.size()) {
    char c = line[i];
    if (isName && c == '=') return true;
    ++i;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (i >= line.size()) return false;
    char e = line[i++];
    switch (e) {
      case '\\': out += '\\'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        if (i + 4 > line.size()) return false;
        uint32_t cp = 0;
        for (int k = 0; k < 4; ++k) {
          int h = HexValue(line[i + k]);
          if (h < 0) return false;
          cp = cp * 16 + static_cast<uint32_t>(h);
        }
        // A surrogate half has no valid UTF-8 form, so a pair of escapes for a character above
        // FFFF is refused too; AppendEscaped writes such characters as plain UTF-8.
        if (cp >= 0xD800 && cp <= 0xDFFF) return false;
        i += 4;
        AppendUtf8(out, cp);
        break;
      }
      case '=':
      case '[':
      case '#':
      case ';':
      case '@':
        if (!isName) return false;
        out += e;
        break;
      default:
        return false;
    }
  }
  return !isName;  // a name must end at "="
}

// Tells one state of the file from another: a replaced file normally differs in inode, one edited
// in place in time or size. A missing file has the default stamp, so continued absence compares
// equal and causes no reload.
struct FileStamp {
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  struct timespec mtime = {0, 0};

  bool operator==(const FileStamp& o) const {
    return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size &&
           mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
  }
};

FileStamp StampOf(const std::string& path) {
  FileStamp stamp;
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    stamp.exists = true;
    stamp.dev = st.st_dev;
    stamp.ino = st.st_ino;
    stamp.size = st.st_size;
    stamp.mtime = st.st_mtim;
  }
  return stamp;
}

void ReportDamaged(const std::string& path, const std::string& detail) {
  if (DamagedStoreHook* hook = Installed<DamagedStoreHook>::GetInstalled()) {
    hook(path, detail);
  } else {
    DebugTrace("settings file %s is damaged (%s) and is read as empty", path.c_str(),
               detail.c_str());
  }
}

// write may take fewer bytes than asked, so the loop goes on from done until all are out; an
// interruption by a signal is retried rather than taken as a failure.
bool WriteAll(int fd, const std::string& contents) {
  size_t done = 0;
  while (done < contents.size()) {
    ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

// The file's contents in memory. Keys are a flat list of full paths, so a parent need not have an
// entry of its own, and keys and values stay in the order they were met, which BuildText writes
// back.
struct SettingsStore::Data {
  struct Key {
    std::string path;
    std::vector<std::pair<std::string, SettingsValue>> values;
  };
  std::vector<Key> keys;
  FileStamp stamp;
  bool loaded = false;
  bool damaged = false;

  Key* Find(const std::string& path) {
    for (Key& key : keys) {
      if (EqualsNoCase(key.path, path)) return &key;
    }
    return nullptr;
  }
  // Adding can move the whole vector, so pointers and references to keys from before the call must
  // not be used after it.
  Key& FindOrAdd(const std::string& path) {
    if (Key* key = Find(path)) return *key;
    keys.push_back(Key{path, {}});
    return keys.back();
  }
};

SettingsStore::SettingsStore(std::string filePath) : m_filePath(std::move(filePath)), d(std::make_unique<Data>()) {}

SettingsStore::~SettingsStore() = default;

// The stamp is taken before the reading, so a change made meanwhile shows as a difference at the
// next call. A damaged file leaves the list empty and, while its stamp stays the same, is neither
// parsed nor reported again.
void SettingsStore::Refresh() {
  FileStamp stamp = StampOf(m_filePath);
  if (d->loaded && stamp == d->stamp) return;
  d->loaded = true;
  d->stamp = stamp;
  d->keys.clear();
  d->damaged = false;
  if (!stamp.exists) return;
  // Not a regular file (a folder, a FIFO, /dev/zero): refused, not read.
  std::string text;
  if (!ReadRegularFile(m_filePath, text, kMaxSettingsBytes)) {
    d->damaged = true;
    ReportDamaged(m_filePath, "cannot be read");
    return;
  }
  std::string detail;
  if (!ParseText(text, detail)) {
    d->damaged = true;
    ReportDamaged(m_filePath, detail);
  }
}

// Reads all or nothing: a bad line empties the list, so a half-read file is not taken for the
// settings. Keys met twice are merged without regard to ASCII case, and of two values with the
// same name the later wins.
bool SettingsStore::ParseText(const std::string& text, std::string& detail) {
  d->keys.clear();
  auto fail = [&](size_t lineNumber, const char* reason) {
    d->keys.clear();
    detail = "line " + std::to_string(lineNumber) + ": " + reason;
    return false;
  };
  if (!IsValidUtf8(text)) return fail(0, "not UTF-8 text");
  if (text.find('\0') != std::string::npos) return fail(0, "zero byte");
  size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  Data::Key* current = nullptr;
  size_t lineNumber = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line[0] == '[') {
      if (line.back() != ']') return fail(lineNumber, "key line without \"]\"");
      std::string path;
      if (!NormaliseKey(line.substr(1, line.size() - 2), path)) return fail(lineNumber, "bad key name");
      // Set anew at each key line, since FindOrAdd may have moved the keys.
      current = &d->FindOrAdd(path);
      continue;
    }
    if (!current) return fail(lineNumber, "value before the first key");
    size_t i = 0;
    std::string name;
    if (!ReadEscaped(line, i, true, name)) return fail(lineNumber, "bad value name");
    // A plain "@" is the unnamed value. A value really named "@" is written "\@=", so its line
    // does not begin with "@=" and it keeps its name.
    if (name == "@" && line.compare(0, 2, "@=") == 0) name.clear();
    ++i;  // "="
    SettingsValue value;
    if (line.compare(i, 3, "sz:") == 0) {
      i += 3;
      value.type = SettingsValue::Type::String;
      if (!ReadEscaped(line, i, false, value.text)) return fail(lineNumber, "bad escape in text");
    } else if (line.compare(i, 6, "dword:") == 0) {
      i += 6;
      value.type = SettingsValue::Type::Dword;
      std::string digits = line.substr(i);
      // The largest value, 4294967295, has ten digits; refusing longer text first means the 64-bit
      // sum cannot overflow before the range check.
      if (digits.empty() || digits.size() > 10) return fail(lineNumber, "bad number");
      uint64_t number = 0;
      for (char c : digits) {
        if (c < '0' || c > '9') return fail(lineNumber, "bad number");
        number = number * 10 + static_cast<uint64_t>(c - '0');
      }
      if (number > 0xFFFFFFFFull) return fail(lineNumber, "number out of range");
      value.number = static_cast<uint32_t>(number);
    } else {
      return fail(lineNumber, "unknown value type");
    }
    bool replaced = false;
    for (auto& entry : current->values) {
      if (EqualsNoCase(entry.first, name)) {
        entry.second = value;
        replaced = true;
        break;
      }
    }
    if (!replaced) current->values.emplace_back(name, value);
  }
  return true;
}

std::string SettingsStore::ToText() {
  Refresh();
  return BuildText();
}

// Names and texts are escaped but key paths are not, which is why the methods that add keys refuse
// "]" and control characters in them.
std::string SettingsStore::BuildText() const {
  std::string out = "# Quillo settings: [key path], then name=sz:text or name=dword:number\n";
  for (const Data::Key& key : d->keys) {
    out += "\n[";
    out += key.path;
    out += "]\n";
    for (const auto& [name, value] : key.values) {
      if (name.empty()) {
        out += '@';
      } else {
        AppendEscaped(out, name, true);
      }
      if (value.type == SettingsValue::Type::String) {
        out += "=sz:";
        AppendEscaped(out, value.text, false);
      } else {
        out += "=dword:";
        out += std::to_string(value.number);
      }
      out += '\n';
    }
  }
  return out;
}

// Saves the whole list, not just the change. Callers refresh before they alter the list, or the
// save would undo what another process wrote since the last read.
bool SettingsStore::Write() {
  if (d->damaged && d->stamp.exists) {
    // Keep the damaged file for the user before it is replaced, at a name
    // the program chose (a link there is replaced, never followed).
    std::string kept = m_filePath + kDamagedSuffix;
    if (!PutInPlaceAtChosenName(m_filePath, kept)) return false;
  }
  std::string text = BuildText();
  if (!WriteFileAtomically(m_filePath, text)) return false;
  d->damaged = false;
  // Taking the new file's stamp spares the next Refresh from parsing what was just written.
  d->stamp = StampOf(m_filePath);
  return true;
}

// A key exists also when only something below it is stored: "A\B" alone makes "A" exist, and
// CreateKey then answers true for "A" without writing.
bool SettingsStore::KeyExists(const std::string& key) {
  std::string path;
  if (!NormaliseKey(key, path)) return false;
  Refresh();
  for (const Data::Key& k : d->keys) {
    if (IsAtOrBelow(k.path, path)) return true;
  }
  return false;
}

bool SettingsStore::CreateKey(const std::string& key) {
  std::string path;
  if (!NormaliseKey(key, path) || path.find(']') != std::string::npos || !IsValidUtf8(path)) return false;
  if (KeyExists(path)) return true;
  std::vector<Data::Key> saved = d->keys;
  d->FindOrAdd(path);
  if (Write()) return true;
  d->keys = std::move(saved);
  return false;
}

// Removes the key with all below it; a missing key counts as success and leaves the file
// untouched.
bool SettingsStore::DeleteKey(const std::string& key) {
  std::string path;
  if (!NormaliseKey(key, path)) return false;
  if (!KeyExists(path)) return true;
  std::vector<Data::Key> saved = d->keys;
  std::erase_if(d->keys, [&](const Data::Key& k) { return IsAtOrBelow(k.path, path); });
  if (Write()) return true;
  d->keys = std::move(saved);
  return false;
}

bool SettingsStore::GetValue(const std::string& key, const std::string& name, SettingsValue& value) {
  std::string path;
  if (!NormaliseKey(key, path)) return false;
  Refresh();
  if (Data::Key* k = d->Find(path)) {
    for (const auto& entry : k->values) {
      if (EqualsNoCase(entry.first, name)) {
        value = entry.second;
        return true;
      }
    }
  }
  return false;
}

bool SettingsStore::SetValue(const std::string& key, const std::string& name, const SettingsValue& value) {
  std::string path;
  // Bad UTF-8 is refused here because a single bad byte would make ParseText reject the whole file
  // at a later read.
  if (!NormaliseKey(key, path) || path.find(']') != std::string::npos || !IsValidUtf8(path) ||
      !IsValidUtf8(name) || (value.type == SettingsValue::Type::String && !IsValidUtf8(value.text))) {
    return false;
  }
  Refresh();
  std::vector<Data::Key> saved = d->keys;
  Data::Key& k = d->FindOrAdd(path);
  bool replaced = false;
  for (auto& entry : k.values) {
    if (EqualsNoCase(entry.first, name)) {
      entry.second = value;
      replaced = true;
      break;
    }
  }
  if (!replaced) k.values.emplace_back(name, value);
  if (Write()) return true;
  d->keys = std::move(saved);
  return false;
}

bool SettingsStore::DeleteValue(const std::string& key, const std::string& name) {
  std::string path;
  if (!NormaliseKey(key, path)) return false;
  Refresh();
  Data::Key* k = d->Find(path);
  if (!k) return true;
  std::vector<Data::Key> saved = d->keys;
  size_t before = k->values.size();
  std::erase_if(k->values, [&](const auto& entry) { return EqualsNoCase(entry.first, name); });
  // Nothing was removed, so the file is not rewritten.
  if (k->values.size() == before) return true;
  if (Write()) return true;
  d->keys = std::move(saved);
  return false;
}

std::vector<std::string> SettingsStore::ValueNames(const std::string& key) {
  std::vector<std::string> names;
  std::string path;
  if (!NormaliseKey(key, path)) return names;
  Refresh();
  if (Data::Key* k = d->Find(path)) {
    for (const auto& entry : k->values) names.push_back(entry.first);
  }
  return names;
}

std::vector<std::string> SettingsStore::SubKeyNames(const std::string& key) {
  std::vector<std::string> names;
  std::string path;
  if (!NormaliseKey(key, path)) return names;
  Refresh();
  for (const Data::Key& k : d->keys) {
    // Under "A", the path "A\B\C" leaves "B\C" after the separator and gives "B", even when "A\B"
    // has no entry of its own. Names differing only in ASCII case are given once, as first met.
    if (k.path.size() <= path.size() || !IsAtOrBelow(k.path, path)) continue;
    std::string rest = k.path.substr(path.size() + 1);
    std::string name = rest.substr(0, rest.find('\\'));
    bool seen = false;
    for (const std::string& n : names) seen = seen || EqualsNoCase(n, name);
    if (!seen) names.push_back(name);
  }
  return names;
}

std::string UserSettingsFolder() {
  std::string config = XdgConfigHome();
  if (config.empty()) return std::string();
  return config + "/Quillosoft/Quillo/6.0";
}

std::string UserSettingsFilePath() {
  if (!g_fileOverride.empty()) return g_fileOverride;
  std::string folder = UserSettingsFolder();
  return folder.empty() ? std::string() : folder + "/" + kFileName;
}

void SetUserSettingsFileOverride(const std::string& path) { g_fileOverride = path; }

// Makes the store on first use and again when the path has changed, which destroys the former one:
// a reference must not be kept across a change of path.
SettingsStore& UserSettings() {
  static std::unique_ptr<SettingsStore> store;
  std::string path = UserSettingsFilePath();
  if (!store || store->GetFilePath() != path) store = std::make_unique<SettingsStore>(path);
  return *store;
}

// Writes a temporary file beside the target and puts it in place only when it is complete, so a
// failed write leaves the target's contents as they were.
bool WriteFileAtomically(const std::string& path, const std::string& contents, bool chosenName) {
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
  if (folder.empty()) folder = "/";
  if (path.empty() || !CreateFolderPath(folder, 0700)) return false;
  std::string temp = path + ".tmp-XXXXXX";
  int fd = CreateUniqueFile(temp);
  if (fd < 0) return false;
  // The contents must reach the disk before the name points to them, or a crash could leave an
  // incomplete file in place of the old one.
  bool ok = WriteAll(fd, contents) && ::fsync(fd) == 0;
  // close stands first so that the descriptor is closed even after a failed write.
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = chosenName ? PutInPlaceAtChosenName(temp, path) : PutInPlace(temp, path);
  if (!ok) {
    const int cause = errno;  // the caller says why
    sys::RemoveWrittenFile(temp);
    errno = cause;
    return false;
  }
  // The new name is an entry of the folder, so the folder is flushed too. A failure here does not
  // change the answer, as the file is already in place.
  int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

}  // namespace sys

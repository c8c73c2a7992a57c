/*
 * Works out the user's folders from the environment, with fallbacks, and creates missing folder
 * paths. The home folder is the base: the configuration and data folders are built on it when
 * their own variables give no absolute path, and "$HOME" in the user-dirs.dirs file is expanded
 * with it. Nothing is cached, so each call sees the current environment and file. An empty text
 * stands for an unknown folder and is passed on instead of being extended.
 */
#include "platform/sys/UserFolders.h"
#include "platform/sys/FileWriteDoor.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace sys {
namespace {

// A relative value counts as unset, so the callers' fallbacks take over.
std::string AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value && value[0] == '/') return value;
  return std::string();
}

// Keeps a lone "/", so the root does not become an empty text, which would mean unknown.
void TrimTrailingSlashes(std::string& path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
}

// The value of one user-dirs.dirs line 'XDG_NAME_DIR="..."', unquoted and
// with "$HOME" expanded; false when the line is not that entry or not usable.
bool ParseUserDirLine(const std::string& line, const std::string& variable, std::string& out) {
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line.compare(i, variable.size(), variable) != 0) return false;
  i += variable.size();
  // The "=" must follow at once, which also turns away a longer name that merely starts with the
  // variable.
  if (i >= line.size() || line[i] != '=') return false;
  ++i;
  if (i >= line.size() || line[i] != '"') return false;
  ++i;
  std::string value;
  bool closed = false;
  while (i < line.size()) {
    char c = line[i++];
    if (c == '"') {
      closed = true;
      break;
    }
    // The character after a backslash is taken as it is, so an escaped quote does not end the
    // value.
    if (c == '\\' && i < line.size()) c = line[i++];
    value += c;
  }
  if (!closed) return false;
  // "$HOME" must be the whole value or be followed by "/". With the home folder /home/a,
  // "$HOME/Music" gives /home/a/Music, while "$HOMEX/Music" reaches the last branch and is
  // refused.
  if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/')) {
    std::string home = HomeFolder();
    if (home.empty()) return false;
    out = home + value.substr(5);
  } else if (!value.empty() && value[0] == '/') {
    out = value;
  } else {
    return false;
  }
  TrimTrailingSlashes(out);
  return true;
}

}  // namespace

std::string HomeFolder() {
  std::string home = AbsoluteEnv("HOME");
  if (home.empty()) {
    if (const passwd* pw = ::getpwuid(::getuid())) {
      if (pw->pw_dir && pw->pw_dir[0] == '/') home = pw->pw_dir;
    }
  }
  TrimTrailingSlashes(home);
  return home;
}

std::string XdgConfigHome() {
  std::string config = AbsoluteEnv("XDG_CONFIG_HOME");
  if (config.empty()) {
    std::string home = HomeFolder();
    // Without this, an unknown home folder would give "/.config" at the root.
    if (home.empty()) return std::string();
    config = home + "/.config";
  }
  TrimTrailingSlashes(config);
  return config;
}

std::string XdgDataHome() {
  std::string data = AbsoluteEnv("XDG_DATA_HOME");
  if (data.empty()) {
    std::string home = HomeFolder();
    if (home.empty()) return std::string();
    data = home + "/.local/share";
  }
  TrimTrailingSlashes(data);
  return data;
}

std::string XdgUserDirectory(const std::string& name) {
  std::string variable = "XDG_" + name + "_DIR";
  std::string config = XdgConfigHome();
  if (!config.empty()) {
    // If the file cannot be opened, the loop does not run and the environment variable is tried
    // below.
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line, found;
    while (std::getline(in, line)) {
      std::string value;
      if (ParseUserDirLine(line, variable, value)) found = value;  // the last entry wins
    }
    if (!found.empty()) return found;
  }
  std::string fromEnv = AbsoluteEnv(variable.c_str());
  TrimTrailingSlashes(fromEnv);
  return fromEnv;
}

bool CreateFolderPath(const std::string& path, unsigned mode) {
  if (path.empty()) return false;
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  size_t pos = 0;
  while (pos != std::string::npos) {
    // Searching from pos + 1 skips a leading "/". For "/a/b" the parts are "/a" and then, once
    // find gives npos, the whole "/a/b".
    pos = path.find('/', pos + 1);
    std::string part = path.substr(0, pos);
    if (part.empty() || part == "/") continue;
    // A folder that is already there is no failure. errno is read straight after the call, so
    // nothing may come between them.
    if (!MakeFolder(part, static_cast<mode_t>(mode)) && errno != EEXIST) return false;
  }
  // EEXIST is also given for a plain file, so the end result is checked once more.
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ExecutablePath() {
  std::vector<char> buffer(4096);
  ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  // readlink adds no terminator and cuts a long path silently, so a completely filled buffer is
  // treated as unknown.
  if (n <= 0 || static_cast<size_t>(n) >= buffer.size()) return std::string();
  return std::string(buffer.data(), static_cast<size_t>(n));
}

}  // namespace sys

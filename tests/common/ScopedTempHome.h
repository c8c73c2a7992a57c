#pragma once
// Test helper: a temporary folder that stands in for the user's home and
// configuration folders while it lives. The environment variables it touches
// are restored afterwards and the folder is removed.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>

#include "../common/MakeTempFolder.h"

class ScopedTempHome {
 public:
  ScopedTempHome() : m_root(MakeTempFolder("quillo_test_")) {
    std::filesystem::create_directories(m_root + "/home");
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR", "XDG_DESKTOP_DIR"}) {
      const char* value = ::getenv(name);
      m_saved[name] = value ? std::optional<std::string>(value) : std::nullopt;
      ::unsetenv(name);
    }
    ::setenv("HOME", Home().c_str(), 1);
  }
  ~ScopedTempHome() {
    for (const auto& [name, value] : m_saved) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
    std::error_code ec;
    if (!m_root.empty()) std::filesystem::remove_all(m_root, ec);
  }
  ScopedTempHome(const ScopedTempHome&) = delete;
  ScopedTempHome& operator=(const ScopedTempHome&) = delete;

  const std::string& Root() const { return m_root; }
  std::string Home() const { return m_root + "/home"; }
  // Points XDG_CONFIG_HOME at a folder of the temporary folder.
  std::string UseConfigHome(const std::string& name = "config") {
    std::string path = m_root + "/" + name;
    ::setenv("XDG_CONFIG_HOME", path.c_str(), 1);
    return path;
  }

  static void WriteFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::string m_root;
  std::map<std::string, std::optional<std::string>> m_saved;
};

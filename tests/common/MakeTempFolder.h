#pragma once
// The one way tests make a temporary folder: a fresh folder under the
// system's temporary folder (TMPDIR, else /tmp), named from a prefix.
//
// When the folder cannot be made the helper throws, which stops the test that
// asked for it (GoogleTest reports the exception as a failure); a test never
// goes on with an empty path and writes its files into "/" instead.

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

inline std::string MakeTempFolder(const std::string& prefix) {
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) throw std::runtime_error("no temporary folder: " + ec.message());
  std::string pattern = (base / (prefix + "XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot create a temporary folder " + pattern + ": " + std::strerror(errno));
  }
  return pattern;
}

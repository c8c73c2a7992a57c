#pragma once
// For the file tests: a fresh folder per test, removed with everything in it,
// and whole files written and read as bytes.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "foundation/CStringW.h"
#include "../common/MakeTempFolder.h"

class TempFolder {
 public:
  TempFolder() : path_(MakeTempFolder("quillo_h7_")) {}
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Native() const { return path_; }
  std::string Native(const std::string& name) const { return path_ + "/" + name; }
  CStringW Path(const std::string& name) const { return CStringW::FromStdUtf8(Native(name)); }

 private:
  std::string path_;
};

inline void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

#pragma once
// Texts and files of the command tests: command strings as UTF-16, results
// as UTF-8, and the bytes of the files the commands read and write.

#include <fstream>
#include <sstream>
#include <string>

#include "foundation/CStringW.h"

namespace cmdtest {

inline CStringW CmdW(const std::string& text) { return CStringW::FromStdUtf8(text); }

inline std::string CmdU8(const CStringWBase& text) { return text.ToStdUtf8(); }

inline std::string ReadCmdFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline void WriteCmdFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

}  // namespace cmdtest

#pragma once
// Texts and files of the command tests: command strings as UTF-16, results
// as UTF-8, and the bytes of the files the commands read and write.

#include <filesystem>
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

// Runs a command as a script in folder gives it: relative names are taken
// in that folder, the process's current folder while the command runs.
template <class Executor, class Params>
void ExecuteInFolder(Executor& executor, Params& params, const std::string& folder) {
  std::error_code error;
  const std::filesystem::path before = std::filesystem::current_path(error);
  std::filesystem::current_path(folder, error);
  executor.Execute(params);
  std::filesystem::current_path(before, error);
}

}  // namespace cmdtest

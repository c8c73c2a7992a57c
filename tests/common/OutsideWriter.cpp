/*
 * Writes, renames and removes files straight through the standard libraries, returning no result
 * to the caller.
 */
#include "OutsideWriter.h"

#include <stdio.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace outside_writer {

void WriteWithStream(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

void WriteWithStreamOnThread(const std::string& path, const std::string& bytes) {
  std::thread writer([&] { WriteWithStream(path, bytes); });
  // Joining before the return keeps the by-reference captures valid for as long as the thread
  // runs.
  writer.join();
}

void Rename(const std::string& from, const std::string& to) { ::rename(from.c_str(), to.c_str()); }

void Remove(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

}  // namespace outside_writer

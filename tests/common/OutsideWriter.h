#pragma once
// Program code that writes around the write door, for the test of the
// run-time write check (tests/platform_sys/test_write_check.cpp). It is built
// as the program's own code (its own library, in the program's section), as a
// new writer in src/ would be.

#include <string>

namespace outside_writer {

// Writes the bytes to the path with a plain std::ofstream.
void WriteWithStream(const std::string& path, const std::string& bytes);

// The same from a thread of its own, which the call waits for.
void WriteWithStreamOnThread(const std::string& path, const std::string& bytes);

// Renames with the system's rename(2).
void Rename(const std::string& from, const std::string& to);

// Removes with std::filesystem::remove.
void Remove(const std::string& path);

}  // namespace outside_writer

#pragma once
// The shared books shaped like users' books (written by another writer of
// the file format): QUILLO_SHARED_BOOKS in the environment, else the folder
// the build found beside the checkout or beside the folder of worktrees (a
// definition of the test program, made by quillo_test_shared_books).

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::string SharedBooksFolder() {
  if (const char* folder = std::getenv("QUILLO_SHARED_BOOKS")) return folder;
  return QUILLO_SHARED_BOOKS;
}

// One shared book's path; empty when it is not there.
inline std::string SharedBook(const std::string& name) {
  const std::filesystem::path path = std::filesystem::path(SharedBooksFolder()) / name;
  return std::filesystem::exists(path) ? path.string() : std::string();
}

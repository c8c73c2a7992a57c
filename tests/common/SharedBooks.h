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

// A book of one of the shared books' names and shapes for the tests that
// must run on a clone of the project alone: the shared book when it is
// there, else the one the sample-book maker made in the build folder
// (quillo_sample_books --shaped; same accounts, groups, transactions, years
// and kept figures or none).
inline std::string ShapedBook(const std::string& name) {
  const std::string shared = SharedBook(name);
  return shared.empty() ? (std::filesystem::path(QUILLO_MADE_BOOKS) / name).string() : shared;
}

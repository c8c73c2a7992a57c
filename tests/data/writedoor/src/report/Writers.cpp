// Writers that go around the door (each is reported), and reads and lookalikes
// that are not writes (none is reported).
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

// A comment naming std::ofstream, ::rename(a, b) and fopen(p, "w") is no call.
void Writers(const char* path, const char* other) {
  std::ofstream out(path);
  FILE* written = fopen(path, "wb");
  FILE* read = fopen(path, "r");
  const int descriptor = ::open(path,
                                O_WRONLY | O_CREAT, 0600);
  const int reading = ::open(path, O_RDONLY | O_CLOEXEC);
  std::error_code error;
  std::filesystem::rename(path, other, error);
  char pattern[] = "/tmp/xXXXXXX";
  mkstemp(pattern);
  const char* text = "rename(a, b) in a string is no call";
  auto rename = [](int views) { return views; };
  rename(1);
  ::link(path, other);
}

// Removing and making folders around the door; std::remove of three
// arguments is the algorithm and no call.
void Removers(const char* path, std::vector<int>& values) {
  ::unlink(path);
  std::remove(path);
  values.erase(std::remove(values.begin(), values.end(), 0), values.end());
  std::filesystem::remove_all(path);
  mkdir(path, 0700);
}

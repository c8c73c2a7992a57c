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

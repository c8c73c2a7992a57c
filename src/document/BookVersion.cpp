/*
 * Fills a version from an open descriptor, first the fstat figures and then a hash of the content
 * read in 1 MiB blocks, with the valid flag telling the comparison and the description whether
 * those figures count.
 */
#include "document/BookVersion.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

bool BookVersion::StatOf(int descriptor) {
  struct stat info {};
  // Cleared first, so a failed fstat leaves the earlier figures in place but marked unusable.
  valid = false;
  if (descriptor < 0 || ::fstat(descriptor, &info) != 0) return false;
  file = sys::FileIdentity{info.st_dev, info.st_ino, true};
  size = static_cast<int64_t>(info.st_size);
  modifiedSeconds = static_cast<int64_t>(info.st_mtim.tv_sec);
  modifiedNanoseconds = static_cast<int64_t>(info.st_mtim.tv_nsec);
  valid = true;
  return true;
}

bool BookVersion::ReadOf(int descriptor) {
  if (!StatOf(descriptor)) return false;
  // A fresh hash, so that a second read into the same object does not add to the first.
  bytes = ByteStreamHash();
  std::vector<unsigned char> block(static_cast<size_t>(1) << 20);
  off_t at = 0;
  for (;;) {
    const ssize_t got = ::pread(descriptor, block.data(), block.size(), at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      valid = false;
      return false;
    }
    // The end is where pread returns 0, not the size taken by StatOf.
    if (got == 0) break;
    bytes.Add(block.data(), static_cast<size_t>(got));
    at += got;
  }
  return true;
}

bool BookVersion::SameFileAs(const BookVersion& other) const {
  // Two invalid versions compare as different.
  return valid && other.valid && file == other.file && size == other.size &&
         modifiedSeconds == other.modifiedSeconds && modifiedNanoseconds == other.modifiedNanoseconds;
}

std::string BookVersion::Describe() const {
  if (!valid) return "no file";
  return std::to_string(static_cast<unsigned long long>(file.device)) + ":" +
         std::to_string(static_cast<unsigned long long>(file.inode)) + ", " + std::to_string(size) + " bytes, modified " +
         std::to_string(modifiedSeconds) + "." + std::to_string(modifiedNanoseconds) + ", bytes hash " +
         std::to_string(bytes.Value());
}

/*
 * Opens a path first and judges the file by its descriptor afterwards, so the file checked is the
 * file read even if the path changes in between. ReadRegularFile builds on OpenRegularFile;
 * IsRegularFile looks only at the path and promises nothing about a later open.
 */
#include "platform/sys/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace sys {

int OpenRegularFile(const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return -1;
  struct stat info {};
  int error = 0;
  if (fstat(descriptor, &info) != 0) {
    error = errno;
  } else if (S_ISDIR(info.st_mode)) {
    error = EISDIR;
  } else if (!S_ISREG(info.st_mode)) {
    error = EINVAL;
  } else {
    // Reads of the regular file block as usual again.
    const int flags = fcntl(descriptor, F_GETFL);
    if (flags < 0 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) error = errno;
  }
  // close may overwrite errno, so the cause is kept in error and put back last.
  if (error != 0) {
    ::close(descriptor);
    errno = error;
    return -1;
  }
  return descriptor;
}

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool ReadRegularFile(const std::string& path, std::string& bytes, size_t maxBytes) {
  bytes.clear();
  const int descriptor = OpenRegularFile(path);
  if (descriptor < 0) return false;
  struct stat info {};
  if (fstat(descriptor, &info) != 0 || info.st_size < 0) {
    const int error = errno;
    ::close(descriptor);
    errno = error;
    return false;
  }
  const size_t size = static_cast<size_t>(info.st_size);
  if (size > maxBytes) {
    ::close(descriptor);
    errno = EFBIG;
    return false;
  }
  // The buffer takes the size seen just after the open and is cut at the end to the bytes read: a
  // file of 100 bytes that shrinks to 60 gives 60.
  bytes.resize(size);
  size_t done = 0;
  int error = 0;
  while (done < size) {
    const ssize_t got = ::read(descriptor, bytes.data() + done, size - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    if (got == 0) break;  // the file shrank meanwhile: what is there
    done += static_cast<size_t>(got);
  }
  ::close(descriptor);
  if (error != 0) {
    bytes.clear();
    errno = error;
    return false;
  }
  bytes.resize(done);
  return true;
}

}  // namespace sys

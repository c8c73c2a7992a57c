#pragma once
// Reading files named from outside (a path typed by the user, a report's
// image, a language module's files, the settings store) safely.
//
// The file is opened without blocking, so a FIFO does not hang the program
// on its writer, and anything that is not a regular file (a folder, a FIFO, a
// device such as /dev/zero) is refused; a whole read stops at the size the
// file had when it was opened, so no file makes a reader run for ever.
//
// Errors: nothing throws. A refused or failed open answers -1 (or false) with
// errno set: the open's own error, EISDIR for a folder, EINVAL for any other
// kind of file that is not regular.

#include <string>

namespace sys {

// Opens a regular file for reading (blocking reads, close-on-exec); the
// caller closes the descriptor. -1 with errno when refused.
int OpenRegularFile(const std::string& path);

// True when the path names an existing regular file (links followed).
bool IsRegularFile(const std::string& path);

// Reads a whole regular file; at most maxBytes when the file is larger (the
// answer is then false with errno EFBIG and the bytes are emptied).
bool ReadRegularFile(const std::string& path, std::string& bytes, size_t maxBytes = size_t(1) << 30);

}  // namespace sys

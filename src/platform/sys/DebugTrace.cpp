/*
 * Formats the text twice, first only to learn its length and then into a line of that size, which
 * goes to stderr whole.
 */
#include "platform/sys/DebugTrace.h"

#include <cstdarg>
#include <cstdio>
#include <string>

void DebugTrace(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  // Measuring uses up an argument list, so it gets a copy.
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string line = "QUL_DEBUG : ";
  if (length > 0) {
    const size_t prefix = line.size();
    line.resize(prefix + static_cast<size_t>(length) + 1);
    std::vsnprintf(line.data() + prefix, static_cast<size_t>(length) + 1, format, args);
    line.resize(prefix + static_cast<size_t>(length));
  }
  va_end(args);
  line += '\n';
  // One write per line, so lines of two threads do not mix.
  std::fwrite(line.data(), 1, line.size(), stderr);
}

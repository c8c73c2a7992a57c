#include "platform/sys/FdOutStream.h"

#include <unistd.h>

#include <cerrno>

namespace sys {

FdOutStream::Buffer::Buffer(int fd) : descriptor(fd), bytes(size_t{1} << 16) {
  setp(bytes.data(), bytes.data() + bytes.size());
}

bool FdOutStream::Buffer::FlushBytes() {
  const char* next = pbase();
  size_t left = static_cast<size_t>(pptr() - pbase());
  while (left > 0 && !failed) {
    const ssize_t written = descriptor >= 0 ? ::write(descriptor, next, left) : -1;
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      failed = true;
      break;
    }
    next += written;
    left -= static_cast<size_t>(written);
  }
  setp(bytes.data(), bytes.data() + bytes.size());
  return !failed;
}

FdOutStream::Buffer::int_type FdOutStream::Buffer::overflow(int_type c) {
  if (!FlushBytes()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

int FdOutStream::Buffer::sync() { return FlushBytes() ? 0 : -1; }

FdOutStream::FdOutStream(int descriptor) : std::ostream(nullptr), m_buffer(descriptor) {
  rdbuf(&m_buffer);
  if (descriptor < 0) setstate(std::ios::badbit);
}

FdOutStream::~FdOutStream() { Close(); }

bool FdOutStream::Close() {
  if (m_buffer.descriptor < 0) return false;
  bool done = m_buffer.FlushBytes() && !fail();
  if (::close(m_buffer.descriptor) != 0) done = false;
  m_buffer.descriptor = -1;
  if (!done) setstate(std::ios::badbit);
  return done;
}

}  // namespace sys

#pragma once
// An output stream into an open file descriptor (one the write door opened):
// for writers that produce their bytes through std::ostream.
//
// Errors: a failed write sets the stream's badbit; Close answers false when
// a write or the close failed. The descriptor is owned and closed.

#include <ostream>
#include <streambuf>
#include <vector>

namespace sys {

class FdOutStream : public std::ostream {
 public:
  explicit FdOutStream(int descriptor);
  ~FdOutStream() override;
  FdOutStream(const FdOutStream&) = delete;
  FdOutStream& operator=(const FdOutStream&) = delete;

  bool IsOpen() const { return m_buffer.descriptor >= 0; }
  // Flushes and closes the descriptor; false when anything failed.
  bool Close();

 private:
  struct Buffer : std::streambuf {
    explicit Buffer(int fd);
    int descriptor;
    std::vector<char> bytes;
    bool failed = false;
    bool FlushBytes();
    int_type overflow(int_type c) override;
    int sync() override;
  };
  Buffer m_buffer;
};

}  // namespace sys

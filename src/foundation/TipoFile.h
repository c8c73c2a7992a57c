#pragma once
// TipoFile: the program's buffered file object over the C library's streams,
// with a captured last error and an optional lock handle that keeps other
// Quillo processes from writing the file while a document is open.
//
// The lock is an advisory record lock on the whole file (an open-file-
// description lock, so it is tied to this object's descriptor and not to the
// process): AcquireLock takes a shared (read) lock; opening the file for
// writing, and IsFileWriteLocked, ask for an exclusive lock and find the file
// locked while any other holder keeps its shared lock. Programs that ignore
// advisory locks are not stopped.
//
// Errors: nothing throws and nothing is reported to the user. A failed call
// answers false and captures the error into GetLastError(): errno for I/O
// errors, ENODATA when a read found the end of the file before the bytes it
// asked for (a short read is a failure, not a partial success), EACCES when a
// write open meets another holder's lock. 0 means no error.
//
// Byte order: WriteUnits and ReadUnits use little-endian 16-bit units on every
// host.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "foundation/CStringW.h"

class CStringA;

class TipoFile {
 public:
  // Open modes.
  static constexpr int kModeRead = 0;             // "r"
  static constexpr int kModeWrite = 1;            // "w"
  static constexpr int kModeAppend = 2;           // "a"
  static constexpr int kModeReadUpdate = 3;       // "r+"
  static constexpr int kModeWriteUpdate = 4;      // "w+"
  static constexpr int kModeAppendUpdate = 5;     // "a+"
  static constexpr size_t kStreamBufferSize = 8192;
  // Bytes read at once by ReadAhead.
  static constexpr size_t kReadAheadBytes = size_t{1} << 20;

  explicit TipoFile(const CStringWBase& path);
  virtual ~TipoFile();
  TipoFile(const TipoFile&) = delete;
  TipoFile& operator=(const TipoFile&) = delete;

  virtual bool Close();
  virtual void CaptureError();
  virtual bool Open(int mode, bool text);
  // Opens a stream for writing that keeps no byte and touches no file:
  // writes and seeks succeed as on an empty file opened with "w+". For a
  // writer whose bytes are only counted or hashed (the digest of what a save
  // would write).
  bool OpenDiscarding();

  bool SetPath(const CStringWBase& path);
  const CStringW& GetPath() const { return m_path; }
  const CStringW& GetModeText() const { return m_modeText; }
  int GetLastError() const { return m_lastError; }
  bool IsOpen() const { return m_stream != nullptr; }
  bool HasLock() const { return m_lockHandle >= 0; }

  bool IsEof();
  int64_t Tell() const;
  bool Seek(int64_t position);
  bool SeekEnd();
  int64_t GetLength();

  // True when all count items were transferred.
  bool Read(void* buffer, size_t itemSize, size_t count);
  bool Write(const void* buffer, size_t itemSize, size_t count);
  bool ReadByte(uint8_t& output);
  bool ReadUnit(char16_t& output);
  bool ReadBytes(CStringA& output, uint32_t count);
  bool ReadUnits(CStringWBase& output, uint32_t count);
  // Reads count bytes into the caller's buffer of at least count + 1 bytes and
  // terminates them with a zero byte.
  bool ReadBytesToBuffer(char* buffer, uint32_t count);

  bool WriteBytes(const void* bytes, uint32_t count);
  bool WriteNarrow(const CStringA& text, bool convertToUtf8);
  bool WriteText(const CStringWBase& text, bool utf8);
  bool WriteUnits(const CStringWBase& text);
  bool WriteWide(const CStringWBase& text, bool byteOrderMark);
  bool WriteNewline();

  // Gives back the bytes ReadAhead read beyond Tell() (the stream stands at
  // Tell() again) and frees the read-ahead window. Every other read, write or
  // seek does the first part by itself.
  void EndReadAhead();

  bool AcquireLock();
  void ReleaseLock();
  // Takes over a descriptor that holds the book lock already (taken before
  // the file was read, or the new file of a save); a lock held before is
  // released.
  void AdoptLock(int descriptor);
  int GetLockDescriptor() const { return m_lockHandle; }
  // The descriptor of the open stream; -1 when the file is not open.
  int GetDescriptor() const;
  bool Exists() const;
  void GetFullPathName(CStringWBase& output) const;

 protected:
  // Reads exactly count bytes into the byte scratch buffer; null on failure
  // (error captured).
  unsigned char* ReadToScratch(size_t count);
  // Reads exactly count bytes through a window filled kReadAheadBytes at a
  // time, so that many small reads cost one read of the stream. The bytes
  // stay valid until the next call on this file; null on failure (error
  // captured, ENODATA when the file ends first; the bytes are consumed).
  const unsigned char* ReadAhead(size_t count);
  // The same count bytes without taking them (SkipAhead takes them); null
  // when the file ends or fails first, with nothing taken and no error
  // captured (a ReadAhead of the same bytes then fails as it would have).
  const unsigned char* PeekAhead(size_t count);
  void SkipAhead(size_t count);
  // The bytes read ahead from Tell() on, the window filled first when fewer
  // than count stand in it and the file has more: available is how many
  // stand there (none at the end of the file). Nothing is taken and no error
  // captured; the bytes stay valid until the next call on this file.
  const unsigned char* PeekAvailable(size_t count, size_t& available);
  void SetLastError(int error) { m_lastError = error; }
  std::FILE* Stream() const { return m_stream; }

 private:
  void FreeBuffers();
  void Advance(size_t bytes);
  bool FillAhead(size_t count);
  size_t AheadBytes() const { return m_aheadEnd - m_aheadBegin; }
  // Puts the stream back at Tell() and empties the window (memory kept).
  void GiveBackReadAhead();
  // Lets go of the read-ahead window: a window of kReadAheadBytes is kept
  // for the thread's next file (see TipoFile.cpp).
  void ReleaseWindow();

  int m_lastError = 0;
  CStringW m_path;
  CStringW m_modeText;
  int m_lockHandle = -1;  // descriptor holding the shared lock; -1 when none
  std::FILE* m_stream = nullptr;
  // Byte position kept by this object's reads, writes and seeks, so that
  // Tell needs no system call; -1 when unknown (append modes, after a failed
  // transfer), and Tell then asks the stream.
  int64_t m_position = -1;
  std::unique_ptr<char[]> m_streamBuffer;
  std::vector<unsigned char> m_byteScratch;
  std::vector<char16_t> m_unitScratch;
  // The read-ahead window: bytes m_aheadBegin to m_aheadEnd are read from the
  // stream and not yet taken (the stream stands after them).
  std::unique_ptr<unsigned char[]> m_ahead;
  size_t m_aheadSize = 0;
  size_t m_aheadBegin = 0;
  size_t m_aheadEnd = 0;
};

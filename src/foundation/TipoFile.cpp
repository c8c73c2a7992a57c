/*
 * Wraps a C stream for files of bytes, narrow text or little-endian 16-bit units, keeping failures
 * as errno values. Open or OpenDiscarding sets the stream up, and most transfers pass through Read
 * and Write. ReadAhead and the peeking calls instead serve bytes from a window filled in large
 * blocks, which leaves the stream beyond the logical position. Direct transfers therefore hand the
 * untaken bytes back first, and Tell subtracts them. The lock sits on a descriptor of its own, and
 * opening a stream drops it.
 */
#include "foundation/TipoFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "foundation/CStringA.h"
#include "foundation/FilePaths.h"
#include "foundation/FileSystem_p.h"
#include "platform/sys/FileWriteDoor.h"
#include "platform/sys/RegularFile.h"

namespace {

// Indexed by the open mode, so the order must match the kMode constants. kWriteOpens uses the same
// index; its first element only fills the place of kModeRead, which Open sends another way.
const char* const kModeTexts[] = {"r", "w", "a", "r+", "w+", "a+"};
// How the write door opens the file of each mode but reading.
const sys::WriteOpen kWriteOpens[] = {sys::WriteOpen::kReplace,    sys::WriteOpen::kReplace,
                                      sys::WriteOpen::kAppend,     sys::WriteOpen::kUpdate,
                                      sys::WriteOpen::kReplaceRead, sys::WriteOpen::kAppendRead};

// Low byte first: the unit 0x20AC goes out as AC 20, whatever the host's own order.
void PutUnitLe(unsigned char* out, char16_t unit) {
  out[0] = static_cast<unsigned char>(unit & 0xFF);
  out[1] = static_cast<unsigned char>(unit >> 8);
}

// The read-ahead window of the last file this thread let go of, kept for its
// next file. Opening a book reads it and the files around it one after
// another, and a window is large: a fresh one each time is memory the system
// maps, clears and takes back again for every file. One window a thread
// at most, and only this thread's files take it, so no two files ever
// share one.
thread_local std::unique_ptr<unsigned char[]> t_keptWindow;

// Only windows of the standard size are reused, because the kept one carries no size with it. The
// bytes are not cleared, and null means there was no memory, which FillAhead reports as ENOMEM.
std::unique_ptr<unsigned char[]> TakeWindow(size_t size) {
  if (size == TipoFile::kReadAheadBytes && t_keptWindow != nullptr) return std::move(t_keptWindow);
  return std::unique_ptr<unsigned char[]>(new (std::nothrow) unsigned char[size]);
}

void KeepWindow(std::unique_ptr<unsigned char[]>&& window, size_t size) {
  if (size == TipoFile::kReadAheadBytes && t_keptWindow == nullptr) t_keptWindow = std::move(window);
  // Frees a window of another size, or a second one; after the move above the pointer is already
  // null and this does nothing.
  window.reset();
}

}  // namespace

TipoFile::TipoFile(const CStringWBase& path) : m_path(path) {}

TipoFile::~TipoFile() {
  ReleaseLock();
  // Virtual calls do not reach a derived class from here, so a derived class whose Close does more
  // must call it in its own destructor.
  TipoFile::Close();
}

bool TipoFile::SetPath(const CStringWBase& path) {
  if (m_stream != nullptr) {
    return false;
  }
  m_path = path;
  return true;
}

bool TipoFile::Open(int mode, bool text) {
  // The lock and the old stream go before the arguments are checked, so a failed Open leaves the
  // object closed and unlocked.
  ReleaseLock();
  if (m_stream != nullptr) {
    Close();
  }
  if (mode < kModeRead || mode > kModeAppendUpdate) {
    m_lastError = EINVAL;
    return false;
  }
  m_modeText = CStringW::FromAscii(kModeTexts[mode]);
  m_modeText.AppendChar(text ? u't' : u'b');
  if (m_path.IsEmpty()) {
    return false;
  }
  const std::string native = filesys::NativePath(m_path);
  // A document open in another Quillo process holds a shared lock on its
  // file: refuse to write it, as a share that denies writing would.
  if (mode != kModeRead && filesys::IsLockedByOther(native)) {
    m_lastError = EACCES;
    return false;
  }
  // The C library takes no text/binary letter on this platform.
  errno = 0;
  // Any path can be typed in the open dialog: a FIFO must not block the
  // program and a folder or device is no file to read. A write goes through
  // the write door, which refuses those and an open book.
  const int descriptor = mode == kModeRead ? sys::OpenRegularFile(native)
                                           : sys::OpenForWriting(native, kWriteOpens[mode]);
  // The stream takes over the descriptor, and fclose will close both. fdopen does not truncate,
  // even with "w", so emptying the file has to happen in the write door.
  m_stream = descriptor >= 0 ? ::fdopen(descriptor, kModeTexts[mode]) : nullptr;
  if (m_stream == nullptr && descriptor >= 0) {
    // close can change errno, so the fdopen error is put back for CaptureError, which reads errno
    // when there is no stream.
    const int error = errno;
    ::close(descriptor);
    errno = error;
  }
  if (m_stream == nullptr) {
    CaptureError();
    return false;
  }
  // setvbuf must come before the first transfer, and the stream uses this memory until fclose;
  // Close therefore frees it only afterwards.
  m_streamBuffer = std::make_unique<char[]>(kStreamBufferSize);
  std::setvbuf(m_stream, m_streamBuffer.get(), _IOFBF, kStreamBufferSize);
  m_byteScratch.clear();
  m_byteScratch.shrink_to_fit();
  m_unitScratch.clear();
  m_unitScratch.shrink_to_fit();
  // Appended bytes land at the end of the file wherever the stream stood, so no position is
  // counted and Tell asks the stream.
  m_position = (mode == kModeAppend || mode == kModeAppendUpdate) ? -1 : 0;
  m_lastError = 0;
  return true;
}

namespace {

// The discarding stream's state: the position and the end of what was
// "written".
struct DiscardState {
  off64_t position = 0;
  off64_t end = 0;
};

// Claims the full size, since a smaller answer would count as a write error. After 10 bytes, a
// seek to 6 and 2 more bytes, position is 8 and end stays 10.
ssize_t DiscardWrite(void* cookie, const char*, size_t size) {
  auto* state = static_cast<DiscardState*>(cookie);
  state->position += static_cast<off64_t>(size);
  state->end = std::max(state->end, state->position);
  return static_cast<ssize_t>(size);
}

// Zero means end of file to the stream, so a Read that needs bytes fails with ENODATA.
ssize_t DiscardRead(void*, char*, size_t) { return 0; }

int DiscardSeek(void* cookie, off64_t* offset, int whence) {
  auto* state = static_cast<DiscardState*>(cookie);
  off64_t base = 0;
  if (whence == SEEK_CUR) base = state->position;
  if (whence == SEEK_END) base = state->end;
  // A target before the start is refused with the state unchanged; one beyond the end is accepted,
  // and end grows only with the next write.
  if (base + *offset < 0) {
    errno = EINVAL;
    return -1;
  }
  // The stream library expects the resulting absolute position back through offset, whichever
  // whence was used.
  state->position = base + *offset;
  *offset = state->position;
  return 0;
}

int DiscardClose(void* cookie) {
  delete static_cast<DiscardState*>(cookie);
  return 0;
}

}  // namespace

bool TipoFile::OpenDiscarding() {
  ReleaseLock();
  if (m_stream != nullptr) Close();
  m_modeText = CStringW(u"w+b");
  auto* state = new DiscardState;
  m_stream = ::fopencookie(state, "w+", cookie_io_functions_t{DiscardRead, DiscardWrite, DiscardSeek, DiscardClose});
  if (m_stream == nullptr) {
    // Without a stream DiscardClose never runs, so the state is freed here; otherwise fclose frees
    // it through that hook.
    delete state;
    CaptureError();
    return false;
  }
  m_streamBuffer = std::make_unique<char[]>(kStreamBufferSize);
  std::setvbuf(m_stream, m_streamBuffer.get(), _IOFBF, kStreamBufferSize);
  m_position = 0;
  m_lastError = 0;
  return true;
}

bool TipoFile::Close() {
  bool ok = true;
  m_aheadBegin = m_aheadEnd = 0;
  if (m_stream != nullptr) {
    errno = 0;
    // fclose writes out what is still buffered, so a full disk may show only here. The stream is
    // gone even on failure, and the pointer is cleared either way.
    if (std::fclose(m_stream) != 0) {
      m_lastError = errno != 0 ? errno : EIO;
      ok = false;
    }
    m_stream = nullptr;
  }
  m_position = -1;
  FreeBuffers();
  return ok;
}

// An unknown position stays unknown: adding to -1 would give a believable but wrong offset.
void TipoFile::Advance(size_t bytes) {
  if (m_position >= 0) {
    m_position += static_cast<int64_t>(bytes);
  }
}

void TipoFile::ReleaseWindow() {
  // KeepWindow works on m_ahead itself through the reference, so it is null afterwards whether
  // kept or freed. The zero size makes the next FillAhead take a window again.
  KeepWindow(std::move(m_ahead), m_aheadSize);
  m_aheadSize = 0;
}

void TipoFile::FreeBuffers() {
  ReleaseWindow();
  m_aheadBegin = 0;
  m_aheadEnd = 0;
  m_streamBuffer.reset();
  m_byteScratch = {};
  m_unitScratch = {};
}

void TipoFile::CaptureError() {
  if (m_stream == nullptr) {
    m_lastError = errno;
    return;
  }
  // Transfers clear errno beforehand, so a value found here belongs to them; EIO stands in when
  // the stream reports an error without one.
  if (std::ferror(m_stream) != 0) {
    m_lastError = errno != 0 ? errno : EIO;
  } else if (std::feof(m_stream) != 0) {
    m_lastError = ENODATA;
  } else {
    m_lastError = errno;
  }
  // Both marks are cleared so that the next failure is judged by its own cause.
  std::clearerr(m_stream);
}

bool TipoFile::IsEof() {
  if (m_stream == nullptr) {
    m_lastError = 1;
    return false;
  }
  GiveBackReadAhead();
  return std::feof(m_stream) != 0;
}

int64_t TipoFile::Tell() const {
  if (m_stream == nullptr) {
    return -1;
  }
  // With a window of 1048576 bytes read from the start and 10 taken, m_position is 1048576 and
  // 1048566 wait, so the answer is 10.
  const int64_t ahead = static_cast<int64_t>(AheadBytes());
  if (m_position >= 0) {
    return m_position - ahead;
  }
  const int64_t position = static_cast<int64_t>(ftello(m_stream));
  return position < 0 ? position : position - ahead;
}

bool TipoFile::Seek(int64_t position) {
  if (m_stream == nullptr) {
    return false;
  }
  // The target is absolute, so the waiting bytes are simply dropped; no seek back is needed first.
  m_aheadBegin = m_aheadEnd = 0;
  if (fseeko(m_stream, static_cast<off_t>(position), SEEK_SET) != 0) {
    m_position = -1;
    return false;
  }
  m_position = position;
  return true;
}

bool TipoFile::SeekEnd() {
  if (m_stream == nullptr) {
    return false;
  }
  m_aheadBegin = m_aheadEnd = 0;
  m_position = -1;
  return fseeko(m_stream, 0, SEEK_END) == 0;
}

int64_t TipoFile::GetLength() {
  struct stat info {};
  if (m_stream != nullptr) {
    // A discarding stream has no descriptor, so fstat fails and the length is 0.
    if (fstat(fileno(m_stream), &info) != 0 || info.st_size < 0) {
      return 0;
    }
    return static_cast<int64_t>(info.st_size);
  }
  if (m_path.IsEmpty()) {
    return 0;
  }
  // O_NONBLOCK keeps the open from waiting when the path names a FIFO without a writer.
  const int descriptor = ::open(filesys::NativePath(m_path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    return 0;
  }
  int64_t length = 0;
  if (fstat(descriptor, &info) == 0 && info.st_size > 0) {
    length = static_cast<int64_t>(info.st_size);
  }
  ::close(descriptor);
  return length;
}

bool TipoFile::Read(void* buffer, size_t itemSize, size_t count) {
  if (m_stream == nullptr || buffer == nullptr || itemSize == 0) {
    return false;
  }
  GiveBackReadAhead();
  errno = 0;
  if (std::fread(buffer, itemSize, count, m_stream) != count) {
    // fread counts whole items only, so after a short read the bytes passed are not known exactly;
    // Tell then asks the stream.
    m_position = -1;
    CaptureError();
    return false;
  }
  Advance(itemSize * count);
  return true;
}

bool TipoFile::Write(const void* buffer, size_t itemSize, size_t count) {
  if (m_stream == nullptr || buffer == nullptr || itemSize == 0) {
    return false;
  }
  GiveBackReadAhead();
  errno = 0;
  // Success may only mean the bytes reached the stream's buffer; a later write, seek or Close can
  // still report their failure.
  if (std::fwrite(buffer, itemSize, count, m_stream) != count) {
    m_position = -1;
    CaptureError();
    return false;
  }
  Advance(itemSize * count);
  return true;
}

bool TipoFile::ReadByte(uint8_t& output) {
  output = 0;
  if (m_stream == nullptr) {
    return false;
  }
  GiveBackReadAhead();
  errno = 0;
  const int c = std::fgetc(m_stream);
  if (c == EOF) {
    CaptureError();
    return false;
  }
  Advance(1);
  output = static_cast<uint8_t>(c);
  return true;
}

// Makes count bytes stand in the read-ahead window, reading the stream for
// what is missing; false when the file ends (or fails) first, with the bytes
// that could be read left in the window.
bool TipoFile::FillAhead(size_t count) {
  if (AheadBytes() >= count) {
    return true;
  }
  const size_t kept = AheadBytes();
  // A request above the standard size gets a window of exactly its own size.
  const size_t size = std::max(kReadAheadBytes, count);
  if (m_aheadSize < size) {
    std::unique_ptr<unsigned char[]> larger = TakeWindow(size);
    if (larger == nullptr) {
      m_lastError = ENOMEM;
      return false;
    }
    if (kept > 0) std::memcpy(larger.get(), m_ahead.get() + m_aheadBegin, kept);
    ReleaseWindow();
    m_ahead = std::move(larger);
    m_aheadSize = size;
  } else if (kept > 0) {
    // Old and new places may overlap, hence memmove. With 100 bytes kept in a standard window,
    // they slide to the front and up to 1048476 more are read behind them.
    std::memmove(m_ahead.get(), m_ahead.get() + m_aheadBegin, kept);
  }
  m_aheadBegin = 0;
  m_aheadEnd = kept;
  errno = 0;
  const size_t got = std::fread(m_ahead.get() + kept, 1, m_aheadSize - kept, m_stream);
  m_aheadEnd += got;
  Advance(got);
  return m_aheadEnd >= count;
}

const unsigned char* TipoFile::ReadAhead(size_t count) {
  if (m_stream == nullptr) {
    return nullptr;
  }
  if (!FillAhead(count)) {
    // The window is smaller than count only when getting a larger one failed, which tells lack of
    // memory from a file that ends early.
    if (m_aheadSize < count) {
      return nullptr;  // no memory for the window (ENOMEM): nothing taken
    }
    // The file ends (or fails) first: like a short Read, the bytes are gone.
    m_aheadBegin = m_aheadEnd = 0;
    CaptureError();
    return nullptr;
  }
  const unsigned char* bytes = m_ahead.get() + m_aheadBegin;
  // Taking bytes only moves the mark; they stay in place until a later call refills or releases
  // the window.
  m_aheadBegin += count;
  return bytes;
}

const unsigned char* TipoFile::PeekAhead(size_t count) {
  if (m_stream == nullptr || !FillAhead(count)) {
    return nullptr;
  }
  return m_ahead.get() + m_aheadBegin;
}

const unsigned char* TipoFile::PeekAvailable(size_t count, size_t& available) {
  available = 0;
  if (m_stream == nullptr) {
    return nullptr;
  }
  FillAhead(count);  // short at the end of the file: what could be read stays
  available = AheadBytes();
  return available > 0 ? m_ahead.get() + m_aheadBegin : nullptr;
}

// Clamped to what waits in the window, so skipping never reads the stream; peek first to have the
// bytes there.
void TipoFile::SkipAhead(size_t count) { m_aheadBegin += std::min(count, AheadBytes()); }

void TipoFile::GiveBackReadAhead() {
  const size_t ahead = AheadBytes();
  m_aheadBegin = m_aheadEnd = 0;
  // With nothing waiting there is no seek, which keeps plain reads and writes cheap when the
  // window is not used.
  if (ahead == 0 || m_stream == nullptr) return;
  if (fseeko(m_stream, -static_cast<off_t>(ahead), SEEK_CUR) != 0) {
    m_position = -1;
    return;
  }
  if (m_position >= 0) m_position -= static_cast<int64_t>(ahead);
}

void TipoFile::EndReadAhead() {
  GiveBackReadAhead();
  ReleaseWindow();
}

bool TipoFile::ReadUnit(char16_t& output) {
  output = 0;
  if (m_stream == nullptr) {
    return false;
  }
  unsigned char bytes[2];
  if (!Read(bytes, 1, 2)) {
    return false;
  }
  // Built from bytes, low one first, so 41 00 gives 0x0041 on any host.
  output = static_cast<char16_t>(bytes[0] | (bytes[1] << 8));
  return true;
}

unsigned char* TipoFile::ReadToScratch(size_t count) {
  if (m_stream == nullptr) {
    return nullptr;
  }
  // Growing as soon as count reaches the size leaves at least one spare byte. A request of 100
  // makes 612 bytes, which then serve requests up to 611.
  if (count >= m_byteScratch.size()) {
    m_byteScratch.assign(count + 512, 0);
  }
  if (!Read(m_byteScratch.data(), 1, count)) {
    return nullptr;
  }
  return m_byteScratch.data();
}

bool TipoFile::ReadBytes(CStringA& output, uint32_t count) {
  // Emptied before anything can fail, so a failed read leaves no old text behind.
  output.Empty();
  if (count == 0) {
    return true;
  }
  const unsigned char* bytes = ReadToScratch(count);
  if (bytes == nullptr) {
    return false;
  }
  output.AssignChars(reinterpret_cast<const char*>(bytes), count);
  return true;
}

bool TipoFile::ReadUnits(CStringWBase& output, uint32_t count) {
  output.Empty();
  if (count == 0) {
    return true;
  }
  if (m_stream == nullptr) {
    return false;
  }
  if (count >= m_unitScratch.size()) {
    m_unitScratch.assign(size_t{count} + 512, 0);
  }
  if (!Read(m_unitScratch.data(), 2, count)) {
    return false;
  }
  // The units were read raw in file order, so only a big-endian host has to swap them.
  if constexpr (std::endian::native == std::endian::big) {
    for (uint32_t i = 0; i < count; ++i) {
      const char16_t u = m_unitScratch[i];
      m_unitScratch[i] = static_cast<char16_t>((u >> 8) | (u << 8));
    }
  }
  output.AssignChars(m_unitScratch.data(), count);
  return true;
}

bool TipoFile::ReadBytesToBuffer(char* buffer, uint32_t count) {
  if (buffer == nullptr) {
    return false;
  }
  buffer[0] = 0;
  if (count == 0) {
    return true;
  }
  if (!Read(buffer, 1, count)) {
    // A failed read may have filled part of the buffer; the zero makes it an empty string again.
    buffer[0] = 0;
    return false;
  }
  buffer[count] = 0;
  return true;
}

bool TipoFile::WriteBytes(const void* bytes, uint32_t count) {
  // Nothing to write counts as success, even with no open stream.
  if (bytes == nullptr || count == 0) {
    return true;
  }
  if (m_stream == nullptr) {
    return false;
  }
  return Write(bytes, 1, count);
}

bool TipoFile::WriteNarrow(const CStringA& text, bool convertToUtf8) {
  if (m_stream == nullptr) {
    return false;
  }
  if (text.IsEmpty()) {
    return true;
  }
  if (convertToUtf8) {
    const CStringA utf8 = text.ToUtf8();
    return WriteBytes(utf8.GetRawBuffer(), utf8.GetLength());
  }
  return WriteBytes(text.GetRawBuffer(), text.GetLength());
}

bool TipoFile::WriteText(const CStringWBase& text, bool utf8) {
  if (m_stream == nullptr) {
    return false;
  }
  // The count written is that of the converted bytes, since one unit can become several: é takes
  // two in UTF-8.
  const CStringA bytes = utf8 ? text.ToUtf8() : text.ToNarrow(CP_ACP);
  return WriteBytes(bytes.GetRawBuffer(), bytes.GetLength());
}

bool TipoFile::WriteUnits(const CStringWBase& text) {
  if (m_stream == nullptr) {
    return false;
  }
  const uint32_t count = text.GetLength();
  if (count == 0) {
    return true;
  }
  const char16_t* units = text.GetRawBuffer();
  // On a little-endian host the units already lie in file order and go out without a copy.
  if constexpr (std::endian::native == std::endian::little) {
    return Write(units, 2, count);
  }
  std::vector<unsigned char> bytes(size_t{count} * 2);
  for (uint32_t i = 0; i < count; ++i) {
    PutUnitLe(&bytes[size_t{i} * 2], units[i]);
  }
  return Write(bytes.data(), 1, bytes.size());
}

bool TipoFile::WriteWide(const CStringWBase& text, bool byteOrderMark) {
  if (m_stream == nullptr) {
    return false;
  }
  // The mark goes wherever the stream stands, so ask for it only with the first text of a file.
  if (byteOrderMark) {
    static const unsigned char kMark[2] = {0xFF, 0xFE};
    if (!Write(kMark, 1, 2)) {
      return false;
    }
  }
  return WriteUnits(text);
}

bool TipoFile::WriteNewline() {
  return WriteBytes("\r\n", 2);
}

bool TipoFile::AcquireLock() {
  // A second lock is refused because storing its descriptor would lose the one held.
  if (m_stream != nullptr || m_lockHandle >= 0 || !Exists()) {
    return false;
  }
  const int descriptor = ::open(filesys::NativePath(m_path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    m_lastError = errno;
    return false;
  }
  // The book lock every Quillo process takes (the write door asks it).
  if (!sys::TakeBookLock(descriptor)) {
    // Saved before close, which could change errno.
    m_lastError = errno;
    ::close(descriptor);
    return false;
  }
  m_lockHandle = descriptor;
  return true;
}

int TipoFile::GetDescriptor() const { return m_stream != nullptr ? ::fileno(m_stream) : -1; }

void TipoFile::AdoptLock(int descriptor) {
  // The object owns the new descriptor from here on. It must not be the one already held, which
  // this call gives up.
  ReleaseLock();
  m_lockHandle = descriptor;
}

void TipoFile::ReleaseLock() {
  if (m_lockHandle >= 0) {
    sys::DropBookLock(m_lockHandle);  // closing the description drops its lock
    m_lockHandle = -1;
  }
}

bool TipoFile::Exists() const {
  return FileExists(m_path);
}

void TipoFile::GetFullPathName(CStringWBase& output) const {
  output.Assign(GetFullPath(m_path));
}

#include "importexport/ExportText.h"

#include <sys/mman.h>

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "foundation/TipoFile.h"

namespace {

// The size of a huge page of the processor's memory management.
constexpr size_t kHugePage = 2 * 1024 * 1024;

// U+FFFD in UTF-8.
constexpr char kReplacement[] = "\xEF\xBF\xBD";

// Characters below 0x80 that cannot be copied as they are: controls other
// than TAB, LF and CR always, the markup characters when escaping (the
// quotes only when escaping all five).
bool NeedsWork(char16_t c, int escape) {
  if (c < 0x20) return c != u'\t' && c != u'\n' && c != u'\r';
  if (escape == 0) return false;
  if (c == u'&' || c == u'<' || c == u'>') return true;
  return escape == 2 && (c == u'"' || c == u'\'');
}

}  // namespace

// The writer of a streaming text: a thread that takes the full blocks in
// the order they were given and writes them to the file, and gives each
// back emptied for the text to fill again.
class ExportText::Writer {
 public:
  explicit Writer(TipoFile* file) : m_file(file) { m_thread = std::thread([this] { Work(); }); }
  ~Writer() {
    // What was given is written first.
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Queues the block, waiting while kWaitingBlocks wait; an empty block,
  // and after a failed write every block, goes straight back. False when a
  // write failed.
  bool Give(Block&& block) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_queue.size() < kWaitingBlocks || m_failed; });
    if (block.size == 0 || m_failed) {
      block.size = 0;
      m_written.push_back(std::move(block));
      return !m_failed;
    }
    m_queue.push_back(std::move(block));
    lock.unlock();
    m_changed.notify_all();
    return true;
  }

  // A block written and given back of at least capacity bytes, empty;
  // none when none is back yet. The smaller ones are let go: they would
  // not be filled again.
  Block TakeBack(size_t capacity) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::erase_if(m_written, [capacity](const Block& block) { return block.capacity < capacity; });
    Block found;
    if (!m_written.empty()) {
      found = std::move(m_written.back());
      m_written.pop_back();
    }
    return found;
  }

  // Waits until every block given is written; false when a write failed.
  bool Drain() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_queue.empty() && !m_writing; });
    return !m_failed;
  }

 private:
  void Work() {
    for (;;) {
      Block block;
      bool failed = false;
      {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_queue.empty()) return;
        block = std::move(m_queue.front());
        m_queue.pop_front();
        m_writing = true;
        failed = m_failed;
      }
      const bool written = failed || m_file->Write(block.data.get(), 1, block.size);
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!written) m_failed = true;
        block.size = 0;
        m_written.push_back(std::move(block));
        m_writing = false;
      }
      m_changed.notify_all();
    }
  }

  TipoFile* m_file;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  // Under the lock: the blocks to write, the ones written, whether one is
  // being written, whether a write failed, and the end asked for.
  std::deque<Block> m_queue;
  std::vector<Block> m_written;
  bool m_writing = false;
  bool m_failed = false;
  bool m_stop = false;
  std::thread m_thread;
};

ExportText::ExportText() = default;

ExportText::~ExportText() = default;

ExportText::ExportText(ExportText&& other) noexcept = default;

ExportText& ExportText::operator=(ExportText&& other) noexcept = default;

ExportText::ExportText(const ExportText& other) : m_blockSize(other.m_blockSize) { Append(other); }

ExportText& ExportText::operator=(const ExportText& other) {
  if (this != &other) {
    Clear();
    m_blockSize = other.m_blockSize;
    Append(other);
  }
  return *this;
}

void ExportText::FreeMemory::operator()(char* memory) const { std::free(memory); }

void ExportText::NewBlock(size_t capacity) {
  Block block;
  if (capacity >= kHugePage) {
    capacity = (capacity + kHugePage - 1) / kHugePage * kHugePage;
    block.data.reset(static_cast<char*>(std::aligned_alloc(kHugePage, capacity)));
#ifdef MADV_HUGEPAGE
    if (block.data) ::madvise(block.data.get(), capacity, MADV_HUGEPAGE);
#endif
  } else {
    block.data.reset(static_cast<char*>(std::malloc(capacity)));
  }
  if (!block.data) throw std::bad_alloc();
  block.capacity = capacity;
  m_blocks.push_back(std::move(block));
}

void ExportText::Clear() {
  m_blocks.clear();
  m_size = 0;
  m_blockSize = kDefaultBlock;
}

void ExportText::Reserve(size_t bytes) {
  if (bytes > m_blockSize) m_blockSize = bytes;
}

void ExportText::StreamTo(TipoFile* file) {
  // The writer writes to the file streamed to until now: it ends first.
  StopWriter();
  m_stream = file;
  m_streamFailed = false;
}

void ExportText::StopWriter() {
  if (!m_writer) return;
  WaitForWriter();
  m_writer.reset();
}

bool ExportText::WaitForWriter() {
  if (!m_writer) return true;
  if (!m_writer->Drain()) m_streamFailed = true;
  return !m_streamFailed;
}

void ExportText::WriteHere() {
  for (Block& block : m_blocks) {
    if (!m_streamFailed && block.size > 0 && !m_stream->Write(block.data.get(), 1, block.size)) {
      m_streamFailed = true;
    }
    block.size = 0;
  }
  m_size = 0;
}

void ExportText::HandOver(size_t capacity) {
  if (!m_writer && !m_streamFailed) {
    try {
      m_writer = std::make_unique<Writer>(m_stream);
    } catch (const std::system_error&) {
      // No thread to be had: the blocks are written here.
    }
  }
  if (!m_writer) {
    WriteHere();
    if (!m_blocks.empty() && m_blocks.back().capacity < capacity) m_blocks.clear();
    return;
  }
  GiveToWriter();
  TakeBackBlock(capacity);
}

void ExportText::GiveToWriter() {
  for (Block& block : m_blocks) {
    if (!m_writer->Give(std::move(block))) m_streamFailed = true;
  }
  m_blocks.clear();
  m_size = 0;
}

void ExportText::TakeBackBlock(size_t capacity) {
  Block next = m_writer->TakeBack(capacity);
  if (next.data) m_blocks.push_back(std::move(next));
}

bool ExportText::Flush() {
  if (m_stream == nullptr) return !m_streamFailed;
  if (!m_writer) {
    WriteHere();
    return !m_streamFailed;
  }
  GiveToWriter();
  WaitForWriter();
  // The block to fill next, now that all are back.
  TakeBackBlock(m_blockSize);
  return !m_streamFailed;
}

char* ExportText::Room(size_t count) {
  if (m_stream != nullptr && !m_blocks.empty() && m_blocks.back().Left() < count) {
    // The block is full: out to the file, and a written one (or a new one)
    // to fill next.
    HandOver(std::max(count, m_blockSize));
  }
  if (m_blocks.empty() || m_blocks.back().Left() < count) {
    NewBlock(count > m_blockSize ? count : m_blockSize);
  }
  Block& last = m_blocks.back();
  char* place = last.data.get() + last.size;
  last.size += count;
  m_size += count;
  return place;
}

void ExportText::AppendRaw(std::string_view bytes) {
  if (bytes.empty()) return;
  std::memcpy(Room(bytes.size()), bytes.data(), bytes.size());
}

void ExportText::AppendRaw(char byte) { *Room(1) = byte; }

void ExportText::Append(const ExportText& other) {
  for (const Block& block : other.m_blocks) AppendRaw(block.View());
}

void ExportText::AppendText(std::u16string_view text) { AppendUtf16(text, Escape::kNone); }

void ExportText::AppendEscaped(std::u16string_view text) { AppendUtf16(text, Escape::kAll); }

void ExportText::AppendTextEscaped(std::u16string_view text) { AppendUtf16(text, Escape::kMarkup); }

void ExportText::AppendPlainText(std::u16string_view text) { AppendUtf16(text, Escape::kPlain); }

void ExportText::AppendUtf16(std::u16string_view text, Escape mode) {
  const bool plain = mode == Escape::kPlain;
  const int escape = plain ? 0 : static_cast<int>(mode);
  // Worst case per unit: an entity of six bytes or three bytes of UTF-8
  // (a pair of units gives four bytes).
  char* out = Room(text.size() * 6);
  char* const begin = out;
  const size_t count = text.size();
  for (size_t i = 0; i < count; ++i) {
    const char16_t c = text[i];
    if (c < 0x80) {
      if (plain || !NeedsWork(c, escape)) {
        *out++ = static_cast<char>(c);
        continue;
      }
      const char* entity = nullptr;
      switch (c) {
        case u'&': entity = "&amp;"; break;
        case u'<': entity = "&lt;"; break;
        case u'>': entity = "&gt;"; break;
        case u'"': entity = "&quot;"; break;
        case u'\'': entity = "&apos;"; break;
        default: entity = kReplacement; break;
      }
      const size_t length = std::strlen(entity);
      std::memcpy(out, entity, length);
      out += length;
    } else if (c < 0x800) {
      *out++ = static_cast<char>(0xC0 | (c >> 6));
      *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count && text[i + 1] >= 0xDC00 &&
               text[i + 1] <= 0xDFFF) {
      const char32_t code = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) +
                            (static_cast<char32_t>(text[i + 1]) - 0xDC00);
      ++i;
      *out++ = static_cast<char>(0xF0 | (code >> 18));
      *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else if ((c >= 0xD800 && c <= 0xDFFF) || (!plain && (c == 0xFFFE || c == 0xFFFF))) {
      std::memcpy(out, kReplacement, 3);
      out += 3;
    } else {
      *out++ = static_cast<char>(0xE0 | (c >> 12));
      *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  // Give back what the worst case reserved and was not used.
  const size_t unused = text.size() * 6 - static_cast<size_t>(out - begin);
  m_blocks.back().size -= unused;
  m_size -= unused;
}

void ExportText::AppendInt(int64_t value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  AppendRaw(std::string_view(digits, static_cast<size_t>(result.ptr - digits)));
}

std::string ExportText::ToUtf8() const {
  std::string text;
  text.reserve(m_size);
  for (const Block& block : m_blocks) text += block.View();
  return text;
}

CStringW ExportText::ToCStringW() const { return CStringW::FromStdUtf8(ToUtf8()); }

bool ExportText::WriteTo(TipoFile& file) const {
  for (const Block& block : m_blocks) {
    if (block.size == 0) continue;
    if (!file.Write(block.data.get(), 1, block.size)) return false;
  }
  return true;
}

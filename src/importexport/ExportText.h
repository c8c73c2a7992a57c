#pragma once
// ExportText: the text of an exported document (own XML, Excel XML) as it is
// built, already in UTF-8, the form in which it is written.
//
// Large exports append hundreds of megabytes: the text is kept in blocks
// that are never moved or copied when it grows (no doubling, no quadratic
// copying), so memory stays at about the size of the output. Reserve sets
// the size of the next blocks ahead of a large append.
//
// Every text from a file goes through AppendText or AppendEscaped, which
// write the characters that XML 1.0 cannot carry (controls other than TAB,
// LF and CR, the non-characters U+FFFE and U+FFFF, and halves of surrogate
// pairs standing alone) as U+FFFD, the replacement character, so that the
// output always parses. AppendEscaped also writes the five XML entities
// "&amp;", "&lt;", "&gt;", "&quot;" and "&apos;" in place of the ampersand,
// less-than, greater-than, double-quote and apostrophe characters; it is
// used for element text and attribute values alike. AppendTextEscaped writes
// only the first three, for element text that keeps its quotes.
// AppendPlainText is for outputs that are not XML (the text export): every
// control character and non-character goes out as it is, so that it reads
// back; only a surrogate half standing alone, which UTF-8 cannot carry,
// becomes U+FFFD.
//
// Errors: nothing throws but an allocation failure (std::bad_alloc), as for
// any standard container. Threads: one thread at a time; a text streaming to
// a file writes its full blocks on a thread of its own (see StreamTo).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/CStringW.h"

class TipoFile;

class ExportText {
 public:
  // The block size when nothing was reserved.
  static constexpr size_t kDefaultBlock = 64 * 1024;

  // Blocks a streaming text hands to its writer that may wait to be
  // written while the next one is filled.
  static constexpr size_t kWaitingBlocks = 2;

  ExportText();
  ~ExportText();
  ExportText(const ExportText& other);
  ExportText& operator=(const ExportText& other);
  ExportText(ExportText&& other) noexcept;
  ExportText& operator=(ExportText&& other) noexcept;

  void Clear();
  bool IsEmpty() const { return m_size == 0; }
  // Bytes of UTF-8.
  size_t Size() const { return m_size; }
  // The blocks made from now on hold at least that many bytes: a large
  // append then takes few large blocks.
  void Reserve(size_t bytes);

  // Markup and other text that is UTF-8 already, unchanged.
  void AppendRaw(std::string_view bytes);
  void AppendRaw(char byte);
  void Append(const ExportText& other);
  // UTF-16 text as UTF-8, with the replacement rule above; no entities.
  void AppendText(std::u16string_view text);
  // UTF-16 text as UTF-8 keeping the control characters (see above).
  void AppendPlainText(std::u16string_view text);
  // The same with the five entities.
  void AppendEscaped(std::u16string_view text);
  // The same with only "&amp;", "&lt;" and "&gt;": element text of HTML,
  // where double quotes and apostrophes stay as they are.
  void AppendTextEscaped(std::u16string_view text);
  void AppendInt(int64_t value);
  void AppendCrLf() { AppendRaw(std::string_view("\r\n", 2)); }

  // Streaming to a file: from now on a full block is written to the file
  // and used again, so the text never holds more than a few blocks (and the
  // memory of a large export is written once, not first filled and then
  // copied). The full blocks are written by a thread of the text's own,
  // started at the first full block, while the next block is filled: the
  // export's time is then about the longer of making the text and writing
  // it, not their sum. At most kWaitingBlocks full blocks wait for it; the
  // next full block waits until one is written. The bytes reach the file in
  // the order they were appended. Flush writes what is left and returns
  // when every byte handed over is in the file (or failed): only then may
  // anything else write to the file or close it. A failed write is
  // remembered; the text then drops what it would write. Another file or
  // null first waits for the writes to the file streamed to (as Flush,
  // without writing what is left); null ends streaming.
  void StreamTo(TipoFile* file);
  // True when nothing failed.
  bool Flush();
  bool StreamFailed() const { return m_streamFailed; }

  // The text (when streaming: what was not written yet).
  std::string ToUtf8() const;
  CStringW ToCStringW() const;
  // Writes the bytes; an empty text writes nothing and succeeds. False at
  // the first failing write.
  bool WriteTo(TipoFile& file) const;

 private:
  // A place for count more bytes in the last block.
  char* Room(size_t count);
  // kPlain: no entities and controls kept; the others: XML's rules.
  enum class Escape { kNone, kMarkup, kAll, kPlain };
  void AppendUtf16(std::u16string_view text, Escape escape);

  // A block's memory is filled up to size and never moved. Large blocks
  // ask the system for huge pages: an export of hundreds of megabytes then
  // costs a few hundred page faults instead of a hundred thousand.
  struct FreeMemory {
    void operator()(char* memory) const;
  };
  struct Block {
    std::unique_ptr<char, FreeMemory> data;
    size_t size = 0;
    size_t capacity = 0;
    std::string_view View() const { return {data.get(), size}; }
    size_t Left() const { return capacity - size; }
  };
  void NewBlock(size_t capacity);
  // Hands the filled blocks to the file (to the writer thread, started
  // when there is none) and keeps one block of at least capacity bytes to
  // fill next when one comes back.
  void HandOver(size_t capacity);
  // The filled blocks to the writer, in order, and a block it gave back of
  // at least capacity bytes as the one to fill (none when none is back).
  void GiveToWriter();
  void TakeBackBlock(size_t capacity);
  // Writes the filled blocks here, keeping their memory.
  void WriteHere();
  // Waits until the writer wrote all it was given; false when a write
  // failed. Without a writer, true.
  bool WaitForWriter();
  void StopWriter();

  // The thread that writes the full blocks of a streaming text, with its
  // queue.
  class Writer;

  std::vector<Block> m_blocks;
  size_t m_size = 0;
  TipoFile* m_stream = nullptr;
  bool m_streamFailed = false;
  size_t m_blockSize = kDefaultBlock;
  std::unique_ptr<Writer> m_writer;
};

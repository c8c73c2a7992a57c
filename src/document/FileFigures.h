#pragma once
// FileFigures: what the saver wrote into a document file, gathered while
// writing it, for the check that the written file reads back
// (WrittenFileCheck) without either side keeping a copy of the book's rows:
// the figures of every row list, the content digest written, and a hash of
// every byte of the file.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/CStringW.h"

// A 64-bit mixing step (splitmix64's finaliser): each input bit changes
// about half the output's bits.
constexpr uint64_t MixFigure(uint64_t value) {
  value ^= value >> 30;
  value *= 0xbf58476d1ce4e5b9ULL;
  value ^= value >> 27;
  value *= 0x94d049bb133111ebULL;
  return value ^ (value >> 31);
}

// The rows of one row list as the saver wrote them or the loader read them:
// whose list (a table's id; 0 for the document's own lists), its kind and
// row id counter (the list's head record), how many rows, and a digest of
// their saved values (each row's head fields and its four texts, row after
// row in order). Equal figures on both sides say that the rows read back
// are the rows written.
struct RowListFigures {
  int32_t tableId = 0;
  int32_t listKind = 0;
  int32_t rowIdCounter = 0;
  int64_t rows = 0;
  uint64_t digest = 0;
  bool operator==(const RowListFigures&) const = default;
  // Counts the row and adds its digest (CaricaSalvaCartella::RowDigest).
  void AddRow(uint64_t rowDigest) {
    ++rows;
    digest = MixFigure(digest + rowDigest);
  }
};

// A 64-bit hash of a stream of bytes, the same however the stream is cut
// into pieces (four lanes of 8-byte words, as the fast non-cryptographic
// hashes do): cheap beside the write and the read, for telling that a file
// holds the bytes written. Not a defence against a deliberate change (the
// content digest is).
class ByteStreamHash {
 public:
  void Add(const void* bytes, size_t count);
  uint64_t Value() const;
  uint64_t Size() const { return m_size; }
  bool operator==(const ByteStreamHash& other) const { return m_size == other.m_size && Value() == other.Value(); }

 private:
  void Stripe(const unsigned char* bytes);
  uint64_t m_lanes[4] = {0x9E3779B185EBCA87ULL, 0xC2B2AE3D27D4EB4FULL, 0x165667B19E3779F9ULL,
                         0x85EBCA77C2B2AE63ULL};
  unsigned char m_pending[32] = {};
  size_t m_pendingCount = 0;
  uint64_t m_size = 0;
};

// Gathered by CaricaSalvaCartella::GatherFigures: by a save, what it wrote;
// by the check of the written file, what it read (the bytes are then hashed
// by the check itself, from the file).
struct FileFigures {
  std::vector<RowListFigures> lists;
  CStringW contentDigest;  // the digest record's value
  ByteStreamHash bytes;    // every byte of the file, in order
};

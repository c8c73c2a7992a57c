#pragma once
// BookVersion: which version of a book file a program read, so that its save
// replaces only that version. A version is the file (device and inode), its
// size, its modification time and a hash of every byte of it; a save made
// by this program or another puts a new file in place, and a writer that
// ignores the book lock changes the time or the bytes.
//
// Errors: nothing throws. ReadOf answers false when the descriptor's file
// cannot be read whole; the version is then not valid.

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "document/FileFigures.h"
#include "platform/sys/FileWriteDoor.h"

struct BookVersion {
  sys::FileIdentity file;
  int64_t size = 0;
  int64_t modifiedSeconds = 0;
  int64_t modifiedNanoseconds = 0;
  ByteStreamHash bytes;
  bool valid = false;

  // The file's identity, size and time, from the open descriptor; the
  // bytes are not read (bytes stays as it is).
  bool StatOf(int descriptor);
  // StatOf and the hash of every byte, read through the descriptor from the
  // start (the descriptor's position is not moved).
  bool ReadOf(int descriptor);
  // Identity, size and time are the same (the bytes are not compared).
  bool SameFileAs(const BookVersion& other) const;
  bool operator==(const BookVersion& other) const { return SameFileAs(other) && bytes == other.bytes; }
  // For a finding: "device:inode, size bytes, modified seconds.nanoseconds".
  std::string Describe() const;
};

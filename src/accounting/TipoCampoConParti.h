#pragma once
// TipoCampoConParti: a code made of parts separated by one character, as
// account codes with segments ("1000:A:B", or "1000-A-B" in files that use
// the minus as segment separator). Part 0 is the code itself, parts 1, 2, ...
// its segments.
//
// Positions count UTF-16 units from 0. Nothing throws; a part that does not
// exist is answered as none (PosizioneParte::None) or empty text.

#include <cstdint>

#include "foundation/CStringW.h"

// Where one part lies in a text: its index and [start, end) in units.
struct PosizioneParte {
  int32_t part = -1;
  int32_t start = -1;
  int32_t end = -1;

  static PosizioneParte None() { return {}; }
  bool IsNone() const { return part < 0; }
  bool operator==(const PosizioneParte& other) const = default;
};

class TipoCampoConParti {
 public:
  explicit TipoCampoConParti(char16_t separator = u':') : m_separator(separator) {}
  virtual ~TipoCampoConParti() = default;

  char16_t GetSeparator() const { return m_separator; }

  // 0 for an empty text, else 1 + the number of separators.
  int32_t CountParts(const CStringWBase& text) const;
  // Part n, or none when the text has no part n.
  PosizioneParte FindPart(const CStringWBase& text, int32_t n) const;
  // The part containing the position (a position at the end belongs to the
  // last part); none past the end.
  PosizioneParte FindPartAt(const CStringWBase& text, int32_t position) const;
  // The text of part n; empty when the part does not exist or is empty.
  CStringW GetPart(const CStringWBase& text, int32_t n, PosizioneParte* where = nullptr) const;
  // The same into output (its buffer reused).
  void GetPart(const CStringWBase& text, int32_t n, CStringWBase& output) const;
  CStringW GetPartAt(const CStringWBase& text, int32_t position,
                     PosizioneParte* where = nullptr) const;
  // Replaces part n, creating the missing parts before it ("A" with part 2
  // set to "X" gives "A::X"); separators left at the end are removed. The
  // out position is the new part's.
  void SetPart(CStringWBase& text, int32_t n, const CStringWBase& part,
               PosizioneParte* where = nullptr) const;
  // Replaces the part containing the position; false (text unchanged) when
  // the position is past the end.
  bool ReplacePartAt(CStringWBase& text, int32_t position, const CStringWBase& part,
                     PosizioneParte* where = nullptr) const;
  void TrimTrailingSeparators(CStringWBase& text) const;
  // The code of segment n: n times ':' followed by part n.
  CStringW GetSegmentCode(const CStringWBase& text, int32_t n) const;

 private:
  char16_t m_separator;
};

// n times ':' followed by the part.
CStringW SegmentCodeFromPart(const CStringWBase& part, int32_t n);

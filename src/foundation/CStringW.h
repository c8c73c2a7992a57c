#pragma once
// The program's wide (UTF-16) string.
//
// A CStringWBase is a handle to a shared, reference-counted text block that is
// copied on write. Empty strings share one process-wide empty block. Capacities
// are 0 or multiples of 64 units (terminator included), except for a block
// made by ResetToExactLength, which holds its text exactly. The string has no
// virtual functions: it is the block pointer alone.
//
// Errors: nothing throws. Allocation failure makes Reserve answer false and the
// growing operation keep what fits; out-of-range indexes make readers answer 0
// or empty and editors answer false with the text unchanged.
// Threads: reference counts change atomically, so strings of several threads
// may share a block; each string object belongs to one thread.
//
// Operations of other topics (dates and times, XML texts, number texts, Base32)
// are declared in their own sections below and implemented in their own files.

#include <cstdint>
#include <string>
#include <string_view>

class CStringA;
class CStringW;
class Decimal;
struct DecimalFormat;

struct CStringWData {
  int32_t refCount;
  uint32_t length;    // units, terminator not counted
  uint32_t capacity;  // units, terminator included; 0 or a multiple of 64
  uint32_t pooled;    // 1: made by a BlockPool, its memory is the pool's
  char16_t* buffer;   // null when capacity is 0
};

// BlockPool: while a pool is in use on a thread, the exact blocks made there
// (ResetToExactLength, AssignExactCopy) are laid one after another in large
// chunks instead of one allocation each: for the many records a file read
// makes at once. A chunk is freed when the pool has moved past it and its
// last block has been released, on any thread (a thread with a pool in use
// counts its releases into one chunk together and gives them to the chunk
// when it releases a block of another one or when one of its pools ends). The
// blocks behave as any other; a block that grows takes a buffer of its own.
class BlockPool {
 public:
  // In use on this thread until destroyed; pools nest.
  BlockPool();
  ~BlockPool();
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;

  // For the string's own block code: a block of count units from the pool
  // in use on this thread; null when none is, or the block is too large.
  static CStringWData* NewExactBlock(uint32_t count);
  // Releases a pooled block whose last reference has gone.
  static void FreeBlock(CStringWData* block);
  // Memory of the pool in use on this thread (8-aligned) for an object of
  // another kind, given back with FreeMemory; null when none is in use or
  // the size is too large.
  static void* Allocate(size_t bytes);
  static void FreeMemory(void* memory);

 private:
  void LeaveChunk();

  BlockPool* m_previous;
  unsigned char* m_chunk = nullptr;
  size_t m_used = 0;     // bytes of the chunk given out, its head included
  int64_t m_blocks = 0;  // blocks made in the chunk
};

// ChunkReuseScope: while one is in use (on any thread), a pool chunk whose
// last block is released is kept, with its pages, for the next pool that
// needs a chunk instead of going back to the system (up to kKeptChunks of
// them). A pass that lets go of rows as it makes their replacements (a
// recheck) then writes the new rows into memory the system has given
// already, instead of fresh pages it must clear and map while other pages go
// back. The kept chunks go back to the system when the last scope ends.
// Scopes nest and may be in use on several threads at once; the most chunks
// kept is the largest number a scope in use asks for.
class ChunkReuseScope {
 public:
  static constexpr size_t kKeptChunks = 64;
  // Every chunk released while the scope is in use is kept: for a pass that
  // lets go of a whole result (a report of many rows) before it makes the
  // next one in about as much memory. The chunks kept were in use just
  // before, so keeping them adds nothing to the memory the process held.
  static constexpr size_t kKeepAll = ~size_t{0};
  ChunkReuseScope() : ChunkReuseScope(kKeptChunks) {}
  explicit ChunkReuseScope(size_t keptChunks);
  ~ChunkReuseScope();
  ChunkReuseScope(const ChunkReuseScope&) = delete;
  ChunkReuseScope& operator=(const ChunkReuseScope&) = delete;

 private:
  bool m_active = false;
  size_t m_keptChunks = kKeptChunks;
};

class CStringWBase {
 public:
  CStringWBase();
  CStringWBase(const CStringWBase& other);
  explicit CStringWBase(const char16_t* text);
  ~CStringWBase();  // Release
  CStringWBase& operator=(const CStringWBase& other) { Assign(other); return *this; }

  // --- The block ---
  void Release();
  // The two texts trade blocks (no count changes).
  void Swap(CStringWBase& other) noexcept {
    CStringWData* data = m_data;
    m_data = other.m_data;
    other.m_data = data;
  }
  CStringW CopyTo() const;
  void MakeUnique();
  bool Reserve(uint32_t n);
  bool ReserveForGrowth(int stepKind);
  void Empty();
  void SetEmptyShared();
  bool SetLength(uint32_t n, char16_t fill = u' ');
  void Truncate(uint32_t n);
  void ZeroSlack();
  uint32_t GetLength() const { return m_data->length; }
  bool IsEmpty() const { return m_data->length == 0; }
  bool HasText() const { return m_data->length != 0; }
  const char16_t* GetRawBuffer() const { return m_data->buffer; }
  // The block's own address (its length and buffer), for a prefetch.
  const void* GetBlockAddress() const { return m_data; }
  const char16_t* GetString() const;
  // Writable buffer of a private block (MakeUnique first); null without buffer.
  char16_t* GetWritableBuffer();
  // Replaces the text by `count` units for the caller to fill: a new private
  // block sized exactly (count + 1 units, not rounded, in one allocation with
  // the block), terminated. Null, with the text left empty, when count is 0 or
  // allocation fails. For records read whole that are rarely edited.
  char16_t* ResetToExactLength(uint32_t count);
  // The same, but the present block is kept when it is private and holds
  // count + 1 units: a reader's working record then costs no allocation.
  char16_t* ResetToLength(uint32_t count);
  // This text becomes a copy of other's in a new private block of exactly
  // its size (as ResetToExactLength; the shared empty text for an empty
  // other); false, with the text empty, when allocation fails.
  bool AssignExactCopy(const CStringWBase& other);
  // Number of strings sharing the block; for tests and diagnostics.
  int32_t GetRefCount() const { return m_data->refCount; }
  uint32_t GetCapacity() const { return m_data->capacity; }
  const CStringWData* GetData() const { return m_data; }

  // --- Assignment ---
  void Assign(const CStringWBase& other);
  void Assign(const char16_t* text);
  void AssignChars(const char16_t* text, uint32_t count);
  bool SetText(const char16_t* text);
  void AssignNarrowBytes(const char* bytes, uint32_t count);
  // Our own convenience: ASCII or UTF-8 literal text.
  void AssignAscii(const char* text);

  // --- Appending and inserting ---
  bool Append(const CStringWBase& other);
  bool Append(const char16_t* text);
  // Our own: appends count units (zero units kept).
  bool AppendChars(const char16_t* text, uint32_t count);
  bool AppendChar(char16_t unit, uint32_t growthStep = 10);
  bool AppendCrLf();
  bool InsertChar(char16_t unit, uint32_t index);
  bool Insert(const CStringWBase& text, uint32_t index);
  bool PadTo(char16_t unit, uint32_t targetLength, bool atEnd);
  CStringW Enclose(char16_t unit, bool alsoWhenEmpty) const;

  // --- Removing ---
  bool DeleteAt(uint32_t index);
  bool DeleteRange(int from, int to);
  bool DeleteFirst();
  bool DeleteLeft(uint32_t count);
  bool TrimLeadingChar(char16_t unit);
  bool TrimChar(bool atEnd, char16_t unit);
  bool TrimCharBoth(char16_t unit);
  bool RemoveChar(char16_t unit);
  bool RemoveControlChars();
  // The same, the line feeds ("\n") kept: the line breaks of a text of
  // several lines.
  bool RemoveControlCharsButLineFeeds();
  bool KeepOnly(const CStringWBase& allowed);
  bool SplitAt(CStringWBase& output, uint32_t index);

  // --- Replacing and changing case ---
  bool SetAt(char16_t unit, uint32_t index);
  void ReplaceChar(char16_t oldUnit, char16_t newUnit);
  void ReplaceCharToEnd(char16_t oldUnit, char16_t newUnit);
  bool ReplaceFirstChar(char16_t oldUnit, char16_t newUnit);
  bool ReplaceRange(int from, int to, const CStringWBase& text);
  bool ReplaceFirst(const CStringWBase& sought, const CStringWBase& replacement);
  bool ReplaceAll(const CStringWBase& sought, const CStringWBase& replacement,
                  bool matchCase = true, bool wholeWord = false);
  void MakeFileNameSafe();
  void MakeLower();
  void MakeUpper();
  CStringW TitleCase(bool lowerRest) const;
  CStringW ToIdentifier(bool allUpperCase) const;

  // --- Searching and reading ---
  char16_t GetAt(uint32_t index) const;
  bool FindChar(char16_t unit, uint32_t& position) const;
  bool Find(const CStringWBase& sought, uint32_t& position, bool matchCase = true,
            bool wholeWord = false) const;
  bool Contains(const char16_t* text) const;
  bool Contains(const CStringWBase& text) const;
  bool ContainsChar(char16_t unit) const;
  bool StartsWith(const CStringWBase& prefix) const;
  int Sign() const;
  CStringW Mid(uint32_t start, uint32_t count) const;
  bool MidRange(CStringWBase& output, int from, int to) const;
  CStringW Tail(uint32_t from) const;
  void ClampRange(int& from, int& to) const;
  bool GetField(int n, char16_t separator, CStringWBase& output) const;
  uint32_t Hash() const;

  // --- Comparing ---
  int Compare(const CStringWBase& other, bool matchCase = true) const;
  bool Equals(const char16_t* text) const;
  bool EqualsW(const CStringWBase& other) const { return Compare(other, true) == 0; }
  bool NotEquals(const CStringWBase& other) const { return Compare(other, true) != 0; }
  bool Less(const CStringWBase& other) const { return Compare(other, true) < 0; }
  bool Greater(const CStringWBase& other) const { return Compare(other, true) > 0; }
  bool LessOrEqual(const CStringWBase& other) const { return Compare(other, true) <= 0; }
  bool GreaterOrEqual(const CStringWBase& other) const { return Compare(other, true) >= 0; }
  int CompareNatural(const CStringWBase& other) const;

  // --- Code pages and MD5 ---
  bool FromCodePage(const CStringA& bytes, unsigned codePage);
  bool FromUtf8(const CStringA& bytes);
  CStringA ToNarrow(unsigned codePage) const;
  CStringA ToUtf8() const;
  CStringW Md5Hex(bool upperCase) const;
  // Our own conveniences for C++ callers and tests.
  std::u16string_view View() const { return {m_data->buffer ? m_data->buffer : u"", m_data->length}; }
  std::string ToStdUtf8() const;

  // --- Date and time texts, XML texts ---
  // Dates are "yyyymmdd" texts, times nine digits "hhmmssiii". Patterns use
  // runs of d, m, y (dates) and hh, mm, ss, iii (times); an empty date pattern
  // means the locale's short date pattern, an empty time pattern "hh:mm".
  // Formatting a text that does not start with eight digits empties it and
  // answers false. Parsing answers false and leaves the text as it was when
  // a field is too long for its part in the pattern's order (a day or month
  // of more than two digits, a year of three or of more than four): such a
  // text is never cut into another date, and the callers' check
  // (IsValidDateText) refuses it. Four leading digits, a dash and two more
  // dash-separated numbers are read year first (ISO) in any pattern.
  bool FormatDate(const CStringW& pattern, unsigned language = 0);
  bool FormatDateIso();
  bool FormatDateLocale();
  bool FormatDateLocaleLongYear();
  // Defaults of 0 mean today's year, month or day.
  bool ParseDateEx(const CStringW& pattern, int defaultYear, int defaultMonth, int defaultDay);
  bool ParseDate(const CStringW& pattern);
  bool ParseIsoDate();
  void KeepDateDigits();
  void KeepTimeDigits();
  bool NormaliseTime();
  bool FormatTime(const CStringW& pattern);
  bool FormatTimeMs();
  bool FormatTimeHms();
  // Copies with the XML special characters replaced by entities; both stop at
  // a zero unit.
  CStringW EscapeXmlText() const;
  CStringW EscapeXmlAttribute() const;
  // Sets this text from XML byte text (UTF-8, else the ANSI code page) and
  // decodes the five predefined entities once.
  bool SetXmlText(const char* bytes, bool utf8);

  // --- Number and amount texts ---
  // Amounts are stored in the fixed form ("-", digits, "." and no thousands
  // separator); the locale separators are only added for display.
  Decimal ToDecimal() const;
  int32_t ToInt() const;    // C-style integer value; 0 for empty text
  // The same value read from units in place (no string made).
  static int32_t ToInt(std::u16string_view units);
  double ToDouble() const;  // C-style double value ("." as point); 0 for empty text
  void SetInt(int32_t value, bool showZero = false);
  void SetDecimal(const Decimal& value, int decimals, int rounding, bool showZero = false);
  void SetDecimal(const Decimal& value, const DecimalFormat& format, bool showZero = false);
  void SetDouble(double value, int decimals, int rounding, bool showZero = false);
  // Rounds the value to a multiple of minUnit (when that is above 0) first.
  void SetDecimalMinUnit(const Decimal& value, int decimals, int rounding,
                         const CStringWBase& minUnit, bool showZero = false);
  // kind 0: copy other; 1: add; 2: subtract; 3: empty; else re-format this.
  bool AddSubtractNumber(const CStringWBase& other, int decimals, int rounding, int kind);
  bool AddNumber(const CStringWBase& other, int decimals, int rounding);
  bool SubtractNumber(const CStringWBase& other, int decimals, int rounding);
  // A length typed in centimetres, in hundredths (half to even): the number
  // read as RemoveThousands reads a typed number, "cm" after it or not; an
  // empty text is 0. False for anything else (another unit, a mark out of
  // place), `hundredths` unchanged.
  [[nodiscard]] bool ReadTypedHundredthsCm(int32_t& hundredths) const;
  // Hundredths as centimetres with the locale's decimal mark ("1,50 cm").
  void SetHundredthsCm(int32_t hundredths);
  bool KeepNumberChars();
  void ToggleSign();
  void MakeNegative();
  void MakePositive();
  // Display forms: locale thousands separator and decimal separator.
  void InsertThousands();
  // The text given, then InsertThousands, written at once (an amount shown
  // in a report's cell takes no copy of its stored text first).
  void AssignWithThousands(std::u16string_view text);
  void DotToLocaleDecimal();
  void FormatWithPattern(const CStringWBase& pattern, int unused, int rounding);
  void FormatWithPatternPlain(const CStringWBase& pattern, int unused, int rounding);
  // Input forms: typed text back to the fixed form. RemoveThousands
  // deletes the locale's thousands marks where they group three digits of
  // the whole part, then normalises; a mark anywhere else refuses the text:
  // false, the text left as typed.
  // The normalised text must then be a plain number ("-", digits, one "."):
  // anything the fixed form would cut ("1.2.3", "1..5", ".5.", "12 EUR")
  // refuses it the same way.
  [[nodiscard]] bool RemoveThousands();
  // The decimal mark as "." (NormaliseNumberMarks), then cut to the number
  // it starts with (TruncateNumber).
  void NormaliseNumberInput();
  void NormaliseNumberMarks();
  void ConvertFullWidth(char16_t decimalUnit);
  void TruncateNumber();

  // --- Base32 ---
  // The RFC 4648 alphabet, bits taken from the least significant end of each
  // byte, no padding: ten bytes give sixteen characters.
  void ToBase32(const uint8_t* bytes, uint32_t count);

 protected:
  void AttachEmpty();
  bool CopyFrom(const char16_t* text, uint32_t count);
  // Room for `needed` units in a private block; false when that cannot be had.
  bool PrepareWrite(uint32_t needed);

  CStringWData* m_data;
};

class CStringW : public CStringWBase {
 public:
  CStringW() = default;
  CStringW(const CStringW& other) = default;
  CStringW(const CStringWBase& other) : CStringWBase(other) {}
  CStringW(const char16_t* text) : CStringWBase(text) {}
  ~CStringW() = default;
  CStringW& operator=(const CStringW& other) { Assign(other); return *this; }
  CStringW& operator=(const CStringWBase& other) { Assign(other); return *this; }
  CStringW& operator=(const char16_t* text) { Assign(text); return *this; }

  // Our own conveniences: build from ASCII/UTF-8 text.
  static CStringW FromAscii(const char* text);
  static CStringW FromStdUtf8(std::string_view text);
};

CStringW CStringWConcat(CStringW left, const CStringWBase& right);
inline CStringW operator+(const CStringW& left, const CStringWBase& right) { return CStringWConcat(left, right); }
inline bool operator==(const CStringWBase& a, const CStringWBase& b) { return a.Compare(b, true) == 0 && a.GetLength() == b.GetLength(); }
inline bool operator==(const CStringWBase& a, const char16_t* b) { return a.Equals(b); }

// Character classes (Unicode aware).
// CStringWBase::Compare with match case, and CompareNatural, over views of
// the texts: the sort compares the values in place, without copying them.
int CompareTextExact(std::u16string_view a, std::u16string_view b);
int CompareTextNatural(std::u16string_view a, std::u16string_view b);

// The one reader of a number as written in the fixed form: an optional
// leading "-", digits and at most one "." with at least one digit, nothing
// else (no blank, sign after, second point, unit). Every reader of numbers
// from outside (typed text once normalised, imported text) takes a number
// only when this holds, so no number is cut to what it starts with.
bool IsPlainNumberText(std::u16string_view text);
// A number as a text file writes it, whatever the reader's locale: an
// optional "-", digits and at most one decimal mark, a point or a comma, no
// thousands marks. plain gets it with a point ("1200,00" gives "1200.00";
// "1,250" gives "1.250", never 1250). False, plain untouched, for any other
// text ("1.234,50", "1,250.50", "+5").
bool ReadFileNumberText(std::u16string_view text, CStringW& plain);

bool IsAlphaW(char16_t unit);
bool IsAlnumW(char16_t unit);
bool IsDigitW(char16_t unit);
// Upper and lower case of one unit (Unicode simple case mapping; surrogates stay).
char16_t CharUpperW(char16_t unit);
char16_t CharLowerW(char16_t unit);

// Resource texts from the string table of the language module.
using ResModule = const void*;
CStringW LoadResString(ResModule module, unsigned id, unsigned language);
CStringW GetResString(unsigned id);
CStringW GetResStringLang(unsigned id, unsigned language);

// Returns the heap's free memory to the operating system.
void TrimStringMemory();

// The Base32 character of a value 0 to 31 (CStringWBase::ToBase32); a space
// for any other value.
char16_t Base32Char(int value);

#pragma once
// The program's narrow (byte) string, twin of CStringW.
//
// A CStringA is a handle to a shared, reference-counted byte block that is
// copied on write, with the same block scheme as the wide string: capacities
// are 0 or multiples of 64 bytes (terminator included) and empty strings share
// one process-wide empty block. It holds byte text without zero bytes: a zero
// byte ends the text for the search and compare operations.
//
// Code pages: 0 (CP_ACP, "ANSI") is Windows-1252, 1 (CP_OEMCP, "OEM") is code
// page 850, 65001 (CP_UTF8) is UTF-8; other numbers name the code page "CPnnnn".
// Conversions never fail: bytes or units that cannot be converted become
// U+FFFD (to wide) or "?" (to a code page); an unknown code page gives an
// empty text.
//
// Errors: nothing throws. Allocation failure makes Reserve answer false and a
// growing operation keep what fits; out-of-range indexes make readers answer 0
// or empty and editors answer false with the text unchanged.
// Threads: reference counts change atomically, so strings of several threads
// may share a block; each string object belongs to one thread.

#include <cstdint>
#include <string>
#include <string_view>

class CStringW;
class CStringWBase;

// Code pages the program names.
constexpr unsigned CP_ACP = 0;       // ANSI: Windows-1252
constexpr unsigned CP_OEMCP = 1;     // OEM: code page 850
constexpr unsigned CP_UTF8 = 65001;  // UTF-8

// Kinds of CStringA::ConvertCharset.
constexpr int kCharsetNone = 0;
constexpr int kCharsetAnsi = 1;
constexpr int kCharsetOem = 2;

struct CStringAData {
  int32_t refCount;
  uint32_t length;    // bytes, terminator not counted
  uint32_t capacity;  // bytes, terminator included; 0 or a multiple of 64
  char* buffer;       // null when capacity is 0
};

class CStringA {
 public:
  CStringA();
  CStringA(const CStringA& other);
  CStringA(const char* text);
  virtual ~CStringA();
  CStringA& operator=(const CStringA& other) { Assign(other); return *this; }
  CStringA& operator=(const char* text) { Assign(text); return *this; }

  // --- The block ---
  void Release();
  void MakeUnique();
  virtual bool Reserve(uint32_t n);
  void Empty();
  void SetEmptyShared();
  bool SetLength(uint32_t n, char fill = ' ');
  void Truncate(uint32_t n);
  uint32_t GetLength() const { return m_data->length; }
  bool IsEmpty() const { return m_data->length == 0; }
  bool HasText() const { return m_data->length != 0; }
  const char* GetRawBuffer() const { return m_data->buffer; }
  // The text, never null (an empty string without buffer gets one).
  const char* GetString() const;
  // Writable buffer of a private block (MakeUnique first); null without buffer.
  char* GetWritableBuffer();
  int32_t GetRefCount() const { return m_data->refCount; }
  uint32_t GetCapacity() const { return m_data->capacity; }
  const CStringAData* GetData() const { return m_data; }

  // --- Assignment ---
  void Assign(const CStringA& other);
  void Assign(const char* text);
  void AssignChars(const char* text, uint32_t count);

  // --- Appending and inserting ---
  bool Append(const CStringA& other);
  bool Append(const char* text);
  bool AppendChars(const char* text, uint32_t count);
  bool AppendChar(char byte, uint32_t growthStep = 10);
  bool InsertChar(char byte, uint32_t index);
  bool Insert(const CStringA& text, uint32_t index);
  bool PadTo(char byte, uint32_t targetLength, bool atEnd);

  // --- Removing and replacing ---
  bool DeleteAt(uint32_t index);
  bool DeleteRange(int from, int to);
  void ClampRange(int& from, int& to) const;
  bool ReplaceRange(int from, int to, const CStringA& text);
  bool ReplaceFirst(const CStringA& sought, const CStringA& replacement);
  void MakeUpper();

  // --- Searching, reading, comparing ---
  bool Find(const CStringA& sought, uint32_t& position, bool matchCase = true,
            bool wholeWord = false) const;
  bool FindChar(char byte, uint32_t& position) const;
  char GetAt(uint32_t index) const;
  int Compare(const CStringA& other) const;
  bool Equals(const CStringA& other) const { return Compare(other) == 0; }
  bool Equals(const char* text) const;
  bool NotEquals(const CStringA& other) const { return Compare(other) != 0; }

  // --- Numbers and flags ---
  void SetInt(int value, bool showZero = false);
  void SetBool(bool flag);
  int ToInt() const;

  // --- Code pages ---
  // kCharsetNone, kCharsetAnsi: nothing, true; kCharsetOem: OEM bytes become
  // ANSI bytes in place; any other kind: false.
  virtual bool ConvertCharset(int kind, int ignored = 0);
  // Every byte up to the first zero byte becomes its bitwise complement.
  void InvertBits();
  bool FromWide(const CStringWBase& text, unsigned codePage);
  CStringW ToWide() const;  // from the ANSI code page
  CStringA ToUtf8() const;  // ANSI text re-encoded as UTF-8

  // Our own conveniences for C++ callers and tests.
  std::string_view View() const { return {m_data->buffer ? m_data->buffer : "", m_data->length}; }
  std::string ToStdString() const { return std::string(View()); }

 protected:
  void AttachEmpty();
  bool CopyFrom(const char* text, uint32_t count);
  bool PrepareWrite(uint32_t needed);

  CStringAData* m_data;
};

inline bool operator==(const CStringA& a, const CStringA& b) { return a.View() == b.View(); }
inline bool operator==(const CStringA& a, const char* b) { return a.Equals(b); }

bool IsAlnumA(char byte);

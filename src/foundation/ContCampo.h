#pragma once
// ContCampo: the program's universal record of numbered text fields.
//
// The whole record is one wide-string buffer (copy on write, shared on copy).
// Entries lie back to back, nothing between them:
//   key    1 unit   field number 1..32700
//   length 2 units  signed 32-bit value count, low half first
//   value  length units, not terminated
// The string's length counts exactly the units of all entries; the string's
// own terminating zero follows the last one, so a zero key ends the list.
// This layout is also the payload of the record file, bit for bit.
//
// Entries keep the order in which fields were last set (setting a field
// removes its old entry and appends a new one). Lookups walk from the start
// and take the first entry with the key. A field set to empty text is removed;
// an absent field reads as empty text.
//
// Errors: nothing throws. Invalid keys are not an error: setters do nothing
// and answer 0 (SetFieldIfChanged and CopyField answer false), getters answer
// empty, 0 or false. The setters answer 10 when the buffer cannot grow (the
// record keeps its other entries). A damaged buffer never makes a reader leave
// the string: walks stop at the first entry that does not fit.
// Rounding: SetFieldDecimal formats with the decimals and rounding type given
// by the caller; nothing else rounds.

#include <cstdint>
#include <string_view>

#include "foundation/CStringW.h"

class CStringA;
class Decimal;
namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}

class ContCampo : public CStringWBase {
 public:
  static constexpr int kMinKey = 1;
  static constexpr int kMaxKey = 32700;
  static constexpr int kSetOk = 0;
  static constexpr int kSetNoMemory = 10;
  static constexpr int kNoEntry = -1;  // "no entry" for entry positions
  // Operations of SetFieldDecimal.
  static constexpr int kDecimalSet = 0;
  static constexpr int kDecimalAdd = 1;
  static constexpr int kDecimalSubtract = 2;
  static constexpr int kDecimalRemove = 3;

  ContCampo() = default;
  ContCampo(const ContCampo& other) = default;
  // Not virtual: a record is one pointer (a table's rows hold millions).
  // Derived kinds (margins and the like) add no members and are never
  // destroyed through a ContCampo pointer.
  ~ContCampo() = default;
  ContCampo& operator=(const ContCampo& other) {
    Assign(other);
    return *this;
  }

  static bool IsValidFieldKey(int key) { return key >= kMinKey && key <= kMaxKey; }

  // --- Reading and iteration ---
  // Entry positions are unit offsets into the string; kNoEntry is none.
  int NextEntry(int position) const;
  // Key of the entry at a position returned by NextEntry; 0 when none.
  int GetEntryKey(int position) const;
  void ExtractValue(int position, CStringWBase& output) const;
  bool GetField(int key, CStringWBase& output) const;
  CStringW GetField(int key) const;  // convenience: the value as a new string
  int32_t GetFieldInt(int key) const;
  // GetFieldInt of the keys firstKey .. firstKey + count - 1 (count at most
  // 64) into values, in one walk of the record.
  void GetFieldInts(int firstKey, int32_t* values, int count) const;
  long GetFieldLong(int key) const;
  void GetFieldDecimal(int key, Decimal& output) const;
  double GetFieldDouble(int key) const;
  // The value as a view into the record (empty when absent), valid until
  // the record changes; no copy.
  std::u16string_view GetFieldView(int key) const;
  // GetFieldView of keys[0] .. keys[count - 1] (count at most 64) into
  // views, in one walk of the record. Answers bit i set where the walk found
  // an entry of keys[i] (an empty view may also be an entry of no units).
  uint64_t GetFieldViews(const int* keys, std::u16string_view* views, int count) const;
  // The keys of a walk made again and again (a reader's, row after row),
  // prepared once: GetFieldViews(FieldKeys(keys, count), views) answers as
  // GetFieldViews(keys, views, count) (count at most 64).
  class FieldKeys {
   public:
    FieldKeys(const int* keys, int count);
    int Count() const { return m_count; }
    // keys[index] as given (index below Count()).
    int Key(int index) const { return m_keys[index]; }
    // visit(index) for each index whose key is the valid key given: where a
    // walk of another kind than GetFieldViews puts an entry's value.
    template <class Visit>
    void ForEachIndexOf(int key, Visit visit) const {
      const int residue = key & 63;
      if (((m_sieve >> residue) & 1) == 0) return;
      for (int index = m_first[residue]; index != 0; index = m_next[index - 1]) {
        if (m_keys[index - 1] == key) visit(index - 1);
      }
    }

   private:
    friend class ContCampo;
    int m_count = 0;
    uint64_t m_valid = 0;  // bit i: keys[i] is a valid key
    uint64_t m_sieve = 0;  // bit (key mod 64) of each valid key: most entries are passed at once
    int m_keys[64] = {};
    // The valid keys by key mod 64: the first index plus one, then the next
    // index plus one of the same residue (0 ends).
    uint8_t m_first[64] = {};
    uint8_t m_next[64] = {};
  };
  uint64_t GetFieldViews(const FieldKeys& keys, std::u16string_view* views) const;
  // Whether the walk of NextEntry from the first entry meets an entry of
  // one of the keys: one walk, as NextEntry and GetEntryKey make it.
  bool HasEntryOf(const FieldKeys& keys) const;
  bool FieldEquals(int key, const CStringWBase& text) const;
  bool FieldEquals(int key, const char16_t* text) const;
  int NextKey(int key) const;
  bool HasAnyKey(int key1, int key2 = 0, int key3 = 0) const;
  int GetHighestKey() const;
  int FirstFreeKey() const;
  int CountNonEmpty() const;
  int FindKeyByValue(const CStringWBase& text) const;
  int FindKeyByValueNoCase(const CStringWBase& text) const;
  bool Equals(const ContCampo& other) const;
  bool IsWellFormed() const;

  // --- Writing (each makes the buffer its own first) ---
  int SetField(int key, const CStringWBase& text);
  int SetField(int key, const char16_t* text);
  int SetFieldUnits(int key, const char16_t* units, uint32_t count);
  // SetFieldUnits of a key the record has no entry of (GetFieldViews did
  // not find it, nothing wrote it since): the entry is appended without a
  // walk for an old one. The units must not lie in the record.
  int AppendFieldUnits(int key, const char16_t* units, uint32_t count);
  bool SetFieldIfChanged(int key, const CStringWBase& text);
  int SetFieldInt(int key, int32_t value);
  // amount is normalised in place for operation kDecimalSet; rounding is a
  // RoundingType code.
  int SetFieldDecimal(int key, CStringWBase& amount, int decimals, int rounding, int operation);
  bool CopyField(int key, const ContCampo& source);
  void RemoveField(int key);
  bool EraseKey(int key);
  void RemoveFieldRange(int firstKey, int lastKey);
  void RenameKey(int oldKey, int newKey);
  void NegateField(int key);
  void InvertUnits();
  // Replaces the record by raw units (the record file's payload); the caller
  // checks the result with IsWellFormed. False when the buffer cannot grow.
  bool AssignUnits(const char16_t* units, uint32_t count);

  // --- Text forms ---
  // With the quote flag a value holding the separator is enclosed in double
  // quotes and every double quote of a value is written as \" so that
  // FromCsvLine reads each value back unchanged.
  void ToCsvLine(CStringWBase& output, char16_t separator, bool quote, int minCount) const;
  void FromCsvLine(const CStringWBase& text, char16_t separator, bool quote);
  // A new element "ContCampo" created by the document, not yet linked.
  tinyxml2::XMLElement* ToXml(tinyxml2::XMLDocument& document) const;
  void FromXml(const tinyxml2::XMLElement* element);
  void FromLegacyText(const CStringA& text);
  void FromLegacyText(const char* bytes, uint32_t count);

 private:
  // The entry appended (the key's old entry erased first with eraseOld).
  int WriteEntry(int key, const char16_t* units, uint32_t count, bool eraseOld);
  int FindEntry(int key) const;
  int32_t EntryLength(uint32_t position) const;
};

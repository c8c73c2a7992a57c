#pragma once
// Riga: one row of a table.
//
// A plain record: the row's identity, its field values keyed by column id, the
// texts the user typed where they differ from the stored values, and the
// row's states. Rows are copied by value; the ContCampo records share their
// buffers until one side writes. The parts few rows have (the transient text
// and the two further per-field sets) live apart, made on their first edit,
// so that a row of a large table stays small.
//
// Field operations act on the field values unless their name says entered
// text, and answer what the ContCampo operation answers (0, or 10 when a
// buffer cannot grow). Nothing throws.
//
// A row may hold its values shared (ShareValues: a journal row's own
// entries and the records it shares with its source rows) instead of in
// `values`, which is then empty: a selection of a large journal refers to
// the journal's rows instead of copying them. The field operations below
// read through the shared values, and a field no shared record holds is
// written among the row's own entries; any other change makes the values
// whole first (MakeValuesWhole). The shared records are copied on write by
// their owners, so the row keeps the values it was made with whatever
// becomes of its source. Code that reads `values` itself makes them whole
// first.

#include <cstdint>
#include <memory>
#include <new>

#include "foundation/CStringW.h"
#include "foundation/ContCampo.h"
#include "foundation/SharedRowValues.h"

class Riga {
 public:
  // Protection states.
  static constexpr int32_t kNotProtected = 0;
  static constexpr int32_t kProtected = 1;
  static constexpr int32_t kLocked = 2;
  // Message levels.
  static constexpr int32_t kLevelNone = 0;
  static constexpr int32_t kLevelMessage = 1;
  static constexpr int32_t kLevelError = 2;

  Riga() = default;
  Riga(const Riga& other);
  // A copy that also sets the copy mark.
  Riga(const Riga& other, int32_t mark);
  Riga& operator=(const Riga& other) {
    Assign(other);
    return *this;
  }

  // Copies every member.
  void Assign(const Riga& other);
  // Ends as Assign(other) would leave it, without copying or counting: the
  // blocks of the values and texts and the rare parts are traded, so other
  // is left holding this row's former ones (its other members unchanged).
  void TradeContents(Riga& other) noexcept;

  // A new empty row, in the chunks of the block pool in use on this thread
  // when there is one (a file's rows, read at once); delete gives a row's
  // memory back to where it came from.
  static std::unique_ptr<Riga> NewPooled();
  // A new row as NewPooled makes it that ends as TradeContents with source
  // would leave a row, except that its texts (values, entered texts and the
  // two further per-field sets) are copies, each in a block of exactly its
  // size in the pool: a row written again moves into the pool in use and
  // holds nothing of its former memory. A text whose copy cannot be had is
  // shared instead. The source is left with empty texts and no rare parts.
  static std::unique_ptr<Riga> NewPooledTaking(Riga& source);
  // Made by NewPooled in a pool's chunk (which it keeps until deleted).
  bool IsPooled() const { return m_pooled; }
  void operator delete(Riga* row, std::destroying_delete_t);
  // The allocation that goes with that delete (the heap's; placement for
  // the pool's), so that the compiler sees new and delete as a pair.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, void* place) noexcept;

  // --- Field values ---
  ContCampo GetValues() const;
  bool GetField(int key, CStringWBase& output) const;
  CStringW GetField(int key) const;
  int32_t GetFieldInt(int key) const;
  bool FieldEquals(int key, const CStringWBase& text) const { return GetFieldView(key) == text.View(); }
  // ContCampo::GetFieldView of the values.
  std::u16string_view GetFieldView(int key) const {
    return m_rare == nullptr || m_rare->shared.IsEmpty() ? values.GetFieldView(key) : m_rare->shared.GetFieldView(key);
  }
  // ContCampo::GetFieldViews of the values.
  uint64_t GetFieldViews(const ContCampo::FieldKeys& keys, std::u16string_view* views) const {
    return m_rare == nullptr || m_rare->shared.IsEmpty() ? values.GetFieldViews(keys, views)
                                                         : SharedFieldViews(keys, views);
  }
  // ContCampo::HasAnyKey of the values.
  bool HasAnyValue(int key1, int key2 = 0, int key3 = 0) const;
  int SetField(int key, const CStringWBase& text);
  int SetField(int key, const char16_t* text);
  bool SetFieldIfChanged(int key, const CStringWBase& text);
  int SetFieldInt(int key, int32_t value);
  // The other row's value of the field (absent removes it here).
  bool CopyField(int key, const Riga& source);
  // Drops the field's entered text first, then ContCampo::SetFieldDecimal on
  // the values (the amount is normalised in place for operation 0).
  int SetFieldDecimal(int key, CStringWBase& amount, int decimals, int rounding, int operation);
  int SetFieldDecimal(int key, const CStringWBase& amount, int decimals, int rounding, int operation);

  // --- Shared values ---
  // The row's values become a copy of the shared values (own entries of
  // its own, the parts shared); `values` is emptied.
  void ShareValues(const SharedRowValues& shared);
  bool HasSharedValues() const { return m_rare != nullptr && !m_rare->shared.IsEmpty(); }
  // The shared values written whole into `values` and dropped; false, the
  // row unchanged, when the block cannot be had.
  bool MakeValuesWhole();

  // --- Entered texts ---
  bool GetEnteredText(int key, CStringWBase& output) const { return enteredTexts.GetField(key, output); }
  CStringW GetEnteredText(int key) const { return enteredTexts.GetField(key); }
  int SetEnteredText(int key, const CStringWBase& text) { return enteredTexts.SetField(key, text); }
  int SetEnteredText(int key, const char16_t* text) { return enteredTexts.SetField(key, text); }

  // Removes the field from the entered texts and from the values.
  void RemoveField(int key);
  // One of up to three keys present in the values or in the entered texts.
  bool HasAnyField(int key1, int key2 = 0, int key3 = 0) const;
  // No values and no entered texts.
  bool IsEmpty() const { return values.IsEmpty() && enteredTexts.IsEmpty() && !HasSharedValues(); }
  // True when the level changed.
  bool SetMessageLevel(int32_t level);
  // Renames a key in the values and in the entered texts.
  void RenameKey(int oldKey, int newKey);

  // --- The rarely used parts ---
  // Reading a part the row does not have gives an empty one; Edit makes it
  // (the shared values are kept among them).
  // The transient text is kept in memory only; the two further per-field
  // sets are records 4 and 5 of the row in the file.
  const CStringW& GetTransientText() const { return m_rare ? m_rare->transientText : NoRarePart().transientText; }
  const ContCampo& GetFieldSet2() const { return m_rare ? m_rare->fieldSet2 : NoRarePart().fieldSet2; }
  const ContCampo& GetFieldSet3() const { return m_rare ? m_rare->fieldSet3 : NoRarePart().fieldSet3; }
  CStringW& EditTransientText() { return EditRarePart().transientText; }
  ContCampo& EditFieldSet2() { return EditRarePart().fieldSet2; }
  ContCampo& EditFieldSet3() { return EditRarePart().fieldSet3; }

  // The row's members (newPage last, so that the flags share the padding
  // before the pointer below). The three attributes are only carried,
  // copied and saved here.
  int32_t attribute3 = 0;         // field 8 of the row's attribute record
  int32_t rowId = 0;              // 0: not yet numbered
  int32_t attribute1 = 0;         // field 1 of the attribute record
  int32_t attribute2 = 0;         // field 2 of the attribute record
  ContCampo enteredTexts;         // per column id, the text as typed
  ContCampo values;               // cell values by column id
  int32_t protection = kNotProtected;
  int32_t messageLevel = kLevelNone;
  int32_t textStyle = 0;          // TextStyleFlags
  int32_t sourceIndex = -1;       // position of the row copied from; -1 none
  int32_t copyMark = 0;           // not saved
  bool newPage = false;           // page break before this row when printed

 private:
  struct RarePart {
    CStringW transientText;
    ContCampo fieldSet2;
    ContCampo fieldSet3;
    SharedRowValues shared;  // empty: the values are `values`
  };
  static const RarePart& NoRarePart();
  // Every member but the texts, the rare parts and m_pooled copied.
  void CopyStates(const Riga& other);
  RarePart& EditRarePart();
  uint64_t SharedFieldViews(const ContCampo::FieldKeys& keys, std::u16string_view* views) const;
  // The key written among the shared values' own entries when no shared
  // record holds it; false when the values must be made whole for it.
  bool SetSharedOwnField(int key, std::u16string_view value, int& result);

  // The flag sits beside newPage, in the padding before the pointer: a row
  // is 64 bytes.
  bool m_pooled = false;             // made by NewPooled in a pool's chunk; never copied
  std::unique_ptr<RarePart> m_rare;  // null: all four empty
};

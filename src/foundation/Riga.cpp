/*
 * Implements a table row whose values sit either in its own record or in shared records kept in
 * the rare part, never meant to be filled in both. Reads choose the place through HasSharedValues.
 * Writes to shared values first try SetSharedOwnField and, when that declines, go through
 * MakeValuesWhole to the row's own record. Creation and deletion work as a pair: the pooled flag
 * set by NewPooled tells the delete operator where the memory goes back.
 */
#include "foundation/Riga.h"

#include <optional>

// Written out because the rare part is held by a unique pointer and needs a copy of its own. The
// pooled flag is left at false: it describes where a row's memory came from, which a copy does not
// inherit.
Riga::Riga(const Riga& other)
    : attribute3(other.attribute3),
      rowId(other.rowId),
      attribute1(other.attribute1),
      attribute2(other.attribute2),
      enteredTexts(other.enteredTexts),
      values(other.values),
      protection(other.protection),
      messageLevel(other.messageLevel),
      textStyle(other.textStyle),
      sourceIndex(other.sourceIndex),
      copyMark(other.copyMark),
      newPage(other.newPage) {
  if (other.m_rare != nullptr) m_rare = std::make_unique<RarePart>(*other.m_rare);
}

Riga::Riga(const Riga& other, int32_t mark) : Riga(other) { copyMark = mark; }

std::unique_ptr<Riga> Riga::NewPooled() {
  void* memory = BlockPool::Allocate(sizeof(Riga));
  // Without a pool chunk the row comes from the heap, and its flag stays false so that delete
  // returns it there.
  if (memory == nullptr) return std::make_unique<Riga>();
  Riga* row = new (memory) Riga();
  // Set after construction, since the constructor initialises the flag to false.
  row->m_pooled = true;
  return std::unique_ptr<Riga>(row);
}

namespace {

// The text in a block of exactly its size (the pool's when one is in use);
// shared when that cannot be had, so that nothing is lost.
void CopyExactly(ContCampo& into, const ContCampo& from) {
  if (!into.AssignExactCopy(from)) into.Assign(from);
}

// The text again in a block of exactly its size, its former block let go.
void MakeExact(ContCampo& text) {
  if (text.IsEmpty()) return;
  ContCampo copy;
  CopyExactly(copy, text);
  // After the swap the local holds the former block and lets go of it on leaving.
  text.Swap(copy);
}

}  // namespace

std::unique_ptr<Riga> Riga::NewPooledTaking(Riga& source) {
  std::unique_ptr<Riga> row = NewPooled();
  row->CopyStates(source);
  CopyExactly(row->values, source.values);
  CopyExactly(row->enteredTexts, source.enteredTexts);
  // Released only after both copies are made, because a copy that could not be had shares the
  // source's block instead.
  source.values.Release();
  source.enteredTexts.Release();
  // The transient text and the shared records move along unchanged; only the two field sets are
  // copied into new blocks below.
  row->m_rare = std::move(source.m_rare);
  if (row->m_rare != nullptr) {
    MakeExact(row->m_rare->fieldSet2);
    MakeExact(row->m_rare->fieldSet3);
  }
  return row;
}

void* Riga::operator new(std::size_t size) { return ::operator new(size); }

void* Riga::operator new(std::size_t, void* place) noexcept { return place; }

void Riga::operator delete(Riga* row, std::destroying_delete_t) {
  // Read before the destructor runs, as the row's members may not be used afterwards. A destroying
  // delete must also call the destructor itself.
  const bool pooled = row->m_pooled;
  row->~Riga();
  if (pooled) {
    BlockPool::FreeMemory(row);
  } else {
    ::operator delete(row);
  }
}

const Riga::RarePart& Riga::NoRarePart() {
  static const RarePart kNone;
  return kNone;
}

Riga::RarePart& Riga::EditRarePart() {
  if (m_rare == nullptr) m_rare = std::make_unique<RarePart>();
  return *m_rare;
}

void Riga::Assign(const Riga& other) {
  if (this == &other) return;
  // The rarely used parts are copied by sharing their blocks.
  if (other.m_rare == nullptr) {
    m_rare.reset();
  } else {
    m_rare = std::make_unique<RarePart>(*other.m_rare);
  }
  enteredTexts.Assign(other.enteredTexts);
  values.Assign(other.values);
  CopyStates(other);
}

void Riga::CopyStates(const Riga& other) {
  attribute3 = other.attribute3;
  rowId = other.rowId;
  attribute1 = other.attribute1;
  attribute2 = other.attribute2;
  protection = other.protection;
  messageLevel = other.messageLevel;
  newPage = other.newPage;
  textStyle = other.textStyle;
  sourceIndex = other.sourceIndex;
  copyMark = other.copyMark;
}

// The pooled flag is not traded: each row object stays in its own memory, whatever contents it
// receives.
void Riga::TradeContents(Riga& other) noexcept {
  if (this == &other) return;
  m_rare.swap(other.m_rare);
  enteredTexts.Swap(other.enteredTexts);
  values.Swap(other.values);
  CopyStates(other);
}

ContCampo Riga::GetValues() const {
  if (!HasSharedValues()) return values;
  ContCampo whole;
  m_rare->shared.CopyRecordTo(whole);
  return whole;
}

// With shared values the answer is true even for a field that is absent; the output is then empty.
bool Riga::GetField(int key, CStringWBase& output) const {
  if (!HasSharedValues()) return values.GetField(key, output);
  output.Empty();
  const std::u16string_view view = m_rare->shared.GetFieldView(key);
  if (!view.empty()) output.AssignChars(view.data(), static_cast<uint32_t>(view.size()));
  return true;
}

CStringW Riga::GetField(int key) const {
  CStringW value;
  GetField(key, value);
  return value;
}

int32_t Riga::GetFieldInt(int key) const {
  if (!HasSharedValues()) return values.GetFieldInt(key);
  return ContCampo::IsValidFieldKey(key) ? CStringWBase::ToInt(m_rare->shared.GetFieldView(key)) : 0;
}

namespace {

// The keys of the last walk of shared values made on this thread,
// prepared for them: readers walk row after row with the same keys.
struct SharedWalkKeys {
  int count = -1;
  int keys[64] = {};
  std::optional<SharedRowValues::FieldKeys> prepared;

  // Prepares the keys again only when their number, values or order differ from the last call: {3,
  // 5} followed by {5, 3} is prepared twice. The arrays hold 64 keys, so a plan must not have
  // more.
  const SharedRowValues::FieldKeys& For(const ContCampo::FieldKeys& plan) {
    const int n = plan.Count();
    bool same = n == count;
    for (int i = 0; same && i < n; ++i) same = keys[i] == plan.Key(i);
    if (!same) {
      count = n;
      for (int i = 0; i < n; ++i) keys[i] = plan.Key(i);
      // Built from the member array, which stays in place after the caller's plan is gone.
      prepared.emplace(keys, n);
    }
    return *prepared;
  }
};

thread_local SharedWalkKeys t_sharedWalkKeys;

}  // namespace

uint64_t Riga::SharedFieldViews(const ContCampo::FieldKeys& keys, std::u16string_view* views) const {
  if (keys.Count() == 0) return 0;
  return m_rare->shared.GetFieldViews(t_sharedWalkKeys.For(keys), views);
}

bool Riga::HasAnyValue(int key1, int key2, int key3) const {
  if (!HasSharedValues()) return values.HasAnyKey(key1, key2, key3);
  std::u16string_view value;
  for (int key : {key1, key2, key3}) {
    if (m_rare->shared.FindField(key, value)) return true;
  }
  return false;
}

bool Riga::SetSharedOwnField(int key, std::u16string_view value, int& result) {
  if (!HasSharedValues()) return false;
  if (!ContCampo::IsValidFieldKey(key)) {
    // An invalid key counts as handled: nothing is written, and the caller is spared making the
    // values whole for it.
    result = ContCampo::kSetOk;
    return true;
  }
  // A field of a shared record is written in the whole values, where it
  // moves to the end as a set field does.
  if (m_rare->shared.PartsHold(key)) return false;
  result = m_rare->shared.SetOwnField(key, value);
  return true;
}

int Riga::SetField(int key, const CStringWBase& text) {
  int result = ContCampo::kSetOk;
  if (SetSharedOwnField(key, text.View(), result)) return result;
  MakeValuesWhole();
  return values.SetField(key, text);
}

int Riga::SetField(int key, const char16_t* text) {
  int result = ContCampo::kSetOk;
  if (SetSharedOwnField(key, text != nullptr ? std::u16string_view(text) : std::u16string_view(), result)) {
    return result;
  }
  MakeValuesWhole();
  return values.SetField(key, text);
}

bool Riga::SetFieldIfChanged(int key, const CStringWBase& text) {
  if (!HasSharedValues()) return values.SetFieldIfChanged(key, text);
  if (!ContCampo::IsValidFieldKey(key) || FieldEquals(key, text)) return false;
  return SetField(key, text) == ContCampo::kSetOk;
}

// With shared values a zero is passed on as an empty value; other numbers are written as text
// through SetField.
int Riga::SetFieldInt(int key, int32_t value) {
  if (!HasSharedValues()) return values.SetFieldInt(key, value);
  if (value == 0) {
    int result = ContCampo::kSetOk;
    if (SetSharedOwnField(key, {}, result)) return ContCampo::kSetOk;
    MakeValuesWhole();
    return values.SetFieldInt(key, value);
  }
  CStringW text;
  text.SetInt(value, false);
  return SetField(key, text);
}

bool Riga::CopyField(int key, const Riga& source) {
  if (!HasSharedValues() && !source.HasSharedValues()) return values.CopyField(key, source.values);
  if (!ContCampo::IsValidFieldKey(key)) return false;
  // GetField returns a text of its own, so the value survives even when the source is this same
  // row and its storage changes during the write.
  SetField(key, source.GetField(key));
  return true;
}

void Riga::ShareValues(const SharedRowValues& shared) {
  // Emptied first, so that the row does not hold values in both places.
  values.Release();
  EditRarePart().shared = shared;
}

bool Riga::MakeValuesWhole() {
  if (!HasSharedValues()) return true;
  ContCampo whole;
  // The record is built in a local and swapped in only on success, which is what keeps the row
  // unchanged on failure.
  if (!m_rare->shared.CopyRecordTo(whole)) return false;
  values.Swap(whole);
  m_rare->shared = SharedRowValues();
  // The rare part goes once its last content is gone, giving its memory back.
  if (m_rare->transientText.IsEmpty() && m_rare->fieldSet2.IsEmpty() && m_rare->fieldSet3.IsEmpty()) m_rare.reset();
  return true;
}

int Riga::SetFieldDecimal(int key, CStringWBase& amount, int decimals, int rounding, int operation) {
  enteredTexts.RemoveField(key);
  // The own entries are not tried here: the decimal operation works on the row's own record for
  // every key.
  MakeValuesWhole();
  return values.SetFieldDecimal(key, amount, decimals, rounding, operation);
}

int Riga::SetFieldDecimal(int key, const CStringWBase& amount, int decimals, int rounding,
                          int operation) {
  CStringW copy(amount);
  return SetFieldDecimal(key, copy, decimals, rounding, operation);
}

void Riga::RemoveField(int key) {
  enteredTexts.RemoveField(key);
  int result = ContCampo::kSetOk;
  // An empty value stands for removal among the own entries. A field held by a shared record needs
  // the whole values, as the record itself is not to be changed.
  if (SetSharedOwnField(key, {}, result)) return;
  MakeValuesWhole();
  values.RemoveField(key);
}

bool Riga::HasAnyField(int key1, int key2, int key3) const {
  return HasAnyValue(key1, key2, key3) || enteredTexts.HasAnyKey(key1, key2, key3);
}

bool Riga::SetMessageLevel(int32_t level) {
  if (messageLevel == level) return false;
  messageLevel = level;
  return true;
}

void Riga::RenameKey(int oldKey, int newKey) {
  // The old key may lie in a shared record, so the renaming is done on the row's own whole copy.
  MakeValuesWhole();
  values.RenameKey(oldKey, newKey);
  enteredTexts.RenameKey(oldKey, newKey);
}

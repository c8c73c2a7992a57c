#include "foundation/Riga.h"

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
  if (memory == nullptr) return std::make_unique<Riga>();
  Riga* row = new (memory) Riga();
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
  text.Swap(copy);
}

}  // namespace

std::unique_ptr<Riga> Riga::NewPooledTaking(Riga& source) {
  std::unique_ptr<Riga> row = NewPooled();
  row->CopyStates(source);
  CopyExactly(row->values, source.values);
  CopyExactly(row->enteredTexts, source.enteredTexts);
  source.values.Release();
  source.enteredTexts.Release();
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

void Riga::TradeContents(Riga& other) noexcept {
  if (this == &other) return;
  m_rare.swap(other.m_rare);
  enteredTexts.Swap(other.enteredTexts);
  values.Swap(other.values);
  CopyStates(other);
}

int Riga::SetFieldDecimal(int key, CStringWBase& amount, int decimals, int rounding, int operation) {
  enteredTexts.RemoveField(key);
  return values.SetFieldDecimal(key, amount, decimals, rounding, operation);
}

int Riga::SetFieldDecimal(int key, const CStringWBase& amount, int decimals, int rounding,
                          int operation) {
  CStringW copy(amount);
  return SetFieldDecimal(key, copy, decimals, rounding, operation);
}

void Riga::RemoveField(int key) {
  enteredTexts.RemoveField(key);
  values.RemoveField(key);
}

bool Riga::HasAnyField(int key1, int key2, int key3) const {
  return values.HasAnyKey(key1, key2, key3) || enteredTexts.HasAnyKey(key1, key2, key3);
}

bool Riga::SetMessageLevel(int32_t level) {
  if (messageLevel == level) return false;
  messageLevel = level;
  return true;
}

void Riga::RenameKey(int oldKey, int newKey) {
  values.RenameKey(oldKey, newKey);
  enteredTexts.RenameKey(oldKey, newKey);
}

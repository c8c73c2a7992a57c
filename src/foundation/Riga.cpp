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
  attribute3 = other.attribute3;
  rowId = other.rowId;
  // The rarely used parts are copied by sharing their blocks.
  if (other.m_rare == nullptr) {
    m_rare.reset();
  } else {
    m_rare = std::make_unique<RarePart>(*other.m_rare);
  }
  attribute1 = other.attribute1;
  attribute2 = other.attribute2;
  enteredTexts.Assign(other.enteredTexts);
  values.Assign(other.values);
  protection = other.protection;
  messageLevel = other.messageLevel;
  newPage = other.newPage;
  textStyle = other.textStyle;
  sourceIndex = other.sourceIndex;
  copyMark = other.copyMark;
}

void Riga::TradeContents(Riga& other) noexcept {
  if (this == &other) return;
  attribute3 = other.attribute3;
  rowId = other.rowId;
  m_rare.swap(other.m_rare);
  attribute1 = other.attribute1;
  attribute2 = other.attribute2;
  enteredTexts.Swap(other.enteredTexts);
  values.Swap(other.values);
  protection = other.protection;
  messageLevel = other.messageLevel;
  newPage = other.newPage;
  textStyle = other.textStyle;
  sourceIndex = other.sourceIndex;
  copyMark = other.copyMark;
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

#include "accounting/RowCellWrites.h"

#include <cstring>

#include "foundation/ContCampo.h"
#include "foundation/Riga.h"

void RowCellWrites::Add(int key, const CStringWBase& value) {
  if (m_count == kMaxCells) return;
  const uint32_t length = value.GetLength();
  if (length <= kPoolUnits - m_poolUsed) {
    if (length > 0) std::memcpy(m_pool + m_poolUsed, value.GetRawBuffer(), length * sizeof(char16_t));
    AddView(key, std::u16string_view(m_pool + m_poolUsed, length));
    m_poolUsed += length;
    return;
  }
  m_texts.push_back(CStringW(value));
  AddView(key, m_texts.back().View());
}

void RowCellWrites::AddView(int key, std::u16string_view value) {
  if (m_count == kMaxCells) return;
  m_keys[m_count] = key;
  m_views[m_count] = value;
  ++m_count;
}

namespace {

// The keys of the last set applied on the thread, prepared for the walk: a
// recheck applies the same keys row after row.
struct PreparedKeys {
  int count = -1;
  int keys[RowCellWrites::kMaxCells] = {};
  ContCampo::FieldKeys plan{nullptr, 0};
};

const ContCampo::FieldKeys& PrepareKeys(const int* keys, int count) {
  thread_local PreparedKeys prepared;
  if (prepared.count != count ||
      std::memcmp(prepared.keys, keys, static_cast<size_t>(count) * sizeof(int)) != 0) {
    prepared.count = count;
    std::memcpy(prepared.keys, keys, static_cast<size_t>(count) * sizeof(int));
    prepared.plan = ContCampo::FieldKeys(keys, count);
  }
  return prepared.plan;
}

}  // namespace

bool RowCellWrites::Apply(Riga& row) {
  // The row's values first: writing moves them.
  std::u16string_view current[kMaxCells];
  const uint64_t found = m_count > 0 ? row.values.GetFieldViews(PrepareKeys(m_keys, m_count), current) : 0;
  bool differs[kMaxCells];
  // Room for every value that differs at once.
  uint32_t room = 0;
  for (int i = 0; i < m_count; ++i) {
    differs[i] = ContCampo::IsValidFieldKey(m_keys[i]) && current[i] != m_views[i];
    if (differs[i]) room += static_cast<uint32_t>(m_views[i].size()) + 3;
  }
  if (room != 0) row.values.Reserve(row.values.GetLength() + room + 1);
  bool changed = false;
  for (int i = 0; i < m_count; ++i) {
    if (!differs[i]) continue;
    const uint32_t size = static_cast<uint32_t>(m_views[i].size());
    // A key the row has no entry of is appended without a walk (the keys
    // of a set are distinct).
    const int result = ((found >> i) & 1) != 0
                           ? row.values.SetFieldUnits(m_keys[i], m_views[i].data(), size)
                           : row.values.AppendFieldUnits(m_keys[i], m_views[i].data(), size);
    changed |= result == ContCampo::kSetOk;
  }
  m_count = 0;
  m_poolUsed = 0;
  m_texts.clear();
  return changed;
}

/*
 * Keeps a list of entries under each key, the earliest in front, so a lookup answers the first one
 * added. For a refresh, MarkAllStale comes first and RemoveStale last, dropping the entries that
 * got no new value in between.
 */
#include "foundation/TipoChiaviContainer.h"

#include <algorithm>

TipoChiaviContainer::TipoChiaviContainer() { m_map.reserve(kBuckets); }

bool TipoChiaviContainer::AddIfAbsent(const CStringWBase& key, int32_t value) {
  CStringW k(key);
  // try_emplace leaves a present key's list untouched; a new key starts with an empty list, which
  // must be filled at once.
  auto [it, added] = m_map.try_emplace(k);
  if (!added) return false;
  it->second.push_back(VoceChiave{k, value});
  ++m_count;
  return true;
}

void TipoChiaviContainer::Add(const CStringWBase& key, int32_t value) {
  CStringW k(key);
  m_map[k].push_back(VoceChiave{k, value});
  ++m_count;
}

VoceChiave* TipoChiaviContainer::Find(const CStringWBase& key) {
  auto it = m_map.find(key.View());
  // front() relies on no key having an empty list: both adders push directly, and RemoveStale
  // erases lists it empties.
  return it == m_map.end() ? nullptr : &it->second.front();
}

const VoceChiave* TipoChiaviContainer::Find(const CStringWBase& key) const {
  auto it = m_map.find(key.View());
  return it == m_map.end() ? nullptr : &it->second.front();
}

int32_t TipoChiaviContainer::FindValue(const CStringWBase& key) const {
  const VoceChiave* entry = Find(key);
  return entry ? entry->value : kStale;
}

void TipoChiaviContainer::MarkAllStale() {
  for (auto& [key, entries] : m_map) {
    for (VoceChiave& entry : entries) entry.value = kStale;
  }
}

void TipoChiaviContainer::RemoveStale() {
  for (auto it = m_map.begin(); it != m_map.end();) {
    Entries& entries = it->second;
    const auto before = entries.size();
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const VoceChiave& e) { return e.value == kStale; }),
                  entries.end());
    m_count -= static_cast<int32_t>(before - entries.size());
    if (entries.empty()) {
      it = m_map.erase(it);
    } else {
      ++it;
    }
  }
}

void TipoChiaviContainer::RemoveAll() {
  m_map.clear();
  m_count = 0;
}

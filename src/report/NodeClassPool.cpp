/*
 * Keeps one stored copy of each name and of each list of names, so callers can compare and share
 * plain pointers. Lists hold pointers into the name set, and the memory of Append holds pointers
 * into the list set, so all three are filled under one lock and emptied together when the last
 * user leaves.
 */
#include "report/NodeClassPool.h"

namespace Report {

NodeClassPool& NodeClassPool::ForNodes() {
  static NodeClassPool pool;
  return pool;
}

NodeClassPool& NodeClassPool::ForViews() {
  static NodeClassPool pool;
  return pool;
}

const std::u16string* NodeClassPool::Intern(std::u16string_view name) {
  std::lock_guard<std::mutex> guard(m_lock);
  auto found = m_names.find(name);
  if (found == m_names.end()) found = m_names.emplace(name).first;
  return &*found;
}

const std::u16string* NodeClassPool::Find(const std::u16string& name) const {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_names.find(name);
  return it == m_names.end() ? nullptr : &*it;
}

const std::vector<const std::u16string*>* NodeClassPool::InternList(
    const std::vector<const std::u16string*>& names) {
  std::lock_guard<std::mutex> guard(m_lock);
  return &*m_lists.insert(names).first;
}

const std::vector<const std::u16string*>* NodeClassPool::Append(const std::vector<const std::u16string*>* list,
                                                                const std::u16string* name) {
  // Two addresses suffice as the key because pooled lists and names are unique by content.
  const std::pair<const void*, const void*> key(list, name);
  std::lock_guard<std::mutex> guard(m_lock);
  auto found = m_appended.find(key);
  if (found != m_appended.end()) return found->second;
  std::vector<const std::u16string*> names;
  if (list != nullptr) names = *list;
  names.push_back(name);
  // A list of A with B appended gives the pooled list A, B; a null list gives B alone.
  const auto* pooled = &*m_lists.insert(std::move(names)).first;
  m_appended.emplace(key, pooled);
  return pooled;
}

void NodeClassPool::ReleaseUser() {
  int users = m_users.load();
  do {
    // A release too many changes nothing, so the count never drops below zero here.
    if (users <= 0) return;
  } while (!m_users.compare_exchange_weak(users, users - 1));
  // The exchange leaves the old count in users, so 1 means this call took the last one.
  if (users == 1) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_generation.fetch_add(1, std::memory_order_acq_rel);
    m_appended.clear();
    m_lists.clear();
    m_names.clear();
  }
}

}  // namespace Report

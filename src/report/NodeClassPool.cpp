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

const std::u16string* NodeClassPool::Intern(const std::u16string& name) {
  return &*m_names.insert(name).first;
}

const std::u16string* NodeClassPool::Find(const std::u16string& name) const {
  auto it = m_names.find(name);
  return it == m_names.end() ? nullptr : &*it;
}

const std::vector<const std::u16string*>* NodeClassPool::InternList(
    const std::vector<const std::u16string*>& names) {
  return &*m_lists.insert(names).first;
}

void NodeClassPool::ReleaseUser() {
  int users = m_users.load();
  do {
    if (users <= 0) return;
  } while (!m_users.compare_exchange_weak(users, users - 1));
  if (users == 1) {
    m_lists.clear();
    m_names.clear();
  }
}

}  // namespace Report

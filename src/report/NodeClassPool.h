#pragma once
// A process-wide pool of class and attribute names.
//
// Intern answers a pointer to the stored copy of a name, so equal names share
// one pointer and name lists can hold pointers; InternList does the same for
// a list of such pointers. The pool counts its users (the
// live DocumentNode objects for the node pool, the live page layouts for the
// view pool); when the last user goes, the names are dropped, so no pooled
// pointer may be kept beyond the last user.
//
// Threads: the names, lists and the count of users may be used by several
// threads at once (a document made on one thread while another lays out
// the one before it): the pool locks them. The pointers it answers stay
// valid while a user is counted.

#include <atomic>
#include <cstdint>
#include <cstddef>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Report {

class NodeClassPool {
 public:
  // The pool of the document nodes and the pool of the views.
  static NodeClassPool& ForNodes();
  static NodeClassPool& ForViews();

  // Inserts the name when missing; the pointer lives until the pool is cleared.
  const std::u16string* Intern(const std::u16string& name) { return Intern(std::u16string_view(name)); }
  const std::u16string* Intern(std::u16string_view name);
  // The stored name, or null when it is not pooled (inserts nothing).
  const std::u16string* Find(const std::u16string& name) const;
  // The stored copy of a list of pooled names (nodes of the same classes
  // share one list); it lives as the names do.
  const std::vector<const std::u16string*>* InternList(const std::vector<const std::u16string*>& names);
  // The stored list of the pooled list (null for an empty one) followed by
  // the pooled name: the list InternList would answer, remembered for the
  // next node that adds the same name to the same list (the many cells of
  // a long table).
  const std::vector<const std::u16string*>* Append(const std::vector<const std::u16string*>* list,
                                                   const std::u16string* name);

  void AddUser() { ++m_users; }
  // Clears the names when the count drops from 1 to 0.
  void ReleaseUser();
  int GetUserCount() const { return m_users.load(); }
  // Changes whenever the names and lists go (their pointers with them).
  uint64_t GetGeneration() const { return m_generation.load(std::memory_order_acquire); }
  size_t GetNameCount() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_names.size();
  }

 private:
  // Names looked up by a view of their characters, without a string made.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::u16string_view name) const { return std::hash<std::u16string_view>()(name); }
  };
  struct PairHash {
    size_t operator()(const std::pair<const void*, const void*>& key) const {
      return std::hash<const void*>()(key.first) * 31 + std::hash<const void*>()(key.second);
    }
  };

  std::atomic<int> m_users{0};
  std::atomic<uint64_t> m_generation{0};
  mutable std::mutex m_lock;
  // Node-based: a name keeps its place while others are added.
  std::unordered_set<std::u16string, NameHash, std::equal_to<>> m_names;
  std::set<std::vector<const std::u16string*>> m_lists;
  std::unordered_map<std::pair<const void*, const void*>, const std::vector<const std::u16string*>*, PairHash>
      m_appended;
};

}  // namespace Report

/*
 * Maps names to values through two parallel records: searching the names record by text yields the
 * key for the values record, so writes and removals go to both.
 */
#include "foundation/ContCampoNomeValore.h"

namespace {
thread_local std::vector<CStringW>* g_lookups = nullptr;
}  // namespace

// Recorders nest: only the innermost list collects, and its destructor reinstates the outer one,
// so they must end in reverse order of creation.
ContCampoNomeValore::LookupRecorder::LookupRecorder(std::vector<CStringW>& names) : m_previous(g_lookups) {
  g_lookups = &names;
}

ContCampoNomeValore::LookupRecorder::~LookupRecorder() { g_lookups = m_previous; }

bool ContCampoNomeValore::SetValue(const CStringWBase& name, const CStringWBase& value) {
  if (name.IsEmpty()) {
    return false;
  }
  int key = m_names.FindKeyByValue(name);
  if (key == 0) {
    key = m_names.FirstFreeKey();
    if (key == 0) {
      return false;
    }
  }
  m_names.SetField(key, name);
  // An empty value leaves no entry here while the name stays, so TryGetValue then answers true
  // with empty output.
  m_values.SetField(key, value);
  return true;
}

bool ContCampoNomeValore::GetValue(const CStringWBase& name, CStringWBase& output) const {
  if (g_lookups != nullptr) g_lookups->emplace_back(name);
  output.Empty();
  const int key = m_names.FindKeyByValue(name);
  if (key != 0) {
    m_values.GetField(key, output);
  }
  return true;
}

bool ContCampoNomeValore::TryGetValue(const CStringWBase& name, CStringWBase& output) const {
  if (g_lookups != nullptr) g_lookups->emplace_back(name);
  const int key = m_names.FindKeyByValue(name);
  if (key == 0) {
    return false;
  }
  m_values.GetField(key, output);
  return true;
}

void ContCampoNomeValore::RemoveByName(const CStringWBase& name) {
  const int key = m_names.FindKeyByValue(name);
  if (key == 0) {
    return;
  }
  m_names.RemoveField(key);
  m_values.RemoveField(key);
}

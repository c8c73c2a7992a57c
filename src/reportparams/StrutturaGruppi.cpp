#include "reportparams/StrutturaGruppi.h"

#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/Progress.h"
#include "shell/StringIds.h"
#include "shell/TipoMessaggio.h"

namespace {
}  // namespace

void StrutturaGruppi::Clear() {
  m_loopRows.clear();
  m_groupIndex.clear();
  m_groupOfRow.clear();
  m_parentCodes.clear();
  m_members.clear();
}

bool StrutturaGruppi::Build(const RigaList& rows) {
  Clear();
  IProgress& progress = GetProgress();
  int index = 0;
  for (const auto& row : rows) {
    AddEntry(index++, row->GetField(m_groupColumn), row->GetField(m_grColumn));
    progress.Step();
  }
  for (const auto& [code, row] : m_groupIndex) CheckLoop(row);
  return !m_loopRows.empty();
}

void StrutturaGruppi::AddEntry(int row, const CStringWBase& group, const CStringWBase& gr) {
  if (group.HasText()) {
    const std::u16string code(group.View());
    if (m_groupIndex.count(code)) return;  // a second row of the code is no group
    m_groupIndex[code] = row;
    m_groupOfRow[row] = code;
  }
  if (gr.HasText()) {
    const std::u16string parent(gr.View());
    m_parentCodes[row] = parent;
    m_members[parent].insert(row);
  }
  CheckLoop(row);
}

void StrutturaGruppi::CheckLoop(int row) {
  std::set<int> visited{row};
  for (int next = Parent(row); next != -1; next = Parent(next)) {
    if (!visited.insert(next).second) {
      m_loopRows.insert(row);
      return;
    }
  }
}

void StrutturaGruppi::GetWarnings(std::vector<TipoMessaggio>& messages) const {
  for (const int row : m_loopRows)
    messages.emplace_back(nullptr, row, m_grColumn, CStringW(), GetResString(StringIds::kMsgInfiniteLoop),
                          StringIds::kMsgInfiniteLoop);
}

int StrutturaGruppi::LookupGroup(const CStringWBase& code) const {
  if (code.IsEmpty()) return -1;
  const auto found = m_groupIndex.find(std::u16string(code.View()));
  return found == m_groupIndex.end() ? -1 : found->second;
}

int StrutturaGruppi::Parent(int row) const {
  if (m_loopRows.count(row)) return -1;
  const auto found = m_parentCodes.find(row);
  if (found == m_parentCodes.end()) return -1;
  const auto group = m_groupIndex.find(found->second);
  return group == m_groupIndex.end() ? -1 : group->second;
}

int StrutturaGruppi::FindRoot(int row) const {
  int root = row;
  for (int next = Parent(row); next != -1; next = Parent(next)) root = next;
  return root;
}

CStringW StrutturaGruppi::GroupCodeOfRow(int row) const {
  const auto found = m_groupOfRow.find(row);
  return found == m_groupOfRow.end() ? CStringW() : CStringW(found->second.c_str());
}

const std::set<int>* StrutturaGruppi::Members(int row) const {
  const auto code = m_groupOfRow.find(row);
  if (code == m_groupOfRow.end()) return nullptr;
  const auto members = m_members.find(code->second);
  return members == m_members.end() ? nullptr : &members->second;
}

std::vector<int> StrutturaGruppi::CollectMembers(int row) const {
  const std::set<int>* members = Members(row);
  return members ? std::vector<int>(members->begin(), members->end()) : std::vector<int>();
}

bool StrutturaGruppi::HasMembers(int row) const {
  const std::set<int>* members = Members(row);
  return members && !members->empty();
}

bool StrutturaGruppi::MembersMostlyBelow(int row) const {
  const std::set<int>* members = Members(row);
  if (!members) return false;
  int balance = 0;
  for (const int member : *members) balance += member > row ? 1 : (member < row ? -1 : 0);
  return balance > 0;
}

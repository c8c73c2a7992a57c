/*
 * Builds a tree of groups from table rows, in which a row's group code names it and its Gr names
 * the group it adds into, and answers questions about that tree by row index. Build clears the
 * maps and refills them through AddEntry; the lookups read what it left. Parents are kept as codes
 * and resolved at lookup, so a group may come after its members. A row found to close a loop is
 * recorded, and Parent then gives it no parent, which lets upward walks end.
 */
#include "reportparams/StrutturaGruppi.h"

#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/Progress.h"
#include "shell/StringIds.h"
#include "shell/TipoMessaggio.h"

namespace {

// The columns of the Accounts and Categories tables that name a row left
// out of a report's lines.
constexpr int kLeftOutGroupColumn = 1010;
constexpr int kLeftOutAccountColumn = 1011;
constexpr int kLeftOutDescriptionColumn = 1012;

}  // namespace

// The keys are places in the given `rows`, not in the table Build read; only the group codes link
// the two. A row with an empty Gr is reported only when needsGr is set and returns true for it.
std::map<int, CStringW> StrutturaGruppi::AccountsOutsideTheChart(const RigaList& rows, int accountColumn,
                                                                 const std::function<bool(const Riga&)>& needsGr,
                                                                 const CStringW& notInChart,
                                                                 const CStringW& withoutGr) const {
  std::map<int, CStringW> outside;
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    const Riga* row = rows.GetAt(i);
    if (row == nullptr || !row->HasAnyField(accountColumn)) continue;
    const CStringW gr = row->GetField(m_grColumn);
    if (gr.HasText()) {
      if (LookupGroup(gr) >= 0) continue;
      CStringW text = notInChart;
      text.ReplaceAll(CStringW(u"@GN"), gr);
      outside.emplace(i, text);
    } else if (needsGr && needsGr(*row)) {
      outside.emplace(i, withoutGr);
    }
  }
  return outside;
}

// Account 1200, description Bank, amount 50 and reason R give "1200 Bank 50: R".
CStringW StrutturaGruppi::LeftOutLine(const Riga& row, const CStringW& amount, const CStringW& reason) {
  const CStringW code = row.HasAnyField(kLeftOutAccountColumn) ? row.GetField(kLeftOutAccountColumn)
                                                                 : row.GetField(kLeftOutGroupColumn);
  CStringW line = code + CStringW(u" ") + row.GetField(kLeftOutDescriptionColumn);
  // An account with a movement and no balance has no amount to show.
  if (amount.HasText()) line = line + CStringW(u" ") + amount;
  return line + CStringW(u": ") + reason;
}

// The computed columns count only when the balance is empty; "", "5" and "7" there give "5 7".
CStringW StrutturaGruppi::LeftOutAmount(const Riga& row, int balanceColumn, const std::vector<int>& computed) {
  CStringW amount = row.GetField(balanceColumn);
  amount.InsertThousands();
  if (amount.HasText()) return amount;
  for (const int column : computed) {
    CStringW value = row.GetField(column);
    if (value.IsEmpty()) continue;
    value.InsertThousands();
    if (amount.HasText()) amount = amount + CStringW(u" ");
    amount = amount + value;
  }
  return amount;
}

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
    // Leaves before the Gr is stored, so the repeated row also gets no parent and is listed as no
    // group's member.
    if (m_groupIndex.count(code)) return;  // a second row of the code is no group
    m_groupIndex[code] = row;
    m_groupOfRow[row] = code;
  }
  if (gr.HasText()) {
    const std::u16string parent(gr.View());
    m_parentCodes[row] = parent;
    m_members[parent].insert(row);
  }
  // Must follow the storing of both codes, since this row may close a loop that earlier rows
  // began.
  CheckLoop(row);
}

// With row 0 (group A, Gr B) and row 1 (group B, Gr A), row 0 finds no B yet; row 1 then walks 0,
// 1, meets itself and is marked. Parent(1) is -1 from then on, so a later check of row 0 ends
// there unmarked.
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

// Row 0 is a valid result, so callers must compare with -1 or test for >= 0.
int StrutturaGruppi::LookupGroup(const CStringWBase& code) const {
  if (code.IsEmpty()) return -1;
  const auto found = m_groupIndex.find(std::u16string(code.View()));
  return found == m_groupIndex.end() ? -1 : found->second;
}

int StrutturaGruppi::Parent(int row) const {
  // FindRoot keeps no visited set and relies on this cut to end.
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

// Loop rows stay listed here, so a walk down the tree is not cut as Parent cuts the walk up. The
// pointer leads into m_members and does not outlive a Clear or Build.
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

// Row 5 with members 3, 6 and 7 gives -1 + 1 + 1 = 1, so true; a tie gives false.
bool StrutturaGruppi::MembersMostlyBelow(int row) const {
  const std::set<int>* members = Members(row);
  if (!members) return false;
  int balance = 0;
  for (const int member : *members) balance += member > row ? 1 : (member < row ? -1 : 0);
  return balance > 0;
}

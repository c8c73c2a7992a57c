#include "doubleentry/StrutturaPianoConti.h"

#include <algorithm>
#include <map>
#include <string>

#include "accounting/AccountCodes.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "shell/StatusProgress.h"
#include "shell/TipoMessaggio.h"

namespace {

constexpr unsigned kMsgClassWithoutGr = 9514;      // "Warning: BClass 1,2,3 or 4 without a Gr"
constexpr unsigned kMsgGroupWithClass = 9515;      // "Warning: BClass 1,2,3 or 4 without an account"
constexpr unsigned kMsgGroupWithoutGr = 9520;      // "Warning: Group without GR"
constexpr unsigned kMsgAccountWithoutClass = 9513; // "Warning: account without BClass"
constexpr unsigned kMsgGroupNotFound = 6052;       // "Group not found"

struct TextLess {
  bool operator()(const CStringW& a, const CStringW& b) const { return a.Less(b); }
};

bool Contains(const StrutturaPianoConti::Chain& chain, const CStringW& code) {
  return std::find(chain.begin(), chain.end(), code) != chain.end();
}

}  // namespace

StrutturaPianoConti::StrutturaPianoConti(int groupColumn, int grColumn, int bClassColumn,
                                         int accountColumn)
    : StrutturaGruppi(groupColumn, grColumn),
      m_bClassColumn(bClassColumn),
      m_accountColumn(accountColumn) {}

bool StrutturaPianoConti::HasWarnings() const {
  return !m_warnings.empty() || StrutturaGruppi::HasWarnings();
}

void StrutturaPianoConti::GetWarnings(std::vector<TipoMessaggio>& messages) const {
  StrutturaGruppi::GetWarnings(messages);
  for (const Warning& warning : m_warnings) {
    unsigned id = 0;
    int column = m_bClassColumn;
    switch (warning.kind) {
      case kClassWithoutGr:
        id = kMsgClassWithoutGr;
        column = GetGrColumn();
        break;
      case kGroupWithClass:
        id = kMsgGroupWithClass;
        break;
      case kGroupWithoutGr:
        id = kMsgGroupWithoutGr;
        column = GetGrColumn();
        break;
      case kAccountWithoutClass:
        id = kMsgAccountWithoutClass;
        break;
      case kGroupNotFound:
        id = kMsgGroupNotFound;
        column = GetGrColumn();
        break;
      default:
        break;
    }
    CStringW text;
    if (id != 0) {
      text = GetResString(id);
    } else {
      text = CStringW(u"Error: ");
      CStringW number;
      number.SetInt(warning.kind, true);
      text.Append(number);
    }
    messages.emplace_back(nullptr, warning.row, column, warning.item, text, static_cast<int>(id));
  }
}

std::vector<int> StrutturaPianoConti::GetTopGroup() const {
  if (m_commonCode.IsEmpty()) return {};
  return {m_topRow};
}

bool StrutturaPianoConti::FindTopGroup(int start) {
  int row = start;
  while (row >= 0) {
    const CStringW gr = m_rows->GetAt(row)->GetField(GetGrColumn());
    if (gr.IsEmpty()) {
      m_topRow = row;
      return true;
    }
    m_commonCode = gr;
    row = LookupGroup(gr);
  }
  m_commonCode.Empty();
  m_topRow = -1;
  return false;
}

StrutturaPianoConti::Chain StrutturaPianoConti::CollectChain(int start) const {
  Chain chain;
  int row = start;
  // The base found no loop, so the walk ends; the bound only guards it.
  for (int32_t steps = 0; row >= 0 && steps <= m_rows->GetCount(); ++steps) {
    const CStringW gr = m_rows->GetAt(row)->GetField(GetGrColumn());
    if (gr.IsEmpty()) break;
    chain.push_back(gr);
    if (gr == m_commonCode) break;
    row = LookupGroup(gr);
  }
  return chain;
}

std::vector<int> StrutturaPianoConti::RowsOf(const Chain& chain) const {
  std::vector<int> rows;
  for (const CStringW& code : chain) rows.push_back(LookupGroup(code));
  return rows;
}

StrutturaPianoConti::Chain StrutturaPianoConti::TrimToCommonAncestor(const Chain& a,
                                                                      const Chain& b) {
  for (const CStringW& code : b) {
    const auto at = std::find(a.begin(), a.end(), code);
    if (at != a.end()) return Chain(at, a.end());
  }
  return {};
}

StrutturaPianoConti::Chain StrutturaPianoConti::MergeChains(const Chain& a, const Chain& b) {
  size_t common = 0;
  while (common < a.size() && common < b.size() &&
         a[a.size() - 1 - common] == b[b.size() - 1 - common]) {
    ++common;
  }
  if (common == 0) return a;
  Chain merged(a.begin(), a.end() - static_cast<ptrdiff_t>(common));
  merged.insert(merged.end(), b.begin(), b.end() - static_cast<ptrdiff_t>(common));
  merged.insert(merged.end(), a.end() - static_cast<ptrdiff_t>(common), a.end());
  return merged;
}

StrutturaPianoConti::Chain StrutturaPianoConti::RemoveCodes(const Chain& a, const Chain& b) {
  Chain result;
  for (const CStringW& code : a) {
    if (!Contains(b, code)) result.push_back(code);
  }
  return result;
}

bool StrutturaPianoConti::BuildChart(const RigaList& rows) {
  const bool loops = StrutturaGruppi::Build(rows);
  m_warnings.clear();
  if (loops) return false;
  m_rows = &rows;
  m_commonCode.Empty();
  Chain lowest[5];
  // The codes of each class's chains merged (MergeChains) into its first
  // one, in the order first met: a chain ending at the first chain's top
  // adds its codes, any other chain none. Kept as a list of distinct codes
  // with a set beside it, for the merged chain itself repeats the codes of
  // every branch and so grows with the chart.
  Chain merged[5];
  // A code already merged brings the codes above it too: every chain
  // goes on from a code along the same Gr links, so the rest of the chain
  // is known.
  std::set<std::u16string, std::less<>> mergedCodes[5];
  CStringW mergedTop[5];
  const auto merge = [&](int c, const Chain& chain) {
    for (const CStringW& code : chain) {
      if (mergedCodes[c].find(code.View()) != mergedCodes[c].end()) break;
      mergedCodes[c].emplace(code.View());
      merged[c].push_back(code);
    }
  };
  // lowest[c] cut where TrimToCommonAncestor(lowest[c], chain) cuts it,
  // in place.
  const auto trimLowest = [&](int c, const Chain& chain) {
    Chain& low = lowest[c];
    for (const CStringW& code : chain) {
      const auto at = std::find(low.begin(), low.end(), code);
      if (at != low.end()) {
        low.erase(low.begin(), at);
        return;
      }
    }
    low.clear();
  };
  std::set<CStringW, TextLess> ends[5];
  bool seen[5] = {};

  StatusProgress* progress = GetStatusProgress();
  progress->Begin(rows.GetCount(), 0);
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    progress->Step();
    const Riga& row = *rows.GetAt(i);
    const CStringW group = row.GetField(GetGroupColumn());
    const CStringW bClassText = row.GetField(m_bClassColumn);
    const int bClass = bClassText.ToInt();
    const CStringW gr = row.GetField(GetGrColumn());
    const CStringW account = row.GetField(m_accountColumn);
    if (bClass >= 1 && bClass <= 4) {
      if (m_commonCode.IsEmpty()) FindTopGroup(i);
      const Chain chain = CollectChain(i);
      // A chain that reaches no group of the chart (the row has no Gr, or
      // its Gr or one above it names a group the chart does not have) says
      // nothing of where the class is totalled: it is warned of, and kept
      // out of the class's common groups, which it would cut to none, so
      // that one account naming a missing group does not take the balance
      // sheet's groups and the chart's top away from the whole statement.
      const bool inChart = !chain.empty() && LookupGroup(chain.back()) >= 0;
      if (inChart && !seen[bClass]) {
        lowest[bClass] = chain;
        merge(bClass, chain);
        mergedTop[bClass] = chain.back();
        seen[bClass] = true;
      } else if (inChart) {
        trimLowest(bClass, chain);
        if (chain.back() == mergedTop[bClass]) merge(bClass, chain);
      }
      if (!chain.empty()) ends[bClass].insert(chain.back());
      if (gr.IsEmpty()) m_warnings.push_back({i, kClassWithoutGr, CStringW()});
    }
    if (group.HasText() && bClassText.HasText()) m_warnings.push_back({i, kGroupWithClass, CStringW()});
    if (GetAccountCodeKind(account) == 1 && bClassText.IsEmpty()) {
      m_warnings.push_back({i, kAccountWithoutClass, CStringW()});
    }
  }

  Chain balance = TrimToCommonAncestor(lowest[1], lowest[2]);
  balance = RemoveCodes(balance, lowest[3]);
  balance = RemoveCodes(balance, lowest[4]);
  m_balanceGroups = RowsOf(balance);
  Chain profitLoss = TrimToCommonAncestor(lowest[3], lowest[4]);
  profitLoss = RemoveCodes(profitLoss, merged[2]);
  profitLoss = RemoveCodes(profitLoss, merged[1]);
  m_profitLossGroups = RowsOf(profitLoss);

  const Chain common = TrimToCommonAncestor(
      TrimToCommonAncestor(TrimToCommonAncestor(lowest[1], lowest[2]), lowest[3]), lowest[4]);
  if (!common.empty()) {
    m_topRow = LookupGroup(common.back());
    m_commonCode = common.front();
  } else {
    m_topRow = -1;
    m_commonCode.Empty();
  }

  // Chains of a class that stop at more than one group: every group left
  // besides the top of the companion chains is a group without Gr.
  const Chain* companions[5][2] = {{nullptr, nullptr},
                                   {&lowest[2], &profitLoss},
                                   {&lowest[1], &profitLoss},
                                   {&lowest[4], &balance},
                                   {&lowest[3], &balance}};
  // A missing group that stops the chains of two classes is said once. The
  // rows naming each Gr are listed once, when a missing group is first met.
  std::set<CStringW, TextLess> notFound;
  std::map<CStringW, std::vector<int32_t>, TextLess> rowsNaming;
  for (int c = 1; c <= 4; ++c) {
    if (ends[c].size() <= 1) continue;
    for (const Chain* companion : companions[c]) {
      if (!companion->empty()) ends[c].erase(companion->back());
    }
    for (const CStringW& code : ends[c]) {
      const int groupRow = LookupGroup(code);
      if (groupRow >= 0) {
        m_warnings.push_back({groupRow, kGroupWithoutGr, code});
        continue;
      }
      // A group the chart does not have: the rows that name it.
      if (!notFound.insert(code).second) continue;
      if (rowsNaming.empty()) {
        for (int32_t i = 0; i < rows.GetCount(); ++i) rowsNaming[rows.GetAt(i)->GetField(GetGrColumn())].push_back(i);
      }
      const auto naming = rowsNaming.find(code);
      if (naming == rowsNaming.end()) continue;
      for (const int32_t i : naming->second) m_warnings.push_back({i, kGroupNotFound, code});
    }
  }
  progress->End();
  m_rows = nullptr;
  return m_commonCode.HasText() && !HasWarnings();
}

std::map<int, CStringW> StrutturaPianoConti::AccountsOutsideTheChart(const RigaList& rows,
                                                                      const CStringW& notInChart,
                                                                      const CStringW& withoutGr,
                                                                      bool totalsOnly) const {
  // A chart with a group common to its classes totals every account of a
  // class in it.
  const bool grouped = m_commonCode.HasText();
  const int bClassColumn = m_bClassColumn;
  return StrutturaGruppi::AccountsOutsideTheChart(
      rows, m_accountColumn,
      [grouped, bClassColumn, totalsOnly](const Riga& row) {
        if (totalsOnly) return true;
        const int rowClass = row.GetField(bClassColumn).ToInt();
        return grouped && rowClass >= 1 && rowClass <= 4;
      },
      notInChart, withoutGr);
}

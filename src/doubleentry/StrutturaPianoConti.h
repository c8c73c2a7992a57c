#pragma once
// StrutturaPianoConti: the chart-of-accounts structure of a double-entry
// Accounts table, on top of its group tree: the group at the top of the
// chart, the groups that total the balance sheet (accounts of BClass 1 and
// 2) and those that total the profit and loss statement (BClass 3 and 4),
// and the structural faults of the chart, each a warning tied to a row and
// a column. The statements build one before producing a statement and stop
// when Build answers false.
//
// Row indices are positions in the rows given to Build; the results hold
// until the next Build. Nothing throws; faults are warnings, not failures.
// Building is linear in the chart: every walk up a chain finds each group
// through the tree's index, never by a scan of the rows.

#include <map>
#include <set>
#include <vector>

#include "foundation/CStringW.h"
#include "reportparams/StrutturaGruppi.h"

class RigaList;
class TipoMessaggio;

class StrutturaPianoConti : public StrutturaGruppi {
 public:
  // Kinds of warning (their messages: 9514, 9515, 9520, 9513, 6052).
  static constexpr int kClassWithoutGr = 1;
  static constexpr int kGroupWithClass = 2;
  // A group without Gr at which the chains of some accounts of a class stop
  // short of the top: on the group's row, naming the group.
  static constexpr int kGroupWithoutGr = 3;
  static constexpr int kAccountWithoutClass = 4;
  // Chains of a class that stop at a group the chart does not have: on
  // each row whose Gr names it, naming the group ("Group not found", as
  // the recheck says of such a row).
  static constexpr int kGroupNotFound = 5;

  struct Warning {
    int row;
    int kind;
    CStringW item;  // the group the warning is about; empty for the others
  };

  StrutturaPianoConti(int groupColumn = 1010, int grColumn = 1014, int bClassColumn = 1013,
                      int accountColumn = 1011);

  // The tree, then the sections of the chart. True when the chart serves
  // the statements: no loop, no warning and a group common to all four
  // classes.
  bool BuildChart(const RigaList& rows);
  bool HasWarnings() const override;
  // The loop messages of the tree first, then one message per warning.
  void GetWarnings(std::vector<TipoMessaggio>& messages) const override;

  std::vector<int> GetBalanceGroups() const { return m_balanceGroups; }
  std::vector<int> GetProfitLossGroups() const { return m_profitLossGroups; }
  // The top group's row when the chart has a common group; else empty.
  std::vector<int> GetTopGroup() const;
  const CStringW& GetCommonCode() const { return m_commonCode; }
  const std::vector<Warning>& GetWarningList() const { return m_warnings; }

  // The accounts of the rows BuildChart was given that no total of the
  // chart adds up, by row, with the reason: those whose Gr names a group
  // the chart does not have (notInChart, its "@GN" the group), and, in a
  // chart with a group common to its classes, those of a class 1 to 4
  // without Gr (withoutGr). A chart without groups totals no account, and
  // each is a line of its own. The group tree's rule, the class deciding
  // which accounts need a Gr. A report of the group totals only
  // (totalsOnly) prints no account line: there every account without Gr is
  // in no line, whatever the chart.
  std::map<int, CStringW> AccountsOutsideTheChart(const RigaList& rows, const CStringW& notInChart,
                                                  const CStringW& withoutGr, bool totalsOnly = false) const;
  using StrutturaGruppi::AccountsOutsideTheChart;

  // Chains are group codes from the lowest group upward.
  using Chain = std::vector<CStringW>;
  // A cut at the first element of b found in a: a from there on; empty
  // when no element of b is in a.
  static Chain TrimToCommonAncestor(const Chain& a, const Chain& b);
  // The part of b before the tail it shares with a, inserted into a before
  // that tail; a unchanged when their last elements differ.
  static Chain MergeChains(const Chain& a, const Chain& b);
  // a without the elements of b.
  static Chain RemoveCodes(const Chain& a, const Chain& b);

 private:
  bool FindTopGroup(int start);
  Chain CollectChain(int start) const;
  std::vector<int> RowsOf(const Chain& chain) const;

  int m_bClassColumn;
  int m_accountColumn;
  const RigaList* m_rows = nullptr;  // during BuildChart only
  CStringW m_commonCode;
  int m_topRow = -1;
  std::vector<int> m_balanceGroups;
  std::vector<int> m_profitLossGroups;
  std::vector<Warning> m_warnings;
};

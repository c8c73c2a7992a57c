#pragma once
// StrutturaGruppi: the group tree that the Group and Gr columns of a row list
// form, without changing the rows: which row carries which group code, which
// group each row belongs to, the members of a group, the top of a branch, and
// the rows whose chain of Gr links comes back on itself (loops).
//
// Row indices are positions in the rows given to Build (or the indices given
// to AddEntry). Codes are compared exactly. The first row of a group code is
// the group; a later row with the same code is not entered at all.
//
// A loop row has no parent, so every walk (FindRoot, loop checks) stops at
// the first loop row and ends. Loops are reported by GetWarnings (3021).

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/CStringW.h"

class Riga;
class RigaList;
class TipoMessaggio;

class StrutturaGruppi {
 public:
  static constexpr int kGroupColumn = 1010;
  static constexpr int kGrColumn = 1014;

  explicit StrutturaGruppi(int groupColumn = kGroupColumn, int grColumn = kGrColumn)
      : m_groupColumn(groupColumn), m_grColumn(grColumn) {}
  virtual ~StrutturaGruppi() = default;

  // Enters every row (a status-bar progress step each), then checks every
  // group again for loops. True when loops were found.
  virtual bool Build(const RigaList& rows);
  virtual bool HasWarnings() const { return !m_loopRows.empty(); }
  // One message 3021 per loop row, in row order, on the Gr column.
  virtual void GetWarnings(std::vector<TipoMessaggio>& messages) const;

  // Empties the structure.
  void Clear();
  // Enters one row with its group code and its Gr, and checks it for loops.
  void AddEntry(int row, const CStringWBase& group, const CStringWBase& gr);

  // The row of the group; -1 for an empty or unknown code.
  int LookupGroup(const CStringWBase& code) const;
  // The row of the group the row belongs to; -1 without Gr, for a loop row,
  // or when the Gr names no group.
  int Parent(int row) const;
  // The top of the row's branch (the row itself without parent).
  int FindRoot(int row) const;
  // The group code carried by the row; empty when none.
  CStringW GroupCodeOfRow(int row) const;
  // The rows whose Gr is the row's group code, ascending.
  std::vector<int> CollectMembers(int row) const;
  bool HasMembers(int row) const;
  // More of the group's members lie after the row than before it.
  bool MembersMostlyBelow(int row) const;
  bool IsLoopRow(int row) const { return m_loopRows.count(row) != 0; }
  int GetGroupColumn() const { return m_groupColumn; }
  int GetGrColumn() const { return m_grColumn; }

  // The accounts of the rows Build was given (rows with a text in
  // accountColumn) that no group total adds up, by row, with the reason:
  // those whose Gr names a group the tree does not have (notInChart, its
  // "@GN" the group), and those without Gr for which needsGr answers true
  // (withoutGr): where the groups lead to one total, such an account's
  // amount is in no total. The statements by groups and the accounting
  // reports of every kind of file take them out of their lines and name
  // them under them.
  std::map<int, CStringW> AccountsOutsideTheChart(const RigaList& rows, int accountColumn,
                                                  const std::function<bool(const Riga&)>& needsGr,
                                                  const CStringW& notInChart, const CStringW& withoutGr) const;
  // The line that names a row a report leaves out of its lines: its code
  // (the account's, else the group's), its description, the amount when
  // there is one, and why.
  static CStringW LeftOutLine(const Riga& row, const CStringW& amount, const CStringW& reason);
  // The amount a naming line shows of a report row: its balance, else (a
  // table by period or segment has none of its own) the amounts of the
  // computed columns, in their order; thousands separated.
  static CStringW LeftOutAmount(const Riga& row, int balanceColumn, const std::vector<int>& computed);

 private:
  void CheckLoop(int row);
  const std::set<int>* Members(int row) const;

  int m_groupColumn;
  int m_grColumn;
  std::set<int> m_loopRows;
  std::map<std::u16string, int> m_groupIndex;
  std::map<int, std::u16string> m_groupOfRow;
  std::map<int, std::u16string> m_parentCodes;
  std::map<std::u16string, std::set<int>> m_members;
};

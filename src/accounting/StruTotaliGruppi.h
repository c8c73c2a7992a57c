#pragma once
// StruTotaliGruppi: totals the amount columns of a table's rows into the
// rows of their groups. A row names in its Gr column the group it adds
// into; a group row carries its own code in the group column; groups may
// belong to groups to any depth. A run clears the sums of every group row,
// finds the level of every group (one more than its deepest member) and
// adds the rows level by level, members before their groups.
//
// A plain object on the caller's stack: construct, set the configuration
// fields, call Recalculate. It keeps no state of a run.
//
// Errors: nothing throws. Without a group or Gr column a run does nothing.
// A cycle (or a chain deeper than 98 levels) is reported once (3021) and
// leaves the group rows cleared. A Gr naming no group is reported (3128)
// only when asked. A group code carried by two rows is reported when asked
// (6049, naming both rows): the first row receives the totals, the other
// stays cleared either way.
// Rounding: each group value is written with its column's decimals and
// rounding; a zero result removes the field.

#include <cstdint>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "foundation/CStringW.h"

class BDTabDati;
class Riga;
class RigaList;
class RowMessageRecord;

class StruTotaliGruppi {
 public:
  // The field that holds a row's level during a run.
  static constexpr int kLevelField = 200;
  // Sweeps after which the Gr links count as a loop.
  static constexpr int kMaxSweeps = 100;

  StruTotaliGruppi(int decimals, int rounding);

  // The format of sum columns added without one (added ones keep theirs).
  void SetDefaultFormat(int decimals, int rounding);
  // Adds or replaces a sum column with the default format.
  void AddSumColumn(int column);
  void AddSumColumnFormat(int column, int decimals, int rounding);
  // Every sum column of the other totaliser with its format.
  void CopySumColumnsFrom(const StruTotaliGruppi& other);
  // The sum column ids, ascending.
  std::vector<int> GetSumColumns() const;

  // The sum columns removed from every row with a group code of its own.
  void ClearGroupSums(RigaList& rows) const;
  // The run over the rows; the table (may be null) addresses the messages.
  void Recalculate(RigaList& rows, BDTabDati* table) const;
  // The run over the table's own rows; nothing for a null table.
  void RecalculateTable(BDTabDati* table) const;

  // The text style of a row at a level with that many levels.
  static int32_t LevelTextStyle(int level, int levels);

  // --- Configuration ---
  int groupColumn = 0;
  int grColumn = 0;
  // A Gr read without "[" "]", its leading minus making the member count
  // negatively.
  bool signedGr = false;
  bool reportMissingGroup = false;
  // The rechecks the user asks for (F9, Shift+F9) report duplicated group
  // codes; the automatic update after an edit runs without reports.
  bool reportDuplicateGroups = false;
  // An integer column ORed from the members into their groups; 0 none.
  int flagColumn = 0;
  bool sortAfter = false;
  bool setRowStyles = false;
  // A member without a group code of its own sets bit 1 of the flag.
  bool markLeaves = true;
  // Threads that read the rows of a run (the caller's counted): 1 none
  // besides the caller's, 0 as many as the machine has (at most 8). The
  // result is the same with any number.
  int threads = 1;
  // Where the run's messages are taken down instead of sent (not owned;
  // null: sent at once): the caller says them its own way.
  RowMessageRecord* messageRecord = nullptr;
  // Told of each member of a group as the run reads it for the sums, on
  // the reading threads (its level's members read before any group row
  // takes its sums; a run that adds into the rows member by member tells
  // of none): the row; the views of its group code, of the sum columns
  // (ascending), of the flag column (when there is one) and of memberKeys;
  // found, bit k set where the walk met an entry of the k-th of them (k
  // below 64); kinds and units, what the run made of each sum column's
  // value for its sums (MemberValueKind, and the whole units of an amount)
  // where it adds the member's own values into a group, null else. A
  // caller that needs more of the members than the totals reads it in that
  // walk instead of walking every row again.
  std::vector<int> memberKeys;
  std::function<void(const Riga& row, const std::u16string_view* views, uint64_t found, const uint8_t* kinds,
                     const int64_t* units)>
      memberRead;
  // A sum column's value of a member as the run reads it: none, an amount
  // with at most the column's decimals (0 to 9) in whole units of its last
  // one, or another text.
  enum MemberValueKind : uint8_t { kMemberValueEmpty = 0, kMemberValueUnits = 1, kMemberValueText = 2 };
  // Asked of each row, on the reading threads, before the run reads the
  // row's group code, Gr, level and order text (null: never asked): true
  // for a row the caller knows to hold no group code, no level and no order
  // text, gr then set to its Gr (null or an empty text: none), a text that
  // lasts through the run; false, gr unused, for a row the run is to read
  // itself. A caller that wrote the rows it totals spares the run that
  // walk of their records; the result is the one of the walk.
  std::function<bool(const Riga& row, const std::u16string*& gr)> knownMember;

 private:
  // One message of the run about the table: taken down or sent.
  void Report(BDTabDati* table, const CStringW& item, unsigned id, int32_t row) const;
  // Group code to the row carrying it (the first one).
  using GroupIndex = std::map<CStringW, int32_t, bool (*)(const CStringW&, const CStringW&)>;
  // Rows into group order: members, then their group, groups in their
  // group's order; target holds each row's group row (-1 none).
  void SortByGroups(RigaList& rows, const std::vector<int32_t>& target) const;
  // SortByGroups with each row's order text (a view, empty when none) and
  // whether the row is a group read: whether any row has one, and whether
  // one holds a zero unit.
  static void SortByOrderTexts(RigaList& rows, const std::vector<int32_t>& target,
                               const std::vector<uint8_t>& isGroup,
                               const std::vector<std::u16string_view>& orderText, bool anyOrderText,
                               bool zeroUnit);
  // SortByGroups where no row has an order text.
  static void SortByIndexPaths(RigaList& rows, const std::vector<int32_t>& target,
                               const std::vector<uint8_t>& isGroup);
  // SortByGroups where an order text holds a zero unit: the key texts go
  // through the table sort.
  static void SortByKeyTexts(RigaList& rows, const std::vector<int32_t>& target,
                             const std::vector<uint8_t>& isGroup);
  // SortByGroups with order texts: the rows sorted by their group's path
  // (made once per group) and their own part.
  static void SortByGroupPaths(RigaList& rows, const std::vector<int32_t>& target,
                               const std::vector<uint8_t>& isGroup,
                               const std::vector<std::u16string_view>& orderText);
  // order[p]: the position of the row that goes to place p.
  static void MoveRowsInto(RigaList& rows, const std::vector<uint32_t>& order);
  // Whether no sum column is a field the run itself reads or writes (the
  // group and Gr columns, the level, the flag): then the sums are kept
  // apart from the rows until the end, else every member is added into
  // its group's row as it comes.
  bool SumsApart() const;
  // The run with the sums added into the rows member by member.
  void RecalculateStepwise(RigaList& rows, BDTabDati* table) const;
  // Adds the levels' members into their groups (levels found by the level
  // pass, level, target and negative by row) and writes the groups' sums.
  void AddLevels(RigaList& rows, int levels, const std::vector<int32_t>& level,
                 const std::vector<int32_t>& target, const std::vector<uint8_t>& negative) const;

  struct Format {
    int decimals = 0;
    int rounding = 0;
  };
  std::map<int, Format> m_sumColumns;
  Format m_default;
};

#include "accounting/StruTotaliGruppi.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "accounting/RowMessageRecord.h"
#include "accounting/RowWorkers.h"
#include "document/BDTabDati.h"
#include "document/QulAction.h"
#include "foundation/CStringW.h"
#include "foundation/Decimal.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/StruCampiChiaviSort.h"
#include "foundation/TableHelpers.h"
#include "foundation/TextUnitsHash.h"
#include "shell/MsgMgr.h"
#include "shell/StatusProgress.h"
#include "shell/StringIds.h"

namespace {

// Fields of the group-order sort.
constexpr int kSortKeyField = 201;
constexpr int kOrderTextField = 202;

bool TextLess(const CStringW& a, const CStringW& b) { return a.Less(b); }

int32_t LevelOf(const Riga& row) { return row.GetFieldInt(StruTotaliGruppi::kLevelField); }

// The group code a row adds into and whether it counts negatively.
CStringW GrCode(const Riga& row, int grColumn, bool signedGr, bool& negative) {
  CStringW code = row.GetField(grColumn);
  negative = false;
  if (signedGr) negative = StripNumberSign(code, 0);
  return code;
}

template <class Index>
int32_t FindGroup(const Index& index, const CStringW& code) {
  if (code.IsEmpty()) return -1;
  const auto it = index.find(code);
  return it == index.end() ? -1 : it->second;
}

// "code (rows a, b)" with the rows numbered from 1.
CStringW DuplicateItem(const CStringW& code, int32_t first, int32_t second) {
  CStringW text(code);
  CStringW number;
  text.Append(u" (");
  number.SetInt(first + 1, true);
  text.Append(number);
  text.Append(u", ");
  number.SetInt(second + 1, true);
  text.Append(number);
  text.Append(u")");
  return text;
}

}  // namespace

StruTotaliGruppi::StruTotaliGruppi(int decimals, int rounding) : m_default{decimals, rounding} {}

void StruTotaliGruppi::SetDefaultFormat(int decimals, int rounding) {
  m_default = Format{decimals, rounding};
}

void StruTotaliGruppi::AddSumColumn(int column) { m_sumColumns[column] = m_default; }

void StruTotaliGruppi::AddSumColumnFormat(int column, int decimals, int rounding) {
  m_sumColumns[column] = Format{decimals, rounding};
}

void StruTotaliGruppi::CopySumColumnsFrom(const StruTotaliGruppi& other) {
  for (const auto& [column, format] : other.m_sumColumns) m_sumColumns[column] = format;
}

std::vector<int> StruTotaliGruppi::GetSumColumns() const {
  std::vector<int> columns;
  for (const auto& entry : m_sumColumns) columns.push_back(entry.first);
  return columns;
}

void StruTotaliGruppi::ClearGroupSums(RigaList& rows) const {
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    Riga& row = *rows.GetAt(i);
    if (row.GetField(groupColumn).IsEmpty()) continue;
    for (const auto& entry : m_sumColumns) row.RemoveField(entry.first);
  }
}

int32_t StruTotaliGruppi::LevelTextStyle(int level, int levels) { return StyleForLevel(level, levels); }

void StruTotaliGruppi::RecalculateTable(BDTabDati* table) const {
  if (table != nullptr) Recalculate(table->GetRows(), table);
}

namespace {

// The equality of group codes as CStringW::Compare makes it: two texts that
// are not empty are equal when they agree up to their first zero unit.
std::u16string_view TotalsCodeKey(std::u16string_view code) {
  const size_t zero = code.find(u'\0');
  return zero == std::u16string_view::npos ? code : code.substr(0, zero);
}

using TotalsCodeIndex = std::unordered_map<std::u16string, int32_t, TextUnitsHash, std::equal_to<>>;

int32_t FindTotalsGroup(const TotalsCodeIndex& index, std::u16string_view code) {
  if (code.empty()) return -1;
  const auto it = index.find(TotalsCodeKey(code));
  return it == index.end() ? -1 : it->second;
}

// The decimals up to which a column's sums are added as whole numbers of
// its smallest unit.
constexpr int kTotalsMaxScaledDecimals = 9;

// The running sum of one column of one group row. While every value added
// is an amount with at most the column's decimals, the sum is kept as a
// whole number of units (exact, as each rounded step would be); any other
// value turns it into the stored text, added to step by step as the
// decimal arithmetic does (round and store after every member).
struct TotalsColumnSum {
  int64_t scaled = 0;
  CStringW text;          // the field's text once stepwise (empty: absent)
  int64_t lastSet = -1;   // when the field was last written (fields keep that order)
  bool stepwise = false;
  bool touched = false;
};

// A member's value of one column as the rows would show it now.
struct TotalsMemberValue {
  bool empty = true;
  bool scaled = false;
  int64_t units = 0;
  CStringW text;
};

}  // namespace

bool StruTotaliGruppi::SumsApart() const {
  // The fields the run itself reads or writes must not be sum columns.
  for (const int reserved : {groupColumn, grColumn, kLevelField, kSortKeyField, kOrderTextField}) {
    if (m_sumColumns.count(reserved) != 0) return false;
  }
  if (flagColumn != 0) {
    if (m_sumColumns.count(flagColumn) != 0) return false;
    if (flagColumn == groupColumn || flagColumn == grColumn || flagColumn == kLevelField) return false;
  }
  return groupColumn != kLevelField && grColumn != kLevelField && groupColumn != grColumn;
}

void StruTotaliGruppi::Report(BDTabDati* table, const CStringW& item, unsigned id, int32_t row) const {
  if (messageRecord != nullptr) {
    messageRecord->Add(table, item, id, row, 0);
  } else if (MsgMgr* messages = GetMsgMgr()) {
    messages->AddMsgId(table, item, id, row, 0);
  }
}

void StruTotaliGruppi::Recalculate(RigaList& rows, BDTabDati* table) const {
  if (groupColumn == 0 || grColumn == 0) return;
  if (!SumsApart()) {
    RecalculateStepwise(rows, table);
    return;
  }
  MsgMgr* messages = GetMsgMgr();
  const int32_t count = rows.GetCount();

  // One walk of each row's record, on the reading threads: its group
  // code, its Gr and its level. Each reading thread keeps one copy of every
  // Gr text it meets, and a row the copy of its Gr: what the Gr of a row
  // answers is then found without its record (the group rows' records
  // change below). Then, in row order, the group rows: their codes go
  // into the index and their sums are cleared (as ClearGroupSums does).
  RowWorkers workers(RowWorkers::ThreadsFor(threads, count));
  TotalsCodeIndex index;
  std::vector<int32_t> level(count);
  // Null: no Gr.
  std::vector<const std::u16string*> grOf(count, nullptr);
  std::vector<uint8_t> removeLevel(count, 0);
  std::vector<uint8_t> hasCode(count, 0);
  // A thread's copies of the Gr texts it met; rows of one group mostly
  // follow each other, so the last one is tried first.
  struct GrTexts {
    std::unordered_map<std::u16string_view, std::unique_ptr<std::u16string>> copies;
    const std::u16string* last = nullptr;
  };
  PerThreadObjects<GrTexts> threadTexts([] { return std::make_unique<GrTexts>(); });
  // With the sort after the totals the same walk reads each row's order
  // text for it (kept as a view: the records of the rows without a group
  // code do not change before the sort; those of the group rows are read
  // again then).
  const bool walkOrder = sortAfter && groupColumn != kOrderTextField && grColumn != kOrderTextField;
  std::vector<std::u16string_view> orderText(walkOrder ? count : 0);
  {
    const int keys[4] = {groupColumn, grColumn, kLevelField, kOrderTextField};
    const ContCampo::FieldKeys fields(keys, walkOrder ? 4 : 3);
    workers.Run(count, [&](int32_t i) {
      const Riga& row = *rows.GetAt(i);
      if (knownMember) {
        // A row the caller answers for: level 0, no group code, no order
        // text, no level field to remove from its values.
        const std::u16string* gr = nullptr;
        if (knownMember(row, gr)) {
          removeLevel[i] = !row.enteredTexts.IsEmpty() ? 1 : 0;
          if (gr != nullptr && !gr->empty()) grOf[i] = gr;
          return;
        }
      }
      std::u16string_view views[4];
      const uint64_t found = row.GetFieldViews(fields, views);
      level[i] = CStringWBase::ToInt(views[2]);
      // The level field is removed at the end from the values and the
      // entered texts of every row that has it.
      removeLevel[i] = (found & 4) != 0 || !row.enteredTexts.IsEmpty() ? 1 : 0;
      hasCode[i] = views[0].empty() ? 0 : 1;
      if (walkOrder) orderText[i] = views[3];
      const std::u16string_view gr = views[1];
      if (gr.empty()) return;
      GrTexts& texts = threadTexts.Get();
      if (texts.last == nullptr || *texts.last != gr) {
        auto known = texts.copies.find(gr);
        if (known == texts.copies.end()) {
          auto copy = std::make_unique<std::u16string>(gr);
          const std::u16string_view key(*copy);
          known = texts.copies.emplace(key, std::move(copy)).first;
        }
        texts.last = known->second.get();
      }
      grOf[i] = texts.last;
    });
    std::u16string_view views[4];
    for (int32_t i = 0; i < count; ++i) {
      if (hasCode[i] == 0) continue;
      Riga& row = *rows.GetAt(i);
      row.GetFieldViews(fields, views);
      const auto [it, inserted] = index.emplace(std::u16string(TotalsCodeKey(views[0])), i);
      // A second row with the same code would silently get nothing.
      if (!inserted && reportDuplicateGroups && table != nullptr && messages != nullptr) {
        Report(table, DuplicateItem(row.GetField(groupColumn), it->second, i), StringIds::kMsgGroupExists, i);
      }
      for (const auto& entry : m_sumColumns) row.RemoveField(entry.first);
    }
  }

  // Each row's group, sign and whether its Gr has text, on the reading
  // threads, from the copies of the Gr texts.
  std::vector<int32_t> target(count);
  std::vector<uint8_t> negative(count, 0);
  std::vector<uint8_t> grText(count, 0);
  {
    // What a Gr copy answers; each thread works out each copy it meets
    // once (the copies are the texts: one pointer, one text), the last one
    // tried first.
    struct GrAnswer {
      int32_t target = -1;
      uint8_t negative = 0;
      uint8_t text = 0;
    };
    struct LastGr {
      const std::u16string* code = nullptr;
      bool known = false;
      GrAnswer answer;
      std::unordered_map<const std::u16string*, GrAnswer> answers;
      CStringW stripped;
    };
    PerThreadObjects<LastGr> threadLast([] { return std::make_unique<LastGr>(); });
    workers.Run(count, [&](int32_t i) {
      LastGr& last = threadLast.Get();
      const std::u16string* code = grOf[i];
      if (!last.known || code != last.code) {
        const auto [it, added] = last.answers.try_emplace(code);
        GrAnswer& answer = it->second;
        if (added) {
          const std::u16string_view gr = code != nullptr ? std::u16string_view(*code) : std::u16string_view();
          if (signedGr) {
            if (gr.empty()) {
              last.stripped.Empty();
            } else {
              last.stripped.AssignChars(gr.data(), static_cast<uint32_t>(gr.size()));
            }
            answer.negative = StripNumberSign(last.stripped, 0) ? 1 : 0;
            answer.text = last.stripped.HasText() ? 1 : 0;
            answer.target = FindTotalsGroup(index, last.stripped.View());
          } else {
            answer.text = gr.empty() ? 0 : 1;
            answer.target = FindTotalsGroup(index, gr);
          }
        }
        last.answer = answer;
        last.code = code;
        last.known = true;
      }
      negative[i] = last.answer.negative;
      grText[i] = last.answer.text;
      target[i] = last.answer.target;
    });
  }
  grOf.clear();
  grOf.shrink_to_fit();

  StatusProgress* progress = GetStatusProgress();
  // Each sweep walks every row: the total grows by the row count per sweep.
  const int outerTotal = progress->GetTotal();
  progress->Begin(count, StringIds::kTextRecalculating);

  // Level pass: a group is one level above its deepest member. The levels
  // change in place, in row order, as the sweep meets the members. Only the
  // group rows change level: after the first sweep, which meets the rows
  // of level 0, the others can meet only the group rows and the rows read
  // with another level, in row order.
  std::vector<int32_t> laterRows;
  for (int32_t i = 0; i < count; ++i) {
    if (hasCode[i] != 0 || level[i] != 0) laterRows.push_back(i);
  }
  int sweeps = 0;
  bool loop = false;
  int32_t lastGrRow = -1;
  for (;;) {
    if (sweeps >= kMaxSweeps) {
      loop = true;
      break;
    }
    ++sweeps;
    progress->SetTotal(outerTotal + count * sweeps);
    progress->Step(count);
    bool changed = false;
    const int32_t met = sweeps == 1 ? count : static_cast<int32_t>(laterRows.size());
    for (int32_t k = 0; k < met; ++k) {
      const int32_t i = sweeps == 1 ? k : laterRows[static_cast<size_t>(k)];
      if (level[i] != sweeps - 1) continue;
      lastGrRow = i;
      const int32_t group = target[i];
      if (group >= 0) {
        level[group] = sweeps;
        changed = true;
      } else if (table != nullptr && reportMissingGroup && grText[i] != 0 && messages != nullptr) {
        Report(table, rows.GetAt(i)->GetField(grColumn), StringIds::kMsgTotalsGroupNotFound, i);
      }
    }
    if (!changed) break;
  }
  if (sweeps >= kMaxSweeps) loop = true;

  if (loop) {
    if (table != nullptr && messages != nullptr) {
      CStringW lastGr;
      if (lastGrRow >= 0) {
        bool minus = false;
        lastGr = GrCode(*rows.GetAt(lastGrRow), grColumn, signedGr, minus);
      }
      Report(table, lastGr, StringIds::kMsgInfiniteLoop, -1);
    }
  } else {
    AddLevels(rows, sweeps, level, target, negative);
    if (walkOrder) {
      bool anyOrderText = false;
      bool zeroUnit = false;
      for (int32_t i = 0; i < count; ++i) {
        if (hasCode[i] != 0) orderText[i] = rows.GetAt(i)->GetFieldView(kOrderTextField);
        if (orderText[i].empty()) continue;
        anyOrderText = true;
        zeroUnit = zeroUnit || orderText[i].find(u'\0') != std::u16string_view::npos;
      }
      // A row is a group row when it has a group code, as the walk found.
      SortByOrderTexts(rows, target, hasCode, orderText, anyOrderText, zeroUnit);
    } else if (sortAfter) {
      SortByGroups(rows, target);
    }
  }

  for (int32_t i = 0; i < count; ++i) {
    if (removeLevel[i] != 0) rows.GetAt(i)->RemoveField(kLevelField);
  }
  progress->End();
}

void StruTotaliGruppi::AddLevels(RigaList& rows, int levels, const std::vector<int32_t>& level,
                                 const std::vector<int32_t>& target, const std::vector<uint8_t>& negative) const {
  const int32_t count = rows.GetCount();
  StatusProgress* progress = GetStatusProgress();
  const int outerTotal = progress->GetTotal() - count * levels;
  progress->SetPosition(0);

  // The members of each level in row order; levels from 0 up to the first
  // one without members are added.
  std::vector<int32_t> levelCount(static_cast<size_t>(count) + 1, 0);
  for (int32_t i = 0; i < count; ++i) {
    if (level[i] >= 0 && level[i] <= count) ++levelCount[level[i]];
  }
  int32_t usedLevels = 0;
  while (usedLevels <= count && levelCount[usedLevels] > 0) ++usedLevels;
  std::vector<int32_t> levelStart(static_cast<size_t>(usedLevels) + 1, 0);
  for (int32_t l = 0; l < usedLevels; ++l) levelStart[l + 1] = levelStart[l] + levelCount[l];
  std::vector<int32_t> members(levelStart[usedLevels]);
  {
    std::vector<int32_t> next(levelStart.begin(), levelStart.end() - 1);
    for (int32_t i = 0; i < count; ++i) {
      if (level[i] >= 0 && level[i] < usedLevels) members[next[level[i]]++] = i;
    }
  }

  // A slot of running sums for every row that receives totals.
  struct Column {
    int column;
    int decimals;
    int rounding;
    bool scaled;
  };
  std::vector<Column> columns;
  for (const auto& [column, format] : m_sumColumns) {
    const int decimals = format.decimals < 0 ? 0 : format.decimals;
    columns.push_back(Column{column, format.decimals, format.rounding, decimals <= kTotalsMaxScaledDecimals});
  }
  const size_t columnCount = columns.size();
  std::vector<int32_t> slotOf(count, -1);
  std::vector<int32_t> slotRow;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t group = target[i];
    if (group >= 0 && slotOf[group] < 0) {
      slotOf[group] = static_cast<int32_t>(slotRow.size());
      slotRow.push_back(group);
    }
  }
  std::vector<TotalsColumnSum> sums(slotRow.size() * columnCount);
  std::vector<int32_t> flags(slotRow.size(), 0);
  std::vector<int64_t> flagSet(slotRow.size(), -1);
  if (flagColumn != 0) {
    for (size_t s = 0; s < slotRow.size(); ++s) flags[s] = rows.GetAt(slotRow[s])->GetFieldInt(flagColumn);
  }
  int64_t clock = 0;

  auto toStepwise = [](TotalsColumnSum& sum, const Column& column) {
    sum.stepwise = true;
    sum.text.Empty();
    if (sum.scaled != 0) sum.text = FormatAmountUnits(sum.scaled, column.decimals < 0 ? 0 : column.decimals, column.rounding);
  };
  // What a reading thread finds of a member without a slot of its own, by
  // column: nothing, an amount in whole units, or another text (read again
  // when the member is added).
  constexpr uint8_t kValueEmpty = kMemberValueEmpty;
  constexpr uint8_t kValueUnits = kMemberValueUnits;
  constexpr uint8_t kValueText = kMemberValueText;
  // The value a member's field shows now: a group's running sum, else the
  // row's own text as read.
  auto memberValue = [&](const Riga& member, uint8_t state, int64_t units, int32_t memberSlot, size_t c,
                         TotalsMemberValue& value) {
    const Column& column = columns[c];
    value.empty = true;
    value.scaled = false;
    value.text.Empty();
    if (memberSlot >= 0) {
      const TotalsColumnSum& own = sums[static_cast<size_t>(memberSlot) * columnCount + c];
      if (!own.stepwise) {
        if (own.scaled == 0) return;
        value.empty = false;
        value.scaled = true;
        value.units = own.scaled;
        return;
      }
      if (own.text.IsEmpty()) return;
      value.empty = false;
      value.text = own.text;
    } else {
      if (state == kValueEmpty) return;
      value.empty = false;
      if (state == kValueUnits) {
        value.scaled = true;
        value.units = units;
        return;
      }
      value.text = member.GetField(column.column);
    }
    if (!value.scaled && column.scaled && ParseAmountUnits(value.text.View(), column.decimals < 0 ? 0 : column.decimals, value.units)) {
      value.scaled = true;
    }
  };

  // The fields of a member read in one walk of its record: its group code,
  // the sum columns, the flag.
  std::vector<int> walkKeys{groupColumn};
  for (const Column& column : columns) walkKeys.push_back(column.column);
  if (flagColumn != 0) walkKeys.push_back(flagColumn);
  if (memberRead) walkKeys.insert(walkKeys.end(), memberKeys.begin(), memberKeys.end());
  // A walk takes at most 64 keys: more (a period table of many blocks) are
  // read in a walk per 64.
  constexpr size_t kMostKeysOfOneWalk = 64;
  std::vector<ContCampo::FieldKeys> walkParts;
  for (size_t from = 0; from < walkKeys.size(); from += kMostKeysOfOneWalk) {
    walkParts.emplace_back(walkKeys.data() + from,
                           static_cast<int>(std::min(kMostKeysOfOneWalk, walkKeys.size() - from)));
  }

  // The members of a level are read on the reading threads (their values,
  // their code, their flag, their text style set) and added in row order
  // on this one, each read member kept in its slot until it is added.
  RowWorkers workers(RowWorkers::ThreadsFor(threads, count));
  const size_t memberSlots = RowWorkers::SlotsFor(count);
  std::vector<uint8_t> readState(memberSlots * columnCount, kValueEmpty);
  std::vector<int64_t> readUnits(memberSlots * columnCount, 0);
  std::vector<uint8_t> readOwnCode(memberSlots, 0);
  std::vector<int32_t> readFlag(memberSlots, 0);
  PerThreadObjects<std::vector<std::u16string_view>> threadViews(
      [&walkKeys] { return std::make_unique<std::vector<std::u16string_view>>(walkKeys.size()); });

  TotalsMemberValue value;
  for (int32_t sweep = 1; sweep <= usedLevels; ++sweep) {
    progress->SetTotal(outerTotal + count * sweep);
    const int32_t first = levelStart[sweep - 1];
    const int32_t inLevel = levelStart[sweep] - first;
    const auto readMember = [&](int32_t k) {
      const size_t at = static_cast<size_t>(k) % memberSlots;
      const int32_t i = members[first + k];
      Riga& member = *rows.GetAt(i);
      std::vector<std::u16string_view>& views = threadViews.Get();
      uint64_t found = 0;
      for (size_t part = 0; part < walkParts.size(); ++part) {
        const uint64_t met = member.GetFieldViews(walkParts[part], views.data() + part * kMostKeysOfOneWalk);
        if (part == 0) found = met;
      }
      const bool hasOwnCode = !views[0].empty();
      readOwnCode[at] = hasOwnCode ? 1 : 0;
      if (setRowStyles) {
        const int32_t memberLevel = sweep - 1;
        member.textStyle = LevelTextStyle(hasOwnCode && memberLevel == 0 ? 1 : memberLevel, levels);
      }
      if (target[i] < 0 || slotOf[i] >= 0) {
        if (memberRead) memberRead(member, views.data(), found, nullptr, nullptr);
        return;
      }
      for (size_t c = 0; c < columnCount; ++c) {
        const std::u16string_view view = views[1 + c];
        const Column& column = columns[c];
        uint8_t& state = readState[at * columnCount + c];
        if (view.empty()) {
          state = kValueEmpty;
        } else if (column.scaled &&
                   ParseAmountUnits(view, column.decimals < 0 ? 0 : column.decimals, readUnits[at * columnCount + c])) {
          state = kValueUnits;
        } else {
          state = kValueText;
        }
      }
      if (flagColumn != 0) readFlag[at] = CStringWBase::ToInt(views[1 + columnCount]);
      if (memberRead) {
        memberRead(member, views.data(), found, readState.data() + at * columnCount,
                   readUnits.data() + at * columnCount);
      }
    };
    const auto addMembers = [&](int32_t from, int32_t to) {
      for (int32_t k = from; k < to; ++k) {
        progress->Step();
        const size_t at = static_cast<size_t>(k) % memberSlots;
        const int32_t i = members[first + k];
        const int32_t group = target[i];
        if (group < 0) continue;
        const Riga& member = *rows.GetAt(i);
        const bool hasOwnCode = readOwnCode[at] != 0;
        const int32_t slot = slotOf[group];
        const int32_t memberSlot = slotOf[i];
        const bool minus = negative[i] != 0;
        for (size_t c = 0; c < columnCount; ++c) {
          // Most members leave most columns empty.
          const uint8_t state = readState[at * columnCount + c];
          if (memberSlot < 0 && state == kValueEmpty) continue;
          TotalsColumnSum& sum = sums[static_cast<size_t>(slot) * columnCount + c];
          if (memberSlot < 0 && state == kValueUnits && !sum.stepwise) {
            // A line's amount in whole units into a sum kept in them (most
            // members): added here unless the sum would leave them.
            const int64_t units = readUnits[at * columnCount + c];
            int64_t next = 0;
            const bool overflow = minus ? __builtin_sub_overflow(sum.scaled, units, &next)
                                        : __builtin_add_overflow(sum.scaled, units, &next);
            if (!overflow && next < int64_t{1000000000000000000} && next > -int64_t{1000000000000000000}) {
              sum.touched = true;
              sum.scaled = next;
              if (next != 0) sum.lastSet = ++clock;
              continue;
            }
          }
          memberValue(member, state, readUnits[at * columnCount + c], memberSlot, c, value);
          if (value.empty) continue;
          const Column& column = columns[c];
          sum.touched = true;
          if (!sum.stepwise && value.scaled) {
            int64_t next = 0;
            const bool overflow = minus ? __builtin_sub_overflow(sum.scaled, value.units, &next)
                                        : __builtin_add_overflow(sum.scaled, value.units, &next);
            if (!overflow && next < int64_t{1000000000000000000} && next > -int64_t{1000000000000000000}) {
              sum.scaled = next;
              if (next != 0) sum.lastSet = ++clock;
              continue;
            }
          }
          if (!sum.stepwise) toStepwise(sum, column);
          if (value.scaled) value.text = FormatAmountUnits(value.units, column.decimals < 0 ? 0 : column.decimals, column.rounding);
          // The step the fields would take: read, add, round and store.
          Decimal total = sum.text.ToDecimal();
          if (minus) {
            total -= value.text.ToDecimal();
          } else {
            total += value.text.ToDecimal();
          }
          if (total.IsZero()) {
            sum.text.Empty();
          } else {
            sum.text.SetDecimal(total, column.decimals, column.rounding);
            if (sum.text.HasText()) sum.lastSet = ++clock;
          }
        }
        if (flagColumn != 0) {
          const int32_t memberFlag = memberSlot >= 0 ? flags[memberSlot] : readFlag[at];
          int32_t flag = flags[slot] | memberFlag;
          if (markLeaves && !hasOwnCode) flag |= 1;
          flags[slot] = flag;
          flagSet[slot] = ++clock;
        }
      }
      return true;
    };
    workers.Stream(inLevel, readMember, addMembers);
    progress->Step(count - inLevel);
  }
  if (usedLevels <= count) {
    // The sweep that found the level empty.
    progress->SetTotal(outerTotal + count * (usedLevels + 1));
    progress->Step(count);
  }

  // The group rows take their sums, each field written in the order of its
  // last change (a row's fields keep the order they were last set in).
  std::vector<std::pair<int64_t, int>> writes;
  for (size_t s = 0; s < slotRow.size(); ++s) {
    Riga& row = *rows.GetAt(slotRow[s]);
    writes.clear();
    for (size_t c = 0; c < columnCount; ++c) {
      const TotalsColumnSum& sum = sums[s * columnCount + c];
      if (!sum.touched) continue;
      const bool present = sum.stepwise ? sum.text.HasText() : sum.scaled != 0;
      if (present) writes.emplace_back(sum.lastSet, static_cast<int>(c));
    }
    if (flagColumn != 0 && flagSet[s] >= 0) writes.emplace_back(flagSet[s], -1);
    std::sort(writes.begin(), writes.end());
    for (const auto& [when, c] : writes) {
      if (c < 0) {
        row.SetFieldInt(flagColumn, flags[s]);
        continue;
      }
      const Column& column = columns[static_cast<size_t>(c)];
      const TotalsColumnSum& sum = sums[s * columnCount + static_cast<size_t>(c)];
      row.SetField(column.column, sum.stepwise ? sum.text
                                               : FormatAmountUnits(sum.scaled, column.decimals < 0 ? 0 : column.decimals,
                                                                    column.rounding));
    }
  }
}

void StruTotaliGruppi::RecalculateStepwise(RigaList& rows, BDTabDati* table) const {
  ClearGroupSums(rows);
  MsgMgr* messages = GetMsgMgr();

  GroupIndex index(&TextLess);
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    const CStringW code = rows.GetAt(i)->GetField(groupColumn);
    if (code.IsEmpty()) continue;
    const auto [it, inserted] = index.emplace(code, i);
    // A second row with the same code would silently get nothing.
    if (!inserted && reportDuplicateGroups && table != nullptr && messages != nullptr) {
      Report(table, DuplicateItem(code, it->second, i), StringIds::kMsgGroupExists, i);
    }
  }

  const int32_t count = rows.GetCount();
  StatusProgress* progress = GetStatusProgress();
  // Each sweep walks every row: the total grows by the row count per sweep.
  const int outerTotal = progress->GetTotal();
  progress->Begin(count, StringIds::kTextRecalculating);

  // Level pass: a group is one level above its deepest member.
  int sweeps = 0;
  bool loop = false;
  CStringW lastGr;
  for (;;) {
    if (sweeps >= kMaxSweeps) {
      loop = true;
      break;
    }
    ++sweeps;
    progress->SetTotal(outerTotal + count * sweeps);
    bool changed = false;
    for (int32_t i = 0; i < count; ++i) {
      progress->Step();
      const Riga& row = *rows.GetAt(i);
      if (LevelOf(row) != sweeps - 1) continue;
      bool negative = false;
      lastGr = GrCode(row, grColumn, signedGr, negative);
      const int32_t group = FindGroup(index, lastGr);
      if (group >= 0) {
        rows.GetAt(group)->SetFieldInt(kLevelField, sweeps);
        changed = true;
      } else if (table != nullptr && reportMissingGroup && lastGr.HasText() && messages != nullptr) {
        Report(table, row.GetField(grColumn), StringIds::kMsgTotalsGroupNotFound, i);
      }
    }
    if (!changed) break;
  }
  if (sweeps >= kMaxSweeps) loop = true;

  if (loop) {
    if (table != nullptr && messages != nullptr) Report(table, lastGr, StringIds::kMsgInfiniteLoop, -1);
  } else {
    const int levels = sweeps;
    progress->SetPosition(0);
    for (int sweep = 1;; ++sweep) {
      progress->SetTotal(outerTotal + count * sweep);
      bool empty = true;
      for (int32_t i = 0; i < count; ++i) {
        progress->Step();
        Riga& member = *rows.GetAt(i);
        const int32_t level = LevelOf(member);
        if (level != sweep - 1) continue;
        empty = false;
        const bool hasOwnCode = member.GetField(groupColumn).HasText();
        if (setRowStyles) {
          member.textStyle = LevelTextStyle(hasOwnCode && level == 0 ? 1 : level, levels);
        }
        bool negative = false;
        const CStringW code = GrCode(member, grColumn, signedGr, negative);
        const int32_t group = FindGroup(index, code);
        if (group < 0) continue;
        Riga total(*rows.GetAt(group));
        for (const auto& [column, format] : m_sumColumns) {
          const CStringW value = member.GetField(column);
          if (value.IsEmpty()) continue;
          Decimal sum = total.GetField(column).ToDecimal();
          if (negative) {
            sum -= value.ToDecimal();
          } else {
            sum += value.ToDecimal();
          }
          if (sum.IsZero()) {
            total.RemoveField(column);
          } else {
            CStringW text;
            text.SetDecimal(sum, format.decimals, format.rounding);
            total.SetField(column, text);
          }
        }
        if (flagColumn != 0) {
          int32_t flag = total.GetFieldInt(flagColumn) | member.GetFieldInt(flagColumn);
          if (markLeaves && !hasOwnCode) flag |= 1;
          total.SetFieldInt(flagColumn, flag);
        }
        rows.SetRow(group, total);
      }
      if (empty) break;
    }
    if (sortAfter) {
      std::vector<int32_t> target(rows.GetCount());
      for (int32_t i = 0; i < rows.GetCount(); ++i) {
        bool negative = false;
        target[i] = FindGroup(index, GrCode(*rows.GetAt(i), grColumn, signedGr, negative));
      }
      SortByGroups(rows, target);
    }
  }

  for (int32_t i = 0; i < rows.GetCount(); ++i) rows.GetAt(i)->RemoveField(kLevelField);
  progress->End();
}

void StruTotaliGruppi::SortByGroups(RigaList& rows, const std::vector<int32_t>& target) const {
  const int32_t count = rows.GetCount();
  // The part of each row is its order text, else its index, padded so that
  // texts compare as numbers would. One walk of each record reads the order
  // text and whether the row is a group; the views stay valid, nothing
  // writes the rows before they move.
  std::vector<std::u16string_view> orderText(count);
  std::vector<uint8_t> isGroup(count, 0);
  // Bit 1: the row has an order text; bit 2: it holds a zero unit.
  std::vector<uint8_t> textKind(count, 0);
  const int walkKeys[2] = {kOrderTextField, groupColumn};
  const ContCampo::FieldKeys walkFields(walkKeys, 2);
  RowWorkers workers(RowWorkers::ThreadsFor(threads, count));
  workers.Run(count, [&](int32_t i) {
    std::u16string_view views[2];
    if (groupColumn != kOrderTextField) {
      rows.GetAt(i)->GetFieldViews(walkFields, views);
    } else {
      views[0] = views[1] = rows.GetAt(i)->GetFieldView(kOrderTextField);
    }
    isGroup[i] = views[1].empty() ? 0 : 1;
    if (views[0].empty()) return;
    orderText[i] = views[0];
    textKind[i] = views[0].find(u'\0') != std::u16string_view::npos ? 3 : 1;
  });
  bool anyOrderText = false;
  bool zeroUnit = false;
  for (int32_t i = 0; i < count; ++i) {
    anyOrderText = anyOrderText || textKind[i] != 0;
    zeroUnit = zeroUnit || textKind[i] == 3;
  }
  SortByOrderTexts(rows, target, isGroup, orderText, anyOrderText, zeroUnit);
}

void StruTotaliGruppi::SortByOrderTexts(RigaList& rows, const std::vector<int32_t>& target,
                                        const std::vector<uint8_t>& isGroup,
                                        const std::vector<std::u16string_view>& orderText, bool anyOrderText,
                                        bool zeroUnit) {
  if (!anyOrderText) {
    SortByIndexPaths(rows, target, isGroup);
  } else if (zeroUnit) {
    SortByKeyTexts(rows, target, isGroup);
  } else {
    SortByGroupPaths(rows, target, isGroup, orderText);
  }
}

namespace {

// The part of a row without an order text: its index in ten digits.
void IndexPart(int32_t index, char16_t* digits) {
  auto value = static_cast<uint32_t>(index);
  for (int d = 9; d >= 0; --d) {
    digits[d] = static_cast<char16_t>(u'0' + value % 10);
    value /= 10;
  }
}

// The sort key of a row in pieces: its group's path, its own part (the
// order text, else the index digits), "|" and, for a group row, "ZZZZ".
struct GroupPathKey {
  std::u16string_view prefix;
  std::u16string_view part;
  bool group = false;
  char16_t digits[10];
};

// The key texts compared unit by unit as std::u16string compares them, a
// key that ends first before the longer one.
int CompareGroupPathKeys(const GroupPathKey& a, const GroupPathKey& b) {
  static constexpr std::u16string_view kBar = u"|";
  static constexpr std::u16string_view kGroupMark = u"ZZZZ";
  const std::u16string_view aPieces[4] = {a.prefix, a.part, kBar, a.group ? kGroupMark : std::u16string_view()};
  const std::u16string_view bPieces[4] = {b.prefix, b.part, kBar, b.group ? kGroupMark : std::u16string_view()};
  int ia = 0;
  int ib = 0;
  size_t oa = 0;
  size_t ob = 0;
  for (;;) {
    while (ia < 4 && oa == aPieces[ia].size()) {
      ++ia;
      oa = 0;
    }
    while (ib < 4 && ob == bPieces[ib].size()) {
      ++ib;
      ob = 0;
    }
    if (ia == 4 || ib == 4) return (ia == 4 ? 0 : 1) - (ib == 4 ? 0 : 1);
    const size_t n = std::min(aPieces[ia].size() - oa, bPieces[ib].size() - ob);
    const int c = std::char_traits<char16_t>::compare(aPieces[ia].data() + oa, bPieces[ib].data() + ob, n);
    if (c != 0) return c;
    oa += n;
    ob += n;
  }
}

// The order of two paths where they differ within the shorter one (as the
// key texts compare there); 0 where one begins with the other.
int PathsDiffer(std::u16string_view a, std::u16string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t k = 0; k < n; ++k) {
    if (a[k] != b[k]) return a[k] < b[k] ? -1 : 1;
  }
  return 0;
}

}  // namespace

void StruTotaliGruppi::SortByGroupPaths(RigaList& rows, const std::vector<int32_t>& target,
                                        const std::vector<uint8_t>& isGroup,
                                        const std::vector<std::u16string_view>& orderText) {
  const int32_t count = rows.GetCount();
  // The key of a row is the path of its group, then its own part and "|",
  // then "ZZZZ" for a group row: a group follows its members. Only the
  // paths of the rows that are some row's group are made, in the order
  // (and with the same stops at a loop) that making every row's path would
  // follow.
  std::vector<uint8_t> isTarget(count, 0);
  for (int32_t i = 0; i < count; ++i) {
    if (target[i] >= 0) isTarget[target[i]] = 1;
  }
  std::vector<int32_t> pathSlot(count, -1);
  std::vector<std::u16string> paths;
  std::vector<int32_t> prefixRow(count, -1);  // the row whose path leads the key; -1 none
  std::vector<uint8_t> state(count, 0);       // 0 not done, 1 in progress, 2 done
  char16_t digits[10];
  auto pathOf = [&](auto&& self, int32_t i) -> void {
    if (state[i] == 2) return;
    state[i] = 1;
    const int32_t group = target[i];
    std::u16string path;
    if (group >= 0 && group != i && state[group] != 1) {
      self(self, group);
      path = paths[pathSlot[group]];
      prefixRow[i] = group;
    }
    if (orderText[i].empty()) {
      IndexPart(i, digits);
      path.append(digits, 10);
    } else {
      path.append(orderText[i]);
    }
    path.push_back(u'|');
    pathSlot[i] = static_cast<int32_t>(paths.size());
    paths.push_back(std::move(path));
    state[i] = 2;
  };
  for (int32_t i = 0; i < count; ++i) {
    if (isTarget[i] != 0) {
      pathOf(pathOf, i);
    } else if (target[i] >= 0) {
      pathOf(pathOf, target[i]);
      prefixRow[i] = target[i];
    }
  }
  state.clear();
  state.shrink_to_fit();

  // Rows whose keys begin with the same path form a class; class 0 has the
  // empty path.
  std::unordered_map<std::u16string_view, int32_t> classOfPath;
  std::vector<std::u16string_view> classPath{std::u16string_view()};
  classOfPath.emplace(std::u16string_view(), 0);
  std::vector<int32_t> classOfSlot(paths.size(), -1);
  std::vector<int32_t> classOf(count, 0);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t prefix = prefixRow[i];
    if (prefix < 0) continue;
    int32_t& known = classOfSlot[pathSlot[prefix]];
    if (known < 0) {
      const std::u16string_view path = paths[pathSlot[prefix]];
      const auto [it, inserted] = classOfPath.emplace(path, static_cast<int32_t>(classPath.size()));
      if (inserted) classPath.push_back(path);
      known = it->second;
    }
    classOf[i] = known;
  }
  const auto classes = static_cast<int32_t>(classPath.size());
  auto keyOf = [&](int32_t i, GroupPathKey& key) {
    key.prefix = classPath[classOf[i]];
    key.group = isGroup[i] != 0;
    if (orderText[i].empty()) {
      IndexPart(i, key.digits);
      key.part = std::u16string_view(key.digits, 10);
    } else {
      key.part = orderText[i];
    }
  };
  // The exact order of the key texts; rows of equal keys keep their order.
  auto less = [&](int32_t a, int32_t b) {
    GroupPathKey x;
    GroupPathKey y;
    keyOf(a, x);
    keyOf(b, y);
    const int c = CompareGroupPathKeys(x, y);
    return c != 0 ? c < 0 : a < b;
  };

  // The rows of each class in row order.
  std::vector<int32_t> classStart(static_cast<size_t>(classes) + 1, 0);
  for (int32_t i = 0; i < count; ++i) ++classStart[classOf[i] + 1];
  for (int32_t c = 0; c < classes; ++c) classStart[c + 1] += classStart[c];
  std::vector<int32_t> byClass(count);
  {
    std::vector<int32_t> next(classStart.begin(), classStart.end() - 1);
    for (int32_t i = 0; i < count; ++i) byClass[next[classOf[i]]++] = i;
  }
  // Within a class the keys differ only after the path. Rows without an
  // order text have parts of ten digits: among themselves they are already
  // in order. The rows with order texts are sorted and merged in.
  std::vector<int32_t> withText;
  std::vector<int32_t> merged;
  for (int32_t c = 0; c < classes; ++c) {
    const auto first = byClass.begin() + classStart[c];
    const auto last = byClass.begin() + classStart[c + 1];
    withText.clear();
    auto numberedEnd = first;
    for (auto it = first; it != last; ++it) {
      if (orderText[*it].empty()) {
        *numberedEnd++ = *it;
      } else {
        withText.push_back(*it);
      }
    }
    if (withText.empty()) continue;
    std::sort(withText.begin(), withText.end(), less);
    merged.clear();
    std::merge(first, numberedEnd, withText.begin(), withText.end(), std::back_inserter(merged), less);
    std::copy(merged.begin(), merged.end(), first);
  }

  // The classes merged: a class's keys are in order, so the next row is the
  // least of the classes' next rows.
  std::vector<uint32_t> order;
  order.reserve(count);
  struct Head {
    GroupPathKey key;
    int32_t row;
    int32_t position;
    int32_t end;
  };
  std::vector<Head> heads;
  for (int32_t c = 0; c < classes; ++c) {
    if (classStart[c] == classStart[c + 1]) continue;
    Head head;
    head.row = byClass[classStart[c]];
    head.position = classStart[c];
    head.end = classStart[c + 1];
    heads.push_back(head);
  }
  // The keys of the heads point into their own digits: they are made again
  // after every move of a head.
  auto headAfter = [&](const Head& a, const Head& b) {
    const int c = CompareGroupPathKeys(a.key, b.key);
    return c != 0 ? c > 0 : a.row > b.row;
  };
  // The first unit of a row's own part (the first of its ten index digits
  // when it has no order text).
  auto firstPartUnit = [&](int32_t i) {
    if (!orderText[i].empty()) return orderText[i][0];
    return static_cast<char16_t>(u'0' + (static_cast<uint32_t>(i) / 1000000000u) % 10);
  };
  std::u16string otherKey;
  std::vector<int32_t> heap;
  for (size_t h = 0; h < heads.size(); ++h) {
    keyOf(heads[h].row, heads[h].key);
    heap.push_back(static_cast<int32_t>(h));
  }
  auto heapAfter = [&](int32_t a, int32_t b) { return headAfter(heads[a], heads[b]); };
  std::make_heap(heap.begin(), heap.end(), heapAfter);
  while (!heap.empty()) {
    std::pop_heap(heap.begin(), heap.end(), heapAfter);
    Head& head = heads[heap.back()];
    // The class's rows are taken while they come before the least head of
    // the other classes: classes mostly follow each other in long runs.
    const Head* other = heap.size() > 1 ? &heads[heap.front()] : nullptr;
    // The least other head's key as one text. Where the class's path and
    // that text differ within the shorter one, every remaining row of the
    // class comes first (so do they when no other class is left); where the
    // path is the beginning of that text, a row whose own part begins with
    // a unit below the text's next one comes before it.
    otherKey.clear();
    if (other != nullptr) {
      otherKey.append(other->key.prefix);
      otherKey.append(other->key.part);
      otherKey.push_back(u'|');
      if (other->key.group) otherKey.append(u"ZZZZ");
    }
    const std::u16string_view prefix = head.key.prefix;
    const int byPath = other != nullptr ? PathsDiffer(prefix, otherKey) : -1;
    if (byPath < 0) {
      for (; head.position < head.end; ++head.position) order.push_back(static_cast<uint32_t>(byClass[head.position]));
      heap.pop_back();
      continue;
    }
    const bool byUnit = byPath == 0 && prefix.size() < otherKey.size();
    const char16_t nextUnit = byUnit ? otherKey[prefix.size()] : u'\0';
    for (;;) {
      order.push_back(static_cast<uint32_t>(head.row));
      if (++head.position == head.end) break;
      head.row = byClass[head.position];
      if (byUnit && firstPartUnit(head.row) < nextUnit) continue;
      keyOf(head.row, head.key);
      if (headAfter(head, *other)) break;
    }
    if (head.position == head.end) {
      heap.pop_back();
      continue;
    }
    std::push_heap(heap.begin(), heap.end(), heapAfter);
  }
  MoveRowsInto(rows, order);
}

void StruTotaliGruppi::SortByKeyTexts(RigaList& rows, const std::vector<int32_t>& target,
                                      const std::vector<uint8_t>& isGroup) {
  const int32_t count = rows.GetCount();
  std::vector<std::u16string> parts(count);
  for (int32_t i = 0; i < count; ++i) {
    const std::u16string_view part = rows.GetAt(i)->GetFieldView(kOrderTextField);
    if (!part.empty()) {
      parts[i] = part;
      continue;
    }
    char buffer[16];
    const int length = std::snprintf(buffer, sizeof buffer, "%010d", i);
    parts[i].assign(buffer, buffer + length);
  }
  // The path of a row: the path of its group, then its own part.
  std::vector<std::u16string> paths(count);
  std::vector<int> state(count, 0);  // 0 not done, 1 in progress, 2 done
  auto pathOf = [&](auto&& self, int32_t i) -> const std::u16string& {
    if (state[i] == 2) return paths[i];
    state[i] = 1;
    const int32_t group = target[i];
    std::u16string path;
    if (group >= 0 && group != i && state[group] != 1) path = self(self, group);
    path.append(parts[i]);
    path.push_back(u'|');
    paths[i] = std::move(path);
    state[i] = 2;
    return paths[i];
  };
  for (int32_t i = 0; i < count; ++i) pathOf(pathOf, i);
  parts.clear();
  // The sort key of each row, its path; a group row follows its members.
  // A zero unit ends a text in the comparison of the table sort: the keys
  // go through it.
  CStringW text;
  for (int32_t i = 0; i < count; ++i) {
    std::u16string& key = paths[i];
    if (isGroup[i] != 0) key.append(u"ZZZZ");
    text.AssignChars(key.data(), static_cast<uint32_t>(key.size()));
    rows.GetAt(i)->SetField(kSortKeyField, text);
  }
  StruCampiChiaviSort criteria;
  criteria.SetKey(0, kSortKeyField, true, false);
  rows.Sort(criteria);
  for (int32_t i = 0; i < count; ++i) rows.GetAt(i)->RemoveField(kSortKeyField);
}

void StruTotaliGruppi::SortByIndexPaths(RigaList& rows, const std::vector<int32_t>& target,
                                        const std::vector<uint8_t>& isGroup) {
  const int32_t count = rows.GetCount();
  // Without order texts every part is the row's index in ten digits and a
  // "|": the keys compare part by part as the indexes do, the "ZZZZ" of a
  // group after any part, a key that ends first before the longer one. So
  // each key is its sequence of indexes (a group's ending with the highest
  // value), compared in that order.
  constexpr uint32_t kGroupLast = 0xFFFFFFFFu;
  std::vector<uint32_t> flat;
  std::vector<uint32_t> start(count, 0);
  std::vector<uint32_t> length(count, 0);
  std::vector<int> state(count, 0);  // 0 not done, 1 in progress, 2 done
  auto pathOf = [&](auto&& self, int32_t i) -> void {
    if (state[i] == 2) return;
    state[i] = 1;
    const int32_t group = target[i];
    uint32_t groupStart = 0;
    uint32_t groupLength = 0;
    if (group >= 0 && group != i && state[group] != 1) {
      self(self, group);
      groupStart = start[group];
      groupLength = length[group];
    }
    start[i] = static_cast<uint32_t>(flat.size());
    for (uint32_t k = 0; k < groupLength; ++k) flat.push_back(flat[groupStart + k]);
    flat.push_back(static_cast<uint32_t>(i));
    length[i] = groupLength + 1;
    state[i] = 2;
  };
  for (int32_t i = 0; i < count; ++i) pathOf(pathOf, i);
  std::vector<uint32_t> order(count);
  for (int32_t i = 0; i < count; ++i) order[i] = static_cast<uint32_t>(i);
  auto less = [&](uint32_t a, uint32_t b) {
    const uint32_t* x = flat.data() + start[a];
    const uint32_t* y = flat.data() + start[b];
    const uint32_t n = length[a] < length[b] ? length[a] : length[b];
    for (uint32_t k = 0; k < n; ++k) {
      if (x[k] != y[k]) return x[k] < y[k];
    }
    // One path is the start of the other: the group mark, else the end.
    const uint32_t nextA = length[a] > n ? x[n] : (isGroup[a] != 0 ? kGroupLast : 0);
    const uint32_t nextB = length[b] > n ? y[n] : (isGroup[b] != 0 ? kGroupLast : 0);
    const bool endA = length[a] == n && isGroup[a] == 0;
    const bool endB = length[b] == n && isGroup[b] == 0;
    if (endA != endB) return endA;
    if (endA) return a < b;
    if (nextA != nextB) return nextA < nextB;
    return a < b;
  };
  std::sort(order.begin(), order.end(), less);
  MoveRowsInto(rows, order);
}

void StruTotaliGruppi::MoveRowsInto(RigaList& rows, const std::vector<uint32_t>& order) {
  // The order names every row once (the sorts make it so).
  rows.ReorderRows(order);
}

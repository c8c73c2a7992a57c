// The group totaliser against a plain computation of the same totals on
// generated charts: groups of groups to several levels, empty groups, a
// duplicated group code, Gr naming no group, signed Gr, flags, row styles,
// the group order, and amount columns of several formats with values that
// fit them, values with more decimals than their column keeps (each step
// rounds), exponent forms, texts that are no number and values too long
// for whole cents. Every row must come out the same to the last unit of
// its record: values, their order, and the text style.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../document/test_save_support.h"
#include "accounting/StruTotaliGruppi.h"
#include "foundation/Decimal.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/TableHelpers.h"

using savetest::W;

namespace {

constexpr int kRefGroup = 1010;
constexpr int kRefGr = 1014;
constexpr int kRefFlag = 1019;
constexpr int kRefDescription = 1003;

struct RefSumColumn {
  int column;
  int decimals;
  int rounding;
};

// Two amount columns, one in another currency with its own format, and a
// column of whole units.
const std::vector<RefSumColumn> kRefSumColumns = {
    {1024, 3, 3}, {1025, 2, 1}, {1031, 2, 0}, {1040, 0, 2}};

struct RefRandom {
  uint32_t state;
  uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
};

std::string RefAmount(RefRandom& random) {
  const int pick = random.Below(40);
  const std::string sign = random.Below(3) == 0 ? "-" : "";
  if (pick == 0) return sign + "1.005";                   // more decimals than two
  if (pick == 1) return "abc";                            // no number
  if (pick == 2) return sign + "1E3";                     // an exponent form
  if (pick == 3) return sign + "999999999999999999.99";   // too long for whole cents
  if (pick == 4) return sign + "0.00";
  if (pick == 5) return sign + std::to_string(random.Below(100)) + ".5";
  if (pick == 6) return std::to_string(random.Below(100)) + ".";
  if (pick == 7) return sign + "999999999999999999";     // whole units near the limit
  if (pick < 12) return sign + std::to_string(random.Below(1000));
  return sign + std::to_string(random.Below(100000)) + "." + std::to_string(10 + random.Below(90));
}

// A chart of accounts and groups in a random order: groups G0..Gn under
// each other (no cycles: a group only belongs to a group of a higher
// number), some without members, G3 on two rows, accounts in the groups, a
// few with a Gr naming no group or none.
RigaList MakeRefChart(uint32_t seed, bool signedGr, bool withDescriptionLast) {
  RefRandom random{seed};
  const int groups = 6 + random.Below(10);
  std::vector<Riga> made;
  for (int g = 0; g < groups; ++g) {
    Riga group;
    if (random.Below(4) == 0) group.SetFieldInt(kRefFlag, 4);
    group.SetField(kRefGroup, W("G" + std::to_string(g)));
    if (g + 1 < groups && random.Below(5) != 0) {
      group.SetField(kRefGr, W("G" + std::to_string(g + 1 + random.Below(groups - g - 1))));
    }
    // A stale total, cleared by the run.
    group.SetField(kRefSumColumns[0].column, W("77.7"));
    if (withDescriptionLast) group.SetField(kRefDescription, W("Group"));
    made.push_back(group);
  }
  Riga duplicate;
  duplicate.SetField(kRefGroup, W("G3"));
  duplicate.SetField(kRefGr, W("G" + std::to_string(groups - 1)));
  made.push_back(duplicate);
  const int accounts = 40 + random.Below(80);
  for (int a = 0; a < accounts; ++a) {
    Riga account;
    // Groups 1 and 2 get no accounts: some groups stay empty.
    int g = random.Below(groups);
    if (g == 1 || g == 2) g = 0;
    std::string gr = "G" + std::to_string(g);
    const int odd = random.Below(30);
    if (odd == 0) gr = "NOGROUP";
    if (odd == 1) gr.clear();
    if (signedGr && odd == 2) gr = "-" + gr;
    if (signedGr && odd == 3) gr = "[" + gr + "]";
    if (signedGr && odd == 4) gr = "-[" + gr + "]";
    if (!gr.empty()) account.SetField(kRefGr, W(gr));
    if (random.Below(6) == 0) account.SetFieldInt(kRefFlag, 2);
    for (const RefSumColumn& column : kRefSumColumns) {
      if (random.Below(5) != 0) account.SetField(column.column, W(RefAmount(random)));
    }
    if (withDescriptionLast) account.SetField(kRefDescription, W("Account"));
    made.push_back(account);
  }
  // Rows in a random order, so that members come before and after their
  // groups.
  for (size_t i = made.size(); i > 1; --i) std::swap(made[i - 1], made[static_cast<size_t>(random.Below(static_cast<int>(i)))]);
  RigaList rows;
  for (const Riga& row : made) rows.AppendRow(row, true);
  return rows;
}

struct RefOptions {
  bool signedGr = false;
  bool flags = false;
  bool styles = false;
  bool sort = false;
  bool markLeaves = true;
};

StruTotaliGruppi MakeRefTotaliser(const RefOptions& options) {
  StruTotaliGruppi totals(2, 3);
  for (const RefSumColumn& column : kRefSumColumns) {
    totals.AddSumColumnFormat(column.column, column.decimals, column.rounding);
  }
  totals.groupColumn = kRefGroup;
  totals.grColumn = kRefGr;
  totals.signedGr = options.signedGr;
  totals.flagColumn = options.flags ? kRefFlag : 0;
  totals.setRowStyles = options.styles;
  totals.sortAfter = options.sort;
  totals.markLeaves = options.markLeaves;
  return totals;
}

// The totals worked out plainly: each group's level is one above its
// deepest member's; level after level, each member in row order is added
// into its group's row, the sum read from the row, rounded with the
// column's format and written back (a zero sum removes the field).
void RefTotals(RigaList& rows, const RefOptions& options) {
  const int32_t count = rows.GetCount();
  for (int32_t i = 0; i < count; ++i) {
    Riga& row = *rows.GetAt(i);
    if (row.GetField(kRefGroup).IsEmpty()) continue;
    for (const RefSumColumn& column : kRefSumColumns) row.RemoveField(column.column);
  }
  std::map<std::u16string, int32_t> index;
  for (int32_t i = 0; i < count; ++i) {
    const CStringW code = rows.GetAt(i)->GetField(kRefGroup);
    if (code.HasText()) index.emplace(std::u16string(code.View()), i);
  }
  std::vector<int32_t> group(count, -1);
  std::vector<bool> minus(count, false);
  for (int32_t i = 0; i < count; ++i) {
    CStringW code = rows.GetAt(i)->GetField(kRefGr);
    if (options.signedGr) minus[i] = StripNumberSign(code, 0);
    const auto it = index.find(std::u16string(code.View()));
    if (code.HasText() && it != index.end()) group[i] = it->second;
  }
  std::vector<std::vector<int32_t>> membersOf(count);
  for (int32_t m = 0; m < count; ++m) {
    if (group[m] >= 0) membersOf[group[m]].push_back(m);
  }
  std::vector<int> level(count, -1);
  std::function<int(int32_t)> levelOf = [&](int32_t i) {
    if (level[i] >= 0) return level[i];
    int deepest = 0;
    for (const int32_t m : membersOf[i]) deepest = std::max(deepest, levelOf(m) + 1);
    return level[i] = deepest;
  };
  int levels = 0;
  for (int32_t i = 0; i < count; ++i) levels = std::max(levels, levelOf(i) + 1);
  for (int l = 0; l < levels; ++l) {
    for (int32_t i = 0; i < count; ++i) {
      if (level[i] != l) continue;
      Riga& member = *rows.GetAt(i);
      const bool own = member.GetField(kRefGroup).HasText();
      if (options.styles) member.textStyle = StyleForLevel(own && l == 0 ? 1 : l, levels);
      if (group[i] < 0) continue;
      Riga& total = *rows.GetAt(group[i]);
      for (const RefSumColumn& column : kRefSumColumns) {
        const CStringW value = member.GetField(column.column);
        if (value.IsEmpty()) continue;
        Decimal sum = total.GetField(column.column).ToDecimal();
        if (minus[i]) {
          sum -= value.ToDecimal();
        } else {
          sum += value.ToDecimal();
        }
        if (sum.IsZero()) {
          total.RemoveField(column.column);
        } else {
          CStringW text;
          text.SetDecimal(sum, column.decimals, column.rounding);
          total.SetField(column.column, text);
        }
      }
      if (options.flags) {
        int32_t flag = total.GetFieldInt(kRefFlag) | member.GetFieldInt(kRefFlag);
        if (options.markLeaves && !own) flag |= 1;
        total.SetFieldInt(kRefFlag, flag);
      }
    }
  }
  if (!options.sort) return;
  // Group order, a depth-first walk: the rows without a group in list
  // order, each group's members (in list order) before the group itself.
  std::vector<int32_t> order;
  std::function<void(int32_t)> walk = [&](int32_t i) {
    for (const int32_t m : membersOf[i]) walk(m);
    order.push_back(i);
  };
  for (int32_t i = 0; i < count; ++i) {
    if (group[i] < 0) walk(i);
  }
  RigaList sorted;
  for (const int32_t i : order) sorted.AppendRow(*rows.GetAt(i), false);
  rows.RemoveAll();
  rows.AppendRows(sorted, false);
}

// Each row as its id, text style and the units of its record.
std::vector<std::u16string> RefDump(const RigaList& rows) {
  std::vector<std::u16string> dump;
  for (const auto& row : rows) {
    std::u16string line = u"#" + std::u16string(W(std::to_string(row->rowId)).View()) + u" style " +
                          std::u16string(W(std::to_string(row->textStyle)).View()) + u" ";
    line.append(row->values.View());
    dump.push_back(line);
  }
  return dump;
}

TEST(StruTotaliGruppiReference, GeneratedChartsMatchThePlainComputation) {
  const std::vector<RefOptions> variants = {
      {},
      {true, true, true, false, true},
      {false, true, false, true, false},
      {true, false, true, true, true},
  };
  int checked = 0;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    for (const RefOptions& options : variants) {
      const bool descriptionLast = seed % 2 == 0;
      RigaList rows = MakeRefChart(seed, options.signedGr, descriptionLast);
      RigaList expected = MakeRefChart(seed, options.signedGr, descriptionLast);
      MakeRefTotaliser(options).Recalculate(rows, nullptr);
      RefTotals(expected, options);
      ASSERT_EQ(RefDump(rows), RefDump(expected)) << "seed " << seed << " signed " << options.signedGr
                                                  << " flags " << options.flags << " sort " << options.sort;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 160);
}

// The group order as key texts: a row's key is its group's key path, then
// its own part (its order text, else its index in ten digits) and "|", a
// group row's key ending in "ZZZZ"; the rows in the order of their keys,
// rows of equal keys in list order.
RigaList RefSortByKeyTexts(const RigaList& rows, bool signedGr) {
  constexpr int kOrderText = 202;
  const int32_t count = rows.GetCount();
  std::map<std::u16string, int32_t> index;
  for (int32_t i = 0; i < count; ++i) {
    const CStringW code = rows.GetAt(i)->GetField(kRefGroup);
    if (code.HasText()) index.emplace(std::u16string(code.View()), i);
  }
  std::vector<std::u16string> keys(count);
  std::function<std::u16string(int32_t)> pathOf = [&](int32_t i) {
    CStringW code = rows.GetAt(i)->GetField(kRefGr);
    if (signedGr) StripNumberSign(code, 0);
    const auto it = code.HasText() ? index.find(std::u16string(code.View())) : index.end();
    std::u16string path = it != index.end() ? pathOf(it->second) : std::u16string();
    const CStringW text = rows.GetAt(i)->GetField(kOrderText);
    char digits[16];
    std::snprintf(digits, sizeof digits, "%010d", i);
    path += text.HasText() ? std::u16string(text.View()) : std::u16string(W(digits).View());
    return path + u"|";
  };
  for (int32_t i = 0; i < count; ++i) {
    keys[i] = pathOf(i);
    if (rows.GetAt(i)->GetField(kRefGroup).HasText()) keys[i] += u"ZZZZ";
  }
  std::vector<int32_t> order(count);
  for (int32_t i = 0; i < count; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&keys](int32_t a, int32_t b) { return keys[a] < keys[b]; });
  RigaList sorted;
  for (const int32_t i : order) sorted.AppendRow(*rows.GetAt(i), false);
  return sorted;
}

// The group order with order texts (RefSortByKeyTexts): texts that sort
// before and after the digits, "ZZZZ" and beyond it, texts holding "|",
// texts equal to another row's index part.
TEST(StruTotaliGruppiReference, OrderTextsSortRowsByTheirKeyTexts) {
  constexpr int kOrderText = 202;
  const char* const kTexts[] = {"1", "10", "2", "a", "Z", "ZZZZ", "ZZZZa", "0000000003", "x|y", "3|", "~", "G", "-"};
  int checked = 0;
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    for (const bool signedGr : {false, true}) {
      RigaList rows = MakeRefChart(seed, signedGr, seed % 2 == 0);
      RefRandom random{seed * 7919u};
      const int textEvery = 2 + static_cast<int>(seed % 4);
      for (const auto& row : rows) {
        if (random.Below(textEvery) == 0) row->SetField(kOrderText, W(kTexts[random.Below(13)]));
      }
      RigaList expected(rows);
      RefOptions options;
      options.signedGr = signedGr;
      RefTotals(expected, options);
      options.sort = true;
      MakeRefTotaliser(options).Recalculate(rows, nullptr);

      const RigaList sorted = RefSortByKeyTexts(expected, signedGr);
      ASSERT_EQ(RefDump(rows), RefDump(sorted)) << "seed " << seed << " signed " << signedGr;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 60);
}

// A large chart (thousands of rows, a deep tree of groups, amounts of
// every kind, order texts) read on several threads: the same rows to the
// unit as the plain computation, whatever the number of threads.
TEST(StruTotaliGruppiReference, SeveralThreadsGiveTheSameRows) {
  constexpr int kOrderText = 202;
  RefRandom random{2024};
  constexpr int kGroups = 120;
  std::vector<Riga> made;
  for (int g = 0; g < kGroups; ++g) {
    Riga group;
    group.SetField(kRefGroup, W("G" + std::to_string(g)));
    if (g + 1 < kGroups && random.Below(8) != 0) {
      group.SetField(kRefGr, W("G" + std::to_string(g + 1 + random.Below(std::min(6, kGroups - g - 1)))));
    }
    if (random.Below(3) == 0) group.SetField(kOrderText, W(std::to_string(random.Below(50))));
    if (random.Below(4) == 0) group.SetFieldInt(kRefFlag, 4);
    made.push_back(group);
  }
  for (int a = 0; a < 6000; ++a) {
    Riga account;
    std::string gr = "G" + std::to_string(random.Below(kGroups / 2));
    const int odd = random.Below(40);
    if (odd == 0) gr = "NOGROUP";
    if (odd == 1) gr = "-" + gr;
    if (odd == 2) gr = "[" + gr + "]";
    if (odd != 3) account.SetField(kRefGr, W(gr));
    for (const RefSumColumn& column : kRefSumColumns) {
      if (random.Below(4) != 0) account.SetField(column.column, W(RefAmount(random)));
    }
    if (random.Below(5) == 0) account.SetFieldInt(kRefFlag, 2);
    if (random.Below(7) == 0) account.SetField(kOrderText, W(random.Below(2) == 0 ? "a" : "0000000100"));
    made.push_back(account);
  }
  // Members before and after their groups, in runs of the same group.
  for (size_t i = made.size(); i > 1; --i) {
    if (random.Below(3) == 0) std::swap(made[i - 1], made[static_cast<size_t>(random.Below(static_cast<int>(i)))]);
  }
  RigaList chart;
  for (const Riga& row : made) chart.AppendRow(row, true);

  RefOptions options{true, true, true, true, true};
  RigaList expected(chart);
  RefOptions plain = options;
  plain.sort = false;
  RefTotals(expected, plain);
  const std::vector<std::u16string> wanted = RefDump(RefSortByKeyTexts(expected, true));
  for (const int threads : {1, 3, 8}) {
    RigaList rows(chart);
    StruTotaliGruppi totals = MakeRefTotaliser(options);
    totals.threads = threads;
    totals.Recalculate(rows, nullptr);
    ASSERT_EQ(RefDump(rows), wanted) << threads << " threads";
  }
}

// The group totals of a few hand-made rows, to the unit: a value with more
// decimals than the column keeps is rounded at every step (1.005 + 1.005
// with two decimals commercially: 1.01, then 2.02, not 2.01), whole cents
// add exactly, and a text that is no number leaves the sum empty so that
// the next member starts it again.
TEST(StruTotaliGruppiReference, RoundingAtEveryStepAndTextsThatAreNoNumber) {
  RigaList rows;
  auto add = [&rows](const char* group, const char* gr, const char* amount) {
    Riga row;
    if (*group != '\0') row.SetField(kRefGroup, W(group));
    if (*gr != '\0') row.SetField(kRefGr, W(gr));
    if (*amount != '\0') row.SetField(1025, W(amount));
    rows.AppendRow(row, true);
  };
  add("", "R", "1.005");
  add("", "R", "1.005");
  add("R", "", "");
  add("", "C", "10.25");
  add("", "C", "-0.25");
  add("C", "", "");
  add("", "N", "5.00");
  add("", "N", "abc");
  add("", "N", "2.50");
  add("N", "", "");
  StruTotaliGruppi totals(2, 3);
  totals.AddSumColumnFormat(1025, 2, 3);
  totals.groupColumn = kRefGroup;
  totals.grColumn = kRefGr;
  totals.Recalculate(rows, nullptr);
  EXPECT_EQ(savetest::Utf8(rows.GetAt(2)->GetField(1025)), "2.02");
  EXPECT_EQ(savetest::Utf8(rows.GetAt(5)->GetField(1025)), "10.00");
  EXPECT_EQ(savetest::Utf8(rows.GetAt(9)->GetField(1025)), "2.50");
}

}  // namespace

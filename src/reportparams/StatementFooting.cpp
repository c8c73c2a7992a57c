/*
 * Recomputes the totals, running balances and percentages of accounting reports and lists each
 * place where a printed figure disagrees. The figures come either from the rendered node tree,
 * read cell by cell, or from table rows; both become FootingLine records, so the same total and
 * percentage checks serve both. The Check functions only collect findings. The Assert wrappers
 * print them to stderr and abort when QUILLO_TEST_BUILD is defined, and otherwise do nothing. An
 * amount that cannot be read is kept as unknown, which ends the comparison it belongs to instead
 * of counting as zero.
 */
#include "reportparams/StatementFooting.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <unordered_map>

#include "foundation/CStringW.h"
#include "foundation/DateUtil.h"
#include "foundation/Decimal.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/TableHelpers.h"
#include "report/INode.h"

namespace {

// A counter and not a flag, so that ScopedFootingFaultExpected objects can nest. It is one for the
// whole process: while it is above zero the Assert wrappers return without checking, on other
// threads too.
std::atomic<int> g_faultExpected{0};

// A row read from the tree: per amount column the amount, or nothing when
// the cell holds none.
using PrintedRow = FootingLine;

bool HasClass(const Report::INode& node, std::u16string_view name) {
  for (const std::u16string* each : node.GetClasses())
    if (each != nullptr && *each == name) return true;
  return false;
}

// Takes the digits of the first class that starts with "level" and has something after it:
// "level12" gives 12. If that rest is not all digits the result is 0, without a look at later
// classes. CheckTable treats 0 as a row outside the tree, such as a title or blank row.
int LevelOf(const Report::INode& row) {
  for (const std::u16string* each : row.GetClasses()) {
    if (each == nullptr || each->size() <= 5 || each->compare(0, 5, u"level") != 0) continue;
    int level = 0;
    for (size_t i = 5; i < each->size(); ++i) {
      const char16_t c = (*each)[i];
      if (c < u'0' || c > u'9') return 0;
      level = level * 10 + (c - u'0');
    }
    return level;
  }
  return 0;
}

PrintedRow ReadRow(const Report::INode& row, const PercentBases& bases) {
  PrintedRow printed;
  // The node name ties the row to everything else: the skipped set, the percentage bases and the
  // text of a finding all use it.
  if (const std::u16string* node = row.GetAttribute(u"data-test-node")) printed.node = *node;
  printed.level = LevelOf(row);
  // Only a group that prints after its members counts as a total, because CheckTable looks for
  // members above the row. A group with "childs-after-total" has them below.
  printed.total = HasClass(row, u"group") && HasClass(row, u"has-childs") && !HasClass(row, u"childs-after-total");
  const auto base = bases.find(printed.node);
  if (base != bases.end()) printed.percentOf = base->second;
  for (const Report::INode* cell : row.GetChildren()) {
    if (cell == nullptr || cell->GetTagName() != u"td") continue;
    // A percentage is the share of the amount just before it.
    if (HasClass(*cell, u"percentage") && !printed.amounts.empty()) {
      // Keeps percentages at the same index as their amounts. With three amounts read and a
      // percentage only after the third, the list becomes nothing, nothing, text. A missing entry
      // means no percentage cell, which differs from an empty text.
      printed.percentages.resize(printed.amounts.size());
      // A cell classed "zero" may show some zero text, so it is stored as an empty string, which
      // ReadPercentage takes as an empty percentage.
      printed.percentages.back() = HasClass(*cell, u"zero") ? std::u16string() : cell->GetText();
      continue;
    }
    if (!HasClass(*cell, u"amount")) continue;
    // The attribute holds the plain number, whereas the cell's text has locale separators that
    // would first have to be undone.
    if (const std::u16string* number = cell->GetAttribute(u"x:num")) {
      printed.amounts.emplace_back(Decimal::FromText(CStringW(number->c_str())));
    } else if (HasClass(*cell, u"zero")) {
      printed.amounts.emplace_back(Decimal());
    } else {
      // The unreadable amount still takes its place in the list. Without it the later columns
      // would move one to the left and be compared with the wrong column of the total.
      printed.amounts.emplace_back(std::nullopt);
    }
  }
  return printed;
}

std::u16string TextOf(const Decimal& amount) {
  const CStringW text = amount.ToText(true);
  return text.IsEmpty() ? std::u16string(u"no number") : std::u16string(text.View());
}

// For each total, walks up the rows, gathers its direct members and compares their sum column by
// column. With levels 3, 3, 2, 3, 2, 1, where the 2s and the 1 are totals, the last row adds up
// the two rows of level 2, and the second level 2 row adds up only the one line between it and the
// first.
void CheckTable(const std::vector<PrintedRow>& rows, const std::set<std::u16string>& skipped,
                std::vector<FootingFinding>& findings) {
  for (size_t i = 0; i < rows.size(); ++i) {
    const PrintedRow& total = rows[i];
    if (!total.total || total.level <= 0 || skipped.count(total.node)) continue;
    std::vector<const PrintedRow*> members;
    // Tests before it decrements, so the unsigned index stops after row 0 instead of wrapping
    // round.
    for (size_t j = i; j-- > 0;) {
      if (rows[j].level <= 0) continue;  // a title or blank row
      // A row of the same or a higher rank closes the block of members. The test stands before the
      // one on skipped rows, so a skipped row of such a level still ends the walk.
      if (rows[j].level <= total.level) break;
      // A profit row placed among the lines adds up other tables' results.
      if (skipped.count(rows[j].node)) continue;
      // Deeper rows are passed over because their amounts are already contained in the subtotals
      // one level below this total; adding them too would count them twice.
      if (rows[j].level == total.level + 1) members.push_back(&rows[j]);
    }
    // A total with no member above it has nothing to be compared with, so it gives no finding.
    if (members.empty()) continue;
    for (size_t column = 0; column < total.amounts.size(); ++column) {
      if (!total.amounts[column]) continue;
      Decimal sum;
      bool known = true;
      for (const PrintedRow* member : members) {
        // One unknown member makes the whole column unknown, since a partial sum would be reported
        // as a difference that may not exist.
        if (column >= member->amounts.size() || !member->amounts[column]) {
          known = false;
          break;
        }
        // A line typed with more decimals than its total prints: the
        // total rounds, the column is not checked.
        if (column < total.decimals.size() && column < member->decimals.size() && total.decimals[column] >= 0 &&
            member->decimals[column] > total.decimals[column]) {
          known = false;
          break;
        }
        // A member with a negative sign is taken off its total: lines of 100 and 30, the second
        // with sign -1, must give 70.
        if (member->sign < 0) {
          sum -= *member->amounts[column];
        } else {
          sum += *member->amounts[column];
        }
      }
      if (!known || sum == *total.amounts[column]) continue;
      // The column is counted from 0 here; PrintFindings adds 1 for the reader.
      findings.push_back({total.node, static_cast<int>(column), TextOf(*total.amounts[column]), TextOf(sum), {}});
    }
  }
}

// A printed percentage read: nothing (an empty cell), "****" (1000 or more)
// or a number with the decimals it shows; the decimal mark is any one
// character between digits and a "%" may follow.
struct PrintedPercentage {
  // kUnread is the starting value, so each early return in ReadPercentage leaves it in place, and
  // CheckPercentages passes such a text over without a finding.
  enum class Kind { kEmpty, kOverflow, kNumber, kUnread };
  Kind kind = Kind::kUnread;
  Decimal value;
  int decimals = 0;
};

bool IsFootingDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Turns the text into a plain number with a point: "-12,5%" becomes "-12.5" with 1 decimal. Since
// any single character is taken as the decimal mark, a figure with thousands separators such as
// "1.234,5" stops at the second mark and stays unread instead of being misread.
PrintedPercentage ReadPercentage(std::u16string_view text) {
  using Kind = PrintedPercentage::Kind;
  PrintedPercentage read;
  if (!text.empty() && text.back() == u'%') text.remove_suffix(1);
  if (text.empty()) {
    read.kind = Kind::kEmpty;
    return read;
  }
  if (text == u"****") {
    read.kind = Kind::kOverflow;
    return read;
  }
  std::u16string plain;
  size_t i = 0;
  if (text[0] == u'-') {
    plain += u'-';
    i = 1;
  }
  size_t whole = 0;
  for (; i < text.size() && IsFootingDigit(text[i]); ++i, ++whole) plain += text[i];
  // At least one digit must stand before the mark, so "-" alone or ",5" stays unread, as does a
  // figure of more than 20 whole digits.
  if (whole == 0 || whole > 20) return read;
  if (i < text.size()) {
    plain += u'.';
    ++i;
    for (; i < text.size() && IsFootingDigit(text[i]); ++i, ++read.decimals) plain += text[i];
    if (i != text.size() || read.decimals == 0 || read.decimals > 10) return read;
  }
  read.kind = Kind::kNumber;
  read.value = Decimal::FromText(CStringW(plain.c_str()));
  return read;
}

// The integer part of a value, cut towards zero, is at least 1000.
bool ShareReachesThousand(const Decimal& value) {
  // The comparison keeps the sign: a share of 1000 or more reaches it, while -1500 does not and is
  // compared as an ordinary number.
  return !DecimalLess(value, Decimal::FromInt(1000));
}

// Each line's percentages: its amount over its base's, as printed.
void CheckPercentages(const std::vector<PrintedRow>& rows, std::vector<FootingFinding>& findings) {
  using Kind = PrintedPercentage::Kind;
  // The first row of each test node.
  std::unordered_map<std::u16string, const PrintedRow*> byNode;
  for (const PrintedRow& row : rows)
    if (!row.node.empty()) byNode.emplace(row.node, &row);
  for (const PrintedRow& line : rows) {
    if (line.percentages.empty()) continue;
    // A row the statement names no base for is not checked.
    if (line.percentOf.node.empty()) continue;
    const auto found = byNode.find(line.percentOf.node);
    const PrintedRow* base = found == byNode.end() ? nullptr : found->second;
    for (size_t column = 0; column < line.percentages.size(); ++column) {
      if (!line.percentages[column]) continue;
      const std::u16string& text = *line.percentages[column];
      const PrintedPercentage printed = ReadPercentage(text);
      if (printed.kind == Kind::kUnread) continue;
      const std::u16string shown = text.empty() ? std::u16string(u"nothing") : text;
      // The statement names a base, but no row of this table carries that name. Only an empty
      // percentage agrees with that; a printed figure is reported.
      if (base == nullptr) {
        if (printed.kind == Kind::kEmpty) continue;
        findings.push_back({line.node, static_cast<int>(column), shown, u"no printed total", line.percentOf.node});
        continue;
      }
      if (column >= line.amounts.size() || column >= base->amounts.size() || !line.amounts[column] ||
          !base->amounts[column])
        continue;
      const Decimal& amount = *line.amounts[column];
      const Decimal& of = *base->amounts[column];
      std::u16string expected;
      bool agrees = false;
      // Nothing can be divided by a zero base, so the percentage has to be empty, apart from the
      // case of hundredWithoutBase below.
      if (of.IsZero()) {
        expected = u"nothing";
        agrees = printed.kind == Kind::kEmpty;
        // A result row whose base prints nothing is the whole, by its sign.
        if (line.percentOf.hundredWithoutBase && !amount.IsZero()) {
          // With a base of zero, an amount of -50 must print -100 and an amount of 50 must print
          // 100.
          Decimal hundred = Decimal::FromInt(amount.Sign() < 0 ? -100 : 100);
          expected = TextOf(hundred);
          agrees = printed.kind == Kind::kNumber && printed.value == hundred;
        }
      } else {
        Decimal share = amount;
        // Multiplies before dividing: 25 over a base of 200 is 2500 / 200, a share of 12.5.
        share.Multiply(Decimal::FromInt(100));
        share = DecimalQuotient(share, of);
        // The share is rounded to as many decimals as the print shows, so 1 over 3 agrees with
        // both "33,3" and "33,33". When no number is printed, 1 decimal decides whether the share
        // is small enough to print nothing: 0.04 rounds to 0.0 and may be empty.
        const int decimals = printed.kind == Kind::kNumber ? printed.decimals : 1;
        Decimal rounded = share.Rescaled(decimals, RoundCommercialV4);
        // Tests the share before rounding. 999.96 is still below 1000, so with 1 decimal the
        // expected print is the number 1000.0 and not "****".
        if (ShareReachesThousand(share)) {
          expected = u"****";
          // A figure as wide is as true.
          agrees = printed.kind == Kind::kOverflow || (printed.kind == Kind::kNumber && printed.value == rounded);
        } else if (rounded.IsZero()) {
          // A share that rounds to zero must leave the cell empty; a printed zero counts as a
          // difference.
          expected = u"nothing";
          agrees = printed.kind == Kind::kEmpty;
        } else {
          expected = TextOf(rounded);
          agrees = printed.kind == Kind::kNumber && printed.value == rounded;
        }
      }
      if (!agrees) findings.push_back({line.node, static_cast<int>(column), shown, expected, line.percentOf.node});
    }
  }
}

// Goes down the tree until it meets a table, and does not look for further tables inside it. Each
// table is checked on its own, so members, totals and percentage bases are found only within the
// same table.
void Walk(const Report::INode& node, const std::set<std::u16string>& skipped, const PercentBases& bases,
          std::vector<FootingFinding>& findings) {
  if (node.GetTagName() == u"table") {
    std::vector<PrintedRow> rows;
    for (const Report::INode* child : node.GetChildren()) {
      if (child == nullptr) continue;
      if (child->GetTagName() == u"tr") {
        rows.push_back(ReadRow(*child, bases));
      } else {
        // Row groups (header, body) hold their rows one level down.
        for (const Report::INode* row : child->GetChildren())
          if (row != nullptr && row->GetTagName() == u"tr") rows.push_back(ReadRow(*row, bases));
      }
    }
    // Runs after all rows are gathered, because members may lie in a different row group from
    // their total and a percentage base may come after the line that refers to it.
    CheckTable(rows, skipped, findings);
    CheckPercentages(rows, findings);
    return;
  }
  for (const Report::INode* child : node.GetChildren())
    if (child != nullptr) Walk(*child, skipped, bases, findings);
}

// Each row that prints a running balance: the balance carried from the row
// before, with its own movement.
void CheckCarried(const std::vector<FootingLine>& lines, std::vector<FootingFinding>& findings) {
  // The balance carried to the next row; unknown after an amount that is
  // no number, until a row starts it again.
  Decimal running;
  // Starts as known with a balance of zero, so a list that opens with a movement and has no start
  // row is checked from its first line.
  bool known = true;
  for (const FootingLine& line : lines) {
    using Carried = FootingLine::Carried;
    if (line.carried == Carried::kNone) continue;
    if (line.carried == Carried::kStart) {
      // The opening balance is taken as printed, as there is nothing before it to compare it with.
      // If it cannot be read, the following balances stay unchecked.
      known = line.balance.has_value();
      if (known) running = *line.balance;
      continue;
    }
    if (line.carried == Carried::kRestart || line.carried == Carried::kFirstMovement) {
      // Both kinds drop what was carried. If the row prints a balance, it is then checked as zero
      // plus its own debit less its own credit.
      running = Decimal();
      known = true;
      // A total that prints no balance of its own only restarts it.
      if (line.carried == Carried::kRestart && !line.balance) continue;
    }
    // An end row repeats the last balance; its debit and credit are not applied, so they may be
    // missing or hold column totals.
    const bool moves = line.carried != Carried::kEnd;
    if (!known || !line.balance || (moves && (!line.debit || !line.credit))) {
      // The balance stays unknown for the rows that follow as well, since each one builds on the
      // row before.
      known = false;
      continue;
    }
    // Carried 100 with a debit of 50 and a credit of 20 must print 130.
    Decimal expected = running;
    if (moves) {
      expected += *line.debit;
      expected -= *line.credit;
    }
    // Rounds to the decimals the balance itself shows; a negative count leaves the expected value
    // unrounded.
    if (line.balanceDecimals >= 0) expected.Rescale(line.balanceDecimals, RoundCommercial);
    if (!(expected == *line.balance)) {
      findings.push_back({line.node + u" (carried balance)", line.balanceColumn, TextOf(*line.balance),
                          TextOf(expected), {}});
    }
    if (line.carried == Carried::kMovement || line.carried == Carried::kFirstMovement) {
      // Goes on from the printed balance, not from the expected one. A single wrong row then gives
      // one finding instead of one for each row after it, and rounding differences do not pile up.
      running = *line.balance;
    } else {
      // After a total or an end row the next movement starts from zero.
      running = Decimal();
    }
  }
}

void PrintFindings(const std::vector<FootingFinding>& findings) {
  for (const FootingFinding& f : findings) {
    // A negative column marks a finding of CheckAccountsReport about one account, whose texts are
    // counts and not amounts. It has to be sorted out first, since its empty base would otherwise
    // send it to the last message.
    if (f.column < 0) {
      std::fprintf(stderr, "A report does not show an account in exactly one line: %s, %s, %s\n",
                   CStringW(f.total.c_str()).ToStdUtf8().c_str(), CStringW(f.printed.c_str()).ToStdUtf8().c_str(),
                   CStringW(f.lines.c_str()).ToStdUtf8().c_str());
      continue;
    }
    if (!f.base.empty()) {
      std::fprintf(stderr,
                   "A statement's percentage is not the share of its total: %s, percentage of amount column %d, "
                   "prints %s, its amount over %s gives %s\n",
                   CStringW(f.total.c_str()).ToStdUtf8().c_str(), f.column + 1,
                   CStringW(f.printed.c_str()).ToStdUtf8().c_str(), CStringW(f.base.c_str()).ToStdUtf8().c_str(),
                   CStringW(f.lines.c_str()).ToStdUtf8().c_str());
      continue;
    }
    std::fprintf(stderr, "A statement does not foot: %s, amount column %d, prints %s, its lines add up to %s\n",
                 CStringW(f.total.c_str()).ToStdUtf8().c_str(), f.column + 1,
                 CStringW(f.printed.c_str()).ToStdUtf8().c_str(), CStringW(f.lines.c_str()).ToStdUtf8().c_str());
  }
}

}  // namespace

// Reads a table field, which uses a point as decimal mark: an empty field is zero, "-12.50" is a
// number, while "1,5", "-" and "1.2.3" give nothing. Callers rely on the difference between zero
// and nothing, because only nothing stops a comparison.
std::optional<Decimal> FootingAmount(std::u16string_view text) {
  if (text.empty()) return Decimal();
  size_t i = text[0] == u'-' ? 1 : 0;
  size_t digits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= u'0' && c <= u'9') {
      ++digits;
    } else if (c == u'.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  // Beyond 34 digits a Decimal holds no exact value.
  if (digits == 0 || digits > 34) return std::nullopt;
  return Decimal::FromText(CStringW(std::u16string(text).c_str()));
}

// Counts trailing zeros too: "12.50" gives 2 and "12" gives 0. An empty text also gives 0, so
// callers that must tell an empty field apart test for it themselves.
int FootingDecimals(std::u16string_view text) {
  const size_t point = text.find(u'.');
  return point == std::u16string_view::npos ? 0 : static_cast<int>(text.size() - point - 1);
}

// Makes one FootingLine per table row in two passes: first the parent of each group, then the
// lines, whose levels need the parents to be complete. A group without a parent is level 1, a
// group inside it level 2, and an account of that inner group level 3. Rows must be in printed
// order, with totals after their members.
std::vector<FootingLine> FootingLinesOfGroupedTable(const RigaList& rows, const GroupedTableColumns& columns) {
  const auto grOf = [&columns](const Riga& row, bool& negative) {
    CStringW gr = row.GetField(columns.gr);
    // With signedGr the sign is taken off the Gr, so that the rest can be looked up as a group,
    // and comes back as line.sign, by which CheckTable adds or subtracts the line.
    negative = columns.signedGr && StripNumberSign(gr, 0);
    return std::u16string(gr.View());
  };
  std::unordered_map<std::u16string, std::u16string> parentOf;
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    const Riga& row = *rows.GetAt(i);
    const std::u16string_view key = row.GetFieldView(columns.group);
    bool negative = false;
    // If a Group occurs twice, emplace keeps the parent given by its first row.
    if (!key.empty()) parentOf.emplace(std::u16string(key), grOf(row, negative));
  }
  std::unordered_map<std::u16string, int> levels;
  const std::function<int(const std::u16string&, int)> levelOf = [&](const std::u16string& key, int depth) {
    const auto known = levels.find(key);
    if (known != levels.end()) return known->second;
    const auto parent = parentOf.find(key);
    // Level 1 holds for a group whose Gr is empty or is not a Group of this table; an empty key is
    // never entered in parentOf.
    int level = 1;
    // A loop of groups (which the totals report) stops at a depth of 100.
    if (depth < 100 && parent != parentOf.end() && parentOf.count(parent->second) != 0)
      level = levelOf(parent->second, depth + 1) + 1;
    levels[key] = level;
    return level;
  };
  std::vector<FootingLine> lines;
  lines.reserve(static_cast<size_t>(rows.GetCount()));
  // Where the balance runs within a group: the Gr of the row that carried
  // it last (none after a total).
  std::optional<std::u16string> runningGroup;
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    const Riga& row = *rows.GetAt(i);
    FootingLine line;
    const std::u16string key(row.GetFieldView(columns.group));
    bool negative = false;
    const std::u16string parent = grOf(row, negative);
    line.sign = negative ? -1 : 1;
    if (!key.empty()) {
      line.node = columns.statement + u" total " + key;
      line.total = true;
      line.level = levelOf(key, 0);
    } else {
      CStringW number;
      number.SetInt(i + 1, false);
      line.node = columns.statement + u" row " + std::u16string(number.View()) + u" (" +
                  std::u16string(row.GetFieldView(columns.description)) + u")";
      // One level below its group makes the line a direct member of that group's total in
      // CheckTable.
      if (!parent.empty() && parentOf.count(parent) != 0) line.level = levelOf(parent, 0) + 1;
    }
    for (const int column : columns.sums) {
      line.amounts.push_back(FootingAmount(row.GetFieldView(column)));
      const std::u16string_view text = row.GetFieldView(column);
      // -1 marks an empty field. For an empty total it turns off the comparison of decimals in
      // CheckTable, so the members' sum is still checked against zero even if a member shows
      // decimals.
      line.decimals.push_back(text.empty() ? -1 : FootingDecimals(text));
    }
    // Tells whether the row moves the balance. A table may name separate columns for this; a
    // stepDebit of 0 means the debit and credit columns decide.
    const bool steps = columns.stepDebit != 0 ? row.HasAnyField(columns.stepDebit, columns.stepCredit)
                                              : row.HasAnyField(columns.debit, columns.credit);
    if (columns.balance != 0 && (line.level > 0 || columns.balanceWithinGroup) && (line.total || steps)) {
      line.carried = line.total ? FootingLine::Carried::kRestart : FootingLine::Carried::kMovement;
      if (columns.balanceWithinGroup) {
        if (line.total) {
          runningGroup.reset();
        } else {
          // A change of Gr without a total in between restarts the balance. At the top of the
          // table and after a total runningGroup is empty, and a plain movement is enough because
          // CheckCarried is already at zero there.
          if (runningGroup && *runningGroup != parent) line.carried = FootingLine::Carried::kFirstMovement;
          runningGroup = parent;
        }
      }
      line.debit = FootingAmount(row.GetFieldView(columns.debit));
      line.credit = FootingAmount(row.GetFieldView(columns.credit));
      line.balance = FootingAmount(row.GetFieldView(columns.balance));
      // Only a total can get here without a movement. Clearing its balance makes CheckCarried
      // restart the balance without comparing anything.
      if (!steps) line.balance.reset();
      line.balanceDecimals = FootingDecimals(row.GetFieldView(columns.balance));
      // The balance is numbered as the column after the last summed one, so its findings cannot be
      // confused with those of the sums.
      line.balanceColumn = static_cast<int>(columns.sums.size());
      // A debit or credit typed with more decimals than the balance prints
      // leaves the balance unknown (the table rounds it its own way).
      if (!row.GetFieldView(columns.balance).empty() &&
          (FootingDecimals(row.GetFieldView(columns.debit)) > line.balanceDecimals ||
           FootingDecimals(row.GetFieldView(columns.credit)) > line.balanceDecimals)) {
        // One missing side is enough for CheckCarried to treat the balance as unknown until a
        // later row starts it again.
        line.debit.reset();
      }
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<FootingFinding> CheckFootingLines(const std::vector<FootingLine>& lines,
                                              const std::set<std::u16string>& skipped) {
  std::vector<FootingFinding> findings;
  CheckTable(lines, skipped, findings);
  CheckCarried(lines, findings);
  CheckPercentages(lines, findings);
  return findings;
}

void AssertLinesFootInTestBuild(const std::vector<FootingLine>& lines, const std::set<std::u16string>& skipped) {
#if defined(QUILLO_TEST_BUILD)
  if (g_faultExpected.load() > 0) return;
  const std::vector<FootingFinding> findings = CheckFootingLines(lines, skipped);
  if (findings.empty()) return;
  PrintFindings(findings);
  std::abort();
#else
  (void)lines;
  (void)skipped;
#endif
}

// Checks the card once for each entry of columns, each time with a fresh list of lines. The
// "Totals" row is level 1 and all others level 2, so its debit and credit must equal the sum of
// the rows above it, opening rows included, and its balance must equal the last one carried.
void AssertCardFootsInTestBuild(const std::u16string& account, const RigaList& rows,
                                const std::vector<CardColumns>& columns, int kindColumn) {
#if defined(QUILLO_TEST_BUILD)
  const std::u16string name = u"account card " + account;
  for (const CardColumns& c : columns) {
    std::vector<FootingLine> lines;
    lines.reserve(static_cast<size_t>(rows.GetCount()));
    for (int32_t i = 0; i < rows.GetCount(); ++i) {
      const Riga& row = *rows.GetAt(i);
      const bool special = row.attribute3 == 2;
      const bool totalsRow = special && row.GetFieldView(kindColumn) == u"Totals";
      FootingLine line;
      CStringW number;
      number.SetInt(i + 1, true);
      line.node = name + (totalsRow ? std::u16string(u" totals") : u" row " + std::u16string(number.View()));
      line.level = totalsRow ? 1 : 2;
      line.total = totalsRow;
      line.debit = FootingAmount(row.GetFieldView(c.debit));
      // A credit column of 0 means that the debit column holds signed movements; a credit of zero
      // then lets CheckCarried add them as they are.
      line.credit = c.credit != 0 ? FootingAmount(row.GetFieldView(c.credit)) : std::optional<Decimal>(Decimal());
      line.balance = FootingAmount(row.GetFieldView(c.balance));
      line.balanceDecimals = FootingDecimals(row.GetFieldView(c.balance));
      // The signed movements of a second currency have no total.
      if (c.credit != 0) line.amounts = {line.debit, line.credit};
      // Debit and credit are columns 0 and 1 of the amounts, so the balance is numbered 2.
      line.balanceColumn = 2;
      line.carried = totalsRow ? FootingLine::Carried::kEnd
                     : special ? FootingLine::Carried::kStart
                               : FootingLine::Carried::kMovement;
      lines.push_back(std::move(line));
    }
    AssertLinesFootInTestBuild(lines, {});
  }
#else
  (void)account;
  (void)rows;
  (void)columns;
  (void)kindColumn;
#endif
}

// In the tree only totals and percentages are compared. ReadRow fills in neither balances nor
// decimals, so carried balances and the exception for finer decimals apply only to lines made from
// tables.
std::vector<FootingFinding> CheckStatementFooting(const Report::INode& document,
                                                  const std::set<std::u16string>& skipped,
                                                  const PercentBases& bases) {
  std::vector<FootingFinding> findings;
  Walk(document, skipped, bases, findings);
  return findings;
}

void AssertFootsInTestBuild(const Report::INode& document, const std::set<std::u16string>& skipped,
                            const PercentBases& bases) {
#if defined(QUILLO_TEST_BUILD)
  if (g_faultExpected.load() > 0) return;
  const std::vector<FootingFinding> findings = CheckStatementFooting(document, skipped, bases);
  if (findings.empty()) return;
  PrintFindings(findings);
  std::abort();
#else
  (void)document;
  (void)skipped;
  (void)bases;
#endif
}

// Makes two checks. Each account of the book that has an amount must be found in exactly one place
// of the printed report, and each printed group whose members are complete must equal their sum.
std::vector<FootingFinding> CheckAccountsReport(const RigaList& printed, const RigaList& book,
                                                const AccountsReportColumns& columns) {
  std::vector<FootingFinding> findings;
  const auto hasAmount = [&columns](const Riga& row) {
    for (const int column : columns.amounts)
      if (!row.GetFieldView(column).empty()) return true;
    return false;
  };
  const auto count = [](int n, const char16_t* what) {
    CStringW number;
    number.SetInt(n, true);
    return std::u16string(number.View()) + what;
  };
  // The printed groups, the printed account lines, and the codes named by
  // the rows of a description alone.
  std::set<std::u16string, std::less<>> printedGroups;
  std::unordered_map<std::u16string, int> lines;
  // Holds views and not copies, so the rows of printed must not change while it is in use.
  std::vector<std::u16string_view> named;
  for (int32_t i = 0; i < printed.GetCount(); ++i) {
    const Riga& row = *printed.GetAt(i);
    const std::u16string_view group = row.GetFieldView(columns.group);
    const std::u16string_view account = row.GetFieldView(columns.account);
    if (!group.empty()) {
      printedGroups.emplace(group);
    } else if (!account.empty()) {
      ++lines[std::u16string(account)];
    } else if (!row.GetFieldView(columns.description).empty()) {
      named.push_back(row.GetFieldView(columns.description));
    }
  }
  std::unordered_map<std::u16string, std::u16string> parentOf;
  // Counts, for each Gr, the book's rows with an amount, subgroups as well as accounts. The second
  // check compares this with the same count over the printed rows.
  std::unordered_map<std::u16string, int> membersWithAmounts;
  for (int32_t i = 0; i < book.GetCount(); ++i) {
    const Riga& row = *book.GetAt(i);
    const std::u16string_view group = row.GetFieldView(columns.group);
    if (!group.empty()) parentOf.emplace(std::u16string(group), std::u16string(row.GetFieldView(columns.gr)));
    if (!row.GetFieldView(columns.gr).empty() && hasAmount(row))
      ++membersWithAmounts[std::u16string(row.GetFieldView(columns.gr))];
  }
  for (int32_t i = 0; i < book.GetCount(); ++i) {
    const Riga& row = *book.GetAt(i);
    const std::u16string code(row.GetFieldView(columns.account));
    if (code.empty() || !row.GetFieldView(columns.group).empty() || !hasAmount(row)) continue;
    const auto line = lines.find(code);
    const int asLine = line != lines.end() ? line->second : 0;
    int asNamed = 0;
    // A description names the account if it starts with the code and a blank: code "100" is named
    // by "100 Cash" but not by "1001 Bank".
    for (const std::u16string_view text : named)
      if (text.size() > code.size() && text.compare(0, code.size(), code) == 0 && text[code.size()] == u' ') ++asNamed;
    const std::u16string gr(row.GetFieldView(columns.gr));
    bool placed = false;
    // An account printed as its own line also needs its group printed, unless it has no Gr.
    // Combinations not listed here, such as two lines, or a line and a naming row, leave placed
    // false and are reported.
    if (asLine == 1 && asNamed == 0) {
      placed = gr.empty() || printedGroups.count(gr) != 0;
    } else if (asLine == 0 && asNamed == 1) {
      placed = true;
    } else if (asLine == 0 && asNamed == 0) {
      // In the line of the nearest printed group above it (the group totals
      // only, or its own line left out by the options).
      std::u16string at = gr;
      // A chain of parents without a loop is never longer than the number of groups, so this bound
      // ends the climb if groups refer to each other in a circle.
      for (size_t steps = 0; !at.empty() && steps <= parentOf.size(); ++steps) {
        if (printedGroups.count(at) != 0) {
          placed = true;
          break;
        }
        const auto parent = parentOf.find(at);
        if (parent == parentOf.end()) break;
        at = parent->second;
      }
    }
    if (placed) continue;
    const std::u16string where = gr.empty() ? std::u16string(u"without Gr") : u"in " + gr;
    findings.push_back({u"account " + code + u" (" + where + u")", -1, count(asLine, u" times a line"),
                        count(asNamed, u" times named"), {}});
  }
  // The groups whose members with an amount are all printed.
  std::unordered_map<std::u16string, std::vector<const Riga*>> members;
  for (int32_t i = 0; i < printed.GetCount(); ++i) {
    const Riga& row = *printed.GetAt(i);
    if (!row.GetFieldView(columns.gr).empty()) members[std::u16string(row.GetFieldView(columns.gr))].push_back(&row);
  }
  for (int32_t i = 0; i < printed.GetCount(); ++i) {
    const Riga& total = *printed.GetAt(i);
    const std::u16string group(total.GetFieldView(columns.group));
    const auto found = members.find(group);
    if (group.empty() || found == members.end()) continue;
    int withAmounts = 0;
    for (const Riga* member : found->second)
      if (hasAmount(*member)) ++withAmounts;
    const auto expected = membersWithAmounts.find(group);
    // If the book has five members with an amount and the report prints four, the total rightly
    // differs from the printed lines, so the group is left out. Only the numbers are compared, not
    // which members they are.
    if (withAmounts != (expected != membersWithAmounts.end() ? expected->second : 0)) continue;
    for (size_t c = 0; c < columns.sums.size(); ++c) {
      const int column = columns.sums[c];
      const std::optional<Decimal> amount = FootingAmount(total.GetFieldView(column));
      // An empty total reads as zero and is checked; only a field that is no number is passed
      // over.
      if (!amount) continue;
      const int decimals = FootingDecimals(total.GetFieldView(column));
      Decimal sum;
      bool known = true;
      for (const Riga* member : found->second) {
        const std::u16string_view text = member->GetFieldView(column);
        const std::optional<Decimal> part = FootingAmount(text);
        // A line typed with more decimals than its total prints: the total
        // rounds, the column is not checked.
        if (!part || (!text.empty() && !total.GetFieldView(column).empty() && FootingDecimals(text) > decimals)) {
          known = false;
          break;
        }
        sum += *part;
      }
      if (!known || sum == *amount) continue;
      findings.push_back({u"group " + group, static_cast<int>(c), TextOf(*amount), TextOf(sum), {}});
    }
  }
  return findings;
}

void AssertAccountsReportInTestBuild(const RigaList& printed, const RigaList& book,
                                     const AccountsReportColumns& columns) {
#if defined(QUILLO_TEST_BUILD)
  if (g_faultExpected.load() > 0) return;
  const std::vector<FootingFinding> findings = CheckAccountsReport(printed, book, columns);
  if (findings.empty()) return;
  PrintFindings(findings);
  std::abort();
#else
  (void)printed;
  (void)book;
  (void)columns;
#endif
}

// Dates are compared as text, so all of them must share one form in which text order is date
// order. An empty periodBegin or periodEnd leaves that side open. Columns must start on the
// period's first day and follow each other without gap or overlap, but may stop before its last
// day.
std::vector<std::string> CheckPeriodColumns(std::u16string_view periodBegin, std::u16string_view periodEnd,
                                            const std::vector<FootingPeriodColumn>& columns,
                                            const FootingPeriodColumn* total) {
  std::vector<std::string> findings;
  const auto text = [](std::u16string_view view) { return CStringW(std::u16string(view).c_str()).ToStdUtf8(); };
  const auto name = [&](size_t index, const FootingPeriodColumn& column) {
    return "column " + std::to_string(index) + " (" + text(column.begin) + " to " + text(column.end) + ")";
  };
  for (size_t i = 0; i < columns.size(); ++i) {
    const FootingPeriodColumn& column = columns[i];
    const std::string named = name(i + 1, column);
    if (column.begin.empty() || column.end.empty() || column.end < column.begin) {
      findings.push_back(named + " has no dates of its own");
      // Without both dates the remaining tests on this column would mean nothing.
      continue;
    }
    if (!periodBegin.empty() && column.begin < periodBegin) {
      findings.push_back(named + " begins before the period's first day " + text(periodBegin));
    }
    if (!periodEnd.empty() && column.end > periodEnd) {
      findings.push_back(named + " ends after the period's last day " + text(periodEnd));
    }
    if (i == 0 && !periodBegin.empty() && column.begin != periodBegin) {
      findings.push_back(named + " does not begin with the period's first day " + text(periodBegin));
    }
    // Uses only the end of the column before, so it also works after a column that was reported
    // for a missing begin. A column ending on 31 January must be followed by one beginning on 1
    // February.
    if (i > 0 && !columns[i - 1].end.empty()) {
      const CStringW next = AddDays(CStringW(columns[i - 1].end.c_str()), 1);
      if (next.View() != std::u16string_view(column.begin)) {
        findings.push_back(named + " does not begin the day after the column before it ends");
      }
    }
    for (const std::u16string_view date : column.movementDates) {
      // A movement must lie within both the period and its column, and an empty date is passed
      // over. The break below keeps it to one finding per column, however many movements fall
      // outside.
      const bool inPeriod = (periodBegin.empty() || date >= periodBegin) && (periodEnd.empty() || date <= periodEnd);
      if (date.empty() || (inPeriod && date >= column.begin && date <= column.end)) continue;
      findings.push_back(named + " counts a movement of " + text(date));
      break;
    }
  }
  if (total != nullptr && !columns.empty() &&
      (total->begin != columns.front().begin || total->end != columns.back().end)) {
    // Index 0 stands for the total column; the ordinary columns are named from 1.
    findings.push_back(name(0, *total) + " does not cover its columns, " + text(columns.front().begin) + " to " +
                       text(columns.back().end));
  }
  return findings;
}

void AssertPeriodColumnsInTestBuild(std::u16string_view periodBegin, std::u16string_view periodEnd,
                                    const std::vector<FootingPeriodColumn>& columns,
                                    const FootingPeriodColumn* total) {
#if defined(QUILLO_TEST_BUILD)
  if (g_faultExpected.load() > 0) return;
  const std::vector<std::string> findings = CheckPeriodColumns(periodBegin, periodEnd, columns, total);
  if (findings.empty()) return;
  for (const std::string& finding : findings) {
    std::fprintf(stderr, "A statement's period column does not hold what its heading says: %s\n", finding.c_str());
  }
  std::abort();
#else
  (void)periodBegin;
  (void)periodEnd;
  (void)columns;
  (void)total;
#endif
}

// While the object lives the Assert wrappers stay silent, but the Check functions still work, so a
// caller can look at the findings itself. It must outlive the call whose disagreement is expected.
ScopedFootingFaultExpected::ScopedFootingFaultExpected() { ++g_faultExpected; }
ScopedFootingFaultExpected::~ScopedFootingFaultExpected() { --g_faultExpected; }

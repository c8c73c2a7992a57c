#include "reportparams/StatementFooting.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "foundation/CStringW.h"
#include "foundation/Decimal.h"
#include "report/INode.h"

namespace {

std::atomic<int> g_faultExpected{0};

struct PrintedRow {
  std::u16string node;
  int level = 0;
  bool total = false;
  // Per amount column: the amount, or nothing when the cell holds none.
  std::vector<std::optional<Decimal>> amounts;
};

bool HasClass(const Report::INode& node, std::u16string_view name) {
  for (const std::u16string* each : node.GetClasses())
    if (each != nullptr && *each == name) return true;
  return false;
}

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

PrintedRow ReadRow(const Report::INode& row) {
  PrintedRow printed;
  if (const std::u16string* node = row.GetAttribute(u"data-test-node")) printed.node = *node;
  printed.level = LevelOf(row);
  printed.total = HasClass(row, u"group") && HasClass(row, u"has-childs") && !HasClass(row, u"childs-after-total");
  for (const Report::INode* cell : row.GetChildren()) {
    if (cell == nullptr || cell->GetTagName() != u"td" || !HasClass(*cell, u"amount")) continue;
    if (const std::u16string* number = cell->GetAttribute(u"x:num")) {
      printed.amounts.emplace_back(Decimal::FromText(CStringW(number->c_str())));
    } else if (HasClass(*cell, u"zero")) {
      printed.amounts.emplace_back(Decimal());
    } else {
      printed.amounts.emplace_back(std::nullopt);
    }
  }
  return printed;
}

std::u16string TextOf(const Decimal& amount) {
  const CStringW text = amount.ToText(true);
  return std::u16string(text.View());
}

void CheckTable(const std::vector<PrintedRow>& rows, const std::set<std::u16string>& skipped,
                std::vector<FootingFinding>& findings) {
  for (size_t i = 0; i < rows.size(); ++i) {
    const PrintedRow& total = rows[i];
    if (!total.total || total.level <= 0 || skipped.count(total.node)) continue;
    std::vector<const PrintedRow*> members;
    for (size_t j = i; j-- > 0;) {
      if (rows[j].level <= 0) continue;  // a title or blank row
      if (rows[j].level <= total.level) break;
      // A profit row placed among the lines adds up other tables' results.
      if (skipped.count(rows[j].node)) continue;
      if (rows[j].level == total.level + 1) members.push_back(&rows[j]);
    }
    if (members.empty()) continue;
    for (size_t column = 0; column < total.amounts.size(); ++column) {
      if (!total.amounts[column]) continue;
      Decimal sum;
      bool known = true;
      for (const PrintedRow* member : members) {
        if (column >= member->amounts.size() || !member->amounts[column]) {
          known = false;
          break;
        }
        sum += *member->amounts[column];
      }
      if (!known || sum == *total.amounts[column]) continue;
      findings.push_back({total.node, static_cast<int>(column), TextOf(*total.amounts[column]), TextOf(sum)});
    }
  }
}

void Walk(const Report::INode& node, const std::set<std::u16string>& skipped, std::vector<FootingFinding>& findings) {
  if (node.GetTagName() == u"table") {
    std::vector<PrintedRow> rows;
    for (const Report::INode* child : node.GetChildren()) {
      if (child == nullptr) continue;
      if (child->GetTagName() == u"tr") {
        rows.push_back(ReadRow(*child));
      } else {
        // Row groups (header, body) hold their rows one level down.
        for (const Report::INode* row : child->GetChildren())
          if (row != nullptr && row->GetTagName() == u"tr") rows.push_back(ReadRow(*row));
      }
    }
    CheckTable(rows, skipped, findings);
    return;
  }
  for (const Report::INode* child : node.GetChildren())
    if (child != nullptr) Walk(*child, skipped, findings);
}

}  // namespace

std::vector<FootingFinding> CheckStatementFooting(const Report::INode& document,
                                                  const std::set<std::u16string>& skipped) {
  std::vector<FootingFinding> findings;
  Walk(document, skipped, findings);
  return findings;
}

void AssertFootsInTestBuild(const Report::INode& document, const std::set<std::u16string>& skipped) {
#if defined(QUILLO_TEST_BUILD)
  if (g_faultExpected.load() > 0) return;
  const std::vector<FootingFinding> findings = CheckStatementFooting(document, skipped);
  if (findings.empty()) return;
  for (const FootingFinding& f : findings) {
    std::fprintf(stderr, "A statement does not foot: %s, amount column %d, prints %s, its lines add up to %s\n",
                 CStringW(f.total.c_str()).ToStdUtf8().c_str(), f.column + 1,
                 CStringW(f.printed.c_str()).ToStdUtf8().c_str(), CStringW(f.lines.c_str()).ToStdUtf8().c_str());
  }
  std::abort();
#else
  (void)document;
  (void)skipped;
#endif
}

ScopedFootingFaultExpected::ScopedFootingFaultExpected() { ++g_faultExpected; }
ScopedFootingFaultExpected::~ScopedFootingFaultExpected() { --g_faultExpected; }

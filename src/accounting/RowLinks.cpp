/*
 * Follows link texts from row to row, finds extreme column values, and works on codes that end in
 * digits. The two chain functions share one template and differ in how they find the row of a
 * link: a scan of the list, or the table's key lookup. The code functions split a text where its
 * trailing digits begin and treat those digits as text, so a long number cannot overflow an
 * integer. No state is kept between calls.
 */
#include "accounting/RowLinks.h"

#include <map>
#include <set>
#include <string>

#include "document/BDTabDati.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/TableHelpers.h"

namespace {

// The position where the trailing digits of the text begin (its length when
// it ends without a digit).
uint32_t TrailingNumberStart(const std::u16string& text) {
  // Walks back from the end: "A009" gives 1, "12" gives 0 and "AB" gives 2, its length.
  uint32_t start = static_cast<uint32_t>(text.size());
  while (start > 0 && text[start - 1] >= u'0' && text[start - 1] <= u'9') --start;
  return start;
}

// The digits without their leading zeros ("" for zero).
std::u16string Significant(const std::u16string& digits) {
  size_t first = digits.find_first_not_of(u'0');
  return first == std::u16string::npos ? std::u16string() : digits.substr(first);
}

// a < b as numbers of any length.
bool NumberLess(const std::u16string& a, const std::u16string& b) {
  const std::u16string x = Significant(a);
  const std::u16string y = Significant(b);
  // Without leading zeros, the longer number is the greater, and equal lengths compare digit by
  // digit: "010" against "9" becomes "10" against "9", so 9 is less.
  if (x.size() != y.size()) return x.size() < y.size();
  return x < y;
}

// findLinked answers a row position, or a negative number that ends the loop with -1. A start
// outside the list ends it the same way.
template <class FindLinked>
int FollowChain(const RigaList& rows, int start, const CStringWBase& key, int keyColumn,
                int linkColumn, FindLinked findLinked) {
  std::set<std::u16string> followed;
  int row = start;
  while (row >= 0 && row < rows.GetCount()) {
    const Riga& current = *rows.GetAt(row);
    // Tested before the link, so a matching row may have an empty link.
    if (current.GetField(keyColumn) == key) return row;
    const CStringW link = current.GetField(linkColumn);
    // insert fails for a link text met before, which ends a cycle: with A linking to B and B to A,
    // the second B answers -1.
    if (link.IsEmpty() || !followed.insert(std::u16string(link.View())).second) return -1;
    row = findLinked(link);
  }
  return -1;
}

}  // namespace

int FollowRowLinkChain(const RigaList& rows, int start, const CStringWBase& key, int keyColumn,
                       int linkColumn) {
  return FollowChain(rows, start, key, keyColumn, linkColumn, [&](const CStringW& link) {
    for (int32_t i = 0; i < rows.GetCount(); ++i) {
      // When several rows hold the same key, the first in the list is taken.
      if (rows.GetAt(i)->GetField(keyColumn) == link) return static_cast<int>(i);
    }
    return -1;
  });
}

int FollowRowLinkChain(BDTabDati* table, int start, const CStringWBase& key, int keyColumn,
                       int linkColumn) {
  if (table == nullptr) return -1;
  // The key lookup serves just the table's two key columns; another column needs the scan.
  if (table->GetKeyColumn() != keyColumn && table->GetKeyColumn2() != keyColumn) {
    return FollowRowLinkChain(table->GetRows(), start, key, keyColumn, linkColumn);
  }
  return FollowChain(table->GetRows(), start, key, keyColumn, linkColumn,
                     [&](const CStringW& link) {
                       int32_t found = -1;
                       return table->FindRowByKey(keyColumn, link, found) ? static_cast<int>(found)
                                                                          : -1;
                     });
}

CStringW GetTableColumnMin(const BDTabDati* table, int column, bool includeEmpty) {
  return table != nullptr ? MinColumnValue(table->GetRows(), column, includeEmpty) : CStringW();
}

CStringW GetTableColumnMax(const BDTabDati* table, int column) {
  return table != nullptr ? MaxColumnValue(table->GetRows(), column) : CStringW();
}

CStringW IncrementCodeText(const CStringWBase& code) {
  const std::u16string text(code.View());
  const uint32_t start = TrailingNumberStart(text);
  if (start == text.size()) return CStringW(code);
  std::u16string digits = text.substr(start);
  // Add one from the last digit; a carry out of the first digit adds one.
  int i = static_cast<int>(digits.size()) - 1;
  // "A099" turns both nines to 0 and the 0 to 1, giving "A100"; the loop stops at the first digit
  // that takes the carry.
  for (; i >= 0; --i) {
    if (digits[i] == u'9') {
      digits[i] = u'0';
    } else {
      ++digits[i];
      break;
    }
  }
  // i is below 0 only when all the digits were nines: "999" became "000" and now "1000".
  if (i < 0) digits.insert(digits.begin(), u'1');
  const std::u16string result = text.substr(0, start) + digits;
  return CStringW(result.c_str());
}

std::vector<CStringW> HighestCodePerPrefix(const RigaList& rows, int column) {
  struct Best {
    std::u16string number;
    CStringW code;
  };
  std::map<std::u16string, Best> best;
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    const CStringW code = rows.GetAt(i)->GetField(column);
    const std::u16string text(code.View());
    const uint32_t start = TrailingNumberStart(text);
    if (start == text.size()) continue;
    const std::u16string prefix = text.substr(0, start);
    const std::u16string number = text.substr(start);
    auto it = best.find(prefix);
    if (it == best.end()) {
      best.emplace(prefix, Best{number, code});
    } else if (NumberLess(it->second.number, number)) {
      it->second = Best{number, code};
    }
  }
  std::vector<CStringW> codes;
  for (const auto& entry : best) codes.push_back(entry.second.code);
  return codes;
}

std::vector<CStringW> HighestCodePerPrefix(const BDTabDati* table, int column) {
  return table != nullptr ? HighestCodePerPrefix(table->GetRows(), column) : std::vector<CStringW>();
}

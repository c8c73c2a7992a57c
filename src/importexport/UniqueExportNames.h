#pragma once
// UniqueExportNames: the names one document gives its tables (the sheets of
// a workbook, the ids and anchors of an HTML page) made unique. The same
// table can be converted several times into one document (the VAT report
// once for the whole period and once per sub-period), and long names cut to
// a limit can meet: a reader takes the first of two equal names and loses
// the others (Excel refuses the workbook, a link leads to the first table).
//
// Make gives the name itself while it is free; a repeated name gets the
// table's sub-period ("_2026Q01", or its first and last date), and what
// still clashes a number ("_2", "_3", ...). With a length limit the name is
// cut so that the addition still fits (never inside a surrogate pair).
// Names compare without case when asked (sheet names of a workbook).
//
// Threads: one converter's.

#include <cstddef>
#include <set>
#include <string>

#include "foundation/CStringW.h"

class BDTabDati;

class UniqueExportNames {
 public:
  // maxLength 0: no limit.
  UniqueExportNames(size_t maxLength, bool ignoreCase) : m_maxLength(maxLength), m_ignoreCase(ignoreCase) {}

  // Reserves a name that tables must not take (a fixed id of the page).
  void Reserve(const CStringWBase& name);
  // Whether the name was given or reserved.
  bool IsUsed(const CStringWBase& name) const;
  // The unique form of base for the table (the table may be null: then only
  // numbers are added); the result is remembered as used.
  CStringW Make(const CStringWBase& base, const BDTabDati* table);

  // The table's sub-period as a name part: its period code ("2026Q01",
  // "2026M03", "2026S02", "2026Y01") or "first_last" dates; empty without
  // both dates.
  static CStringW SubPeriodPart(const BDTabDati* table);
  // The text cut to at most maxLength UTF-16 units, not inside a pair.
  static CStringW Cut(const CStringWBase& text, size_t maxLength);

 private:
  std::u16string Key(const CStringWBase& name) const;
  CStringW Fit(const CStringWBase& base, const std::u16string& addition) const;
  bool TryTake(const CStringW& name);

  size_t m_maxLength;
  bool m_ignoreCase;
  std::set<std::u16string> m_used;
};

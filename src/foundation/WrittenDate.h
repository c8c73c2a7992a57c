#pragma once
// Dates written in outside text (an imported file, a receipt list): the one
// reader that turns a written date into the stored "yyyymmdd".
//
// A reading is a date, no date (nothing written) or refused; it cannot be
// mistaken for another: a text the reader refuses ("00000000", "0",
// "31.02.2026", a "03.04.2026" its column leaves ambiguous) is never taken
// as "no date" by looking at what is left of it.
//
// The order of day and month of a column is what its dates with a
// four-digit year prove: a first number above 12 proves day first
// ("13.04.2026"), a second one above 12 month first ("04.13.2026"). A column
// that proves one order is read in it whatever the user's locale; a column
// that proves nothing is read in the locale's order (with the locale's own
// pattern where it writes the year first: "26-03-04" is 4 March 2026
// there); a column that proves both refuses each date that either order
// could read. Year-first dates with dashes ("2026-3-4") are read year first
// in any locale; in imported text also with "." or "/" ("2026/3/4").

#include <string_view>

#include "foundation/CStringW.h"

enum class WrittenDateOrder {
  kLocale,      // nothing proves an order: the locale's
  kDayFirst,    // "13.04.2026" and no date that proves the other
  kMonthFirst,  // "04.13.2026" and no date that proves the other
  kMixed,       // both: a date either order reads is ambiguous
};

// The dates of a column, one by one; Order() is what they prove.
class WrittenDateOrderProof {
 public:
  void Add(std::u16string_view written);
  WrittenDateOrder Order() const;

 private:
  bool m_dayFirst = false;
  bool m_monthFirst = false;
};

// Where the date was written.
enum class WrittenDateSource {
  kImported,  // a file: eight digits are "yyyymmdd"; year first with "-", "." or "/"
  kTypedStored,  // typed where eight digits are "yyyymmdd"; year first with "-"
  kTyped,        // typed: eight digits by the locale's pattern; year first with "-"
};

class WrittenDate {
 public:
  enum class Kind { kNone, kDate, kRefused };

  // Reads one written date (all zeros refused: no date is written as
  // nothing). Blanks around the date do not count; any other form is read
  // as the grid reads a typed date.
  [[nodiscard]] static WrittenDate Read(std::u16string_view written, WrittenDateOrder order, WrittenDateSource source);

  Kind GetKind() const { return m_kind; }
  bool IsDate() const { return m_kind == Kind::kDate; }
  bool IsNone() const { return m_kind == Kind::kNone; }
  bool IsRefused() const { return m_kind == Kind::kRefused; }
  // "yyyymmdd" of a date; empty otherwise.
  const CStringW& GetDate() const { return m_date; }

 private:
  Kind m_kind = Kind::kNone;
  CStringW m_date;
};

#include "accounting/PostingBatch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "document/BDTabDati.h"
#include "foundation/CStringW.h"
#include "foundation/ContCampo.h"
#include "foundation/Decimal.h"
#include "foundation/PlainDigits.h"

namespace {

using Units = __int128;

// Sums and amounts stay below 10^33 units: 33 digits, within the 34 that a
// Decimal holds exactly.
constexpr Units kUnitLimit = [] {
  Units limit = 1;
  for (int i = 0; i < 33; ++i) limit *= 10;
  return limit;
}();
constexpr int kMaxExactDecimals = 18;

// A plain number text ("-", digits, "." and digits) with at most `decimals`
// decimals as a whole number of units of 10^-decimals; empty text is 0.
// False for any other text (signs, exponents, blanks, more decimals).
bool ParseUnitsWide(std::u16string_view text, int decimals, Units& units) {
  units = 0;
  if (text.empty()) return true;
  size_t i = 0;
  const bool negative = text[0] == u'-';
  if (negative) ++i;
  const size_t firstDigit = i;
  while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
    units = units * 10 + (text[i] - u'0');
    if (units >= kUnitLimit) return false;
    ++i;
  }
  if (i == firstDigit) return false;
  int fraction = 0;
  if (i < text.size()) {
    if (text[i] != u'.') return false;
    ++i;
    const size_t firstFraction = i;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
      if (++fraction > decimals) return false;
      units = units * 10 + (text[i] - u'0');
      if (units >= kUnitLimit) return false;
      ++i;
    }
    if (i == firstFraction || i != text.size()) return false;
  }
  for (; fraction < decimals; ++fraction) {
    units *= 10;
    if (units >= kUnitLimit) return false;
  }
  if (negative) units = -units;
  return true;
}

// ParseUnitsWide's answer; a number of at most 18 digits, its decimals
// filled in, is read in 64 bits (most amounts). A text of at most 19 units
// holds at most 19 digits, which 64 bits hold: its digits are read without
// a check each, the count is checked at the end.
bool ParseUnits(std::u16string_view text, int decimals, Units& units) {
  units = 0;
  if (text.empty()) return true;
  const size_t size = text.size();
  if (size > 19) return ParseUnitsWide(text, decimals, units);
  const char16_t* p = text.data();
  auto digit = [p](size_t at) { return static_cast<uint16_t>(p[at] - u'0'); };
  size_t i = p[0] == u'-' ? 1 : 0;
  const bool negative = i == 1;
  const size_t firstDigit = i;
  uint64_t value = 0;
  for (; i < size && digit(i) <= 9; ++i) value = value * 10 + digit(i);
  if (i == firstDigit) return false;
  int digits = static_cast<int>(i - firstDigit);
  int fraction = 0;
  if (i < size) {
    if (p[i] != u'.') return false;
    ++i;
    const size_t firstFraction = i;
    for (; i < size && digit(i) <= 9; ++i) value = value * 10 + digit(i);
    fraction = static_cast<int>(i - firstFraction);
    if (fraction == 0 || i != size || fraction > decimals) return false;
    digits += fraction;
  }
  if (digits + (fraction < decimals ? decimals - fraction : 0) > 18) {
    return ParseUnitsWide(text, decimals, units);
  }
  for (; fraction < decimals; ++fraction) value *= 10;
  units = negative ? -static_cast<Units>(value) : static_cast<Units>(value);
  return true;
}

// The text an amount formatter writes for the units with the decimals:
// plain, exactly `decimals` decimals, empty for zero.
void FormatUnits(Units units, int decimals, CStringW& output) {
  if (units == 0) {
    output.Empty();
    return;
  }
  char16_t buffer[64];
  char16_t* const end = buffer + 64;
  const bool negative = units < 0;
  const Units magnitude = negative ? -units : units;
  // 64-bit steps where the value fits (most sums), the 128-bit division is a
  // call.
  char16_t* begin = magnitude <= static_cast<Units>(UINT64_MAX)
                        ? WritePlainDigits(static_cast<uint64_t>(magnitude), decimals, end)
                        : WritePlainDigits(magnitude, decimals, end);
  if (negative) *--begin = u'-';
  output.AssignChars(begin, static_cast<uint32_t>(end - begin));
}

}  // namespace

bool ParseAmountUnits(std::u16string_view text, int decimals, __int128& units) {
  return decimals >= 0 && decimals <= kMaxExactDecimals && ParseUnits(text, decimals, units);
}

void FormatAmountUnits(__int128 units, int decimals, CStringW& output) {
  FormatUnits(units, decimals, output);
}

bool IsAmountUnitsText(std::u16string_view text, int decimals) {
  if (decimals < 0 || decimals > kMaxExactDecimals) return false;
  if (text.empty()) return true;
  auto isDigit = [&](size_t at) { return text[at] >= u'0' && text[at] <= u'9'; };
  size_t i = text[0] == u'-' ? 1 : 0;
  const size_t firstDigit = i;
  while (i < text.size() && text[i] == u'0') ++i;
  const size_t firstSignificant = i;
  while (i < text.size() && isDigit(i)) ++i;
  if (i == firstDigit) return false;
  // Below 10^33 units: a whole part of at most 33 - decimals digits after
  // its leading zeros (the decimals add less than one whole unit).
  if (i - firstSignificant > static_cast<size_t>(33 - decimals)) return false;
  if (i == text.size()) return true;
  if (text[i] != u'.') return false;
  const size_t firstFraction = ++i;
  while (i < text.size() && isDigit(i)) ++i;
  const size_t fraction = i - firstFraction;
  return fraction > 0 && i == text.size() && fraction <= static_cast<size_t>(decimals);
}

struct PostingBatch::Impl {
  struct Entry {
    BDTabDati* table = nullptr;  // a cell's table; null for a text
    CStringW* sum = nullptr;     // a text's target
    int32_t row = 0;
    int column = 0;
    int decimals = 0;
    int rounding = 0;
    bool exact = false;    // the value is in units, else in text
    bool touched = false;  // at least one step applied
    Units units = 0;
    CStringW text;         // the value before the first step, or as the steps wrote it
    uint64_t lastStep = 0;
    const void* Owner() const {
      return table != nullptr ? static_cast<const void*>(table) : static_cast<const void*>(sum);
    }
  };
  // The entries of one column of a table (or of one text), by row: the
  // entry's index plus one, 0 for none.
  struct Column {
    const void* owner;
    int column;
    std::vector<uint32_t> rows;
  };

  std::vector<Entry> entries;
  std::vector<Column> columns;
  // The columns last looked up, by a hash of table (or text) and column:
  // a row's postings go to a few columns in turn.
  struct CachedColumn {
    const void* owner = nullptr;
    int column = 0;
    size_t index = 0;
  };
  static constexpr size_t kCachedColumns = 16;
  CachedColumn cachedColumns[kCachedColumns];
  uint64_t steps = 0;

  size_t ColumnIndex(const void* owner, int column) {
    const size_t hash = ((reinterpret_cast<uintptr_t>(owner) >> 4) ^
                         (static_cast<size_t>(static_cast<uint32_t>(column)) * 0x9E3779B1u)) %
                        kCachedColumns;
    CachedColumn& cached = cachedColumns[hash];
    if (cached.owner == owner && cached.column == column && owner != nullptr) return cached.index;
    size_t index = 0;
    while (index < columns.size() &&
           (columns[index].owner != owner || columns[index].column != column)) {
      ++index;
    }
    if (index == columns.size()) columns.push_back({owner, column, {}});
    cached = {owner, column, index};
    return index;
  }

  // The entry last found for a cell or text, by a hash of table (or text),
  // column and row: the entry's index plus one, 0 for none. Most steps go
  // to an entry made before; its own members tell whether it is the one.
  static constexpr size_t kHintBits = 12;
  std::vector<uint32_t> hints = std::vector<uint32_t>(size_t{1} << kHintBits, 0);

  static size_t HintIndex(const void* owner, int column, int32_t row) {
    const uint64_t key = (static_cast<uint64_t>(reinterpret_cast<uintptr_t>(owner)) >> 4) ^
                         (static_cast<uint64_t>(static_cast<uint32_t>(column)) << 40) ^
                         (static_cast<uint64_t>(static_cast<uint32_t>(row)) * 0x9E3779B1u);
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - kHintBits));
  }

  void Clear() {
    entries.clear();
    columns.clear();
    for (CachedColumn& cached : cachedColumns) cached = CachedColumn();
    std::fill(hints.begin(), hints.end(), 0);
  }

  // The entry a hint names when it is the one of owner, column and row.
  Entry* Hinted(uint32_t hint, const void* owner, int column, int32_t row) {
    if (hint == 0 || owner == nullptr) return nullptr;
    Entry& entry = entries[hint - 1];
    return entry.Owner() == owner && entry.column == column && entry.row == row ? &entry : nullptr;
  }

  Entry& Find(const void* owner, int column, int32_t row, bool& created) {
    uint32_t& hint = hints[HintIndex(owner, column, row)];
    if (Entry* hinted = Hinted(hint, owner, column, row)) {
      created = false;
      return *hinted;
    }
    Entry& entry = FindInColumns(owner, column, row, created);
    hint = static_cast<uint32_t>(&entry - entries.data()) + 1;
    return entry;
  }

  Entry& FindInColumns(const void* owner, int column, int32_t row, bool& created) {
    std::vector<uint32_t>& rows = columns[ColumnIndex(owner, column)].rows;
    if (static_cast<size_t>(row) >= rows.size()) rows.resize(static_cast<size_t>(row) + 1, 0);
    created = rows[static_cast<size_t>(row)] == 0;
    if (created) {
      entries.emplace_back();
      rows[static_cast<size_t>(row)] = static_cast<uint32_t>(entries.size());
    }
    return entries[rows[static_cast<size_t>(row)] - 1];
  }

  // The value as the text the unbatched steps would have left.
  static void LeaveUnits(Entry& entry) {
    if (!entry.exact) return;
    if (entry.touched) FormatUnits(entry.units, entry.decimals, entry.text);
    entry.exact = false;
  }

  static void Start(Entry& entry, const CStringWBase& initial, int decimals) {
    entry.text = initial;
    entry.decimals = decimals;
    entry.exact = decimals >= 0 && decimals <= kMaxExactDecimals &&
                  ParseUnits(initial.View(), decimals, entry.units);
  }

  // One step, as the unbatched posting would make it; the amount's text
  // when the step is not exact (an exact one may be written out again: the
  // same value).
  void Apply(const PostingRecord::Step& step, const CStringWBase* amountText) {
    const bool cell = step.cell;
    bool created = false;
    Entry& entry = cell ? Find(step.target, step.column, step.row, created) : Find(step.target, 0, 0, created);
    if (created) {
      entry.table = step.Table();
      entry.sum = step.Sum();
      entry.row = step.row;
      entry.column = step.column;
      CStringW initial;
      if (cell) {
        step.Table()->GetCellValue(step.row, step.column, initial);
      } else {
        initial = *step.Sum();
      }
      Start(entry, initial, step.decimals);
    }
    const bool subtract = step.operation == ContCampo::kDecimalSubtract;
    bool done = false;
    if (entry.exact && step.exact && step.decimals == entry.decimals) {
      const Units result = subtract ? entry.units - step.units : entry.units + step.units;
      if (result < kUnitLimit && result > -kUnitLimit) {
        entry.units = result;
        done = true;
      }
    }
    if (!done) {
      LeaveUnits(entry);
      CStringW written;
      if (amountText == nullptr) {
        FormatUnits(step.units, step.decimals, written);
        // A zero as "0": the unbatched step formats the sum with it, where
        // an empty amount would leave the sum's text as it is.
        if (written.IsEmpty()) written = CStringW(u"0");
        amountText = &written;
      }
      if (cell) {
        entry.text.AddSubtractNumber(*amountText, step.decimals, step.rounding, step.operation);
      } else {
        PostingBatch::AddToTextNow(entry.text, *amountText, !subtract, step.decimals,
                                   step.rounding);
      }
    }
    entry.decimals = step.decimals;
    entry.rounding = step.rounding;
    entry.touched = true;
    entry.lastStep = ++steps;
  }

  // Apply of an exact addition or subtraction to an entry made before that
  // is exact with the step's decimals and stays within the limit (most
  // steps of a replay), made in place; false, with nothing changed, for any
  // other step.
  bool AddExact(const PostingRecord::Step& step) {
    const int column = step.cell ? step.column : 0;
    const int32_t row = step.cell ? step.row : 0;
    Entry* hinted = Hinted(hints[HintIndex(step.target, column, row)], step.target, column, row);
    if (hinted == nullptr || !hinted->exact || hinted->decimals != step.decimals) return false;
    Entry& entry = *hinted;
    const Units result = step.operation == ContCampo::kDecimalSubtract
                             ? entry.units - step.units
                             : entry.units + step.units;
    if (result >= kUnitLimit || result <= -kUnitLimit) return false;
    entry.units = result;
    entry.rounding = step.rounding;
    entry.touched = true;
    entry.lastStep = ++steps;
    return true;
  }

  // A step made here and applied at once.
  PostingRecord::Step scratch;
};

PostingBatch::PostingBatch() : m_impl(std::make_unique<Impl>()) {}

PostingBatch::~PostingBatch() = default;

void PostingBatch::AddToCell(BDTabDati& table, int32_t row, int column, const CStringWBase& amount,
                             int operation, int decimals, int rounding) {
  PostingRecord::Step& step = m_impl->scratch;
  step.target = &table;
  step.cell = true;
  step.row = row;
  step.column = column;
  PostingRecord::Fill(step, amount, operation, decimals, rounding, nullptr);
  m_impl->Apply(step, &amount);
}

void PostingBatch::AddToText(CStringW& sum, const CStringWBase& amount, bool add, int decimals,
                             int rounding) {
  if (amount.IsEmpty()) return;
  PostingRecord::Step& step = m_impl->scratch;
  step.target = &sum;
  step.cell = false;
  step.row = 0;
  step.column = 0;
  PostingRecord::Fill(step, amount, add ? ContCampo::kDecimalAdd : ContCampo::kDecimalSubtract,
                      decimals, rounding, nullptr);
  m_impl->Apply(step, &amount);
}

void PostingBatch::AddRecorded(const PostingRecord& record) {
  Impl& impl = *m_impl;
  for (size_t i = 0; i < record.m_used; ++i) {
    const PostingRecord::Step& step = record.m_steps[i];
    if (step.exact &&
        (step.operation == ContCampo::kDecimalAdd ||
         step.operation == ContCampo::kDecimalSubtract) &&
        impl.AddExact(step)) {
      continue;
    }
    const CStringWBase* text = step.text >= 0 ? &record.m_texts[static_cast<size_t>(step.text)]
                                              : nullptr;
    if (step.cell && step.operation != ContCampo::kDecimalAdd &&
        step.operation != ContCampo::kDecimalSubtract) {
      step.Table()->SetCellDecimal(step.row, step.column, record.AmountText(step), step.operation,
                                 step.decimals, step.rounding);
    } else {
      m_impl->Apply(step, text);
    }
  }
}

void PostingBatch::AddToTextNow(CStringW& sum, const CStringWBase& amount, bool add, int decimals,
                                int rounding) {
  if (amount.IsEmpty()) return;
  Decimal value = sum.ToDecimal();
  if (add) {
    value += amount.ToDecimal();
  } else {
    value -= amount.ToDecimal();
  }
  sum.SetDecimal(value, decimals, rounding);
}

void PostingBatch::Flush() {
  std::vector<Impl::Entry*> order;
  order.reserve(m_impl->entries.size());
  for (Impl::Entry& entry : m_impl->entries) order.push_back(&entry);
  std::sort(order.begin(), order.end(),
            [](const Impl::Entry* a, const Impl::Entry* b) { return a->lastStep < b->lastStep; });
  for (Impl::Entry* entry : order) {
    Impl::LeaveUnits(*entry);
    if (entry->sum != nullptr) {
      *entry->sum = entry->text;
    } else if (entry->row < entry->table->GetRowCount()) {
      entry->table->StoreCellDecimal(entry->row, entry->column, entry->text,
                                     ContCampo::kDecimalSet, entry->decimals, entry->rounding);
    }
  }
  m_impl->Clear();
}

bool PostingBatch::IsEmpty() const { return m_impl->entries.empty(); }

// --- PostingRecord ---

PostingRecord::PostingRecord() = default;
PostingRecord::~PostingRecord() = default;
PostingRecord::PostingRecord(PostingRecord&&) noexcept = default;
PostingRecord& PostingRecord::operator=(PostingRecord&&) noexcept = default;

void PostingRecord::Fill(Step& step, const CStringWBase& amount, int operation, int decimals,
                         int rounding, std::vector<CStringW>* texts) {
  step.operation = operation;
  step.decimals = decimals;
  step.rounding = rounding;
  // An amount past 64 bits is kept as text: its steps take the text
  // arithmetic, as every amount that is not exact does.
  Units units = 0;
  step.exact = decimals >= 0 && decimals <= kMaxExactDecimals &&
               ParseUnits(amount.View(), decimals, units) && units >= INT64_MIN &&
               units <= INT64_MAX;
  step.units = step.exact ? static_cast<int64_t>(units) : 0;
  step.text = -1;
  if (!step.exact && texts != nullptr) {
    texts->emplace_back(amount);
    step.text = static_cast<int32_t>(texts->size()) - 1;
  }
}

void PostingRecord::FillStep(Step& step, const CStringWBase& amount, int operation, int decimals,
                             int rounding) {
  const uint32_t length = amount.GetLength();
  if (length == m_lastLength && decimals == m_lastDecimals &&
      (length == 0 ||
       std::memcmp(amount.GetRawBuffer(), m_lastText, length * sizeof(char16_t)) == 0)) {
    step.operation = operation;
    step.decimals = decimals;
    step.rounding = rounding;
    step.exact = true;
    step.units = m_lastValue;
    step.text = -1;
    return;
  }
  Fill(step, amount, operation, decimals, rounding, &m_texts);
  if (step.exact && length <= kLastUnits) {
    if (length != 0) std::memcpy(m_lastText, amount.GetRawBuffer(), length * sizeof(char16_t));
    m_lastLength = length;
    m_lastDecimals = decimals;
    m_lastValue = step.units;
  }
}

CStringW PostingRecord::AmountText(const Step& step) const {
  if (step.text >= 0) return m_texts[static_cast<size_t>(step.text)];
  CStringW text;
  FormatUnits(step.units, step.decimals, text);
  return text;
}

void PostingRecord::AddToCell(BDTabDati& table, int32_t row, int column,
                              const CStringWBase& amount, int operation, int decimals,
                              int rounding) {
  if (m_used == m_steps.size()) m_steps.emplace_back();
  Step& step = m_steps[m_used++];
  step.target = &table;
  step.cell = true;
  step.row = row;
  step.column = column;
  FillStep(step, amount, operation, decimals, rounding);
}

void PostingRecord::AddToText(CStringW& sum, const CStringWBase& amount, bool add, int decimals,
                              int rounding) {
  if (amount.IsEmpty()) return;
  if (m_used == m_steps.size()) m_steps.emplace_back();
  Step& step = m_steps[m_used++];
  step.target = &sum;
  step.cell = false;
  step.row = 0;
  step.column = 0;
  FillStep(step, amount, add ? ContCampo::kDecimalAdd : ContCampo::kDecimalSubtract, decimals,
           rounding);
}

void PostingRecord::Clear() {
  m_used = 0;
  m_texts.clear();
}

// --- RunningBalance ---

struct RunningBalance::Impl {
  int decimals = 0;
  int rounding = 0;
  size_t count = 0;
  // Each row's amount (read only where its kind is 1), and after an exact
  // Sum the sum after each row. Left unset at Reset: the rows' own threads
  // write (and first touch) them.
  std::unique_ptr<Units[]> units;
  CStringW zero;                     // the text of a zero sum
  std::vector<uint8_t> kinds;        // 0 none, 1 exact, 2 text, 3 a negative zero
  // The amounts that are not exact, by row (rare; taken down under the
  // lock, the last for a row counts).
  std::mutex textsLock;
  std::vector<std::pair<int32_t, CStringW>> texts;
  std::vector<CStringW> sumTexts;    // the sums when not every amount was exact
  bool exact = true;
};

namespace {

// A plain number within the decimals. A negative zero added to a sum
// leaves its value and sign as a positive one does.
bool ParseExactAmount(std::u16string_view text, int decimals, Units& units) {
  return decimals >= 0 && decimals <= kMaxExactDecimals && ParseUnits(text, decimals, units);
}

}  // namespace

RunningBalance::RunningBalance(int decimals, int rounding) : m_impl(std::make_unique<Impl>()) {
  m_impl->decimals = decimals;
  m_impl->rounding = rounding;
}

RunningBalance::~RunningBalance() = default;

void RunningBalance::Reset(int32_t rows) {
  Impl& impl = *m_impl;
  impl.count = rows > 0 ? static_cast<size_t>(rows) : 0;
  impl.units.reset(impl.count > 0 ? new Units[impl.count] : nullptr);
  impl.kinds.assign(impl.count, 0);
  impl.texts.clear();
  impl.sumTexts.clear();
  impl.exact = true;
}

void RunningBalance::SetAmount(int32_t row, const CStringWBase& amount) {
  Impl& impl = *m_impl;
  const size_t i = static_cast<size_t>(row);
  if (amount.IsEmpty()) {
    impl.kinds[i] = 0;
  } else if (ParseExactAmount(amount.View(), impl.decimals, impl.units[i])) {
    impl.kinds[i] = impl.units[i] == 0 && amount.GetAt(0) == u'-' ? 3 : 1;
  } else {
    impl.kinds[i] = 2;
    std::lock_guard<std::mutex> lock(impl.textsLock);
    impl.texts.emplace_back(row, amount);
  }
}

void RunningBalance::Sum(const CStringWBase& start) {
  Impl& impl = *m_impl;
  impl.zero.SetDecimal(Decimal(), impl.decimals, impl.rounding, true);
  Units first = 0;
  // A start of negative zero keeps its sign while only zeros are added.
  impl.exact = ParseExactAmount(start.View(), impl.decimals, first) &&
               !(first == 0 && start.GetAt(0) == u'-');
  // Exact while every amount is and no sum leaves the limit: checked before
  // the sums are written over the amounts.
  Units sum = first;
  for (size_t i = 0; i < impl.count && impl.exact; ++i) {
    if (impl.kinds[i] == 2) {
      impl.exact = false;
    } else if (impl.kinds[i] == 1) {
      sum += impl.units[i];
      if (sum >= kUnitLimit || sum <= -kUnitLimit) impl.exact = false;
    }
  }
  if (impl.exact) {
    sum = first;
    for (size_t i = 0; i < impl.count; ++i) {
      if (impl.kinds[i] == 1) sum += impl.units[i];
      impl.units[i] = sum;
    }
    return;
  }
  // The Decimal steps of an unbatched sum, row by row.
  std::stable_sort(impl.texts.begin(), impl.texts.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  size_t nextText = 0;
  impl.sumTexts.resize(impl.count);
  Decimal balance = Decimal::FromText(start);
  CStringW amount;
  for (size_t i = 0; i < impl.count; ++i) {
    if (impl.kinds[i] == 1) {
      FormatUnits(impl.units[i], impl.decimals, amount);
      balance += Decimal::FromText(amount);
    } else if (impl.kinds[i] == 3) {
      balance += Decimal::FromText(CStringW(u"-0"));
    } else if (impl.kinds[i] == 2) {
      // The last text taken down for the row.
      while (nextText < impl.texts.size() && impl.texts[nextText].first < static_cast<int32_t>(i)) {
        ++nextText;
      }
      while (nextText + 1 < impl.texts.size() &&
             impl.texts[nextText + 1].first == static_cast<int32_t>(i)) {
        ++nextText;
      }
      balance += Decimal::FromText(impl.texts[nextText].second);
    }
    impl.sumTexts[i].SetDecimal(balance, impl.decimals, impl.rounding, true);
  }
}

void RunningBalance::SumText(int32_t row, CStringW& output) const {
  const size_t i = static_cast<size_t>(row);
  if (!m_impl->exact) {
    output = m_impl->sumTexts[i];
  } else if (m_impl->units[i] == 0) {
    output = m_impl->zero;
  } else {
    FormatUnits(m_impl->units[i], m_impl->decimals, output);
  }
}


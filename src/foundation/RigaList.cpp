/*
 * Keeps an ordered list of rows through owning pointers, so inserting, deleting and sorting move
 * pointers while the row objects stay where they are. Rows are addressed by position, which shifts
 * with every change of order, or by row id. The list's counter follows the highest id given out,
 * and the appends that take over rows with ids raise it. CopyMatchingRows and AppendSourceCopy
 * make copies that remember their source position and id; FindSourceRow, called on the source
 * list, leads such a copy back, and NumberRowsWithoutSource gives ids to the rows added since.
 */
#include "foundation/RigaList.h"

#include <utility>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <bit>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#ifndef CRYPTOPP_ENABLE_NAMESPACE_WEAK
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#endif
#include <cryptopp/md5.h>

#include "foundation/Decimal.h"
#include "foundation/StruCampiChiaviSort.h"
#include "foundation/StruFiltroRighe.h"
#include "foundation/TipoChiaviContainer.h"
#include "foundation/TipoRigaSortContainer.h"
#include "foundation/Progress.h"

namespace {

// A copy of a row taken from another list: copy mark 0.
std::unique_ptr<Riga> CopyFromOtherList(const Riga& row) {
  auto copy = std::make_unique<Riga>(row);
  copy->copyMark = 0;
  return copy;
}

}  // namespace

// The counter is taken over instead of being worked out from the rows, since rows deleted earlier
// may have had higher ids than those that remain.
RigaList::RigaList(const RigaList& other)
    : m_rowIdCounter(other.m_rowIdCounter), m_listKind(other.m_listKind) {
  m_rows.reserve(other.m_rows.size());
  for (const auto& row : other.m_rows) m_rows.push_back(CopyFromOtherList(*row));
}

void RigaList::Swap(RigaList& other) noexcept {
  m_rows.swap(other.m_rows);
  std::swap(m_rowIdCounter, other.m_rowIdCounter);
  std::swap(m_listKind, other.m_listKind);
}

void RigaList::Assign(const RigaList& other) {
  // Without this test RemoveAll would empty the source before it is copied.
  if (this == &other) return;
  RemoveAll();
  m_rowIdCounter = other.m_rowIdCounter;
  m_listKind = other.m_listKind;
  m_rows.reserve(other.m_rows.size());
  for (const auto& row : other.m_rows) m_rows.push_back(CopyFromOtherList(*row));
}

bool RigaList::RemoveAll() {
  m_rows.clear();
  // Numbering starts over with the emptied list; the list kind stays.
  m_rowIdCounter = 0;
  return true;
}

// Every row gets a new id in list order, so ids noted elsewhere, in copies of these rows for
// instance, no longer lead to the same row.
void RigaList::RenumberRows() {
  m_rowIdCounter = 0;
  for (auto& row : m_rows) row->rowId = NextRowId();
}

Riga* RigaList::GetAt(int32_t position) {
  if (position < 0 || position >= GetCount()) return nullptr;
  return m_rows[static_cast<size_t>(position)].get();
}

const Riga* RigaList::GetAt(int32_t position) const {
  if (position < 0 || position >= GetCount()) return nullptr;
  return m_rows[static_cast<size_t>(position)].get();
}

// Each step loads what the next one has to read: the pointer slot, the row, the address of its
// values block, then the text itself. A loop can therefore call it with a low step for rows
// further ahead and a high step for near ones. It changes nothing in the list.
void RigaList::PrefetchRow(int32_t position, int step) const {
  if (position < 0 || position >= GetCount()) return;
  const auto& entry = m_rows[static_cast<size_t>(position)];
  // From step 1 on the row pointer itself is used; step 0 needs only the address of its slot.
  if (step > 0 && entry == nullptr) return;
  switch (step) {
    case 0:
      __builtin_prefetch(&entry);
      break;
    case 1:
      __builtin_prefetch(entry.get());
      break;
    case 2:
      __builtin_prefetch(entry->values.GetBlockAddress());
      break;
    default: {
      // A transaction's values take a few lines of the cache.
      const char* units = reinterpret_cast<const char*>(entry->values.GetRawBuffer());
      if (units == nullptr) break;
      // Four lines of 64 bytes cover the first 256 bytes. A prefetch is only a hint and does not
      // fault when the text is shorter.
      for (int line = 0; line < 4; ++line) __builtin_prefetch(units + 64 * line);
      break;
    }
  }
}

// --- Rows ---

bool RigaList::GetRow(int32_t position, Riga& output) const {
  const Riga* row = GetAt(position);
  if (!row) return false;
  output.Assign(*row);
  return true;
}

bool RigaList::SetRow(int32_t position, const Riga& row) {
  Riga* target = GetAt(position);
  if (!target) return false;
  target->Assign(row);
  return true;
}

bool RigaList::InsertRow(int32_t position, const Riga& row, bool newId) {
  auto copy = std::make_unique<Riga>(row);
  if (newId) AssignNewRowId(*copy);
  // A position outside the list means appending; the position just behind the last row falls under
  // this too.
  if (position < 0 || position >= GetCount()) {
    m_rows.push_back(std::move(copy));
  } else {
    m_rows.insert(m_rows.begin() + position, std::move(copy));
  }
  return true;
}

bool RigaList::InsertCopies(int32_t position, int32_t count, const Riga& row, bool newId) {
  if (count < 1) return false;
  // Fixed before any copy is made. With four rows, position 1 and count 3, the copies take
  // positions 1 to 3 and the former row 1 moves to 4.
  const size_t at = (position < 0 || position >= GetCount()) ? m_rows.size() : static_cast<size_t>(position);
  const auto firstId = m_rowIdCounter;
  try {
    // The copies are gathered apart from the list, so running out of memory halfway leaves the
    // rows untouched.
    Rows made;
    made.reserve(static_cast<size_t>(count));
    IProgress& progress = GetProgress();
    for (int32_t i = 0; i < count; ++i) {
      // Only steps are reported, with no Begin or End: they count towards whatever progress level
      // is open at the time.
      progress.Step();
      auto copy = std::make_unique<Riga>(row);
      if (newId) AssignNewRowId(*copy);
      made.push_back(std::move(copy));
    }
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(made.begin()),
                  std::make_move_iterator(made.end()));
  } catch (const std::exception&) {
    // Without the memory nothing changes, the ids given out included.
    m_rowIdCounter = firstId;
    return false;
  }
  return true;
}

void RigaList::AppendRow(const Riga& row, bool newId) {
  auto copy = std::make_unique<Riga>(row);
  if (newId) AssignNewRowId(*copy);
  m_rows.push_back(std::move(copy));
}

// The returned reference stays valid while the list grows, because the row lies in its own memory;
// it ends when the row is removed. A negative source index marks a row without a source, which
// NumberRowsWithoutSource later numbers.
Riga& RigaList::AppendSourceCopy(const Riga& row, int32_t sourceIndex) {
  auto copy = std::make_unique<Riga>(row);
  copy->sourceIndex = sourceIndex;
  // Raising the counter keeps later new ids clear of the id the copy brought along.
  if (copy->rowId > m_rowIdCounter) m_rowIdCounter = copy->rowId;
  m_rows.push_back(std::move(copy));
  return *m_rows.back();
}

int32_t RigaList::FindSourceRow(const Riga& copy) const {
  if (copy.sourceIndex < 0) return -1;
  // Id 0 means not yet numbered and may be on several rows, so a search for it would prove
  // nothing; the noted position is all there is to go by.
  if (copy.rowId == 0) return copy.sourceIndex < GetCount() ? copy.sourceIndex : -1;
  int32_t position = -1;
  // The noted position first: where nothing moved, no search.
  if (copy.sourceIndex < GetCount() && m_rows[static_cast<size_t>(copy.sourceIndex)]->rowId == copy.rowId)
    return copy.sourceIndex;
  // The row has moved or is gone. For a copy noted at position 4 with id 12, deleting row 2 of the
  // source moves that row to 3: position 4 no longer has id 12, and the search answers 3.
  return FindRowById(copy.rowId, position) ? position : -1;
}

// Works in two passes, so that a new row standing before a copied one cannot take an id that the
// copied one holds. With the counter at 5 and copied rows 9 and 2, two rows without source get 10
// and 11, and the counter ends at 11.
void RigaList::NumberRowsWithoutSource() {
  int32_t top = m_rowIdCounter;
  for (const auto& row : m_rows)
    if (row->sourceIndex >= 0 && row->rowId > top) top = row->rowId;
  for (auto& row : m_rows)
    if (row->sourceIndex < 0) row->rowId = ++top;
  m_rowIdCounter = top;
}

// The list takes the row over; a null is ignored, as the walks over the list use every pointer
// without testing it.
void RigaList::AppendOwnedRow(std::unique_ptr<Riga> row) {
  if (row == nullptr) return;
  if (row->rowId > m_rowIdCounter) m_rowIdCounter = row->rowId;
  m_rows.push_back(std::move(row));
}

void RigaList::AppendOwnedRows(std::unique_ptr<Riga>* rows, int32_t count, int32_t highestId) {
  // The caller names the highest id, which saves a look at each row. It counts even when no rows
  // are handed over.
  if (highestId > m_rowIdCounter) m_rowIdCounter = highestId;
  if (rows == nullptr || count <= 0) return;
  m_rows.reserve(m_rows.size() + static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    // Each pointer taken over is left null in the caller's array; entries that were null already
    // are skipped, so fewer than count rows may arrive.
    if (rows[i] != nullptr) m_rows.push_back(std::move(rows[i]));
  }
}

void RigaList::InsertOwnedRows(int32_t position, RigaList& rows, bool newId) {
  // Emptying the list into the local below would otherwise take this list's own rows before the
  // insertion.
  if (&rows == this) return;
  Rows moved;
  moved.swap(rows.m_rows);
  // Nulls are dropped before the walk that numbers the rows, which uses each pointer untested.
  moved.erase(std::remove(moved.begin(), moved.end(), nullptr), moved.end());
  for (const std::unique_ptr<Riga>& row : moved) {
    if (newId) {
      AssignNewRowId(*row);
    } else if (row->rowId > m_rowIdCounter) {
      m_rowIdCounter = row->rowId;
    }
  }
  const size_t at = (position < 0 || position >= GetCount()) ? m_rows.size() : static_cast<size_t>(position);
  m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(moved.begin()),
                std::make_move_iterator(moved.end()));
}

// What comes back is the former row of the position or, when the row is null or the position does
// not exist, the very pointer given. In both cases the caller owns the result.
std::unique_ptr<Riga> RigaList::ExchangeRow(int32_t position, std::unique_ptr<Riga> row) {
  if (row == nullptr || GetAt(position) == nullptr) return row;
  m_rows[static_cast<size_t>(position)].swap(row);
  return row;
}

bool RigaList::ReorderRows(const std::vector<uint32_t>& order) {
  if (order.size() != m_rows.size()) return false;
  // Marks the positions already named. With equal lengths, no position out of range and none named
  // twice, the order names every row exactly once; otherwise a row would be lost or a null pointer
  // left in the list. All of this is settled before the first move, so a refusal leaves the list
  // as it was.
  std::vector<uint8_t> named(order.size(), 0);
  for (const uint32_t position : order) {
    if (position >= order.size() || named[position] != 0) return false;
    named[position] = 1;
  }
  // The row pointers gathered into a new list: the reads of the old one do
  // not wait on each other, as following the cycles of the order would.
  Rows sorted(order.size());
  // The order tells where each row comes from, not where it goes: {2, 0, 1} turns A, B, C into C,
  // A, B.
  for (size_t p = 0; p < order.size(); ++p) sorted[p] = std::move(m_rows[order[p]]);
  m_rows.swap(sorted);
  return true;
}

void RigaList::Reserve(int32_t count) {
  if (count <= 0) return;
  try {
    // The count is the total the list should have room for, not a number of rows to add.
    m_rows.reserve(static_cast<size_t>(count));
  } catch (const std::exception&) {
    // The list grows as it goes instead.
  }
}

void RigaList::AppendRows(const RigaList& other, bool newId) {
  if (&other == this) {
    // Appending a list to itself: copy first, the walk would see its own rows.
    RigaList copy(other);
    AppendRows(copy, newId);
    return;
  }
  m_rows.reserve(m_rows.size() + other.m_rows.size());
  for (const auto& row : other.m_rows) {
    auto copy = CopyFromOtherList(*row);
    if (newId) AssignNewRowId(*copy);
    m_rows.push_back(std::move(copy));
  }
}

bool RigaList::DeleteRow(int32_t position) {
  if (!GetAt(position)) return false;
  // The following rows move down by one position. The counter is not lowered, so the deleted row's
  // id is not given out again.
  m_rows.erase(m_rows.begin() + position);
  return true;
}

// --- Fields of one row ---

bool RigaList::GetField(int32_t position, int key, CStringWBase& output) const {
  // Emptied first, so that a missing row does not leave an earlier value in the caller's text.
  output.Empty();
  const Riga* row = GetAt(position);
  return row ? row->GetField(key, output) : false;
}

bool RigaList::GetEnteredText(int32_t position, int key, CStringWBase& output) const {
  output.Empty();
  const Riga* row = GetAt(position);
  return row ? row->GetEnteredText(key, output) : false;
}

int RigaList::SetField(int32_t position, int key, const CStringWBase& text) {
  Riga* row = GetAt(position);
  // A missing row has an answer of its own, apart from the results of the field operation.
  return row ? row->SetField(key, text) : kNoRow;
}

int RigaList::SetEnteredText(int32_t position, int key, const CStringWBase& text) {
  Riga* row = GetAt(position);
  return row ? row->SetEnteredText(key, text) : kNoRow;
}

int RigaList::SetFieldDecimal(int32_t position, int key, const CStringWBase& amount, int decimals,
                              int rounding, int operation) {
  Riga* row = GetAt(position);
  return row ? row->SetFieldDecimal(key, amount, decimals, rounding, operation) : kNoRow;
}

bool RigaList::RemoveField(int32_t position, int key) {
  Riga* row = GetAt(position);
  if (!row) return false;
  row->RemoveField(key);
  return true;
}

bool RigaList::SetMessageLevel(int32_t position, int32_t level) {
  Riga* row = GetAt(position);
  return row ? row->SetMessageLevel(level) : false;
}

bool RigaList::IsRowProtected(int32_t position) const {
  const Riga* row = GetAt(position);
  // A position without a row counts as protected, and so does a locked row: the test is for
  // anything but unprotected.
  return !row || row->protection != Riga::kNotProtected;
}

// --- Fields of every row ---

void RigaList::RemoveFieldAllRows(int key) {
  // Takes the field out of the values and of the entered texts, unlike the next method, which
  // leaves the values alone.
  for (auto& row : m_rows) row->RemoveField(key);
}

void RigaList::RemoveEnteredTextAllRows(int key) {
  for (auto& row : m_rows) row->enteredTexts.RemoveField(key);
}

void RigaList::RenameFieldAllRows(int oldKey, int newKey) {
  for (auto& row : m_rows) row->RenameKey(oldKey, newKey);
}

// Compares and replaces the stored values; the entered texts are neither looked at nor changed.
// The answer tells whether at least one row matched, even if both texts are the same.
bool RigaList::ReplaceValueAllRows(int key, const CStringWBase& oldText,
                                   const CStringWBase& newText) {
  bool replaced = false;
  for (auto& row : m_rows) {
    if (row->FieldEquals(key, oldText)) {
      row->SetField(key, newText);
      replaced = true;
    }
  }
  return replaced;
}

void RigaList::ReformatDecimalField(int key, int decimals, int rounding, bool showZero) {
  CStringW value;
  for (auto& row : m_rows) {
    row->GetField(key, value);
    // Blank cells stay blank: converting them would make amounts of zero, which showZero could
    // then write out.
    if (value.IsEmpty()) continue;
    const Decimal amount = value.ToDecimal();
    value.SetDecimal(amount, decimals, rounding, showZero);
    row->SetField(key, value);
  }
}

// Looks at the values only, whereas the row's own method of this name also accepts an entered
// text.
bool RigaList::HasAnyField(int key1, int key2, int key3) const {
  for (const auto& row : m_rows) {
    if (row->HasAnyValue(key1, key2, key3)) return true;
  }
  return false;
}

// --- Finding rows ---

bool RigaList::FindRowById(int32_t rowId, int32_t& position) const {
  // A walk from the front, so the first row wins when an id occurs twice. On failure the position
  // is -1, as in the other searches by field.
  for (size_t i = 0; i < m_rows.size(); ++i) {
    if (m_rows[i]->rowId == rowId) {
      position = static_cast<int32_t>(i);
      return true;
    }
  }
  position = -1;
  return false;
}

int32_t RigaList::FindRowBySourceIndex(int32_t sourceIndex) const {
  // A negative index is the mark of rows without a source; searching for it would answer with any
  // such row.
  if (sourceIndex < 0) return -1;
  for (size_t i = 0; i < m_rows.size(); ++i) {
    if (m_rows[i]->sourceIndex == sourceIndex) return static_cast<int32_t>(i);
  }
  return -1;
}

// Compares stored values, not entered texts, and answers with the first match in list order.
bool RigaList::FindRowByField(int key, const CStringWBase& text, int32_t& position) const {
  for (size_t i = 0; i < m_rows.size(); ++i) {
    if (m_rows[i]->FieldEquals(key, text)) {
      position = static_cast<int32_t>(i);
      return true;
    }
  }
  position = -1;
  return false;
}

bool RigaList::FindRowByTwoFields(int key1, const CStringWBase& text1, int key2,
                                  const CStringWBase& text2, int32_t& position) const {
  for (size_t i = 0; i < m_rows.size(); ++i) {
    const Riga& row = *m_rows[i];
    if (row.FieldEquals(key1, text1) && row.FieldEquals(key2, text2)) {
      position = static_cast<int32_t>(i);
      return true;
    }
  }
  position = -1;
  return false;
}

bool RigaList::FindRowByThreeFields(int key1, const CStringWBase& text1, int key2,
                                    const CStringWBase& text2, int key3,
                                    const CStringWBase& text3, int32_t& position) const {
  for (size_t i = 0; i < m_rows.size(); ++i) {
    const Riga& row = *m_rows[i];
    if (row.FieldEquals(key1, text1) && row.FieldEquals(key2, text2) &&
        row.FieldEquals(key3, text3)) {
      position = static_cast<int32_t>(i);
      return true;
    }
  }
  position = -1;
  return false;
}

// Takes the wanted values from the reference row. Keys of 0 or less are left out of the
// comparison, while a used key whose wanted value is empty still has to be empty in the row found.
// With key1 = 3 holding "A", key2 = 5 empty and key3 = 0, a row must have "A" in 3 and nothing in
// 5.
bool RigaList::FindRowMatchingKeys(const Riga& reference, int key1, int key2, int key3,
                                   int32_t& position) const {
  position = -1;
  const int keys[3] = {key1, key2, key3};
  CStringW wanted[3];
  bool anyValue = false;
  for (int k = 0; k < 3; ++k) {
    if (keys[k] <= 0) continue;
    reference.GetField(keys[k], wanted[k]);
    if (!wanted[k].IsEmpty()) anyValue = true;
  }
  // With nothing but empty wanted values, the first row blank in those fields would pass as a
  // match.
  if (!anyValue) return false;
  for (size_t i = 0; i < m_rows.size(); ++i) {
    bool all = true;
    for (int k = 0; k < 3 && all; ++k) {
      if (keys[k] > 0 && !m_rows[i]->FieldEquals(keys[k], wanted[k])) all = false;
    }
    if (all) {
      position = static_cast<int32_t>(i);
      return true;
    }
  }
  return false;
}

bool RigaList::FindNthRowByField(int key, const CStringWBase& text, int32_t n,
                                 int32_t& position) const {
  // The number counts matches from 0, and one outside the list's row count falls back to the first
  // match. In a list of 10 rows with matches at 2, 5 and 9, n = 1 gives 5, n = 10 gives 2, and n =
  // 3 finds nothing.
  if (n < 0 || n >= GetCount()) n = 0;
  int32_t seen = 0;
  for (size_t i = 0; i < m_rows.size(); ++i) {
    if (!m_rows[i]->FieldEquals(key, text)) continue;
    if (seen == n) {
      position = static_cast<int32_t>(i);
      return true;
    }
    ++seen;
  }
  position = -1;
  return false;
}

// --- Counting and hashing ---

int32_t RigaList::CountRows(int kind, int key) const {
  int32_t count = 0;
  for (const auto& row : m_rows) {
    bool counts = false;
    switch (kind) {
      case kCountErrors: counts = row->messageLevel == Riga::kLevelError; break;
      case kCountMessages: counts = row->messageLevel == Riga::kLevelMessage; break;
      case kCountProtected: counts = row->protection == Riga::kProtected; break;
      case kCountLocked: counts = row->protection == Riga::kLocked; break;
      // The only kind that uses the key; an entered text counts as well as a value.
      case kCountWithField: counts = row->HasAnyField(key); break;
      // An unknown kind counts no row, so the result is 0.
      default: break;
    }
    if (counts) ++count;
  }
  return count;
}

int32_t RigaList::CountRowsWithValue(int key, const CStringWBase& text, int32_t limit) const {
  if (key < 1) return 0;
  int32_t count = 0;
  for (const auto& row : m_rows) {
    if (!row->FieldEquals(key, text)) continue;
    ++count;
    // Stopping at the limit spares the rest of the list: a limit of 1 answers whether there is
    // such a row at all. A limit of 0 or less counts every match.
    if (limit > 0 && count >= limit) break;
  }
  return count;
}

namespace {

// Feeds UTF-16 units to the digest as their little-endian bytes.
void UpdateRowsHash(CryptoPP::Weak::MD5& md5, std::u16string_view units) {
  if (units.empty()) return;
  if constexpr (std::endian::native == std::endian::little) {
    // On a little-endian machine the units already lie in memory in the wanted byte order and need
    // no copy.
    md5.Update(reinterpret_cast<const CryptoPP::byte*>(units.data()), units.size() * sizeof(char16_t));
  } else {
    std::u16string swapped(units);
    // Swaps the two bytes of each unit, 0x0041 becoming 0x4100, so that both kinds of machine give
    // the same digest.
    for (char16_t& u : swapped) u = char16_t((u >> 8) | (u << 8));
    md5.Update(reinterpret_cast<const CryptoPP::byte*>(swapped.data()), swapped.size() * sizeof(char16_t));
  }
}

}  // namespace

void RigaList::ComputeRowsHash(CStringWBase& output, const ContCampo& columns,
                               bool lockedOnly) const {
  output.Empty();
  std::vector<int> columnIds;
  const int highest = columns.GetHighestKey();
  // The column ids are stored under the keys 1, 2, 3 and so on. Their order is the order in which
  // cells enter the digest, so the same columns listed differently give another hash.
  for (int i = 1; i <= highest; ++i) columnIds.push_back(columns.GetFieldInt(i));
  // Each row's digest is the MD5 of its listed cells followed by the
  // previous row's digest, as lower-case hex of the UTF-16 little-endian
  // bytes (CStringW::Md5Hex of the joined text); a row whose text is empty
  // clears the chain. The cells are fed to the digest where they lie, and
  // the hex is kept in a fixed buffer: no text is built per row.
  static constexpr char kHexDigits[] = "0123456789abcdef";
  CryptoPP::Weak::MD5 md5;
  CryptoPP::byte digest[CryptoPP::Weak::MD5::DIGESTSIZE];
  char16_t previous[2 * CryptoPP::Weak::MD5::DIGESTSIZE];
  size_t previousLength = 0;
  const int count = static_cast<int>(columnIds.size());
  // Up to 64 columns are fetched in a single pass over a row's values; a longer list is read field
  // by field further down.
  const bool oneWalk = count > 0 && count <= 64;
  const ContCampo::FieldKeys keys(columnIds.data(), oneWalk ? count : 0);
  std::vector<std::u16string_view> views(columnIds.size());
  for (const auto& row : m_rows) {
    // A row left out does not touch the chain: the next locked row continues from the last one
    // that was hashed.
    if (lockedOnly && row->protection != Riga::kLocked) continue;
    if (oneWalk) {
      row->GetFieldViews(keys, views.data());
    } else {
      for (int n = 0; n < count; ++n) views[static_cast<size_t>(n)] = row->GetFieldView(columnIds[static_cast<size_t>(n)]);
    }
    // Starts with the length of the previous digest, so once one row has given text, every later
    // row is hashed, blank ones included.
    size_t length = previousLength;
    for (const std::u16string_view& view : views) {
      UpdateRowsHash(md5, view);
      length += view.size();
    }
    if (length == 0) continue;  // nothing was fed: the chain stays empty
    UpdateRowsHash(md5, std::u16string_view(previous, previousLength));
    // Final also restarts the digest object, which is why one object serves all rows.
    md5.Final(digest);
    for (size_t n = 0; n < sizeof digest; ++n) {
      // Each byte gives two digits, the high half first: 0xA7 becomes "a" and "7". The 16 bytes
      // fill all 32 units of the buffer.
      previous[2 * n] = static_cast<char16_t>(kHexDigits[digest[n] >> 4]);
      previous[2 * n + 1] = static_cast<char16_t>(kHexDigits[digest[n] & 0x0F]);
    }
    previousLength = 2 * sizeof digest;
  }
  if (previousLength != 0) output.AssignChars(previous, static_cast<uint32_t>(previousLength));
}

// --- Filtering and sorting ---

void RigaList::CopyMatchingRows(const StruFiltroRighe& filter, RigaList& target) const {
  // The source would otherwise be emptied by RemoveAll before the walk.
  if (&target == this) return;
  if (filter.IsDisabled()) {
    // With the filter disabled this is a plain copy: the rows keep their own protection and source
    // index, so they are not tied to positions in this list.
    target.Assign(*this);
    return;
  }
  target.RemoveAll();
  CStringW value;
  for (size_t i = 0; i < m_rows.size(); ++i) {
    const Riga& row = *m_rows[i];
    row.GetField(filter.column, value);
    if (!filter.Matches(value)) continue;
    // The copy keeps the row's id: it leads back to the row (FindSourceRow).
    auto copy = CopyFromOtherList(row);
    if (copy->rowId > target.m_rowIdCounter) target.m_rowIdCounter = copy->rowId;
    copy->protection = Riga::kProtected;
    // The position in the full list, not among the matches: if only rows 3 and 7 match, the copies
    // at 0 and 1 note 3 and 7.
    copy->sourceIndex = static_cast<int32_t>(i);
    target.m_rows.push_back(std::move(copy));
  }
}

bool RigaList::RemoveRowsNotMatching(const StruFiltroRighe& filter) {
  if (filter.IsDisabled()) return false;
  CStringW value;
  // The predicate answers true for rows to be dropped, the reverse of the filter's own answer. One
  // text is reused as the buffer for all rows.
  const int32_t removed = RemoveRowsIf([&](const Riga& row, int32_t) {
    row.GetField(filter.column, value);
    return !filter.Matches(value);
  });
  return removed > 0;
}

// Tries two routes. The first orders offsets by views into the rows' values and then moves the
// pointers; when OrderByValueViews declines, the second makes explicit keys in a container and
// sorts there. Rows are only relinked, so pointers to them stay valid, but positions noted before
// the sort do not.
void RigaList::Sort(const StruCampiChiaviSort& criteria) {
  const int lastSlot = criteria.LastKeySlot();
  const int32_t count = GetCount();
  if (lastSlot < 0 || count < 2) return;
  IProgress& progress = GetProgress();
  // The common case: the keys read in place from the rows as ranks, one
  // permutation of the row pointers.
  int32_t first = criteria.rangeFlag ? criteria.firstPosition : 0;
  int32_t last = criteria.rangeFlag ? criteria.lastPosition : count - 1;
  // The limits are brought into the list here: with 10 rows, -2 to 25 becomes 0 to 9. A range of
  // fewer than two rows leaves nothing to sort.
  if (first < 0) first = 0;
  if (last < 0 || last >= count) last = count - 1;
  if (first >= count || first >= last) return;
  // Both ends belong to the range, so 2 to 5 makes four rows.
  const size_t n = static_cast<size_t>(last - first) + 1;
  const auto begin = m_rows.begin() + first;
  std::vector<uint32_t> order;
  BeginProgress(2, 0);
  const bool ordered = OrderByValueViews(
      n, criteria,
      [&](int32_t column, std::vector<std::u16string_view>& views) {
        // The views point into the rows' own storage, so no row may change its values while the
        // ordering is under way.
        for (size_t i = 0; i < n; ++i) views[i] = begin[static_cast<ptrdiff_t>(i)]->GetFieldView(column);
      },
      order);
  progress.Step(1);
  if (ordered) {
    std::vector<std::unique_ptr<Riga>> sorted(n);
    // The offsets count from the start of the range, not of the list. Moving into a second list
    // keeps a pointer from being overwritten before its turn.
    for (size_t i = 0; i < n; ++i) sorted[i] = std::move(begin[static_cast<ptrdiff_t>(order[i])]);
    std::move(sorted.begin(), sorted.end(), begin);
    progress.Step(1);
    EndProgress();
    return;
  }
  // Closes the level of the first attempt; the second route opens its own.
  EndProgress();
  // Values out of the fixed form in a number column: keys made as Decimal.
  BeginProgress(count, 0);
  TipoRigaSortContainer container;
  container.Reserve(count);
  // One buffer per slot: a number slot then reads every value into the same
  // buffer, while a text key keeps the buffer it was given.
  CStringW values[StruCampiChiaviSort::kSlots];
  // Every row goes into the container, even outside a range, because the whole list is refilled
  // from it afterwards.
  for (int32_t i = 0; i < count; ++i) {
    progress.Step(1);
    Riga* row = m_rows[static_cast<size_t>(i)].get();
    VoceSort& entry = container.Append(row, i);
    for (int slot = 0; slot <= lastSlot; ++slot) {
      const int32_t column = criteria.keyColumns[slot];
      // An unused slot is passed over without ending the loop, since a later slot may still name a
      // column.
      if (column < 0) continue;
      row->GetField(column, values[slot]);
      MakeSortKey(container, entry, criteria, slot, values[slot]);
    }
  }
  if (criteria.rangeFlag) {
    container.SortRowsShell(criteria.firstPosition, criteria.lastPosition);
  } else {
    container.SortRowsShell(0, count - 1);
  }
  // Relink the existing rows in the sorted order.
  BeginProgress(count, 0);
  // The container refers to the same rows by plain pointers. Without this release, each reset
  // below would delete the row formerly at that position, although it may still be due at a later
  // one. Until the loop ends no list entry owns the remaining rows, so no early exit may come in
  // between.
  for (auto& row : m_rows) row.release();
  for (int32_t i = 0; i < count; ++i) {
    progress.Step(1);
    m_rows[static_cast<size_t>(i)].reset(static_cast<Riga*>(container.GetAt(i).item));
  }
  // Two levels are open on this route, one for making the keys and one for relinking, and each
  // needs its End.
  EndProgress();
  EndProgress();
}

void RigaList::RebuildKeyIndex(TipoChiaviContainer& index, int key) const {
  index.RemoveAll();
  CStringW value;
  for (size_t i = 0; i < m_rows.size(); ++i) {
    m_rows[i]->GetField(key, value);
    // Rows with an empty value are left out, so a blank key cannot be looked up.
    if (!value.IsEmpty()) index.Add(value, static_cast<int32_t>(i));
  }
}

// Refreshes the index in place: all entries are marked stale, the walk renews those still in use,
// and the rest are removed. With rows "A", "B", "A" and an index holding "A" and "C", "A" is set
// to 0, "B" is added with 1, and "C" goes.
void RigaList::UpdateKeyIndex(TipoChiaviContainer& index, int key) const {
  index.MarkAllStale();
  CStringW value;
  for (size_t i = 0; i < m_rows.size(); ++i) {
    m_rows[i]->GetField(key, value);
    if (value.IsEmpty()) continue;
    VoceChiave* entry = index.Find(value);
    if (!entry) {
      index.Add(value, static_cast<int32_t>(i));
    } else if (entry->value == TipoChiaviContainer::kStale) {
      entry->value = static_cast<int32_t>(i);
    }
  }
  index.RemoveStale();
}

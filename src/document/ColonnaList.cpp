/*
 * Keeps the columns of a view in a vector whose order is the display order, and finds them by
 * scanning for the column id. Additions all pass through AddColumn, whose CanAdd test keeps ids
 * unique, and the edits by id build on FindColumnIndex or FindColumn. Percent and pixel widths are
 * computed from Width and stored in the columns, so they must be computed again after a width or
 * the set of columns changes. Sorting works on a copy and leaves the view's own order alone.
 */
#include "document/ColonnaList.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "foundation/TestoRisorsa.h"

ColonnaList::ColonnaList() = default;

// The view still has id 0 and no columns after this; only the names, the left header and the
// built-in flag are set.
ColonnaList::ColonnaList(unsigned language, unsigned resId) : m_builtIn(true) {
  SetNamesFromResource(language, resId, true);
}

// --- Names ---

void ColonnaList::SetName(const CStringWBase& text, bool setPageHeader) {
  m_name = text;
  m_xmlName = text.ToIdentifier(false);
  if (setPageHeader) m_pageSetup.SetHeaderLeft(text);
}

void ColonnaList::SetXmlName(const CStringWBase& text) { m_xmlName = text.ToIdentifier(false); }

void ColonnaList::SetNamesFromResource(unsigned language, unsigned resId, bool setPageHeader) {
  const TestoRisorsa entry(resId, language);
  // Taken from the English name rather than derived from the display text as in SetName, so the
  // XML name does not follow the translated name.
  m_xmlName = entry.englishIdentifierName;
  m_name = entry.text;
  if (setPageHeader) m_pageSetup.SetHeaderLeft(m_name);
}

// --- Lookup ---

int ColonnaList::FindColumnIndex(int columnId) const {
  for (size_t i = 0; i < m_columns.size(); ++i) {
    if (m_columns[i].GetColumnId() == columnId) return static_cast<int>(i);
  }
  return -1;
}

const Colonna* ColonnaList::FindColumn(int columnId) const {
  const int index = FindColumnIndex(columnId);
  return index >= 0 ? &m_columns[index] : nullptr;
}

Colonna* ColonnaList::FindColumn(int columnId) {
  const int index = FindColumnIndex(columnId);
  // Points into the vector, so adding or removing columns can leave it dangling, and a move or
  // swap can leave it on a different column.
  return index >= 0 ? &m_columns[index] : nullptr;
}

bool ColonnaList::GetColumn(int columnId, Colonna& output) const {
  const Colonna* column = FindColumn(columnId);
  if (column == nullptr) return false;
  output = *column;
  return true;
}

bool ColonnaList::GetColumnType(int columnId, TipoDato& output) const {
  const Colonna* column = FindColumn(columnId);
  if (column == nullptr) return false;
  output = column->GetTipoDato();
  return true;
}

bool ColonnaList::GetColumnDecimalFormat(int columnId, DecimalFormat& output) const {
  const Colonna* column = FindColumn(columnId);
  if (column == nullptr) return false;
  output = column->GetTipoDato().GetDecimalFormat();
  return true;
}

const Colonna* ColonnaList::GetColumnAt(int index) const {
  return index >= 0 && index < GetColumnCount() ? &m_columns[index] : nullptr;
}

Colonna* ColonnaList::GetColumnAt(int index) {
  return index >= 0 && index < GetColumnCount() ? &m_columns[index] : nullptr;
}

int ColonnaList::GetColumnIdAt(int index) const {
  const Colonna* column = GetColumnAt(index);
  return column != nullptr ? column->GetColumnId() : 0;
}

bool ColonnaList::GetColumnTypeAt(int index, TipoDato& output) const {
  const Colonna* column = GetColumnAt(index);
  if (column == nullptr) return false;
  output = column->GetTipoDato();
  return true;
}

bool ColonnaList::IsColumnProtectedAt(int index) const {
  const Colonna* column = GetColumnAt(index);
  // An out-of-range position gives the same false as an unprotected column.
  return column != nullptr && column->IsProtected();
}

int ColonnaList::FindColumnByName(const CStringWBase& name, bool matchCase) const {
  // Names are not kept unique as ids are; among equal names the first in display order wins.
  for (const Colonna& column : m_columns) {
    if (column.GetName().Compare(name, matchCase) == 0) return column.GetColumnId();
  }
  return 0;
}

int ColonnaList::FindColumnByXmlName(const CStringWBase& xmlName, bool matchCase) const {
  for (const Colonna& column : m_columns) {
    if (column.GetId().Compare(xmlName, matchCase) == 0) return column.GetColumnId();
  }
  return 0;
}

// --- Changing ---

bool ColonnaList::CanAdd(const Colonna& column) const {
  // A second column with the same id could not be reached by id, since FindColumnIndex stops at
  // the first match.
  return column.GetColumnId() >= 1 && !HasColumn(column.GetColumnId());
}

bool ColonnaList::AddColumn(const Colonna& column, int position) {
  if (!CanAdd(column)) return false;
  // With three columns, position 2 inserts before the last one, while 3 and -1 both append.
  if (position < 0 || position >= GetColumnCount()) {
    m_columns.push_back(column);
  } else {
    m_columns.insert(m_columns.begin() + position, column);
  }
  return true;
}

bool ColonnaList::InsertColumnAfter(const Colonna& column, int afterColumnId) {
  const int anchor = FindColumnIndex(afterColumnId);
  // Without the test a missing anchor, -1, would become position 0 and put the column first. An
  // anchor in last place gives the column count, which AddColumn treats as append.
  return AddColumn(column, anchor < 0 ? -1 : anchor + 1);
}

// A missing id gives index -1, which RemoveColumnAt refuses.
bool ColonnaList::RemoveColumn(int columnId) { return RemoveColumnAt(FindColumnIndex(columnId)); }

bool ColonnaList::RemoveColumnAt(int index) {
  if (index < 0 || index >= GetColumnCount()) return false;
  m_columns.erase(m_columns.begin() + index);
  return true;
}

bool ColonnaList::MoveColumn(int columnId, int newIndex) {
  const int index = FindColumnIndex(columnId);
  if (index < 0) return false;
  // Moved out first, because erase destroys the element and shifts the later ones down.
  Colonna column = std::move(m_columns[index]);
  m_columns.erase(m_columns.begin() + index);
  // The count is taken after the erase, so newIndex is the final position. In A B C D, moving A to
  // 2 leaves B C D and then gives B C A D.
  const int at = std::clamp(newIndex, 0, GetColumnCount());
  m_columns.insert(m_columns.begin() + at, std::move(column));
  return true;
}

bool ColonnaList::SwapColumns(int index1, int index2) {
  if (GetColumnAt(index1) == nullptr || GetColumnAt(index2) == nullptr) return false;
  std::swap(m_columns[index1], m_columns[index2]);
  return true;
}

bool ColonnaList::UpdateColumn(const Colonna& column, bool keepVisible) {
  Colonna* existing = FindColumn(column.GetColumnId());
  if (existing == nullptr) return false;
  // Read before the assignment below overwrites it.
  const bool visible = existing->IsVisible();
  *existing = column;
  if (keepVisible) existing->SetVisible(visible);
  return true;
}

bool ColonnaList::ChangeColumnId(int oldId, int newId) {
  // Passing the column's present id as the new one also answers false.
  if (HasColumn(newId)) return false;
  if (Colonna* column = FindColumn(oldId)) column->SetColumnId(newId);
  return true;
}

void ColonnaList::MergeColumnDefinition(const Colonna& column) {
  if (Colonna* existing = FindColumn(column.GetColumnId())) {
    existing->TakeDefinitionFrom(column);
    return;
  }
  Colonna copy(column);
  // Hidden, so that a newly known column does not appear in the view's layout until it is shown on
  // purpose.
  copy.SetVisible(false);
  AddColumn(copy);
}

void ColonnaList::SetColumnPresentation(const Colonna& column, bool withVisible) {
  if (Colonna* existing = FindColumn(column.GetColumnId())) {
    existing->TakePresentationFrom(column, withVisible);
    return;
  }
  // The whole copy goes in, with its own Visible flag even when withVisible is false. A refusal
  // for an id below 1 is not reported.
  AddColumn(column);
}

bool ColonnaList::SetColumnVisible(int columnId, bool visible) {
  Colonna* column = FindColumn(columnId);
  if (column == nullptr) return false;
  column->SetVisible(visible);
  return true;
}

void ColonnaList::HideAllColumns() {
  for (Colonna& column : m_columns) column.SetVisible(false);
}

bool ColonnaList::SetColumnAttribute(int columnId, int number, const CStringWBase& text) {
  Colonna* column = FindColumn(columnId);
  if (column == nullptr) return false;
  column->SetAttribute(number, text);
  return true;
}

void ColonnaList::AppendColumnsFrom(const ColonnaList& other) {
  // Passing this same view changes nothing: each id is already present, so nothing is appended
  // while the loop runs over the vector.
  for (const Colonna& column : other.m_columns) AddColumn(column);
}

void ColonnaList::TakeHeadersFrom(const ColonnaList& other) {
  for (Colonna& column : m_columns) {
    const Colonna* source = other.FindColumn(column.GetColumnId());
    // Columns unknown to the other view keep their headers, format and width.
    if (source == nullptr) continue;
    column.SetHeader1(source->GetHeader1());
    column.SetHeader2(source->GetHeader2());
    column.SetFormat(source->GetFormat());
    column.SetWidth(source->GetWidth());
  }
}

// --- Printing and exporting ---

void ColonnaList::RemoveHiddenColumns() {
  // The columns are really erased and the rest keep their order, so a caller that still needs the
  // full view should work on a copy.
  std::erase_if(m_columns, [](const Colonna& column) { return !column.IsVisible(); });
}

void ColonnaList::RemoveNotPrintedColumns() {
  std::erase_if(m_columns,
                [](const Colonna& column) { return !column.IsVisible() || column.IsExcludeFromPrint(); });
}

namespace {

int64_t SumOfWidths(const std::vector<Colonna>& columns) {
  // Summed in 64 bits, because a few large widths could overflow an int.
  int64_t total = 0;
  for (const Colonna& column : columns) total += column.GetWidth();
  return total;
}

int ClampToInt(double value) {
  // Written as a negated comparison because every comparison with NaN is false. Converting a
  // double outside the int range is undefined, so both ends are cut off before the cast.
  if (!(value > INT_MIN)) return INT_MIN;  // NaN too
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(value);
}

}  // namespace

int ColonnaList::TotalWidth() const {
  return static_cast<int>(std::clamp<int64_t>(SumOfWidths(m_columns), INT_MIN, INT_MAX));
}

void ColonnaList::ComputePercentWidths() {
  const int64_t total = SumOfWidths(m_columns);
  for (Colonna& column : m_columns) {
    // Multiplies before dividing, as 100 / 300 alone would already be 0. The division drops the
    // fraction: three widths of 100 give 33 each, so the shares may add up to less than 100.
    column.SetPercent(total == 0 ? 0.0 : static_cast<double>(int64_t{column.GetWidth()} * 100 / total));
  }
}

void ColonnaList::ScaleWidths(double factor) {
  // Starts from Width, not from the previous WidthPx, so repeated calls do not compound: width 400
  // with factor 1.5 gives 600 each time.
  for (Colonna& column : m_columns) column.SetWidthPx(ClampToInt(column.GetWidth() * factor));
}

int ColonnaList::NextFreeUserColumnId() const {
  constexpr int kCount = Colonna::kLastUserColumnId - Colonna::kFirstUserColumnId + 1;
  // One flag per user id, marked in a single pass, avoids scanning the columns for each candidate.
  // With 4096, 4097 and 4099 taken, the first clear flag is at 2, giving 4098.
  std::vector<bool> used(kCount, false);
  for (const Colonna& column : m_columns) {
    // The IsUserColumn test also keeps the index within the flags.
    if (column.IsUserColumn()) used[column.GetColumnId() - Colonna::kFirstUserColumnId] = true;
  }
  for (int i = 0; i < kCount; ++i) {
    if (!used[i]) return Colonna::kFirstUserColumnId + i;
  }
  return 0;
}

bool ColonnaList::AddTempColumn(int columnId, const TipoDato& type) {
  if (columnId < kFirstTempColumnId || columnId > kLastTempColumnId) return false;
  // All of these columns share one text, so only the id tells them apart; an id already in the
  // view is refused.
  return AddColumn(Colonna(CStringW(u"temp1"), columnId, type, kTempColumnWidth));
}

ColonnaList ColonnaList::SortedCopy(int keyKind) const {
  ColonnaList copy(*this);
  auto key = [keyKind](const Colonna& column) -> CStringW {
    switch (keyKind) {
      case kSortByHeader1: return column.GetHeader1();
      case kSortByHeader2: return column.GetHeader2();
      case kSortById:
      case kSortByIdToo: return column.GetId();
      default: {
        CStringW text;
        // The id is compared as text, and natural order is what puts 9 before 10.
        text.SetInt(column.GetColumnId(), true);
        return text;
      }
    }
  };
  // Other kinds must leave here, since the key function's default case would sort them by column
  // id.
  if (keyKind != kSortByHeader1 && keyKind != kSortByHeader2 && keyKind != kSortById &&
      keyKind != kSortByIdToo && keyKind != kSortByColumnId)
    return copy;
  std::vector<std::pair<CStringW, Colonna>> keyed;
  keyed.reserve(copy.m_columns.size());
  // Each key is built once, before its column is moved into the pair, instead of at every
  // comparison.
  for (Colonna& column : copy.m_columns) keyed.emplace_back(key(column), std::move(column));
  // Stable, so columns with equal keys, such as several empty second headers, stay in display
  // order.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first.CompareNatural(b.first) < 0; });
  // What remains here are moved-from columns, dropped before the sorted ones come back.
  copy.m_columns.clear();
  for (auto& entry : keyed) copy.m_columns.push_back(std::move(entry.second));
  return copy;
}

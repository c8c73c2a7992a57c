#pragma once
// ComputedColumns: the values of a few computed columns of a table's rows
// for one run (an export that shows them), kept beside the rows instead of
// written into them.
//
// A field written into every row of a large table costs far more than its
// value: a row read from its file holds its values in a block of exactly
// their size, so the first field written gives it a new, larger block while
// the old one stays with the file's memory (a book of a million rows grew by
// hundreds of megabytes), and the book's rows would have to be put back
// afterwards. The readers of the run (the converters of an export) take the
// covered columns from here (BDTabDati::GetComputedColumns) and every other
// field from the row.
//
// Each column covers the rows 0 .. rowCount - 1 and starts empty for each.
// A row left to its own values (KeepRowsOwn) and a row past the count read
// every field from the row itself.

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/CStringW.h"
#include "foundation/Riga.h"

class ComputedColumns {
 public:
  explicit ComputedColumns(int32_t rowCount);

  int32_t GetRowCount() const { return m_rowCount; }
  // A column of whole numbers above 0 (row numbers and the like; 0 is no
  // value), shown as decimal text. Nothing when the column is there already.
  void AddNumberColumn(int columnId);
  // A column of texts. Nothing when the column is there already.
  void AddTextColumn(int columnId);
  // The row's value of a column added before (nothing otherwise, nor for a
  // row outside the count).
  void SetNumber(int columnId, int32_t row, int32_t value);
  void SetText(int columnId, int32_t row, const CStringW& text);
  // The row reads all its fields from itself (a row the computation passes
  // over keeps what it holds).
  void KeepRowsOwn(int32_t row);

  bool Covers(int columnId) const { return FindColumn(columnId) != nullptr; }
  // The column's value for the row into text (empty when it has none);
  // false, text untouched, when the row's own field stands.
  bool GetText(int32_t row, int columnId, CStringW& text) const;
  // The field of the row as the run reads it: the value from here, kept in
  // text, or else the row's own (a view valid while the row and text stay).
  std::u16string_view FieldView(int32_t position, const Riga& row, int columnId, CStringW& text) const;
  // After a walk of a row's fields of keys[0 .. count - 1] into views: the
  // views of the covered columns replaced by their values here, each kept
  // in texts[i].
  void Apply(int32_t row, const int* keys, size_t count, std::u16string_view* views, CStringW* texts) const;

 private:
  struct Column {
    int id = 0;
    bool numbers = false;
    std::vector<int32_t> values;  // a column of numbers
    std::vector<CStringW> texts;  // a column of texts
  };
  const Column* FindColumn(int columnId) const;
  Column* FindColumn(int columnId);
  bool RowsOwn(int32_t row) const;

  int32_t m_rowCount;
  std::vector<Column> m_columns;
  std::vector<bool> m_rowsOwn;  // empty until a row keeps its own
};

inline ComputedColumns::ComputedColumns(int32_t rowCount) : m_rowCount(std::max<int32_t>(rowCount, 0)) {}

inline void ComputedColumns::AddNumberColumn(int columnId) {
  if (FindColumn(columnId) != nullptr) return;
  Column column;
  column.id = columnId;
  column.numbers = true;
  column.values.assign(static_cast<size_t>(m_rowCount), 0);
  m_columns.push_back(std::move(column));
}

inline void ComputedColumns::AddTextColumn(int columnId) {
  if (FindColumn(columnId) != nullptr) return;
  Column column;
  column.id = columnId;
  column.texts.resize(static_cast<size_t>(m_rowCount));
  m_columns.push_back(std::move(column));
}

inline void ComputedColumns::SetNumber(int columnId, int32_t row, int32_t value) {
  Column* column = FindColumn(columnId);
  if (column == nullptr || !column->numbers || row < 0 || row >= m_rowCount) return;
  column->values[static_cast<size_t>(row)] = value;
}

inline void ComputedColumns::SetText(int columnId, int32_t row, const CStringW& text) {
  Column* column = FindColumn(columnId);
  if (column == nullptr || column->numbers || row < 0 || row >= m_rowCount) return;
  column->texts[static_cast<size_t>(row)] = text;
}

inline void ComputedColumns::KeepRowsOwn(int32_t row) {
  if (row < 0 || row >= m_rowCount) return;
  if (m_rowsOwn.empty()) m_rowsOwn.resize(static_cast<size_t>(m_rowCount), false);
  m_rowsOwn[static_cast<size_t>(row)] = true;
}

inline bool ComputedColumns::GetText(int32_t row, int columnId, CStringW& text) const {
  const Column* column = FindColumn(columnId);
  if (column == nullptr || row < 0 || row >= m_rowCount || RowsOwn(row)) return false;
  if (!column->numbers) {
    text = column->texts[static_cast<size_t>(row)];
    return true;
  }
  const int32_t value = column->values[static_cast<size_t>(row)];
  if (value > 0) {
    text.SetInt(value, true);
  } else {
    text.Empty();
  }
  return true;
}

inline std::u16string_view ComputedColumns::FieldView(int32_t position, const Riga& row, int columnId,
                                               CStringW& text) const {
  if (GetText(position, columnId, text)) return text.View();
  return row.GetFieldView(columnId);
}

inline void ComputedColumns::Apply(int32_t row, const int* keys, size_t count, std::u16string_view* views,
                            CStringW* texts) const {
  for (size_t i = 0; i < count; ++i) {
    if (GetText(row, keys[i], texts[i])) views[i] = texts[i].View();
  }
}

inline const ComputedColumns::Column* ComputedColumns::FindColumn(int columnId) const {
  for (const Column& column : m_columns) {
    if (column.id == columnId) return &column;
  }
  return nullptr;
}

inline ComputedColumns::Column* ComputedColumns::FindColumn(int columnId) {
  for (Column& column : m_columns) {
    if (column.id == columnId) return &column;
  }
  return nullptr;
}

inline bool ComputedColumns::RowsOwn(int32_t row) const {
  return !m_rowsOwn.empty() && m_rowsOwn[static_cast<size_t>(row)];
}

#pragma once
// ColonnaList: one view of a table, an ordered list of column definitions
// (display order) with a name, an id and its own page setup.
//
// View ids: 0 for a view not yet stored, 1 for the first view of a table,
// 1000 and up for the views added later (TipoVisteList::NextFreeViewId).
// Column ids are unique within a view: adding or inserting a column whose id
// is below 1 or already present is refused.
//
// The list owns its columns. Positions are 0-based; out-of-range positions
// answer false, 0 or null. Nothing throws.

#include <cstddef>
#include <vector>

#include "document/Colonna.h"
#include "document/DefTabStampa.h"
#include "document/TipoDato.h"
#include "foundation/CStringW.h"
#include "foundation/Decimal.h"

class ColonnaList {
 public:
  static constexpr int kFirstViewId = 1;
  static constexpr int kFirstUserViewId = 1000;
  // Key kinds of SortedCopy.
  static constexpr int kSortByHeader1 = 1;
  static constexpr int kSortByHeader2 = 2;
  static constexpr int kSortById = 3;
  static constexpr int kSortByIdToo = 4;
  static constexpr int kSortByColumnId = 9;
  // Column ids that AddTempColumn accepts.
  static constexpr int kFirstTempColumnId = 203;
  static constexpr int kLastTempColumnId = 206;
  static constexpr int kTempColumnWidth = 400;

  // Empty: view id 0, shown, not built-in.
  ColonnaList();
  // A built-in view named from a string-table entry (page setup's left header
  // set to the name too).
  ColonnaList(unsigned language, unsigned resId);
  ColonnaList(const ColonnaList& other) = default;
  ColonnaList& operator=(const ColonnaList& other) = default;
  void Assign(const ColonnaList& other) { *this = other; }
  // Every member equal.
  bool operator==(const ColonnaList& other) const = default;

  // --- Names and view data ---
  const CStringW& GetName() const { return m_name; }
  // The name is the text, the XML name its identifier form; with the flag the
  // page setup's left header is the text too.
  void SetName(const CStringWBase& text, bool setPageHeader = false);
  const CStringW& GetXmlName() const { return m_xmlName; }
  void SetXmlName(const CStringWBase& text);
  // Name and XML name exactly as given (a stored view being read back).
  void SetNameAsIs(const CStringWBase& text) { m_name = text; }
  void SetXmlNameAsIs(const CStringWBase& text) { m_xmlName = text; }
  // XML name: the entry's English identifier name; name: its display text.
  void SetNamesFromResource(unsigned language, unsigned resId, bool setPageHeader);
  int GetViewId() const { return m_viewId; }
  void SetViewId(int viewId) { m_viewId = viewId; }
  const DefTabStampa& GetPageSetup() const { return m_pageSetup; }
  DefTabStampa& GetPageSetup() { return m_pageSetup; }
  void SetPageSetup(const DefTabStampa& pageSetup) { m_pageSetup = pageSetup; }
  bool IsBuiltIn() const { return m_builtIn; }
  void SetBuiltIn(bool builtIn) { m_builtIn = builtIn; }
  bool IsShown() const { return m_shown; }
  void SetShown(bool shown) { m_shown = shown; }
  int GetReserved() const { return m_reserved; }
  void SetReserved(int value) { m_reserved = value; }

  // --- Lookup by column id ---
  int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
  bool IsEmpty() const { return m_columns.empty(); }
  bool HasColumn(int columnId) const { return FindColumnIndex(columnId) >= 0; }
  // Position of the column, -1 when absent.
  int FindColumnIndex(int columnId) const;
  // The column itself, null when absent (valid until the list changes).
  const Colonna* FindColumn(int columnId) const;
  Colonna* FindColumn(int columnId);
  // A copy of the column; false (output unchanged) when absent.
  bool GetColumn(int columnId, Colonna& output) const;
  bool GetColumnType(int columnId, TipoDato& output) const;
  // {decimals, rounding} of the column's data type.
  bool GetColumnDecimalFormat(int columnId, DecimalFormat& output) const;

  // --- Lookup by position ---
  const Colonna* GetColumnAt(int index) const;
  Colonna* GetColumnAt(int index);
  int GetColumnIdAt(int index) const;  // 0 when out of range
  bool GetColumnTypeAt(int index, TipoDato& output) const;
  bool IsColumnProtectedAt(int index) const;
  const std::vector<Colonna>& GetColumns() const { return m_columns; }

  // --- Lookup by name: the column id, 0 when none matches ---
  int FindColumnByName(const CStringWBase& name, bool matchCase) const;
  int FindColumnByXmlName(const CStringWBase& xmlName, bool matchCase) const;

  // --- Changing ---
  // Inserts a copy at the position (-1 or past the end appends). Refused for
  // a column id below 1 or already present.
  bool AddColumn(const Colonna& column, int position = -1);
  // Inserts after the column with the id, appends when there is none.
  // Refused like AddColumn.
  bool InsertColumnAfter(const Colonna& column, int afterColumnId);
  bool RemoveColumn(int columnId);
  bool RemoveColumnAt(int index);
  // Moves the column to a new position (clamped to the list).
  bool MoveColumn(int columnId, int newIndex);
  bool SwapColumns(int index1, int index2);
  // Replaces the column with the same id (keeping its Visible flag when
  // asked); false when there is none.
  bool UpdateColumn(const Colonna& column, bool keepVisible);
  // False when the new id is already present; otherwise the column with the
  // old id (if any) takes the new one.
  bool ChangeColumnId(int oldId, int newId);
  // The column with the same id takes the other's Name, Id and data type; a
  // missing column is appended as a hidden copy.
  void MergeColumnDefinition(const Colonna& column);
  // TakePresentationFrom on the column with the same id, or a copy appended.
  void SetColumnPresentation(const Colonna& column, bool withVisible);
  bool SetColumnVisible(int columnId, bool visible);
  void HideAllColumns();
  bool SetColumnAttribute(int columnId, int number, const CStringWBase& text);
  // Appends copies of the other view's columns (ids already present skipped).
  void AppendColumnsFrom(const ColonnaList& other);
  // Each column with the same id takes the other's Header1, Header2, Format
  // and Width.
  void TakeHeadersFrom(const ColonnaList& other);
  void RemoveAllColumns() { m_columns.clear(); }

  // --- Printing and exporting ---
  void RemoveHiddenColumns();
  // Removes the hidden columns and those excluded from print.
  void RemoveNotPrintedColumns();
  int TotalWidth() const;
  // percent = Width x 100 / total, whole numbers; 0 for all when total is 0.
  void ComputePercentWidths();
  // WidthPx = Width x factor, cut to a whole number.
  void ScaleWidths(double factor);

  // The first id from 4096 to 8191 that no column has; 0 when all are used.
  int NextFreeUserColumnId() const;
  // Appends a "temp1" column of width 400; only for ids 203 to 206.
  bool AddTempColumn(int columnId, const TipoDato& type);
  // A copy whose columns are ordered by a text key (kSortBy...), natural text
  // order, stable; any other kind gives an unchanged copy.
  ColonnaList SortedCopy(int keyKind) const;

 private:
  bool CanAdd(const Colonna& column) const;

  std::vector<Colonna> m_columns;
  CStringW m_name;
  CStringW m_xmlName;
  int m_viewId = 0;
  DefTabStampa m_pageSetup;
  bool m_builtIn = false;
  bool m_shown = true;
  int m_reserved = 0;
};

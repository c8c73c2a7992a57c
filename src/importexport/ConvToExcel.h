#pragma once
// ConvToExcel: tables as an Excel 2003 XML workbook (SpreadsheetML): one
// worksheet per table, eleven header rows above the data, five hidden
// information columns left of it, workbook names for tables and cells, and
// custom document properties that tell a reader where rows and columns lie.
//
// A worksheet holds 65,536 rows: the eleven header rows leave room for
// 65,525 data rows. The rows of a longer table go on to further worksheets
// ("Transactions_2", "Transactions_3", ...), each with the header rows, so
// every row is written; column 2 keeps the row's number in the table.
//
// Every worksheet gets a name of its own of at most 31 characters without
// ": \\ / ? * [ ]" (the table's name made an identifier): a table converted
// again (the VAT report per sub-period) or two names that meet when cut get
// the sub-period or a number (UniqueExportNames); the workbook names refer
// to the sheet by that name.
//
// Names are collected while tables are converted and written once at the
// end of the workbook, after the worksheets they refer to; at most 64,000.
// The head (document properties and styles) is the same whatever the
// tables, so a streamed workbook goes straight into its file, worksheet by
// worksheet, without waiting in a spill file.

#include <string>
#include <unordered_set>
#include <vector>

#include "importexport/ConvToXml.h"
#include "importexport/UniqueExportNames.h"

class ConvToExcel : public ConvToXml {
 public:
  // Rows of a worksheet, header rows, the most data rows that fit and the
  // most names a workbook gets.
  static constexpr int32_t kSheetRows = 65536;
  static constexpr int32_t kHeaderRows = 11;
  static constexpr int32_t kMaxDataRows = kSheetRows - kHeaderRows;
  static constexpr size_t kMaxNames = 64000;
  // The longest worksheet name Excel opens.
  static constexpr size_t kMaxSheetName = 31;

  explicit ConvToExcel(const ConvertTo_Parametri& options);
  ~ConvToExcel() override;

  bool BeginDocument(ExportText& out, QulCartella* file) override;
  // "</Workbook>" without line end.
  bool EndDocument(ExportText& out) override;
  bool ConvertTable(ExportText& out, BDTabDati* table, int viewId) override;
  CStringW GetMimeType() const override { return CStringW(u"application/vnd.ms-excel"); }
  // The text as an identifier (CStringWBase::ToIdentifier without upper case).
  CStringW MakeElementName(const CStringWBase& text) const override;

  // "<Cell ss:Index=...[ ss:StyleID=...]><Data[ ss:Type=...]>value</Data>"
  // CR LF "</Cell>" CR LF; the value escaped. Null or empty type and style
  // are left out.
  static void WriteCell(ExportText& out, int column, std::u16string_view value, const char* type,
                        const char* style);
  // A stored date of 1900 or later as "yyyy-mm-ddT00:00:00.000"; any other
  // text (empty, before 1900, not a date) unchanged.
  static CStringW ExcelDateTime(const CStringWBase& stored);
  // "String", "Number" (numbers and amounts), "DateTime" (dates and times),
  // "Boolean" (check boxes), "String" for other kinds.
  static const char* ExcelTypeName(const Colonna& column);
  void AddCellName(const BDTabDati* table, int row, int column, const CStringWBase& name);
  void AddRangeName(const BDTabDati* table, int firstRow, int firstColumn, int lastRow, int lastColumn,
                    const CStringWBase& name);

  struct Name {
    CStringW name;
    CStringW reference;
  };
  const std::vector<Name>& GetNames() const { return m_names; }

 private:
  void WriteDocumentProperties(ExportText& out);
  void WriteStyles(ExportText& out);
  void WriteNames(ExportText& out);
  void CollectNames(BDTabDati* table, const ColonnaList& columns, int32_t lastRow);
  void WriteColumns(ExportText& out, const ColonnaList& columns);
  void WriteHeaderRows(ExportText& out, const BDTabDati* table, const ColonnaList& columns);
  void WriteDataRows(ExportText& out, const BDTabDati* table, const ColonnaList& columns, int32_t lastRow);
  void WriteWorksheetOptions(ExportText& out);
  // The column's part of cell names: its XML name or its name, as identifier.
  CStringW CellNamePart(const Colonna& column) const;
  // The worksheet name of the table being converted; for another table its
  // name as it would be made (not taken).
  CStringW SheetName(const BDTabDati* table) const;

  std::vector<Name> m_names;
  bool m_nameLimitReported = false;
  // The sheet names given in this workbook, and the table being converted
  // with its sheet's name.
  UniqueExportNames m_sheetNames{kMaxSheetName, true};
  const BDTabDati* m_sheetTable = nullptr;
  CStringW m_sheetName;
  // The table's row at the current worksheet's first data row, and how many
  // of the exported rows earlier worksheets of the table hold.
  int32_t m_sheetFirstRow = 0;
  int32_t m_sheetSkipped = 0;
};

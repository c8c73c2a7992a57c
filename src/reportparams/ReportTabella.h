#pragma once
// ReportTabella: one table of an open file, seen through one of its views,
// made into a report document and the style sheet that goes with it. The
// table grid prints, previews and saves tables as PDF through it, and so does
// the PDF converter of the exports.
//
// The caller creates the document and an empty style sheet, calls Build, hands
// both to the exporter and deletes them afterwards; the builder owns neither
// and only adds nodes and rules. Building twice appends everything twice.
//
// What the printout shows comes from the view's page setup (DefTabStampa:
// flags, texts, margins, zoom, orientation), the printed columns (the caller
// has already removed the hidden and not printed ones) and the table's rows:
// a page header of up to three sections, a footer with print date and page
// number, one table per section of the rows (rows whose field 3 is
// "SECTION_HEADER" start a section titled by their field 203), a row-number
// column, and rules for zoom, margins, orientation, row and column styles.
//
// Row range: without SetRowRange every row is printed; SetRowRange(first,
// last) prints the rows first to last (indexes in the table's row list), so
// (0, 0) prints the first row alone; a negative last row means "to the end".
//
// Rows made later (SetRowsMadeLaterFrom): the body rows of a table of at
// least that many rows are not made by Build; the table's row source makes
// each when the layout needs it (Report::TableRowSource), the same rows as
// Build would make. The source reads the table's rows and the columns, which
// must then outlive the document and stay unchanged while it is used.
//
// Errors: nothing is reported; Build answers true.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/DefTabStampa.h"
#include "foundation/CStringW.h"
#include "foundation/ContCampo.h"
#include "report/BaseNode.h"

class BDTabDati;
class Colonna;
class ColonnaList;
class ComputedColumns;
class MarginiStampa;
class Riga;

namespace Report {
class CssStyleSheet;
class DocumentNode;
class TableNode;
class TableRowNode;
}  // namespace Report

// How a text column's "Format" shortens or replaces a cell's text. The format
// is a list of tokens separated by ":": "link" (the cell links to its value),
// "file" (only the file name of a path is shown), "ellipsis" (a cut text shows
// "..."), "symbol" (with "link": the cell shows ">>"), and a number: the
// length limit, keeping the start (positive) or the end (negative).
struct CellTextFormat {
  bool link = false;
  bool file = false;
  bool ellipsis = false;
  bool symbol = false;
  bool hasLimit = false;
  int limit = 0;
  CStringW ellipsisText{u"..."};
  bool parsed = false;

  void Parse(const CStringWBase& format);
  CStringW Apply(const CStringWBase& text) const;
};

// The shown text of the last value of each column: the rows of a long table
// often repeat a column's value (the date of transactions in date order),
// and formatting it again gives the same text.
// Also the keys of the columns' fields, prepared once for reading them from
// each row in walks of its record (64 keys a walk), and each column's id as
// the class of its cells with the class lists its cells took last.
struct ReportCellMemo {
  struct Slot {
    bool valid = false;
    bool formatted = false;
    CStringW value;
    CStringW shown;
  };
  std::vector<Slot> columns;
  // Each column's id as the class of its cells.
  struct IdClass {
    // The column's id as last seen, sharing its text: a text shared is
    // never changed in place, so while the column's id is this very text
    // it is the same.
    CStringW id;
    std::u16string text;
    // The class lists a cell of the column took from that class: [0] for
    // a cell without a class before, [1] for a cell of class "negative".
    std::array<Report::BaseNode::AddedClass, 2> lists;
  };
  std::vector<IdClass> classes;
  // The class lists of a row number's cell and of a negative amount's.
  Report::BaseNode::AddedClass rowNumberClass;
  Report::BaseNode::AddedClass negativeClass;
  const ColonnaList* keysOf = nullptr;
  std::vector<int> keyList;
  // keyList[64 * i ...] prepared for one walk each.
  std::vector<ContCampo::FieldKeys> keys;
  // The values of the row being made, in place in its record.
  std::vector<std::u16string_view> views;
};

class ReportTabella {
 public:
  // The view's columns (not owned; they must outlive the builder) and a copy
  // of the view's own page setup.
  ReportTabella(BDTabDati* table, const ColonnaList* view, const CStringW& fileHeader1,
                const CStringW& fileHeader2, int language);
  // The same with an explicit page setup.
  ReportTabella(BDTabDati* table, const ColonnaList* columns, const DefTabStampa& pageSetup,
                const CStringW& fileHeader1, const CStringW& fileHeader2, int language);
  ~ReportTabella();
  ReportTabella(const ReportTabella&) = delete;
  ReportTabella& operator=(const ReportTabella&) = delete;

  // Rows first to last, both included; a negative last row prints to the end.
  void SetRowRange(int first, int last);
  // The tables of at least rows body rows get them made later; a negative
  // count (the default) makes every row in Build.
  void SetRowsMadeLaterFrom(int rows) { m_rowsMadeLaterFrom = rows; }
  // The texts of the text columns (headings and body) break a word too
  // wide for its column between its letters ("line-break-inside:
  // anywhere") instead of widening the column: for a table that would
  // otherwise be shrunk to the page below the smallest readable size.
  void SetLongWordsBroken(bool broken) { m_longWordsBroken = broken; }
  // Takes the margins from the page setup.
  bool Build(Report::DocumentNode* document, Report::CssStyleSheet* sheet);
  bool Build(Report::DocumentNode* document, Report::CssStyleSheet* sheet,
             const MarginiStampa& margins);

  // A further part of a table printed in groups of its columns: adds the
  // tables of these columns after what another builder (of the first group)
  // built into the document and sheet, the first of them on a new page, and
  // the rules of these columns; no page header, footer or page rules, and no
  // bookmarks (the first part has them).
  bool BuildContinuation(Report::DocumentNode* document, Report::CssStyleSheet* sheet);

  const CStringW& GetTitle() const { return m_title; }
  // The size of the body text before any shrinking to the page width, in
  // points: the file's default text style (10 pt without one) times the
  // page setup's zoom and large font.
  float GetBodyTextPoints() const;
  const DefTabStampa& GetPageSetup() const { return m_pageSetup; }
  int GetFirstRow() const { return m_firstRow; }
  int GetLastRow() const { return m_lastRow; }

 private:
  bool Flag(int flag) const { return m_pageSetup.GetFlag(flag); }
  void AddPageHeader(Report::DocumentNode& document);
  void AddPageFooter(Report::DocumentNode& document);
  void AddTables(Report::DocumentNode& document);
  Report::TableNode* CreateTable() const;
  void AddColumnHeaderRow(Report::TableNode& table) const;
  void AddRow(Report::TableNode& table, const Riga& row, int index) const;
  // The printed rows of the table (indexes in the table's row list), made
  // now or, for a table long enough, later by a row source.
  void AddBodyRows(Report::TableNode& table, const std::vector<int32_t>& rows) const;
  void BuildStyleSheet(Report::CssStyleSheet& sheet, const MarginiStampa& margins) const;
  void AddColumnRules(Report::CssStyleSheet& sheet, const Colonna& column) const;
  int DefaultTextStyle() const;

  CStringW m_title;
  BDTabDati* m_table;
  const ColonnaList* m_columns;
  DefTabStampa m_pageSetup;
  int m_language;
  CStringW m_fileHeader1;
  CStringW m_fileHeader2;
  int m_firstRow = 0;
  int m_lastRow = -1;
  int m_rowsMadeLaterFrom = -1;
  bool m_continuation = false;
  bool m_longWordsBroken = false;
  mutable ReportCellMemo m_memo;
};

// A table row node as a table report makes it: the row number column, then
// one cell per column (the caller owns the node; it has no parent yet). The
// memo, when given, is used by one thread at a time. The columns that the
// computed columns cover, when given, take their values from there (index
// is the row's position in its table).
Report::TableRowNode* MakeReportRowNode(const ColonnaList* columns, int language, const Riga& row, int index,
                                        ReportCellMemo* memo = nullptr, const ComputedColumns* computed = nullptr);

#pragma once
// ReadableTable: how a table report (ReportTabella) shrunk to the page width
// keeps its body text at least Report::kMinimumTableTextPoints (6 pt) high.
// The table grid's print, preview and PDF plan their tables with it; the PDF
// converter of the exports reads the fit from its own layout (FitOf) and
// splits the columns the same way.
//
// The plan: a table that is readable as set is printed as it is, on the
// page setup's own orientation. A table at the page setup's own zoom (not
// shrunk to the page width) keeps the size of that zoom and its
// orientation: when it is wider than its page its columns continue on
// further pages as below, each group as wide as a page across at that size
// (a column wider than a page across even alone breaks its long words),
// rather than run off the paper's edge. One too small on a portrait page is measured again on
// landscape; when still too small there and one of its columns is wider
// than a page across even alone, its long words are broken
// (ReportTabella::SetLongWordsBroken) and it is measured again; when still
// too small, its columns are split into groups
// that each fit the page at the smallest text, every group beginning with
// the table's leading text columns (account, description), as spreadsheets
// print: the columns continue on further pages. Every column is in exactly
// one group (a leading one in all of them); columns not shown take no room.
//
// Measuring builds the table's report with the caller's builder and lays it
// out on a scratch PDF page up to the first page that holds the table (whose
// columns are solved for all of its rows); nothing is drawn or kept.
//
// Errors: a report that cannot be built, or a layout that fails, measures
// nothing: the table is printed as it is, and its output meets the failure.

#include <functional>
#include <vector>

#include "foundation/FloatGeometry.h"

class ColonnaList;
class DefTabStampa;

namespace Report {
class CssStyleSheet;
class DocumentNode;
class TableView;
}  // namespace Report

class ReadableTable {
 public:
  // Builds the table's report for the columns (a part of the table's, or
  // all) and the page setup into the empty document and sheet; with
  // longWordsBroken its text columns break a word too wide for them
  // (ReportTabella::SetLongWordsBroken).
  using Builder = std::function<bool(const ColonnaList& columns, const DefTabStampa& setup, bool longWordsBroken,
                                     Report::DocumentNode& document, Report::CssStyleSheet& sheet)>;
  // The page the report built into the sheet is laid out on, in points.
  using PageOf = std::function<FloatSize(Report::CssStyleSheet& sheet, bool landscape)>;

  // How the table is laid out on the page.
  struct Fit {
    bool measured = false;
    // The engine's shrink factor of the table.
    float scale = 1.0f;
    // The body text before shrinking (the zoom of the page setup applied),
    // in points.
    float bodyPoints = 10.0f;
    // The smallest text the table draws before shrinking (its headings may
    // be set smaller than its body), in points; the body's when not
    // measured.
    float textPoints = 10.0f;
    // The width of each column before shrinking with the spacing that
    // follows it (index of the column list; 0 for one not shown).
    std::vector<float> widths;
    // The width before shrinking that every page across takes whatever its
    // columns: the row-number column, the first spacing and the table's
    // edges.
    float fixedWidth = 0;
    // The table keeps the size its zoom gives (it is not shrunk to the page
    // width): SmallestPoints is its text as set.
    bool keepsSize = false;
    // The smallest text the shrinking may leave: 6 pt, or the text as set
    // when the zoom makes it smaller (the user's choice, which no turning or
    // splitting makes larger).
    float SmallestPoints() const;
    // Whether the table is drawn at SmallestPoints or larger: a table that
    // is not shrunk always is.
    bool Readable() const;
  };

  struct Plan {
    bool landscape = false;
    // The groups of columns (indexes of the column list), one for each
    // page across; empty when the table is printed whole.
    std::vector<std::vector<int>> groups;
    // The text columns break their words too wide for them: a column was
    // wider than a page across (HasColumnWiderThanPage).
    bool longWordsBroken = false;
  };

  // bodyPoints: the table's body text before shrinking
  // (ReportTabella::GetBodyTextPoints).
  static Plan MakePlan(const ColonnaList& columns, const DefTabStampa& setup, float bodyPoints,
                       const Builder& build, const PageOf& pageOf);
  // The plan of a table at the page setup's own zoom (not shrunk to the
  // page width), on its own orientation: the groups of columns each as wide
  // as a page across at that zoom (none when the whole table fits its page
  // across), long words broken when a column is wider than a page across
  // even alone.
  static Plan PlanAtZoom(const ColonnaList& columns, const DefTabStampa& setup, float bodyPoints,
                         const Builder& build, const PageOf& pageOf);
  static Fit Measure(const ColonnaList& columns, const DefTabStampa& setup, float bodyPoints, const Builder& build,
                     const PageOf& pageOf, bool longWordsBroken = false);
  // Whether the table view, laid out at its page setup's own zoom, fits the
  // width its page gives it (the width a table shrunk to the page width is
  // shrunk to): one that does is printed whole at that zoom, as PlanAtZoom
  // finds it; one wider than that by the smallest part is not.
  static bool FitsAcross(const Report::TableView& table);
  // How the table view laid out for the columns fits the page (its shrink
  // factor and each column's width before shrinking).
  static Fit FitOf(const ColonnaList& columns, const Report::TableView& table, float bodyPoints);
  // The groups of columns each page across shows: the leading text
  // columns, while they take no more than half the page, then as many
  // others as fit the page at the smallest text (SmallestPoints), the
  // fixed width of every page across included.
  static std::vector<std::vector<int>> SplitColumns(const ColonnaList& columns, const Fit& fit);
  // Whether a column alone, with the fixed width of every page across, is
  // wider than a page across at the smallest text: continuing the columns
  // on further pages cannot make such a table readable, its text must
  // wrap (ReportTabella::SetLongWordsBroken).
  static bool HasColumnWiderThanPage(const Fit& fit);
  // The columns of one group, in the table's order.
  static ColonnaList ColumnsOf(const ColonnaList& columns, const std::vector<int>& group);
};

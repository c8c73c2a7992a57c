#pragma once
// Readable tables: a table wider than the page is shrunk by the layout to the
// page's width (its "width" or "max-width"), and with many columns its text
// can end up too small to read. No text of a shrunk table (body, headings,
// totals: every text it draws, at its own size) is meant to be drawn smaller
// than kMinimumTableTextPoints: the outputs first turn such a
// document's page to landscape, and a table report whose columns can be
// chosen continues its columns on further pages (ReadableTable).
//
// The measuring lays the document out on a scratch PDF page, the way the
// outputs lay it out, without drawing: the fonts it loads stay out of every
// output, and the document is left as it was.

#include <functional>
#include <memory>

#include "foundation/FloatGeometry.h"

namespace Report {

class DocView;
class INode;
class ICssStyleSheet;
class PdfDevice;
class ReportPfdOut;
class TableView;

// The smallest body text of a table shrunk to the page width, in points.
inline constexpr float kMinimumTableTextPoints = 6.0f;

// Whether text of the size is readable by that measure (a hundredth of a
// point below it still is: the shrink factor is a float).
bool IsReadableTableText(float points);

// The scratch output documents are measured on, kept by a caller that
// measures many of them (an archive's tables, its account cards): the fonts
// it loads are loaded once rather than for every table. It is made anew
// after a number of pages, so that the pages it was given stay few.
class TableMeasuringOutput {
 public:
  TableMeasuringOutput();
  ~TableMeasuringOutput();
  TableMeasuringOutput(const TableMeasuringOutput&) = delete;
  TableMeasuringOutput& operator=(const TableMeasuringOutput&) = delete;

  // The device with a new page of the size; nullptr when the output cannot
  // make one.
  PdfDevice* NewPage(const FloatSize& page);

 private:
  std::unique_ptr<ReportPfdOut> m_output;
  int m_pages = 0;
};

// Lays the document out on pages of the size and hands each table view of
// the pages laid out to `found` with the factor its text is drawn at (its own
// shrink factor times those of the views around it); `found` answers false
// to stop. Stops after `pages` pages. Rows of long tables are made as placed.
// Measured on `scratch` when given, else on an output of its own.
void VisitLaidOutTables(INode* document, ICssStyleSheet* sheet, const FloatSize& page, int pages,
                        const std::function<bool(const TableView& table, float factor)>& found,
                        TableMeasuringOutput* scratch = nullptr);

// The first table view of the page laid out (header, body, footer, depth
// first); nullptr when it holds none.
const TableView* FirstTableOnPage(const DocView& view, int page);

// The smallest text a laid-out table draws: the font size of each of its
// text views (headings and body alike, blanks left out) times its scale and
// the factor of the views around it (the factor VisitLaidOutTables gives,
// which holds the table's own scale); the table's own font size times the
// factor when it draws no text.
float SmallestTableText(const TableView& table, float factor);

// The smallest text of the table before its own shrinking (its headings,
// body and totals, at their sizes) over the table's own font size: 1 when
// every text is of that size or larger, below 1 when a text is smaller
// (headings set smaller than the body).
float SmallestTableTextRatio(const TableView& table);

// The smallest text (SmallestTableText) of the tables shrunk to the page
// width on the document's first pages; 0 when none is shrunk there.
float SmallestShrunkTableText(INode* document, ICssStyleSheet* sheet, const FloatSize& page,
                              TableMeasuringOutput* scratch = nullptr);

// Turns a portrait page to landscape when the document's shrunk tables draw
// their text too small on it (even when still too small on landscape, it is
// larger there): adds "@page { size: landscape }" to the sheet and swaps the
// page's sides. False (nothing changed) when they are readable, the page is
// landscape already, or the sheet takes no rules (not a CssStyleSheet).
bool TurnPageForReadableTables(INode* document, ICssStyleSheet* sheet, FloatSize& page,
                               TableMeasuringOutput* scratch = nullptr);

}  // namespace Report

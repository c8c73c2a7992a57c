#pragma once
// ConvToPdf: tables and ready-made report documents laid out into one PDF,
// page after page, through the report engine's PDF output. A table is made
// a report document the way it is printed (ReportTabella on a copy of its
// view's page setup); this converter chooses the page setup, the headers,
// the page size and the row range. The PDF library keeps the whole document
// (every page) in memory until it is saved: it writes the cross-reference
// table and the page tree only then. ConvertToFile, and EndStream of a
// streamed document, then write the saved bytes into the file as the
// library makes them, without another copy in memory. In a streamed
// document (BeginStream) each finished page's compressed content moves to a
// file without a name beside the output until the save, so that only the
// pages' small dictionaries stay in memory.
//
// Bookmarks: one per added document (its title), nested below the sections
// begun with BeginSection and not yet ended. With conCopertina a cover page
// of the title and the three headers comes first, unless all four are empty
// (the page would be blank).
//
// Readable tables: the engine shrinks a table wider than the page to the
// page's width, but never so far that its body text is drawn smaller than
// 6 pt (ReadableTable): a table that would be is turned to landscape; when
// it is still too wide and one of its columns is wider than a page even
// alone (a long text without a blank), the words too wide for their text
// columns are broken between their letters, every letter drawn inside the
// page; when it is still too wide, its columns are continued on further
// pages, each with the table's leading text columns (account, description)
// repeated before them, as spreadsheets print. A table that fits is laid out exactly
// as before, and only once: its text size is read from its own layout when
// its first page is laid out, before anything of it is drawn. A ready-made
// document (Render) whose shrunk tables are too small on a portrait page is
// turned to landscape (measured first on a scratch output).
//
// Laying out ahead (BeginLayingOutAhead ... EndLayingOutAhead, for a run of
// tables such as the account cards of an archive): QueueTable makes the
// table's report document on the caller's thread, and a thread of the
// converter lays the documents out, one after the other, painting their
// pages into records (Report::LayOutRecorded, measured on a PDF device of
// its own, which measures as the output's device does); the caller's thread
// draws the records into the PDF in the order of the tables
// (ReportPfdOut::DrawRecorded), while the next tables are made and laid
// out. The PDF is the one ConvertTable of each table makes, byte for byte.
// A table of kRowsMadeLaterFrom rows or more, or one whose pages cannot be
// drawn as they are laid out, is converted on the caller's thread once
// every table before it is drawn. A table whose first page shows its text
// below the smallest readable size (it would turn to landscape or go on
// over further pages), or one at its view's own zoom wider than its page
// (its columns would go on over further pages across), is not drawn and
// ends the run: no later table is drawn, and EndLayingOutAhead tells how
// many of the queued tables were, so that the caller converts the rest
// with ConvertTable. Only the first page of a table is looked at for this,
// as it is laid out anyway: a table that fits is laid out once.
//
// Threads: the laying-out thread reads only what a queued job holds (the
// document, its style sheet and columns, all made before the job is queued
// and not touched by the caller's thread until the job comes back) and the
// style sheets it keeps itself; it measures on a scratch document of its
// own and draws nothing into the output. Jobs go and come back under one
// lock. The names of the document nodes (Report::NodeClassPool) are shared
// by both threads: the pool locks them.
//
// Errors: a table whose report cannot be built answers false; layout and
// PDF library failures are recorded by the output: the add operations then
// answer false, GetLastError answers 3081 and GetLastErrorText the detail
// (-1 and empty while nothing failed); ConvertToFile answers false.

#include <memory>
#include <string>
#include <vector>

#include "importexport/ConvertTabellaTo.h"
#include "importexport/ExportText.h"
#include "reportparams/ReadableTable.h"
#include "report/WaitToolProgressListener.h"

class ColonnaList;
class DefTabStampa;

namespace Report {
class ReportPfdOut;
class CssPageSize;
class CssStyleSheet;
class TableMeasuringOutput;
}  // namespace Report

// The layout progress in the status bar: 1000 steps with the text
// "Layouting", one step per tenth of a percent, never backwards.
class ConvProgressListener : public Report::WaitToolProgressListener {};

class ConvToPdf : public ConvertTabellaTo {
 public:
  explicit ConvToPdf(const ConvertTo_Parametri& options);
  ~ConvToPdf() override;

  // Adds a ready-made document; document and sheet stay the caller's.
  bool Render(Report::INode* document, Report::ICssStyleSheet* sheet) override;
  // Adds the table; the text is not touched.
  bool ConvertTable(ExportText& out, BDTabDati* table, int viewId) override;
  CStringW GetMimeType() const override { return CStringW(u"application/pdf"); }
  // The bytes of the PDF.
  bool ConvertToFile(TipoFile& out, QulCartella* document) override;
  // The pages are added by ConvertTable and Render; EndStream writes the
  // PDF (ConvertToFile).
  bool BeginStream(TipoFile& out, QulCartella* document) override;
  bool EndStream() override;
  bool BeginSection(const CStringW& title) override;
  bool EndSection() override;
  int GetLastError() const override;
  CStringW GetLastErrorText() const override;

  // Starts laying tables out ahead; false (and nothing started) when the
  // output cannot draw records now (a page range, a page waiting for a
  // document) or laying out ahead is off.
  bool BeginLayingOutAhead();
  // Queues the table for laying out ahead (see above) or, for a long table,
  // converts it at once after the tables before it; false on a failure as
  // ConvertTable answers it. A table queued after the run ended on an
  // unreadable table is not drawn.
  bool QueueTable(BDTabDati* table, int viewId);
  // Whether tables are laid out ahead (until a table is found unreadable).
  bool IsLayingOutAhead() const;
  // Draws the tables laid out, in order, up to the first that is not drawn,
  // and ends the run: answers how many of the tables queued since
  // BeginLayingOutAhead are in the PDF (those converted at once included).
  size_t EndLayingOutAhead();
  // Off: BeginLayingOutAhead answers false (every table is converted by
  // ConvertTable). On by default.
  void SetLayOutAhead(bool on) { m_layOutAhead = on; }

  // The title of the PDF's document information.
  void SetDocumentTitle(const CStringW& title);

  Report::ReportPfdOut& GetOutput() { return *m_output; }
  // Tables of at least this many rows are laid out with their rows made as
  // the layout reaches them (ReportTabella::SetRowsMadeLaterFrom); negative:
  // every table is made whole first. The same PDF either way.
  void SetRowsMadeLaterFrom(int rows) { m_rowsMadeLaterFrom = rows; }

 protected:
  // The PDF is written whole once every table was laid out.
  bool HeadListsTables() const override { return true; }

 private:
  void AddCoverPage();
  // The page size of formatoPagina (A4 when it names none), in the
  // orientation asked.
  Report::CssPageSize PageSize(bool landscape) const;
  void SetPageSize(const Report::CssPageSize& size);

  // Lays the table's report out on the page and draws it. With fit and
  // rejected, a table whose text its first page shrinks below the smallest
  // readable size is not drawn: fit tells how it fitted, rejected is set,
  // and the page added for it waits for the next document. With
  // longWordsBroken a word too wide for its text column is broken between
  // its letters (ReportTabella::SetLongWordsBroken).
  bool ExportTable(BDTabDati* table, const ColonnaList& columns, const DefTabStampa& pageSetup, bool landscape,
                   const CStringW& title, ReadableTable::Fit* fit = nullptr, bool* rejected = nullptr,
                   bool longWordsBroken = false);

  // The style sheet a table's report is laid out with: the sheet of the
  // table before when its rules are the same (the text of SheetText), so
  // that the styles it computed serve again (the cards of an archive are
  // hundreds of tables of one sheet); else the table's own, kept for the
  // next table.
  Report::CssStyleSheet* TakeSheet(std::unique_ptr<Report::CssStyleSheet> built);
  // Zoom and rules of a sheet in order, each selector with its properties.
  static std::u16string SheetText(const Report::CssStyleSheet& sheet);

  std::unique_ptr<Report::ReportPfdOut> m_output;
  std::unique_ptr<Report::CssStyleSheet> m_sheet;
  std::u16string m_sheetText;
  // The output ready-made documents are measured on before they are laid
  // out, kept for all of them: its fonts load once.
  std::unique_ptr<Report::TableMeasuringOutput> m_measuring;
  int m_rowsMadeLaterFrom;

  // Laying out ahead.
  class Ahead;
  struct AheadJob;
  // Draws the first queued job when it is laid out (waiting for it with
  // wait); false when the output failed.
  bool DrawLaidOut(bool wait);
  // Draws every queued job (the run stops at an unreadable one).
  bool DrawAllQueued();
  bool m_layOutAhead = true;
  std::unique_ptr<Ahead> m_ahead;
  // Tables queued and drawn in order since the run began; the run stopped
  // at an unreadable table.
  size_t m_aheadQueued = 0;
  size_t m_aheadDrawn = 0;
  bool m_aheadStopped = false;
  // The text ConvertTable takes (a PDF writes none).
  ExportText m_unusedText;
};

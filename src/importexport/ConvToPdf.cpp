#include "importexport/ConvToPdf.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/DefTabStampa.h"
#include "document/QulCartella.h"
#include "foundation/DateUtil.h"
#include "foundation/FloatGeometry.h"
#include "foundation/ProgramIdentity.h"
#include "foundation/TipoFile.h"
#include "report/CssPageSize.h"
#include "report/CssProperty.h"
#include "report/CssStyle.h"
#include "report/CssStyleSheet.h"
#include "report/DocumentNode.h"
#include "report/ICssStyle.h"
#include "report/ICssVisitor.h"
#include "report/PdfDevice.h"
#include "report/NodeClassPool.h"
#include "report/PdfDevice.h"
#include "report/ReadableTables.h"
#include "report/RecordedPages.h"
#include "report/ReportPfdOut.h"
#include "report/SectionNode.h"
#include "report/TableView.h"
#include "report/VirtualNode.h"
#include "reportparams/ReadableTable.h"
#include "reportparams/ReportTabella.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

namespace {

using namespace exportattr;

std::u16string PdfText16(const CStringWBase& text) { return std::u16string(text.View()); }

// A table of this many rows or more gets its rows made as the layout reaches
// them rather than all before it: the rows of a long table (about 0.8 KB of
// nodes each) then never exist all at once. Shorter tables are made whole,
// which saves making their rows again for each pass of the layout.
constexpr int kRowsMadeLaterFrom = 10000;

}  // namespace

ConvToPdf::ConvToPdf(const ConvertTo_Parametri& options)
    : ConvertTabellaTo(options),
      m_output(std::make_unique<Report::ReportPfdOut>()),
      m_rowsMadeLaterFrom(kRowsMadeLaterFrom) {
  m_output->SetDocumentInfo(2, GetProgramName() + CStringW(u" ") + GetCurrentVersionText());
  m_output->SetShowOutline(m_options.conLayoutPdf);
  m_output->SetDocumentBookmarks(true);
  m_output->SetContinuePageNumbers(m_options.numerazionePagineProgressiva);
  // A cover without any text would be a blank first page.
  const bool coverText = m_options.csTitolo.HasText() || m_options.csIntestazione1.HasText() ||
                         m_options.csIntestazione2.HasText() || m_options.csIntestazione3.HasText();
  if (m_options.conCopertina && coverText) AddCoverPage();
}

ConvToPdf::~ConvToPdf() {
  // A run that was not ended (a failure on the way) stops its thread.
  if (m_ahead != nullptr) EndLayingOutAhead();
}

void ConvToPdf::SetDocumentTitle(const CStringW& title) { m_output->SetDocumentInfo(0, title); }

Report::CssPageSize ConvToPdf::PageSize(bool landscape) const {
  Report::CssPageSize size(PdfText16(m_options.formatoPagina).c_str());
  if (size.GetWidth() <= 0 || size.GetHeight() <= 0) {
    // A text that names no size: the PDF's default paper.
    size = Report::CssPageSize(Report::CssPageSize::PaperA4, size.IsLandscape());
  }
  if (landscape) size.SetOrientation(true);
  return size;
}

void ConvToPdf::SetPageSize(const Report::CssPageSize& size) {
  m_output->SetPageSize(size.GetWidth(), size.GetHeight());
}

void ConvToPdf::AddCoverPage() {
  Report::DocumentNode document(PdfText16(GetResString(StringIds::kExportCover)), nullptr);
  Report::CssStyleSheet sheet;
  auto* section = new Report::SectionNode(u"title");
  section->AddParagraph(PdfText16(m_options.csTitolo), u"header1");
  section->AddParagraph(PdfText16(m_options.csIntestazione1), u"header2");
  section->AddParagraph(PdfText16(m_options.csIntestazione2), u"header3");
  section->AddParagraph(PdfText16(m_options.csIntestazione3), u"header4");
  document.AppendChild(section);
  sheet.AddRule(u"@page")->SetPropertyByName(u"margin", u"25mm 10mm 20mm 10mm");
  sheet.AddRule(u"phead")->SetPropertyByName(u"margin-bottom", u"30%");
  sheet.AddRule(u"div.title .header1")->SetPropertyByName(u"font-size", u"18pt");
  sheet.AddRule(u"div.title .header2")->SetPropertyByName(u"font-size", u"16pt");
  sheet.AddRule(u"div.title .header3")->SetPropertyByName(u"font-size", u"14pt");
  sheet.AddRule(u"div.title .header4")->SetPropertyByName(u"font-size", u"14pt");
  SetPageSize(PageSize(false));
  m_output->Export(&document, &sheet, nullptr);
}

bool ConvToPdf::ExportTable(BDTabDati* table, const ColonnaList& columns, const DefTabStampa& pageSetup,
                            bool landscape, const CStringW& title, ReadableTable::Fit* fit, bool* rejected,
                            bool longWordsBroken) {
  if (rejected != nullptr) *rejected = false;
  DefTabStampa setup(pageSetup);
  setup.SetLandscape(landscape);
  ReportTabella builder(table, &columns, setup, m_options.csIntestazione1, m_options.csIntestazione2,
                        static_cast<int>(table->GetFileLanguage()));
  if (m_options.conIntervalloRighe) builder.SetRowRange(m_options.nrPrimaRiga, m_options.nrUltimaRiga);
  builder.SetRowsMadeLaterFrom(m_rowsMadeLaterFrom);
  builder.SetLongWordsBroken(longWordsBroken);
  Report::DocumentNode document(PdfText16(title), nullptr);
  auto built = std::make_unique<Report::CssStyleSheet>();
  if (!builder.Build(&document, built.get())) return false;
  built->AddRule(u"@page")->SetPropertyByName(u"margin-left", u"20mm");
  Report::CssStyleSheet& sheet = *TakeSheet(std::move(built));

  SetPageSize(PageSize(landscape));
  ConvProgressListener listener;
  if (fit == nullptr || rejected == nullptr) return m_output->Export(&document, &sheet, &listener);
  // The table's columns are solved for all of its rows by the time its
  // first page is laid out: its text size is known before anything of it
  // is drawn.
  const float bodyPoints = builder.GetBodyTextPoints();
  // A table its layout did not shrink is readable whatever its text's size
  // (ReadableTable::Fit::Readable): its texts are not looked at, and the fit
  // is read only after a table found unreadable.
  const auto readable = [&](const Report::DocView& view) {
    const Report::TableView* found = Report::FirstTableOnPage(view, 1);
    if (found == nullptr || found->GetScale() >= 1.0f) return true;
    *fit = ReadableTable::FitOf(columns, *found, bodyPoints);
    return fit->Readable();
  };
  return m_output->Export(&document, &sheet, &listener, readable, *rejected);
}

namespace {

// Writes the rules of a sheet as text: each rule's selector and properties
// in their order.
class SheetTextWriter : public Report::ICssVisitor {
 public:
  std::u16string text;
  void VisitProperty(const char16_t* name, const char16_t* value) override {
    text.append(name).push_back(u':');
    text.append(value).push_back(u';');
  }
  void BeginStyle(const Report::ICssStyle& rule) override { text.append(rule.GetSelectorText()).push_back(u'{'); }
  void BeginSheet(const Report::ICssStyleSheet&) override {}
  void EndStyle(const Report::ICssStyle&) override { text.push_back(u'}'); }
  bool EndSheet(const Report::ICssStyleSheet&) override { return true; }
  // Default and author rules.
  int GetScope() const override { return 3; }
};

// A kept sheet whose computed styles grew past this many starts afresh (the
// nodes' keys would be of every table's own).
constexpr size_t kKeptComputedStyles = 4096;

}  // namespace

std::u16string ConvToPdf::SheetText(const Report::CssStyleSheet& sheet) {
  SheetTextWriter writer;
  writer.text = Report::FormatCssNumber(sheet.GetZoom());
  writer.text.push_back(u'|');
  for (const auto* rules : {&sheet.GetDefaultRules(), &sheet.GetAuthorRules()}) {
    for (const Report::CssStyle* rule : *rules) rule->Accept(writer);
    writer.text.push_back(u'|');
  }
  return writer.text;
}

Report::CssStyleSheet* ConvToPdf::TakeSheet(std::unique_ptr<Report::CssStyleSheet> built) {
  std::u16string text = SheetText(*built);
  if (m_sheet != nullptr && text == m_sheetText && m_sheet->GetComputedCount() <= kKeptComputedStyles) {
    return m_sheet.get();
  }
  m_sheet = std::move(built);
  m_sheetText = std::move(text);
  return m_sheet.get();
}

bool ConvToPdf::ConvertTable(ExportText&, BDTabDati* table, int viewId) {
  if (table == nullptr) return true;
  ColonnaList columns;
  table->GetViews().GetView(viewId, columns);
  if (m_options.soloColonneVisibili) columns.RemoveNotPrintedColumns();

  CStringW title = table->GetTitle();
  // The period record holds the stored form; the title shows the reader's.
  const CStringW periodText = PeriodTextForReader(table->GetProperty(kPropPeriodText));
  if (periodText.HasText()) title = title + CStringW(u" [") + periodText + CStringW(u"]");

  DefTabStampa pageSetup = columns.GetPageSetup();
  pageSetup.SetFlag(DefTabStampa::kAutotext, true);
  pageSetup.SetFlag(DefTabStampa::kPageNumbers, m_options.conNumeroPagina);
  pageSetup.SetFlag(DefTabStampa::kPrintTime, false);
  pageSetup.SetFlag(DefTabStampa::kPrintDate, m_options.conData);
  pageSetup.SetFlag(DefTabStampa::kAsOnScreen, false);

  bool landscape = columns.GetPageSetup().IsLandscape();
  if (!pageSetup.IsShrinkToPageWidth()) {
    // At its own zoom a table keeps that size and its orientation: one
    // wider than its page goes on over further pages (ReadableTable), under
    // its one bookmark, rather than run off the paper's edge.
    const ReadableTable::Builder build = [&](const ColonnaList& part, const DefTabStampa& partSetup,
                                             bool longWordsBroken, Report::DocumentNode& document,
                                             Report::CssStyleSheet& sheet) {
      ReportTabella builder(table, &part, partSetup, m_options.csIntestazione1, m_options.csIntestazione2,
                            static_cast<int>(table->GetFileLanguage()));
      if (m_options.conIntervalloRighe) builder.SetRowRange(m_options.nrPrimaRiga, m_options.nrUltimaRiga);
      builder.SetLongWordsBroken(longWordsBroken);
      if (!builder.Build(&document, &sheet)) return false;
      sheet.AddRule(u"@page")->SetPropertyByName(u"margin-left", u"20mm");
      return true;
    };
    const ReadableTable::PageOf pageOf = [this](Report::CssStyleSheet&, bool turned) {
      const Report::CssPageSize size = PageSize(turned);
      return FloatSize(size.GetWidth(), size.GetHeight());
    };
    ReportTabella measured(table, &columns, pageSetup, m_options.csIntestazione1, m_options.csIntestazione2,
                           static_cast<int>(table->GetFileLanguage()));
    const ReadableTable::Plan plan =
        ReadableTable::PlanAtZoom(columns, pageSetup, measured.GetBodyTextPoints(), build, pageOf);
    if (plan.groups.empty()) {
      return ExportTable(table, columns, pageSetup, landscape, title, nullptr, nullptr, plan.longWordsBroken);
    }
    bool done = true;
    for (size_t g = 0; g < plan.groups.size() && done; ++g) {
      const ColonnaList part = ReadableTable::ColumnsOf(columns, plan.groups[g]);
      if (g > 0) m_output->SetDocumentBookmarks(false);
      done = ExportTable(table, part, pageSetup, landscape, title, nullptr, nullptr, plan.longWordsBroken);
      m_output->SetDocumentBookmarks(true);
    }
    return done;
  }
  // The table is laid out for the PDF once; when its first page shows its
  // text shrunk below the smallest readable size, nothing of it is drawn
  // there: it turns to landscape; when one of its columns is wider than a
  // page across even alone (a long description without a blank), the
  // words too wide for their columns break between their letters; then it
  // goes on over further pages (ReadableTable), its long words still
  // broken.
  ReadableTable::Fit fit;
  bool rejected = false;
  bool done = ExportTable(table, columns, pageSetup, landscape, title, &fit, &rejected);
  if (!rejected) return done;
  if (!landscape) {
    landscape = true;
    done = ExportTable(table, columns, pageSetup, landscape, title, &fit, &rejected);
    if (!rejected) return done;
  }
  const bool longWordsBroken = ReadableTable::HasColumnWiderThanPage(fit);
  if (longWordsBroken) {
    done = ExportTable(table, columns, pageSetup, landscape, title, &fit, &rejected, true);
    if (!rejected) return done;
  }

  // The columns go on over further pages, under one bookmark, the table's
  // own.
  const std::vector<std::vector<int>> groups = ReadableTable::SplitColumns(columns, fit);
  done = true;
  for (size_t g = 0; g < groups.size() && done; ++g) {
    const ColonnaList part = ReadableTable::ColumnsOf(columns, groups[g]);
    if (g > 0) m_output->SetDocumentBookmarks(false);
    done = ExportTable(table, part, pageSetup, landscape, title, nullptr, nullptr, longWordsBroken);
    m_output->SetDocumentBookmarks(true);
  }
  return done;
}

bool ConvToPdf::Render(Report::INode* document, Report::ICssStyleSheet* sheet) {
  bool landscape = false;
  if (sheet != nullptr) {
    const Report::VirtualNode page(u"@page");
    const Report::ICssStyle* style = sheet->ComputeStyle(&page);
    const char16_t* text = style != nullptr ? style->GetPropertyText(Report::CssProp::Size) : nullptr;
    if (text != nullptr) landscape = Report::CssPageSize(text).IsLandscape();
  }
  // Tables shrunk too far on a portrait page turn it to landscape.
  const Report::CssPageSize size = PageSize(landscape);
  FloatSize page(size.GetWidth(), size.GetHeight());
  if (m_measuring == nullptr) m_measuring = std::make_unique<Report::TableMeasuringOutput>();
  if (Report::TurnPageForReadableTables(document, sheet, page, m_measuring.get())) landscape = true;
  SetPageSize(PageSize(landscape));
  ConvProgressListener listener;
  return m_output->Export(document, sheet, &listener);
}

namespace {

// An output stream's buffer that writes into an open file: the saved PDF
// goes to the file in the pieces the library reads out.
class FileStreamBuffer : public std::streambuf {
 public:
  explicit FileStreamBuffer(TipoFile& file) : m_file(file) {}

 protected:
  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    return count <= 0 || m_file.Write(bytes, 1, static_cast<size_t>(count)) ? count : 0;
  }
  int_type overflow(int_type byte) override {
    if (traits_type::eq_int_type(byte, traits_type::eof())) return traits_type::not_eof(byte);
    const char c = traits_type::to_char_type(byte);
    return m_file.Write(&c, 1, 1) ? byte : traits_type::eof();
  }

 private:
  TipoFile& m_file;
};

}  // namespace

bool ConvToPdf::ConvertToFile(TipoFile& out, QulCartella*) {
  FileStreamBuffer buffer(out);
  std::ostream stream(&buffer);
  if (!m_output->WriteToStream(stream)) return false;
  // Letters no installed font has: the file's text holds them, its pages
  // cannot show them.
  const Report::PdfDevice* device = m_output->GetDevice();
  const std::u16string missing = device != nullptr ? device->GetMissingLettersNamed() : std::u16string();
  if (!missing.empty()) GetMsgMgr()->AddMsgIdItemOnly(CStringW(missing.c_str()), StringIds::kPdfLettersWithoutFont);
  return true;
}

bool ConvToPdf::BeginStream(TipoFile& out, QulCartella* document) {
  CloseStream();
  m_streamOut = &out;
  m_streamDocument = document;
  // The pages finished from here on wait for the save in a file without a
  // name beside the output instead of in memory; without that file they
  // stay in memory (the same bytes either way).
  m_output->SpillPagesBeside(out.GetPath().ToStdUtf8());
  return true;
}

bool ConvToPdf::EndStream() {
  const bool done = m_streamOut != nullptr && ConvertToFile(*m_streamOut, m_streamDocument);
  CloseStream();
  return done;
}

bool ConvToPdf::BeginSection(const CStringW& title) {
  m_output->OpenBookmark(PdfText16(title));
  return true;
}

bool ConvToPdf::EndSection() {
  m_output->CloseDocumentBookmark();
  return true;
}

int ConvToPdf::GetLastError() const {
  return m_output->HasError() ? m_output->GetErrorStringId() : -1;
}

CStringW ConvToPdf::GetLastErrorText() const { return m_output->GetErrorText(); }

// --- Laying out ahead ---

// A table's report document waiting to be laid out, then its record waiting
// to be drawn. Made on the caller's thread; between queuing and coming back
// laid out only the laying-out thread touches it.
struct ConvToPdf::AheadJob {
  std::unique_ptr<Report::DocumentNode> document;
  std::unique_ptr<Report::CssStyleSheet> sheet;
  ColonnaList columns;
  float bodyPoints = 0;
  // The first page is checked for readable text (a table shrunk to the
  // page width) or, for a table at its view's own zoom, for the table
  // fitting the page across.
  bool checkReadable = false;
  bool checkFitsAcross = false;
  Report::CssPageSize pageSize;
  Report::RecordedDocument record;
  bool laidOut = false;  // under the lock
};

// The laying-out thread and its queue.
class ConvToPdf::Ahead {
 public:
  explicit Ahead(int firstPageNumber, bool continuePageNumbers)
      : m_nextPageNumber(firstPageNumber), m_continuePageNumbers(continuePageNumbers) {
    // The names of the document nodes stay pooled for the run, whichever
    // thread lets go of the last document.
    Report::NodeClassPool::ForNodes().AddUser();
    m_thread = std::thread([this] { Work(); });
  }
  ~Ahead() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_stop = true;
      m_cancelled.store(true);
    }
    m_changed.notify_all();
    m_thread.join();
    m_jobs.clear();
    Report::NodeClassPool::ForNodes().ReleaseUser();
  }
  Ahead(const Ahead&) = delete;
  Ahead& operator=(const Ahead&) = delete;

  // Jobs queued and not yet drawn.
  size_t Waiting() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_jobs.size();
  }
  void Queue(std::unique_ptr<AheadJob> job) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_jobs.push_back(std::move(job));
    }
    m_changed.notify_all();
  }
  // The first job once it is laid out (waiting for it with wait); null when
  // none is queued or, without wait, it is not laid out yet.
  std::unique_ptr<AheadJob> TakeLaidOut(bool wait) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (wait) m_changed.wait(lock, [this] { return m_jobs.empty() || m_jobs.front()->laidOut; });
    if (m_jobs.empty() || !m_jobs.front()->laidOut) return nullptr;
    std::unique_ptr<AheadJob> job = std::move(m_jobs.front());
    m_jobs.pop_front();
    return job;
  }
  // After a table converted on the caller's thread (no job queued): the
  // number of the next page.
  void SetNextPageNumber(int number) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nextPageNumber = number;
  }
  // Drops the jobs queued (after an unreadable table nothing more is
  // drawn); the thread stops laying out.
  void Discard() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_halted = true;
    for (const std::unique_ptr<AheadJob>& job : m_jobs) job->laidOut = true;
  }

 private:
  void Work() {
    // Measured as the output's device measures: a PDF device of a document
    // of this thread's own, with a page to measure on.
    Report::ReportPfdOut scratch;
    Report::PdfDevice* measuring = scratch.GetDevice();
    if (measuring != nullptr) measuring->AddPage(595.2756f, 841.8898f);
    std::unique_ptr<Report::RecordingDevice> device;
    if (measuring != nullptr) device = std::make_unique<Report::RecordingDevice>(*measuring);
    // The style sheet of the last table, kept while the next tables have the
    // same rules (as ConvToPdf::TakeSheet keeps it).
    std::unique_ptr<Report::CssStyleSheet> kept;
    std::u16string keptText;
    while (true) {
      AheadJob* job = nullptr;
      int firstNumber = 0;
      {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_stop || (!m_halted && NextToLayOut() != nullptr); });
        if (m_stop) return;
        job = NextToLayOut();
        firstNumber = m_nextPageNumber;
      }
      Report::CssStyleSheet* sheet = job->sheet.get();
      std::u16string text = SheetText(*job->sheet);
      if (kept != nullptr && text == keptText && kept->GetComputedCount() <= kKeptComputedStyles) {
        sheet = kept.get();
      } else {
        kept = std::move(job->sheet);
        keptText = std::move(text);
        sheet = kept.get();
      }
      const ColonnaList& columns = job->columns;
      const float bodyPoints = job->bodyPoints;
      Report::RecordedFirstPageCheck readable;
      if (job->checkReadable) {
        readable = [&columns, bodyPoints](const Report::DocView& view) {
          // Not shrunk: readable whatever its text's size, without a look at
          // its texts (as ExportTable's check).
          const Report::TableView* found = Report::FirstTableOnPage(view, 1);
          return found == nullptr || found->GetScale() >= 1.0f ||
                 ReadableTable::FitOf(columns, *found, bodyPoints).Readable();
        };
      } else if (job->checkFitsAcross) {
        // Wider than its page, the table goes on over further pages across
        // (ConvertTable plans its columns): not drawn from here.
        readable = [](const Report::DocView& view) {
          const Report::TableView* found = Report::FirstTableOnPage(view, 1);
          return found == nullptr || ReadableTable::FitsAcross(*found);
        };
      }
      if (device == nullptr) {
        job->record.stopped = true;
      } else {
        Report::LayOutRecorded(job->document.get(), sheet,
                               FloatSize(job->pageSize.GetWidth(), job->pageSize.GetHeight()), firstNumber, *device,
                               readable, m_cancelled, job->record);
      }
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        job->laidOut = true;
        // The pages after an unreadable table are numbered by the table
        // converted in its place: nothing more is laid out.
        if (job->record.rejected || job->record.stopped) m_halted = true;
        if (m_continuePageNumbers) m_nextPageNumber += static_cast<int>(job->record.pages.size());
      }
      m_changed.notify_all();
    }
  }
  AheadJob* NextToLayOut() {
    for (const std::unique_ptr<AheadJob>& job : m_jobs) {
      if (!job->laidOut) return job.get();
    }
    return nullptr;
  }

  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<std::unique_ptr<AheadJob>> m_jobs;
  int m_nextPageNumber;
  const bool m_continuePageNumbers;
  bool m_stop = false;
  bool m_halted = false;
  std::atomic<bool> m_cancelled{false};
  std::thread m_thread;
};

namespace {

// Tables laid out ahead and not yet drawn, at most: their documents and
// records are what the run holds in memory.
constexpr size_t kAheadJobs = 3;

}  // namespace

bool ConvToPdf::BeginLayingOutAhead() {
  if (!m_layOutAhead || m_ahead != nullptr || m_output->HasError() || m_output->IsClosed() ||
      m_output->IsCancelled() || m_output->HasBlankPageWaiting() || m_output->GetPageRangeFirst() != 1 ||
      m_output->GetPageRangeLast() != 2147483647) {
    return false;
  }
  m_ahead = std::make_unique<Ahead>(m_output->GetNextPageNumber(), m_output->GetContinuePageNumbers());
  m_aheadQueued = 0;
  m_aheadDrawn = 0;
  m_aheadStopped = false;
  return true;
}

bool ConvToPdf::IsLayingOutAhead() const { return m_ahead != nullptr && !m_aheadStopped; }

bool ConvToPdf::DrawLaidOut(bool wait) {
  if (m_ahead == nullptr || m_aheadStopped) return !m_output->HasError();
  std::unique_ptr<AheadJob> job = m_ahead->TakeLaidOut(wait);
  if (job == nullptr) return !m_output->HasError();
  if (job->record.rejected || job->record.stopped) {
    // Not drawn: the table is converted again in its place, and nothing
    // after it is drawn from the run.
    m_aheadStopped = true;
    m_ahead->Discard();
    return !m_output->HasError();
  }
  SetPageSize(job->pageSize);
  const bool drawn = m_output->DrawRecorded(job->document.get(), job->record);
  if (drawn) ++m_aheadDrawn;
  return drawn;
}

bool ConvToPdf::DrawAllQueued() {
  while (m_ahead != nullptr && !m_aheadStopped && m_ahead->Waiting() > 0) {
    if (!DrawLaidOut(true)) return false;
  }
  return !m_output->HasError();
}

bool ConvToPdf::QueueTable(BDTabDati* table, int viewId) {
  if (m_ahead == nullptr) return ConvertTable(m_unusedText, table, viewId);
  ++m_aheadQueued;
  // Not drawn after the run stopped: the caller converts it.
  if (m_aheadStopped) return true;
  if (table == nullptr) {
    // Nothing to draw, in its place among the tables.
    if (!DrawAllQueued()) return false;
    if (!m_aheadStopped) ++m_aheadDrawn;
    return true;
  }
  // The tables laid out so far are drawn; the queue stays short.
  while (true) {
    if (!DrawLaidOut(false)) return false;
    if (m_aheadStopped) return true;
    if (m_ahead->Waiting() < kAheadJobs) break;
    if (!DrawLaidOut(true)) return false;
    if (m_aheadStopped) return true;
  }

  auto job = std::make_unique<AheadJob>();
  table->GetViews().GetView(viewId, job->columns);
  if (m_options.soloColonneVisibili) job->columns.RemoveNotPrintedColumns();
  CStringW title = table->GetTitle();
  const CStringW periodText = PeriodTextForReader(table->GetProperty(kPropPeriodText));
  if (periodText.HasText()) title = title + CStringW(u" [") + periodText + CStringW(u"]");
  DefTabStampa pageSetup = job->columns.GetPageSetup();
  pageSetup.SetFlag(DefTabStampa::kAutotext, true);
  pageSetup.SetFlag(DefTabStampa::kPageNumbers, m_options.conNumeroPagina);
  pageSetup.SetFlag(DefTabStampa::kPrintTime, false);
  pageSetup.SetFlag(DefTabStampa::kPrintDate, m_options.conData);
  pageSetup.SetFlag(DefTabStampa::kAsOnScreen, false);
  const bool landscape = job->columns.GetPageSetup().IsLandscape();
  job->checkReadable = pageSetup.IsShrinkToPageWidth();
  job->checkFitsAcross = !job->checkReadable;

  bool direct = m_rowsMadeLaterFrom >= 0 && table->GetRowCount() >= m_rowsMadeLaterFrom;
  if (!direct) {
    // As ExportTable makes it, every row made now: the document holds
    // nothing of the table, which the caller may change once it is queued.
    DefTabStampa setup(pageSetup);
    setup.SetLandscape(landscape);
    ReportTabella builder(table, &job->columns, setup, m_options.csIntestazione1, m_options.csIntestazione2,
                          static_cast<int>(table->GetFileLanguage()));
    if (m_options.conIntervalloRighe) builder.SetRowRange(m_options.nrPrimaRiga, m_options.nrUltimaRiga);
    builder.SetRowsMadeLaterFrom(-1);
    job->document = std::make_unique<Report::DocumentNode>(PdfText16(title), nullptr);
    job->sheet = std::make_unique<Report::CssStyleSheet>();
    if (!builder.Build(job->document.get(), job->sheet.get())) return false;
    job->sheet->AddRule(u"@page")->SetPropertyByName(u"margin-left", u"20mm");
    job->bodyPoints = builder.GetBodyTextPoints();
    job->pageSize = PageSize(landscape);
    // A document whose pages show what later pages change is laid out
    // whole before it is drawn: converted here.
    direct = !m_output->DrawsAsLaidOut(job->document.get());
  }
  if (direct) {
    job.reset();
    if (!DrawAllQueued()) return false;
    if (m_aheadStopped) return true;
    if (!ConvertTable(m_unusedText, table, viewId)) return false;
    ++m_aheadDrawn;
    m_ahead->SetNextPageNumber(m_output->GetNextPageNumber());
    return true;
  }
  m_ahead->Queue(std::move(job));
  return true;
}

size_t ConvToPdf::EndLayingOutAhead() {
  if (m_ahead == nullptr) return 0;
  DrawAllQueued();
  m_ahead.reset();
  return m_aheadDrawn;
}

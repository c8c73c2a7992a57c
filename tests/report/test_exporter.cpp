// The exporter front end: actions, settings handed to the filters, page size
// of the sheet, file, path, stream and clipboard exports, the export thread,
// cancel, refused warnings and failed writes.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "test_pdf_support.h"
#include "foundation/CStringW.h"
#include "foundation/WorkerThread.h"
#include "platform/sys/ClipboardInterface.h"
#include "platform/sys/FileWriteDoor.h"
#include "report/CssStyleSheet.h"
#include "report/DocumentNode.h"
#include "report/FieldNode.h"
#include "report/ILayoutWarningObserver.h"
#include "report/PdfFontFiles.h"
#include "report/PdfPageSpill.h"
#include "report/OutFilterThread.h"
#include "report/ParagraphNode.h"
#include "report/ReportClipboardOut.h"
#include "report/ReportExcelOut.h"
#include "report/ReportExporterToolBox.h"
#include "report/ReportHtmlOut.h"
#include "report/ReportPfdOut.h"
#include "report/TableNode.h"
#include "report/TableRowNode.h"
#include "report/UnattendedExportUi.h"
#include "report/WaitToolProgressListener.h"
#include "shell/MsgMgr.h"
#include "platform/sys/Installed.h"
#include "shell/StatusProgress.h"
#include "../common/TestText.h"

using namespace Report;

namespace {

using testtext::W;
std::string U8(const CStringW& text) { return text.ToStdUtf8(); }

// Builds a report with a heading, a table of the given number of rows and a page number in the
// footer. Rows count from 1, so a search for the last number, such as 20 of 20, shows that the
// table came out to its end. The umlauts and the euro sign put text beyond ASCII through each
// output.
std::unique_ptr<DocumentNode> BuildReport(int rows) {
  auto doc = std::make_unique<DocumentNode>(u"Kontoauszug");
  doc->AddParagraph(u"Kontoauszug M\u00e4rz", u"title")->SetOutlineLevel(1);
  auto* table = new TableNode(u"accounts");
  doc->AppendChild(table);
  table->AddColumn(u"text");
  table->AddColumn(u"amount");
  for (int i = 0; i < rows; ++i) {
    TableRowNode* row = table->AddRow();
    row->AddCell(u"\u00dcberweisung " + std::u16string(W(std::to_string(i + 1)).View()));
    row->AddCell(u"1.250,00 \u20ac", u"amount");
  }
  auto* footer = new ParagraphNode(u"Seite ");
  footer->AppendChild(new FieldNode(u"page-nr"));
  doc->AddToPageFooter(footer);
  return doc;
}

// A filter that records what the tool box hands it.
class RecordingFilter : public IOutFilter {
 public:
  void Abort() override { calls.push_back("abort"); }
  CStringW GetExtension() const override { return CStringW(u"rec"); }
  CStringW GetTypeName() const override { return CStringW(u"REC"); }
  int GetErrorStringId() const override { return -1; }
  CStringW GetErrorText() const override { return CStringW(); }
  std::vector<LayoutWarning> GetLayoutWarnings() const override { return warnings; }
  bool HasError() const override { return false; }
  bool Export(INode*, ICssStyleSheet*, IProgressListener* progress) override {
    calls.push_back("export");
    // One fixed value, which the thread test below looks for as the thread's progress. The
    // listener may be null.
    if (progress) progress->SetProgress(50);
    return true;
  }
  bool WriteToStream(std::ostream&) override { return false; }
  bool SaveToFile(const CStringW&) override { return false; }
  void SetPageSize(float width, float height) override {
    // The size is cut to whole points to keep the recorded text simple.
    calls.push_back("size " + std::to_string(int(width)) + "x" + std::to_string(int(height)));
  }
  void SetDocumentInfo(int kind, const CStringW& text) override {
    calls.push_back("info " + std::to_string(kind) + " " + U8(text));
  }
  void SetFirstPageNumber(int number) override { calls.push_back("first " + std::to_string(number)); }
  void SetPageRange(int first, int last) override {
    calls.push_back("range " + std::to_string(first) + " " + std::to_string(last));
  }

  std::vector<std::string> calls;
  std::vector<LayoutWarning> warnings;
};

class RecordingObserver : public ILayoutWarningObserver {
 public:
  void AddWarning(const LayoutWarning& warning) override { codes.push_back(warning.code); }
  // Counts the questions apart from the warnings, so a test can tell whether the observer was
  // asked at all.
  bool Confirm() override {
    ++confirms;
    return answer;
  }
  std::vector<int> codes;
  int confirms = 0;
  bool answer = true;
};

// A progress box whose user presses Cancel once the layout has reported
// progress, as the real box does: targets cleared, thread terminated.
class CancellingUi : public UnattendedExportUi {
 public:
  int RunProgressBox(OutFilterThread& thread, const CStringW&, const CStringW&) override {
    NoticeQueue queue;
    // Set before Start, so that the first progress notice cannot be missed.
    thread.SetProgressTarget(&queue, 1024);
    if (!thread.Start()) return 0;
    ThreadNotice notice;
    // Waits until the export has really begun, so the cancel meets a running layout; the limit
    // keeps a stuck thread from hanging the test for ever.
    sawProgress = queue.WaitAndTake(notice, std::chrono::seconds(30));
    // The queue is local to this method, so the thread must lose its target before the method
    // returns.
    thread.SetProgressTarget(nullptr, 0);
    thread.TerminateAndWait(std::chrono::milliseconds(200));
    return 2;
  }
  bool sawProgress = false;
};

// Installs an export user interface for one test and records what the
// unattended one is asked.
class ExportUiScope {
 public:
  // The unattended interface is shared by the tests, so its record is emptied here and GetAsked
  // then shows what this test caused.
  explicit ExportUiScope(IExportUi* ui = nullptr) : m_installed(ui) { GetUnattendedExportUi().ClearAsked(); }

 private:
  ScopedInstall<IExportUi> m_installed;
};

class ExporterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sheet.ParseText(u"@page { margin: 15mm } td { padding: 1pt }");
    doc = BuildReport(20);
    // The message manager is shared as well; without this a message of an earlier test could pass
    // for one of this test.
    GetMsgMgr()->Clear(true);
  }

  // The newest message: its text and item.
  std::string LastMessage() const {
    const TipoMessaggio* message = GetMsgMgr()->GetMessage(0);
    return message ? U8(message->GetText()) + " | " + U8(message->GetItem()) : "(none)";
  }

  pdftest::ScratchDir dir;
  CssStyleSheet sheet;
  std::unique_ptr<DocumentNode> doc;
  // Declared last and so destroyed first, while the document and the sheet still exist.
  ExportUiScope ui;
};

}  // namespace

TEST_F(ExporterTest, UnknownActionsAndPrintingWithoutPrinterAnswerFalse) {
  ReportExporterToolBox box(doc.get(), &sheet);
  for (int action : {0, 8, 1, 2, 7}) {
    SCOPED_TRACE(action);
    // Starts as true, so the false checked below proves that Run wrote to it.
    bool change = true;
    EXPECT_FALSE(box.Run(action, nullptr, nullptr, &change));
    EXPECT_FALSE(change);
  }
  // A refused action must not reach the user: neither a progress box nor a Save-to box was opened.
  EXPECT_TRUE(GetUnattendedExportUi().GetAsked().empty());
  // The change flag is optional and may be null.
  EXPECT_FALSE(box.Run(0, nullptr, nullptr, nullptr));
}

TEST_F(ExporterTest, CreatesTheFourFilters) {
  ReportExporterToolBox box(doc.get(), &sheet);
  std::unique_ptr<IOutFilter> pdf = box.CreateOutFilter(0);
  std::unique_ptr<IOutFilter> excel = box.CreateOutFilter(1);
  std::unique_ptr<IOutFilter> html = box.CreateOutFilter(2);
  std::unique_ptr<IOutFilter> clipboard = box.CreateOutFilter(3);
  // Has to stop the test here, because the lines below dereference the pointers.
  ASSERT_TRUE(pdf && excel && html && clipboard);
  // typeid compares the exact class, so a filter derived from the expected one would fail as well.
  EXPECT_EQ(typeid(*pdf), typeid(ReportPfdOut));
  EXPECT_EQ(static_cast<ReportPfdOut&>(*pdf).GetCodePageClass(), 0);
  EXPECT_EQ(typeid(*excel), typeid(ReportExcelOut));
  EXPECT_EQ(typeid(*html), typeid(ReportHtmlOut));
  EXPECT_EQ(typeid(*clipboard), typeid(ReportClipboardOut));
  // Numbers just outside 0..3 give no filter instead of a default one.
  EXPECT_EQ(box.CreateOutFilter(4), nullptr);
  EXPECT_EQ(box.CreateOutFilter(-1), nullptr);
}

TEST_F(ExporterTest, ApplySettingsHandsOverCreatorSizeInformationNumberAndRange) {
  ReportExporterToolBox box(doc.get(), &sheet, 500, 700);
  RecordingFilter plain;
  box.ApplySettings(plain);
  // Without any setting the filter still gets the program's creator and the page size. Page number
  // and range are handed over only after they were set.
  EXPECT_EQ(plain.calls, (std::vector<std::string>{"info 2 Quillo 6.0.8", "size 500x700"}));

  // Set in the order 3, 0, 2, 0 but handed over in ascending order of kind, and the second text
  // for kind 0 replaces the first. The program's creator still comes before them, so the caller's
  // text of kind 2 follows it as a later call.
  box.SetDocumentInfo(3, W("Bank"));
  box.SetDocumentInfo(0, W("Kontoauszug"));
  box.SetDocumentInfo(2, W("Buchhaltung AG"));  // replaces the program's creator
  box.SetDocumentInfo(0, W("Kontoauszug M\u00e4rz"));
  box.SetFirstPageNumber(5);
  box.SetPageRange(2, -1);
  RecordingFilter full;
  box.ApplySettings(full);
  EXPECT_EQ(full.calls, (std::vector<std::string>{"info 2 Quillo 6.0.8", "size 500x700",
                                                  "info 0 Kontoauszug M\u00e4rz", "info 2 Buchhaltung AG",
                                                  "info 3 Bank", "first 5", "range 2 -1"}));
  // -1 leaves that end of the range open, and it is passed on as it stands for the filter to
  // interpret.
  box.SetPageRange(-1, 4);
  RecordingFilter lastOnly;
  box.ApplySettings(lastOnly);
  EXPECT_EQ(lastOnly.calls.back(), "range -1 4");
}

TEST_F(ExporterTest, WarningsGoToTheObserverWhichDecides) {
  ReportExporterToolBox box(doc.get(), &sheet);
  RecordingFilter filter;
  filter.warnings = {LayoutWarning{2, 4, nullptr, CStringW()}, LayoutWarning{3, -1, nullptr, CStringW()}};
  // Without an observer nobody can refuse, so the output goes on.
  EXPECT_TRUE(box.ReportWarnings(&filter));  // no observer
  RecordingObserver observer;
  box.SetWarningObserver(&observer);
  // A missing filter has no warnings to show, which counts as agreement even with an observer
  // present.
  EXPECT_TRUE(box.ReportWarnings(nullptr));
  EXPECT_TRUE(box.ReportWarnings(&filter));
  EXPECT_EQ(observer.codes, (std::vector<int>{2, 3}));
  observer.answer = false;
  EXPECT_FALSE(box.ReportWarnings(&filter));
  // Without warnings the observer is not asked.
  RecordingFilter quiet;
  EXPECT_TRUE(box.ReportWarnings(&quiet));
  // Asked twice, once for each call that had warnings to show; the calls with no filter and with
  // the quiet one did not ask.
  EXPECT_EQ(observer.confirms, 2);
}

TEST(ExporterPageSize, ComesFromThePageRule) {
  struct Row {
    const char16_t* rules;
    float width;
    float height;
  };
  // A4 upright is the fallback when the rules give no size: no page rule, a rule with only a
  // margin, or "auto". "landscape" alone turns that fallback. Own measures are converted to
  // points, 50 mm * 72 / 25.4 = 141.73.
  const Row rows[] = {
      {u"", 595.2756f, 841.8898f},
      {u"@page { margin: 10mm }", 595.2756f, 841.8898f},
      {u"@page { size: A4 landscape }", 841.8898f, 595.2756f},
      {u"@page { size: landscape }", 841.8898f, 595.2756f},
      {u"@page { size: auto }", 595.2756f, 841.8898f},
      {u"@page { size: A5 }", 419.5276f, 595.2756f},
      {u"@page { size: 50mm 100mm }", 141.73228f, 283.46457f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(CStringW(row.rules).ToStdUtf8()));
    CssStyleSheet sheet;
    sheet.ParseText(row.rules);
    DocumentNode doc;
    ReportExporterToolBox box(&doc, &sheet);
    EXPECT_NEAR(box.GetPageWidth(), row.width, 0.01f);
    EXPECT_NEAR(box.GetPageHeight(), row.height, 0.01f);
  }
  // A missing sheet falls back to the same size.
  const FloatSize none = ReportExporterToolBox::GetDocumentPageSize(nullptr).GetSize();
  EXPECT_NEAR(none.width, 595.2756f, 0.01f);
}

TEST_F(ExporterTest, ExportToPathWritesACheckedPdf) {
  StatusProgress progress;
  // Installed for this test, so that the level checked at the end belongs to this export and not
  // to another progress.
  ScopedInstall<IProgress> installed(&progress);
  sheet.ParseText(u"@page { size: A4 landscape }");
  ReportExporterToolBox box(doc.get(), &sheet);
  // Given without an extension; the export appends the one of its filter, hence auszug.pdf below.
  box.SetFileName(W(dir.File("auszug")));
  box.SetDocumentInfo(0, W("Kontoauszug M\u00e4rz"));
  box.SetFirstPageNumber(5);
  ASSERT_TRUE(box.ExportToPath(ReportExporterToolBox::FilterPdf, false));
  const std::string path = dir.File("auszug.pdf");
  std::string report;
  ASSERT_TRUE(pdftest::QpdfCheck(path, &report)) << report;
  const std::string text = pdftest::PdfToText(path);
  EXPECT_NE(text.find("Kontoauszug M\u00e4rz"), std::string::npos) << text;
  EXPECT_NE(text.find("\u00dcberweisung 20"), std::string::npos);
  EXPECT_NE(text.find("1.250,00 \u20ac"), std::string::npos);
  // The footer field shows the number of the page counted from the first page number set above, so
  // the first page reads 5.
  EXPECT_NE(text.find("Seite -5-"), std::string::npos);
  std::string info;
  pdftest::RunTool({"pdfinfo", "-enc", "UTF-8", path}, info);
  EXPECT_NE(info.find("Kontoauszug M\u00e4rz"), std::string::npos) << info;
  EXPECT_NE(info.find("Quillo 6.0.8"), std::string::npos) << info;
  // Landscape A4 as pdfinfo prints it, which shows that the size from the page rule reached the
  // PDF itself.
  EXPECT_NE(info.find("841.89 x 595.276 pts"), std::string::npos) << info;
  // The status-bar progress is over.
  EXPECT_EQ(progress.GetLevel(), 0);
}

// A long PDF, written to a path or from the window, keeps its finished
// pages (their drawing and their dictionaries) in a file without a name
// beside the output until the save, not in memory: the library's memory
// grows by a few hundred bytes a page, not by what the pages show. Each page
// is written before the next is drawn here: otherwise the pages waiting for
// the spill's thread (at most 64, more of them on a busy machine) count in
// the long PDF's peak as if they stayed.
TEST_F(ExporterTest, LongPdfKeepsItsFinishedPagesOutOfMemory) {
  // The switch applies to the whole program, so the destructor turns it off again however the test
  // ends; later tests would otherwise run with the waiting still on.
  struct WaitForEachPage {
    WaitForEachPage() { Report::PdfPageSpill::WaitForEachPageForTests(true); }
    ~WaitForEachPage() { Report::PdfPageSpill::WaitForEachPageForTests(false); }
  } waitForEachPage;
  using Write = std::function<bool(ReportExporterToolBox&)>;
  // Measures two reports of different length and divides the growth of the peak by the additional
  // pages. What every export needs regardless of length, such as fonts, cancels out. If 40 more
  // pages raised the peak by 20000 bytes, the answer would be 500.
  auto peakPerPage = [&](const Write& write) {
    auto peak = [&](int rows, int& pages) {
      auto report = BuildReport(rows);
      ReportExporterToolBox box(report.get(), &sheet);
      box.SetFileName(W(dir.File("long")));
      // Read after the report is built and before the export starts, so the difference below
      // counts the export alone.
      const size_t before = ReportPfdOut::GetLibraryBytesInUse();
      ReportPfdOut::ResetLibraryBytesPeak();
      EXPECT_TRUE(write(box));
      pages = pdftest::PdfPageCount(dir.File("long.pdf"));
      EXPECT_TRUE(pdftest::QpdfCheck(dir.File("long.pdf")));
      // The unsigned counts become double before the subtraction; a peak below the start would
      // otherwise wrap round to a huge number.
      return double(ReportPfdOut::GetLibraryBytesPeak()) - double(before);
    };
    int fewPages = 0;
    int manyPages = 0;
    const double few = peak(1000, fewPages);
    const double many = peak(3000, manyPages);
    // Enough additional pages to make the average meaningful; small differences between two runs
    // would weigh heavily on a few pages.
    EXPECT_GE(manyPages - fewPages, 30);
    // The check above does not stop the test, so max guards against dividing by zero when both
    // page counts are equal.
    return (many - few) / std::max(1, manyPages - fewPages);
  };
  EXPECT_LT(peakPerPage([](ReportExporterToolBox& box) {
              return box.ExportToPath(ReportExporterToolBox::FilterPdf, false);
            }),
            1000.0);
  // The same limit for the way through the window, which uses the export thread and the Save-to
  // box.
  EXPECT_LT(peakPerPage([](ReportExporterToolBox& box) {
              return box.Run(ReportExporterToolBox::ActionPdf, nullptr, nullptr, nullptr);
            }),
            1000.0);
  // Nothing is left beside the output but the output.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()),
            1);
}

TEST_F(ExporterTest, ExportToPathWritesHtmlAndExcel) {
  ReportExporterToolBox box(doc.get(), &sheet);
  // One base name serves both exports, because each filter adds its own extension.
  box.SetFileName(W(dir.File("auszug")));
  ASSERT_TRUE(box.ExportToPath(ReportExporterToolBox::FilterHtml, false));
  ASSERT_TRUE(box.ExportToPath(ReportExporterToolBox::FilterExcel, false));
  const std::string html = pdftest::ReadAll(dir.File("auszug.html"));
  const std::string excel = pdftest::ReadAll(dir.File("auszug.xls"));
  EXPECT_NE(html.find("\u00dcberweisung 7"), std::string::npos);
  EXPECT_NE(excel.find("\u00dcberweisung 7"), std::string::npos);
  EXPECT_NE(html.find("<html"), std::string::npos);
}

TEST_F(ExporterTest, ClipboardExportWritesNoFile) {
  sys::MemoryClipboard clipboard;
  bool copied = false;
  bool change = true;
  {
    ScopedInstall<sys::ClipboardInterface> install(&clipboard);
    ReportExporterToolBox box(doc.get(), &sheet);
    // A file name is set on purpose: the empty folder below shows that the clipboard action leaves
    // it unused.
    box.SetFileName(W(dir.File("clip")));
    copied = box.Run(ReportExporterToolBox::ActionClipboard, nullptr, nullptr, &change);
  }
  EXPECT_TRUE(copied);
  EXPECT_FALSE(change);
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
  // The cells of a row are separated by a tab, so a spreadsheet can take them apart when pasting.
  EXPECT_NE(clipboard.Text().find(u"\u00dcberweisung 3\t1.250,00 \u20ac"), std::u16string::npos);
}

TEST_F(ExporterTest, ExportToStreamWritesThePdf) {
  ReportExporterToolBox box(doc.get(), &sheet);
  std::ostringstream stream;
  ASSERT_TRUE(box.ExportToStream(ReportExporterToolBox::FilterPdf, &sheet, stream));
  // rfind with position 0 can only match at the very start, so nothing may come before the PDF
  // header.
  EXPECT_EQ(stream.str().rfind("%PDF-1.", 0), 0u);
  std::ostringstream html;
  ASSERT_TRUE(box.ExportToStream(ReportExporterToolBox::FilterHtml, &sheet, html));
  EXPECT_NE(html.str().find("Kontoauszug"), std::string::npos);
  // An unknown filter number is a plain failure, not an exception.
  EXPECT_FALSE(box.ExportToStream(9, &sheet, html));
}

TEST_F(ExporterTest, FileExportRunsBehindTheProgressBoxAndSaves) {
  ReportExporterToolBox box(doc.get(), &sheet);
  box.SetFileName(W(dir.File("thread")));
  bool change = true;
  ASSERT_TRUE(box.Run(ReportExporterToolBox::ActionPdf, nullptr, nullptr, &change));
  EXPECT_FALSE(change);
  const std::string path = dir.File("thread.pdf");
  EXPECT_TRUE(pdftest::QpdfCheck(path));
  EXPECT_NE(pdftest::PdfToText(path).find("\u00dcberweisung 12"), std::string::npos);

  const auto& asked = GetUnattendedExportUi().GetAsked();
  // The size is checked with ASSERT because the entries are read by index below. The order matters
  // too: the progress box comes first, and the name is asked for only when the layout is done.
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].kind, UnattendedExportUi::Asked::Kind::ProgressBox);
  EXPECT_EQ(U8(asked[0].title), "Layouting in progress");
  EXPECT_EQ(U8(asked[0].text), "Wait till the process finishes or press Cancel");
  EXPECT_EQ(asked[1].kind, UnattendedExportUi::Asked::Kind::SaveTo);
  // The name offered already carries the extension, so accepting it unchanged gives the right
  // file.
  EXPECT_EQ(U8(asked[1].title), path);
  EXPECT_EQ(U8(asked[1].text), "PDF (*.pdf)|*.pdf|All files (*.*)|*.*|");

  ASSERT_TRUE(box.Run(ReportExporterToolBox::ActionHtml, nullptr, nullptr, nullptr));
  ASSERT_TRUE(box.Run(ReportExporterToolBox::ActionExcel, nullptr, nullptr, nullptr));
  EXPECT_TRUE(std::filesystem::exists(dir.File("thread.html")));
  EXPECT_TRUE(std::filesystem::exists(dir.File("thread.xls")));
}

// A cancelled export used to answer true; it is a failure and leaves no file.
TEST_F(ExporterTest, CancelledExportFailsAndLeavesNoFile) {
  CancellingUi cancelling;
  // Takes the place of the unattended interface for this test, so the export runs behind the
  // cancelling box.
  ExportUiScope scope(&cancelling);
  // Long enough that the layout is still busy when its first progress notice arrives; a short
  // report could be finished before the cancel.
  auto big = BuildReport(3000);
  ReportExporterToolBox box(big.get(), &sheet);
  box.SetFileName(W(dir.File("cancelled")));
  EXPECT_FALSE(box.ExportToFile(nullptr, ReportExporterToolBox::FilterPdf, &sheet, true));
  // Shows that the cancel came after the export had begun; without it, a thread that never
  // reported would pass the checks below as well.
  EXPECT_TRUE(cancelling.sawProgress);
  EXPECT_FALSE(std::filesystem::exists(dir.File("cancelled.pdf")));
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

// A file that cannot be written used to be answered as success.
TEST_F(ExporterTest, FailedWriteFailsWithTheMessage) {
  ReportExporterToolBox box(doc.get(), &sheet);
  // The folder does not exist, so opening the file for writing fails although the layout itself
  // succeeds.
  box.SetFileName(W(dir.File("missing-folder/report")));
  const std::string path = dir.File("missing-folder/report.pdf");
  EXPECT_FALSE(box.Run(ReportExporterToolBox::ActionPdf, nullptr, nullptr, nullptr));
  EXPECT_EQ(LastMessage(),
            "Error: saving to disk not possible. Invalid file path or permission denied. | " + path);
  EXPECT_FALSE(std::filesystem::exists(path));

  // Cleared, so the same message found again must come from the second export.
  GetMsgMgr()->Clear(true);
  EXPECT_FALSE(box.ExportToPath(ReportExporterToolBox::FilterPdf, false));
  EXPECT_EQ(LastMessage(),
            "Error: saving to disk not possible. Invalid file path or permission denied. | " + path);
}

// An export without a document used to be answered as success.
TEST_F(ExporterTest, ExportWithoutDocumentFails) {
  ReportExporterToolBox box(nullptr, &sheet);
  box.SetFileName(W(dir.File("nothing")));
  EXPECT_FALSE(box.Run(ReportExporterToolBox::ActionPdf, nullptr, nullptr, nullptr));
  EXPECT_FALSE(box.ExportToPath(ReportExporterToolBox::FilterHtml, false));
  std::ostringstream stream;
  EXPECT_FALSE(box.ExportToStream(ReportExporterToolBox::FilterPdf, &sheet, stream));
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
  // The missing document is noticed before the progress box or the Save-to box opens.
  EXPECT_TRUE(GetUnattendedExportUi().GetAsked().empty());
}

TEST_F(ExporterTest, RefusedWarningsStopTheOutput) {
  // A clipped text leaves a layout warning.
  sheet.ParseText(u"p.narrow { width: 20pt; overflow: hidden; white-space: nowrap }");
  // With a width of 20pt, no wrapping and hidden overflow, the line has to be cut, and that gives
  // the warning the observer refuses.
  doc->AddParagraph(u"Eine sehr lange Zeile, die nicht in zwanzig Punkte passt", u"narrow");
  ReportExporterToolBox box(doc.get(), &sheet);
  box.SetFileName(W(dir.File("warned")));
  RecordingObserver observer;
  observer.answer = false;
  box.SetWarningObserver(&observer);
  EXPECT_FALSE(box.Run(ReportExporterToolBox::ActionPdf, nullptr, nullptr, nullptr));
  EXPECT_FALSE(box.ExportToPath(ReportExporterToolBox::FilterPdf, false));
  ASSERT_FALSE(observer.codes.empty());
  // Code 2 stands for cut text, the kind that the message manager words as texts that did not fit
  // their space.
  EXPECT_EQ(observer.codes[0], 2);
  // One question for each of the two exports: the refusal of the first is not carried over to the
  // second.
  EXPECT_EQ(observer.confirms, 2);
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));

  // The same tool box works once the observer agrees, so a refusal leaves no lasting state behind.
  observer.answer = true;
  EXPECT_TRUE(box.ExportToPath(ReportExporterToolBox::FilterPdf, false));
  EXPECT_TRUE(std::filesystem::exists(dir.File("warned.pdf")));
}

namespace {

// A style sheet that runs out of memory when an output writes it out, as a
// very large report can.
class ExhaustedSheet : public CssStyleSheet {
 public:
  bool Accept(ICssVisitor&) const override { throw std::bad_alloc(); }
};

// A filter whose writing starts the file and then fails with an exception.
class ThrowingWriter : public RecordingFilter {
 public:
  bool WriteToStream(std::ostream& stream) override {
    // Writes some bytes before failing, so there is a partial file to remove.
    stream << "%PDF-1.4 half";
    throw std::runtime_error("filter broke down");
  }
};

}  // namespace

// An exception out of the export ended the whole program, on the export thread
// too; now the export answers false with its message and leaves no file.
TEST_F(ExporterTest, ExportEndedByAnExceptionFailsWithItsMessage) {
  struct Case {
    const char* name;
    bool (*run)(ReportExporterToolBox&, ICssStyleSheet*);
  };
  // The three ways out of the tool box, each of which has to catch the exception for itself. They
  // use the HTML filter because it writes the style sheet into its output and so calls Accept. The
  // lambdas capture nothing, which lets them convert to the plain function pointer.
  const Case cases[] = {
      {"file on the export thread",
       [](ReportExporterToolBox& box, ICssStyleSheet* sheet) {
         return box.ExportToFile(nullptr, ReportExporterToolBox::FilterHtml, sheet, false);
       }},
      {"path on the calling thread",
       [](ReportExporterToolBox& box, ICssStyleSheet* sheet) {
         return box.ExportToPath(ReportExporterToolBox::FilterHtml, sheet, false);
       }},
      {"stream",
       [](ReportExporterToolBox& box, ICssStyleSheet* sheet) {
         std::ostringstream stream;
         return box.ExportToStream(ReportExporterToolBox::FilterHtml, sheet, stream);
       }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Cleared for each way, so the count of 1 below means one message per failed export and no
    // second one from an outer level.
    GetMsgMgr()->Clear(true);
    ExhaustedSheet exhausted;
    ReportExporterToolBox box(doc.get(), &exhausted);
    box.SetFileName(W(dir.File("huge")));
    EXPECT_FALSE(test.run(box, &exhausted));
    // Running out of memory gets words of its own here, whereas another exception is shown by its
    // own text, as in the next test.
    EXPECT_EQ(LastMessage(), "Error: the output could not be completed | out of memory");
    EXPECT_EQ(GetMsgMgr()->GetCount(), 1u);
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
    // The progress must be closed on the way out through the exception as well, or the status bar
    // would stay busy.
    EXPECT_EQ(GetStatusProgress()->GetLevel(), 0);
  }
  // The program goes on: the next export works.
  ReportExporterToolBox box(doc.get(), &sheet);
  box.SetFileName(W(dir.File("after")));
  EXPECT_TRUE(box.ExportToPath(ReportExporterToolBox::FilterPdf, false));
}

TEST_F(ExporterTest, WriteEndedByAnExceptionRemovesThePartialFile) {
  ThrowingWriter filter;
  const std::string path = dir.File("partial.pdf");
  // Called directly, without layout or tool box, so the failure can only come from the writing.
  EXPECT_FALSE(UnattendedExportUi::WriteFile(filter, W(path)));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(LastMessage(), "Error: the output could not be completed | filter broke down");
}

// A page range that selects no page gave an empty one-page PDF, reported as a
// success.
TEST_F(ExporterTest, PageRangeWithoutPagesWritesNothing) {
  ReportExporterToolBox box(doc.get(), &sheet);  // 20 rows: one page
  box.SetFileName(W(dir.File("range")));
  // Lies wholly behind the single page, so no page is selected.
  box.SetPageRange(3, 5);
  // Ends in the separator because this message has no item.
  const std::string message =
      "No page of the document lies in the chosen page range: nothing was output | ";
  EXPECT_FALSE(box.Run(ReportExporterToolBox::ActionPdf, nullptr, nullptr, nullptr));
  EXPECT_EQ(LastMessage(), message);
  GetMsgMgr()->Clear(true);
  EXPECT_FALSE(box.ExportToPath(ReportExporterToolBox::FilterPdf, false));
  EXPECT_EQ(LastMessage(), message);
  std::ostringstream stream;
  EXPECT_FALSE(box.ExportToStream(ReportExporterToolBox::FilterPdf, &sheet, stream));
  // Not even a header may be written: the range has to be checked before the first byte goes out.
  EXPECT_TRUE(stream.str().empty());
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
  // Outputs without pages ignore the range.
  EXPECT_TRUE(box.ExportToPath(ReportExporterToolBox::FilterHtml, false));

  // The range's first page alone is enough.
  box.SetPageRange(1, 5);
  EXPECT_TRUE(box.ExportToPath(ReportExporterToolBox::FilterPdf, false));
  EXPECT_TRUE(std::filesystem::exists(dir.File("range.pdf")));
}

// Layout warnings were collected but reached nobody unless the producer had
// an observer: without one they go to the message manager, counted per kind.
TEST_F(ExporterTest, WarningsWithoutObserverBecomeMessages) {
  ReportExporterToolBox box(doc.get(), &sheet);
  RecordingFilter filter;
  filter.warnings = {LayoutWarning{2, 4, nullptr, CStringW()}, LayoutWarning{3, -1, nullptr, CStringW()},
                     LayoutWarning{2, 7, nullptr, CStringW()}};
  // Warnings without an observer never stop the output; they are told and the answer stays true.
  EXPECT_TRUE(box.ReportWarnings(&filter));
  // Three warnings become two messages, since the two of code 2 are counted together. The newest
  // is at index 0, so the message for code 2 is found at index 1.
  ASSERT_EQ(GetMsgMgr()->GetCount(), 2u);
  EXPECT_EQ(U8(GetMsgMgr()->GetMessage(1)->GetText()) + " | " + U8(GetMsgMgr()->GetMessage(1)->GetItem()),
            "2 texts did not fit their space and were cut | 2");
  EXPECT_EQ(LastMessage(), "1 pieces of content did not fit on a page and were left out | 1");

  // Through a real export: the clipped text is reported and the file written.
  GetMsgMgr()->Clear(true);
  sheet.ParseText(u"p.narrow { width: 20pt; overflow: hidden; white-space: nowrap }");
  doc->AddParagraph(u"Eine sehr lange Zeile, die nicht in zwanzig Punkte passt", u"narrow");
  box.SetFileName(W(dir.File("clipped")));
  EXPECT_TRUE(box.Run(ReportExporterToolBox::ActionPdf, nullptr, nullptr, nullptr));
  EXPECT_TRUE(std::filesystem::exists(dir.File("clipped.pdf")));
  EXPECT_EQ(LastMessage(), "1 texts did not fit their space and were cut | 1");
}

// Letters that no installed font has (Ethiopic here) are kept in the PDF's
// text, and the message window names them, also when a producer watches the
// layout's warnings.
TEST_F(ExporterTest, LettersNoFontHasAreNamedInTheMessageWindow) {
  // The test needs a letter without a font; on a machine that has one it says nothing and is
  // skipped.
  if (!Report::PdfFontFiles::FindCoveringFile("Helvetica", U'\u1200').empty()) {
    GTEST_SKIP() << "an installed font has Ethiopic letters";
  }
  GetMsgMgr()->Clear(true);
  // The first letter appears twice, but the message must name each missing letter once.
  doc->AddParagraph(u"Konto \u1200\u1201\u1202 \u1200 1020");
  ReportExporterToolBox box(doc.get(), &sheet);
  box.SetFileName(W(dir.File("letters")));
  EXPECT_TRUE(box.Run(ReportExporterToolBox::ActionPdf, nullptr, nullptr, nullptr));
  const std::string path = dir.File("letters.pdf");
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(LastMessage(),
            "No installed font has these letters: the PDF holds them in its text, but its pages show an empty box in "
            "their place: \u1200 \u1201 \u1202 | \u1200 \u1201 \u1202");
  // The pages can show only an empty box, but the text taken out of the PDF still holds the
  // letters, so searching and copying keep working.
  EXPECT_NE(pdftest::PdfToText(path).find("Konto \u1200\u1201\u1202 \u1200 1020"), std::string::npos)
      << pdftest::PdfToText(path);

  // Through an observer: it hears of no such warning; the message window does.
  struct Observer : ILayoutWarningObserver {
    int warnings = 0;
    void AddWarning(const LayoutWarning&) override { ++warnings; }
    bool Confirm() override { return true; }
  } observer;
  GetMsgMgr()->Clear(true);
  box.SetWarningObserver(&observer);
  box.SetFileName(W(dir.File("observed")));
  EXPECT_TRUE(box.Run(ReportExporterToolBox::ActionPdf, nullptr, nullptr, nullptr));
  // Missing letters bypass the observer, which therefore cannot refuse the output because of them.
  EXPECT_EQ(observer.warnings, 0);
  EXPECT_EQ(GetMsgMgr()->GetCount(), 1u);
  // A document whose letters all have a font says nothing.
  GetMsgMgr()->Clear(true);
  DocumentNode latin(u"Latin");
  // Polish letters lie outside Latin-1 but have a font, so not every letter beyond the basic set
  // may be reported.
  latin.AddParagraph(u"Konto 1020 \u0141\u00f3d\u017a");
  ReportExporterToolBox plain(&latin, &sheet);
  plain.SetFileName(W(dir.File("plain")));
  EXPECT_TRUE(plain.Run(ReportExporterToolBox::ActionPdf, nullptr, nullptr, nullptr));
  EXPECT_EQ(GetMsgMgr()->GetCount(), 0u);
}

// Emoji that only a font of colour bitmaps has (fonts-noto-color-emoji,
// which draws nothing on a PDF page; the emoji of Unicode 14, which the
// font of outlines, fonts-symbola, does not have) are named in the message
// window, every letter, each apart.
TEST_F(ExporterTest, EmojiOnlyAColourFontHasAreNamedEachApart) {
  // Checks the premise first: the file found for this letter has to be the colour font. With
  // another font covering it, the message tested below would not appear.
  ASSERT_NE(Report::PdfFontFiles::FindCoveringFile("Helvetica", U'\U0001FAE0').find("NotoColorEmoji"),
            std::string::npos)
      << "the colour emoji font is not installed (fonts-noto-color-emoji, scripts/install-deps)";
  GetMsgMgr()->Clear(true);
  doc->AddParagraph(u"Melting \U0001FAE0 saluting \U0001FAE1 holding back \U0001F979");
  ReportExporterToolBox box(doc.get(), &sheet);
  box.SetFileName(W(dir.File("emoji")));
  EXPECT_TRUE(box.Run(ReportExporterToolBox::ActionPdf, nullptr, nullptr, nullptr));
  ASSERT_TRUE(std::filesystem::exists(dir.File("emoji.pdf")));
  // In the order of their code points, not of the paragraph, where U+1F979 comes last.
  const std::string letters = "\U0001F979 \U0001FAE0 \U0001FAE1";
  EXPECT_EQ(LastMessage(),
            "No installed font has these letters: the PDF holds them in its text, but its pages show an empty box in "
            "their place: " + letters + " | " + letters);
}

TEST(OutFilterThread, ExportsWithItselfAsProgressAndPostsItsNotices) {
  RecordingFilter filter;
  DocumentNode doc;
  // Declared outside the block, so it outlives the thread that posts to it and can be read after
  // the thread is gone.
  NoticeQueue queue;
  {
    OutFilterThread thread(&filter, &doc, nullptr);
    // The three targets are set before Start, since the first notice may be posted at once.
    thread.SetStartedTarget(&queue, 1025);
    thread.SetProgressTarget(&queue, 1024);
    thread.SetFinishedTarget(&queue, 1026);
    ASSERT_TRUE(thread.Start());
    ASSERT_TRUE(thread.WaitForExit(std::chrono::seconds(30)));
    EXPECT_TRUE(thread.HasExported());
    EXPECT_EQ(thread.GetExitCode(), 0);
    // The value the recording filter passed to its listener, which shows that the thread handed
    // itself over as that listener.
    EXPECT_EQ(thread.GetProgress(), 50.0f);
  }
  std::vector<unsigned> messages;
  ThreadNotice notice;
  while (queue.Take(notice)) messages.push_back(notice.message);
  // Started, progress, finished: the order is part of the check, because a box would close on the
  // finished notice and miss anything later.
  EXPECT_EQ(messages, (std::vector<unsigned>{1025, 1024, 1026}));
  EXPECT_EQ(filter.calls, (std::vector<std::string>{"export"}));
}

TEST(OutFilterThread, TerminateAbortsTheFilter) {
  RecordingFilter filter;
  NoticeQueue queue;
  OutFilterThread thread(&filter, nullptr, nullptr);
  thread.SetFinishedTarget(&queue, 1026);
  // Called on a thread that was never started: the filter must be told to abort at once, and the
  // finished notice is still posted, so whoever waits for it is released.
  thread.Terminate();
  EXPECT_TRUE(thread.ShouldTerminate());
  EXPECT_EQ(filter.calls, (std::vector<std::string>{"abort"}));
  EXPECT_EQ(queue.GetCount(), 1u);
}

TEST(WaitToolProgressListener, AdvancesTheStatusBarEachTenthOfAPercent) {
  StatusProgress progress;
  // The previous progress is kept and put back at the end, because the one installed here is local
  // and would leave a dangling pointer.
  StatusProgress* previous = SetStatusProgress(&progress);
  {
    // The listener opens a progress level of 1000 steps when it is made and closes it when it
    // goes, hence the block. One step is a tenth of a percent: 0.15 gives step 1 and 50 gives step
    // 500.
    WaitToolProgressListener listener;
    EXPECT_EQ(progress.GetLevel(), 1);
    EXPECT_EQ(progress.GetTotal(), 1000);
    EXPECT_EQ(U8(progress.GetText()), "Layouting");
    listener.SetProgress(0.05f);  // step 0: nothing
    EXPECT_EQ(progress.GetPosition(), 0);
    listener.SetProgress(0.15f);
    EXPECT_EQ(progress.GetPosition(), 1);
    listener.SetProgress(50);  // one step, however far the value jumped
    EXPECT_EQ(progress.GetPosition(), 2);
    EXPECT_EQ(listener.GetLastStep(), 500);
    // 49 is step 490, behind the last step 500, and going back to 50 reaches 500 again. Neither is
    // beyond the last step, so the bar stays where it is.
    listener.SetProgress(49);
    listener.SetProgress(50);
    EXPECT_EQ(progress.GetPosition(), 2);
    listener.SetProgressText(W("ignored"));
    EXPECT_EQ(U8(progress.GetText()), "Layouting");
  }
  EXPECT_EQ(progress.GetLevel(), 0);
  SetStatusProgress(previous);
}

namespace {

// A filter whose stream gets a fixed text.
class TextWriter : public RecordingFilter {
 public:
  bool WriteToStream(std::ostream& out) override {
    out << "exported";
    return true;
  }
};

}  // namespace

// The Save-to box replacing a file: a private file stays private (mode and
// owner), and a symbolic link at the name stays a link, the file it names
// getting the export.
TEST_F(ExporterTest, ReplacedFileKeepsItsModeOwnerAndLink) {
  TextWriter filter;
  const std::string kept = dir.File("private.pdf");
  {
    std::ofstream out(kept, std::ios::binary);
    out << "old";
  }
  // Readable by the owner alone, so a replacement that took default permissions would show in the
  // mode below.
  ASSERT_EQ(::chmod(kept.c_str(), 0600), 0);
  // Giving a file to another owner needs root, so the owner is set and checked only when the test
  // runs as root.
  const bool privileged = ::geteuid() == 0;
  if (privileged) ASSERT_EQ(::chown(kept.c_str(), 4321, 4322), 0);
  const std::string link = dir.File("link.pdf");
  // The target is relative and is resolved from the folder of the link, so the link names
  // private.pdf beside it.
  ASSERT_EQ(::symlink("private.pdf", link.c_str()), 0);

  ASSERT_TRUE(UnattendedExportUi::WriteFile(filter, W(link)));
  struct stat info {};
  // lstat looks at the link itself where stat would follow it; a link replaced by a regular file
  // would go unnoticed with stat.
  ASSERT_EQ(::lstat(link.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  ASSERT_EQ(::lstat(kept.c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  // The mask keeps the permission bits and drops the file type, which st_mode holds as well.
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  if (privileged) {
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 4322u);
  }
  std::ifstream in(kept, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, "exported");
}

// The Save-to box writes through the write door: a book open in the program
// (also named through a link), a FIFO and a folder are refused with the
// door's own words, and each stays as it was.
TEST_F(ExporterTest, SaveToRefusesAnOpenBookAFifoAndAFolder) {
  struct OpenBook : sys::IOpenBooks {
    std::string path;
    // Compares the identity of the files, not their names, so the book is recognised through the
    // symbolic link too.
    bool IsOpenBook(const sys::FileIdentity& file) override { return sys::IdentityOf(path) == file; }
  } book;
  book.path = dir.File("books.ac2");
  {
    std::ofstream out(book.path, std::ios::binary);
    out << "the book";
  }
  // Has to be in place before the first write; the door learns from it which files are open.
  ScopedInstall<sys::IOpenBooks> installed(&book);
  ASSERT_EQ(::symlink("books.ac2", dir.File("books-link.pdf").c_str()), 0);
  ASSERT_EQ(::mkfifo(dir.File("pipe.pdf").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir(dir.File("folder.pdf").c_str(), 0700), 0);
  struct Case {
    std::string path;
    const char* text;
  };
  // The link has a harmless name and extension but leads to the open book, so it must be refused
  // with the same words as the book itself.
  const Case cases[] = {
      {book.path, "The name is a file open in the program; it is not written over"},
      {dir.File("books-link.pdf"), "The name is a file open in the program; it is not written over"},
      {dir.File("pipe.pdf"), "The name is a named pipe (FIFO), not a file; it is not written over"},
      {dir.File("folder.pdf"), "The name is a folder, not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    GetMsgMgr()->Clear(true);
    TextWriter filter;
    EXPECT_FALSE(UnattendedExportUi::WriteFile(filter, W(c.path)));
    EXPECT_EQ(LastMessage(), std::string(c.text) + " | " + c.path);
  }
  // Reads the book again, since a refusal that came after the file was emptied would give the
  // right message but lose the content.
  std::ifstream in(book.path, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "the book");
  struct stat info {};
  // The pipe is checked with lstat and not opened, because opening a FIFO for reading would wait
  // for a writer.
  ASSERT_EQ(::lstat(dir.File("pipe.pdf").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  ASSERT_EQ(::lstat(dir.File("books-link.pdf").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
}

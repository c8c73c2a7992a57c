// The PDF output: documents laid out into files, page numbering across
// appended documents, bookmarks, settings, errors, cancel and failed writes.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "test_pdf_support.h"
#include "foundation/CStringW.h"
#include "foundation/WorkerThread.h"
#include "report/CssStyleSheet.h"
#include "report/DocumentNode.h"
#include "report/FieldNode.h"
#include "report/ParagraphNode.h"
#include "report/PdfDevice.h"
#include "report/ReportPfdOut.h"
#include "report/SectionNode.h"
#include "report/TableNode.h"
#include "report/TableRowNode.h"
#include "report/TextNode.h"
#include "../common/TestText.h"

using namespace Report;

namespace {

using testtext::W;

// A document with a bookmarked heading, texts in several scripts, a table of
// `rows` rows and the page number in the page footer.
std::unique_ptr<DocumentNode> BuildDocument(const std::u16string& title, int rows) {
  auto doc = std::make_unique<DocumentNode>(title);
  doc->AddParagraph(title, u"title")->SetOutlineLevel(1);
  doc->AddParagraph(u"\u00dcberweisung 1.250,00 \u20ac");
  doc->AddParagraph(u"\u0411\u0430\u043b\u0430\u043d\u0441");
  doc->AddParagraph(u"\u0395\u03bb\u03bb\u03ac\u03b4\u03b1");
  auto* table = new TableNode(u"accounts");
  doc->AddSection()->AppendChild(table);
  table->AddColumn(u"text");
  table->AddColumn(u"amount");
  for (int i = 0; i < rows; ++i) {
    TableRowNode* row = table->AddRow();
    row->AddCell(u"Account " + std::u16string(W(std::to_string(1000 + i)).View()));
    row->AddCell(u"12.50", u"amount");
  }
  auto* footer = new ParagraphNode(u"Page ");
  footer->AppendChild(new FieldNode(u"page-nr"));
  doc->AddToPageFooter(footer);
  return doc;
}

// The value of one line of pdfinfo's report ("Title", "Pages" ...).
std::string InfoValue(const std::string& path, const std::string& key) {
  std::string info;
  pdftest::RunTool({"pdfinfo", "-enc", "UTF-8", path}, info);
  info.insert(0, "\n");
  const size_t at = info.find("\n" + key + ":");
  if (at == std::string::npos) return "(none)";
  size_t start = at + key.size() + 2;
  while (start < info.size() && info[start] == ' ') ++start;
  return info.substr(start, info.find('\n', start) - start);
}

// The bookmarks as qpdf reports them (JSON, titles in UTF-8).
std::string Outlines(const std::string& path) {
  std::string json;
  pdftest::RunTool({"qpdf", "--json", "--json-key=outlines", path}, json);
  return json;
}

struct Sheet {
  Sheet() { sheet.ParseText(u"@page { margin: 20mm } td { padding: 2pt } p.title { font-weight: bold }"); }
  CssStyleSheet sheet;
};

// A listener that cancels the export through the filter at the first progress.
class AbortingListener : public IProgressListener {
 public:
  explicit AbortingListener(IOutFilter& filter) : m_filter(filter) {}
  void SetProgress(float) override {
    ++calls;
    m_filter.Abort();
  }
  void SetProgressText(const CStringW&) override {}
  int calls = 0;

 private:
  IOutFilter& m_filter;
};

}  // namespace

TEST(ReportPfdOut, WritesACheckedFileWithTheDocumentsTexts) {
  pdftest::ScratchDir dir;
  Sheet sheet;
  auto doc = BuildDocument(u"Jahresabschluss", 5);
  ReportPfdOut out;
  out.SetDocumentInfo(0, W("Bilanz \u00d6sterreich"));
  out.SetDocumentInfo(1, W("\u0418\u0432\u0430\u043d"));
  ASSERT_TRUE(out.Export(doc.get(), &sheet.sheet, nullptr));
  EXPECT_EQ(out.GetPagesWritten(), 1);
  const std::string path = dir.File("report.pdf");
  ASSERT_TRUE(out.SaveToFile(W(path)));
  EXPECT_FALSE(out.HasError());
  EXPECT_EQ(out.GetErrorStringId(), -1);
  EXPECT_TRUE(out.GetErrorText().IsEmpty());

  std::string report;
  EXPECT_TRUE(pdftest::QpdfCheck(path, &report)) << report;
  const std::string text = pdftest::PdfToText(path);
  for (const char* expected : {"Jahresabschluss", "\u00dcberweisung 1.250,00 \u20ac", "\u0411\u0430\u043b\u0430\u043d\u0441",
                               "\u0395\u03bb\u03bb\u03ac\u03b4\u03b1", "Account 1004", "Page -1-"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }
  EXPECT_EQ(InfoValue(path, "Title"), "Bilanz \u00d6sterreich");
  EXPECT_EQ(InfoValue(path, "Author"), "\u0418\u0432\u0430\u043d");
  EXPECT_NE(InfoValue(path, "CreationDate"), "(none)");
  EXPECT_EQ(InfoValue(path, "Pages"), "1");
  // The file opens with the bookmarks; the heading's leads to page 1.
  const std::string objects = pdftest::Uncompressed(path);
  EXPECT_NE(objects.find("/PageMode /UseOutlines"), std::string::npos);
  EXPECT_NE(objects.find("/PageLayout /OneColumn"), std::string::npos);
  const std::string outlines = Outlines(path);
  EXPECT_EQ(pdftest::CountOf(outlines, "\"title\""), 1u) << outlines;
  EXPECT_NE(outlines.find("\"title\": \"Jahresabschluss\""), std::string::npos) << outlines;
  EXPECT_NE(outlines.find("\"destpageposfrom1\": 1"), std::string::npos) << outlines;
}

// Bookmarks and document properties keep every letter, also where no one
// code page holds the text (Polish with Greek, a Korean name).
TEST(ReportPfdOut, BookmarksAndPropertiesKeepLettersOfAnyScript) {
  pdftest::ScratchDir dir;
  Sheet sheet;
  const std::vector<std::string> titles = {"1020 Bank \u0141\u00f3d\u017a Sp\u00f3\u0142ka",
                                           "\u03a9\u03bc\u03ad\u03b3\u03b1 \u0141\u00f3d\u017a",
                                           "\ud55c\uad6d\uc5b4 \u0915\u0916"};
  ReportPfdOut out;
  out.SetDocumentBookmarks(true);
  out.SetDocumentInfo(0, W(titles[0]));
  out.SetDocumentInfo(1, W(titles[2]));
  for (const std::string& title : titles) {
    auto doc = BuildDocument(std::u16string(W(title).View()), 1);
    ASSERT_TRUE(out.Export(doc.get(), &sheet.sheet, nullptr));
  }
  const std::string path = dir.File("bookmarks.pdf");
  ASSERT_TRUE(out.SaveToFile(W(path)));
  std::string report;
  EXPECT_TRUE(pdftest::QpdfCheck(path, &report)) << report;
  const std::string outlines = Outlines(path);
  for (const std::string& title : titles) {
    // The document's bookmark and its heading's below it.
    EXPECT_EQ(pdftest::CountOf(outlines, "\"title\": \"" + title + "\""), 2u) << title << "\n" << outlines;
  }
  EXPECT_EQ(outlines.find('?'), std::string::npos) << outlines;
  EXPECT_EQ(InfoValue(path, "Title"), titles[0]);
  EXPECT_EQ(InfoValue(path, "Author"), titles[2]);
}

TEST(ReportPfdOut, AppendedDocumentsContinueThePageNumbers) {
  pdftest::ScratchDir dir;
  Sheet sheet;
  auto first = BuildDocument(u"Erster Teil", 80);
  auto second = BuildDocument(u"Zweiter Teil", 3);
  ReportPfdOut out;
  out.SetDocumentBookmarks(true);
  ASSERT_TRUE(out.Export(first.get(), &sheet.sheet, nullptr));
  const int firstPages = out.GetPagesWritten();
  ASSERT_GE(firstPages, 2);
  ASSERT_TRUE(out.Export(second.get(), &sheet.sheet, nullptr));
  EXPECT_EQ(out.GetPagesWritten(), firstPages + 1);

  // One bookmark per document with the document's own below it.
  const OutlineList& top = out.GetOutline().GetChildren();
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0]->GetTitle(), u"Erster Teil");
  EXPECT_EQ(top[0]->GetAnchor(), u"_doc_0");
  EXPECT_EQ(top[1]->GetAnchor(), u"_doc_1");
  ASSERT_EQ(top[1]->GetChildren().size(), 1u);
  EXPECT_EQ(top[1]->GetChildren()[0]->GetTitle(), u"Zweiter Teil");
  EXPECT_NE(out.GetDevice()->FindDestination(u"_doc_1"), nullptr);

  const std::string path = dir.File("two.pdf");
  ASSERT_TRUE(out.SaveToFile(W(path)));
  EXPECT_TRUE(pdftest::QpdfCheck(path));
  const std::string text = pdftest::PdfToText(path);
  const std::string last = "Page -" + std::to_string(firstPages + 1) + "-";
  EXPECT_NE(text.find(last), std::string::npos) << text;
  EXPECT_NE(text.find("Page -1-"), std::string::npos);
  // The file is closed: a further export is refused, a second save writes it again.
  EXPECT_FALSE(out.Export(second.get(), &sheet.sheet, nullptr));
  const std::string again = dir.File("again.pdf");
  EXPECT_TRUE(out.SaveToFile(W(again)));
  EXPECT_TRUE(pdftest::QpdfCheck(again));
  EXPECT_TRUE(pdftest::ReadAll(again) == pdftest::ReadAll(path)) << "the second save differs from the first";
}

TEST(ReportPfdOut, PageNumbersRestartWhenNotContinued) {
  pdftest::ScratchDir dir;
  Sheet sheet;
  auto first = BuildDocument(u"A", 1);
  auto second = BuildDocument(u"B", 1);
  ReportPfdOut out;
  out.SetContinuePageNumbers(false);
  out.SetFirstPageNumber(7);
  ASSERT_TRUE(out.Export(first.get(), &sheet.sheet, nullptr));
  ASSERT_TRUE(out.Export(second.get(), &sheet.sheet, nullptr));
  const std::string path = dir.File("restart.pdf");
  ASSERT_TRUE(out.SaveToFile(W(path)));
  EXPECT_EQ(pdftest::CountOf(pdftest::PdfToText(path), "Page -7-"), 2u);
}

TEST(ReportPfdOut, PageRangeSelectsLayoutPages) {
  Sheet sheet;
  auto doc = BuildDocument(u"Range", 200);
  ReportPfdOut all;
  ASSERT_TRUE(all.Export(doc.get(), &sheet.sheet, nullptr));
  ASSERT_GE(all.GetPagesWritten(), 4);

  pdftest::ScratchDir dir;
  ReportPfdOut out;
  out.SetPageRange(2, 3);
  ASSERT_TRUE(out.Export(doc.get(), &sheet.sheet, nullptr));
  EXPECT_EQ(out.GetPagesWritten(), 2);
  const std::string path = dir.File("range.pdf");
  ASSERT_TRUE(out.SaveToFile(W(path)));
  const std::string text = pdftest::PdfToText(path);
  EXPECT_EQ(text.find("Page -1-"), std::string::npos);
  EXPECT_NE(text.find("Page -2-"), std::string::npos);
  EXPECT_NE(text.find("Page -3-"), std::string::npos);
  EXPECT_EQ(text.find("Page -4-"), std::string::npos);

  // A range without any page leaves the one empty page of the document.
  ReportPfdOut none;
  none.SetPageRange(0, 0);
  ASSERT_TRUE(none.Export(doc.get(), &sheet.sheet, nullptr));
  EXPECT_EQ(none.GetPagesWritten(), 0);
  const std::string empty = dir.File("empty.pdf");
  ASSERT_TRUE(none.SaveToFile(W(empty)));
  EXPECT_TRUE(pdftest::QpdfCheck(empty));
  EXPECT_EQ(InfoValue(empty, "Pages"), "1");
}

TEST(ReportPfdOut, Settings) {
  ReportPfdOut out;
  EXPECT_EQ(out.GetExtension(), W("pdf"));
  EXPECT_EQ(out.GetTypeName(), W("PDF"));
  EXPECT_EQ(out.GetPageWidth(), 595.2756f);
  EXPECT_EQ(out.GetPageHeight(), 841.8898f);
  out.SetPageSize(300, 400);
  EXPECT_EQ(out.GetPageWidth(), 300.0f);
  out.SetPageSize(0, 500);
  EXPECT_EQ(out.GetPageWidth(), 595.2756f);
  EXPECT_EQ(out.GetPageHeight(), 841.8898f);

  out.SetPageRange(-2, -5);
  EXPECT_EQ(out.GetPageRangeFirst(), 0);
  EXPECT_EQ(out.GetPageRangeLast(), 0);
  out.SetPageRange(4, 2);
  EXPECT_EQ(out.GetPageRangeFirst(), 4);
  EXPECT_EQ(out.GetPageRangeLast(), 4);

  out.SetDocumentInfo(0, W("T"));
  out.SetDocumentInfo(1, W("A"));
  out.SetDocumentInfo(2, W("C"));
  out.SetDocumentInfo(3, W("K"));
  out.SetDocumentInfo(2, W("C2"));  // replaces
  out.SetDocumentInfo(4, W("ignored"));
  EXPECT_EQ(out.GetInfoText(5), u"T");
  EXPECT_EQ(out.GetInfoText(2), u"A");
  EXPECT_EQ(out.GetInfoText(3), u"C2");
  EXPECT_EQ(out.GetInfoText(7), u"K");
  EXPECT_EQ(out.GetInfoText(4), u"");

  // The language's primary id picks the code-page class.
  struct Row {
    int language;
    int codePageClass;
  };
  for (Row row : {Row{0x0401, 3}, Row{0x0804, 8}, Row{0x0411, 9}, Row{0x0412, 10}, Row{0x0419, 2},
                  Row{0x0409, 0}, Row{0, 0}}) {
    SCOPED_TRACE(row.language);
    EXPECT_EQ(ReportPfdOut(row.language).GetCodePageClass(), row.codePageClass);
    EXPECT_EQ(ReportPfdOut(row.language).GetDevice()->GetCodePageClass(), row.codePageClass);
  }
}

TEST(ReportPfdOut, BookmarkGroups) {
  ReportPfdOut out;
  EXPECT_EQ(out.CloseDocumentBookmark(), nullptr);
  out.OpenBookmark(u"Accounts");
  out.OpenBookmark(u"2024");
  IBaseOutline* accounts = out.CloseDocumentBookmark();
  ASSERT_NE(accounts, nullptr);
  EXPECT_EQ(accounts->GetTitle(), u"Accounts");
  EXPECT_EQ(accounts->GetChildren()[0]->GetAnchor(), u"_none");
  EXPECT_EQ(out.CloseDocumentBookmark(), &out.GetOutline());
  EXPECT_EQ(out.CloseDocumentBookmark(), nullptr);
}

TEST(ReportPfdOut, ExportWithoutDocumentFails) {
  ReportPfdOut out;
  EXPECT_FALSE(out.Export(nullptr, nullptr, nullptr));
  EXPECT_EQ(out.GetPagesWritten(), 0);
  // Not a libharu error: the file may still be written (one empty page is
  // not made either).
  EXPECT_FALSE(out.HasError());
}

TEST(ReportPfdOut, LibharuErrorIsRecordedOnceAndRefusesTheRest) {
  pdftest::ScratchDir dir;
  ReportPfdOut out;
  PdfDevice* device = out.GetDevice();
  ASSERT_NE(device, nullptr);
  ASSERT_TRUE(device->AddPage(100, 100));
  device->RestoreState();  // nothing saved: HPDF_PAGE_CANNOT_RESTORE_GSTATE
  EXPECT_FALSE(device->AddPage(1, 1));  // a second error is not recorded
  EXPECT_TRUE(out.HasError());
  EXPECT_EQ(out.GetErrorNumber(), unsigned(HPDF_PAGE_CANNOT_RESTORE_GSTATE));
  EXPECT_EQ(out.GetErrorStringId(), 3081);
  EXPECT_EQ(out.GetErrorText(), W("HPDF Error no " + std::to_string(HPDF_PAGE_CANNOT_RESTORE_GSTATE) + ", 0"));

  Sheet sheet;
  auto doc = BuildDocument(u"After", 1);
  EXPECT_FALSE(out.Export(doc.get(), &sheet.sheet, nullptr));
  const std::string path = dir.File("failed.pdf");
  EXPECT_FALSE(out.SaveToFile(W(path)));
  EXPECT_FALSE(std::filesystem::exists(path));
  std::ostringstream stream;
  EXPECT_FALSE(out.WriteToStream(stream));
  EXPECT_TRUE(stream.str().empty());
}

TEST(ReportPfdOut, CancelledExportFailsAndWritesNothing) {
  pdftest::ScratchDir dir;
  Sheet sheet;
  auto doc = BuildDocument(u"Cancelled", 300);
  ReportPfdOut out;
  AbortingListener listener(out);
  EXPECT_FALSE(out.Export(doc.get(), &sheet.sheet, &listener));
  EXPECT_GT(listener.calls, 0);
  EXPECT_TRUE(out.IsCancelled());
  EXPECT_FALSE(out.HasError());  // a cancel is not an error to show
  EXPECT_EQ(out.GetPagesWritten(), 0);
  const std::string path = dir.File("cancelled.pdf");
  EXPECT_FALSE(out.SaveToFile(W(path)));
  EXPECT_FALSE(std::filesystem::exists(path));

  // An Abort before the export starts stops it as well.
  ReportPfdOut early;
  early.Abort();
  EXPECT_FALSE(early.Export(doc.get(), &sheet.sheet, nullptr));
}

TEST(ReportPfdOut, WritesToStreamsAndRefusesBadOnes) {
  Sheet sheet;
  auto doc = BuildDocument(u"Stream", 2);
  ReportPfdOut out;
  ASSERT_TRUE(out.Export(doc.get(), &sheet.sheet, nullptr));
  std::ostringstream stream;
  ASSERT_TRUE(out.WriteToStream(stream));
  const std::string bytes = stream.str();
  EXPECT_EQ(bytes.rfind("%PDF-1.", 0), 0u);
  EXPECT_NE(bytes.find("%%EOF"), std::string::npos);
  // The same bytes again (libharu's stream end is no failure).
  std::ostringstream second;
  ASSERT_TRUE(out.WriteToStream(second));
  EXPECT_GT(second.str().size(), 1000u);
  EXPECT_TRUE(second.str() == bytes) << "the second stream differs from the first";

  std::ostringstream broken;
  broken.setstate(std::ios::badbit);
  EXPECT_FALSE(out.WriteToStream(broken));
  EXPECT_FALSE(out.SaveToFile(W("/nonexistent-folder/x.pdf")));
  EXPECT_FALSE(out.SaveToFile(CStringW()));
}

// The floor of 6 pt is checked where the PDF is finished: the device notes
// the smallest text drawn as the user's zoom leaves it (its size divided by
// a zoom below 1), and in the test build a file with a letter below 6 pt
// that the zoom does not account for ends the program, naming the text.
// Text made small by the user's own zoom passes: 10 pt at 50% lands at
// 5 pt, read so by an outside reader (Ghostscript).
namespace {

std::unique_ptr<DocumentNode> SmallPrintDocument() {
  auto doc = std::make_unique<DocumentNode>(u"Notes");
  doc->AddParagraph(u"Balance 1.250,00");
  doc->AddParagraph(u"Footnote in small print", u"small");
  return doc;
}

// The smallest span size Ghostscript's text device reads from the file.
double SmallestSpanPoints(const std::string& path) {
  std::string read;
  pdftest::RunTool({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=txtwrite", "-dTextFormat=0",
                    "-sOutputFile=-", path},
                   read);
  double smallest = 0;
  for (size_t at = read.find("size=\""); at != std::string::npos; at = read.find("size=\"", at + 1)) {
    const double points = std::stod(read.substr(at + 6));
    if (smallest == 0 || points < smallest) smallest = points;
  }
  return smallest;
}

}  // namespace

TEST(ReportPfdOut, TextSmallByTheUsersZoomIsNotedAsAtFullSize) {
  pdftest::ScratchDir dir;
  CssStyleSheet sheet;
  sheet.ParseText(u"p { font-size: 10pt }");
  sheet.SetZoom(0.5f);
  auto doc = SmallPrintDocument();
  ReportPfdOut out;
  ASSERT_TRUE(out.Export(doc.get(), &sheet, nullptr));
  const std::string path = dir.File("zoomed.pdf");
  ASSERT_TRUE(out.SaveToFile(W(path)));
  EXPECT_FLOAT_EQ(out.GetDevice()->GetUserZoom(), 0.5f);
  EXPECT_NEAR(out.GetDevice()->GetSmallestTextDrawn().points, 5.0f, 0.01f);
  EXPECT_NEAR(out.GetDevice()->GetSmallestTextUnzoomed().points, 10.0f, 0.01f);
  EXPECT_NEAR(SmallestSpanPoints(path), 5.0, 0.01);
}

#if defined(QUILLO_TEST_BUILD)
TEST(ReportPfdOutDeathTest, InTheTestBuildTextBelowSixPointsStopsTheFinishedFile) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  pdftest::ScratchDir dir;
  // At 100%, and at a zoom of 50% that draws the 5 pt rule at 2.5 pt (5 pt
  // at the user's 100%): both below the floor.
  for (float zoom : {1.0f, 0.5f}) {
    SCOPED_TRACE(zoom);
    CssStyleSheet sheet;
    sheet.ParseText(u"p { font-size: 10pt } p.small { font-size: 5pt }");
    sheet.SetZoom(zoom);
    auto doc = SmallPrintDocument();
    ReportPfdOut out;
    ASSERT_TRUE(out.Export(doc.get(), &sheet, nullptr));
    EXPECT_DEATH(out.SaveToFile(W(dir.File("small.pdf"))),
                 "Text drawn below 6 pt: \"Footnote in small print\" at 5.00 pt at the user's zoom");
  }
  // A test that draws small text on purpose says so.
  CssStyleSheet sheet;
  sheet.ParseText(u"p.small { font-size: 5pt }");
  auto doc = SmallPrintDocument();
  ReportPfdOut out;
  ASSERT_TRUE(out.Export(doc.get(), &sheet, nullptr));
  PdfDevice::ScopedSmallTextExpected small;
  EXPECT_TRUE(out.SaveToFile(W(dir.File("expected.pdf"))));
}
#endif

// A write that fails halfway (the file-size limit of the process) answers
// false and leaves no partial file behind.
TEST(ReportPfdOutDeathTest, FailedWriteRemovesThePartialFile) {
  pdftest::ScratchDir dir;
  const std::string path = dir.File("partial.pdf");
  Sheet sheet;
  auto doc = BuildDocument(u"Partial", 40);
  ReportPfdOut out;
  ASSERT_TRUE(out.Export(doc.get(), &sheet.sheet, nullptr));
  auto saveUnderLimit = [&] {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = 2048;
    setrlimit(RLIMIT_FSIZE, &limit);
    const bool saved = out.SaveToFile(W(path));
    std::_Exit(!saved && !std::filesystem::exists(path) ? 0 : 1);
  };
  EXPECT_EXIT(saveUnderLimit(), ::testing::ExitedWithCode(0), "");
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(ReportPfdOut, EachPageTakesItsLaidOutSize) {
  pdftest::ScratchDir dir;
  CssStyleSheet sheet;
  // Pages after the first are landscape.
  sheet.ParseText(u"@page:following-view { size: A4 landscape }");
  DocumentNode doc(u"Sizes");
  doc.AddParagraph(u"Portrait page");
  for (int i = 0; i < 150; ++i) doc.AddParagraph(u"filler");
  doc.AddParagraph(u"Landscape page");
  ReportPfdOut out;
  ASSERT_TRUE(out.Export(&doc, &sheet, nullptr));
  ASSERT_GE(out.GetPagesWritten(), 2);
  const std::string path = dir.File("sizes.pdf");
  ASSERT_TRUE(out.SaveToFile(W(path)));
  EXPECT_TRUE(pdftest::QpdfCheck(path));
  std::string info;
  pdftest::RunTool({"pdfinfo", "-f", "1", "-l", "3", path}, info);
  EXPECT_NE(info.find("Page    1 size:  595.276 x 841.89 pts (A4)"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    2 size:  841.89 x 595.276 pts (A4)"), std::string::npos) << info;
  EXPECT_NE(pdftest::PdfToText(path).find("Landscape page"), std::string::npos);
}

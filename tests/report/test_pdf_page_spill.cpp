// Finished PDF pages moved out of memory: the saved file is byte for byte the
// one of pages kept in memory, the moved file has no name, a page left with
// open states is closed as the save closes it, and a folder where no file can
// be made keeps the pages in memory.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "test_pdf_drawn_glyphs.h"
#include "test_pdf_images.h"
#include "test_pdf_support.h"
#include "foundation/CStringW.h"
#include "report/CssStyleSheet.h"
#include "report/DocumentNode.h"
#include "report/FieldNode.h"
#include "report/ImageNode.h"
#include "report/ParagraphNode.h"
#include "report/PdfDevice.h"
#include "report/PdfPageSpill.h"
#include "report/ReportPfdOut.h"
#include "report/SectionNode.h"
#include "report/TableNode.h"
#include "report/TableRowNode.h"

using namespace Report;

namespace {

std::u16string U(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// A Hebrew text with a number, in the table's second row: the first page
// has more Hebrew letters than Latin ones when it is drawn, more Latin ones
// when it is finished (its reading for poppler is set then, see
// PdfGlyphFonts).
const char16_t kHebrewRow[] = u"חשבון מספר 123 שלום לכל הספקים";

// A document of a table of `rows` rows (several pages for a few hundred),
// with the page number in the footer and a bookmarked title; its second row
// is kHebrewRow.
std::unique_ptr<DocumentNode> TableDocument(const std::u16string& title, int rows) {
  auto doc = std::make_unique<DocumentNode>(title);
  doc->AddParagraph(title, u"title")->SetOutlineLevel(1);
  auto* table = new TableNode(u"journal");
  doc->AddSection()->AppendChild(table);
  table->AddColumn(u"text");
  table->AddColumn(u"amount");
  for (int i = 0; i < rows; ++i) {
    TableRowNode* row = table->AddRow();
    row->AddCell(i == 1 ? std::u16string(kHebrewRow) : U("Entry " + std::to_string(i)) + u" \u00e4\u00f6\u00fc");
    row->AddCell(U(std::to_string(i * 7 % 1000) + ".25"), u"amount");
  }
  auto* footer = new ParagraphNode(u"Page ");
  footer->AppendChild(new FieldNode(u"page-nr"));
  doc->AddToPageFooter(footer);
  return doc;
}

// The saved bytes with the creation date (the clock's second) masked.
std::string SavedBytes(ReportPfdOut& out) {
  std::ostringstream stream;
  EXPECT_TRUE(out.WriteToStream(stream));
  return std::regex_replace(stream.str(), std::regex(R"(/CreationDate \(D:[^)]*\))"), "/CreationDate (D:-)");
}

// Two appended documents, as the archive writes its parts.
void ExportTwoDocuments(ReportPfdOut& out) {
  CssStyleSheet sheet;
  sheet.ParseText(u"@page { margin: 20mm } td { padding: 2pt; border: 0.5pt solid black }");
  out.SetDocumentBookmarks(true);
  auto first = TableDocument(u"Journal", 400);
  auto second = TableDocument(u"Accounts", 90);
  ASSERT_TRUE(out.Export(first.get(), &sheet, nullptr));
  ASSERT_TRUE(out.Export(second.get(), &sheet, nullptr));
}

size_t FilesIn(const std::string& folder) {
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) count += entry.is_regular_file() ? 1 : 0;
  return count;
}

}  // namespace

TEST(PdfPageSpill, MovedPagesSaveTheSameBytesAndLeaveNoFile) {
  pdftest::ScratchDir dir;
  ReportPfdOut kept;
  ExportTwoDocuments(kept);
  const std::string expected = SavedBytes(kept);
  EXPECT_EQ(kept.GetSpilledPages(), 0);

  const std::string path = dir.File("archive.pdf");
  ReportPfdOut moved;
  ASSERT_TRUE(moved.SpillPagesBeside(path));
  // The file of the moved pages has no name in the folder from the start.
  EXPECT_EQ(FilesIn(dir.Path().string()), 0u);
  ExportTwoDocuments(moved);
  ASSERT_GE(moved.GetPagesWritten(), 8);
  // Every page but the current (last) one is out of memory, its drawing and
  // its dictionary.
  EXPECT_EQ(moved.GetSpilledPages(), moved.GetPagesWritten() - 1);
  EXPECT_EQ(moved.GetStoredPageDictionaries(), moved.GetPagesWritten() - 1);
  const std::string bytes = SavedBytes(moved);
  EXPECT_GT(bytes.size(), 5000u);
  EXPECT_TRUE(bytes == expected) << "moved pages changed the PDF (" << bytes.size() << " against "
                                 << expected.size() << " bytes)";
  // A second save reads the moved pages again.
  EXPECT_TRUE(SavedBytes(moved) == expected);

  ASSERT_TRUE(moved.SaveToFile(CStringW::FromStdUtf8(path)));
  std::string report;
  EXPECT_TRUE(pdftest::QpdfCheck(path, &report)) << report;
  const std::string text = pdftest::PdfToText(path);
  for (const char* shown : {"Entry 0 \u00e4\u00f6\u00fc", "Entry 399", "Page -1-", "Entry 89"})
    EXPECT_NE(text.find(shown), std::string::npos) << shown;
  // The Hebrew row of each document reads as typed.
  const std::string read = pdftest::MutoolText(path);
  const std::string hebrew = CStringW(kHebrewRow).ToStdUtf8();
  size_t found = 0;
  for (size_t at = read.find(hebrew); at != std::string::npos; at = read.find(hebrew, at + 1)) ++found;
  EXPECT_EQ(found, 2u) << read.substr(0, 2000);
  EXPECT_EQ(FilesIn(dir.Path().string()), 1u);
}

// A page left inside a saved state is closed before it moves, as the save
// closes it: the same bytes as the page kept in memory.
TEST(PdfPageSpill, PageLeftWithASavedStateIsClosedAsTheSaveCloses) {
  pdftest::ScratchDir dir;
  auto draw = [](ReportPfdOut& out) {
    PdfDevice* device = out.GetDevice();
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(device->AddPage(300, 200));
    device->SaveState();
    device->SaveState();
    device->FillRect(0x0000FF, FloatRect(10, 10, 50, 20));
    device->ClipRect(FloatRect(0, 0, 100, 100));
    ASSERT_TRUE(device->AddPage(300, 200));
    device->DrawLine(0, 1, 0, FloatPoint(0, 0), FloatPoint(100, 100));
    ASSERT_TRUE(device->AddPage(300, 200));
  };
  ReportPfdOut kept;
  draw(kept);
  ReportPfdOut moved;
  ASSERT_TRUE(moved.SpillPagesBeside(dir.File("states.pdf")));
  draw(moved);
  EXPECT_EQ(moved.GetSpilledPages(), 2);
  EXPECT_FALSE(moved.HasError());
  const std::string bytes = SavedBytes(moved);
  EXPECT_TRUE(bytes == SavedBytes(kept));

  const std::string path = dir.File("states.pdf");
  ASSERT_TRUE(moved.SaveToFile(CStringW::FromStdUtf8(path)));
  std::string report;
  EXPECT_TRUE(pdftest::QpdfCheck(path, &report)) << report;
}

// Pages with links: a URL link is in its page when the page is finished,
// so its dictionary is written ahead with it; a link to an anchor waits for
// the end of the document (its target may come later), so its page keeps
// its dictionary until then. The saved bytes are those of pages kept in
// memory, and the links lead where they did.
TEST(PdfPageSpill, PagesWithLinksSaveTheSameBytes) {
  pdftest::ScratchDir dir;
  auto write = [](ReportPfdOut& out) {
    CssStyleSheet sheet;
    sheet.ParseText(u"@page { margin: 20mm } p { margin-bottom: 40pt }");
    auto doc = std::make_unique<DocumentNode>(u"Links");
    for (int i = 0; i < 60; ++i) {
      ParagraphNode* paragraph = doc->AddParagraph(U("Paragraph " + std::to_string(i)), u"p");
      if (i % 10 == 0) paragraph->SetAuxText1(U("anchor" + std::to_string(i)));
      if (i == 3) doc->AddParagraph(u"to the last anchor")->SetAuxText2(u"anchor50");
      if (i == 47) doc->AddParagraph(u"back to the first")->SetAuxText2(u"anchor0");
      if (i == 20) doc->AddParagraph(u"the web")->SetHref(u"https://example.org/quillo");
    }
    ASSERT_TRUE(out.Export(doc.get(), &sheet, nullptr));
  };
  ReportPfdOut kept;
  write(kept);
  const std::string expected = SavedBytes(kept);
  const std::string path = dir.File("links.pdf");
  ReportPfdOut moved;
  ASSERT_TRUE(moved.SpillPagesBeside(path));
  write(moved);
  const int pages = moved.GetPagesWritten();
  // Paragraphs 3 and 47 (the links to anchors) lie on different pages.
  ASSERT_GE(pages, 5);
  // The pages of the two links to anchors keep their dictionaries.
  EXPECT_EQ(moved.GetStoredPageDictionaries(), pages - 1 - 2);
  EXPECT_TRUE(SavedBytes(moved) == expected) << "stored page dictionaries changed the PDF";
  ASSERT_TRUE(moved.SaveToFile(CStringW::FromStdUtf8(path)));
  std::string report;
  EXPECT_TRUE(pdftest::QpdfCheck(path, &report)) << report;
  // The three links are in the file, the two to anchors with their targets.
  const auto count = [&](const std::string& what) {
    size_t n = 0;
    for (size_t at = expected.find(what); at != std::string::npos; at = expected.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("/Subtype /Link"), 3u);
  EXPECT_EQ(count("/Dest "), 2u);
  EXPECT_EQ(count("/URI (https:\\057\\057example.org\\057quillo)"), 1u);
}

// What a finished page leaves in the library's memory until the save: a
// long document moved page by page holds a few hundred bytes for each page,
// its drawing, its dictionary and the save's own additions out of memory.
TEST(PdfPageSpill, AFinishedPageHoldsFewBytesUntilTheDocumentIsFreed) {
  pdftest::ScratchDir dir;
  // The bytes the library holds after the save of a document of `rows`
  // rows, and its pages.
  auto held = [&](int rows, int& pages) -> double {
    const size_t before = ReportPfdOut::GetLibraryBytesInUse();
    ReportPfdOut out;
    EXPECT_TRUE(out.SpillPagesBeside(dir.File("long.pdf")));
    CssStyleSheet sheet;
    sheet.ParseText(u"@page { margin: 20mm } td { padding: 10pt; border: 0.5pt solid black }");
    auto doc = TableDocument(u"Journal", rows);
    EXPECT_TRUE(out.Export(doc.get(), &sheet, nullptr));
    std::ostringstream saved;
    EXPECT_TRUE(out.WriteToStream(saved));
    pages = out.GetPagesWritten();
    EXPECT_EQ(out.GetStoredPageDictionaries(), pages - 1);
    return double(ReportPfdOut::GetLibraryBytesInUse() + out.GetSpillMemoryBytes()) - double(before);
  };
  int fewPages = 0;
  int manyPages = 0;
  const double few = held(500, fewPages);
  const double many = held(2000, manyPages);
  ASSERT_GE(manyPages - fewPages, 50);
  const double perPage = (many - few) / (manyPages - fewPages);
  EXPECT_LT(perPage, 480.0) << "bytes held per finished page (" << fewPages << " and " << manyPages << " pages)";
  EXPECT_GT(perPage, 0.0);
}

// A document as the archive makes it: a picture in every page's header and
// another in the text, letters of several scripts (some only an embedded
// font has), bookmarks, a link to an address and one to an anchor, empty
// pages at the end. Moved page by page it saves the bytes of the pages kept
// in memory and is drawn the same.
TEST(PdfPageSpill, DocumentWithPicturesAndFontsIsWrittenAndDrawnTheSame) {
  pdftest::ScratchDir dir;
  const std::string logo = dir.File("logo.png");
  const std::string photo = dir.File("photo.jpg");
  pdftest::WriteBytes(logo, pdftest::kPngRgba24x16);
  pdftest::WriteBytes(photo, pdftest::kJpeg4x3);
  auto write = [&](ReportPfdOut& out) {
    CssStyleSheet sheet;
    sheet.ParseText(u"@page { margin: 20mm } td { padding: 3pt; border: 0.5pt solid black } img { width: 40pt }");
    auto doc = std::make_unique<DocumentNode>(u"Archive");
    auto* header = new ParagraphNode(u"Quillo ");
    header->AppendChild(new ImageNode(U(logo)));
    doc->AddToPageHeader(header);
    doc->AddParagraph(u"Accounts", u"title")->SetOutlineLevel(1);
    doc->AddParagraph(u"to the cards")->SetAuxText2(u"cards");
    doc->AddParagraph()->AppendChild(new ImageNode(U(photo)));
    auto* table = new TableNode(u"accounts");
    doc->AddSection()->AppendChild(table);
    table->AddColumn(u"text");
    table->AddColumn(u"amount");
    const char16_t* const texts[] = {u"Caf\u00e9 K\u00f6ln", u"\u0393\u03c1\u03b1\u03c6\u03b5\u03af\u03bf",
                                     u"\u041a\u0430\u0441\u0441\u0430", u"\u4e2d\u6587 \u5e33\u7c3f",
                                     u"\u03b1 \u0645\u0631\u062d\u0628\u0627 \u0416"};
    for (int i = 0; i < 240; ++i) {
      TableRowNode* row = table->AddRow();
      row->AddCell(U("Account " + std::to_string(i) + " ") + texts[i % 5]);
      row->AddCell(U(std::to_string(i * 13 % 1000) + ".50"), u"amount");
    }
    ParagraphNode* cards = doc->AddParagraph(u"Account cards", u"title");
    cards->SetOutlineLevel(1);
    cards->SetAuxText1(u"cards");
    doc->AddParagraph(u"the web")->SetHref(u"https://example.org/archive");
    ASSERT_TRUE(out.Export(doc.get(), &sheet, nullptr));
    ASSERT_TRUE(out.GetDevice()->AddPage(300, 200));
    ASSERT_TRUE(out.GetDevice()->AddPage(300, 200));
  };
  ReportPfdOut kept;
  write(kept);
  const std::string expected = SavedBytes(kept);
  const std::string keptPath = dir.File("kept.pdf");
  ASSERT_TRUE(kept.SaveToFile(CStringW::FromStdUtf8(keptPath)));

  const std::string movedPath = dir.File("moved.pdf");
  ReportPfdOut moved;
  ASSERT_TRUE(moved.SpillPagesBeside(movedPath));
  write(moved);
  const int pages = moved.GetPagesWritten() + 2;
  ASSERT_GE(pages, 8);
  // The page of the link to the anchor waits for the end; the last page is
  // the current one.
  EXPECT_EQ(moved.GetSpilledPages(), pages - 1);
  EXPECT_EQ(moved.GetStoredPageDictionaries(), pages - 2);
  EXPECT_TRUE(SavedBytes(moved) == expected) << "moved pages changed the PDF";
  ASSERT_TRUE(moved.SaveToFile(CStringW::FromStdUtf8(movedPath)));
  std::string report;
  EXPECT_TRUE(pdftest::QpdfCheck(movedPath, &report)) << report;
  EXPECT_EQ(pdftest::PdfPageCount(movedPath), pages);
  const std::string text = pdftest::PdfToText(movedPath);
  for (const char* shown : {"Account 0 Caf\u00e9 K\u00f6ln", "\u041a\u0430\u0441\u0441\u0430", "\u4e2d\u6587",
                            "Account 239", "Account cards"}) {
    EXPECT_NE(text.find(shown), std::string::npos) << shown;
  }
  EXPECT_EQ(pdftest::CountOf(expected, "/Subtype /Link"), 2u);
  // The two pictures and the transparency of the PNG.
  EXPECT_EQ(pdftest::CountOf(expected, "/Subtype /Image"), 3u);
  EXPECT_GE(pdftest::CountOf(expected, "/FontFile2"), 1u);
  // Drawn: the first page (pictures, text), one in the middle, the last
  // page of the table and an empty page, pixel for pixel as kept in memory.
  for (int page : {1, pages / 2, pages - 2, pages}) {
    const glyphtest::Raster want = glyphtest::Render(keptPath, 40, page);
    const glyphtest::Raster got = glyphtest::Render(movedPath, 40, page);
    ASSERT_GT(got.width, 0) << "page " << page;
    EXPECT_EQ(got.width, want.width) << "page " << page;
    EXPECT_EQ(got.height, want.height) << "page " << page;
    EXPECT_TRUE(got.pixels == want.pixels) << "page " << page;
    const bool blank = glyphtest::InkIn(got, 0, 0, 1000, 1000).Blank();
    EXPECT_EQ(blank, page == pages) << "page " << page;
  }
}

TEST(PdfPageSpill, FolderWithoutRoomKeepsThePagesInMemory) {
  pdftest::ScratchDir dir;
  ReportPfdOut kept;
  ExportTwoDocuments(kept);
  ReportPfdOut out;
  EXPECT_FALSE(out.SpillPagesBeside("/nonexistent-folder/archive.pdf"));
  EXPECT_FALSE(out.SpillPagesBeside(""));
  ExportTwoDocuments(out);
  EXPECT_EQ(out.GetSpilledPages(), 0);
  EXPECT_TRUE(SavedBytes(out) == SavedBytes(kept));
}

// An output that fails midway is no error of the document: another save
// still writes the whole file, moved pages included.
TEST(PdfPageSpill, FailedOutputLeavesTheDocumentForAnotherSave) {
  pdftest::ScratchDir dir;
  ReportPfdOut kept;
  ExportTwoDocuments(kept);
  const std::string expected = SavedBytes(kept);

  ReportPfdOut moved;
  ASSERT_TRUE(moved.SpillPagesBeside(dir.File("failing.pdf")));
  ExportTwoDocuments(moved);
  // A stream buffer that takes 3000 bytes, then refuses.
  struct ShortBuffer : std::stringbuf {
    std::streamsize xsputn(const char* bytes, std::streamsize count) override {
      if (str().size() + size_t(count) > 3000) return 0;
      return std::stringbuf::xsputn(bytes, count);
    }
  } buffer;
  std::ostream failing(&buffer);
  EXPECT_FALSE(moved.WriteToStream(failing));
  EXPECT_FALSE(moved.HasError());
  EXPECT_TRUE(SavedBytes(moved) == expected);
}

// An output freed without a save (a cancelled or failed archive) takes its
// pages back from the spill before the document goes.
TEST(PdfPageSpill, OutputFreedWithoutASaveTakesItsPagesBack) {
  pdftest::ScratchDir dir;
  for (int round = 0; round < 3; ++round) {
    auto out = std::make_unique<ReportPfdOut>();
    ASSERT_TRUE(out->SpillPagesBeside(dir.File("unsaved.pdf")));
    ExportTwoDocuments(*out);
    EXPECT_GT(out->GetSpilledPages(), 0);
    out.reset();
  }
  EXPECT_EQ(FilesIn(dir.Path().string()), 0u);
}

// A page is handed over once: asked again, while it is being moved or after,
// the spill refuses it.
TEST(PdfPageSpill, APageMovesOnce) {
  pdftest::ScratchDir dir;
  HPDF_Doc doc = HPDF_New(nullptr, nullptr);
  ASSERT_NE(doc, nullptr);
  HPDF_SetCompressionMode(doc, HPDF_COMP_ALL);
  {
    PdfPageSpill spill;
    ASSERT_TRUE(spill.Open(dir.File("once.pdf")));
    HPDF_Page page = HPDF_AddPage(doc);
    HPDF_Page_Rectangle(page, 10, 10, 100, 50);
    HPDF_Page_Fill(page);
    EXPECT_TRUE(spill.MovePage(doc, page));
    EXPECT_FALSE(spill.MovePage(doc, page));
    spill.Finish();
    EXPECT_FALSE(spill.MovePage(doc, page));
    EXPECT_EQ(spill.GetMovedPages(), 1);
    EXPECT_FALSE(spill.MovePage(doc, nullptr));
    spill.Stop();
    EXPECT_FALSE(spill.MovePage(doc, HPDF_AddPage(doc)));
    EXPECT_EQ(HPDF_GetError(doc), HPDF_OK);
  }
  HPDF_Free(doc);
}

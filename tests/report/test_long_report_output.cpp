// Long table reports laid out, painted and written as HTML: everything the
// pages draw (texts with their places and fonts, lines, fills, links) and the
// HTML bytes, compared by digest with the output recorded before the layout's
// memory work, so a change of how nodes and views are kept cannot move a
// single text, line or byte.
//
// Two reports: a plain table (dotted grid, header repeated on every page,
// right-aligned amounts, page-number footer) and a table with wrapped texts,
// cells of two runs, clipped cells, vertically centred cells with a
// background and rows kept whole. Text metrics are the recording device's.
//
// When a change of output is intended, the failure message shows the new
// digest to record.

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/CStringA.h"
#include "foundation/CStringW.h"
#include "report/CssStyleSheet.h"
#include "report/DocView.h"
#include "report/DocViewContext.h"
#include "report/DocumentNode.h"
#include "report/FieldNode.h"
#include "report/PageView.h"
#include "report/ParagraphNode.h"
#include "report/ReportHtmlOut.h"
#include "report/TableCellNode.h"
#include "report/TableNode.h"
#include "report/TableRowNode.h"
#include "report/TableView.h"
#include "test_device_recorder.h"

namespace {

using namespace Report;

std::u16string Number(long long n) {
  const std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

std::unique_ptr<DocumentNode> BuildReport(int rows, bool varied) {
  auto doc = std::make_unique<DocumentNode>(u"Long report");
  doc->AddParagraph(u"Long report with a title long enough to wrap on narrow pages", u"title")
      ->SetOutlineLevel(1);
  auto* table = new TableNode();
  doc->AppendChild(table);
  TableRowNode* head = table->AddHeaderRow();
  for (int c = 0; c < 8; ++c) head->AddCell(u"Column " + Number(c + 1));
  for (int r = 0; r < rows; ++r) {
    TableRowNode* row = table->AddRow();
    row->AddCell(Number(r + 1), u"nr");
    row->AddCell(u"2026" + Number(10 + r % 3) + Number(10 + r % 19));
    if (varied && r % 7 == 0) {
      row->AddCell(u"Invoice " + Number(r * 7 % 100000) +
                   u" customer with a much longer description, that wraps over lines/parts");
    } else {
      row->AddCell(u"Invoice " + Number(r * 7 % 100000) + u" customer");
    }
    row->AddCell(u"Acc" + Number(1000 + r % 50));
    if (varied && r % 11 == 0) {
      TableCellNode* cell = row->AddCell();
      cell->AddText(u"two ");
      cell->AddText(u"runs", u"strong");
    } else {
      row->AddCell(u"Acc" + Number(2000 + r % 70), r % 13 == 0 ? u"clip" : u"");
    }
    row->AddCell(Number(r % 9000) + u".50", u"amount");
    row->AddCell(Number((r * 13) % 7000) + u".25", u"amount");
    row->AddCell(r % 10 == 0 ? u"Reviewed" : u"", u"note");
  }
  auto* footer = new ParagraphNode(u"Page ");
  footer->AppendChild(new FieldNode(u"page-nr"));
  doc->AddToPageFooter(footer);
  return doc;
}

constexpr const char16_t* kPlainRules =
    u"@page { margin: 20mm 20mm 20mm 20mm } td { border: dotted black 0.25pt } "
    u"td.amount { text-align: right } thead { font-size: 80% } table { layout-sym: card }";

constexpr const char16_t* kVariedRules =
    u"@page { margin: 15mm } td { padding: 1pt 2pt; border: solid black 0.5pt } "
    u"td.amount { text-align: right } td.clip { overflow: hidden; width: 20pt } "
    u"span.strong { font-weight: bold } "
    u"td.note { vertical-align: middle; background-color: #eeeeee } "
    u"tr { page-break-inside: never } p.title { font-size: 14pt; font-weight: bold }";

// 64-bit FNV-1a: a digest that is the same on every machine.
class Digest {
 public:
  void Add(const std::string& bytes) {
    for (unsigned char c : bytes) {
      m_value ^= c;
      m_value *= 0x100000001b3ULL;
    }
  }
  std::string Hex() const {
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, m_value);
    return text;
  }

 private:
  uint64_t m_value = 0xcbf29ce484222325ULL;
};

std::string Utf8(std::u16string_view text) {
  const CStringA bytes = CStringW(std::u16string(text).c_str()).ToUtf8();
  return std::string(bytes.GetString(), bytes.GetLength());
}

std::string Rect(const FloatRect& rect) {
  char text[96];
  std::snprintf(text, sizeof text, "%.4f %.4f %.4f %.4f", rect.Left(), rect.Top(), rect.Right(),
                rect.Bottom());
  return text;
}

std::string Point(const FloatPoint& point) {
  char text[64];
  std::snprintf(text, sizeof text, "%.4f %.4f", point.x, point.y);
  return text;
}

struct Painted {
  int pages = 0;
  size_t texts = 0;
  std::string digest;
  // The first page's drawing, for a readable look at what changed.
  std::string firstPage;
};

// An anchor names its node by serial id, which counts every node the process
// made before: written as the distance from the document's own id.
std::string AnchorName(const DocumentNode& doc, const std::u16string& name) {
  const long id = std::stol(Utf8(name), nullptr, 16);
  return "doc+" + std::to_string(id - doc.GetSerialId());
}

// Paginates on A4 and paints every page; the digest covers each page's
// texts, lines, fills and links in the order they were drawn.
Painted PaintAll(DocumentNode& doc, const char16_t* rules) {
  CssStyleSheet sheet;
  sheet.ParseText(rules);
  DocViewContext context(&sheet);
  ViewTest::RecordingDevice device;
  DocView view(&doc, &context);
  Painted painted;
  if (!view.Paginate(device, FloatSize(595.2756f, 841.8898f), 0)) return painted;
  painted.pages = view.GetPageCount();
  Digest digest;
  for (int page = 1; page <= painted.pages; ++page) {
    device.ClearRecords();
    view.DrawPage(device, page);
    std::ostringstream record;
    record << "page " << page << "\n";
    for (const ViewTest::DrawnText& t : device.texts) {
      record << "text " << Utf8(t.text) << " | " << Rect(t.rect) << " | " << Utf8(t.family) << ' ' << t.size
             << ' ' << t.bold << t.italic << ' ' << std::hex << t.colour << std::dec << "\n";
    }
    for (const ViewTest::DrawnLine& l : device.lines) {
      record << "line " << std::hex << l.colour << std::dec << ' ' << l.width << ' ' << l.style << ' '
             << Point(l.from) << ' ' << Point(l.to) << "\n";
    }
    for (const ViewTest::DrawnFill& f : device.fills) {
      record << "fill " << std::hex << f.colour << std::dec << ' ' << Rect(f.rect) << "\n";
    }
    for (const ViewTest::Link& l : device.links) {
      record << "link " << Utf8(l.kind) << ' ' << (l.kind == u"anchor" ? AnchorName(doc, l.name) : Utf8(l.name))
             << ' ' << Rect(l.rect) << "\n";
    }
    painted.texts += device.texts.size();
    if (page == 1) painted.firstPage = record.str();
    digest.Add(record.str());
  }
  painted.digest = digest.Hex();
  return painted;
}

std::string HtmlDigest(DocumentNode& doc, const char16_t* rules) {
  CssStyleSheet sheet;
  sheet.ParseText(rules);
  ReportHtmlOut out;
  if (!out.Export(&doc, &sheet, nullptr)) return "export failed";
  std::ostringstream bytes;
  out.WriteToStream(bytes);
  Digest digest;
  digest.Add(bytes.str());
  return digest.Hex();
}

TEST(LongReportOutput, PlainTablePaintsAsRecorded) {
  auto doc = BuildReport(3000, false);
  const Painted painted = PaintAll(*doc, kPlainRules);
  EXPECT_EQ(painted.pages, 58);
  // Per page 8 header cells and the footer's two texts; the rows' texts (a
  // "note" cell every tenth row) and the title.
  EXPECT_EQ(painted.texts, 58u * (8 + 2) + 3000 * 7 + 300 + 1);
  EXPECT_EQ(painted.digest, "59f21f2208cccde7") << painted.firstPage;
  EXPECT_EQ(HtmlDigest(*doc, kPlainRules), "4a6ce3d3b91ec67c");
}

TEST(LongReportOutput, WrappedClippedAndCentredCellsPaintAsRecorded) {
  auto doc = BuildReport(1200, true);
  const Painted painted = PaintAll(*doc, kVariedRules);
  EXPECT_EQ(painted.pages, 29);
  EXPECT_EQ(painted.digest, "82d99d1206885c2c") << painted.firstPage;
  EXPECT_EQ(HtmlDigest(*doc, kVariedRules), "901e2a3408826d52");
}

// The texts each page draws, one line a text with its place.
std::string PageTexts(const ViewTest::RecordingDevice& device) {
  std::string texts;
  for (const ViewTest::DrawnText& t : device.texts) texts += Utf8(t.text) + " | " + Rect(t.rect) + "\n";
  return texts;
}

// An export lays out and draws one page at a time, dropping each page (and
// the table's piece on it) once the next one is laid out. The rows still
// waiting are made and laid out as the table's later pieces place them (as
// the PDF output makes them): a row whose cell has a style no row before it
// had, a text of several lines of a class of its own, is laid out after the
// first pages and their pieces went. Each case puts that row on a page
// further down; the pages drawn as they are laid out draw what the pages
// kept whole draw, the long text's every word included.
TEST(LongReportOutput, PagesDroppedAsDrawnDrawWhatPagesKeptDraw) {
  const std::u16string words =
      u"a description long enough to wrap over several lines of its narrow column, ending with Lastword";
  for (const int wrapped : {20, 130, 190, 260, 299}) {
    SCOPED_TRACE("the cell that wraps is in row " + std::to_string(wrapped + 1));
    auto doc = std::make_unique<DocumentNode>(u"Rows");
    auto* table = new TableNode();
    doc->AppendChild(table);
    TableRowNode* head = table->AddHeaderRow();
    for (int c = 0; c < 4; ++c) head->AddCell(u"Column " + Number(c + 1));
    for (int r = 0; r < 300; ++r) {
      TableRowNode* row = table->AddRow();
      row->AddCell(Number(1000 + r), u"nr");
      if (r == wrapped) {
        row->AddCell(words, u"note");
      } else {
        row->AddCell(u"Account" + Number(r));
      }
      row->AddCell(Number(r * 7 % 9000) + u".50", u"amount");
      row->AddCell(Number(r * 13 % 7000) + u".25", u"amount");
    }
    CssStyleSheet sheet;
    sheet.ParseText(u"@page { margin: 20mm } td { border: dotted black 0.25pt } td.amount { text-align: right } "
                    u"td.note { font-style: italic; width: 60pt } table { layout-sym: card; width: 100% }");
    const FloatSize a4(595.2756f, 841.8898f);

    std::vector<std::string> kept;
    {
      DocViewContext context(&sheet);
      ViewTest::RecordingDevice device;
      DocView view(doc.get(), &context);
      ASSERT_TRUE(view.Paginate(device, a4, 0));
      for (int page = 1; page <= view.GetPageCount(); ++page) {
        device.ClearRecords();
        view.DrawPage(device, page);
        kept.push_back(PageTexts(device));
      }
    }
    std::vector<std::string> dropped;
    {
      // As the PDF output lays a table out: its rows made as they are placed.
      DocViewContext context(&sheet);
      context.SetRowsMadeAsPlaced(true);
      ViewTest::RecordingDevice device;
      DocView view(doc.get(), &context);
      ASSERT_TRUE(view.PaginateDrawing(device, a4, 0, [&](int page) {
        device.ClearRecords();
        view.DrawPage(device, page);
        dropped.push_back(PageTexts(device));
        return true;
      }));
    }
    ASSERT_GE(kept.size(), 5u);
    ASSERT_EQ(dropped.size(), kept.size());
    for (size_t page = 0; page < kept.size(); ++page) EXPECT_EQ(dropped[page], kept[page]) << "page " << page + 1;
    std::string all;
    for (const std::string& page : dropped) all += page;
    EXPECT_NE(all.find("Lastword"), std::string::npos);
    EXPECT_NE(all.find("1299 |"), std::string::npos);
  }
}

// The table pieces below a view (the pieces of a table on one page).
void CollectTablePieces(IView* view, std::vector<const IView*>& pieces) {
  if (view == nullptr) return;
  if (dynamic_cast<TableView*>(view) != nullptr) pieces.push_back(view);
  for (IView* child : view->GetChildren()) CollectTablePieces(child, pieces);
}

// The views a table's pieces share (its columns, its rows still waiting)
// hang below a piece that still exists while pages are laid out and drawn
// one by one and the earlier pages with their pieces are dropped (while a
// page is drawn, the pages before it are gone): below a dropped one, the
// style of a row laid out on a later page was computed through freed memory.
TEST(LongReportOutput, SharedViewsOfATableHangBelowAPieceOfThePageDrawn) {
  auto doc = std::make_unique<DocumentNode>(u"Rows");
  auto* table = new TableNode();
  doc->AppendChild(table);
  TableRowNode* head = table->AddHeaderRow();
  for (int c = 0; c < 3; ++c) head->AddCell(u"Column " + Number(c + 1));
  for (int r = 0; r < 300; ++r) {
    TableRowNode* row = table->AddRow();
    row->AddCell(Number(1000 + r));
    row->AddCell(u"Account" + Number(r));
    row->AddCell(Number(r * 7 % 9000) + u".50");
  }
  CssStyleSheet sheet;
  sheet.ParseText(u"@page { margin: 20mm } td { border: dotted black 0.25pt }");
  DocViewContext context(&sheet);
  context.SetRowsMadeAsPlaced(true);
  ViewTest::RecordingDevice device;
  DocView view(doc.get(), &context);
  int checked = 0;
  ASSERT_TRUE(view.PaginateDrawing(device, FloatSize(595.2756f, 841.8898f), 0, [&](int page) {
    // The pages before this one are dropped by now.
    std::vector<const IView*> here;
    if (const PageView* current = view.GetPage(page)) CollectTablePieces(current->GetBody(), here);
    for (const IView* piece : here) {
      const IView* column = static_cast<const TableView*>(piece)->GetColumnView(0);
      if (column == nullptr) continue;
      EXPECT_NE(std::find(here.begin(), here.end(), column->GetParentView()), here.end()) << "page " << page;
      ++checked;
    }
    return true;
  }));
  EXPECT_GE(view.GetPageCount(), 5);
  EXPECT_GE(checked, 5);
}

// Cells keep their texts themselves and lend or make text nodes while views
// are laid out and painted: two threads laying out one document at the same
// time (a preview painting while an export runs) see what one thread sees.
TEST(LongReportOutput, TwoThreadsLayingOutOneDocumentSeeTheSameOutput) {
  auto doc = BuildReport(600, true);
  auto other = BuildReport(600, true);
  const Painted alone = PaintAll(*other, kVariedRules);
  Painted first;
  Painted second;
  std::thread thread([&] { first = PaintAll(*doc, kVariedRules); });
  second = PaintAll(*doc, kVariedRules);
  thread.join();
  EXPECT_EQ(first.pages, alone.pages);
  EXPECT_EQ(first.digest, alone.digest);
  EXPECT_EQ(second.digest, alone.digest);
}

}  // namespace

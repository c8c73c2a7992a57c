#pragma once
// Documents with tables laid out into pages for the table and pagination
// tests: a style sheet without border widths (unless a test adds some), the
// recording device of the view tests (at the body's 10 pt a character is
// 5 pt wide, a line of text 10 pt high) and helpers that paginate, paint
// every page and collect what each page drew, a page-number footer and grid
// columns for the table report.
//
// A body cell keeps the default "td" paddings (1 left, 2 top, 2 right, 0
// bottom), so a row of one-line cells is 12 pt high and a cell's text starts
// 1 pt right and 2 pt below the cell's top-left corner.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/Colonna.h"
#include "document/TipoDato.h"
#include "foundation/CStringW.h"
#include "report/CssStyleSheet.h"
#include "report/DocView.h"
#include "report/DocViewContext.h"
#include "report/DocumentNode.h"
#include "report/FieldNode.h"
#include "report/PageView.h"
#include "report/ParagraphNode.h"
#include "report/TableCellNode.h"
#include "report/TableNode.h"
#include "report/TableRowNode.h"
#include "report/TableView.h"
#include "test_device_recorder.h"
#include "test_views_fixture.h"

namespace TableTest {

inline std::u16string Num(int n) {
  const std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

// A table of rows "r1" ... "rN" (first column) with a second column "x",
// and a header row "Hdr" when asked. Appended to the document.
inline Report::TableNode* AddTable(Report::DocumentNode& doc, int rows, bool header,
                                   const char16_t* classes = nullptr) {
  auto* table = new Report::TableNode(classes);
  doc.AppendChild(table);
  if (header) {
    Report::TableRowNode* head = table->AddHeaderRow();
    head->AddCell(u"Hdr");
    head->AddCell(u"h2");
  }
  for (int i = 1; i <= rows; ++i) {
    Report::TableRowNode* row = table->AddRow();
    row->AddCell(u"r" + Num(i));
    row->AddCell(u"x");
  }
  return table;
}

// A footer line "page-nr" / "total-pages".
inline void AddPageNumbers(Report::DocumentNode& doc) {
  auto* line = new Report::ParagraphNode();
  line->AppendChild(new Report::FieldNode(u"page-nr"));
  line->AppendChild(new Report::FieldNode(u"total-pages"));
  doc.AddToPageFooter(line);
}

// A column of the grid with its id, column number, data type and first header.
inline Colonna MakeColumn(const char16_t* id, int columnId, int type, const char16_t* header1 = u"") {
  Colonna column;
  column.SetIdAsIs(CStringW(id));
  column.SetColumnId(columnId);
  column.SetTipoDato(TipoDato(type));
  column.SetHeader1(CStringW(header1));
  return column;
}

struct PageText {
  int page;
  std::u16string text;
  FloatRect rect;  // page coordinates
};

class PageScene {
 public:
  PageScene() : context(&sheet) { sheet.ParseText(ViewTest::kZeroBorders); }
  PageScene(const PageScene&) = delete;
  PageScene& operator=(const PageScene&) = delete;
  ~PageScene() { view.reset(); }

  void AddRules(const char16_t* text) { sheet.ParseText(text); }

  // Paginates the document into pages of the size; answers Paginate's result.
  bool Paginate(FloatSize pageSize, int firstPage = 1) {
    view = std::make_unique<Report::DocView>(&doc, &context);
    view->SetFirstPageNumber(firstPage);
    return view->Paginate(device, pageSize, 0);
  }

  // Paints every page and answers every text drawn, with its page.
  std::vector<PageText> DrawAll() {
    std::vector<PageText> all;
    for (int page = 1; page <= view->GetPageCount(); ++page) {
      device.ClearRecords();
      view->DrawPage(device, page);
      for (const ViewTest::DrawnText& text : device.texts) all.push_back({page, text.text, text.rect});
    }
    return all;
  }

  // The texts one page draws.
  std::vector<std::u16string> TextsOf(int page) {
    device.ClearRecords();
    view->DrawPage(device, page);
    return device.TextList();
  }

  // The table views laid out on a page (children of its body).
  std::vector<Report::TableView*> TablesOn(int page) const {
    std::vector<Report::TableView*> tables;
    const Report::PageView* view_ = view->GetPage(page);
    if (view_ == nullptr || view_->GetBody() == nullptr) return tables;
    for (Report::IView* child : view_->GetBody()->GetChildren()) {
      if (auto* table = dynamic_cast<Report::TableView*>(child)) tables.push_back(table);
    }
    return tables;
  }

  // Members in the order they must be built; the pages go first.
  Report::CssStyleSheet sheet;
  Report::DocViewContext context;
  ViewTest::RecordingDevice device;
  Report::DocumentNode doc;
  std::unique_ptr<Report::DocView> view;
};

}  // namespace TableTest

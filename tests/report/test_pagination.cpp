// Pagination: pages, their numbers and sizes, headers and footers, and
// cancel. Text metrics are those of the recording device (a 10 pt line of
// text is 10 pt high); the sheet sets every border width to 0.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/CStringW.h"
#include "foundation/WorkerThread.h"
#include "report/FieldNode.h"
#include "report/NodeCounter.h"
#include "report/ParagraphNode.h"
#include "report/SectionNode.h"
#include "report/VirtualNode.h"
#include "test_table_scene.h"

namespace {

using namespace Report;
using TableTest::AddPageNumbers;
using TableTest::AddTable;
using TableTest::PageScene;

using Texts = std::vector<std::u16string>;

bool HasPseudoClass(const IView& view, const std::u16string& name) {
  for (const std::u16string* own : view.GetPseudoClasses()) {
    if (*own == name) return true;
  }
  return false;
}

TEST(Pagination, OnePageDocumentIsPageOneOfOne) {
  PageScene scene;
  scene.doc.AddParagraph(u"hello");
  AddPageNumbers(scene.doc);
  ASSERT_TRUE(scene.Paginate(FloatSize(200, 100)));
  ASSERT_EQ(scene.view->GetPageCount(), 1);
  EXPECT_TRUE(HasPseudoClass(*scene.view->GetPage(1), u"first-view"));
  EXPECT_FALSE(HasPseudoClass(*scene.view->GetPage(1), u"following-view"));
  EXPECT_EQ(scene.TextsOf(1), (Texts{u"hello", u"-1-", u"-1-"}));
}

TEST(Pagination, NumbersPagesFromTheFirstPageNumber) {
  PageScene scene;
  AddTable(scene.doc, 18, false);
  AddPageNumbers(scene.doc);
  // 70 pt pages: a 10 pt footer and five rows of 12 pt each.
  ASSERT_TRUE(scene.Paginate(FloatSize(200, 70), 5));
  ASSERT_EQ(scene.view->GetPageCount(), 4);
  const Texts numbers[] = {{u"-5-", u"-8-"}, {u"-6-", u"-8-"}, {u"-7-", u"-8-"}, {u"-8-", u"-8-"}};
  for (int page = 1; page <= 4; ++page) {
    SCOPED_TRACE(page);
    Texts texts = scene.TextsOf(page);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(Texts(texts.end() - 2, texts.end()), numbers[page - 1]);
    EXPECT_EQ(HasPseudoClass(*scene.view->GetPage(page), u"following-view"), page > 1);
    // The footer ends at the bottom of the page.
    const ViewTest::DrawnText& last = scene.device.texts.back();
    EXPECT_FLOAT_EQ(last.rect.Bottom(), 70);
  }
}

TEST(Pagination, ThreePagesFromFiveShowFiveSixSeven) {
  PageScene scene;
  AddTable(scene.doc, 15, false);
  AddPageNumbers(scene.doc);
  ASSERT_TRUE(scene.Paginate(FloatSize(200, 70), 5));
  ASSERT_EQ(scene.view->GetPageCount(), 3);
  EXPECT_EQ(scene.view->GetFirstPageNumber(), 5);
  Texts shown;
  for (int page = 1; page <= 3; ++page) {
    const Texts texts = scene.TextsOf(page);
    shown.insert(shown.end(), texts.end() - 2, texts.end());
  }
  EXPECT_EQ(shown, (Texts{u"-5-", u"-7-", u"-6-", u"-7-", u"-7-", u"-7-"}));
}

TEST(Pagination, MarginsFromThePageRuleFrameHeaderBodyAndFooter) {
  PageScene scene;
  // margin lists left, top, right, bottom.
  scene.AddRules(u"@page { margin: 20pt 10pt 30pt 5pt }");
  scene.doc.AddToPageHeader(new ParagraphNode(u"head"));
  scene.doc.AddParagraph(u"body");
  scene.doc.AddToPageFooter(new ParagraphNode(u"foot"));
  ASSERT_TRUE(scene.Paginate(FloatSize(200, 100)));
  ASSERT_EQ(scene.view->GetPageCount(), 1);
  scene.TextsOf(1);
  ASSERT_EQ(scene.device.texts.size(), 3u);
  EXPECT_EQ(scene.device.texts[0].rect, FloatRect(20, 10, 40, 20));   // head, 4 x 5 pt
  EXPECT_EQ(scene.device.texts[1].rect, FloatRect(20, 20, 40, 30));   // body below it
  EXPECT_EQ(scene.device.texts[2].rect, FloatRect(20, 85, 40, 95));   // foot ends 5 pt above the edge
}

// The classes are collected from the body before each page is laid out, so
// content on a page picks that page's rule.
TEST(Pagination, PageClassesChooseThePageRule) {
  PageScene scene;
  // The wide section fills the landscape page, so the paragraph after it
  // lands on a page of its own.
  scene.AddRules(
      u"div.wide { page-classes: landscape; height: 590pt } @page.landscape { size: A4 landscape }");
  scene.doc.AddSection(u"wide")->AddParagraph(u"landscape page");
  scene.doc.AddParagraph(u"plain page");
  ASSERT_TRUE(scene.Paginate(FloatSize(300, 400)));
  ASSERT_EQ(scene.view->GetPageCount(), 2);
  const FloatSize wide = scene.view->GetPageSize(1);
  EXPECT_NEAR(wide.width, 841.8898, 1e-3);
  EXPECT_NEAR(wide.height, 595.2756, 1e-3);
  EXPECT_EQ(scene.view->GetPageSize(2), FloatSize(300, 400));
  EXPECT_EQ(scene.view->GetPageSize(0), FloatSize());
  EXPECT_EQ(scene.view->GetPageSize(3), FloatSize());
  EXPECT_EQ(scene.TextsOf(2), Texts{u"plain page"});
}

TEST(Pagination, PageSizeRules) {
  struct Case {
    const char* name;
    const char16_t* rule;
    FloatSize given;
    FloatSize expected;
  };
  const Case cases[] = {
      {"no size rule keeps the given size", u"", FloatSize(595, 842), FloatSize(595, 842)},
      {"A4 landscape", u"@page { size: A4 landscape }", FloatSize(100, 100), FloatSize(841.8898f, 595.2756f)},
      {"A4 portrait", u"@page { size: A4 }", FloatSize(100, 100), FloatSize(595.2756f, 841.8898f)},
      {"auto landscape swaps a tall page", u"@page { size: landscape }", FloatSize(595, 842), FloatSize(842, 595)},
      {"auto landscape keeps a wide page", u"@page { size: landscape }", FloatSize(842, 595), FloatSize(842, 595)},
      {"auto portrait swaps a wide page", u"@page { size: portrait }", FloatSize(842, 595), FloatSize(595, 842)},
      {"auto alone keeps the page", u"@page { size: auto }", FloatSize(842, 595), FloatSize(842, 595)},
      {"explicit size", u"@page { size: 100pt 200pt }", FloatSize(595, 842), FloatSize(100, 200)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageScene scene;
    scene.AddRules(c.rule);
    scene.doc.AddParagraph(u"x");
    ASSERT_TRUE(scene.Paginate(c.given));
    const FloatSize size = scene.view->GetPageSize(1);
    EXPECT_NEAR(size.width, c.expected.width, 1e-3);
    EXPECT_NEAR(size.height, c.expected.height, 1e-3);
  }
}

// A page header taller than the page used to lose its continuation (the rest
// of the header was deleted). Its content is kept now: the rest of the header
// opens the next page, and the body starts below it.
TEST(Pagination, HeaderTallerThanThePageKeepsItsContent) {
  PageScene scene;
  for (int i = 1; i <= 5; ++i) scene.doc.AddToPageHeader(new ParagraphNode(u"h" + TableTest::Num(i)));
  scene.doc.AddParagraph(u"body");
  ASSERT_TRUE(scene.Paginate(FloatSize(100, 30)));
  ASSERT_EQ(scene.view->GetPageCount(), 2);
  EXPECT_EQ(scene.TextsOf(1), (Texts{u"h1", u"h2", u"h3"}));
  EXPECT_EQ(scene.TextsOf(2), (Texts{u"h4", u"h5", u"body"}));
  for (const TableTest::PageText& text : scene.DrawAll()) EXPECT_LE(text.rect.Bottom(), 30);
}

TEST(Pagination, FooterTallerThanThePageKeepsItsContent) {
  PageScene scene;
  scene.doc.AddToPageHeader(new ParagraphNode(u"head"));
  for (int i = 1; i <= 4; ++i) scene.doc.AddToPageFooter(new ParagraphNode(u"f" + TableTest::Num(i)));
  scene.doc.AddParagraph(u"body");
  ASSERT_TRUE(scene.Paginate(FloatSize(100, 40)));
  // Page 1: the header and what fits of the footer below it; page 2: the
  // header, the rest of the footer at the bottom and the body between.
  ASSERT_EQ(scene.view->GetPageCount(), 2);
  EXPECT_EQ(scene.TextsOf(1), (Texts{u"head", u"f1", u"f2", u"f3"}));
  EXPECT_EQ(scene.TextsOf(2), (Texts{u"head", u"body", u"f4"}));
  for (const TableTest::PageText& text : scene.DrawAll()) EXPECT_LE(text.rect.Bottom(), 40);
}

TEST(Pagination, DrawPageOutOfRangeDrawsNothing) {
  PageScene scene;
  scene.doc.AddParagraph(u"only");
  ASSERT_TRUE(scene.Paginate(FloatSize(100, 100)));
  EXPECT_TRUE(scene.view->HasPage(1));
  EXPECT_FALSE(scene.view->HasPage(0));
  EXPECT_FALSE(scene.view->HasPage(2));
  EXPECT_TRUE(scene.TextsOf(0).empty());
  EXPECT_TRUE(scene.TextsOf(2).empty());
  EXPECT_EQ(scene.TextsOf(1), Texts{u"only"});
}

TEST(Pagination, PaginatingAgainReplacesThePages) {
  PageScene scene;
  AddTable(scene.doc, 20, false);
  ASSERT_TRUE(scene.Paginate(FloatSize(100, 60)));
  EXPECT_EQ(scene.view->GetPageCount(), 4);  // five rows of 12 pt per page
  ASSERT_TRUE(scene.view->Paginate(scene.device, FloatSize(100, 120), 0));
  EXPECT_EQ(scene.view->GetPageCount(), 2);
  Texts all;
  for (int page = 1; page <= 2; ++page) {
    const Texts texts = scene.TextsOf(page);
    all.insert(all.end(), texts.begin(), texts.end());
  }
  EXPECT_EQ(std::count(all.begin(), all.end(), u"x"), 20);
}

// Cancel used to leave the pages made so far, which an output could print or
// save as if complete. A cancelled pagination keeps no page and says so.
class CancelAt : public IProgressListener {
  // Cancels the layout once the progress reaches the percentage.
 public:
  CancelAt(DocViewContext& context, float percent) : m_context(context), m_percent(percent) {}
  void SetProgress(float value) override {
    last = value;
    if (value >= m_percent) m_context.Cancel();
  }
  void SetProgressText(const CStringW&) override {}
  float last = 0;

 private:
  DocViewContext& m_context;
  float m_percent;
};

TEST(Pagination, CancelledPaginationKeepsNoPages) {
  // How far the progress of this document gets without a cancel.
  float finalProgress = 0;
  {
    PageScene scene;
    AddTable(scene.doc, 200, true);
    AddPageNumbers(scene.doc);
    CancelAt never(scene.context, 1000);
    scene.context.SetProgressListener(&never);
    ASSERT_TRUE(scene.Paginate(FloatSize(200, 100)));
    EXPECT_GT(scene.view->GetPageCount(), 20);
    finalProgress = never.last;
    scene.context.SetProgressListener(nullptr);
  }
  struct Case {
    const char* name;
    float cancelAt;  // share of the final progress; 0: cancelled before paginating
  };
  const Case cases[] = {{"before", 0}, {"during the measuring pass", 0.05f}, {"on a late page", 0.98f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageScene scene;
    AddTable(scene.doc, 200, true);
    AddPageNumbers(scene.doc);
    CancelAt listener(scene.context, c.cancelAt * finalProgress);
    if (c.cancelAt == 0) {
      scene.context.Cancel();
    } else {
      scene.context.SetProgressListener(&listener);
    }
    EXPECT_FALSE(scene.Paginate(FloatSize(200, 100)));
    EXPECT_TRUE(scene.context.IsCancelled());
    EXPECT_EQ(scene.view->GetPageCount(), 0);
    EXPECT_TRUE(scene.TextsOf(1).empty());
    EXPECT_EQ(scene.view->GetPageSize(1), FloatSize());
    scene.context.SetProgressListener(nullptr);
  }
}

TEST(Pagination, ProgressTotalIsTheNodeCount) {
  PageScene scene;
  AddTable(scene.doc, 10, false);
  CancelAt listener(scene.context, 1000);  // never cancels
  scene.context.SetProgressListener(&listener);
  DocView view(&scene.doc, &scene.context);
  NodeCounter counter;
  scene.doc.Accept(counter);
  EXPECT_GT(counter.GetCount(), 50);
  EXPECT_FLOAT_EQ(scene.context.GetProgressTotal(), static_cast<float>(counter.GetCount()));
  ASSERT_TRUE(view.Paginate(scene.device, FloatSize(100, 1000), 0));
  EXPECT_GT(listener.last, 0);
  EXPECT_LE(listener.last, 100);
  scene.context.SetProgressListener(nullptr);
}

}  // namespace

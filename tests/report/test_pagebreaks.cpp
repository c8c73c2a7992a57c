// Page breaks through whole paginations: "page-break-before" and
// "page-break-after" on sections, AddPageBreak, tables marked to start a new
// page and the table report's sections. Pagination lays the first page out
// twice (a measuring pass, then for real), so the real pass works with views
// made by the measuring pass; the breaks must hold for them too.
//
// Text metrics are those of the recording device: a 10 pt line of text is
// 10 pt high; the sheet sets every border width to 0 and pages have no margins.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/TipoDato.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "report/BlockView.h"
#include "report/FieldNode.h"
#include "report/ParagraphNode.h"
#include "reportparams/ReportTabella.h"
#include "report/SectionNode.h"
#include "test_table_scene.h"

namespace {

using namespace Report;
using TableTest::AddPageNumbers;
using TableTest::AddTable;
using TableTest::MakeColumn;
using TableTest::Num;
using TableTest::PageScene;

using Texts = std::vector<std::u16string>;

// The texts of every page, page by page.
std::vector<Texts> PagesOf(PageScene& scene) {
  std::vector<Texts> pages;
  for (int page = 1; page <= scene.view->GetPageCount(); ++page) pages.push_back(scene.TextsOf(page));
  return pages;
}

std::string Describe(const std::vector<Texts>& pages) {
  std::string text;
  for (const Texts& page : pages) {
    text += "[";
    for (const std::u16string& t : page) text += " " + ViewTest::Narrow(t);
    text += " ]";
  }
  return text;
}

TEST(PageBreaks, SectionsWithPageBreakBeforeStartNewPages) {
  PageScene scene;
  scene.AddRules(u"div.brk { page-break-before: always }");
  SectionNode* first = scene.doc.AddSection();
  first->AddParagraph(u"one a");
  first->AddParagraph(u"one b");
  scene.doc.AddSection(u"brk")->AddParagraph(u"two");
  scene.doc.AddSection(u"brk")->AddParagraph(u"three");
  AddPageNumbers(scene.doc);
  ASSERT_TRUE(scene.Paginate(FloatSize(200, 400)));

  ASSERT_EQ(scene.view->GetPageCount(), 3);
  EXPECT_EQ(scene.TextsOf(1), (Texts{u"one a", u"one b", u"-1-", u"-3-"}));
  EXPECT_EQ(scene.TextsOf(2), (Texts{u"two", u"-2-", u"-3-"}));
  EXPECT_EQ(scene.TextsOf(3), (Texts{u"three", u"-3-", u"-3-"}));
  // Each section starts at the top of its page; the footer line ends at the bottom.
  for (const TableTest::PageText& text : scene.DrawAll()) {
    SCOPED_TRACE(ViewTest::Narrow(text.text));
    if (text.text == u"two" || text.text == u"three" || text.text == u"one a") {
      EXPECT_FLOAT_EQ(text.rect.Top(), 0);
    }
    if (text.text[0] == u'-') {
      EXPECT_FLOAT_EQ(text.rect.Bottom(), 400);
    }
  }
}

TEST(PageBreaks, AddPageBreakStartsANewPage) {
  PageScene scene;
  scene.doc.AddParagraph(u"one");
  scene.doc.AddPageBreak()->AddParagraph(u"two");
  scene.doc.AddParagraph(u"two more");
  // Extra classes keep the break.
  scene.doc.AddPageBreak(u"wide")->AddParagraph(u"three");
  ASSERT_TRUE(scene.Paginate(FloatSize(200, 400)));
  EXPECT_EQ(PagesOf(scene), (std::vector<Texts>{{u"one"}, {u"two", u"two more"}, {u"three"}}));
}

// Where the breaks fall in documents of sections and paragraphs. "tall"
// lists the page height: 30 pt holds three lines.
TEST(PageBreaks, BreaksFallWhereTheContentAsks) {
  struct Case {
    const char* name;
    float height;
    std::function<void(DocumentNode&)> build;
    std::vector<Texts> pages;
  };
  const Case cases[] = {
      {"a break at the start of the document makes no empty page", 400,
       [](DocumentNode& doc) {
         doc.AddPageBreak()->AddParagraph(u"one");
         doc.AddParagraph(u"two");
       },
       {{u"one", u"two"}}},
      {"a break inside a section parts the section", 400,
       [](DocumentNode& doc) {
         doc.AddParagraph(u"a");
         SectionNode* section = doc.AddSection();
         section->AddParagraph(u"x");
         section->AddPageBreak()->AddParagraph(u"b");
         section->AddParagraph(u"y");
         doc.AddParagraph(u"z");
       },
       {{u"a", u"x"}, {u"b", u"y", u"z"}}},
      {"a break on a section's first child moves the whole section", 400,
       [](DocumentNode& doc) {
         doc.AddParagraph(u"a");
         SectionNode* section = doc.AddSection();
         section->AddPageBreak()->AddParagraph(u"b");
         section->AddParagraph(u"y");
       },
       {{u"a"}, {u"b", u"y"}}},
      // The section's second piece also asks for a break before it, but it
      // opens its page: it must not break again (nor forever).
      {"a section longer than a page breaks once and continues", 30,
       [](DocumentNode& doc) {
         doc.AddParagraph(u"a");
         SectionNode* section = doc.AddPageBreak();
         for (int i = 1; i <= 5; ++i) section->AddParagraph(u"b" + Num(i));
         doc.AddParagraph(u"c");
       },
       {{u"a"}, {u"b1", u"b2", u"b3"}, {u"b4", u"b5", u"c"}}},
      {"breaks that follow each other give a page each", 400,
       [](DocumentNode& doc) {
         doc.AddParagraph(u"a");
         doc.AddPageBreak()->AddParagraph(u"b");
         doc.AddPageBreak()->AddPageBreak()->AddParagraph(u"c");
       },
       {{u"a"}, {u"b"}, {u"c"}}},
      {"the height still breaks a page between breaks", 20,
       [](DocumentNode& doc) {
         for (const char16_t* text : {u"a1", u"a2", u"a3"}) doc.AddParagraph(text);
         doc.AddPageBreak()->AddParagraph(u"b");
       },
       {{u"a1", u"a2"}, {u"a3"}, {u"b"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageScene scene;
    c.build(scene.doc);
    ASSERT_TRUE(scene.Paginate(FloatSize(200, c.height)));
    const std::vector<Texts> pages = PagesOf(scene);
    EXPECT_EQ(pages, c.pages) << Describe(pages);
  }
}

TEST(PageBreaks, PageBreakAfterEndsThePage) {
  struct Case {
    const char* name;
    std::function<void(DocumentNode&)> build;
    std::vector<Texts> pages;
  };
  const Case cases[] = {
      {"after sections", [](DocumentNode& doc) {
         doc.AddSection(u"after")->AddParagraph(u"one");
         doc.AddParagraph(u"two");
         doc.AddSection(u"after")->AddParagraph(u"three");
       },
       // The last one leaves no empty page behind.
       {{u"one"}, {u"two", u"three"}}},
      {"after a section's last child", [](DocumentNode& doc) {
         SectionNode* section = doc.AddSection();
         section->AddParagraph(u"one");
         section->AddSection(u"after")->AddParagraph(u"x");
         doc.AddParagraph(u"two");
       },
       {{u"one", u"x"}, {u"two"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageScene scene;
    scene.AddRules(u"div.after { page-break-after: always }");
    c.build(scene.doc);
    ASSERT_TRUE(scene.Paginate(FloatSize(200, 400)));
    const std::vector<Texts> pages = PagesOf(scene);
    EXPECT_EQ(pages, c.pages) << Describe(pages);
  }
}

// A table marked to start a new page (as the table report marks the tables
// of its sections) moves to the next page whole; a row that asks for a page
// breaks inside its table as before.
TEST(PageBreaks, TableMarkedToStartANewPage) {
  PageScene scene;
  scene.AddRules(u"table.brk { page-break-before: always } tr.brk { page-break-before: always }");
  AddTable(scene.doc, 2, false);
  TableNode* second = AddTable(scene.doc, 3, false, u"brk");
  second->GetChildren()[2]->AddClassesText(u"brk");
  ASSERT_TRUE(scene.Paginate(FloatSize(200, 400)));
  const std::vector<Texts> pages = PagesOf(scene);
  EXPECT_EQ(pages, (std::vector<Texts>{{u"r1", u"x", u"r2", u"x"}, {u"r1", u"x", u"r2", u"x"}, {u"r3", u"x"}}))
      << Describe(pages);
  ASSERT_EQ(scene.TablesOn(2).size(), 1u);
  EXPECT_FLOAT_EQ(scene.TablesOn(2)[0]->GetPosition().y, 0);
}

// --- The views a page hands on ---

// Invalidating the same tree page after page is cut short once every view of
// it is known to need a layout; a view laid out since, or one that joined
// since, must still be reached.
TEST(LayoutInvalidation, ReachesViewsLaidOutOrAddedSince) {
  ViewTest::LayoutScene scene;
  SectionNode outerNode, innerNode, leafNode, lateNode, listedNode;
  auto* outer = new BlockView(&outerNode, &scene.context, scene.root.get());
  scene.root->AppendChild(outer);
  auto* inner = new BlockView(&innerNode, &scene.context, outer);
  outer->AppendChild(inner);
  auto* leaf = new BlockView(&leafNode, &scene.context, inner);
  inner->AppendChild(leaf);

  scene.root->InvalidateLayout();
  for (const BlockView* view : {outer, inner, leaf}) EXPECT_TRUE(view->NeedsLayout());
  leaf->SetNeedsLayout(false);
  scene.root->InvalidateLayout();
  EXPECT_TRUE(leaf->NeedsLayout());

  // Setting a variable invalidates the view and everything under it.
  auto* late = new BlockView(&lateNode, &scene.context, nullptr);
  late->SetNeedsLayout(false);
  inner->AppendChild(late);
  outer->SetLocalVariable(u"page-nr", u"-2-");
  EXPECT_TRUE(late->NeedsLayout());

  // Views put straight into the list by its owner.
  auto* listed = new BlockView(&listedNode, &scene.context, inner);
  listed->SetNeedsLayout(false);
  inner->GetChildList().push_back(listed);
  outer->SetNamedContent(u"t", NodeList());
  EXPECT_TRUE(listed->NeedsLayout());
}

// A continuation takes the views it is given: out of the block's list when
// the block still holds them, and each view's parent becomes the piece.
TEST(ContinuationViews, SplitRemainderMovesTheViewsToTheNewPiece) {
  ViewTest::LayoutScene scene;
  SectionNode blockNode, a, b, c, d;
  auto* block = new BlockView(&blockNode, &scene.context, scene.root.get());
  scene.root->AppendChild(block);
  IView* va = new BlockView(&a, &scene.context, block);
  IView* vb = new BlockView(&b, &scene.context, block);
  IView* vc = new BlockView(&c, &scene.context, block);
  for (IView* view : {va, vb, vc}) block->AppendChild(view);
  // Made for the block but never listed by it (a pending view of its flow).
  IView* vd = new BlockView(&d, &scene.context, block);

  ViewList views{vb, vc};
  std::unique_ptr<IView> piece(block->SplitRemainder(views));
  ASSERT_NE(piece, nullptr);
  EXPECT_TRUE(views.empty());
  EXPECT_EQ(block->GetChildren(), ViewList{va});
  EXPECT_EQ(piece->GetChildren(), (ViewList{vb, vc}));
  EXPECT_EQ(vb->GetParentView(), piece.get());
  EXPECT_EQ(vc->GetParentView(), piece.get());

  ViewList more{vd};
  std::unique_ptr<IView> next(block->SplitRemainder(more));
  EXPECT_EQ(block->GetChildren(), ViewList{va});
  EXPECT_EQ(next->GetChildren(), ViewList{vd});
  EXPECT_EQ(vd->GetParentView(), next.get());
}

// A long document whose pages are laid out from the views of the measuring
// pass: every paragraph is shown once, in order, and each page starts where
// the last one ended.
TEST(ContinuationViews, LongDocumentShowsEveryParagraphOnceInOrder) {
  PageScene scene;
  scene.AddRules(u"div.brk { page-break-before: always }");
  Texts expected;
  for (int i = 1; i <= 300; ++i) {
    const std::u16string text = u"p" + Num(i);
    if (i % 50 == 0) {
      scene.doc.AddSection(u"brk")->AddParagraph(text);
    } else {
      scene.doc.AddParagraph(text);
    }
    expected.push_back(text);
  }
  // 100 pt pages hold ten lines.
  ASSERT_TRUE(scene.Paginate(FloatSize(200, 100)));
  Texts shown;
  for (const TableTest::PageText& text : scene.DrawAll()) shown.push_back(text.text);
  EXPECT_EQ(shown, expected);
  // Breaks before p50, p100, ... p300: p1 to p49 fill five pages (the last
  // with nine), each run of fifty five more, and p300 stands alone.
  ASSERT_EQ(scene.view->GetPageCount(), 31);
  EXPECT_EQ(scene.TextsOf(5).size(), 9u);
  EXPECT_EQ(scene.TextsOf(5).back(), u"p49");
  EXPECT_EQ(scene.TextsOf(6).front(), u"p50");
  EXPECT_EQ(scene.TextsOf(30).back(), u"p299");
  EXPECT_EQ(scene.TextsOf(31), Texts{u"p300"});
}

// --- The table report ---

constexpr int kDescription = 4096;
constexpr int kAmount = 4097;

// A grid table with sections ("SECTION_HEADER" rows), printed on A4.
class SectionReport : public ::testing::Test {
 protected:
  SectionReport() : table(nullptr, 103) {
    view.AddColumn(MakeColumn(u"Description", kDescription, TipoDato::kText, u"Description"));
    view.AddColumn(MakeColumn(u"Amount", kAmount, TipoDato::kAmount, u"Amount"));
    table.SetTitle(CStringW(u"Balance"));
  }

  Riga& AddRow(const char16_t* description) {
    Riga row;
    if (description != nullptr) row.SetField(kDescription, description);
    table.GetRows().AppendRow(row, true);
    return *table.GetRows().GetAt(table.GetRows().GetCount() - 1);
  }
  Riga& AddSection(const char16_t* title) {
    Riga& row = AddRow(nullptr);
    row.SetField(3, u"SECTION_HEADER");
    row.SetField(203, title);
    return row;
  }

  // Builds and paginates the report; answers the page of each text that
  // appears once, or 0.
  void Print() {
    ReportTabella builder(&table, &view, CStringW(u"Company"), CStringW(u""), 0);
    ASSERT_TRUE(builder.Build(&doc, &sheet));
    context = std::make_unique<DocViewContext>(&sheet);
    pages = std::make_unique<DocView>(&doc, context.get());
    ASSERT_TRUE(pages->Paginate(device, FloatSize(595.2756f, 841.8898f), 0));
  }
  int PageOf(std::u16string_view text) {
    int found = 0;
    for (int page = 1; page <= pages->GetPageCount(); ++page) {
      device.ClearRecords();
      pages->DrawPage(device, page);
      for (const std::u16string& drawn : device.TextList()) {
        if (drawn == text) found = found == 0 ? page : -1;
      }
    }
    return found;
  }

  BDTabDati table;
  ColonnaList view;
  DocumentNode doc;
  CssStyleSheet sheet;
  ViewTest::RecordingDevice device;
  std::unique_ptr<DocViewContext> context;
  std::unique_ptr<DocView> pages;

  void TearDown() override {
    pages.reset();
    context.reset();
  }
};

TEST_F(SectionReport, SectionMarkedNewPageStartsOnANewPage) {
  AddSection(u"Assets");
  AddRow(u"cash");
  AddRow(u"bank");
  AddSection(u"Liabilities").newPage = true;
  AddRow(u"loan");
  AddSection(u"Equity");
  AddRow(u"capital");
  Print();
  ASSERT_EQ(pages->GetPageCount(), 2);
  EXPECT_EQ(PageOf(u"Assets"), 1);
  EXPECT_EQ(PageOf(u"cash"), 1);
  EXPECT_EQ(PageOf(u"bank"), 1);
  EXPECT_EQ(PageOf(u"Liabilities"), 2);
  EXPECT_EQ(PageOf(u"loan"), 2);
  // Not marked: it follows on the same page.
  EXPECT_EQ(PageOf(u"Equity"), 2);
  EXPECT_EQ(PageOf(u"capital"), 2);
}

TEST_F(SectionReport, FirstSectionMarkedNewPageMakesNoEmptyPage) {
  AddSection(u"Assets").newPage = true;
  AddRow(u"cash");
  Print();
  ASSERT_EQ(pages->GetPageCount(), 1);
  EXPECT_EQ(PageOf(u"cash"), 1);
}

}  // namespace

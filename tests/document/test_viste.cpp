// The views of a table (TipoVisteList) and the page setup of a view
// (DefTabStampa).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/DefTabStampa.h"
#include "document/TipoDato.h"
#include "document/TipoVisteList.h"
#include "foundation/CStringW.h"
#include "foundation/FloatGeometry.h"
#include "test_colonna_support.h"
#include "../common/TestText.h"

namespace {

using columntest::ColumnIds;
using columntest::MakeColumn;

using testtext::Utf8;

// Each column gets the same text, so tests tell columns apart by id. The assertions further down
// read that text back as header "column" and name "Column". An empty id list gives a view without
// columns, to which a test can add its own.
ColonnaList MakeView(int viewId, const char16_t* name, std::initializer_list<int> columnIds) {
  ColonnaList view;
  view.SetViewId(viewId);
  view.SetName(CStringW(name));
  for (int id : columnIds) view.AddColumn(MakeColumn(id, u"column"));
  return view;
}

// Reads the ids by position, so comparing the result checks the stored order as well as which
// views exist.
std::vector<int> ViewIds(const TipoVisteList& views) {
  std::vector<int> ids;
  for (int i = 0; i < views.GetViewCount(); ++i) ids.push_back(views.GetViewIdAt(i));
  return ids;
}

// Views 1 "Base" {1, 2, 3} and 1000 "Short" {1, 3}; the master list is view 1.
class ViewsOfATable : public ::testing::Test {
 protected:
  // The order of the two calls matters. View 1000 takes position 0, so a fallback to the first
  // view can be told from view 1, the default current view. View 1 comes last because storing a
  // view also sets the master list, which therefore starts as {1, 2, 3}.
  void SetUp() override {
    views.SetView(MakeView(1000, u"Short", {1, 3}));
    views.SetView(MakeView(1, u"Base", {1, 2, 3}));
  }

  // A negative view id means the master list. The result is nullptr both for an unknown view and
  // for a column the view lacks, so a test that dereferences it must know the column is there. The
  // pointer leads into the stored list, so fetch it again after a change to the columns.
  const Colonna* ColumnOf(int viewId, int columnId) {
    ColonnaList* view = viewId < 0 ? &views.GetMasterColumns() : views.FindView(viewId);
    return view != nullptr ? view->FindColumn(columnId) : nullptr;
  }

  TipoVisteList views;
};

// --- Views ---

TEST(TipoVisteList, NewListDefaults) {
  TipoVisteList views;
  EXPECT_EQ(views.GetViewCount(), 0);
  EXPECT_EQ(views.GetDisplayMode(), 1);
  // The current id is 1 even while no view with that id is stored.
  EXPECT_EQ(views.GetCurrentViewId(), 1);
  EXPECT_EQ(views.GetMasterColumns().GetColumnCount(), 0);
  EXPECT_TRUE(views.GetProperties().IsEmpty());
}

TEST(TipoVisteList, GetViewWithoutViewsGivesTheMasterList) {
  TipoVisteList views;
  views.GetMasterColumns().AddColumn(MakeColumn(7, u"master"));
  ColonnaList out;
  // False says the view was not found, but the output is filled all the same: with no view to fall
  // back on, it receives the master columns.
  EXPECT_FALSE(views.GetView(1, out));
  EXPECT_EQ(ColumnIds(out), (std::vector<int>{7}));
}

TEST_F(ViewsOfATable, SetViewStoresAndSetsTheMasterList) {
  EXPECT_EQ(ViewIds(views), (std::vector<int>{1000, 1}));
  EXPECT_EQ(ColumnIds(views.GetMasterColumns()), (std::vector<int>{1, 2, 3}));

  views.SetView(MakeView(1000, u"Short", {3}));  // replaces the stored view
  // Replacing a view keeps its position: 1000 stays in front of 1 and is not moved to the end.
  EXPECT_EQ(ViewIds(views), (std::vector<int>{1000, 1}));
  EXPECT_EQ(ColumnIds(*views.FindView(1000)), (std::vector<int>{3}));
  // The master list follows the view just stored even when that view has fewer columns, so {1, 2,
  // 3} shrinks to {3}.
  EXPECT_EQ(ColumnIds(views.GetMasterColumns()), (std::vector<int>{3}));
}

TEST_F(ViewsOfATable, GetView) {
  ColonnaList out;
  EXPECT_TRUE(views.GetView(1000, out));
  EXPECT_EQ(Utf8(out.GetName()), "Short");
  // Unknown id: a copy of the first view, not an error.
  EXPECT_FALSE(views.GetView(4321, out));
  EXPECT_EQ(out.GetViewId(), 1000);
  // 0 is the current view.
  ASSERT_TRUE(views.SelectView(1));
  // The name tells the two paths apart: "Base" can only come from the selected view 1, while the
  // fallback to the first view would give "Short".
  EXPECT_TRUE(views.GetView(0, out));
  EXPECT_EQ(Utf8(out.GetName()), "Base");
}

TEST_F(ViewsOfATable, SelectView) {
  EXPECT_TRUE(views.SelectView(1000));
  EXPECT_EQ(views.GetCurrentViewId(), 1000);
  // A failed selection must leave the earlier one standing, so the current id is still 1000
  // afterwards.
  EXPECT_FALSE(views.SelectView(5));
  EXPECT_EQ(views.GetCurrentViewId(), 1000);
  // Selecting a view changes only the current id. The master list keeps all three columns although
  // view 1000 has just two.
  EXPECT_EQ(ColumnIds(views.GetMasterColumns()), (std::vector<int>{1, 2, 3}));
}

TEST_F(ViewsOfATable, RemoveView) {
  EXPECT_FALSE(views.RemoveView(55));
  EXPECT_EQ(ColumnIds(views.GetMasterColumns()), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(views.RemoveView(1));
  EXPECT_EQ(ViewIds(views), (std::vector<int>{1000}));
  // After view 1 is gone the master list is taken from the view that remains, so column 2
  // disappears from it. Removing the unknown id 55 before left the list alone.
  EXPECT_EQ(ColumnIds(views.GetMasterColumns()), (std::vector<int>{1, 3}));
  EXPECT_TRUE(views.RemoveView(1000));
  EXPECT_EQ(views.GetViewCount(), 0);
  // Removing the last view empties the master list too, and its old columns do not linger.
  EXPECT_EQ(views.GetMasterColumns().GetColumnCount(), 0);
}

TEST_F(ViewsOfATable, ViewIdsNamesAndPositions) {
  ColonnaList hidden = MakeView(1001, u"Hidden", {2});
  hidden.SetShown(false);
  views.SetView(hidden);
  views.SetView(MakeView(1003, u"Last", {1}));
  // Views: 1000, 1, 1001 (not shown), 1003.
  EXPECT_EQ(views.CountShownViews(), 3);
  // The flag decides whether hidden views count. Position 2 among all of 1000, 1, 1001, 1003 is
  // 1001; among the shown ones 1000, 1, 1003 it is 1003. Position 3 then lies past the end.
  EXPECT_EQ(views.GetViewIdByPosition(2, false), 1001);
  EXPECT_EQ(views.GetViewIdByPosition(2, true), 1003);
  EXPECT_EQ(views.GetViewIdByPosition(3, true), 0);
  EXPECT_EQ(views.GetViewIdByPosition(-1, false), 0);
  EXPECT_EQ(views.GetViewIdAt(1), 1);
  // 0 stands for "no view at this position", so it cannot serve as the id of a stored view.
  EXPECT_EQ(views.GetViewIdAt(4), 0);
  CStringW name;
  EXPECT_TRUE(views.GetViewName(1001, name));
  EXPECT_EQ(Utf8(name), "Hidden");
  EXPECT_FALSE(views.GetViewName(2, name));
  // The lowest gap from 1000 upwards is handed out: 1000, 1001 and 1003 are taken, so 1002 comes
  // first. Once that is filled the next free id is 1004.
  EXPECT_EQ(views.NextFreeViewId(), 1002);
  views.SetView(MakeView(1002, u"Gap", {1}));
  EXPECT_EQ(views.NextFreeViewId(), 1004);

  TipoVisteList onlyFirst;
  onlyFirst.SetView(MakeView(1, u"Base", {1}));
  // The search starts at 1000 even when only view 1 exists, so 2 is not offered.
  EXPECT_EQ(onlyFirst.NextFreeViewId(), 1000);
}

TEST_F(ViewsOfATable, CopiesLeaveThePropertiesOut) {
  // Display mode and current view both move off their default of 1, so a copy that merely kept the
  // defaults would fail below.
  views.SetDisplayMode(2);
  views.SelectView(1000);
  views.GetProperties().SetField(5, CStringW(u"kept here only"));
  const TipoVisteList copy(views);
  EXPECT_EQ(ViewIds(copy), ViewIds(views));
  EXPECT_EQ(copy.GetDisplayMode(), 2);
  EXPECT_EQ(copy.GetCurrentViewId(), 1000);
  EXPECT_EQ(copy.GetMasterColumns(), views.GetMasterColumns());
  EXPECT_TRUE(copy.GetProperties().IsEmpty());

  TipoVisteList assigned;
  // The target starts with a property of its own. Assign has to empty the properties, not just
  // skip them, or "old" would survive.
  assigned.GetProperties().SetField(1, CStringW(u"old"));
  assigned.Assign(views);
  EXPECT_EQ(ViewIds(assigned), ViewIds(views));
  EXPECT_TRUE(assigned.GetProperties().IsEmpty());
}

// --- Column changes over all views ---

TEST_F(ViewsOfATable, ColumnChangesReachEveryView) {
  // The place is given by the id of the column before it, not by an index, so column 9 lands
  // behind column 1 in each list whatever follows there.
  views.InsertColumnAfter(MakeColumn(9, u"new"), 1);
  EXPECT_EQ(ColumnIds(views.GetMasterColumns()), (std::vector<int>{1, 9, 2, 3}));
  EXPECT_EQ(ColumnIds(*views.FindView(1000)), (std::vector<int>{1, 9, 3}));

  views.RemoveColumn(3);
  EXPECT_EQ(ColumnIds(*views.FindView(1)), (std::vector<int>{1, 9, 2}));
  EXPECT_EQ(ColumnIds(*views.FindView(1000)), (std::vector<int>{1, 9}));

  // Each view is checked for itself. Column 2 is still in view 1 and is not doubled there, but
  // view 1000 never had it and gains it together with 4096.
  ColonnaList extra;
  extra.AddColumn(MakeColumn(2, u"already in view 1"));
  extra.AddColumn(MakeColumn(4096, u"user"));
  views.AppendColumnsFrom(extra);
  EXPECT_EQ(ColumnIds(*views.FindView(1)), (std::vector<int>{1, 9, 2, 4096}));
  EXPECT_EQ(ColumnIds(*views.FindView(1000)), (std::vector<int>{1, 9, 2, 4096}));

  views.SetColumnAttribute(1, Colonna::kAttrFormat, CStringW(u"#.00"));
  views.SetColumnHeader2(1, CStringW(u"second line"));
  // -1 makes ColumnOf read the master list, so the loop covers it along with both views.
  for (int viewId : {-1, 1, 1000}) {
    SCOPED_TRACE(viewId);
    EXPECT_EQ(Utf8(ColumnOf(viewId, 1)->GetFormat()), "#.00");
    EXPECT_EQ(Utf8(ColumnOf(viewId, 1)->GetHeader2()), "second line");
  }
}

TEST_F(ViewsOfATable, UpdateColumnNeverKeepsVisibleInTheMasterList) {
  // Column 2 is hidden in both lists first, so the visible flag of the changed column shows where
  // it was taken over.
  views.GetMasterColumns().SetColumnVisible(2, false);
  views.FindView(1)->SetColumnVisible(2, false);
  Colonna changed = MakeColumn(2, u"changed", 55, TipoDato::kAmount);  // Visible true
  // With true, a view keeps its own visibility and takes the rest, such as the width 55. The
  // master list takes the visible flag regardless.
  views.UpdateColumn(changed, true);
  EXPECT_TRUE(ColumnOf(-1, 2)->IsVisible());
  EXPECT_FALSE(ColumnOf(1, 2)->IsVisible());
  EXPECT_EQ(ColumnOf(1, 2)->GetWidth(), 55);
  EXPECT_EQ(ColumnOf(1000, 2), nullptr);  // only columns that exist change

  views.UpdateColumn(changed, false);
  EXPECT_TRUE(ColumnOf(1, 2)->IsVisible());
}

TEST_F(ViewsOfATable, ColumnChangesInOneView) {
  views.SelectView(1000);
  // View id 0 stands for the current view, which is why 1000 is selected first.
  EXPECT_TRUE(views.SetColumnAttributeInView(0, 3, Colonna::kAttrHeader1, CStringW(u"Only here")));
  EXPECT_EQ(Utf8(ColumnOf(1000, 3)->GetHeader1()), "Only here");
  EXPECT_EQ(Utf8(ColumnOf(1, 3)->GetHeader1()), "column");
  EXPECT_EQ(Utf8(ColumnOf(-1, 3)->GetHeader1()), "column");

  // Names belong to the table: refused in one view.
  EXPECT_FALSE(views.SetColumnAttributeInView(1000, 3, Colonna::kAttrName, CStringW(u"renamed")));
  EXPECT_FALSE(views.SetColumnAttributeInView(1000, 3, Colonna::kAttrId, CStringW(u"renamed")));
  EXPECT_EQ(Utf8(ColumnOf(1000, 3)->GetName()), "Column");
  // Column 2 exists in the table but not in view 1000, so there is nothing to change. The next
  // call fails because view 77 does not exist.
  EXPECT_FALSE(views.SetColumnAttributeInView(1000, 2, Colonna::kAttrHeader1, CStringW(u"x")));
  EXPECT_FALSE(views.SetColumnAttributeInView(77, 1, Colonna::kAttrHeader1, CStringW(u"x")));

  EXPECT_TRUE(views.SetColumnVisibleInView(1, 2, false));
  EXPECT_FALSE(ColumnOf(1, 2)->IsVisible());
  // Hiding a column in one view does not reach the master list, even though that list was copied
  // from the same view.
  EXPECT_TRUE(ColumnOf(-1, 2)->IsVisible());
  EXPECT_FALSE(views.SetColumnVisibleInView(1000, 2, false));
}

TEST_F(ViewsOfATable, ApplyColumnChanges) {
  // View 1000 shows column 3 with its own header and width.
  views.FindView(1000)->FindColumn(3)->SetHeader1(CStringW(u"Short header"));
  views.FindView(1000)->FindColumn(3)->SetWidth(42);

  ColonnaList edited;
  Colonna deleted = MakeColumn(1, u"column");
  // A column marked as deleted is the order to remove it everywhere. Merely being absent from the
  // edited list is not: column 2 is not mentioned and stays.
  deleted.SetDeleted(true);
  // The column is matched by its number 3, so name, text id and type can all change in one step.
  Colonna retyped = MakeColumn(3, u"renamed", 500, TipoDato::kDate);
  retyped.SetId(CStringW(u"RenamedXml"));
  edited.AddColumn(deleted);
  edited.AddColumn(retyped);
  edited.AddColumn(MakeColumn(4096, u"user field"));
  views.ApplyColumnChanges(edited);

  EXPECT_EQ(ColumnIds(views.GetMasterColumns()), (std::vector<int>{2, 3, 4096}));
  EXPECT_EQ(ColumnIds(*views.FindView(1)), (std::vector<int>{2, 3, 4096}));
  // View 1000 gains the new column 4096 but not column 2, which it did not have before the change.
  EXPECT_EQ(ColumnIds(*views.FindView(1000)), (std::vector<int>{3, 4096}));
  for (int viewId : {-1, 1, 1000}) {
    SCOPED_TRACE(viewId);
    const Colonna* column = ColumnOf(viewId, 3);
    EXPECT_EQ(Utf8(column->GetName()), "Renamed");
    EXPECT_EQ(Utf8(column->GetId()), "RenamedXml");
    EXPECT_EQ(column->GetType(), TipoDato::kDate);
    EXPECT_TRUE(column->IsVisible());
    EXPECT_FALSE(ColumnOf(viewId, 4096)->IsVisible());  // new columns come in hidden
  }
  // Presentation stays per view.
  EXPECT_EQ(Utf8(ColumnOf(1000, 3)->GetHeader1()), "Short header");
  // The edited column carries width 500, but neither view takes it: view 1000 keeps its 42 and
  // view 1 its 100.
  EXPECT_EQ(ColumnOf(1000, 3)->GetWidth(), 42);
  EXPECT_EQ(ColumnOf(1, 3)->GetWidth(), 100);
}

TEST_F(ViewsOfATable, SetViewPresentation) {
  ColonnaList presentation = MakeView(1000, u"ignored", {});
  Colonna column = MakeColumn(3, u"other name", 77);
  column.SetHeader1(CStringW(u"Presented"));
  column.SetVisible(false);
  presentation.AddColumn(column);
  presentation.AddColumn(MakeColumn(8, u"new"));

  // The view is found by the id in the passed list. With false, header and width are taken but the
  // hidden state is not; the column's name stays in both cases, as it belongs to the table.
  views.SetViewPresentation(presentation, false);
  EXPECT_EQ(Utf8(ColumnOf(1000, 3)->GetHeader1()), "Presented");
  EXPECT_EQ(ColumnOf(1000, 3)->GetWidth(), 77);
  EXPECT_TRUE(ColumnOf(1000, 3)->IsVisible());
  EXPECT_EQ(Utf8(ColumnOf(1000, 3)->GetName()), "Column");
  // A column the view lacks is added at the end, so 8 follows 3.
  EXPECT_EQ(ColumnIds(*views.FindView(1000)), (std::vector<int>{1, 3, 8}));
  EXPECT_EQ(Utf8(ColumnOf(1, 3)->GetHeader1()), "column");

  views.SetViewPresentation(presentation, true);
  EXPECT_FALSE(ColumnOf(1000, 3)->IsVisible());
}

TEST_F(ViewsOfATable, TakeLayoutFrom) {
  TipoVisteList other;
  // The columns stand in the opposite order on purpose, to show that the layout is matched by
  // column id and leaves the order of the target alone.
  ColonnaList layout = MakeView(1000, u"Other", {3, 1});
  layout.GetPageSetup().SetLandscape(true);
  layout.GetPageSetup().SetZoom(75);
  layout.FindColumn(3)->SetWidth(250);
  layout.FindColumn(3)->SetVisible(false);
  other.SetView(layout);
  other.SetView(MakeView(1005, u"Not here", {1}));

  views.TakeLayoutFrom(other);
  const ColonnaList* view = views.FindView(1000);
  EXPECT_TRUE(view->GetPageSetup().IsLandscape());
  EXPECT_EQ(view->GetPageSetup().GetZoom(), 75);
  EXPECT_EQ(ColumnOf(1000, 3)->GetWidth(), 250);
  EXPECT_FALSE(ColumnOf(1000, 3)->IsVisible());
  EXPECT_EQ(ColumnIds(*view), (std::vector<int>{1, 3}));  // order stays
  EXPECT_EQ(Utf8(view->GetName()), "Short");
  // The other list has no view 1, so that view keeps its page setup. In the same way view 1005,
  // found only there, is not created here.
  EXPECT_FALSE(views.FindView(1)->GetPageSetup().IsLandscape());
  EXPECT_EQ(views.FindView(1005), nullptr);
}

// --- Page setup ---

TEST(DefTabStampa, Defaults) {
  const DefTabStampa page;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(page.GetLeadingValue(i), 0);
  EXPECT_FALSE(page.IsLandscape());
  // The zoom goes together with the next check: shrinking to the page width is on at -100, and the
  // copy test finds it off after a zoom of 150.
  EXPECT_EQ(page.GetZoom(), -100);
  EXPECT_TRUE(page.IsShrinkToPageWidth());
  EXPECT_EQ(page.GetValueAfterZoom(), 0);
  // Margins are held in tenths of a millimetre, so 100 is 10 mm.
  for (int m = 0; m < 4; ++m) EXPECT_EQ(page.GetMargin(m), 100);
  EXPECT_TRUE(page.IsShrinkToPrintableArea());
  const bool flags[12] = {true, true, true, true, true, false, false, false, false, false, true, false};
  for (int f = 0; f < 12; ++f) {
    SCOPED_TRACE(f);
    EXPECT_EQ(page.GetFlag(f), flags[f]);
  }
  EXPECT_TRUE(page.GetHeaderLeft().IsEmpty());
  EXPECT_TRUE(page.GetHeaderRight().IsEmpty());
  EXPECT_TRUE(page.GetAutotext1().IsEmpty() && page.GetAutotext2().IsEmpty());
  EXPECT_TRUE(page.GetTitle().IsEmpty() && page.GetTitle2().IsEmpty() && page.GetLastText().IsEmpty());
  // One past the last flag and the last margin: an index out of range answers false or 0.
  EXPECT_FALSE(page.GetFlag(12));
  EXPECT_EQ(page.GetMargin(4), 0);
}

TEST(DefTabStampa, MarginsInMillimetres) {
  DefTabStampa page;
  page.SetMarginsMm(FloatRect(10.04f, 25.0f, 10.1f, 0.01f));  // left, top, right, bottom
  // 10.04 mm is 100.4 tenths and goes up to 101. The float 10.1 is a hair above 101 tenths and
  // must still give 101, not 102, so the rounding needs a tolerance. Even 0.01 mm becomes a full
  // tenth.
  EXPECT_EQ(page.GetMargin(DefTabStampa::kLeft), 101);  // rounded up
  EXPECT_EQ(page.GetMargin(DefTabStampa::kTop), 250);
  EXPECT_EQ(page.GetMargin(DefTabStampa::kRight), 101);
  EXPECT_EQ(page.GetMargin(DefTabStampa::kBottom), 1);
  const FloatRect read = page.GetMarginsMm();
  EXPECT_FLOAT_EQ(read.Left(), 10.1f);
  EXPECT_FLOAT_EQ(read.Top(), 25.0f);
  EXPECT_FLOAT_EQ(read.Right(), 10.1f);
  EXPECT_FLOAT_EQ(read.Bottom(), 0.1f);
}

TEST(DefTabStampa, MarginsReadBackDoNotGrow) {
  // The dialog shows the stored margins and stores them again on OK.
  DefTabStampa page;
  for (int tenths : {1, 99, 101, 123, 157, 2999, 12345}) {
    SCOPED_TRACE(tenths);
    for (int m = 0; m < 4; ++m) page.SetMargin(m, tenths);
    // A margin of 1 reads back as 0.1 mm, which a float holds slightly too large. Rounding that up
    // without tolerance would add a tenth at each pass through the dialog.
    page.SetMarginsMm(page.GetMarginsMm());
    for (int m = 0; m < 4; ++m) EXPECT_EQ(page.GetMargin(m), tenths);
  }
}

TEST(DefTabStampa, CopyTakesEveryMember) {
  DefTabStampa page;
  // The values set here differ from the defaults, so a member forgotten by Assign would keep its
  // default and break the comparison.
  page.SetLeadingValue(2, 9);
  page.SetValueAfterZoom(4);
  page.SetLandscape(true);
  page.SetZoom(150);
  page.SetMargin(DefTabStampa::kBottom, 55);
  page.SetShrinkToPrintableArea(false);
  page.SetFlag(DefTabStampa::kAsOnScreen, true);
  page.SetHeaderRight(CStringW(u"right"));
  page.SetAutotext2(CStringW(u"auto"));
  page.SetTitle2(CStringW(u"second title"));
  page.SetLastText(CStringW(u"last"));
  DefTabStampa copy;
  copy.Assign(page);
  EXPECT_EQ(copy, page);
  // Guards the comparison itself: an operator that found everything equal would pass the line
  // above but fail here.
  EXPECT_NE(copy, DefTabStampa());
  EXPECT_FALSE(copy.IsShrinkToPageWidth());
  // Read directly, because a member missing from both Assign and the comparison would go unnoticed
  // by the equality check.
  EXPECT_EQ(copy.GetLeadingValue(2), 9);
  EXPECT_EQ(Utf8(copy.GetLastText()), "last");
}

}  // namespace

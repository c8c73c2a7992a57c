// The reading of the numbers a list draws (test_drawn_numbers.h's
// PaintedNumbers), on lists wide enough for an amount of a quadrillion with
// its sign and on narrow ones: a list and a table of Qt's own drawing, a
// list whose fields stand at tab stops, and a check list with columns that
// the program paints itself. A cut number is read as cut (elided, or past
// the edge of a list that does not scroll sideways), a marked one as
// marked, a whole one as whole within its room.
#include <QApplication>
#include <QListWidget>
#include <QTableWidget>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_drawn_numbers.h"
#include "test_shell_ui_support.h"
#include "platform/owl/TListBox.h"
#include "platform/owl/TWindow.h"
#include "shell/ui/TLevelCheckList.h"

namespace {

const char* const kAmount = "-999,999,999,999,999.99";

enum class ListKind { kQtList, kQtTable, kTabStops, kCheckList };

struct PaintedCase {
  const char* name;
  ListKind kind;
  int width;
  int narrowedFrom;  // the list's width when its rows were laid out, then narrowed to width (0: none)
  bool cut;     // drawn in part: elided or clipped
  bool marked;  // marks instead of the amount
};

const PaintedCase kPaintedCases[] = {
    {"Qt's list without a sideways scroll bar, wide", ListKind::kQtList, 400, 0, false, false},
    {"Qt's list without a sideways scroll bar, narrow (past its edge)", ListKind::kQtList, 90, 0, true, false},
    {"Qt's table, wide column", ListKind::kQtTable, 400, 0, false, false},
    {"Qt's table, narrow column (elided)", ListKind::kQtTable, 90, 0, true, false},
    {"fields at tab stops, wide", ListKind::kTabStops, 400, 0, false, false},
    {"fields at tab stops, narrow (the list scrolls sideways)", ListKind::kTabStops, 130, 0, false, false},
    {"check list with columns, wide", ListKind::kCheckList, 400, 0, false, false},
    {"check list with columns, narrow (marked)", ListKind::kCheckList, 130, 0, false, true},
    {"check list with columns, narrowed after its rows were laid out (marked)", ListKind::kCheckList, 130, 400,
     false, true},
};

TEST(PaintedNumbers, AListsAmountIsReadWholeCutOrMarkedAsItIsDrawn) {
  for (const PaintedCase& c : kPaintedCases) {
    SCOPED_TRACE(c.name);
    OWL::TWindow parent(nullptr);
    std::unique_ptr<QListWidget> qtList;
    std::unique_ptr<QTableWidget> qtTable;
    QAbstractItemView* view = nullptr;
    const std::string row = std::string("1020\t") + kAmount;
    if (c.kind == ListKind::kQtList) {
      qtList = std::make_unique<QListWidget>();
      qtList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      qtList->resize(c.width, 80);
      qtList->addItem(QString::fromUtf8(kAmount));
      qtList->show();
      view = qtList.get();
    } else if (c.kind == ListKind::kQtTable) {
      qtTable = std::make_unique<QTableWidget>(1, 1);
      qtTable->setColumnWidth(0, c.width);
      qtTable->resize(c.width + 80, 80);
      qtTable->setItem(0, 0, new QTableWidgetItem(QString::fromUtf8(kAmount)));
      qtTable->show();
      view = qtTable.get();
    } else {
      ASSERT_TRUE(parent.Create());
      OWL::TListBox* list = nullptr;
      if (c.kind == ListKind::kTabStops) {
        list = new OWL::TListBox(&parent, 20, 0, 0, c.width, 80, 0);
        ASSERT_TRUE(list->Create());
        list->SetTabStops({40});
        list->AddString(CStringW::FromStdUtf8(row));
      } else {
        auto* checks = new TLevelCheckList(&parent, 20, 0, 0, c.narrowedFrom > 0 ? c.narrowedFrom : c.width, 80);
        ASSERT_TRUE(checks->Create());
        checks->SetColumns({TLevelCheckListColumn{true, false}, TLevelCheckListColumn{true, true}});
        checks->AddItem(TLevelCheckListItem(CStringW::FromStdUtf8(row)));
        list = checks;
      }
      parent.MoveWindow(0, 0, std::max(c.width, c.narrowedFrom) + 20, 100);
      parent.ShowWindow(SW_SHOW);
      if (c.narrowedFrom > 0) {
        PumpFor(5);
        list->MoveWindow(0, 0, c.width, 80);
      }
      view = qobject_cast<QAbstractItemView*>(static_cast<QWidget*>(list->GetHandle()));
    }
    ASSERT_NE(view, nullptr);
    PumpFor(5);
    std::vector<uitest::DrawnNumber> numbers = uitest::PaintedNumbers(view);
    // The amount, and the account's code before it.
    const bool alone = c.kind == ListKind::kQtList || c.kind == ListKind::kQtTable;
    ASSERT_EQ(numbers.size(), alone ? 1u : 2u);
    const uitest::DrawnNumber& amount = numbers.back();
    EXPECT_EQ(amount.marked, c.marked) << amount.text;
    if (!c.marked) EXPECT_EQ(amount.text, kAmount);
    const bool cut = !amount.marked && (!amount.whole || amount.width > amount.room);
    EXPECT_EQ(cut, c.cut) << amount.text << ": " << amount.width << " pixels in a room of " << amount.room
                          << (amount.whole ? "" : ", not drawn whole");
    if (!alone) {
      EXPECT_EQ(numbers.front().text, "1020");
      EXPECT_TRUE(numbers.front().whole && numbers.front().width <= numbers.front().room);
    }
  }
}

}  // namespace

// The grid's cell clipboard offscreen, with the desktop's clipboard: Copy
// puts the selection as text and HTML and Paste repeats it over a larger
// destination; the clipboard's text is pasted at the cursor, cell by cell
// through the column's checks; Cut and Delete empty the cells; each is one
// undo step, rows appended included.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "grid_view_fixture.h"
#include "document/PassoUndo.h"
#include "document/StoriaUndo.h"
#include "document/TipoDato.h"
#include "foundation/Clipboard.h"
#include "foundation/LocaleInfo.h"
#include "foundation/RigaList.h"
#include "grid/Cursore.h"
#include "grid/ZonaSelezione.h"
#include "shell/CommandIds.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"
#include "shell/ui/ShBaseClient.h"
#include "platform/owl/TMdi.h"

namespace {

using savetest::kColAmount;
using savetest::kColText;
using savetest::W;

class GridClipboardTest : public GridViewTest {
 protected:
  BDTabDati& Rows() { return *file->GetTable(savetest::kTable); }
  std::string Text(int row) { return Rows().GetRows().GetAt(row)->GetField(kColText).ToStdUtf8(); }
  std::string Amount(int row) { return Rows().GetRows().GetAt(row)->GetField(kColAmount).ToStdUtf8(); }
  // Selects from the first cell to the second (row, column index).
  void Select(int row, int column, int toRow, int toColumn) {
    grid->MoveCursorTo(row, column);
    grid->GetSelection().SetMovingEnd(Posizione(toRow, toColumn));
  }
  void AppendRows(int count) {
    RigaList& rows = Rows().GetRows();
    const int first = rows.GetCount();
    for (int i = 0; i < count; ++i) rows.AppendRow(Riga(), true);
    Rows().NotifyViews(QulDataUnit::kNoticeRowsInserted, first, count);
  }
  // The newest message's id; 0 when there is none.
  unsigned LastMessage() {
    const TipoMessaggio* message = GetMsgMgr()->GetMessage(0);
    return message != nullptr ? message->GetHelpTopic() : 0;
  }
  void SetUp() override {
    GridViewTest::SetUp();
    GetMsgMgr()->Clear(true);
    ClipboardClear();
  }
  StoriaUndo& Undo() { return file->GetUndoHistory(); }
};

TEST_F(GridClipboardTest, CopyPutsTextAndHtmlAndPasteRepeatsTheCopy) {
  Select(0, 1, 1, 2);
  Command(CommandIds::kCopy);
  EXPECT_EQ(ClipboardGetText().ToStdUtf8(), "Rent\t1200.00\nSales\t-35.50\n");
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_NE(data->html().toStdString().find("<tr><td>Rent</td><td>1200.00</td></tr>"), std::string::npos);
  EXPECT_EQ(GetCopySource(), static_cast<SorgenteCopy*>(&grid->GetCopyZone()));
  // Two rows of texts over a four-row destination: twice; the copy mode goes on.
  AppendRows(5);
  Select(0, 1, 0, 1);
  Command(CommandIds::kCopy);
  grid->GetSelection().SetMovingEnd(Posizione(1, 1));
  Command(CommandIds::kCopy);
  const size_t steps = Undo().GetUndoCount();
  Select(4, 1, 7, 1);
  Command(CommandIds::kPaste);
  EXPECT_EQ(Text(4) + "|" + Text(5) + "|" + Text(6) + "|" + Text(7) + "|" + Text(8), "Rent|Sales|Rent|Sales|");
  ASSERT_EQ(Undo().GetUndoCount(), steps + 1);
  EXPECT_EQ(Undo().GetUndoName(), PassoUndo::kNamePaste);
  EXPECT_NE(GetCopySource(), nullptr);
  EXPECT_EQ(grid->GetSelection().GetStart(), Posizione(4, 1));
  EXPECT_EQ(grid->GetSelection().GetEnd(), Posizione(7, 1));
  // A three-row destination is no multiple of two: nothing changes.
  Select(5, 1, 7, 1);
  Command(CommandIds::kPaste);
  EXPECT_EQ(LastMessage(), StringIds::kMsgAreasDontMatch);
  EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
  EXPECT_EQ(Text(7), "Sales");
  // Undo puts the overwritten cells back.
  ASSERT_TRUE(Undo().Undo());
  EXPECT_EQ(Text(4) + "|" + Text(5) + "|" + Text(6) + "|" + Text(7), "Interest|||");
  // One copied cell fills a ten-row selection.
  AppendRows(5);
  Select(1, 2, 1, 2);
  Command(CommandIds::kCopy);
  Select(2, 2, 11, 2);
  Command(CommandIds::kPaste);
  for (int r = 2; r <= 11; ++r) EXPECT_EQ(Amount(r), "-35.50") << r;
  // Without a copy source Paste takes the clipboard's text, and is enabled only with one.
  grid->EndCopyMode();
  ClipboardClear();
  OWL::TCommandEnabler empty(CommandIds::kPaste);
  window->EvCommandEnable(empty);
  EXPECT_FALSE(empty.IsEnabled());
  ClipboardSetText(W("From outside"));
  OWL::TCommandEnabler full(CommandIds::kPaste);
  window->EvCommandEnable(full);
  EXPECT_TRUE(full.IsEnabled());
  Select(0, 1, 0, 1);
  Command(CommandIds::kPaste);
  EXPECT_EQ(Text(0), "From outside");
}

TEST_F(GridClipboardTest, PastingTheCopyBelowTheLastRowAppendsRowsUndoneTogether) {
  Select(0, 1, 2, 2);
  Command(CommandIds::kCopy);
  const size_t steps = Undo().GetUndoCount();
  Select(4, 1, 4, 1);
  Command(CommandIds::kPaste);
  ASSERT_EQ(Rows().GetRowCount(), 7);
  EXPECT_EQ(Text(4) + "|" + Text(5) + "|" + Text(6), "Rent|Sales|");
  EXPECT_EQ(Amount(4) + "|" + Amount(5) + "|" + Amount(6), "1200.00|-35.50|10.25");
  ASSERT_EQ(Undo().GetUndoCount(), steps + 1);
  ASSERT_TRUE(Undo().Undo());
  ASSERT_EQ(Rows().GetRowCount(), 5);
  EXPECT_EQ(Text(4) + "|" + Amount(4), "Interest|4.00");
  // On a protected table no row may be appended.
  Rows().SetProtected(true);
  Select(4, 1, 4, 1);
  Command(CommandIds::kPaste);
  EXPECT_EQ(LastMessage(), StringIds::kMsgBeyondTable);
  EXPECT_EQ(Rows().GetRowCount(), 5);
}

TEST_F(GridClipboardTest, ClipboardTextIsPastedCellByCellThroughTheColumnChecks) {
  const size_t steps = Undo().GetUndoCount();
  // A refused amount keeps its cell and says why; the other cells are written.
  ClipboardSetText(W("Rates\t12.5\n\"Water \"\"A\"\"\nbill\"\tabc\r\n"));
  Select(3, 1, 3, 1);
  Command(CommandIds::kPaste);
  EXPECT_EQ(Text(3) + "|" + Amount(3), "Rates|12.50");
  EXPECT_EQ(Text(4) + "|" + Amount(4), "Water \"A\" bill|4.00");
  ASSERT_EQ(GetMsgMgr()->GetCount(), 1u);
  EXPECT_EQ(LastMessage(), TipoDato::GetTableErrorMessageId(TipoDato::kErrNotNumeric));
  ASSERT_EQ(Undo().GetUndoCount(), steps + 1);
  EXPECT_EQ(grid->GetSelection().GetStart(), Posizione(3, 1));
  EXPECT_EQ(grid->GetSelection().GetEnd(), Posizione(4, 2));
  // One cell more than the columns right of the cursor: nothing written.
  GetMsgMgr()->Clear(true);
  ClipboardSetText(W("x\t1\ty"));
  Select(0, 1, 0, 1);
  Command(CommandIds::kPaste);
  EXPECT_EQ(LastMessage(), StringIds::kMsgBeyondTable);
  EXPECT_EQ(Text(0), "Rent");
  EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
  // A protected row refuses the paste.
  Rows().GetRows().GetAt(1)->protection = Riga::kProtected;
  ClipboardSetText(W("p\nq"));
  Command(CommandIds::kPaste);
  EXPECT_EQ(LastMessage(), StringIds::kMsgProtectedRows);
  EXPECT_EQ(Text(0) + "|" + Text(1), "Rent|Sales");
}

// Under a locale without a thousands separator (the C locale), numbers
// grouped by blanks or apostrophes, which are the decimal mark of no locale,
// go in whole. A "," or "." that is not the locale's decimal mark is refused
// for its mark, as in every locale: "12,5" under the C locale was booked
// 12.50 without a word, so "1,234.56" and "2,500,000" are refused alike, and
// the cells keep their values.
LocaleInfo::Values WithoutThousands(char16_t decimal) {
  LocaleInfo::Values values;
  values.decimal = decimal;
  values.thousands = 0;
  return values;
}

TEST_F(GridClipboardTest, GroupedAmountsArePastedUnderALocaleWithoutThousands) {
  const ScopedLocaleInfo locale(WithoutThousands(u'.'));
  ClipboardSetText(W("1,234.56\n-12 345 678\n1'000\n2,500,000\n1,234.5.6\n12,34.5\n"));
  Select(0, 2, 0, 2);
  Command(CommandIds::kPaste);
  EXPECT_EQ(Amount(0), "1200.00");
  EXPECT_EQ(Amount(1), "-12345678.00");
  EXPECT_EQ(Amount(2), "1000.00");
  EXPECT_EQ(Amount(3), "");
  EXPECT_EQ(Amount(4), "4.00");
  ASSERT_EQ(GetMsgMgr()->GetCount(), 4u);
  EXPECT_EQ(LastMessage(), TipoDato::GetTableErrorMessageId(TipoDato::kErrNumberMark));

  // With "," as decimal point the same forms turn around.
  GetMsgMgr()->Clear(true);
  const ScopedLocaleInfo comma(WithoutThousands(u','));
  ClipboardSetText(W("1.234,56\n1 234 567,8\n"));
  Select(0, 2, 0, 2);
  Command(CommandIds::kPaste);
  EXPECT_EQ(Amount(0), "1200.00");
  EXPECT_EQ(Amount(1), "1234567.80");
  ASSERT_EQ(GetMsgMgr()->GetCount(), 1u);
  EXPECT_EQ(LastMessage(), TipoDato::GetTableErrorMessageId(TipoDato::kErrNumberMark));
}

TEST_F(GridClipboardTest, DeleteCopiesTheSelectionAndEmptiesItsCells) {
  Select(0, 1, 1, 2);
  const size_t steps = Undo().GetUndoCount();
  Command(CommandIds::kDelete);
  EXPECT_EQ(ClipboardGetText().ToStdUtf8(), "Rent\t1200.00\nSales\t-35.50\n");
  EXPECT_EQ(GetCopySource(), nullptr);
  EXPECT_EQ(Text(0) + "|" + Amount(0) + "|" + Text(1) + "|" + Amount(1), "|||");
  EXPECT_EQ(Text(2) + "|" + Amount(2), "|10.25");
  ASSERT_EQ(Undo().GetUndoCount(), steps + 1);
  EXPECT_EQ(Undo().GetUndoName(), PassoUndo::kNameCut);
  ASSERT_TRUE(Undo().Undo());
  EXPECT_EQ(Text(0) + "|" + Amount(0) + "|" + Text(1) + "|" + Amount(1), "Rent|1200.00|Sales|-35.50");
  // Over a protected row nothing is cut.
  Rows().GetRows().GetAt(1)->protection = Riga::kProtected;
  Select(0, 1, 1, 2);
  Command(CommandIds::kCut);
  EXPECT_EQ(LastMessage(), StringIds::kMsgProtectedRows);
  EXPECT_EQ(Text(0), "Rent");
}

TEST_F(GridClipboardTest, OneHundredThousandLinesAreOneUndoStep) {
  std::u16string text;
  for (int i = 0; i < 100000; ++i) text += u"line\t" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) + u"\n";
  ClipboardSetText(CStringW(text.c_str()));
  const size_t steps = Undo().GetUndoCount();
  Select(0, 1, 0, 1);
  Command(CommandIds::kPaste);
  ASSERT_EQ(Rows().GetRowCount(), 100000);
  EXPECT_EQ(Text(99999) + "|" + Amount(99999), "line|9.00");
  EXPECT_EQ(Text(4) + "|" + Amount(4), "line|4.00");
  ASSERT_EQ(Undo().GetUndoCount(), steps + 1);
  ASSERT_TRUE(Undo().Undo());
  ASSERT_EQ(Rows().GetRowCount(), 5);
  EXPECT_EQ(Text(4) + "|" + Amount(4), "Interest|4.00");
}

TEST_F(GridClipboardTest, CopyInOneGridPastesInAnotherUntilTheCopyModeEnds) {
  auto* second = dynamic_cast<QulDataWindow*>(GetShBaseClient()->ShowTable(file, true));
  PumpFor(10);
  ASSERT_NE(second, nullptr);
  auto* other = dynamic_cast<BDTView*>(second->GetView());
  ASSERT_NE(other, nullptr);
  ASSERT_NE(other, grid);
  Select(0, 2, 1, 2);
  Command(CommandIds::kCopy);
  // The other grid pastes the stored values, the copy frame stays in the first.
  other->MoveCursorTo(3, 2);
  second->EvCommand(CommandIds::kPaste, nullptr, 0);
  EXPECT_EQ(Amount(3) + "|" + Amount(4), "1200.00|-35.50");
  EXPECT_EQ(GetCopySource(), static_cast<SorgenteCopy*>(&grid->GetCopyZone()));
  // The first grid's window closes: its copy mode ends, Paste takes the clipboard's text.
  static_cast<OWL::TMDIChild*>(window->GetParentO())->EvSysCommand(OWL::SC_CLOSE);
  PumpFor(10);
  EXPECT_EQ(GetCopySource(), nullptr);
  ClipboardSetText(W("7"));
  other->MoveCursorTo(0, 2);
  second->EvCommand(CommandIds::kPaste, nullptr, 0);
  EXPECT_EQ(Amount(0), "7.00");
}

// A copied Date cell carries its stored "20260103": pasted onto an Amount it
// was taken as 20260103.00, where the same cell's text from the clipboard
// ("03.01.2026") is refused. Pasted inside the program a value of another
// type is read from its shown text as the clipboard's is: refused with the
// column's message, the amount kept; a number onto an amount still pastes.
TEST_F(GridClipboardTest, ACopiedDateIsNoAmount) {
  constexpr int kColDate = 1003;
  ColonnaList view;
  ASSERT_TRUE(Rows().GetViews().GetView(1, view));
  view.AddColumn(Colonna(CStringW(u"Date"), kColDate, TipoDato(TipoDato::kDate), 80));
  Rows().GetViews().SetView(view);
  grid->SetView(1);
  grid->Layout();
  ASSERT_EQ(grid->GetGridColumns().GetColumnAt(3)->GetColumnId(), kColDate);
  Rows().GetRows().GetAt(0)->SetField(kColDate, W("20260103"));
  Select(0, 3, 0, 3);
  Command(CommandIds::kCopy);
  Select(1, 2, 1, 2);
  Command(CommandIds::kPaste);
  EXPECT_EQ(Amount(1), "-35.50");
  EXPECT_EQ(LastMessage(), TipoDato::GetTableErrorMessageId(TipoDato::kErrNotNumeric));
  const TipoMessaggio* message = GetMsgMgr()->GetMessage(0);
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->GetItem().ToStdUtf8().find("2026") != std::string::npos, true);
  // The same cell's text from the clipboard gives the same answer.
  grid->EndCopyMode();
  ClipboardSetText(message->GetItem());
  GetMsgMgr()->Clear(true);
  Select(1, 2, 1, 2);
  Command(CommandIds::kPaste);
  EXPECT_EQ(Amount(1), "-35.50");
  EXPECT_EQ(LastMessage(), TipoDato::GetTableErrorMessageId(TipoDato::kErrNotNumeric));
  // An amount copied onto an amount is the same value.
  Select(0, 2, 0, 2);
  Command(CommandIds::kCopy);
  Select(1, 2, 1, 2);
  Command(CommandIds::kPaste);
  EXPECT_EQ(Amount(1), "1200.00");
}

}  // namespace

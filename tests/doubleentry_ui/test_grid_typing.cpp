// Typing into a new double-entry book with VAT as a newcomer does, with the
// real grid and the text input bar, keys sent to the focused widget: dates
// in a locale that writes them with dots, amounts, and a chart of accounts
// typed before its groups. What the cells hold, what the messages say and
// how many modal message boxes the typing raised are checked.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include "../document/test_save_support.h"
#include "../shell_ui/test_drawn_numbers.h"
#include "../shell_ui/test_main_window_support.h"
#include "accounting/AccountingIds.h"
#include "accounting/cashbook/ContCassa.h"
#include "accounting/ui/AccountingUi.h"
#include "document/BDTabDati.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "doubleentry/ui/DoubleEntryUi.h"
#include "foundation/LocaleInfo.h"
#include "grid/Cursore.h"
#include "grid/ui/BDTView.h"
#include "grid/ui/GridUi.h"
#include "grid/ui/QulDataWindow.h"
#include "grid/ui/QulWinMgr.h"
#include "platform/owl/TDC.h"
#include "shell/ui/StyleFontCache.h"
#include "document/ColonnaList.h"
#include "platform/owl/TFont.h"
#include "shell/MsgMgr.h"
#include "shell/ui/InfoWindow.h"
#include "shell/ui/ShBaseFrame.h"
#include "grid/ui/WindowTestoEditCtrl.h"
#include "grid/ui/WindowTestoIns.h"
#include "../common/TestText.h"
#include "../grid_ui/test_grid_user_support.h"
#include "test_table_window_support.h"

namespace {

using gridtest::Key;
using testtext::Text;

// Stands for the modal "Message" box: counts the boxes the messages would
// raise and what they said, and answers as a box the user closed with OK.
class CountingMessageBox : public IMsgDialog {
 public:
  int ShowMessage(const TipoMessaggio&, const CStringW& fullText, bool&) override {
    shown.push_back(Text(fullText));
    return 1;
  }
  std::vector<std::string> shown;
};

LocaleInfo::Values DotDates() {
  LocaleInfo::Values values;
  values.shortDate = u"dd.MM.yyyy";
  return values;
}

class GridTypingTest : public ::testing::Test, protected gridtest::GridInWindow {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(m_parts.Install(nullptr));
    path = home.Root() + "/books.ac2";
    {
      TipoCartella type;
      DatiNuovaCartella params(CashBook()         ? type.SetFileTypeCashBookVat()
                               : ForeignCurrencies() ? type.SetFileTypeDoubleEntryMultiCurrencyVat()
                                                     : type.SetFileTypeDoubleEntryVat());
      params.language = 0;
      params.decimals = 2;
      std::unique_ptr<QulCartella> document = CreateDocumentForType(params);
      ASSERT_NE(document, nullptr);
      ASSERT_TRUE(document->InitNewFile());
      auto* kind = dynamic_cast<ContBase*>(document->GetAction());
      ASSERT_NE(kind, nullptr);
      kind->GetBaseData().DataInizio = CStringW(u"20260101");
      BeforeFirstSave(*document);
      ASSERT_TRUE(document->SaveAs(CStringW::FromStdUtf8(path), true, false));
    }
    app = std::make_unique<TestApp>(std::vector<std::string>{"quillo", path});
    ASSERT_TRUE(app->StartAndRunTimer());
    file = GetListaCartelle()->GetDocumentAt(0);
    base = dynamic_cast<ContBase*>(file->GetAction());
    ASSERT_NE(base, nullptr);
    kind = dynamic_cast<ContDoppia*>(file->GetAction());
    ASSERT_EQ(kind == nullptr, CashBook());
    ASSERT_EQ(GetWindowManager().GetWindowCount(), 1);
    window = GetWindowManager().GetWindows()[0];
    window->GetParentO()->MoveWindow(0, 0, 1000, 500);
    m_previousDialog = GetMsgMgr()->GetDialog();
    GetMsgMgr()->SetDialog(&boxes);
    GetMsgMgr()->showDialog = true;
  }
  void TearDown() override {
    GetMsgMgr()->SetDialog(m_previousDialog);
    app.reset();
    m_parts.Remove();
  }
  // A cash book with VAT instead of a double-entry book with VAT.
  virtual bool CashBook() const { return false; }
  // A double-entry book with VAT and foreign currencies instead.
  virtual bool ForeignCurrencies() const { return false; }
  // What is done to the new book before it is saved and opened.
  virtual void BeforeFirstSave(QulCartella&) {}

  // Types a text into a cell, key by key, and ends it with Enter: each key
  // is a new action of the user.
  void TypeInto(int row, int columnId, const std::string& text) {
    while (table->GetRowCount() <= row) table->AppendEmptyRow();
    const int column = grid->GetGridColumns().FindColumnIndex(columnId);
    ASSERT_GE(column, 0) << columnId;
    grid->MoveCursorTo(row, column);
    TypeAtCursor(text);
  }
  // Every message in the messages window, the oldest first.
  std::vector<std::string> Said() {
    std::vector<std::string> said;
    for (size_t i = GetMsgMgr()->GetCount(); i-- > 0;) {
      TipoMessaggio copy = *GetMsgMgr()->GetMessage(i);
      said.push_back(Text(copy.FormatText(false)));
    }
    return said;
  }
  // An emptied table of accounts or categories with a member of group 10,
  // group 10 in group 20 and group 20 without a Gr yet, typed; the messages
  // and the boxes so far forgotten.
  void TypeGroupChain(int tableId, const char* member) {
    ShowTable(tableId);
    table->GetRows().RemoveAll();
    table->AppendEmptyRow();
    using namespace acc::account;
    TypeInto(0, kAccount, member);
    TypeInto(0, kGr, "10");
    TypeInto(1, kGroup, "10");
    TypeInto(1, kGr, "20");
    TypeInto(2, kGroup, "20");
    GetMsgMgr()->Clear(true);
    boxes.shown.clear();
  }

  ScopedTempHome home;
  std::string path;
  std::unique_ptr<TestApp> app;
  ContBase* base = nullptr;
  ContDoppia* kind = nullptr;
  CountingMessageBox boxes;

 private:
  TableWindowParts m_parts;
  IMsgDialog* m_previousDialog = nullptr;
};

// The same with a cash book with VAT.
class CashBookTypingTest : public GridTypingTest {
 protected:
  bool CashBook() const override { return true; }
};

// A book with foreign currencies as an older version saved it: the
// Multiplier column of its exchange rates with the minimum 0, from before
// the column took the other direction's negative multipliers.
class OlderRatesTypingTest : public GridTypingTest {
 protected:
  bool ForeignCurrencies() const override { return true; }
  void BeforeFirstSave(QulCartella& document) override {
    BDTabDati* rates = document.GetTable(acc::table::kExchangeRates);
    ASSERT_NE(rates, nullptr);
    rates->GetViews().SetColumnAttribute(acc::rate::kMultiplier, Colonna::kAttrMinValue, CStringW(u"0"));
    ASSERT_EQ(Text(rates->GetColumns().FindColumn(acc::rate::kMultiplier)->GetTipoDato().GetMinValue()), "0");
  }
};

}  // namespace

// A date is taken as written or refused with the text the user typed; the
// completion of a separator key gives the locale's separator and stops once
// the text is no date.
TEST_F(GridTypingTest, DatesAreReadAsWrittenOrRefusedAsTyped) {
  ScopedLocaleInfo locale(DotDates());
  ShowTable(acc::table::kTransactions);
  using acc::trans::kDate;

  TypeInto(0, kDate, "5.1.2026");
  EXPECT_EQ(Cell(0, kDate), "20260105");

  const struct {
    const char* typed;
    const char* message;
  } refused[] = {
      {"5.1.2026abc", "[Transactions : Row 1, Column Date] \"5.1.2026abc\" Invalid date "},
      {"31.13.2026", "[Transactions : Row 1, Column Date] \"31.13.2026\" Invalid date "},
      {"5.1.2026.7", "[Transactions : Row 1, Column Date] \"5.1.2026.7\" Invalid date "},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.typed);
    TypeInto(0, kDate, c.typed);
    EXPECT_EQ(Cell(0, kDate), "20260105");
    EXPECT_EQ(Newest(), c.message);
  }

  // "/" at the start takes the day of the reference date (the row above)
  // and puts the locale's "." after it; "/" after a separator takes the
  // month, and then the year, which ends without a separator.
  TypeInto(1, kDate, "//.");
  EXPECT_EQ(Cell(1, kDate), "20260105");
  TypeInto(1, kDate, "7/./");
  EXPECT_EQ(Cell(1, kDate), "20260107");
  // A file name typed into the wrong cell stays a file name: once the text
  // holds a letter nothing more is filled in, and it is refused quoting the
  // keys as typed (the day the first "/" filled in is not quoted).
  TypeInto(2, kDate, "/home/anna/books.ac2");
  EXPECT_EQ(Cell(2, kDate), "");
  EXPECT_EQ(Newest(), "[Transactions : Row 3, Column Date] \"/home/anna/books.ac2\" Invalid date ");
}

// An amount is taken as written or refused quoting what was typed; the
// shortcuts "b", "c" and "m" stand for zeros only after the figures.
TEST_F(GridTypingTest, AmountsAreRefusedAsTyped) {
  ShowTable(acc::table::kTransactions);
  const int amount = dbl::trans::kAmount;
  TypeInto(0, amount, "abc");
  EXPECT_EQ(Cell(0, amount), "");
  EXPECT_EQ(Newest(), "[Transactions : Row 1, Column Amount] \"abc\" Must be a numeric value");
  TypeInto(0, amount, "12x");
  EXPECT_EQ(Cell(0, amount), "");
  EXPECT_EQ(Newest(), "[Transactions : Row 1, Column Amount] \"12x\" Must be a numeric value");
  // The zeros an "m" stands for are not quoted in its place.
  TypeInto(0, amount, "5mx");
  EXPECT_EQ(Cell(0, amount), "");
  EXPECT_EQ(Newest(), "[Transactions : Row 1, Column Amount] \"5mx\" Must be a numeric value");
  TypeInto(0, amount, "5m");
  EXPECT_EQ(Cell(0, amount), "5000.00");
  TypeInto(0, amount, "2c");
  EXPECT_EQ(Cell(0, amount), "200.00");
}

// An amount with more decimals than the book's amounts hold was rounded
// without a word ("12.345" stored as 12.35, "1234,567" as 1234.57 under a
// comma locale). It is refused quoting what was typed, and the cell keeps
// its value; the decimals are counted as written, as the import counts
// them. A number with a second decimal mark is refused whole rather than
// cut at it.
TEST_F(GridTypingTest, AmountsWithMoreDecimalsThanTheBookAreRefusedNotRounded) {
  const int amount = dbl::trans::kAmount;
  struct Case {
    char16_t thousands;
    char16_t decimal;
    const char* typed;
    const char* message;
  } cases[] = {
      {u',', u'.', "12.345", "\"12.345\" More decimals than the column holds: the value would be rounded, it was not taken"},
      {u'.', u',', "1234,567", "\"1234,567\" More decimals than the column holds: the value would be rounded, it was not taken"},
      {u'.', u',', "1.234,567", "\"1.234,567\" More decimals than the column holds: the value would be rounded, it was not taken"},
      // A second decimal mark is a mark the number cannot hold.
      {u',', u'.', "1.2.3", "\"1.2.3\" Not read as a number: the decimal mark is \".\", and another mark may only part the digits before it in groups of three"},
      {u',', u'.', ".5.", "\".5.\" Not read as a number: the decimal mark is \".\", and another mark may only part the digits before it in groups of three"},
      {u',', u'.', "12.340", "\"12.340\" More decimals than the column holds: the value would be rounded, it was not taken"},
  };
  ShowTable(acc::table::kTransactions);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    LocaleInfo::Values separators;
    separators.thousands = c.thousands;
    separators.decimal = c.decimal;
    const ScopedLocaleInfo locale(separators);
    TypeInto(0, amount, c.decimal == u'.' ? "10.50" : "10,50");
    ASSERT_EQ(Cell(0, amount), "10.50");
    TypeInto(0, amount, c.typed);
    EXPECT_EQ(Cell(0, amount), "10.50");
    EXPECT_EQ(Newest(), std::string("[Transactions : Row 1, Column Amount] ") + c.message);
  }
  LocaleInfo::Values separators;
  separators.thousands = u',';
  separators.decimal = u'.';
  const ScopedLocaleInfo locale(separators);
  TypeInto(0, amount, "12.34");
  EXPECT_EQ(Cell(0, amount), "12.34");
}

// A newcomer types the accounts first and their groups after them: a Gr
// that names a group not typed yet marks its row and is said once for the
// row in the messages, without a modal box at each committed cell; once the
// groups are there, the rows are clean.
TEST_F(GridTypingTest, AChartTypedBeforeItsGroupsRaisesNoBoxPerCell) {
  ShowTable(acc::table::kAccounts);
  table->GetRows().RemoveAll();
  table->AppendEmptyRow();
  GetMsgMgr()->Clear(true);
  using namespace acc::account;
  const struct {
    const char* code;
    const char* description;
    const char* bClass;
    const char* gr;
    const char* opening;
  } accounts[] = {
      {"1000", "Cash", "1", "10", "100"},     {"1010", "Bank", "1", "10", "2000"},
      {"1100", "Customers", "1", "11", ""},   {"1170", "VAT recoverable", "1", "11", ""},
      {"2000", "Suppliers", "2", "20", ""},   {"2200", "VAT due", "2", "20", ""},
      {"2800", "Equity", "2", "28", "2100"},  {"3000", "Sales", "4", "30", ""},
      {"3100", "Other income", "4", "30", ""}, {"4000", "Purchases", "3", "40", ""},
      {"4100", "Rent", "3", "40", ""},
  };
  int row = 0;
  for (const auto& a : accounts) {
    TypeInto(row, kAccount, a.code);
    TypeInto(row, kDescription, a.description);
    TypeInto(row, dbl::account::kBClass, a.bClass);
    TypeInto(row, kGr, a.gr);
    if (*a.opening != 0) TypeInto(row, kOpening, a.opening);
    ++row;
  }
  EXPECT_EQ(boxes.shown, std::vector<std::string>());
  // Each account row is marked, and named once with its group.
  const std::vector<std::string> said = Said();
  std::vector<std::string> expected;
  for (int i = 0; i < row; ++i) {
    EXPECT_EQ(table->GetRows().GetAt(i)->messageLevel, Riga::kLevelError) << i;
    expected.push_back("[Accounts : Row " + std::to_string(i + 1) + ", Column Gr] \"" + accounts[i].gr +
                       "\" Group not found");
  }
  EXPECT_EQ(said, expected);

  // The groups, typed after the accounts: the accounts' rows are clean again.
  for (const char* group : {"10", "11", "20", "28", "30", "40"}) {
    TypeInto(row, kGroup, group);
    TypeInto(row, kDescription, std::string("Group ") + group);
    ++row;
  }
  for (int i = 0; i < 11; ++i) EXPECT_NE(table->GetRows().GetAt(i)->messageLevel, Riga::kLevelError) << i;
  EXPECT_EQ(boxes.shown, std::vector<std::string>());
}

// Every row error typed follows one rule: the row is marked and the error
// said once in the messages window, without a modal box (a group and an
// account on one row, an opening balance without account), however many
// further cells of the row are typed.
TEST_F(GridTypingTest, AccountRowErrorsTypedMarkTheRowAndAreSaidOnceWithoutABox) {
  ShowTable(acc::table::kAccounts);
  table->GetRows().RemoveAll();
  table->AppendEmptyRow();
  GetMsgMgr()->Clear(true);
  boxes.shown.clear();
  using namespace acc::account;
  TypeInto(0, kAccount, "1000");
  TypeInto(0, kDescription, "Cash");
  TypeInto(1, kGroup, "10");
  TypeInto(1, kAccount, "1020");
  TypeInto(1, kDescription, "Group and account");
  TypeInto(2, kDescription, "Opening only");
  TypeInto(2, kOpening, "100");
  TypeInto(2, kDescription, "Opening, no account");
  EXPECT_EQ(boxes.shown, std::vector<std::string>());
  const std::vector<std::string> said = Said();
  EXPECT_EQ(said, (std::vector<std::string>{
                      "[Accounts : Row 2] \"1020\" If there's a group there cannot be an account",
                      "[Accounts : Row 3] There is an opening balance but no account",
                  }));
  for (int row : {1, 2}) EXPECT_EQ(table->GetRows().GetAt(row)->messageLevel, Riga::kLevelError) << row;
}

// A new book's Totals descriptions are shown whole in the grid (bold, as
// the rows are): the Description column is as wide as the longest of them.
TEST_F(GridTypingTest, ANewBooksTotalsDescriptionsAreShownWhole) {
  ShowTable(kind->GetTotals()->GetId());
  ColonnaList view;
  ASSERT_TRUE(table->GetViews().GetView(grid->GetCurrentViewId(), view));
  const Colonna* description = view.FindColumn(dbl::totals::kDescription);
  ASSERT_NE(description, nullptr);
  const int columnPixels = static_cast<int>(description->GetWidth() * grid->GetWidthScale());
  OWL::TScreenDC dc;
  int widest = 0;
  std::string widestText;
  for (int32_t i = 0; i < table->GetRowCount(); ++i) {
    const Riga* row = table->GetRows().GetAt(i);
    StyleFont* font = GetStyleFont(row->textStyle);
    ASSERT_NE(font, nullptr);
    dc.SelectObject(*font->GetFont());
    const int width = dc.GetTextExtent(row->GetField(dbl::totals::kDescription)).cx;
    if (width > widest) {
      widest = width;
      widestText = Text(row->GetField(dbl::totals::kDescription));
    }
  }
  EXPECT_EQ(widestText, "Loss(+)  Profit(-) from Profit & Loss Statement");
  // The cell keeps a few pixels of margin on each side.
  EXPECT_LE(widest + 8, columnPixels) << widestText;
}

// A transaction typed cell by cell into a book without a chart yet: each
// error of the row is said once, when it first shows, and not again at each
// further cell the user commits; a change that changes the error says it
// anew.
TEST_F(GridTypingTest, ATransactionRowSaysEachErrorOnceForTheRow) {
  ScopedLocaleInfo locale(DotDates());
  ShowTable(acc::table::kTransactions);
  GetMsgMgr()->Clear(true);
  boxes.shown.clear();
  using namespace acc::trans;
  TypeInto(0, kDate, "5.1.2026");
  TypeInto(0, kDoc, "7");
  TypeInto(0, dbl::trans::kAccountDebit, "4100");
  TypeInto(0, dbl::trans::kAccountCredit, "1000");
  TypeInto(0, kDescription, "Rent");
  TypeInto(0, dbl::trans::kAmount, "100");
  // The debit account mended to another one the chart lacks: said for it.
  TypeInto(0, dbl::trans::kAccountDebit, "4200");
  TypeInto(0, kDoc, "8");
  // The next row has errors of its own.
  TypeInto(1, kDate, "6.1.2026");
  TypeInto(1, dbl::trans::kAccountDebit, "4100");
  TypeInto(1, dbl::trans::kAmount, "5");
  const std::vector<std::string> said = Said();
  // Once a row in error names an amount, the money it leaves unbooked is said
  // once beside the row's own errors.
  EXPECT_EQ(said, (std::vector<std::string>{
                      "[Transactions : Row 1] \"4100\" Debit account not found",
                      "[Transactions : Row 1] \"1000\" Credit account not found",
                      "[Transactions : Row 1] Row 1 is in error and posts nothing: its amount 100.00 is not booked",
                      "[Transactions : Row 1] \"4200\" Debit account not found",
                      "[Transactions : Row 2] \"4100\" Debit account not found",
                      "[Transactions : Row 2] Row 2 is in error and posts nothing: its amount 5.00 is not booked"}));
  // Typed row errors mark the row and are listed, never a modal box.
  EXPECT_EQ(boxes.shown, std::vector<std::string>());
  EXPECT_EQ(table->GetRows().GetAt(0)->messageLevel, Riga::kLevelError);
  EXPECT_EQ(table->GetRows().GetAt(1)->messageLevel, Riga::kLevelError);
  EXPECT_EQ(Cell(0, dbl::trans::kAccountDebit), "4200");
  EXPECT_EQ(Cell(0, dbl::trans::kAmount), "100.00");
}

// A word typed into a Date cell, in the default locale and in one that
// writes dates with dots: refused quoting the word as typed (no separator or
// digits filled in between its letters), the cell as it was. A text that
// starts with a separator key is quoted as the keys were typed too: the day,
// month or year the separator key filled in from the reference date is not
// put in front of it.
TEST_F(GridTypingTest, AWordTypedIntoADateIsRefusedAsTyped) {
  ShowTable(acc::table::kTransactions);
  using acc::trans::kDate;
  while (table->GetRowCount() <= 1) table->AppendEmptyRow();
  for (const bool dots : {false, true}) {
    SCOPED_TRACE(dots);
    std::unique_ptr<ScopedLocaleInfo> locale;
    if (dots) locale = std::make_unique<ScopedLocaleInfo>(DotDates());
    TypeInto(0, kDate, dots ? "5.1.2026" : "");
    const std::string before[] = {Cell(0, kDate), Cell(1, kDate)};
    const struct {
      int row;
      const char* typed;
    } cases[] = {{0, "hello"}, {0, "h"},   {0, "12hello"},   {1, "/x"},  {1, "/5x"},
                 {1, "//x"},   {1, "/5/x"}, {1, "/05/2026x"}, {1, "x/"}, {1, "/home/anna/books.ac2"}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.typed);
      TypeInto(c.row, kDate, c.typed);
      EXPECT_EQ(Cell(c.row, kDate), before[c.row]);
      EXPECT_EQ(Newest(), "[Transactions : Row " + std::to_string(c.row + 1) + ", Column Date] \"" + c.typed +
                              "\" Invalid date ");
    }
  }
}

// A refused text stays in the edit: committed again unchanged it is quoted
// as typed again; mended, it is taken with what the separator filled in.
TEST_F(GridTypingTest, ARefusedDateMendedInTheEditKeepsWhatWasTyped) {
  ShowTable(acc::table::kTransactions);
  using acc::trans::kDate;
  TypeInto(0, kDate, "01/05/26");
  ASSERT_EQ(Cell(0, kDate), "20260105");
  while (table->GetRowCount() <= 1) table->AppendEmptyRow();
  grid->MoveCursorTo(1, grid->GetGridColumns().FindColumnIndex(kDate));
  GetMsgMgr()->Clear(true);
  for (char c : std::string("/x")) {
    GetMsgMgr()->BeginUserAction();
    Key(0, QString(QChar(c)));
  }
  for (int i = 0; i < 2; ++i) {
    GetMsgMgr()->BeginUserAction();
    Key(Qt::Key_Return);
    PumpFor(5);
    EXPECT_TRUE(grid->GetCursor().IsEditing()) << i;
    EXPECT_EQ(Newest(), "[Transactions : Row 2, Column Date] \"/x\" Invalid date ") << i;
  }
  EXPECT_EQ(GetMsgMgr()->GetCount(), 2u);
  // A key typed before what the "/" filled in: both quoted as typed.
  GetMsgMgr()->BeginUserAction();
  Key(Qt::Key_Home);
  GetMsgMgr()->BeginUserAction();
  Key(0, QString(QChar('1')));
  GetMsgMgr()->BeginUserAction();
  Key(Qt::Key_Return);
  PumpFor(5);
  EXPECT_EQ(Newest(), "[Transactions : Row 2, Column Date] \"1/x\" Invalid date ");
  GetMsgMgr()->BeginUserAction();
  Key(Qt::Key_Home);
  GetMsgMgr()->BeginUserAction();
  Key(Qt::Key_Delete);
  GetMsgMgr()->BeginUserAction();
  Key(Qt::Key_End);
  // The "x" taken back and a day typed: the month the "/" filled in stays.
  GetMsgMgr()->BeginUserAction();
  Key(Qt::Key_Backspace);
  for (char c : std::string("9x")) {
    GetMsgMgr()->BeginUserAction();
    Key(0, QString(QChar(c)));
  }
  GetMsgMgr()->BeginUserAction();
  Key(Qt::Key_Return);
  PumpFor(5);
  EXPECT_EQ(Newest(), "[Transactions : Row 2, Column Date] \"/9x\" Invalid date ");
  GetMsgMgr()->BeginUserAction();
  Key(Qt::Key_Backspace);
  GetMsgMgr()->BeginUserAction();
  Key(Qt::Key_Return);
  PumpFor(5);
  EXPECT_FALSE(grid->GetCursor().IsEditing());
  EXPECT_EQ(Cell(1, kDate), "20260109");
  EXPECT_EQ(GetMsgMgr()->GetCount(), 4u);
}

// What comes up in a box while typing, as the guide's typing page says: a
// value the column refuses (a date that cannot be read, a letter in an
// amount), quoting what was typed; a row in error (an account the chart
// lacks, no date) is said in the messages window only, and typing goes on.
TEST_F(GridTypingTest, ARefusedValueComesUpInABoxARowInErrorDoesNot) {
  ShowTable(acc::table::kTransactions);
  GetMsgMgr()->Clear(true);
  boxes.shown.clear();
  TypeInto(0, acc::trans::kDate, "x");
  TypeInto(0, dbl::trans::kAmount, "5x");
  TypeInto(0, dbl::trans::kAccountDebit, "9999");
  EXPECT_EQ(boxes.shown, (std::vector<std::string>{"[Transactions : Row 1, Column Date] \"x\"\r\nInvalid date ",
                                                   "[Transactions : Row 1, Column Amount] \"5x\"\r\n"
                                                   "Must be a numeric value"}));
  EXPECT_EQ(Said(), (std::vector<std::string>{"[Transactions : Row 1, Column Date] \"x\" Invalid date ",
                                              "[Transactions : Row 1, Column Amount] \"5x\" Must be a numeric value",
                                              "[Transactions : Row 1] Transaction ignored: no entry date",
                                              "[Transactions : Row 1] \"9999\" Debit account not found"}));
}

// A refusal of the table's own checks (the column's minimum) quotes the
// keys as typed too, not the value the checks made of them (a grouped
// number by blanks, which group digits in every locale).
TEST_F(GridTypingTest, ATableCheckRefusalQuotesTheKeysTyped) {
  ShowTable(acc::table::kTransactions);
  const int amount = dbl::trans::kAmount;
  for (const char* typed : {"-5", "-5.5", "-1 000.5"}) {
    SCOPED_TRACE(typed);
    TypeInto(0, amount, typed);
    EXPECT_EQ(Cell(0, amount), "");
    EXPECT_EQ(Newest(), std::string("[Transactions : Row 1, Column Amount] \"") + typed +
                            "\" Lower value has reached minimum allowed");
  }
}

// A loop of groups typed into the chart (a group that adds into a group that
// adds into it) leaves the totals uncalculated: said once in the messages
// window while the loop stays, however many further cells are typed, and
// never in a modal box; mended and typed again, it is said again.
TEST_F(GridTypingTest, ALoopOfGroupsTypedIsSaidOnceWithoutABox) {
  TypeGroupChain(acc::table::kAccounts, "1000");
  using namespace acc::account;
  const std::string loop = "[Accounts] \"20\" Infinite loop: impossible to calculate totals";
  auto loops = [&] {
    const std::vector<std::string> said = Said();
    return std::count(said.begin(), said.end(), loop);
  };
  // The loop closed, then three more cells typed.
  TypeInto(2, kGr, "10");
  TypeInto(0, kDescription, "Cash");
  TypeInto(0, kOpening, "100");
  TypeInto(2, kGr, "10");
  EXPECT_EQ(boxes.shown, std::vector<std::string>());
  EXPECT_EQ(loops(), 1);
  // Mended, the totals are calculated again; the loop typed anew is said anew.
  TypeInto(2, kGr, "30");
  EXPECT_EQ(Cell(1, kBalance), "100.00");
  TypeInto(2, kGr, "10");
  TypeInto(1, kDescription, "Assets");
  EXPECT_EQ(boxes.shown, std::vector<std::string>());
  EXPECT_EQ(loops(), 2);
  // A recalculation the user asks for (F9) says it as before, in the box.
  kind->Recalculate();
  EXPECT_EQ(loops(), 3);
  EXPECT_EQ(boxes.shown, std::vector<std::string>{"[Accounts] \"20\"\r\nInfinite loop: impossible to calculate totals"});
}

// The same in a cash book's Categories: a loop of groups typed is said once,
// without a box, at each further cell typed.
TEST_F(CashBookTypingTest, ALoopOfCategoryGroupsTypedIsSaidOnceWithoutABox) {
  TypeGroupChain(acc::table::kCategories, "3000");
  using namespace acc::account;
  TypeInto(2, kGr, "10");
  TypeInto(0, kDescription, "Sales");
  TypeInto(1, kDescription, "Income");
  TypeInto(2, kDescription, "Result");
  EXPECT_EQ(boxes.shown, std::vector<std::string>());
  const std::vector<std::string> said = Said();
  EXPECT_EQ(said, std::vector<std::string>{"[Categories] \"20\" Infinite loop: impossible to calculate totals"});
}

namespace {

bool AllMarks(const CStringW& text) {
  if (text.IsEmpty()) return false;
  for (uint32_t n = 0; n < text.GetLength(); ++n) {
    if (text.GetAt(n) != u'#') return false;
  }
  return true;
}

}  // namespace

// Balances of a billion and more are ordinary in some currencies. The
// information pane under the grid drew an amount too wide for its cell
// right-aligned and clipped: 10,000,002,739.92 came out as "0000002739.92"
// and -10,000,034,660.20 without its minus. Each amount it draws is whole
// and fits its cell, or is marked "#" as the grid marks it; the text input
// bar shows the current cell's amount with every digit and its sign.
TEST_F(GridTypingTest, ThePaneUnderTheGridDrawsEveryAmountWholeOrMarked) {
  LocaleInfo::Values values = DotDates();
  values.thousands = u',';
  values.decimal = u'.';
  const ScopedLocaleInfo locale(values);
  ShowTable(acc::table::kAccounts);
  table->GetRows().RemoveAll();
  table->AppendEmptyRow();
  TypeInto(0, acc::account::kAccount, "1020");
  TypeInto(0, dbl::account::kBClass, "1");
  TypeInto(1, acc::account::kAccount, "2800");
  TypeInto(1, dbl::account::kBClass, "2");
  ShowTable(acc::table::kTransactions);
  table->GetRows().RemoveAll();
  table->AppendEmptyRow();
  using namespace dbl::trans;
  const char* amounts[] = {"1000000000.00", "9999999999.00", "123456789012.34", "999999999999999.99"};
  InfoWindow* pane = GetShBaseFrame()->GetInfoWindow();
  ASSERT_NE(pane, nullptr);
  int marked = 0;
  for (int row = 0; row < 4; ++row) {
    SCOPED_TRACE(amounts[row]);
    TypeInto(row, kDate, "15.01.2026");
    TypeInto(row, kAccountDebit, "1020");
    TypeInto(row, kAccountCredit, "2800");
    TypeInto(row, kAmount, amounts[row]);
    ASSERT_EQ(Cell(row, kAmount), amounts[row]);
    grid->MoveCursorTo(row, grid->GetGridColumns().FindColumnIndex(kAmount));
    PumpFor(5);
    // The input bar holds the amount with all its digits.
    auto* bar = dynamic_cast<WindowTestoIns*>(GetShBaseFrame()->GetTextInputBar());
    ASSERT_NE(bar, nullptr);
    CStringW barText = bar->GetEditCtrl().GetText();
    barText.ReplaceAll(CStringW(u","), CStringW());
    EXPECT_EQ(Text(barText), amounts[row]);
    // Both postings' lines: the amount and the balance of 1020 and of 2800
    // (a credit balance, negative).
    OWL::TTextCheckDC dc(4000, 400, 96, 96);
    const std::vector<InfoPaneItem> items = pane->LayoutCells(dc);
    std::vector<InfoPaneItem> numbers;
    for (const InfoPaneItem& item : items) {
      if (item.rightAligned && !item.text.IsEmpty()) numbers.push_back(item);
    }
    ASSERT_EQ(numbers.size(), 4u);
    EXPECT_TRUE(numbers[3].text.Contains(u"-")) << Text(numbers[3].text);
    pane->PaintCells(dc);
    const std::vector<OWL::TTextCheckDC::DrawnText> drawn = dc.GetDrawnTexts();
    size_t next = 0;
    for (const InfoPaneItem& item : numbers) {
      // The drawn texts in the order the cells were painted; the number's
      // is the next one that is either the number or marks.
      while (next < drawn.size() && !(drawn[next].text == item.text) && !AllMarks(drawn[next].text)) ++next;
      ASSERT_LT(next, drawn.size()) << Text(item.text) << " is not drawn";
      const OWL::TTextCheckDC::DrawnText& shown = drawn[next++];
      // Drawn within its cell (the pane is not scrolled).
      EXPECT_GE(shown.edges.front(), item.left - 0.5) << Text(shown.text) << " is cut by its cell";
      EXPECT_LE(shown.edges.back(), item.right + 0.5) << Text(shown.text) << " is cut by its cell";
      if (AllMarks(shown.text) || item.right - item.left > 16 * pane->GetCharWidth()) ++marked;
    }
  }
  // The widest balances do not fit the pane's cells of 16 characters: they
  // are marked, or drawn whole in a column widened for them.
  EXPECT_GT(marked, 0);
}

// A balance of a trillion and more is ordinary in IDR, VND or KRW books, and
// does not fit the pane's amount columns of 16 characters. Where the pane
// has the room its amount columns are as wide as their widest amount needs,
// and the amounts are drawn whole; ordinary amounts keep their places; a
// pane too narrow for the wider columns draws the marks.
TEST_F(GridTypingTest, ThePaneUnderTheGridDrawsATrillionWholeWhereItHasTheRoom) {
  LocaleInfo::Values values = DotDates();
  values.thousands = u',';
  values.decimal = u'.';
  const ScopedLocaleInfo locale(values);
  ShowTable(acc::table::kAccounts);
  table->GetRows().RemoveAll();
  table->AppendEmptyRow();
  const struct {
    const char* code;
    const char* bClass;
  } accounts[] = {{"1020", "1"}, {"2800", "2"}, {"1000", "1"}, {"2000", "2"}};
  for (int row = 0; row < 4; ++row) {
    TypeInto(row, acc::account::kAccount, accounts[row].code);
    TypeInto(row, dbl::account::kBClass, accounts[row].bClass);
  }
  ShowTable(acc::table::kTransactions);
  table->GetRows().RemoveAll();
  table->AppendEmptyRow();
  using namespace dbl::trans;
  const char* const amounts[] = {"1234567890123.45", "250.00"};
  for (int row = 0; row < 2; ++row) {
    TypeInto(row, kDate, "15.01.2026");
    TypeInto(row, kAccountDebit, accounts[2 * row].code);
    TypeInto(row, kAccountCredit, accounts[2 * row + 1].code);
    TypeInto(row, kAmount, amounts[row]);
    ASSERT_EQ(Cell(row, kAmount), amounts[row]);
  }
  ShBaseFrame* frame = GetShBaseFrame();
  InfoWindow* pane = frame->GetInfoWindow();
  ASSERT_NE(pane, nullptr);
  auto* paneWidget = static_cast<QWidget*>(pane->GetHandle());
  const int charWidth = pane->GetCharWidth();
  QFont boldFont = QApplication::font();
  boldFont.setWeight(QFont::Bold);
  const QFontMetrics bold(boldFont);
  const std::string trillion = "1,234,567,890,123.45";
  // The pane's amount (column 55) and balance (column 72) of 16 characters
  // end at these pixels; the negative trillion needs about this much more.
  const int amountRight = 71 * charWidth;
  const int balanceRight = 88 * charWidth;
  const int wider = bold.horizontalAdvance(QString::fromStdString("-" + trillion)) - 16 * charWidth;
  ASSERT_GT(wider, 0) << "the balance fits 16 characters of this font";
  // The amounts the pane draws (the texts of numbers with decimals, or
  // marks), each with the pixels its first character starts and its last
  // ends at.
  struct DrawnAmount {
    std::string text;
    double left = 0;
    double right = 0;
  };
  const auto drawn = [paneWidget] {
    std::vector<DrawnAmount> amounts;
    for (const auto& text : uitest::TextsDrawnBy(paneWidget)) {
      const QString shown = OWL::ToQString(text.text);
      const bool amount = uitest::IsNumberText(shown) && shown.contains(QChar('.'));
      if (!amount && !uitest::IsMarksText(shown)) continue;
      amounts.push_back({text.text.ToStdUtf8(), text.edges.front(), text.edges.back()});
    }
    return amounts;
  };
  const auto texts = [](const std::vector<DrawnAmount>& amounts) {
    std::vector<std::string> shown;
    for (const DrawnAmount& amount : amounts) shown.push_back(amount.text);
    return shown;
  };
  // The pane made `width` pixels wide by the main window's width.
  const auto paneWidth = [&](int width) {
    frame->MoveWindow(0, 0, 1200, 800);
    PumpFor(5);
    frame->MoveWindow(0, 0, 1200 + width - pane->GetClientRect().Width(), 800);
    PumpFor(5);
    ASSERT_EQ(pane->GetClientRect().Width(), width);
  };
  const auto cursorOn = [&](int row) {
    grid->MoveCursorTo(row, grid->GetGridColumns().FindColumnIndex(kAmount));
    PumpFor(5);
  };

  // Wide: the amount booked on both accounts (negative on the credit
  // account) and both balances whole.
  ASSERT_NO_FATAL_FAILURE(paneWidth(1500));
  cursorOn(0);
  const std::vector<DrawnAmount> wide = drawn();
  EXPECT_EQ(texts(wide), (std::vector<std::string>{trillion, trillion, "-" + trillion, "-" + trillion}));
  ASSERT_EQ(wide.size(), 4u);
  // Each column as wide as its widest amount, the negative one: that starts
  // at the column's left, and the balance's column is moved by as much as
  // the amount's grew, one character after it as before.
  EXPECT_NEAR(wide[2].left, 55 * charWidth, 1.0);
  EXPECT_NEAR(wide[0].right, wide[2].right, 1.0);
  const double grown = wide[2].right - amountRight;
  EXPECT_GT(grown, 0);
  EXPECT_NEAR(wide[3].left, wide[2].right + charWidth, 1.0);
  EXPECT_NEAR(wide[1].right, wide[3].right, 1.0);
  EXPECT_NEAR(wide[3].right, balanceRight + 2 * grown, 1.0);
  for (const uitest::DrawnNumber& number : uitest::NumbersDrawnBy(paneWidget)) {
    EXPECT_TRUE(number.marked || (number.whole && number.width <= number.room)) << number.text;
  }
  // Ordinary amounts where they always were.
  cursorOn(1);
  const std::vector<DrawnAmount> ordinary = drawn();
  EXPECT_EQ(texts(ordinary), (std::vector<std::string>{"250.00", "250.00", "-250.00", "-250.00"}));
  ASSERT_EQ(ordinary.size(), 4u);
  for (size_t i = 0; i < ordinary.size(); ++i) {
    EXPECT_NEAR(ordinary[i].right, i % 2 == 0 ? amountRight : balanceRight, 1.0) << ordinary[i].text;
  }

  // A pane with the room for the columns of 16 characters and not for the
  // wider ones: the trillion marked in its columns.
  ASSERT_NO_FATAL_FAILURE(paneWidth(balanceRight + wider / 2));
  cursorOn(0);
  const std::vector<DrawnAmount> narrow = drawn();
  ASSERT_EQ(narrow.size(), 4u);
  for (size_t i = 0; i < narrow.size(); ++i) {
    EXPECT_TRUE(uitest::IsMarksText(QString::fromStdString(narrow[i].text))) << narrow[i].text;
    EXPECT_LE(narrow[i].right, (i % 2 == 0 ? amountRight : balanceRight) + 0.5) << narrow[i].text;
  }
}

// The guide's negative multipliers are typed into the exchange rates of a
// book an older version saved as into those of a new book: taken, with no
// box and no message.
TEST_F(OlderRatesTypingTest, TheGuidesNegativeMultipliersAreTaken) {
  ShowTable(acc::table::kExchangeRates);
  GetMsgMgr()->Clear(true);
  boxes.shown.clear();
  TypeInto(0, acc::rate::kMultiplier, "-1");
  EXPECT_EQ(Cell(0, acc::rate::kMultiplier), "-1.00");
  TypeInto(0, acc::rate::kMultiplier, "-100");
  EXPECT_EQ(Cell(0, acc::rate::kMultiplier), "-100.00");
  EXPECT_EQ(boxes.shown, std::vector<std::string>());
  EXPECT_EQ(Said(), std::vector<std::string>());
}

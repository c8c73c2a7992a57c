// Changes made in the window that the book could not book as written: an
// amount pasted with more decimals than the book's amounts hold, an account
// code that transactions use typed over, pasted over or replaced, a rate row
// that an account's opening in its currency converts with deleted. Each is
// refused as the typed value or the command is refused, with the same
// message, and the book keeps what it had. The books are made by the
// program's own kinds, saved, and opened by the program offscreen; the
// keys, the clipboard, Replace and Data > Delete rows are the window's own.
#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <tuple>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include "../shell_ui/test_main_window_support.h"
#include "../common/TestText.h"
#include "../grid_ui/test_grid_user_support.h"
#include "test_table_window_support.h"
#include "accounting/AccountingIds.h"
#include "accounting/MoneyInvariant.h"
#include "accounting/cashbook/ContCassa.h"
#include "accounting/ui/AccountingUi.h"
#include "document/BDTabDati.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "doubleentry/ui/DoubleEntryUi.h"
#include "foundation/Clipboard.h"
#include "foundation/Decimal.h"
#include "foundation/LocaleInfo.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "grid/Cursore.h"
#include "grid/ZonaSelezione.h"
#include "grid/ui/BDTView.h"
#include "grid/ui/GridUi.h"
#include "grid/ui/QulDataWindow.h"
#include "grid/ui/QulWinMgr.h"
#include "importexport/ImportaBase.h"
#include "platform/sys/Installed.h"
#include "shell/CommandIds.h"
#include "shell/DatiRicerca.h"
#include "shell/MsgMgr.h"
#include "shell/ui/DlgFindReplacePrendiDati.h"
#include "shell/ui/ShellUserDialogs.h"

namespace {

using testtext::Text;

CStringW W(const std::string& text) { return CStringW::FromStdUtf8(text); }

// Replace's settings box answered with one search and its replacement,
// every match replaced.
class ReplaceAllDialogs : public UnattendedUserDialogs {
 public:
  int SearchSettings(DatiRicerca& settings) override {
    settings.searchText = W(search);
    settings.replaceText = W(replacement);
    settings.wholeWord = false;
    settings.matchCase = false;
    settings.selectedAreaOnly = false;
    settings.PrepareSearchText();
    return DlgFindReplacePrendiDati::kReplaceAll;
  }
  std::string search;
  std::string replacement;
};

class WindowChangesTest : public ::testing::Test, protected gridtest::GridInWindow {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(m_parts.Install(nullptr));
    // The books' amounts are read and typed with a point.
    LocaleInfo::Values separators;
    separators.thousands = u',';
    separators.decimal = u'.';
    m_locale.emplace(separators);
  }
  void TearDown() override {
    m_replace.reset();
    app.reset();
    m_locale.reset();
    m_parts.Remove();
  }

  // A new book of the kind with amounts of the decimals, made by the kind,
  // filled by fill, rechecked and saved as name in the home folder.
  template <class Fill>
  std::string SaveBook(const std::string& name, TipoCartella type, int decimals, Fill fill) {
    const std::string path = home.Root() + "/" + name;
    DatiNuovaCartella params(type);
    params.language = 0;
    params.decimals = decimals;
    params.decimalsCurrency2 = decimals;
    std::unique_ptr<QulCartella> document = CreateDocumentForType(params);
    EXPECT_NE(document, nullptr);
    if (document == nullptr || !document->InitNewFile()) return path;
    auto* kind = dynamic_cast<ContDoppia*>(document->GetAction());
    EXPECT_NE(kind, nullptr);
    if (kind == nullptr) return path;
    kind->GetBaseData().DataInizio = CStringW(u"20260101");
    kind->GetTransactions()->GetRows().RemoveAll();
    fill(*kind);
    kind->RebuildKeyIndexes(true);
    kind->RecheckAll();
    EXPECT_TRUE(document->SaveAs(CStringW::FromStdUtf8(path), true, false));
    return path;
  }
  static void Accounts(ContDoppia& kind,
                       std::initializer_list<std::tuple<const char*, const char*, const char*, const char*>> chart) {
    RigaList& rows = kind.GetAccounts()->GetRows();
    rows.RemoveAll();
    const bool currencies = kind.GetBaseData().ConMultiDivisa;
    for (const auto& [code, bclass, currency, opening] : chart) {
      Riga row;
      row.SetField(dbl::account::kAccount, W(code));
      row.SetField(dbl::account::kBClass, W(bclass));
      if (currencies) row.SetField(dbl::account::kCurrency, W(currency));
      if (*opening != 0) row.SetField(currencies ? dbl::account::kOpeningCurrency : dbl::account::kOpening, W(opening));
      rows.AppendRow(row, true);
    }
    kind.RebuildKeyIndexes(true);
  }
  // A transaction written as the grid writes it: one cell after the other.
  static void Transaction(ContDoppia& kind, const char* debit, const char* credit, const char* amount) {
    BDTabDati* table = kind.GetTransactions();
    const int32_t row = table->GetRowCount();
    ASSERT_TRUE(table->AppendEmptyRow());
    ASSERT_TRUE(table->SetCellValue(row, dbl::trans::kDate, W("20260105")));
    ASSERT_TRUE(table->SetCellValue(row, acc::trans::kDescription, W("sale")));
    ASSERT_TRUE(table->SetCellValue(row, dbl::trans::kAccountDebit, W(debit)));
    ASSERT_TRUE(table->SetCellValue(row, dbl::trans::kAccountCredit, W(credit)));
    const bool currencies = kind.GetBaseData().ConMultiDivisa;
    ASSERT_TRUE(table->SetCellValue(row, currencies ? dbl::trans::kAmountCurrency : dbl::trans::kAmount, W(amount)));
  }

  // The program started with the books, each in its window.
  void Open(const std::vector<std::string>& paths) {
    std::vector<std::string> arguments{"quillo"};
    arguments.insert(arguments.end(), paths.begin(), paths.end());
    app = std::make_unique<TestApp>(arguments);
    ASSERT_TRUE(app->StartAndRunTimer());
    ASSERT_EQ(GetListaCartelle()->GetCount(), static_cast<int>(paths.size()));
    ASSERT_EQ(GetWindowManager().GetWindowCount(), static_cast<int>(paths.size()));
    for (QulDataWindow* window : GetWindowManager().GetWindows()) window->GetParentO()->MoveWindow(0, 0, 1000, 500);
    m_replace.emplace(&replace);
    GetMsgMgr()->Clear(true);
  }
  // The table of the book's window shown and focused.
  void Show(int book, int tableId) {
    window = GetWindowManager().GetWindows()[static_cast<size_t>(book)];
    file = window->GetFile();
    ShowTable(tableId);
  }
  ContDoppia& Kind() { return *dynamic_cast<ContDoppia*>(file->GetAction()); }
  void MoveTo(int row, int columnId) {
    const int column = grid->GetGridColumns().FindColumnIndex(columnId);
    ASSERT_GE(column, 0) << columnId;
    grid->MoveCursorTo(row, column);
  }
  // Types a text into a cell key by key and ends it with Enter; a refused
  // text left in the edit is given up.
  void TypeInto(int row, int columnId, const std::string& text) {
    MoveTo(row, columnId);
    TypeAtCursor(text);
  }
  void Command(unsigned id) { window->EvCommand(id, nullptr, 0); }
  std::string Balance(const char* code) {
    int row = -1;
    if (!Kind().FindAccountInAccounts(W(code), row)) return "?";
    CStringW value;
    Kind().GetAccounts()->GetCellValue(row, dbl::account::kBalance, value);
    return Text(value);
  }

  ScopedTempHome home;
  std::unique_ptr<TestApp> app;
  ReplaceAllDialogs replace;

 private:
  TableWindowParts m_parts;
  std::optional<ScopedLocaleInfo> m_locale;
  std::optional<ScopedInstall<IUserDialogs>> m_replace;
};

// 127.455 copied in a book whose amounts hold three decimals and pasted
// into the Amount of a book whose amounts hold two became 127.46 without a
// word, where typed it is refused. Pasted, it is refused with the typed
// refusal's message and the cell keeps its amount; a copied amount that
// the column holds without rounding (127.450) is pasted.
TEST_F(WindowChangesTest, AnAmountPastedFromABookWithMoreDecimalsIsRefusedAsTyped) {
  const std::string three = SaveBook("three.ac2", TipoCartella().SetFileTypeDoubleEntry(), 3, [](ContDoppia& kind) {
    Accounts(kind, {{"1000", "1", "", ""}, {"3000", "4", "", ""}});
    Transaction(kind, "1000", "3000", "127.455");
    Transaction(kind, "1000", "3000", "127.450");
  });
  const std::string two = SaveBook("two.ac2", TipoCartella().SetFileTypeDoubleEntry(), 2, [](ContDoppia& kind) {
    Accounts(kind, {{"1000", "1", "", ""}, {"3000", "4", "", ""}});
    Transaction(kind, "1000", "3000", "10.00");
  });
  Open({three, two});
  const int amount = dbl::trans::kAmount;
  Show(1, acc::table::kTransactions);
  ASSERT_EQ(Cell(0, amount), "10.00");
  TypeInto(0, amount, "127.455");
  ASSERT_EQ(Cell(0, amount), "10.00");
  const std::string typed = Newest();
  EXPECT_EQ(typed, "[Transactions : Row 1, Column Amount] \"127.455\" More decimals than the column holds: the value "
                   "would be rounded, it was not taken");

  GetMsgMgr()->Clear(true);
  Show(0, acc::table::kTransactions);
  ASSERT_EQ(Cell(0, amount), "127.455");
  MoveTo(0, amount);
  Command(CommandIds::kCopy);
  Show(1, acc::table::kTransactions);
  const size_t steps = file->GetUndoHistory().GetUndoCount();
  MoveTo(0, amount);
  Command(CommandIds::kPaste);
  EXPECT_EQ(Cell(0, amount), "10.00");
  EXPECT_EQ(Newest(), typed);
  EXPECT_EQ(Balance("1000"), "10.00");
  EXPECT_LE(file->GetUndoHistory().GetUndoCount(), steps + 1);

  // An amount the column holds as it is.
  GetMsgMgr()->Clear(true);
  Show(0, acc::table::kTransactions);
  MoveTo(1, amount);
  Command(CommandIds::kCopy);
  Show(1, acc::table::kTransactions);
  MoveTo(0, amount);
  Command(CommandIds::kPaste);
  EXPECT_EQ(Cell(0, amount), "127.45");
  EXPECT_EQ(Newest(), "(none)");
  EXPECT_EQ(Balance("1000"), "127.45");
}

// Whole rows pasted into Transactions (over its empty rows and below its
// last) are rows coming into the book: each road of the book's window
// (kRowRoads) takes and refuses them as the imports do. A row dated in the
// lock, one naming an account the book lacks and one whose amount cannot be
// read are refused, each named by its line of the pasted text and its value
// as pasted, then counted; the other rows come in, in their order, as one
// undo step, and the book balances with its openings' difference as before.
TEST_F(WindowChangesTest, WholeRowsPastedIntoTransactionsAreTakenAndRefusedAsImportedRows) {
  // Each case as a line of text on the clipboard and as a row of another
  // book (its amounts with three decimals) copied with the grid's copy.
  struct Case {
    const char* name;
    const char* date;
    const char* credit;
    const char* amount;      // as text
    const char* copied;      // the other book's amount
    const char* refusal;     // as text; nullptr: taken
    const char* copyRefusal; // copied
  };
  const Case cases[] = {
      {"good", "2026-02-05", "3000", "20.00", "20.000", nullptr, nullptr},
      {"locked", "2026-01-20", "3000", "10.00", "10.000",
       "[Transactions : Line 2, Column Date] \"2026-01-20\" Dated on or before the transaction lock 20260131",
       "[Transactions : Line 2, Column Date] \"01/20/2026\" Dated on or before the transaction lock 20260131"},
      {"unknown", "2026-02-06", "9999", "30.00", "30.000",
       "[Transactions : Line 3, Column Credit A/C] \"9999\" Credit account not found",
       "[Transactions : Line 3, Column Credit A/C] \"9999\" Credit account not found"},
      {"unreadable", "2026-02-07", "3000", "abc", "127.455",
       "[Transactions : Line 4, Column Amount] \"abc\" Must be a numeric value",
       "[Transactions : Line 4, Column Amount] \"127.455\" More decimals than the column holds: the value would be "
       "rounded, it was not taken"},
      {"good too", "2026-02-08", "3000", "5.00", "5.000", nullptr, nullptr},
  };
  const std::string path = SaveBook("paste.ac2", TipoCartella().SetFileTypeDoubleEntry(), 2, [](ContDoppia& kind) {
    Accounts(kind, {{"1000", "1", "", "100.00"}, {"2000", "2", "", "-100.00"}, {"3000", "4", "", ""}});
    Transaction(kind, "1000", "3000", "10.00");
    ASSERT_TRUE(kind.LockTransactions(W("20260131"), CStringW()));
    Transaction(kind, "1000", "3000", "2.00");
    BDTabDati* rows = kind.GetTransactions();
    ASSERT_TRUE(rows->SetCellValue(rows->GetRowCount() - 1, dbl::trans::kDate, W("20260210")));
    ASSERT_TRUE(rows->SetCellValue(rows->GetRowCount() - 1, acc::trans::kDescription, W("open")));
  });
  const std::string other = SaveBook("other.ac2", TipoCartella().SetFileTypeDoubleEntry(), 3, [&](ContDoppia& kind) {
    Accounts(kind, {{"1000", "1", "", ""}, {"3000", "4", "", ""}, {"9999", "4", "", ""}});
    BDTabDati* rows = kind.GetTransactions();
    for (const Case& c : cases) {
      const int32_t row = rows->GetRowCount();
      ASSERT_TRUE(rows->AppendEmptyRow());
      std::string date = c.date;
      date.erase(std::remove(date.begin(), date.end(), '-'), date.end());
      ASSERT_TRUE(rows->SetCellValue(row, dbl::trans::kDate, W(date)));
      ASSERT_TRUE(rows->SetCellValue(row, acc::trans::kDescription, W(c.name)));
      ASSERT_TRUE(rows->SetCellValue(row, dbl::trans::kAccountDebit, W("1000")));
      ASSERT_TRUE(rows->SetCellValue(row, dbl::trans::kAccountCredit, W(c.credit)));
      ASSERT_TRUE(rows->SetCellValue(row, dbl::trans::kAmount, W(c.copied)));
    }
  });
  Open({path, other});
  // The grid's columns from Date to Amount.
  auto span = [this](int& from, int& to) {
    const ColonnaList& columns = grid->GetGridColumns();
    from = columns.FindColumnIndex(acc::trans::kDate);
    to = columns.FindColumnIndex(dbl::trans::kAmount);
    ASSERT_TRUE(from >= 0 && to > from);
  };
  // What the paste of the cases leaves: the rows of the book with the good
  // cases after them, each refusal, then their count.
  auto pastedRows = std::vector<std::string>{"20260105|sale|3000|10.00", "20260210|open|3000|2.00",
                                             "20260205|good|3000|20.00", "20260208|good too|3000|5.00"};
  auto pastedSaid = [&](bool copied) {
    std::vector<std::string> said;
    for (const Case& c : cases) {
      if (c.refusal != nullptr) said.push_back(copied ? c.copyRefusal : c.refusal);
    }
    said.push_back("[Transactions] Not pasted, rows refused: 3");
    return said;
  };
  // Each form of a road of the window: runs it on the book's Transactions,
  // and what it leaves: the rows (date|description|credit|amount), the
  // messages and the balance of 3000.
  struct Form {
    std::string name;
    std::function<void()> run;
    std::vector<std::string> rows;
    std::vector<std::string> said;
    std::string balance;
  };
  std::map<RowRoad, std::vector<Form>> runners;
  runners[RowRoad::kPasteRows].push_back({"the clipboard's text", [&] {
    // A line a case, its cells in the grid's order of columns, pasted on
    // the empty row below the last.
    int from = 0;
    int to = 0;
    span(from, to);
    const ColonnaList& columns = grid->GetGridColumns();
    std::string text;
    for (const Case& c : cases) {
      for (int i = from; i <= to; ++i) {
        const int id = columns.GetColumnAt(i)->GetColumnId();
        if (i > from) text += "\t";
        if (id == acc::trans::kDate) text += c.date;
        if (id == acc::trans::kDescription) text += c.name;
        if (id == dbl::trans::kAccountDebit) text += "1000";
        if (id == dbl::trans::kAccountCredit) text += c.credit;
        if (id == dbl::trans::kAmount) text += c.amount;
      }
      text += "\r\n";
    }
    EXPECT_TRUE(table->AppendEmptyRow());
    ClipboardSetText(W(text));
    grid->MoveCursorTo(table->GetRowCount() - 1, from);
    Command(CommandIds::kPaste);
    PumpFor(2);
  }, pastedRows, pastedSaid(false), "-37.00"});
  runners[RowRoad::kPasteRows].push_back({"the grid's copy of another book's rows", [&] {
    int from = 0;
    int to = 0;
    Show(1, acc::table::kTransactions);
    span(from, to);
    grid->MoveCursorTo(0, from);
    grid->GetSelection().SetMovingEnd(Posizione(static_cast<int>(std::size(cases)) - 1, to));
    Command(CommandIds::kCopy);
    Show(0, acc::table::kTransactions);
    EXPECT_TRUE(table->AppendEmptyRow());
    grid->MoveCursorTo(table->GetRowCount() - 1, from);
    GetMsgMgr()->Clear(true);
    Command(CommandIds::kPaste);
    PumpFor(2);
  }, pastedRows, pastedSaid(true), "-37.00"});
  // Both rows of the book duplicated: the copy of the one in the lock is
  // refused by its row.
  runners[RowRoad::kRowBuffer].push_back({"Data > Duplicate rows", [&] {
    grid->MoveCursorTo(0, 0);
    grid->GetSelection().SetMovingEnd(Posizione(1, 0));
    Command(CommandIds::kDuplicateRows);
    PumpFor(2);
  }, {"20260105|sale|3000|10.00", "20260210|open|3000|2.00", "20260210|open|3000|2.00"},
  {"[Transactions : Source row 1, Column Date] \"20260105\" Dated on or before the transaction lock 20260131",
   "[Transactions] Not pasted, rows refused: 1"}, "-14.00"});
  for (const RowRoadEntry& road : kRowRoads) {
    if (!road.window) continue;
    ASSERT_EQ(runners.count(road.road), 1u) << road.name << ": a road of the window without its case here";
    for (const Form& form : runners[road.road]) {
      SCOPED_TRACE(std::string(road.name) + ", " + form.name);
      Show(0, acc::table::kTransactions);
      const size_t steps = file->GetUndoHistory().GetUndoCount();
      const Decimal openings = MoneyInvariant::Check(Kind()).OpeningDifference();
      const uint64_t checked = RowRoadRowsChecked(road.road);
      ASSERT_EQ(Balance("3000"), "-12.00");
      GetMsgMgr()->Clear(true);
      form.run();
      std::vector<std::string> rows;
      for (int32_t r = 0; r < table->GetRowCount(); ++r) {
        if (Cell(r, acc::trans::kDescription).empty() && Cell(r, dbl::trans::kAmount).empty()) continue;
        rows.push_back(Cell(r, acc::trans::kDate) + "|" + Cell(r, acc::trans::kDescription) + "|" +
                       Cell(r, dbl::trans::kAccountCredit) + "|" + Cell(r, dbl::trans::kAmount));
      }
      EXPECT_EQ(rows, form.rows);
      std::vector<std::string> said;
      for (size_t n = GetMsgMgr()->GetCount(); n-- > 0;) {
        TipoMessaggio copy = *GetMsgMgr()->GetMessage(n);
        said.push_back(copy.FormatText(false).ToStdUtf8());
      }
      EXPECT_EQ(said, form.said);
      EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), steps + 1);
      EXPECT_GT(RowRoadRowsChecked(road.road), checked) << "the road does not pass the refusal";
      const MoneyInvariant after = MoneyInvariant::Check(Kind());
      EXPECT_TRUE(after.Holds()) << after.Summary().ToStdUtf8();
      EXPECT_TRUE(after.OpeningDifference() == openings);
      EXPECT_EQ(Balance("3000"), form.balance);
      // Undone, the book is as it was.
      ASSERT_TRUE(file->GetUndoHistory().Undo());
      EXPECT_EQ(Balance("3000"), "-12.00");
    }
  }
}

// A VAT code's account typed in the grid over the rows of the code: the
// code then named the new account while its rows kept posting their VAT to
// the old one until a recheck, which moved it, and an undo after that
// recheck left the rows posting to the account the code no longer named.
// The typing is refused naming the rows and their VAT, and leaves no undo
// step: the rows post where the code says, with or without a recheck.
TEST_F(WindowChangesTest, AVatCodesAccountTypedOverItsRowsIsRefused) {
  const std::string path = SaveBook("vat.ac2", TipoCartella().SetFileTypeDoubleEntryVat(), 2, [](ContDoppia& kind) {
    Accounts(kind, {{"1000", "1", "", ""}, {"2200", "2", "", ""}, {"2201", "2", "", ""}, {"3000", "4", "", ""}});
    RigaList& codes = kind.GetVatCodes()->GetRows();
    codes.RemoveAll();
    Riga code;
    code.SetField(acc::vatcode::kVatCode, W("V38"));
    code.SetField(acc::vatcode::kIsDue, W("1"));
    code.SetField(acc::vatcode::kVatRate, W("3.80"));
    code.SetField(acc::vatcode::kVatAccount, W("2201"));
    codes.AppendRow(code, true);
    kind.RebuildKeyIndexes(true);
    Transaction(kind, "1000", "3000", "1038.00");
    ASSERT_TRUE(kind.GetTransactions()->SetCellValue(0, acc::trans::kVatCode, W("V38")));
  });
  Open({path});
  Show(0, acc::table::kVatCodes);
  const int account = acc::vatcode::kVatAccount;
  ASSERT_EQ(Cell(0, account), "2201");
  ASSERT_EQ(Balance("2201"), "-38.00");
  ASSERT_EQ(Balance("3000"), "-1000.00");
  ASSERT_FALSE(Kind().GetBaseData().DeveRicalcolareTutto);

  const size_t stepsBefore = file->GetUndoHistory().GetUndoCount();
  GetMsgMgr()->Clear(true);
  TypeInto(0, account, "2200");
  EXPECT_EQ(Cell(0, account), "2201");
  EXPECT_EQ(Newest(),
            "[VAT codes : Row 1, Column VAT account] The VAT account of VAT code V38 cannot be changed while rows of the "
            "transactions use the code (rows: 1; their VAT: -38.00): their amounts would move; the code was not "
            "changed");
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), stepsBefore);
  EXPECT_FALSE(Kind().GetBaseData().DeveRicalcolareTutto);
  Command(CommandIds::kRecheckAll);
  EXPECT_EQ(Balance("2201"), "-38.00");
  EXPECT_EQ(Balance("2200"), "");
  EXPECT_EQ(Balance("1000"), "1038.00");
  EXPECT_EQ(Balance("3000"), "-1000.00");
  CStringW posted;
  Kind().GetTransactions()->GetCellValue(0, acc::trans::kVatAccount, posted);
  EXPECT_EQ(Text(posted), "2201");
}

// A multi-currency book in EUR: 1000 Cash, 1020 Bank in USD with an
// opening of 100.00 USD (80.00 EUR at 1.25), 2000 Capital -80.00, 3000
// Sales, 3100 Other sales that no row uses; USD and GBP rates; one sale
// 1000 / 3000 of 50.00.
class CodesInUseTest : public WindowChangesTest {
 protected:
  void SetUp() override {
    WindowChangesTest::SetUp();
    const std::string path =
        SaveBook("books.ac2", TipoCartella().SetFileTypeDoubleEntryMultiCurrency(), 2, [](ContDoppia& kind) {
          kind.GetBaseData().DivisaBase = CStringW(u"EUR");
          RigaList& rates = kind.GetExchangeRates()->GetRows();
          rates.RemoveAll();
          for (const auto& [currency, rate] : {std::pair{"USD", "1.25"}, std::pair{"GBP", "0.85"}}) {
            Riga row;
            row.SetField(dbl::rate::kCurrency, W(currency));
            row.SetField(dbl::rate::kMultiplier, W("1"));
            row.SetField(dbl::rate::kRate, W(rate));
            row.SetField(dbl::rate::kRateOpening, W(rate));
            row.SetField(dbl::rate::kDecimalPoints, W("2"));
            rates.AppendRow(row, true);
          }
          Accounts(kind, {{"1000", "1", "EUR", ""},
                          {"1020", "1", "USD", "100.00"},
                          {"2000", "2", "EUR", "-80.00"},
                          {"3000", "4", "EUR", ""},
                          {"3100", "4", "EUR", ""}});
          Transaction(kind, "1000", "3000", "50.00");
        });
    Open({path});
  }
};

// Typing over an account code that transactions use was taken (deleting
// the account is refused): the rows then named an account the book lacks.
// Typed, pasted, emptied or replaced, the change is refused naming the
// code, and the rows post where they did; a code no row uses changes.
TEST_F(CodesInUseTest, AnAccountCodeTransactionsUseIsNotChangedInTheGrid) {
  Show(0, acc::table::kAccounts);
  const int code = dbl::account::kAccount;
  ASSERT_EQ(Cell(0, code), "1000");
  ASSERT_EQ(Balance("1000"), "50.00");
  const std::string refused =
      "[Accounts : Row 1, Column Account] \"1000\" The code is still used by transactions: it was not changed";

  TypeInto(0, code, "1001");
  EXPECT_EQ(Cell(0, code), "1000");
  EXPECT_EQ(Newest(), refused);

  GetMsgMgr()->Clear(true);
  ClipboardSetText(W("1001"));
  MoveTo(0, code);
  Command(CommandIds::kPaste);
  EXPECT_EQ(Cell(0, code), "1000");
  EXPECT_EQ(Newest(), refused);

  GetMsgMgr()->Clear(true);
  MoveTo(0, code);
  Command(CommandIds::kCut);
  EXPECT_EQ(Cell(0, code), "1000");
  EXPECT_EQ(Newest(), refused);

  GetMsgMgr()->Clear(true);
  replace.search = "1000";
  replace.replacement = "1001";
  MoveTo(0, code);
  Command(CommandIds::kReplaceText);
  EXPECT_EQ(Cell(0, code), "1000");
  EXPECT_EQ(Newest(), refused);

  EXPECT_EQ(Balance("1000"), "50.00");
  EXPECT_EQ(Balance("3000"), "-50.00");
  Kind().RecheckAll();
  EXPECT_EQ(Balance("1000"), "50.00");
  EXPECT_EQ(Balance("3000"), "-50.00");

  // A code no transaction uses is changed.
  GetMsgMgr()->Clear(true);
  TypeInto(4, code, "3200");
  EXPECT_EQ(Cell(4, code), "3200");
  EXPECT_EQ(Newest(), "(none)");
}

// The opening rate of USD, which 1020's opening of 100.00 USD converts
// with, pasted as 2.00: the opening was converted again (80.00 to 50.00)
// without a question. The paste is refused naming the account and the
// opening, and a paste that changed nothing leaves no step: "Undo: Paste"
// was left behind, the book was marked modified and the user's Redo was
// lost. The step undone before the paste can still be redone.
TEST_F(CodesInUseTest, ARefusedPasteLeavesNoStepNoMarkAndTheRedo) {
  Show(0, acc::table::kAccounts);
  ASSERT_EQ(Balance("1020"), "80.00");
  TypeInto(4, dbl::account::kDescription, "Other");
  ASSERT_GE(file->GetUndoHistory().GetUndoCount(), 1u);
  Command(CommandIds::kUndo);
  ASSERT_EQ(file->GetUndoHistory().GetRedoCount(), 1u);
  file->SetModified(false);
  const size_t steps = file->GetUndoHistory().GetUndoCount();

  Show(0, acc::table::kExchangeRates);
  GetMsgMgr()->Clear(true);
  ClipboardSetText(W("2.00"));
  MoveTo(0, dbl::rate::kRateOpening);
  Command(CommandIds::kPaste);
  EXPECT_EQ(Cell(0, dbl::rate::kRateOpening), "1.25");
  EXPECT_EQ(Newest(),
            "[Exchange rates : Row 1, Column Rate Opening] The opening rate of USD cannot be changed while accounts "
            "kept in it have an opening balance (accounts: 1; their openings: 100.00 USD): the openings would be "
            "converted again; the rate was not changed");
  EXPECT_EQ(Balance("1020"), "80.00");
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), steps);
  EXPECT_EQ(file->GetUndoHistory().GetRedoCount(), 1u);
  EXPECT_FALSE(file->IsModified());

  Show(0, acc::table::kAccounts);
  Command(CommandIds::kRedo);
  EXPECT_EQ(Cell(4, dbl::account::kDescription), "Other");
}

// Data > Delete rows of the USD rate, which only 1020's opening in USD
// converts with, was done (the opening then emptied at the next recheck)
// while the command deletelines refused it. The window refuses it with the
// command's message, and nothing is deleted; a rate no one uses goes.
TEST_F(CodesInUseTest, ARateAnOpeningUsesIsNotDeletedInTheWindow) {
  Show(0, acc::table::kExchangeRates);
  ASSERT_EQ(Cell(0, dbl::rate::kCurrency), "USD");
  ASSERT_EQ(Balance("1020"), "80.00");
  const size_t steps = file->GetUndoHistory().GetUndoCount();
  grid->MoveCursorTo(0, 1);
  grid->GetSelection().Set(Posizione(0, 0), true, false);
  grid->GetSelection().SetMovingEnd(Posizione(0, 0));
  Command(CommandIds::kDeleteRows);
  ASSERT_EQ(table->GetRowCount(), 2);
  EXPECT_EQ(Cell(0, dbl::rate::kCurrency), "USD");
  EXPECT_EQ(Newest(), "[Exchange rates] \"USD\" The currency is still used by the opening balance of account 1020: "
                      "the rows were not deleted");
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), steps);
  Kind().RecheckAll();
  EXPECT_EQ(Balance("1020"), "80.00");

  GetMsgMgr()->Clear(true);
  grid->MoveCursorTo(1, 1);
  grid->GetSelection().Set(Posizione(1, 0), true, false);
  grid->GetSelection().SetMovingEnd(Posizione(1, 0));
  Command(CommandIds::kDeleteRows);
  EXPECT_EQ(table->GetRowCount(), 1);
  EXPECT_EQ(Cell(0, dbl::rate::kCurrency), "USD");
}

}  // namespace

namespace {

// A transaction's exchange rate typed as zero was taken as an empty cell
// (the row then read at the table's rate); it is refused as the import and
// the rates table refuse it, and the row keeps its rate.
TEST_F(CodesInUseTest, ATransactionRateOfZeroTypedIsRefused) {
  Show(0, acc::table::kTransactions);
  const int rate = dbl::trans::kExchangeRate;
  const std::string before = Cell(0, rate);
  ASSERT_EQ(before, "1");
  TypeInto(0, rate, "0");
  EXPECT_EQ(Cell(0, rate), before);
  EXPECT_EQ(Newest(), "[Transactions : Row 1, Column Exchange rate] \"0\" An exchange rate must be greater than zero");
  EXPECT_EQ(Balance("1000"), "50.00");
}

}  // namespace

// Receipt/payment texts: the date form found in the text, the dates read
// with it, the text with and without header line into a double-entry book
// and a cash book (document numbers, destination account, the net amount),
// the export of transactions with its exact bytes, its question before a
// file is replaced, and both imports run from the import command.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../doubleentry/test_book_generator.h"
#include "accounting/AccountingIds.h"
#include "accounting/cashbook/ContCassa.h"
#include "document/StoriaUndo.h"
#include "doubleentry/DoubleEntryIds.h"
#include "foundation/ContCampo.h"
#include "foundation/ListaContCampo.h"
#include "foundation/LocaleInfo.h"
#include "foundation/Progress.h"
#include "importexport/ImportCommand.h"
#include "importexport/ExportFileDialog.h"
#include "importexport/ImportReceipts.h"
#include "importexport/ImportaBase.h"
#include "platform/sys/MessageBoxIds.h"
#include "shell/StringIds.h"
#include "shell/UserDialogs.h"
#include "test_import_support.h"

namespace {

using importtest::Utf8;
using importtest::W;

// A list of one-field records (field 1), the first one the header.
ListaContCampo ReceiptDateList(const std::vector<std::u16string>& values) {
  ListaContCampo list;
  for (const std::u16string& value : values) {
    ContCampo record;
    record.SetField(1, CStringW(value.c_str()));
    list.Append(std::move(record));
  }
  return list;
}

LocaleInfo::Values ReceiptDayFirstLocale() {
  LocaleInfo::Values values;
  values.listSeparator = u';';
  values.thousands = u'\'';
  values.decimal = u'.';
  values.shortDate = u"dd.MM.yyyy";
  return values;
}

LocaleInfo::Values ReceiptMonthFirstLocale() {
  LocaleInfo::Values values = ReceiptDayFirstLocale();
  values.shortDate = u"M/d/yyyy";
  return values;
}

// Each date of the column as read: "yyyymmdd", empty where nothing is
// written, "refused:" and the text as written where it does not read.
std::vector<std::string> ReadReceiptDates(const std::vector<std::u16string>& values) {
  ListaContCampo list = ReceiptDateList(values);
  std::vector<char> unread;
  ReadReceiptDateColumn(list, 1, unread);
  std::vector<std::string> got;
  for (int32_t i = 1; i < list.GetCount(); ++i) {
    got.push_back((unread[static_cast<size_t>(i)] != 0 ? "refused:" : "") + Utf8(list.GetAt(i)->GetField(1)));
  }
  return got;
}

TEST(ReceiptDates, EachDateIsReadInItsFormOrRefused) {
  ScopedLocaleInfo locale(ReceiptDayFirstLocale());
  const struct {
    const char* name;
    std::vector<std::u16string> values;
    std::vector<std::string> dates;
  } cases[] = {
      {"stored dates, blanks around", {u"Date", u"20240105", u"  20240106 "}, {"20240105", "20240106"}},
      {"year first", {u"Date", u"2024-01-05", u"2024/01/06", u"2026-3-4", u"2026.3.4"},
       {"20240105", "20240106", "20260304", "20260304"}},
      {"day first with the locale", {u"Date", u"05.01.24", u"5.1.2024", u" 31.12.2023 "},
       {"20240105", "20240105", "20231231"}},
      {"stored and day first together", {u"Date", u"05.01.2024", u"20240105"}, {"20240105", "20240105"}},
      {"nothing written stays undated", {u"Date", u"", u"  "}, {"", ""}},
      // No date is written as zeros: these were kept as undated rows.
      {"zeros", {u"Date", u"0", u"00", u"00000000", u"00.00.0000"},
       {"refused:0", "refused:00", "refused:00000000", "refused:00.00.0000"}},
      {"no date", {u"Date", u"31.02.2024", u"2023-02-29", u"none", u"202401051", u"2024010x"},
       {"refused:31.02.2024", "refused:2023-02-29", "refused:none", "refused:202401051", "refused:2024010x"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadReceiptDates(c.values), c.dates);
  }
}

// Under a month-first locale a bank's day-first list was read month first:
// 3, 5 and 10 February as 2 March, 2 May and 2 October, and 15.02 and 20.02
// refused, even with a line (15.01.2028) that proves the order. The column's
// dates prove the order; a column that proves both refuses each date either
// order could read.
TEST(ReceiptDates, TheColumnsDatesProveTheOrderOfDayAndMonth) {
  const std::vector<std::u16string> bank = {u"Date",       u"15.01.2028", u"03.02.2027", u"05.02.2027",
                                            u"10.02.2027", u"15.02.2027", u"20.02.2027"};
  const std::vector<std::string> february = {"20280115", "20270203", "20270205", "20270210", "20270215", "20270220"};
  for (const LocaleInfo::Values& values : {ReceiptMonthFirstLocale(), ReceiptDayFirstLocale()}) {
    ScopedLocaleInfo locale(values);
    EXPECT_EQ(ReadReceiptDates(bank), february);
    // Month first proved by 04.13.2026, whatever the locale.
    EXPECT_EQ(ReadReceiptDates({u"Date", u"03.04.2026", u"04.13.2026"}),
              (std::vector<std::string>{"20260304", "20260413"}));
    // Both orders proved: only the dates that say their own order read.
    EXPECT_EQ(ReadReceiptDates({u"Date", u"13.04.2026", u"04.13.2026", u"03.04.2026", u"04.04.2026"}),
              (std::vector<std::string>{"20260413", "20260413", "refused:03.04.2026", "20260404"}));
  }
  // Nothing proves an order: the locale's.
  ScopedLocaleInfo monthFirst(ReceiptMonthFirstLocale());
  EXPECT_EQ(ReadReceiptDates({u"Date", u"03.04.2026"}), (std::vector<std::string>{"20260304"}));
  ScopedLocaleInfo dayFirst(ReceiptDayFirstLocale());
  EXPECT_EQ(ReadReceiptDates({u"Date", u"03.04.2026"}), (std::vector<std::string>{"20260403"}));
}

// A user who answers Yes to every question, recording what was asked.
class ReceiptYesDialogs : public UnattendedUserDialogs {
 public:
  bool IsUnattended() const override { return false; }
  int MessageBox(const CStringW& text, const CStringW& caption, unsigned flags) override {
    asked.push_back(Utf8(text));
    (void)caption;
    (void)flags;
    return IDYES;
  }
  std::vector<std::string> asked;
};

class ReceiptExportDialog : public IExportFileDialog {
 public:
  bool ShowExportFile(ContBase&, ExportFileChoice& out) override {
    ++shown;
    if (!ok) return false;
    out = choice;
    return true;
  }
  bool ok = true;
  int shown = 0;
  ExportFileChoice choice;
};

// The progress calls as "begin:steps:text", "step", "end".
class ReceiptExportProgress : public IProgress {
 public:
  void Begin(int steps, unsigned textId) override {
    calls.push_back("begin:" + std::to_string(steps) + ":" + std::to_string(textId));
  }
  void BeginText(const CStringW& text, int steps) override {
    calls.push_back("begin:" + std::to_string(steps) + ":" + Utf8(text));
  }
  void Step(int n) override { calls.push_back("step" + (n == 1 ? std::string() : std::to_string(n))); }
  void SetPosition(int position) override { calls.push_back("position:" + std::to_string(position)); }
  void End() override { calls.push_back("end"); }
  std::vector<std::string> calls;
};

class ReceiptImportTest : public ::testing::Test, public dbltest::DoubleEntryFixture {
 protected:
  std::vector<std::string> RefusalLines() {
    std::vector<std::string> out;
    for (size_t n = 0; n < messages.Count(); ++n) {
      const TipoMessaggio* message = messages.At(n);
      // A refusal names the line of the file ("L3").
      const std::string place = importtest::MessagePlace(*message);
      out.push_back(std::to_string(messages.Id(n)) + ":" + place + ":" + std::to_string(message->GetColumn()) + ":" +
                    messages.Item(n) + ":" + messages.Text(n));
    }
    return out;
  }

  ReceiptImportTest() { messages.Manager().showDialog = false; }

  // A double-entry book with the test chart (1000, 1010, 2000, 3000, 4000),
  // saved in the test folder.
  ContBase& MakeDoubleEntryBook() {
    file = Make(TipoCartella(100, 100, 100));
    EXPECT_NE(file, nullptr);
    ContDoppia& kind = dbltest::Kind(*file);
    dbltest::BuildChart(kind);
    EXPECT_TRUE(file->SaveAs(W(dir.File("books.ac2")), false, false));
    file->GetUndoHistory().Clear();
    return kind;
  }

  ContBase& MakeCashBook() {
    file = Make(TipoCartella(130, 100, 100));
    EXPECT_NE(file, nullptr);
    ContBase& kind = *dynamic_cast<ContBase*>(file->GetAction());
    kind.GetTransactions()->GetRows().RemoveAll();
    file->GetUndoHistory().Clear();
    return kind;
  }

  std::string WriteSource(const std::string& name, const std::string& bytes) {
    const std::string path = dir.File(name);
    savetest::WriteBytes(path, bytes);
    return path;
  }

  std::vector<std::string> TransactionRows(const std::vector<int>& columns) {
    std::vector<std::string> out;
    BDTabDati* table = dynamic_cast<ContBase*>(file->GetAction())->GetTransactions();
    for (const auto& row : table->GetRows()) {
      std::string line;
      for (size_t c = 0; c < columns.size(); ++c) {
        if (c > 0) line += '|';
        line += Utf8(row->GetField(columns[c]));
      }
      out.push_back(line);
    }
    return out;
  }

  std::vector<std::string> MessageLines() {
    std::vector<std::string> out;
    for (size_t n = 0; n < messages.Count(); ++n) out.push_back(std::to_string(messages.Id(n)) + ":" + messages.Item(n));
    return out;
  }

  importtest::ImportWindowHost window;
  importtest::ScriptedImportDialogs dialogs;
  QulCartella* file = nullptr;
};

const std::string kRefusedOne = "20069:-1:0::Not imported, rows refused: 1";
const std::vector<int> kReceiptDeColumns = {acc::trans::kDate, acc::trans::kDoc, acc::trans::kDescription,
                                            dbl::trans::kAccountDebit, dbl::trans::kAccountCredit,
                                            dbl::trans::kAmount};
const std::vector<int> kReceiptCashColumns = {acc::trans::kDate, acc::trans::kDoc, acc::trans::kDescription,
                                              acc::cash::kIncome, acc::cash::kExpenses};

TEST_F(ReceiptImportTest, TextWithoutHeaderIntoDoubleEntryIsOneUndoStep) {
  ContBase& kind = MakeDoubleEntryBook();
  const std::string path = WriteSource("bank.txt",
                                       "2024-01-05\tSales invoice 7\t100.5\t\n"
                                       "2024-01-07\tRent\t\t30\n"
                                       "\n"
                                       "2024-01-09\tFee and refund\t10\t25.25\n");
  dialogs.editOptions = [](Dlg_ImportaMov_Parametri& options) {
    options.account = W("1000");
    options.firstDocument = W("A009");
  };
  ImportaMovimenti importer(kind, W(path), false);
  ASSERT_TRUE(importer.ImportReceiptsTextAndInsert());
  // The dialog saw the period and count of the rows and offered account lists.
  EXPECT_EQ(dialogs.optionsShown, 1);
  EXPECT_EQ(Utf8(dialogs.shownRecord.startDate), "20240105");
  EXPECT_EQ(Utf8(dialogs.shownRecord.endDate), "20240109");
  EXPECT_EQ(dialogs.shownRecord.rowCount, 4);
  EXPECT_TRUE(dialogs.shownOffer);
  // Income on the debit side of the account, expenses on its credit side;
  // the empty line is dropped by the period and takes no document number,
  // so the numbers count on from 009 without a gap.
  EXPECT_EQ(TransactionRows(kReceiptDeColumns),
            (std::vector<std::string>{"20240105|A009|Sales invoice 7|1000||100.50",
                                      "20240107|A010|Rent||1000|30.00",
                                      "20240109|A011|Fee and refund||1000|15.25"}));
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), 1u);
  ASSERT_TRUE(file->GetUndoHistory().Undo());
  EXPECT_EQ(kind.GetTransactions()->GetRowCount(), 0);
}

TEST_F(ReceiptImportTest, HeaderLineWithAccountsAndOtherColumns) {
  ContBase& kind = MakeDoubleEntryBook();
  const std::string path = WriteSource("bank.txt",
                                       "Doc\tDate\tDescription\tIncome\tExpenses\tAccount\tContraAccount\n"
                                       "\t2024-02-01\tCash sale\t80\t\t\t3000\n"
                                       "R7\t2024-02-03\tPaid rent\t\t45.5\t1010\t4000\n"
                                       "\t2024-02-04\tNothing\t\t\t\t\n");
  dialogs.editOptions = [](Dlg_ImportaMov_Parametri& options) {
    options.account = W("1000");
    options.firstDocument = W("");
  };
  ImportaMovimenti importer(kind, W(path), false);
  ASSERT_TRUE(importer.ImportReceiptsTextAndInsert());
  // An empty account takes the destination account, one in the text wins;
  // a line without amounts books a zero amount.
  EXPECT_EQ(TransactionRows(kReceiptDeColumns),
            (std::vector<std::string>{"20240201||Cash sale|1000|3000|80.00", "20240203|R7|Paid rent|4000|1010|45.50",
                                      "20240204||Nothing|1000||"}));
  // None of the receipt headers is reported as an unknown column.
  for (const std::string& line : MessageLines()) EXPECT_NE(line.rfind("3055:", 0), 0u) << line;
}

TEST_F(ReceiptImportTest, CancelledOptionsImportNothing) {
  ContBase& kind = MakeDoubleEntryBook();
  const std::string path = WriteSource("bank.txt", "2024-01-05\tSale\t1\t\n");
  dialogs.optionsOk = false;
  ImportaMovimenti importer(kind, W(path), false);
  EXPECT_FALSE(importer.ImportReceiptsTextAndInsert());
  EXPECT_EQ(kind.GetTransactions()->GetRowCount(), 0);
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), 0u);
}

TEST_F(ReceiptImportTest, UnreadableTextGivesFileNotFound) {
  ContBase& kind = MakeDoubleEntryBook();
  ImportaMovimenti importer(kind, W(dir.File("missing.txt")), false);
  EXPECT_FALSE(importer.ImportReceiptsTextAndInsert());
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Id(0), static_cast<int>(StringIds::kMsgFileNotFound));
  EXPECT_EQ(dialogs.optionsShown, 0);
}

TEST_F(ReceiptImportTest, CashBookNetsIncomeAndExpensesAndNumbersDocuments) {
  yeartest::ScopedCashBookKind cashKind;
  ContBase& kind = MakeCashBook();
  const std::string path = WriteSource("cash.txt",
                                       "Date\tDescription\tIncome\tExpenses\n"
                                       "2024-03-01\tMixed in\t100\t30\n"
                                       "2024-03-02\tMixed out\t30\t100\n"
                                       "\n"
                                       "2024-03-03\tOnly out\t\t12.5\n");
  const struct {
    const char* first;
    std::vector<std::string> docs;
  } cases[] = {
      // A start without a trailing number is given to every row as it is.
      {"abc", {"abc", "abc", "abc"}},
      {"A1", {"A1", "A2", "A3"}},
      {"7", {"7", "8", "9"}},
      {"", {"", "", ""}},
  };
  for (const auto& c : cases) {
    kind.GetTransactions()->GetRows().RemoveAll();
    dialogs.editOptions = [&c](Dlg_ImportaMov_Parametri& options) { options.firstDocument = W(c.first); };
    ImportaMovimenti importer(kind, W(path), false);
    ASSERT_TRUE(importer.ImportReceiptsTextAndInsert()) << c.first;
    // A cash book is offered no account lists.
    EXPECT_FALSE(dialogs.shownOffer);
    EXPECT_EQ(TransactionRows(kReceiptCashColumns),
              (std::vector<std::string>{"20240301|" + c.docs[0] + "|Mixed in|70.00|",
                                        "20240302|" + c.docs[1] + "|Mixed out||70.00",
                                        "20240303|" + c.docs[2] + "|Only out||12.50"}))
        << c.first;
  }
}

// The initial document number numbers the rows without a number the same way
// in every kind of book: its trailing number counts on, its prefix and its
// width stay; a row that brings its own number keeps it and takes none.
TEST_F(ReceiptImportTest, InitialDocumentNumberCountsOnTheSameInEveryKind) {
  yeartest::ScopedCashBookKind cashKind;
  const struct {
    TipoCartella type;
    const char* name;
  } kinds[] = {
      {TipoCartella(100, 100, 100), "double entry"},
      {TipoCartella(100, 110, 100), "double entry with VAT"},
      {TipoCartella(110, 100, 100), "income and expense"},
      {TipoCartella(130, 100, 100), "cash book"},
  };
  const struct {
    const char* first;
    std::vector<std::string> docs;
  } cases[] = {
      {"A1", {"A1", "A2", "R7", "A3"}},
      {"A009", {"A009", "A010", "R7", "A011"}},
      {"7", {"7", "8", "R7", "9"}},
      {"0", {"0", "1", "R7", "2"}},
      {"99", {"99", "100", "R7", "101"}},
      {"abc", {"abc", "abc", "R7", "abc"}},
      {"", {"", "", "R7", ""}},
  };
  const std::string text =
      "Date\tDoc\tDescription\tIncome\tExpenses\n"
      "2024-03-01\t\tIn\t100\t\n"
      "2024-03-02\t\tOut\t\t30\n"
      "2024-03-03\tR7\tOwn number\t5\t\n"
      "2024-03-04\t\tLast\t\t12.5\n";
  for (const auto& k : kinds) {
    file = Make(k.type);
    ASSERT_NE(file, nullptr) << k.name;
    ContBase& kind = *dynamic_cast<ContBase*>(file->GetAction());
    const bool doubleEntry = kind.AsContDoppia() != nullptr;
    if (doubleEntry) dbltest::BuildChart(dbltest::Kind(*file));
    const std::string path = WriteSource("receipts.txt", text);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(k.name) + ", starting at \"" + c.first + "\"");
      kind.GetTransactions()->GetRows().RemoveAll();
      dialogs.editOptions = [&c, doubleEntry](Dlg_ImportaMov_Parametri& options) {
        options.firstDocument = W(c.first);
        if (doubleEntry) options.account = W("1000");
      };
      ImportaMovimenti importer(kind, W(path), false);
      ASSERT_TRUE(importer.ImportReceiptsTextAndInsert());
      EXPECT_EQ(TransactionRows({acc::trans::kDoc}), c.docs);
    }
  }
}

TEST_F(ReceiptImportTest, IncomeExpenseFileFillsAccountAndCategory) {
  yeartest::ScopedCashBookKind cashKind;
  file = Make(TipoCartella(110, 100, 100));
  ASSERT_NE(file, nullptr);
  ContBase& kind = *dynamic_cast<ContBase*>(file->GetAction());
  ASSERT_TRUE(kind.IsIncomeExpense());
  kind.GetTransactions()->GetRows().RemoveAll();
  // The accounts and categories the text names (a row on a code the book
  // lacks is refused).
  for (const auto& [table, code] : {std::pair{kind.GetAccounts(), "BANK"}, std::pair{kind.GetAccounts(), "CASH"},
                                    std::pair{kind.GetCategories(), "SALES"},
                                    std::pair{kind.GetCategories(), "OFFICE"}}) {
    Riga row;
    row.SetField(acc::account::kAccount, W(code));
    table->GetRows().AppendRow(row, true);
  }
  kind.RebuildKeyIndexes(true);
  kind.RecheckAll();
  file->GetUndoHistory().Clear();
  const std::string path = WriteSource("cash.txt",
                                       "Date\tDescription\tIncome\tExpenses\tAccount\tContraAccount\n"
                                       "2024-03-01\tSale\t100\t30\tBANK\tSALES\n"
                                       "2024-03-02\tPaper\t\t40\t\tOFFICE\n");
  dialogs.editOptions = [](Dlg_ImportaMov_Parametri& options) { options.account = W("CASH"); };
  ImportaMovimenti importer(kind, W(path), false);
  ASSERT_TRUE(importer.ImportReceiptsTextAndInsert());
  // The account (or the destination account) goes to Account, the contra
  // account to Category.
  EXPECT_EQ(TransactionRows({acc::trans::kDate, acc::cash::kAccount, acc::cash::kCategory, acc::cash::kIncome,
                             acc::cash::kExpenses}),
            (std::vector<std::string>{"20240301|BANK|SALES|70.00|", "20240302|CASH|OFFICE||40.00"}));
}

TEST_F(ReceiptImportTest, DayFirstDatesFollowTheLocale) {
  ScopedLocaleInfo locale(ReceiptDayFirstLocale());
  ContBase& kind = MakeDoubleEntryBook();
  const std::string path = WriteSource("bank.txt",
                                       "Date;Description;Income;Expenses;Account;ContraAccount\n"
                                       "05.01.2024;First;5;;1000;3000\n"
                                       "31.02.2024;Impossible;6;;1000;3000\n");
  ImportaMovimenti importer(kind, W(path), false);
  ASSERT_TRUE(importer.ImportReceiptsText());
  EXPECT_FALSE(importer.FinishReceipts(false));
  // A date that does not exist refuses its row, named by its line and the
  // date as written: no row goes in without its date.
  EXPECT_EQ(Utf8(importer.GetParams().startDate), "20240105");
  EXPECT_EQ(Utf8(importer.GetParams().endDate), "20240105");
  EXPECT_EQ(TransactionRows(kReceiptDeColumns), (std::vector<std::string>{"20240105||First|1000|3000|5.00"}));
  EXPECT_EQ(RefusalLines(), (std::vector<std::string>{"3024:L3:1010:31.02.2024:Invalid date ", kRefusedOne}));
}

// --- Export ---

TEST_F(ReceiptImportTest, ExportWritesTheTenFieldsOfEveryRow) {
  ContBase& kind = MakeDoubleEntryBook();
  const std::string source = WriteSource("bank.txt",
                                         "Date\tDoc\tDescription\tIncome\tExpenses\tAccount\tContraAccount\n"
                                         "2024-01-05\t1\tSale \xC3\xA9t\xC3\xA9\t100.5\t\t1000\t3000\n"
                                         "2024-01-07\t2\tRent\t\t30\t1000\t4000\n");
  ImportaMovimenti importer(kind, W(source), false);
  ASSERT_TRUE(importer.ImportReceiptsText());
  ASSERT_TRUE(importer.FinishReceipts(false));

  const std::string expected =
      "20240105\t1\tSale \xC3\xA9t\xC3\xA9\t1000\t3000\t100.50\t\t\t\t\r\n"
      "20240107\t2\tRent\t4000\t1000\t30.00\t\t\t\t\r\n";
  {
    ReceiptExportProgress progress;
    ScopedInstall<IProgress> swap(&progress);
    ASSERT_TRUE(ExportTransactionsText(kind, W("out.txt"), true));
    // "Wait! Saving file:" with one step per row.
    EXPECT_EQ(progress.calls, (std::vector<std::string>{"begin:2:3114", "step", "step", "end"}));
  }
  EXPECT_EQ(savetest::ReadBytes(dir.File("out.txt")), expected);
  // The ANSI form writes one byte per letter, again without a header line.
  ReceiptYesDialogs yes;
  IUserDialogs* previous = SetUserDialogs(&yes);
  ASSERT_TRUE(ExportTransactionsText(kind, W("out.txt"), false));
  SetUserDialogs(previous);
  EXPECT_EQ(savetest::ReadBytes(dir.File("out.txt")),
            "20240105\t1\tSale \xE9t\xE9\t1000\t3000\t100.50\t\t\t\t\r\n"
            "20240107\t2\tRent\t4000\t1000\t30.00\t\t\t\t\r\n");
  // The file took the place of the earlier one: no temporary file is left.
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    EXPECT_NE(entry.path().filename().string().rfind(".out.txt", 0), 0u) << entry.path();
  }
}

TEST_F(ReceiptImportTest, ExportAsksBeforeReplacingAFile) {
  ContBase& kind = MakeDoubleEntryBook();
  const std::string target = WriteSource("out.txt", "earlier export\n");
  // Unattended, the question is refused: the earlier file stays.
  GetUnattendedUserDialogs().ClearAsked();
  EXPECT_FALSE(ExportTransactionsText(kind, W(target), true));
  EXPECT_EQ(savetest::ReadBytes(target), "earlier export\n");
  ASSERT_EQ(GetUnattendedUserDialogs().GetAsked().size(), 1u);
  EXPECT_EQ(GetUnattendedUserDialogs().GetAsked()[0].flags, static_cast<unsigned>(MB_YESNO));
  EXPECT_EQ(Utf8(GetUnattendedUserDialogs().GetAsked()[0].text), target + "\n\r  File already exists: Rewrite?");
  // Yes replaces it (an empty book gives an empty file).
  ReceiptYesDialogs yes;
  IUserDialogs* previous = SetUserDialogs(&yes);
  EXPECT_TRUE(ExportTransactionsText(kind, W(target), true));
  SetUserDialogs(previous);
  EXPECT_EQ(yes.asked.size(), 1u);
  EXPECT_EQ(savetest::ReadBytes(target), "");
}

TEST_F(ReceiptImportTest, ExportThatCannotWriteSaysSoAndLeavesNoFile) {
  ContBase& kind = MakeDoubleEntryBook();
  const std::string target = dir.File("no/such/folder/out.txt");
  EXPECT_FALSE(ExportTransactionsText(kind, W(target), true));
  EXPECT_EQ(MessageLines(), (std::vector<std::string>{"3060:" + target}));
  EXPECT_TRUE(messages.Manager().showDialog);
  EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(ReceiptImportTest, ExportCommandGoesOnOnlyWithTheReceiptType) {
  ContBase& kind = MakeDoubleEntryBook();
  ReceiptExportDialog dialog;
  ScopedInstall<IExportFileDialog> swap(&dialog);
  dialog.choice.fileName = W("export.txt");
  dialog.choice.utf8 = true;

  const struct {
    const char* name;
    bool window;
    bool ok;
    int type;
    bool written;
  } cases[] = {
      {"no active window", false, true, 104, false},
      {"cancelled", true, false, 104, false},
      {"another type", true, true, 100, false},
      {"receipt text", true, true, 104, true},
  };
  for (const auto& c : cases) {
    window.active = c.window;
    dialog.ok = c.ok;
    dialog.choice.outputType = c.type;
    EXPECT_EQ(ExportTransactions(kind), c.written) << c.name;
    // The name is taken relative to the open file's folder.
    EXPECT_EQ(std::filesystem::exists(dir.File("export.txt")), c.written) << c.name;
  }
}

TEST_F(ReceiptImportTest, CashBookExportPutsIncomeAndExpensesInFieldsFiveAndSix) {
  yeartest::ScopedCashBookKind cashKind;
  ContBase& kind = MakeCashBook();
  ASSERT_TRUE(file->SaveAs(W(dir.File("cash.ac2")), false, false));
  const std::string path = WriteSource("cash.txt", "2024-03-01\tIn\t100\t\n2024-03-02\tOut\t\t7\n");
  ImportaMovimenti importer(kind, W(path), false);
  ASSERT_TRUE(importer.ImportReceiptsText());
  ASSERT_TRUE(importer.FinishReceipts(false));
  ASSERT_TRUE(ExportTransactionsText(kind, W("cash-export.txt"), true));
  EXPECT_EQ(savetest::ReadBytes(dir.File("cash-export.txt")),
            "20240301\t\tIn\t\t100.00\t\t\t\t\t\r\n"
            "20240302\t\tOut\t\t\t7.00\t\t\t\t\r\n");
}

// --- From the import command ---

TEST_F(ReceiptImportTest, ImportCommandRunsBothImporters) {
  ContBase& kind = MakeDoubleEntryBook();
  InstallReceiptImporters();
  const std::string receipts = WriteSource("receipts.txt", "2024-04-01\tCounter sale\t12\t\n");
  const std::string statement = WriteSource("statement.sta",
                                            ":20:STARTUMS\r\n:25:10020030/1234567\r\n:28C:1/1\r\n"
                                            ":60F:C240331CHF100,00\r\n:61:2404020402D20,NMSCNONREF\r\n"
                                            ":86:BANK FEE\r\n:62F:C240402CHF80,00\r\n");
  dialogs.editOptions = [](Dlg_ImportaMov_Parametri& options) { options.account = W("1000"); };
  const struct {
    int source;
    std::string path;
    std::string row;
  } cases[] = {
      {104, receipts, "20240401||Counter sale|1000||12.00"},
      {112, statement, "20240402||Bank Fee||1000|20.00"},
  };
  for (const auto& c : cases) {
    dialogs.fileRequest = ImportRequest();
    dialogs.fileRequest.target = ImportTarget::kTransactions;
    dialogs.fileRequest.sourceCode = c.source;
    dialogs.fileRequest.fileName = W(c.path);
    const size_t steps = file->GetUndoHistory().GetUndoCount();
    EXPECT_TRUE(ImportData(kind)) << c.source;
    EXPECT_EQ(TransactionRows(kReceiptDeColumns), (std::vector<std::string>{c.row})) << c.source;
    EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), steps + 1) << c.source;
    ASSERT_TRUE(file->GetUndoHistory().Undo());
    EXPECT_EQ(kind.GetTransactions()->GetRowCount(), 0) << c.source;
  }
  UninstallReceiptImporters();
  EXPECT_EQ(GetImporter(ImporterId::kReceiptPaymentText), nullptr);
  EXPECT_EQ(GetImporter(ImporterId::kMt940), nullptr);
}

}  // namespace

namespace {

// Amounts not written as a text file writes a number ("1234.50" or
// "1234,50": a point or a comma as the decimal mark, no thousands marks) are
// refused with message 3026 naming the row the value would take and the
// column its amount goes to; the value is left out, never read as 0 or cut.
class ReceiptAmountTest : public ReceiptImportTest {
 protected:
  // The text imported as the file bank.txt into the account 1000 of the book.
  bool ImportBankText(ContBase& kind, const std::string& text) {
    const std::string path = WriteSource("bank.txt", text);
    dialogs.editOptions = [](Dlg_ImportaMov_Parametri& options) { options.account = W("1000"); };
    ImportaMovimenti importer(kind, W(path), false);
    return importer.ImportReceiptsTextAndInsert();
  }
};

TEST_F(ReceiptAmountTest, UnreadableAmountsAreRefusedWithTheirRowAndColumn) {
  ContBase& kind = MakeDoubleEntryBook();
  const std::string path = WriteSource("bank.txt",
                                       "2024-01-05\tThousands\t1,234.50\t\n"
                                       "2024-01-06\tComma\t12,50\t\n"
                                       "2024-01-07\tCurrency\t\t12 EUR\n"
                                       "2024-01-08\tLetters\tabc\t\n"
                                       "2024-01-09\tGood\t 1234.50 \t-2\n");
  dialogs.editOptions = [](Dlg_ImportaMov_Parametri& options) { options.account = W("1000"); };
  ImportaMovimenti importer(kind, W(path), false);
  EXPECT_FALSE(importer.ImportReceiptsTextAndInsert());
  // Each row with an amount that cannot be read whole stays out, named by
  // its line in the file (the text has no header line).
  // "12,50" is 12.50 in a file, whatever the locale.
  EXPECT_EQ(RefusalLines(), (std::vector<std::string>{"3026:L1:1352:1,234.50:Must be a numeric value",
                                                      "3026:L3:1352:12 EUR:Must be a numeric value",
                                                      "3026:L4:1352:abc:Must be a numeric value",
                                                      "20069:-1:0::Not imported, rows refused: 3"}));
  EXPECT_EQ(TransactionRows(kReceiptDeColumns),
            (std::vector<std::string>{"20240106||Comma|1000||12.50", "20240109||Good|1000||1236.50"}));
}

// Every data row refused and an empty line in the text: the empty line
// went in as an empty row, an undo step of its own. Nothing goes in.
TEST_F(ReceiptAmountTest, AnEmptyLineIsNoRowWhenEveryRowIsRefused) {
  ContBase& kind = MakeDoubleEntryBook();
  EXPECT_FALSE(ImportBankText(kind, "2024-01-05\tTwo marks\t1.234,50\t\n\n2024-01-06\tLetters\tabc\t\n"));
  EXPECT_EQ(RefusalLines(), (std::vector<std::string>{"3026:L1:1352:1.234,50:Must be a numeric value",
                                                      "3026:L3:1352:abc:Must be a numeric value",
                                                      "20069:-1:0::Not imported, rows refused: 2"}));
  EXPECT_EQ(kind.GetTransactions()->GetRowCount(), 0);
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), 0u);
}

// An amount with more decimals than the book's amounts is refused with its
// line, never rounded (half to even or otherwise); a date the detected
// pattern cannot read refuses its row.
TEST_F(ReceiptAmountTest, MoreDecimalsThanTheBookAndUnreadDatesAreRefused) {
  ContBase& kind = MakeDoubleEntryBook();
  const std::string path = WriteSource("bank.txt",
                                       "2024-01-05\tThree decimals\t12.345\t\n"
                                       "2024-01-06\tTrailing zero\t\t12.500\n"
                                       "2024-01-07\tTwo\t12.34\t\n"
                                       "2024-13-08\tNo month\t1.00\t\n");
  dialogs.editOptions = [](Dlg_ImportaMov_Parametri& options) { options.account = W("1000"); };
  ImportaMovimenti importer(kind, W(path), false);
  EXPECT_FALSE(importer.ImportReceiptsTextAndInsert());
  const std::string decimals = "More decimals than the column holds (2): the value would be rounded; the row was not "
                               "imported";
  EXPECT_EQ(RefusalLines(), (std::vector<std::string>{"20063:L1:1352:12.345:" + decimals,
                                                      "20063:L2:1352:12.500:" + decimals,
                                                      "3024:L4:1010:2024-13-08:Invalid date ",
                                                      "20069:-1:0::Not imported, rows refused: 3"}));
  EXPECT_EQ(TransactionRows(kReceiptDeColumns), (std::vector<std::string>{"20240107||Two|1000||12.34"}));
}

// An amount beyond its column's maximum was stored blank and its row kept
// (a transaction without amount). The row is refused with its line and the
// amount as written, also an amount too long for any column.
TEST_F(ReceiptAmountTest, AmountsBeyondTheColumnAreRefusedNotBlanked) {
  ContBase& kind = MakeDoubleEntryBook();
  kind.GetTransactions()->GetViews().GetMasterColumns().FindColumn(dbl::trans::kAmount)->GetTipoDato().SetMaxValue(
      W("1000"));
  EXPECT_FALSE(ImportBankText(kind, "2024-01-05\tToo much\t1000.01\t\n"
                                   "2024-01-06\tToo much out\t\t2500.00\n"
                                   "2024-01-07\tAt the maximum\t1000.00\t\n"
                                   "2024-01-08\tToo long\t12345678901234567890123456789012345.00\t\n"));
  const std::string above = "Upper value has reached maximum allowed";
  EXPECT_EQ(RefusalLines(), (std::vector<std::string>{"3022:L1:1352:1000.01:" + above,
                                                      "3022:L2:1352:2500.00:" + above,
                                                      "3022:L4:1352:12345678901234567890123456789012345.00:" + above,
                                                      "20069:-1:0::Not imported, rows refused: 3"}));
  EXPECT_EQ(TransactionRows(kReceiptDeColumns), (std::vector<std::string>{"20240107||At the maximum|1000||1000.00"}));
}

// A date "0", "00" or "00000000" came in as an undated row: the reader
// left the text as written and its caller took what was left for no date.
// Each refuses its row, named by its line and the date as written.
TEST_F(ReceiptAmountTest, ZerosAreNoDate) {
  ContBase& kind = MakeDoubleEntryBook();
  EXPECT_FALSE(ImportBankText(kind, "0\tZero\t1.00\t\n"
                                   "00\tTwo zeros\t2.00\t\n"
                                   "00000000\tEight zeros\t3.00\t\n"
                                   "2024-01-08\tDated\t4.00\t\n"));
  EXPECT_EQ(RefusalLines(), (std::vector<std::string>{"3024:L1:1010:0:Invalid date ", "3024:L2:1010:00:Invalid date ",
                                                      "3024:L3:1010:00000000:Invalid date ",
                                                      "20069:-1:0::Not imported, rows refused: 3"}));
  EXPECT_EQ(TransactionRows(kReceiptDeColumns), (std::vector<std::string>{"20240108||Dated|1000||4.00"}));
}

// A header that names a column twice took the last value of the two. The
// file is refused whole, naming the column.
TEST_F(ReceiptAmountTest, AColumnNamedTwiceRefusesTheFile) {
  ContBase& kind = MakeDoubleEntryBook();
  EXPECT_FALSE(ImportBankText(kind, "Date\tDescription\tIncome\tDescription\n"
                                    "2024-01-05\tRent\t10.00\tOther\n"));
  EXPECT_EQ(kind.GetTransactions()->GetRowCount(), 0);
  ASSERT_GE(messages.Count(), 1u);
  EXPECT_EQ(messages.Item(messages.Count() - 1), "Description");
  EXPECT_EQ(messages.Text(messages.Count() - 1),
            "The header names this column twice: its values would overwrite each other; nothing of the file was "
            "imported");
}

TEST_F(ReceiptAmountTest, CashBookNamesTheIncomeOrTheExpensesColumn) {
  yeartest::ScopedCashBookKind cashKind;
  ContBase& kind = MakeCashBook();
  const std::string path = WriteSource("cash.txt",
                                       "Date\tDescription\tIncome\tExpenses\n"
                                       "2024-03-01\tIn\t1.234,50\t\n"
                                       "2024-03-02\tOut\t\t$5\n"
                                       "2024-03-03\tBoth\t7.5\t2\n");
  ImportaMovimenti importer(kind, W(path), false);
  EXPECT_FALSE(importer.ImportReceiptsTextAndInsert());
  EXPECT_EQ(RefusalLines(), (std::vector<std::string>{"3026:L2:1351:1.234,50:Must be a numeric value",
                                                      "3026:L3:1352:$5:Must be a numeric value",
                                                      "20069:-1:0::Not imported, rows refused: 2"}));
  EXPECT_EQ(TransactionRows(kReceiptCashColumns), (std::vector<std::string>{"20240303||Both|5.50|"}));
}

}  // namespace

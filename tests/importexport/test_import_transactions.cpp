// Transactions from a text with column headers: the old header names, the
// header mapping, the cleaning and checking of every value, the period and
// duplicate options, the options dialog and the insertion as one undo step,
// into a double-entry book and a cash book.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "../doubleentry/test_book_generator.h"
#include "accounting/AccountingIds.h"
#include "accounting/cashbook/ContCassa.h"
#include "doubleentry/DoubleEntryIds.h"
#include "document/ColonnaList.h"
#include "document/QulDataUnit.h"
#include "document/StoriaUndo.h"
#include "document/TipoDato.h"
#include "foundation/Clipboard.h"
#include "foundation/ContCampo.h"
#include "foundation/ListaContCampo.h"
#include "foundation/LocaleInfo.h"
#include "foundation/RigaList.h"
#include "importexport/ImportText.h"
#include "importexport/ImportaBase.h"
#include "shell/StringIds.h"
#include "test_import_support.h"

namespace {

using importtest::Utf8;
using importtest::W;

class ImportTransactionsTest : public ::testing::Test, public dbltest::DoubleEntryFixture {
 protected:
  ImportTransactionsTest() { messages.Manager().showDialog = false; }

  // A double-entry book with the test chart (1000, 1010, 2000, 3000, 4000).
  ContDoppia& MakeBook(const TipoCartella& type = TipoCartella(100, 100, 100)) {
    file = Make(type);
    EXPECT_NE(file, nullptr);
    ContDoppia& kind = dbltest::Kind(*file);
    dbltest::BuildChart(kind);
    file->GetUndoHistory().Clear();
    return kind;
  }

  std::string WriteSource(const std::string& name, const std::string& bytes) {
    const std::string path = dir.File(name);
    savetest::WriteBytes(path, bytes);
    return path;
  }

  // Every row of Transactions as "column=value" of the listed columns.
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

  // The messages as "id:row:column:item".
  std::vector<std::string> MessageLines() {
    std::vector<std::string> out;
    for (size_t n = 0; n < messages.Count(); ++n) {
      const TipoMessaggio* message = messages.At(n);
      // A refusal names the line of the file ("L3"), other messages a row.
      const std::string place = importtest::MessagePlace(*message);
      out.push_back(std::to_string(messages.Id(n)) + ":" + place + ":" + std::to_string(message->GetColumn()) + ":" +
                    messages.Item(n));
    }
    return out;
  }

  std::string Snapshot() {
    ContDoppia& kind = dbltest::Kind(*file);
    std::string text;
    for (const auto& row : kind.GetAccounts()->GetRows()) {
      for (int field : {1010, 1011, 1024, 1025, 1026, 1027}) text += Utf8(row->GetField(field)) + ",";
      text += "\n";
    }
    const DatiBaseConta& data = kind.GetBaseData();
    return text + Utf8(data.DifferenzaDareAvere);
  }

  importtest::ImportWindowHost window;
  importtest::ScriptedImportDialogs dialogs;
  QulCartella* file = nullptr;
};

const std::vector<int> kImportDeColumns = {acc::trans::kDate, acc::trans::kDoc, acc::trans::kDescription,
                                           dbl::trans::kAccountDebit, dbl::trans::kAccountCredit,
                                           dbl::trans::kAmount};

TEST_F(ImportTransactionsTest, OldHeaderNamesByFileKind) {
  struct Case {
    TipoCartella type;
    const char* header;
    int column;        // the column that takes the value; 0 none
    bool reported;     // message 3055 with the header
  } cases[] = {
      {TipoCartella(100, 110, 100), "VatPercExempt", acc::trans::kVatPercentNonDeductible, false},
      {TipoCartella(100, 110, 100), "VatPercentExempt", acc::trans::kVatPercentNonDeductible, false},
      {TipoCartella(110, 110, 100), "VatPercExempt", acc::trans::kVatPercentNonDeductible, false},
      {TipoCartella(100, 100, 100), "AcctDebit", dbl::trans::kAccountDebit, false},
      {TipoCartella(100, 100, 100), "AcctCredit", dbl::trans::kAccountCredit, false},
      {TipoCartella(100, 120, 100), "ExchRate", dbl::trans::kExchangeRate, false},
      {TipoCartella(100, 120, 100), "ExchCurrency", dbl::trans::kExchangeCurrency, false},
      // Double-entry names only in double-entry files; letter case counts.
      {TipoCartella(110, 100, 100), "AcctDebit", 0, true},
      {TipoCartella(100, 100, 100), "acctdebit", 0, true},
      // The new names in any letter case, the placeholder silently.
      {TipoCartella(100, 100, 100), "date", acc::trans::kDate, false},
      {TipoCartella(100, 100, 100), "ACCOUNTDEBIT", dbl::trans::kAccountDebit, false},
      {TipoCartella(100, 100, 100), "$$$", 0, false},
      {TipoCartella(100, 100, 100), "NoSuchColumn", 0, true},
  };
  const char* values[] = {"12", "12", "12", "1000", "1000", "1.5", "EUR", "x", "x", "2024-03-05",
                          "1000", "x", "x"};
  yeartest::ScopedCashBookKind cashKind;
  int i = 0;
  for (const Case& c : cases) {
    const char* value = values[i++];
    messages.Clear();
    QulCartella* book = Make(c.type);
    ASSERT_NE(book, nullptr) << c.header;
    BDTabDati* table = dynamic_cast<ContBase*>(book->GetAction())->GetTransactions();
    RigaList rows;
    const std::string text = std::string(c.header) + "\tDescription\r\n" + value + "\tRow\r\n";
    ReadRowsWithHeaders(table, W(text), dynamic_cast<ContBase*>(book->GetAction())->IsDoubleEntry(), rows);
    ASSERT_EQ(rows.GetCount(), 1) << c.header;
    const Riga& row = *rows.GetAt(0);
    EXPECT_EQ(Utf8(row.GetField(acc::trans::kDescription)), "Row") << c.header;
    if (c.column != 0) {
      EXPECT_NE(Utf8(row.GetField(c.column)), "") << c.header;
      // Nothing but Description and the mapped column.
      EXPECT_EQ(row.values.CountNonEmpty(), 2) << c.header;
    } else {
      EXPECT_EQ(row.values.CountNonEmpty(), 1) << c.header;
    }
    if (c.reported) {
      ASSERT_EQ(messages.Count(), 1u) << c.header;
      EXPECT_EQ(messages.Id(0), static_cast<int>(StringIds::kMsgFieldNotFound));
      EXPECT_EQ(messages.Item(0), c.header);
      EXPECT_EQ(messages.Text(0), "Field not found");
    } else {
      EXPECT_EQ(messages.Count(), 0u) << c.header << " " << messages.Text(0);
    }
  }
}

// A header of thousands of fields: the names far along are mapped, an old
// name renamed among them; a second field of a name is reported and left
// unmapped (the import refuses such a header).
TEST_F(ImportTransactionsTest, WideHeaderMapsEveryField) {
  ContDoppia& kind = MakeBook();
  std::string header;
  std::string values;
  for (int i = 0; i < 30000; ++i) {
    header += "$$$\t";
    values += "x\t";
  }
  header += "AcctDebit\tDescription\tAmount\tDescription\r\n";
  values += "1000\tFirst\t7.5\tSecond\r\n";
  RigaList rows;
  ReadRowsWithHeaders(kind.GetTransactions(), W(header + values), true, rows);
  ASSERT_EQ(rows.GetCount(), 1);
  EXPECT_EQ(Utf8(rows.GetAt(0)->GetField(dbl::trans::kAccountDebit)), "1000");
  EXPECT_EQ(Utf8(rows.GetAt(0)->GetField(acc::trans::kDescription)), "First");
  EXPECT_EQ(Utf8(rows.GetAt(0)->GetField(dbl::trans::kAmount)), "7.50");
  EXPECT_EQ(rows.GetAt(0)->values.CountNonEmpty(), 3);
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Id(0), static_cast<int>(StringIds::kMsgImportHeaderTwice));
  EXPECT_EQ(messages.Item(0), "Description");
}

// The import dialog's text with a header name that is no column ("Amout")
// booked its rows without amounts, and one naming a column twice took the
// last value, both answering true. The import is refused whole.
TEST_F(ImportTransactionsTest, AHeaderThatMapsNoColumnOrOneTwiceRefusesTheImport) {
  const struct {
    const char* header;
    const char* name;
    const char* text;
  } cases[] = {
      {"Date\tDescription\tAccountDebit\tAccountCredit\tAmout\r\n", "Amout",
       "The header names no column of the table (a misspelt name, or another separator than the file's); nothing of "
       "the file was imported"},
      {"Date\tAmount\tAccountDebit\tAccountCredit\tAmount\r\n", "Amount",
       "The header names this column twice: its values would overwrite each other; nothing of the file was "
       "imported"},
      {"Date;Description;AccountDebit;AccountCredit;Amount\r\n", "Date;Description;AccountDebit;AccountCredit;Amount",
       "The header names no column of the table (a misspelt name, or another separator than the file's); nothing of "
       "the file was imported"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ContDoppia& kind = MakeBook();
    messages.Clear();
    // The rows are TAB-separated, as the first two headers.
    const std::string path = WriteSource("header.txt", std::string(c.header) + "2024-01-05\tRent\t1000\t3000\t100.00\r\n");
    ImportaMovimenti importer(kind, W(path), false);
    EXPECT_FALSE(importer.ImportTextWithHeaders(false));
    EXPECT_EQ(kind.GetTransactions()->GetRowCount(), 0);
    ASSERT_GE(messages.Count(), 1u);
    EXPECT_EQ(messages.Item(messages.Count() - 1), c.name);
    EXPECT_EQ(messages.Text(messages.Count() - 1), c.text);
  }
}

// The dates of the import dialog's text. Under a month-first locale
// "03.04.2026" was read as 4 March although "13.04.2026" in the same column
// proves day first (and was refused); "00000000" came in as an undated row;
// a column proving both orders read its ambiguous dates in the locale's. The
// column's dates prove the order; zeros and ambiguous dates refuse their row,
// named by its line and the date as written; year first reads in any locale.
TEST_F(ImportTransactionsTest, DatesAreReadInTheOrderTheirColumnProves) {
  const int invalidDate = static_cast<int>(TipoDato::GetTableErrorMessageId(TipoDato::kErrInvalidDate));
  const auto refused = [&](int line, const char* date) {
    return std::to_string(invalidDate) + ":L" + std::to_string(line) + ":" + std::to_string(acc::trans::kDate) + ":" +
           date;
  };
  const struct {
    const char* name;
    const char16_t* shortDate;
    std::vector<const char*> dates;
    std::vector<std::string> kept;
    std::vector<std::string> refusals;
  } cases[] = {
      {"day first proved under a month-first locale", u"M/d/yyyy",
       {"03.04.2026", "13.04.2026", "00000000", "2026-3-4"},
       {"20260403|R1", "20260413|R2", "20260304|R4"}, {refused(4, "00000000")}},
      {"month first proved under a day-first locale", u"dd.MM.yyyy",
       {"03.04.2026", "04.13.2026", "0", "2026/3/4"},
       {"20260304|R1", "20260413|R2", "20260304|R4"}, {refused(4, "0")}},
      {"both orders proved: the ambiguous date is refused", u"dd.MM.yyyy",
       {"13.04.2026", "04.13.2026", "03.04.2026", "04.04.2026"},
       {"20260413|R1", "20260413|R2", "20260404|R4"}, {refused(4, "03.04.2026")}},
      {"nothing proved: the locale's order", u"M/d/yyyy", {"03.04.2026", "00.00.0000"}, {"20260304|R1"},
       {refused(3, "00.00.0000")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LocaleInfo::Values values;
    values.shortDate = c.shortDate;
    const ScopedLocaleInfo locale(values);
    ContDoppia& kind = MakeBook();
    messages.Clear();
    std::string text = "Date\tDescription\r\n";
    for (size_t i = 0; i < c.dates.size(); ++i) text += std::string(c.dates[i]) + "\tR" + std::to_string(i + 1) + "\r\n";
    RigaList rows;
    ReadRowsWithHeaders(kind.GetTransactions(), W(text), true, rows);
    std::vector<std::string> kept;
    for (const auto& row : rows) {
      kept.push_back(Utf8(row->GetField(acc::trans::kDate)) + "|" + Utf8(row->GetField(acc::trans::kDescription)));
    }
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(MessageLines(), c.refusals);
  }
}

TEST_F(ImportTransactionsTest, OnlyTheFirstColumnOfAnOldNameIsRenamed) {
  ContCampo header;
  header.SetField(1, W("AcctDebit"));
  header.SetField(2, W("AcctDebit"));
  header.SetField(3, W("VatPercExempt"));
  header.SetField(4, W("VatPercentExempt"));
  RenameImportHeaderAliases(header, true);
  EXPECT_EQ(Utf8(header.GetField(1)), "AccountDebit");
  EXPECT_EQ(Utf8(header.GetField(2)), "AcctDebit");
  EXPECT_EQ(Utf8(header.GetField(3)), "VatPercentNonDeductible");
  EXPECT_EQ(Utf8(header.GetField(4)), "VatPercentNonDeductible");
  RenameImportHeaderAliases(header, false);
  EXPECT_EQ(Utf8(header.GetField(2)), "AcctDebit");
}

TEST_F(ImportTransactionsTest, ImportIntoDoubleEntryIsOneUndoStepAndTotalsEqualARecheck) {
  ContDoppia& kind = MakeBook();
  const std::string before = Snapshot();
  const std::string path = WriteSource(
      "bank.txt",
      "\xEF\xBB\xBF\"Date\";\"Doc\";\"Description\";\"AccountDebit\";\"AccountCredit\";\"Amount\"\r\n"
      "2024-01-05;1;\"Sale; cash\";1000;3000;100.50\r\n"
      "20240110;2;Rent;4000;1000;40\n"
      "20240111;3;Caf\xC3\xA9;1010;3000;-7.25\r\n");
  ImportaMovimenti importer(kind, W(path), false);
  // A row refused: the import says so and answers false.
  EXPECT_FALSE(importer.ImportTextWithHeaders(false));
  EXPECT_EQ(TransactionRows(kImportDeColumns),
            (std::vector<std::string>{"20240105|1|Sale; cash|1000|3000|100.50",
                                      "20240110|2|Rent|4000|1000|40.00"}));
  EXPECT_EQ(importer.GetParams().rowCount, 2);
  EXPECT_EQ(Utf8(importer.GetParams().startDate), "20240105");
  EXPECT_EQ(Utf8(importer.GetParams().endDate), "20240110");
  // A double-entry amount is not negative: the sign is not dropped (that
  // would book the transaction the other way round), the row is refused
  // whole, named by its line in the file.
  const int belowMinimum = static_cast<int>(TipoDato::GetTableErrorMessageId(TipoDato::kErrBelowMinimum));
  EXPECT_EQ(MessageLines(), (std::vector<std::string>{std::to_string(belowMinimum) + ":L4:1352:-7.25",
                                                      "20069:-1:0:"}));
  EXPECT_EQ(messages.Text(1), "Not imported, rows refused: 1");

  StoriaUndo& undo = file->GetUndoHistory();
  ASSERT_EQ(undo.GetUndoCount(), 1u);
  EXPECT_EQ(undo.GetUndoName(), static_cast<int>(StringIds::kUndoImportTransactions));
  EXPECT_TRUE(file->IsModified());

  // The running totals, brought up to date as the import command does,
  // equal those of a recheck from scratch.
  file->RefreshComputedData();
  const std::string incremental = Snapshot();
  EXPECT_NE(incremental, before);
  kind.RecheckAll();
  EXPECT_EQ(Snapshot(), incremental);

  ASSERT_TRUE(undo.Undo());
  EXPECT_EQ(TransactionRows(kImportDeColumns), std::vector<std::string>{});
  file->RefreshComputedData();
  kind.RecheckAll();
  EXPECT_EQ(Snapshot(), before);
}

// The import gathers the sums its rows post and writes them once after the
// last row. The book must end as when each row posts as it goes in (the
// same rows inserted through the file alone), and as a recheck leaves it:
// account sums and balances, the Totals rows, the debit-credit difference,
// the rows and the messages.
TEST_F(ImportTransactionsTest, BatchedSumsEqualRowByRowInsertAndARecheck) {
  std::string text = "Date;Doc;Description;AccountDebit;AccountCredit;Amount\n";
  const char* accounts[] = {"1000", "1010", "2000", "3000", "4000", "9999", ""};
  const char* amounts[] = {"100.50", "0.01", "", "12345678.99", "7", "0", "abc", "40.125"};
  for (int i = 0; i < 300; ++i) {
    text += "2024-03-" + std::to_string(10 + i % 19) + ";" + std::to_string(i) + ";Row " +
            std::to_string(i) + ";" + accounts[i % 7] + ";" + accounts[(i * 3 + 1) % 7] + ";" +
            amounts[i % 8] + "\n";
  }
  auto totalsOf = [&](ContDoppia& kind) {
    std::string out;
    for (const auto& row : kind.GetTotals()->GetRows()) out += Utf8(row->GetField(dbl::totals::kBalance)) + ",";
    return out;
  };
  struct Book {
    std::string accounts, totals, messages;
    std::vector<std::string> rows;
  };
  auto stateOf = [&](ContDoppia& kind) {
    Book book;
    book.accounts = Snapshot();
    book.totals = totalsOf(kind);
    book.rows = TransactionRows({acc::trans::kDate, acc::trans::kDoc, dbl::trans::kAccountDebit,
                                 dbl::trans::kAccountCredit, dbl::trans::kAmount,
                                 dbl::trans::kDebitAmount, dbl::trans::kCreditAmount});
    return book;
  };
  const std::string path = WriteSource("many.txt", text);
  const struct {
    const char* name;
    TipoCartella type;
  } books[] = {{"plain", TipoCartella(100, 100, 100)}, {"foreign currencies", TipoCartella(100, 120, 100)}};
  for (const auto& [name, type] : books) {
    SCOPED_TRACE(name);
    // The import, its sums batched.
    ContDoppia& imported = MakeBook(type);
    const std::string emptyTotals = totalsOf(imported);
    messages.Clear();
    ImportaMovimenti importer(imported, W(path), false);
    // The rows of "abc" and "40.125" stay out whole, and so do the rows
    // with an amount on 9999 or on no account: the import answers false.
    EXPECT_FALSE(importer.ImportTextWithHeaders(false));
    ASSERT_EQ(imported.GetTransactions()->GetRowCount(), 162);
    Book batched = stateOf(imported);
    const std::vector<std::string> batchedMessages = MessageLines();
    file->RefreshComputedData();
    const std::string refreshed = Snapshot();
    imported.RecheckAll();
    EXPECT_EQ(Snapshot(), refreshed);
    EXPECT_EQ(totalsOf(imported), batched.totals);

    // The same rows inserted one by one, each posting as it goes in.
    ContDoppia& direct = MakeBook(type);
    messages.Clear();
    RigaList rows;
    int32_t refused = ReadRowsWithHeaders(direct.GetTransactions(), W(text), true, rows);
    direct.CompleteRows(acc::table::kTransactions, rows);
    ImportRefusals refusals;
    refused += RefuseUnbookedImportRows(direct, rows, refusals, RowRoad::kImportDialog);
    refusals.Send(direct.GetTransactions());
    ReportRowsRefused(direct.GetTransactions(), refused);
    ASSERT_TRUE(file->InsertRows(direct.GetTransactions(), static_cast<int>(StringIds::kUndoImportTransactions),
                                 true, rows, -1));
    Book rowByRow = stateOf(direct);
    EXPECT_EQ(batched.accounts, rowByRow.accounts);
    EXPECT_EQ(batched.totals, rowByRow.totals);
    EXPECT_EQ(batched.rows, rowByRow.rows);
    EXPECT_EQ(batchedMessages, MessageLines());
    EXPECT_NE(batched.totals, emptyTotals);
  }
}

// An import's rows take their hooks together once they are all in, derived
// on several threads ahead of the rows applied in order. Each row must end
// entry for entry as when every row takes its hook as it goes in (the same
// rows inserted through the file alone): the rows with their message
// levels, the accounts, the Totals rows, the difference and the messages in
// their order, and after the undo. Also on one thread, in a book with VAT
// and foreign currencies, and in the middle of the table.
TEST_F(ImportTransactionsTest, RowsTakingTheirHooksTogetherEndAsOneByOne) {
  std::string text = "Date;Doc;Description;AccountDebit;AccountCredit;Amount;VatCode;AmountCurrency\n";
  const char* accounts[] = {"1000", "1010", "2000", "3000", "4000", "9999", "", "2000"};
  const char* amounts[] = {"100.50", "0.01", "", "12345678.99", "7", "0", "abc", "40.125", "-3", "1e3"};
  const char* codes[] = {"", "V8", "D8", "N2", "", "X1"};
  for (int i = 0; i < 400; ++i) {
    text += (i % 37 == 5 ? std::string("2024-02-30") : "2024-03-" + std::to_string(10 + i % 19)) + ";" +
            std::to_string(i) + ";Row " + std::to_string(i) + ";" + accounts[i % 8] + ";" +
            accounts[(i * 3 + 1) % 8] + ";" + amounts[i % 10] + ";" + codes[i % 6] + ";" +
            (i % 4 == 1 ? amounts[(i / 4) % 10] : "") + "\n";
  }
  // Each record as its entries in their order.
  auto records = [](BDTabDati* table) {
    std::vector<std::string> out;
    CStringW value;
    for (const auto& row : table->GetRows()) {
      std::string line = std::to_string(row->messageLevel) + "/" + std::to_string(row->protection) + ":";
      for (int at = row->values.NextEntry(ContCampo::kNoEntry); at != ContCampo::kNoEntry;
           at = row->values.NextEntry(at)) {
        row->values.ExtractValue(at, value);
        line += std::to_string(row->values.GetEntryKey(at)) + "=" + Utf8(value) + "|";
      }
      out.push_back(line);
    }
    return out;
  };
  struct Book {
    std::vector<std::string> rows, accounts, totals, messages;
    std::string difference;
    bool operator==(const Book&) const = default;
  };
  // A view of Transactions: the notices it hears, in their order.
  struct NoticeLog : IDataUnitObserver {
    std::vector<std::string> notices;
    void OnUnitNotice(QulDataUnit&, int code, int value1, int value2) override {
      notices.push_back(std::to_string(code) + ":" + std::to_string(value1) + ":" + std::to_string(value2));
    }
    void OnUnitDestroyed(QulDataUnit&) override {}
  };
  auto stateOf = [&](ContDoppia& kind) {
    return Book{records(kind.GetTransactions()), records(kind.GetAccounts()), records(kind.GetTotals()),
                MessageLines(), Utf8(kind.GetBaseData().DifferenzaDareAvere)};
  };
  const struct {
    const char* name;
    TipoCartella type;
    int threads;
    int32_t position;  // -1: after the last row
    bool moved;        // the rows themselves go in, else copies
  } cases[] = {
      {"plain", TipoCartella(100, 100, 100), 4, -1, true},
      {"one thread, copies", TipoCartella(100, 100, 100), 1, -1, false},
      {"VAT and foreign currencies", TipoCartella(100, 130, 100), 4, -1, true},
      {"in the middle", TipoCartella(100, 100, 100), 4, 7, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The book with 20 rows of the text already in, each posted as it went in.
    auto makeBook = [&]() -> ContDoppia& {
      ContDoppia& kind = MakeBook(c.type);
      if (kind.GetVatCodes() != nullptr) dbltest::AddVatCodes(kind);
      kind.recheckThreads = c.threads;
      RigaList first;
      ReadRowsWithHeaders(kind.GetTransactions(), W(text), true, first);
      first.RemoveRowsIf([](const Riga&, int32_t at) { return at >= 20; });
      EXPECT_TRUE(file->InsertRows(kind.GetTransactions(), 0, false, first, -1));
      messages.Clear();
      return kind;
    };
    auto importedRows = [&](ContDoppia& kind, RigaList& rows) {
      ReadRowsWithHeaders(kind.GetTransactions(), W(text), true, rows);
      kind.CompleteRows(acc::table::kTransactions, rows);
      messages.Clear();
    };

    ContDoppia& direct = makeBook();
    const Book before = stateOf(direct);
    RigaList rows;
    importedRows(direct, rows);
    // The rows whose values cannot all be taken whole ("abc", "40.125",
    // "1e3", an impossible date, a negative amount) stay out.
    const int32_t taken = rows.GetCount();
    ASSERT_GT(taken, 200);
    ASSERT_LT(taken, 400);
    NoticeLog directView;
    direct.GetTransactions()->AddObserver(&directView);
    ASSERT_TRUE(file->InsertRows(direct.GetTransactions(), static_cast<int>(StringIds::kUndoImportTransactions),
                                 true, rows, c.position));
    direct.GetTransactions()->RemoveObserver(&directView);
    const Book oneByOne = stateOf(direct);
    // The view heard of the cells the hooks derived, then of the rows.
    ASSERT_GT(directView.notices.size(), static_cast<size_t>(taken));
    EXPECT_EQ(directView.notices.back(),
              "4:" + std::to_string(c.position < 0 ? 20 : c.position) + ":" + std::to_string(taken - 1));
    ASSERT_EQ(oneByOne.rows.size(), static_cast<size_t>(20 + taken));
    EXPECT_NE(oneByOne.totals, before.totals);
    EXPECT_GT(oneByOne.messages.size(), 50u);
    messages.Clear();
    ASSERT_TRUE(file->GetUndoHistory().Undo());
    const Book oneByOneUndone = stateOf(direct);
    EXPECT_EQ(oneByOneUndone.rows, before.rows);

    ContDoppia& together = makeBook();
    EXPECT_EQ(stateOf(together), before);
    RigaList again;
    importedRows(together, again);
    NoticeLog view;
    together.GetTransactions()->AddObserver(&view);
    const int undoName = static_cast<int>(StringIds::kUndoImportTransactions);
    if (c.moved) {
      ASSERT_TRUE(InsertImportedRows(together, together.GetTransactions(), undoName, std::move(again), true,
                                     c.position));
      EXPECT_EQ(again.GetCount(), 0);
    } else {
      ASSERT_TRUE(InsertImportedRows(together, together.GetTransactions(), undoName, again, true, c.position));
      EXPECT_EQ(again.GetCount(), taken);
    }
    together.GetTransactions()->RemoveObserver(&view);
    EXPECT_EQ(view.notices, directView.notices);
    const Book imported = stateOf(together);
    EXPECT_EQ(imported.rows, oneByOne.rows);
    EXPECT_EQ(imported.accounts, oneByOne.accounts);
    EXPECT_EQ(imported.totals, oneByOne.totals);
    EXPECT_EQ(imported.messages, oneByOne.messages);
    EXPECT_EQ(imported.difference, oneByOne.difference);

    // The undo step takes the rows and their postings out again.
    messages.Clear();
    ASSERT_TRUE(file->GetUndoHistory().Undo());
    EXPECT_EQ(stateOf(together), oneByOneUndone);
  }
}

TEST_F(ImportTransactionsTest, ImportIntoACashBook) {
  yeartest::ScopedCashBookKind cashKind;
  file = Make(TipoCartella(130, 100, 100));
  ASSERT_NE(file, nullptr);
  ContBase& kind = *dynamic_cast<ContBase*>(file->GetAction());
  kind.GetTransactions()->GetRows().RemoveAll();
  file->GetUndoHistory().Clear();
  const std::string path = WriteSource("cash.txt",
                                       "Date\tDescription\tIncome\tExpenses\n"
                                       "01.02.2024\tWrong order\t5\t\n"
                                       "2024-02-01\tTaken\t10.5\t\n"
                                       "2024-02-03\tPaid\t\t4\n");
  ImportaMovimenti importer(kind, W(path), false);
  ASSERT_TRUE(importer.ImportTextWithHeaders(false));
  EXPECT_EQ(TransactionRows({acc::trans::kDate, acc::trans::kDescription, acc::cash::kIncome,
                             acc::cash::kExpenses}),
            (std::vector<std::string>{"20240201|Wrong order|5.00|", "20240201|Taken|10.50|",
                                      "20240203|Paid||4.00"}));
  // The day-first date is read as the grid reads a typed date (the test
  // locale writes the day first): no row goes in without its date.
  EXPECT_EQ(MessageLines(), std::vector<std::string>{});
  EXPECT_EQ(Utf8(importer.GetParams().startDate), "20240201");
  EXPECT_EQ(Utf8(importer.GetParams().endDate), "20240203");
  ASSERT_TRUE(file->GetUndoHistory().Undo());
  EXPECT_EQ(kind.GetTransactions()->GetRowCount(), 0);
}

// A row comes in as written or not at all: a value that cannot be taken
// whole (a date that does not exist or is not a whole date, a number that is
// not plain or has more decimals than the column; a comma is a decimal mark
// as a point is, so a comma-separated file quotes it), a line with more or fewer
// fields than the header and a quote never closed each refuse their row,
// named by its line in the file and the value as written, in file order.
TEST_F(ImportTransactionsTest, RowsThatCannotBeTakenWholeAreRefusedByTheirLine) {
  ContDoppia& kind = MakeBook();
  ASSERT_TRUE(file->InsertRows(kind.GetTransactions(), 0, false, [] {
    RigaList rows;
    rows.AppendRow(dbltest::Transaction("20240101", "1000", "3000", "1.00"), true);
    return rows;
  }(), -1));
  const int notNumeric = static_cast<int>(TipoDato::GetTableErrorMessageId(TipoDato::kErrNotNumeric));
  const int invalidDate = static_cast<int>(TipoDato::GetTableErrorMessageId(TipoDato::kErrInvalidDate));
  const std::string path = WriteSource(
      "bad.txt",
      "Date,Description,Amount,AccountDebit\n"
      "20240230,Impossible day,1,1000\n"
      "2024-03-01,Thousands,\"1,234.50\",1000\n"
      "2024-03-02,Letters,12 EUR,1000\n"
      "2024-03-03,Plus,+5,1000\n"
      "2024-03-04,Blank amount,   ,1000\n"
      "2024-03-05 10:30,Time cut,3.5,1000\n"
      "2024-03-06,Ragged\n"
      "2024-03-07,Long,1,1000,extra,fields\n"
      "2024,Short date,1,1000\n"
      "2024-03-08,\"He said \"\"hi\"\", twice\t!\",2,1000\n"
      "2024-03-09,Decimals,12.345,1000\n"
      "2024-03-10,Twelve thousand,12.500,1000\n"
      "2024-03-11,\"Open quote,3,1000\n"
      "2024-03-12,After, \"4.50\" ,1000\n"
      "2024-03-13,Comma,\"7,50\",1000\n"
      "2024-03-14,Comma unquoted,7,50,1000\n");
  ImportaMovimenti importer(kind, W(path), false);
  EXPECT_FALSE(importer.ImportTextWithHeaders(false));
  EXPECT_EQ(TransactionRows({acc::trans::kDate, acc::trans::kDescription, dbl::trans::kAmount,
                             dbl::trans::kAccountDebit}),
            (std::vector<std::string>{"20240101||1.00|1000", "20240304|Blank amount||1000",
                                      "20240308|He said \"hi\", twice\t!|2.00|1000", "20240312|After|4.50|1000",
                                      "20240313|Comma|7.50|1000"}));
  const std::vector<std::string> expected = {
      std::to_string(invalidDate) + ":L2:1010:20240230",
      std::to_string(notNumeric) + ":L3:1352:1,234.50",
      std::to_string(notNumeric) + ":L4:1352:12 EUR",
      std::to_string(notNumeric) + ":L5:1352:+5",
      std::to_string(invalidDate) + ":L7:1010:2024-03-05 10:30",
      std::to_string(StringIds::kMsgImportFieldCount) + ":L8:0:2024-03-06,Ragged",
      std::to_string(StringIds::kMsgImportFieldCount) + ":L9:0:2024-03-07,Long,1,1000,extra,fields",
      std::to_string(invalidDate) + ":L10:1010:2024",
      std::to_string(StringIds::kMsgImportDecimals) + ":L12:1352:12.345",
      std::to_string(StringIds::kMsgImportDecimals) + ":L13:1352:12.500",
      std::to_string(StringIds::kMsgImportQuoteNotClosed) + ":L14:0:2024-03-11,\"Open quote,3,1000",
      std::to_string(StringIds::kMsgImportFieldCount) + ":L17:0:2024-03-14,Comma unquoted,7,50,1000",
      std::to_string(StringIds::kMsgImportRowsRefused) + ":-1:0:",
  };
  EXPECT_EQ(MessageLines(), expected);
  EXPECT_EQ(messages.Text(5), "The line holds 2 fields, the header 4: its values would land in other columns; the row "
                              "was not imported");
  EXPECT_EQ(messages.Text(8), "More decimals than the column holds (2): the value would be rounded; the row was not "
                              "imported");
  EXPECT_EQ(importer.GetParams().rowCount, 4);
}

// A line that holds only a quote never closed has no value, yet it is not an
// empty line: it is refused by its line like any other open quote, both
// where the rows are read straight from the text and where they are read
// as records first.
TEST_F(ImportTransactionsTest, ALoneOpenQuoteIsRefusedNotTakenAsAnEmptyRow) {
  ContDoppia& kind = MakeBook();
  const std::string text =
      "Date,Description,Amount,AccountDebit\n"
      "2024-03-10,Before,1,1000\n"
      "\"\r\n"
      "2024-03-11,Mid\"dle,2,1000\n"
      "  \"\n"
      "2024-03-12,After,4.50,1000\n";
  const std::string path = WriteSource("lone.txt", text);
  ImportaMovimenti importer(kind, W(path), false);
  EXPECT_FALSE(importer.ImportTextWithHeaders(false));
  EXPECT_EQ(TransactionRows({acc::trans::kDate, acc::trans::kDescription, dbl::trans::kAmount}),
            (std::vector<std::string>{"20240310|Before|1.00", "20240311|Mid\"dle|2.00", "20240312|After|4.50"}));
  const std::vector<std::string> expected = {
      std::to_string(StringIds::kMsgImportQuoteNotClosed) + ":L3:0:\"",
      std::to_string(StringIds::kMsgImportQuoteNotClosed) + ":L5:0:  \"",
      std::to_string(StringIds::kMsgImportRowsRefused) + ":-1:0:",
  };
  EXPECT_EQ(MessageLines(), expected);

  // The records read first give each line the same origin.
  const CStringW units = W(text);
  ImportTextOrigins direct;
  RigaList rows;
  ReadTextRows(kind.GetTransactions(), units, u',', rows, std::function<void(ContCampo&)>(), false, &direct);
  ImportTextOrigins byRecords;
  ListaContCampo records;
  ReadTextRecords(units, u',', records, &byRecords);
  ASSERT_EQ(direct.rows.size(), 5u);
  ASSERT_EQ(byRecords.rows.size(), 6u);
  for (size_t i = 0; i < direct.rows.size(); ++i) {
    EXPECT_EQ(direct.rows[i].line, byRecords.rows[i + 1].line) << i;
    EXPECT_EQ(direct.rows[i].quoteNotClosed, byRecords.rows[i + 1].quoteNotClosed) << i;
    EXPECT_EQ(direct.rows[i].fields, byRecords.rows[i + 1].fields) << i;
  }
  EXPECT_TRUE(direct.rows[1].quoteNotClosed);
  EXPECT_FALSE(direct.rows[2].quoteNotClosed);
  EXPECT_EQ(direct.rows[3].line, 5);
}

// The values of many rows are checked on several threads; the refusals are
// reported in the order of the rows, with the rows they take, and the rows
// end as when checked on one thread.
TEST_F(ImportTransactionsTest, ValuesOfManyRowsCheckedOnThreadsReportInRowOrder) {
  const int notNumeric = static_cast<int>(TipoDato::GetTableErrorMessageId(TipoDato::kErrNotNumeric));
  const int invalidDate = static_cast<int>(TipoDato::GetTableErrorMessageId(TipoDato::kErrInvalidDate));
  std::string text = "Date;Description;Amount;AccountDebit\n";
  for (int i = 0; i < 300; ++i) {
    std::string date = "2024-03-" + std::to_string(10 + i % 19);
    std::string amount = std::to_string(i) + ".25";
    if (i == 3) amount = "12 EUR";
    if (i == 70) date = "2024-02-30";
    if (i == 150) amount = "1,234.50";
    if (i == 151) amount = "abc";
    if (i == 299) date = "20241301";
    text += date + "; Row " + std::to_string(i) + " ;" + amount + ";1000\n";
  }
  // Each named by its line (the header is line 1) and its value as written.
  const std::vector<std::string> expected = {
      std::to_string(notNumeric) + ":L5:1352:12 EUR",     std::to_string(invalidDate) + ":L72:1010:2024-02-30",
      std::to_string(notNumeric) + ":L152:1352:1,234.50", std::to_string(notNumeric) + ":L153:1352:abc",
      std::to_string(invalidDate) + ":L301:1010:20241301",
  };
  std::vector<std::string> oneThread;
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    ContDoppia& kind = MakeBook();
    kind.recheckThreads = threads;
    messages.Clear();
    RigaList rows;
    ReadRowsWithHeaders(kind.GetTransactions(), W(text), true, rows);
    EXPECT_EQ(MessageLines(), expected);
    ASSERT_EQ(rows.GetCount(), 295);
    std::vector<std::string> records;
    CStringW value;
    for (const auto& row : rows) {
      std::string line;
      for (int at = row->values.NextEntry(ContCampo::kNoEntry); at != ContCampo::kNoEntry;
           at = row->values.NextEntry(at)) {
        row->values.ExtractValue(at, value);
        line += std::to_string(row->values.GetEntryKey(at)) + "=" + Utf8(value) + "|";
      }
      records.push_back(line);
    }
    // The refused rows left out, the values of the others trimmed, in the
    // order of the columns.
    const std::string date = std::to_string(acc::trans::kDate) + "=";
    const std::string description = std::to_string(acc::trans::kDescription) + "=";
    const std::string amount = std::to_string(dbl::trans::kAmount) + "=";
    const std::string debit = std::to_string(dbl::trans::kAccountDebit) + "=";
    EXPECT_EQ(records[3], date + "20240314|" + description + "Row 4|" + amount + "4.25|" + debit + "1000|");
    EXPECT_EQ(records[69], date + "20240324|" + description + "Row 71|" + amount + "71.25|" + debit + "1000|");
    if (threads == 1) {
      oneThread = records;
    } else {
      EXPECT_EQ(records, oneThread);
    }
  }
}

TEST_F(ImportTransactionsTest, HeaderOnlyOrEmptyTextInsertsNothing) {
  ContDoppia& kind = MakeBook();
  for (const char* text : {"Date;Description;Amount\r\n", "Date;Description;Amount", "", "\r\n\r\n"}) {
    const std::string path = WriteSource("header.txt", text);
    dialogs.optionsShown = 0;
    ImportaMovimenti importer(kind, W(path), false);
    EXPECT_TRUE(importer.ImportTextWithHeaders(true)) << text;
    EXPECT_EQ(dialogs.optionsShown, 1);
    EXPECT_EQ(dialogs.shownRecord.rowCount, 0) << text;
    // The header is split into its names, with or without a line end.
    EXPECT_EQ(messages.Count(), 0u) << text << " " << messages.Item(0);
    EXPECT_EQ(kind.GetTransactions()->GetRowCount(), 0) << text;
    EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), 0u) << text;
  }
}

// A column the user marked Protected keeps its values: the text import and
// the receipt import leave out what the text has for it.
TEST_F(ImportTransactionsTest, ProtectedColumnsAreNotFilled) {
  ContDoppia& kind = MakeBook();
  kind.GetTransactions()->GetViews().GetMasterColumns().FindColumn(acc::trans::kDoc)->SetProtected(true);
  const std::string text = WriteSource("doc.txt",
                                       "Date\tDoc\tDescription\tAccountDebit\tAccountCredit\tAmount\r\n"
                                       "2024-01-05\t7\tSale\t1000\t3000\t5\r\n");
  ImportaMovimenti importer(kind, W(text), false);
  ASSERT_TRUE(importer.ImportTextWithHeaders(false));
  const std::string receipts = WriteSource("receipts.txt",
                                           "Date\tDoc\tDescription\tIncome\tExpenses\r\n"
                                           "2024-01-06\tR8\tRent\t\t40\r\n");
  // Nor does the initial document number fill it.
  dialogs.editOptions = [](Dlg_ImportaMov_Parametri& options) {
    options.account = W("1000");
    options.firstDocument = W("A1");
  };
  ImportaMovimenti receiptImporter(kind, W(receipts), false);
  ASSERT_TRUE(receiptImporter.ImportReceiptsTextAndInsert());
  EXPECT_EQ(TransactionRows(kImportDeColumns),
            (std::vector<std::string>{"20240105||Sale|1000|3000|5.00", "20240106||Rent||1000|40.00"}));
  EXPECT_EQ(messages.Count(), 0u) << messages.Text(0);
}

TEST_F(ImportTransactionsTest, UnreadableSourceGivesFileNotFound) {
  ContDoppia& kind = MakeBook();
  ImportaMovimenti importer(kind, W(dir.File("missing.txt")), false);
  EXPECT_FALSE(importer.ImportTextWithHeaders(true));
  EXPECT_EQ(messages.Ids(), std::vector<int>{static_cast<int>(StringIds::kMsgFileNotFound)});
  EXPECT_TRUE(messages.Manager().showDialog);
  EXPECT_EQ(dialogs.optionsShown, 0);
  EXPECT_EQ(kind.GetTransactions()->GetRowCount(), 0);
}

TEST_F(ImportTransactionsTest, ClipboardAndAnsiText) {
  ContDoppia& kind = MakeBook();
  ClipboardSetText(W("Date\tDescription\tAmount\tAccountDebit\r\n20240105\tFrom clipboard\t3\t1000\r\n"));
  ImportaMovimenti fromClipboard(kind, CStringW(), true);
  ASSERT_TRUE(fromClipboard.ImportTextWithHeaders(false));
  // Without a byte-order mark and with UTF-8 off, the bytes are ANSI.
  const std::string path = WriteSource("ansi.txt", "Date;Description\r\n20240106;Caf\xE9\r\n");
  ImportaMovimenti ansi(kind, W(path), false);
  ansi.GetParams().utf8 = false;
  ASSERT_TRUE(ansi.ImportTextWithHeaders(false));
  EXPECT_EQ(TransactionRows({acc::trans::kDate, acc::trans::kDescription, dbl::trans::kAmount}),
            (std::vector<std::string>{"20240105|From clipboard|3.00", "20240106|Caf\xC3\xA9|"}));
}

TEST_F(ImportTransactionsTest, PeriodChosenInTheOptionsDropsRowsOutsideIt) {
  ContDoppia& kind = MakeBook();
  // A book that books undated rows.
  kind.GetBaseData().DataRegistrazioneObbligatoria = false;
  const std::string path = WriteSource("period.txt",
                                       "Date;Description;Amount;AccountDebit\n"
                                       "20240105;January;1;1000\n"
                                       "20240210;February;2;1000\n"
                                       ";Undated;3;1000\n"
                                       "20240315;March;4;1000\n");
  struct Case {
    const char* start;
    const char* end;
    std::vector<std::string> kept;
  } cases[] = {
      {"20240201", "20240228", {"February"}},
      {"20240210", "", {"February", "March"}},
      {"", "20240210", {"January", "February", "Undated"}},
      {"", "", {"January", "February", "Undated", "March"}},
      {"20250101", "", {}},
  };
  for (const Case& c : cases) {
    kind.GetTransactions()->GetRows().RemoveAll();
    dialogs.editOptions = [&](Dlg_ImportaMov_Parametri& working) {
      working.startDate = W(c.start);
      working.endDate = W(c.end);
    };
    ImportaMovimenti importer(kind, W(path), false);
    EXPECT_TRUE(importer.ImportTextWithHeaders(true));
    // The dialog was shown the period of the text and its rows.
    EXPECT_EQ(Utf8(dialogs.shownRecord.startDate), "");
    EXPECT_EQ(Utf8(dialogs.shownRecord.endDate), "20240315");
    EXPECT_EQ(dialogs.shownRecord.rowCount, 4);
    EXPECT_FALSE(dialogs.shownOffer);
    EXPECT_EQ(TransactionRows({acc::trans::kDescription}), c.kept) << c.start << "-" << c.end;
  }
}

TEST_F(ImportTransactionsTest, ExistingTransactionsSkippedWhenTheOptionIsSet) {
  ContDoppia& kind = MakeBook();
  RigaList existing;
  Riga old = dbltest::Transaction("20240105", "1000", "3000", "10.00");
  old.SetField(acc::trans::kDoc, W("7"));
  old.SetField(acc::trans::kDescription, W("Sale"));
  existing.AppendRow(old, true);
  ASSERT_TRUE(file->InsertRows(kind.GetTransactions(), 0, false, existing, -1));
  const std::string path = WriteSource("dups.txt",
                                       "Date;Doc;Description;Amount;AccountDebit\n"
                                       "20240105;7;Sale;10;2000\n"     // same date, doc, text, amount
                                       "20240105;7;sale;10;2000\n"     // letter case differs
                                       "20240105;7;Sale;10.01;2000\n"  // amount differs
                                       "20240106;8;Twice;5;1000\n"
                                       "20240106;8;Twice;5;1000\n"     // both kept
                                       ";;Nothing;;1000\n");           // no date, no amount
  for (bool skip : {false, true}) {
    kind.GetTransactions()->GetRows().RemoveAll();
    kind.GetTransactions()->GetRows().AppendRows(existing, true);
    dialogs.editOptions = [&](Dlg_ImportaMov_Parametri& working) { working.skipExisting = skip; };
    ImportaMovimenti importer(kind, W(path), false);
    EXPECT_TRUE(importer.ImportTextWithHeaders(true));
    const std::vector<std::string> all = {"Sale", "Sale", "sale", "Sale", "Twice", "Twice", "Nothing"};
    const std::vector<std::string> skipped = {"Sale", "sale", "Sale", "Twice", "Twice", "Nothing"};
    EXPECT_EQ(TransactionRows({acc::trans::kDescription}), skip ? skipped : all);
  }

  ImportaMovimenti checker(kind, CStringW(), false);
  EXPECT_TRUE(checker.IsExisting(old));
  Riga undated;
  undated.SetField(acc::trans::kDescription, W("Sale"));
  EXPECT_FALSE(checker.IsExisting(undated));
}

TEST_F(ImportTransactionsTest, OptionsDialogTakesAndStoresTheChoicesOfTheSource) {
  ContDoppia& kind = MakeBook();
  const std::string path = WriteSource("opts.txt", "Date;Description;Amount;AccountDebit\n20240105;One;1;1000\n");

  // No window: false, no dialog.
  window.active = false;
  {
    ImportaMovimenti importer(kind, W(path), false);
    EXPECT_FALSE(importer.ImportTextWithHeaders(true));
  }
  EXPECT_EQ(dialogs.optionsShown, 0);
  window.active = true;

  // Cancelled: nothing imported, nothing stored.
  dialogs.optionsOk = false;
  {
    ImportaMovimenti importer(kind, W(path), false);
    EXPECT_FALSE(importer.ImportTextWithHeaders(true));
  }
  EXPECT_EQ(kind.GetTransactions()->GetRowCount(), 0);
  Dlg_ImportaMov_Parametri stored;
  EXPECT_FALSE(stored.LoadFromDocument(*file, W(path)));

  // OK: the options are kept for this source file only.
  dialogs.optionsOk = true;
  dialogs.editOptions = [](Dlg_ImportaMov_Parametri& working) {
    working.autocomplete = false;
    working.account = W("1000");
    working.startDate = W("20240101");
  };
  {
    ImportaMovimenti importer(kind, W(path), false);
    EXPECT_TRUE(importer.ImportTextWithHeaders(true));
  }
  EXPECT_EQ(kind.GetTransactions()->GetRowCount(), 1);
  ASSERT_TRUE(stored.LoadFromDocument(*file, W(path)));
  EXPECT_FALSE(stored.autocomplete);
  EXPECT_EQ(Utf8(stored.account), "1000");
  EXPECT_EQ(Utf8(stored.startDate), "");
  dialogs.editOptions = nullptr;
  {
    ImportaMovimenti again(kind, W(path), false);
    EXPECT_FALSE(again.GetParams().autocomplete);
    EXPECT_EQ(Utf8(again.GetParams().fileName), path);
    ImportaMovimenti other(kind, W(dir.File("other.txt")), false);
    EXPECT_TRUE(other.GetParams().autocomplete);
    // With account lists the dialog is offered the accounts and documents.
    EXPECT_TRUE(other.AskOptions(true));
    EXPECT_TRUE(dialogs.shownOffer);
    EXPECT_GT(dialogs.shownAccounts, 0);
  }
}

TEST_F(ImportTransactionsTest, ReadTextTableDetectsTheSeparator) {
  ContDoppia& kind = MakeBook();
  struct Case {
    const char* text;
    std::vector<std::string> firstRecord;
  } cases[] = {
      {"a\tb;c\r\n1\t2;3\r\n", {"a", "b;c"}},
      {"\"a\";b,c\n", {"a", "b,c"}},
      {"a,b\n", {"a", "b"}},
      {"abc\n", {"abc"}},
      {"\"say \\\"hi\\\"\";x\n", {"say \"hi\"", "x"}},
  };
  for (const Case& c : cases) {
    ImportaBase reader(kind, W(WriteSource("table.txt", c.text)), false);
    ListaContCampo list;
    ASSERT_TRUE(reader.ReadTextTable(list)) << c.text;
    ContCampo first;
    ASSERT_TRUE(list.Get(0, first));
    std::vector<std::string> fields;
    for (int key = 1; key <= first.GetHighestKey(); ++key) fields.push_back(Utf8(first.GetField(key)));
    EXPECT_EQ(fields, c.firstRecord) << c.text;
  }
}

}  // namespace

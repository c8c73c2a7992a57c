// The paths that move money run on generated books of each double-entry type
// (with and without VAT and currencies, some with a transaction lock) and
// generated files (random amounts, dates, VAT codes, currencies, some known
// only through a cross rate, and rows the book must refuse): the command
// import, the command deletelines, the transactions of another book, a text
// with column headers and a receipt/payment text through the import dialog,
// the conversion into a new double-entry file and the transaction lock over
// undated rows. Each run keeps the rule: each row
// comes in as written or is refused by its line; the saved book's totals are
// a recheck's; every account's balance is the one the same rows give when
// entered as the grid enters them; a copy keeps every balance.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "../common/RecheckDifferences.h"
#include "../doubleentry/test_book_generator.h"
#include "accounting/AccountingIds.h"
#include "document/DatiNuovaCartella.h"
#include "document/ListaCartelle.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "importexport/CmdExecute.h"
#include "importexport/ImportCommand.h"
#include "importexport/ImportReceipts.h"
#include "shell/MsgMgr.h"
#include "shell/TipoMessaggio.h"
#include "test_cmd_files.h"
#include "test_import_support.h"

namespace {

namespace account = dbl::account;
namespace trans = dbl::trans;
using dbltest::RandomBook;
using dbltest::W;

std::string ReadAll(const std::string& path) { return cmdtest::ReadCmdFile(path); }

// The line numbers the log names ("[Transactions : Line n, ..."), in order.
std::vector<int> RefusedLines(const std::string& log) {
  std::vector<int> lines;
  const std::regex line(R"(\[Transactions : Line ([0-9]+),)");
  for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it) {
    lines.push_back(std::stoi((*it)[1]));
  }
  return lines;
}

// Every account's balance by code.
std::map<std::string, std::string> Balances(ContDoppia& kind) {
  std::map<std::string, std::string> out;
  for (const auto& row : kind.GetAccounts()->GetRows()) {
    const std::string code = row->GetField(account::kAccount).ToStdUtf8();
    if (!code.empty()) out[code] = row->GetField(account::kBalance).ToStdUtf8();
  }
  return out;
}

class MoneyPathsRandom : public ::testing::Test, public dbltest::DoubleEntryFixture {
 protected:
  MoneyPathsRandom() {
    messages.Manager().showDialog = false;
    InstallReceiptImporters();
  }
  ~MoneyPathsRandom() override { UninstallReceiptImporters(); }

  // A generated book of the type between known accounts, locked at the end
  // of January when asked.
  ContDoppia& MakeBook(QulCartella*& file, const TipoCartella& type, RandomBook& book, bool locked) {
    file = Make(type);
    EXPECT_NE(file, nullptr);
    ContDoppia& kind = dbltest::Kind(*file);
    kind.GetBaseData().DataRegistrazioneObbligatoria = false;
    dbltest::BuildChart(kind);
    if (kind.GetBaseData().ConMultiDivisa) AddCrossRates(kind);
    if (kind.GetBaseData().ConIva) dbltest::AddVatCodes(kind);
    kind.GetAccounts()->GetRows().GetAt(0)->SetField(account::kOpening, W("150.00"));
    RigaList rows;
    for (int i = 0; i < 30; ++i) rows.AppendRow(GoodRow(kind, book, i % 2 == 0 ? "20250110" : "20250120"), true);
    EXPECT_TRUE(file->InsertRows(kind.GetTransactions(), 0, false, rows, 0));
    kind.RecheckAll();
    if (locked) EXPECT_TRUE(kind.LockTransactions(W("20250131"), CStringW()));
    return kind;
  }

  // Currencies the book knows only through another one: USD through GBP
  // (1 GBP = 1.12 CHF, 1 USD = 0.79 GBP) and JPY through EUR (100 JPY =
  // 0.625 EUR, the EUR row against the basic currency by having no
  // reference), with accounts 1020 in USD and 1030 in JPY.
  static void AddCrossRates(ContDoppia& kind) {
    RigaList& rates = kind.GetExchangeRates()->GetRows();
    for (const auto& [currency, reference, multiplier, rate, decimals] :
         {std::tuple{"GBP", "CHF", "-1", "1.12", "2"}, std::tuple{"USD", "GBP", "-1", "0.79", "2"},
          std::tuple{"JPY", "EUR", "-100", "0.625", "0"}}) {
      rates.AppendRow(dbltest::MakeRow({{dbl::rate::kCurrency, currency},
                                        {acc::rate::kCurrencyReference, reference},
                                        {dbl::rate::kMultiplier, multiplier},
                                        {dbl::rate::kRate, rate},
                                        {dbl::rate::kRateOpening, rate},
                                        {dbl::rate::kDecimalPoints, decimals}}),
                      true);
    }
    for (const auto& [code, currency] : {std::pair{"1020", "USD"}, std::pair{"1030", "JPY"}}) {
      kind.GetAccounts()->GetRows().AppendRow(
          dbltest::MakeRow({{account::kAccount, code}, {account::kBClass, "1"}, {account::kGr, "10"},
                            {account::kCurrency, currency}}),
          true);
    }
    kind.RebuildKeyIndexes(true);
    kind.RecheckAll();
  }

  static std::string Cents(int cents) {
    return std::to_string(cents / 100) + "." + std::to_string(100 + cents % 100).substr(1);
  }

  // A row the book books, as the grid holds it: known accounts, some with
  // V8 or D8 in a VAT book; in a multi-currency book some in EUR on 1010
  // (1.05 CHF a EUR: whole euros give an exact base amount), in USD on 1020
  // (0.8848 CHF a dollar, rounded to the cent) or in JPY on 1030 (160 yen
  // are 1 EUR, 1.05 CHF), the last two at cross rates.
  static Riga GoodRow(ContDoppia& kind, RandomBook& book, const std::string& date) {
    const char* known[] = {"1000", "2000", "3000", "4000"};
    Riga row = dbltest::Transaction(date, known[book.Pick(4)], known[book.Pick(4)], book.Amount());
    if (kind.GetBaseData().ConIva && book.Pick(3) == 0) {
      row.SetField(trans::kVatCode, W(book.Pick(2) == 0 ? "V8" : "D8"));
    }
    if (!kind.GetBaseData().ConMultiDivisa) return row;
    if (book.Pick(3) == 0) {
      const int units = 1 + book.Pick(5000);
      std::string account = "1010";
      std::string currency = "EUR";
      std::string amountCurrency = std::to_string(units) + ".00";
      std::string rate = "1.05";
      std::string multiplier = "-1";  // the rate row's, as the grid writes it
      int cents = units * 105;
      switch (book.Pick(3)) {
        case 1:
          account = "1020";
          currency = "USD";
          rate = "0.884800000000";
          multiplier = "-1.000000000000";
          cents = (units * 8848 + 50) / 100;  // never half a cent
          break;
        case 2:
          account = "1030";
          currency = "JPY";
          amountCurrency = std::to_string(units * 160) + ".00";
          rate = "0.656250000000";
          multiplier = "-100.000000000000";
          break;
        default:
          break;
      }
      row.SetField(trans::kAccountDebit, W(account));
      row.SetField(trans::kExchangeCurrency, W(currency));
      row.SetField(trans::kAmountCurrency, W(amountCurrency));
      row.SetField(trans::kExchangeRate, W(rate));
      row.SetField(trans::kExchangeMultiplier, W(multiplier));
      row.SetField(trans::kAmount, W(Cents(cents)));
      row.RemoveField(trans::kVatCode);
    } else {
      row.SetField(trans::kExchangeCurrency, W("CHF"));
      row.SetField(trans::kAmountCurrency, row.GetField(trans::kAmount));
    }
    return row;
  }

  // The columns of the text for the book.
  static std::vector<std::pair<const char*, int>> TextColumns(ContDoppia& kind) {
    std::vector<std::pair<const char*, int>> columns = {{"Date", trans::kDate},
                                                        {"AccountDebit", trans::kAccountDebit},
                                                        {"AccountCredit", trans::kAccountCredit},
                                                        {"Amount", trans::kAmount}};
    if (kind.GetBaseData().ConIva) columns.push_back({"VatCode", trans::kVatCode});
    if (kind.GetBaseData().ConMultiDivisa) {
      columns.push_back({"AmountCurrency", trans::kAmountCurrency});
      columns.push_back({"ExchangeCurrency", trans::kExchangeCurrency});
      columns.push_back({"ExchangeRate", trans::kExchangeRate});
      columns.push_back({"ExchangeMultiplier", trans::kExchangeMultiplier});
    }
    return columns;
  }

  // A line of the text: the row's values, the date in the exchange form.
  static std::string TextLine(const Riga& row, const std::vector<std::pair<const char*, int>>& columns) {
    std::string line;
    for (size_t c = 0; c < columns.size(); ++c) {
      if (c > 0) line += '\t';
      std::string value = row.GetField(columns[c].second).ToStdUtf8();
      if (columns[c].second == trans::kDate && value.size() == 8) {
        value = value.substr(0, 4) + "-" + value.substr(4, 2) + "-" + value.substr(6, 2);
      }
      line += value;
    }
    return line + "\r\n";
  }

  // A row the book must refuse (each kind the book can meet), or none.
  static bool RefusedRow(ContDoppia& kind, RandomBook& book, bool locked, Riga& row) {
    switch (book.Pick(5)) {
      case 0:
        row.SetField(trans::kAccountDebit, W("9999"));
        return true;
      case 1:
        row.RemoveField(trans::kAccountDebit);
        row.RemoveField(trans::kAccountCredit);
        return true;
      case 2:
        if (!locked) return false;
        row.SetField(trans::kDate, W("20250131"));
        return true;
      case 3:
        if (!kind.GetBaseData().ConMultiDivisa) return false;
        row.SetField(trans::kExchangeCurrency, W("NOK"));
        return true;
      default:
        if (!kind.GetBaseData().ConIva) return false;
        row.SetField(trans::kVatCode, W("X1"));
        return true;
    }
  }

  // A text with column headers of 40 rows after the lock: the rows the book
  // books go to good as the grid holds them, the lines of those it must
  // refuse (its lines counted from the header, 1) to refused.
  static std::string GeneratedText(ContDoppia& kind, RandomBook& book, bool locked, RigaList& good,
                                   std::vector<int>& refused, size_t* crossRows = nullptr) {
    const auto columns = TextColumns(kind);
    std::string text;
    for (size_t c = 0; c < columns.size(); ++c) text += std::string(c > 0 ? "\t" : "") + columns[c].first;
    text += "\r\n";
    for (int i = 0; i < 40; ++i) {
      Riga row = GoodRow(kind, book, i % 2 == 0 ? "20250205" : "20250301");
      const std::string currency = row.GetField(trans::kExchangeCurrency).ToStdUtf8();
      Riga written(row);
      if (kind.GetBaseData().ConMultiDivisa && !currency.empty() && currency != "CHF") {
        // The base amount is left to the import, as the grid computes it;
        // at a cross rate, half of the rows leave it the rate and the
        // multiplier too, which then come from the two legs.
        written.RemoveField(trans::kAmount);
        if (currency != "EUR") {
          if (crossRows != nullptr) ++*crossRows;
          if (book.Pick(2) == 0) {
            written.RemoveField(trans::kExchangeRate);
            written.RemoveField(trans::kExchangeMultiplier);
          }
        }
      }
      Riga bad(written);
      if (book.Pick(4) == 0 && RefusedRow(kind, book, locked, bad)) {
        refused.push_back(i + 2);
        text += TextLine(bad, columns);
        continue;
      }
      text += TextLine(written, columns);
      good.AppendRow(row, true);
    }
    return text;
  }

  // The book after an import: its totals a recheck's, its balances those of
  // the reference after the rows entered as the grid enters them.
  static void ExpectAsTheGridEnters(ContDoppia& kind, ContDoppia& reference, const RigaList& rows) {
    BDTabDati* table = reference.GetTransactions();
    ASSERT_TRUE(reference.GetFile()->InsertRows(table, 0, false, rows, table->GetRowCount()));
    reference.RecheckAll();
    EXPECT_EQ(RecheckDifferences(*kind.GetFile()), std::vector<std::string>{});
    EXPECT_EQ(Balances(kind), Balances(reference));
  }

  // The lines the messages name (a row refused for two reasons once), in
  // the order of the lines.
  std::vector<int> MessageLines() {
    std::vector<int> lines;
    for (size_t n = 0; n < messages.Count(); ++n) {
      if (messages.At(n)->line > 0) lines.push_back(messages.At(n)->line);
    }
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
  }

  CmdExecute_param Run(const std::string& command) {
    CmdExecute_param params;
    params.fromCommandLine = true;
    params.ParseCommandString(CStringW::FromStdUtf8(command));
    cmdtest::ExecuteInFolder(executor, params, dir.Path());
    return params;
  }

  QulCartella* Reopen(const std::string& path) {
    bool alreadyOpen = false;
    return app.Manager().OpenFile(W(path), CStringW(), alreadyOpen, false);
  }

  // The saved book: its totals a recheck's, its balances the reference's.
  void ExpectSavedBook(const std::string& path, ContDoppia& reference) {
    QulCartella* saved = Reopen(path);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(RecheckDifferences(*saved), std::vector<std::string>{});
    reference.RecheckAll();
    EXPECT_EQ(Balances(dbltest::Kind(*saved)), Balances(reference));
    app.Manager().CloseDocument(saved, false);
  }

  CCmdExecute executor;
  importtest::ImportWindowHost window;
  importtest::ScriptedImportDialogs dialogs;
};

const TipoCartella kTypes[] = {TipoCartella(100, 100, 100), TipoCartella(100, 110, 100),
                               TipoCartella(100, 120, 100), TipoCartella(100, 130, 100)};

TEST_F(MoneyPathsRandom, CommandImportAndDeleteLinesKeepTheRule) {
  size_t refusedRows = 0;
  size_t crossRows = 0;
  for (const TipoCartella& type : kTypes) {
    for (unsigned seed : {1u, 2u}) {
      SCOPED_TRACE("type " + std::to_string(type.kind) + " seed " + std::to_string(seed));
      RandomBook book(seed * 977u + static_cast<unsigned>(type.kind), true);
      const bool locked = seed == 2;
      QulCartella* file = nullptr;
      ContDoppia& kind = MakeBook(file, type, book, locked);
      const std::string name = "book" + std::to_string(type.kind) + "_" + std::to_string(seed);
      const std::string path = dir.File(name + ".ac2");
      // The reference: the book before the commands, kept under another name.
      const std::string referencePath = dir.File(name + "_reference.ac2");
      ASSERT_TRUE(file->SaveAs(W(referencePath), false, false));
      ASSERT_TRUE(file->SaveAs(W(path), false, false));

      // The text: rows after the lock, some that must be refused.
      RigaList good;
      std::vector<int> refused;
      const std::string text = GeneratedText(kind, book, locked, good, refused, &crossRows);
      cmdtest::WriteCmdFile(dir.File(name + ".txt"), text);
      app.Manager().CloseDocument(file, false);

      const std::string log = dir.File(name + ".log");
      CmdExecute_param import = Run("cmd=import cmd_table=Transactions cmd_p1=" + name + ".txt cmd_exit=1 log_file=" +
                                    log + " cmd_file=" + path);
      EXPECT_EQ(import.errorCode, refused.empty() ? 0 : 16) << ReadAll(log);
      EXPECT_TRUE(import.bookSaved);
      EXPECT_EQ(RefusedLines(ReadAll(log)), refused) << ReadAll(log);
      refusedRows += refused.size();
      EXPECT_EQ(ReadAll(log).find("Money check"), std::string::npos) << ReadAll(log);
      // The reference: the same rows entered as the grid enters them.
      QulCartella* referenceFile = Reopen(referencePath);
      ASSERT_NE(referenceFile, nullptr);
      ContDoppia& reference = dbltest::Kind(*referenceFile);
      BDTabDati* referenceRows = reference.GetTransactions();
      ASSERT_TRUE(referenceFile->InsertRows(referenceRows, 0, false, good, referenceRows->GetRowCount()));
      ExpectSavedBook(path, reference);

      // Rows deleted by command after the locked ones.
      const int32_t rows = referenceRows->GetRowCount();
      const int32_t first = 31 + book.Pick(rows - 31);
      // A count past the last row is refused (7): the rows picked end at the last.
      const int32_t count = 1 + book.Pick(std::min(5, rows - first + 1));
      CmdExecute_param deletion = Run("cmd=deletelines cmd_table=Transactions cmd_p1=" + std::to_string(first) +
                                      " cmd_p2=" + std::to_string(count) + " cmd_exit=1 cmd_file=" + path);
      EXPECT_EQ(deletion.errorCode, 0) << deletion.errorText.ToStdUtf8();
      referenceFile->DeleteRows(referenceRows, false, first - 1, count);
      ExpectSavedBook(path, reference);
      app.Manager().CloseDocument(referenceFile, false);

      // A copy into a new double-entry file of the same type keeps every
      // balance: the money check names nothing.
      QulCartella* saved = Reopen(path);
      ASSERT_NE(saved, nullptr);
      messages.Clear();
      DatiNuovaCartella params;
      saved->FillNewFileParams(params);
      params.kind = type;
      QulCartella* copy = dbltest::Kind(*saved).CreateDoubleEntryCopy(params, false);
      ASSERT_NE(copy, nullptr);
      for (size_t n = 0; n < messages.Count(); ++n) {
        EXPECT_EQ(messages.Text(n).find("Money check"), std::string::npos) << messages.Text(n);
      }
      EXPECT_EQ(Balances(dbltest::Kind(*copy)), Balances(dbltest::Kind(*saved)));
      app.Manager().CloseDocument(copy, false);
      app.Manager().CloseDocument(saved, false);
    }
  }
  // The generated files hold rows to refuse, and rows at cross rates.
  EXPECT_GT(refusedRows, 8u);
  EXPECT_GT(crossRows, 8u);
}

// The transactions of another generated book through the import dialog:
// rows on accounts or VAT codes this book lacks are refused by their source
// row, the others come in as the grid enters them.
TEST_F(MoneyPathsRandom, TransactionsOfAnotherBookKeepTheRule) {
  int refusedRows = 0;
  for (const TipoCartella& type : kTypes) {
    SCOPED_TRACE("type " + std::to_string(type.kind));
    RandomBook book(31u + static_cast<unsigned>(type.kind), true);
    QulCartella* sourceFile = nullptr;
    ContDoppia& source = MakeBook(sourceFile, type, book, false);
    RigaList good;
    RigaList extra;
    int refused = 0;
    for (int i = 0; i < 25; ++i) {
      Riga row = GoodRow(source, book, "20250215");
      Riga bad(row);
      if (book.Pick(4) == 0 && RefusedRow(source, book, false, bad) &&
          !bad.GetField(trans::kAccountDebit).ToStdUtf8().empty()) {
        ++refused;
        extra.AppendRow(bad, true);
        continue;
      }
      extra.AppendRow(row, true);
      good.AppendRow(row, true);
    }
    source.GetTransactions()->GetRows().RemoveAll();
    ASSERT_TRUE(sourceFile->InsertRows(source.GetTransactions(), 0, false, extra, 0));
    source.RecheckAll();
    const std::string path = dir.File("source" + std::to_string(type.kind) + ".ac2");
    ASSERT_TRUE(sourceFile->SaveAs(W(path), false, false));
    app.Manager().CloseDocument(sourceFile, false);

    QulCartella* targetFile = nullptr;
    ContDoppia& target = MakeBook(targetFile, type, book, false);
    QulCartella* referenceFile = nullptr;
    ContDoppia& reference = MakeBook(referenceFile, type, book, false);
    reference.GetTransactions()->GetRows().Assign(target.GetTransactions()->GetRows());
    reference.RecheckAll();
    dialogs.fileRequest.target = ImportTarget::kTransactions;
    dialogs.fileRequest.sourceCode = 100;
    dialogs.fileRequest.fileName = W(path);
    messages.Clear();
    EXPECT_EQ(ImportData(target), refused == 0);
    refusedRows += refused;
    for (size_t n = 0; n < messages.Count(); ++n) {
      EXPECT_EQ(messages.Text(n).find("Money check"), std::string::npos) << messages.Text(n);
    }
    ExpectAsTheGridEnters(target, reference, good);
  }
  EXPECT_GT(refusedRows, 2);
}

// The import dialog's text with column headers and its receipt/payment
// text on generated books (some locked): each row the book would not book
// is refused by its line before anything goes in, the import answers false
// when it refused one, and the book ends as the same good rows entered as
// the grid enters them, its totals a recheck's.
TEST_F(MoneyPathsRandom, ImportDialogSourcesKeepTheRule) {
  size_t refusedRows = 0;
  for (const TipoCartella& type : kTypes) {
    for (unsigned seed : {3u, 4u}) {
      SCOPED_TRACE("type " + std::to_string(type.kind) + " seed " + std::to_string(seed));
      const bool locked = seed == 4;
      RandomBook book(seed * 313u + static_cast<unsigned>(type.kind), true);
      RandomBook same(seed * 313u + static_cast<unsigned>(type.kind), true);
      QulCartella* file = nullptr;
      ContDoppia& kind = MakeBook(file, type, book, locked);
      QulCartella* referenceFile = nullptr;
      ContDoppia& reference = MakeBook(referenceFile, type, same, locked);

      RigaList good;
      std::vector<int> refused;
      const std::string path = dir.File("dialog" + std::to_string(type.kind) + "_" + std::to_string(seed) + ".txt");
      cmdtest::WriteCmdFile(path, GeneratedText(kind, book, locked, good, refused));
      dialogs.fileRequest = ImportRequest();
      dialogs.fileRequest.target = ImportTarget::kTransactions;
      dialogs.fileRequest.sourceCode = 50;
      dialogs.fileRequest.fileName = W(path);
      messages.Clear();
      EXPECT_EQ(ImportData(kind), refused.empty());
      EXPECT_EQ(MessageLines(), refused);
      refusedRows += refused.size();
      for (size_t n = 0; n < messages.Count(); ++n) {
        EXPECT_EQ(messages.Text(n).find("Money check"), std::string::npos) << messages.Text(n);
      }
      ExpectAsTheGridEnters(kind, reference, good);

      // Receipts into 1000 (in base-currency books): the contra account of
      // some rows unknown, some dated in the locked period.
      if (kind.GetBaseData().ConMultiDivisa) continue;
      std::string receipts = "Date\tDescription\tIncome\tExpenses\tContraAccount\r\n";
      RigaList booked;
      std::vector<int> refusedReceipts;
      const char* contra[] = {"2000", "3000", "4000", "9999"};
      for (int i = 0; i < 30; ++i) {
        const bool early = locked && book.Pick(5) == 0;
        const std::string date = early ? "20250115" : "20250310";
        const std::string amount = book.Amount();
        const std::string code = contra[book.Pick(4)];
        const bool income = book.Pick(2) == 0;
        receipts += date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2) + "\treceipt " +
                    std::to_string(i) + "\t" + (income ? amount : "") + "\t" + (income ? "" : amount) + "\t" +
                    code + "\r\n";
        if (early || code == "9999") {
          refusedReceipts.push_back(i + 2);
          continue;
        }
        booked.AppendRow(income ? dbltest::Transaction(date, "1000", code, amount)
                                : dbltest::Transaction(date, code, "1000", amount),
                         true);
      }
      const std::string receiptsPath =
          dir.File("receipts" + std::to_string(type.kind) + "_" + std::to_string(seed) + ".txt");
      cmdtest::WriteCmdFile(receiptsPath, receipts);
      dialogs.fileRequest.sourceCode = 104;
      dialogs.fileRequest.fileName = W(receiptsPath);
      dialogs.editOptions = [](Dlg_ImportaMov_Parametri& options) { options.account = W("1000"); };
      messages.Clear();
      EXPECT_EQ(ImportData(kind), refusedReceipts.empty());
      dialogs.editOptions = nullptr;
      EXPECT_EQ(MessageLines(), refusedReceipts);
      refusedRows += refusedReceipts.size();
      ExpectAsTheGridEnters(kind, reference, booked);
    }
  }
  EXPECT_GT(refusedRows, 8u);
}

// Locking a generated book with undated rows: the totals kept are a
// recheck's.
TEST_F(MoneyPathsRandom, LockingABookWithUndatedRowsKeepsTheRule) {
  for (const TipoCartella& type : kTypes) {
    SCOPED_TRACE("type " + std::to_string(type.kind));
    RandomBook book(71u + static_cast<unsigned>(type.kind), true);
    QulCartella* file = nullptr;
    ContDoppia& kind = MakeBook(file, type, book, false);
    RigaList undated;
    for (int i = 0; i < 5; ++i) {
      Riga row = GoodRow(kind, book, "20250110");
      row.RemoveField(trans::kDate);
      undated.AppendRow(row, true);
    }
    ASSERT_TRUE(file->InsertRows(kind.GetTransactions(), 0, false, undated, kind.GetTransactions()->GetRowCount()));
    ASSERT_TRUE(kind.LockTransactions(W("20250131"), CStringW()));
    EXPECT_EQ(RecheckDifferences(*file), std::vector<std::string>{});
  }
}

}  // namespace

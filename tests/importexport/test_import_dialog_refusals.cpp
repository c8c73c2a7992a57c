// The import dialog's sources of transactions (a text with column headers, a
// receipt/payment text, an MT940 statement) refuse before anything goes in
// each row the book would not book: dated on or before the transaction lock,
// undated in a book that books no undated row, naming an account the book
// lacks. Each refusal names the row's line in the file and the value as
// written; the other rows come in, the import answers false and says how
// many rows it refused, and the money check has nothing to name.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../doubleentry/test_book_generator.h"
#include "../doubleentry/test_year_end_support.h"
#include "accounting/AccountingIds.h"
#include "accounting/cashbook/ContCassa.h"
#include "doubleentry/DoubleEntryIds.h"
#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "accounting/MoneyInvariant.h"
#include "foundation/Decimal.h"
#include "foundation/ListaContCampo.h"
#include "importexport/CmdExecute.h"
#include "importexport/DefStrutDatiExport.h"
#include "importexport/ImportChoices.h"
#include "importexport/ImportCommand.h"
#include "importexport/ImportReceipts.h"
#include "importexport/ImportaBase.h"
#include "importexport/RiprendiCassa.h"
#include "shell/ContextActionRequest.h"
#include "shell/MsgMgr.h"
#include "shell/TipoMessaggio.h"
#include "test_import_support.h"

namespace {

using importtest::Utf8;
using importtest::W;

class ImportDialogRefusals : public ::testing::Test, public dbltest::DoubleEntryFixture {
 protected:
  ImportDialogRefusals() {
    messages.Manager().showDialog = false;
    InstallReceiptImporters();
  }
  ~ImportDialogRefusals() override { UninstallReceiptImporters(); }

  // A double-entry book with the test chart (1000, 1010, 2000, 3000, 4000;
  // in a multi-currency book 1010 is kept in EUR, the others in CHF) and a
  // sale on 2024-01-10, locked up to 2024-01-31.
  ContBase& MakeLockedBook(const TipoCartella& type = TipoCartella(100, 100, 100)) {
    file = Make(type);
    EXPECT_NE(file, nullptr);
    ContDoppia& kind = dbltest::Kind(*file);
    dbltest::BuildChart(kind);
    RigaList rows;
    rows.AppendRow(dbltest::Transaction("20240110", "1000", "3000", "100.00"), true);
    if (kind.GetBaseData().ConMultiDivisa) {
      // The sale in the basic currency, as the grid completes it; the chart
      // has no accounts of exchange differences.
      rows.GetAt(0)->SetField(dbl::trans::kExchangeCurrency, W("CHF"));
      rows.GetAt(0)->SetField(dbl::trans::kAmountCurrency, W("100.00"));
      kind.GetBaseData().ContoUtiliDiCambio.Empty();
      kind.GetBaseData().ContoPerditeDiCambio.Empty();
    }
    EXPECT_TRUE(file->InsertRows(kind.GetTransactions(), 0, false, rows, 0));
    EXPECT_TRUE(kind.LockTransactions(W("20240131"), CStringW()));
    file->GetUndoHistory().Clear();
    messages.Clear();
    return kind;
  }

  // The import dialog on the file as the source, into the account given
  // (the destination the transaction options type).
  bool Import(ContBase& kind, int source, const std::string& name, const std::string& bytes,
              const char* destination = "1000") {
    const std::string path = dir.File(name);
    savetest::WriteBytes(path, bytes);
    dialogs.fileRequest = ImportRequest();
    dialogs.fileRequest.target = ImportTarget::kTransactions;
    dialogs.fileRequest.sourceCode = source;
    dialogs.fileRequest.fileName = W(path);
    dialogs.editOptions = [destination](Dlg_ImportaMov_Parametri& options) { options.account = W(destination); };
    return ImportData(kind);
  }

  // The messages as "id:Lline:column:item text".
  std::vector<std::string> MessageLines() {
    std::vector<std::string> out;
    for (size_t n = 0; n < messages.Count(); ++n) {
      const TipoMessaggio* message = messages.At(n);
      const std::string place = importtest::MessagePlace(*message);
      out.push_back(std::to_string(messages.Id(n)) + ":" + place + ":" + std::to_string(message->GetColumn()) + ":" +
                    messages.Item(n) + " " + messages.Text(n));
    }
    return out;
  }

  std::vector<std::string> TransactionRows(ContBase& kind, const std::vector<int>& columns) {
    std::vector<std::string> out;
    for (const auto& row : kind.GetTransactions()->GetRows()) {
      std::string line;
      for (size_t c = 0; c < columns.size(); ++c) line += (c > 0 ? "|" : "") + Utf8(row->GetField(columns[c]));
      out.push_back(line);
    }
    return out;
  }

  std::string Balance(ContBase& kind, const std::string& code) {
    for (const auto& row : kind.GetAccounts()->GetRows()) {
      if (Utf8(row->GetField(dbl::account::kAccount)) == code) return Utf8(row->GetField(dbl::account::kBalance));
    }
    return "missing";
  }

  importtest::ImportWindowHost window;
  importtest::ScriptedImportDialogs dialogs;
  QulCartella* file = nullptr;
};

const std::vector<int> kColumns = {acc::trans::kDate, acc::trans::kDescription, dbl::trans::kAccountDebit,
                                   dbl::trans::kAccountCredit, dbl::trans::kAmount};
const std::string kLocked = "Dated on or before the transaction lock 20240131";
const std::string kRefusedTwo = "20069:-1:0: Not imported, rows refused: 2";

// Each source with a row in the locked period and one on an account the
// book lacks: both refused by their lines, each named by its value as the
// file wrote it ("2024-01-20", not the 20240120 read), the good row in,
// false.
TEST_F(ImportDialogRefusals, EachSourceRefusesTheRowsTheBookWillNotBook) {
  const struct {
    const char* name;
    int source;
    std::string text;
    std::vector<std::string> refusals;
    std::string row;
  } cases[] = {
      {"text with headers", 50,
       "Date\tDescription\tAccountDebit\tAccountCredit\tAmount\r\n"
       "2024-01-20\tlocked\t1000\t3000\t10.00\r\n"
       "2024-02-05\tgood\t1000\t3000\t20.00\r\n"
       "2024-02-06\tunknown\t9999\t3000\t30.00\r\n",
       {"20907:L2:1010:2024-01-20 " + kLocked, "9525:L4:1350:9999 Debit account not found"},
       "20240205|good|1000|3000|20.00"},
      {"receipts", 104,
       "Date\tDescription\tIncome\tExpenses\tContraAccount\r\n"
       "20.01.2024\tlocked\t10\t\t3000\r\n"
       "05.02.2024\tgood\t20.00\t\t3000\r\n"
       "06.02.2024\tunknown\t30.00\t\t9999\r\n",
       {"20907:L2:1010:20.01.2024 " + kLocked, "9530:L4:1351:9999 Credit account not found"},
       "20240205|good|1000|3000|20.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ContBase& kind = MakeLockedBook();
    EXPECT_FALSE(Import(kind, c.source, "source.txt", c.text));
    std::vector<std::string> expected = c.refusals;
    expected.push_back(kRefusedTwo);
    EXPECT_EQ(MessageLines(), expected);
    EXPECT_EQ(TransactionRows(kind, kColumns),
              (std::vector<std::string>{"20240110||1000|3000|100.00", c.row}));
    EXPECT_EQ(Balance(kind, "1000"), "120.00");
    EXPECT_EQ(Balance(kind, "3000"), "-120.00");
  }
}

// An MT940 movement in the locked period is refused by its ":61:" line and
// its dates as the line wrote them; the other movement of the statement
// comes in.
TEST_F(ImportDialogRefusals, AnMt940MovementInTheLockedPeriodIsRefusedByItsLine) {
  ContBase& kind = MakeLockedBook();
  EXPECT_FALSE(Import(kind, 112, "statement.sta",
                      ":20:STARTUMS\r\n:25:10020030/1234567\r\n:28C:1/1\r\n"
                      ":60F:C240115CHF100,00\r\n"
                      ":61:2401200120C10,NMSCNONREF\r\n:86:LOCKED\r\n"
                      ":61:2402050205C20,NMSCNONREF\r\n:86:GOOD\r\n"
                      ":62F:C240205CHF130,00\r\n"));
  // The statement's row posts the bank's side only until the other account
  // is typed: the end of the import's step says the book does not balance,
  // and the row is marked as a row in error and named by its row.
  EXPECT_EQ(MessageLines(),
            (std::vector<std::string>{"20907:L5:1010:2401200120 " + kLocked, "20069:-1:0: Not imported, rows refused: 1",
                                      "0:-1:0: The book does not balance: its rows give a debit/credit difference "
                                      "of 20.00",
                                      "0:1:0: Row 2 names one side only and leaves the book out of balance: type its "
                                      "other side"}));
  EXPECT_EQ(kind.GetTransactions()->GetRows().GetAt(1)->messageLevel, 2);
  EXPECT_EQ(TransactionRows(kind, kColumns),
            (std::vector<std::string>{"20240110||1000|3000|100.00", "20240205|Good|1000||20.00"}));
  EXPECT_EQ(Balance(kind, "1000"), "120.00");
}

// A book with a transaction lock books no undated row: an undated row with
// an amount is refused by its line, with the amount as written ("12.5", not
// the 12.50 read), from a text with headers and from a receipt text (whose
// expenses become the row's amount).
TEST_F(ImportDialogRefusals, AnUndatedRowIsRefusedInALockedBook) {
  const struct {
    const char* name;
    int source;
    std::string text;
    std::string refusal;
    std::vector<std::string> rows;
  } cases[] = {
      {"text with headers", 50,
       "Date\tDescription\tAccountDebit\tAccountCredit\tAmount\r\n"
       "\tundated\t1000\t3000\t12.5\r\n"
       "2024-02-05\tgood\t1000\t3000\t20.00\r\n"
       "\ttext only\t\t\t\r\n",
       "6064:L2:1352:12.5 Transaction ignored: no entry date",
       {"20240110||1000|3000|100.00", "20240205|good|1000|3000|20.00", "|text only|||"}},
      {"receipts", 104,
       "Date\tDescription\tIncome\tExpenses\tContraAccount\r\n"
       "\tundated\t\t12.5\t3000\r\n"
       "2024-02-05\tgood\t20.00\t\t3000\r\n",
       "6064:L2:1352:12.5 Transaction ignored: no entry date",
       {"20240110||1000|3000|100.00", "20240205|good|1000|3000|20.00"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ContBase& kind = MakeLockedBook();
    EXPECT_FALSE(Import(kind, c.source, "undated.txt", c.text));
    EXPECT_EQ(MessageLines(), (std::vector<std::string>{c.refusal, "20069:-1:0: Not imported, rows refused: 1"}));
    EXPECT_EQ(TransactionRows(kind, kColumns), c.rows);
  }
}

// In a VAT book a text with headers that writes a VAT account or a taxable
// amount other than the VAT code's has the row refused by its line and the
// value as written; the row that writes the code's own split comes in.
TEST_F(ImportDialogRefusals, ATextWithASplitOtherThanTheVatCodesIsRefused) {
  file = Make(TipoCartella(100, 110, 100));
  ASSERT_NE(file, nullptr);
  ContDoppia& kind = dbltest::Kind(*file);
  dbltest::BuildChart(kind);
  dbltest::AddVatCodes(kind);
  kind.RecheckAll();
  file->GetUndoHistory().Clear();
  messages.Clear();
  EXPECT_FALSE(Import(kind, 50, "vat.txt",
                      "Date\tDescription\tAccountDebit\tAccountCredit\tAmount\tVatCode\tVatAccount\tVatTaxable\r\n"
                      "2024-02-05\tgood\t1000\t3000\t216.00\tV8\t1000\t200.00\r\n"
                      "2024-02-06\taccount\t1000\t3000\t216.00\tV8\t2000\t\r\n"
                      "2024-02-07\ttaxable\t1000\t3000\t216.00\tV8\t\t210\r\n"));
  EXPECT_EQ(MessageLines(),
            (std::vector<std::string>{"20911:L3:1114:2000 Not the VAT code's value, which is 1000",
                                      "20911:L4:1100:210 Not the VAT code's value, which is 200.00", kRefusedTwo,
                                      // The row taken: its VAT recoverable on a sale, on the bank.
                                      "6127:0:0: Warning: recoverable VAT/Sales tax is not entered correctly",
                                      "6129:0:0: Warning: VAT/Sales tax account is used more then once "}));
  EXPECT_EQ(TransactionRows(kind, {acc::trans::kDescription, dbl::trans::kAmount, acc::trans::kVatTaxable,
                                   acc::trans::kVatAccount, acc::trans::kVatAmount}),
            (std::vector<std::string>{"good|216.00|200.00|1000|16.00"}));
  EXPECT_EQ(Balance(kind, "3000"), "-216.00");
}

// Every road rows come into a book by (kRowRoads, the list the refusal's
// callers name themselves in) takes and refuses the same rows: each
// transaction source of the import dialog that reads a text (from the
// dialog's own list of sources), another book's transactions by the import
// dialog, the cash-book take-over, the command import and Data > Import rows
// (the executor's import as each sets it up), File > Merge file, and a
// recurring transaction's memorized rows, its document number typed. The book is
// a multi-currency one (1010 kept in EUR, the others in CHF). Each row case
// is written in the road's own form (another book's rows for the dialog's
// other file and the merge, a cash book's rows for the take-over, the
// memorized rows for the recurring transaction); a row in
// the locked period, one naming an account the book lacks and one in
// another currency than its account are refused, a comma amount is an
// amount, a good row comes in. Two cases are options of a road rather than
// rows: a destination typed that is no account refuses every row, and an
// account with an opening that this book's account has adds it to this
// book's; a road without the option says why. After each road the rows have
// passed the one refusal, the book balances, its openings' difference is
// what it was, and the rows taken are one undo step. The roads of the
// book's window (the paste) are the window tests'.
TEST_F(ImportDialogRefusals, EveryRoadTakesAndRefusesTheSameRows) {
  struct Case {
    const char* name;
    const char* date;
    const char* contra;
    const char* amount;
    bool taken;
    // The currency the row is written in (none: its accounts' own).
    const char* currency = "";
    // Refused by the date of its own.
    bool dated = false;
  };
  // A row in the basic currency on 1010, kept in EUR, is in another
  // currency than its account.
  const Case cases[] = {
      {"a date in the lock", "2024-01-20", "3000", "10.00", false, "", true},
      {"an account the book lacks", "2024-02-06", "9999", "30.00", false},
      {"another currency", "2024-02-08", "1010", "50.00", false, "CHF"},
      {"an amount with a comma", "2024-02-07", "3000", "40,00", true},
      {"a good row", "2024-02-05", "3000", "20.00", true},
  };
  // A road whose rows take their accounts' currency writes no currency of
  // its own, one that dates its rows by one date no date of a row's own:
  // such a case is not the road's (its reason says why).
  auto casesOf = [&](bool currency, bool dates = true) {
    std::vector<Case> out;
    for (const Case& c : cases) {
      if ((currency || *c.currency == 0) && (dates || !c.dated)) out.push_back(c);
    }
    return out;
  };
  const TipoCartella multiCurrency(100, 120, 100);
  // A case as a book holds it: a date as stored, an amount by its point.
  auto stored = [](const char* text, char drop, char from = 0, char to = 0) {
    std::string out = text;
    if (drop != 0) out.erase(std::remove(out.begin(), out.end(), drop), out.end());
    if (from != 0) std::replace(out.begin(), out.end(), from, to);
    return out;
  };
  // The text of each road's form, every case a line after the header.
  auto headersText = [&] {
    std::string text = "Date\tDescription\tAccountDebit\tAccountCredit\tAmount\tExchangeCurrency\r\n";
    for (const Case& c : cases) {
      text += std::string(c.date) + "\t" + c.name + "\t1000\t" + c.contra + "\t" + c.amount + "\t" + c.currency + "\r\n";
    }
    return text;
  };
  auto receiptsText = [&] {
    std::string text = "Date\tDescription\tIncome\tExpenses\tContraAccount\r\n";
    for (const Case& c : casesOf(false)) text += std::string(c.date) + "\t" + c.name + "\t" + c.amount + "\t\t" + c.contra + "\r\n";
    return text;
  };
  // Another book of the same kind and chart whose transactions are the
  // cases and whose accounts have the openings given.
  auto otherBook = [&](std::initializer_list<std::pair<const char*, const char*>> openings = {},
                       bool withCases = true) -> QulCartella* {
    QulCartella* other = Make(multiCurrency);
    if (other == nullptr) return nullptr;
    ContDoppia& theirs = dbltest::Kind(*other);
    dbltest::BuildChart(theirs);
    for (const auto& [code, opening] : openings) {
      int row = -1;
      EXPECT_TRUE(theirs.FindAccountInAccounts(W(code), row));
      theirs.GetAccounts()->GetRows().GetAt(row)->SetField(dbl::account::kOpeningCurrency, W(opening));
    }
    RigaList rows;
    for (const Case& c : cases) {
      if (!withCases) break;
      rows.AppendRow(dbltest::Transaction(stored(c.date, '-').c_str(), "1000", c.contra,
                                          stored(c.amount, 0, ',', '.').c_str()),
                     true);
      Riga& row = *rows.GetAt(rows.GetCount() - 1);
      row.SetField(dbl::trans::kExchangeCurrency, W(*c.currency != 0 ? c.currency : c.contra == std::string("1010") ? "EUR" : "CHF"));
      row.SetField(dbl::trans::kAmountCurrency, row.GetField(dbl::trans::kAmount));
    }
    if (!rows.IsEmpty()) other->InsertRows(theirs.GetTransactions(), 0, false, rows, 0);
    theirs.RecheckAll();
    return other;
  };
  auto refusedCount = [] {
    const std::string said = Utf8(GetMsgMgr()->GetAllText());
    const size_t count = said.find("Not imported, rows refused: ");
    return count == std::string::npos ? said : said.substr(count, said.find('\r', count) - count);
  };
  struct Road {
    std::string name;
    // Runs the road; answers what it says of the rows it refused.
    std::function<std::string(ContBase&)> run;
    // The road with the destination typed "9999", where it has that option;
    // otherwise why it has none.
    std::function<std::string(ContBase&)> withDestination;
    std::string noDestination;
    // The road bringing the openings of 1000 (500.00) and 2000 (-500.00),
    // accounts this book has, where it brings accounts; otherwise why not.
    std::function<void(ContBase&)> withOpenings;
    std::string noOpenings;
    // Why the road writes no row in another currency than its accounts'
    // (empty: it writes the case).
    std::string noCurrency;
    // Why the road's rows have no date of their own: they take the date and
    // the next document number of the row they are typed on, which stays.
    std::string noDate;
  };
  const std::string onlyTransactions = "brings transactions only";
  const std::string bothAccounts = "its rows name both accounts";
  std::map<RowRoad, std::vector<Road>> roads;
  ContBase& probe = MakeLockedBook(multiCurrency);
  ListaContCampo sources;
  BuildTransactionChoices(probe, sources);
  std::vector<int> withoutText;
  for (const ContCampo& source : sources) {
    const int code = GetImportChoiceCode(source);
    const ImportDispatchLine* line = FindImportDispatch(true, false, ImportTarget::kTransactions, code);
    // A source that reads a text takes the dialog's UTF-8 choice.
    if (line == nullptr || !line->passUtf8) {
      withoutText.push_back(code);
      continue;
    }
    const bool receipts = code == static_cast<int>(ImportSourceCode::kReceiptPayment);
    const std::string text = receipts ? receiptsText() : headersText();
    Road road{"import dialog source " + std::to_string(code),
              [this, code, text, refusedCount](ContBase& kind) {
                Import(kind, code, "source.txt", text);
                return refusedCount();
              },
              nullptr, bothAccounts, nullptr, onlyTransactions,
              receipts ? "its rows take the currency of their accounts" : "", ""};
    // The receipts book each row on the destination the options type.
    if (receipts) {
      road.noDestination.clear();
      road.withDestination = [this, code, text, refusedCount](ContBase& kind) {
        Import(kind, code, "source.txt", text, "9999");
        return refusedCount();
      };
    }
    roads[RowRoad::kImportDialog].push_back(road);
  }
  // The dialog's source of another double-entry book: its file.
  roads[RowRoad::kOtherFile].push_back({"import dialog, a double-entry file",
                                        [&](ContBase& kind) {
                                          QulCartella* other = otherBook();
                                          if (other == nullptr) return std::string("no other book");
                                          const std::string path = dir.File("other.ac2");
                                          EXPECT_TRUE(other->SaveAs(W(path), false, false));
                                          app.Manager().CloseDocument(other, false);
                                          dialogs.fileRequest = ImportRequest();
                                          dialogs.fileRequest.target = ImportTarget::kTransactions;
                                          dialogs.fileRequest.sourceCode = static_cast<int>(ImportSourceCode::kDoubleEntryFile);
                                          dialogs.fileRequest.fileName = W(path);
                                          dialogs.editOptions = nullptr;
                                          ImportData(kind);
                                          return refusedCount();
                                        },
                                        nullptr, bothAccounts, nullptr, onlyTransactions, "", ""});
  // A cash book whose rows are the cases, each on a category of the
  // case's contra account, taken over into the destination row by row.
  auto takeOver = [&](ContBase& kind, const char* destination) {
    yeartest::ScopedCashBookKind cashKind;
    QulCartella* cashFile = Make(TipoCartella(130, 100, 100));
    if (cashFile == nullptr) return std::string("no cash book");
    ContCassa& cash = *dynamic_cast<ContCassa*>(cashFile->GetAction());
    RigaList& categories = cash.GetCategories()->GetRows();
    categories.RemoveAll();
    for (const char* code : {"3000", "9999", "1010"}) {
      categories.AppendRow(dbltest::MakeRow({{acc::account::kAccount, code}, {acc::account::kDescription, code}}), true);
    }
    RigaList& rows = cash.GetTransactions()->GetRows();
    rows.RemoveAll();
    for (const Case& c : casesOf(false)) {
      rows.AppendRow(dbltest::MakeRow({{acc::trans::kDate, stored(c.date, '-').c_str()},
                                       {acc::trans::kDescription, c.name},
                                       {acc::cash::kIncome, stored(c.amount, 0, ',', '.').c_str()},
                                       {acc::cash::kCategory, c.contra}}),
                     true);
    }
    cash.RebuildKeyIndexes(true);
    cash.RecheckAll();
    messages.Clear();
    RiprendiCassa importer(kind, CStringW());
    DlgCD_RiprendiCassa_Parametri& record = importer.GetParams();
    record.grouping = DlgCD_RiprendiCassa_Parametri::kGroupingNone;
    record.account = W(destination);
    importer.TakeOver(cash);
    app.Manager().CloseDocument(cashFile, false);
    return refusedCount();
  };
  roads[RowRoad::kCashBookTakeOver].push_back({"cash-book take-over",
                                               [&](ContBase& kind) { return takeOver(kind, "1000"); },
                                               [&](ContBase& kind) { return takeOver(kind, "9999"); }, "", nullptr,
                                               onlyTransactions, "a cash book's rows take the destination's currency", ""});
  for (const bool window : {false, true}) {
    roads[window ? RowRoad::kImportRowsWindow : RowRoad::kCommandImport].push_back(
        {window ? "Data > Import rows" : "command import",
         [this, window, headersText](ContBase& kind) {
           const std::string path = dir.File("rows.txt");
           savetest::WriteBytes(path, headersText());
           CmdExecute_param params(kind.GetFile(), kind.GetTransactions());
           DefStrutDatiExport structure;
           structure.csNomeFile = W(path);
           structure.soloRigheValide = true;
           structure.soloIntestazioniNote = true;
           structure.soloCodiciNoti = true;
           structure.righeDaCompletare = window;
           CCmdExecute executor;
           executor.ImportRows(params, structure);
           return Utf8(params.errorText);
         },
         nullptr, bothAccounts, nullptr, "brings the rows of one table, the transactions here", "", ""});
  }
  // File > Merge file of another book with the same chart.
  auto merge = [&](ContBase& kind, QulCartella* other) {
    if (other == nullptr) return std::string("no other book");
    messages.Clear();
    kind.GetFile()->MergeFrom(other, true, false, false, true);
    app.Manager().CloseDocument(other, false);
    return refusedCount();
  };
  roads[RowRoad::kMergeFile].push_back({"File > Merge file", [&](ContBase& kind) { return merge(kind, otherBook()); },
                                        nullptr, "the other book's rows name both accounts",
                                        [&](ContBase& kind) {
                                          merge(kind, otherBook({{"1000", "500.00"}, {"2000", "-500.00"}}, false));
                                        },
                                        "", "", ""});
  // The memorized rows of a recurring transaction (document R), each
  // case as a book stores it.
  auto memorizedRows = [&](RigaList& rows) {
    for (const Case& c : casesOf(true, false)) {
      Riga row = dbltest::Transaction(stored(c.date, '-').c_str(), "1000", c.contra, stored(c.amount, 0, ',', '.').c_str());
      row.SetField(acc::trans::kDoc, W("R"));
      row.SetField(dbl::trans::kExchangeCurrency, W(*c.currency != 0 ? c.currency : c.contra == std::string("1010") ? "EUR" : "CHF"));
      row.SetField(dbl::trans::kAmountCurrency, row.GetField(dbl::trans::kAmount));
      rows.AppendRow(row, true);
    }
  };
  // A recurring transaction whose memorized rows are the cases, its
  // document number typed (F6) on a new row dated 2024-02-05.
  const std::string typedOn = "20240205";
  std::string nextDocument;
  roads[RowRoad::kRecurring].push_back({"recurring transaction",
                                        [&](ContBase& kind) {
                                          BDTabDati* table = kind.GetTransactions();
                                          memorizedRows(table->GetMemorizedTexts());
                                          table->GetRows().AppendRow(dbltest::MakeRow({{acc::trans::kDate, typedOn.c_str()}}), true);
                                          nextDocument = Utf8(kind.NextDocumentNumber());
                                          ContextActionRequest request;
                                          request.kind = 1;
                                          request.tableId = acc::table::kTransactions;
                                          request.row = table->GetRowCount() - 1;
                                          request.columnId = acc::trans::kDoc;
                                          request.text = W("r");
                                          kind.ExecuteContextAction(request);
                                          return refusedCount();
                                        },
                                        nullptr, "the memorized rows name both accounts", nullptr, onlyTransactions, "",
                                        "its rows take the date of the row the number is typed on"});
  // The other sources of the dialog are roads of their own above (another
  // file, the cash book) or read a bank statement (the tests of MT940).
  std::sort(withoutText.begin(), withoutText.end());
  EXPECT_EQ(withoutText, (std::vector<int>{100, 101, 102, 112})) << "a new source of the import dialog";
  const std::vector<std::string> bookRows = {"20240110||1000|3000|100.00"};
  auto rowsOf = [&](ContBase& kind) {
    std::vector<std::string> rows = TransactionRows(kind, {acc::trans::kDate, acc::trans::kDoc, dbl::trans::kAccountDebit,
                                                           dbl::trans::kAccountCredit, dbl::trans::kAmount});
    std::sort(rows.begin() + 1, rows.end());
    return rows;
  };
  // The answer counts the rows refused.
  auto countsRefused = [](const std::string& answer, size_t refused) {
    const std::string count = ": " + std::to_string(refused);
    return answer.size() > count.size() && answer.compare(answer.size() - count.size(), count.size(), count) == 0;
  };
  int32_t ran = 0;
  int32_t options = 0;
  for (const RowRoadEntry& entry : kRowRoads) {
    // The roads of openings write no transaction: below.
    if (entry.window || entry.openings) continue;
    ASSERT_EQ(roads.count(entry.road), 1u) << entry.name << ": a road without its case here";
    for (const Road& road : roads[entry.road]) {
      SCOPED_TRACE(road.name);
      ++ran;
      ContBase& kind = MakeLockedBook(multiCurrency);
      const Decimal openings = MoneyInvariant::Check(kind).OpeningDifference();
      const size_t steps = file->GetUndoHistory().GetUndoCount();
      const uint64_t checked = RowRoadRowsChecked(entry.road);
      const std::string answer = road.run(kind);
      const std::vector<Case> written = casesOf(road.noCurrency.empty(), road.noDate.empty());
      EXPECT_GE(RowRoadRowsChecked(entry.road), checked + written.size()) << "the road does not pass the refusal";
      std::vector<std::string> taken = bookRows;
      size_t refused = 0;
      for (const Case& c : written) {
        if (!c.taken) {
          ++refused;
          continue;
        }
        const std::string dated = road.noDate.empty() ? stored(c.date, '-') + "|" : typedOn + "|" + nextDocument;
        taken.push_back(dated + "|1000|3000|" + stored(c.amount, 0, ',', '.'));
      }
      if (!road.noDate.empty()) taken.push_back(typedOn + "||||");
      std::sort(taken.begin() + 1, taken.end());
      EXPECT_EQ(rowsOf(kind), taken);
      const std::string said = Utf8(GetMsgMgr()->GetAllText());
      if (road.noDate.empty()) EXPECT_NE(said.find("Dated on or before the transaction lock"), std::string::npos) << said;
      EXPECT_NE(said.find("\"9999\""), std::string::npos) << said;
      if (road.noCurrency.empty()) EXPECT_NE(said.find("\"1010\" The transaction's currency is different from the credit"), std::string::npos) << said;
      EXPECT_TRUE(countsRefused(answer, refused)) << answer;
      const MoneyInvariant after = MoneyInvariant::Check(kind);
      EXPECT_TRUE(after.Holds()) << Utf8(after.Summary());
      EXPECT_TRUE(after.OpeningDifference() == openings);
      EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), steps + 1);
      // A road has each option or says why not.
      EXPECT_NE(road.withDestination == nullptr, road.noDestination.empty());
      EXPECT_NE(road.withOpenings == nullptr, road.noOpenings.empty());
      if (road.withDestination != nullptr) {
        SCOPED_TRACE("a typed destination that is no account");
        ++options;
        ContBase& book = MakeLockedBook(multiCurrency);
        const size_t before = file->GetUndoHistory().GetUndoCount();
        const std::string refusedAll = road.withDestination(book);
        EXPECT_EQ(rowsOf(book), bookRows);
        const std::string destinationSaid = Utf8(GetMsgMgr()->GetAllText());
        EXPECT_NE(destinationSaid.find("\"9999\" Debit account not found"), std::string::npos) << destinationSaid;
        EXPECT_TRUE(countsRefused(refusedAll, written.size())) << refusedAll;
        EXPECT_TRUE(MoneyInvariant::Check(book).Holds());
        EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), before);
      }
      if (road.withOpenings != nullptr) {
        SCOPED_TRACE("an account with an opening that exists in the target");
        ++options;
        ContBase& book = MakeLockedBook(multiCurrency);
        const size_t before = file->GetUndoHistory().GetUndoCount();
        road.withOpenings(book);
        EXPECT_EQ(rowsOf(book), bookRows);
        for (const auto& [code, opening] : {std::pair{"1000", "500.00"}, std::pair{"2000", "-500.00"}}) {
          int row = -1;
          ASSERT_TRUE(book.FindAccountInAccounts(W(code), row));
          EXPECT_EQ(Utf8(book.GetAccounts()->GetRows().GetAt(row)->GetField(dbl::account::kOpening)), opening) << code;
        }
        const MoneyInvariant merged = MoneyInvariant::Check(book);
        EXPECT_TRUE(merged.Holds()) << Utf8(merged.Summary());
        EXPECT_TRUE(merged.OpeningDifference() == openings);
        EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), before + 1);
      }
    }
  }
  EXPECT_EQ(ran, 8);
  EXPECT_EQ(options, 3);

  // The roads of openings carry last year's closing balances into the
  // openings of Accounts and write no transaction. Of the one refusal's
  // checks those of an account apply: an account the book lacks and an
  // account kept in another currency than the balance carried are refused
  // (Update opening balances then brings no opening, naming the account),
  // a good row is a balance carried. Each other case and option says why it
  // is not the road's. Last year is the locked book, its new year made from
  // it by Create new year; a case changes last year (or this year's
  // currency) before Update opening balances.
  yeartest::YearEndUser user;
  struct OpeningRoad {
    // The case run on the road: true when it ran (and was checked).
    std::function<void(const Case& c, int32_t n)> run;
    // Case name (or option) to why it is not the road's.
    std::map<std::string, std::string> notHere;
  };
  auto twoYears = [&](int32_t n) {
    MakeLockedBook(multiCurrency);
    QulCartella* lastYear = file;
    EXPECT_TRUE(lastYear->SaveAs(W(dir.File("last" + std::to_string(n) + ".ac2")), false, false));
    QulCartella* thisYear = dbltest::Kind(*lastYear).CmdCreateNewYear();
    EXPECT_NE(thisYear, nullptr);
    EXPECT_TRUE(thisYear->SaveAs(W(dir.File("this" + std::to_string(n) + ".ac2")), false, false));
    user.TypePreviousYearFile("last" + std::to_string(n) + ".ac2");
    messages.Clear();
    return std::pair{lastYear, thisYear};
  };
  auto opening = [](QulCartella& in, const char* code) {
    ContDoppia& kind = dbltest::Kind(in);
    kind.GetAccounts()->RebuildKeyIndexes(true);
    int row = -1;
    if (!kind.FindAccountInAccounts(W(code), row)) return std::string("?");
    return Utf8(kind.GetAccounts()->GetRows().GetAt(row)->GetField(dbl::account::kOpeningCurrency));
  };
  auto addRow = [&](QulCartella& in, const char* debit, const char* amount) {
    ContDoppia& kind = dbltest::Kind(in);
    RigaList rows;
    rows.AppendRow(dbltest::Transaction("20240205", debit, "3000", amount), true);
    rows.GetAt(0)->SetField(dbl::trans::kExchangeCurrency, W("CHF"));
    rows.GetAt(0)->SetField(dbl::trans::kAmountCurrency, W(amount));
    EXPECT_TRUE(in.InsertRows(kind.GetTransactions(), 0, false, rows, kind.GetTransactions()->GetRowCount()));
    kind.RecheckAll();
  };
  const std::string noDate = "an opening has no date: the lock closes dated transactions";
  const std::string noText = "the balance carried is last year's own figure: no text is read";
  const std::string noDestination = "the carry types no destination";
  std::map<RowRoad, OpeningRoad> openingRoads;
  openingRoads[RowRoad::kNewYearOpenings] = {
      [&](const Case& c, int32_t n) {
        ASSERT_STREQ(c.name, "a good row");
        auto [lastYear, thisYear] = twoYears(n);
        // The sale's 100.00 on 1000 opens the new year.
        EXPECT_EQ(opening(*thisYear, "1000"), "100.00");
        EXPECT_EQ(opening(*thisYear, "2000"), "");
      },
      {{"a date in the lock", noDate},
       {"an account the book lacks", "the new book is a copy of last year's: it has every account"},
       {"another currency", "the new book is a copy of last year's: each account keeps its currency"},
       {"an amount with a comma", noText},
       {"destination", noDestination},
       {"openings", "the new book's openings are last year's closing balances: none was there before"}}};
  openingRoads[RowRoad::kUpdateOpenings] = {
      [&](const Case& c, int32_t n) {
        auto [lastYear, thisYear] = twoYears(n);
        ContDoppia& next = dbltest::Kind(*thisYear);
        const std::string name = c.name;
        if (name == "a good row") {
          addRow(*lastYear, "1000", "20.00");
          EXPECT_TRUE(next.CmdUpdateOpeningBalances());
          EXPECT_EQ(opening(*thisYear, "1000"), "120.00");
          return;
        }
        if (name == "an account the book lacks") {
          ContDoppia& last = dbltest::Kind(*lastYear);
          last.GetAccounts()->GetRows().AppendRow(
              dbltest::MakeRow({{dbl::account::kAccount, "9999"}, {dbl::account::kBClass, "1"},
                                {dbl::account::kGr, "10"}, {dbl::account::kCurrency, "CHF"}}),
              true);
          last.RebuildKeyIndexes(true);
          addRow(*lastYear, "9999", "30.00");
        } else {
          ASSERT_EQ(name, "another currency");
          int row = -1;
          ASSERT_TRUE(next.FindAccountInAccounts(W("2000"), row));
          next.GetAccounts()->GetRows().GetAt(row)->SetField(dbl::account::kCurrency, W("EUR"));
          addRow(*lastYear, "4000", "10.00");
          ContDoppia& last = dbltest::Kind(*lastYear);
          // 2000 closes with a balance to carry: last year's 4000 against it.
          RigaList rows;
          rows.AppendRow(dbltest::Transaction("20240206", "4000", "2000", "15.00"), true);
          rows.GetAt(0)->SetField(dbl::trans::kExchangeCurrency, W("CHF"));
          rows.GetAt(0)->SetField(dbl::trans::kAmountCurrency, W("15.00"));
          ASSERT_TRUE(lastYear->InsertRows(last.GetTransactions(), 0, false, rows, last.GetTransactions()->GetRowCount()));
          last.RecheckAll();
        }
        EXPECT_FALSE(next.CmdUpdateOpeningBalances());
        const std::string said = Utf8(GetMsgMgr()->GetAllText());
        EXPECT_NE(said.find(name == "another currency" ? "\"2000\" Account with unidentical currencies"
                                                       : "\"9999\" Account not found"),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find("Opening balances not updated"), std::string::npos) << said;
        // Nothing came in: this year's openings are what the new year gave.
        EXPECT_EQ(opening(*thisYear, "1000"), "100.00");
      },
      {{"a date in the lock", noDate},
       {"an amount with a comma", noText},
       {"destination", noDestination},
       {"openings", "the carry replaces each opening with last year's closing balance: it adds to none"}}};
  int32_t openingRuns = 0;
  int32_t n = 0;
  for (const RowRoadEntry& entry : kRowRoads) {
    if (!entry.openings) continue;
    SCOPED_TRACE(entry.name);
    ASSERT_EQ(openingRoads.count(entry.road), 1u) << entry.name << ": a road of openings without its case here";
    const OpeningRoad& road = openingRoads[entry.road];
    for (const Case& c : cases) {
      if (road.notHere.count(c.name) != 0) continue;
      SCOPED_TRACE(c.name);
      ++openingRuns;
      const uint64_t checked = RowRoadRowsChecked(entry.road);
      road.run(c, ++n);
      EXPECT_GT(RowRoadRowsChecked(entry.road), checked) << "the road does not pass the refusal";
    }
    EXPECT_EQ(road.notHere.count("destination") + road.notHere.count("openings"), 2u) << "an option without its reason";
  }
  EXPECT_EQ(openingRuns, 4);
}

// A recurring transaction of a cash book comes in as the book's imports
// do: a memorized row on a category the book has is taken with the date and
// the next document number of the row typed on; one on a category the book
// lacks is refused by its row in the recurring transactions.
TEST_F(ImportDialogRefusals, ARecurringTransactionOfACashBookRefusesARowAsItsImportsDo) {
  yeartest::ScopedCashBookKind cashKind;
  file = Make(TipoCartella(130, 100, 100));
  ASSERT_NE(file, nullptr);
  ContCassa& cash = *dynamic_cast<ContCassa*>(file->GetAction());
  RigaList& categories = cash.GetCategories()->GetRows();
  categories.RemoveAll();
  categories.AppendRow(dbltest::MakeRow({{acc::account::kAccount, "4000"}, {acc::account::kDescription, "Rent"}}), true);
  BDTabDati* table = cash.GetTransactions();
  table->GetRows().RemoveAll();
  table->GetRows().AppendRow(dbltest::MakeRow({{acc::trans::kDate, "20250302"}}), true);
  RigaList& memorized = table->GetMemorizedTexts();
  memorized.AppendRow(dbltest::MakeRow({{acc::trans::kDoc, "rent"}, {acc::trans::kDescription, "Rent"},
                                        {acc::cash::kExpenses, "900.00"}, {acc::cash::kCategory, "4000"}}),
                      true);
  memorized.AppendRow(dbltest::MakeRow({{acc::trans::kDoc, "RENT"}, {acc::trans::kDescription, "Heating"},
                                        {acc::cash::kExpenses, "100.00"}, {acc::cash::kCategory, "4100"}}),
                      true);
  cash.RebuildKeyIndexes(true);
  cash.RecheckAll();
  file->GetUndoHistory().Clear();
  messages.Clear();
  ContextActionRequest request;
  request.kind = 1;
  request.tableId = acc::table::kTransactions;
  request.row = 0;
  request.columnId = acc::trans::kDoc;
  request.text = W("Rent");
  EXPECT_TRUE(cash.ExecuteContextAction(request));
  EXPECT_EQ(TransactionRows(cash, {acc::trans::kDate, acc::trans::kDoc, acc::trans::kDescription, acc::cash::kCategory,
                                   acc::cash::kExpenses}),
            (std::vector<std::string>{"20250302|1|Rent|4000|900.00", "20250302||||"}));
  EXPECT_EQ(Utf8(GetMsgMgr()->GetAllText()),
            "[Transactions] Not imported, rows refused: 1\r\n"
            "[Transactions : Source row 2, Column Category] \"4100\" Category not found\r\n");
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), 1u);
}

// The carries of last year's closing balances hand the accounts they open
// to the one refusal, as every road hands its rows: Create new year and
// Update opening balances each count among the rows of kRowRoads.
TEST_F(ImportDialogRefusals, TheCarriesOfOpeningsPassTheOneRefusal) {
  yeartest::YearEndUser user;
  auto checked = [] {
    uint64_t sum = 0;
    for (const RowRoadEntry& entry : kRowRoads) sum += RowRoadRowsChecked(entry.road);
    return sum;
  };
  MakeLockedBook();
  QulCartella* lastYear = file;
  ASSERT_TRUE(lastYear->SaveAs(W(dir.File("2024.ac2")), false, false));
  const uint64_t before = checked();
  QulCartella* thisYear = dbltest::Kind(*lastYear).CmdCreateNewYear();
  ASSERT_NE(thisYear, nullptr);
  // 1000, 1010 and 2000: the balance sheet's accounts.
  EXPECT_EQ(checked(), before + 3) << "Create new year";
  user.TypePreviousYearFile("2024.ac2");
  ASSERT_TRUE(thisYear->SaveAs(W(dir.File("2025.ac2")), false, false));
  const uint64_t again = checked();
  EXPECT_TRUE(dbltest::Kind(*thisYear).CmdUpdateOpeningBalances());
  // 1000, the one with a balance.
  EXPECT_EQ(checked(), again + 1) << "Update opening balances";
}

// The carries of an income-and-expense file are the same roads: Create New
// Year hands each account it opens to the one refusal, and Update opening
// balances names an account this year lacks by the refusal's text, the
// others carried.
TEST_F(ImportDialogRefusals, TheCarriesOfAnIncomeAndExpenseFilePassTheOneRefusal) {
  yeartest::ScopedCashBookKind cashKind;
  yeartest::YearEndUser user;
  file = Make(TipoCartella(110, 100, 100));
  ASSERT_NE(file, nullptr);
  ContCassa& old = *dynamic_cast<ContBase*>(file->GetAction())->AsContCassa();
  old.GetBaseData().DataRegistrazioneObbligatoria = false;
  RigaList& accounts = old.GetAccounts()->GetRows();
  accounts.RemoveAll();
  accounts.AppendRow(dbltest::MakeRow({{acc::account::kAccount, "A00"}, {acc::account::kOpening, "100.00"}}), true);
  accounts.AppendRow(dbltest::MakeRow({{acc::account::kAccount, "A01"}, {acc::account::kOpening, "200.00"}}), true);
  RigaList& categories = old.GetCategories()->GetRows();
  categories.RemoveAll();
  categories.AppendRow(dbltest::MakeRow({{acc::account::kAccount, "C00"}}), true);
  old.GetTransactions()->GetRows().RemoveAll();
  old.GetTransactions()->GetRows().AppendRow(
      dbltest::MakeRow({{acc::trans::kDate, "20250301"}, {acc::cash::kAccount, "A01"},
                        {acc::cash::kCategory, "C00"}, {acc::cash::kIncome, "50.00"}}),
      true);
  old.RebuildKeyIndexes(true);
  old.RecheckAll();
  QulCartella* lastYear = file;
  ASSERT_TRUE(lastYear->SaveAs(W(dir.File("2025.ac2")), false, false));
  const uint64_t newYear = RowRoadRowsChecked(RowRoad::kNewYearOpenings);
  QulCartella* thisYear = old.CmdCreateNewYear();
  ASSERT_NE(thisYear, nullptr);
  EXPECT_EQ(RowRoadRowsChecked(RowRoad::kNewYearOpenings), newYear + 2);
  ContCassa& next = *dynamic_cast<ContBase*>(thisYear->GetAction())->AsContCassa();
  auto opening = [&](const char* code) {
    int row = -1;
    next.GetAccounts()->RebuildKeyIndexes(true);
    if (!next.FindAccountInAccounts(W(code), row)) return std::string("?");
    return Utf8(next.GetAccounts()->GetRows().GetAt(row)->GetField(acc::account::kOpening));
  };
  EXPECT_EQ(opening("A00"), "100.00");
  EXPECT_EQ(opening("A01"), "250.00");
  // This year lacks A01: Update opening balances names it, A00 is carried.
  next.GetAccounts()->GetRows().RemoveRowsIf(
      [](const Riga& row, int32_t) { return Utf8(row.GetField(acc::account::kAccount)) == "A01"; });
  next.GetAccounts()->GetRows().GetAt(0)->SetField(acc::account::kOpening, W("7.00"));
  next.RebuildKeyIndexes(true);
  next.RecheckAll();
  ASSERT_TRUE(thisYear->SaveAs(W(dir.File("2026.ac2")), false, false));
  user.TypePreviousYearFile("2025.ac2");
  messages.Clear();
  const uint64_t update = RowRoadRowsChecked(RowRoad::kUpdateOpenings);
  next.CmdUpdateOpeningBalances();
  EXPECT_EQ(RowRoadRowsChecked(RowRoad::kUpdateOpenings), update + 2);
  EXPECT_EQ(opening("A00"), "100.00");
  const std::string said = Utf8(GetMsgMgr()->GetAllText());
  EXPECT_NE(said.find("\"A01\" Account not found"), std::string::npos) << said;
}

#if defined(QUILLO_TEST_BUILD)
// The end of a road stops the test build when the rows it brought change the
// openings' difference, naming the road and both differences; a book that
// ends the road balanced passes.
TEST_F(ImportDialogRefusals, TheEndOfARoadStopsTheTestBuildWhenTheOpeningsMoved) {
  ContBase& kind = MakeLockedBook();
  { const RowRoadEnd end(kind, RowRoad::kCommandImport); }
  EXPECT_DEATH(
      {
        const RowRoadEnd end(kind, RowRoad::kMergeFile);
        int row = -1;
        ASSERT_TRUE(kind.FindAccountInAccounts(W("1000"), row));
        kind.GetAccounts()->SetCellValue(row, dbl::account::kOpening, W("25.00"));
        kind.RecheckAll();
      },
      "Openings changed by the rows of File > Merge file: the difference was 0, it is 25.00");
}

// A refusal of merged rows that also types an opening of 25.00 on this
// book's 1000: what the end of File > Merge file must see.
int32_t RefuseMergedRowsTypingAnOpening(ContBase& kind, BDTabDati&, RigaList&) {
  int row = -1;
  if (kind.FindAccountInAccounts(W("1000"), row)) kind.GetAccounts()->SetCellValue(row, dbl::account::kOpening, W("25.00"));
  return 0;
}

// File > Merge file ends as every road ends: a merge that leaves the
// openings' difference other than before stops the test build, naming the
// road, once the merged book is rechecked.
TEST_F(ImportDialogRefusals, AMergeEndsAsEveryRoadEnds) {
  ContBase& kind = MakeLockedBook();
  QulCartella* other = Make(TipoCartella(100, 100, 100));
  ASSERT_NE(other, nullptr);
  ContDoppia& theirs = dbltest::Kind(*other);
  dbltest::BuildChart(theirs);
  RigaList rows;
  rows.AppendRow(dbltest::Transaction("20240205", "1000", "3000", "20.00"), true);
  ASSERT_TRUE(other->InsertRows(theirs.GetTransactions(), 0, false, rows, 0));
  const ScopedInstall<MergedTransactionsRefusal> typing(&RefuseMergedRowsTypingAnOpening);
  EXPECT_DEATH(kind.GetFile()->MergeFrom(other, true, false, false, true),
               "Openings changed by the rows of File > Merge file: the difference was 0, it is 25.00");
}
#endif

}  // namespace

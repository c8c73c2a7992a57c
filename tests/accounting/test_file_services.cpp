// The whole-file services of accounting files on small cash books made
// through the document manager: the "File info" lines with their hashes, the
// file copy with its options, settings taken from another file and undone,
// the new-year adaptation and the balance comparison.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../document/test_save_support.h"
#include "accounting/AccountingIds.h"
#include "accounting/cashbook/ContCassa.h"
#include "accounting/FileCopyOptions.h"
#include "accounting/InfoBloccoRegistrazioni.h"
#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/DatiCartella.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileInfoBuilder.h"
#include "document/FileKindFactory.h"
#include "document/ListaCartelle.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "foundation/Decimal.h"
#include "foundation/Installed.h"
#include "foundation/Riga.h"
#include "foundation/ListaContCampo.h"
#include "shell/UserDialogs.h"
#include "reportparams/ListaPreferiti.h"
#include "reportparams/RiassuntoIva_Parametri.h"

namespace {

using savetest::Utf8;
using savetest::W;
namespace cash = acc::cash;
namespace account = acc::account;
namespace trans = acc::trans;

using Field = std::pair<int, const char*>;

// Keeps the files it is asked to show, in call order, so a test can tell which document was
// brought up and that a cancelled copy was not. The pointers are compared by address and not
// owned; a document closed later leaves its entry behind, so the tests clear the list before each
// command.
class RecordingWindows : public IQulActionHost {
 public:
  void ShowFirstTable(QulCartella* file) override { shown.push_back(file); }
  std::vector<QulCartella*> shown;
};

// The options the copy dialog answers with (cancelled when not confirm).
struct CopyAnswer {
  bool confirm = true;
  Dlg_CopiaConta_Parametri options;
  int asked = 0;
};
// A function-local static, because the dialog is installed as a plain function that can carry no
// state of its own. It outlives a single test, so the fixture's constructor puts the defaults
// back.
CopyAnswer& Answer() {
  static CopyAnswer answer;
  return answer;
}
// On Cancel the caller's options stay as they came in, as a closed dialog would leave them; the
// answer is copied over them only when confirmed.
bool AnswerCopyOptions(ContBase&, Dlg_CopiaConta_Parametri& options) {
  ++Answer().asked;
  if (Answer().confirm) options = Answer().options;
  return Answer().confirm;
}

// Gives each test its own application globals, message recorder and installed answers. Members are
// built in the order declared, before the constructor's body installs the cash-book kind, and the
// destructor's body runs before they go, so the kind's maker is put back while the application
// globals still stand.
class AccountingFileServices : public ::testing::Test {
 protected:
  // Setting a null maker first is the way to get hold of the one in place, which is kept for the
  // destructor; InstallCashBookKind then registers its own.
  AccountingFileServices() : m_previous(SetFileKindMaker(FileKindClass::kContCassa, nullptr)) {
    InstallCashBookKind();
    // Rounding and decimals are pinned here so that the amounts and hashes expected below do not
    // depend on the settings of whoever runs the tests.
    app.Settings().Round05Up = RoundCommercial;
    app.Settings().DecimalAmount = 2;
    Answer() = CopyAnswer();
  }
  ~AccountingFileServices() override { SetFileKindMaker(FileKindClass::kContCassa, m_previous); }

  // A cash book with categories 3000, 4000, 4100, four transactions (one
  // undated), rechecked.
  ContCassa& MakeBook(QulCartella*& document, const TipoCartella& type = TipoCartella(130, 100, 100)) {
    // The document comes back through the reference parameter and the kind through the return
    // value. The manager keeps the document open until a test closes it, which matters where the
    // open documents are counted.
    document = app.Manager().CreateNewDocument(DatiNuovaCartella(type), false);
    EXPECT_NE(document, nullptr);
    ContCassa& kind = Kind(*document);
    // The last transaction below has no date on purpose, so the book must not demand one.
    kind.GetBaseData().DataRegistrazioneObbligatoria = false;
    Fill(kind.GetCategories(), {{{account::kAccount, "3000"}, {account::kDescription, "Sales"}},
                                {{account::kAccount, "4000"}, {account::kDescription, "Rent"}},
                                {{account::kAccount, "4100"}, {account::kDescription, "Fees"}}});
    // Tests address these rows by index: 0 Rent, 1 Sale, 2 Fee, 3 Undated. The dates leave two
    // rows up to 31 January and one after it, so a lock at 20240131 splits the table; another
    // order or date changes the counts and hashes expected.
    Fill(kind.GetTransactions(),
         {{{trans::kDate, "20240105"}, {trans::kDescription, "Rent"}, {cash::kExpenses, "100.00"},
           {cash::kCategory, "4000"}},
          {{trans::kDate, "20240110"}, {trans::kDescription, "Sale"}, {cash::kIncome, "250.50"},
           {cash::kCategory, "3000"}},
          {{trans::kDate, "20240301"}, {trans::kDescription, "Fee"}, {cash::kExpenses, "5.00"},
           {cash::kCategory, "4100"}},
          {{trans::kDescription, "Undated"}, {cash::kIncome, "7.00"}, {cash::kCategory, "3000"}}});
    // A cash book opens its cash account with 1000.
    const int cashRow = kind.FindCashAccountRow();
    if (cashRow >= 0) kind.GetAccounts()->GetRows().GetAt(cashRow)->SetField(account::kOpening, W("1000.00"));
    // The rows and the opening were written straight into the lists, so the balances are worked
    // out here, after the last of them is in place.
    kind.RecheckAll();
    return kind;
  }

  // The document's action must be a ContCassa: the result of the cast is dereferenced unchecked,
  // so pass a document of a cash-book type such as 130 or 110.
  static ContCassa& Kind(QulCartella& document) { return *dynamic_cast<ContCassa*>(document.GetAction()); }

  // Replaces the whole content of the table, so the indexes used by the tests start at the first
  // row given. Fields not listed stay unset in their row, which is how the undated transaction is
  // made.
  static void Fill(BDTabDati* table, std::initializer_list<std::initializer_list<Field>> rows) {
    table->GetRows().RemoveAll();
    for (const auto& fields : rows) {
      Riga row;
      for (const Field& f : fields) row.SetField(f.first, W(f.second));
      table->GetRows().AppendRow(row, true);
    }
    // The rows went in through the list and not through an edit of the table, so the table is
    // marked as changed by hand.
    table->SetModified(true);
  }

  static std::string Cell(const BDTabDati* table, int row, int column) {
    CStringW text;
    table->GetCellValue(row, column, text);
    return Utf8(text);
  }

  // "id=value XML" of the rows from the one with the id on, count rows.
  static std::vector<std::string> Lines(const FileInfoBuilder& builder, const char* firstId, int count) {
    std::vector<std::string> lines;
    const RigaList& rows = builder.GetRows();
    // Stops at the first row with the id, which matters for ids such as TableName that come once
    // per table. An id that is not there takes the index to the end and the result is empty; the
    // check for absent VAT lines rests on this.
    int i = 0;
    while (i < rows.GetCount() && Utf8(rows.GetAt(i)->GetField(FileInfoBuilder::kId)) != firstId) ++i;
    // The count is an upper limit: when the rows run out first, the shorter list is returned and
    // the comparison fails with the lines that were found.
    for (; i < rows.GetCount() && static_cast<int>(lines.size()) < count; ++i) {
      lines.push_back(Utf8(rows.GetAt(i)->GetField(FileInfoBuilder::kId)) + "=" +
                      Utf8(rows.GetAt(i)->GetField(FileInfoBuilder::kValueXml)));
    }
    return lines;
  }

  savetest::ScopedAppGlobals app;
  savetest::ScopedMessages messages;
  // Declared before installWindows, which holds its address, so it is destroyed after the
  // installation has been taken back.
  RecordingWindows windows;
  ScopedInstall<IQulActionHost> installWindows{&windows};
  ScopedInstall<CopyOptionsDialog> installCopyDialog{&AnswerCopyOptions};

 private:
  // Filled by the constructor with the maker found in place, and handed back by the destructor so
  // that later tests meet the registration they expect.
  FileKindMaker m_previous;
};

// The order of the steps counts: period and company go in first, the lock then fixes the balances,
// and the info is built last from that state. The balances are asserted before the hashes, so a
// wrong amount shows as an amount and not just as a different digest.
TEST_F(AccountingFileServices, TheFileInfoOfASmallBookHasItsLinesAndHashChain) {
  QulCartella* document = nullptr;
  ContCassa& kind = MakeBook(document);
  kind.GetBaseData().DataInizio = W("20240101");
  kind.GetBaseData().DataFine = W("20241231");
  kind.GetBaseData().csAddressCompany = W("Quill Ltd");
  // The lock takes in the rows of 5 and 10 January. That gives the values expected further down: 2
  // locked rows, last date 2024-01-10, and a last amount of 250.50 - 100.00 = 150.50.
  ASSERT_TRUE(kind.LockTransactions(W("20240131"), W("")));
  // The balances the hashes are made of: from the lock on, the undated row
  // is not booked.
  ASSERT_EQ(Cell(kind.GetCategories(), 0, account::kBalance), "250.50");
  // Expenses count as negative in a category's balance and income as positive, hence -100.00 for
  // the rent against 250.50 for the sale.
  ASSERT_EQ(Cell(kind.GetCategories(), 1, account::kBalance), "-100.00");
  ASSERT_EQ(Cell(kind.GetCategories(), 2, account::kBalance), "-5.00");
  // The cash account is looked up because Accounts has three rows, and its place among them is not
  // fixed by this test.
  const int cashRow = kind.FindCashAccountRow();
  ASSERT_EQ(Cell(kind.GetAccounts(), cashRow, account::kAccount), "AAAA");
  // 1000.00 - 100.00 + 250.50 - 5.00 = 1145.50. With the undated 7.00 booked it would be 1152.50.
  ASSERT_EQ(Cell(kind.GetAccounts(), cashRow, account::kBalance), "1145.50");

  FileInfoBuilder builder(document);
  kind.AddFileInfo(builder);

  // Dates stored as 20240101 are written as 2024-01-01 in the XML value, and yes/no settings as
  // words. A setting left empty still gets its line, with nothing after the equals sign.
  EXPECT_EQ(Lines(builder, "Recalculate", 8),
            (std::vector<std::string>{"Recalculate=No", "BasicCurrency=", "OpeningDate=2024-01-01",
                                      "ClosureDate=2024-12-31", "ObligatoryDate=No", "CostCenterSign=Yes",
                                      "FileNamePreviousYear=", "Company=Quill Ltd"}));
  // A cash book without VAT has no VAT lines.
  EXPECT_TRUE(Lines(builder, "VatAccount", 1).empty());
  // The hashes were computed apart: MD5 of the UTF-16LE texts, each chained
  // after the previous one (accounts: code, group and class twice with the
  // amount; transactions: Date, Description, Income, Expenses, Category,
  // VatCode of each row, locked rows alone for the second).
  EXPECT_EQ(Lines(builder, "TransactionsDifference", 52),
            (std::vector<std::string>{
                "TransactionsDifference=", "=",
                "TableName=Accounts", "TableNameXml=Accounts", "CountRows=3", "CountRowsError=0",
                "CountRowsWarning=0", "CountRowsProtected=0", "CountRowsLocked=0", "CountGroups=0",
                "CountAccounts=1", "CountAccountsBalance=1",
                "HashAccountsBalance=0fd6b74176e57d69f685195f849bd70e", "CountAccountsOpening=1",
                "HashAccountsOpening=662cbae189163e7ed6652509eff78472", "=",
                "TableName=Categories", "TableNameXml=Categories", "CountRows=3", "CountRowsError=0",
                "CountRowsWarning=0", "CountRowsProtected=0", "CountRowsLocked=0", "CountGroups=0",
                "CountAccounts=3", "CountAccountsBalance=3",
                "HashAccountsBalance=cb281b3d3387c4b7eae76b7b85c07e4d", "=",
                "TableName=Transactions", "TableNameXml=Transactions", "CountRows=4",
                "HashComplete=1cdd4e45a6a9fd6edf4ffdaae29a2ee1",
                // The undated row, ignored from the lock on.
                "CountRowsError=1", "CountRowsWarning=0",
                "CountRowsProtected=0", "CountRowsLocked=2",
                "HashRowsLocked=a3ad43b7fdbf5345152d3702226d2a3f",
                "DateEarliestTransaction=2024-01-05", "DateLatestTransaction=2024-03-01",
                "LockTransactions=", "TransactionLockUsed=Yes", "TransactionLockValid=Yes",
                "TransactionLockActiveDate=2024-01-31", "TransactionLockLastNum=2",
                "TransactionLockLastDate=2024-01-10", "TransactionLockLastAmount=150.50",
                "TransactionLockLastHashProgr=38e34440.eb0cfc53.c359d2e2.678ce9c6"}));
  // The file's hash chains the complete and the locked transaction hashes.
  EXPECT_EQ(Utf8(builder.GetHash()), "b9392bba76311ccceba155c5c648d572");

  // A changed locked row shows in the lock lines.
  kind.GetTransactions()->GetRows().GetAt(0)->SetField(trans::kDescription, W("Rent changed"));
  // The text was changed directly in the row, past the lock, so the locked rows no longer agree
  // with what the lock recorded. A new builder is needed because the first one still holds the
  // lines from before the change.
  FileInfoBuilder after(document);
  kind.AddLockInfo(after);
  // A lock that fails its check is still reported as used, but it is not valid and its active date
  // is left empty.
  EXPECT_EQ(Lines(after, "TransactionLockUsed", 3),
            (std::vector<std::string>{"TransactionLockUsed=Yes", "TransactionLockValid=No",
                                      "TransactionLockActiveDate="}));
  // The book was created in memory and not saved under a path, so the line is there without a
  // name.
  EXPECT_EQ(Lines(after, "FileName", 1), std::vector<std::string>{"FileName="});
}

// One source book serves all the cases: each pass sets the dialog's answer, copies, checks the
// copy and closes it again. The source is compared at the end to show that copying did not write
// to it.
TEST_F(AccountingFileServices, AFileCopyKeepsWhatTheOptionsSay) {
  struct Case {
    const char* name;
    Dlg_CopiaConta_Parametri options;  // keep transactions, recurring, opening
    // A list with one empty text stands for a table that has been emptied: it keeps one blank row,
    // so the expected count is one and not zero.
    std::vector<std::string> descriptions;  // of the copy's transactions
    // Empty when the copy must have no lock. The lock goes with the transactions it covers, so the
    // first case drops it along with them.
    const char* lockDate;
    std::vector<std::string> recurring;
    const char* opening;
  };
  // Each option is seen both on and off: recurring texts are kept without transactions in the
  // first case and dropped with transactions in the third, and the opening amount follows its own
  // option.
  const Case cases[] = {
      {"defaults", {false, true, false}, {""}, "", {"Monthly rent"}, ""},
      {"everything kept", {true, true, true}, {"Rent", "Sale", "Fee", "Undated"}, "20240131", {"Monthly rent"},
       "1000.00"},
      {"transactions without recurring", {true, false, false}, {"Rent", "Sale", "Fee", "Undated"}, "20240131",
       {""}, ""},
  };
  QulCartella* document = nullptr;
  ContCassa& kind = MakeBook(document);
  Riga recurring;
  recurring.SetField(trans::kDescription, W("Monthly rent"));
  kind.GetTransactions()->GetMemorizedTexts().AppendRow(recurring, true);
  // Set so that its absence from the copy can be seen; a copy does not take over the link to the
  // previous year's file, whatever the options.
  kind.GetBaseData().NomeFileAnnoPrecedente = W("books2023.ac2");
  ASSERT_TRUE(kind.LockTransactions(W("20240131"), W("")));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Answer().options = c.options;
    // Clears the entry of the copy closed in the pass before, so exactly one document is expected
    // after the command.
    windows.shown.clear();
    QulCartella* copy = document->CreateFileCopyCommand();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(windows.shown, std::vector<QulCartella*>{copy});
    EXPECT_FALSE(copy->HasPath());
    ContCassa& copied = Kind(*copy);
    std::vector<std::string> descriptions;
    for (const auto& row : copied.GetTransactions()->GetRows()) {
      descriptions.push_back(Utf8(row->GetField(trans::kDescription)));
    }
    EXPECT_EQ(descriptions, c.descriptions);
    EXPECT_EQ(Utf8(copied.GetBaseData().BloccoRegistrazioni_ActualDate), c.lockDate);
    // Tests the first character, so an empty expected date skips the lock checks. Where there is a
    // lock, the date alone is not enough: it must also verify against the copied rows.
    if (*c.lockDate) {
      InfoBloccoRegistrazioni info;
      EXPECT_TRUE(copied.VerifyTransactionLock(info));
      // Row 1 is the sale of 10 January, the last row the lock covers, and it must be protected in
      // the copy as well.
      EXPECT_EQ(copied.GetTransactions()->GetRows().GetAt(1)->protection, Riga::kLocked);
    }
    std::vector<std::string> memorized;
    for (const auto& row : copied.GetTransactions()->GetMemorizedTexts()) {
      memorized.push_back(Utf8(row->GetField(trans::kDescription)));
    }
    EXPECT_EQ(memorized, c.recurring);
    EXPECT_EQ(Cell(copied.GetAccounts(), copied.FindCashAccountRow(), account::kOpening), c.opening);
    EXPECT_EQ(Utf8(copied.GetBaseData().NomeFileAnnoPrecedente), "");
    EXPECT_TRUE(copy->IsModified());
    // Each copy is closed here, so that after the cancelled copy below the source is the one
    // document left in the manager.
    ASSERT_TRUE(app.Manager().CloseDocument(copy, false));
  }
  // The file copied from is as it was.
  EXPECT_EQ(kind.GetTransactions()->GetRowCount(), 4);
  EXPECT_EQ(Utf8(kind.GetBaseData().NomeFileAnnoPrecedente), "books2023.ac2");
  // Nothing failed (the recheck of a copy with a lock reports the undated
  // row, as the file itself does).
  for (int id : messages.Ids()) EXPECT_TRUE(id != 9920 && id != 9921) << id;

  // Cancelled: the copy goes again and is never shown.
  Answer().confirm = false;
  windows.shown.clear();
  EXPECT_EQ(document->CreateFileCopyCommand(), nullptr);
  EXPECT_EQ(app.Manager().GetCount(), 1);
  EXPECT_TRUE(windows.shown.empty());
}

// The two books are given different values for each setting compared, so that both the taking over
// and the undoing show. They are of two kinds, 130 and 110.
TEST_F(AccountingFileServices, SettingsTakenFromAnotherFileAreUndoneInOneStep) {
  QulCartella* document = nullptr;
  ContCassa& mine = MakeBook(document);
  mine.GetBaseData().DataInizio = W("20230101");
  mine.GetBaseData().NomeFileAnnoPrecedente = W("books2022.ac2");
  mine.GetBaseData().segnoCCisSegnoImporto = false;
  QulCartella* otherDocument = nullptr;
  ContCassa& theirs = MakeBook(otherDocument, TipoCartella(110, 100, 100));
  theirs.GetBaseData().DataInizio = W("20240101");
  theirs.GetBaseData().DataFine = W("20241231");
  theirs.GetBaseData().NomeFileAnnoPrecedente = W("income2023.ac2");
  theirs.GetBaseData().segnoCCisSegnoImporto = true;
  theirs.GetBaseData().csAddressCity = W("Bern");
  theirs.GetReportVariables() = W("Year 2024");
  RiassuntoIva_Parametri vat;
  vat.period.specified = true;
  vat.period.begin = W("20240101");
  vat.period.end = W("20240331");
  ListaPreferiti favourites;
  favourites.StoreParameters(W("First quarter"), vat);
  ASSERT_TRUE(favourites.SaveToDocument(otherDocument, W("RiassuntoIva")));
  otherDocument->SaveProperties();
  // The receiving file gets a favourite of its own, so the test can tell replacing from adding and
  // the undo has an earlier text to bring back.
  ListaPreferiti own;
  own.StoreParameters(W("Own"), RiassuntoIva_Parametri());
  ASSERT_TRUE(own.SaveToDocument(document, W("RiassuntoIva")));
  // Taken before the merge, as the text to compare with after the undo.
  const std::string ownText = Utf8(ListaPreferiti::GetDocumentText(document, W("RiassuntoIva")));

  ASSERT_TRUE(document->MergeFrom(otherDocument, false, false, false, false));
  const DatiBaseConta& data = mine.GetBaseData();
  EXPECT_EQ(Utf8(data.DataInizio), "20240101");
  EXPECT_EQ(Utf8(data.DataFine), "20241231");
  // Both cash-book kinds: the previous year's file and the cost-centre sign
  // come along.
  EXPECT_EQ(Utf8(data.NomeFileAnnoPrecedente), "income2023.ac2");
  EXPECT_TRUE(data.segnoCCisSegnoImporto);
  EXPECT_EQ(Utf8(data.csAddressCity), "Bern");
  EXPECT_EQ(Utf8(mine.GetReportVariables()), "Year 2024");
  EXPECT_EQ(Utf8(ListaPreferiti::GetDocumentText(document, W("RiassuntoIva"))),
            Utf8(ListaPreferiti::GetDocumentText(otherDocument, W("RiassuntoIva"))));
  // Guards the comparison above: had both files held the same text from the start, equality would
  // prove nothing.
  EXPECT_NE(Utf8(ListaPreferiti::GetDocumentText(document, W("RiassuntoIva"))), ownText);

  // A single Undo must bring back the accounting data, the report variables and the favourites
  // together. Settings that had not been filled in before the merge, such as the end date, return
  // to empty.
  ASSERT_TRUE(document->GetUndoHistory().Undo());
  EXPECT_EQ(Utf8(mine.GetBaseData().DataInizio), "20230101");
  EXPECT_EQ(Utf8(mine.GetBaseData().DataFine), "");
  EXPECT_EQ(Utf8(mine.GetBaseData().NomeFileAnnoPrecedente), "books2022.ac2");
  EXPECT_FALSE(mine.GetBaseData().segnoCCisSegnoImporto);
  EXPECT_EQ(Utf8(mine.GetBaseData().csAddressCity), "");
  EXPECT_EQ(Utf8(mine.GetReportVariables()), "");
  EXPECT_EQ(Utf8(ListaPreferiti::GetDocumentText(document, W("RiassuntoIva"))), ownText);
}

TEST_F(AccountingFileServices, ANewYearMovesThePeriodTheYearTextsAndClearsStoredPeriods) {
  struct Case {
    const char* begin;
    const char* end;
    const char* newBegin;
    const char* newEnd;
    const char* header1;
    const char* header2;
  };
  // 29 February becomes 28 February of a common year and stays 29 in a
  // leap year; without an end date no year text changes.
  const Case cases[] = {
      {"20230301", "20240229", "20240301", "20250228", "Accounts 2025", "2025-2024"},
      {"20240101", "20241231", "20250101", "20251231", "Accounts 2025", "2025-2024"},
      {"20240229", "20250228", "20250228", "20260228", "Accounts 2024", "2024-2024"},
      {"20270301", "20280229", "20280301", "20290228", "Accounts 2024", "2024-2024"},
      {"20230228", "", "20240228", "", "Accounts 2024", "2024-2024"},
  };
  // Each case starts from a new book, since the adaptation changes the file itself. In the last
  // case 28 February 2023 becomes 28 February 2024: the day is kept even though it was the last of
  // its month.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.begin) + ".." + c.end);
    QulCartella* document = nullptr;
    ContCassa& kind = MakeBook(document);
    kind.GetBaseData().DataInizio = W(c.begin);
    kind.GetBaseData().DataFine = W(c.end);
    kind.GetBaseData().Giornale.specified = true;
    kind.GetBaseData().Giornale.begin = W("20240101");
    document->GetProperties().Intestazione1 = W("Accounts 2024");
    document->GetProperties().Intestazione2 = W("2024-2024");
    // Three tab-separated entries: one with the year twice, one without it, one with the year
    // alone. In each entry the first occurrence is replaced, giving "Year 2025 and 2024", "No
    // year" and "2025".
    kind.GetReportVariables() = W("Year 2024 and 2024\tNo year\t2024");
    RiassuntoIva_Parametri vat;
    vat.period.specified = true;
    vat.period.begin = W("20240101");
    vat.period.end = W("20240331");
    // A setting that has nothing to do with dates, to show that clearing the period leaves the
    // rest of the stored parameters alone.
    vat.singleCode = W("V1");
    ListaPreferiti stored;
    stored.StoreParameters(W("First quarter"), vat);
    // A second entry under the same report, so that clearing just the first one would be noticed.
    stored.StoreParameters(W("Second"), vat);
    ASSERT_TRUE(stored.SaveToDocument(document, W("RiassuntoIva")));

    kind.UpdateFavouritesForNewYear();

    EXPECT_EQ(Utf8(kind.GetBaseData().DataInizio), c.newBegin);
    EXPECT_EQ(Utf8(kind.GetBaseData().DataFine), c.newEnd);
    EXPECT_EQ(Utf8(document->GetProperties().Intestazione1), c.header1);
    EXPECT_EQ(Utf8(document->GetProperties().Intestazione2), c.header2);
    // The year looked for is that of the old end date. With an end in 2024 the text 2024 becomes
    // 2025; with an end in 2025 or 2028, or none, the texts hold no such year and stay as they
    // are.
    const bool replaced = *c.end != 0 && std::string(c.header1) == "Accounts 2025";
    EXPECT_EQ(Utf8(kind.GetReportVariables()),
              replaced ? "Year 2025 and 2024\tNo year\t2025" : "Year 2024 and 2024\tNo year\t2024");
    EXPECT_FALSE(kind.GetBaseData().Giornale.specified);
    EXPECT_EQ(Utf8(kind.GetBaseData().Giornale.begin), "");
    ListaPreferiti after;
    // Read again from the document, because the list filled above still holds the periods it was
    // given.
    ASSERT_TRUE(after.Load(ListaPreferiti::GetDocumentText(document, W("RiassuntoIva"))));
    for (const char* name : {"First quarter", "Second"}) {
      RiassuntoIva_Parametri read;
      ASSERT_TRUE(after.LoadParameters(W(name), read));
      EXPECT_FALSE(read.period.specified);
      EXPECT_EQ(Utf8(read.period.begin), "");
      EXPECT_EQ(Utf8(read.singleCode), "V1");
    }
    EXPECT_TRUE(document->IsModified());
    ASSERT_TRUE(app.Manager().CloseDocument(document, false));
  }
}

// The second argument widens the comparison: with false the balances are compared, with true the
// income and expenses columns as well. Two books made alike must agree under the wider one before
// any value is changed.
TEST_F(AccountingFileServices, TheBalanceComparisonReportsEachCodeThatDiffers) {
  QulCartella* document = nullptr;
  ContCassa& mine = MakeBook(document);
  QulCartella* otherDocument = nullptr;
  ContCassa& theirs = MakeBook(otherDocument);
  EXPECT_TRUE(mine.CompareBalancesWith(&theirs, true));
  EXPECT_EQ(messages.Count(), 0u);
  // Without another file the answer is false and no message is given: the count of one checked
  // below includes this call.
  EXPECT_FALSE(mine.CompareBalancesWith(nullptr, false));

  // 4000 differs in its balance, 3000 only in its income column.
  BDTabDati* categories = theirs.GetCategories();
  categories->GetRows().GetAt(1)->SetField(account::kBalance, W("-90"));
  // No lock here, so the undated 7.00 is booked and the income of 3000 is 257.50. Writing 250.5
  // makes that column differ by 7.00 while the balance stays equal.
  categories->GetRows().GetAt(0)->SetField(account::kDebit, W("250.5"));
  EXPECT_FALSE(mine.CompareBalancesWith(&theirs, false));
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Id(0), 6160);
  EXPECT_EQ(messages.Item(0), "4000");
  EXPECT_EQ(messages.At(0)->GetUnit(), mine.GetCategories());
  // The message points into this file's own table, where 4000 is row 1, so that the user can jump
  // to it.
  EXPECT_EQ(messages.At(0)->GetRow(), 1);
  EXPECT_EQ(messages.At(0)->GetColumn(), account::kAccount);
  messages.Clear();
  EXPECT_FALSE(mine.CompareBalancesWith(&theirs, true));
  EXPECT_EQ(messages.Ids(), (std::vector<int>{6160, 6160}));
  // Messages follow the order of the rows and not the order in which the differences were made:
  // 3000 is row 0, 4000 row 1.
  EXPECT_EQ(messages.Item(0), "3000");
  EXPECT_EQ(messages.Item(1), "4000");
  // The values compared equal once normalised: "250.50" against "250.5".
  categories->GetRows().GetAt(0)->SetField(account::kDebit, W("257.5"));
  categories->GetRows().GetAt(1)->SetField(account::kBalance, W("-100"));
  messages.Clear();
  EXPECT_TRUE(mine.CompareBalancesWith(&theirs, false));
  EXPECT_EQ(messages.Count(), 0u);

  // A code kept in Categories here and in Accounts there: the balance
  // changes sign and income and expenses change places.
  Riga moved(*categories->GetRows().GetAt(2));
  // The row was copied first, as it is gone from the list after this. The fee of 5.00 then moves
  // across: balance -5.00 becomes 5.00, and the amount goes from the credit to the debit field.
  categories->GetRows().DeleteRow(2);
  moved.SetField(account::kBalance, W("5.00"));
  moved.SetField(account::kDebit, W("5.00"));
  moved.RemoveField(account::kCredit);
  theirs.GetAccounts()->GetRows().AppendRow(moved, true);
  // The rows were moved directly between the lists, so the indexes are rebuilt for the code 4100
  // to be found in its new table.
  theirs.RebuildKeyIndexes(true);
  EXPECT_TRUE(mine.CompareBalancesWith(&theirs, true));
  EXPECT_EQ(messages.Count(), 0u);
}

// The accounting properties sheet: the edit a test gives, or Cancel.
struct SheetAnswer {
  bool confirm = true;
  // A plain function pointer, so the tests' lambdas cannot capture anything. Null with confirm set
  // means that the sheet is accepted without a change.
  void (*edit)(DatiCartella&, DatiBaseConta&) = nullptr;
};
// Shared by the tests that install the sheet and kept between them; each of them assigns a fresh
// SheetAnswer before use.
SheetAnswer& Sheet() {
  static SheetAnswer answer;
  return answer;
}
bool AnswerSheet(ContBase&, OWL::TWindow*, const CStringW&, DatiCartella& properties, DatiBaseConta& data) {
  if (Sheet().confirm && Sheet().edit != nullptr) Sheet().edit(properties, data);
  return Sheet().confirm;
}

// Every second header line of the Accounts views' columns, joined.
std::string CurrencyTitles(const BDTabDati* table) {
  std::string titles;
  // A column without a second header line still adds its separator, so a title that moves to
  // another column also changes the text.
  for (const Colonna& column : table->GetColumns().GetColumns()) titles += Utf8(column.GetHeader2()) + ";";
  return titles;
}

TEST_F(AccountingFileServices, EditedPropertiesAreOneUndoStepAndRebuildViewsOnlyForCurrencies) {
  ScopedInstall<AccountingPropertiesSheet> installSheet(&AnswerSheet);
  QulCartella* document = nullptr;
  ContCassa& kind = MakeBook(document, TipoCartella(130, 140, 100));
  // The currency is written directly into the data, so the views are rebuilt for the titles to
  // show EUR before they are recorded for comparison.
  kind.GetBaseData().Divisa2 = W("EUR");
  kind.RebuildViews(nullptr);
  // Building the book may have set the flag; it is cleared so that a later true can come only from
  // the edit under test.
  kind.GetBaseData().DeveRicalcolareTutto = false;
  const std::string titles = CurrencyTitles(kind.GetAccounts());
  const size_t steps = document->GetUndoHistory().GetUndoCount();

  Sheet() = SheetAnswer();
  Sheet().confirm = false;
  Sheet().edit = [](DatiCartella&, DatiBaseConta& data) { data.csAddressCity = W("Lugano"); };
  EXPECT_FALSE(kind.EditFileProperties(nullptr));
  EXPECT_EQ(Utf8(kind.GetBaseData().csAddressCity), "");
  EXPECT_EQ(document->GetUndoHistory().GetUndoCount(), steps);

  Sheet().confirm = true;
  // The edit is still the one set for the cancelled sheet, now accepted. An address has no bearing
  // on amounts or titles, so neither a recalculation nor new titles are expected, just one more
  // undo step.
  ASSERT_TRUE(kind.EditFileProperties(nullptr));
  EXPECT_EQ(Utf8(kind.GetBaseData().csAddressCity), "Lugano");
  EXPECT_FALSE(kind.GetBaseData().DeveRicalcolareTutto);
  EXPECT_EQ(CurrencyTitles(kind.GetAccounts()), titles);
  EXPECT_EQ(document->GetUndoHistory().GetUndoCount(), steps + 1);
  ASSERT_TRUE(document->GetUndoHistory().Undo());
  EXPECT_EQ(Utf8(kind.GetBaseData().csAddressCity), "");

  // A second currency changed: the currency titles follow; the heading of
  // the properties record comes with the same step.
  Sheet().edit = [](DatiCartella& properties, DatiBaseConta& data) {
    data.Divisa2 = W("USD");
    properties.Intestazione1 = W("Books in USD");
  };
  ASSERT_TRUE(kind.EditFileProperties(nullptr));
  EXPECT_NE(CurrencyTitles(kind.GetAccounts()), titles);
  // Differing titles could also mean that they were emptied, so the new currency is looked for as
  // well.
  EXPECT_NE(CurrencyTitles(kind.GetAccounts()).find("USD"), std::string::npos);
  EXPECT_EQ(Utf8(document->GetProperties().Intestazione1), "Books in USD");
  // One step takes back both records and rebuilds the titles with EUR.
  ASSERT_TRUE(document->GetUndoHistory().Undo());
  EXPECT_EQ(Utf8(kind.GetBaseData().Divisa2), "EUR");
  EXPECT_EQ(Utf8(document->GetProperties().Intestazione1), "");
  EXPECT_EQ(CurrencyTitles(kind.GetAccounts()), titles);
}

TEST_F(AccountingFileServices, ACostCentreSettingChangedMarksTheFileForARecheckOnlyWhenUsed) {
  ScopedInstall<AccountingPropertiesSheet> installSheet(&AnswerSheet);
  Sheet() = SheetAnswer();
  Sheet().edit = [](DatiCartella&, DatiBaseConta& data) { data.CC1_RegIva_usaImporto = 1; };
  QulCartella* document = nullptr;
  ContCassa& kind = MakeBook(document);
  kind.GetBaseData().DeveRicalcolareTutto = false;
  ASSERT_TRUE(kind.EditFileProperties(nullptr));
  // No transaction names a cost centre yet, so the changed setting cannot alter any amount and the
  // flag stays off.
  EXPECT_FALSE(kind.GetBaseData().DeveRicalcolareTutto);

  // A cost centre of the book.
  Riga centre;
  // The cost centre is kept among the categories with a leading dot, while the transaction below
  // names it without: .P1 against P1.
  centre.SetField(account::kAccount, W(".P1"));
  kind.GetCategories()->GetRows().AppendRow(centre, true);
  kind.RebuildKeyIndexes(true);
  kind.GetTransactions()->GetRows().GetAt(0)->SetField(trans::kCc1, W("P1"));
  // Another value than the 1 accepted before; the same value again would be no change and would
  // not test the mark.
  Sheet().edit = [](DatiCartella&, DatiBaseConta& data) { data.CC1_RegIva_usaImporto = 2; };
  ASSERT_TRUE(kind.EditFileProperties(nullptr));
  EXPECT_TRUE(kind.GetBaseData().DeveRicalcolareTutto);
}

// A new basic currency for a book with transactions was taken without a
// question: every amount then meant another sum and a recheck disputed the
// saved totals. It is refused with the message, nothing of the sheet is
// taken and no undo step is made; a book without rows or openings takes it.
TEST_F(AccountingFileServices, ANewBasicCurrencyIsRefusedForABookWithTransactions) {
  ScopedInstall<AccountingPropertiesSheet> installSheet(&AnswerSheet);
  Sheet() = SheetAnswer();
  Sheet().edit = [](DatiCartella&, DatiBaseConta& data) {
    // Switches to whichever of the two the book does not have, so the sheet asks for a real change
    // both times it is used.
    data.DivisaBase = W(Utf8(data.DivisaBase) == "USD" ? "EUR" : "USD");
    // A harmless second change on the same sheet: it must be dropped together with the refused
    // currency.
    data.csAddressCity = W("Lugano");
  };
  QulCartella* document = nullptr;
  ContCassa& kind = MakeBook(document);
  ASSERT_GT(kind.GetTransactions()->GetRowCount(), 0);
  const std::string basic = Utf8(kind.GetBaseData().DivisaBase);
  const size_t steps = document->GetUndoHistory().GetUndoCount();
  // The single message expected below is then the one from the refused edit.
  messages.Clear();
  EXPECT_FALSE(kind.EditFileProperties(nullptr));
  EXPECT_EQ(Utf8(kind.GetBaseData().DivisaBase), basic);
  EXPECT_EQ(Utf8(kind.GetBaseData().csAddressCity), "");
  EXPECT_EQ(document->GetUndoHistory().GetUndoCount(), steps);
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Text(0),
            "The basic currency of a book with transactions or opening balances cannot be changed; the properties "
            "were not changed");

  // Without rows and openings the new basic currency is taken.
  kind.GetTransactions()->GetRows().RemoveAll();
  for (BDTabDati* table : {kind.GetAccounts(), kind.GetCategories()}) {
    // The fixture gives the cash account an opening of 1000.00, which alone would keep the
    // currency from being changed.
    if (table != nullptr) table->GetRows().RemoveFieldAllRows(account::kOpening);
  }
  // The totals follow the rows taken away, as after any change.
  kind.RecheckAll();
  ASSERT_TRUE(kind.EditFileProperties(nullptr));
  EXPECT_NE(Utf8(kind.GetBaseData().DivisaBase), basic);
}

// The list dialog answered with its first choice; records the title.
class ChoosingFirst : public UnattendedUserDialogs {
 public:
  // Reports that a user is present, so that the choice is put to the dialog below.
  bool IsUnattended() const override { return false; }
  bool ChooseFromList(const CStringW& listTitle, const ListaContCampo& choices, CStringW& key) override {
    title = Utf8(listTitle);
    // Nothing to choose from counts as Cancel, and the key is left as it was.
    if (choices.IsEmpty()) return false;
    // Field 1 of a choice is the key handed back to the caller, field 3 the text the user would
    // read.
    key = choices.GetAt(0)->GetField(1);
    shown = Utf8(choices.GetAt(0)->GetField(3));
    return true;
  }
  std::string title;
  std::string shown;
};

TEST_F(AccountingFileServices, AddingTheAddressColumnsIsOneUndoStepAndOnlyOnce) {
  QulCartella* cashDocument = nullptr;
  EXPECT_FALSE(MakeBook(cashDocument).CanAddNewFunctionalities());  // a cash book
  QulCartella* document = nullptr;
  ContCassa& kind = MakeBook(document, TipoCartella(110, 100, 100));
  ASSERT_FALSE(kind.GetBaseData().ConIndirizziInTabConti);
  EXPECT_TRUE(kind.CanAddNewFunctionalities());
  BDTabDati* accounts = kind.GetAccounts();
  // Counted beforehand, as the new view is expected on top of however many the book starts with.
  const int views = accounts->GetViews().GetViewCount();
  ChoosingFirst dialogs;
  ScopedInstall<IUserDialogs> answer(&dialogs);

  kind.AddNewFunctionalities();
  EXPECT_EQ(dialogs.title, "Add new functionality");
  EXPECT_EQ(dialogs.shown, "Add fields addresses in Accounts table");
  EXPECT_TRUE(kind.GetBaseData().ConIndirizziInTabConti);
  // Once the columns are in, this book has nothing further to offer, which keeps them from being
  // added twice.
  EXPECT_FALSE(kind.CanAddNewFunctionalities());
  EXPECT_TRUE(accounts->GetColumns().HasColumn(account::kCompany));
  ASSERT_EQ(accounts->GetViews().GetViewCount(), views + 1);
  const ColonnaList* address = accounts->GetViews().FindView(acc::view::kAccountsAddress);
  ASSERT_NE(address, nullptr);
  EXPECT_EQ(Utf8(address->GetName()), "Address");
  EXPECT_TRUE(address->FindColumn(account::kCompany)->IsVisible());
  const ColonnaList* base = accounts->GetViews().FindView(acc::view::kBase);
  ASSERT_NE(base, nullptr);
  // The new columns exist in the base view too, but hidden, so the view a user already knows looks
  // the same.
  EXPECT_FALSE(base->FindColumn(account::kCompany)->IsVisible());
  EXPECT_FALSE(base->FindColumn(account::kCode)->IsVisible());

  // Flag, columns and view go back together, and the offer returns. The view found above is
  // removed by this, so its pointer must not be used afterwards.
  ASSERT_TRUE(document->GetUndoHistory().Undo());
  EXPECT_FALSE(kind.GetBaseData().ConIndirizziInTabConti);
  EXPECT_FALSE(accounts->GetColumns().HasColumn(account::kCompany));
  EXPECT_EQ(accounts->GetViews().GetViewCount(), views);
  EXPECT_TRUE(kind.CanAddNewFunctionalities());
}

TEST_F(AccountingFileServices, TheLockCommandShowsTheNewLockInTheInfoTable) {
  QulCartella* document = nullptr;
  ContCassa& kind = MakeBook(document);
  // An undated row counts as an error once a lock is set, so it is removed to get a book that can
  // be locked without complaint.
  kind.GetTransactions()->GetRows().DeleteRow(3);  // the undated row
  kind.RecheckAll();
  InfoBloccoRegistrazioni info;
  // Fills the info that ApplyLockCommand then takes, so it comes first, and after the recheck, so
  // that it sees the remaining rows.
  kind.PrepareLockCommand(info);
  ASSERT_FALSE(info.rowsInError);
  ASSERT_TRUE(kind.ApplyLockCommand(info, W("20240131"), W("")));
  const BDTabDati* table = document->GetTable(1000);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(Utf8(table->GetTitle()), "Lock info");
  std::vector<std::string> ids;
  for (const auto& row : table->GetRows()) ids.push_back(Utf8(row->GetField(FileInfoBuilder::kId)));
  EXPECT_EQ(ids, (std::vector<std::string>{"FileInfo", "Date", "Time", "ProgramVersion", "FileName", "HeaderLeft",
                                           "HeaderRight", "LockTransactions", "TransactionLockUsed",
                                           "TransactionLockValid", "TransactionLockActiveDate",
                                           "TransactionLockLastNum", "TransactionLockLastDate",
                                           "TransactionLockLastAmount", "TransactionLockLastHashProgr"}));
  // Row 11 of the list above is TransactionLockLastNum: the rows of 5 and 10 January are locked,
  // the one of 1 March is not.
  EXPECT_EQ(Utf8(table->GetRows().GetAt(11)->GetField(FileInfoBuilder::kValue)), "2");
}

}  // namespace

// The take-over of a cash book's transactions (one by one and grouped by
// month, quarter, semester and year) into double-entry, income/expense and
// cash-book files, and the transactions taken from another double-entry or
// income/expense file.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "../doubleentry/test_book_generator.h"
#include "accounting/AccountingIds.h"
#include "accounting/cashbook/ContCassa.h"
#include "document/Colonna.h"
#include "document/ListaCartelle.h"
#include "document/TipoDato.h"
#include "document/StoriaUndo.h"
#include "doubleentry/DoubleEntryIds.h"
#include "foundation/ContCampo.h"
#include "foundation/ListaContCampo.h"
#include "importexport/ImportCommand.h"
#include "importexport/ImportaBase.h"
#include "importexport/RiprendiCassa.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"
#include "shell/TipoMessaggio.h"
#include "test_import_support.h"

namespace {

using importtest::Utf8;
using importtest::W;
using TakeOverRecord = DlgCD_RiprendiCassa_Parametri;

// The import dialogs with the take-over dialog scripted too.
class TakeOverDialogs : public importtest::ScriptedImportDialogs {
 public:
  bool ShowCashTakeOver(ContBase&, DlgCD_RiprendiCassa_Parametri& working, const ListaContCampo& accounts,
                        const ListaContCampo& documents) override {
    ++takeOverShown;
    shownTakeOver = working;
    shownAccountCodes.clear();
    for (int32_t i = 0; i < accounts.GetCount(); ++i) shownAccountCodes.push_back(Utf8(accounts.GetAt(i)->GetField(1)));
    shownDocuments.clear();
    for (int32_t i = 0; i < documents.GetCount(); ++i) shownDocuments.push_back(Utf8(documents.GetAt(i)->GetField(1)));
    if (!takeOverOk) return false;
    if (editTakeOver) editTakeOver(working);
    return true;
  }
  bool takeOverOk = true;
  std::function<void(DlgCD_RiprendiCassa_Parametri&)> editTakeOver;
  int takeOverShown = 0;
  DlgCD_RiprendiCassa_Parametri shownTakeOver;
  std::vector<std::string> shownAccountCodes;
  std::vector<std::string> shownDocuments;
};

class CashTakeOverTest : public ::testing::Test, public dbltest::DoubleEntryFixture {
 protected:
  CashTakeOverTest() { messages.Manager().showDialog = false; }

  // The codes the take-over books on, in a cash book or income/expense file
  // it goes into (a row on a code the file lacks is refused): the
  // categories 3000 and 4000, the cost centre .P and, with VAT, the code V8
  // as the cash book has it.
  static void AddCategories(ContBase& kind) {
    RigaList& categories = kind.GetCategories()->GetRows();
    for (const char* code : {"3000", "4000", ".P"}) {
      categories.AppendRow(dbltest::MakeRow({{acc::account::kAccount, code}}), true);
    }
    if (kind.GetVatCodes() != nullptr) {
      kind.GetVatCodes()->GetRows().AppendRow(dbltest::MakeRow({{1011, "V8"}, {1016, "8.00"}}), true);
    }
    kind.RebuildKeyIndexes(true);
  }

  // A cash book with categories S (Sales, booked as 3000 elsewhere), R (Rent,
  // booked as 4000) and 4000 (Other costs), and eight movements of January,
  // February, April and July 2025.
  ContCassa& MakeCashBook(const TipoCartella& type = TipoCartella(130, 110, 100), int repeats = 1) {
    cashFile = Make(type);
    EXPECT_NE(cashFile, nullptr);
    ContCassa& cash = *dynamic_cast<ContCassa*>(cashFile->GetAction());
    using namespace acc::account;
    RigaList& categories = cash.GetCategories()->GetRows();
    categories.RemoveAll();
    categories.AppendRow(dbltest::MakeRow({{kAccount, "S"}, {kDescription, "Sales"}, {acc::cash::kCategory2, "3000"}}), true);
    categories.AppendRow(dbltest::MakeRow({{kAccount, "R"}, {kDescription, "Rent"}, {acc::cash::kCategory2, "4000"}}), true);
    categories.AppendRow(dbltest::MakeRow({{kAccount, "4000"}, {kDescription, "Other costs"}}), true);
    categories.AppendRow(dbltest::MakeRow({{kAccount, ".P"}, {kDescription, "Project"}}), true);
    if (cash.GetVatCodes() != nullptr) {
      RigaList& codes = cash.GetVatCodes()->GetRows();
      codes.RemoveAll();
      codes.AppendRow(dbltest::MakeRow({{1011, "V8"}, {1016, "8.00"}}), true);
    }
    RigaList& rows = cash.GetTransactions()->GetRows();
    rows.RemoveAll();
    struct Movement {
      const char* date;
      const char* doc;
      const char* description;
      const char* income;
      const char* expenses;
      const char* category;
      const char* vat;
      const char* cc1;
    } movements[] = {
        {"20250105", "1", "Sale a", "100.00", "", "S", "V8", ""},
        {"20250110", "2", "Sale b", "50.00", "", "S", "V8", ""},
        {"20250115", "3", "Sale c", "20.00", "", "S", "", ""},
        {"20250120", "4", "Rent Jan", "", "40.00", "R", "", "P"},
        {"20250205", "5", "Sale d", "30.00", "", "S", "", ""},
        {"20250210", "6", "Refund", "", "30.00", "S", "", ""},
        {"20250405", "7", "Misc", "", "12.50", "4000", "", ""},
        {"20250715", "8", "Sale e", "10.00", "", "S", "V8", ""},
    };
    for (int repeat = 0; repeat < repeats; ++repeat)
    for (const Movement& m : movements) {
      Riga row = dbltest::MakeRow({{acc::trans::kDate, m.date},
                                   {acc::trans::kDoc, m.doc},
                                   {acc::trans::kDescription, m.description},
                                   {acc::cash::kIncome, m.income},
                                   {acc::cash::kExpenses, m.expenses},
                                   {acc::cash::kCategory, m.category},
                                   {acc::trans::kCc1, m.cc1},
                                   {acc::trans::kNotes, "cash note"}});
      if (cash.GetBaseData().ConIva) row.SetField(acc::trans::kVatCode, W(m.vat));
      rows.AppendRow(row, true);
    }
    // Cost centres keep the sign they were entered with (the rule is tried
    // on its own below).
    cash.GetBaseData().segnoCCisSegnoImporto = false;
    cash.RebuildKeyIndexes(true);
    cash.RecheckAll();
    return cash;
  }

  // A double-entry book with the test chart (1000, 1010, 2000, 3000, 4000),
  // the cost centres .P and ,Q the cash books' rows name and VAT code V8.
  ContDoppia& MakeDoubleEntry(const TipoCartella& type = TipoCartella(100, 110, 100)) {
    file = Make(type);
    EXPECT_NE(file, nullptr);
    ContDoppia& kind = dbltest::Kind(*file);
    dbltest::BuildChart(kind);
    for (const char* centre : {".P", ",Q"}) {
      kind.GetAccounts()->GetRows().AppendRow(dbltest::MakeRow({{acc::account::kAccount, centre}}), true);
    }
    kind.RebuildKeyIndexes(true);
    if (kind.GetVatCodes() != nullptr) {
      RigaList& codes = kind.GetVatCodes()->GetRows();
      codes.RemoveAll();
      // VAT due: it is taken out of the revenue side, never out of the
      // cash account.
      codes.AppendRow(dbltest::MakeRow({{1011, "V8"}, {1016, "8.00"}, {1017, "2000"}, {1015, "1"}}), true);
      kind.RebuildKeyIndexes(true);
    }
    file->GetUndoHistory().Clear();
    return kind;
  }

  // The rows of a table as "value|value|..." of the columns.
  static std::vector<std::string> Rows(BDTabDati* table, const std::vector<int>& columns) {
    std::vector<std::string> out;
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

  // The Balance of an account of the double-entry book.
  std::string Balance(const char* account) {
    ContDoppia& kind = dbltest::Kind(*file);
    int row = -1;
    if (!kind.FindAccountRow(kind.GetAccounts(), W(account), row)) return "?";
    return Utf8(kind.GetAccounts()->GetRows().GetAt(row)->GetField(dbl::account::kBalance));
  }

  // The take-over over the open cash book with the record given.
  bool TakeOver(ContBase& kind, int grouping, const char* account, const char* document = "",
                bool onePerAccount = true) {
    RiprendiCassa importer(kind, CStringW());
    TakeOverRecord& record = importer.GetParams();
    record.grouping = grouping;
    record.account = W(account);
    record.document = W(document);
    record.onePerAccount = onePerAccount;
    return importer.TakeOver(*dynamic_cast<ContCassa*>(cashFile->GetAction()));
  }

  importtest::ImportWindowHost window;
  TakeOverDialogs dialogs;
  QulCartella* file = nullptr;
  QulCartella* cashFile = nullptr;
};

const std::vector<int> kTakeOverDeColumns = {acc::trans::kDate,        acc::trans::kDoc,
                                             acc::trans::kDescription, dbl::trans::kAccountDebit,
                                             dbl::trans::kAccountCredit, dbl::trans::kAmount,
                                             acc::trans::kVatCode};

TEST_F(CashTakeOverTest, OneByOneIntoDoubleEntryKeepsEachMovementWithItsTotalInNotes) {
  yeartest::ScopedCashBookKind cashKind;
  MakeCashBook();
  ContDoppia& kind = MakeDoubleEntry();
  ASSERT_TRUE(TakeOver(kind, TakeOverRecord::kGroupingNone, "1000"));
  std::vector<int> columns = kTakeOverDeColumns;
  columns.push_back(acc::trans::kNotes);
  columns.push_back(acc::trans::kCc1);
  EXPECT_EQ(Rows(kind.GetTransactions(), columns),
            (std::vector<std::string>{
                "20250105|1|Sale a|1000|3000|100.00|V8|100.00|",
                "20250110|2|Sale b|1000|3000|50.00|V8|50.00|",
                "20250115|3|Sale c|1000|3000|20.00||20.00|",
                "20250120|4|Rent Jan|4000|1000|40.00||-40.00|P",
                "20250205|5|Sale d|1000|3000|30.00||30.00|",
                "20250210|6|Refund|3000|1000|30.00||-30.00|",
                "20250405|7|Misc|4000|1000|12.50||-12.50|",
                "20250715|8|Sale e|1000|3000|10.00|V8|10.00|",
            }));
  // What the cash book holds in its cash account is what 1000 receives.
  EXPECT_EQ(Balance("1000"), "127.50");
  StoriaUndo& undo = file->GetUndoHistory();
  ASSERT_EQ(undo.GetUndoCount(), 1u);
  EXPECT_EQ(undo.GetUndoName(), static_cast<int>(StringIds::kUndoImportCashTransactions));
  ASSERT_TRUE(undo.Undo());
  EXPECT_EQ(kind.GetTransactions()->GetRowCount(), 0);
}

// Into a double-entry book locked up to the end of January: the movements
// of January would never be booked. Each is refused before anything goes
// in, named by its row in the cash book; the others come in, and the
// take-over answers false.
TEST_F(CashTakeOverTest, MovementsInTheLockedPeriodAreRefusedByTheirSourceRow) {
  yeartest::ScopedCashBookKind cashKind;
  MakeCashBook();
  ContDoppia& kind = MakeDoubleEntry();
  ASSERT_TRUE(kind.LockTransactions(W("20250131"), CStringW()));
  messages.Clear();
  EXPECT_FALSE(TakeOver(kind, TakeOverRecord::kGroupingNone, "1000"));
  std::vector<std::string> said;
  for (size_t n = 0; n < messages.Count(); ++n) {
    said.push_back(std::to_string(messages.At(n)->line) + ":" + messages.Item(n) + ":" + messages.Text(n));
  }
  const std::string locked = "Dated on or before the transaction lock 20250131";
  EXPECT_EQ(said, (std::vector<std::string>{"1:20250105:" + locked, "2:20250110:" + locked,
                                            "3:20250115:" + locked, "4:20250120:" + locked,
                                            "0::Not imported, rows refused: 4"}));
  EXPECT_EQ(Rows(kind.GetTransactions(), kTakeOverDeColumns),
            (std::vector<std::string>{"20250205|5|Sale d|1000|3000|30.00|", "20250210|6|Refund|3000|1000|30.00|",
                                      "20250405|7|Misc|4000|1000|12.50|", "20250715|8|Sale e|1000|3000|10.00|V8"}));
  EXPECT_EQ(Balance("1000"), "-2.50");
}

// Many movements at once (their postings made on several threads): each
// one in its order, the balances those of every movement, the same as a
// recheck of the book gives, and one undo step that takes all back.
TEST_F(CashTakeOverTest, ManyMovementsOneByOnePostAsARecheckDoes) {
  yeartest::ScopedCashBookKind cashKind;
  constexpr int kRepeats = 40;
  MakeCashBook(TipoCartella(130, 110, 100), kRepeats);
  ContDoppia& kind = MakeDoubleEntry();
  ASSERT_TRUE(TakeOver(kind, TakeOverRecord::kGroupingNone, "1000"));
  const std::vector<std::string> rows = Rows(kind.GetTransactions(), kTakeOverDeColumns);
  ASSERT_EQ(rows.size(), 8u * kRepeats);
  for (int repeat = 1; repeat < kRepeats; ++repeat) {
    EXPECT_TRUE(std::equal(rows.begin(), rows.begin() + 8, rows.begin() + 8 * repeat));
  }
  EXPECT_EQ(rows[3], "20250120|4|Rent Jan|4000|1000|40.00|");
  EXPECT_EQ(Balance("1000"), "5100.00");
  // The group rows' totals wait for the next recalculation; every other
  // row is compared whole.
  const auto snapshot = [&kind] {
    std::vector<std::u16string> texts;
    for (BDTabDati* table : {kind.GetAccounts(), kind.GetTransactions(), kind.GetTotals()}) {
      for (const auto& row : table->GetRows()) {
        if (table == kind.GetAccounts() && row->GetFieldView(dbl::account::kAccount).empty()) continue;
        texts.emplace_back(row->values.View());
      }
    }
    texts.emplace_back(kind.GetBaseData().DifferenzaDareAvere.View());
    return texts;
  };
  const std::vector<std::u16string> taken = snapshot();
  kind.RecheckAll();
  EXPECT_TRUE(snapshot() == taken);
  StoriaUndo& undo = file->GetUndoHistory();
  ASSERT_EQ(undo.GetUndoCount(), 1u);
  ASSERT_TRUE(undo.Undo());
  EXPECT_EQ(kind.GetTransactions()->GetRowCount(), 0);
  EXPECT_EQ(Balance("1000"), "");
}

TEST_F(CashTakeOverTest, GroupedByMonthQuarterSemesterAndYear) {
  yeartest::ScopedCashBookKind cashKind;
  MakeCashBook();
  struct Case {
    int grouping;
    std::vector<std::string> rows;
  } cases[] = {
      {TakeOverRecord::kGroupingMonthly,
       {"20250131||Total imported: S Sales|1000|3000|20.00|",
        "20250131||Total imported: S Sales|1000|3000|150.00|V8",
        "20250131||Total imported: R Rent|4000|1000|40.00|",
        // February's sale and refund cancel out: no transaction.
        "20250430||Total imported: 4000 Other costs|4000|1000|12.50|",
        "20250731||Total imported: S Sales|1000|3000|10.00|V8"}},
      {TakeOverRecord::kGroupingQuarterly,
       {"20250331||Total imported: S Sales|1000|3000|20.00|",
        "20250331||Total imported: S Sales|1000|3000|150.00|V8",
        "20250331||Total imported: R Rent|4000|1000|40.00|",
        "20250630||Total imported: 4000 Other costs|4000|1000|12.50|",
        "20250930||Total imported: S Sales|1000|3000|10.00|V8"}},
      {TakeOverRecord::kGroupingSemester,
       {"20250630||Total imported: S Sales|1000|3000|20.00|",
        "20250630||Total imported: S Sales|1000|3000|150.00|V8",
        "20250630||Total imported: R Rent|4000|1000|40.00|",
        "20250630||Total imported: 4000 Other costs|4000|1000|12.50|",
        "20251231||Total imported: S Sales|1000|3000|10.00|V8"}},
      {TakeOverRecord::kGroupingYearly,
       {"20251231||Total imported: S Sales|1000|3000|20.00|",
        "20251231||Total imported: S Sales|1000|3000|160.00|V8",
        "20251231||Total imported: R Rent|4000|1000|40.00|",
        "20251231||Total imported: 4000 Other costs|4000|1000|12.50|"}},
  };
  for (const Case& c : cases) {
    ContDoppia& kind = MakeDoubleEntry();
    ASSERT_TRUE(TakeOver(kind, c.grouping, "1000"));
    EXPECT_EQ(Rows(kind.GetTransactions(), kTakeOverDeColumns), c.rows) << c.grouping;
    // The totals equal the cash book's in every grouping.
    EXPECT_EQ(Balance("1000"), "127.50") << c.grouping;
    EXPECT_EQ(Balance("4000"), "52.50") << c.grouping;
    EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), 1u);
  }
}

// Grouped by a number of months that does not divide the year (a record
// stored by another writer: the dialog offers 1, 3, 6 and 12): the periods
// start in January and the last ends with the year, so a sale of November
// is booked on 31 December. It was booked without a date.
TEST_F(CashTakeOverTest, GroupedByMonthsThatDoNotDivideTheYear) {
  yeartest::ScopedCashBookKind cashKind;
  ContCassa& cash = MakeCashBook();
  cash.GetTransactions()->GetRows().AppendRow(dbltest::MakeRow({{acc::trans::kDate, "20251120"},
                                                                {acc::trans::kDoc, "9"},
                                                                {acc::trans::kDescription, "Sale f"},
                                                                {acc::cash::kIncome, "5.00"},
                                                                {acc::cash::kCategory, "S"}}),
                                              true);
  cash.RebuildKeyIndexes(true);
  cash.RecheckAll();
  ContDoppia& kind = MakeDoubleEntry();
  ASSERT_TRUE(TakeOver(kind, 5, "1000"));
  EXPECT_EQ(Rows(kind.GetTransactions(), kTakeOverDeColumns),
            (std::vector<std::string>{"20250531||Total imported: S Sales|1000|3000|20.00|",
                                      "20250531||Total imported: S Sales|1000|3000|150.00|V8",
                                      "20250531||Total imported: R Rent|4000|1000|40.00|",
                                      "20250531||Total imported: 4000 Other costs|4000|1000|12.50|",
                                      "20251031||Total imported: S Sales|1000|3000|10.00|V8",
                                      "20251231||Total imported: S Sales|1000|3000|5.00|"}));
  EXPECT_EQ(Balance("1000"), "132.50");
}

TEST_F(CashTakeOverTest, GroupedWithoutOnePerAccountAndWithADocumentNumber) {
  yeartest::ScopedCashBookKind cashKind;
  MakeCashBook();
  ContDoppia& kind = MakeDoubleEntry();
  ASSERT_TRUE(TakeOver(kind, TakeOverRecord::kGroupingYearly, "1010", "A-7", false));
  EXPECT_EQ(Rows(kind.GetTransactions(), kTakeOverDeColumns),
            (std::vector<std::string>{"20251231|A-7|Total imported:|1010|3000|20.00|",
                                      "20251231|A-7|Total imported:|1010|3000|160.00|V8",
                                      "20251231|A-7|Total imported:|4000|1010|40.00|",
                                      "20251231|A-7|Total imported:|4000|1010|12.50|"}));
}

TEST_F(CashTakeOverTest, PeriodLimitsTheMovementsTaken) {
  yeartest::ScopedCashBookKind cashKind;
  MakeCashBook();
  ContDoppia& kind = MakeDoubleEntry();
  RiprendiCassa importer(kind, CStringW());
  importer.GetParams().grouping = TakeOverRecord::kGroupingNone;
  importer.GetParams().account = W("1000");
  importer.GetParams().startDate = W("20250110");
  importer.GetParams().endDate = W("20250205");
  ASSERT_TRUE(importer.TakeOver(*dynamic_cast<ContCassa*>(cashFile->GetAction())));
  EXPECT_EQ(Rows(kind.GetTransactions(), {acc::trans::kDoc}),
            (std::vector<std::string>{"2", "3", "4", "5"}));
}

TEST_F(CashTakeOverTest, IntoAFileWithoutVatTheVatColumnsGo) {
  yeartest::ScopedCashBookKind cashKind;
  MakeCashBook();
  ContDoppia& kind = MakeDoubleEntry(TipoCartella(100, 100, 100));
  ASSERT_TRUE(TakeOver(kind, TakeOverRecord::kGroupingMonthly, "1000"));
  // Without the VAT code the sales of January are one transaction.
  EXPECT_EQ(Rows(kind.GetTransactions(), {acc::trans::kDate, dbl::trans::kAmount, acc::trans::kVatCode}),
            (std::vector<std::string>{"20250131|170.00|", "20250131|40.00|", "20250430|12.50|",
                                      "20250731|10.00|"}));
}

TEST_F(CashTakeOverTest, IntoIncomeExpenseTheAccountIsTheDestination) {
  yeartest::ScopedCashBookKind cashKind;
  ContCassa& cash = MakeCashBook();
  cash.GetBaseData().segnoCCisSegnoImporto = true;
  file = Make(TipoCartella(110, 110, 100));
  ASSERT_NE(file, nullptr);
  ContCassa& kind = *dynamic_cast<ContCassa*>(file->GetAction());
  kind.GetBaseData().segnoCCisSegnoImporto = false;
  kind.GetAccounts()->GetRows().RemoveAll();
  kind.GetAccounts()->GetRows().AppendRow(dbltest::MakeRow({{acc::account::kAccount, "BANK"}}), true);
  AddCategories(kind);
  kind.GetTransactions()->GetRows().RemoveAll();
  kind.RebuildKeyIndexes(true);
  file->GetUndoHistory().Clear();

  const std::vector<int> columns = {acc::trans::kDate,  acc::trans::kDoc,   acc::cash::kAccount,
                                    acc::cash::kCategory, acc::cash::kIncome, acc::cash::kExpenses,
                                    acc::trans::kCc1};
  ASSERT_TRUE(TakeOver(kind, TakeOverRecord::kGroupingNone, "BANK", "9"));
  std::vector<std::string> rows = Rows(kind.GetTransactions(), columns);
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[0], "20250105|9|BANK|3000|100.00||");
  // An expense with a cost centre: the cash book's sign rule is not this
  // file's, so the cost centre is marked reversed.
  EXPECT_EQ(rows[3], "20250120|9|BANK|4000|-40.00||-P");

  kind.GetTransactions()->GetRows().RemoveAll();
  ASSERT_TRUE(TakeOver(kind, TakeOverRecord::kGroupingMonthly, "BANK"));
  EXPECT_EQ(Rows(kind.GetTransactions(), columns),
            (std::vector<std::string>{"20250131||BANK|3000|20.00||", "20250131||BANK|3000|150.00||",
                                      "20250131||BANK|4000|-40.00||-P",
                                      // February cancels out: a transaction without amount.
                                      "20250228||BANK|3000|||", "20250430||BANK|4000|-12.50||",
                                      "20250731||BANK|3000|10.00||"}));
}

TEST_F(CashTakeOverTest, IntoAnotherCashBookTheRowsComeAsBuilt) {
  yeartest::ScopedCashBookKind cashKind;
  MakeCashBook();
  file = Make(TipoCartella(130, 100, 100));
  ASSERT_NE(file, nullptr);
  ContCassa& kind = *dynamic_cast<ContCassa*>(file->GetAction());
  kind.GetTransactions()->GetRows().RemoveAll();
  AddCategories(kind);
  file->GetUndoHistory().Clear();
  const std::vector<int> columns = {acc::trans::kDate,   acc::trans::kDoc,      acc::trans::kDescription,
                                    acc::cash::kCategory, acc::cash::kIncome,   acc::cash::kExpenses,
                                    acc::trans::kNotes,   acc::trans::kVatCode};
  ASSERT_TRUE(TakeOver(kind, TakeOverRecord::kGroupingQuarterly, "1000", "12"));
  // No VAT here: the VAT codes go; the document number is not written.
  EXPECT_EQ(Rows(kind.GetTransactions(), columns),
            (std::vector<std::string>{"20250331||Total imported: S Sales|3000|200.00|30.00|cash note|",
                                      "20250331||Total imported: R Rent|4000||40.00|cash note|",
                                      "20250630||Total imported: 4000 Other costs|4000||12.50|cash note|",
                                      "20250930||Total imported: S Sales|3000|10.00||cash note|"}));
  EXPECT_EQ(file->GetUndoHistory().GetUndoName(), static_cast<int>(StringIds::kUndoImportCashTransactions));
}

TEST_F(CashTakeOverTest, UserColumnsGoByTheirXmlNames) {
  yeartest::ScopedCashBookKind cashKind;
  ContCassa& cash = MakeCashBook();
  BDTabDati& cashRows = *cash.GetTransactions();
  cashRows.GetViews().InsertColumnAfter(Colonna(W("Project"), 4096, TipoDato(TipoDato::kText), 200), 0);
  cashRows.GetViews().InsertColumnAfter(Colonna(W("Ref"), 4097, TipoDato(TipoDato::kText), 200), 0);
  cashRows.GetRows().GetAt(0)->SetField(4096, W("Alpha"));
  cashRows.GetRows().GetAt(0)->SetField(4097, W("R-1"));
  for (bool doubleEntry : {true, false}) {
    SCOPED_TRACE(doubleEntry);
    if (doubleEntry) {
      MakeDoubleEntry();
    } else {
      file = Make(TipoCartella(130, 110, 100));
      dynamic_cast<ContBase*>(file->GetAction())->GetTransactions()->GetRows().RemoveAll();
      AddCategories(*dynamic_cast<ContBase*>(file->GetAction()));
    }
    ContBase& kind = *dynamic_cast<ContBase*>(file->GetAction());
    BDTabDati& rows = *kind.GetTransactions();
    // Other ids here; "Project" in any letter case.
    rows.GetViews().InsertColumnAfter(Colonna(W("REF"), 4096, TipoDato(TipoDato::kText), 200), 0);
    rows.GetViews().InsertColumnAfter(Colonna(W("project"), 4099, TipoDato(TipoDato::kText), 200), 0);
    ASSERT_TRUE(TakeOver(kind, TakeOverRecord::kGroupingNone, "1000"));
    ASSERT_EQ(rows.GetRowCount(), 8);
    EXPECT_EQ(Utf8(rows.GetRows().GetAt(0)->GetField(4096)), "R-1");
    EXPECT_EQ(Utf8(rows.GetRows().GetAt(0)->GetField(4099)), "Alpha");
    EXPECT_EQ(Utf8(rows.GetRows().GetAt(0)->GetField(4097)), "");
  }
}

TEST_F(CashTakeOverTest, CostCentreSignFollowsTheAmountInDoubleEntry) {
  yeartest::ScopedCashBookKind cashKind;
  ContCassa& cash = MakeCashBook();
  ContDoppia& kind = MakeDoubleEntry();
  for (bool signFollows : {false, true}) {
    cash.GetBaseData().segnoCCisSegnoImporto = signFollows;
    kind.GetTransactions()->GetRows().RemoveAll();
    ASSERT_TRUE(TakeOver(kind, TakeOverRecord::kGroupingNone, "1000"));
    EXPECT_EQ(Utf8(kind.GetTransactions()->GetRows().GetAt(3)->GetField(acc::trans::kCc1)), signFollows ? "-P" : "P");
  }
}

TEST_F(CashTakeOverTest, RunAsksStoresTheRecordUnderThisFileAndClosesWhatItOpened) {
  yeartest::ScopedCashBookKind cashKind;
  MakeCashBook();
  const std::string cashPath = dir.File("cash.ac2");
  ASSERT_TRUE(cashFile->SaveAs(W(cashPath), false, false));
  app.Manager().CloseDocument(cashFile, false);
  cashFile = nullptr;
  ContDoppia& kind = MakeDoubleEntry();
  ASSERT_TRUE(file->SaveAs(W(dir.File("books.ac2")), false, false));
  // One transaction with document 41 already there.
  ASSERT_TRUE(file->InsertRows(kind.GetTransactions(), 0, false, [] {
    RigaList rows;
    Riga row = dbltest::Transaction("20241231", "1000", "2000", "5.00");
    row.SetField(acc::trans::kDoc, W("41"));
    rows.AppendRow(row, true);
    return rows;
  }(), -1));
  file->GetUndoHistory().Clear();

  dialogs.editTakeOver = [](DlgCD_RiprendiCassa_Parametri& working) {
    working.account = W("1000");
    working.grouping = TakeOverRecord::kGroupingYearly;
    working.document = W("42");
  };
  RiprendiCassa importer(kind, W(cashPath));
  ASSERT_TRUE(importer.Run());
  EXPECT_EQ(dialogs.takeOverShown, 1);
  EXPECT_EQ(Utf8(dialogs.shownTakeOver.firstCashDate), "20250105");
  EXPECT_EQ(Utf8(dialogs.shownTakeOver.lastCashDate), "20250715");
  EXPECT_EQ(dialogs.shownDocuments, std::vector<std::string>{"42"});
  EXPECT_EQ(dialogs.shownAccountCodes, (std::vector<std::string>{"1000", "1010", "2000", "3000", "4000", ".P", ",Q"}));
  EXPECT_EQ(kind.GetTransactions()->GetRowCount(), 5);
  EXPECT_EQ(Balance("1000"), "132.50");
  // The cash book was opened for the take-over: it is closed again.
  EXPECT_EQ(app.Manager().FindOpenFile(W(cashPath)), nullptr);
  // The record is kept under this file's own name, not the cash book's.
  TakeOverRecord stored;
  ASSERT_TRUE(stored.LoadFromFile(*file, file->GetFileName()));
  EXPECT_EQ(Utf8(stored.account), "1000");
  EXPECT_EQ(stored.grouping, TakeOverRecord::kGroupingYearly);
  EXPECT_EQ(Utf8(stored.document), "42");
  TakeOverRecord other;
  EXPECT_FALSE(other.LoadFromFile(*file, W(cashPath)));

  // The next run shows the stored choices.
  RiprendiCassa again(kind, W(cashPath));
  dialogs.takeOverOk = false;
  EXPECT_FALSE(again.Run());
  EXPECT_EQ(Utf8(dialogs.shownTakeOver.account), "1000");
  EXPECT_EQ(dialogs.shownTakeOver.grouping, TakeOverRecord::kGroupingYearly);
  EXPECT_EQ(kind.GetTransactions()->GetRowCount(), 5);
  EXPECT_EQ(app.Manager().FindOpenFile(W(cashPath)), nullptr);
}

TEST_F(CashTakeOverTest, AnOpenCashBookStaysOpenAndUnchanged) {
  yeartest::ScopedCashBookKind cashKind;
  ContCassa& cash = MakeCashBook();
  const std::string before = convtest::Snapshot(*cashFile);
  const bool modifiedBefore = cashFile->IsModified();
  ContDoppia& kind = MakeDoubleEntry();
  dialogs.editTakeOver = [](DlgCD_RiprendiCassa_Parametri& working) {
    working.account = W("1000");
    working.grouping = TakeOverRecord::kGroupingNone;
  };
  RiprendiCassa importer(kind, CStringW());
  ASSERT_TRUE(importer.Run(cashFile));
  EXPECT_EQ(kind.GetTransactions()->GetRowCount(), 8);
  bool stillOpen = false;
  for (int i = 0; i < app.Manager().GetCount(); ++i) stillOpen |= app.Manager().GetDocumentAt(i) == cashFile;
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(convtest::Snapshot(*cashFile), before);
  EXPECT_EQ(cashFile->IsModified(), modifiedBefore);
  EXPECT_EQ(cash.GetTransactions()->GetRowCount(), 8);
}

TEST_F(CashTakeOverTest, RefusalsChangeNothing) {
  yeartest::ScopedCashBookKind cashKind;
  ContDoppia& kind = MakeDoubleEntry();
  // An income/expense file is no cash book.
  QulCartella* incomeExpense = Make(TipoCartella(110, 100, 100));
  ASSERT_TRUE(incomeExpense->SaveAs(W(dir.File("simple.ac2")), false, false));
  RiprendiCassa notCash(kind, CStringW());
  EXPECT_FALSE(notCash.Run(incomeExpense));
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Id(0), static_cast<int>(StringIds::kMsgNotCashBook));
  EXPECT_EQ(messages.Item(0), dir.File("simple.ac2"));
  EXPECT_EQ(dialogs.takeOverShown, 0);

  // A missing file: the document manager's message.
  messages.Clear();
  RiprendiCassa missing(kind, W(dir.File("missing.ac2")));
  EXPECT_FALSE(missing.Run());
  ASSERT_GE(messages.Count(), 1u);
  EXPECT_EQ(messages.Id(0), static_cast<int>(StringIds::kMsgFileNotFound));

  // A damaged file: the document manager's message, nothing opened.
  messages.Clear();
  const std::string damaged = dir.File("damaged.ac2");
  savetest::WriteBytes(damaged, std::string("QUL\x01 not a book", 16));
  const int openBefore = app.Manager().GetCount();
  RiprendiCassa broken(kind, W(damaged));
  EXPECT_FALSE(broken.Run());
  ASSERT_GE(messages.Count(), 1u);
  EXPECT_EQ(messages.Item(0), damaged);
  EXPECT_EQ(app.Manager().GetCount(), openBefore);

  // The file itself is no source.
  messages.Clear();
  RiprendiCassa itself(kind, CStringW());
  EXPECT_FALSE(itself.Run(file));
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Id(0), static_cast<int>(StringIds::kMsgMergeWithItself));

  // Without a table window nothing is asked.
  MakeCashBook();
  window.active = false;
  RiprendiCassa noWindow(kind, CStringW());
  EXPECT_FALSE(noWindow.Run(cashFile));
  window.active = true;

  // Cancelled: nothing imported and no record stored.
  dialogs.takeOverOk = false;
  RiprendiCassa cancelled(kind, CStringW());
  EXPECT_FALSE(cancelled.Run(cashFile));
  EXPECT_EQ(dialogs.takeOverShown, 1);
  TakeOverRecord stored;
  EXPECT_FALSE(stored.LoadFromFile(*file, file->GetFileName()));
  EXPECT_EQ(kind.GetTransactions()->GetRowCount(), 0);
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), 0u);
}

TEST_F(CashTakeOverTest, ATakeOverClearsOnlyItsOwnEarlierMessages) {
  yeartest::ScopedCashBookKind cashKind;
  MakeCashBook();
  ContDoppia& kind = MakeDoubleEntry();
  // A category with a Category2 that this chart lacks gives the
  // double-entry check's message for the row.
  RigaList& categories = dynamic_cast<ContCassa*>(cashFile->GetAction())->GetCategories()->GetRows();
  categories.GetAt(0)->SetField(acc::cash::kCategory2, W("3999"));
  messages.Clear();
  messages.Manager().AddMsgTextOnly(W("earlier"), W("reported before the take-over"));
  // The row on 3999 is refused: the take-over answers false.
  EXPECT_FALSE(TakeOver(kind, TakeOverRecord::kGroupingYearly, "1000"));
  const size_t afterFirst = messages.Count();
  ASSERT_GT(afterFirst, 1u);
  EXPECT_EQ(messages.Item(0), "earlier");
  // The second take-over replaces the first one's messages by its own; the
  // earlier message stays.
  EXPECT_FALSE(TakeOver(kind, TakeOverRecord::kGroupingYearly, "1000"));
  EXPECT_EQ(messages.Count(), afterFirst);
  EXPECT_EQ(messages.Item(0), "earlier");
  EXPECT_TRUE(messages.Manager().showDialog);
}

// --- Transactions from another double-entry or income/expense file ---

TEST_F(CashTakeOverTest, TransactionsFromADoubleEntryFile) {
  yeartest::ScopedCashBookKind cashKind;
  ContDoppia& source = MakeDoubleEntry();
  QulCartella* sourceFile = file;
  ASSERT_TRUE(sourceFile->InsertRows(source.GetTransactions(), 0, false, [] {
    RigaList rows;
    Riga first = dbltest::Transaction("20250301", "1000", "3000", "10.00");
    first.SetField(acc::trans::kDescription, W("Sale"));
    first.SetField(acc::trans::kVatCode, W("V8"));
    rows.AppendRow(first, true);
    rows.AppendRow(dbltest::Transaction("20250302", "4000", "1000", "2.50"), true);
    return rows;
  }(), -1));
  ContDoppia& kind = MakeDoubleEntry();
  ImportaMovimenti importer(kind, CStringW(), false);
  ASSERT_TRUE(importer.FromDoubleEntryFile(true, sourceFile));
  EXPECT_EQ(dialogs.optionsShown, 1);
  EXPECT_EQ(Utf8(dialogs.shownRecord.startDate), "20250301");
  EXPECT_EQ(Utf8(dialogs.shownRecord.endDate), "20250302");
  EXPECT_EQ(dialogs.shownRecord.rowCount, 2);
  EXPECT_EQ(Rows(kind.GetTransactions(), kTakeOverDeColumns),
            (std::vector<std::string>{"20250301||Sale|1000|3000|10.00|V8", "20250302|||4000|1000|2.50|"}));
  EXPECT_EQ(file->GetUndoHistory().GetUndoName(), static_cast<int>(StringIds::kUndoImportTransactions));

  // A cash book is not a double-entry file; an income/expense file's import
  // refuses a double-entry file.
  MakeCashBook();
  messages.Clear();
  ImportaMovimenti wrong(kind, CStringW(), false);
  EXPECT_FALSE(wrong.FromDoubleEntryFile(true, cashFile));
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Id(0), static_cast<int>(StringIds::kMsgNotDoubleEntryFile));
  messages.Clear();
  ImportaMovimenti wrongKind(kind, CStringW(), false);
  EXPECT_FALSE(wrongKind.FromIncomeExpenseToDoubleEntry(true, sourceFile));
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Id(0), static_cast<int>(StringIds::kMsgNotIncomeExpenseFile));
  EXPECT_EQ(kind.GetTransactions()->GetRowCount(), 2);
}

TEST_F(CashTakeOverTest, IncomeExpenseIntoDoubleEntryByTheSignOfTheTotal) {
  yeartest::ScopedCashBookKind cashKind;
  QulCartella* sourceFile = Make(TipoCartella(110, 100, 100));
  ASSERT_NE(sourceFile, nullptr);
  ContCassa& source = *dynamic_cast<ContCassa*>(sourceFile->GetAction());
  using namespace acc::account;
  source.GetAccounts()->GetRows().RemoveAll();
  source.GetAccounts()->GetRows().AppendRow(dbltest::MakeRow({{kAccount, "1000"}}), true);
  source.GetCategories()->GetRows().RemoveAll();
  for (const char* code : {"3000", "4000", ".P", ",Q"}) {
    source.GetCategories()->GetRows().AppendRow(dbltest::MakeRow({{kAccount, code}}), true);
  }
  RigaList& rows = source.GetTransactions()->GetRows();
  rows.RemoveAll();
  rows.AppendRow(dbltest::MakeRow({{acc::trans::kDate, "20250105"},
                                   {acc::trans::kDescription, "Income"},
                                   {acc::cash::kAccount, "1000"},
                                   {acc::cash::kCategory, "3000"},
                                   {acc::cash::kIncome, "100.00"}}),
                 true);
  rows.AppendRow(dbltest::MakeRow({{acc::trans::kDate, "20250106"},
                                   {acc::trans::kDescription, "Expense"},
                                   {acc::cash::kAccount, "1000"},
                                   {acc::cash::kCategory, "4000"},
                                   {acc::cash::kIncome, "-100.00"},
                                   {acc::trans::kCc1, "-P"},
                                   {acc::trans::kCc2, "Q"}}),
                 true);
  source.RebuildKeyIndexes(true);
  source.RecheckAll();

  ContDoppia& kind = MakeDoubleEntry(TipoCartella(100, 100, 100));
  ImportaMovimenti importer(kind, CStringW(), false);
  ASSERT_TRUE(importer.FromIncomeExpenseToDoubleEntry(false, sourceFile));
  EXPECT_EQ(Rows(kind.GetTransactions(), {acc::trans::kDate, acc::trans::kDescription, dbl::trans::kAccountDebit,
                                          dbl::trans::kAccountCredit, dbl::trans::kAmount, acc::trans::kCc1,
                                          acc::trans::kCc2}),
            (std::vector<std::string>{"20250105|Income|1000|3000|100.00||",
                                      "20250106|Expense|4000|1000|100.00|-P|Q"}));
  EXPECT_EQ(Balance("1000"), "");

  // Into an income/expense file the rows are copied as they are.
  QulCartella* target = Make(TipoCartella(110, 100, 100));
  ContCassa& simple = *dynamic_cast<ContCassa*>(target->GetAction());
  simple.GetTransactions()->GetRows().RemoveAll();
  // With the accounts and categories the rows name (a row naming one the
  // book does not have would be refused).
  simple.GetAccounts()->GetRows().Assign(source.GetAccounts()->GetRows());
  simple.GetCategories()->GetRows().Assign(source.GetCategories()->GetRows());
  simple.RebuildKeyIndexes(true);
  ImportaMovimenti copy(simple, CStringW(), false);
  ASSERT_TRUE(copy.FromIncomeExpenseFile(false, sourceFile));
  EXPECT_EQ(Rows(simple.GetTransactions(), {acc::trans::kDescription, acc::cash::kAccount, acc::cash::kCategory,
                                            acc::cash::kIncome}),
            (std::vector<std::string>{"Income|1000|3000|100.00", "Expense|1000|4000|-100.00"}));
  // A double-entry file is not a simple accounting.
  messages.Clear();
  ImportaMovimenti wrong(simple, CStringW(), false);
  EXPECT_FALSE(wrong.FromIncomeExpenseFile(false, file));
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Id(0), static_cast<int>(StringIds::kMsgNotIncomeExpenseFile));
}

TEST_F(CashTakeOverTest, TheImportCommandReachesEachImporter) {
  for (ImporterId id : {ImporterId::kCashBookTakeOver, ImporterId::kDoubleEntryTransactions,
                        ImporterId::kIncomeExpenseIntoDoubleEntry, ImporterId::kIncomeExpenseTransactions}) {
    EXPECT_NE(GetImporter(id), nullptr) << static_cast<int>(id);
  }
  EXPECT_EQ(GetImporter(ImporterId::kCashBookTakeOver), &ImportCashBookTakeOver);
  EXPECT_EQ(GetImporter(ImporterId::kDoubleEntryTransactions), &ImportDoubleEntryTransactions);
  EXPECT_EQ(GetImporter(ImporterId::kIncomeExpenseIntoDoubleEntry), &ImportIncomeExpenseIntoDoubleEntry);
  EXPECT_EQ(GetImporter(ImporterId::kIncomeExpenseTransactions), &ImportIncomeExpenseTransactions);
}

}  // namespace

namespace {

// --- Rows another book holds in a form this book cannot take whole ---

// A user column of a Transactions table.
void AddUserColumn(BDTabDati& table, const char* name, int id, int type, int maxLength = 0) {
  TipoDato dataType(type);
  if (maxLength > 0) dataType.SetMaxLength(maxLength);
  table.GetViews().InsertColumnAfter(Colonna(W(name), id, dataType, 200), 0);
}

// The messages as the message list shows them.
std::vector<std::string> ShownMessages(savetest::ScopedMessages& messages) {
  std::vector<std::string> out;
  for (size_t n = 0; n < messages.Count(); ++n) {
    TipoMessaggio message = *messages.At(n);
    out.push_back(message.FormatText().ToStdUtf8());
  }
  return out;
}

}  // namespace

// The other book keeps three decimals in its amounts and has the user
// columns "Ref" (up to 40 characters) and "When" (a text); this book keeps
// two, and has "REF" of up to 8 characters and "when" as a date. The menu
// command copies each row as it stands or leaves it out whole.
TEST_F(CashTakeOverTest, TransactionsOfAnotherBookComeInWholeOrAreRefusedByTheirSourceRow) {
  yeartest::ScopedCashBookKind cashKind;
  ContDoppia& source = MakeDoubleEntry();
  QulCartella* sourceFile = file;
  BDTabDati& sourceTable = *source.GetTransactions();
  sourceFile->GetProperties().DecimaliImporto = 3;
  sourceTable.GetViews().GetMasterColumns().FindColumn(dbl::trans::kAmount)->GetTipoDato().SetDecimals(3);
  AddUserColumn(sourceTable, "Ref", 4096, TipoDato::kText, 40);
  AddUserColumn(sourceTable, "When", 4097, TipoDato::kText);
  struct SourceRow {
    const char* date;
    const char* debit;
    const char* credit;
    const char* amount;
    const char* vat;
    const char* ref;
    const char* when;
  };
  const SourceRow written[] = {
      {"20250301", "1000", "3000", "10.000", "", "R-1", "20250301"},          // whole: 10.00
      {"20250302", "1000", "3000", "12.345", "", "R-2", ""},                  // a decimal more than this book
      {"20250303", "1000", "3000", "5.000", "", "ORDER-2025-0042", ""},       // Ref longer than 8
      {"20250304", "1000", "3000", "6.000", "", "", "next week"},             // not a date
      {"20250305", "9999", "3000", "7.000", "", "", ""},                      // an account this book lacks
      {"20250306", "1000", "3000", "8.000", "V9", "", ""},                    // a VAT code this book lacks
      {"20250307", "4000", "1000", "2.500", "", "R-7", ""},                   // whole: 2.50
  };
  RigaList rows;
  for (const SourceRow& r : written) {
    Riga row = dbltest::Transaction(r.date, r.debit, r.credit, r.amount);
    row.SetField(acc::trans::kVatCode, W(r.vat));
    row.SetField(4096, W(r.ref));
    row.SetField(4097, W(r.when));
    rows.AppendRow(row, true);
  }
  ASSERT_TRUE(sourceFile->InsertRows(&sourceTable, 0, false, rows, -1));
  ASSERT_EQ(Utf8(sourceTable.GetRows().GetAt(1)->GetField(dbl::trans::kAmount)), "12.345");
  ASSERT_TRUE(sourceFile->SaveAs(W(dir.File("other.ac2")), false, false));

  ContDoppia& kind = MakeDoubleEntry();
  AddUserColumn(*kind.GetTransactions(), "REF", 4096, TipoDato::kText, 8);
  AddUserColumn(*kind.GetTransactions(), "when", 4100, TipoDato::kDate);
  dialogs.fileRequest.target = ImportTarget::kTransactions;
  dialogs.fileRequest.sourceCode = 100;
  dialogs.fileRequest.fileName = W(dir.File("other.ac2"));
  messages.Clear();
  // Rows were left out: the command says so.
  EXPECT_FALSE(ImportData(kind));
  std::vector<int> columns = kTakeOverDeColumns;
  columns.push_back(4096);
  columns.push_back(4100);
  EXPECT_EQ(Rows(kind.GetTransactions(), columns),
            (std::vector<std::string>{"20250301|||1000|3000|10.00||R-1|20250301",
                                      "20250307|||4000|1000|2.50||R-7|"}));
  EXPECT_EQ(ShownMessages(messages),
            (std::vector<std::string>{
                "[Transactions : Source row 2, Column Amount] \"12.345\" More decimals than the column holds (2): "
                "the value would be rounded; the row was not imported",
                "[Transactions : Source row 3, Column REF] \"ORDER-2025-0042\" Longer than the column holds (8 "
                "characters): the value would be cut; the row was not imported",
                "[Transactions : Source row 4, Column when] \"next week\" Invalid date ",
                "[Transactions : Source row 5, Column Debit A/C] \"9999\" Debit account not found",
                "[Transactions : Source row 6, Column VAT Code] \"V9\" VAT/Sales tax code not found",
                "[Transactions] Not imported, rows refused: 5"}));
  EXPECT_EQ(Balance("1000"), "7.50");
  // The other book is as it was.
  EXPECT_EQ(sourceTable.GetRowCount(), 7);
  EXPECT_EQ(Utf8(sourceTable.GetRows().GetAt(2)->GetField(4096)), "ORDER-2025-0042");
}

// A cash book that keeps three decimals: a movement whose total this book's
// two decimals would round is left out, named by the cash book's row (a
// grouped one by the first row of its group); the others come in.
TEST_F(CashTakeOverTest, AMovementWhoseTotalThisBookWouldRoundIsLeftOutByItsCashBookRow) {
  yeartest::ScopedCashBookKind cashKind;
  struct Case {
    int grouping;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {TakeOverRecord::kGroupingNone,
       {"20250105|1|Sale a|1000|3000|100.00|V8", "20250110|2|Sale b|1000|3000|50.00|V8",
        "20250120|4|Rent Jan|4000|1000|40.00|", "20250205|5|Sale d|1000|3000|30.00|",
        "20250210|6|Refund|3000|1000|30.00|", "20250405|7|Misc|4000|1000|12.50|",
        "20250715|8|Sale e|1000|3000|10.00|V8"}},
      {TakeOverRecord::kGroupingMonthly,
       {"20250131||Total imported: S Sales|1000|3000|150.00|V8", "20250131||Total imported: R Rent|4000|1000|40.00|",
        "20250430||Total imported: 4000 Other costs|4000|1000|12.50|",
        "20250731||Total imported: S Sales|1000|3000|10.00|V8"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grouping);
    ContCassa& cash = MakeCashBook();
    cashFile->GetProperties().DecimaliImporto = 3;
    for (int column : {acc::cash::kIncome, acc::cash::kExpenses}) {
      cash.GetTransactions()->GetViews().GetMasterColumns().FindColumn(column)->GetTipoDato().SetDecimals(3);
    }
    // "Sale c", the third row.
    cash.GetTransactions()->GetRows().GetAt(2)->SetField(acc::cash::kIncome, W("20.005"));
    cash.RecheckAll();
    ContDoppia& kind = MakeDoubleEntry();
    messages.Clear();
    EXPECT_FALSE(TakeOver(kind, c.grouping, "1000"));
    EXPECT_EQ(Rows(kind.GetTransactions(), kTakeOverDeColumns), c.rows);
    EXPECT_EQ(ShownMessages(messages),
              (std::vector<std::string>{"[Transactions : Source row 3, Column Amount] \"20.005\" More decimals than "
                                        "the column holds (2): the value would be rounded; the row was not imported",
                                        "[Transactions] Not imported, rows refused: 1"}));
  }
}

// From an income/expense book that keeps three decimals into this
// double-entry book: a total its amounts would round, or a category it does
// not have, leaves the row out; the others come in as they stand.
TEST_F(CashTakeOverTest, IncomeExpenseRowsThisBookCannotBookWholeAreRefusedByTheirSourceRow) {
  yeartest::ScopedCashBookKind cashKind;
  QulCartella* sourceFile = Make(TipoCartella(110, 100, 100));
  ASSERT_NE(sourceFile, nullptr);
  ContCassa& source = *dynamic_cast<ContCassa*>(sourceFile->GetAction());
  sourceFile->GetProperties().DecimaliImporto = 3;
  for (int column : {acc::cash::kIncome, acc::cash::kExpenses}) {
    source.GetTransactions()->GetViews().GetMasterColumns().FindColumn(column)->GetTipoDato().SetDecimals(3);
  }
  using namespace acc::account;
  source.GetAccounts()->GetRows().RemoveAll();
  source.GetAccounts()->GetRows().AppendRow(dbltest::MakeRow({{kAccount, "1000"}}), true);
  source.GetCategories()->GetRows().RemoveAll();
  for (const char* code : {"3000", "4000", "5555"}) {
    source.GetCategories()->GetRows().AppendRow(dbltest::MakeRow({{kAccount, code}}), true);
  }
  RigaList& rows = source.GetTransactions()->GetRows();
  rows.RemoveAll();
  const char* const movements[][3] = {{"Sale", "3000", "100.000"},
                                      {"Fee", "4000", "-0.125"},
                                      {"Other", "5555", "7.000"},
                                      {"Rent", "4000", "-40.500"}};
  for (const auto& m : movements) {
    rows.AppendRow(dbltest::MakeRow({{acc::trans::kDate, "20250105"},
                                     {acc::trans::kDescription, m[0]},
                                     {acc::cash::kAccount, "1000"},
                                     {acc::cash::kCategory, m[1]},
                                     {acc::cash::kIncome, m[2]}}),
                   true);
  }
  source.RebuildKeyIndexes(true);
  source.RecheckAll();

  ContDoppia& kind = MakeDoubleEntry(TipoCartella(100, 100, 100));
  messages.Clear();
  EXPECT_FALSE(ImportaMovimenti(kind, CStringW(), false).FromIncomeExpenseToDoubleEntry(false, sourceFile));
  EXPECT_EQ(Rows(kind.GetTransactions(), {acc::trans::kDescription, dbl::trans::kAccountDebit,
                                          dbl::trans::kAccountCredit, dbl::trans::kAmount}),
            (std::vector<std::string>{"Sale|1000|3000|100.00", "Rent|4000|1000|40.50"}));
  EXPECT_EQ(ShownMessages(messages),
            (std::vector<std::string>{"[Transactions : Source row 2, Column Amount] \"-0.125\" More decimals than "
                                      "the column holds (2): the value would be rounded; the row was not imported",
                                      "[Transactions : Source row 3, Column Credit A/C] \"5555\" Credit account not "
                                      "found",
                                      "[Transactions] Not imported, rows refused: 2"}));
  EXPECT_EQ(Balance("1000"), "59.50");
}

namespace {

// A movement without a category would post on the cash account only: it is
// refused by its cash-book row, never taken over as a one-sided row; the
// book still balances.
TEST_F(CashTakeOverTest, AMovementWithoutCategoryIsRefusedByItsCashBookRow) {
  yeartest::ScopedCashBookKind cashKind;
  ContCassa& cash = MakeCashBook();
  cash.GetTransactions()->GetRows().GetAt(6)->RemoveField(acc::cash::kCategory);
  cash.RecheckAll();
  ContDoppia& kind = MakeDoubleEntry();
  messages.Clear();
  EXPECT_FALSE(TakeOver(kind, TakeOverRecord::kGroupingNone, "1000"));
  EXPECT_EQ(Rows(kind.GetTransactions(), kTakeOverDeColumns),
            (std::vector<std::string>{"20250105|1|Sale a|1000|3000|100.00|V8", "20250110|2|Sale b|1000|3000|50.00|V8",
                                      "20250115|3|Sale c|1000|3000|20.00|", "20250120|4|Rent Jan|4000|1000|40.00|",
                                      "20250205|5|Sale d|1000|3000|30.00|", "20250210|6|Refund|3000|1000|30.00|",
                                      "20250715|8|Sale e|1000|3000|10.00|V8"}));
  const std::vector<std::string> shown = ShownMessages(messages);
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[0], "[Transactions : Source row 7, Column Debit A/C] No category: the movement would post on "
                      "one account only");
  EXPECT_EQ(shown[1], "[Transactions] Not imported, rows refused: 1");
  EXPECT_EQ(Utf8(kind.GetBaseData().DifferenzaDareAvere), "");
}

}  // namespace

namespace {

// Transactions of a book with VAT into a book without VAT: a row with a VAT
// code would lose its VAT (the whole amount to the sales account); it is
// refused by its source row, the rows without a code come in.
TEST_F(CashTakeOverTest, TransactionsWithVatIntoABookWithoutVatAreRefusedByTheirSourceRow) {
  yeartest::ScopedCashBookKind cashKind;
  ContDoppia& source = MakeDoubleEntry();
  QulCartella* sourceFile = file;
  RigaList rows;
  Riga sale = dbltest::Transaction("20250301", "1000", "3000", "220.00");
  sale.SetField(acc::trans::kVatCode, W("V8"));
  rows.AppendRow(sale, true);
  rows.AppendRow(dbltest::Transaction("20250302", "1000", "3000", "30.00"), true);
  ASSERT_TRUE(sourceFile->InsertRows(source.GetTransactions(), 0, false, rows, -1));
  ASSERT_TRUE(sourceFile->SaveAs(W(dir.File("vat.ac2")), false, false));

  ContDoppia& kind = MakeDoubleEntry(TipoCartella(100, 100, 100));
  dialogs.fileRequest.target = ImportTarget::kTransactions;
  dialogs.fileRequest.sourceCode = 100;
  dialogs.fileRequest.fileName = W(dir.File("vat.ac2"));
  messages.Clear();
  EXPECT_FALSE(ImportData(kind));
  EXPECT_EQ(Rows(kind.GetTransactions(), {acc::trans::kDate, dbl::trans::kAmount}),
            (std::vector<std::string>{"20250302|30.00"}));
  EXPECT_EQ(ShownMessages(messages),
            (std::vector<std::string>{"[Transactions : Source row 1] \"V8\" A VAT code in a book without VAT: the "
                                      "VAT would be lost",
                                      "[Transactions] Not imported, rows refused: 1"}));
  EXPECT_EQ(Balance("3000"), "-30.00");
}

}  // namespace

// A command refused on an open book leaves the book in memory as it was:
// every cell, the balances the book keeps (against the test's own sums of
// its rows), the undo list and the modified mark; and the file on disk byte
// for byte. The books are kept open as in the window program, and the
// commands come as another program's do.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "../common/RecheckDifferences.h"
#include "../common/SharedBooks.h"
#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "foundation/Decimal.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "importexport/CmdExecute.h"
#include "test_cmd_files.h"
#include "../doubleentry/test_book_generator.h"
#include "../doubleentry/test_doubleentry_support.h"

namespace refused_memory_test {

using cmdtest::CmdU8;
using cmdtest::CmdW;

Decimal AmountOf(const CStringW& text) { return text.IsEmpty() ? Decimal() : Decimal::FromText(text); }

// Each account's balance as the book keeps it against the test's own sum
// (its opening plus each row's amount, debit +, credit -); one line per
// account that differs, empty when all agree.
std::string BalancesAgainstOwnSums(ContDoppia& book) {
  std::map<std::string, Decimal> own;
  std::map<std::string, Decimal> kept;
  const RigaList& accounts = book.GetAccounts()->GetRows();
  for (int32_t i = 0; i < accounts.GetCount(); ++i) {
    const Riga& row = *accounts.GetAt(i);
    const std::string code = CmdU8(row.GetField(dbl::account::kAccount));
    if (code.empty()) continue;
    own[code] += AmountOf(row.GetField(dbl::account::kOpening));
    kept[code] = AmountOf(row.GetField(dbl::account::kBalance));
  }
  const RigaList& rows = book.GetTransactions()->GetRows();
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    const Riga& row = *rows.GetAt(i);
    const Decimal amount = AmountOf(row.GetField(dbl::trans::kAmount));
    const std::string debit = CmdU8(row.GetField(dbl::trans::kAccountDebit));
    const std::string credit = CmdU8(row.GetField(dbl::trans::kAccountCredit));
    if (!debit.empty()) own[debit] += amount;
    if (!credit.empty()) own[credit] -= amount;
  }
  std::string out;
  for (const auto& [code, sum] : own) {
    if (!(kept[code] == sum)) {
      out += "account " + code + " keeps " + CmdU8(kept[code].ToText(true)) + ", own sum " +
             CmdU8(sum.ToText(true)) + "\n";
    }
  }
  return out;
}

// What a refusal must leave as it was. The cells are compared as a save
// writes them with each row's fields in key order: the order in which a row
// holds its fields is no content (a row written again holds the same fields
// in another order).
struct BookState {
  CStringW cells;
  bool modified = false;
  size_t undoSteps = 0;
  size_t redoSteps = 0;
  std::string fileBytes;

  // The properties and the windows' places are written into the settings
  // table first, as a save does: the content is what a save would write.
  static BookState Of(QulCartella& file, const std::string& path) {
    file.PrepareSave();
    BookState state;
    state.cells = file.CellsDigest();
    state.modified = file.IsModified();
    state.undoSteps = file.GetUndoHistory().GetUndoCount();
    state.redoSteps = file.GetUndoHistory().GetRedoCount();
    state.fileBytes = cmdtest::ReadCmdFile(path);
    return state;
  }
};

void ExpectUnchanged(QulCartella& file, const std::string& path, const BookState& before) {
  const BookState after = BookState::Of(file, path);
  EXPECT_TRUE(after.cells == before.cells) << "a cell changed";
  EXPECT_EQ(after.modified, before.modified);
  EXPECT_EQ(after.undoSteps, before.undoSteps);
  EXPECT_EQ(after.redoSteps, before.redoSteps);
  EXPECT_TRUE(after.fileBytes == before.fileBytes) << "the file on disk changed";
}

class RefusedCommandMemory : public ::testing::Test {
 protected:
  // A book of the type with the generator's chart and six rows (a
  // transaction written over two rows, one side each, among them; VAT codes
  // in a book with VAT), locked up to 2025-03-01, saved as path; then the
  // user's unsaved change: the last row deleted, one undo step.
  QulCartella* MakeBook(const TipoCartella& type, const std::string& path) {
    QulCartella* made = books.Make(type);
    if (made == nullptr) return nullptr;
    ContDoppia& kind = dbltest::Kind(*made);
    kind.GetBaseData().DataRegistrazioneObbligatoria = false;
    dbltest::BuildChart(kind);
    if (kind.GetVatCodes() != nullptr) dbltest::AddVatCodes(kind);
    RigaList rows;
    rows.AppendRow(dbltest::Transaction("20250301", "1000", "3000", "250.00"), true);
    rows.AppendRow(dbltest::Transaction("20250302", "1010", "4000", "40.00"), true);
    rows.AppendRow(dbltest::Transaction("20250410", "4000", "1000", "12.50"), true);
    rows.AppendRow(dbltest::Transaction("20250411", "1000", "", "5.00"), true);
    rows.AppendRow(dbltest::Transaction("20250411", "", "3000", "5.00"), true);
    rows.AppendRow(dbltest::Transaction("20250412", "2000", "1000", "7.25"), true);
    if (!made->InsertRows(kind.GetTransactions(), 0, false, rows, 0)) return nullptr;
    kind.RecheckAll();
    if (!kind.LockTransactions(CmdW("20250301"), CStringW())) return nullptr;
    if (!made->SaveAs(CmdW(path), false, false)) return nullptr;
    if (!made->DeleteRows(kind.GetTransactions(), true, 5, 1)) return nullptr;
    made->EndStep();
    made->RefreshComputedData();
    return made;
  }

  CmdExecute_param Run(const std::string& command, const std::string& path) {
    CmdExecute_param params;
    params.fromPeer = true;
    params.ParseCommandString(CmdW(command + " cmd_file=\"" + path + "\""));
    executor.Execute(params);
    return params;
  }

  // A copy of a shared book, writable by its owner; empty when the shared
  // books are not there.
  std::string CopyOfShared(const std::string& name) {
    const std::string shared = SharedBook(name);
    if (shared.empty()) return std::string();
    const std::string copy = books.dir.File(name);
    std::filesystem::copy_file(shared, copy);
    std::filesystem::permissions(copy, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    return copy;
  }

  dbltest::DoubleEntryFixture books;
  CCmdExecute executor;
};

// A book of another writer without kept figures (rechecked when it opens,
// and so modified) that another program held when it was opened is open
// read only here: the script's file_save is refused with 17, and the book
// stays as the open's recheck left it, still modified, its balances the
// test's own sums, its file untouched.
TEST_F(RefusedCommandMemory, ASaveOfABookHeldElsewhereLeavesItAsItWas) {
  const std::string path = CopyOfShared("other-writer-no-kept-figures.ac2");
  if (path.empty()) GTEST_SKIP() << "the shared books are not there";
  HeldByOtherProgram other(path);
  ASSERT_TRUE(other.IsHeld());
  QulCartella* file = books.Open(path);
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(file->IsReadOnly());
  ASSERT_TRUE(file->IsModified());
  ContDoppia& book = dbltest::Kind(*file);
  ASSERT_EQ(BalancesAgainstOwnSums(book), "");
  const BookState before = BookState::Of(*file, path);

  const CmdExecute_param saved = Run("cmd=file_save", path);
  EXPECT_EQ(saved.errorCode, CmdError::kSaveFailed) << CmdU8(saved.errorText);
  ExpectUnchanged(*file, path, before);
  EXPECT_EQ(BalancesAgainstOwnSums(book), "");
}

// Each refusal of a command from another program, on books of each kind
// (without VAT, with VAT, with foreign currencies) that hold the user's
// unsaved change: the command answers its code and the book is what it was
// (cells, saved content, balances equal to the test's own sums, modified,
// undo list), Undo gives back the user's change, and the file on disk is
// untouched.
TEST_F(RefusedCommandMemory, EveryRefusalLeavesTheBookAsItWas) {
  const std::string noFolder = books.dir.File("no-such-folder");
  const std::string unknownColumn = books.dir.File("unknown-column.txt");
  cmdtest::WriteCmdFile(unknownColumn, "Date\tDescription\tNoSuchColumn\tAmount\n2025-05-01\tX\ty\t1.00\n");
  const std::string twice = books.dir.File("twice.txt");
  cmdtest::WriteCmdFile(twice, "Date\tAmount\tAmount\n2025-05-01\t1.00\t2.00\n");
  const std::string oneSided = books.dir.File("one-sided.txt");
  cmdtest::WriteCmdFile(oneSided, "Date\tDescription\tAccountDebit\tAmount\n2025-05-01\tHalf\t1000\t40.00\n");
  const std::string openings = books.dir.File("openings.txt");
  cmdtest::WriteCmdFile(openings, "Account\tDescription\tOpening\n5000\tNew\t500.00\n");
  // code: the answer; codeWithCurrencies: the answer in a book with foreign
  // currencies, where an opening without its amount in the account's
  // currency is refused by its row (16: the book computes 0.00 from the
  // currency amount), none going in.
  struct Refusal {
    const char* name;
    std::string command;
    int code;
    int codeWithCurrencies = -1;
  };
  const Refusal refusals[] = {
      {"an import naming a column the table lacks",
       "cmd=import cmd_table=Transactions cmd_p1=\"" + unknownColumn + "\"", CmdError::kColumnNotFound},
      {"an import naming a column twice", "cmd=import cmd_table=Transactions cmd_p1=\"" + twice + "\"",
       CmdError::kInvalidParameter},
      {"an import of a one-sided row", "cmd=import cmd_table=Transactions cmd_p1=\"" + oneSided + "\"",
       CmdError::kMoneyCheckFailed},
      {"an import of an opening without its other side", "cmd=import cmd_table=Accounts cmd_p1=\"" + openings + "\"",
       CmdError::kMoneyCheckFailed, CmdError::kRowsRefused},
      {"a deletion past the last row", "cmd=deletelines cmd_table=Transactions cmd_p1=10 cmd_p2=3",
       CmdError::kRowNotFound},
      {"a deletion of a locked row", "cmd=deletelines cmd_table=Transactions cmd_p1=1 cmd_p2=1",
       CmdError::kInvalidParameter},
      {"a deletion of one side of the book", "cmd=deletelines cmd_table=Transactions cmd_p1=4 cmd_p2=1",
       CmdError::kMoneyCheckFailed},
      {"a deletion of an account in use", "cmd=deletelines cmd_table=Accounts cmd_p1=1 cmd_p2=1",
       CmdError::kInvalidParameter},
      {"a save under a name in no folder", "cmd=file_saveas cmd_p1=\"" + noFolder + "/b.ac2\"",
       CmdError::kSaveFailed},
      {"an export into no folder", "cmd=export cmd_p1=\"" + noFolder + "/b.html\" cmd_p2=html",
       CmdError::kSaveFailed},
  };
  struct Kind {
    const char* name;
    TipoCartella type;
    bool currencies;
  };
  const Kind kinds[] = {{"double entry", TipoCartella(100, 100, 100), false},
                        {"with VAT", TipoCartella(100, 110, 100), false},
                        {"with foreign currencies", TipoCartella(100, 120, 100), true}};
  int made = 0;
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    const std::string path = books.dir.File("book" + std::to_string(made++) + ".ac2");
    QulCartella* file = MakeBook(kind.type, path);
    ASSERT_NE(file, nullptr);
    ContDoppia& book = dbltest::Kind(*file);
    ASSERT_TRUE(file->IsModified());
    ASSERT_EQ(BalancesAgainstOwnSums(book), "");
    for (const Refusal& refusal : refusals) {
      SCOPED_TRACE(refusal.name);
      const BookState before = BookState::Of(*file, path);
      const CmdExecute_param answered = Run(refusal.command, path);
      const int code = kind.currencies && refusal.codeWithCurrencies >= 0 ? refusal.codeWithCurrencies : refusal.code;
      EXPECT_EQ(answered.errorCode, code) << CmdU8(answered.errorText);
      ExpectUnchanged(*file, path, before);
      EXPECT_EQ(BalancesAgainstOwnSums(book), "");
    }
    // Undo gives back the user's own change, whole.
    ASSERT_EQ(book.GetTransactions()->GetRowCount(), 5);
    const size_t steps = file->GetUndoHistory().GetUndoCount();
    ASSERT_TRUE(file->GetUndoHistory().Undo());
    EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), steps - 1);
    ASSERT_EQ(book.GetTransactions()->GetRowCount(), 6);
    CStringW amount;
    book.GetTransactions()->GetCellValue(5, dbl::trans::kAmount, amount);
    EXPECT_EQ(CmdU8(amount), "7.25");
    file->RefreshComputedData();
    EXPECT_EQ(BalancesAgainstOwnSums(book), "");
  }
}

}  // namespace refused_memory_test

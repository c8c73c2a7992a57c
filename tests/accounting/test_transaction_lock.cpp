// The transaction lock on a small cash book: the hash chain against values
// computed by hand (MD5 of the UTF-16LE texts), its check after changes,
// the refusals, the password and the removal with undo.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "accounting/AccountingIds.h"
#include "accounting/InfoBloccoRegistrazioni.h"
#include "document/BDTabDati.h"
#include "document/ColonnaList.h"
#include "document/Colonna.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "platform/sys/MessageBoxIds.h"
#include "shell/UserDialogs.h"
#include "cashbook/test_cashbook_fixture.h"

namespace acctest {
namespace {

using namespace acc::trans;

// Locks the dated rows of a four-row cash book up to a date, then checks what the lock wrote, what
// breaks it and what takes it away again. TransactionLockTest rebuilds the book before a test and
// gives direct access to the stored rows, so a test can lock, alter a row behind the table's back
// and call Verify. UnlockCommandTest adds ScriptedDialogs, which stands in for the user while the
// unlock command runs. Lock date, password, row fields and undo history live in the book itself,
// so steps within one test build on each other and their order matters.
struct Row {
  const char* date;
  const char* description;
  const char* income;
  const char* expenses;
};

class TransactionLockTest : public CashTotalsTest {
 protected:
  // The amounts give running sums of -100.00, 150.50 and 145.50 over the dated rows. A lock to
  // 20240131 takes rows 0 and 1 and leaves the March row for a later lock; the undated row can
  // never fall under a lock date.
  void SetUp() override {
    Make(TipoCartella(130, 100, 100));
    Fill({{"20240105", "Rent", "", "100.00"},
          {"20240110", "Sale", "250.50", ""},
          {"20240301", "Fee", "", "5.00"},
          {"", "Undated", "7.00", ""}});
  }

  // Rows are appended straight to the row list, not typed through SetCellValue. An empty date or
  // amount leaves the field unset, while the description is set in any case.
  void Fill(const std::vector<Row>& rows) {
    RigaList& list = kind->GetTransactions()->GetRows();
    list.RemoveAll();
    for (const Row& r : rows) {
      Riga row;
      if (*r.date) row.SetField(kDate, W(r.date));
      row.SetField(kDescription, W(r.description));
      if (*r.income) row.SetField(cash::kIncome, W(r.income));
      if (*r.expenses) row.SetField(cash::kExpenses, W(r.expenses));
      list.AppendRow(row, true);
    }
  }

  // The reference points into the live list, so SetField on it alters the book without the
  // cell-edit path that clears lock fields. Tests that need a detached row copy the result into a
  // Riga first.
  Riga& RowAt(int i) { return *kind->GetTransactions()->GetRows().GetAt(i); }
  std::string Field(int i, int column) { return Text(RowAt(i).GetField(column)); }

  // True needs both a successful check and a valid lock. A book without a lock gives false here,
  // because info.valid stays false although VerifyTransactionLock returns true.
  bool Verify() {
    InfoBloccoRegistrazioni info;
    return kind->VerifyTransactionLock(info) && info.valid;
  }
};

// The hashes are compared with fixed literals. A lock checked only by its own verification would
// still pass if the hashed text changed, although books locked earlier would then no longer
// verify.
TEST_F(TransactionLockTest, LockWritesTheHandComputedChainAndVerifies) {
  ASSERT_TRUE(kind->LockTransactions(W("20240131"), W("")));
  struct Expected {
    const char* number;
    const char* amount;
    const char* line;
    const char* progressive;
  };
  // The lock amount is a running sum, income less expenses: 0 - 100.00 gives -100.00, then -100.00
  // + 250.50 gives 150.50.
  const Expected expected[] = {
      {"1", "-100.00", "bf7f56bc", "11014feb.90ed9eb9.a2e8d6d2.ecd56e44"},
      {"2", "150.50", "16cf815f", "deb4159c.117296bf.2ea68c72.320a0836"},
  };
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Field(i, kLockNumber), expected[i].number);
    EXPECT_EQ(Field(i, kLockAmount), expected[i].amount);
    EXPECT_EQ(Field(i, kLockLine), expected[i].line);
    EXPECT_EQ(Field(i, kLockProgressive), expected[i].progressive);
    // Besides the four lock fields, the row's protection state changes; ClearLockFields later
    // relies on it to tell a locked row from a copy.
    EXPECT_EQ(RowAt(i).protection, Riga::kLocked);
  }
  // Later and undated rows stay open.
  for (int i : {2, 3}) {
    EXPECT_EQ(Field(i, kLockNumber), "");
    EXPECT_NE(RowAt(i).protection, Riga::kLocked);
  }
  EXPECT_EQ(Text(kind->GetBaseData().BloccoRegistrazioni_ActualDate), "20240131");
  EXPECT_TRUE(file->IsModified());

  InfoBloccoRegistrazioni info;
  EXPECT_TRUE(kind->VerifyTransactionLock(info));
  EXPECT_TRUE(info.used);
  EXPECT_TRUE(info.valid);
  EXPECT_EQ(Text(info.lockDate), "20240131");
  EXPECT_EQ(info.lastNumber, 2);
  // The last date is that of the last locked transaction, 20240110, not the lock date 20240131
  // that was asked for.
  EXPECT_EQ(Text(info.lastDate), "20240110");
  EXPECT_EQ(Text(info.lastAmount), "150.50");
  EXPECT_EQ(Text(info.lastProgressive), "deb4159c.117296bf.2ea68c72.320a0836");

  // A later lock extends the chain from the last number and amount; the
  // undated row is never locked.
  ASSERT_TRUE(kind->LockTransactions(W("20241231"), W("")));
  EXPECT_EQ(Field(2, kLockNumber), "3");
  // The sum goes on from the stored 150.50: less the fee of 5.00 it is 145.50. Starting again from
  // zero would give -5.00.
  EXPECT_EQ(Field(2, kLockAmount), "145.50");
  EXPECT_EQ(Field(2, kLockLine), "c887db83");
  EXPECT_EQ(Field(2, kLockProgressive), "64390088.218ab3ad.70dcbc2d.3d59ad29");
  EXPECT_EQ(Field(3, kLockNumber), "");
  EXPECT_TRUE(Verify());
}

// The return value alone does not tell whether a lock exists: it is true here as well, so callers
// must also look at info.used.
TEST_F(TransactionLockTest, NoLockIsValidButUnused) {
  InfoBloccoRegistrazioni info;
  EXPECT_TRUE(kind->VerifyTransactionLock(info));
  EXPECT_FALSE(info.used);
  EXPECT_FALSE(info.valid);
}

// Each change goes directly into the row list, so that nothing but the verification can notice it.
// The last column tells whether the lock must survive the change.
TEST_F(TransactionLockTest, ChangesToLockedRowsMakeTheLockInvalid) {
  struct Case {
    const char* name;
    void (*change)(RigaList& rows);
    bool valid;
  };
  // Content, stored lock amounts and the number sequence are all covered by the chain; even
  // filling a field that was empty breaks it. Row position and the balance column are not covered,
  // so sorting or recalculating leaves a lock valid, and rows beyond the lock date stay free to
  // edit.
  const Case cases[] = {
      {"description edited", [](RigaList& r) { r.GetAt(0)->SetField(kDescription, u"Rent!"); }, false},
      {"amount edited", [](RigaList& r) { r.GetAt(1)->SetField(cash::kIncome, u"250.51"); }, false},
      {"new field", [](RigaList& r) { r.GetAt(1)->SetField(kDoc, u"7"); }, false},
      {"lock amount edited", [](RigaList& r) { r.GetAt(0)->SetField(kLockAmount, u"0.00"); }, false},
      {"locked row deleted", [](RigaList& r) { r.DeleteRow(0); }, false},
      {"lock numbers swapped",
       [](RigaList& r) {
         // Both rows keep their own hashes, but the chain is followed by lock number, so the swap
         // puts them in the wrong order.
         r.GetAt(0)->SetField(kLockNumber, u"2");
         r.GetAt(1)->SetField(kLockNumber, u"1");
       },
       false},
      {"rows reordered", [](RigaList& r) {
         // The row is copied by value before DeleteRow, since a reference into the list would not
         // outlive the deletion. Its lock fields travel with it, so number 2 now stands above
         // number 1 and the chain still holds.
         const Riga moved = *r.GetAt(1);
         r.DeleteRow(1);
         r.InsertRow(0, moved, false);
       }, true},
      {"balance edited", [](RigaList& r) { r.GetAt(0)->SetField(cash::kBalance, u"1.00"); }, true},
      {"open row edited", [](RigaList& r) { r.GetAt(2)->SetField(kDescription, u"x"); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The framework calls SetUp once per test, so it is called again by hand to give each case the
    // untouched four rows.
    SetUp();
    ASSERT_TRUE(kind->LockTransactions(W("20240131"), W("")));
    c.change(kind->GetTransactions()->GetRows());
    EXPECT_EQ(Verify(), c.valid);
    kind->RemoveTransactionLock(false);
  }
}

TEST_F(TransactionLockTest, RefusedLocksChangeNothing) {
  ASSERT_TRUE(kind->LockTransactions(W("20240131"), W("")));
  // The step count is taken after the first lock, so a refused lock that still records an undo
  // step shows up as a difference.
  const size_t steps = file->GetUndoHistory().GetUndoCount();
  // The same date again, no password: nothing to do and no undo step.
  EXPECT_FALSE(kind->LockTransactions(W("20240131"), W("")));
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), steps);
  // An earlier date.
  EXPECT_FALSE(kind->LockTransactions(W("20240101"), W("pw")));
  EXPECT_EQ(Text(kind->GetBaseData().BloccoRegistrazioni_ActualDate), "20240131");
  // The refused call carried a password, which must not be stored when the date is rejected.
  EXPECT_FALSE(kind->GetBaseData().HasLockPassword());
  // Another hash method.
  file->GetProperties().hashMethod = 1;
  EXPECT_FALSE(kind->LockTransactions(W("20241231"), W("")));
  // Row 2 lies before 20241231 and would have received number 3 had the lock gone through.
  EXPECT_EQ(Field(2, kLockNumber), "");
  InfoBloccoRegistrazioni info;
  // The locked rows are unchanged, yet the chain cannot be confirmed under a different method. The
  // check fails but still reports the lock as used.
  EXPECT_FALSE(kind->VerifyTransactionLock(info));
  EXPECT_TRUE(info.used);
}

// Every cell of the tables that hold totals (all but Transactions and the
// settings), by table, row and column.
std::map<std::string, std::string> TotalCells(QulCartella& file, BDTabDati* transactions) {
  std::map<std::string, std::string> out;
  for (int unit = 0; unit < file.GetUnitCount(); ++unit) {
    // Units that are not tables give a null pointer here and are skipped.
    const auto* table = dynamic_cast<const BDTabDati*>(file.GetUnitAt(unit));
    if (table == nullptr || table == file.GetSettingsTable() || table == transactions) continue;
    const ColonnaList& columns = table->GetColumns();
    for (int32_t row = 0; row < table->GetRowCount(); ++row) {
      for (int i = 0; i < columns.GetColumnCount(); ++i) {
        const int id = columns.GetColumnAt(i)->GetColumnId();
        CStringW value;
        table->GetCellValue(row, id, value);
        // Empty cells are left out, so a cell that was cleared and one that was never filled
        // compare as equal.
        if (value.HasText()) {
          // The key joins table name, one-based row and column id, for example row 0 and column
          // 1010 end in "1 1010", so a failed comparison names the cell.
          out[Text(table->GetXmlName()) + " " + std::to_string(row + 1) + " " + std::to_string(id)] = Text(value);
        }
      }
    }
  }
  return out;
}

// The first lock of a book whose undated row carries an amount: the book
// books no undated row from then on, and the totals it keeps are those a
// full recheck gives; undone, the row posts again.
TEST_F(TransactionLockTest, LockingWithAnUndatedRowKeepsTheTotalsOfARecheck) {
  // The rows are set aside, the book is emptied and rechecked to start from totals without
  // transactions, and then the rows come back through InsertRows instead of the plain append used
  // by Fill.
  RigaList rows;
  rows.Assign(kind->GetTransactions()->GetRows());
  kind->GetTransactions()->GetRows().RemoveAll();
  kind->RecheckAll();
  ASSERT_TRUE(file->InsertRows(kind->GetTransactions(), 0, false, rows, 0));
  // The Undo further down needs a recorded step for the lock; a history that is already enabled
  // keeps its own limit.
  if (!file->GetUndoHistory().IsEnabled()) file->GetUndoHistory().SetLimit(10);
  const std::map<std::string, std::string> unlocked = TotalCells(*file, kind->GetTransactions());
  ASSERT_TRUE(kind->LockTransactions(W("20240131"), W("")));
  // The totals are captured before RecheckAll, so they are the ones the lock itself left behind.
  // Capturing them afterwards would compare the recheck with itself.
  const std::map<std::string, std::string> locked = TotalCells(*file, kind->GetTransactions());
  kind->RecheckAll();
  EXPECT_EQ(TotalCells(*file, kind->GetTransactions()), locked);
  ASSERT_TRUE(file->GetUndoHistory().Undo());
  EXPECT_EQ(Text(kind->GetBaseData().BloccoRegistrazioni_ActualDate), "");
  const std::map<std::string, std::string> undone = TotalCells(*file, kind->GetTransactions());
  kind->RecheckAll();
  EXPECT_EQ(TotalCells(*file, kind->GetTransactions()), undone);
  // Matching a recheck is not enough after the undo: the totals must also equal those from before
  // the lock, with the 7.00 of the undated row back in.
  EXPECT_EQ(undone, unlocked);
}

// The first sum does not fit and is stored as an empty amount. The next row then counts from zero,
// 0 + 1.00 = 1.00, and verification must follow the same rule for the chain to hold.
TEST_F(TransactionLockTest, AmountTooLongRestartsEmpty) {
  Fill({{"20240105", "Big", "99999999999999999.99", ""}, {"20240106", "Small", "1.00", ""}});
  ASSERT_TRUE(kind->LockTransactions(W("20240131"), W("")));
  EXPECT_EQ(Field(0, kLockAmount), "");
  EXPECT_EQ(Field(1, kLockAmount), "1.00");
  EXPECT_TRUE(Verify());
}

TEST_F(TransactionLockTest, PasswordIsStoredHashedAndCheckedCaseSensitively) {
  // While no password is set, the empty one matches; once "Secret" is stored, the empty one is
  // refused.
  EXPECT_TRUE(kind->MatchesUnlockPassword(W("")));
  ASSERT_TRUE(kind->LockTransactions(W("20240131"), W("Secret")));
  EXPECT_NE(Text(kind->GetBaseData().BloccoRegistrazioni_Pw), "Secret");
  EXPECT_EQ(Text(kind->GetBaseData().BloccoRegistrazioni_Pw).find("Secret"), std::string::npos);
  EXPECT_TRUE(kind->MatchesUnlockPassword(W("Secret")));
  EXPECT_FALSE(kind->MatchesUnlockPassword(W("secret")));
  EXPECT_FALSE(kind->MatchesUnlockPassword(W("")));
  // The same date with the same or no password: nothing changes, the
  // password stays.
  EXPECT_FALSE(kind->LockTransactions(W("20240131"), W("Secret")));
  EXPECT_FALSE(kind->LockTransactions(W("20240131"), W("")));
  EXPECT_TRUE(kind->MatchesUnlockPassword(W("Secret")));
  // A new password alone is a change.
  EXPECT_TRUE(kind->LockTransactions(W("20240131"), W("Other")));
  EXPECT_TRUE(kind->MatchesUnlockPassword(W("Other")));
}

// Two steps lie on the undo stack, the lock below its removal, so the first Undo brings the lock
// back and the second takes it away.
TEST_F(TransactionLockTest, RemoveWithUndoAndUndoRestoresTheLock) {
  EXPECT_FALSE(kind->RemoveTransactionLock(true));
  ASSERT_TRUE(kind->LockTransactions(W("20240131"), W("Secret")));
  ASSERT_TRUE(kind->RemoveTransactionLock(true));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(RowAt(i).protection, Riga::kNotProtected);
    for (int column : {kLockNumber, kLockAmount, kLockLine, kLockProgressive}) {
      EXPECT_EQ(Field(i, column), "");
    }
  }
  EXPECT_EQ(Text(kind->GetBaseData().BloccoRegistrazioni_ActualDate), "");
  EXPECT_FALSE(kind->GetBaseData().HasLockPassword());

  // One step has to restore row protection, lock fields, lock date and password together; if one
  // were missed, the restored lock would not verify or could not be opened with its password.
  ASSERT_TRUE(file->GetUndoHistory().Undo());
  EXPECT_EQ(RowAt(1).protection, Riga::kLocked);
  EXPECT_EQ(Field(1, kLockProgressive), "deb4159c.117296bf.2ea68c72.320a0836");
  EXPECT_EQ(Text(kind->GetBaseData().BloccoRegistrazioni_ActualDate), "20240131");
  EXPECT_TRUE(kind->MatchesUnlockPassword(W("Secret")));
  EXPECT_TRUE(Verify());

  // Undo of the lock itself opens the rows again.
  ASSERT_TRUE(file->GetUndoHistory().Undo());
  EXPECT_EQ(RowAt(0).protection, Riga::kNotProtected);
  EXPECT_EQ(Field(0, kLockNumber), "");
  EXPECT_EQ(Text(kind->GetBaseData().BloccoRegistrazioni_ActualDate), "");
  EXPECT_FALSE(kind->GetBaseData().HasLockPassword());
}

TEST_F(TransactionLockTest, CopiedLockedRowLosesItsLockFields) {
  ASSERT_TRUE(kind->LockTransactions(W("20240131"), W("")));
  Riga locked = RowAt(0);
  // A row still marked as locked is refused and keeps its fields; only after its protection is
  // taken off, as for the copy below, are they cleared.
  EXPECT_FALSE(ContBase::ClearLockFields(locked));
  EXPECT_EQ(Text(locked.GetField(kLockLine)), "bf7f56bc");
  Riga copy = RowAt(0);
  copy.protection = Riga::kNotProtected;
  EXPECT_TRUE(ContBase::ClearLockFields(copy));
  for (int column : {kLockNumber, kLockAmount, kLockLine, kLockProgressive}) {
    EXPECT_EQ(Text(copy.GetField(column)), "");
  }
  EXPECT_EQ(Text(copy.GetField(kDescription)), "Rent");
}

// A row copied from a locked row (a paste comes in unprotected) loses the
// lock fields at its first edit; the locked original keeps them and the
// chain stays valid.
TEST_F(TransactionLockTest, EditedCopyOfALockedRowLosesItsLockFields) {
  ASSERT_TRUE(kind->LockTransactions(W("20240131"), W("")));
  Riga copy = RowAt(0);
  copy.protection = Riga::kNotProtected;
  BDTabDati* t = kind->GetTransactions();
  // The appended copy brings the lock fields of row 0 along, so the chain is broken until the
  // first edit.
  t->GetRows().AppendRow(copy, true);
  const int pasted = t->GetRowCount() - 1;
  EXPECT_FALSE(Verify());  // two rows carry number 1
  // SetCellValue is the path that clears the lock fields. The second edit shows that they stay
  // empty afterwards.
  ASSERT_TRUE(t->SetCellValue(pasted, kDescription, W("Rent again")));
  ASSERT_TRUE(t->SetCellValue(pasted, cash::kExpenses, W("90.00")));
  for (int column : {kLockNumber, kLockAmount, kLockLine, kLockProgressive}) {
    EXPECT_EQ(Field(pasted, column), "");
    EXPECT_NE(Field(0, column), "");
  }
  EXPECT_TRUE(Verify());
}

// The lock command's end after the sheet: rows in error refuse with the
// message dialog forced on, a broken chain and an unchanged lock do nothing.
TEST_F(TransactionLockTest, LockCommandAppliesTheSheetsResult) {
  InfoBloccoRegistrazioni info;
  EXPECT_TRUE(kind->PrepareLockCommand(info));
  EXPECT_FALSE(info.used);
  EXPECT_EQ(Text(kind->GetEarliestTransactionDate()), "20240105");

  info.rowsInError = true;
  // The dialog is switched off beforehand so that the later check proves the refusal turned it on.
  GetMsgMgr()->showDialog = false;
  EXPECT_FALSE(kind->ApplyLockCommand(info, W("20240131"), W("")));
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Text(0), "Transaction errors: Impossible to lock");
  EXPECT_TRUE(GetMsgMgr()->showDialog);
  EXPECT_EQ(Field(0, kLockNumber), "");
  EXPECT_EQ(Text(kind->GetBaseData().BloccoRegistrazioni_ActualDate), "");

  info.rowsInError = false;
  // An empty date is refused even though the rows are now free of errors.
  EXPECT_FALSE(kind->ApplyLockCommand(info, W(""), W("")));
  EXPECT_TRUE(kind->ApplyLockCommand(info, W("20240131"), W("")));
  EXPECT_EQ(Field(1, kLockNumber), "2");
  EXPECT_TRUE(info.valid);  // filled again after the lock
  EXPECT_EQ(info.lastNumber, 2);
  EXPECT_EQ(Text(info.lastAmount), "150.50");

  // The same date without a password: nothing to do, no undo step.
  const size_t steps = file->GetUndoHistory().GetUndoCount();
  EXPECT_FALSE(kind->ApplyLockCommand(info, W("20240131"), W("")));
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), steps);
  // The same date with a new password stores the password.
  EXPECT_TRUE(kind->ApplyLockCommand(info, W("20240131"), W("Secret")));
  EXPECT_TRUE(kind->MatchesUnlockPassword(W("Secret")));

  // A broken chain blocks further locking.
  RowAt(0).SetField(kDescription, W("Rent!"));
  EXPECT_FALSE(kind->PrepareLockCommand(info));
  EXPECT_TRUE(info.used);
  EXPECT_FALSE(info.valid);
  EXPECT_FALSE(kind->ApplyLockCommand(info, W("20241231"), W("")));
  EXPECT_EQ(Field(2, kLockNumber), "");
}

}  // namespace
}  // namespace acctest

namespace acctest {
namespace {

// Answers the password box and the question as told, and notes what was asked.
class ScriptedDialogs : public UnattendedUserDialogs {
 public:
  // Reports that a user is present, unlike the base class's unattended role, so that the scripted
  // answers are the ones in play.
  bool IsUnattended() const override { return false; }
  bool PasswordBox(const CStringW& prompt, const CStringW&, CStringW& password) override {
    prompts.push_back(Utf8(prompt));
    // Returning false plays the cancelled box; the prompt is noted first, so a test still sees
    // that the password was asked for.
    if (!givePassword) return false;
    password = W(typed.c_str());
    return true;
  }
  int MessageBox(const CStringW& text, const CStringW&, unsigned flags) override {
    questions.push_back(Utf8(text));
    questionFlags = flags;
    return answer;
  }
  bool givePassword = true;
  std::string typed;
  int answer = IDYES;
  unsigned questionFlags = 0;
  std::vector<std::string> prompts;
  std::vector<std::string> questions;
};

class UnlockCommandTest : public TransactionLockTest {
 protected:
  // The constructor body runs after the members are initialised, so the null initialiser of
  // m_previousDialogs cannot overwrite the saved pointer. The destructor puts the previous dialogs
  // back before the dialogs member is destroyed, leaving no dangling pointer for later tests.
  UnlockCommandTest() { m_previousDialogs = SetUserDialogs(&dialogs); }
  ~UnlockCommandTest() override { SetUserDialogs(m_previousDialogs); }
  ScriptedDialogs dialogs;
  IUserDialogs* m_previousDialogs = nullptr;
};

TEST_F(UnlockCommandTest, PasswordIsAskedAndCheckedBeforeTheQuestion) {
  ASSERT_TRUE(kind->LockTransactions(W("20240131"), W("Secret")));
  struct Case {
    bool give;
    const char* typed;
    int answer;
    bool removed;
    size_t questions;
  };
  // All cases run against the same lock, so the one that removes it has to come last. A cancelled
  // box or a wrong password must end the command before the question, hence the count of 0.
  const Case cases[] = {
      {false, "", IDYES, false, 0},       // the box cancelled
      {true, "secret", IDYES, false, 0},  // wrong case: invalid
      {true, "Secret", IDNO, false, 1},   // right, then No
      {true, "Secret", IDYES, true, 1},   // right, then Yes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    dialogs.prompts.clear();
    dialogs.questions.clear();
    dialogs.givePassword = c.give;
    dialogs.typed = c.typed;
    dialogs.answer = c.answer;
    EXPECT_EQ(kind->CmdUnlockTransactions(), c.removed);
    EXPECT_EQ(dialogs.prompts, std::vector<std::string>{"Enter password"});
    EXPECT_EQ(dialogs.questions.size(), c.questions);
    EXPECT_EQ(kind->GetBaseData().BloccoRegistrazioni_ActualDate.IsEmpty(), c.removed);
  }
  // The lists are cleared on each pass, so this is the question of the last case. MB_DEFBUTTON2
  // makes No the default button, so a stray Enter does not unlock.
  EXPECT_EQ(dialogs.questions[0], "Continue to unlock transactions?");
  EXPECT_EQ(dialogs.questionFlags, unsigned(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
  EXPECT_EQ(Field(0, kLockNumber), "");
  EXPECT_EQ(file->GetUndoHistory().GetUndoName(), 6031);
}

TEST_F(UnlockCommandTest, WrongPasswordIsReported) {
  ASSERT_TRUE(kind->LockTransactions(W("20240131"), W("Secret")));
  // The lock names the undated row it leaves unbooked.
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Text(0), "Transaction ignored: no entry date");
  // The notice from locking is cleared so that the count below covers only what the unlock command
  // reports.
  messages.Clear();
  dialogs.typed = "nope";
  EXPECT_FALSE(kind->CmdUnlockTransactions());
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Text(0), "Invalid password");
  EXPECT_TRUE(Verify());
}

// With no password stored the box is skipped altogether, and the default answer IDYES lets the
// removal go through.
TEST_F(UnlockCommandTest, WithoutPasswordOnlyTheQuestionIsAsked) {
  ASSERT_TRUE(kind->LockTransactions(W("20240131"), W("")));
  EXPECT_TRUE(kind->CmdUnlockTransactions());
  EXPECT_TRUE(dialogs.prompts.empty());
  EXPECT_EQ(dialogs.questions.size(), 1u);
}

}  // namespace
}  // namespace acctest

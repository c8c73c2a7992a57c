// The transaction lock: locked rows carry a chain of MD5 hashes so that a
// later change of a locked row, or of the order or number of locked rows,
// shows as an invalid lock. The texts hashed and the form of the hashes are
// fixed: files locked by any program must verify here. The chain detects
// accidental changes, not deliberate ones (anyone can recompute it).

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "accounting/RowLinks.h"
#include "document/BDTabDati.h"
#include "document/FileInfoBuilder.h"
#include "document/OperazioneUndo.h"
#include "document/PassoUndo.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "foundation/Decimal.h"
#include "foundation/Progress.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/BaseStringIds.h"
#include "platform/sys/MessageBoxIds.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"
#include "shell/UserDialogs.h"

namespace {

using namespace acc::trans;

// Amount columns of Transactions: Income and Expenses in cash books, Amount
// in double-entry files; Balance is a computed column of cash books.
constexpr int kCashIncome = 1351;
constexpr int kCashExpenses = 1352;
constexpr int kCashBalance = 1353;
// The same id as kCashExpenses: what column 1352 holds depends on the kind of book, so code must
// ask IsContCassa() before choosing between them.
constexpr int kDoubleEntryAmount = 1352;

// Undo step names.
constexpr int kUndoLockTransactions = 6030;
constexpr int kUndoUnlockTransactions = 6031;

// Texts of the unlock command.
constexpr unsigned kPromptEnterPassword = 3110;
constexpr unsigned kAskContinueUnlock = 5661;

// A running amount whose text grows beyond this restarts empty.
constexpr uint32_t kMaxLockAmountLength = 19;

// The four fields the lock itself writes. They stay out of the hashed columns because
// ComputeLockHash adds number and amount separately, while the two hashes are its own results and
// cannot be part of their own input.
bool IsLockColumn(int id) {
  return id == kLockNumber || id == kLockProgressive || id == kLockAmount || id == kLockLine;
}

// The undo history of the file when undo is on, else null.
StoriaUndo* EnabledUndo(QulCartella* file) {
  if (file == nullptr || !file->HasUndoHistory() || !file->GetUndoHistory().IsEnabled()) {
    return nullptr;
  }
  return &file->GetUndoHistory();
}

// A new undo step of a lock command: the rows of Transactions it changes
// and the two lock records as they are now (the base data saved first).
OperazioneUndo* OpenLockStep(QulCartella* file, BDTabDati* transactions, int nameId,
                             std::unique_ptr<PassoUndo>& step) {
  // The caller must run SaveSettings() before this, or the snapshot below would hold outdated lock
  // records. It then adds a snapshot of each row before changing it, and pushes the step itself
  // once the command has really changed something.
  step = PassoUndo::PassoUndoOfFile(file, nameId);
  OperazioneUndo* operation =
      step->AddTableOperation(OperazioneUndo::kRowsChanged, transactions, 0, 0);
  if (file->GetSettingsTable() != nullptr) {
    std::vector<OperazioneUndo::SettingsScope> scopes;
    for (const char16_t* key : {u"BloccoRegistrazioni_ActualDate", u"BloccoRegistrazioni_Pw"}) {
      scopes.push_back({CStringW(kBaseDataKey), CStringW(kBaseDataPeriod), CStringW(key)});
    }
    operation->SetSettingsSnapshot(file->GetSettingsTable()->GetRows(), std::move(scopes));
  }
  return operation;
}

// "xxxxxxxx.xxxxxxxx.xxxxxxxx.xxxxxxxx" from 32 hex digits.
CStringW GroupedDigest(const CStringW& digest) {
  // A dot goes before digits 8, 16 and 24 (counted from 0), so 32 digits become 35 characters.
  // This grouped form is stored and also enters the next row's hash, so changing it would
  // invalidate existing locks.
  CStringW out;
  for (uint32_t i = 0; i < digest.GetLength(); ++i) {
    if (i > 0 && i % 8 == 0) out.Append(CStringW(u"."));
    out.Append(digest.Mid(i, 1));
  }
  return out;
}

}  // namespace

// The columns whose texts are hashed, in ascending id order. Sorting and removing duplicates makes
// the hash independent of how the columns are arranged in the table. A column whose field is empty
// adds nothing to the text.
std::vector<int> ContBase::LockHashColumns() const {
  std::vector<int> ids;
  if (m_transactions == nullptr) return ids;
  const ColonnaList& columns = m_transactions->GetColumns();
  const bool cashBook = IsContCassa();
  for (int i = 0; i < columns.GetColumnCount(); ++i) {
    const int id = columns.GetColumnIdAt(i);
    // The cash balance is computed, so it could differ after a recalculation although nobody
    // touched the locked row.
    if (id <= 0 || IsLockColumn(id) || (cashBook && id == kCashBalance)) continue;
    ids.push_back(id);
  }
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

// One link of the chain. On entry progressive is the value of the row with the preceding lock
// number (empty for the first row); on return it is the value of this row. The row must already
// hold its lock number and lock amount, since both are read from it here. LockTransactions and
// VerifyTransactionLock share this method, so both hash the same text.
void ContBase::ComputeLockHash(const std::vector<int>& sortedColumns, const Riga& row,
                               CStringWBase& progressive, CStringWBase& rowHash) {
  CStringW text;
  for (int id : sortedColumns) text.Append(row.GetField(id));
  // Taken before number, amount and chain are appended, so the line hash depends on the row's own
  // contents and not on its place in the chain.
  CStringW lineHash = text.Md5Hex(false).Mid(0, 8);
  while (lineHash.GetLength() < 8) lineHash.Append(CStringW(u" "));
  text.Append(row.GetField(kLockNumber));
  text.Append(row.GetField(kLockAmount));
  // The preceding value has to go into the text before progressive is overwritten. Through it, a
  // change in row 3 also alters the values computed for rows 4, 5 and so on.
  text.Append(progressive);
  progressive.Assign(GroupedDigest(text.Md5Hex(false)));
  rowHash.Assign(lineHash);
}

// Removes the lock fields of a row that is not locked and tells whether it had a lock number. A
// locked row is left alone, so an unlock must reset the protection first.
bool ContBase::ClearLockFields(Riga& row) {
  if (row.protection == Riga::kLocked) return false;
  // One walk first: most rows carry none of the lock fields.
  static const int kLockKeys[4] = {kLockNumber, kLockAmount, kLockProgressive, kLockLine};
  static const ContCampo::FieldKeys kKeys(kLockKeys, 4);
  const bool present = !row.enteredTexts.IsEmpty() || row.values.HasEntryOf(kKeys);
  if (!present) return false;
  // Read before the loop below removes the field.
  const bool hadNumber = !row.GetFieldView(kLockNumber).empty();
  for (int field : {kLockNumber, kLockAmount, kLockProgressive, kLockLine}) row.RemoveField(field);
  return hadNumber;
}

// Without a stored password any typed text matches, an empty one included.
bool ContBase::MatchesUnlockPassword(const CStringWBase& typed) const {
  return !m_baseData.HasLockPassword() || m_baseData.MatchesLockPassword(typed);
}

bool ContBase::LockTransactions(const CStringWBase& newDate, const CStringWBase& newPassword) {
  QulCartella* file = GetFile();
  if (m_transactions == nullptr || file == nullptr) return false;
  const CStringW storedDate = m_baseData.BloccoRegistrazioni_ActualDate;
  // The lock date can stay or move forward, not back. An equal date is accepted: it locks rows
  // added since with a date up to it, or just sets a new password.
  if (storedDate.Greater(newDate)) return false;
  // The hashes made here are MD5 only; VerifyTransactionLock likewise reports a file with another
  // method as invalid.
  if (file->GetProperties().hashMethod != 0) return false;

  const bool cashBook = IsContCassa();
  const int addColumn = cashBook ? kCashIncome : kDoubleEntryAmount;
  const int subtractColumn = cashBook ? kCashExpenses : 0;
  const DecimalFormat format = GetFileAmountFormat();
  RigaList& rows = m_transactions->GetRows();
  const int32_t count = m_transactions->GetRowCount();

  // The chain goes on from the row with the highest lock number, wherever it stands in the table.
  // If no row has one, numbering starts at 1 with empty progressive and amount texts.
  int32_t lastNumber = 0;
  int32_t lastRow = -1;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t number = rows.GetAt(i)->GetFieldInt(kLockNumber);
    if (number > lastNumber) {
      lastNumber = number;
      lastRow = i;
    }
  }
  CStringW progressive;
  CStringW running;
  if (lastRow >= 0) {
    progressive = rows.GetAt(lastRow)->GetField(kLockProgressive);
    running = rows.GetAt(lastRow)->GetField(kLockAmount);
  }

  // The first lock date makes the book ignore its undated rows (a date is
  // required from then on): what they posted is taken out of the totals by
  // a recheck, which also names each of them, so the totals kept are those
  // a recheck of the book gives. Undo then puts back the whole file.
  bool undatedIgnored = false;
  if (storedDate.IsEmpty() && CStringW(newDate).HasText() && !m_baseData.DataRegistrazioneObbligatoria) {
    for (int32_t i = 0; i < count && !undatedIgnored; ++i) {
      const Riga& row = *rows.GetAt(i);
      // A wholly empty row does not count; an undated one with any content does.
      undatedIgnored = row.GetFieldView(kDate).empty() && !row.IsEmpty();
    }
  }

  StoriaUndo* undo = EnabledUndo(file);
  std::unique_ptr<PassoUndo> step;
  OperazioneUndo* operation = nullptr;
  if (undo != nullptr) {
    // Brings the stored settings up to date first, so that undo returns to the lock date and
    // password in force before this command.
    SaveSettings();
    if (undatedIgnored) {
      // The snapshot is taken before any row changes. Both operation and step stay null, so the
      // loop records no single rows and no second step is pushed. The early return further down
      // cannot follow, because the date goes from empty to filled.
      file->PushFileSnapshotUndo(kUndoLockTransactions);
    } else {
      operation = OpenLockStep(file, m_transactions, kUndoLockTransactions, step);
    }
  }

  const std::vector<int> columns = LockHashColumns();
  IProgress& progress = GetProgress();
  progress.Begin(count, 0);
  bool lockedAny = false;
  for (int32_t i = 0; i < count; ++i) {
    progress.Step();
    Riga& row = *rows.GetAt(i);
    // Rows locked earlier keep their number and hashes, since later links build on them.
    if (row.protection == Riga::kLocked) continue;
    const CStringW date = row.GetField(kDate);
    // Undated rows and rows after the new date stay open; a row on that very date is locked.
    // Numbers follow table order, not date order: rows dated the 10th and then the 5th get 1 and
    // 2.
    if (date.IsEmpty() || date.Greater(newDate)) continue;
    if (operation != nullptr) operation->AddRowSnapshot(row, i);
    row.SetFieldInt(kLockNumber, ++lastNumber);
    // The sum restarts from the text kept for the preceding row, so locking in two runs gives the
    // same amounts as locking in one. In a cash book, 100.00 with income 50.00 and expenses 20.00
    // gives 130.00.
    Decimal amount = Decimal::FromText(running) + Decimal::FromText(row.GetField(addColumn));
    if (subtractColumn != 0) amount = amount - Decimal::FromText(row.GetField(subtractColumn));
    running.SetDecimal(amount, format);
    // A text of 20 characters is dropped: this row gets an empty lock amount and the next one adds
    // to an empty text.
    if (running.GetLength() > kMaxLockAmountLength) running.Empty();
    row.SetField(kLockAmount, running);
    CStringW rowHash;
    // Must come after number and amount are set and before the two hashes are stored.
    ComputeLockHash(columns, row, progressive, rowHash);
    row.SetField(kLockProgressive, progressive);
    row.SetField(kLockLine, rowHash);
    row.protection = Riga::kLocked;
    lockedAny = true;
  }
  progress.End();

  // An empty new password means that the present one is kept.
  const bool samePassword = newPassword.IsEmpty() || (m_baseData.HasLockPassword() &&
                                                      m_baseData.MatchesLockPassword(newPassword));
  // Nothing locked, same date, same password: no row was touched, and the unused undo step is
  // discarded with its pointer instead of appearing as an empty step.
  if (!lockedAny && CStringW(newDate) == storedDate && samePassword) return false;

  if (step != nullptr) undo->PushStep(std::move(step));
  m_baseData.BloccoRegistrazioni_ActualDate = newDate;
  if (newPassword.HasText()) m_baseData.SetLockPassword(newPassword);
  SaveSettings();
  m_transactions->SetModified(true);
  m_transactions->NotifyViews(QulDataUnit::kNoticeRefresh, 0, 0);
  file->SetModified(true);
  // Runs last because it needs the new lock date in place for the undated rows to be ignored.
  if (undatedIgnored) RecheckAll();
  return true;
}

// Removes the whole lock, not a part of it. The password is not asked here but in
// CmdUnlockTransactions, so another caller has to settle that first.
bool ContBase::RemoveTransactionLock(bool withUndo) {
  QulCartella* file = GetFile();
  if (m_transactions == nullptr || file == nullptr) return false;
  if (m_baseData.BloccoRegistrazioni_ActualDate.IsEmpty()) return false;
  StoriaUndo* undo = withUndo ? EnabledUndo(file) : nullptr;
  std::unique_ptr<PassoUndo> step;
  OperazioneUndo* operation = nullptr;
  if (undo != nullptr) {
    SaveSettings();
    operation = OpenLockStep(file, m_transactions, kUndoUnlockTransactions, step);
  }
  RigaList& rows = m_transactions->GetRows();
  for (int32_t i = 0; i < m_transactions->GetRowCount(); ++i) {
    Riga& row = *rows.GetAt(i);
    // Rows protected in some other way keep their protection.
    if (row.protection != Riga::kLocked) continue;
    if (operation != nullptr) operation->AddRowSnapshot(row, i);
    // This order matters: ClearLockFields does nothing while the row is still marked as locked.
    row.protection = Riga::kNotProtected;
    ClearLockFields(row);
  }
  if (undo != nullptr) undo->PushStep(std::move(step));
  // With the date empty, the next LockTransactions counts as a first lock again.
  m_baseData.BloccoRegistrazioni_ActualDate.Empty();
  m_baseData.BloccoRegistrazioni_Pw.Empty();
  SaveSettings();
  m_transactions->SetModified(true);
  m_transactions->NotifyViews(QulDataUnit::kNoticeRefresh, 0, 0);
  file->SetModified(true);
  return true;
}

// Recomputes the chain and compares it with the stored hashes. It returns true also when no lock
// is in use; info.used, which the caller passes in freshly reset, tells the two cases apart.
bool ContBase::VerifyTransactionLock(InfoBloccoRegistrazioni& info) {
  if (m_baseData.BloccoRegistrazioni_ActualDate.IsEmpty()) return true;
  // Set before the checks, so that each failing return below leaves the lock reported as used but
  // invalid.
  info.used = true;
  info.valid = false;
  QulCartella* file = GetFile();
  if (file != nullptr && file->GetProperties().hashMethod != 0) return false;
  if (m_transactions == nullptr) return false;

  const RigaList& rows = m_transactions->GetRows();
  const int32_t count = m_transactions->GetRowCount();
  IProgress& progress = GetProgress();
  progress.Begin(count, 0);
  int32_t highest = 0;
  int32_t numbered = 0;
  std::map<int32_t, int32_t> rowOfNumber;
  for (int32_t i = 0; i < count; ++i) {
    progress.Step();
    const Riga& row = *rows.GetAt(i);
    if (row.GetField(kLockNumber).IsEmpty()) continue;
    const int32_t number = row.GetFieldInt(kLockNumber);
    ++numbered;
    highest = std::max(highest, number);
    // For a duplicate number the first row is kept; the duplicate still counts in numbered.
    rowOfNumber.emplace(number, i);
  }
  progress.End();
  // Numbers 1, 2, 4 give 3 rows against a highest of 4, so one is missing. Numbers 1, 2, 2, 4 pass
  // here with 4 against 4, but the walk below then finds no row 3.
  if (numbered != highest) return false;

  const std::vector<int> columns = LockHashColumns();
  progress.Begin(highest, 0);
  // Ends as the last number that verified: 4 if row 5 is broken, -1 if the first row is. It also
  // stays -1 when no row is numbered, and the lock then counts as valid.
  info.lastNumber = -1;
  CStringW progressive;
  const Riga* last = nullptr;
  bool intact = true;
  // The walk goes by lock number, as the chain was built, and not by table position. It leaves by
  // break, so that progress.End() is reached on failure too.
  for (int32_t k = 1; k <= highest && intact; ++k) {
    progress.Step();
    const auto found = rowOfNumber.find(k);
    if (found == rowOfNumber.end()) {
      intact = false;
      break;
    }
    const Riga& row = *rows.GetAt(found->second);
    CStringW rowHash;
    ComputeLockHash(columns, row, progressive, rowHash);
    // The lock amount is not added up again; a change to it shows because the progressive hash
    // covers its text.
    if (!(row.GetField(kLockProgressive) == progressive) || !(row.GetField(kLockLine) == rowHash)) {
      intact = false;
      break;
    }
    info.lastNumber = k;
    last = &row;
  }
  progress.End();
  if (!intact) return false;

  info.valid = true;
  info.lockDate = m_baseData.BloccoRegistrazioni_ActualDate;
  info.lastDate.Empty();
  info.lastAmount.Empty();
  info.lastProgressive.Empty();
  if (last != nullptr) {
    info.lastDate = last->GetField(kDate);
    info.lastAmount = last->GetField(kLockAmount);
    info.lastProgressive = last->GetField(kLockProgressive);
  }
  return true;
}

bool ContBase::CmdUnlockTransactions() {
  QulCartella* file = GetFile();
  if (file == nullptr) return false;
  IUserDialogs* dialogs = GetUserDialogs();
  if (m_baseData.HasLockPassword()) {
    CStringW typed;
    if (!dialogs->PasswordBox(file->LoadString(kPromptEnterPassword), file->GetDisplayName(true),
                              typed)) {
      return false;
    }
    // Against the stored hash, never a clear comparison.
    if (!m_baseData.MatchesLockPassword(typed)) {
      GetMsgMgr()->AddMsgIdOnly(StringIds::kMsgInvalidPassword);
      return false;
    }
  }
  // No is the default button, so a hasty Enter does not remove the lock.
  if (dialogs->MessageBox(file->LoadString(kAskContinueUnlock), GetResString(StringIds::kProductName),
                          MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
    return false;
  }
  if (!RemoveTransactionLock(true)) return false;
  file->RefreshComputedData();
  return true;
}

// First half of the lock command: ApplyLockCommand relies on the info filled here. Messages are
// cleared before the row check so that those it adds remain. A true result can also mean that
// there is no lock yet.
bool ContBase::PrepareLockCommand(InfoBloccoRegistrazioni& info) {
  GetMsgMgr()->Clear();
  info = InfoBloccoRegistrazioni();
  info.rowsInError = CheckTransactionRows();
  const bool valid = VerifyTransactionLock(info);
  SaveSettings();
  return valid;
}

CStringW ContBase::GetEarliestTransactionDate() const {
  return GetTableColumnMin(m_transactions, kDate, false);
}

// Second half of the lock command. It reads used, valid and rowsInError from PrepareLockCommand,
// then replaces info with the state after the attempt, also when LockTransactions refused.
bool ContBase::ApplyLockCommand(InfoBloccoRegistrazioni& info, const CStringWBase& newDate,
                                const CStringWBase& newPassword) {
  QulCartella* file = GetFile();
  if (file == nullptr || m_transactions == nullptr) return false;
  // A broken chain blocks further locking; it only shows in the lock info.
  if (info.used && !info.valid) return false;
  const bool dateChanged = !(CStringW(newDate) == m_baseData.BloccoRegistrazioni_ActualDate);
  // A date is required even to change only the password: the caller then passes the present date
  // again with the new password.
  if (newDate.IsEmpty() || (!dateChanged && newPassword.IsEmpty())) return false;
  if (info.rowsInError) {
    MsgMgr* messages = GetMsgMgr();
    messages->showDialog = true;
    messages->AddMsgIdOnly(StringIds::kMsgImpossibleToLock);
    return false;
  }
  const bool locked = LockTransactions(newDate, newPassword);
  // Reset first, because VerifyTransactionLock leaves some fields untouched, such as used when
  // there is no lock.
  info = InfoBloccoRegistrazioni();
  VerifyTransactionLock(info);
  // The new state of the lock in the file-information table.
  ShowLockReport(info);
  return locked;
}

void ContBase::ShowLockReport(const InfoBloccoRegistrazioni& info) {
  QulCartella* file = GetFile();
  if (file == nullptr) return;
  FileInfoBuilder builder(file);
  builder.SetTitleId(StringIds::kLockInfo);
  AddFileInfoLines(builder, info, true);
  file->ShowInfoTable(builder, true);
  file->RefreshComputedData();
}

// The transactions that book the exchange-rate differences of a
// multi-currency double-entry file on the exchange profit and loss accounts.

#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "doubleentry/TipoContiDoppia.h"
#include "document/BDTabDati.h"
#include "document/OperazioneUndo.h"
#include "document/PassoUndo.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "foundation/DateUtil.h"
#include "foundation/Decimal.h"
#include "foundation/ResString.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/WrittenDate.h"
#include "platform/sys/MessageBoxIds.h"
#include "shell/MsgMgr.h"
#include "shell/StatusProgress.h"
#include "shell/StringIds.h"
#include "shell/UserDialogs.h"

namespace {

namespace id = StringIds;

// Digits and the separators a date is typed with; a letter makes no date.
bool OnlyDateCharacters(const CStringW& text) {
  for (char16_t unit : text.View()) {
    const bool digit = unit >= u'0' && unit <= u'9';
    if (!digit && unit != u'.' && unit != u'/' && unit != u'-' && unit != u' ') return false;
  }
  return true;
}

// A typed date as "yyyymmdd": eight digits as they are, anything else in
// the user's date format (missing parts completed as in the grid). False
// for no date, for letters and for a day that does not exist.
bool ReadTypedDate(const CStringW& typed, CStringW& date) {
  CStringW text(typed);
  text.TrimCharBoth(u' ');
  // An empty text passes OnlyDateCharacters, so it needs a test of its own.
  if (text.IsEmpty() || !OnlyDateCharacters(text)) return false;
  const WrittenDate read = WrittenDate::Read(text.View(), WrittenDateOrder::kLocale, WrittenDateSource::kTypedStored);
  if (!read.IsDate()) return false;
  // Written only on success: a rejected text leaves the caller's date as it was.
  date = read.GetDate();
  return true;
}

}  // namespace

void ContDoppia::CmdExchangeRateVariation() {
  if (GetFile() == nullptr || !GetQulActionHost()->HasActiveDataWindow()) return;
  IUserDialogs* dialogs = GetUserDialogs();
  const CStringW caption = GetResString(id::kProductName);
  if (!HasUnpostedExchangeDifferences()) {
    dialogs->MessageBox(GetResString(id::kMsgNoExchangeDifferences), caption, MB_OK);
    return;
  }
  // Any answer other than Yes counts as a refusal and ends the command before a row is written.
  auto askYes = [&](unsigned textId) {
    return dialogs->MessageBox(GetResString(textId), caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
  };
  if (HasAccountingImbalances() && !askYes(id::kAskImbalancesExchange)) return;
  const DatiBaseConta& data = GetBaseData();
  // One missing account is enough to ask. After a Yes the transactions are still made, and those
  // that need the missing account get an empty debit or credit cell.
  if ((data.ContoUtiliDiCambio.IsEmpty() || data.ContoPerditeDiCambio.IsEmpty()) &&
      !askYes(id::kAskExchangeAccountsMissing)) {
    return;
  }
  BDTabDati* transactions = GetTransactions();
  // New rows are appended, so the row count before the insertion is the index of the first of
  // them, which is shown at the end.
  const int32_t first = transactions != nullptr ? transactions->GetRowCount() : 0;
  CStringW date;
  InsertExchangeRateTransactions(date);
  GetAccountingCommandHost()->ShowTableRow(*this, acc::table::kTransactions, first);
}

// The date goes in and out: an empty one makes the method ask the user, a given one skips the
// prompt, and on success it comes back as "yyyymmdd". False means a cancelled prompt or an invalid
// date; having nothing to book returns true.
bool ContDoppia::InsertExchangeRateTransactions(CStringW& date) {
  QulCartella* file = GetFile();
  BDTabDati* transactions = GetTransactions();
  if (!GetBaseData().ConMultiDivisa || file == nullptr || transactions == nullptr) return true;
  CStringW typed = date;
  if (typed.IsEmpty()) {
    typed = GetTodayText();
    const CStringW& end = GetBaseData().DataFine;
    // Proposes today, or the end of the accounting period if that is earlier: a file whose year
    // ended in December, opened the next March, proposes the last day of December.
    if (end.HasText() && end.Compare(typed, true) < 0) typed = end;
    typed.FormatDateLocaleLongYear();
    if (!GetUserDialogs()->InputBox(GetResString(id::kProductName),
                                    GetResString(id::kPromptInsertDate), typed)) {
      return false;
    }
  }
  // The date is checked before any row is written: a text that is no date
  // would otherwise land in every new transaction.
  if (!ReadTypedDate(typed, date)) {
    GetMsgMgr()->AddMsgIdItem(transactions, typed, id::kMsgInvalidDate);
    return false;
  }
  RigaList rows;
  // All rows are built before the first is appended, because the hooks below post to the accounts
  // whose differences are being read here.
  BuildExchangeRateTransactions(date, rows);
  if (rows.GetCount() == 0) return true;

  // Must be read before the rows are appended and the table is marked modified, since the undo
  // step keeps this earlier state.
  const bool wasModified = transactions->IsModified();
  const int32_t first = transactions->GetRowCount();
  transactions->GetRows().AppendRows(rows, true);
  transactions->SetModified(true);
  // Appending alone posts nothing: the hook of each new row derives its cells and adds its amount
  // to the account balances and totals.
  for (int32_t i = first; i < transactions->GetRowCount(); ++i) {
    OnRowChanged(acc::table::kTransactions, i);
  }
  StoriaUndo& undo = file->GetUndoHistory();
  if (undo.IsEnabled()) {
    std::unique_ptr<PassoUndo> step =
        PassoUndo::PassoUndoOfFile(file, static_cast<int>(id::kUndoExchangeRateTransactions));
    step->AddTableOperation(OperazioneUndo::kRowsInserted, transactions, first, rows.GetCount() - 1)
        ->SetTableWasModified(wasModified);
    undo.PushStep(std::move(step));
  }
  // The views are told after the hooks have run, so they find the new rows with their derived
  // cells filled in.
  transactions->NotifyViews(QulDataUnit::kNoticeRowsInserted, first, rows.GetCount());
  file->RefreshComputedData();
  return true;
}

bool ContDoppia::BuildExchangeRateTransactions(const CStringW& date, RigaList& rows) {
  rows.RemoveAll();
  BDTabDati* accounts = GetAccounts();
  QulCartella* file = GetFile();
  // Done once before the loop, as the exchange differences read for the accounts depend on the
  // rates of this table.
  if (BDTabDati* rates = GetExchangeRates()) rates->RebuildKeyIndexes(true);
  ProgressPass progress(accounts != nullptr ? accounts->GetRowCount() : 0, 0);
  if (accounts == nullptr || file == nullptr) return true;
  const DatiBaseConta& data = GetBaseData();
  const DecimalFormat format = GetFileAmountFormat();
  const CStringW lossText = file->LoadString(id::kTextExchangeRateLoss);
  const CStringW profitText = file->LoadString(id::kTextExchangeRateProfit);
  // Holds the cells that all the new transactions share; each one starts as a copy. The currency
  // is the basic one because the difference is booked in basic currency.
  Riga model;
  model.SetField(dbl::trans::kDate, date);
  model.SetField(dbl::trans::kExchangeCurrency, data.DivisaBase);
  TipoContiDoppia record;
  for (int32_t i = 0; i < accounts->GetRowCount(); ++i) {
    progress.Step();
    const Riga& accountRow = *accounts->GetRows().GetAt(i);
    ReadAccountRow(accounts, i, accountRow, record);
    if (record.code.IsEmpty() || !record.HasMainBClass() || record.exchangeDifference.IsEmpty()) {
      continue;
    }
    Decimal difference = Decimal::FromText(record.exchangeDifference);
    // A positive difference is a loss: 25.00 debits the loss account and credits the account
    // itself, while -25.00 debits the account and credits the profit account, again with 25.00.
    const bool loss = difference.Sign() > 0;
    Riga row(model);
    CStringW description = loss ? lossText : profitText;
    description.AppendChar(u' ');
    description.Append(accountRow.GetField(dbl::account::kDescription));
    row.SetField(acc::trans::kDescription, description);
    row.SetField(dbl::trans::kAccountDebit, loss ? data.ContoPerditeDiCambio : record.code);
    row.SetField(dbl::trans::kAccountCredit, loss ? record.code : data.ContoUtiliDiCambio);
    // The direction is already given by the debit and credit sides, so the amount is written
    // without a minus sign.
    if (!loss) difference.Negate();
    CStringW amount;
    amount.SetDecimal(difference, format);
    row.SetField(dbl::trans::kAmount, amount);
    rows.AppendRow(row, true);
  }
  return true;
}

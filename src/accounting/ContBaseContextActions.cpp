// ContBase: the context actions of the F6 key on accounting tables and the
// row operations behind them: a new row with the document data of a row, the
// sign of an amount, the next day, the next document number or the
// memorized rows of a document number, the completion of a row from an
// earlier transaction with the same description (also from the previous
// year's file), and adding the VAT to an amount or taking it out.
//
// The previous year's file may have a password. It is asked once per
// session and kept in memory only; nothing standing for it is stored.

#include <filesystem>
#include <map>
#include <string>

#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "accounting/DatiIvaMovimento.h"
#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/DatiCartella.h"
#include "document/ListaCartelle.h"
#include "document/PassoUndo.h"
#include "document/QulCartella.h"
#include "foundation/DateUtil.h"
#include "foundation/TipoFileParsec.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/WrittenDate.h"
#include "platform/sys/Installed.h"
#include "shell/AppGlobals.h"
#include "shell/ContextActionRequest.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"
#include "shell/UserDialogs.h"

namespace {

constexpr int kReferenceRows = 20;
// Cash-book and double-entry columns of Transactions.
constexpr int kCashCategory = 1350;
constexpr int kCashIncome = 1351;
constexpr int kCashExpenses = 1352;
constexpr int kCashAccount = 1357;
constexpr int kDebitAccount = 1350;
constexpr int kCreditAccount = 1351;
constexpr int kAmount = 1352;
constexpr int kExchangeCurrency = 1370;
constexpr int kAmountCurrency = 1371;
constexpr int kExchangeRate = 1372;
constexpr int kExchangeMultiplier = 1373;

// Previous years' files unlocked in this session: by the exact full path
// (letter case counts: another case is another file), the stored form of the
// password that was given (a changed password is asked again). Memory only.
std::map<std::u16string, CStringW>& SessionPasswords() {
  static std::map<std::u16string, CStringW> passwords;
  return passwords;
}

std::u16string PathKey(const CStringW& path) { return std::u16string(path.View()); }

void CopyFields(const Riga& from, Riga& to, std::initializer_list<int> columns) {
  for (int column : columns) to.SetField(column, from.GetField(column));
}

}  // namespace

void ContBase::ForgetSessionPasswords() { SessionPasswords().clear(); }

bool ContBase::ExecuteContextAction(ContextActionRequest& request) {
  BDTabDati* transactions = GetTransactions();
  // The copy of the document data is a row of Transactions made from a row
  // of Transactions: pressed in another table it does nothing (it would put
  // a row into Transactions at the other table's row index).
  if (request.kind == 2) {
    return request.tableId == acc::table::kTransactions && transactions != nullptr &&
           InsertCopyOfDocumentRow(transactions, request);
  }
  const int column = request.columnId;
  if (request.tableId == acc::table::kAccounts || request.tableId == acc::table::kCategories) {
    const int opening = IsDoubleEntry() && GetBaseData().ConMultiDivisa
                            ? acc::account::kOpeningCurrency
                            : acc::account::kOpening;
    if (column == acc::account::kBudget || column == opening) return ToggleCellSign(request);
    return false;
  }
  if (request.tableId != acc::table::kTransactions || transactions == nullptr) return false;
  switch (column) {
    case acc::trans::kDate:
    case acc::trans::kDateDocument:
    case acc::trans::kDateExpiration:
    case acc::trans::kDatePayment:
    case acc::trans::kDateValue:
      return StepCellDate(request);
    case acc::trans::kDoc:
      return NumberOrInsertRecurring(transactions, request.row, request.text);
    case acc::trans::kDescription:
      return CompleteFromSimilarTransaction(request.row, request.text);
    case acc::trans::kVatCode:
      return GetBaseData().ConIva && AddOrSubtractVat(transactions, request.row, request.text);
    default:
      return false;
  }
}

bool ContBase::InsertCopyOfDocumentRow(BDTabDati* table, ContextActionRequest& request) {
  QulCartella* file = GetFile();
  if (table == nullptr || file == nullptr) return false;
  const RigaList& rows = table->GetRows();
  const Riga* current = rows.GetAt(request.row);
  const Riga* source = nullptr;
  int32_t position = request.row;
  if (current != nullptr && !current->IsEmpty()) {
    source = current;
    position = request.row + 1;
  } else {
    const int32_t last = std::min(request.row, rows.GetCount()) - 1;
    for (int32_t i = last; i >= 0 && i >= request.row - kReferenceRows; --i) {
      if (!rows.GetAt(i)->IsEmpty()) {
        source = rows.GetAt(i);
        break;
      }
    }
    if (position < 0) position = rows.GetCount();
  }
  if (source == nullptr) return false;
  Riga copy;
  CopyFields(*source, copy,
             {acc::trans::kDate, acc::trans::kDateDocument, acc::trans::kDateValue, acc::trans::kDoc,
              acc::trans::kDocProtocol, acc::trans::kDocOriginal, acc::trans::kDocLink,
              acc::trans::kDescription});
  RigaList inserted;
  inserted.AppendRow(copy, false);
  if (!file->InsertRows(table, PassoUndo::kNameCopyRows, true, inserted, position)) return false;
  request.targetRow = position;
  request.targetColumnId = acc::trans::kDescription;
  return true;
}

bool ContBase::ReplaceRowChecked(BDTabDati* table, int row, const Riga& changed) {
  QulCartella* file = GetFile();
  if (file == nullptr || table == nullptr || table->GetRows().GetAt(row) == nullptr) return false;
  // A protected or locked row keeps its values.
  if (table->IsAnyRowProtected(row, row)) {
    GetMsgMgr()->AddMsgIdAt(table, StringIds::kMsgProtectedRows, row, 0);
    return false;
  }
  return file->ReplaceRow(table, row, changed);
}

bool ContBase::ToggleCellSign(ContextActionRequest& request) {
  BDTabDati* table = GetFile() != nullptr ? GetFile()->GetTable(request.tableId) : nullptr;
  if (table == nullptr || table->GetRows().GetAt(request.row) == nullptr) return false;
  Riga row(*table->GetRows().GetAt(request.row));
  CStringW value = request.text.HasText() ? request.text : row.GetField(request.columnId);
  if (value.IsEmpty()) return false;
  value.ToggleSign();
  row.SetField(request.columnId, value);
  return ReplaceRowChecked(table, request.row, row);
}

bool ContBase::StepCellDate(ContextActionRequest& request) {
  BDTabDati* table = GetFile() != nullptr ? GetFile()->GetTable(request.tableId) : nullptr;
  if (table == nullptr || table->GetRows().GetAt(request.row) == nullptr) return false;
  Riga row(*table->GetRows().GetAt(request.row));
  CStringW date;
  if (request.text.HasText()) {
    // The text as typed or shown, read in the locale's numeric order like
    // every typed date.
    const WrittenDate typed = WrittenDate::Read(request.text.View(), WrittenDateOrder::kLocale, WrittenDateSource::kTyped);
    if (typed.IsDate()) date = typed.GetDate();
  }
  if (date.IsEmpty()) date = row.GetField(request.columnId);
  if (date.IsEmpty()) {
    const RigaList& rows = table->GetRows();
    for (int32_t i = request.row - 1; i >= 0 && i >= request.row - kReferenceRows; --i) {
      date = rows.GetAt(i)->GetField(request.columnId);
      if (date.HasText()) break;
    }
  }
  const CStringW next = AddDays(date, 1);
  if (next.IsEmpty()) return false;
  row.SetField(request.columnId, next);
  return ReplaceRowChecked(table, request.row, row);
}

bool ContBase::NumberOrInsertRecurring(BDTabDati* table, int row, const CStringW& typed) {
  QulCartella* file = GetFile();
  if (table == nullptr || file == nullptr || table->GetRows().GetAt(row) == nullptr) return false;
  const CStringW next = NextDocumentNumber();
  if (typed.IsEmpty()) {
    Riga changed(*table->GetRows().GetAt(row));
    changed.SetField(acc::trans::kDoc, next);
    return ReplaceRowChecked(table, row, changed);
  }
  // Rows just entered in the open memorized-text table count too.
  file->CommitMemorizedTexts();
  CStringW sought = typed;
  sought.MakeUpper();
  const CStringW date = table->GetRows().GetAt(row)->GetField(acc::trans::kDate);
  Colonna documentDate;
  const bool withDocumentDate =
      GetCurrentViewColumn(*table, acc::trans::kDateDocument, documentDate) && documentDate.IsVisible();
  RigaList copies;
  for (int32_t i = 0; i < table->GetMemorizedTexts().GetCount(); ++i) {
    const Riga* memorized = table->GetMemorizedTexts().GetAt(i);
    CStringW doc = memorized->GetField(acc::trans::kDoc);
    doc.MakeUpper();
    if (!(doc == sought)) continue;
    Riga copy(*memorized);
    copy.protection = Riga::kNotProtected;
    copy.RemoveField(acc::syscol::kSysCod);
    copy.SetField(acc::trans::kDate, date);
    if (withDocumentDate) copy.SetField(acc::trans::kDateDocument, date);
    copy.SetField(acc::trans::kDoc, next);
    // Named by its row in the memorized texts when refused.
    copy.sourceIndex = i + 1;
    copies.AppendRow(copy, false);
  }
  if (copies.IsEmpty()) {
    GetMsgMgr()->AddMsgId(table, typed, StringIds::kMsgNoMemorizedText, row, acc::trans::kDoc);
    return false;
  }
  // The rows post as typed: they come in as the imports' rows come in,
  // each the book would not book refused.
  const auto insert = [&](RigaList& rows) { return file->InsertRows(table, PassoUndo::kNameCopyRows, true, rows, row); };
  RecurringRowsIn* in = Installed<RecurringRowsIn>::GetInstalled();
  if (in != nullptr) return in(*this, *table, copies, insert);
  for (const auto& copy : copies) copy->sourceIndex = -1;
  return insert(copies);
}

bool ContBase::FindSimilarTransaction(const RigaList& rows, int excludedRow, const CStringW& text,
                                      int& found) {
  found = -1;
  CStringW sought = text;
  sought.MakeUpper();
  CStringW best;
  for (int32_t i = rows.GetCount() - 1; i >= 0; --i) {
    if (i == excludedRow) continue;
    CStringW description = rows.GetAt(i)->GetField(acc::trans::kDescription);
    if (description.IsEmpty()) continue;
    description.MakeUpper();
    if (!description.StartsWith(sought)) continue;
    if (found < 0 || description.Less(best)) {
      found = i;
      best = description;
    }
  }
  return found >= 0;
}

bool ContBase::CompleteFromSimilarTransaction(int row, const CStringW& typed) {
  BDTabDati* transactions = GetTransactions();
  if (transactions == nullptr || transactions->GetRows().GetAt(row) == nullptr) return false;
  Riga current(*transactions->GetRows().GetAt(row));
  const CStringW text = typed.HasText() ? typed : current.GetField(acc::trans::kDescription);
  if (text.IsEmpty()) return false;
  const Riga* source = nullptr;
  int found = -1;
  if (FindSimilarTransaction(transactions->GetRows(), row, text, found)) {
    source = transactions->GetRows().GetAt(found);
  } else if (UsesPreviousYearTransactions() && LoadPreviousYearTransactions() &&
             FindSimilarTransaction(GetPreviousYearTransactions(), -1, text, found)) {
    source = GetPreviousYearTransactions().GetAt(found);
  }
  if (source == nullptr) return false;
  const Riga from(*source);
  CopyFields(from, current,
             {acc::trans::kDescription, acc::trans::kCc1, acc::trans::kCc2, acc::trans::kCc3});
  const DatiBaseConta& data = GetBaseData();
  if (data.ConIva) {
    CopyFields(from, current,
               {acc::trans::kVatCode, acc::trans::kVatExtraInfo, acc::trans::kVatPercentCC,
                acc::trans::kVatPercentNonDeductible, acc::trans::kVatNumber});
  }
  if (IsDoubleEntry()) {
    const bool hasAmount = current.GetField(kAmount).HasText();
    CopyFields(from, current, {kDebitAccount, kCreditAccount});
    if (!hasAmount) CopyFields(from, current, {kAmount});
    if (data.ConMultiDivisa) {
      const Riga before(current);
      CopyFields(from, current, {kExchangeCurrency, kExchangeRate, kExchangeMultiplier});
      if (!hasAmount) {
        CopyFields(from, current, {kAmountCurrency});
      } else if (!(before.GetField(kExchangeCurrency) == current.GetField(kExchangeCurrency)) ||
                 !(before.GetField(kExchangeRate) == current.GetField(kExchangeRate)) ||
                 !(before.GetField(kExchangeMultiplier) == current.GetField(kExchangeMultiplier))) {
        // The row keeps its amount in currency under the other row's
        // currency and rate: its base amount follows, converted at that
        // rate (as typing the currency converts it), never left the sum of
        // the old currency.
        if (!ConvertChangedRowToBasic(row, current)) return false;
      }
    }
  } else {
    const bool hasAmount =
        current.GetField(kCashIncome).HasText() || current.GetField(kCashExpenses).HasText();
    CopyFields(from, current, {kCashAccount, kCashCategory});
    if (!hasAmount) CopyFields(from, current, {kCashIncome, kCashExpenses});
  }
  return ReplaceRowChecked(transactions, row, current);
}

bool ContBase::LoadPreviousYearTransactions() {
  RigaList& cache = GetPreviousYearTransactions();
  if (!UsesPreviousYearTransactions()) return false;
  if (!cache.IsEmpty()) return true;
  DatiBaseConta& data = GetBaseData();
  bool openedHere = false;
  QulCartella* other = OpenPreviousYearFile(data, openedHere);
  auto* kind = other != nullptr ? dynamic_cast<ContBase*>(other->GetAction()) : nullptr;
  if (kind != nullptr && kind->GetTransactions() != nullptr) {
    cache.Assign(kind->GetTransactions()->GetRows());
  }
  if (other != nullptr && openedHere) GetListaCartelle()->CloseDocument(other, false);
  if (kind == nullptr) {
    GetMsgMgr()->AddMsgIdItemOnly(data.NomeFileAnnoPrecedente, StringIds::kMsgPreviousYearFile);
    data.RiprendiDesMovAnnoPrec = false;
    return false;
  }
  return true;
}

QulCartella* ContBase::OpenPreviousYearFile(const DatiBaseConta& data, bool& openedHere) {
  openedHere = false;
  ListaCartelle* documents = GetListaCartelle();
  QulCartella* file = GetFile();
  if (documents == nullptr || file == nullptr || data.NomeFileAnnoPrecedente.IsEmpty()) return nullptr;
  namespace fs = std::filesystem;
  fs::path path(data.NomeFileAnnoPrecedente.ToStdUtf8());
  std::error_code error;
  if (!fs::exists(path, error) && path.is_relative()) {
    path = fs::path(file->GetRecordFile().GetPath().ToStdUtf8()).parent_path() / path;
  }
  const CStringW fullPath = CStringW::FromStdUtf8(fs::absolute(path, error).lexically_normal().string());
  QulCartella* other = documents->FindOpenFile(fullPath);
  if (other == nullptr) {
    bool alreadyOpen = false;
    other = documents->OpenFileEx(fullPath, CStringW(), alreadyOpen, false, false, false, false);
    if (other == nullptr) return nullptr;
    openedHere = !alreadyOpen;
  }
  const bool accounting = dynamic_cast<ContBase*>(other->GetAction()) != nullptr;
  bool allowed = accounting && other != file;
  // A file the user opened was unlocked by its own password already.
  if (allowed && openedHere && other->GetProperties().HasPassword()) {
    const std::u16string key = PathKey(fullPath);
    const CStringW& stored = other->GetProperties().PW;
    auto known = SessionPasswords().find(key);
    if (known == SessionPasswords().end() || !(known->second == stored)) {
      // Asked as any file's password: its name, again on a wrong one, at
      // most four times.
      allowed = other->CheckPassword(CStringW());
      if (allowed) SessionPasswords()[key] = stored;
    }
  }
  if (!allowed) {
    if (openedHere) documents->CloseDocument(other, false);
    openedHere = false;
    return nullptr;
  }
  return other;
}

bool ContBase::AddOrSubtractVat(BDTabDati* table, int row, const CStringW& typedCode) {
  if (table == nullptr || table->GetRows().GetAt(row) == nullptr) return false;
  Riga changed(*table->GetRows().GetAt(row));
  const DatiBaseConta& data = GetBaseData();
  int amountColumn = kCashIncome;
  if (IsDoubleEntry()) {
    amountColumn = data.ConMultiDivisa ? kAmountCurrency : kAmount;
  } else if (changed.GetField(kCashIncome).IsEmpty()) {
    amountColumn = kCashExpenses;
  }
  CStringW amount = changed.GetField(amountColumn);
  const bool negative = amount.GetAt(0) == u'-';
  if (negative) amount.DeleteFirst();
  if (amount.IsEmpty()) return false;
  CStringW code = typedCode.HasText() ? typedCode : changed.GetField(acc::trans::kVatCode);
  code.MakeUpper();
  changed.SetField(acc::trans::kVatCode, code);
  DatiIvaMovimento vat(this);
  vat.Apply(changed, amount);
  CStringW vatPart;
  CStringW result;
  switch (vat.amountTypeValue) {
    case 1:
      SplitGrossAmount(vat.format, amount, vat.rateUsed, vat.roundingUnit, vatPart, result);
      break;
    case 0:
      SplitNetAmount(vat.format, amount, vat.rateUsed, vat.roundingUnit, vatPart, result);
      break;
    default:
      return false;
  }
  if (result.IsEmpty()) return false;
  if (negative) result.MakeNegative();
  changed.SetField(amountColumn, result);
  // The base-currency amount follows the new currency amount, converted
  // here at the row's rate: the row hooks keep a written Amount.
  if (IsDoubleEntry() && data.ConMultiDivisa && !ConvertChangedRowToBasic(row, changed)) return false;
  return ReplaceRowChecked(table, row, changed);
}

bool ContBase::ConvertChangedRowToBasic(int, Riga&) { return true; }

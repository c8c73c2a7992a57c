// ContBase: the row checks both accounting kinds share, the messages and
// information-pane lines of row errors, postings on the accounts' totals,
// the computed Transactions columns, the acceptance of merged rows and the
// replay of the rows of a recheck.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "accounting/AccountCodes.h"
#include "accounting/AccountingIds.h"
#include "accounting/ColumnSpec.h"
#include "accounting/ContBase.h"
#include "accounting/MoneyInvariant.h"
#include "accounting/PostingBatch.h"
#include "accounting/RowCellWrites.h"
#include "accounting/RowMessageRecord.h"
#include "accounting/StruTotaliGruppi.h"
#include "accounting/RowWorkers.h"
#include "accounting/TipoContiBase.h"
#include "accounting/TipoMovBase.h"
#include "accounting/TipoRigaBase.h"
#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/QulCartella.h"
#include "document/TipoDato.h"
#include "foundation/CStringW.h"
#include "foundation/ContCampo.h"
#include "foundation/Decimal.h"
#include "foundation/Riga.h"
#include "foundation/TableHelpers.h"
#include "foundation/RigaList.h"
#include "foundation/ScratchText.h"
#include "shell/InfoPane.h"
#include "shell/MsgMgr.h"
#include "shell/StackNotifyChange.h"
#include "shell/StatusProgress.h"
#include "shell/StringIds.h"
#include "shell/TipoMessaggio.h"

namespace {



namespace id = StringIds;

// Formats a copy, so the date in the caller's record keeps its stored form. An empty date stays
// empty and never reaches the formatter.
CStringW LongDate(const CStringW& date) {
  CStringW text(date);
  if (text.HasText()) text.FormatDateLocaleLongYear();
  return text;
}

// Goes through ReportRowMessage rather than straight to the message manager, so that a message
// raised while this thread has a message record lands in that record. The item is optional because
// several messages say enough by themselves.
void Report(BDTabDati* table, int row, unsigned messageId, const CStringW& item = CStringW()) {
  ContBase::ReportRowMessage(table, item, messageId, row);
}

// The item of a message about a cell: the column's name (the field's number
// for a field the table shows in no column) and the cell's text.
CStringW CellItem(const BDTabDati* table, int column, const CStringW& text) {
  CStringW item;
  const Colonna* found = table != nullptr ? table->GetColumns().FindColumn(column) : nullptr;
  if (found != nullptr && found->GetName().HasText()) {
    item = found->GetName();
  } else {
    // The number stands in when there is no table, no such column or a column without a name. With
    // column 12 in no view and the text "abc", the item reads "12: abc".
    item.SetInt(column, false);
  }
  item.Append(u": ");
  item.Append(text);
  return item;
}

}  // namespace

// --- Account rows ---

void ContBase::SetCodeKindFlags(TipoContiBase& record) const {
  // Flags are only switched on here, never off, so the record has to be reset before the call, as
  // CheckAccountRowBase does. A code of colons alone counts as a segment, and a kind not listed
  // leaves all the flags as they were.
  switch (GetAccountCodeKind(record.code)) {
    case acc::code::kAccount: record.isAccount = true; break;
    case acc::code::kCostCenter1: record.isCostCenter1 = true; break;
    case acc::code::kCostCenter2: record.isCostCenter2 = true; break;
    case acc::code::kCostCenter3: record.isCostCenter3 = true; break;
    case acc::code::kSegment:
    case acc::code::kColonsOnly: record.isSegment = true; break;
    default: break;
  }
}

// Derives the level from the error flags, so it belongs after the last check that can set one. A
// flag set later would leave the row unmarked.
void ContBase::SetAccountRowErrorLevel(TipoContiBase& record) const {
  if (record.HasError()) record.messageLevel = TipoContiBase::kLevelError;
}

// Reads the row's cells into the record and sets one flag for each problem found. The result only
// tells whether there was a table to check against: a row full of errors still returns true, and
// the caller has to look at the record's flags or level.
bool ContBase::CheckAccountRowBase(BDTabDati* table, int rowIndex, const Riga& row,
                                   TipoContiBase& record) {
  // Reset before the table is tested, so that a caller who gets false does not hold the flags of
  // the row checked before.
  record.Reset(rowIndex);
  if (table == nullptr) return false;
  using namespace acc::account;
  record.group = row.GetField(kGroup);
  record.code = row.GetField(kAccount);
  record.gr = row.GetField(kGr);
  record.section = row.GetField(acc::syscol::kSection);
  record.opening = row.GetField(kOpening);
  record.balance = row.GetField(kBalance);
  SetCodeKindFlags(record);

  // An opening needs something to belong to. A row with an opening of 100 but neither an account
  // nor a group is flagged, while the same amount beside either of the two passes this test.
  if (record.code.IsEmpty() && record.group.IsEmpty() && record.opening.HasText()) {
    record.openingWithoutCode = true;
  }
  // The minus is an error only while the base data setting is on. Without it the character is
  // accepted in a code like any other.
  if (GetBaseData().usaSegnoMenoComeSeparatoreSegmenti && record.code.ContainsChar(u'-')) {
    record.minusInCode = true;
  }
  if (record.group.HasText()) {
    if (record.code.HasText()) record.groupWithCode = true;
    // The count includes the row being checked once it is stored in the table, so 1 is the normal
    // answer and 2 is the first real duplicate. The account code below is tested the same way.
    if (table->CountRowsWithKey(kGroup, record.group) > 1) record.duplicateGroup = true;
  }
  if (record.gr.HasText()) {
    int32_t groupRow = -1;
    if (table->FindRowByKey(kGroup, record.gr, groupRow)) {
      record.groupRow = groupRow;
    } else {
      record.grNotFound = true;
    }
    // Tested apart from the lookup, because a row that names itself is found: with group 10 and gr
    // 10 the search succeeds on this very row, so grNotFound stays off and only this comparison
    // catches the loop.
    if (record.gr == record.group) record.grIsOwnGroup = true;
  }
  if (record.code.HasText() && table->CountRowsWithKey(kAccount, record.code) > 1) {
    record.duplicateCode = true;
  }
  SetAccountRowErrorLevel(record);
  return true;
}

// --- VatCodes rows ---

bool ContBase::CheckVatCodeRow(int rowIndex, const Riga& row, TipoRigaCodIva& record) {
  // The record is filled before the table is looked for, so it describes this row even when the
  // book has no VAT codes table and the result is false.
  record.Read(rowIndex, row);
  BDTabDati* codes = GetVatCodes();
  if (codes == nullptr) return false;
  using namespace acc::vatcode;
  record.group = row.GetField(kGroup);
  record.gr = row.GetField(kGr);
  record.vatAccount = row.GetField(kVatAccount);
  record.vatCode = row.GetField(kVatCode);
  // Only the first part of the VAT account is looked up and named in the messages. The segments
  // behind it are not checked here.
  record.accountCode = MakeSegmentSplitter().GetPart(record.vatAccount, 0);

  if (record.accountCode.HasText()) {
    int table = 0;
    int found = -1;
    // The search returns both a table and a row, and the two belong together: the row number means
    // nothing without its table. GetAccountCell and the information pane need the pair.
    if (FindAccount(record.accountCode, table, found)) {
      record.accountTable = table;
      record.accountRow = found;
      // The currency matters only for a double-entry book with foreign currencies. In the other
      // books the account's currency is not even read, and accountCurrency keeps what the record
      // had.
      if (IsDoubleEntry() && GetBaseData().ConMultiDivisa) {
        GetAccountCell(table, found, acc::account::kCurrency, record.accountCurrency);
        if (!(record.accountCurrency == GetBaseData().DivisaBase)) {
          record.accountNotInBaseCurrency = true;
        }
      }
    } else {
      record.accountNotFound = true;
    }
  }
  if (record.vatCode.HasText() && codes->CountRowsWithKey(kVatCode, record.vatCode) > 1) {
    record.duplicateCode = true;
  }
  if (record.group.HasText()) {
    if (record.vatCode.HasText()) record.codeWithGroup = true;
    if (codes->CountRowsWithKey(kGroup, record.group) > 1) record.duplicateGroup = true;
  }
  if (record.gr.HasText()) {
    int32_t groupRow = -1;
    if (codes->FindRowByKey(kGroup, record.gr, groupRow)) {
      record.groupRow = groupRow;
    } else {
      record.grNotFound = true;
    }
    if (record.gr == record.group) record.grIsOwnGroup = true;
  }
  // Comes last because HasError sums up the flags set above. Like the account check, the method
  // returns true for a row in error.
  if (record.HasError()) record.RaiseLevel(TipoRigaBase::kLevelError);
  return true;
}

// The flags are independent, so one row can give several messages, each naming the text that
// caused it. Nothing is checked anew: the record must come from CheckVatCodeRow for the row as it
// stands now.
void ContBase::ReportVatCodeErrors(const TipoRigaCodIva& record) {
  BDTabDati* codes = GetVatCodes();
  const int row = record.rowIndex;
  if (record.duplicateCode) Report(codes, row, id::kMsgVatCodeExists, record.vatCode);
  if (record.accountNotFound) Report(codes, row, id::kMsgVatAccountNotFound, record.accountCode);
  if (record.accountNotInBaseCurrency) {
    Report(codes, row, id::kMsgVatAccountNotBaseCurrency, record.accountCode);
  }
  if (record.codeWithGroup) Report(codes, row, id::kMsgGroupWithVatCode, record.vatCode);
  if (record.grNotFound) Report(codes, row, id::kMsgGroupNotFound, record.gr);
  if (record.grIsOwnGroup) Report(codes, row, id::kMsgGroupIsGr, record.gr);
  if (record.duplicateGroup) Report(codes, row, id::kMsgGroupExists, record.group);
}

// Acts only once the change has been made, since the whole row is checked again from the table. A
// column of -1 is taken as a change of the row as a whole: all errors are then reported, including
// a group not found.
void ContBase::OnVatCodeRowChange(bool after, int rowIndex, int column) {
  BDTabDati* codes = GetVatCodes();
  if (!after || codes == nullptr) return;
  const Riga* row = codes->GetRows().GetAt(rowIndex);
  if (row == nullptr) return;
  TipoRigaCodIva record;
  CheckVatCodeRow(rowIndex, *row, record);
  const bool hasCode = row->GetField(acc::vatcode::kVatCode).HasText();
  // The level is written only when it differs from the stored one, so that typing in a row whose
  // state stays the same does not touch its mark.
  if (record.messageLevel != row->messageLevel) codes->SetRowMessageLevel(rowIndex, record.messageLevel);
  // A row typed cell by cell says each of its errors once.
  if (record.messageLevel == TipoRigaBase::kLevelError && (column == -1 || !record.grNotFound)) {
    ReportRowMessagesOnce(codes, rowIndex, column, [&] { ReportVatCodeErrors(record); });
  } else if (record.messageLevel == TipoRigaBase::kLevelError) {
    // Codes typed before their group rows: the Gr naming a group not typed
    // yet is said once, for the Gr cell, without the modal box; the row
    // keeps its mark.
    TipoRigaCodIva others = record;
    // Cleared in the copy only. The original record still carries the flag, and its Gr text is
    // needed for the message below.
    others.grNotFound = false;
    ReportRowMessagesOnce(codes, rowIndex, column, [&] { ReportVatCodeErrors(others); });
    // Said only when the Gr cell itself was typed. Typing the description or the rate of the same
    // row does not bring up the missing group again.
    if (column == acc::vatcode::kGr) {
      GetMsgMgr()->ListTypedRowMsgId(codes, record.gr, id::kMsgGroupNotFound, rowIndex, acc::vatcode::kGr);
    }
  }
  using namespace acc::vatcode;
  // The range test relies on the numbers of the parameter columns lying together between kIsDue
  // and kVatRateOnGross. A column given a number in that span counts as a parameter without
  // further change, and one outside it has to be named here, as kRoundMin is.
  const bool parameter = (column >= kIsDue && column <= kVatRateOnGross) || column == kRoundMin;
  // A changed code asks for a recheck even when it was cleared, because transactions may still
  // name the former code. A parameter matters only on a row that has a code, since no transaction
  // can use a row without one.
  if (column == kVatCode || (parameter && hasCode)) GetBaseData().DeveRicalcolareTutto = true;
}

// Checks the row afresh for the pane and reports nothing to the messages window, so moving the
// cursor over a row in error does not list its errors again.
void ContBase::ShowVatCodeInfo(int rowIndex, int column) {
  BDTabDati* codes = GetVatCodes();
  if (codes == nullptr) return;
  const Riga* row = codes->GetRows().GetAt(rowIndex);
  if (row == nullptr) return;
  TipoRigaCodIva record;
  CheckVatCodeRow(rowIndex, *row, record);
  IInfoPane* pane = GetInfoPane();
  pane->Clear();
  int line = 0;
  if (GetBaseData().DeveRicalcolareTutto) pane->AddRedText(line++, CStringW(), id::kMsgRecheckNeeded);
  // The order of this array is the order of the lines in the pane. The items are references into
  // the record, which therefore has to live until the loop below is done.
  const struct {
    bool set;
    unsigned message;
    const CStringW& item;
  } lines[] = {
      {record.duplicateCode, id::kMsgVatCodeExists, record.vatCode},
      {record.accountNotFound, id::kMsgVatAccountNotFound, record.accountCode},
      {record.codeWithGroup, id::kMsgGroupWithVatCode, record.vatCode},
      {record.grNotFound, id::kMsgGroupNotFound, record.gr},
      {record.grIsOwnGroup, id::kMsgGroupIsGr, record.gr},
      {record.duplicateGroup, id::kMsgGroupExists, record.group},
      {record.accountNotInBaseCurrency, id::kMsgVatAccountNotBaseCurrency, record.accountCode},
  };
  for (const auto& entry : lines) {
    if (entry.set) pane->AddRedText(line++, entry.item, entry.message);
  }
  if (column == acc::vatcode::kAmountType) {
    pane->AddBlueText(line++, CStringW(), id::kInfoAmountType);
    int type = row->GetFieldInt(acc::vatcode::kAmountType);
    // An amount type outside 0 to 2 is explained as type 0. The three texts must have consecutive
    // ids: type 2 shows kInfoAmountTypeFirst + 2, while type 7 falls back to kInfoAmountTypeFirst
    // itself.
    if (type < 0 || type > 2) type = 0;
    pane->AddBlueText(line++, CStringW(), id::kInfoAmountTypeFirst + type);
  }
  // The check fills in the account's table and row only when the account was found, so this line
  // never stands beside the message that the account is missing. The group's description below
  // follows the same rule.
  if (record.accountRow >= 0) {
    CStringW description;
    GetAccountCell(record.accountTable, record.accountRow, acc::account::kDescription, description);
    pane->AddLabelValue(line++, record.accountCode, description, CStringW());
  }
  if (record.groupRow >= 0) {
    CStringW description;
    codes->GetCellValue(record.groupRow, acc::vatcode::kDescription, description);
    pane->AddLabelValue(line++, record.gr, description, CStringW());
  }
}

// --- Transaction rows ---

void ContBase::ReportTransactionErrors(BDTabDati* table, const TipoMovBase& r) {
  const int row = r.rowIndex;
  // Each flag is tested by itself, so one row can give several messages. ShowTransactionErrors
  // shows the same flags in the information pane; a new flag generally has to be added to both
  // methods.
  if (r.ignoredNoDate) Report(table, row, id::kMsgIgnoredNoDate);
  if (r.ignoredLocked) Report(table, row, id::kMsgIgnoredLocked);
  if (r.vatCodeNotFound) Report(table, row, id::kMsgVatCodeNotFound, r.vatCode);
  if (r.cardPercentageNotUsable) Report(table, row, id::kMsgCardPercentageNotUsed);
  if (r.vatParametersDiffer) Report(table, row, id::kMsgVatParametersDiffer, r.vatCode);
  if (r.vatAccountNotFound) Report(table, row, id::kMsgVatAccountNotFoundRow, r.vatAccount);
  if (r.vatAccountNotBaseCurrency) {
    Report(table, row, id::kMsgVatAccountNotBaseCurrency, r.vatAccount);
  }
  if (r.vatGreaterThanAmount) Report(table, row, id::kMsgVatGreaterThanAmount);
  if (r.vatResultTooLarge) Report(table, row, id::kMsgAboveMaximum, r.vatCode);
  // The ids of each cost centre message must follow one another for the three centres, because the
  // index is added to the first: the third centre, i = 2, uses kMsgCc1NotFound + 2.
  for (unsigned i = 0; i < 3; ++i) {
    const TipoMovBase::CostCenter& centre = r.cc[i];
    if (centre.notInCurrency) Report(table, row, id::kMsgCc1NotInCurrency + i, centre.code);
    if (centre.notFound) Report(table, row, id::kMsgCc1NotFound + i, centre.code);
  }
  if (r.recoverableVatMisplaced) Report(table, row, id::kMsgRecoverableVatMisplaced);
  if (r.dueVatMisplaced) Report(table, row, id::kMsgDueVatMisplaced);
  if (r.vatAccountUsedTwice) Report(table, row, id::kMsgVatAccountUsedTwice);
  if (r.cardPercentagePresent) Report(table, row, id::kMsgCardPercentageObsolete);
  if (r.ccMinusNotUsed) Report(table, row, id::kMsgCcMinusNotUsed);
  if (r.dateBeforeOpening) Report(table, row, id::kMsgDateBeforeOpening, LongDate(r.date));
  if (r.dateAfterClosing) Report(table, row, id::kMsgDateAfterClosing, LongDate(r.date));
  // Column 0 means that every number could be read. This message goes to ReportRowMessage
  // directly, because Report has no way to pass the column.
  if (r.notNumberColumn != 0) {
    ReportRowMessage(table, CellItem(table, r.notNumberColumn, r.notNumberText),
                     id::kMsgNewValueNotValid, row, r.notNumberColumn);
  }
}

int ContBase::ShowTransactionErrors(const TipoMovBase& r, int firstLine) {
  IInfoPane* pane = GetInfoPane();
  int line = firstLine;
  // The line number moves on only when something is shown, so flags that are off leave no gaps.
  // The arguments are worked out either way, which is why CellItem and LongDate must cope with a
  // row that has no such error.
  auto red = [&](bool set, unsigned message, const CStringW& item) {
    if (set) pane->AddRedText(line++, item, message);
  };
  auto blue = [&](bool set, unsigned message, const CStringW& item) {
    if (set) pane->AddBlueText(line++, item, message);
  };
  red(r.ignoredNoDate, id::kMsgIgnoredNoDate, r.date);
  red(r.ignoredLocked, id::kMsgIgnoredLocked, r.date);
  red(r.vatCodeNotFound, id::kMsgVatCodeNotFound, r.vatCode);
  red(r.vatParametersDiffer, id::kMsgVatParametersDiffer, r.vatCode);
  red(r.vatAccountNotFound, id::kMsgVatAccountNotFoundRow, r.vatAccount);
  red(r.vatAccountNotBaseCurrency, id::kMsgVatAccountNotBaseCurrency, r.vatAccount);
  red(r.vatGreaterThanAmount, id::kMsgVatGreaterThanAmount, r.vatAccount);
  red(r.vatResultTooLarge, id::kMsgAboveMaximum, r.vatCode);
  for (unsigned i = 0; i < 3; ++i) {
    const TipoMovBase::CostCenter& centre = r.cc[i];
    // This flag is shown in the pane only; ReportTransactionErrors lists no message for it.
    red(centre.currencyWithVat, id::kMsgCc1CurrencyWithVat + i, centre.code);
    red(centre.notInCurrency, id::kMsgCc1NotInCurrency + i, centre.code);
    red(centre.notFound, id::kMsgCc1NotFound + i, centre.code);
  }
  blue(r.recoverableVatMisplaced, id::kMsgRecoverableVatMisplaced, r.vatAccount);
  blue(r.dueVatMisplaced, id::kMsgDueVatMisplaced, r.vatAccount);
  blue(r.vatAccountUsedTwice, id::kMsgVatAccountUsedTwice, r.vatAccount);
  blue(r.cardPercentageNotUsable, id::kMsgCardPercentageNotUsed, CStringW());
  blue(r.cardPercentagePresent, id::kMsgCardPercentageObsolete, CStringW());
  blue(r.ccMinusNotUsed, id::kMsgCcMinusNotUsed, CStringW());
  blue(r.dateBeforeOpening, id::kMsgDateBeforeOpening, LongDate(r.date));
  blue(r.dateAfterClosing, id::kMsgDateAfterClosing, LongDate(r.date));
  // CellItem also runs when the column is 0 and accepts a missing table, so no test is needed
  // around the call.
  red(r.notNumberColumn != 0, id::kMsgNewValueNotValid,
      CellItem(GetTransactions(), r.notNumberColumn, r.notNumberText));
  return line;
}

bool ContBase::NeedsRecheckAfterAccountChange(const Riga& row, int column) {
  using namespace acc::account;
  // The row is read as it stands after the change, so an empty cell means that it was just
  // cleared. A code needs a recheck whatever it became, because postings are found by it; a group
  // needs one only when it disappears.
  switch (column) {
    case kAccount:
      return true;
    case kGroup:
      return row.GetFieldView(column).empty();
    case kCurrency:
      // Cleared, or changed on an account that has movements: those were
      // posted (and summed in currency) for the old currency.
      return row.GetFieldView(column).empty() || !row.GetFieldView(kDebit).empty() ||
             !row.GetFieldView(kCredit).empty();
    default:
      return false;
  }
}

// --- Postings ---

bool ContBase::PostAmount(PostingRequest request) {
  // With negate off, the amount's own sign picks the side: a positive amount is a debit and a
  // negative one a credit.
  return PostSignedAmount(request.amount, false, request.tableId, request.row, request.add,
                          request.kind);
}

bool ContBase::PostSignedAmount(const CStringWBase& amount, bool negate, int tableId, int row,
                                bool add, int kind) {
  const std::u16string_view text = amount.View();
  // Nothing to post counts as success, so that callers joining several postings with && go on to
  // the next one.
  if (text.empty() || kind == kPostNone) return true;
  // The amount as posted: its sign (reversed when negate, as
  // CStringW::ToggleSign does) and the text without leading minus signs.
  const size_t minus = std::min(text.find_first_not_of(u'-'), text.size());
  // One leading minus or more marks a credit. For a text of minus signs alone the search finds
  // nothing, and the min above turns that into the length of the text, which the next test
  // recognises.
  bool credit = minus > 0;
  if (negate) {
    if (minus == text.size()) return true;  // reversed, nothing is left
    credit = minus == 0;
  }
  BDTabDati* table = GetAccountTable(tableId);
  if (table == nullptr) return false;
  ScratchText scratch;
  CStringW& positive = *scratch;
  positive.AssignChars(text.data() + minus, static_cast<uint32_t>(text.size() - minus));
  // Taking a posting out reverses the arithmetic but not the side. Removing a credit of 50
  // subtracts 50 from the credit column and adds 50 to the balance; it does not post a debit of
  // 50, which would inflate both turnover columns.
  const int addOperation = add ? ContCampo::kDecimalAdd : ContCampo::kDecimalSubtract;
  const int takeOut = add ? ContCampo::kDecimalSubtract : ContCampo::kDecimalAdd;
  const DecimalFormat format = GetFileAmountFormat();
  auto post = [&](int column, int operation) {
    return PostCell(table, row, column, positive, operation, format.decimals, format.rounding);
  };
  using namespace acc::account;
  switch (kind) {
    case kPostMovement:
      // The balance is debit less credit. An amount of -50 posts as 50: the credit rises by 50 and
      // the balance falls by 50. Should the first cell be refused, the && keeps the balance from
      // being changed alone.
      return credit ? post(kCredit, addOperation) && post(kBalance, takeOut)
                    : post(kDebit, addOperation) && post(kBalance, addOperation);
    case kPostBeforePeriod:
      // The period's beginning is a single net column, so a credit is subtracted from it and no
      // turnover column changes.
      return post(kPeriodBegin, credit ? takeOut : addOperation);
    case kPostWithinPeriod:
      // Only the period's turnover on the side of the amount changes. The balance is left to
      // kPostMovement, so an amount that belongs in both has to be posted once with each kind.
      return post(credit ? kPeriodCredit : kPeriodDebit, addOperation);
    default:
      return true;
  }
}

namespace {

// One pointer for each thread: while it is set, the postings of that thread go into its record
// instead of the tables or the shared batch, and other threads are not affected. The message
// record below works the same way for row messages.
thread_local PostingRecord* t_postingRecord = nullptr;
thread_local RowMessageRecord* t_messageRecord = nullptr;

}  // namespace

// Applies to the calling thread only, and the record is not owned. The caller has to set null
// again on the same thread before the record goes away, or later postings would be written to a
// dead object.
void ContBase::SetThreadPostingRecord(PostingRecord* record) { t_postingRecord = record; }

void ContBase::SetThreadMessageRecord(RowMessageRecord* record) { t_messageRecord = record; }

void ContBase::ShareRow(Riga& copy, const Riga& row) {
  // Without this test a row shared with itself would lose its texts, as the releases below come
  // before the assignment.
  if (&copy == &row) return;
  // A text on the shared empty block takes the other's block by sharing it
  // (the row's rarely used parts are always taken by sharing).
  copy.enteredTexts.Release();
  copy.values.Release();
  copy.Assign(row);
}

void ContBase::TakeDerivedRow(Riga& stored, Riga& derived) {
  // Needed for the same reason as in ShareRow: the releases at the end would empty the stored row
  // itself. After the call the derived row holds what is left of the old one and must not be read
  // as the new row.
  if (&stored == &derived) return;
  stored.TradeContents(derived);
  // The stored row's former texts are let go here.
  derived.values.Release();
  derived.enteredTexts.Release();
}

void ContBase::ReportRowMessage(QulDataUnit* unit, const CStringW& item, unsigned id, int row,
                                int column) {
  // The record takes the same arguments as the message manager, so messages raised on a worker
  // thread can be held back and sent later in the order of the rows.
  if (t_messageRecord != nullptr) {
    t_messageRecord->Add(unit, item, id, row, column);
  } else {
    GetMsgMgr()->AddMsgId(unit, item, id, row, column);
  }
}

void ContBase::ReportRowMessagesOnce(BDTabDati* table, int rowIndex, int column,
                                     const std::function<void()>& report) {
  const Riga* row = table != nullptr ? table->GetRows().GetAt(rowIndex) : nullptr;
  // A replay that takes the messages down itself keeps them.
  if (column <= 0 || row == nullptr || t_messageRecord != nullptr) {
    // A change of the whole row, a row that does not exist and a replay with its own record all
    // report everything, and what was said for the row earlier is neither consulted nor updated.
    report();
    return;
  }
  // The table's id fills the upper 32 bits and the row's id the lower: table 2 and row id 7 give
  // 0x0000000200000007. The row's id is used, not its position. The casts to unsigned keep a
  // negative id from spilling its sign into the upper half.
  const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(table->GetId())) << 32) |
                       static_cast<uint32_t>(row->rowId);
  RowMessageRecord record;
  // The messages of report() are caught here instead of being shown. Setting null afterwards
  // restores the former state, because the test above let through only a thread without a record.
  t_messageRecord = &record;
  report();
  t_messageRecord = nullptr;
  std::vector<std::u16string>& said = m_saidForRow[key];
  // Typed cell by cell: the row is marked and each error listed once in
  // the messages window, never in the modal box (every row error typed
  // comes through here).
  record.SendNotSaid(said, true);
  // Rows with nothing left to remember give up their entry, so the map does not grow with every
  // row ever typed. The reference said is dead after the erase.
  if (said.empty()) m_saidForRow.erase(key);
}

// The flag is up only during this update. RunGroupTotals looks at it to tell totals that follow a
// typed cell from those of a full recalculation, so it must be down again before anything else
// runs.
void ContBase::UpdateTypedTotals() {
  m_typedTotals = true;
  UpdatePendingTotals(true);
  m_typedTotals = false;
}

void ContBase::RunGroupTotals(BDTabDati* table, StruTotaliGruppi& totals) {
  if (!m_typedTotals || table == nullptr) {
    totals.RecalculateTable(table);
    // A calculation outside typing lets every message through and forgets what was said, so the
    // next typed cell lists a loop that is still there once more.
    if (table != nullptr) m_saidForTotals.erase(table->GetId());
    return;
  }
  RowMessageRecord record;
  // The totals object belongs to the caller and outlives this local record, so the pointer has to
  // be taken back as soon as the calculation ends.
  totals.messageRecord = &record;
  totals.RecalculateTable(table);
  totals.messageRecord = nullptr;
  // After a typed cell the totals' messages (a loop of groups) are listed
  // once while they stay, never in the modal box at each further cell.
  std::vector<std::u16string>& said = m_saidForTotals[table->GetId()];
  record.SendNotSaid(said, true);
  if (said.empty()) m_saidForTotals.erase(table->GetId());
}

void ContBase::AddRecordedPostings(const PostingRecord& record) {
  // Without an open batch the recorded amounts go nowhere, so a caller that collects postings in a
  // thread's record needs the batch open before handing it over.
  if (m_postingBatch != nullptr) m_postingBatch->AddRecorded(record);
}

// The form for the whole table; the other one takes a first row and a count.
bool ContBase::ReplayRows(BDTabDati* table, bool popStops,
                          const std::function<void(int32_t row, size_t slot)>& derive,
                          const std::function<void(int32_t row, size_t slot)>& apply,
                          int32_t& stoppedAt, bool pooled) {
  return ReplayRows(table, 0, table->GetRowCount(), popStops, derive, apply, stoppedAt, pooled);
}

// Works through count rows from first on in two steps: derive reads a row into its slot, possibly
// on another thread and ahead of its turn, and apply then stores the results in ascending order on
// behalf of the guard and the progress bar. derive may write to its slot only. stoppedAt stays -1
// unless the replay breaks off, and then names the row where it did.
bool ContBase::ReplayRows(BDTabDati* table, int32_t first, int32_t count, bool popStops,
                          const std::function<void(int32_t row, size_t slot)>& derive,
                          const std::function<void(int32_t row, size_t slot)>& apply,
                          int32_t& stoppedAt, bool pooled) {
  stoppedAt = -1;
  StackNotifyChange* guard = GetStackNotifyChange();
  StatusProgress* progress = GetStatusProgress();
  const int32_t rows = count;
  // The key indexes are made fresh before any thread reads; from then on
  // they are only read. Applying a row writes only that row (and the
  // batch, the messages, the guard), which the reading of the rows ahead
  // never looks at.
  RebuildKeyIndexes(false);
  if (m_exchangeRates != nullptr) m_exchangeRates->RebuildKeyIndexes(false);
  // Slots are used in turn, counted from the first row of the range and not from the table's
  // start. With 8 slots the rows at offsets 3 and 11 share slot 3, so the result of the former has
  // to be applied before the latter is derived.
  const size_t slots = RowWorkers::SlotsFor(rows);
  // Rows made anew in the threads' pools replace rows that are let go as
  // the replay passes them: their chunks are written again instead of
  // fresh pages.
  std::optional<ChunkReuseScope> reuse;
  // Declared before the workers, so that it is destroyed after them: the threads have ended by the
  // time chunks stop being reused.
  if (pooled) reuse.emplace();
  RowWorkers workers(RowWorkers::ThreadsFor(recheckThreads, rows));
  return workers.Stream(
      rows, [&](int32_t i) { derive(first + i, static_cast<size_t>(i) % slots); },
      [&](int32_t from, int32_t to) {
        for (int32_t i = from; i < to; ++i) {
          const int32_t row = first + i;
          progress->Step();
          bool stop = false;
          // A refused push means that the row is not applied at all. The totals are then
          // incomplete, which is why a full recalculation is asked for before stopping.
          if (!guard->Push(table, row, -1, false)) {
            m_baseData.DeveRicalcolareTutto = true;
            stop = true;
          } else {
            apply(row, static_cast<size_t>(i) % slots);
            // Pop has to run for each successful push, whatever popStops says; the flag only
            // decides whether its refusal ends the replay. It is therefore called first in the
            // condition, and by then the row has already been applied.
            stop = !guard->Pop() && popStops;
          }
          if (stop) {
            // The rows read ahead are left.
            stoppedAt = row;
            return false;
          }
        }
        return true;
      },
      pooled);
}

namespace {

// The amount an addition or subtraction posts: formatted to the decimals
// and rounding of the sum first, so that a later subtraction of the same
// amount takes out exactly what the addition put in (an amount with more
// decimals than the sum, as imported or hand-made files hold, would be
// rounded together with a different sum each time) and a recheck adds up
// the same operands. An amount that is not a number is left out of every
// sum (the row reading reports it); the other postings stay.
bool PlainOperand(const CStringWBase& amount, int decimals) {
  // The parsed units are not used; what counts is whether the amount can be read at this number of
  // decimals. An empty amount is plain, so it is passed on without formatting.
  __int128 units = 0;
  return amount.IsEmpty() || ParseAmountUnits(amount.View(), decimals, units);
}

// False for an amount that is not a number.
bool FormatOperand(const CStringWBase& amount, int decimals, int rounding, CStringW& formatted) {
  const Decimal value = amount.ToDecimal();
  if (value.IsSpecial()) return false;
  // A zero keeps a text: posting it still formats the sum, as before.
  formatted.SetDecimal(value, decimals, rounding, true);
  return true;
}

}  // namespace

// Gives an amount the value it would have as a posting, so that figures calculated outside the
// tables agree with the sums posted there. Text that is not a number counts as zero, matching the
// postings, which leave it out.
Decimal ContBase::ValueInFormat(const CStringWBase& amount, const DecimalFormat& format) {
  if (PlainOperand(amount, format.decimals)) return amount.ToDecimal();
  ScratchText formatted;
  if (!FormatOperand(amount, format.decimals, format.rounding, *formatted)) return Decimal();
  return formatted->ToDecimal();
}

// Sends an amount to one of three places: the record of this thread, the open batch, or the table
// itself. True from the first two means that the posting was accepted, not that the cell already
// shows the new sum.
bool ContBase::PostCell(BDTabDati* table, int32_t row, int column, const CStringWBase& amount,
                        int operation, int decimals, int rounding) {
  if (table == nullptr) return false;
  auto post = [&](const CStringWBase& operand) {
    // Asked before the batch, because a thread with a record must not write to the batch that all
    // threads share.
    if (t_postingRecord != nullptr) {
      // A row the table does not have takes nothing: the table would refuse it.
      if (row < 0 || row >= table->GetRowCount()) return false;
      t_postingRecord->AddToCell(*table, row, column, operand, operation, decimals, rounding);
      return true;
    }
    // The batch takes additions and subtractions on existing rows only. Other operations, and rows
    // out of range, go on to the table, whose own result is then returned.
    if (m_postingBatch != nullptr && row >= 0 && row < table->GetRowCount() &&
        (operation == ContCampo::kDecimalAdd || operation == ContCampo::kDecimalSubtract)) {
      m_postingBatch->AddToCell(*table, row, column, operand, operation, decimals, rounding);
      return true;
    }
    return table->SetCellDecimal(row, column, operand, operation, decimals, rounding);
  };
  // Only the operand of a sum is brought to the sum's decimals first. For other operations the
  // amount is passed on as it was given.
  if ((operation == ContCampo::kDecimalAdd || operation == ContCampo::kDecimalSubtract) &&
      !PlainOperand(amount, decimals)) {
    ScratchText formatted;
    // An amount that is not a number is skipped with success. PostSignedAmount joins its cells
    // with &&, and false here would look like a refused cell.
    if (!FormatOperand(amount, decimals, rounding, *formatted)) return true;
    return post(*formatted);
  }
  return post(amount);
}

// The counterpart of PostCell for a total kept in a text instead of a table cell, with the same
// order of destinations and the same treatment of amounts. Only when there is neither a record nor
// a batch may the caller count on sum being up to date on return.
void ContBase::PostToText(CStringW& sum, const CStringWBase& amount, bool add,
                          const DecimalFormat& format) {
  auto post = [&](const CStringWBase& operand) {
    if (t_postingRecord != nullptr) {
      t_postingRecord->AddToText(sum, operand, add, format.decimals, format.rounding);
    } else if (m_postingBatch != nullptr) {
      m_postingBatch->AddToText(sum, operand, add, format.decimals, format.rounding);
    } else {
      PostingBatch::AddToTextNow(sum, operand, add, format.decimals, format.rounding);
    }
  };
  if (!PlainOperand(amount, format.decimals)) {
    ScratchText formatted;
    if (FormatOperand(amount, format.decimals, format.rounding, *formatted)) post(*formatted);
    return;
  }
  post(amount);
}

// A positive amount goes to the debit side. A negative one is posted as a positive credit, so the
// turnover columns are not reduced by it.
bool ContBase::PostDebit(const CStringWBase& amount, int tableId, int row, bool add, int kind) {
  return PostSignedAmount(amount, false, tableId, row, add, kind);
}

// Reverses the sign first: 80 raises the credit by 80, while -80 raises the debit by 80 and does
// not lower the credit.
bool ContBase::PostCredit(const CStringWBase& amount, int tableId, int row, bool add, int kind) {
  return PostSignedAmount(amount, true, tableId, row, add, kind);
}

// --- Computed values ---

bool ContBase::WriteComputedTransactionValues(Riga& row, const TipoMovBase& record) const {
  // The values are collected first and written to the row in one go, by the same method that
  // callers with other writes for the row can use.
  RowCellWrites writes;
  AddComputedTransactionValues(writes, record);
  return writes.Apply(row);
}

void ContBase::AddComputedTransactionValues(RowCellWrites& writes,
                                            const TipoMovBase& record) const {
  using namespace acc::trans;
  const DatiBaseConta& data = GetBaseData();
  ScratchText amountText;
  ScratchText currencyText;
  CStringW& amount = *amountText;
  CStringW& currency = *currencyText;
  // The getter fills both texts, but only the amount in basic currency has a column here. In a
  // book without VAT the column is not written at all.
  if (data.ConIva) {
    record.GetVatAccountAmounts(amount, currency);
    writes.Add(kVatPostedAmount, amount);
  }
  const int amountField[3] = {kCc1Amount, kCc2Amount, kCc3Amount};
  const int currencyField[3] = {kCc1AmountCurrency, kCc2AmountCurrency, kCc3AmountCurrency};
  for (int i = 0; i < 3; ++i) {
    // An ignored row gets empty cells even where its cost centres would post. Leaving the cells
    // alone would keep the amounts calculated before the row came to be ignored.
    if (!record.cc[i].posts || record.ignored) {
      // Nothing posted there: both cells empty, as the getters give them.
      writes.AddView(amountField[i], {});
      if (data.ConMultiDivisa) writes.AddView(currencyField[i], {});
      continue;
    }
    if (i == 0) record.GetCc1Amounts(amount, currency);
    if (i == 1) record.GetCc2Amounts(amount, currency);
    if (i == 2) record.GetCc3Amounts(amount, currency);
    writes.Add(amountField[i], amount);
    if (data.ConMultiDivisa) writes.Add(currencyField[i], currency);
  }
}

void ContBase::ClearComputedFields(int tableId, int rowIndex, int column) {
  // Works only on whole rows of the memorized texts table, column -1. A change of a single cell,
  // or a row of another table, leaves the row untouched.
  if (tableId != acc::table::kMemorizedTexts || column != -1 || GetFile() == nullptr) return;
  BDTabDati* table = GetFile()->GetTable(tableId);
  if (table == nullptr) return;
  Riga row;
  // The row is changed as a copy and put back below only when a field was really removed, so a row
  // without calculated fields causes no write.
  if (!table->GetRows().GetRow(rowIndex, row)) return;
  const ColonnaList& columns = table->GetColumns();
  bool changed = false;
  for (const Colonna& definition : columns.GetColumns()) {
    const int id = definition.GetColumnId();
    // Both conditions must hold: a column id from 1000 to 1999 and the system protection. A column
    // in that range that the user may edit keeps its contents.
    if (id < 1000 || id > 1999 || !definition.IsSystemProtected()) continue;
    if (row.HasAnyField(id)) {
      row.RemoveField(id);
      changed = true;
    }
  }
  if (changed) table->GetRows().SetRow(rowIndex, row);
}

std::u16string_view ContBase::AccountDescription(int accountRow, int tableId) const {
  // Read straight from the account's row (no text between).
  const BDTabDati* table = GetAccountTable(tableId);
  // An unknown account is not an error here; it has an empty description. The view returned
  // otherwise points into the account's row and is good only as long as that row is not changed.
  if (table == nullptr || accountRow < 0 || accountRow >= table->GetRowCount()) return {};
  return table->GetRows().GetAt(accountRow)->GetFieldView(acc::account::kDescription);
}

bool ContBase::CopyAccountDescription(int accountRow, int tableId, Riga& row, int field) const {
  const std::u16string_view description = AccountDescription(accountRow, tableId);
  // False covers both an invalid field and a description that is already there, so true means that
  // the row really changed and callers can use it to decide whether to store the row.
  if (!ContCampo::IsValidFieldKey(field) || row.GetFieldView(field) == description) return false;
  return row.values.SetFieldUnits(field, description.data(),
                                  static_cast<uint32_t>(description.size())) == ContCampo::kSetOk;
}

void ContBase::AddAccountDescription(RowCellWrites& writes, int accountRow, int tableId,
                                     int field) const {
  // An account that was not found gives an empty text, so the field is emptied and does not keep
  // the description of the account named before.
  writes.AddView(field, AccountDescription(accountRow, tableId));
}

bool ContBase::HasBudget(const Riga& row) { return row.GetField(acc::account::kBudget).HasText(); }

bool ContBase::HasPrior(const Riga& row) { return row.GetField(acc::account::kPrior).HasText(); }

// Both row numbers are shown as given, so the caller has to pass them counted from 1. The text of
// each language needs the marks @1 and @2 where the first and last row belong.
CStringW ContBase::FormatDifferenceMessage(int firstRow, int lastRow) {
  CStringW text = GetResString(id::kMsgPossibleDifference);
  CStringW first;
  CStringW last;
  first.SetInt(firstRow, true);
  last.SetInt(lastRow, true);
  text.ReplaceAll(CStringW(u"@1"), first);
  text.ReplaceAll(CStringW(u"@2"), last);
  return text;
}

// Adds up the balances of the rows that do not balance by themselves and reports each run of rows
// whose sum is still open when another entry begins. How a row's balance, date and postings are
// read is left to the function passed in. Returns true when at least one difference was reported.
bool ContBase::SearchTransactionDifference(
    const std::function<DifferenceRow(int32_t, const Riga&)>& read, unsigned progressText) {
  BDTabDati* table = GetTransactions();
  QulCartella* file = GetFile();
  if (table == nullptr || file == nullptr) return false;
  MsgMgr* messages = GetMsgMgr();
  messages->Clear(false);
  messages->showDialog = true;
  const DecimalFormat format = GetFileAmountFormat();
  const int32_t count = table->GetRowCount();
  ProgressPass progress(count, progressText);
  Decimal sum;
  int32_t groupStart = -1;
  int32_t firstReported = -1;
  auto reportGroup = [&](int32_t lastRow) {
    CStringW item;
    item.SetDecimal(sum, format, true);
    // The start is counted from 0 and the text from 1, hence the + 1. The last row needs none,
    // because the callers pass the index of the row after the group: a group from index 4 closed
    // by the row at index 7 is named as rows 5 to 7.
    messages->AddMessage(TipoMessaggio(table, groupStart, 0, item,
                                       FormatDifferenceMessage(groupStart + 1, lastRow),
                                       id::kMsgPossibleDifference));
    // Only the first group is remembered, since the cursor is put on it at the end. Resetting the
    // sum and the start below lets the search go on for further differences.
    if (firstReported < 0) firstReported = groupStart;
    sum = Decimal();
    groupStart = -1;
  };
  CStringW previousDoc;
  CStringW previousDate;
  for (int32_t i = 0; i < count; ++i) {
    progress.Step();
    const Riga& row = *table->GetRows().GetAt(i);
    const DifferenceRow state = read(i, row);
    const CStringW doc = row.GetField(acc::trans::kDoc);
    // A row with the previous row's document number but another date still belongs to that
    // document and does not close an open group. It has to be worked out before the previous
    // values are replaced below.
    const bool continuesDocument =
        doc.HasText() && doc == previousDoc && !(state.date == previousDate);
    previousDoc = doc;
    previousDate = state.date;
    const Decimal balance = Decimal::FromText(state.balance);
    if (!balance.IsZero()) {
      if (groupStart < 0) groupStart = i;
      sum += balance;
      // The rows cancel each other out, as with 100 followed by -100, so the group is dropped
      // without a message. The next row out of balance starts a new one.
      if (sum.IsZero()) {
        sum = Decimal();
        groupStart = -1;
      }
    } else if (!sum.IsZero() && state.postsOnAccounts && !continuesDocument) {
      // The row reached here balances by itself and posts on accounts, so the open group ended
      // before it. Rows that post nothing, such as plain text rows, do not close a group.
      reportGroup(i);
    }
  }
  // A group still open after the last row has no following entry to close it. Passing the row
  // count makes the message end at the last row.
  if (groupStart >= 0 && !sum.IsZero()) reportGroup(count);
  if (firstReported >= 0) {
    GetAccountingCommandHost()->ShowTableRow(*this, acc::table::kTransactions, firstReported);
  } else {
    messages->AddMsgIdUnit(table, id::kMsgDifferenceNotFound);
  }
  file->RefreshComputedData();
  return firstReported >= 0;
}

// --- Merged rows ---

ContBase::RowsReadOnce::RowsReadOnce(ContBase& kind) : m_kind(kind) { ++m_kind.m_rowsReadOnce; }

ContBase::RowsReadOnce::~RowsReadOnce() {
  // Scopes can be nested, and only the outermost one drops the counts. While a scope lives the
  // counts are not renewed, so the transactions must not be changed within it.
  if (--m_kind.m_rowsReadOnce > 0) return;
  m_kind.m_rowsPostingTo.reset();
  m_kind.ForgetRowsReadOnce();
}

// Counts rows, not postings: a row that names the code as both its debit and its credit account
// counts once. Inside a RowsReadOnce scope the answer comes from a map made at the first question,
// elsewhere from a pass over all rows for this one code. Both ways must recognise the same names.
int32_t ContBase::CountRowsPostingTo(const CStringW& code) {
  BDTabDati* transactions = GetTransactions();
  if (transactions == nullptr || code.IsEmpty()) return 0;
  static constexpr int kCostCentres[3] = {acc::trans::kCc1, acc::trans::kCc2, acc::trans::kCc3};
  // Goes with the array above by index: each cost centre column is stripped with its own prefix,
  // so the two have to be kept in the same order.
  static constexpr char16_t kPrefixes[3] = {u'.', u',', u';'};
  const RigaList& rows = transactions->GetRows();
  if (m_rowsReadOnce > 0) {
    // Every code each row names, counted once a row, in one pass.
    if (m_rowsPostingTo == nullptr) {
      auto counts = std::make_unique<std::unordered_map<std::u16string, int32_t>>();
      // Holds views, not texts. They point into money and centres of the current row, which is why
      // both live through the whole pass of the row and the list is cleared at the start of the
      // next.
      std::vector<std::u16string_view> names;
      for (int32_t i = 0; i < rows.GetCount(); ++i) {
        const Riga& row = *rows.GetAt(i);
        MoneyRow money;
        names.clear();
        if (ReadMoneyRow(i, row, money)) {
          for (const CStringW& named : money.named) names.push_back(named.View());
          for (const auto& posting : money.postings) names.push_back(posting.first.View());
        }
        CStringW centres[3];
        for (int n = 0; n < 3; ++n) {
          centres[n] = row.GetField(kCostCentres[n]);
          if (centres[n].IsEmpty()) continue;
          StripNumberSign(centres[n], kPrefixes[n]);
          names.push_back(centres[n].View());
        }
        // unique removes only neighbours that are equal, so the names have to be sorted first.
        // Without this step a row naming a code twice would be counted twice.
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        for (const std::u16string_view name : names) {
          if (!name.empty()) ++(*counts)[std::u16string(name)];
        }
      }
      m_rowsPostingTo = std::move(counts);
    }
    const auto found = m_rowsPostingTo->find(std::u16string(code.View()));
    return found != m_rowsPostingTo->end() ? found->second : 0;
  }
  int32_t count = 0;
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    const Riga& row = *rows.GetAt(i);
    MoneyRow money;
    bool names = false;
    if (ReadMoneyRow(i, row, money)) {
      for (const CStringW& named : money.named) names = names || named == code;
      for (const auto& posting : money.postings) names = names || posting.first == code;
    }
    // Ends at the first match, since one naming is enough for the row to count.
    for (int n = 0; n < 3 && !names; ++n) {
      CStringW centre = row.GetField(kCostCentres[n]);
      if (centre.IsEmpty()) continue;
      StripNumberSign(centre, kPrefixes[n]);
      names = centre == code;
    }
    if (names) ++count;
  }
  return count;
}

namespace {

CStringW CountText(int32_t count) {
  CStringW text;
  text.SetInt(count, true);
  return text;
}

// What the other book's rows would lose in this one, which keeps its own
// settings: a VAT code in a book without VAT (the merge empties the VAT
// columns, and the VAT goes into the accounts of the row), an amount in a
// foreign currency in a book without foreign currencies (the currency
// columns are emptied), an account whose currency is another here (its
// rows would be read in this book's currency of the account, or post
// nothing). Each is named, in this book's messages (the other file is
// closed after); true when nothing is lost.
bool MergedRowsBookAlike(ContBase& mine, ContBase& theirs) {
  BDTabDati* rows = theirs.GetTransactions();
  // Without transactions there is nothing that could be lost, so the settings and currencies are
  // not compared.
  if (rows == nullptr || rows->GetRowCount() == 0) return true;
  const DatiBaseConta& ours = mine.GetBaseData();
  const DatiBaseConta& their = theirs.GetBaseData();
  MsgMgr* messages = GetMsgMgr();
  bool alike = true;
  const RigaList& lines = rows->GetRows();
  if (!ours.ConIva && their.ConIva) {
    int32_t withVat = 0;
    for (int32_t i = 0; i < lines.GetCount(); ++i) {
      // The rows are only counted, and one message gives their number; a message for each row of a
      // large book would bury the others. The foreign currency rows below are treated likewise.
      if (!lines.GetAt(i)->GetFieldView(acc::trans::kVatCode).empty()) ++withVat;
    }
    if (withVat > 0) {
      messages->AddMsgText(mine.GetTransactions(), CStringW(), MoneyText(id::kMsgMergeVatRows, {CountText(withVat)}),
                           -1, 0);
      alike = false;
    }
  }
  // The currency columns of a double-entry book.
  constexpr int kExchangeCurrency = 1370;
  // A file that names no basic currency is taken to use this book's, so its amounts in that
  // currency do not count as foreign.
  const CStringW& theirBasic = their.DivisaBase.HasText() ? their.DivisaBase : ours.DivisaBase;
  if (!ours.ConMultiDivisa && their.ConMultiDivisa) {
    int32_t foreign = 0;
    for (int32_t i = 0; i < lines.GetCount(); ++i) {
      const std::u16string_view currency = lines.GetAt(i)->GetFieldView(kExchangeCurrency);
      if (!currency.empty() && currency != theirBasic.View()) ++foreign;
    }
    if (foreign > 0) {
      messages->AddMsgText(mine.GetTransactions(), CStringW(),
                           MoneyText(id::kMsgMergeForeignRows, {CountText(foreign)}), -1, 0);
      alike = false;
    }
  }
  BDTabDati* ownAccounts = mine.GetAccounts();
  BDTabDati* otherAccounts = theirs.GetAccounts();
  if (ours.ConMultiDivisa && their.ConMultiDivisa && ownAccounts != nullptr && otherAccounts != nullptr) {
    // An account of both books keeps this book's row: the other's rows and
    // opening must be in the same currency (an empty one is the basic).
    auto currencyOf = [](const Riga& row, const CStringW& basic) {
      CStringW currency = row.GetField(acc::account::kCurrency);
      return currency.IsEmpty() ? basic : currency;
    };
    for (const auto& row : otherAccounts->GetRows()) {
      const CStringW code = row->GetField(acc::account::kAccount);
      int32_t found = -1;
      // Only accounts found in both books are compared. One that exists only in the other file
      // brings its own row, and its currency with it.
      if (code.IsEmpty() || !mine.FindAccountInAccounts(code, found)) continue;
      const CStringW theirCurrency = currencyOf(*row, theirBasic);
      const CStringW ownCurrency = currencyOf(*ownAccounts->GetRows().GetAt(found), ours.DivisaBase);
      if (theirCurrency == ownCurrency) continue;
      const int32_t used = theirs.CountRowsPostingTo(code);
      const bool opening = !row->GetFieldView(acc::account::kOpeningCurrency).empty() ||
                           !row->GetFieldView(acc::account::kOpening).empty();
      // A different currency does no harm on an account that has neither rows nor an opening in
      // the other file. With 3 rows, or just an opening, it stops the merge.
      if (used == 0 && !opening) continue;
      messages->AddMsgText(ownAccounts, CStringW(),
                           MoneyText(id::kMsgMergeAccountCurrency, {code, theirCurrency, ownCurrency, CountText(used)}),
                           found, acc::account::kCurrency);
      // The loop goes on, so all the accounts in conflict are named at once and not one at each
      // attempt.
      alike = false;
    }
  }
  return alike;
}

}  // namespace

// Decides whether the other file may be merged and names what prevents it. The merge source is
// cleared first and set only when every check has passed, because RefuseMergedRows takes it as the
// sign that a merge is under way. A file that is not an accounting one, or this very book, passes
// without becoming the source.
bool ContBase::CanMergeFrom(QulCartella* other) {
  m_mergeSource = nullptr;
  auto* theirs = other != nullptr ? dynamic_cast<ContBase*>(other->GetAction()) : nullptr;
  if (theirs == nullptr || theirs == this) return true;
  MsgMgr* messages = GetMsgMgr();
  const CStringW& mine = GetBaseData().DivisaBase;
  const CStringW& their = theirs->GetBaseData().DivisaBase;
  // Two basic currencies are compared only when both are filled in. The check comes first because
  // all amounts below would otherwise be compared across currencies.
  if (mine.HasText() && their.HasText() && !(mine == their)) {
    messages->AddMsgIdItem(nullptr, their, id::kMsgMergeOtherBasicCurrency);
    return false;
  }
  if (!MergedRowsBookAlike(*this, *theirs)) return false;
  // Every opening of the other file comes in (an account this book has
  // adds it to its own): openings that do not balance there would leave
  // this book's openings out of balance by their difference.
  if (IsDoubleEntry() && theirs->IsDoubleEntry() && GetAccounts() != nullptr) {
    const Decimal openings = MoneyInvariant::Check(*theirs).OpeningDifference();
    if (!openings.IsZero()) {
      messages->AddMsgText(GetAccounts(), CStringW(),
                           MoneyText(id::kMsgMergeOpeningDifference, {FormatAmount(openings)}), -1, 0);
      return false;
    }
  }
  // A VAT code, a rate or an account of the other file that this book
  // lacks passes the check of a row an import adds (KeepsPostingsOfNewRow):
  // one this book's transactions or openings name (their rows in error
  // until then) would make them post by the row it brings, at the recheck
  // after the merge.
  bool keeps = true;
  // Lets the questions about rows naming a code share one reading of the transactions for the rest
  // of this method, instead of reading them all again for each new row.
  const RowsReadOnce once(*this);
  for (const int tableId :
       {acc::table::kVatCodes, acc::table::kExchangeRates, acc::table::kAccounts, acc::table::kCategories}) {
    BDTabDati* own = GetFile() != nullptr ? GetFile()->GetTable(tableId) : nullptr;
    const BDTabDati* their = other->GetTable(tableId);
    if (own == nullptr || their == nullptr) continue;
    const int codeColumn = tableId == acc::table::kVatCodes        ? acc::vatcode::kVatCode
                           : tableId == acc::table::kExchangeRates ? acc::rate::kCurrency
                                                                   : acc::account::kAccount;
    // The position a missing row would get when appended. With 40 rows here the first missing one
    // is checked as row 40 and the next as 41; rows whose code is already present take no number.
    int32_t next = own->GetRowCount();
    for (const auto& row : their->GetRows()) {
      const CStringW code = row->GetField(codeColumn);
      int32_t found = -1;
      if (code.IsEmpty() || own->GetRows().FindRowByField(codeColumn, code, found)) continue;
      // The refusal is noted but the loop goes on, so each row that would change postings gets its
      // check.
      if (!KeepsPostingsOfNewRow(tableId, next++, *row)) keeps = false;
    }
  }
  if (!keeps) return false;
  BDTabDati* ownCodes = GetVatCodes();
  const BDTabDati* otherCodes = theirs->GetVatCodes();
  // When either book has no VAT codes table there is nothing that could contradict, and the file
  // is accepted as it is.
  if (ownCodes == nullptr || otherCodes == nullptr) {
    m_mergeSource = other;
    return true;
  }
  bool same = true;
  using namespace acc::vatcode;
  for (const auto& row : otherCodes->GetRows()) {
    const CStringW code = row->GetField(kVatCode);
    int32_t found = -1;
    if (code.IsEmpty() || !ownCodes->FindRowByKey(kVatCode, code, found)) continue;
    const Riga& present = *ownCodes->GetRows().GetAt(found);
    // Rates are compared as numbers, so 7.7 and 7.70 are the same rate. The other columns are
    // compared as texts.
    bool equal = Decimal::FromText(row->GetField(kVatRate)) == Decimal::FromText(present.GetField(kVatRate));
    for (int column : {kVatAccount, kIsDue, kAmountType}) {
      equal = equal && row->GetField(column) == present.GetField(column);
    }
    if (equal) continue;
    // The message is put on this book's row, which the user can still open after the other file is
    // closed.
    Report(ownCodes, found, id::kMsgMergeVatCodeDiffers, code);
    same = false;
  }
  if (same) m_mergeSource = other;
  return same;
}

int32_t ContBase::RefuseMergedRows(BDTabDati* table, RigaList& rows) {
  // Only File > Merge file: a copy or conversion of this book into a new
  // file brings its rows as they are.
  if (m_mergeSource == nullptr || table == nullptr || table->GetId() != acc::table::kTransactions) return 0;
  // The check itself is installed from elsewhere. When none is installed, no row is refused and
  // the result is 0.
  MergedTransactionsRefusal* refuse = Installed<MergedTransactionsRefusal>::GetInstalled();
  return refuse != nullptr ? refuse(*this, *table, rows) : 0;
}

std::shared_ptr<void> ContBase::MergeRoadEnd() {
  MergedRowsEnd* end = Installed<MergedRowsEnd>::GetInstalled();
  // The result is null when nothing is installed, so a caller may hold it without testing it but
  // must not assume there is an object.
  return end != nullptr ? end(*this) : nullptr;
}

// Returns 0 when the opening may be carried, otherwise the id of the message that says why not. An
// installed check replaces the simple one below entirely; the two are not combined.
unsigned RefuseCarriedOpeningOf(ContBase& kind, bool newYear, const CStringW& code, const CStringW& currency) {
  if (CarriedOpeningRefusal* refuse = Installed<CarriedOpeningRefusal>::GetInstalled()) {
    return refuse(kind, newYear, code, currency);
  }
  int row = -1;
  if (!kind.FindAccountInAccounts(code, row)) return id::kCardAccountNotFound;
  // Comes after the search, because the row number is valid only for an account that was found.
  // Without foreign currencies the currency passed in is ignored.
  if (kind.GetBaseData().ConMultiDivisa &&
      !(kind.GetAccounts()->GetRows().GetAt(row)->GetField(acc::account::kCurrency) == currency)) {
    return id::kMsgAccountCurrencyDiffers;
  }
  return 0;
}

std::shared_ptr<void> CarriedOpeningsRoadEnd(ContBase& kind, bool newYear) {
  CarriedOpeningsEnd* end = Installed<CarriedOpeningsEnd>::GetInstalled();
  return end != nullptr ? end(kind, newYear) : nullptr;
}

// Returns true when the row is to be added and false when this book already has what it brings. It
// may change either side on the way: the incoming row loses its lock, and an existing account
// takes over an opening.
bool ContBase::AcceptMergedRow(BDTabDati* table, Riga& row) {
  if (table == nullptr) return true;
  switch (table->GetId()) {
    case acc::table::kTransactions:
      // A lock belongs to the book in which it was set. The row comes in unlocked, and the lock
      // fields go with the protection, so the two never disagree.
      if (row.protection == Riga::kLocked) {
        row.protection = Riga::kNotProtected;
        ClearLockFields(row);
      }
      return true;
    case acc::table::kAccounts:
    case acc::table::kCategories: {
      int32_t found = -1;
      const CStringW account = row.GetField(acc::account::kAccount);
      if (account.HasText() && table->FindRowByKey(acc::account::kAccount, account, found)) {
        // This book keeps its row of the account; the other file's opening
        // is added to its own (CanMergeFrom made sure it is in the same
        // currency), so that no opening of the other file is dropped.
        Riga& present = *table->GetRows().GetAt(found);
        for (int column : {acc::account::kOpening, acc::account::kOpeningCurrency}) {
          const std::u16string_view theirs = row.GetFieldView(column);
          if (theirs.empty()) continue;
          // An opening of 100 here and 50 there gives 150 in the row already present. An empty
          // opening is skipped above, so a cell without an amount is not turned into a formatted
          // zero.
          const Decimal sum = Decimal::FromText(present.GetField(column)) + Decimal::FromText(row.GetField(column));
          present.SetField(column, column == acc::account::kOpening ? FormatAmount(sum) : FormatCurrencyAmount(sum));
        }
        return false;
      }
      const CStringW group = row.GetField(acc::account::kGroup);
      // A row without a known account is judged by its group: a group this book already has is
      // left out, and a row with neither is always added.
      return !(group.HasText() && table->FindRowByKey(acc::account::kGroup, group, found));
    }
    case acc::table::kVatCodes: {
      using namespace acc::vatcode;
      const CStringW code = row.GetField(kVatCode);
      int32_t found = -1;
      // Rows without a code, such as titles and groups, and codes new to this book are added
      // without further comparison.
      if (code.IsEmpty() || !table->FindRowByKey(kVatCode, code, found)) return true;
      const Riga& present = *table->GetRows().GetAt(found);
      bool same = true;
      for (int column : {kVatRate, kVatAccount, kIsDue}) {
        same = same && row.GetField(column) == present.GetField(column);
      }
      if (same) return false;
      Report(table, found, id::kMsgMergeVatCodeDiffers, code);
      return true;
    }
    default:
      return true;
  }
}

// --- The hidden computed columns of Transactions ---

void ContBase::AddComputedTransactionColumns(ColonnaList& columns) {
  using namespace acc::trans;
  using S = ColumnSpec;
  constexpr int kText = TipoDato::kText;
  constexpr int kAmount = TipoDato::kAmount;
  // Each of these columns is hidden and protected by the system, because its contents are
  // calculated and would be overwritten at the next recheck.
  constexpr uint32_t kFlags = S::kHidden | S::kSysProtected;
  // The condition under which a column exists. It is evaluated at each call against the book at
  // hand, since the list of entries below is built once and shared by all books.
  enum When { kAlways, kVat, kMulti, kDouble, kDoubleMulti, kCash };
  struct Entry {
    ColumnSpec spec;
    When when;
    bool currencyDecimals;
  };
  static const Entry entries[] = {
      {{5364, kProbableIndexGroup, kText, 220, S::kFactoryAlignment, kFlags}, kAlways, false},
      {{5366, kVatPostedAmount, kAmount, 220, S::kFactoryAlignment, kFlags}, kVat, false},
      {{5328, kVatContraAccount, kText, 220, S::kFactoryAlignment, kFlags}, kVat, false},
      {{5368, kCc1Amount, kAmount, 220, S::kFactoryAlignment, kFlags}, kAlways, false},
      {{5370, kCc2Amount, kAmount, 220, S::kFactoryAlignment, kFlags}, kAlways, false},
      {{5372, kCc3Amount, kAmount, 220, S::kFactoryAlignment, kFlags}, kAlways, false},
      {{5369, kCc1AmountCurrency, kAmount, 220, S::kFactoryAlignment, kFlags}, kMulti, true},
      {{5371, kCc2AmountCurrency, kAmount, 220, S::kFactoryAlignment, kFlags}, kMulti, true},
      {{5373, kCc3AmountCurrency, kAmount, 220, S::kFactoryAlignment, kFlags}, kMulti, true},
      {{9180, kAccountDebitAmount, kAmount, 220, S::kFactoryAlignment, kFlags}, kDouble, false},
      {{9182, kAccountCreditAmount, kAmount, 220, S::kFactoryAlignment, kFlags}, kDouble, false},
      {{9181, kAccountDebitAmountCurrency, kAmount, 220, S::kFactoryAlignment, kFlags},
       kDoubleMulti, false},
      {{9183, kAccountCreditAmountCurrency, kAmount, 220, S::kFactoryAlignment, kFlags},
       kDoubleMulti, false},
      {{7045, kAccountDebitAmount, kAmount, 220, S::kFactoryAlignment, kFlags}, kCash, false},
      {{7046, kAccountDebitAmountCurrency, kAmount, 220, S::kFactoryAlignment, kFlags}, kCash, false},
  };
  const DatiBaseConta& data = GetBaseData();
  const DecimalFormat fileFormat = GetFileAmountFormat();
  for (const Entry& entry : entries) {
    bool wanted = true;
    switch (entry.when) {
      // Nothing to do: wanted starts as true, so these columns are added to every book.
      case kAlways: break;
      case kVat: wanted = data.ConIva; break;
      case kMulti: wanted = data.ConMultiDivisa; break;
      case kDouble: wanted = IsDoubleEntry(); break;
      case kDoubleMulti: wanted = IsDoubleEntry() && data.ConMultiDivisa; break;
      // The cash entries use the same column ids as two of the double-entry ones, so IsContCassa
      // and IsDoubleEntry must not both hold for a book, or a column would be added twice.
      case kCash: wanted = IsContCassa(); break;
    }
    if (!wanted) continue;
    // Only the entries marked for it take the format of foreign currency amounts; the others,
    // including the text columns, are made with the file's own amount format.
    columns.AddColumn(MakeColumn(GetLanguage(), entry.spec,
                                 entry.currencyDecimals ? data.FormatoImportiDivisa : fileFormat));
  }
}

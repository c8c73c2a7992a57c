// ContBase: the code splitter and the segment check of codes.

#include <optional>
#include <set>
#include <string>

#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "accounting/DatiIvaMovimento.h"
#include "accounting/MoneyInvariant.h"
#include "accounting/TipoCampoConParti.h"
#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/QulCartella.h"
#include "foundation/Decimal.h"
#include "foundation/ResString.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

TipoCampoConParti ContBase::MakeSegmentSplitter() const {
  return TipoCampoConParti(GetBaseData().usaSegnoMenoComeSeparatoreSegmenti ? u'-' : u':');
}

bool ContBase::CheckCodeSegments(const CStringWBase& code, std::vector<CStringW>& missing) const {
  missing.clear();
  const TipoCampoConParti splitter = MakeSegmentSplitter();
  const int32_t count = splitter.CountParts(code);
  for (int32_t i = 1; i < count; ++i) {
    const CStringW part = splitter.GetPart(code, i);
    if (part.IsEmpty()) continue;
    const CStringW segment = SegmentCodeFromPart(part, i);
    int table = 0;
    int row = -1;
    if (!FindAccount(segment, table, row)) missing.push_back(segment);
  }
  return !missing.empty();
}

std::vector<ContBase::CodeStillUsed> ContBase::FindCodesStillUsed(int tableId, int32_t first, int32_t last,
                                                                 BDTabDati*& table) {
  BDTabDati* transactions = GetTransactions();
  table = nullptr;
  int codeColumn = 0;
  const bool vatCodes = tableId == acc::table::kVatCodes;
  const bool rates = tableId == acc::table::kExchangeRates;
  if (tableId == acc::table::kAccounts || tableId == acc::table::kCategories) {
    table = GetAccountTable(tableId);
    codeColumn = acc::account::kAccount;
  } else if (vatCodes) {
    table = GetVatCodes();
    codeColumn = acc::vatcode::kVatCode;
  } else if (rates) {
    table = GetExchangeRates();
    codeColumn = acc::rate::kCurrency;
  }
  std::vector<CodeStillUsed> stillUsed;
  if (table == nullptr) return stillUsed;
  const RigaList& rows = table->GetRows();
  // The codes the rows take away: those of the rows that no other row has.
  std::set<std::u16string> gone;
  for (int32_t i = std::max(first, 0); i <= last && i < rows.GetCount(); ++i) {
    const std::u16string_view code = rows.GetAt(i)->GetFieldView(codeColumn);
    if (!code.empty()) gone.emplace(code);
  }
  for (int32_t i = 0; i < rows.GetCount() && !gone.empty(); ++i) {
    if (i >= first && i <= last) continue;
    gone.erase(std::u16string(rows.GetAt(i)->GetFieldView(codeColumn)));
  }
  if (gone.empty()) return stillUsed;
  // A currency an account's opening is written in: without its rate the
  // opening converts to nothing, and the next recheck empties it.
  BDTabDati* accounts = rates ? GetAccounts() : nullptr;
  for (int32_t i = 0; accounts != nullptr && i < accounts->GetRowCount(); ++i) {
    const Riga& account = *accounts->GetRows().GetAt(i);
    const std::u16string currency(account.GetFieldView(acc::account::kCurrency));
    if (gone.count(currency) == 0 || account.GetFieldView(acc::account::kOpeningCurrency).empty()) continue;
    stillUsed.push_back({CStringW(currency.c_str()), account.GetField(acc::account::kAccount)});
  }
  if (transactions == nullptr || transactions->GetRowCount() == 0) return stillUsed;
  // What the transactions name: the accounts as the kind reads them
  // (ReadMoneyRow), the VAT codes as written ...
  std::set<std::u16string> used;
  const RigaList& lines = transactions->GetRows();
  for (int32_t i = 0; i < lines.GetCount() && !rates; ++i) {
    const Riga& line = *lines.GetAt(i);
    if (vatCodes) {
      const std::u16string code(line.GetFieldView(acc::trans::kVatCode));
      if (gone.count(code) != 0) used.insert(code);
      continue;
    }
    MoneyRow money;
    if (!ReadMoneyRow(i, line, money)) break;
    for (const CStringW& code : money.named) {
      const std::u16string named(code.View());
      if (gone.count(named) != 0) used.insert(named);
    }
  }
  // ... and as the check of double entry reads them from the cells (a VAT
  // code with its sign turned, "-V10"; the VAT account a row posts to; the
  // currency a row names): every code the rows would name that the book
  // would lack once the rows are gone, where it lacked none before. The
  // window's Data > Delete rows and the command deletelines both come here,
  // and the end of the step reads the book the same way.
  if (ChecksMoneyInvariant()) {
    std::multiset<std::u16string> before;
    const MoneyInvariant now = MoneyInvariant::Check(*this);
    for (const MoneyInvariant::Finding& finding : now.Findings()) {
      if (finding.kind == MoneyInvariant::Kind::kCodeMissing) before.emplace(finding.text.View());
    }
    const MoneyInvariant after = MoneyInvariant::CheckWithoutRows(*this, table, first, last);
    for (const MoneyInvariant::Finding& finding : after.Findings()) {
      if (finding.kind != MoneyInvariant::Kind::kCodeMissing) continue;
      const auto found = before.find(std::u16string(finding.text.View()));
      if (found != before.end()) {
        before.erase(found);
        continue;
      }
      used.emplace(finding.code.View());
    }
  }
  for (const std::u16string& code : used) stillUsed.push_back({CStringW(code.c_str()), CStringW()});
  return stillUsed;
}

void ContBase::OnRowsReordered(int tableId) {
  if (tableId == acc::table::kTransactions) m_baseData.DeveRicalcolareTotali = true;
}

bool ContBase::AwaitsRecheck() const { return m_baseData.DeveRicalcolareTutto; }

bool ContBase::CanDeleteRows(int tableId, int32_t first, int32_t last) {
  BDTabDati* table = nullptr;
  const std::vector<CodeStillUsed> used = FindCodesStillUsed(tableId, first, last, table);
  for (const CodeStillUsed& code : used) {
    if (code.openingAccount.IsEmpty()) {
      GetMsgMgr()->AddMsgIdItem(table, code.code, StringIds::kMsgCodeStillUsed);
    } else {
      GetMsgMgr()->AddMsgText(table, code.code, MoneyText(StringIds::kMsgCurrencyInOpening, {code.openingAccount}),
                              -1, 0);
    }
  }
  return used.empty();
}

namespace {

// The columns of a VAT code that decide what the rows of the code post:
// whether the VAT is due, its rate (of the amount or of the gross), its
// account, what the row's amount is, the rounding.
bool DecidesVatPostings(int column) {
  using namespace acc::vatcode;
  return column == kIsDue || column == kVatRate || column == kVatAccount || column == kAmountType ||
         column == kVatRateOnGross || column == kRoundMin;
}

// The column as its header shows it.
CStringW ColumnName(const BDTabDati& table, int column) {
  const Colonna* definition = table.GetColumns().FindColumn(column);
  if (definition == nullptr) return CStringW();
  return definition->GetHeader1().HasText() ? definition->GetHeader1() : definition->GetName();
}

}  // namespace

bool ContBase::KeepsPostingsOfCell(int tableId, int32_t rowIndex, int column, const CStringWBase& value) {
  QulCartella* file = GetFile();
  BDTabDati* table = file != nullptr ? file->GetTable(tableId) : nullptr;
  const Riga* row = table != nullptr ? table->GetRows().GetAt(rowIndex) : nullptr;
  m_codeTyped = {};
  if (row == nullptr) return true;
  // A VAT code, a currency or an account typed onto one the table lacks:
  // the row then decides how the rows that name it post, as a row an import
  // adds would.
  const bool accountTable = tableId == acc::table::kAccounts || tableId == acc::table::kCategories;
  const int codeColumn = tableId == acc::table::kVatCodes        ? acc::vatcode::kVatCode
                         : tableId == acc::table::kExchangeRates ? acc::rate::kCurrency
                         : accountTable                          ? acc::account::kAccount
                                                                 : 0;
  if (codeColumn != 0 && m_renamingCode == 0 && column == codeColumn && value.HasText() &&
      row->GetFieldView(column) != value.View()) {
    const RigaList& rows = table->GetRows();
    bool held = false;
    for (int32_t i = 0; i < rows.GetCount() && !held; ++i) {
      held = i != rowIndex && rows.GetAt(i)->GetFieldView(codeColumn) == value.View();
    }
    if (!held) {
      Riga renamed(*row);
      renamed.SetField(codeColumn, CStringW(value));
      if (!KeepsPostingsOfNewRow(tableId, rowIndex, renamed)) return false;
      // An account the rows name is booked once the code is written, as an
      // import books the account it adds.
      if (accountTable) m_codeTyped = {tableId, rowIndex};
      return true;
    }
  }
  return KeepsPostingsOfRowCell(tableId, *row, false, rowIndex, column, value);
}

bool ContBase::KeepsPostingsOfNewRow(int tableId, int32_t rowIndex, const Riga& added) {
  QulCartella* file = GetFile();
  BDTabDati* table = file != nullptr ? file->GetTable(tableId) : nullptr;
  if (table == nullptr) return true;
  // Every cell of the row is new, an empty one too. The rows and openings
  // the rule counts are those of the code, and what they would move is the
  // whole row's: the first cell of a column the rule looks at decides (and
  // names) the row, a cell the row brings before an empty one.
  auto decides = [tableId](int column) {
    if (tableId == acc::table::kVatCodes) return DecidesVatPostings(column);
    if (tableId == acc::table::kExchangeRates) return column == acc::rate::kRateOpening;
    return column == acc::account::kGroup;
  };
  for (const bool brought : {true, false}) {
    for (const Colonna& definition : table->GetColumns().GetColumns()) {
      const int column = definition.GetColumnId();
      const CStringW value = added.GetField(column);
      if (!decides(column) || value.HasText() != brought) continue;
      if (!KeepsPostingsOfRowCell(tableId, added, true, rowIndex, column, value)) return false;
      // An account keeps, besides, the currency its rows are written in.
      return tableId != acc::table::kAccounts || KeepsCurrencyOfNewAccount(rowIndex, added);
    }
  }
  return tableId != acc::table::kAccounts || KeepsCurrencyOfNewAccount(rowIndex, added);
}

bool ContBase::KeepsCurrencyOfNewAccount(int32_t, const Riga&) { return true; }

bool ContBase::BookAccountsNamedByRows(int tableId, const std::vector<int32_t>& rows) {
  if (tableId != acc::table::kAccounts && tableId != acc::table::kCategories) return false;
  QulCartella* file = GetFile();
  BDTabDati* table = file != nullptr ? file->GetTable(tableId) : nullptr;
  if (table == nullptr) return false;
  bool named = false;
  // One code alone (typed) is compared in its pass, with nothing to gather.
  std::optional<RowsReadOnce> once;
  if (rows.size() > 1) once.emplace(*this);
  for (const int32_t row : rows) {
    const Riga* stored = table->GetRows().GetAt(row);
    const CStringW code = stored != nullptr ? stored->GetField(acc::account::kAccount) : CStringW();
    if (code.HasText() && CountRowsPostingTo(code) > 0) {
      named = true;
      break;
    }
  }
  // The recheck changes what the rows post: nothing read before answers it.
  once.reset();
  if (named) RecheckAll();
  return named;
}

void ContBase::AfterRowsInserted(int tableId, int32_t first, int32_t count) {
  std::vector<int32_t> rows;
  for (int32_t i = 0; i < count; ++i) rows.push_back(first + i);
  BookAccountsNamedByRows(tableId, rows);
}

void ContBase::BookTypedAccountCode(int tableId, int32_t row, int column) {
  const CodeTyped typed = m_codeTyped;
  if (typed.table != tableId || typed.row != row || column != acc::account::kAccount) return;
  m_codeTyped = {};
  BookAccountsNamedByRows(tableId, {row});
}

bool ContBase::CanInsertRows(int tableId, const RigaList& rows, int32_t position) {
  if (tableId != acc::table::kVatCodes && tableId != acc::table::kExchangeRates &&
      tableId != acc::table::kAccounts && tableId != acc::table::kCategories) {
    return true;
  }
  bool keeps = true;
  std::optional<RowsReadOnce> once;
  if (rows.GetCount() > 1) once.emplace(*this);
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    if (!KeepsPostingsOfNewRow(tableId, position + i, *rows.GetAt(i))) keeps = false;
  }
  return keeps;
}

bool ContBase::KeepsPostingsOfRowCell(int tableId, const Riga& stored, bool added, int32_t rowIndex, int column,
                                      const CStringWBase& value) {
  const bool vatColumn = tableId == acc::table::kVatCodes && DecidesVatPostings(column);
  const bool openingRate =
      tableId == acc::table::kExchangeRates && column == acc::rate::kRateOpening && m_ownRateWrites == 0;
  // A group code typed on the row of an account makes it a group, whose
  // balance is its members': the money its rows post would leave it.
  const bool accountTable = tableId == acc::table::kAccounts || tableId == acc::table::kCategories;
  const bool groupOfAccount = accountTable && column == acc::account::kGroup && value.HasText();
  if (!vatColumn && !openingRate && !groupOfAccount) return true;
  QulCartella* file = GetFile();
  BDTabDati* table = file != nullptr ? file->GetTable(tableId) : nullptr;
  const Riga* row = &stored;
  if (table == nullptr || (!added && row->GetFieldView(column) == value.View())) return true;
  // A figure typed in another form ("20" for "20.00") posts the same.
  const CStringW before = row->GetField(column);
  if (!added && column != acc::vatcode::kVatAccount && before.HasText() && value.HasText() &&
      Decimal::FromText(before) == Decimal::FromText(CStringW(value))) {
    return true;
  }
  const DecimalFormat& format = GetBaseData().FormatoImportiDivisa;
  int32_t count = 0;
  Decimal moved;
  CStringW text;
  if (groupOfAccount) {
    const CStringW code = row->GetField(acc::account::kAccount);
    count = code.HasText() ? CountRowsPostingTo(code) : 0;
    if (count == 0) return true;
    CStringW rows_;
    rows_.SetInt(count, true);
    text = MoneyText(StringIds::kMsgGroupOnBookedAccount, {code, CStringW(value), rows_});
  } else if (vatColumn) {
    // The rows of the code (its sign turned too, "-V10") and the VAT they
    // post now.
    const CStringW code = row->GetField(acc::vatcode::kVatCode);
    BDTabDati* transactions = GetTransactions();
    if (code.IsEmpty() || transactions == nullptr) return true;
    const RigaList& rows = transactions->GetRows();
    for (int32_t i = 0; i < rows.GetCount(); ++i) {
      std::u16string_view named = rows.GetAt(i)->GetFieldView(acc::trans::kVatCode);
      if (!named.empty() && named.front() == u'-') named.remove_prefix(1);
      if (named != code.View()) continue;
      ++count;
      const Riga& line = *rows.GetAt(i);
      if (!added || !IsDoubleEntry()) {
        moved += ValueInFormat(line.GetField(acc::trans::kVatAmount), format);
        continue;
      }
      // The rows of a code the table lacked post no VAT yet: the VAT the
      // added row would make them post, split as the double entry splits
      // a row's amount.
      MoneyRow money;
      if (!ReadMoneyRow(i, line, money)) continue;
      DatiIvaMovimento split(this);
      split.keepAmountSign = true;
      split.codeInstead = row;
      if (split.Compute(line, money.amount)) moved += ValueInFormat(split.vatAmount, format);
    }
    if (count == 0) return true;
    CStringW rows_;
    rows_.SetInt(count, true);
    CStringW amount;
    amount.SetDecimal(moved, format, true);
    text = MoneyText(StringIds::kMsgVatCodeInUse, {ColumnName(*table, column), code, rows_, amount});
  } else {
    // The accounts kept in the currency with an opening in it: each is
    // converted at the opening rate.
    const CStringW currency = row->GetField(acc::rate::kCurrency);
    BDTabDati* accounts = GetAccounts();
    if (currency.IsEmpty() || accounts == nullptr) return true;
    const RigaList& rows = accounts->GetRows();
    for (int32_t i = 0; i < rows.GetCount(); ++i) {
      const Riga& account = *rows.GetAt(i);
      if (account.GetFieldView(acc::account::kCurrency) != currency.View()) continue;
      const Decimal opening = ValueInFormat(account.GetField(acc::account::kOpeningCurrency), format);
      if (opening.IsZero()) continue;
      ++count;
      moved += opening;
    }
    if (count == 0) return true;
    CStringW accounts_;
    accounts_.SetInt(count, true);
    CStringW amount;
    amount.SetDecimal(moved, format, true);
    text = MoneyText(StringIds::kMsgOpeningRateInUse, {currency, accounts_, amount});
  }
  GetMsgMgr()->AddMsgText(table, CStringW(), text, rowIndex, column);
  return false;
}

bool ContBase::CanChangeCell(int tableId, int32_t row, int column, const CStringWBase& value) {
  if (!KeepsPostingsOfCell(tableId, row, column, value)) return false;
  const bool accountTable = tableId == acc::table::kAccounts || tableId == acc::table::kCategories;
  const bool codeColumn = (accountTable && column == acc::account::kAccount) ||
                          (tableId == acc::table::kVatCodes && column == acc::vatcode::kVatCode) ||
                          (tableId == acc::table::kExchangeRates && column == acc::rate::kCurrency);
  if (!codeColumn) return true;
  QulCartella* file = GetFile();
  const BDTabDati* shown = file != nullptr ? file->GetTable(tableId) : nullptr;
  const Riga* stored = shown != nullptr ? shown->GetRows().GetAt(row) : nullptr;
  if (stored == nullptr) return true;
  const std::u16string_view before = stored->GetFieldView(column);
  if (before.empty() || before == value.View()) return true;
  BDTabDati* table = nullptr;
  const std::vector<CodeStillUsed> used = FindCodesStillUsed(tableId, row, row, table);
  for (const CodeStillUsed& code : used) {
    const CStringW text = code.openingAccount.IsEmpty()
                              ? GetResString(StringIds::kMsgCodeNotChanged)
                              : MoneyText(StringIds::kMsgCurrencyInOpeningNotChanged, {code.openingAccount});
    GetMsgMgr()->AddMsgText(table, code.code, text, row, column);
  }
  // Refused, the code typed is not written, nor booked.
  if (!used.empty()) m_codeTyped = {};
  return used.empty();
}

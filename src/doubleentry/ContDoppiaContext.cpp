// The F6 actions of a double-entry transaction: the debit and credit
// accounts exchanged and, in files with foreign currencies, the currency
// columns recomputed from the cell being edited. Each action reads the
// stored row, changes a copy and replaces the row: one undo step, with the
// row hooks taking the old postings out and putting the new ones in.

#include <optional>
#include <string_view>

#include "accounting/AccountingIds.h"
#include "accounting/DatiIvaMovimento.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "doubleentry/TipoMovDoppia.h"
#include "document/BDTabDati.h"
#include "document/ContextActionInfo.h"
#include "document/QulCartella.h"
#include "foundation/Decimal.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "shell/ContextActionRequest.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

namespace {

using namespace dbl::trans;
namespace id = StringIds;

constexpr int kDateValue = 1018;
constexpr int kRateDecimals = 12;

// A typed number read with the user's separators, rounded, without its
// sign; zero gives an empty text. Nothing when the text is no number as
// written (a thousands mark that groups no three digits, letters).
std::optional<CStringW> Normalised(const CStringW& typed, int decimals, int rounding) {
  CStringW text(typed);
  if (!text.RemoveThousands()) return std::nullopt;
  // Text that held something but is empty once the thousands marks are gone counts as no number.
  // Blank input passes and ends as the empty text of a zero.
  if (text.IsEmpty() && typed.View().find_first_not_of(u' ') != std::u16string_view::npos) return std::nullopt;
  Decimal value = Decimal::FromText(text);
  CStringW result;
  result.SetDecimal(value, decimals, rounding);
  // The sign goes after rounding, so "-12.50" at two decimals comes back as 12.50.
  result.MakePositive();
  return result;
}

}  // namespace

// Chooses the hint by column alone, except for the VAT code, where the stored row decides, and the
// currency columns, which need a file with foreign currencies. A column without a hint leaves info
// as constructed, so no action is offered there.
ContextActionInfo ContDoppia::GetContextActionInfo(int table, int row, int column) {
  ContextActionInfo info;
  BDTabDati* transactions = GetTransactions();
  if (table != acc::table::kTransactions || transactions == nullptr) return info;
  const bool currencies = GetBaseData().ConMultiDivisa;
  unsigned hint = 0;
  switch (column) {
    case kDate:
    case kDateValue:
      hint = id::kHintNextDay;
      break;
    case kDateDocument:
      hint = id::kHintDocumentDate;
      break;
    case kDoc:
      hint = id::kHintDocumentNumber;
      break;
    case acc::trans::kDescription:
      hint = id::kHintSimilarRow;
      break;
    case kVatCode: {
      Riga current;
      transactions->GetRows().GetRow(row, current);
      DatiIvaMovimento vat(this);
      vat.LoadVatCode(current);
      // Type 1 offers to subtract the VAT and type 2 offers nothing; other values offer to add it.
      if (vat.amountTypeValue != 2) {
        hint = vat.amountTypeValue == 1 ? id::kHintSubtractVat : id::kHintAddVat;
      }
      break;
    }
    case kAccountDebit:
    case kAccountCredit:
      hint = id::kHintSwapAccounts;
      break;
    case kExchangeCurrency:
    case kAmountCurrency:
      if (currencies) hint = id::kHintRateAndBasicAmount;
      break;
    case kExchangeRate:
      if (currencies) hint = id::kHintBasicAmount;
      break;
    case kAmount:
      if (currencies) hint = id::kHintExchangeRate;
      break;
    default:
      break;
  }
  if (hint != 0) {
    info.kind = ContextActionInfo::kAction;
    info.hint = GetResString(hint);
  }
  return info;
}

// True means the action was carried out; false covers both a cell without an action here and an
// action that refused its input. The cell's edited text is passed on because the stored row does
// not hold it yet.
bool ContDoppia::ExecuteContextAction(ContextActionRequest& request) {
  // The base class goes first; what it handles does not reach the cases below.
  if (ContBase::ExecuteContextAction(request)) return true;
  if (request.tableId != acc::table::kTransactions || GetTransactions() == nullptr) return false;
  const int row = request.row;
  // The actions below dereference GetAt(row) without a test of their own, so a row outside the
  // table has to stop here.
  if (row < 0 || row >= GetTransactions()->GetRowCount()) return false;
  switch (request.columnId) {
    case kAccountDebit:
      // The text being edited goes in on its own side; the empty text for the other side makes the
      // swap use the stored account.
      return SwapDebitCreditAccounts(row, request.text, CStringW());
    case kAccountCredit:
      return SwapDebitCreditAccounts(row, CStringW(), request.text);
    default:
      break;
  }
  // Exchanging accounts works in any double-entry file; the four recalculations below need the
  // currency columns.
  if (!GetBaseData().ConMultiDivisa) return false;
  switch (request.columnId) {
    case kAmount:
      return ComputeRateFromAmount(row, request.text);
    case kExchangeCurrency:
      return ApplyExchangeCurrency(row, request.text);
    case kAmountCurrency:
      return RecomputeFromCurrencyAmount(row, request.text);
    case kExchangeRate:
      return ComputeAmountFromRate(row, request.text);
    default:
      return false;
  }
}

bool ContDoppia::SwapDebitCreditAccounts(int row, const CStringW& debitText,
                                         const CStringW& creditText) {
  BDTabDati* table = GetTransactions();
  Riga copy(*table->GetRows().GetAt(row));
  // Both codes are read before either field is written, otherwise the second write would copy the
  // first. With 1000 stored in debit, 2000 in credit and 1010 typed in the debit cell, the row
  // ends with debit 2000 and credit 1010.
  const CStringW debit = debitText.HasText() ? debitText : copy.GetField(kAccountDebit);
  const CStringW credit = creditText.HasText() ? creditText : copy.GetField(kAccountCredit);
  copy.SetField(kAccountDebit, credit);
  copy.SetField(kAccountCredit, debit);
  return GetFile()->ReplaceRow(table, row, copy);
}

// Takes the typed base amount as given and derives the rate from it and the row's amount in
// currency, which stays untouched. A refusal returns before ReplaceRow, so the stored row is
// unchanged.
bool ContDoppia::ComputeRateFromAmount(int row, const CStringW& text) {
  BDTabDati* table = GetTransactions();
  Riga copy(*table->GetRows().GetAt(row));
  TipoMovDoppia r;
  ReadTransactionRow(row, copy, r);
  const DecimalFormat format = GetFileAmountFormat();
  const std::optional<CStringW> typedAmount = Normalised(text, format.decimals, format.rounding);
  if (!typedAmount) return false;
  const CStringW& amount = *typedAmount;
  CStringW rate;
  // A row in the base currency has rate 1 by definition, so neither the rate table nor the
  // division is involved.
  if (r.exchangeCurrency == GetBaseData().DivisaBase) {
    rate = CStringW(u"1");
  } else if (r.currencyNotFound) {
    return false;
  } else {
    ComputeExchangeRate(r.tableMultiplier, r.amountCurrency, amount, rate);
    // A zero amount (or none in currency) gives no rate: the row keeps
    // its amounts, as a rate typed as zero does.
    if (rate.IsEmpty() || rate.ToDecimal().Sign() <= 0) {
      GetMsgMgr()->AddMsgId(table, text, id::kMsgRateNotPositive, row, kExchangeRate);
      return false;
    }
  }
  // Amount, multiplier and rate are written together, as the rate was computed for this multiplier
  // and would mean something else beside another one.
  copy.SetField(kAmount, amount);
  copy.SetField(kExchangeMultiplier, r.tableMultiplier);
  copy.SetField(kExchangeRate, rate);
  return GetFile()->ReplaceRow(table, row, copy);
}

// The reverse of ComputeRateFromAmount: the typed rate is kept and the base amount follows from it
// and the amount in currency.
bool ContDoppia::ComputeAmountFromRate(int row, const CStringW& text) {
  BDTabDati* table = GetTransactions();
  Riga copy(*table->GetRows().GetAt(row));
  TipoMovDoppia r;
  ReadTransactionRow(row, copy, r);
  // The rate keeps up to twelve decimals, far more than an amount, but uses the rounding mode of
  // the file's amounts.
  const std::optional<CStringW> typedRate = Normalised(text, kRateDecimals, GetFileAmountFormat().rounding);
  if (!typedRate) return false;
  CStringW rate = *typedRate;
  CStringW amount;
  // Tested before the empty rate, so in a base currency row whatever number was typed, zero
  // included, is replaced by 1.
  if (r.exchangeCurrency == GetBaseData().DivisaBase) {
    rate = CStringW(u"1");
    BasicFromCurrencyAmount(r.amountCurrency, amount);
  } else if (r.currencyNotFound) {
    return false;
  } else if (rate.IsEmpty()) {
    // A rate of zero converts nothing: refused as typing it is, the base
    // amount kept.
    GetMsgMgr()->AddMsgId(table, text, id::kMsgRateNotPositive, row, kExchangeRate);
    return false;
  } else {
    // A rate row built in memory lets the typed rate go through the same conversion as a row of
    // the exchange rate table, with the table's multiplier beside it.
    Riga rateRow;
    rateRow.SetField(dbl::rate::kMultiplier, r.tableMultiplier);
    rateRow.SetField(dbl::rate::kRate, rate);
    CurrencyToBasicAtRate(rateRow, r.amountCurrency, amount);
  }
  copy.SetField(kAmount, amount);
  copy.SetField(kExchangeMultiplier, r.tableMultiplier);
  copy.SetField(kExchangeRate, rate);
  return GetFile()->ReplaceRow(table, row, copy);
}

// Changes the row's currency and converts its amount in currency afresh. The rate and multiplier
// come from the rate table, so a rate entered by hand on the row is replaced.
bool ContDoppia::ApplyExchangeCurrency(int row, const CStringW& text) {
  BDTabDati* table = GetTransactions();
  Riga copy(*table->GetRows().GetAt(row));
  CStringW currency(text);
  // Upper case before the comparison, the lookup and the store, so "usd" is handled and saved as
  // "USD".
  currency.MakeUpper();
  TipoMovDoppia r;
  // Read while the copy still has its old currency; of this reading just the amount in currency is
  // used below.
  ReadTransactionRow(row, copy, r);
  CStringW rate;
  // Stays empty for the base currency, which clears a multiplier left from the previous currency.
  CStringW multiplier;
  CStringW amount;
  if (currency == GetBaseData().DivisaBase) {
    rate = CStringW(u"1");
    BasicFromCurrencyAmount(r.amountCurrency, amount);
  } else {
    Riga rateRow;
    if (!FindCurrencyRateRow(currency, rateRow)) {
      // Nothing to convert with: the user is told, the row stays.
      GetMsgMgr()->AddMsgId(table, currency, id::kMsgCurrencySymbolNotFound, row,
                            kExchangeCurrency);
      return false;
    }
    CurrencyToBasicAtRate(rateRow, r.amountCurrency, amount);
    multiplier = rateRow.GetField(dbl::rate::kMultiplier);
    rate = rateRow.GetField(dbl::rate::kRate);
  }
  copy.SetField(kExchangeCurrency, currency);
  copy.SetField(kExchangeRate, rate);
  copy.SetField(kExchangeMultiplier, multiplier);
  copy.SetField(kAmount, amount);
  return GetFile()->ReplaceRow(table, row, copy);
}

bool ContDoppia::RecomputeFromCurrencyAmount(int row, const CStringW& text) {
  BDTabDati* table = GetTransactions();
  Riga copy(*table->GetRows().GetAt(row));
  const DatiBaseConta& data = GetBaseData();
  // Rounded as amounts in currency are, not as the file's amounts.
  const std::optional<CStringW> amountCurrency =
      Normalised(text, data.FormatoImportiDivisa.decimals, data.FormatoImportiDivisa.rounding);
  if (!amountCurrency) return false;
  // Has to be in the copy before ReadTransactionRow, so that the reading is made with the typed
  // amount and not the stored one.
  copy.SetField(kAmountCurrency, *amountCurrency);
  TipoMovDoppia r;
  ReadTransactionRow(row, copy, r);
  // Cleared so that CalculateBasicAmount works them out again instead of keeping values that
  // belonged to the old amount. The reading in r was taken before this, while the fields were
  // still filled.
  for (int column : {kExchangeCurrency, kExchangeRate, kAmount, kExchangeMultiplier}) {
    copy.RemoveField(column);
  }
  CalculateBasicAmount(copy, r);
  // A currency without a rate row converts nothing: the row keeps its
  // amounts rather than losing its base amount.
  if (copy.values.GetFieldView(kAmount).empty() && !copy.values.GetFieldView(kAmountCurrency).empty()) {
    GetMsgMgr()->AddMsgId(table, TransactionCurrency(copy, r), id::kMsgCurrencySymbolNotFound, row,
                          kExchangeCurrency);
    return false;
  }
  return GetFile()->ReplaceRow(table, row, copy);
}

// Works on the caller's row in memory and leaves storing it to the caller. Unlike
// RecomputeFromCurrencyAmount it removes just the base amount, so the currency, rate and
// multiplier on the row remain as input to the calculation.
bool ContDoppia::ConvertChangedRowToBasic(int rowIndex, Riga& row) {
  TipoMovDoppia r;
  ReadTransactionRow(rowIndex, row, r);
  Riga converted(row);
  converted.RemoveField(kAmount);
  CalculateBasicAmount(converted, r);
  // An amount in currency without a base amount means the conversion failed; a row with neither
  // passes.
  if (converted.values.GetFieldView(kAmount).empty() && !converted.values.GetFieldView(kAmountCurrency).empty()) {
    GetMsgMgr()->AddMsgId(GetTransactions(), TransactionCurrency(converted, r), id::kMsgCurrencySymbolNotFound,
                          rowIndex, kExchangeCurrency);
    return false;
  }
  // Assigned after the check, so on false the caller still has its row as it was.
  row = std::move(converted);
  return true;
}

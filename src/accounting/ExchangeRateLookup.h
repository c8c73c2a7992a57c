#pragma once
// Exchange-rate lookup and conversion over rate rows: the rows of an
// ExchangeRates table (105) of an accounting file or of an exchange-rate
// history, or copies of them.
//
// A rate row relates CurrencyReference (R, 1018) and Currency (C, 1010).
// An empty or zero Multiplier (1013) counts as 1; its sign gives the
// direction: with M > 0 an amount x in R is x * Rate * M in C, with M < 0
// it is x / Rate * |M| in C. Turning a row round swaps R and C and changes
// the sign of the multiplier; with M = 1 or -1 the rates stay, otherwise
// Rate, RateOpening, RateMin and RateMax become Rate * M^2 (M > 0) or
// Rate / M^2 (M < 0) with 12 decimals (more when a small rate needs them
// to stay exact), so that the turned row converts by
// the inverse of the row's factor and an amount taken one way and back is
// the amount it started from. Currencies compare exactly (case-sensitive).
//
// Amounts and rates are decimal texts computed with Decimal (34 digits).
// Converted amounts take the format's decimals and rounding, rates 12
// decimals; a zero result is an empty text. Every function answers true on
// success and reports nothing.

#include <set>

#include "foundation/CStringW.h"
#include "foundation/Decimal.h"

class BDTabDati;
class DatiBaseConta;
class Riga;
class RigaList;

// Fields of a cross rate that no table column holds.
namespace acc::cross {
inline constexpr int kIntermediateCurrency = 1030;  // the currency the rate was built through
inline constexpr int kRateLeg1 = 1031;              // first leg against it, multiplier folded in
inline constexpr int kRateLeg2 = 1032;              // second leg, likewise
inline constexpr int kRateOpeningLeg1 = 1033;
inline constexpr int kRateOpeningLeg2 = 1034;
}  // namespace acc::cross

// Sorted set of texts (dates) in ordinal order.
struct RateTextLess {
  bool operator()(const CStringW& a, const CStringW& b) const { return a.Less(b); }
};
using RateDateSet = std::set<CStringW, RateTextLess>;

// The rule for a value of a rate row's rates (Rate, RateOpening, RateMin,
// RateMax) as it would be stored: a number of zero or below converts no
// amount the right way round, so it is refused (StringIds::kMsgRateNotPositive);
// an empty cell, text that is not a number (the column's type refuses it)
// and every other column give 0.
unsigned RefuseExchangeRateValue(int column, const CStringWBase& value);
// The same for every rate value of a row: the first refused column and its
// message id, or 0.
unsigned RefuseExchangeRateRow(const Riga& row, int* refusedColumn = nullptr);

// True when R is the currency (row unchanged) or C is (row turned round).
bool OrientExchangeRateRow(const CStringWBase& currency, Riga& row);
// The amount taken from C to R. An empty amount gives true and an empty
// output; an empty or zero Rate gives false.
bool ExchangeRateToReference(const DecimalFormat& format, const Riga& row,
                             const CStringWBase& amount, CStringWBase& output);
// The amount taken from R to C; the same answers as ExchangeRateToReference
// (false, with an empty output, when the Rate is empty or zero).
bool ExchangeRateFromReference(const DecimalFormat& format, const Riga& row, CStringWBase& output,
                               const CStringWBase& amount);
// The rate between an amount A in C and its amount B in R with the
// multiplier (12 decimals): the rate with which ExchangeRateToReference
// takes A to B (M > 0: A / B / M; M < 0: B * |M| / A). True with an empty
// output when an amount is empty; false when one is zero.
bool ExchangeRateFromAmounts(int rounding, const CStringWBase& multiplier, CStringWBase& output,
                             const CStringWBase& amountA, const CStringWBase& amountB);
// The decimals of the currency: "2" for EUR, else DecimalPoints (1022) of
// the first row whose C is the currency.
bool GetCurrencyDecimals(const RigaList& rows, const CStringWBase& currency, CStringWBase& output);
// The first row with that date, R and C (an empty date matches undated rows).
bool FindExchangeRateRowExact(const RigaList& rows, const CStringWBase& date,
                              const CStringWBase& reference, const CStringWBase& currency,
                              Riga& output);
// The first row of that date the other way round, turned round.
bool FindExchangeRateRowInverse(const RigaList& rows, const CStringWBase& date,
                                const CStringWBase& reference, const CStringWBase& currency,
                                Riga& output);
// The rate from R to C at a date: rate 1 for the same currency, else the
// exact row, else the inverse one.
bool FindExchangeRateRow(const RigaList& rows, const CStringWBase& date,
                         const CStringWBase& reference, const CStringWBase& currency,
                         Riga& output);
// Two legs through a third currency X: output 1 relates R and X (R first),
// output 2 C and X (C first). The first rate row of the date that names R
// and whose other currency is related to C gives X.
bool FindCrossRateRows(const RigaList& rows, const CStringWBase& date,
                       const CStringWBase& reference, const CStringWBase& currency, Riga& output1,
                       Riga& output2);
// The row expressed against X with its multiplier folded into Rate and
// RateOpening (12 decimals) and removed: one unit of X is Rate units of the
// other currency, so the row converts as it did with its multiplier. An
// empty or zero rate gives an empty one. False when X is neither R nor C.
bool NormaliseExchangeRateRow(int rounding, const CStringWBase& currency, Riga& row);
// A cross rate from R to C through a third currency X, with the legs in
// the fields of acc::cross. Each leg is read in its own direction, as the
// conversions read its row where it stands in the table (its rate and
// multiplier; a row between X and the currency the other way round by the
// inverse of its factor): when x in R is x * f1 in X and x in C is x * f2
// in X, x in R is x * f1 / f2 in C. The cross row's Multiplier is the
// product of the legs' multipliers as FindCrossRateRows turns them (each
// empty one counting as 1; empty when both are), and its Rate is f1 / f2
// under that multiplier; RateOpening likewise from the opening rates. The
// leg fields hold what one unit of X is in R and in C (12 decimals). A leg
// without a rate gives an empty rate, so nothing converts with it.
bool BuildCrossRateRow(const RigaList& rows, const CStringWBase& date,
                       const CStringWBase& reference, const CStringWBase& currency, Riga& output,
                       int decimals, int rounding);
// For a cross rate built through EUR: the amount from C to EUR (3
// decimals), then from EUR to R; the row's Rate becomes the effective rate.
// False, row unchanged, for any other row or when a leg has no rate.
bool ExchangeRateViaEuro(const DecimalFormat& format, Riga& row, const CStringWBase& amount,
                         CStringWBase& output);
// The rate row of a currency in an accounting file at a date: the fixed
// rate of currency 2 of a cash book, else from the table's rows (the row
// against the basic currency, direct, inverse or across; a row without a
// reference counts as one against the basic currency, also as a leg).
bool GetExchangeRateRow(const DatiBaseConta& data, const BDTabDati* table,
                        const CStringWBase& date, const CStringWBase& currency, Riga& output);
bool GetCurrentExchangeRateRow(const DatiBaseConta& data, const BDTabDati* table,
                               const CStringWBase& currency, Riga& output);
// The distinct dates of the dated rows whose C or R is the currency.
void CollectRateDates(RateDateSet& dates, const RigaList& rows, const CStringWBase& currency);
// The rate valid at a date: the newest dated series not after it.
bool GetExchangeRateRowAtDate(const DatiBaseConta& data, const BDTabDati* table,
                              const CStringWBase& date, const CStringWBase& currency,
                              Riga& output);

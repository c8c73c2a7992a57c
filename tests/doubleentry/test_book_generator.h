#pragma once
// The seeded books of the randomized double-entry tests: a chart of accounts
// in nested groups (with an account in a foreign currency and its rate in a
// multi-currency file), VAT codes, cost centres, and random transactions
// between known, unknown and missing accounts with VAT codes, cost centres
// and amounts of the file's format or of more decimals.

#include <random>
#include <string>
#include <vector>

#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "document/BDTabDati.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "test_doubleentry_support.h"

namespace dbltest {

inline Riga Transaction(const std::string& date, const std::string& debit, const std::string& credit,
                        const std::string& amount) {
  Riga row;
  row.SetField(dbl::trans::kDate, W(date));
  row.SetField(dbl::trans::kAccountDebit, W(debit));
  row.SetField(dbl::trans::kAccountCredit, W(credit));
  row.SetField(dbl::trans::kAmount, W(amount));
  return row;
}

// The chart, replacing the file's accounts and transactions, then a recheck:
//   1000, 1010 in group 10 (in 1); 2000 in 20 (in 2); 3000 (BClass 4) in 3;
//   4000 (BClass 3) in 4. In a multi-currency file 1010 is kept in EUR
//   (rate 1.05, opening rate 1.02) and the others in CHF, the base currency.
inline void BuildChart(ContDoppia& kind) {
  kind.GetBaseData().DivisaBase = W("CHF");
  using namespace dbl::account;
  RigaList& rows = kind.GetAccounts()->GetRows();
  rows.RemoveAll();
  const std::vector<std::vector<const char*>> chart = {
      {"", "1000", "1", "10", "CHF"}, {"", "1010", "1", "10", "EUR"}, {"10", "", "", "1", ""},
      {"", "2000", "2", "20", "CHF"}, {"20", "", "", "2", ""},        {"", "3000", "4", "3", "CHF"},
      {"", "4000", "3", "4", "CHF"},  {"1", "", "", "", ""},          {"2", "", "", "", ""},
      {"3", "", "", "", ""},          {"4", "", "", "", ""},
  };
  for (const auto& a : chart) {
    Riga row = MakeRow({{kGroup, a[0]}, {kAccount, a[1]}, {kBClass, a[2]}, {kGr, a[3]}});
    if (kind.GetBaseData().ConMultiDivisa && a[4][0] != '\0') row.SetField(kCurrency, W(a[4]));
    rows.AppendRow(row, true);
  }
  if (kind.GetExchangeRates() != nullptr) {
    RigaList& rates = kind.GetExchangeRates()->GetRows();
    rates.RemoveAll();
    rates.AppendRow(MakeRow({{1010, "EUR"}, {1013, "-1"}, {1014, "1.05"}, {1015, "1.02"},
                             {1022, "2"}}),
                    true);
  }
  kind.GetTransactions()->GetRows().RemoveAll();
  kind.RecheckAll();
}

// The VAT codes V8 (on 1000), D8 (on 2000, reversed) and N2 (on 1000,
// partly deductible).
inline void AddVatCodes(ContDoppia& kind) {
  RigaList& codes = kind.GetVatCodes()->GetRows();
  codes.RemoveAll();
  codes.AppendRow(MakeRow({{1011, "V8"}, {1016, "8.00"}, {1017, "1000"}}), true);
  codes.AppendRow(MakeRow({{1011, "D8"}, {1016, "8.00"}, {1017, "2000"}, {1015, "1"}}), true);
  codes.AppendRow(MakeRow({{1011, "N2"}, {1016, "2.50"}, {1017, "1000"}, {1018, "1"}}), true);
  kind.RebuildKeyIndexes(true);
}

// Cost centres 1 (.P, .Q) and 2 (,R; it takes the amount without VAT).
inline void AddCostCentres(ContDoppia& kind) {
  for (const char* centre : {".P", ".Q", ",R"}) {
    kind.GetAccounts()->GetRows().AppendRow(MakeRow({{dbl::account::kAccount, centre}}), true);
  }
  kind.GetBaseData().CC2_RegIva_usaImporto = 2;
  kind.RebuildKeyIndexes(true);
}

// Random values of one seeded sequence: transactions of the chart (some
// with an unknown or missing account, no date, a VAT code of a VAT file or
// a cost centre) and amounts.
class RandomBook {
 public:
  RandomBook(unsigned seed, bool vat) : random(seed), m_vat(vat) {}

  int Pick(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }
  std::string Amount() { return std::to_string(Pick(100000)) + "." + std::to_string(10 + Pick(90)); }
  // Mostly amounts of the file's format, some of more decimals (half a
  // cent among them) and small ones.
  std::string StoredAmount() {
    switch (Pick(6)) {
      case 0:
        return std::to_string(Pick(3)) + "." + std::to_string(Pick(10)) + "05";
      case 1:
        return std::to_string(Pick(1000)) + "." + std::to_string(100 + Pick(900));
      default:
        return Amount();
    }
  }
  Riga Row() {
    Riga row = Transaction(kDates[Pick(3)], kCodes[Pick(7)], kCodes[Pick(7)], StoredAmount());
    if (m_vat && Pick(2) == 0) row.SetField(dbl::trans::kVatCode, W(kVatCodes[Pick(5)]));
    if (Pick(2) == 0) row.SetField(dbl::trans::kCc1, W(kCentres1[Pick(5)]));
    if (Pick(3) == 0) row.SetField(dbl::trans::kCc2, W(kCentres2[Pick(2)]));
    return row;
  }

  static constexpr const char* kCodes[] = {"1000", "1010", "2000", "3000", "4000", "", "9999"};
  static constexpr const char* kDates[] = {"20250105", "20250210", ""};
  static constexpr const char* kVatCodes[] = {"", "V8", "D8", "N2", "-V8"};
  static constexpr const char* kCentres1[] = {"", "P", "Q", "-P", "X"};
  static constexpr const char* kCentres2[] = {"", "R"};

  std::mt19937 random;

 private:
  bool m_vat;
};

}  // namespace dbltest

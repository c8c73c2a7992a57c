#pragma once
// What the tests of the accounting reports share: the line a report prints
// under its lines for an account it leaves out, and the option sets every
// kind of report is made with on the shared books.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "doubleentry/DoubleEntryIds.h"
#include "foundation/CStringW.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "reportparams/ContiPerPeriodo_Parametri.h"
#include "reportparams/ProspettoParam.h"

namespace stmtest {

// The account's code, description and balance (the thousands separated)
// from the book's Accounts rows, and why.

inline std::string LeftOutAccountLine(const RigaList& book, const std::string& code, const std::string& reason) {
  for (int32_t i = 0; i < book.GetCount(); ++i) {
    const Riga& row = *book.GetAt(i);
    if (row.GetField(dbl::account::kAccount).ToStdUtf8() != code) continue;
    CStringW balance = row.GetField(dbl::account::kBalance);
    balance.InsertThousands();
    std::string line = code + " " + row.GetField(dbl::account::kDescription).ToStdUtf8();
    if (balance.HasText()) line += " " + balance.ToStdUtf8();
    return line + ": " + reason;
  }
  ADD_FAILURE() << "no account " << code;
  return {};
}

// One set of a report's options, by its name in a test's trace.
struct ReportVariant {
  const char* name;
  bool totalsOnly;
  bool zeroBalance;
  bool withoutMovements;
  bool excludeGroups;
  int subdivision;  // 0 none, or by period (quarters)
};

inline constexpr ReportVariant kReportVariants[] = {
    {"as the chart", false, false, false, false, 0},
    {"totals only", true, false, false, false, 0},
    {"with zero balances", false, true, false, false, 0},
    {"without movements", false, false, true, false, 0},
    {"groups without accounts left out", false, false, false, true, 0},
    {"totals only, groups without accounts left out", true, false, false, true, 0},
    {"by quarters", false, false, false, false, ContiPerPeriodo_Parametri::kByPeriod},
    {"by quarters, totals only", true, false, false, false, ContiPerPeriodo_Parametri::kByPeriod},
};

// A report's record grouped by Gr with the variant's options.
inline void ApplyReportVariant(ProspettoParam& record, const ReportVariant& variant) {
  record.ncdGRConti = dbl::account::kGr;
  record.opzioneSoloTotali = variant.totalsOnly;
  record.opzioneSaldoZero = variant.zeroBalance;
  record.opzioneSenzaMovimento = variant.withoutMovements;
  record.opzioneEscludiGruppiSenzaConti = variant.excludeGroups;
  if (variant.subdivision != 0) {
    record.paramContiPeriodo.subdivisionKind = variant.subdivision;
    record.paramContiPeriodo.frequency = 3;
  }
}

}  // namespace stmtest

#pragma once
// The line an accounting report prints under its lines for an account it
// leaves out, as the tests of the reports expect it: the account's code,
// description and balance (the thousands separated) from the book's
// Accounts rows, and why.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "doubleentry/DoubleEntryIds.h"
#include "foundation/CStringW.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"

namespace stmtest {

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

}  // namespace stmtest

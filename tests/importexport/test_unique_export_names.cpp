// The names a document gives its tables made unique: the sub-period, then a
// number for a repeated name, the cut to a length limit (never inside a
// surrogate pair), names compared without case, reserved names.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/BDTabDati.h"
#include "foundation/CStringW.h"
#include "importexport/UniqueExportNames.h"
#include "../common/TestText.h"

namespace {

using testtext::W;
using testtext::Utf8;

// A table whose properties hold a period from first to last ("" for none).
void SetPeriod(BDTabDati& table, const char* first, const char* last) {
  table.SetProperty(4, W(first));
  table.SetProperty(5, W(last));
}

TEST(UniqueExportNames, RepeatedNamesGetTheSubPeriodThenANumber) {
  BDTabDati quarter(nullptr, 100);
  SetPeriod(quarter, "20260401", "20260630");
  BDTabDati odd(nullptr, 101);
  SetPeriod(odd, "20260105", "20260125");
  BDTabDati none(nullptr, 102);
  UniqueExportNames names(0, false);
  std::vector<std::string> made;
  for (const BDTabDati* table : {&quarter, &quarter, &odd, &quarter, &none, &none}) {
    made.push_back(Utf8(names.Make(W("VatReport"), table)));
  }
  EXPECT_EQ(made, (std::vector<std::string>{"VatReport", "VatReport_2026Q02", "VatReport_20260105_20260125",
                                            "VatReport_2", "VatReport_3", "VatReport_4"}));
  EXPECT_TRUE(names.IsUsed(W("VatReport_2026Q02")));
  EXPECT_FALSE(names.IsUsed(W("vatreport")));
  EXPECT_EQ(Utf8(UniqueExportNames::SubPeriodPart(&none)), "");
  EXPECT_EQ(Utf8(UniqueExportNames::SubPeriodPart(nullptr)), "");
}

TEST(UniqueExportNames, CutToTheLimitWithRoomForTheAddition) {
  UniqueExportNames names(31, true);
  const CStringW longName = W("AccountCard_1010_CASH_REGISTER_MAIN_STORE");
  EXPECT_EQ(Utf8(names.Make(longName, nullptr)), "AccountCard_1010_CASH_REGISTER_");
  EXPECT_EQ(Utf8(names.Make(longName, nullptr)), "AccountCard_1010_CASH_REGISTE_2");
  // Without case: "ACCOUNTS" meets "Accounts".
  EXPECT_EQ(Utf8(names.Make(W("Accounts"), nullptr)), "Accounts");
  EXPECT_EQ(Utf8(names.Make(W("ACCOUNTS"), nullptr)), "ACCOUNTS_2");
  // A reserved name is never given.
  names.Reserve(W("Header"));
  EXPECT_EQ(Utf8(names.Make(W("header"), nullptr)), "header_2");
}

TEST(UniqueExportNames, CutNeverSplitsASurrogatePair) {
  // Thirty letters and an emoji (two units): 31 units keep only the letters.
  const CStringW text = W("abcdefghijklmnopqrstuvwxyzabcd\xF0\x9F\x98\x80z");
  EXPECT_EQ(Utf8(UniqueExportNames::Cut(text, 31)), "abcdefghijklmnopqrstuvwxyzabcd");
  EXPECT_EQ(Utf8(UniqueExportNames::Cut(text, 32)), "abcdefghijklmnopqrstuvwxyzabcd\xF0\x9F\x98\x80");
  EXPECT_EQ(Utf8(UniqueExportNames::Cut(text, 0)), Utf8(text));
}

}  // namespace

#pragma once
// The book of the VAT summary benchmark: accounts A0000..A0999 (every
// tenth with a VAT number), four VAT codes (V8 and V2 due, P8 and P0
// recoverable) and transactions dated through the year, each between two
// accounts with one of the codes, whose VAT columns the VAT split wrote as
// the row hooks write them. The summary's tests pin its table on a smaller
// book made the same way.

#include "BenchRows.h"
#include "DoubleEntryBench.h"
#include "accounting/AccountingIds.h"
#include "accounting/DatiIvaMovimento.h"

namespace VatSummaryBook {

// Fills the double-entry file with VAT (its accounts, VAT codes and
// transactions replaced) with that many transactions.
inline void Fill(ContDoppia& kind, int transactions) {
  kind.GetBaseData().DataRegistrazioneObbligatoria = false;
  RigaList& accounts = kind.GetAccounts()->GetRows();
  accounts.RemoveAll();
  for (int i = 0; i < DoubleEntryBench::kAccounts; ++i) {
    Riga row;
    row.SetField(dbl::account::kAccount, BenchRows::Format("A%04d", i));
    row.SetField(dbl::account::kDescription, BenchRows::Format("Account %d", i));
    row.SetField(dbl::account::kBClass, BenchRows::Format("%d", 1 + i % 4));
    if (i % 10 == 0) row.SetField(dbl::account::kVatNumber, BenchRows::Format("CHE-%06d", i));
    accounts.AppendRow(row, true);
  }
  RigaList& codes = kind.GetVatCodes()->GetRows();
  codes.RemoveAll();
  const char* kCodes[][3] = {{"V8", "8.1", "1"}, {"V2", "2.6", "1"}, {"P8", "8.1", ""}, {"P0", "0", ""}};
  for (const auto& code : kCodes) {
    Riga row;
    row.SetField(acc::vatcode::kVatCode, CStringW::FromAscii(code[0]));
    row.SetField(acc::vatcode::kDescription, CStringW::FromAscii(code[0]));
    row.SetField(acc::vatcode::kVatRate, CStringW::FromAscii(code[1]));
    row.SetField(acc::vatcode::kIsDue, CStringW::FromAscii(code[2]));
    row.SetField(acc::vatcode::kVatAccount, u"A0001");
    codes.AppendRow(row, true);
  }
  kind.RebuildKeyIndexes(true);
  BenchRows::Lcg random;
  RigaList& rows = kind.GetTransactions()->GetRows();
  rows.RemoveAll();
  rows.Reserve(transactions);
  DatiIvaMovimento split(&kind);
  for (int r = 0; r < transactions; ++r) {
    Riga row;
    row.SetField(dbl::trans::kDate, BenchRows::Format("2025%02d%02d", 1 + r % 12, 1 + r % 28));
    row.SetField(dbl::trans::kAccountDebit, BenchRows::Format("A%04u", random.Next() % DoubleEntryBench::kAccounts));
    row.SetField(dbl::trans::kAccountCredit, BenchRows::Format("A%04u", random.Next() % DoubleEntryBench::kAccounts));
    const CStringW amount = BenchRows::Format("%u.%02u", random.Next() % 10000, random.Next() % 100);
    row.SetField(dbl::trans::kAmount, amount);
    row.SetField(acc::trans::kVatCode, CStringW::FromAscii(kCodes[random.Next() % 4][0]));
    split.Reset(true);
    split.Apply(row, amount);
    rows.AppendRow(row, true);
  }
}

}  // namespace VatSummaryBook

#pragma once
// The small double-entry books that the command tests run their commands
// on: a new file made by the document manager, its chart of accounts and
// its transactions replaced by the rows given, rechecked and saved.

#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "../doubleentry/test_doubleentry_support.h"
#include "accounting/AccountingIds.h"
#include "doubleentry/DoubleEntryIds.h"

namespace cmdtest {

struct BookAccount {
  const char* account;
  const char* description;
  const char* bclass;
};

// A transaction row; a side given as "" is not written, as in a
// transaction written over two rows, one side each.
struct BookTransaction {
  const char* date;
  const char* description;
  const char* debit;
  const char* credit;
  const char* amount;
};

// A book of the type (double-entry without VAT unless told) with the
// accounts and transactions, saved as path and left open in books; null,
// with the failure recorded, when it could not be made or saved.
inline QulCartella* SaveCommandBook(dbltest::DoubleEntryFixture& books, const std::string& path,
                                    std::initializer_list<BookAccount> chart,
                                    std::initializer_list<BookTransaction> transactions,
                                    const TipoCartella& type = TipoCartella(100, 100, 100)) {
  QulCartella* file = books.Make(type);
  EXPECT_NE(file, nullptr);
  if (file == nullptr) return nullptr;
  ContDoppia& kind = dbltest::Kind(*file);
  RigaList& accounts = kind.GetAccounts()->GetRows();
  accounts.RemoveAll();
  for (const BookAccount& a : chart) {
    accounts.AppendRow(dbltest::MakeRow({{dbl::account::kAccount, a.account},
                                         {dbl::account::kDescription, a.description},
                                         {dbl::account::kBClass, a.bclass}}),
                       true);
  }
  RigaList& rows = kind.GetTransactions()->GetRows();
  rows.RemoveAll();
  for (const BookTransaction& t : transactions) {
    Riga row = dbltest::MakeRow({{dbl::trans::kDate, t.date}, {acc::trans::kDescription, t.description}});
    if (*t.debit != 0) row.SetField(dbl::trans::kAccountDebit, dbltest::W(t.debit));
    if (*t.credit != 0) row.SetField(dbl::trans::kAccountCredit, dbltest::W(t.credit));
    row.SetField(dbl::trans::kAmount, dbltest::W(t.amount));
    rows.AppendRow(row, true);
  }
  file->GetAction()->RecheckAll();
  const bool saved = file->SaveAs(dbltest::W(path), false, false);
  EXPECT_TRUE(saved) << path;
  return saved ? file : nullptr;
}

}  // namespace cmdtest

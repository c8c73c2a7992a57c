#pragma once
// A generated cash book or income-and-expense file for the benchmarks: a
// chart of categories in groups and a number of transactions with dates,
// descriptions, documents and amounts of up to 9,999.99, the same on every
// run. The rows are written straight into the tables (no hooks); a recheck
// (Shift+F9) computes what the hooks would have.
//
// Categories: C0000 .. in groups of ten under three levels of groups
// (G2_n, G1_n, one G0). A cash book has its one cash account (opening
// 1,000.00); an income-and-expense file has accounts A00 .. with openings,
// and each transaction names one of them.

#include <memory>

#include "BenchRows.h"
#include "accounting/AccountingIds.h"
#include "accounting/cashbook/ContCassa.h"
#include "document/BDTabDati.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/QulCartella.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "shell/MsgMgr.h"

namespace CashBookGenerator {

struct Options {
  TipoCartella type = TipoCartella(130, 100, 100);  // cash book
  int transactions = 100000;
  int categories = 500;  // a multiple of 10
  int accounts = 10;     // income-and-expense files only
};

// The parameters of the generated file (the cash-book kind installed and
// messages silenced once).
inline DatiNuovaCartella Params(const TipoCartella& type) {
  static const bool installed = [] {
    InstallCashBookKind();
    GetMsgMgr()->SetBeeper([] {});
    GetMsgMgr()->showDialog = false;
    return true;
  }();
  (void)installed;
  DatiNuovaCartella params(type);
  params.language = 9;
  params.decimals = 2;
  params.rounding = 2;
  return params;
}

inline ContCassa& Kind(QulCartella& file) { return *static_cast<ContCassa*>(file.GetAction()); }

inline std::unique_ptr<QulCartella> Make(const Options& options) {
  std::unique_ptr<QulCartella> file = CreateDocumentForType(Params(options.type), false);
  file->InitNewFile();
  ContCassa& kind = Kind(*file);
  kind.GetBaseData().DataRegistrazioneObbligatoria = false;
  using namespace acc::account;
  const bool incomeExpense = kind.GetBaseData().ContaEntrateUscite;
  RigaList& accounts = kind.GetAccounts()->GetRows();
  if (incomeExpense) {
    accounts.RemoveAll();
    for (int i = 0; i < options.accounts; ++i) {
      Riga row;
      row.SetField(kAccount, BenchRows::Format("A%02d", i));
      row.SetField(kDescription, BenchRows::Format("Account %d", i));
      row.SetField(kOpening, BenchRows::Format("%d.00", 1000 * (i + 1)));
      accounts.AppendRow(row, true);
    }
  } else {
    const int cash = kind.FindCashAccountRow();
    if (cash >= 0) accounts.GetAt(cash)->SetField(kOpening, CStringW(u"1000.00"));
  }
  RigaList& categories = kind.GetCategories()->GetRows();
  categories.RemoveAll();
  for (int i = 0; i < options.categories; ++i) {
    Riga row;
    row.SetField(kAccount, BenchRows::Format("C%04d", i));
    row.SetField(kDescription, BenchRows::Format("Category %d", i));
    row.SetField(kGr, BenchRows::Format("G2_%d", i / 10));
    categories.AppendRow(row, true);
  }
  for (int g = 0; g < options.categories / 10; ++g) {
    Riga row;
    row.SetField(kGroup, BenchRows::Format("G2_%d", g));
    row.SetField(kGr, BenchRows::Format("G1_%d", g / 10));
    categories.AppendRow(row, true);
  }
  for (int g = 0; g < (options.categories + 99) / 100; ++g) {
    Riga row;
    row.SetField(kGroup, BenchRows::Format("G1_%d", g));
    row.SetField(kGr, CStringW(u"G0"));
    categories.AppendRow(row, true);
  }
  Riga top;
  top.SetField(kGroup, CStringW(u"G0"));
  categories.AppendRow(top, true);

  BenchRows::Lcg random;
  RigaList& rows = kind.GetTransactions()->GetRows();
  rows.RemoveAll();
  for (int r = 0; r < options.transactions; ++r) {
    Riga row;
    row.SetField(acc::trans::kDate, BenchRows::Format("2025%02d%02d", 1 + r % 12, 1 + r % 28));
    row.SetField(acc::trans::kDoc, BenchRows::Format("%d", 1 + r / 3));
    row.SetField(acc::trans::kDescription, BenchRows::Format("Transaction %d", r));
    if (incomeExpense) {
      row.SetField(acc::cash::kAccount,
                   BenchRows::Format("A%02u", random.Next() % static_cast<unsigned>(options.accounts)));
    }
    row.SetField(acc::cash::kCategory,
                 BenchRows::Format("C%04u", random.Next() % static_cast<unsigned>(options.categories)));
    const CStringW amount = BenchRows::Format("%u.%02u", random.Next() % 10000, random.Next() % 100);
    row.SetField(random.Next() % 3 == 0 ? acc::cash::kIncome : acc::cash::kExpenses, amount);
    rows.AppendRow(row, true);
  }
  kind.RebuildKeyIndexes(true);
  return file;
}

}  // namespace CashBookGenerator

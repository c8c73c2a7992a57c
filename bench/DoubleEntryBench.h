#pragma once
// What the double-entry book benchmarks share: the new-file parameters of a
// double-entry file (the kind installed once, messages silenced), the
// file's kind and the generated books.

#include <memory>

#include "BenchRows.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "document/BDTabDati.h"
#include "document/FileKindFactory.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "document/DatiNuovaCartella.h"
#include "document/QulCartella.h"
#include "shell/MsgMgr.h"

namespace DoubleEntryBench {

inline DatiNuovaCartella BenchParams() {
  static const bool installed = [] {
    InstallDoubleEntryKind();
    GetMsgMgr()->SetBeeper([] {});
    GetMsgMgr()->showDialog = false;
    return true;
  }();
  (void)installed;
  DatiNuovaCartella params;
  params.kind = TipoCartella(100, 100, 100);
  params.language = 9;
  params.decimals = 2;
  params.rounding = 2;
  return params;
}

inline ContDoppia& Kind(QulCartella& file) { return *static_cast<ContDoppia*>(file.GetAction()); }

inline constexpr int kAccounts = 1000;

// Accounts A0000..A0999 in groups of five levels: 200 groups of 5 accounts,
// 40 of 5 groups, 8, 2 and one top group; transactions between two
// accounts with amounts of up to 9,999.99, written straight into the rows.
inline std::unique_ptr<QulCartella> MakeBooks(int transactions) {
  std::unique_ptr<QulCartella> file = CreateDocumentForType(BenchParams(), false);
  file->InitNewFile();
  ContDoppia& kind = Kind(*file);
  kind.GetBaseData().DataRegistrazioneObbligatoria = false;
  using namespace dbl::account;
  RigaList& accounts = kind.GetAccounts()->GetRows();
  accounts.RemoveAll();
  for (int i = 0; i < kAccounts; ++i) {
    Riga row;
    row.SetField(kAccount, BenchRows::Format("A%04d", i));
    row.SetField(kDescription, BenchRows::Format("Account %d", i));
    row.SetField(kBClass, BenchRows::Format("%d", 1 + i % 4));
    row.SetField(kGr, BenchRows::Format("G4_%d", i / 5));
    accounts.AppendRow(row, true);
  }
  const int groups[] = {200, 40, 8, 2, 1};
  for (int level = 4; level >= 0; --level) {
    for (int g = 0; g < groups[4 - level]; ++g) {
      Riga row;
      row.SetField(kGroup, BenchRows::Format("G%d_%d", level, g));
      if (level > 0) row.SetField(kGr, BenchRows::Format("G%d_%d", level - 1, g / 5));
      accounts.AppendRow(row, true);
    }
  }
  BenchRows::Lcg random;
  RigaList& rows = kind.GetTransactions()->GetRows();
  rows.RemoveAll();
  for (int r = 0; r < transactions; ++r) {
    Riga row;
    row.SetField(dbl::trans::kDate, BenchRows::Format("2025%02d%02d", 1 + r % 12, 1 + r % 28));
    row.SetField(dbl::trans::kAccountDebit, BenchRows::Format("A%04u", random.Next() % kAccounts));
    row.SetField(dbl::trans::kAccountCredit, BenchRows::Format("A%04u", random.Next() % kAccounts));
    // The cents are drawn first: the order is fixed here, not left to the
    // compiler's order of the arguments, so that every build makes one book.
    const unsigned cents = random.Next() % 100;
    const unsigned units = random.Next() % 10000;
    row.SetField(dbl::trans::kAmount, BenchRows::Format("%u.%02u", units, cents));
    rows.AppendRow(row, true);
  }
  kind.RebuildKeyIndexes(true);
  return file;
}


}  // namespace DoubleEntryBench

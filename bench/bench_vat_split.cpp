// The VAT split and the common reading of a transaction row, per row, on
// 1,000,000 generated rows of a cash book with VAT. Each benchmark also
// times a plain baseline over the same rows in the same run and reports
// both figures and their ratio (counters ns_per_row, baseline_ns_per_row,
// ratio):
// - VatSplitPerRow: DatiIvaMovimento::Compute and WriteFields into a copy
//   of the row, against reading the code and the amount, a hash lookup of
//   the rate and the bare Decimal split of an amount that includes VAT,
//   formatted with two decimals.
// - RowRecordReadPerRow: TipoMovBase's reading, completion and date checks,
//   against copying the same fields of the row into texts.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "accounting/DatiIvaMovimento.h"
#include "accounting/TipoMovBase.h"
#include "document/BDTabDati.h"
#include "document/DatiNuovaCartella.h"
#include "document/QulCartella.h"
#include "foundation/Decimal.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"

#include "BenchRows.h"

namespace {

// NsPerRow divides by this number, so a timed pass has to cover exactly this many rows.
constexpr int kRows = 1000000;
using BenchRows::Format;
using BenchRows::Lcg;
using Clock = std::chrono::steady_clock;

class BenchAccounting : public ContBase {
 public:
  BenchAccounting(QulCartella* file, const DatiNuovaCartella& params)
      : ContBase(file, params.kind, params) {
    GetBaseData().ConIva = true;
    GetBaseData().TipoConta = DatiBaseConta::kCashBook;
    GetBaseData().usaSegnoMenoComeSeparatoreSegmenti = false;
  }
};

// The file owns the kind and the tables, so the plain pointer `kind` is valid only while `file`
// lives. The rows stand apart from the file's transactions table, and `rates` serves the baseline
// alone.
struct Fixture {
  std::unique_ptr<QulCartella> file;
  ContBase* kind = nullptr;
  std::vector<Riga> rows;
  std::unordered_map<std::u16string, CStringW> rates;
};

void AddRow(BDTabDati* table, std::initializer_list<std::pair<int, CStringW>> fields) {
  Riga row;
  for (const auto& field : fields) row.SetField(field.first, field.second);
  table->GetRows().AppendRow(row, true);
}

// The fixture is built at the first call, before the caller's timed passes, and then shared by
// both benchmarks in the process. A change to its rows therefore stays for whatever runs later.
Fixture& GetFixture() {
  static Fixture fixture = [] {
    Fixture f;
    DatiNuovaCartella params(TipoCartella(130, 110, 100));
    params.decimals = 2;
    f.file = std::make_unique<QulCartella>(params);
    auto kind = std::make_unique<BenchAccounting>(f.file.get(), params);
    // The pointer is taken before the move below, which leaves the local unique_ptr empty.
    f.kind = kind.get();
    f.file->SetAction(std::move(kind));
    for (int id : {acc::table::kAccounts, acc::table::kCategories, acc::table::kTransactions,
                   acc::table::kAccountCard, acc::table::kVatReport}) {
      auto table = std::make_unique<BDTabDati>(f.file.get(), id);
      if (id == acc::table::kAccounts || id == acc::table::kCategories) {
        table->SetKeyColumn(acc::account::kAccount);
      }
      f.file->AddUnit(std::move(table));
    }
    // This table is made outside the loop because its key is the VAT code column, not the account
    // column.
    auto codes = std::make_unique<BDTabDati>(f.file.get(), acc::table::kVatCodes);
    codes->SetKeyColumn(acc::vatcode::kVatCode);
    f.file->AddUnit(std::move(codes));
    // Binding comes after the last AddUnit and before GetAccounts and GetVatCodes, which the
    // filling below relies on.
    f.kind->BindTables();

    BDTabDati* accounts = f.kind->GetAccounts();
    AddRow(accounts, {{acc::account::kAccount, u"2200"}});
    // The count matches the % 200 in the rows below, so each code C0 to C199 used there has its
    // account .C0 to .C199.
    for (int i = 0; i < 200; ++i) {
      AddRow(accounts, {{acc::account::kAccount, Format(".C%d", i)}});
    }
    // Each entry is code, rate and amount type. The types differ on purpose of coverage: empty, 1
    // and 2 all occur among the rows.
    const char* codes4[][3] = {{"V8", "8.1", ""}, {"V2", "2.6", "1"}, {"V0", "0", ""},
                               {"VG", "20", "2"}};
    for (const auto& code : codes4) {
      AddRow(f.kind->GetVatCodes(), {{acc::vatcode::kVatCode, CStringW::FromAscii(code[0])},
                                     {acc::vatcode::kVatRate, CStringW::FromAscii(code[1])},
                                     {acc::vatcode::kAmountType, CStringW::FromAscii(code[2])},
                                     {acc::vatcode::kVatAccount, u"2200"}});
      f.rates[std::u16string(CStringW::FromAscii(code[0]).View())] = CStringW::FromAscii(code[1]);
    }
    // The indexes are rebuilt once, after the accounts and VAT codes are in, so that lookups by
    // key find them.
    f.kind->RebuildKeyIndexes(true);

    Lcg lcg;
    f.rows.reserve(kRows);
    const char* names[] = {"V8", "-V8", "V2", "V0", "VG"};
    for (int i = 0; i < kRows; ++i) {
      Riga row;
      // One draw feeds the date, code, account and amount. For r = 123456 the row gets 20240117,
      // "-V8", C82 and 30.56. Days stop at 28, so the date exists in every month.
      const uint32_t r = lcg.Next();
      row.SetField(acc::trans::kDate, Format("2024%02u%02u", 1 + r % 12, 1 + (r >> 4) % 28));
      row.SetField(acc::trans::kDescription, Format("Row %d", i));
      row.SetField(acc::trans::kVatCode, CStringW::FromAscii(names[r % 5]));
      row.SetField(acc::trans::kCc1, Format("C%u", (r >> 8) % 200));
      // The benchmarks read the amount back by this same number, so it must change in all those
      // places together.
      row.SetField(1352, Format("%u.%02u", (r >> 12) % 100000, r % 100));
      f.rows.push_back(row);
    }
    return f;
  }();
  return fixture;
}

double NsPerRow(Clock::duration elapsed) {
  return std::chrono::duration<double, std::nano>(elapsed).count() / kRows;
}

// A baseline of 0 gives a ratio of 0 instead of a division by zero. The counters are assigned, not
// summed, so with several iterations the last one would stand.
void Report(benchmark::State& state, double ns, double baseline) {
  state.counters["ns_per_row"] = ns;
  state.counters["baseline_ns_per_row"] = baseline;
  state.counters["ratio"] = baseline > 0 ? ns / baseline : 0;
}

void VatSplitPerRow(benchmark::State& state) {
  Fixture& f = GetFixture();
  const Decimal hundred = Decimal::FromInt(100);
  for (auto _ : state) {
    // Baseline: the bare split of each row's amount at its code's rate.
    auto start = Clock::now();
    for (const Riga& row : f.rows) {
      CStringW code = row.GetField(acc::trans::kVatCode);
      // The map holds codes without a sign, so "-V8" has to become "V8" first. Otherwise
      // operator[] would add an empty rate for it.
      if (code.GetAt(0) == u'-') code.DeleteFirst();
      const CStringW& rate = f.rates[std::u16string(code.View())];
      const Decimal amount = Decimal::FromText(row.GetField(1352));
      Decimal q;
      q.SetOne();
      // q is 1 + rate / 100, and the VAT is what remains after dividing by it: 108.10 at 8.1 gives
      // q = 1.081, a net of 100.00 and VAT of 8.10. The baseline does this for each code, whatever
      // its amount type.
      q.Add(Decimal::FromText(rate) / hundred);
      CStringW vat;
      vat.SetDecimal(amount - amount / q, 2, 0);
      benchmark::DoNotOptimize(vat);
    }
    const double baseline = NsPerRow(Clock::now() - start);

    start = Clock::now();
    for (const Riga& row : f.rows) {
      // Apply writes into the row it gets, so it works on a copy and the shared rows stay as they
      // were. The copy's cost counts in ns_per_row.
      Riga copy(row);
      DatiIvaMovimento split(f.kind);
      split.Apply(copy, row.GetField(1352));
      benchmark::DoNotOptimize(copy);
    }
    Report(state, NsPerRow(Clock::now() - start), baseline);
  }
}
BENCHMARK(VatSplitPerRow)->Iterations(1)->Unit(benchmark::kMillisecond);

void RowRecordReadPerRow(benchmark::State& state) {
  Fixture& f = GetFixture();
  // The rows carry their split, as stored rows do.
  for (Riga& row : f.rows) {
    // This pass runs before the clock starts and changes the shared rows themselves.
    // VatSplitPerRow is registered first, so in the usual order it has already measured them
    // without these fields.
    DatiIvaMovimento split(f.kind);
    split.Apply(row, row.GetField(1352));
  }
  for (auto _ : state) {
    auto start = Clock::now();
    for (const Riga& row : f.rows) {
      CStringW fields[] = {row.GetField(acc::trans::kDate), row.GetField(acc::syscol::kSysCod),
                           row.GetField(acc::trans::kVatCode), row.GetField(acc::trans::kVatAccount),
                           row.GetField(acc::trans::kVatPosted), row.GetField(acc::trans::kCc1)};
      benchmark::DoNotOptimize(fields);
    }
    const double baseline = NsPerRow(Clock::now() - start);

    start = Clock::now();
    // One record serves the whole pass, so building it isn't paid per row; Reset must come first
    // for each row, before ReadCommon fills it again.
    TipoMovBase record;
    for (int i = 0; i < kRows; ++i) {
      const Riga& row = f.rows[i];
      record.Reset(i);
      record.ReadCommon(row, *f.kind);
      record.CompletePostings(row, true);
      record.CheckDatesAndState(row, *f.kind);
      benchmark::DoNotOptimize(record.messageLevel);
    }
    Report(state, NsPerRow(Clock::now() - start), baseline);
  }
}
// One iteration is enough, as each already goes through a million rows twice. Its own time
// includes both passes, so the result to read is in the counters.
BENCHMARK(RowRecordReadPerRow)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

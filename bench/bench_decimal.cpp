// Decimal hot paths: running totals, products and amount formatting.

#include <benchmark/benchmark.h>

#include "foundation/CStringW.h"
#include "foundation/Decimal.h"

namespace {

void BM_DecimalAdd(benchmark::State& state) {
  Decimal total;
  const Decimal amount = Decimal::FromText("1234.56");
  for (auto _ : state) {
    // The total carries over between passes, so the operand grows: 1,000 additions raise it by
    // 1,234,560.
    total.Add(amount);
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_DecimalAdd);

void BM_DecimalMultiply(benchmark::State& state) {
  const Decimal amount = Decimal::FromText("1234.56");
  const Decimal rate = Decimal::FromText("1.0775");
  for (auto _ : state) {
    // Multiply changes its object, so each pass starts again from the amount; otherwise the value
    // would grow by the rate every time. The exact product is 1330.2384.
    Decimal product = amount;
    product.Multiply(rate);
    benchmark::DoNotOptimize(product);
  }
}
BENCHMARK(BM_DecimalMultiply);

void BM_DecimalFormat(benchmark::State& state) {
  // Cut to two decimals this leaves 0.0051, just over half a cent, so the value is no exact tie.
  const Decimal amount = Decimal::FromText("-1234567.8951");
  const int rounding = static_cast<int>(state.range(0));
  for (auto _ : state) {
    CStringW text = amount.Format(2, rounding, false);
    benchmark::DoNotOptimize(text.GetRawBuffer());
  }
}
BENCHMARK(BM_DecimalFormat)->Arg(RoundBankingV4)->Arg(RoundCommercial);

void BM_DecimalParse(benchmark::State& state) {
  const CStringW text(u"-1234567.89");
  for (auto _ : state) {
    Decimal value = text.ToDecimal();
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_DecimalParse);

}  // namespace

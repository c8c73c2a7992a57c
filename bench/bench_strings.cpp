// The wide string's hot paths: building long texts from many short pieces
// (exports, clipboard), searching, comparing and sorting, and the UTF-8
// conversions of file contents.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/CStringA.h"
#include "foundation/CStringW.h"

namespace {

// About 1 MB of UTF-16 text: words with some accented letters and a few
// characters outside ASCII, in lines.
CStringW MegabyteText() {
  // The words mix characters of one, two and three bytes in UTF-8 (a, U+00E9, U+20AC), so the
  // conversions can't run on their ASCII path alone.
  static const char16_t* const kWords[] = {u"invoice ", u"caf\u00E9 ", u"total ", u"\u20AC ", u"12.50 ",
                                           u"Stra\u00DFe ", u"account ", u"\u65E5\u672C "};
  std::u16string text;
  // The last pass can overshoot the limit by at most a word of 8 units and a line break of 2, so
  // the 64 spare units keep the text from reallocating.
  text.reserve(512 * 1024 + 64);
  for (size_t i = 0; text.size() < 512 * 1024; ++i) {
    text += kWords[i % 8];
    // A break after 12 words over a cycle of 8 makes two line patterns alternate: one starts at
    // word 0, the next at word 12 % 8 = 4.
    if (i % 12 == 11) text += u"\r\n";
  }
  CStringW s;
  s.AssignChars(text.data(), uint32_t(text.size()));
  return s;
}

// The text starts empty in each iteration, so the time includes its whole growth to 5,000,000
// units (5 a piece) and its release.
void BM_AppendMillionShortTexts(benchmark::State& state) {
  const CStringW piece(u"cell;");
  for (auto _ : state) {
    CStringW text;
    for (int i = 0; i < 1000000; ++i) text.Append(piece);
    benchmark::DoNotOptimize(text.GetRawBuffer());
  }
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_AppendMillionShortTexts)->Unit(benchmark::kMillisecond);

void BM_AppendMillionShortTextsReserved(benchmark::State& state) {
  const CStringW piece(u"cell;");
  for (auto _ : state) {
    CStringW text;
    for (int i = 0; i < 1000000; ++i) {
      // The mask gives 0 at i = 0, 1024, 2048 and so on, which is 977 calls per iteration. The
      // rest of the loop matches BM_AppendMillionShortTexts, so the gap between the two figures
      // comes from these calls.
      if ((i & 1023) == 0) text.ReserveForGrowth(2);
      text.Append(piece);
    }
    benchmark::DoNotOptimize(text.GetRawBuffer());
  }
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_AppendMillionShortTextsReserved)->Unit(benchmark::kMillisecond);

void BM_AppendMillionChars(benchmark::State& state) {
  for (auto _ : state) {
    CStringW text;
    for (int i = 0; i < 1000000; ++i) text.AppendChar(char16_t(u'a' + i % 26));
    benchmark::DoNotOptimize(text.GetRawBuffer());
  }
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_AppendMillionChars)->Unit(benchmark::kMillisecond);

// Search of a word that only the end of a 1 MB text holds.
void BM_Find(benchmark::State& state) {
  const bool matchCase = state.range(0) != 0;
  CStringW text = MegabyteText();
  text.Append(CStringW(u"needle"));
  // The text ends in lower case, so the upper-case word can match only when case is ignored.
  const CStringW sought(matchCase ? u"needle" : u"NEEDLE");
  for (auto _ : state) {
    uint32_t position = 0;
    benchmark::DoNotOptimize(text.Find(sought, position, matchCase, false));
    benchmark::DoNotOptimize(position);
  }
  state.SetBytesProcessed(state.iterations() * int64_t(text.GetLength()) * 2);
}
BENCHMARK(BM_Find)->Arg(1)->Arg(0)->ArgName("matchCase");

// Since 7919 is prime and doesn't divide 10000, the numbers for that count are 0 to 9999 once
// each, in scattered order: i = 1 gives 7919, i = 2 gives 15838 % 10000 = 5838. The product i *
// 7919 must fit an int, which holds up to i = 271181.
std::vector<CStringW> ItemNames(int count) {
  std::vector<CStringW> names;
  names.reserve(count);
  for (int i = 0; i < count; ++i) {
    const std::string name = (i % 3 == 0 ? "Item " : "item ") + std::to_string((i * 7919) % count) + " account";
    names.push_back(CStringW::FromStdUtf8(name));
  }
  return names;
}

void BM_SortCompare(benchmark::State& state) {
  const bool matchCase = state.range(0) != 0;
  const std::vector<CStringW> names = ItemNames(10000);
  for (auto _ : state) {
    // Each pass needs a fresh copy, or later passes would sort names already in order; the copying
    // is part of the time.
    std::vector<CStringW> sorted = names;
    std::sort(sorted.begin(), sorted.end(),
              [matchCase](const CStringW& a, const CStringW& b) { return a.Compare(b, matchCase) < 0; });
    benchmark::DoNotOptimize(sorted.data());
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_SortCompare)->Arg(1)->Arg(0)->ArgName("matchCase")->Unit(benchmark::kMillisecond);

void BM_SortCompareNatural(benchmark::State& state) {
  const std::vector<CStringW> names = ItemNames(10000);
  for (auto _ : state) {
    std::vector<CStringW> sorted = names;
    std::sort(sorted.begin(), sorted.end(),
              [](const CStringW& a, const CStringW& b) { return a.CompareNatural(b) < 0; });
    benchmark::DoNotOptimize(sorted.data());
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_SortCompareNatural)->Unit(benchmark::kMillisecond);

void BM_ToUtf8(benchmark::State& state) {
  const CStringW text = MegabyteText();
  for (auto _ : state) {
    CStringA utf8 = text.ToUtf8();
    benchmark::DoNotOptimize(utf8.GetRawBuffer());
  }
  // The rate counts the UTF-16 input, two bytes a unit.
  state.SetBytesProcessed(state.iterations() * int64_t(text.GetLength()) * 2);
}
BENCHMARK(BM_ToUtf8)->Unit(benchmark::kMicrosecond);

void BM_FromUtf8(benchmark::State& state) {
  const CStringA utf8 = MegabyteText().ToUtf8();
  for (auto _ : state) {
    CStringW text;
    text.FromUtf8(utf8);
    benchmark::DoNotOptimize(text.GetRawBuffer());
  }
  // The rate counts UTF-8 bytes here, so it can't be set directly beside that of BM_ToUtf8: "café
  // " is 6 bytes here and 10 there.
  state.SetBytesProcessed(state.iterations() * int64_t(utf8.GetLength()));
}
BENCHMARK(BM_FromUtf8)->Unit(benchmark::kMicrosecond);

void BM_ToAnsi(benchmark::State& state) {
  const CStringW text = MegabyteText();
  for (auto _ : state) {
    // CP_ACP stands for the default ANSI code page, so the work can differ between systems; a
    // Western page, for example, has no place for U+65E5.
    CStringA ansi = text.ToNarrow(CP_ACP);
    benchmark::DoNotOptimize(ansi.GetRawBuffer());
  }
  state.SetBytesProcessed(state.iterations() * int64_t(text.GetLength()) * 2);
}
BENCHMARK(BM_ToAnsi)->Unit(benchmark::kMicrosecond);

}  // namespace

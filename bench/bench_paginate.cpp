// Pagination of a long table: 8 columns, a header row repeated on every page,
// dotted grid lines, A4 pages with margins. Measured for 10,000, 50,000 and
// 100,000 rows; the time per row should stay flat (linear growth).
//
// The same-run reference (BM_ReferenceTextWalk): one walk over the same
// document that reads every text and measures it on the device, the least a
// layout does per cell. Report a pagination figure as its ratio to the
// reference's time per row from the same run; the machine is shared.
//
// Counters: pages per second, rows per second, pages laid out, the peak
// resident memory of the process, and the resident memory the document and
// the laid-out pages (all their views alive) added. Run one size per process
// (--benchmark_filter) for memory figures not blurred by an earlier size.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

#include "report/BaseDevice.h"
#include "report/CssStyleSheet.h"
#include "report/DeviceFont.h"
#include "report/DocView.h"
#include "report/DocViewContext.h"
#include "report/DocumentNode.h"
#include "report/IDocVisitor.h"
#include "report/INode.h"
#include "report/TableNode.h"
#include "report/TableRowNode.h"

namespace {

// A font that exists: its handle is itself.
class BenchFont : public Report::DeviceFont {
 public:
  void* GetHandle() const override { return const_cast<BenchFont*>(this); }
};

// Fixed metrics: every character half the font size wide.
class BenchDevice : public Report::BaseDevice {
 public:
  std::unique_ptr<Report::DeviceFont> CreateFont() override { return std::make_unique<BenchFont>(); }
  FloatSize MeasureText(Report::IBaseFont* font, std::u16string_view text) override {
    if (font == nullptr) return {};
    return FloatSize(0.5f * font->GetSize() * static_cast<float>(text.size()), font->GetSize());
  }
  size_t FitText(Report::IBaseFont* font, std::u16string_view text, float width) override {
    if (font == nullptr || font->GetSize() <= 0) return text.size();
    const float per = 0.5f * font->GetSize();
    const size_t fit = width <= 0 ? 0 : static_cast<size_t>(width / per);
    return fit < text.size() ? fit : text.size();
  }
  float GetTextHeight(Report::IBaseFont* font) override { return font != nullptr ? 1.2f * font->GetSize() : 0; }
  float GetTextAscent(Report::IBaseFont* font) override { return font != nullptr ? 0.8f * font->GetSize() : 0; }
  void DrawLine(uint32_t, float, int, const FloatPoint&, const FloatPoint&) override {}
};

std::u16string Number(long long n) {
  const std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

void BuildTable(Report::DocumentNode& doc, int rows) {
  auto* table = new Report::TableNode();
  doc.AppendChild(table);
  Report::TableRowNode* head = table->AddHeaderRow();
  for (int c = 0; c < 8; ++c) head->AddCell(u"Column " + Number(c + 1));
  for (int r = 0; r < rows; ++r) {
    Report::TableRowNode* row = table->AddRow();
    row->AddCell(Number(r + 1), u"nr");
    row->AddCell(u"2026" + Number(10 + r % 3) + Number(10 + r % 19));
    row->AddCell(u"Invoice " + Number(r * 7 % 100000) + u" customer");
    row->AddCell(u"Acc" + Number(1000 + r % 50));
    row->AddCell(u"Acc" + Number(2000 + r % 70));
    row->AddCell(Number(r % 9000) + u".50", u"amount");
    row->AddCell(Number((r * 13) % 7000) + u".25", u"amount");
    row->AddCell(r % 10 == 0 ? u"Reviewed" : u"", u"note");
  }
}

// A value of /proc/self/status in kB ("VmRSS:", "VmHWM:"); 0 when unknown.
long StatusKb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::char_traits<char>::length(key)));
  }
  return 0;
}

void BM_PaginateTable(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const long before = StatusKb("VmRSS:");
  Report::CssStyleSheet sheet;
  sheet.ParseText(
      u"@page { margin: 20mm 20mm 20mm 20mm } td { border: dotted black 0.25pt } "
      u"td.amount { text-align: right } thead { font-size: 80% } table { layout-sym: card }");
  Report::DocumentNode doc;
  BuildTable(doc, rows);
  const long withDocument = StatusKb("VmRSS:");
  BenchDevice device;
  const FloatSize a4(595.2756f, 841.8898f);

  int pages = 0;
  long laidOut = 0;
  for (auto _ : state) {
    Report::DocViewContext context(&sheet);
    Report::DocView view(&doc, &context);
    if (!view.Paginate(device, a4, 0)) state.SkipWithError("pagination cancelled");
    pages = view.GetPageCount();
    benchmark::DoNotOptimize(pages);
    state.PauseTiming();
    // Every page and its views are alive here: the layout's peak.
    laidOut = std::max(laidOut, StatusKb("VmRSS:"));
    state.ResumeTiming();
  }
  state.counters["pages"] = pages;
  state.counters["pages_per_s"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["rows_per_s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["peak_MB"] = static_cast<double>(std::max(laidOut, StatusKb("VmHWM:"))) / 1024.0;
  state.counters["document_MB"] = static_cast<double>(withDocument - before) / 1024.0;
  state.counters["pages_MB"] = static_cast<double>(laidOut - withDocument) / 1024.0;
}

// Measures every text of the document with the body font.
class MeasuringWalk : public Report::IDocVisitor {
 public:
  MeasuringWalk(Report::IBaseDevice& device, Report::IBaseFont* font) : m_device(device), m_font(font) {}
  bool IncludePageParts() override { return true; }
  void VisitEmpty(const Report::INode&) override {}
  bool VisitEnter(const Report::INode&) override { return true; }
  void VisitLeave(const Report::INode&) override {}
  void VisitText(const Report::INode& node) override { width += m_device.MeasureText(m_font, node.GetText()).width; }

  float width = 0;

 private:
  Report::IBaseDevice& m_device;
  Report::IBaseFont* m_font;
};

void BM_ReferenceTextWalk(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  Report::DocumentNode doc;
  BuildTable(doc, rows);
  BenchDevice device;
  Report::IBaseFont* font = device.GetDefaultFont(10, false, false);
  for (auto _ : state) {
    MeasuringWalk walk(device, font);
    doc.Accept(walk);
    benchmark::DoNotOptimize(walk.width);
  }
  state.counters["rows_per_s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_ReferenceTextWalk)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaginateTable)->Arg(10000)->Arg(50000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

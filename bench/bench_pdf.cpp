// A table report of about 100 pages laid out and written as PDF: the whole
// export (layout, drawing, compression, writing to memory). Counters: pages,
// output bytes, and milliseconds per report.
//
// LongOverrideTextToPdf: one paragraph of 16,384 and 65,536 code units of
// right-to-left overrides between short words: the layout's work grows
// with the text's length.
//
// ShapedTableReportToPdf: the same report with its descriptions in a script
// that is ordered and shaped (0 German, as the plain report; 1 Hebrew with
// numbers; 2 Arabic with Arabic-Indic digits): the cost of the text layout
// beside the plain report's.

#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>

#include "foundation/CStringW.h"
#include "report/CssStyleSheet.h"
#include "report/DocumentNode.h"
#include "report/FieldNode.h"
#include "report/ParagraphNode.h"
#include "report/ReportPfdOut.h"
#include "report/TableNode.h"
#include "report/TableRowNode.h"

namespace {

using namespace Report;

std::u16string Number(int value) { return std::u16string(CStringW::FromStdUtf8(std::to_string(value)).View()); }

// The description of a row in the script (see above).
std::u16string Description(int script, int i) {
  if (script == 1) return u"העברה ספק " + Number(i % 97) + u" חשבונית " + Number(5000 + i);
  if (script == 2) {
    std::u16string digits = Number(5000 + i);
    for (char16_t& c : digits) c = char16_t(c - u'0' + 0x0660);
    return u"تحويل المورد فاتورة " + digits;
  }
  return u"\u00dcberweisung Lieferant " + Number(i % 97) + u" Rechnung " + Number(5000 + i);
}

// A journal-like table: date, document, description, account, amount.
std::unique_ptr<DocumentNode> BuildJournal(int rows, int script = 0) {
  auto doc = std::make_unique<DocumentNode>(u"Journal 2024");
  doc->AddParagraph(u"Journal 2024", u"title")->SetOutlineLevel(1);
  auto* table = new TableNode(u"journal");
  doc->AppendChild(table);
  for (const char16_t* column : {u"date", u"doc", u"text", u"account", u"amount"}) table->AddColumn(column);
  TableRowNode* head = table->AddHeaderRow();
  for (const char16_t* title : {u"Date", u"Doc", u"Description", u"Account", u"Amount"}) head->AddCell(title);
  for (int i = 0; i < rows; ++i) {
    TableRowNode* row = table->AddRow();
    row->AddCell(u"2024-03-" + Number(10 + i % 20));
    row->AddCell(Number(1000 + i));
    row->AddCell(Description(script, i));
    row->AddCell(Number(1000 + (i * 37) % 3000));
    row->AddCell(Number(i * 13 % 9000) + u",50 \u20ac", u"amount");
  }
  auto* footer = new ParagraphNode(u"Page ");
  footer->AppendChild(new FieldNode(u"page-nr"));
  doc->AddToPageFooter(footer);
  return doc;
}

void RunTableReportToPdf(benchmark::State& state, int script) {
  CssStyleSheet sheet;
  sheet.ParseText(u"@page { margin: 15mm } td { padding: 1pt 2pt } td.amount { text-align: right } "
                  u"p.title { font-size: 14pt; font-weight: bold }");
  const std::unique_ptr<DocumentNode> doc = BuildJournal(int(state.range(0)), script);
  size_t bytes = 0;
  int pages = 0;
  for (auto _ : state) {
    ReportPfdOut out;
    out.Export(doc.get(), &sheet, nullptr);
    std::ostringstream stream;
    out.WriteToStream(stream);
    bytes = stream.str().size();
    pages = out.GetPagesWritten();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["pages"] = pages;
  state.counters["bytes"] = double(bytes);
}

// One paragraph of state.range(0) code units: right-to-left overrides
// between short words (as an import may bring them), laid out into lines
// and written. The time per unit stays flat as the text grows.
void BM_LongOverrideTextToPdf(benchmark::State& state) {
  CssStyleSheet sheet;
  sheet.ParseText(u"@page { margin: 15mm }");
  std::u16string text;
  while (text.size() < size_t(state.range(0))) text += u"\u202Eab ";
  DocumentNode doc(u"Overrides");
  doc.AddParagraph(text);
  int pages = 0;
  for (auto _ : state) {
    ReportPfdOut out;
    out.Export(&doc, &sheet, nullptr);
    std::ostringstream stream;
    out.WriteToStream(stream);
    pages = out.GetPagesWritten();
    benchmark::DoNotOptimize(stream);
  }
  state.counters["pages"] = pages;
  state.counters["units"] = double(text.size());
}

void BM_TableReportToPdf(benchmark::State& state) { RunTableReportToPdf(state, 0); }
void BM_ShapedTableReportToPdf(benchmark::State& state) { RunTableReportToPdf(state, int(state.range(1))); }

}  // namespace

BENCHMARK(BM_LongOverrideTextToPdf)->Arg(16384)->Arg(65536)->Unit(benchmark::kMillisecond)->Iterations(2);

// About 100 pages of A4.
BENCHMARK(BM_TableReportToPdf)->Arg(4800)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ShapedTableReportToPdf)
    ->Args({4800, 0})
    ->Args({4800, 1})
    ->Args({4800, 2})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

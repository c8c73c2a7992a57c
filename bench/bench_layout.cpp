// Report layout: the block flow and text breaking over whole documents, page
// after page, as pagination drives them (a measuring pass over the first page
// without a height limit, then each page's real pass and its continuation).
//
// Documents: 10,000 paragraphs of plain text, and a table-free statement-like
// document of 100 pages (headings, paragraphs of several spans, amounts,
// fields, line breaks). The device has fixed metrics and draws nothing, so the
// figures are those of the layout itself. Counters: pages laid out and the
// milliseconds per page.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "report/BaseDevice.h"
#include "report/CssStyleSheet.h"
#include "report/DeviceFont.h"
#include "report/DocViewContext.h"
#include "report/DocumentNode.h"
#include "report/FieldNode.h"
#include "report/PageBody.h"
#include "report/ParagraphNode.h"
#include "report/SectionNode.h"
#include "report/TextNode.h"
#include "report/VirtualNodeView.h"

namespace {

using namespace Report;

// A4 less 2 cm margins, in points.
const FloatSize kPageArea(595.28f - 113.4f, 841.89f - 113.4f);

class MetricFont : public DeviceFont {
 public:
  void* GetHandle() const override { return const_cast<MetricFont*>(this); }
};

// Every character 0.5 em wide, ascent 0.8 em; nothing is drawn.
class MetricDevice : public BaseDevice {
 public:
  std::unique_ptr<DeviceFont> CreateFont() override { return std::make_unique<MetricFont>(); }
  FloatSize MeasureText(IBaseFont* font, std::u16string_view text) override {
    if (font == nullptr) return {};
    return FloatSize(0.5f * font->GetSize() * static_cast<float>(text.size()), font->GetSize());
  }
  size_t FitText(IBaseFont* font, std::u16string_view text, float width) override {
    if (font == nullptr) return text.size();
    const auto fit = static_cast<size_t>(width / (0.5f * font->GetSize()));
    return fit < text.size() ? fit : text.size();
  }
  float GetTextHeight(IBaseFont* font) override { return font ? 1.2f * font->GetSize() : 0; }
  float GetTextAscent(IBaseFont* font) override { return font ? 0.8f * font->GetSize() : 0; }
  void DrawLine(uint32_t, float, int, const FloatPoint&, const FloatPoint&) override {}
};

// Deterministic words of 2 to 9 letters.
std::u16string Words(unsigned seed, int count) {
  std::u16string text;
  unsigned state = seed * 2654435761u + 1;
  for (int w = 0; w < count; ++w) {
    state = state * 1103515245u + 12345u;
    const int length = 2 + static_cast<int>((state >> 16) % 8);
    if (!text.empty()) text += u' ';
    for (int c = 0; c < length; ++c) text += static_cast<char16_t>(u'a' + (state >> (c % 16)) % 26);
  }
  return text;
}

std::unique_ptr<DocumentNode> ParagraphDocument(int paragraphs) {
  auto doc = std::make_unique<DocumentNode>(u"Paragraphs");
  for (int i = 0; i < paragraphs; ++i) doc->AddParagraph(Words(static_cast<unsigned>(i), 30));
  return doc;
}

// About 100 pages: sections with a heading, paragraphs of several spans with
// amounts, and a line with fields.
std::unique_ptr<DocumentNode> StatementDocument(int sections) {
  auto doc = std::make_unique<DocumentNode>(u"Statement");
  for (int s = 0; s < sections; ++s) {
    SectionNode* section = doc->AddSection(u"group");
    section->AddParagraph(Words(static_cast<unsigned>(s), 4), u"heading");
    for (int row = 0; row < 12; ++row) {
      ParagraphNode* p = section->AddParagraph();
      p->AddText(Words(static_cast<unsigned>(s * 100 + row), 3), u"account");
      p->AddText(Words(static_cast<unsigned>(s * 100 + row + 50), 12), u"description");
      p->AddText(u"12,345.67 CHF", u"amount");
      p->AddLineBreak();
      p->AddText(u"page ");
      p->AppendChild(new FieldNode(u"page-nr"));
    }
  }
  return doc;
}

const char16_t* kStatementStyle =
    u"p.heading { font-weight: bold; font-size: 12; margin-top: 6 } "
    u"span.amount { text-align: right } span.account { font-style: italic } "
    u"div.group { padding: 2 0 2 4 }";

// "-" + the page number + "-", as pages number themselves.
std::u16string PageText(int number) {
  std::u16string digits;
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + number % 10));
    number /= 10;
  } while (number > 0);
  std::u16string text(1, u'-');
  text.append(digits);
  text.push_back(u'-');
  return text;
}

// Lays the document out page by page; answers the number of pages.
int Paginate(DocumentNode& doc, CssStyleSheet& sheet, MetricDevice& device) {
  DocViewContext context(&sheet);
  VirtualNodeView root(u"body", &context, nullptr);
  root.SetSize(kPageArea);
  auto* body = new PageBody(&doc, &context, &root);
  root.AppendChild(body);
  int result = 0;
  delete body->Layout(device, kPageArea, result, LayoutFlags::PageMeasuring);

  std::vector<std::unique_ptr<IView>> pages;
  IView* piece = body;
  int count = 0;
  while (piece != nullptr) {
    ++count;
    piece->SetLocalVariable(u"page-nr", PageText(count));
    result = 0;
    IView* next = piece->Layout(device, kPageArea, result, 0);
    if (next != nullptr) pages.emplace_back(next);
    piece = next;
  }
  return count;
}

void RunPagination(benchmark::State& state, std::unique_ptr<DocumentNode> doc,
                   const char16_t* style) {
  CssStyleSheet sheet;
  if (style != nullptr) sheet.ParseText(style);
  MetricDevice device;
  int pages = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    pages = Paginate(*doc, sheet, device);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["pages"] = pages;
  state.counters["ms_per_page"] =
      seconds * 1000.0 / (static_cast<double>(state.iterations()) * (pages > 0 ? pages : 1));
}

void BM_Layout10000Paragraphs(benchmark::State& state) {
  RunPagination(state, ParagraphDocument(10000), nullptr);
}
BENCHMARK(BM_Layout10000Paragraphs)->Unit(benchmark::kMillisecond);

void BM_Layout100PageStatement(benchmark::State& state) {
  RunPagination(state, StatementDocument(static_cast<int>(state.range(0))), kStatementStyle);
}
BENCHMARK(BM_Layout100PageStatement)->Arg(168)->Unit(benchmark::kMillisecond);

}  // namespace

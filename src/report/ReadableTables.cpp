#include "report/ReadableTables.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>

#include "report/CellView.h"
#include "report/CssLength.h"
#include "report/CssStyle.h"
#include "report/CssStyleSheet.h"
#include "report/DocView.h"
#include "report/DocViewContext.h"
#include "report/INode.h"
#include "report/ICssStyle.h"
#include "report/ICssStyleSheet.h"
#include "report/IView.h"
#include "report/PageView.h"
#include "report/PdfDevice.h"
#include "report/ReportPfdOut.h"
#include "report/RowView.h"
#include "report/TableView.h"
#include "report/TextNode.h"
#include "report/TextView.h"

namespace Report {

namespace {

// The first pages show how the document's tables are laid out: the tables
// of a report repeat their columns on the pages after.
constexpr int kPagesMeasured = 3;

// The pages a kept scratch output takes before it is made anew.
constexpr int kScratchPages = 256;

// Hands the table views under the view to found; false once found stopped.
bool VisitTables(const IView* view, float factor,
                 const std::function<bool(const TableView& table, float factor)>& found) {
  if (view == nullptr) return true;
  factor *= view->GetScale();
  if (const auto* table = dynamic_cast<const TableView*>(view)) {
    if (!found(*table, factor)) return false;
  }
  for (const IView* child : view->GetChildren()) {
    if (!VisitTables(child, factor, found)) return false;
  }
  return true;
}

float FontPoints(const IView& view) {
  const ICssStyle* style = view.GetStyle();
  const CssFontSize* size = style != nullptr ? style->GetFontSize() : nullptr;
  return size != nullptr ? size->GetValue() : 0.0f;
}

// The smallest text (font size times factor) of the text views under the
// view, the view's own scale included; 0 when none draws a letter.
float SmallestTextUnder(const IView* view, float factor) {
  if (view == nullptr) return 0;
  factor *= view->GetScale();
  float smallest = 0;
  // A compact cell is looked at as if expanded (its one text view made for
  // the time), without expanding it: the cell stays as small as it was.
  if (const CellView* cell = CellView::Of(const_cast<IView*>(view))) {
    const float cellFactor = factor;
    if (cell->LookAtCompactText([&](const TextView& text) { smallest = SmallestTextUnder(&text, cellFactor); })) {
      return smallest;
    }
  }
  // A row or a cell (the most of the views) is known by its exact class
  // not to be a text without a cast, which walks the class tree.
  const std::type_info& type = typeid(*view);
  const bool notText = type == typeid(RowView) || type == typeid(CellView);
  if (const auto* text = notText ? nullptr : dynamic_cast<const TextView*>(view)) {
    // A plain text view of a plain text node shows the node's own text:
    // read in place, without a copy.
    const INode* node = text->GetNode();
    const bool plain = node != nullptr && typeid(*text) == typeid(TextView) && typeid(*node) == typeid(TextNode);
    std::u16string copy;
    if (!plain) copy = text->GetText();
    const std::u16string_view shown = plain ? std::u16string_view(static_cast<const TextNode*>(node)->GetOwnText())
                                            : std::u16string_view(copy);
    const bool blank = std::all_of(shown.begin(), shown.end(), [](char16_t c) { return c == u' ' || c == 0xA0; });
    const float points = FontPoints(*text) * factor;
    if (!blank && points > 0) smallest = points;
  }
  for (const IView* child : view->GetChildren()) {
    const float points = SmallestTextUnder(child, factor);
    if (points > 0 && (smallest == 0 || points < smallest)) smallest = points;
  }
  return smallest;
}

}  // namespace

float SmallestTableText(const TableView& table, float factor) {
  // The factor holds the table's own scale: its parts are walked (caption,
  // header rows, the body rows of the piece, footer rows).
  float smallest = 0;
  const IView* parts[] = {table.GetCaptionView(), table.GetHeaderPart(), table.GetBodyPart(), table.GetFooterPart()};
  for (const IView* child : parts) {
    const float points = SmallestTextUnder(child, factor);
    if (points > 0 && (smallest == 0 || points < smallest)) smallest = points;
  }
  return smallest > 0 ? smallest : FontPoints(table) * factor;
}

float SmallestTableTextRatio(const TableView& table) {
  const float own = FontPoints(table);
  if (own <= 0) return 1.0f;
  return std::min(1.0f, SmallestTableText(table, 1.0f) / own);
}

bool IsReadableTableText(float points) { return points >= kMinimumTableTextPoints - 0.01f; }

TableMeasuringOutput::TableMeasuringOutput() = default;
TableMeasuringOutput::~TableMeasuringOutput() = default;

PdfDevice* TableMeasuringOutput::NewPage(const FloatSize& page) {
  if (m_output == nullptr || m_pages >= kScratchPages) {
    m_output = std::make_unique<ReportPfdOut>();
    m_pages = 0;
  }
  PdfDevice* device = m_output->GetDevice();
  if (device == nullptr || !device->AddPage(page.width, page.height)) {
    // A failed output is not used again.
    m_output.reset();
    return nullptr;
  }
  ++m_pages;
  return device;
}

void VisitLaidOutTables(INode* document, ICssStyleSheet* sheet, const FloatSize& page, int pages,
                        const std::function<bool(const TableView& table, float factor)>& found,
                        TableMeasuringOutput* scratch) {
  if (document == nullptr || page.width <= 0 || page.height <= 0) return;
  // A layout that fails (out of memory, a font the device cannot load)
  // measures nothing: the output that follows meets the same failure and
  // reports it.
  try {
    std::optional<TableMeasuringOutput> own;
    if (scratch == nullptr) scratch = &own.emplace();
    PdfDevice* device = scratch->NewPage(page);
    if (device == nullptr) return;
    DocViewContext context(sheet);
    context.SetRowsMadeAsPlaced(true);
    DocView view(document, &context);
    view.PaginateDrawing(*device, page, 0, [&](int number) {
      const PageView* current = view.GetPage(number);
      // The page's header, body and footer are its parts, not its children.
      if (current != nullptr) {
        const float factor = current->GetScale();
        for (const IView* part : {current->GetHeader(), current->GetBody(), current->GetFooter()}) {
          if (!VisitTables(part, factor, found)) return false;
        }
      }
      return number < pages;
    });
  } catch (...) {
  }
}

const TableView* FirstTableOnPage(const DocView& view, int page) {
  const PageView* current = view.GetPage(page);
  if (current == nullptr) return nullptr;
  const TableView* first = nullptr;
  for (const IView* part : {current->GetHeader(), current->GetBody(), current->GetFooter()}) {
    VisitTables(part, 1.0f, [&](const TableView& table, float) {
      first = &table;
      return false;
    });
    if (first != nullptr) break;
  }
  return first;
}

float SmallestShrunkTableText(INode* document, ICssStyleSheet* sheet, const FloatSize& page,
                              TableMeasuringOutput* scratch) {
  float smallest = 0;
  VisitLaidOutTables(document, sheet, page, kPagesMeasured, [&](const TableView& table, float factor) {
    if (table.GetScale() >= 1.0f) return true;
    const float points = SmallestTableText(table, factor);
    if (points > 0 && (smallest == 0 || points < smallest)) smallest = points;
    return true;
  }, scratch);
  return smallest;
}

bool TurnPageForReadableTables(INode* document, ICssStyleSheet* sheet, FloatSize& page,
                               TableMeasuringOutput* scratch) {
  auto* rules = dynamic_cast<CssStyleSheet*>(sheet);
  if (rules == nullptr || page.width >= page.height) return false;
  const float smallest = SmallestShrunkTableText(document, sheet, page, scratch);
  if (smallest == 0 || IsReadableTableText(smallest)) return false;
  // The page view takes its orientation from the sheet's "@page" rule: a
  // later rule of the same selector wins over the document's own.
  rules->ForgetComputedStyles();
  rules->AddRule(u"@page")->SetPropertyByName(u"size", u"landscape");
  page = FloatSize(page.height, page.width);
  return true;
}

}  // namespace Report

/*
 * Holds what the views of one layout share, and remembers answers that are costly to get again.
 * Views are made by element name and get their computed styles here; the style results are kept by
 * the addresses of pooled lists and parent styles, so equal addresses stand for equal content.
 * Cell measures go into fixed tables where a hash names one slot and the full key is then
 * compared, so a collision costs a recomputation and not a wrong answer. Warnings, progress and
 * the cancel flag are gathered alongside for the caller to read.
 */
#include "report/DocViewContext.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <new>
#include <string_view>

#include "foundation/WorkerThread.h"
#include "report/BlockView.h"
#include "report/CellView.h"
#include "report/CssBorderSide.h"
#include "report/CssColor.h"
#include "report/CssProperty.h"
#include "report/CssStyleSheet.h"
#include "report/FieldView.h"
#include "report/ICssStyleSheet.h"
#include "report/ICssVisitor.h"
#include "report/INode.h"
#include "report/ImageView.h"
#include "report/LineBreakView.h"
#include "report/PageBody.h"
#include "report/PageFooter.h"
#include "report/PageHeader.h"
#include "report/ParagraphView.h"
#include "report/RowView.h"
#include "report/TableColumnLayout.h"
#include "report/ViewStyle_p.h"
#include "report/TableView.h"
#include "report/TextView.h"

namespace Report {

namespace {

template <class View>
IView* Make(INode* node, DocViewContext* context, IView* parent) {
  // Null when the memory for the view object cannot be had; nothrow covers that allocation alone,
  // not what a constructor allocates for itself.
  return new (std::nothrow) View(node, context, parent);
}

IView* MakeTableView(INode* node, DocViewContext* context, IView* parent) {
  return Make<TableView>(node, context, parent);
}

// Looks for one property among the rules of a sheet.
class PropertyFinder : public ICssVisitor {
 public:
  // The name is held as a view, so its characters must outlive the finder. The found flag is not
  // reset, so each search takes a new finder.
  PropertyFinder(const char16_t* name, int scope) : m_name(name), m_scope(scope) {}
  void VisitProperty(const char16_t* name, const char16_t*) override {
    if (!found && name != nullptr && std::u16string_view(name) == m_name) found = true;
  }
  void BeginStyle(const ICssStyle&) override {}
  void BeginSheet(const ICssStyleSheet&) override {}
  void EndStyle(const ICssStyle&) override {}
  bool EndSheet(const ICssStyleSheet&) override { return found; }
  int GetScope() const override { return m_scope; }
  bool found = false;

 private:
  std::u16string_view m_name;
  int m_scope;
};

}  // namespace

bool DocViewContext::SheetSetsProperty(int propertyId) const {
  const char16_t* name = CssPropertyName(propertyId);
  if (m_sheet == nullptr || name == nullptr) return false;
  // Scope 0: the default rules, 1: the author rules.
  for (int scope : {0, 1}) {
    PropertyFinder finder(name, scope);
    if (m_sheet->Accept(finder)) return true;
  }
  return false;
}

// For a sheet of another class m_cssSheet stays null, and ComputeStyle then asks the sheet each
// time instead of using its kept styles.
DocViewContext::DocViewContext(ICssStyleSheet* sheet)
    : m_sheet(sheet), m_cssSheet(dynamic_cast<CssStyleSheet*>(sheet)) {}

namespace {

// Contexts may end on different threads, so the total is atomic. Each context counts in a plain
// member and adds its sum once, in its destructor.
std::atomic<size_t> g_measuredCellsFound{0};

}  // namespace

DocViewContext::~DocViewContext() {
  if (m_measuredCellsFound != 0) g_measuredCellsFound.fetch_add(m_measuredCellsFound);
}

size_t DocViewContext::GetMeasuredCellsFoundByEnded() { return g_measuredCellsFound.load(); }

void DocViewContext::AddWarning(const LayoutWarning& warning) {
  if (m_warningsMuted == 0) m_warnings.push_back(warning);
}

// The names exclude one another, so the order of the tests does not change the result. An element
// name not listed here becomes a block, as "div" does.
IView* DocViewContext::CreateView(INode* node, IView* parent) {
  if (node == nullptr) return nullptr;
  // Compared as views of constant names: the sizes first, no length of a
  // literal measured at run time.
  using namespace std::string_view_literals;
  const std::u16string_view tag = node->GetTagName();
  if (tag == u"td"sv) return Make<CellView>(node, this, parent);
  if (tag == u"span"sv) return Make<TextView>(node, this, parent);
  if (tag == u"tr"sv) return Make<RowView>(node, this, parent);
  if (tag == u"table"sv) return MakeTableView(node, this, parent);
  if (tag == u"p"sv) return Make<ParagraphView>(node, this, parent);
  if (tag == u"div"sv) return Make<BlockView>(node, this, parent);
  if (tag == u"br"sv) return Make<LineBreakView>(node, this, parent);
  if (tag == u"field"sv) return Make<FieldView>(node, this, parent);
  if (tag == u"img"sv) return Make<ImageView>(node, this, parent);
  if (tag == u"pbody"sv) return Make<PageBody>(node, this, parent);
  if (tag == u"phead"sv) return Make<PageHeader>(node, this, parent);
  if (tag == u"pfoot"sv) return Make<PageFooter>(node, this, parent);
  return Make<BlockView>(node, this, parent);
}

// Three ways lead to a style: the full cascade when the parent view cannot serve as the starting
// point, the cascade below the parent's style, and a kept answer of the latter. A kept answer
// needs the same parent style, class lists, element name, id and generation.
const ICssStyle* DocViewContext::ComputeStyle(const IView* view) {
  if (m_sheet == nullptr || view == nullptr) return nullptr;
  // The parent view keeps its computed style: the sheet starts from it.
  const IView* parent = view->GetParentView();
  // The parent's style may stand in for the inherited part only when the layout parent is also the
  // parent the style rules see; otherwise the sheet works from the view itself.
  if (parent == nullptr || parent != view->GetCssParent()) return m_sheet->ComputeStyle(view);
  const ICssStyle* parentStyle = parent->GetStyle();
  // Below a style the sheet computed, the sheet's answer depends on the
  // view's own part alone: a view like one seen before takes its style
  // (the parent's style was one the sheet computed then, and still is
  // while the generation stays).
  // Only a view whose classes are its node's (a pooled list: a page's own
  // classes change in place as its pages are laid out).
  const INode* node = view->GetNode();
  const CssNameList* classes = &view->GetClasses();
  if (m_cssSheet == nullptr || parentStyle == nullptr || node == nullptr || classes != &node->GetClasses()) {
    return m_sheet->ComputeStyleUnder(view, parentStyle);
  }
  const CssNameList* pseudoClasses = &view->GetPseudoClasses();
  const std::u16string& tag = view->GetTagName();
  const std::u16string& id = view->GetId();
  const uint64_t generation = m_cssSheet->GetGeneration();
  // Made on first use and not resized afterwards, so the slot reference taken below stays valid
  // while the style is computed.
  if (m_stylesBelow.empty()) m_stylesBelow.resize(kStyleBelowSlots);
  // The hash only picks a slot, so it need not tell all keys apart. The id is left out, and "td"
  // and "tr" add the same value, 0x20074 (length 2 and the letter t); the comparison below
  // separates them.
  uint64_t hash = reinterpret_cast<uintptr_t>(parentStyle) * 0x9E3779B97F4A7C15ull;
  hash ^= reinterpret_cast<uintptr_t>(classes) * 0xC2B2AE3D27D4EB4Full;
  hash ^= reinterpret_cast<uintptr_t>(pseudoClasses) * 0x165667B19E3779F9ull;
  hash ^= (uint64_t(tag.size()) << 16) ^ (tag.empty() ? 0u : uint64_t(tag[0]));
  StyleBelow& slot = m_stylesBelow[(hash ^ (hash >> 31)) & (kStyleBelowSlots - 1)];
  // The names compared as views: in place, without a call per name.
  if (slot.style != nullptr && slot.parent == parentStyle && slot.classes == classes &&
      slot.pseudoClasses == pseudoClasses && slot.generation == generation &&
      std::u16string_view(slot.tag) == std::u16string_view(tag) &&
      std::u16string_view(slot.id) == std::u16string_view(id)) {
    return slot.style;
  }
  // A parent style the sheet does not hold as computed is not covered by the generation, so an
  // answer below it is used but not kept.
  if (!m_cssSheet->HasComputed(parentStyle)) return m_sheet->ComputeStyleUnder(view, parentStyle);
  const ICssStyle* style = m_sheet->ComputeStyleUnder(view, parentStyle);
  // The generation is read again because it may have moved during the computation; an answer
  // stored under the old number would describe styles that are gone. A null answer is not kept, as
  // a null style marks an empty slot.
  if (style != nullptr && m_cssSheet->GetGeneration() == generation) {
    slot.parent = parentStyle;
    slot.classes = classes;
    slot.pseudoClasses = pseudoClasses;
    slot.generation = generation;
    slot.tag = tag;
    slot.id = id;
    slot.style = style;
  }
  return style;
}

// A variable set to an empty text is known and answers that empty text; only a name that was not
// set answers itself.
std::u16string DocViewContext::GetVariable(const std::u16string& name) const {
  auto found = m_variables.find(name);
  return found != m_variables.end() ? found->second : name;
}

void DocViewContext::GetWarnings(std::vector<LayoutWarning>& list) const { list = m_warnings; }

void DocViewContext::RemoveWarnings(const IView* view) {
  m_warnings.erase(std::remove_if(m_warnings.begin(), m_warnings.end(),
                                  [view](const LayoutWarning& w) { return w.view == view; }),
                   m_warnings.end());
}

void DocViewContext::DropWarningsFrom(size_t first) {
  // The test keeps resize from lengthening the list: with 3 warnings, first = 1 leaves one, and
  // first = 5 changes nothing.
  if (first < m_warnings.size()) m_warnings.resize(first);
}

void DocViewContext::ForgetWarningViewsFrom(size_t first) {
  // The warnings stay in the list for the output, but RemoveWarnings can no longer find them by
  // their view.
  for (size_t n = first; n < m_warnings.size(); ++n) m_warnings[n].view = nullptr;
}

void DocViewContext::SetVariable(const std::u16string& name, const std::u16string& value) {
  m_variables[name] = value;
}

void DocViewContext::SetProgressTotal(float total) {
  m_progressTotal = total;
  ReportProgress();
}

void DocViewContext::SetProgressListener(IProgressListener* listener) { m_listener = listener; }

void DocViewContext::SetProgressDone(float done) {
  m_progressDone = done;
  ReportProgress();
}

void DocViewContext::AddProgress(float amount) {
  m_progressDone += amount;
  ReportProgress();
}

// Relaxed order is enough because the flag announces no other data. Nothing sets it back, so a
// cancelled context stays cancelled and a later pagination with it also ends without pages.
void DocViewContext::Cancel() { m_cancelled.store(true, std::memory_order_relaxed); }

bool DocViewContext::IsCancelled() const { return m_cancelled.load(std::memory_order_relaxed); }

void DocViewContext::ReportProgress() {
  if (m_listener == nullptr) return;
  // A total of 0 would divide by zero below, so the listener is told 0 instead.
  if (m_progressTotal == 0) {
    m_listener->SetProgress(0);
    return;
  }
  // 30 done of 120 reports 25; 150 of 120 would give 125 and is reported as 100.
  m_listener->SetProgress(std::min(100.0f, m_progressDone * 100.0f / m_progressTotal));
}

const std::u16string* DocViewContext::InternName(const std::u16string& name) {
  return m_names.Intern(name);
}

const CssNameList* DocViewContext::InternNameList(const CssNameList& names) {
  // Elements of a set do not move when others are inserted, so the address can be handed out and
  // compared for as long as the context lives. An equal list already there answers its own
  // address.
  return &*m_nameLists.insert(names).first;
}

const CssNameList* DocViewContext::AddToNameList(const CssNameList* list, const std::u16string* name) {
  // The key is the two addresses, not their contents, so both list and name must be pooled ones.
  // Once a step is known, one lookup answers it without building a list.
  auto [found, inserted] = m_nameListSteps.try_emplace({list, name}, nullptr);
  if (inserted) {
    CssNameList names = list != nullptr ? *list : CssNameList();
    names.push_back(name);
    found->second = InternNameList(names);
  }
  return found->second;
}

const CssNameList* DocViewContext::GetNewChildPseudoClasses() {
  if (m_newChildPseudoClasses == nullptr) {
    // The order counts: the same two names added the other way round would make a different pooled
    // list, and views carrying it would not share kept styles.
    const CssNameList* first = AddToNameList(nullptr, InternName(u"first-child"));
    m_newChildPseudoClasses = AddToNameList(first, InternName(u"first-view"));
  }
  return m_newChildPseudoClasses;
}

const DocViewContext::CellStyleFacts& DocViewContext::FindCellStyleFacts(const ICssStyle* style) {
  if (style == nullptr) {
    if (m_factsWithoutStyle == nullptr) {
      m_factsWithoutStyle = std::make_unique<CellStyleFacts>();
      ReadStyleFacts(nullptr, *m_factsWithoutStyle);
    }
    return *m_factsWithoutStyle;
  }
  // Tells a new record, which still has to be filled, from one read earlier.
  bool made = false;
  CellStyleFacts& facts = m_cellStyleFacts.FindOrMake(style, made);
  if (made) ReadStyleFacts(style, facts);
  return facts;
}

// Writes every field, since StyleFactsOf passes in a record still holding another style's facts. A
// field added to CellStyleFacts needs its assignment here too.
void DocViewContext::ReadStyleFacts(const ICssStyle* style, CellStyleFacts& facts) {
  facts.horizontal = StyleValue<CssAlign>(style, CssProp::TextAlign);
  facts.vertical = StyleValue<CssVAlign>(style, CssProp::VerticalAlign);
  facts.overflow = StyleValue<CssOverflow>(style, CssProp::Overflow);
  facts.clips = facts.overflow.IsHidden();
  facts.mayCut = facts.overflow.IsHidden() || facts.overflow.IsShrink();
  auto always = [style](int id) { return StyleValue<CssBreak>(style, id).IsAlways(); };
  // Tested against clips and not mayCut, so a text with a shrinking overflow can still count as
  // whole. Line breaks before and after take no part; they have flags of their own.
  facts.wholeText = !facts.clips && !always(CssProp::PageBreakBefore) && !always(CssProp::PageBreakAfter) &&
                    !always(CssProp::ColumnBreakBefore) && !always(CssProp::ColumnBreakAfter);
  const CssBreak lineBreakInside = StyleValue<CssBreak>(style, CssProp::LineBreakInside);
  facts.lineBreakNever = lineBreakInside.IsNever();
  facts.lineBreakAnywhere = lineBreakInside.IsAnywhere();
  facts.lineBreakBefore = always(CssProp::LineBreakBefore);
  facts.lineBreakAfter = always(CssProp::LineBreakAfter);
  facts.pageBreakBefore = always(CssProp::PageBreakBefore);
  facts.pageBreakAfter = always(CssProp::PageBreakAfter);
  facts.background = StyleValue<CssColor>(style, CssProp::BackgroundColor).GetColor();
  facts.colour = StyleValue<CssColor>(style, CssProp::Color).GetColor();
  facts.decoration = StyleValue<CssTextDecoration>(style, CssProp::TextDecoration);
  facts.boxPaintsNothing = facts.background == CssColor::NoColor;
  // One visible side settles the answer, so the loop stops there; with a background colour it does
  // not run at all.
  for (int side = 0; side < 4 && facts.boxPaintsNothing; ++side) {
    // What CssBorderSide::Paint draws nothing for.
    const CssBorderSide border(style, side);
    facts.boxPaintsNothing =
        border.GetStyle() == nullptr || border.GetWidth() == 0 || border.GetColor() == CssColor::NoColor;
  }
}

const DocViewContext::CellStyleFacts& DocViewContext::StyleFactsOf(DocViewContext* context, const ICssStyle* style) {
  if (context != nullptr) return context->GetCellStyleFacts(style);
  // A second call on the same thread overwrites the record, so references from two calls show the
  // facts of the later style.
  thread_local CellStyleFacts own;
  ReadStyleFacts(style, own);
  return own;
}

bool DocViewContext::IsPlainText(const INode& node) {
  using namespace std::string_view_literals;
  return node.GetClasses().empty() && node.GetId().empty() && std::u16string_view(node.GetTagName()) == u"span"sv;
}

const ICssStyle* DocViewContext::FindPlainTextStyle(const ICssStyle* parentStyle) const {
  if (parentStyle == nullptr) return nullptr;
  const ICssStyle* const* found = m_plainTextStyles.Find(parentStyle);
  // Null can only mean that nothing was remembered, because RememberPlainTextStyle refuses null
  // styles.
  return found != nullptr ? *found : nullptr;
}

void DocViewContext::RememberPlainTextStyle(const ICssStyle* parentStyle, const ICssStyle* style) {
  if (parentStyle == nullptr || style == nullptr) return;
  bool made = false;
  const ICssStyle*& kept = m_plainTextStyles.FindOrMake(parentStyle, made);
  // The first style remembered for a parent stays; later calls for the same parent change nothing.
  if (made) kept = style;
}

DocViewContext::MeasuredSlot* DocViewContext::SlotFor(std::vector<MeasuredSlot>& slots, const ICssStyle* style,
                                                     std::u16string_view text, uint32_t widthBits, int span) {
  // The length limit also protects the copy in KeepIn: a text that gets a slot fits its 22 units.
  // An empty text is accepted and forms a key like any other.
  if (style == nullptr || text.size() > kMeasuredTextUnits) return nullptr;
  if (slots.empty()) slots.resize(kMeasuredCellSlots);
  // The width's bits go into the upper half and the span into the lower, so that the two do not
  // cancel each other out.
  uint64_t hash = reinterpret_cast<uintptr_t>(style) ^ (uint64_t(widthBits) << 32) ^ uint64_t(uint32_t(span));
  // Multiplying after each unit makes their order count, so "12" and "21" normally land in
  // different slots. The shifts afterwards bring the high bits down, because the mask keeps only
  // the lowest ten bits (1024 slots).
  for (const char16_t unit : text) hash = (hash ^ unit) * 0x100000001b3ULL;
  hash ^= hash >> 29;
  hash *= 0xbf58476d1ce4e5b9ULL;
  hash ^= hash >> 32;
  return &slots[hash & (kMeasuredCellSlots - 1)];
}

const DocViewContext::MeasuredCell* DocViewContext::FindIn(std::vector<MeasuredSlot>& slots, const ICssStyle* style,
                                                          std::u16string_view text, float width, int span) {
  // Widths are compared by their bits, which is exact: two widths that differ in the last bit are
  // different keys, as are 0 and -0.
  const uint32_t widthBits = std::bit_cast<uint32_t>(width);
  MeasuredSlot* slot = SlotFor(slots, style, text, widthBits, span);
  // An empty slot cannot match, as its style is null and SlotFor has already refused a null style.
  if (slot == nullptr || slot->style != style || slot->widthBits != widthBits || slot->span != span ||
      std::u16string_view(slot->text, slot->length) != text) {
    return nullptr;
  }
  ++m_measuredCellsFound;
  // The cap of 3 limits how long a once frequent measure can hold its slot: at most three measures
  // are turned away before one replaces it, unless it is found again meanwhile.
  if (slot->found < 3) ++slot->found;
  // Points into the slot itself, so the caller must read it before a later Keep call overwrites
  // that slot.
  return &slot->measured;
}

void DocViewContext::KeepIn(std::vector<MeasuredSlot>& slots, const ICssStyle* style, std::u16string_view text,
                            float width, int span, const MeasuredCell& measured) {
  const uint32_t widthBits = std::bit_cast<uint32_t>(width);
  MeasuredSlot* slot = SlotFor(slots, style, text, widthBits, span);
  if (slot == nullptr) return;
  // A slot found twice turns away two newcomers, its count going from 2 to 1 to 0, and the third
  // takes it. The count is therefore already 0 when the slot is filled below and needs no reset.
  if (slot->style != nullptr && slot->found > 0) {
    --slot->found;
    return;
  }
  slot->style = style;
  slot->widthBits = widthBits;
  slot->span = span;
  // The length has to be stored because the copy below leaves the tail of a longer, older text in
  // place; FindIn compares only this many units.
  slot->length = static_cast<uint16_t>(text.size());
  std::copy(text.begin(), text.end(), slot->text);
  slot->measured = measured;
}

const DocViewContext::MeasuredCell* DocViewContext::FindMeasuredCell(const ICssStyle* style, std::u16string_view text,
                                                                    float width, int span) {
  return FindIn(m_measuredCells, style, text, width, span);
}

void DocViewContext::KeepMeasuredCell(const ICssStyle* style, std::u16string_view text, float width, int span,
                                      const MeasuredCell& measured) {
  KeepIn(m_measuredCells, style, text, width, span, measured);
}

namespace {

// A word's size as the text of its key: the bits of its width and height.
std::array<char16_t, 4> SizeKey(const FloatSize& size) {
  // The low half of each value comes first: a width of 1 (bits 0x3F800000) gives the units 0x0000
  // and 0x3F80. The key is four units long, so a word is not refused for its length.
  const auto width = std::bit_cast<uint32_t>(size.width);
  const auto height = std::bit_cast<uint32_t>(size.height);
  return {static_cast<char16_t>(width), static_cast<char16_t>(width >> 16), static_cast<char16_t>(height),
          static_cast<char16_t>(height >> 16)};
}

}  // namespace

const DocViewContext::MeasuredCell* DocViewContext::FindMeasuredWord(const ICssStyle* style, const FloatSize& text,
                                                                    float width, int span) {
  // The key lives only for this call; that is enough, as FindIn compares the units and KeepIn
  // copies them into the slot.
  const std::array<char16_t, 4> key = SizeKey(text);
  return FindIn(m_measuredWords, style, std::u16string_view(key.data(), key.size()), width, span);
}

void DocViewContext::KeepMeasuredWord(const ICssStyle* style, const FloatSize& text, float width, int span,
                                      const MeasuredCell& measured) {
  const std::array<char16_t, 4> key = SizeKey(text);
  KeepIn(m_measuredWords, style, std::u16string_view(key.data(), key.size()), width, span, measured);
}

TableColumnLayout* DocViewContext::GetTableLayout(const std::u16string& name, float width) {
  // The width matters only when the name is new; a later call with another width gets the existing
  // layout unchanged.
  auto [found, inserted] = m_tableLayouts.try_emplace(name);
  if (inserted) found->second = std::make_unique<TableColumnLayout>(width);
  return found->second.get();
}

std::unique_ptr<TableColumnLayout> DocViewContext::CopyTableLayout(const std::u16string& name) const {
  const auto found = m_tableLayouts.find(name);
  if (found == m_tableLayouts.end()) return nullptr;
  return std::make_unique<TableColumnLayout>(*found->second);
}

void DocViewContext::RestoreTableLayout(const std::u16string& name, std::unique_ptr<TableColumnLayout> copy) {
  // Null is what CopyTableLayout answers for a layout not made yet, so erasing returns to that
  // state, and the next GetTableLayout makes a new one. Pointers to the erased layout end here.
  if (copy == nullptr) {
    m_tableLayouts.erase(name);
    return;
  }
  // An existing layout is assigned in place rather than replaced, so pointers GetTableLayout gave
  // out earlier stay valid and see the restored values.
  const auto found = m_tableLayouts.find(name);
  if (found == m_tableLayouts.end()) {
    m_tableLayouts.emplace(name, std::move(copy));
  } else {
    *found->second = *copy;
  }
}

}  // namespace Report

/*
 * Holds one style rule: a selector and the text of each property, with parsed values beside the
 * texts that have a typed member. ParseRuleText cuts a rule into declarations, which pass through
 * SetPropertyByName to SetProperty; shorthands are expanded there, and the single properties end
 * in StoreText. Storing anything invalidates the precomputed edge sums, so FixEdges has to run
 * again after the last change and once the font size is in points.
 */
#include "report/CssStyle.h"

#include <atomic>
#include <iterator>

#include "report/CssColor.h"
#include "report/ICssVisitor.h"
#include "report/StringTokenizer.h"

namespace {

std::atomic<int> g_liveStyles{0};

// The pieces of a value separated by blanks, empty pieces skipped.
std::vector<std::u16string> SplitAtBlanks(std::u16string_view text) {
  // A view need not end in a null character, but the tokenizer is given a plain pointer.
  const std::u16string copy(text);
  std::vector<std::u16string> pieces;
  StringTokenizer tokens(copy.c_str(), u' ', StringTokenizer::SkipEmpty);
  while (const char16_t* piece = tokens.Next()) pieces.emplace_back(piece);
  return pieces;
}

std::u16string_view TrimBlanks(std::u16string_view t) {
  while (!t.empty() && t.front() == u' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == u' ') t.remove_suffix(1);
  return t;
}

}  // namespace

int CssStyleLiveCount() { return g_liveStyles.load(); }

namespace Report {

namespace {

// Four sides in the order left, top, right, bottom; a missing value repeats
// the previous one (the first repeats an empty text).
void ExpandFourSides(const std::u16string_view text, const int (&ids)[4],
                     CssStyle::PropertyList& out) {
  const std::vector<std::u16string> pieces = SplitAtBlanks(text);
  std::u16string value;
  for (size_t i = 0; i < 4; ++i) {
    // "1 2" gives left 1 and then 2 for top, right and bottom. Empty text still yields four
    // entries, each with an empty value.
    if (i < pieces.size()) value = pieces[i];
    out.emplace_back(ids[i], value);
  }
}

void ExpandFont(std::u16string_view text, CssStyle::PropertyList& out) {
  for (const std::u16string& piece : SplitAtBlanks(text)) {
    if (CssFontWeigth(piece.c_str()).IsSet()) out.emplace_back(CssProp::FontWeight, piece);
    if (CssFontStyle(piece.c_str()).IsSet()) out.emplace_back(CssProp::FontStyle, piece);
    if (CssFontSize(piece.c_str()).IsSet()) {
      out.emplace_back(CssProp::FontSize, piece);
    } else {
      out.emplace_back(CssProp::FontFamily, piece);
    }
  }
}

struct SideIds {
  int shorthand;
  int color;
  int style;
  int width;
};

// The order of the sides here is also the order in which "border" emits its parts. A single-side
// shorthand is looked up in the same table.
constexpr SideIds kSides[] = {
    {CssProp::BorderLeft, CssProp::BorderLeftColor, CssProp::BorderLeftStyle,
     CssProp::BorderLeftWidth},
    {CssProp::BorderTop, CssProp::BorderTopColor, CssProp::BorderTopStyle,
     CssProp::BorderTopWidth},
    {CssProp::BorderRight, CssProp::BorderRightColor, CssProp::BorderRightStyle,
     CssProp::BorderRightWidth},
    {CssProp::BorderBottom, CssProp::BorderBottomColor, CssProp::BorderBottomStyle,
     CssProp::BorderBottomWidth},
};

// Each piece goes to the colour, the style or the width, whichever parses it
// first; others are dropped ("none" is none of them).
void ExpandBorderSide(const SideIds& side, std::u16string_view text,
                      CssStyle::PropertyList& out) {
  // A piece is parsed into a temporary value just to classify it. The original text is passed on
  // and parsed again when it is stored.
  for (const std::u16string& piece : SplitAtBlanks(text)) {
    if (CssColor(piece.c_str()).IsSet()) {
      out.emplace_back(side.color, piece);
    } else if (CssBorderStyle(piece.c_str()).IsSet()) {
      out.emplace_back(side.style, piece);
    } else if (CssBorderWidth(piece.c_str()).IsSet()) {
      out.emplace_back(side.width, piece);
    }
  }
}

}  // namespace

uint64_t CssStyle::NextSerial() {
  // Shared by all styles and atomic, so threads calling at the same time get different numbers;
  // the first is 1.
  static std::atomic<uint64_t> next{1};
  return next++;
}

CssStyle::CssStyle() { ++g_liveStyles; }

// The count goes up after the selector is built, so an exception from the selector leaves it
// unchanged.
CssStyle::CssStyle(const char16_t* selectorText) : m_selector(selectorText) { ++g_liveStyles; }

CssStyle::CssStyle(const CssSelector& selector) : m_selector(selector) { ++g_liveStyles; }

CssStyle::~CssStyle() { --g_liveStyles; }

void CssStyle::Accept(ICssVisitor& visitor) const {
  visitor.BeginStyle(*this);
  // Properties are visited in id order. One stored with an empty text is visited too, and a
  // shorthand given to SetProperty shows up as its parts.
  for (int id = 1; id <= CssProp::Last; ++id) {
    if (m_texts[id]) visitor.VisitProperty(CssPropertyName(id), m_texts[id]->c_str());
  }
  visitor.EndStyle(*this);
}

const char16_t* CssStyle::GetPropertyText(int id) const {
  // The returned pointer belongs to the style and stops being valid when the same property is
  // stored again.
  if (id < 0 || id > CssProp::Last || !m_texts[id]) return nullptr;
  return m_texts[id]->c_str();
}

void CssStyle::GetDefinedProperties(std::set<int>& ids) const {
  ids.clear();
  for (int id = 1; id <= CssProp::Last; ++id) {
    if (m_texts[id]) ids.insert(id);
  }
}

bool CssStyle::Matches(const ICssNode* node) const { return m_selector.Matches(node); }

int CssStyle::GetSpecificity() const { return m_selector.GetSpecificity(); }

std::u16string CssStyle::GetSelectorText() const { return m_selector.GetText(); }

// Must agree with ExpandShorthand. An id accepted here but not expanded there would come back
// unchanged, and SetProperty would call itself without end.
bool CssStyle::IsShorthand(int id) {
  switch (id) {
    case CssProp::Font:
    case CssProp::Margin:
    case CssProp::Padding:
    case CssProp::Border:
    case CssProp::BorderTop:
    case CssProp::BorderBottom:
    case CssProp::BorderLeft:
    case CssProp::BorderRight:
      return true;
    default:
      return false;
  }
}

CssStyle::PropertyList CssStyle::ExpandShorthand(int id, std::u16string_view text) {
  static constexpr int kMargins[4] = {CssProp::MarginLeft, CssProp::MarginTop,
                                      CssProp::MarginRight, CssProp::MarginBottom};
  static constexpr int kPaddings[4] = {CssProp::PaddingLeft, CssProp::PaddingTop,
                                       CssProp::PaddingRight, CssProp::PaddingBottom};
  PropertyList out;
  switch (id) {
    case CssProp::Margin:
      ExpandFourSides(text, kMargins, out);
      break;
    case CssProp::Padding:
      ExpandFourSides(text, kPaddings, out);
      break;
    case CssProp::Font:
      ExpandFont(text, out);
      break;
    case CssProp::Border:
      // Left, top, right, bottom.
      for (const SideIds& side : kSides) ExpandBorderSide(side, text, out);
      break;
    default: {
      bool isSide = false;
      for (const SideIds& side : kSides) {
        if (side.shorthand == id) {
          ExpandBorderSide(side, text, out);
          isSide = true;
        }
      }
      // A plain property comes back as a single entry with its own id and text.
      if (!isSide) out.emplace_back(id, std::u16string(text));
      break;
    }
  }
  return out;
}

// Null means that the property is kept as text only. A property listed here has its member parsed
// again on each store.
CssBaseValue* CssStyle::TypedValue(int id) {
  switch (id) {
    case CssProp::Display: return &m_display;
    case CssProp::FontSize: return &m_fontSize;
    case CssProp::Height: return &m_height;
    case CssProp::Width: return &m_width;
    case CssProp::MarginLeft: return &m_marginLeft;
    case CssProp::MarginTop: return &m_marginTop;
    case CssProp::MarginRight: return &m_marginRight;
    case CssProp::MarginBottom: return &m_marginBottom;
    case CssProp::BorderLeftWidth: return &m_borderLeftWidth;
    case CssProp::BorderTopWidth: return &m_borderTopWidth;
    case CssProp::BorderRightWidth: return &m_borderRightWidth;
    case CssProp::BorderBottomWidth: return &m_borderBottomWidth;
    case CssProp::PaddingLeft: return &m_paddingLeft;
    case CssProp::PaddingTop: return &m_paddingTop;
    case CssProp::PaddingRight: return &m_paddingRight;
    case CssProp::PaddingBottom: return &m_paddingBottom;
    default: return nullptr;
  }
}

// Entries 0 to 3 hold the margins, 4 to 7 the borders and 8 to 11 the paddings, each as left, top,
// right, bottom. Entries 12 to 43 hold the sums for the eight ways of leaving some of them out.
void CssStyle::FixEdges() {
  const CssLength* edges[12] = {&m_marginLeft,      &m_marginTop,       &m_marginRight,      &m_marginBottom,
                                &m_borderLeftWidth, &m_borderTopWidth,  &m_borderRightWidth, &m_borderBottomWidth,
                                &m_paddingLeft,     &m_paddingTop,      &m_paddingRight,     &m_paddingBottom};
  // Cleared first, so that the early return below leaves the sums marked as unusable; the array
  // may then be partly overwritten. The complete flag is set even in that case.
  m_edgesFixed = false;
  m_complete = true;
  // Used as it stands, without a look at its unit, so an em font size has to be resolved before
  // this call.
  const float fontSize = m_fontSize.GetValue();
  if (m_fixedEdges == nullptr) m_fixedEdges = std::make_unique<std::array<float, kFixedEdgeCount>>();
  std::array<float, kFixedEdgeCount>& fixed = *m_fixedEdges;
  for (size_t i = 0; i < std::size(edges); ++i) {
    // A percentage depends on the parent view's size.
    if (edges[i]->IsPercent()) return;
    // Resolving works on a copy, so the style keeps its em value for a later call. With font size
    // 9, "2em" gives 18.
    CssLength resolved = *edges[i];
    if (resolved.IsEm()) resolved.ResolveRelative(fontSize);
    fixed[i] = resolved.GetValue();
  }
  for (size_t without = 0; without < 8; ++without) {
    for (size_t side = 0; side < 4; ++side) {
      // Bit 1 leaves out the margin, bit 2 the border and bit 4 the padding. For without = 5 and
      // side = 1, entry 12 + 20 + 1 = 33 holds the top border alone.
      const float margin = (without & 1) != 0 ? 0 : fixed[side];
      const float border = (without & 2) != 0 ? 0 : fixed[4 + side];
      const float padding = (without & 4) != 0 ? 0 : fixed[8 + side];
      fixed[12 + 4 * without + side] = margin + border + padding;
    }
  }
  m_edgesFixed = true;
}

void CssStyle::StoreText(int id, std::u16string_view text) {
  // Both flags drop for every property, edge or not, so sums from older values are not taken for
  // current ones.
  m_edgesFixed = false;
  m_complete = false;
  m_texts[id] = std::make_unique<std::u16string>(text);
  // Parses the stored copy, which ends in a null character, unlike the view that was passed in.
  if (CssBaseValue* value = TypedValue(id)) value->Parse(m_texts[id]->c_str());
}

void CssStyle::SetProperty(int id, std::u16string_view text) {
  if (id < 1 || id > CssProp::Last) return;
  if (!IsShorthand(id)) {
    StoreText(id, text);
    return;
  }
  // Parts are stored in order, so a later one replaces an earlier one with the same id. Parts the
  // text does not name keep their previous values.
  for (const auto& [partId, partText] : ExpandShorthand(id, text)) SetProperty(partId, partText);
}

void CssStyle::SetProperty(int id, const char16_t* text) {
  // Null is treated as empty text: a plain property is then stored as empty, not removed.
  SetProperty(id, text != nullptr ? std::u16string_view(text) : std::u16string_view());
}

void CssStyle::SetPropertyByName(std::u16string_view name, std::u16string_view text) {
  const int id = CssPropertyId(name);
  // An unknown name is dropped without a report, and the remaining declarations of the rule still
  // apply.
  if (id != CssProp::None) SetProperty(id, text);
}

void CssStyle::ParseRuleText(const char16_t* text) {
  if (text == nullptr) return;
  // Line breaks and tabs become blanks, so a selector written over two lines
  // keeps its steps apart.
  std::u16string copy;
  for (const char16_t* p = text; *p != 0; ++p) {
    // Reading p[1] stays within the text, because *p is not the terminator.
    if (*p == u'\r' && p[1] == u'\n') continue;  // CR LF gives one blank
    copy += (*p == u'\r' || *p == u'\n' || *p == u'\t') ? u' ' : *p;
  }
  StringTokenizer parts(copy.c_str(), u'{');
  if (const char16_t* selector = parts.Next()) m_selector.Parse(selector);
  // Changed between the two reads: the selector ends at '{', the block at '}'. "td { width: 10mm;
  // }" gives "td " and then " width: 10mm; ". Text after the first block is not read.
  parts.SetDelimiter(u'}');
  const char16_t* block = parts.Next();
  if (block == nullptr) return;
  const std::u16string declarations(block);
  StringTokenizer items(declarations.c_str(), u';');
  while (const char16_t* item = items.Next()) ParseDeclaration(item);
}

void CssStyle::ParseDeclaration(const char16_t* text) {
  if (text == nullptr) return;
  const std::u16string_view t(text);
  // Only the first colon separates, so later colons stay in the value.
  const size_t colon = t.find(u':');
  const std::u16string_view name = TrimBlanks(t.substr(0, colon));
  // Without a colon the whole text is the name and the value is empty. The test is needed because
  // npos + 1 wraps to 0, which would make the whole text the value as well.
  const std::u16string_view value =
      colon == std::u16string_view::npos ? std::u16string_view() : TrimBlanks(t.substr(colon + 1));
  // Skips the blank rest that follows the last semicolon of a block.
  if (name.empty()) return;
  SetPropertyByName(name, value);
}

}  // namespace Report

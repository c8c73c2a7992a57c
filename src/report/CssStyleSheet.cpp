/*
 * Cascades the default and author rules into one finished style per distinct place in the node
 * tree and keeps it for reuse. A lookup works from the root down: ComputeLinked gets the parent's
 * style, ComputeBelow tries the short link of parent style and own key part, then the full key,
 * and only when both miss does Compute match and merge the rules. m_linked and m_computedStyles
 * merely point at styles that m_computed owns, so the three are emptied together. A new zoom, like
 * a new rule, leaves styles already computed as they are until they are dropped.
 */
#include "report/CssStyleSheet.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "report/CssSelector.h"
#include "report/CssStyle.h"
#include "report/ICssVisitor.h"
#include "report/INode.h"
#include "report/StringTokenizer.h"

namespace Report {

namespace {

// Null rules sort before every rule.
bool LowerSpecificity(const CssStyle* a, const CssStyle* b) {
  // Two nulls count as equal, since the result is false both ways round; the sort and the binary
  // search need such a consistent order.
  if (a == nullptr || b == nullptr) return a == nullptr && b != nullptr;
  return a->GetSpecificity() < b->GetSpecificity();
}

// The node's own part of a cache key: its pseudo-classes each followed by
// ":", its classes each followed by ".", its id and "#", its element name.
void AppendKeyPart(const ICssNode& node, std::u16string& key) {
  // A td with id x, class a and pseudo-class hover gives "hover:a.x#td". The different end marks
  // keep a class a apart from an id a or an element a. Names go in as the node lists them, so the
  // same classes in another order make another key and a separate style.
  for (const std::u16string* name : node.GetPseudoClasses()) {
    if (name != nullptr) key += *name;
    key += u':';
  }
  for (const std::u16string* name : node.GetClasses()) {
    if (name != nullptr) key += *name;
    key += u'.';
  }
  if (!node.GetId().empty()) {
    key += node.GetId();
    key += u'#';
  }
  key += node.GetTagName();
}

}  // namespace

std::u16string FormatCssNumber(double value) {
  char buffer[32];
  // to_chars writes no terminating zero, so the end it returns bounds the string. Six significant
  // digits take at most 13 characters, as in -1.23457e-308, which fits the buffer.
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  return std::u16string(buffer, written.ptr);
}

CssStyleSheet::CssStyleSheet() { BuildDefaultRules(); }

CssStyleSheet::~CssStyleSheet() { ClearRules(); }

// Pointers obtained from AddRule or ComputeStyle are dead after this. The raised generation tells
// holders of computed styles so; comparing addresses would not, as a new style may land on an old
// address.
void CssStyleSheet::ClearRules() {
  ++m_generation;
  m_linked.clear();
  m_computedStyles.clear();
  m_computed.clear();
  // A rule added twice is listed twice but deleted once.
  std::sort(m_authorRules.begin(), m_authorRules.end());
  // unique drops only neighbouring repeats, hence the sort by address before it. That destroys the
  // cascade order, which no longer matters because the list is emptied below.
  m_authorRules.erase(std::unique(m_authorRules.begin(), m_authorRules.end()),
                      m_authorRules.end());
  for (CssStyle* rule : m_authorRules) delete rule;
  m_authorRules.clear();
  for (CssStyle* rule : m_defaultRules) delete rule;
  m_defaultRules.clear();
}

// Unlike ClearRules this keeps both rule lists, so the next lookup of a node cascades again with
// the present rules and zoom.
void CssStyleSheet::ForgetComputedStyles() {
  ++m_generation;
  m_linked.clear();
  m_computedStyles.clear();
  m_computed.clear();
}

void CssStyleSheet::Reset() {
  ClearRules();
  BuildDefaultRules();
}

// The list stays in the order written here: MatchRules sorts its matches by specificity, while
// FindValue walks the list as it stands. Nothing is cleared first, so a second call without
// ClearRules would list the defaults twice.
void CssStyleSheet::BuildDefaultRules() {
  auto add = [this](CssStyle* rule) {
    m_defaultRules.push_back(rule);
    return rule;
  };

  CssStyle* all = add(new CssStyle(u"*"));
  for (int id : {CssProp::MarginTop, CssProp::MarginBottom, CssProp::MarginLeft,
                 CssProp::MarginRight, CssProp::PaddingTop, CssProp::PaddingBottom,
                 CssProp::PaddingLeft, CssProp::PaddingRight}) {
    all->SetProperty(id, u"0");
  }
  all->SetProperty(CssProp::VerticalAlign, u"baseline");
  all->SetProperty(CssProp::BackgroundColor, u"transparent");
  struct Side {
    int style, color, width;
  };
  for (const Side& side : {Side{CssProp::BorderTopStyle, CssProp::BorderTopColor,
                                CssProp::BorderTopWidth},
                           Side{CssProp::BorderBottomStyle, CssProp::BorderBottomColor,
                                CssProp::BorderBottomWidth},
                           Side{CssProp::BorderLeftStyle, CssProp::BorderLeftColor,
                                CssProp::BorderLeftWidth},
                           Side{CssProp::BorderRightStyle, CssProp::BorderRightColor,
                                CssProp::BorderRightWidth}}) {
    all->SetProperty(side.style, u"none");
    all->SetProperty(side.color, u"transparent");
    all->SetProperty(side.width, u"medium");
  }
  all->SetProperty(CssProp::Display, u"block");
  all->SetProperty(CssProp::Overflow, u"auto");
  all->SetProperty(CssProp::Width, u"auto");
  all->SetProperty(CssProp::Height, u"auto");
  all->SetProperty(CssProp::HangingIdent, u"0");
  for (int id : {CssProp::FontFamily, CssProp::FontSize, CssProp::FontStyle, CssProp::FontWeight,
                 CssProp::TextAlign, CssProp::TextDecoration, CssProp::TextEllipsis,
                 CssProp::Color, CssProp::LineBreakInside, CssProp::PageBreakInside}) {
    all->SetProperty(id, u"inherit");
  }

  // Gives the "inherit" chain its starting values: under a body, a td and a span with no size of
  // their own both end up with body's 10 times the zoom.
  CssStyle* body = add(new CssStyle(u"body"));
  body->SetProperty(CssProp::FontFamily, u"arial,helvetica");
  body->SetProperty(CssProp::FontSize, u"10");
  body->SetProperty(CssProp::FontStyle, u"normal");
  body->SetProperty(CssProp::FontWeight, u"normal");
  body->SetProperty(CssProp::TextAlign, u"left");
  body->SetProperty(CssProp::TextDecoration, u"none");
  body->SetProperty(CssProp::Color, u"black");
  body->SetProperty(CssProp::Width, u"100%");
  body->SetProperty(CssProp::LineBreakInside, u"auto");
  body->SetProperty(CssProp::PageBreakInside, u"auto");

  add(new CssStyle(u"phead"))->SetProperty(CssProp::Width, u"100%");
  add(new CssStyle(u"pfoot"))->SetProperty(CssProp::Width, u"100%");
  add(new CssStyle(u"span"))->SetProperty(CssProp::Display, u"inline");
  add(new CssStyle(u"field"))->SetProperty(CssProp::Display, u"inline");
  add(new CssStyle(u"br"))->SetProperty(CssProp::LineBreakBefore, u"always");

  CssSelector pageBreak;
  pageBreak.AddClass(u"pagebreakbefore");
  add(new CssStyle(pageBreak))->SetProperty(CssProp::PageBreakBefore, u"always");

  // Left 1px, top 0.2em, right 2px, bottom 0.
  add(new CssStyle(u"td"))->SetProperty(CssProp::Padding, u"1px 0.2em 2px 0.em");
}

// With specificities 1, 10, 10, 100 a new rule of 10 goes in before the 100. The search relies on
// the list being sorted already, so a rule needs its final selector before it is added; its
// properties may follow later.
void CssStyleSheet::AddStyle(CssStyle* rule) {
  if (rule == nullptr) return;
  // The rules stay ordered by specificity, those of the same in the order
  // they came: a new rule goes after every rule not more specific than it
  // (a report's sheet gets hundreds of rules one by one).
  m_authorRules.insert(std::upper_bound(m_authorRules.begin(), m_authorRules.end(), rule, LowerSpecificity), rule);
}

CssStyle* CssStyleSheet::AddRuleForSelector(const CssSelector& selector) {
  CssStyle* rule = new CssStyle(selector);
  AddStyle(rule);
  return rule;
}

CssStyle* CssStyleSheet::AddRule(const char16_t* selectorText) {
  CssStyle* rule = new CssStyle(selectorText);
  AddStyle(rule);
  return rule;
}

CssStyle* CssStyleSheet::AddRule(const std::u16string& selectorText) {
  return AddRule(selectorText.c_str());
}

void CssStyleSheet::RemoveStyle(CssStyle* rule) {
  // Takes out every listing of a rule that was added twice, so ClearRules cannot delete it behind
  // the new owner's back. Styles already computed keep the values they took from it.
  m_authorRules.erase(std::remove(m_authorRules.begin(), m_authorRules.end(), rule),
                      m_authorRules.end());
}

// The text comes back unresolved, so it can be the word "inherit" or a relative size. It belongs
// to the rule and must not be used after the rule changes or goes.
const char16_t* CssStyleSheet::FindValue(const ICssNode* node, int id) const {
  for (const std::vector<CssStyle*>* list : {&m_authorRules, &m_defaultRules}) {
    for (const CssStyle* rule : *list) {
      if (!rule->Matches(node)) continue;
      if (const char16_t* text = rule->GetPropertyText(id)) return text;
    }
  }
  return nullptr;
}

void CssStyleSheet::ParseText(const char16_t* text) {
  StringTokenizer pieces(text, u'}', StringTokenizer::KeepDelimiter);
  while (const char16_t* piece = pieces.Next()) {
    CssStyle* rule = new CssStyle();
    // Parsed before it is added, because AddStyle picks the place from the specificity of the
    // selector read here.
    rule->ParseRuleText(piece);
    AddStyle(rule);
  }
}

void CssStyleSheet::SetZoom(float zoom) {
  // Compared as doubles, so a factor computed as 10 / 100 in floats passes.
  if (zoom > 0.1 && zoom < 10.0) m_zoom = zoom;
}

// Scope 0 visits the default rules, 1 the author rules, 2 the computed styles in key order and 3
// all of them in that sequence. With another value no style is visited, yet BeginSheet and
// EndSheet are still called.
bool CssStyleSheet::Accept(ICssVisitor& visitor) const {
  visitor.BeginSheet(*this);
  const int scope = visitor.GetScope();
  if (scope == 0 || scope == 3) {
    for (const CssStyle* rule : m_defaultRules) rule->Accept(visitor);
  }
  if (scope == 1 || scope == 3) {
    for (const CssStyle* rule : m_authorRules) rule->Accept(visitor);
  }
  if (scope == 2 || scope == 3) {
    for (const auto& [key, style] : m_computed) style->Accept(visitor);
  }
  return visitor.EndSheet(*this);
}

// Runs from the node outwards: a td of class a in a tr in a body gives "a.td tr body". A null node
// gives an empty key.
std::u16string CssStyleSheet::MakeKey(const ICssNode* node) {
  std::u16string key;
  key.reserve(256);
  for (const ICssNode* n = node; n != nullptr; n = n->GetCssParent()) {
    if (n != node) key += u' ';
    AppendKeyPart(*n, key);
  }
  return key;
}

std::vector<const CssStyle*> CssStyleSheet::MatchRules(const ICssNode* node) const {
  std::vector<const CssStyle*> matched;
  for (const std::vector<CssStyle*>* list : {&m_defaultRules, &m_authorRules}) {
    for (const CssStyle* rule : *list) {
      if (rule->Matches(node)) matched.push_back(rule);
    }
  }
  // One stable sort keeps, among rules of equal specificity, the default
  // rules before the author rules and each list in its own order.
  std::stable_sort(matched.begin(), matched.end(), LowerSpecificity);
  return matched;
}

// Hashes the key part as a view, so a stored LinkKey and a borrowed LinkKeyRef with equal contents
// get the same hash; find could not match one with the other otherwise.
size_t CssStyleSheet::LinkKeyHash::operator()(const LinkKeyRef& key) const {
  const size_t own = std::hash<std::u16string_view>()(key.own);
  const size_t parent = std::hash<const void*>()(key.parent);
  return own ^ (parent + 0x9e3779b97f4a7c15ULL + (own << 6) + (own >> 2));
}

const ICssStyle* CssStyleSheet::ComputeStyle(const ICssNode* node) {
  if (node == nullptr) return nullptr;
  return ComputeLinked(node);
}

const ICssStyle* CssStyleSheet::ComputeStyleUnder(const ICssNode* node, const ICssStyle* parentStyle) {
  if (node == nullptr) return nullptr;
  // The membership test compares addresses only, and it is what makes the cast below valid, since
  // the set holds nothing but styles made by Compute. Whether the style really belongs to this
  // node's parent is not checked: the caller must ensure it, as the result is cached under the
  // node's full key.
  if (parentStyle == nullptr || node->GetCssParent() == nullptr || !m_computedStyles.contains(parentStyle)) {
    return ComputeLinked(node);
  }
  return ComputeBelow(node, static_cast<const CssStyle*>(parentStyle));
}

// Ancestors first, so each node cascades against its parent's computed style.
const CssStyle* CssStyleSheet::ComputeLinked(const ICssNode* node) {
  const ICssNode* parentNode = node->GetCssParent();
  return ComputeBelow(node, parentNode != nullptr ? ComputeLinked(parentNode) : nullptr);
}

// A node whose (parent style, own part) was seen takes that style; otherwise
// the style of its whole key, computed when no node had that key before.
const CssStyle* CssStyleSheet::ComputeBelow(const ICssNode* node, const CssStyle* parent) {
  // One buffer serves all lookups to save allocations. The parent's style is finished before this
  // call starts, so the recursion in ComputeLinked does not overwrite it, but two threads must not
  // look up in one sheet at once.
  m_ownPart.clear();
  AppendKeyPart(*node, m_ownPart);
  if (auto found = m_linked.find(LinkKeyRef{parent, m_ownPart}); found != m_linked.end()) return found->second;
  const std::u16string key = MakeKey(node);
  auto found = m_computed.find(key);
  const CssStyle* style = found != m_computed.end() ? found->second.get() : Compute(node, key, parent);
  m_linked.emplace(LinkKey{parent, m_ownPart}, style);
  return style;
}

CssStyle* CssStyleSheet::Compute(const ICssNode* node, const std::u16string& key,
                                 const CssStyle* parent) {
  CssStyle* computed = new CssStyle();
  // The key must not be in the map yet, which ComputeBelow has checked: otherwise emplace would
  // destroy the new style and leave the pointer dangling.
  m_computed.emplace(key, std::unique_ptr<CssStyle>(computed));
  m_computedStyles.insert(computed);

  const std::vector<const CssStyle*> rules = MatchRules(node);
  std::set<int> ids;
  // From the highest priority down: the first text found for a property wins.
  for (auto rule = rules.rbegin(); rule != rules.rend(); ++rule) {
    (*rule)->GetDefinedProperties(ids);
    for (int id : ids) {
      if (computed->GetPropertyText(id) != nullptr) continue;
      const char16_t* raw = (*rule)->GetPropertyText(id);
      const std::u16string_view text = raw != nullptr ? raw : u"";
      // Without a parent the test fails and the word "inherit" is handled like any other text.
      if (text == u"inherit" && parent != nullptr) {
        // A lower-priority rule may still set it when the parent has no value.
        if (const char16_t* inherited = parent->GetPropertyText(id)) {
          computed->SetProperty(id, inherited);
        }
        continue;
      }
      // At zoom 2 a body of 10 is stored as 20, and a child of 1.5em as 20 * 1.5 = 30. The
      // parent's size already contains the zoom, so multiplying by it again would enlarge each
      // level once more.
      if (id == CssProp::FontSize) {
        // Relative sizes scale the parent's computed size, absolute ones the zoom.
        const std::u16string own(text);
        const CssFontSize size(own.c_str());
        float base = m_zoom;
        if (size.IsEm() && parent != nullptr) {
          base = CssFontSize(parent->GetPropertyText(CssProp::FontSize)).GetValue();
        }
        computed->SetProperty(id, FormatCssNumber(static_cast<double>(static_cast<float>(base * size.GetValue()))));
        continue;
      }
      computed->SetProperty(id, text);
    }
  }
  // Has to come after the last SetProperty, which would drop the edges and the complete mark
  // again. Without that mark GetSerial returns 0, and CssViewFont would choose the font anew on
  // each request instead of caching it.
  computed->FixEdges();
  return computed;
}

}  // namespace Report

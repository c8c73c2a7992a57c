/*
 * Parses selectors into steps, writes them back as text, matches them against nodes and weighs
 * them. CssSelector splits its text at blanks and leaves each piece to a CssSimpleSelector, which
 * splits it further at '#', '.' and ':'. Matching and weighing follow the same division: the
 * simple selector judges one node, and the chain walks the ancestors or adds up the weights.
 */
#include "report/CssSelector.h"

#include <algorithm>
#include <string_view>

#include "report/INode.h"
#include "report/StringTokenizer.h"

namespace {

bool ContainsName(const Report::CssNameList& names, const std::u16string& name) {
  return std::any_of(names.begin(), names.end(),
                     [&name](const std::u16string* n) { return n != nullptr && *n == name; });
}

}  // namespace

// --- CssSimpleSelector ---

void CssSimpleSelector::Clear() {
  m_tag.clear();
  m_id.clear();
  m_classes.clear();
  m_pseudoClasses.clear();
}

void CssSimpleSelector::Parse(const char16_t* text) {
  Clear();
  StringTokenizer pieces(text, u"#.:");
  const char16_t* piece = pieces.Next();
  if (piece == nullptr) return;
  m_tag = piece;
  // The delimiter that ended a piece tells what the next piece is. In "td#x.a:b" the tag "td" ends
  // at '#', so "x" is the id; "x" ends at '.', so "a" is a class, and so on.
  if (pieces.GetDelimiter() == u'#') {
    piece = pieces.Next();
    if (piece != nullptr) m_id = piece;
  }
  while (pieces.GetDelimiter() == u'.' && (piece = pieces.Next()) != nullptr) {
    m_classes.emplace_back(piece);
  }
  // A class written after a pseudo-class is not read: in "a:b.c" the piece "b" ends at '.', which
  // stops this loop.
  while (pieces.GetDelimiter() == u':' && (piece = pieces.Next()) != nullptr) {
    m_pseudoClasses.emplace_back(piece);
  }
}

std::u16string CssSimpleSelector::GetText() const {
  std::u16string text = m_tag;
  if (!m_id.empty()) text += u'#' + m_id;
  for (const std::u16string& c : m_classes) text += u'.' + c;
  for (const std::u16string& p : m_pseudoClasses) text += u':' + p;
  return text;
}

bool CssSimpleSelector::Matches(const Report::ICssNode* node) const {
  if (node == nullptr) return false;
  if (!m_tag.empty() && m_tag != u"*" && m_tag != node->GetTagName()) return false;
  if (!m_id.empty() && m_id != node->GetId()) return false;
  const Report::CssNameList& classes = node->GetClasses();
  // Every class of the selector must be on the node; further classes on the node do not matter.
  for (const std::u16string& c : m_classes) {
    if (!ContainsName(classes, c)) return false;
  }
  if (!m_pseudoClasses.empty()) {
    const Report::CssNameList& pseudo = node->GetPseudoClasses();
    if (pseudo.empty()) return false;
    for (const std::u16string& p : m_pseudoClasses) {
      if (!ContainsName(pseudo, p)) return false;
    }
  }
  return true;
}

int CssSimpleSelector::GetSpecificity() const {
  int specificity = 0;
  if (!m_id.empty()) specificity += 100;
  if (!m_tag.empty()) specificity += 10;
  // "*" has already earned the 10 for a tag, so it ends at -90.
  if (m_tag == u"*") specificity -= 100;
  specificity += static_cast<int>(m_classes.size());
  specificity += static_cast<int>(m_pseudoClasses.size());
  return specificity;
}

// --- CssSelector ---

void CssSelector::Clear() {
  m_important = false;
  m_steps.clear();
}

void CssSelector::Parse(const char16_t* text) {
  Clear();
  StringTokenizer pieces(text, u' ', StringTokenizer::SkipEmpty);
  while (const char16_t* piece = pieces.Next()) {
    // The mark must stand alone between blanks; "td!important" would be read as a step.
    if (std::u16string_view(piece) == u"!important") {
      m_important = true;
    } else {
      m_steps.emplace_back(piece);
    }
  }
}

CssSimpleSelector& CssSelector::Subject() {
  // Lets AddClass and SetId work on an empty selector by giving it a step without a tag.
  if (m_steps.empty()) m_steps.emplace_back();
  return m_steps.back();
}

void CssSelector::AppendStep() { m_steps.emplace_back(); }

void CssSelector::AddElement(const std::u16string& tag) {
  m_steps.emplace_back();
  m_steps.back().SetTag(tag);
}

void CssSelector::AddClass(const std::u16string& name) { Subject().AddClass(name); }

void CssSelector::SetId(const std::u16string& id) { Subject().SetId(id); }

std::u16string CssSelector::GetText() const {
  std::u16string text;
  for (const CssSimpleSelector& step : m_steps) {
    text += step.GetText();
    text += u' ';
  }
  if (m_important) text += u"!important ";
  return text;
}

bool CssSelector::Matches(const Report::ICssNode* node) const {
  // Walk the steps from the subject outwards; a matched node stays current.
  auto step = m_steps.rbegin();
  const Report::ICssNode* current = node;
  while (step != m_steps.rend()) {
    if (current == nullptr) return false;
    if (step->Matches(current)) {
      ++step;
    } else if (step == m_steps.rbegin()) {
      // The subject has to match the node itself; only the outer steps may skip ancestors. For
      // "table td" on a td inside a tr, the td matches, then the walk passes the tr and goes on to
      // the table.
      return false;
    } else {
      current = current->GetCssParent();
    }
  }
  return true;
}

int CssSelector::GetSpecificity() const {
  // The mark counts once for the whole chain, so "table td !important" weighs 10000 + 10 + 10.
  int specificity = m_important ? 10000 : 0;
  for (const CssSimpleSelector& step : m_steps) specificity += step.GetSpecificity();
  return specificity;
}

#pragma once
// The style sheet of a report: built-in default rules, author rules and the
// cache of computed styles.
//
// The cascade orders the matching rules by specificity; at equal specificity
// default rules come before author rules and, within a list, earlier rules
// before later ones; the last rule that sets a property wins. Nothing is
// inherited except through the value "inherit", which the default rule "*"
// gives to the font, text and colour properties.
//
// Computed styles are cached by a key made of the node's element name, id and
// classes and those of its ancestors; nodes with equal keys share one computed
// style. Lookups go by the parent's computed style and the node's own part of
// the key, which stand for the same key without building it. Rules added after a key was computed do not change its cached style.
// Computed styles live until Reset or the sheet's destruction.
//
// Errors: nothing is reported; a null rule is ignored.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "report/ICssStyleSheet.h"

class CssSelector;

namespace Report {

// A number as style sheets write it: the general form with at most six
// significant digits, as printf's %g writes it (1, 0.666667, 209.903), with
// "." as the point whatever the user's or the C library's locale (the
// length parser knows only ".").
std::u16string FormatCssNumber(double value);

class CssStyle;

class CssStyleSheet : public ICssStyleSheet {
 public:
  CssStyleSheet();
  ~CssStyleSheet() override;
  CssStyleSheet(const CssStyleSheet&) = delete;
  CssStyleSheet& operator=(const CssStyleSheet&) = delete;

  // --- ICssStyleSheet ---
  bool Accept(ICssVisitor& visitor) const override;
  const ICssStyle* ComputeStyle(const ICssNode* node) override;

  // ComputeStyle of a node whose CSS parent's computed style the caller holds
  // (from this sheet): one lookup instead of a walk up the ancestors. A
  // parent style that is not one of this sheet's computed styles is ignored.
  const ICssStyle* ComputeStyleUnder(const ICssNode* node, const ICssStyle* parentStyle) override;

  // New author rules, returned for the caller to fill (owned by the sheet).
  virtual CssStyle* AddRuleForSelector(const CssSelector& selector);
  virtual CssStyle* AddRule(const std::u16string& selectorText);
  virtual CssStyle* AddRule(const char16_t* selectorText);
  // Takes ownership of the rule; a null rule is ignored.
  virtual void AddStyle(CssStyle* rule);
  // Drops every rule and rebuilds the default rules; the zoom stays.
  virtual void Reset();
  // Drops the computed styles (the rules stay), so that rules added after a
  // layout count for every node. Only while no layout uses the sheet.
  void ForgetComputedStyles();
  // Takes the rule out of the author rules without deleting it: the caller
  // owns it again.
  virtual void RemoveStyle(CssStyle* rule);
  // The raw text of the first matching rule that sets the property (author
  // rules by ascending specificity, then the default rules); null when none.
  // A plain lookup, not the cascade.
  virtual const char16_t* FindValue(const ICssNode* node, int id) const;

  // Rules written as style-sheet text: "selector { name: value; ... } ...".
  void ParseText(const char16_t* text);
  void ParseText(const std::u16string& text) { ParseText(text.c_str()); }
  // Kept only when 0.1 < zoom < 10.
  void SetZoom(float zoom);
  float GetZoom() const { return m_zoom; }

  // The cache key of a node (and its ancestors).
  static std::u16string MakeKey(const ICssNode* node);
  // The rules that match the node, in cascade order (lowest priority first).
  std::vector<const CssStyle*> MatchRules(const ICssNode* node) const;

  const std::vector<CssStyle*>& GetAuthorRules() const { return m_authorRules; }
  const std::vector<CssStyle*>& GetDefaultRules() const { return m_defaultRules; }
  size_t GetComputedCount() const { return m_computed.size(); }
  // The style is one this sheet computed (and keeps).
  bool HasComputed(const ICssStyle* style) const { return m_computedStyles.contains(style); }
  // Changes whenever the computed styles go (their pointers with them).
  uint64_t GetGeneration() const { return m_generation; }

 private:
  void BuildDefaultRules();
  void ClearRules();
  CssStyle* Compute(const ICssNode* node, const std::u16string& key, const CssStyle* parent);
  const CssStyle* ComputeLinked(const ICssNode* node);
  const CssStyle* ComputeBelow(const ICssNode* node, const CssStyle* parent);

  // A computed style's place: its parent's computed style (null at the root)
  // and the node's own key part.
  struct LinkKey {
    const CssStyle* parent;
    std::u16string own;
  };
  // The same for a lookup, without a copy of the key part.
  struct LinkKeyRef {
    const CssStyle* parent;
    std::u16string_view own;
  };
  struct LinkKeyHash {
    using is_transparent = void;
    size_t operator()(const LinkKeyRef& key) const;
    size_t operator()(const LinkKey& key) const { return (*this)(LinkKeyRef{key.parent, key.own}); }
  };
  struct LinkKeyEqual {
    using is_transparent = void;
    static bool Same(const LinkKeyRef& a, const LinkKeyRef& b) { return a.parent == b.parent && a.own == b.own; }
    bool operator()(const LinkKey& a, const LinkKey& b) const { return Same({a.parent, a.own}, {b.parent, b.own}); }
    bool operator()(const LinkKeyRef& a, const LinkKey& b) const { return Same(a, {b.parent, b.own}); }
    bool operator()(const LinkKey& a, const LinkKeyRef& b) const { return Same({a.parent, a.own}, b); }
  };

  float m_zoom = 1.0f;
  // Owned; author rules kept sorted by specificity (stable).
  std::vector<CssStyle*> m_authorRules;
  std::vector<CssStyle*> m_defaultRules;
  std::map<std::u16string, std::unique_ptr<CssStyle>> m_computed;
  std::unordered_map<LinkKey, const CssStyle*, LinkKeyHash, LinkKeyEqual> m_linked;  // into m_computed
  std::unordered_set<const ICssStyle*> m_computedStyles;             // those of m_computed
  std::u16string m_ownPart;  // scratch of the lookups
  uint64_t m_generation = 0;
};

}  // namespace Report

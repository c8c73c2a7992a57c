#pragma once
// Selectors of the report engine's CSS.
//
// A selector is a chain of simple selectors (steps) joined by the descendant
// combinator, optionally marked "!important". Matching differs from standard
// CSS in one point: a node that matched a step stays current for the next
// step, so "td td" matches every td.
//
// Specificity: a step weighs 100 for an id, 10 for an element name (-90 for
// "*"), 1 per class and 1 per pseudo-class; "!important" adds 10000.

#include <string>
#include <vector>

namespace Report {
class ICssNode;
}

// One step: element name (may be empty or "*"), id, classes, pseudo-classes.
class CssSimpleSelector {
 public:
  CssSimpleSelector() = default;
  explicit CssSimpleSelector(const char16_t* text) { Parse(text); }

  // "tag#id.class1.class2:pseudo1"; in this order only (an id written after a
  // class is ignored).
  void Parse(const char16_t* text);
  void Clear();
  std::u16string GetText() const;
  bool Matches(const Report::ICssNode* node) const;
  int GetSpecificity() const;

  const std::u16string& GetTag() const { return m_tag; }
  const std::u16string& GetId() const { return m_id; }
  const std::vector<std::u16string>& GetClasses() const { return m_classes; }
  const std::vector<std::u16string>& GetPseudoClasses() const { return m_pseudoClasses; }
  void SetTag(const std::u16string& tag) { m_tag = tag; }
  void SetId(const std::u16string& id) { m_id = id; }
  void AddClass(const std::u16string& name) { m_classes.push_back(name); }
  void AddPseudoClass(const std::u16string& name) { m_pseudoClasses.push_back(name); }

 private:
  std::u16string m_tag;
  std::u16string m_id;
  std::vector<std::u16string> m_classes;
  std::vector<std::u16string> m_pseudoClasses;
};

class CssSelector {
 public:
  CssSelector() = default;
  explicit CssSelector(const char16_t* text) { Parse(text); }

  // Steps separated by blanks; "!important" anywhere marks the selector.
  void Parse(const char16_t* text);
  void Clear();
  // Building in code: each call that adds a step makes it the new subject.
  void AppendStep();
  void AddElement(const std::u16string& tag);
  void AddClass(const std::u16string& name);
  void SetId(const std::u16string& id);
  void SetImportant(bool important) { m_important = important; }

  // The steps outermost first, each followed by one blank, then "!important ".
  std::u16string GetText() const;
  // A selector without steps matches every node.
  bool Matches(const Report::ICssNode* node) const;
  int GetSpecificity() const;

  bool IsImportant() const { return m_important; }
  size_t GetStepCount() const { return m_steps.size(); }
  // Step 0 is the subject, step 1 its ancestor step, and so on outwards.
  const CssSimpleSelector& GetStep(size_t index) const {
    return m_steps[m_steps.size() - 1 - index];
  }

 private:
  CssSimpleSelector& Subject();

  bool m_important = false;
  // Kept in source order: the last entry is the subject.
  std::vector<CssSimpleSelector> m_steps;
};

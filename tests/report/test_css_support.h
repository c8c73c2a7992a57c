/*
 * Stands in for the document tree, the drawing device and the style output, so that style rules
 * can be tested without a real report. A test builds a chain of nodes from the outside in, since
 * each node takes its parent at construction. It then hands them to the code under test and reads
 * back the public records: lines drawn, text written, sheets counted. Nothing is checked here; the
 * recorders add to their records and do not clear them.
 */
#pragma once
// Test doubles for the styling tests: a node with element name, id, classes,
// pseudo-classes and parent; a device that records the lines drawn.

#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "foundation/FloatGeometry.h"
#include "report/IBaseDevice.h"
#include "report/ICssStyle.h"
#include "report/ICssVisitor.h"
#include "report/INode.h"

namespace CssTest {

class Node : public Report::ICssNode {
 public:
  explicit Node(std::u16string tag, std::initializer_list<const char16_t*> classes = {},
                const Node* parent = nullptr)
      : m_tag(std::move(tag)), m_parent(parent) {
    for (const char16_t* c : classes) AddClass(c);
  }
  Node& AddClass(const char16_t* name) {
    // A deque's emplace_back leaves references to its elements valid, so pointers already handed
    // to the lists stay good. A vector could move its strings when it grows and leave them
    // dangling.
    m_classes.push_back(&m_names.emplace_back(name));
    return *this;
  }
  Node& AddPseudoClass(const char16_t* name) {
    m_pseudo.push_back(&m_names.emplace_back(name));
    return *this;
  }
  Node& SetId(const char16_t* id) {
    m_id = id;
    return *this;
  }

  const std::u16string& GetTagName() const override { return m_tag; }
  const std::u16string& GetId() const override { return m_id; }
  const Report::CssNameList& GetClasses() const override { return m_classes; }
  const Report::CssNameList& GetPseudoClasses() const override { return m_pseudo; }
  const Report::ICssNode* GetCssParent() const override { return m_parent; }

 private:
  std::u16string m_tag;
  std::u16string m_id;
  std::deque<std::u16string> m_names;  // stable storage for the name pointers
  Report::CssNameList m_classes;
  Report::CssNameList m_pseudo;
  // Not owned: the parent must outlive this node, and null marks the root.
  const Node* m_parent;
};

struct Line {
  uint32_t colour;
  float width;
  int style;
  FloatPoint from;
  FloatPoint to;
};

class RecordingDevice : public Report::IBaseDevice {
 public:
  void DrawLine(uint32_t colour, float width, int lineStyle, const FloatPoint& from,
                const FloatPoint& to) override {
    lines.push_back({colour, width, lineStyle, from, to});
  }
  std::vector<Line> lines;
};

// Writes rules as "selector{name:value;}" on one line each, the way the HTML
// output writes a style block without indentation.
class TextVisitor : public Report::ICssVisitor {
 public:
  explicit TextVisitor(int scope = 3) : m_scope(scope) {}
  void VisitProperty(const char16_t* name, const char16_t* value) override {
    text += name;
    text += u':';
    text += value;
    text += u';';
  }
  // BeginStyle and EndStyle write the braces and VisitProperty what stands between them, so the
  // text is well formed only when the calls come in that order.
  void BeginStyle(const Report::ICssStyle& rule) override { text += rule.GetSelectorText() + u"{"; }
  // Leaves the text alone, so that it holds rules only.
  void BeginSheet(const Report::ICssStyleSheet&) override { ++sheets; }
  void EndStyle(const Report::ICssStyle&) override { text += u"}\n"; }
  bool EndSheet(const Report::ICssStyleSheet&) override { return true; }
  int GetScope() const override { return m_scope; }

  std::u16string text;
  int sheets = 0;

 private:
  int m_scope;
};

}  // namespace CssTest

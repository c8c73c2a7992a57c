#pragma once
// Writes the rules of a style sheet as the text of an HTML style block:
// "selector{", one "name:value;" per property, "}". Pretty output puts each on
// its own line, indented by three blanks per level. The property "content" is
// written as "content: pending(value);".

#include <string>

#include "report/ICssVisitor.h"

namespace Report {

class HtmlCssVisitor : public ICssVisitor {
 public:
  // Appends to the output, which must outlive the visitor. Scope 1 shows the
  // author rules only.
  explicit HtmlCssVisitor(std::u16string& output, int scope = 1);

  void VisitProperty(const char16_t* name, const char16_t* value) override;
  void BeginStyle(const ICssStyle& rule) override;
  void BeginSheet(const ICssStyleSheet&) override {}
  void EndStyle(const ICssStyle& rule) override;
  bool EndSheet(const ICssStyleSheet&) override { return true; }
  int GetScope() const override { return m_scope; }

  void SetLevel(int level) { m_level = level; }
  int GetLevel() const { return m_level; }
  void SetPretty(bool pretty) { m_pretty = pretty; }
  void NewLine() { m_output += u'\n'; }

 private:
  void Indent();

  int m_level = 0;
  bool m_pretty = false;
  std::u16string& m_output;
  int m_scope;
};

}  // namespace Report

/*
 * Appends style rules to a string as they are visited: BeginStyle opens a block, VisitProperty
 * fills it and EndStyle closes it. The level raised by the first and lowered by the last sets the
 * indent in pretty output.
 */
#include "report/HtmlCssVisitor.h"

#include <string_view>

#include "report/ICssStyle.h"

namespace Report {

HtmlCssVisitor::HtmlCssVisitor(std::u16string& output, int scope)
    : m_output(output), m_scope(scope) {}

void HtmlCssVisitor::Indent() {
  if (m_pretty && m_level > 0) m_output.append(static_cast<size_t>(m_level) * 3, u' ');
}

void HtmlCssVisitor::BeginStyle(const ICssStyle& rule) {
  Indent();
  m_output += rule.GetSelectorText();
  m_output += u'{';
  if (m_pretty) NewLine();
  ++m_level;
}

void HtmlCssVisitor::VisitProperty(const char16_t* name, const char16_t* value) {
  const std::u16string_view nameText = name != nullptr ? name : u"";
  const std::u16string_view valueText = value != nullptr ? value : u"";
  Indent();
  m_output += nameText;
  if (nameText == u"content") {
    m_output += u": pending(";
    m_output += valueText;
    m_output += u");";
  } else {
    m_output += u':';
    m_output += valueText;
    m_output += u';';
  }
  if (m_pretty) NewLine();
}

void HtmlCssVisitor::EndStyle(const ICssStyle&) {
  // Lowered before indenting, so that the brace lines up with its selector, three blanks left of
  // the properties.
  --m_level;
  Indent();
  m_output += u'}';
  if (m_pretty) NewLine();
}

}  // namespace Report

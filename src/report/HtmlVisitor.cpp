/*
 * Turns a tree of report nodes into an XHTML page appended to one string. WriteHead comes first
 * and also sets the pretty and body options, then the tree is walked, then WriteEnd closes the
 * page. During the walk Shows decides from the innermost open table whether a node lies in a
 * hidden column, and the Visit methods write or omit it accordingly. The stack of tables, the
 * omitted node, the nesting level and the kind of the last output carry state between these calls.
 */
#include "report/HtmlVisitor.h"

#include <string>

#include "report/CssEnumValues.h"
#include "report/ICssStyle.h"
#include "report/ICssStyleSheet.h"
#include "report/INode.h"
#include "report/TableColumnNode.h"
#include "report/TableNode.h"

namespace Report {

namespace {

constexpr std::u16string_view kDocType =
    u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
    u"\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">";
constexpr std::u16string_view kContentType =
    u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />";
constexpr std::u16string_view kLanguageOpener = u"<meta http-equiv=\"Content-Language\" content=\"";
constexpr std::u16string_view kLanguageCloser = u"\" />";
constexpr std::u16string_view kStyleOpener = u"<style type=\"text/css\">";
constexpr std::u16string_view kLinkOpener = u"<a href=\"";
constexpr std::u16string_view kLinkCloser = u"\">";
constexpr std::u16string_view kClassOpener = u" class=\"";
constexpr std::u16string_view kColSpanOpener = u" colspan=\"";
constexpr std::u16string_view kAttributeEquals = u"=\"";
// The spreadsheet namespace of "x:num", declared by the Excel output.
constexpr std::u16string_view kExcelHtml =
    u"<html xmlns:x=\"urn:schemas-microsoft-com:office:excel\">";

// True for an empty text too, since no other character is found.
bool IsAllBlanks(const std::u16string& text) {
  return text.find_first_not_of(u' ') == std::u16string::npos;
}

}  // namespace

HtmlVisitor::HtmlVisitor(std::u16string& output) : m_output(output) {}

// Works character by character on the source, so the ampersands it writes are not escaped again:
// "a<b" becomes "a&lt;b".
void HtmlVisitor::AppendEscaped(std::u16string& output, std::u16string_view text) {
  for (char16_t c : text) {
    switch (c) {
      case u'&': output += u"&amp;"; break;
      case u'<': output += u"&lt;"; break;
      case u'>': output += u"&gt;"; break;
      case u'"': output += u"&quot;"; break;
      case u'\'': output += u"&#39;"; break;
      default: output += c; break;
    }
  }
}

void HtmlVisitor::Indent() {
  if (m_level > 0) m_output.append(static_cast<size_t>(m_level) * 3, u' ');
}

void HtmlVisitor::WriteHead(const std::u16string& title, const std::u16string& cssText,
                            bool pretty, bool bodyTags) {
  m_pretty = pretty;
  // Kept for WriteEnd, so that the closing body tag is written exactly when the opening one was.
  m_bodyTags = bodyTags;
  m_output += kDocType;
  NewLine();
  m_output += m_excelMode ? kExcelHtml : std::u16string_view(u"<html>");
  NewLine();
  m_output += u"<head>";
  NewLine();
  m_output += u"<title>";
  AppendEscaped(m_output, title);
  m_output += u"</title>";
  NewLine();
  m_output += kContentType;
  NewLine();
  m_output += kLanguageOpener;
  AppendEscaped(m_output, m_language);
  m_output += kLanguageCloser;
  NewLine();
  if (!cssText.empty()) {
    m_output += kStyleOpener;
    NewLine();
    // The base rules go before the sheet's own text, because in CSS the later of two equally
    // specific rules wins.
    WriteBaseCss();
    m_output += cssText;
    m_output += u"</style>";
  }
  m_output += u"</head>";
  NewLine();
  if (m_bodyTags) {
    m_output += u"<body>";
    NewLine();
  }
}

void HtmlVisitor::WriteBaseCss() {
  for (std::u16string_view rule :
       {u"table{border-collapse:collapse;}", u"td{vertical-align: top;}",
        u"caption{text-align: left;}"}) {
    Indent();
    m_output += rule;
    NewLine();
  }
}

void HtmlVisitor::WriteEnd() {
  if (m_bodyTags) {
    m_output += u"</body>";
    NewLine();
  }
  m_output += u"</html>";
  NewLine();
}

void HtmlVisitor::WriteStartTag(const INode& node, bool empty) {
  WriteStartTag(node, empty, node.GetColSpan());
}

// Takes the span apart from the node because hidden columns can make it smaller than the node's
// own; a span of 0 or 1 writes no attribute.
void HtmlVisitor::WriteStartTag(const INode& node, bool empty, uint16_t span) {
  m_output += u'<';
  m_output += node.GetTagName();
  const CssNameList& classes = node.GetClasses();
  if (!classes.empty()) {
    m_output += kClassOpener;
    for (size_t i = 0; i < classes.size(); ++i) {
      if (i != 0) m_output += u' ';
      AppendEscaped(m_output, *classes[i]);
    }
    m_output += u'"';
  }
  if (span > 1) {
    m_output += kColSpanOpener;
    const std::string digits = std::to_string(span);
    m_output.append(digits.begin(), digits.end());
    m_output += u'"';
  }
  CssNameList names;
  node.GetAttributeNames(names);
  for (const std::u16string* name : names) {
    m_output += u' ';
    m_output += *name;
    m_output += kAttributeEquals;
    // A name without a value still gives a well-formed attribute with empty quotes.
    if (const std::u16string* value = node.GetAttribute(*name)) AppendEscaped(m_output, *value);
    m_output += u'"';
  }
  // A browser orders the letters of a cell or paragraph by its direction:
  // each one with text takes it from its first strong letter, as the page
  // layout does ("auto"), unless the document gave one.
  const std::u16string& tag = node.GetTagName();
  if ((tag == u"td" || tag == u"th" || tag == u"p") && node.GetAttribute(u"dir") == nullptr && !IsExcelZero(node) &&
      !IsAllBlanks(node.GetText()))
    m_output += u" dir=\"auto\"";
  if (empty) m_output += u" /";
  m_output += u'>';
}

// Outside Excel mode the class "zero" has no effect here.
bool HtmlVisitor::IsExcelZero(const INode& node) const {
  if (!m_excelMode) return false;
  for (const std::u16string* name : node.GetClasses()) {
    if (*name == u"zero") return true;
  }
  return false;
}

// Needs an open table. A column beyond the recorded list counts as shown, so a table without
// column data hides nothing.
bool HtmlVisitor::IsColumnHidden(size_t column) const {
  const std::vector<bool>& hidden = m_tables.back().hidden;
  return column < hidden.size() && hidden[column];
}

// Counts the visible columns under a cell. With column 2 hidden, a cell at column 1 spanning 3
// covers columns 1, 2 and 3, and the result is 2.
uint16_t HtmlVisitor::ShownSpan(size_t first, uint16_t span) const {
  uint16_t shown = 0;
  for (size_t column = first; column < first + span; ++column) {
    if (!IsColumnHidden(column)) ++shown;
  }
  return shown;
}

void HtmlVisitor::OpenTableNode(const INode& node) {
  OpenTable table;
  const auto* tableNode = dynamic_cast<const TableNode*>(&node);
  if (m_sheet != nullptr && tableNode != nullptr) {
    for (const TableColumnNode* column : tableNode->GetColumns()) {
      const ICssStyle* style = m_sheet->ComputeStyle(column);
      const CssDisplay* display = style != nullptr ? style->GetDisplay() : nullptr;
      // One entry per column, in column order, because cells and "col" nodes look themselves up by
      // position.
      table.hidden.push_back(display != nullptr && display->IsNone());
    }
  }
  // Pushed even when no column was recorded, since VisitLeave pops one entry for each table it
  // closes.
  m_tables.push_back(std::move(table));
}

// Also moves the column counters of the innermost table, so it must be called just once per node,
// in document order. It narrows the span to the visible columns of a partly hidden cell.
bool HtmlVisitor::Shows(const INode& node, uint16_t& span) {
  const std::u16string& tag = node.GetTagName();
  if (tag == u"table") {
    OpenTableNode(node);
    return true;
  }
  if (m_tables.empty()) return true;
  OpenTable& table = m_tables.back();
  if (tag == u"tr") {
    // Each row counts its cells from the first column again.
    table.nextCell = 0;
  } else if (tag == u"td") {
    // A span of 0 counts as 1.
    const uint16_t covered = span == 0 ? 1 : span;
    const size_t first = table.nextCell;
    // Advanced before the test for hidden columns: an omitted cell still takes up its place, and
    // the cells after it keep their right columns.
    table.nextCell += covered;
    const uint16_t shown = ShownSpan(first, covered);
    if (shown == 0) return false;
    if (shown != covered) span = shown;
  } else if (tag == u"col") {
    return !IsColumnHidden(table.nextColumn++);
  }
  return true;
}

bool HtmlVisitor::VisitEnter(const INode& node) {
  uint16_t span = node.GetColSpan();
  if (m_omitted != nullptr) return false;
  if (!Shows(node, span)) {
    // Remembers the top of the omitted part; nodes met below it write nothing and leave the column
    // counters alone, until VisitLeave comes for this same node.
    m_omitted = &node;
    return false;
  }
  if (m_pretty) {
    NewLine();
    Indent();
  }
  WriteStartTag(node, false, span);
  if (const std::u16string* href = node.GetHref()) {
    m_output += kLinkOpener;
    AppendEscaped(m_output, *href);
    m_output += kLinkCloser;
  }
  ++m_level;
  // The state is 1 after a start tag, 2 after text and 3 after a finished element; VisitLeave uses
  // it to place the end tag.
  m_state = 1;
  // A zero cell in Excel mode answers false only after its start tag is out and the level is
  // raised, so it still needs its VisitLeave.
  return !IsExcelZero(node);
}

void HtmlVisitor::VisitEmpty(const INode& node) {
  uint16_t span = node.GetColSpan();
  // An omitted empty node is simply skipped and not remembered, as it has no contents to suppress.
  if (m_omitted != nullptr || !Shows(node, span)) return;
  if (m_pretty) {
    NewLine();
    Indent();
  }
  WriteStartTag(node, true, span);
  m_state = 3;
}

void HtmlVisitor::VisitText(const INode& node) {
  const std::u16string text = node.GetText();
  if (IsAllBlanks(text)) {
    // A character reference: XML readers know no "nbsp" without the DTD.
    m_output += u"&#160;";
  } else {
    AppendEscaped(m_output, text);
  }
  m_state = 2;
}

void HtmlVisitor::VisitLeave(const INode& node) {
  if (m_omitted != nullptr) {
    // Compares addresses, so leaving a node inside the omitted part does not end the omission.
    if (m_omitted == &node) m_omitted = nullptr;
    return;
  }
  // Goes back to the enclosing table, whose counters stand where they were before the nested one.
  if (node.GetTagName() == u"table" && !m_tables.empty()) m_tables.pop_back();
  --m_level;
  // Only after a child element does the end tag get its own line; after text it follows directly,
  // so no white space is added to the text.
  if (m_pretty && m_state == 3) {
    NewLine();
    Indent();
  }
  // The link was opened inside the element, so it is closed before the element's end tag.
  if (node.GetHref() != nullptr) m_output += u"</a>";
  m_output += u"</";
  m_output += node.GetTagName();
  m_output += u'>';
  m_state = 3;
}

}  // namespace Report

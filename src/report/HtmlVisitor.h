#pragma once
// Writes a document tree as XHTML 1.0 Strict text (the HTML, Excel and
// clipboard outputs).
//
// Element names are the nodes' own; classes, the column span and the node's
// attributes become attributes, a link wraps the element's content in an "a"
// element. Texts, the title, class names, attribute values and links are
// written with "&", "<", ">" and quotes as character references, so any text
// keeps the document well-formed; a text of blanks only is written as
// "&#160;" (a no-break space any XML reader reads). Page header and footer are not written.
//
// Pretty output starts every element on a new line indented by three blanks
// per level; an element whose last content was text closes on the same line.
// In Excel mode the content of a node of class "zero" is left out, and the
// "html" element declares the spreadsheet namespace of the "x:num" attribute
// that gives an amount cell its number.
//
// With a style sheet, the columns of a table that the sheet hides (a "col"
// whose display is none) are left out: their "col" elements and the cells
// they hold; a cell spanning hidden and shown columns spans the shown ones.
// Browsers and spreadsheets ignore display on a column, so without this the
// hidden columns would show.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "report/IDocVisitor.h"

namespace Report {

class ICssStyleSheet;

class HtmlVisitor : public IDocVisitor {
 public:
  // Appends to the output, which must outlive the visitor.
  explicit HtmlVisitor(std::u16string& output);

  bool IncludePageParts() override { return false; }
  void VisitEmpty(const INode& node) override;
  bool VisitEnter(const INode& node) override;
  void VisitLeave(const INode& node) override;
  void VisitText(const INode& node) override;
  virtual ~HtmlVisitor() = default;
  virtual void SetExcelMode(bool on) { m_excelMode = on; }
  // The sheet that decides which table columns are hidden; none by default.
  void SetStyleSheet(ICssStyleSheet* sheet) { m_sheet = sheet; }

  // The document type, "html" and the head with the title, the content type,
  // the language and, for a non-empty CSS text, a style block; then "body"
  // when body tags are on. Stores the pretty and body-tag settings.
  void WriteHead(const std::u16string& title, const std::u16string& cssText, bool pretty,
                 bool bodyTags);
  // The closing "body" (with body tags on) and "html".
  void WriteEnd();
  // The fixed rules every style block starts with.
  void WriteBaseCss();
  void WriteStartTag(const INode& node, bool empty);
  // The same with the column span written instead of the node's own.
  void WriteStartTag(const INode& node, bool empty, uint16_t span);

  void SetLanguage(const std::u16string& language) { m_language = language; }
  int GetLevel() const { return m_level; }

  // Appends the text with "&", "<", ">", '"' and "'" as character references.
  static void AppendEscaped(std::u16string& output, std::u16string_view text);

 private:
  void NewLine() { m_output += u'\n'; }
  void Indent();
  bool IsExcelZero(const INode& node) const;

  // The columns of an open table that the sheet hides, where its column
  // nodes and the cells of its current row have come to.
  struct OpenTable {
    std::vector<bool> hidden;
    size_t nextColumn = 0;
    size_t nextCell = 0;
  };
  bool IsColumnHidden(size_t column) const;
  // Of the columns from first on, how many the cell's span covers are shown.
  uint16_t ShownSpan(size_t first, uint16_t span) const;
  void OpenTableNode(const INode& node);
  // False when the element is left out (with its content).
  bool Shows(const INode& node, uint16_t& span);

  int m_level = 0;
  bool m_pretty = false;
  bool m_bodyTags = false;
  std::u16string m_language = u"en";
  std::u16string& m_output;
  bool m_excelMode = false;
  ICssStyleSheet* m_sheet = nullptr;
  std::vector<OpenTable> m_tables;
  // The element being left out: nothing is written until it is left.
  const INode* m_omitted = nullptr;
  // 1 after a start tag, 2 after a text, 3 after an end tag or empty element.
  int m_state = 0;
};

}  // namespace Report

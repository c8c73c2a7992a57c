#pragma once
// ConvertTabellaToHtml: tables of an open file as one XHTML 1.0 Strict
// document whose look is carried by CSS classes: the head (language,
// charset, title, style sheet), a page header, an index of the tables with
// anchors, then per table a caption, a column group with percent widths,
// the headings and the rows; "</body></html>" ends the document without a
// line end. Lines end with CR LF.
//
// The index lists every table converted (and every section begun), so a
// document is assembled after its tables were converted; ConvertTablesToFile
// learns the tables first (PrepareTables) and writes each table while it is
// converted, so that a large export is not held in memory. A streamed
// document whose tables were not learnt first (the accounting archive)
// writes its parts into a spill file until the index is known.
//
// Texts from the file are escaped: element text with "&amp;", "&lt;" and
// "&gt;" (quotes stay), every attribute value with all five entities, so the
// output always parses as XML: a page break closes the table and writes
// "<hr/>" before the table starts again, the style sheet's link element is
// closed, and the back-to-top links lead to the page header's "gototop".
//
// Every table's anchor (its "div" id, "Table_" and the anchor for its
// "table" id) is unique in the document: a table converted again (the VAT
// report per sub-period) gets the sub-period or a number, and so does a
// table part repeated after a page break; the index links lead to each
// table's own anchor. Empty cells hold "&#160;", which every XML reader
// knows without the XHTML DTD.
//
// Errors: a null table is skipped (true). An embedded style sheet that cannot
// be read reports message 3058 with its file name and the document goes
// without style.

#include <string>
#include <vector>

#include "foundation/ContCampo.h"
#include "importexport/ConvertTabellaTo.h"
#include "importexport/UniqueExportNames.h"

class ColonnaList;

class ConvertTabellaToHtml : public ConvertTabellaTo {
 public:
  explicit ConvertTabellaToHtml(const ConvertTo_Parametri& options);
  ~ConvertTabellaToHtml() override;

  bool BeginDocument(ExportText& out, QulCartella* file) override;
  bool EndDocument(ExportText& out) override;
  bool ConvertTable(ExportText& out, BDTabDati* table, int viewId) override;
  CStringW GetMimeType() const override { return CStringW(u"text/html"); }
  // An index entry without anchor: a heading in the index. Writes nothing.
  bool BeginSection(const CStringW& title) override;

  // The index: field 1 the text, field 2 the anchor as written in the page
  // (absent for a section).
  const std::vector<ContCampo>& GetIndex() const { return m_index; }

  // The class list of a text style code: "Style80 SDefault",
  // "Style100 SDefault", "Style120", "Style140" or " SDefault" by size, then
  // " SBold" and " SItalic".
  static std::u16string StyleClasses(int32_t style);
  // The built-in style sheet, line by line with CR LF.
  static void AppendInternalStyleSheet(ExportText& out);

 protected:
  void PrepareTables(const std::vector<TableToConvert>& tables) override;
  // Until PrepareTables learnt the tables, the index needs them all.
  bool HeadListsTables() const override { return !m_tablesPrepared; }

 private:
  static ContCampo IndexEntry(const BDTabDati* table);
  // The style sheet: built in, embedded or linked; a sheet chosen relative
  // to the file is read from the file's folder, and the link leads there
  // from the output's folder.
  void AppendStyleText(ExportText& out, const QulCartella* file);
  void AppendIndex(ExportText& out, QulCartella* file);
  // "<a href="#target">text</a>".
  static void AppendLink(ExportText& out, const CStringW& target, std::u16string_view text);
  // The identifier made unique in the document (also with "Table_" in
  // front) and taken.
  CStringW UniqueAnchor(const CStringW& identifier, const BDTabDati* table);
  // The table's head under the unique identifier.
  void AppendTableHead(ExportText& out, const BDTabDati* table, const ColonnaList& columns,
                       const CStringW& identifier);
  static void AppendTableEnd(ExportText& out);
  void AppendPageHeaders(ExportText& out) const;

  std::vector<ContCampo> m_index;
  // The anchors of the index entries PrepareTables added for tables not
  // converted yet, in their order.
  std::vector<CStringW> m_prepared;
  size_t m_nextPrepared = 0;
  bool m_tablesPrepared = false;
  // The ids written in the page.
  UniqueExportNames m_ids{0, false};
};

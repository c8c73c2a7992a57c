#pragma once
// ConvToXml: tables of an open file in the program's own XML, one document
// with the root element "AC2": per table its description, optionally its
// field list and its views, and its rows with one element per non-empty
// cell. The text is generated line by line (CR LF); the characters written
// are the format that other programs read.
//
// Every text and every attribute value is escaped (ExportText). A cell's
// element is named by its column's XML name; a name that is not a valid XML
// name is made one by ValidElementName, so the document always parses.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/ColonnaList.h"
#include "importexport/ConvertTabellaTo.h"

class Colonna;
class Riga;

class ConvToXml : public ConvertTabellaTo {
 public:
  explicit ConvToXml(const ConvertTo_Parametri& options);
  ~ConvToXml() override;

  // The declaration, the style-sheet reference, "<AC2 version="1.0">" and,
  // unless data only, the document properties and the style list.
  bool BeginDocument(ExportText& out, QulCartella* file) override;
  // "</AC2>" without line end.
  bool EndDocument(ExportText& out) override;
  bool ConvertTable(ExportText& out, BDTabDati* table, int viewId) override;
  CStringW GetMimeType() const override { return CStringW(u"text/xml"); }
  // The own XML keeps names as they are.
  virtual CStringW MakeElementName(const CStringWBase& text) const;

  // The table's XML name (or its name in the file's language), then the
  // fill character and the period, and the fill character and the unit
  // when the table has them; through MakeElementName. Empty for null.
  CStringW MakeTableName(const BDTabDati* table, bool useXmlNames) const;
  // The exported columns: a block's own columns (BlockColumns); else with
  // soloColonneVisibili a copy of the view (0 = the current view), else the
  // table's full column list with the headers, format and width of the
  // current view's columns.
  ColonnaList GetColumns(const BDTabDati* table, int viewId) const;

  // A valid XML 1.0 element name (without ":", so that namespace-aware
  // readers accept it too). A valid name is kept byte for byte; otherwise
  // every character that a name cannot hold becomes "_", and "_" goes in
  // front when the first character cannot start a name (an empty name
  // becomes "_").
  static std::u16string ValidElementName(std::u16string_view name);

  // The name of a text style in the style list: "Default" for the plain
  // default style, else "s", the point size (0 for the default size), "b"
  // when bold, "i" when italic.
  static CStringW StyleName(int32_t style);
  // A stored value in its exported form: dates "yyyy-mm-dd", times
  // "hh:mm:ss.iii", other kinds as stored; written escaped.
  static void AppendIsoValue(ExportText& out, int type, std::u16string_view value);

 protected:
  // The rows' unique names for the length of a table's conversion: given on
  // construction (prefixed with the table's name), removed on destruction.
  // Values a row held in the names' field before are put back, so that an
  // export never changes the table. Only when needed: the names are written
  // through an exported column numbered 1 (and the Excel cell names); a
  // large table's export does without the work otherwise.
  class RowNames {
   public:
    RowNames(BDTabDati* table, const CStringWBase& prefix, bool needed);
    ~RowNames();
    RowNames(const RowNames&) = delete;
    RowNames& operator=(const RowNames&) = delete;

   private:
    BDTabDati* m_table;
    std::vector<std::pair<int32_t, CStringW>> m_kept;
  };

  // The twenty (or, for Excel, nineteen) text styles in the order of the
  // style list: sizes default, 8, 10, 12, 14, each plain, bold, italic,
  // bold and italic.
  static std::vector<int32_t> StyleListCodes(bool withPlainDefault);

 private:
  void WriteTableBlock(ExportText& out, BDTabDati* table, const ColonnaList& columns);
  void WriteFieldList(ExportText& out, const ColonnaList& columns, bool withType);
  void WriteViewList(ExportText& out, const BDTabDati* table);
  void WriteRowList(ExportText& out, const BDTabDati* table, const ColonnaList& columns);
};

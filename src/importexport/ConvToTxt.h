#pragma once
// ConvToTxt: one table as lines of delimited text, the way rows leave for
// other programs and come back through the row import (ImportText).
//
// Text kinds: 1 TAB with values in their ISO form (dates "yyyy-mm-dd",
// times "hh:mm:ss.iii"), 2 "," and 3 the user's list separator (";" without
// locale information), both with values as the editor shows them; any other
// kind separates by TAB and writes the editing form.
//
// Lines hold as many values as the widest line, end with CR LF, and the text
// ends with one more CR LF (the grid's export of rows leaves it out: a
// reader would take it for one more row); unless data only, the table's XML
// name comes first on a line of its own. A value is enclosed in double quotes when it
// holds the separator, a double quote, CR or LF, and a double quote inside
// is doubled (as spreadsheets write it), so that every value reads back
// intact (ReadTextRecords). Two details keep that true for a reader that
// also takes the older backslash-quote form: a quote that follows a
// backslash is written as backslash-quote, and backslashes that end a
// quoted value are written after the closing quote. Control characters
// other than TAB, CR and LF are written as they are (not replaced, as in the
// XML outputs), so that they read back too.
//
// Errors: a null table answers false.

#include <string_view>

#include "importexport/ConvertTabellaTo.h"

class ConvToTxt : public ConvertTabellaTo {
 public:
  ConvToTxt(const ConvertTo_Parametri& options, int textKind);
  ~ConvToTxt() override;

  bool ConvertTable(ExportText& out, BDTabDati* table, int viewId) override;
  CStringW GetMimeType() const override { return CStringW(u"text/plain"); }

  int GetTextKind() const { return m_textKind; }
  // Off: the text ends with the last row's CR LF.
  void SetEmptyLineAtEnd(bool on) { m_emptyLineAtEnd = on; }

  // One value as written between separators.
  static void AppendValue(ExportText& out, std::u16string_view value, char16_t separator);

 private:
  int m_textKind;
  bool m_emptyLineAtEnd = true;
};

// The separator of a text kind.
char16_t TextKindSeparator(int kind);
// The kind's name from the string table; a blank for other kinds.
CStringW TextKindName(int kind);

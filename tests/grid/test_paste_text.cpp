// Clipboard text cut into the cells that Paste writes: TABs end cells, line
// feeds end rows, carriage returns vanish, and a cell opening with a quote is
// quoted up to its closing quote (its TABs and line feeds its own, doubled
// quotes one quote), as spreadsheets write it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/TipoDato.h"
#include "foundation/LocaleInfo.h"
#include "grid/PasteText.h"

namespace {

std::string Cells(const char* text) {
  std::string out;
  ParsePasteText(CStringW::FromStdUtf8(text), [&out](int row, int column, const CStringW& cell) {
    out += std::to_string(row) + "," + std::to_string(column) + "=" + cell.ToStdUtf8() + ";";
  });
  return out;
}

TEST(PasteText, CellsAndBlock) {
  struct Case {
    const char* name;
    const char* text;
    const char* cells;
    int rows;
    int columns;
  } cases[] = {
      {"empty", "", "", 0, 0},
      {"one cell", "abc", "0,0=abc;", 1, 1},
      {"rows and columns", "a\tb\nc\td\n", "0,0=a;0,1=b;1,0=c;1,1=d;", 2, 2},
      {"a final line feed adds no row", "a\n", "0,0=a;", 1, 1},
      {"carriage returns vanish", "a\tb\r\nc\r\n", "0,0=a;0,1=b;1,0=c;", 2, 2},
      {"empty cells between TABs", "\t\tz", "0,0=;0,1=;0,2=z;", 1, 3},
      {"the widest row decides", "a\nb\tc\td\ne", "0,0=a;1,0=b;1,1=c;1,2=d;2,0=e;", 3, 3},
      {"quoted cell: its line feed kept, doubled quote one quote, closing quote dropped",
       "\"say \"\"hi\"\"\nnow\"\tx", "0,0=say \"hi\"\nnow;0,1=x;", 1, 2},
      // A spreadsheet's quoted last column ends at its closing quote; read to
      // the next TAB it swallowed the rows after it.
      {"quoted last column with a line break", "A\t\"line1\nline2\"\nB\tplain\n",
       "0,0=A;0,1=line1\nline2;1,0=B;1,1=plain;", 2, 2},
      {"quoted last column with a comma", "100\t\"Smith, J\"\n200\tLee\n300\t\"Ng, K\"\n",
       "0,0=100;0,1=Smith, J;1,0=200;1,1=Lee;2,0=300;2,1=Ng, K;", 3, 2},
      {"a quoted TAB and a CR LF inside quotes", "\"a\tb\"\t\"c\r\nd\"\r\ne", "0,0=a\tb;0,1=c\nd;1,0=e;", 2, 2},
      {"text after the closing quote is added", "\"Smith\" Jr\tx", "0,0=Smith Jr;0,1=x;", 1, 2},
      {"a quote that nothing closes is text", "\"5 inch\t1\n2", "0,0=\"5 inch;0,1=1;1,0=2;", 2, 2},
      {"an empty quoted cell", "\"\"\tx", "0,0=;0,1=x;", 1, 2},
      {"a cell of one quote, quoted", "\"\"\"\"\tx", "0,0=\";0,1=x;", 1, 2},
      {"a quote inside an unquoted cell stays", "5\" disk\t1", "0,0=5\" disk;0,1=1;", 1, 2},
      {"an empty line is an empty row", "a\n\nb", "0,0=a;1,0=;2,0=b;", 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Cells(c.text), c.cells);
    const PasteBlock block = MeasurePasteText(CStringW::FromStdUtf8(c.text));
    EXPECT_EQ(block.rows, c.rows);
    EXPECT_EQ(block.columns, c.columns);
  }
}

TEST(PasteText, CopiedCellsAreQuotedOnlyWhenPasteNeedsIt) {
  const struct {
    const char* cell;
    const char* copied;
  } cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"5\" disk", "5\" disk"},
      {"\"quoted\" start", "\"\"\"quoted\"\" start\""},
      {"a\tb", "\"a\tb\""},
      {"line1\nline2", "\"line1\nline2\""},
      {"with \"quote\"\r\n", "\"with \"\"quote\"\"\r\n\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    EXPECT_EQ(QuoteCopiedCell(CStringW::FromStdUtf8(c.cell)).ToStdUtf8(), c.copied);
  }
}

TEST(PasteText, CellsThatTheirColumnWouldQuietlyLoseAreRefused) {
  TipoDato amount(TipoDato::kAmount);
  amount.SetDecimals(2);
  struct Case {
    const char* text;
    int code;
    const char* value;
  } cases[] = {
      {"12.5", TipoDato::kOk, "12.5"},
      {"-3", TipoDato::kOk, "-3"},
      {"2m", TipoDato::kOk, "2000"},
      {"", TipoDato::kOk, ""},
      {"abc", TipoDato::kErrNotNumeric, "abc"},
      {"12abc", TipoDato::kErrNotNumeric, "12abc"},
      {"12$34", TipoDato::kErrNotNumeric, "12$34"},
      {"$", TipoDato::kErrNotNumeric, "$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CStringW text = CStringW::FromStdUtf8(c.text);
    EXPECT_EQ(NormalizePastedCell(amount, text), c.code);
    EXPECT_EQ(text.ToStdUtf8(), c.value);
  }
  TipoDato plain(TipoDato::kText);
  CStringW text = CStringW::FromStdUtf8("any text 12");
  EXPECT_EQ(NormalizePastedCell(plain, text), TipoDato::kOk);
  // A spreadsheet's cell of two lines (or with a TAB), quoted in the text,
  // keeps its words apart in the one-line cell.
  text = CStringW::FromStdUtf8("line1\nline2\tend\x01");
  EXPECT_EQ(NormalizePastedCell(plain, text), TipoDato::kOk);
  EXPECT_EQ(text.ToStdUtf8(), "line1 line2 end");
}

// Typed or pasted into an Amount or a rate, a thousands mark of the user's
// locale counts only where it groups three digits: "12,5" under "," grouping
// was stored as 125.00, "0,8601" as 8601, and "0.5" under "." grouping as
// 5. Such a text is refused as typed, for its marks; a grouped number still
// reads.
TEST(PasteText, AThousandsMarkThatGroupsNoThreeDigitsIsRefusedAsTyped) {
  TipoDato amount(TipoDato::kAmount);
  amount.SetDecimals(2);
  TipoDato rate(TipoDato::kNumber);
  rate.SetDecimals(6);
  struct Case {
    char16_t thousands;
    char16_t decimal;
    const TipoDato* type;
    const char* text;
    int code;
    const char* value;
  } cases[] = {
      {u',', u'.', &amount, "12,5", TipoDato::kErrNumberMark, "12,5"},
      {u',', u'.', &amount, "0,5", TipoDato::kErrNumberMark, "0,5"},
      {u',', u'.', &rate, "0,8601", TipoDato::kErrNumberMark, "0,8601"},
      {u',', u'.', &amount, "1,234,5", TipoDato::kErrNumberMark, "1,234,5"},
      {u',', u'.', &amount, "1,234.50", TipoDato::kOk, "1234.50"},
      {u',', u'.', &amount, "-1,234,567", TipoDato::kOk, "-1234567"},
      {u',', u'.', &rate, "0.8601", TipoDato::kOk, "0.8601"},
      {u'.', u',', &amount, "0.5", TipoDato::kErrNumberMark, "0.5"},
      {u'.', u',', &amount, "12.50", TipoDato::kErrNumberMark, "12.50"},
      {u'.', u',', &amount, "1.25,50", TipoDato::kErrNumberMark, "1.25,50"},
      {u'.', u',', &amount, "1.234,50", TipoDato::kOk, "1234.50"},
      {u'.', u',', &amount, "12,5", TipoDato::kOk, "12.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LocaleInfo::Values separators;
    separators.thousands = c.thousands;
    separators.decimal = c.decimal;
    const ScopedLocaleInfo locale(separators);
    CStringW text = CStringW::FromStdUtf8(c.text);
    EXPECT_EQ(NormalizePastedCell(*c.type, text), c.code);
    EXPECT_EQ(text.ToStdUtf8(), c.value);
  }
}

}  // namespace

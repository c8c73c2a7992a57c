/*
 * Writes database tables into an ExportText as the parts of one XHTML page: BeginDocument opens
 * the page and writes the index, ConvertTable adds a table, and EndDocument closes what
 * BeginDocument left open. The parts share m_index, the list of links, and m_ids, the ids already
 * taken in the page. The index is written from m_index as it stands, so tables have to be
 * registered before BeginDocument runs, either by PrepareTables or by converting them into a
 * separate output first. Anchors made by PrepareTables are later used up by ConvertTable in the
 * same order. The option esportaComeDati leaves out the style, the page header and the index.
 */
#include "importexport/ConvertTabellaToHtml.h"

#include <algorithm>
#include <new>

#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/ComputedColumns.h"
#include "document/QulCartella.h"
#include "document/TipoDato.h"
#include "foundation/CStringA.h"
#include "foundation/DateUtil.h"
#include "foundation/Progress.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/SystemServices.h"
#include "foundation/TextFile.h"
#include "foundation/TextStyleFlags.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

namespace {

using namespace exportattr;

// A row counts as a section start when its field 3 equals this text exactly; a longer text that
// merely contains it does not match. In this converter the mark only decides where page breaks
// fall.
constexpr std::u16string_view kHtmlSectionMark = u"SECTION_HEADER";
constexpr int kHtmlSectionField = 3;

constexpr std::string_view kHtmlDocType =
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
    "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\r\n";

// The built-in style sheet, one line each.
constexpr const char* kHtmlStyleLines[] = {
    "<style type=\"text/css\">",
    "@media screen, print{",
    "/* General Structure */",
    "body {", "font-size: small;", "font-family: arial, verdana, sans-serif;", "margin: 0 auto;",
    "padding: 1em;", "}",
    "h2, h3, h4, h5, h6 {", "border-bottom: 1px solid #ccc;", "margin: 1em 0 0.2em 0;", "}",
    ".top {", "margin: 10px 0 20px 0; /*top right bottom left*/", "}",
    ".heading1, .heading2, .heading3 {", "display:block;", "}",
    "thead {", "display:table-header-Group;", "}",
    "/* General Table Formatting */",
    "table {", "width: 100%;", "}",
    ".STable_caption {", "padding: 5px;", "text-align: left;", "font-size: 120%;", "font-weight: bold;", "}",
    ".STable {", "border: 2px solid black;", "border-collapse: collapse;", "color: black;", "}",
    ".SDefault", "{", "font-size: 10pt;", "vertical-align: top;", "}",
    ".SHeading", "{", "background:#808080;", "color:white;", "font-weight: bold;", "text-align: center;",
    "vertical-align: top;", "}",
    ".SBold", "{", "font-weight: bold;", "}",
    ".SItalic", "{", "font-style: italic;", "}",
    ".SNoWrap", "{", "overflow: hidden;", "}",
    ".Style80", "{", "font-size: 80%;", "}",
    ".Style100", "{", "font-size: 100%;", "}",
    ".Style120", "{", "font-size: 120%;", "}",
    ".Style140", "{", "font-size: 140%;", "}",
    ".SALeft", "{text-align: left;}",
    ".SARight", "{text-align: right;}",
    ".SACenter", "{text-align: center;}",
    ".SMinus", "{color: red;}", "}",
    "@media print{",
    "body {", "font-size: 10pt;", "font-family: serif, sans-serif, arial, verdana;", "}",
    ".top", "{display: none;}",
    ".t1_header", "{margin-top: 5%;}", "}",
    "</style>",
};

// The built-in style sheet has no rules for these classes, so they change the look only through a
// style sheet chosen by the user. An unlisted type gives an empty string, which leaves just a
// blank in the class list.
const char* HtmlTypeClass(int type) {
  switch (type) {
    case TipoDato::kText: return "STText";
    case TipoDato::kNumber: return "STNumeric";
    case TipoDato::kAmount: return "STAmount";
    case TipoDato::kDate: return "STDate";
    case TipoDato::kTime: return "STTime";
    case TipoDato::kCheckBox: return "STBool";
    default: return "";
  }
}

// These names must match the alignment rules in kHtmlStyleLines. A code outside 0 to 2 gives no
// class, and the cell then keeps the alignment it inherits.
const char* HtmlAlignmentClass(int alignment) {
  switch (alignment) {
    case 0: return "SALeft";
    case 1: return "SARight";
    case 2: return "SACenter";
    default: return "";
  }
}

// A target made an identifier, blanks trimmed at both ends.
CStringW HtmlLinkTarget(const CStringW& anchor) {
  CStringW target = anchor.ToIdentifier(false);
  target.TrimCharBoth(u' ');
  return target;
}

// The fixed ids of the page's skeleton.
constexpr const char16_t* kHtmlPageIds[] = {u"header", u"gototop", u"mainContent", u"footer"};
// The same prefix is written out as a literal in AppendTableHead. Both must change together,
// otherwise UniqueAnchor would reserve ids other than those that appear in the page.
constexpr std::u16string_view kHtmlTableIdPrefix = u"Table_";

// The markup of one column's cells, made once per table.
// A browser orders the letters of an element by its direction, the page's
// (left to right) unless told otherwise. Every element holding a text of the
// book (a header, a title, a column heading, a cell's value) takes the
// direction of its first strong letter, as the PDF lays it out: a Hebrew or
// Arabic text reads from the right, the Latin words and numbers inside it in
// their place.
constexpr const char* kOwnDirection = " dir=\"auto\"";

// ConvertTable puts a filled cell together in this order: open, the minus class if needed, noWrap,
// the closing quote, the direction and the value. An empty value uses the ready-made empty cell
// instead.
struct HtmlCellMarkup {
  int columnId = 0;
  TipoDato type;
  CStringW format;
  bool numeric = false;
  std::string empty;   // the whole cell of an empty value
  // Stops inside the class attribute, without its closing quote, so that further classes can still
  // be added for a single value.
  std::string open;    // up to the alignment class
  std::string noWrap;  // " SNoWrap" or nothing
};

}  // namespace

ConvertTabellaToHtml::ConvertTabellaToHtml(const ConvertTo_Parametri& options) : ConvertTabellaTo(options) {
  // Takes the skeleton's ids before any table is named. A table called "footer" therefore cannot
  // receive an id that the page already uses, which would break the links and the validity of the
  // page.
  for (const char16_t* pageId : kHtmlPageIds) m_ids.Reserve(CStringW(pageId));
}

// Each table needs two free ids, the anchor and the anchor with "Table_" in front. If a first
// table is named "Table_X", that id is taken; a later table "X" may find "X" free but "Table_X"
// used, so the loop asks for another name. It ends only because Make offers a different name on
// the next round.
CStringW ConvertTabellaToHtml::UniqueAnchor(const CStringW& identifier, const BDTabDati* table) {
  CStringW base = identifier;
  // An id may not be empty, so a table without a usable name is numbered from this word.
  if (base.IsEmpty()) base = CStringW(u"Table");
  while (true) {
    const CStringW unique = m_ids.Make(base, table);
    CStringW tableId(kHtmlTableIdPrefix.data());
    tableId.Append(unique);
    if (!m_ids.IsUsed(tableId)) {
      m_ids.Reserve(tableId);
      return unique;
    }
  }
}

ConvertTabellaToHtml::~ConvertTabellaToHtml() = default;

std::u16string ConvertTabellaToHtml::StyleClasses(int32_t style) {
  std::u16string classes;
  switch (TextStyleSize(style)) {
    // In the built-in sheet the rule for Style80 stands after the one for SDefault, so its percent
    // size wins over the 10pt and SDefault adds just the vertical alignment. The order of the
    // rules in the sheet decides this, not the order of the names here.
    case 80: classes = u"Style80 SDefault"; break;
    case 100: classes = u"Style100 SDefault"; break;
    case 120: classes = u"Style120"; break;
    case 140: classes = u"Style140"; break;
    default: classes = u" SDefault"; break;
  }
  if (IsTextStyleBold(style)) classes += u" SBold";
  if (IsTextStyleItalic(style)) classes += u" SItalic";
  return classes;
}

void ConvertTabellaToHtml::AppendInternalStyleSheet(ExportText& out) {
  for (const char* line : kHtmlStyleLines) {
    out.AppendRaw(line);
    out.AppendCrLf();
  }
}

// Sets no field 2, and AppendIndex recognises a section by that gap. The entry goes to the end of
// m_index, so a section must begin before its tables are registered, or its heading appears below
// them.
bool ConvertTabellaToHtml::BeginSection(const CStringW& title) {
  ContCampo entry;
  entry.SetField(1, title);
  m_index.push_back(entry);
  return true;
}

bool ConvertTabellaToHtml::BeginDocument(ExportText& out, QulCartella* file) {
  ReserveForTable(out, nullptr);
  out.AppendRaw(kHtmlDocType);

  CStringW language;
  // Without a file the language stays empty and the lang attribute is left out.
  if (file != nullptr) {
    GetLocaleString(static_cast<unsigned>(file->GetProperties().LangID_current), kLocaleSAbbrevLangName,
                    language);
    language.MakeLower();
    // Windows abbreviates a language with three letters, usually the two-letter ISO code and one
    // more for the variant: "DEU" becomes "deu" and then "de", the form the lang attribute
    // expects.
    if (language.GetLength() > 2) {
      // The copy keeps the source characters alive while the string they came from is overwritten.
      const CStringW whole(language);
      language.AssignChars(whole.View().data(), 2);
    }
  }
  out.AppendRaw("<html");
  if (language.HasText()) AppendAttribute(out, "lang", language.View());
  out.AppendRaw(">\r\n<head>\r\n");
  if (m_options.conCharsetUtf8) {
    out.AppendRaw("<meta content=\"text/html; charset=UTF-8\" http-equiv=\"content-type\"/>\r\n");
  } else {
    out.AppendRaw("<meta content=\"text/html; \" http-equiv=\"content-type\"/>\r\n");
  }

  std::u16string title;
  if (m_options.csTitolo.HasText()) {
    title = m_options.csTitolo.View();
  } else {
    // Without a title of its own the page is named after the first two headers, and the dash
    // appears just when both are filled: "Balance" and "Draft" give "Balance - Draft", while
    // "Draft" alone stays "Draft".
    title = m_options.csIntestazione1.View();
    if (m_options.csIntestazione1.HasText() && m_options.csIntestazione2.HasText()) title += u" - ";
    title += m_options.csIntestazione2.View();
  }
  out.AppendRaw("<title>");
  out.AppendTextEscaped(title);
  out.AppendRaw("</title>\r\n");
  if (!m_options.esportaComeDati && m_options.useStyleSheet) AppendStyleText(out, file);
  out.AppendRaw("</head>\r\n<body>\r\n");

  if (!m_options.esportaComeDati) {
    out.AppendRaw("<div id=\"header\">\r\n<a id=\"gototop\"></a>\r\n<h1>\r\n");
    AppendPageHeaders(out);
    out.AppendRaw("</h1>\r\n</div>\r\n");
  }
  out.AppendRaw("<div id=\"mainContent\">\r\n");
  if (!m_options.esportaComeDati && m_options.conIndice) AppendIndex(out, file);
  return true;
}

void ConvertTabellaToHtml::AppendPageHeaders(ExportText& out) const {
  const CStringW* headers[] = {&m_options.csIntestazione1, &m_options.csIntestazione2,
                               &m_options.csIntestazione3};
  for (int i = 0; i < 3; ++i) {
    // The class number follows the header's position and not the count of those written: with the
    // second header empty, the page shows heading1 and heading3.
    if (headers[i]->IsEmpty()) continue;
    out.AppendRaw("<span class=\"heading");
    out.AppendInt(i + 1);
    out.AppendRaw("\"");
    out.AppendRaw(kOwnDirection);
    out.AppendRaw(">");
    out.AppendTextEscaped(headers[i]->View());
    out.AppendRaw("</span>\r\n");
  }
}

void ConvertTabellaToHtml::AppendStyleText(ExportText& out, const QulCartella* file) {
  // The first case that applies wins: the built-in sheet, then no style when no file name is
  // given, then the embedded file, and last the link. A failed read ends just this method, and
  // BeginDocument goes on with the page.
  if (m_options.useInternalStyleSheet) {
    AppendInternalStyleSheet(out);
    return;
  }
  if (m_options.csFileNameStyleSheet.IsEmpty()) return;
  if (m_options.embedStyleSheet) {
    CStringA bytes;
    const CStringW path = StyleSheetPath(file);
    if (!ReadFileBytes(path, bytes)) {
      MsgMgr* messages = GetMsgMgr();
      messages->showDialog = true;
      messages->AddMsgIdItem(nullptr, path, StringIds::kMsgFileNotFound);
      return;
    }
    CStringW text;
    text.FromCodePage(bytes, CP_ACP);
    // The style sheet is the user's own markup (its own style element): it
    // goes in as it is, only made valid UTF-8.
    out.AppendText(text.View());
    out.AppendCrLf();
    return;
  }
  out.AppendRaw("<link rel=\"stylesheet\" type=\"text/css\" href=\"");
  out.AppendEscaped(StyleSheetHref(file).View());
  out.AppendRaw("\"/>\r\n");
}

// The target must be the final anchor from UniqueAnchor, because it is written without any further
// change to the name.
void ConvertTabellaToHtml::AppendLink(ExportText& out, const CStringW& target, std::u16string_view text) {
  out.AppendRaw("<a href=\"#");
  out.AppendEscaped(target.View());
  out.AppendRaw("\">");
  out.AppendTextEscaped(text);
  out.AppendRaw("</a>");
}

void ConvertTabellaToHtml::AppendIndex(ExportText& out, QulCartella* file) {
  out.AppendRaw("<h2>");
  const CStringW heading = file != nullptr ? file->LoadString(StringIds::kExportIndex)
                                           : GetResString(StringIds::kExportIndex);
  out.AppendTextEscaped(heading.View());
  out.AppendRaw("</h2><ul>");
  // One ul list is open on every pass. A section closes it, writes its heading and opens the next,
  // so the final closing tag fits whatever the last entry was. For table A, section S and table B
  // this gives a list with A, the heading S and a list with B.
  for (const ContCampo& entry : m_index) {
    const CStringW text = entry.GetField(1);
    const CStringW anchor = entry.GetField(2);
    if (anchor.HasText()) {
      out.AppendRaw("<li>");
      AppendLink(out, anchor, text.View());
      out.AppendRaw("</li>\r\n");
    } else {
      out.AppendRaw("</ul><h2>");
      out.AppendTextEscaped(text.View());
      out.AppendRaw("</h2><ul>\r\n");
    }
  }
  out.AppendRaw("</ul>\r\n");
}

bool ConvertTabellaToHtml::EndDocument(ExportText& out) {
  out.AppendRaw("<!-- end mainContent -->\r\n</div>\r\n<div id=\"footer\">\r\n</div>\r\n</body></html>");
  return true;
}

// Opens a div and a table that AppendTableEnd closes; the tbody in between belongs to
// ConvertTable. It runs again for each part after a page break, so the identifier passed in must
// be new every time.
void ConvertTabellaToHtml::AppendTableHead(ExportText& out, const BDTabDati* table, const ColonnaList& columns,
                                           const CStringW& identifier) {
  // The anchor "gototop" is written by BeginDocument only when esportaComeDati is off, so the link
  // needs the same condition to have a target.
  if (!m_options.esportaComeDati && m_options.conIndice) {
    // The link goes to the page header's anchor as it is written there (made
    // an identifier, the name would change case and lead nowhere).
    out.AppendRaw("<div class=\"top\"><a href=\"#gototop\">^</a></div>");
  }
  out.AppendRaw("<div id=\"");
  out.AppendEscaped(identifier.View());
  out.AppendRaw("\">\r\n\r\n\r\n");

  const bool anyHeader = m_options.csIntestazione1.HasText() || m_options.csIntestazione2.HasText() ||
                         m_options.csIntestazione3.HasText();
  // The page headers are repeated above a table only inside the caption, so any header text
  // switches the caption on. The option is changed in m_options itself and stays on for the tables
  // that follow.
  if (!m_options.esportaComeDati && anyHeader) m_options.conDidascalia = true;
  const CStringW title = table->GetTitle();
  const CStringW periodText = PeriodTextForReader(table->GetProperty(kPropPeriodText));
  if (m_options.conDidascalia) {
    out.AppendRaw("<p class=\"STable_caption\">\r\n");
    AppendPageHeaders(out);
    if (title.HasText()) {
      out.AppendRaw("<span class=\"h_tableheader\"");
      out.AppendRaw(kOwnDirection);
      out.AppendRaw(">");
      out.AppendTextEscaped(title.View());
      out.AppendRaw("</span>\r\n");
    }
    if (periodText.HasText()) {
      out.AppendRaw("<span class=\"h_period\"");
      out.AppendRaw(kOwnDirection);
      out.AppendRaw(">");
      out.AppendTextEscaped(periodText.View());
      out.AppendRaw("</span>\r\n");
    }
    out.AppendRaw("</p>\r\n");
  }

  // Empty headers leave no double blank: "A", an empty second header, "C" and the title "T" give
  // "A C T". With no header at all the text starts with a blank before the title.
  std::u16string summary(m_options.csIntestazione1.View());
  for (const CStringW* header : {&m_options.csIntestazione2, &m_options.csIntestazione3}) {
    if (header->IsEmpty()) continue;
    if (!summary.empty()) summary += u' ';
    summary += header->View();
  }
  summary += u' ';
  summary += title.View();
  out.AppendRaw("<table id=\"Table_");
  out.AppendEscaped(identifier.View());
  out.AppendRaw("\" summary=\"");
  out.AppendEscaped(summary);
  out.AppendRaw("\" class=\"STable\"");
  if (m_options.conTableBorder) out.AppendRaw(" border=\"1\"");
  out.AppendRaw(">\r\n");

  // Percent widths divide by the widths of every column of the copy, also
  // those outside the column range.
  int64_t total = 0;
  for (const Colonna& column : columns.GetColumns()) total += column.GetWidth();
  const std::vector<Colonna>& list = columns.GetColumns();
  // A negative first column counts as 0. A last column of -1 turns into the largest unsigned
  // number and so means no upper end. ConvertTable limits its cells by the same rule, which keeps
  // headings and cells in step.
  const auto inRange = [&](size_t position) {
    return position >= static_cast<size_t>(std::max(m_options.nrPrimaColonna, 0)) &&
           position <= static_cast<size_t>(static_cast<unsigned>(m_options.nrUltimaColonna));
  };
  out.AppendRaw("<colgroup>\r\n");
  for (size_t i = 0; i < list.size(); ++i) {
    if (!inRange(i)) continue;
    const Colonna& column = list[i];
    out.AppendRaw("<col class=\"");
    out.AppendEscaped(column.GetId().View());
    if (!column.GetWrapText()) out.AppendRaw(" SNoWrap");
    out.AppendRaw("\" width=\"");
    // The division drops the fraction, so the sum can stay below 100: widths 100, 200 and 300 give
    // 16, 33 and 50. The cast comes before the multiplication to prevent an overflow, and a total
    // of 0 gives 0 instead of a division by zero.
    out.AppendInt(total > 0 ? static_cast<int64_t>(column.GetWidth()) * 100 / total : 0);
    out.AppendRaw("%\"/>\r\n");
  }
  out.AppendRaw("</colgroup>\r\n");

  // The built-in sheet shows thead as a table header group, which lets a browser repeat the
  // headings on each printed page.
  if (m_options.conTitoliColonne) {
    out.AppendRaw("<thead>\r\n<tr class=\"SHeading\">");
    for (size_t i = 0; i < list.size(); ++i) {
      if (!inRange(i)) continue;
      const Colonna& column = list[i];
      out.AppendRaw("<th scope=\"col\" class=\"");
      out.AppendEscaped(column.GetId().View());
      out.AppendRaw("\"");
      out.AppendRaw(kOwnDirection);
      out.AppendRaw(">");
      out.AppendTextEscaped(column.GetHeader1().View());
      out.AppendTextEscaped(column.GetCustomAttribute(kAttrPeriod).View());
      if (column.GetHeader2().HasText()) {
        out.AppendRaw("<br/>");
        out.AppendTextEscaped(column.GetHeader2().View());
      }
      out.AppendRaw("</th>\r\n");
    }
    out.AppendRaw("</tr>\r\n</thead>\r\n");
  }
}

// The caller must have closed the tbody before, since this ends the table and the div around it.
void ConvertTabellaToHtml::AppendTableEnd(ExportText& out) { out.AppendRaw("</table>\r\n</div>\r\n"); }

// The anchor in field 2 is still raw: the name "Accounts" with unit "U1" and period "P2" gives
// "Accounts_U1_P2". Callers pass it through HtmlLinkTarget and UniqueAnchor and store the result
// back before the entry joins m_index.
ContCampo ConvertTabellaToHtml::IndexEntry(const BDTabDati* table) {
  const CStringW period = table->GetProperty(kPropPeriod);
  const CStringW unit = table->GetProperty(kPropUnit);
  CStringW text = table->GetTitle();
  // The period of a table written for one (the VAT report of each
  // sub-period, the accounts by period) tells its links apart.
  const CStringW periodText = PeriodTextForReader(table->GetProperty(kPropPeriodText));
  if (period.HasText() || periodText.HasText()) {
    text.Append(CStringW(u" "));
    text.Append(periodText);
  }
  CStringW anchor = table->GetXmlName();
  if (unit.HasText()) {
    anchor.Append(CStringW(u"_"));
    anchor.Append(unit);
  }
  if (period.HasText()) {
    anchor.Append(CStringW(u"_"));
    anchor.Append(period);
  }
  ContCampo entry;
  entry.SetField(1, text);
  entry.SetField(2, anchor);
  return entry;
}

void ConvertTabellaToHtml::PrepareTables(const std::vector<TableToConvert>& tables) {
  m_tablesPrepared = true;
  for (const TableToConvert& item : tables) {
    // ConvertTable also passes over a null table without taking an anchor, so the prepared anchors
    // stay in step with the tables.
    if (item.table == nullptr) continue;
    ContCampo entry = IndexEntry(item.table);
    const CStringW anchor = UniqueAnchor(HtmlLinkTarget(entry.GetField(2)), item.table);
    entry.SetField(2, anchor);
    m_index.push_back(entry);
    m_prepared.push_back(anchor);
  }
}

bool ConvertTabellaToHtml::ConvertTable(ExportText& out, BDTabDati* table, int viewId) {
  if (table == nullptr) return true;

  CStringW anchor;
  // Anchors are handed out by position, not looked up by table, so the tables must arrive in the
  // order PrepareTables saw. Once they are used up, a further table registers itself, which comes
  // too late for an index already written.
  if (m_nextPrepared < m_prepared.size()) {
    anchor = m_prepared[m_nextPrepared++];  // listed already
  } else {
    ContCampo entry = IndexEntry(table);
    anchor = UniqueAnchor(HtmlLinkTarget(entry.GetField(2)), table);
    entry.SetField(2, anchor);
    m_index.push_back(entry);
  }

  ReserveForTable(out, table);
  const ColonnaList columns = RangeColumns(table, viewId, false);
  const RigaList& rows = table->GetRows();
  const int32_t rowCount = rows.GetCount();

  AppendTableHead(out, table, columns, anchor);
  out.AppendRaw("<tbody>\r\n");

  // Each column's markup once: only the value and the minus mark vary.
  const unsigned language = table->GetFileLanguage();
  std::vector<HtmlCellMarkup> cells;
  const std::vector<Colonna>& list = columns.GetColumns();
  const size_t firstColumn = static_cast<size_t>(std::max(m_options.nrPrimaColonna, 0));
  const size_t lastColumn = std::min(static_cast<size_t>(static_cast<unsigned>(m_options.nrUltimaColonna)),
                                     list.empty() ? size_t(0) : list.size() - 1);
  // For an empty list lastColumn is 0, and just the check for emptiness keeps list[0] from being
  // read. With 5 columns, a first column of 1 and a last of -1, the loop covers 1 to 4; a first
  // column of 7 gives no cells.
  for (size_t i = firstColumn; !list.empty() && i <= lastColumn; ++i) {
    const Colonna& column = list[i];
    HtmlCellMarkup cell;
    cell.columnId = column.GetColumnId();
    cell.type = column.GetTipoDato();
    cell.format = column.GetFormat();
    cell.numeric = column.GetType() == TipoDato::kNumber || column.GetType() == TipoDato::kAmount;
    ExportText piece;
    piece.AppendRaw("<td class=\"");
    piece.AppendEscaped(column.GetId().View());
    piece.AppendRaw("\">&#160;</td>\r\n");
    cell.empty = piece.ToUtf8();
    piece.Clear();
    piece.AppendRaw("<td> <div class=\"");
    piece.AppendEscaped(column.GetId().View());
    piece.AppendRaw("  ");
    // A column style of 0 adds no classes of its own, so the cell inherits size and weight from
    // its row.
    if (column.GetStyle() > 0) piece.AppendEscaped(StyleClasses(column.GetStyle()));
    piece.AppendRaw(' ');
    piece.AppendRaw(HtmlTypeClass(column.GetType()));
    piece.AppendRaw(' ');
    piece.AppendRaw(HtmlAlignmentClass(column.GetAlignment()));
    cell.open = piece.ToUtf8();
    if (column.GetType() == TipoDato::kText && !column.GetWrapText()) cell.noWrap = " SNoWrap";
    cells.push_back(std::move(cell));
  }

  const int32_t firstRow = std::max(m_options.nrPrimaRiga, 0);
  // Computed in 64 bits because a last row of -1 becomes 4294967295, which does not fit an
  // int32_t. With 10 rows the result is 9; with none it is -1 and the loop does not run.
  const int64_t lastRow =
      std::min<int64_t>(static_cast<unsigned>(m_options.nrUltimaRiga), static_cast<int64_t>(rowCount) - 1);
  BeginProgress(static_cast<int>(std::max<int64_t>(lastRow - firstRow, 0)), StringIds::kTextPreparingData);
  // The values of a row in one walk of its record: the cells' columns, then
  // the section mark (a walk answers at most 64 keys; wider ranges look up
  // each value).
  std::vector<int> keys;
  for (const HtmlCellMarkup& cell : cells) keys.push_back(cell.columnId);
  // The section key must stay last: views[i] belongs to cells[i], and views.back() is read as the
  // mark.
  keys.push_back(kHtmlSectionField);
  // The mark takes one key, so up to 63 columns fit into one walk.
  const bool oneWalk = keys.size() <= 64;
  const ContCampo::FieldKeys walk(keys.data(), oneWalk ? static_cast<int>(keys.size()) : 0);
  // Views own no text and are filled again for every row, so nothing may keep them beyond the
  // current one.
  std::vector<std::u16string_view> views(keys.size());
  // The values of the columns the run computes beside the rows.
  const ComputedColumns* computed = table->GetComputedColumns();
  std::vector<CStringW> computedTexts(computed != nullptr ? keys.size() : 0);
  // The class attribute of the rows' text style, escaped once for each
  // style met in a row (most rows share one).
  int32_t classesStyle = 0;
  ExportText classesPiece;
  // Fills the cache for style 0 in advance, so classes and classesStyle agree before the first row
  // is compared.
  classesPiece.AppendEscaped(StyleClasses(classesStyle));
  std::string classes = classesPiece.ToUtf8();
  try {
    bool sectionSeen = false;
    CStringW display;
    CStringW stored;
    for (int64_t position = firstRow; position <= lastRow; ++position) {
      const Riga* row = rows.GetAt(static_cast<int32_t>(position));
      if (row == nullptr) continue;
      GetProgress().Step(1);
      if (oneWalk) {
        row->values.GetFieldViews(walk, views.data());
      } else {
        for (size_t i = 0; i < keys.size(); ++i) views[i] = row->GetFieldView(keys[i]);
      }
      if (computed != nullptr) {
        computed->Apply(static_cast<int32_t>(position), keys.data(), keys.size(), views.data(),
                        computedTexts.data());
      }
      const bool section = views.back() == kHtmlSectionMark;
      // The first section in the range causes no break, since it already starts on a fresh part:
      // marks at rows 0, 5 and 9 break before 5 and 9. A row with newPage breaks in any case.
      // sectionSeen has to be set after this test, or the first section would break too.
      if (m_options.conSaltoPagina && (row->newPage || (section && sectionSeen))) {
        out.AppendRaw("</tbody>\r\n");
        AppendTableEnd(out);
        // A well-formed rule between the parts of the table.
        out.AppendRaw("<hr/>");
        // Starts from the first part's anchor each time, so suffixes do not pile up over many
        // breaks. The index link keeps leading to the first part.
        AppendTableHead(out, table, columns, UniqueAnchor(anchor, nullptr));
        out.AppendRaw("<tbody>\r\n");
      }
      if (section) sectionSeen = true;
      if (row->textStyle != classesStyle) {
        classesStyle = row->textStyle;
        classesPiece.Clear();
        classesPiece.AppendEscaped(StyleClasses(classesStyle));
        classes = classesPiece.ToUtf8();
      }
      out.AppendRaw("<tr class=\"");
      out.AppendRaw(classes);
      out.AppendRaw("\">\r\n");
      for (size_t i = 0; i < cells.size(); ++i) {
        const HtmlCellMarkup& cell = cells[i];
        const std::u16string_view value = views[i];
        if (value.empty()) {
          out.AppendRaw(cell.empty);
          continue;
        }
        stored.AssignChars(value.data(), static_cast<uint32_t>(value.size()));
        cell.type.FormatForDisplay(stored, cell.format, language, display);
        out.AppendRaw(cell.open);
        // Tests the displayed text, so a format that shows negative amounts without a leading
        // minus sign gets no mark.
        if (cell.numeric && display.View().starts_with(u'-')) out.AppendRaw(" SMinus");
        out.AppendRaw(cell.noWrap);
        out.AppendRaw("\"");
        out.AppendRaw(kOwnDirection);
        out.AppendRaw(">");
        out.AppendTextEscaped(display.View());
        out.AppendRaw("</div></td>\r\n");
      }
      out.AppendRaw("</tr>\r\n");
    }
  } catch (const std::bad_alloc&) {
    // Memory exhausted: the export stops, the caller reports.
    EndProgress();
    // The output may stop in the middle of a table, with its elements still open.
    return false;
  }
  out.AppendRaw("</tbody>\r\n");
  AppendTableEnd(out);
  EndProgress();
  return true;
}

#include "reportparams/ReportTabella.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/ComputedColumns.h"
#include "document/QulCartella.h"
#include "document/TipoDato.h"
#include "foundation/DateUtil.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "report/CssProperty.h"
#include "report/CssStyle.h"
#include "report/CssStyleSheet.h"
#include "report/DocumentNode.h"
#include "report/FieldNode.h"
#include "report/ParagraphNode.h"
#include "report/SectionNode.h"
#include "report/TableCellNode.h"
#include "report/TableNode.h"
#include "report/TableRowNode.h"
#include "report/TableRowSource.h"
#include "report/TextNode.h"
#include "reportparams/MarginiStampa.h"
#include "shell/ImpostazioniProgramma.h"

namespace {

using Report::CssStyle;

// Row fields written by the producers of sectioned tables.
constexpr int kFieldRowKind = 3;
constexpr int kFieldSectionTitle = 203;
constexpr int kFieldSectionOptions = 204;
constexpr int kNumberedPropertyCaption = 17;

constexpr std::u16string_view kSectionHeader = u"SECTION_HEADER";
constexpr std::u16string_view kNoPrint = u"NOPRINT";
constexpr std::u16string_view kNoColumnHeaders = u"NO_INTCOLSEZ";
// The class of a column heading of two lines.
constexpr char16_t kTwoLineHeader[] = u"hcoltwolines";

// Text style codes: size part in tenths of a point, 0x400 bold, 0x800 italic.
constexpr int kStyleBold = 0x400;
constexpr int kStyleItalic = 0x800;

int TextStylePointSize(int code) {
  switch (code & ~(kStyleBold | kStyleItalic)) {
    case 80: return 8;
    case 120: return 12;
    case 140: return 14;
    default: return 10;
  }
}

std::u16string U16(const CStringWBase& text) { return std::u16string(text.View()); }

std::u16string DecimalText(long long value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

CStringW Wide(std::u16string_view text) {
  CStringW out;
  out.AssignChars(text.data(), static_cast<uint32_t>(text.size()));
  return out;
}

// Tenths of a millimetre as millimetres: "25", "12.5".
std::u16string Millimetres(int tenths) {
  std::u16string text = tenths < 0 ? u"-" : u"";
  const int magnitude = tenths < 0 ? -tenths : tenths;
  text += DecimalText(magnitude / 10);
  if (magnitude % 10 != 0) text += u"." + DecimalText(magnitude % 10);
  return text;
}

// The last part of a path written with either separator.
std::u16string_view FileNamePart(std::u16string_view path) {
  const size_t cut = path.find_last_of(u"/\\");
  return cut == std::u16string_view::npos ? path : path.substr(cut + 1);
}

// A rule of the sheet with its properties, in order.
void AddRule(Report::CssStyleSheet& sheet, const std::u16string& selector,
             std::initializer_list<std::pair<int, std::u16string_view>> properties) {
  auto* rule = new CssStyle(selector);
  for (const auto& [id, text] : properties) rule->SetProperty(id, text);
  sheet.AddStyle(rule);
}

}  // namespace

// --- CellTextFormat ---

void CellTextFormat::Parse(const CStringWBase& format) {
  const std::u16string_view text = format.View();
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(u':', start);
    if (end == std::u16string_view::npos) end = text.size();
    const std::u16string_view token = text.substr(start, end - start);
    if (token == u"link") {
      link = true;
    } else if (token == u"file") {
      file = true;
    } else if (token == u"ellipsis") {
      ellipsis = true;
    } else if (token == u"symbol") {
      symbol = true;
    } else if (const int value = Wide(token).ToInt(); value != 0) {
      hasLimit = true;
      limit = value;
    }
    start = end + 1;
  }
  parsed = true;
}

CStringW CellTextFormat::Apply(const CStringWBase& text) const {
  std::u16string result(text.View());
  if (link && symbol) {
    result = u">>";
  } else if (file) {
    result = std::u16string(FileNamePart(result));
  }
  if (hasLimit) {
    const size_t n = static_cast<size_t>(limit < 0 ? -static_cast<long long>(limit) : limit);
    const size_t m = std::min(n, result.size());
    const std::u16string dots(ellipsisText.View());
    const size_t kept = m > 3 ? m - 3 : 0;
    if (limit >= 1) {
      result = ellipsis && m < result.size() ? result.substr(0, kept) + dots : result.substr(0, m);
    } else {
      // Compared with the shown text (a file name is shorter than its path),
      // so a text that fits keeps all its characters.
      result = ellipsis && m < result.size() ? dots + result.substr(result.size() - kept)
                                             : result.substr(result.size() - m);
    }
  }
  return Wide(result);
}

// --- Construction ---

ReportTabella::ReportTabella(BDTabDati* table, const ColonnaList* view, const CStringW& fileHeader1,
                             const CStringW& fileHeader2, int language)
    : ReportTabella(table, view, view != nullptr ? view->GetPageSetup() : DefTabStampa(), fileHeader1,
                    fileHeader2, language) {}

ReportTabella::ReportTabella(BDTabDati* table, const ColonnaList* columns, const DefTabStampa& pageSetup,
                             const CStringW& fileHeader1, const CStringW& fileHeader2, int language)
    : m_table(table),
      m_columns(columns),
      m_pageSetup(pageSetup),
      m_language(language),
      m_fileHeader1(fileHeader1),
      m_fileHeader2(fileHeader2) {
  m_title = m_pageSetup.GetTitle();
  if (m_title.IsEmpty() && m_table != nullptr) m_title = m_table->GetTitle();
}

ReportTabella::~ReportTabella() = default;

void ReportTabella::SetRowRange(int first, int last) {
  m_firstRow = first;
  m_lastRow = last;
}

bool ReportTabella::Build(Report::DocumentNode* document, Report::CssStyleSheet* sheet) {
  const MarginiStampa margins(m_pageSetup.GetMarginsMm(), 0);
  return Build(document, sheet, margins);
}

bool ReportTabella::Build(Report::DocumentNode* document, Report::CssStyleSheet* sheet,
                          const MarginiStampa& margins) {
  if (document != nullptr) {
    AddPageHeader(*document);
    AddPageFooter(*document);
    AddTables(*document);
  }
  if (sheet != nullptr) BuildStyleSheet(*sheet, margins);
  return true;
}

bool ReportTabella::BuildContinuation(Report::DocumentNode* document, Report::CssStyleSheet* sheet) {
  m_continuation = true;
  if (document != nullptr) AddTables(*document);
  if (sheet != nullptr) {
    AddRule(*sheet, u".columnsgoon", {{Report::CssProp::PageBreakBefore, u"always"}});
    const int count = m_columns != nullptr ? m_columns->GetColumnCount() : 0;
    for (int c = 0; c < count; ++c) {
      if (const Colonna* column = m_columns->GetColumnAt(c)) AddColumnRules(*sheet, *column);
    }
  }
  return true;
}

// --- Page header and footer ---

void ReportTabella::AddPageHeader(Report::DocumentNode& document) {
  struct Block {
    int flag;
    const char16_t* section;
    const CStringW& first;
    const CStringW& second;
    const char16_t* firstClass;
    const char16_t* secondClass;
  };
  const Block blocks[] = {
      {DefTabStampa::kFileHeader, u"hfile", m_fileHeader1, m_fileHeader2, u"hfile1", u"hfile2"},
      {DefTabStampa::kAutotext, u"hcart", m_pageSetup.GetAutotext1(), m_pageSetup.GetAutotext2(), u"hcart1",
       u"hcart2"},
      {DefTabStampa::kTableHeader, u"htab", m_pageSetup.GetHeaderLeft(), m_pageSetup.GetHeaderRight(),
       u"htab1", u"htab2"},
  };
  for (const Block& block : blocks) {
    if (!Flag(block.flag)) continue;
    auto* section = new Report::SectionNode(block.section);
    if (!block.first.IsEmpty() || !block.second.IsEmpty()) {
      section->AddParagraph(U16(block.first), block.firstClass);
    }
    if (!block.second.IsEmpty()) section->AddParagraph(U16(block.second), block.secondClass);
    document.AddToPageHeader(section);
  }
}

void ReportTabella::AddPageFooter(Report::DocumentNode& document) {
  document.AddToPageFooter(new Report::ParagraphNode(nullptr, u"leftbox"));

  std::u16string stamp;
  if (Flag(DefTabStampa::kPrintDate)) {
    CStringW today = GetTodayText();
    today.FormatDateLocaleLongYear();
    stamp = U16(today) + u" ";
  }
  if (Flag(DefTabStampa::kPrintTime)) {
    CStringW now = GetNowTimeText();
    now.FormatTimeHms();
    stamp += U16(now);
  }
  document.AddToPageFooter(new Report::ParagraphNode(stamp, u"printdate"));

  auto* pageNumber = new Report::ParagraphNode(nullptr, u"pagenr");
  if (Flag(DefTabStampa::kPageNumbers)) pageNumber->AppendChild(new Report::FieldNode(u"page-nr"));
  document.AddToPageFooter(pageNumber);
}

// --- Tables ---

Report::TableNode* ReportTabella::CreateTable() const {
  auto* table = new Report::TableNode();
  // The body rows are made by MakeReportRowNode: texts, no field or bookmark.
  table->SetBodyHoldsTextsOnly(true);
  table->AddColumn(u"rownr");
  const int count = m_columns != nullptr ? m_columns->GetColumnCount() : 0;
  for (int c = 0; c < count; ++c) {
    const Colonna* column = m_columns->GetColumnAt(c);
    table->AddColumn(column != nullptr ? U16(column->GetId()) : std::u16string());
  }
  return table;
}

void ReportTabella::AddColumnHeaderRow(Report::TableNode& table) const {
  auto* row = new Report::TableRowNode(u"colheader");
  table.AddHeaderRow(row);
  row->AddCell(u"", u"rownr", 1);
  const int count = m_columns != nullptr ? m_columns->GetColumnCount() : 0;
  for (int c = 0; c < count; ++c) {
    const Colonna* column = m_columns->GetColumnAt(c);
    if (column == nullptr) break;
    auto* cell = new Report::TableCellNode();
    row->AppendChild(cell);
    if (!column->GetHeader1().IsEmpty()) cell->AddText(U16(column->GetHeader1()), u"hcol1");
    if (!column->GetHeader2().IsEmpty()) {
      cell->AddText(U16(column->GetHeader2()), u"hcol2");
      // A second line (a period, a date) is often the widest text of its
      // column: the cell keeps room on its left so that it does not run
      // into the heading beside it.
      cell->AddClass(kTwoLineHeader);
    }
    cell->AddClass(U16(column->GetId()).c_str());
  }
}

void ReportTabella::AddRow(Report::TableNode& table, const Riga& row, int index) const {
  const ComputedColumns* computed = m_table != nullptr ? m_table->GetComputedColumns() : nullptr;
  table.AppendChild(MakeReportRowNode(m_columns, m_language, row, index, &m_memo, computed));
}

namespace {

// The memo's keys, slots and classes for the columns (kept while the
// columns and their ids stay).
void PrepareCellMemo(ReportCellMemo& memo, const ColonnaList* columns, int count) {
  const size_t n = static_cast<size_t>(std::max(count, 0));
  if (memo.keysOf != columns || memo.keyList.size() != n) {
    memo.keyList.clear();
    for (int c = 0; c < count; ++c) {
      const Colonna* column = columns->GetColumnAt(c);
      memo.keyList.push_back(column != nullptr ? column->GetColumnId() : -1);
    }
    memo.keysOf = columns;
    memo.keys.clear();
    constexpr size_t kPerWalk = 64;
    for (size_t first = 0; first < n; first += kPerWalk) {
      memo.keys.emplace_back(memo.keyList.data() + first, static_cast<int>(std::min(kPerWalk, n - first)));
    }
  }
  if (memo.columns.size() < n) memo.columns.resize(n);
  if (memo.classes.size() < n) memo.classes.resize(n);
  memo.views.resize(n);
}

// The row number's digits into the end of a buffer of 12 units.
std::u16string_view RowNumberText(int number, char16_t (&buffer)[12]) {
  char16_t* end = buffer + 12;
  char16_t* start = end;
  // Row positions are never negative; the number counts from 1.
  auto value = static_cast<unsigned>(number);
  do {
    *--start = static_cast<char16_t>(u'0' + value % 10);
    value /= 10;
  } while (value != 0);
  return {start, static_cast<size_t>(end - start)};
}

}  // namespace

Report::TableRowNode* MakeReportRowNode(const ColonnaList* columns, int language, const Riga& row, int index,
                                        ReportCellMemo* memo, const ComputedColumns* computed) {
  auto* node = new Report::TableRowNode();
  if (row.textStyle != 0) node->AddClass((u"rs" + DecimalText(row.textStyle)).c_str());
  if (row.IsEmpty()) node->AddClass(u"empty");
  if (row.newPage) node->AddClass(u"tablepagebreak");
  const int count = columns != nullptr ? columns->GetColumnCount() : 0;
  node->ReserveChildren(static_cast<size_t>(std::max(count, 0)) + 1);
  // Without a memo of the caller's, one of this row alone (every value
  // formatted).
  ReportCellMemo local;
  ReportCellMemo& m = memo != nullptr ? *memo : local;
  PrepareCellMemo(m, columns, count);
  {
    // As AddCell makes it: the cell, then its class.
    char16_t digits[12];
    auto* cell = new Report::TableCellNode(RowNumberText(index + 1, digits), uint16_t(1));
    cell->AddClass(u"rownr", m.rowNumberClass);
    node->AppendChild(cell);
  }

  bool anyValue = false;
  // The columns' fields read in walks of the row's record (each found as
  // GetField finds it).
  for (size_t walk = 0; walk < m.keys.size(); ++walk) row.GetFieldViews(m.keys[walk], m.views.data() + 64 * walk);
  CStringW held;  // a value not read in place
  for (int c = 0; c < count; ++c) {
    const Colonna* column = columns->GetColumnAt(c);
    if (column == nullptr) break;
    const size_t at = static_cast<size_t>(c);
    const int id = column->GetColumnId();
    std::u16string_view shown;
    if (computed != nullptr && computed->GetText(index, id, held)) {
      shown = held.View();
    } else if (m.keyList[at] == id) {
      shown = m.views[at];
    } else {
      row.GetField(id, held);
      shown = held.View();
    }
    if (!shown.empty()) {
      anyValue = true;
      ReportCellMemo::Slot& slot = m.columns[at];
      if (!slot.valid || slot.value.View() != shown) {
        slot.value.AssignChars(shown.data(), static_cast<uint32_t>(shown.size()));
        slot.valid = true;
        slot.formatted = column->GetTipoDato().FormatForDisplay(slot.value, column->GetFormat(),
                                                                static_cast<unsigned>(language), slot.shown);
      }
      if (slot.formatted) shown = slot.shown.View();
    }
    const int type = column->GetType();
    Report::TableCellNode* cell = nullptr;
    if (type != 0 || column->GetFormat().IsEmpty()) {
      // As AddCell makes it, from the text in place.
      cell = new Report::TableCellNode(shown, uint16_t(1));
      node->AppendChild(cell);
    } else {
      const CStringW value = Wide(shown);
      CellTextFormat format;
      format.Parse(column->GetFormat());
      cell = node->AddCell(U16(format.Apply(value)), std::u16string(), 1);
      if (format.link && !cell->GetOwnChildren().empty()) {
        if (auto* text = dynamic_cast<Report::TextNode*>(cell->GetOwnChildren().front())) {
          text->SetHref(U16(value));
          text->AddClass(u"urllink");
        }
      }
    }
    const bool negative = (type == 1 || type == 2) && shown.starts_with(u'-');
    if (negative) cell->AddClass(u"negative", m.negativeClass);
    // The column's id as a class, kept from the row before.
    ReportCellMemo::IdClass& idClass = m.classes[at];
    if (column->GetId().GetData() != idClass.id.GetData()) {
      if (idClass.text != column->GetId().View()) {
        idClass.text.assign(column->GetId().View());
        idClass.lists = {};
      }
      idClass.id = column->GetId();
    }
    cell->AddClass(idClass.text.c_str(), idClass.lists[negative ? 1 : 0]);
  }
  if (!anyValue) node->AddClass(u"empty");
  return node;
}

namespace {

// The body rows of one table of a table report, made when the layout needs
// them, with the serial ids they would have had when made by Build: each
// row takes the same number of ids (one row node, and a cell and its text
// for the row number and for each column).
class ReportRowSource : public Report::TableRowSource {
 public:
  ReportRowSource(const BDTabDati* table, const ColonnaList* columns, int language, std::vector<int32_t> rows,
                  int firstSerialId, int idsPerRow, uint32_t width)
      : m_table(table),
        m_columns(columns),
        m_language(language),
        m_rows(std::move(rows)),
        m_firstSerialId(firstSerialId),
        m_idsPerRow(idsPerRow),
        m_width(width) {}

  size_t GetRowCount() const override { return m_rows.size(); }
  std::unique_ptr<Report::INode> MakeRow(size_t index, Report::INode* body) const override {
    if (index >= m_rows.size()) return nullptr;
    const Riga* row = m_table->GetRows().GetAt(m_rows[index]);
    if (row == nullptr) return nullptr;
    const Report::BaseNode::SerialIdScope ids(m_firstSerialId + static_cast<int>(index) * m_idsPerRow);
    std::unique_ptr<Report::INode> node(
        MakeReportRowNode(m_columns, m_language, *row, m_rows[index], &m_memo, m_table->GetComputedColumns()));
    node->SetParent(body);
    return node;
  }
  uint32_t GetRowWidth() const override { return m_width; }
  // A table report's rows hold texts only.
  bool MayHoldMarks() const override { return false; }

 private:
  const BDTabDati* m_table;
  const ColonnaList* m_columns;
  int m_language;
  std::vector<int32_t> m_rows;
  int m_firstSerialId;
  int m_idsPerRow;
  uint32_t m_width;
  mutable ReportCellMemo m_memo;
};

}  // namespace

void ReportTabella::AddBodyRows(Report::TableNode& table, const std::vector<int32_t>& rows) const {
  const RigaList& list = m_table->GetRows();
  if (m_rowsMadeLaterFrom < 0 || rows.size() < static_cast<size_t>(m_rowsMadeLaterFrom) || rows.empty()) {
    for (const int32_t index : rows) AddRow(table, *list.GetAt(index), index);
    return;
  }
  // One row made aside tells how many serial ids and columns each row takes.
  int idsPerRow = 0;
  uint32_t width = 0;
  {
    const Report::BaseNode::SerialIdScope probe(0);
    const std::unique_ptr<Report::TableRowNode> first(
        MakeReportRowNode(m_columns, m_language, *list.GetAt(rows.front()), rows.front(), nullptr,
                          m_table->GetComputedColumns()));
    idsPerRow = probe.GetNext();
    for (const Report::INode* cell : first->GetChildren()) width += std::max<uint16_t>(cell->GetColSpan(), 1);
  }
  const int firstSerialId = Report::BaseNode::ReserveSerialIds(idsPerRow * static_cast<int>(rows.size()));
  table.SetBodyRowSource(std::make_unique<ReportRowSource>(m_table, m_columns, m_language, rows, firstSerialId,
                                                           idsPerRow, width));
}

void ReportTabella::AddTables(Report::DocumentNode& document) {
  if (m_table == nullptr) return;
  const RigaList& rows = m_table->GetRows();
  Report::TableNode* table = nullptr;
  bool sectionPending = false;
  bool firstTable = true;
  bool sectionPageBreak = false;
  bool headersWanted = true;
  // The printed rows of the current table, made when the table is complete:
  // nothing else is made between them, so they take the same serial ids.
  std::vector<int32_t> bodyRows;

  for (int i = 0; i < rows.GetCount(); ++i) {
    const Riga* row = rows.GetAt(i);
    if (row == nullptr) break;
    // Read in place: the rows stay as they are while the tables are made.
    const std::u16string_view kind = row->GetFieldView(kFieldRowKind);
    if (kind == kSectionHeader) {
      m_title = row->GetField(kFieldSectionTitle);
      headersWanted = row->GetField(kFieldSectionOptions).View() != kNoColumnHeaders;
      sectionPageBreak = row->newPage;
      sectionPending = true;
      continue;
    }
    if (m_lastRow >= 0 && i > m_lastRow) break;
    if (i < m_firstRow) continue;
    // A row that is not printed (the separator before each account card)
    // starts no table: before the first section it made an empty one,
    // headed with the table's title.
    if (kind == kNoPrint) continue;

    if (sectionPending || table == nullptr) {
      if (table != nullptr) AddBodyRows(*table, bodyRows);
      bodyRows.clear();
      table = CreateTable();
      document.AppendChild(table);
      if (!firstTable && sectionPageBreak) table->AddClass(u"tablepagebreak");
      if (firstTable && m_continuation) table->AddClass(u"columnsgoon");
      if (Flag(DefTabStampa::kAutotext)) {
        auto* caption = new Report::SectionNode(u"tablecaption");
        if (!m_title.IsEmpty()) caption->AddParagraph(U16(m_title), u"tablecaption1");
        const CStringW second = m_table->GetProperty(kNumberedPropertyCaption);
        if (!second.IsEmpty()) caption->AddParagraph(U16(second), u"tablecaption2");
        if (sectionPending && !m_continuation) caption->SetOutlineLevel(1);
        table->SetCaption(caption);
      }
      sectionPending = false;
      firstTable = false;
    }
    if (Flag(DefTabStampa::kColumnHeaders) && headersWanted) {
      AddColumnHeaderRow(*table);
      headersWanted = false;
    }
    bodyRows.push_back(i);
  }
  if (table != nullptr) AddBodyRows(*table, bodyRows);
}

// --- Style sheet ---

float ReportTabella::GetBodyTextPoints() const {
  const int style = DefaultTextStyle();
  float points = static_cast<float>(style != 0 ? TextStylePointSize(style) : 10);
  if (Flag(DefTabStampa::kLargeFont)) points *= 1.3f;
  const int zoomPercent = m_pageSetup.GetZoom();
  const int magnitude = zoomPercent < 0 ? -zoomPercent : zoomPercent;
  if (magnitude != 100 && magnitude != 0) points = points * static_cast<float>(magnitude) / 100.0f;
  return points;
}

int ReportTabella::DefaultTextStyle() const {
  const QulCartella* file = m_table != nullptr ? m_table->GetFile() : nullptr;
  return file != nullptr ? file->GetProperties().StileDefault : 0;
}

void ReportTabella::BuildStyleSheet(Report::CssStyleSheet& sheet, const MarginiStampa& margins) const {
  using namespace Report::CssProp;
  const int zoomPercent = m_pageSetup.GetZoom();
  float zoom = Flag(DefTabStampa::kLargeFont) ? 1.3f : 1.0f;
  const int magnitude = zoomPercent < 0 ? -zoomPercent : zoomPercent;
  if (magnitude != 100) zoom = zoom * static_cast<float>(magnitude) / 100.0f;
  if (zoom != 1.0f) sheet.SetZoom(zoom);

  if (zoomPercent < 0) AddRule(sheet, u"table", {{MaxWidth, u"100%"}});
  if (const int style = DefaultTextStyle(); style != 0) {
    AddRule(sheet, u"body", {{FontSize, DecimalText(TextStylePointSize(style)) + u"pt"}});
  }
  const std::u16string margin = Millimetres(margins.GetFieldInt(MarginiStampa::kLeft)) + u"mm " +
                                Millimetres(margins.GetFieldInt(MarginiStampa::kTop)) + u"mm " +
                                Millimetres(margins.GetFieldInt(MarginiStampa::kRight)) + u"mm " +
                                Millimetres(margins.GetFieldInt(MarginiStampa::kBottom)) + u"mm ";
  AddRule(sheet, u"@page", {{Margin, margin}, {Size, m_pageSetup.IsLandscape() ? u"landscape" : u"portrait"}});
  AddRule(sheet, u"phead", {{MarginBottom, u"1em"}, {Width, u"100%"}});
  AddRule(sheet, u"pfoot", {{MarginTop, u"1em"}, {Width, u"100%"}});
  for (const char16_t* block : {u"hfile", u"hcart", u"htab"}) {
    const std::u16string name(block);
    AddRule(sheet, u"." + name + u" ." + name + u"1",
            {{Width, u"50%"}, {Display, u"inline"}, {FontWeight, u"bold"}});
    AddRule(sheet, u"." + name + u" ." + name + u"2",
            {{TextAlign, u"right"}, {Width, u"50%"}, {Display, u"inline"}, {FontWeight, u"bold"}});
  }
  AddRule(sheet, u"pfoot .leftbox", {{Width, u"33%"}, {TextAlign, u"left"}, {Display, u"inline"}});
  // The date (and time) of printing is printed whole: on a narrow page (an
  // A5 sheet with wide margins) its third of the footer is narrower than
  // the date, which then runs on into the empty room beside it instead of
  // breaking between its digits.
  AddRule(sheet, u"pfoot .printdate",
          {{Width, u"34%"}, {TextAlign, u"center"}, {Display, u"inline"}, {LineBreakInside, u"never"}});
  AddRule(sheet, u"pfoot .pagenr", {{Width, u"33%"}, {TextAlign, u"right"}, {Display, u"inline"}});
  AddRule(sheet, u"table", {{MarginBottom, u"0.5em"}, {LayoutSym, u"card"}});
  AddRule(sheet, u"caption", {{MarginTop, u"1.2em"}, {MarginBottom, u"0.2em"}});
  AddRule(sheet, u".tablecaption1", {{FontSize, u"11pt"}, {FontWeight, u"bold"}});
  AddRule(sheet, u".tablecaption2", {{FontSize, u"80%"}});
  AddRule(sheet, u".hcol1", {{LineBreakInside, u"never"}});
  AddRule(sheet, u".hcol2", {{LineBreakBefore, u"always"}});
  AddRule(sheet, u"thead", {{FontSize, u"80%"}});
  AddRule(sheet, u"thead .colheader", {{PaddingBottom, u"0.6em"}});
  AddRule(sheet, u"thead td." + std::u16string(kTwoLineHeader), {{PaddingLeft, u"0.75em"}});
  AddRule(sheet, u"col.Description", {{FlexibleWidth, u"always"}});
  AddRule(sheet, u"td.rownr", {{Font, u"small normal normal"}});
  AddRule(sheet, u".negative", {{Color, u"red"}});
  AddRule(sheet, u".urllink", {{BorderBottom, u"1pt dashed black"}});
  if (!Flag(DefTabStampa::kRowNumbers)) AddRule(sheet, u".empty", {{Height, u"1em"}});
  if (Flag(DefTabStampa::kPageBreak)) {
    AddRule(sheet, u".tablepagebreak", {{PageBreakBefore, u"always"}});
  } else {
    AddRule(sheet, u"br", {{Display, u"none"}});
  }
  if (GetProgramSettings()->PrintAllBW) AddRule(sheet, u"* !important", {{Color, u"black"}});
  if (Flag(DefTabStampa::kGrid)) AddRule(sheet, u"td", {{Border, u"dotted black 0.25pt"}});
  if (!Flag(DefTabStampa::kRowNumbers)) {
    AddRule(sheet, u"col.rownr", {{Display, u"none"}, {LineBreakInside, u"never"}});
  }

  if (m_table != nullptr) {
    std::set<int> seen;
    for (const auto& row : m_table->GetRows()) {
      const int code = row != nullptr ? row->textStyle : 0;
      if (code == 0 || !seen.insert(code).second) continue;
      auto* rule = new CssStyle(u".rs" + DecimalText(code));
      rule->SetProperty(FontSize, DecimalText(TextStylePointSize(code)) + u"pt");
      if ((code & kStyleBold) != 0) rule->SetProperty(FontWeight, u"bold");
      if ((code & kStyleItalic) != 0) rule->SetProperty(FontStyle, u"italic");
      sheet.AddStyle(rule);
    }
  }

  const int count = m_columns != nullptr ? m_columns->GetColumnCount() : 0;
  for (int c = 0; c < count; ++c) {
    if (const Colonna* column = m_columns->GetColumnAt(c)) AddColumnRules(sheet, *column);
  }
}

void ReportTabella::AddColumnRules(Report::CssStyleSheet& sheet, const Colonna& column) const {
  using namespace Report::CssProp;
  const std::u16string id = U16(column.GetId());
  if (id.empty()) return;  // no class to address
  const bool asOnScreen = Flag(DefTabStampa::kAsOnScreen);
  if (asOnScreen) {
    // The screen's width; a number, amount, date or time column is never
    // narrower than its widest value needs, as in the other modes (the
    // paper's font may be wider than the screen's): each value prints whole.
    const bool whole = column.GetTipoDato().IsShownWholeOrNot();
    AddRule(sheet, u"col." + id, {{whole ? MinWidth : Width, DecimalText(column.GetWidth() / 10) + u"mm"}});
  }

  auto* cellRule = new CssStyle(u"td." + id);
  auto* bodyRule = new CssStyle(u"tbody td." + id);
  if (column.GetAlignment() == 2) {
    cellRule->SetProperty(TextAlign, u"center");
  } else if (column.GetAlignment() == 1) {
    cellRule->SetProperty(TextAlign, u"right");
  }
  if (column.GetWrapText()) {
    bodyRule->SetProperty(FlexibleWidth, u"always");
  } else if (asOnScreen) {
    // A heading wider than its column is cut at the column's edge, as the
    // column's text is, never drawn over the next heading.
    AddRule(sheet, u"thead td." + id, {{Overflow, u"hidden"}});
    bodyRule->SetProperty(LineBreakInside, u"never");
    // A number, amount, date or time widens its column (above); where the
    // page has no room left for it, it is marked "###", never cut.
    if (column.GetTipoDato().IsShownWholeOrNot()) {
      bodyRule->SetProperty(TextEllipsis, u"marks");
    } else {
      bodyRule->SetProperty(Overflow, u"hidden");
    }
  } else if (column.GetType() != 0) {
    bodyRule->SetProperty(LineBreakInside, u"never");
  }
  if (m_longWordsBroken && !asOnScreen && column.GetType() == 0) cellRule->SetProperty(LineBreakInside, u"anywhere");
  if (const int style = column.GetStyle(); style != 0) {
    bodyRule->SetProperty(FontSize, DecimalText(TextStylePointSize(style)) + u"pt");
    bodyRule->SetProperty(FontWeight, (style & kStyleBold) != 0 ? u"bold" : u"normal");
    bodyRule->SetProperty(FontStyle, (style & kStyleItalic) != 0 ? u"italic" : u"normal");
  }
  sheet.AddStyle(cellRule);
  sheet.AddStyle(bodyRule);
}

/*
 * Turns a list of composed labels into a table document and a style sheet that fits its cells to
 * the paper. Build lays out the cells first and then writes the rules; the class names put on
 * cells and paragraphs must match the selectors of the rules. Laying out also records one message
 * per label, and the index of that message travels in the cell as its row number. The warning
 * observer copies the messages, so it has to be created after Build, and uses the number to lead a
 * layout warning back to the table row.
 */
#include "accounting/addressbook/ReportEtichette.h"

#include <algorithm>
#include <string>

#include "foundation/ResString.h"
#include "report/CssStyle.h"
#include "report/CssStyleSheet.h"
#include "report/DocumentNode.h"
#include "report/ParagraphNode.h"
#include "report/SectionNode.h"
#include "report/TableCellNode.h"
#include "report/TableNode.h"
#include "report/TableRowNode.h"
#include "shell/StringIds.h"
#include "shell/UserDialogs.h"

namespace {

using Declarations = std::initializer_list<std::pair<const char16_t*, std::u16string>>;

// Each call makes a rule of its own, even for a selector used before: "td" gets its width in one
// rule and its overflow and alignment in another.
void AddRule(Report::CssStyleSheet& sheet, const char16_t* selector, Declarations declarations) {
  auto* rule = new Report::CssStyle(selector);
  for (const auto& [name, value] : declarations) rule->SetPropertyByName(name, value);
  sheet.AddStyle(rule);
}

std::u16string Mm(float millimetres) { return Report::FormatCssNumber(millimetres) + u"mm"; }

// 72 points make an inch of 25.4 mm, so 36 points give 12.7.
float PointsToMm(float points) { return points / 72.0f * 25.4f; }

// Hundredths of a centimetre to millimetres.
float HundredthsToMm(double hundredths) { return static_cast<float>(hundredths / 10.0); }

}  // namespace

// Labels and settings are held by value, but the unit stays a plain pointer that is copied into
// each message, so it must outlive the messages as well as the report.
ReportEtichette::ReportEtichette(const ListaContCampo& labels, const StruStampaEtichette& settings,
                                 QulDataUnit* unit)
    : m_labels(labels), m_settings(settings), m_unit(unit) {}

CStringW ReportEtichette::FormatMm(float millimetres) { return CStringW(Mm(millimetres).c_str()); }

CStringW ReportEtichette::FormatNumber(double value) { return CStringW(Report::FormatCssNumber(value).c_str()); }

// Either target may be null and is then skipped. The messages come from the document half, so a
// call with a style sheet alone leaves them as they were.
bool ReportEtichette::Build(Report::DocumentNode* document, Report::CssStyleSheet* sheet, const FloatSize& page,
                            const FloatRect& printerMargins) {
  if (document != nullptr) BuildDocument(document);
  if (sheet != nullptr) BuildStyleSheet(sheet, page, printerMargins);
  return true;
}

// Places the labels from left to right and top to bottom, after the cells already used on the
// first sheet. With 3 across, startRow 1 and startColumn 2, the first row is three blank cells,
// the second has two blanks and then label 0, and label 1 opens the third row.
void ReportEtichette::BuildDocument(Report::DocumentNode* document) {
  // The settings were read with their counts at least 1.
  const int across = std::max(m_settings.labelsAcross, 1);
  const int down = std::max(m_settings.labelsDown, 1);
  auto* table = new Report::TableNode();
  document->AppendChild(table);
  int rowOnPage = 0;
  for (; rowOnPage < m_settings.startRow; ++rowOnPage) {
    Report::TableRowNode* empty = table->AddRow();
    for (int k = 0; k < across; ++k) empty->AddCell();
  }
  Report::TableRowNode* row = table->AddRow();
  int cell = 0;
  for (; cell < m_settings.startColumn; ++cell) row->AddCell();

  m_messages.clear();
  for (int i = 0; i < m_labels.GetCount(); ++i) {
    const ContCampo& label = *m_labels.GetAt(i);
    // The wrap is tested before a label is placed, not after it. A last label that exactly fills a
    // row or a page therefore opens no further row or page, which would come out blank.
    if (cell == across) {
      // A page is full when the row about to start would have the index down. With 8 rows, leaving
      // row 7 makes rowOnPage 8, so a new table begins and the count returns to 0; the skipped
      // start rows apply to the first page only.
      if (++rowOnPage == down) {
        table = new Report::TableNode(u"pagebreakbefore");
        document->AppendChild(table);
        rowOnPage = 0;
      }
      row = table->AddRow();
      cell = 0;
    }
    Report::TableCellNode* node = row->AddCell();
    Report::ParagraphNode* text = node->AddSection(u"label")->AddParagraph();
    text->AddClass(u"labeltext");
    const int last = label.GetHighestKey();
    for (int key = StruStampaEtichette::kFirstLineField; key <= last; ++key) {
      if (key > StruStampaEtichette::kFirstLineField) text->AddLineBreak();
      text->AddText(std::u16string(label.GetField(key).View()));
    }
    // The tests are independent, so a cell can take several classes: with one label across, each
    // label has both the left and the right one. The blank filler cells get none, as they print
    // nothing.
    if (rowOnPage == 0) node->AddClass(u"top-printer-margin");
    if (rowOnPage + 1 == down) node->AddClass(u"bottom-printer-margin");
    if (cell == 0) node->AddClass(u"left-printer-margin");
    if (cell + 1 == across) node->AddClass(u"right-printer-margin");
    TipoMessaggio message;
    message.unit = m_unit;
    message.row = label.GetFieldInt(StruStampaEtichette::kLabelRowField);
    message.column = -1;
    m_messages.push_back(message);
    // The number is the index of the message just added, not the table row. Copies of a label
    // share a table row but each has its own message and number.
    node->SetRowNumber(static_cast<int>(m_messages.size()) - 1);
    ++cell;
  }
  // Fills up the last row so that it too has the full number of cells. Without labels this
  // completes one blank row.
  for (; cell < across; ++cell) row->AddCell();
}

void ReportEtichette::BuildStyleSheet(Report::CssStyleSheet* sheet, const FloatSize& page,
                                      const FloatRect& printerMargins) {
  const StruStampaEtichette& s = m_settings;
  const float across = static_cast<float>(std::max(s.labelsAcross, 1));
  const float down = static_cast<float>(std::max(s.labelsDown, 1));
  // What remains of the paper between the page margins is shared equally. A page 720 points wide
  // is 254 mm; margins of 100 on each side take 10 mm each, leaving 234 mm, or 78 mm for each of
  // three cells.
  const float tableWidth = PointsToMm(page.width) - HundredthsToMm(s.pageMarginLeft) - HundredthsToMm(s.pageMarginRight);
  const float cellWidth = tableWidth / across;
  const float rowHeight =
      (PointsToMm(page.height) - HundredthsToMm(s.pageMarginTop) - HundredthsToMm(s.pageMarginBottom)) / down;

  // Only the left and top margins are written. The right and bottom ones are what the table width
  // and the row heights leave free, since both were already deducted there.
  AddRule(*sheet, u"@page", {{u"margin-left", Mm(HundredthsToMm(s.pageMarginLeft))},
                             {u"margin-top", Mm(HundredthsToMm(s.pageMarginTop))}});
  AddRule(*sheet, u"table", {{u"width", Mm(tableWidth)}, {u"page-break-inside", u"never"}});
  AddRule(*sheet, u"td", {{u"width", Mm(cellWidth)}});
  AddRule(*sheet, u"col", {{u"width", Mm(cellWidth)}});
  AddRule(*sheet, u"tr", {{u"height", Mm(rowHeight)}});
  // The least font size as a share of the base size: 6 over 12 gives 0.5. The cast matters,
  // because a division of whole numbers would give 0 here.
  const double shrink = static_cast<double>(s.minFontSize) / std::max(s.baseFontSize, 1);
  AddRule(*sheet, u"td", {{u"overflow-shrink-max", Report::FormatCssNumber(shrink)},
                          {u"overflow", s.reduceToFit ? u"shrink" : u"hidden"},
                          {u"vertical-align", s.centreVertically ? u"middle" : u"top"},
                          {u"text-align", s.centreHorizontally ? u"center" : u"left"}});
  std::u16string margin;
  for (const double length : {s.labelMarginLeft, s.labelMarginTop, s.labelMarginRight, s.labelMarginBottom})
    margin += Mm(HundredthsToMm(length)) + u" ";
  // As an inline box the label can be centred as a whole by the text-align of its cell.
  if (s.centreHorizontally) {
    AddRule(*sheet, u".label", {{u"display", u"inline"}, {u"margin", margin}});
  } else {
    AddRule(*sheet, u".label", {{u"margin", margin}});
  }
  // What the printer cannot print along the paper's edges, beyond the label
  // margin, pads the outer cells.
  const struct {
    const char16_t* selector;
    const char16_t* property;
    float printer;
    double label;
  } paddings[] = {
      {u"td.left-printer-margin", u"padding-left", printerMargins.Left(), s.labelMarginLeft},
      {u"td.top-printer-margin", u"padding-top", printerMargins.Top(), s.labelMarginTop},
      {u"td.right-printer-margin", u"padding-right", printerMargins.Right(), s.labelMarginRight},
      {u"td.bottom-printer-margin", u"padding-bottom", printerMargins.Bottom(), s.labelMarginBottom},
  };
  for (const auto& padding : paddings) {
    // Only the part of the unprintable edge that the label margin does not cover is padded. An
    // edge of 18 points is 6.35 mm; with a label margin of 40 (4 mm) the padding is 2.35 mm, and
    // with 70 no rule is written.
    const float extra = PointsToMm(padding.printer) - HundredthsToMm(padding.label);
    if (extra > 0) AddRule(*sheet, padding.selector, {{padding.property, Mm(extra)}});
  }
  // The rows fill the paper's height exactly: the page, its empty header and
  // footer and the tables must not take the width of borders they do not
  // draw, or the last row of each sheet would spill onto a page of its own.
  for (const char16_t* selector : {u"@page", u"phead", u"pfoot", u"pbody", u"table"}) {
    AddRule(*sheet, selector, {{u"border-top-width", u"0"}, {u"border-bottom-width", u"0"}});
  }
  // Left alignment here overrides a centring inherited from the cell, so the lines of a centred
  // label still start at the same edge.
  AddRule(*sheet, u".labeltext", {{u"text-align", u"left"},
                                  {u"font-size", Report::FormatCssNumber(s.baseFontSize) + u"pt"},
                                  {u"hanging_ident", u"0.5em"}});
}

// --- Layout warnings ---

ReportEtichetteMsgs::ReportEtichetteMsgs(const std::vector<TipoMessaggio>& messages, bool warn)
    : m_messages(messages), m_warn(warn) {}

void ReportEtichetteMsgs::AddWarning(const Report::LayoutWarning& warning) {
  // With the warn flag off the user asked not to hear of texts that do not fit.
  if (!m_warn) return;
  // This is the number set on the cell during the layout. One outside the list cannot be tied to a
  // label, and the warning is then given without a row.
  const int i = warning.row;
  if (i >= 0 && i < static_cast<int>(m_messages.size())) {
    // Works on a copy, so the stored record keeps no text and can serve again if the same label is
    // reported twice.
    TipoMessaggio message = m_messages[static_cast<size_t>(i)];
    message.text = GetResString(StringIds::kMsgLabelTextExceeds);
    message.helpTopic = static_cast<int>(StringIds::kMsgLabelTextExceeds);
    GetMsgMgr()->AddMessage(message);
  } else {
    GetMsgMgr()->AddMsgIdOnly(StringIds::kMsgLabelTextExceeds);
  }
}

// With warnings off the answer is yes without a question; otherwise nothing but the Yes button
// lets the output go on.
bool ReportEtichetteMsgs::Confirm() {
  if (!m_warn) return true;
  return GetUserDialogs()->MessageBox(GetResString(StringIds::kAskLabelTextsExceed),
                                      GetResString(StringIds::kProductName), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

/*
 * Lets the user set up a label print on three property pages that edit one StruStampaEtichette,
 * held by reference. The Print and Page settings pages fill their controls in SetupWindow and read
 * them back in SaveData; KillActive runs SaveData too, and a failure there holds the user on the
 * page. The Compose label page has no such step: its buttons change the layout at once and rebuild
 * the list from it. The settings are the only link between the pages, so the grid counts stored by
 * Page settings are the ones the Print page checks its start against.
 */
#include "accounting/ui/LabelPages.h"

#include <algorithm>
#include <utility>

#include "document/TipoDato.h"
#include "foundation/ResString.h"
#include "platform/owl/TListBox.h"
#include "platform/sys/MessageBoxIds.h"
#include "platform/sys/WindowMessages.h"
#include "report/PrinterFunctions.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"
#include "shell/ui/AppHelp.h"
#include "shell/ui/AppPrinterSetup.h"
#include "shell/ui/ControlHelpers.h"

namespace {

// Upper bound of the walk in LayoutLines, whose keys run from 1 up to and including this number.
constexpr int kMaxShownItems = StruStampaEtichette::kMaxLayoutItems;
// The order is that of the rows in the dividers list: SetupWindow adds them in this order and
// CmAddDivider uses the selected row as the index here, so row 1 adds kReturn.
constexpr int kDividerItems[] = {StruStampaEtichette::kSpace, StruStampaEtichette::kReturn,
                                 StruStampaEtichette::kAlwaysReturn};

// A count or size as the edits show it: 0 as an empty edit.
void SetNumber(OWL::TWindow* page, unsigned id, int value) {
  CStringW text;
  text.SetInt(value, false);
  SetDlgItemString(page, id, text);
}

// The cast drops any fraction of a hundredth instead of rounding it: 150.9 is shown as 150
// hundredths.
void SetCentimetres(OWL::TWindow* page, unsigned id, double hundredths) {
  CStringW text;
  text.SetHundredthsCm(static_cast<int32_t>(hundredths));
  SetDlgItemString(page, id, text);
}

// The number is not checked here; callers force it into range with max or clamp.
int ReadInt(const OWL::TWindow* page, unsigned id) { return GetDlgItemString(page, id).ToInt(); }

// A length typed as a number is typed in a cell; false (with the message,
// the keyboard in that edit) for a text that is no length as typed.
bool ReadHundredths(OWL::TDialog* page, unsigned id, double& hundredths) {
  // The result is written only on success, so after a refusal the caller's value is unchanged.
  const CStringW typed = GetDlgItemString(page, id);
  int32_t read = 0;
  if (!typed.ReadTypedHundredthsCm(read)) {
    page->MessageBox(TipoDato::TypedNumberRefusal(typed), GetResString(StringIds::kErrorCaption),
                     MB_OK | MB_ICONERROR);
    if (OWL::TWindow* edit = page->GetDlgItem(id)) edit->SetFocus();
    return false;
  }
  hundredths = read;
  return true;
}

// Any item other than the first two gets the text of kAlwaysReturn, so pass only the items of
// kDividerItems.
unsigned DividerText(int item) {
  switch (item) {
    case StruStampaEtichette::kSpace: return StringIds::kLabelSpace;
    case StruStampaEtichette::kReturn: return StringIds::kLabelReturn;
    default: return StringIds::kLabelAlwaysReturn;
  }
}

}  // namespace

// --- Print ---

StampaLabelDlg::StampaLabelDlg(TLPropertySheet* sheet, StruStampaEtichette& settings, const ColonnaList& columns)
    : TLPropertyPage(sheet, kTemplate), m_settings(settings), m_columns(columns) {}

void StampaLabelDlg::SetupWindow() {
  TLPropertyPage::SetupWindow();
  // The start and the copies are chosen anew for every print.
  for (unsigned id : {kHorizontal, kVertical, kCopies}) SetDlgItemString(this, id, CStringW(u"1"));
  // The flag decides both the tick and whether the box can be used: if it is false on entry, the
  // box stays disabled and SaveData reads it back as false.
  CheckDlgItem(this, kSelectedOnly, m_settings.selectedRowsOnly);
  EnableDlgItem(this, kSelectedOnly, m_settings.selectedRowsOnly);
  CheckDlgItem(this, kWarn, m_settings.warnTextExceeds);
}

// Without a window there are no edits to read, so the settings stay as they are and the page
// counts as valid.
bool StampaLabelDlg::SaveData() {
  if (!IsWindow()) return true;
  m_settings.copies = std::max(ReadInt(this, kCopies), 1);
  // Positions are typed from 1 and stored from 0: a typed 3 is stored as 2, and a typed 0 would
  // give -1 and is raised to 0.
  m_settings.startRow = std::max(ReadInt(this, kVertical) - 1, 0);
  m_settings.startColumn = std::max(ReadInt(this, kHorizontal) - 1, 0);
  // Stored positions must be below the counts. With 8 labels down, a typed row 8 is stored as 7
  // and passes; a typed 9 is stored as 8 and is refused.
  if (m_settings.startRow >= m_settings.labelsDown || m_settings.startColumn >= m_settings.labelsAcross) {
    GetMsgMgr()->AddMsgIdOnly(StringIds::kMsgLabelStartBeyondGrid);
    return false;
  }
  m_settings.selectedRowsOnly = IsDlgItemChecked(this, kSelectedOnly);
  m_settings.warnTextExceeds = IsDlgItemChecked(this, kWarn);
  return true;
}

void StampaLabelDlg::ShowHelp() { ShowAppHelp(kHelpTopic, GetFullTitle()); }

void StampaLabelDlg::CmPrinterSetup() { RunAppPrinterSetup(this); }

bool StampaLabelDlg::Find(OWL::TEventInfo& info) {
  // Built on the first call and shared by all instances, which works because it holds member
  // pointers and no object. What it does not match goes on to the base page.
  static const OWL::TResponseTable table{
      OWL::NotifyEntry(kPrinterSetup, BN_CLICKED, &StampaLabelDlg::CmPrinterSetup),
  };
  return SearchTable(table, info) || TLPropertyPage::Find(info);
}

// --- Page settings ---

DatiLabelDlg::DatiLabelDlg(TLPropertySheet* sheet, StruStampaEtichette& settings)
    : TLPropertyPage(sheet, kTemplate), m_settings(settings) {}

void DatiLabelDlg::SetupWindow() {
  TLPropertyPage::SetupWindow();
  const StruStampaEtichette& s = m_settings;
  SetCentimetres(this, kPageLeft, s.pageMarginLeft);
  SetCentimetres(this, kPageRight, s.pageMarginRight);
  SetCentimetres(this, kPageTop, s.pageMarginTop);
  SetCentimetres(this, kPageBottom, s.pageMarginBottom);
  SetCentimetres(this, kLabelLeft, s.labelMarginLeft);
  SetCentimetres(this, kLabelRight, s.labelMarginRight);
  SetCentimetres(this, kLabelTop, s.labelMarginTop);
  SetCentimetres(this, kLabelBottom, s.labelMarginBottom);
  SetNumber(this, kAcross, s.labelsAcross);
  SetNumber(this, kDown, s.labelsDown);
  SetNumber(this, kBaseFont, s.baseFontSize);
  SetNumber(this, kMinFont, s.minFontSize);
  CheckDlgItem(this, kLandscape, s.landscape);
  CheckDlgItem(this, kCentreHorizontally, s.centreHorizontally);
  CheckDlgItem(this, kCentreVertically, s.centreVertically);
  CheckDlgItem(this, kReduceToFit, s.reduceToFit);
  // The minimum size matters only while the text may be reduced; CmReduceToFit keeps the edit in
  // step when the box is clicked.
  EnableDlgItem(this, kMinFont, s.reduceToFit);
}

void DatiLabelDlg::CmReduceToFit() { EnableDlgItem(this, kMinFont, IsDlgItemChecked(this, kReduceToFit)); }

bool DatiLabelDlg::SaveData() {
  if (!IsWindow()) return true;
  // Everything is read into a copy, so a refusal half way leaves m_settings untouched. The copy
  // also carries over the values this page does not edit.
  StruStampaEtichette read(m_settings);
  const std::pair<unsigned, double*> lengths[] = {
      {kPageLeft, &read.pageMarginLeft},   {kPageRight, &read.pageMarginRight},
      {kPageTop, &read.pageMarginTop},     {kPageBottom, &read.pageMarginBottom},
      {kLabelLeft, &read.labelMarginLeft}, {kLabelRight, &read.labelMarginRight},
      {kLabelTop, &read.labelMarginTop},   {kLabelBottom, &read.labelMarginBottom},
  };
  // Stops at the first bad length, so the user gets one message and the keyboard goes to that
  // edit.
  for (const auto& [id, length] : lengths) {
    if (!ReadHundredths(this, id, *length)) return false;
  }
  // At least one label each way: a typed 0 becomes 1, and a number above kMaxLabels becomes
  // kMaxLabels.
  read.labelsAcross = std::clamp(ReadInt(this, kAcross), 1, StruStampaEtichette::kMaxLabels);
  read.labelsDown = std::clamp(ReadInt(this, kDown), 1, StruStampaEtichette::kMaxLabels);
  read.landscape = IsDlgItemChecked(this, kLandscape);
  read.centreHorizontally = IsDlgItemChecked(this, kCentreHorizontally);
  read.centreVertically = IsDlgItemChecked(this, kCentreVertically);
  read.reduceToFit = IsDlgItemChecked(this, kReduceToFit);
  read.baseFontSize = std::max(ReadInt(this, kBaseFont), 1);
  read.minFontSize = std::max(ReadInt(this, kMinFont), 0);
  // Margins wider or higher than the paper of the printer in the chosen
  // orientation would leave the labels no room.
  const FloatSize paper = Report::GetPrinterCssPageSize(Report::GetAppPrinterDevice(), read.landscape).GetSize();
  // Asked of the values just read, with the paper size taken for the orientation now ticked, not
  // the stored one.
  if (!read.PageHasRoom(paper.width, paper.height)) {
    GetMsgMgr()->AddMsgIdOnly(StringIds::kMsgLabelMarginsNoRoom);
    return false;
  }
  // The single point where this page changes the shared settings.
  m_settings = read;
  return true;
}

void DatiLabelDlg::ShowHelp() { ShowAppHelp(kHelpTopic, GetFullTitle()); }

bool DatiLabelDlg::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::NotifyEntry(kReduceToFit, BN_CLICKED, &DatiLabelDlg::CmReduceToFit),
  };
  return SearchTable(table, info) || TLPropertyPage::Find(info);
}

// --- Compose label ---

DisponiCampiLabelDlg::DisponiCampiLabelDlg(TLPropertySheet* sheet, StruStampaEtichette& settings,
                                           const ColonnaList& columns)
    : TLPropertyPage(sheet, kTemplate),
      m_settings(settings),
      m_columns(columns),
      m_fields(new OWL::TListBox(this, kFields)),
      m_dividers(new OWL::TListBox(this, kDividers)),
      m_layout(new OWL::TListBox(this, kLayout)) {}

void DisponiCampiLabelDlg::SetupWindow() {
  TLPropertyPage::SetupWindow();
  // One row per column in column order; CmAddField turns the selected row straight into a column
  // position, so the rows must not be sorted or skipped.
  for (int i = 0; i < m_columns.GetColumnCount(); ++i) m_fields->AddString(m_columns.GetColumnAt(i)->GetName());
  for (int item : kDividerItems) m_dividers->AddString(GetResString(DividerText(item)));
  RefreshLayout();
}

// Joins the layout items into label lines; either return item ends a line and its own text stays
// visible at the end. Name, space, City, return, Street give two lines: the first holds Name, the
// space text, City and the return text, the second Street alone. An item whose column is not found
// adds nothing to the line.
std::vector<CStringW> DisponiCampiLabelDlg::LayoutLines() const {
  std::vector<CStringW> lines;
  CStringW line;
  for (int key = 1; key <= kMaxShownItems; ++key) {
    const int item = m_settings.GetLayoutItem(key);
    // An item of 0 marks the end of the layout.
    if (item == 0) break;
    if (item == StruStampaEtichette::kSpace) {
      line.Append(GetResString(StringIds::kLabelSpace));
    } else if (item == StruStampaEtichette::kReturn || item == StruStampaEtichette::kAlwaysReturn) {
      line.Append(GetResString(DividerText(item)));
      lines.push_back(line);
      line.Empty();
    } else if (const Colonna* column = m_columns.FindColumn(item)) {
      line.Append(column->GetName());
    }
  }
  // Items after the last return still form a line.
  if (line.HasText()) lines.push_back(line);
  return lines;
}

void DisponiCampiLabelDlg::RefreshLayout() {
  m_layout->ClearList();
  for (const CStringW& line : LayoutLines()) m_layout->AddString(line);
  // The last line brought into view, then no selection.
  const int count = m_layout->GetCount();
  if (count > 0) {
    m_layout->SetSelIndex(count - 1);
    m_layout->SetSelIndex(-1);
  }
}

void DisponiCampiLabelDlg::CmAddField() {
  const int index = m_fields->GetSelIndex();
  if (index < 0) return;
  const int column = m_columns.GetColumnIdAt(index);
  // A 0 in the layout would be read as its end by LayoutLines.
  if (column == 0) return;
  m_settings.AddLayoutItem(column);
  RefreshLayout();
}

void DisponiCampiLabelDlg::CmAddDivider() {
  const int index = m_dividers->GetSelIndex();
  // The last index of kDividerItems is 2; this bound must grow with that array.
  if (index < 0 || index > 2) return;
  m_settings.AddLayoutItem(kDividerItems[index]);
  RefreshLayout();
}

void DisponiCampiLabelDlg::CmDeleteLast() {
  m_settings.RemoveLastLayoutItem();
  RefreshLayout();
}

void DisponiCampiLabelDlg::CmDeleteAll() {
  m_settings.layout.Empty();
  RefreshLayout();
}

void DisponiCampiLabelDlg::ShowHelp() { ShowAppHelp(kHelpTopic, GetFullTitle()); }

bool DisponiCampiLabelDlg::Find(OWL::TEventInfo& info) {
  // A double click in either source list does the same as its add button.
  static const OWL::TResponseTable table{
      OWL::NotifyEntry(kAddField, BN_CLICKED, &DisponiCampiLabelDlg::CmAddField),
      OWL::NotifyEntry(kFields, LBN_DBLCLK, &DisponiCampiLabelDlg::CmAddField),
      OWL::NotifyEntry(kAddDivider, BN_CLICKED, &DisponiCampiLabelDlg::CmAddDivider),
      OWL::NotifyEntry(kDividers, LBN_DBLCLK, &DisponiCampiLabelDlg::CmAddDivider),
      OWL::NotifyEntry(kDeleteLast, BN_CLICKED, &DisponiCampiLabelDlg::CmDeleteLast),
      OWL::NotifyEntry(kDeleteAll, BN_CLICKED, &DisponiCampiLabelDlg::CmDeleteAll),
  };
  return SearchTable(table, info) || TLPropertyPage::Find(info);
}

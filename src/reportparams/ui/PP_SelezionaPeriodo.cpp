/*
 * Lets the user choose between the whole period and two typed dates, with year, month and kind
 * lists that mirror those dates. LoadData copies the record into the controls and SaveData copies
 * them back; page changes drive both through SetActive and KillActive. In between, edits flow both
 * ways: a typed date resets the lists, and a list choice rewrites the dates. m_filling breaks that
 * loop while the code itself fills controls, and m_notLoaded keeps outdated controls from being
 * saved.
 */
#include <optional>

#include "foundation/WrittenDate.h"
#include "reportparams/ui/PP_SelezionaPeriodo.h"

#include <algorithm>

#include "foundation/DateUtil.h"
#include "platform/owl/TButton.h"
#include "platform/sys/MessageBoxIds.h"
#include "platform/sys/WindowMessages.h"
#include "reportparams/SceltaPeriodo.h"
#include "shell/StringIds.h"
#include "shell/ui/AppHelp.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/TLComboBox.h"
#include "shell/ui/TLPropertySheet.h"

namespace {

constexpr unsigned kTitlePeriod = 5811;
constexpr unsigned kFirstMonthName = 1022;  // "January"
constexpr unsigned kFirstQuarter = 6753;    // "1. Quarter" .. 6759 "Year"
constexpr int kKindCount = SceltaPeriodo::kYearKind;

CStringW Shown(const CStringW& date) {
  CStringW text = date;
  if (text.HasText()) text.FormatDateLocale();
  return text;
}

// The typed text as "yyyymmdd"; empty stays empty; nothing for a text that
// is no date ("0" and "00000000" included).
std::optional<CStringW> Parsed(const CStringW& typed) {
  // A missing value means unreadable text, while a present but empty string means an empty field;
  // SaveData refuses the first and stores the second.
  const WrittenDate read = WrittenDate::Read(typed.View(), WrittenDateOrder::kLocale, WrittenDateSource::kTyped);
  if (read.IsRefused()) return std::nullopt;
  return read.GetDate();
}

}  // namespace

PP_SelezionaPeriodo::PP_SelezionaPeriodo(TLPropertySheet* sheet, DatiSelezionaPeriodo* period)
    : TLPropertyPage(sheet, kTemplate, GetResString(kTitlePeriod)),
      m_period(period),
      m_initial(*period),
      m_year(new TLComboBox(this, kYear)),
      m_month(new TLComboBox(this, kMonth)),
      m_kind(new TLComboBox(this, kKind)) {}

// Call it before the window is set up: LoadData takes the label of All and the year list from
// m_initial, so a later call shows only at the next load.
void PP_SelezionaPeriodo::SetDefaultPeriod(const DatiSelezionaPeriodo& period) {
  m_initial.begin = period.begin;
  m_initial.end = period.end;
  // Specified as far as its dates go, so that it labels "All".
  m_initial.SpecifiedFromDates();
}

void PP_SelezionaPeriodo::SetupWindow() {
  TLPropertyPage::SetupWindow();
  // The empty first item makes list positions equal to the numbers in SceltaPeriodo: 0 is no
  // month, 1 January, 12 December. The kinds follow the same scheme.
  m_month->AddString(CStringW());
  for (unsigned i = 0; i < 12; ++i) m_month->AddString(GetResString(kFirstMonthName + i));
  m_kind->AddString(CStringW());
  for (int i = 0; i < kKindCount; ++i) m_kind->AddString(GetResString(kFirstQuarter + i));
  // Read once, before LoadData overwrites the control's text; if it were read on each load, the
  // label would gain another period text every time.
  m_allPrefix = GetDlgItemString(this, kAll) + CStringW(u" ");
  LoadData();
}

void PP_SelezionaPeriodo::LoadData() {
  if (!IsWindow()) return;
  m_filling = true;
  // The copy is taken before empty dates are filled from the default. With an empty begin and a
  // default begin of 20240101 the field shows the default, yet SaveData under All puts the empty
  // begin back.
  m_loaded = *m_period;
  if (m_period->begin.IsEmpty()) m_period->begin = m_initial.begin;
  if (m_period->end.IsEmpty()) m_period->end = m_initial.end;
  SetDlgItemString(this, kAll, m_allPrefix + m_initial.GetPeriodTextForReader());
  SetDlgItemString(this, kBegin, Shown(m_period->begin));
  SetDlgItemString(this, kEnd, Shown(m_period->end));
  m_year->ClearList();
  m_years = PeriodChoiceYears(m_initial);
  m_year->AddString(CStringW());
  for (int year : m_years) {
    CStringW text;
    text.SetInt(year, true);
    m_year->AddString(text);
  }
  // Must be cleared first, since ListsFromDates returns at once while it is set.
  m_filling = false;
  ListsFromDates();
  SetMode(m_period->specified);
  m_notLoaded = false;
}

void PP_SelezionaPeriodo::SetMode(bool selected) {
  if (!canChoose) {
    EnableDlgItem(this, kAll, false);
    EnableDlgItem(this, kSelected, false);
    // Without a choice the page falls back to All whatever the record says, so SaveData stores
    // specified as false.
    selected = false;
  }
  CheckDlgItem(this, kSelected, selected);
  CheckDlgItem(this, kAll, !selected);
  for (unsigned id : {kBegin, kEnd, kYear, kMonth, kKind}) EnableDlgItem(this, id, selected);
}

void PP_SelezionaPeriodo::ListsFromDates() {
  if (m_filling) return;
  m_filling = true;
  // A half-typed date counts as empty here and raises no message; that is left to SaveData.
  const SceltaPeriodo choice =
      PeriodChoiceFromDates(Parsed(GetDlgItemString(this, kBegin)).value_or(CStringW()),
                            Parsed(GetDlgItemString(this, kEnd)).value_or(CStringW()));
  int yearIndex = 0;
  for (size_t i = 0; i < m_years.size(); ++i) {
    // Position 0 is the empty item, so the year at m_years[1] is selected as 2; a year outside the
    // list leaves 0.
    if (choice.year > 0 && m_years[i] == choice.year) yearIndex = static_cast<int>(i) + 1;
  }
  m_year->SetSelIndex(yearIndex);
  m_month->SetSelIndex(choice.month);
  m_kind->SetSelIndex(choice.kind);
  m_filling = false;
}

void PP_SelezionaPeriodo::DatesFromLists() {
  if (m_filling) return;
  const int yearIndex = m_year->GetSelIndex();
  SceltaPeriodo choice;
  if (yearIndex >= 1 && yearIndex <= static_cast<int>(m_years.size())) choice.year = m_years[yearIndex - 1];
  // A combo box without a selection reports -1, which counts as the empty item.
  choice.month = std::max(m_month->GetSelIndex(), 0);
  choice.kind = std::max(m_kind->GetSelIndex(), 0);
  CStringW begin;
  CStringW end;
  if (!PeriodDatesFromChoice(choice, begin, end)) return;
  // m_filling is not set here, so a changed date field runs ListsFromDates through DateTyped and
  // the lists settle on the finished dates. Both dates were computed beforehand, so the passing
  // mix of new begin and old end does not affect them.
  SetDlgItemString(this, kBegin, Shown(begin));
  SetDlgItemString(this, kEnd, Shown(end));
}

void PP_SelezionaPeriodo::MonthChanged() { PartOfYearChosen(m_month, m_kind); }

void PP_SelezionaPeriodo::KindChanged() { PartOfYearChosen(m_kind, m_month); }

// A month or a period kind was chosen: without a year the first one is
// taken, and the other of the two lists goes back to its empty item.
void PP_SelezionaPeriodo::PartOfYearChosen(TLComboBox* chosen, TLComboBox* other) {
  if (m_filling || chosen->GetSelIndex() < 1) return;
  m_filling = true;
  if (m_year->GetSelIndex() < 1 && !m_years.empty()) m_year->SetSelIndex(1);
  // Cleared before DatesFromLists reads both lists: with the second quarter chosen, picking March
  // must not leave the quarter in the choice.
  other->SetSelIndex(0);
  m_filling = false;
  DatesFromLists();
}

bool PP_SelezionaPeriodo::SaveData() {
  if (!IsWindow() || m_notLoaded) return true;
  m_period->specified = IsDlgItemChecked(this, kSelected);
  if (!m_period->specified) {
    m_period->begin = m_loaded.begin;
    m_period->end = m_loaded.end;
    return true;
  }
  const CStringW beginText = GetDlgItemString(this, kBegin);
  const CStringW endText = GetDlgItemString(this, kEnd);
  const std::optional<CStringW> typedBegin = Parsed(beginText);
  const std::optional<CStringW> typedEnd = Parsed(endText);
  CStringW begin = typedBegin.value_or(CStringW());
  CStringW end = typedEnd.value_or(CStringW());
  CStringW invalid;
  if (!typedBegin) invalid = beginText;
  if (!typedEnd) {
    if (invalid.HasText()) invalid.Append(CStringW(u" : "));
    invalid.Append(endText);
  }
  if (invalid.HasText()) {
    MessageBox(invalid + CStringW(u" : ") + GetResString(StringIds::kMsgInvalidDate),
               GetResString(StringIds::kProductName), MB_OK | MB_ICONWARNING);
    return false;
  }
  // Reached only when both fields could be read, so a refused text leaves the record's dates
  // alone.
  m_period->begin = begin;
  m_period->end = end;
  return true;
}

int PP_SelezionaPeriodo::SetActive() {
  if (m_notLoaded) LoadData();
  return 0;
}

void PP_SelezionaPeriodo::ShowHelp() { ShowAppHelp(helpTopic, GetFullTitle()); }

bool PP_SelezionaPeriodo::KillActive() {
  // True refuses to leave the page; SaveData has already told the user why.
  if (!SaveData()) return true;
  MarkSheetPagesNotLoaded(true);
  return false;
}

bool PP_SelezionaPeriodo::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::NotifyEntry(kAll, BN_CLICKED, &PP_SelezionaPeriodo::ClickedAll),
      OWL::NotifyEntry(kSelected, BN_CLICKED, &PP_SelezionaPeriodo::ClickedSelected),
      OWL::NotifyEntry(kYear, CBN_SELCHANGE, &PP_SelezionaPeriodo::YearChanged),
      OWL::NotifyEntry(kMonth, CBN_SELCHANGE, &PP_SelezionaPeriodo::MonthChanged),
      OWL::NotifyEntry(kKind, CBN_SELCHANGE, &PP_SelezionaPeriodo::KindChanged),
      OWL::NotifyEntry(kBegin, EN_CHANGE, &PP_SelezionaPeriodo::DateTyped),
      OWL::NotifyEntry(kEnd, EN_CHANGE, &PP_SelezionaPeriodo::DateTyped),
  };
  return SearchTable(table, info) || TLPropertyPage::Find(info);
}

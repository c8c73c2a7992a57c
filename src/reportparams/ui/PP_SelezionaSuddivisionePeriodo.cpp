/*
 * Edits how a statement is subdivided, working on m_choice so that the record changes only in
 * SaveData and Reset. The constructor prepares the choice lists, SetupWindow puts them into the
 * combo boxes, and LoadData sets the controls from a fresh copy of the record. The click and
 * selection handlers each write one field into the copy. The typed maximum has no handler and is
 * read when SaveData runs.
 */
#include "reportparams/ui/PP_SelezionaSuddivisionePeriodo.h"

#include "platform/sys/MessageBoxIds.h"
#include "platform/sys/WindowMessages.h"
#include "reportparams/ContiPerPeriodo_Parametri.h"
#include "reportparams/DatiSelezionaPeriodo.h"
#include "shell/StringIds.h"
#include "shell/ui/AppHelp.h"
#include "shell/ui/ChoiceLists.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/TLComboBox.h"

// m_original must stay declared before m_choice, since members are initialised in declaration
// order and m_choice copies it. The two tables are used only here, to fill the segment and level
// lists, and no pointer to them is stored in the page.
PP_SelezionaSuddivisionePeriodo::PP_SelezionaSuddivisionePeriodo(TLPropertySheet* sheet,
                                                                 ContiPerPeriodo_Parametri* params,
                                                                 const BDTabDati* accounts,
                                                                 const BDTabDati* categories)
    : TLPropertyPage(sheet, kTemplate, GetResString(StringIds::kTitleSubdivision)),
      m_params(params),
      m_original(SceltaSuddivisione::From(*params)),
      m_choice(m_original),
      m_frequency(new TLComboBox(this, kFrequency)),
      m_segment(new TLComboBox(this, kSegment)),
      m_level(new TLComboBox(this, kSegmentLevel)) {
  DatiSelezionaPeriodo::FillFrequencyChoices(m_frequencies);
  SceltaSuddivisione::FillSegmentChoices(accounts, categories, m_segments);
  SceltaSuddivisione::FillSegmentLevelChoices(accounts, categories, m_levels);
}

void PP_SelezionaSuddivisionePeriodo::SetupWindow() {
  TLPropertyPage::SetupWindow();
  CStringW frequency;
  frequency.SetInt(m_choice.frequency, true);
  // The combo boxes are filled once here; LoadData afterwards only selects by key, so it can run
  // again without adding items twice.
  FillComboAndSelect(m_frequency, m_frequencies, frequency, false);
  FillComboAndSelect(m_segment, m_segments, m_choice.segment, false);
  FillComboAndSelect(m_level, m_levels, SceltaSuddivisione::KeyOfLevel(m_choice.segmentLevel), false);
  LoadData();
}

void PP_SelezionaSuddivisionePeriodo::LoadData() {
  if (!IsWindow()) return;
  m_notLoaded = false;
  // Read again from the record, because another page may have changed it since; edits in the copy
  // that were not saved are dropped.
  m_choice = SceltaSuddivisione::From(*m_params);
  ShowKind();
  CStringW frequency;
  frequency.SetInt(m_choice.frequency, true);
  SelectComboByKey(m_frequency, m_frequencies, frequency);
  CheckDlgItem(this, kPeriodTotals, m_choice.periodTotals);
  CheckDlgItem(this, kWholeYear, m_choice.wholeYear);
  CStringW maxPeriods;
  maxPeriods.SetInt(m_choice.maxPeriods, false);
  SetDlgItemString(this, kMaxPeriods, maxPeriods);
  SelectComboByKey(m_segment, m_segments, m_choice.segment);
  SelectComboByKey(m_level, m_levels, SceltaSuddivisione::KeyOfLevel(m_choice.segmentLevel));
  CheckDlgItem(this, kSegmentTotals, m_choice.segmentTotals);
}

void PP_SelezionaSuddivisionePeriodo::ShowKind() {
  const bool hasLevels = !m_levels.IsEmpty();
  EnableDlgItem(this, kBySegment, hasLevels);
  const SceltaSuddivisione::Enabling enabling = m_choice.GetEnabling(hasLevels);
  // The buttons follow shownKind, not m_choice.kind, so the display can differ from the kind in
  // the copy without changing it. One value is compared with three kinds, so the buttons exclude
  // each other.
  CheckDlgItem(this, kNone, enabling.shownKind == ContiPerPeriodo_Parametri::kNoSubdivision);
  CheckDlgItem(this, kByPeriod, enabling.shownKind == ContiPerPeriodo_Parametri::kByPeriod);
  CheckDlgItem(this, kBySegment, enabling.shownKind == ContiPerPeriodo_Parametri::kBySegment);
  for (unsigned id : {kFrequency, kPeriodTotals, kWholeYear, kMaxLabel, kMaxPeriods, kSegmentLabel, kSegment})
    EnableDlgItem(this, id, enabling.periodControls);
  for (unsigned id : {kSegmentLevel, kSegmentTotals}) EnableDlgItem(this, id, enabling.segmentControls);
}

void PP_SelezionaSuddivisionePeriodo::KindChosen(int kind) {
  // Only the kind changes; frequency, segment and level keep their values in the copy and are
  // there again when the user switches back.
  m_choice.kind = kind;
  ShowKind();
}

void PP_SelezionaSuddivisionePeriodo::ClickedNone() { KindChosen(ContiPerPeriodo_Parametri::kNoSubdivision); }
void PP_SelezionaSuddivisionePeriodo::ClickedByPeriod() { KindChosen(ContiPerPeriodo_Parametri::kByPeriod); }
void PP_SelezionaSuddivisionePeriodo::ClickedBySegment() { KindChosen(ContiPerPeriodo_Parametri::kBySegment); }

void PP_SelezionaSuddivisionePeriodo::FrequencyChosen() {
  const CStringW key = GetComboChoice(m_frequency, m_frequencies, true);
  // An empty key carries no frequency, so the copy keeps its earlier one.
  if (key.HasText()) m_choice.frequency = key.ToInt();
}

void PP_SelezionaSuddivisionePeriodo::SegmentChosen() {
  // Unlike for the frequency and the level, an empty key is stored too.
  m_choice.segment = GetComboChoice(m_segment, m_segments, true);
}

void PP_SelezionaSuddivisionePeriodo::LevelChosen() {
  const CStringW key = GetComboChoice(m_level, m_levels, true);
  if (key.HasText()) m_choice.segmentLevel = SceltaSuddivisione::LevelOfKey(key);
}

void PP_SelezionaSuddivisionePeriodo::ClickedPeriodTotals() {
  // Takes the state the box now shows rather than flipping the copy, so the two cannot drift
  // apart.
  m_choice.periodTotals = IsDlgItemChecked(this, kPeriodTotals);
}

void PP_SelezionaSuddivisionePeriodo::ClickedWholeYear() { m_choice.wholeYear = IsDlgItemChecked(this, kWholeYear); }

void PP_SelezionaSuddivisionePeriodo::ClickedSegmentTotals() {
  m_choice.segmentTotals = IsDlgItemChecked(this, kSegmentTotals);
}

bool PP_SelezionaSuddivisionePeriodo::SaveData() {
  if (!IsWindow() || m_notLoaded) return true;
  const CStringW typed = GetDlgItemString(this, kMaxPeriods);
  unsigned errorId = 0;
  // The order matters: the text is first read into m_choice.maxPeriods, then CheckMaxPeriods tests
  // the copy, so swapping them would test the previous number. The second check is skipped when
  // the first fails, and errorId selects the message.
  if (!SceltaSuddivisione::ReadMaxPeriods(typed, m_choice.maxPeriods, errorId) ||
      !m_choice.CheckMaxPeriods(errorId)) {
    MessageBox(typed + CStringW(u" : ") + GetResString(errorId), GetResString(StringIds::kProductName),
               MB_OK | MB_ICONWARNING);
    return false;
  }
  // The record is written only after both checks, so a refused maximum leaves it as it was.
  m_choice.ApplyTo(*m_params);
  return true;
}

int PP_SelezionaSuddivisionePeriodo::SetActive() {
  if (m_notLoaded) LoadData();
  return 0;
}

// Leaving the page hands the subdivision to the record, so that the other
// pages show it when they come to the front again.
bool PP_SelezionaSuddivisionePeriodo::KillActive() {
  if (!SaveData()) return true;
  MarkSheetPagesNotLoaded(true);
  return false;
}

// Dropping m_choice would not be enough for Cancel, because leaving the page has already written
// it into the record; m_original still holds the values from construction.
void PP_SelezionaSuddivisionePeriodo::Reset() { m_original.ApplyTo(*m_params); }

void PP_SelezionaSuddivisionePeriodo::ShowHelp() { ShowAppHelp(kHelpTopic, GetFullTitle()); }

bool PP_SelezionaSuddivisionePeriodo::Find(OWL::TEventInfo& info) {
  using Page = PP_SelezionaSuddivisionePeriodo;
  // Built once and shared by all instances, which works because the entries name control ids and
  // member functions, not an object.
  static const OWL::TResponseTable table{
      OWL::NotifyEntry(kNone, BN_CLICKED, &Page::ClickedNone),
      OWL::NotifyEntry(kByPeriod, BN_CLICKED, &Page::ClickedByPeriod),
      OWL::NotifyEntry(kBySegment, BN_CLICKED, &Page::ClickedBySegment),
      OWL::NotifyEntry(kFrequency, CBN_SELCHANGE, &Page::FrequencyChosen),
      OWL::NotifyEntry(kSegment, CBN_SELCHANGE, &Page::SegmentChosen),
      OWL::NotifyEntry(kSegmentLevel, CBN_SELCHANGE, &Page::LevelChosen),
      OWL::NotifyEntry(kPeriodTotals, BN_CLICKED, &Page::ClickedPeriodTotals),
      OWL::NotifyEntry(kWholeYear, BN_CLICKED, &Page::ClickedWholeYear),
      OWL::NotifyEntry(kSegmentTotals, BN_CLICKED, &Page::ClickedSegmentTotals),
  };
  return SearchTable(table, info) || TLPropertyPage::Find(info);
}

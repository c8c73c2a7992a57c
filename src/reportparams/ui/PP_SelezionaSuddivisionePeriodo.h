#pragma once
// The page "Subdivision" of a property sheet: a statement in one column, one
// column per sub-period of a chosen length, or one column per segment of a
// chosen level. It edits the subdivision fields of the owner's
// ContiPerPeriodo_Parametri.
//
// The page works on its own copy (SceltaSuddivisione) and writes it into the
// record when it is left or on OK; Cancel puts back the fields the record had
// when the page was made. The segment lists come from the Accounts and
// Categories tables given (either may be null); without segment levels the
// subdivision by segment is disabled.
//
// Errors: a maximum number of divisions that is not a whole number, or is
// negative, keeps the page in front with a message box naming the text.
// Threads: the user-interface thread.

#include "foundation/ListaContCampo.h"
#include "reportparams/SceltaSuddivisione.h"
#include "shell/ui/TLPropertyPage.h"

class BDTabDati;
class ContiPerPeriodo_Parametri;
class TLComboBox;

class PP_SelezionaSuddivisionePeriodo : public TLPropertyPage {
 public:
  static constexpr unsigned kTemplate = 5012;
  static constexpr unsigned kNone = 23;
  static constexpr unsigned kByPeriod = 24;
  static constexpr unsigned kFrequency = 25;
  static constexpr unsigned kPeriodTotals = 26;
  static constexpr unsigned kWholeYear = 27;
  static constexpr unsigned kMaxLabel = 28;
  static constexpr unsigned kMaxPeriods = 29;
  static constexpr unsigned kSegmentLabel = 30;
  static constexpr unsigned kSegment = 31;
  static constexpr unsigned kBySegment = 32;
  static constexpr unsigned kSegmentLevel = 33;
  static constexpr unsigned kSegmentTotals = 34;
  static constexpr int kHelpTopic = 2312;

  PP_SelezionaSuddivisionePeriodo(TLPropertySheet* sheet, ContiPerPeriodo_Parametri* params,
                                  const BDTabDati* accounts, const BDTabDati* categories);

  void LoadData() override;
  bool SaveData() override;
  int SetActive() override;
  bool KillActive() override;
  // Cancel: the record's subdivision as it was when the page was made.
  void Reset() override;
  void ShowHelp() override;

 protected:
  void SetupWindow() override;
  bool Find(OWL::TEventInfo& info) override;

 private:
  // Radio buttons and enabling by the kind of the copy.
  void ShowKind();
  void KindChosen(int kind);
  void ClickedNone();
  void ClickedByPeriod();
  void ClickedBySegment();
  void FrequencyChosen();
  void SegmentChosen();
  void LevelChosen();
  void ClickedPeriodTotals();
  void ClickedWholeYear();
  void ClickedSegmentTotals();

  ContiPerPeriodo_Parametri* m_params;
  SceltaSuddivisione m_original;
  SceltaSuddivisione m_choice;
  ListaContCampo m_frequencies;
  ListaContCampo m_segments;
  ListaContCampo m_levels;
  TLComboBox* m_frequency;
  TLComboBox* m_segment;
  TLComboBox* m_level;
};

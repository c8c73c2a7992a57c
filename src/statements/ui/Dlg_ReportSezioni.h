#pragma once
// The "Sections" page (template 9036) of the enhanced balance sheet by
// groups: the plan's sections as a check list indented by heading depth
// (unchecked: the section is left out, "XS"), and the options of the
// selected section, written into its option text as they are changed. The
// button "&Row Options" opens Dlg_ReportRighe (template 9037) on a copy of
// the section; OK there gives the section the copy's options, Cancel leaves
// it as it was.
//
// Threads: the user-interface thread.

#include <vector>

#include "foundation/ListaContCampo.h"
#include "shell/ui/QulDialogWindow.h"
#include "shell/ui/TLPropertyPage.h"
#include "statements/BilancioPagine.h"

class ContDoppia;
class ParametriReport;
class ReportBilancioOpzioni2;
class SezioneReport;

namespace OWL {
class TComboBox;
class TListBox;
}  // namespace OWL

class Dlg_ReportSezioni : public TLPropertyPage {
 public:
  static constexpr unsigned kTemplate = 9036;
  static constexpr int kHelpTopic = 2311;
  static constexpr unsigned kList = 20;
  static constexpr unsigned kNewPage = 23;
  static constexpr unsigned kPrintTitle = 24;
  static constexpr unsigned kTitleText = 25;
  static constexpr unsigned kPercentGroup = 26;
  static constexpr unsigned kLevel = 27;
  static constexpr unsigned kPercentLabel = 28;
  static constexpr unsigned kLevelLabel = 29;
  static constexpr unsigned kRowOptions = 30;
  static constexpr unsigned kParameters = 31;

  Dlg_ReportSezioni(TLPropertySheet* sheet, ContDoppia* kind, ReportBilancioOpzioni2* options);

  bool SaveData() override { return true; }
  bool KillActive() override { return !SaveData(); }
  void LoadData() override;
  int SetActive() override;
  void ShowHelp() override;

  SezioneReport* GetSelected() const { return m_selected; }
  const std::vector<BilancioPagine::SectionItem>& GetItems() const { return m_items; }
  // The options of the selected section from a copy (the Rows dialog's).
  void TakeOptionsFrom(SezioneReport& copy);

 protected:
  void SetupWindow() override;
  bool Find(OWL::TEventInfo& info) override;

 private:
  void FillList();
  void RefreshEnabling();
  void RefreshParameters();
  void SelectFromList();
  void EvSelChange();
  void EvCheckChange();
  void ClickedNewPage();
  void ClickedPrintTitle();
  void EvTitleChange();
  void EvPercentChange();
  void EvLevelChange();
  void CmRowOptions();
  void EvParametersChange();

  ContDoppia* m_kind;
  ReportBilancioOpzioni2* m_options;
  std::vector<BilancioPagine::SectionItem> m_items;
  SezioneReport* m_selected = nullptr;
  ListaContCampo m_levels;
  ListaContCampo m_percentGroups;
  OWL::TListBox* m_list;
  OWL::TComboBox* m_percent;
  OWL::TComboBox* m_level;
  bool m_loading = false;
};

class Dlg_ReportRighe : public QulDialogWindow {
 public:
  static constexpr unsigned kTemplate = 9037;
  static constexpr int kHelpTopic = 2312;
  static constexpr unsigned kExclude = 20;
  static constexpr unsigned kHideChildren = 21;
  static constexpr unsigned kGroupTotal = 22;
  static constexpr unsigned kAsAccount = 23;
  static constexpr unsigned kRows = 24;
  static constexpr unsigned kAll = 25;
  static constexpr unsigned kGroups = 26;
  static constexpr unsigned kAccounts = 27;
  static constexpr unsigned kParameters = 28;
  static constexpr unsigned kText = 29;

  Dlg_ReportRighe(OWL::TWindow* parent, SezioneReport* section);

  const std::vector<BilancioPagine::RowItem>& GetItems() const { return m_items; }

 protected:
  void SetupWindow() override;
  bool Find(OWL::TEventInfo& info) override;

 private:
  void Fill(int mode);
  void LoadRow();
  void RefreshParameters();
  void ClickedAll() { Fill(0); }
  void ClickedGroups() { Fill(1); }
  void ClickedAccounts() { Fill(2); }
  void ClickedExclude();
  void ClickedHideChildren();
  void ClickedGroupTotal();
  void ClickedAsAccount();
  void EvTextChange();
  void EvParametersChange();

  SezioneReport* m_section;
  std::vector<BilancioPagine::RowItem> m_items;
  ParametriReport* m_row = nullptr;
  OWL::TListBox* m_list;
  bool m_loading = false;
};

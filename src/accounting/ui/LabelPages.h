#pragma once
// The three pages of the label print sheet "Label printing", each working on
// the caller's StruStampaEtichette:
// - StampaLabelDlg "Print": the start position (shown as 1), copies, the
//   selected-rows and warn flags, and the printer set-up;
// - DatiLabelDlg "Page settings": page and label margins in centimetres,
//   labels across and down, orientation, alignment and font sizes;
// - DisponiCampiLabelDlg "Compose label": the layout, built from the table's
//   columns and the dividers <space>, <return> and <always return>.
//
// Errors: the Print page refuses a start beyond the grid of labels (7821)
// and the Page settings page margins that leave no room on the printer's
// paper (7827), through the message manager; the sheet stays on the page.
// Threads: the user-interface thread.

#include "accounting/addressbook/StruStampaEtichette.h"
#include "document/ColonnaList.h"
#include "shell/ui/TLPropertyPage.h"

namespace OWL {
class TListBox;
}

class StampaLabelDlg : public TLPropertyPage {
 public:
  static constexpr unsigned kTemplate = 7801;
  static constexpr unsigned kHelpTopic = 2321;
  static constexpr unsigned kVertical = 20;
  static constexpr unsigned kHorizontal = 21;
  static constexpr unsigned kCopies = 22;
  static constexpr unsigned kPrinterSetup = 32;
  static constexpr unsigned kSelectedOnly = 33;
  static constexpr unsigned kWarn = 34;

  StampaLabelDlg(TLPropertySheet* sheet, StruStampaEtichette& settings, const ColonnaList& columns);

  bool SaveData() override;
  bool KillActive() override { return !SaveData(); }
  void ShowHelp() override;

 protected:
  void SetupWindow() override;
  bool Find(OWL::TEventInfo& info) override;

 private:
  void CmPrinterSetup();

  StruStampaEtichette& m_settings;
  ColonnaList m_columns;
};

class DatiLabelDlg : public TLPropertyPage {
 public:
  static constexpr unsigned kTemplate = 7800;
  static constexpr unsigned kHelpTopic = 2322;
  static constexpr unsigned kPageLeft = 10;
  static constexpr unsigned kPageRight = 15;
  static constexpr unsigned kPageTop = 20;
  static constexpr unsigned kPageBottom = 25;
  static constexpr unsigned kAcross = 30;
  static constexpr unsigned kDown = 35;
  static constexpr unsigned kLabelLeft = 40;
  static constexpr unsigned kLabelRight = 45;
  static constexpr unsigned kLabelTop = 50;
  static constexpr unsigned kLabelBottom = 55;
  static constexpr unsigned kCentreHorizontally = 70;
  static constexpr unsigned kCentreVertically = 75;
  static constexpr unsigned kReduceToFit = 80;
  static constexpr unsigned kMinFont = 81;
  static constexpr unsigned kBaseFont = 85;
  static constexpr unsigned kLandscape = 91;

  DatiLabelDlg(TLPropertySheet* sheet, StruStampaEtichette& settings);

  bool SaveData() override;
  bool KillActive() override { return !SaveData(); }
  void ShowHelp() override;

 protected:
  void SetupWindow() override;
  bool Find(OWL::TEventInfo& info) override;

 private:
  void CmReduceToFit();

  StruStampaEtichette& m_settings;
};

class DisponiCampiLabelDlg : public TLPropertyPage {
 public:
  static constexpr unsigned kTemplate = 7810;
  static constexpr unsigned kHelpTopic = 2323;
  static constexpr unsigned kFields = 10;
  static constexpr unsigned kLayout = 20;
  static constexpr unsigned kDividers = 30;
  static constexpr unsigned kDeleteLast = 40;
  static constexpr unsigned kDeleteAll = 50;
  static constexpr unsigned kAddField = 60;
  static constexpr unsigned kAddDivider = 70;

  DisponiCampiLabelDlg(TLPropertySheet* sheet, StruStampaEtichette& settings, const ColonnaList& columns);

  void ShowHelp() override;
  // The layout as the page lists it: one label line per entry.
  std::vector<CStringW> LayoutLines() const;

 protected:
  void SetupWindow() override;
  bool Find(OWL::TEventInfo& info) override;

 private:
  void CmAddField();
  void CmAddDivider();
  void CmDeleteLast();
  void CmDeleteAll();
  void RefreshLayout();

  StruStampaEtichette& m_settings;
  ColonnaList m_columns;
  OWL::TListBox* m_fields;
  OWL::TListBox* m_dividers;
  OWL::TListBox* m_layout;
};

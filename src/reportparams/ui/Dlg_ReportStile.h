#pragma once
// The page "Style" of the enhanced statements' option sheets: which built-in
// style the statement uses, the values of that style's border, colour, font
// and alignment parameters, and the general print options (ignore line
// formatting, include excluded rows, print error messages, zoom, page
// orientation). It edits the owner's DatiStileReport.
//
// The style list holds one item per registered builder (style 0 too); the
// stored style is chosen whenever a builder has its number, and without a
// choice the stored number stays. Parameter values change only through
// "Change..." (the colour dialog, or a list of borders, font families or
// alignments) and "Default"; they go into the record's builder at once.
// The colour dialog's 16 custom colours are kept for the program run.
//
// Errors: none; the page always accepts. Threads: the user-interface thread.

#include "foundation/ListaContCampo.h"
#include "shell/ui/TLPropertyPage.h"

class DatiStileReport;
class IStyleBuilder;
class StyleParameter;
class TLComboBox;

class Dlg_ReportStile : public TLPropertyPage {
 public:
  static constexpr unsigned kTemplate = 5098;
  static constexpr unsigned kStyle = 20;
  static constexpr unsigned kBrowse = 21;
  static constexpr unsigned kExternalStyle = 22;
  static constexpr unsigned kInlineStyle = 23;
  static constexpr unsigned kZoom = 24;
  static constexpr unsigned kOptions = 25;
  static constexpr unsigned kIgnoreFormatting = 26;
  static constexpr unsigned kIncludeExcluded = 27;
  static constexpr unsigned kParameter = 28;
  static constexpr unsigned kValue = 29;
  static constexpr unsigned kChange = 30;
  static constexpr unsigned kColourSample = 31;
  static constexpr unsigned kDefault = 32;
  static constexpr unsigned kOrientation = 33;
  static constexpr unsigned kPrintErrors = 34;
  static constexpr int kHelpTopic = 2306;

  // An empty title takes the template's caption.
  Dlg_ReportStile(TLPropertySheet* sheet, DatiStileReport* style, const CStringW& title = CStringW());

  // The folder of the document: an external style file below it is stored
  // relative to it.
  CStringW documentFolder;

  void LoadData() override;
  bool SaveData() override;
  int SetActive() override;
  bool KillActive() override { return !SaveData(); }
  void ShowHelp() override;

  // The parameter whose value the page shows (null when none), and the
  // colour its sample shows (StyleParameter::kNoColour when none).
  const StyleParameter* GetCurrentParameter() const { return m_parameter; }
  uint32_t GetSampleColour() const { return m_colour; }

 protected:
  void SetupWindow() override;
  bool Find(OWL::TEventInfo& info) override;

 private:
  void OnStyleChosen();
  void OnParameterChosen();
  void RefreshControls();
  void ShowSample();
  void ChangeClicked();
  void ChooseColour();
  void ChooseFromList();
  void DefaultClicked();
  void BrowseClicked();
  void ZoomTyped();
  void OrientationChosen();

  DatiStileReport* m_style;
  IStyleBuilder* m_builder = nullptr;
  StyleParameter* m_parameter = nullptr;
  uint32_t m_colour;
  ListaContCampo m_styles;
  ListaContCampo m_parameters;
  ListaContCampo m_orientations;
  TLComboBox* m_styleCombo;
  TLComboBox* m_parameterCombo;
  TLComboBox* m_orientationCombo;
  bool m_filling = false;
};

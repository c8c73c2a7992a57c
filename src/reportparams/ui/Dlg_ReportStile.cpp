/*
 * Lets the user choose a report style, edit its parameters and set the page options of a
 * DatiStileReport. A chosen style leads to its builder, the builder to a list of editable
 * parameters, and the chosen parameter to the value shown, each step resetting the ones after it.
 * Parameter values, zoom and orientation are stored as soon as they change; the remaining fields
 * are stored by SaveData. While the page itself fills controls, m_filling makes the change
 * handlers return at once, and the code then calls the needed handler itself.
 */
#include "reportparams/ui/Dlg_ReportStile.h"

#include <QPalette>
#include <QWidget>

#include <array>

#include "foundation/FilePaths.h"
#include "platform/owl/QtBridge_p.h"
#include "platform/owl/TChooseColorDialog.h"
#include "platform/sys/MessageBoxIds.h"
#include "platform/sys/WindowMessages.h"
#include "reportparams/DatiStileReport.h"
#include "reportparams/IStyleBuilder.h"
#include "reportparams/StyleBuilder.h"
#include "reportparams/StyleParameter.h"
#include "shell/StringIds.h"
#include "shell/ui/AppHelp.h"
#include "shell/ui/ChoiceLists.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/DlgInputBoxLista.h"
#include "shell/ui/FileDialogData.h"
#include "shell/ui/TLComboBox.h"

namespace {

// The custom colours of the colour dialog, kept for the program run and
// shared by every report's style page; black at first.
std::array<uint32_t, OWL::TChooseColorDialog::kCustomColours>& CustomColours() {
  // Returned by reference, so that ChooseColour can both read the colours and keep the changed
  // ones.
  static std::array<uint32_t, OWL::TChooseColorDialog::kCustomColours> colours{};
  return colours;
}

// The number as text; 0 gives an empty text unless showZero (a style's
// number is a key, and style 0 is a style).
CStringW IntText(int value, bool showZero) {
  CStringW text;
  text.SetInt(value, showZero);
  return text;
}

}  // namespace

Dlg_ReportStile::Dlg_ReportStile(TLPropertySheet* sheet, DatiStileReport* style, const CStringW& title)
    : TLPropertyPage(sheet, kTemplate, title),
      m_style(style),
      m_colour(StyleParameter::kNoColour),
      m_styleCombo(new TLComboBox(this, kStyle)),
      m_parameterCombo(new TLComboBox(this, kParameter)),
      m_orientationCombo(new TLComboBox(this, kOrientation)) {}

void Dlg_ReportStile::SetupWindow() {
  TLPropertyPage::SetupWindow();
  // Filling a combo can report a selection change. Unguarded, OnStyleChosen or OrientationChosen
  // would run while the lists are only half set up.
  m_filling = true;
  m_styles.Clear();
  m_style->FillStyleList(m_styles);
  FillCombo(m_styleCombo, m_styles, IntText(m_style->selectedStyle, true), false);
  m_orientations.Clear();
  DatiStileReport::FillOrientationChoices(m_orientations);
  FillCombo(m_orientationCombo, m_orientations, m_style->orientation, false);
  m_filling = false;
  LoadData();
}

void Dlg_ReportStile::LoadData() {
  if (!IsWindow()) return;
  m_notLoaded = false;
  m_filling = true;
  // The stored style whenever a builder has that number, style 0 included.
  SelectComboByKey(m_styleCombo, m_styles, IntText(m_style->selectedStyle, true));
  m_filling = false;
  // Called by hand, as the handler did nothing while m_filling was set. It also brings the
  // parameter list and the remaining controls up to date.
  OnStyleChosen();
}

void Dlg_ReportStile::OnStyleChosen() {
  if (m_filling) return;
  const CStringW key = GetComboChoice(m_styleCombo, m_styles, true);
  // No choice gives a null builder, and with it an empty parameter list and a null m_parameter.
  m_builder = key.HasText() ? m_style->GetBuilder(key.ToInt()) : nullptr;
  m_parameters.Clear();
  if (m_builder != nullptr) m_builder->FillEditableParameters(m_parameters);
  // Keeps OnParameterChosen from running during the fill; it is called once below, when the new
  // list is complete.
  m_filling = true;
  FillCombo(m_parameterCombo, m_parameters, CStringW(), false);
  m_filling = false;
  SetDlgItemString(this, kValue, CStringW());
  OnParameterChosen();
}

void Dlg_ReportStile::OnParameterChosen() {
  if (m_filling) return;
  const CStringW key = GetComboChoice(m_parameterCombo, m_parameters, true);
  // The parameter belongs to the builder, so it has to be looked up again whenever the style
  // changes; the old pointer would still lead into the previous style.
  m_parameter = m_builder != nullptr && key.HasText() ? m_builder->FindParameter(key.ToInt()) : nullptr;
  // Reset first, so that a parameter that is no colour, or has an empty value, does not keep the
  // previous one's colour.
  m_colour = StyleParameter::kNoColour;
  SetDlgItemString(this, kValue, m_parameter != nullptr ? m_parameter->value : CStringW());
  if (m_parameter != nullptr && m_parameter->type == StyleParameter::kColour && m_parameter->value.HasText())
    m_colour = StyleParameter::ColourOfValue(m_parameter->value);
  RefreshControls();
}

// Brings the controls in line with m_style, m_builder and m_parameter. It expects m_colour to be
// set already, because ShowSample draws from it.
void Dlg_ReportStile::RefreshControls() {
  const bool hasParameter = m_parameter != nullptr;
  const bool colour = hasParameter && m_parameter->type == StyleParameter::kColour;
  for (unsigned id : {kParameter, kValue, kColourSample, kDefault, kChange}) EnableDlgItem(this, id, hasParameter);
  // The colour sample stands where the value edit is.
  ShowDlgItem(this, kValue, !colour);
  ShowDlgItem(this, kColourSample, colour);
  if (colour) SetDlgItemString(this, kColourSample, m_parameter->value);
  ShowSample();
  CheckDlgItem(this, kIgnoreFormatting, m_style->removeBaseFormatting);
  CheckDlgItem(this, kIncludeExcluded, m_style->removeRowExclusion);
  CheckDlgItem(this, kPrintErrors, m_style->printErrorMessages);
  SetDlgItemString(this, kExternalStyle, m_style->externalStyleFile);
  // Writing the zoom text and selecting the orientation can call ZoomTyped and OrientationChosen,
  // which would take the page's own update for user input.
  m_filling = true;
  SetDlgItemString(this, kZoom, IntText(m_style->zoom, false));
  SelectComboByKey(m_orientationCombo, m_orientations, m_style->orientation);
  m_filling = false;
  // Without a builder the options and inline style edits keep the text they have.
  if (m_builder != nullptr) {
    SetDlgItemString(this, kOptions, m_builder->GetParameter(StyleBuilder::kOptions));
    SetDlgItemString(this, kInlineStyle, m_builder->GetParameter(StyleBuilder::kInlineStyle));
  }
}

// The sample's rectangle filled with the current colour; left as it is
// without a colour.
void Dlg_ReportStile::ShowSample() {
  QWidget* sample = OWL::WidgetOf(GetDlgItem(kColourSample));
  if (sample == nullptr) return;
  const bool filled = m_colour != StyleParameter::kNoColour;
  // With auto-fill off the widget does not paint its own background, so no earlier colour remains
  // visible.
  sample->setAutoFillBackground(filled);
  if (filled) {
    QPalette palette = sample->palette();
    // The lowest byte is red: 0x00336699 gives red 0x99, green 0x66 and blue 0x33, the colour
    // "#996633".
    palette.setColor(QPalette::Window, QColor(static_cast<int>(m_colour & 0xFF),
                                              static_cast<int>((m_colour >> 8) & 0xFF),
                                              static_cast<int>((m_colour >> 16) & 0xFF)));
    sample->setPalette(palette);
  }
  sample->update();
}

void Dlg_ReportStile::ChangeClicked() {
  // ChooseColour and ChooseFromList use m_parameter without a test of their own and rely on this
  // one.
  if (m_parameter == nullptr) return;
  switch (m_parameter->type) {
    case StyleParameter::kColour:
      ChooseColour();
      break;
    case StyleParameter::kBorder:
    case StyleParameter::kFontFamily:
    case StyleParameter::kAlignment:
      ChooseFromList();
      break;
    default:
      break;
  }
}

void Dlg_ReportStile::ChooseColour() {
  OWL::TChooseColorDialog::TData data;
  // Without a current colour the dialog starts at black, since kNoColour has its top byte set and
  // is no colour to show.
  data.Color = m_colour == StyleParameter::kNoColour ? 0 : m_colour;
  data.CustColors = CustomColours();
  if (OWL::TChooseColorDialog(this, data).Execute() != IDOK) return;
  // Custom colours are kept only on OK; cancelling leaves them, the parameter and the sample as
  // they were.
  CustomColours() = data.CustColors;
  m_colour = data.Color;
  // Changes the builder's own parameter at once, without waiting for SaveData.
  m_parameter->value = StyleParameter::ValueOfColour(m_colour);
  SetDlgItemString(this, kValue, m_parameter->value);
  SetDlgItemString(this, kColourSample, m_parameter->value);
  ShowSample();
}

void Dlg_ReportStile::ChooseFromList() {
  DlgInputBoxLista box(this, m_parameter->name);
  box.SetCaption(m_parameter->name);
  DatiStileReport::FillParameterChoices(m_parameter->type, box.GetList());
  box.SetChosenKey(m_parameter->value);
  if (box.Execute() != IDOK) return;
  // The key itself becomes the value, so the keys from FillParameterChoices must be usable style
  // texts, such as "left" for an alignment.
  m_parameter->value = box.GetChosenKey();
  SetDlgItemString(this, kValue, m_parameter->value);
}

void Dlg_ReportStile::DefaultClicked() {
  if (m_parameter == nullptr) return;
  m_parameter->value = m_parameter->defaultValue;
  // Choosing the same parameter again refreshes the value, the colour and the sample from the
  // restored default.
  OnParameterChosen();
}

void Dlg_ReportStile::BrowseClicked() {
  FileDialogData data(FileDialogData::kOpen);
  data.SetDefaultExt(GetResString(StringIds::kCssExtension));
  data.SetFilter(GetResString(StringIds::kCssFilter));
  const CStringW typed = GetDlgItemString(this, kExternalStyle);
  // A typed name may be relative to the document's folder, so it is made absolute to give the
  // dialog a starting folder and file name. Without a document folder it is used as typed.
  const CStringW path = documentFolder.HasText() && typed.HasText() ? MakeAbsolutePath(documentFolder, typed) : typed;
  data.SetFileName(GetFileName(path, false));
  data.SetInitialDir(GetFileDirectory(path));
  if (data.Execute(this) != IDOK) return;
  CStringW chosen = data.GetFileName();
  // Kept relative to the document's folder when there is one. The result goes only into the edit;
  // SaveData stores it from there.
  if (documentFolder.HasText()) chosen = MakeRelativePath(chosen, documentFolder);
  SetDlgItemString(this, kExternalStyle, chosen);
}

void Dlg_ReportStile::ZoomTyped() {
  if (m_filling) return;
  const CStringW typed = GetDlgItemString(this, kZoom);
  // Stored while typing because RefreshControls writes m_style->zoom back into the edit when
  // another parameter is chosen. Zoom 0 is shown as an empty text, so an empty edit then counts as
  // unchanged.
  if (typed != IntText(m_style->zoom, false)) m_style->zoom = typed.ToInt();
}

void Dlg_ReportStile::OrientationChosen() {
  if (m_filling) return;
  const CStringW key = GetComboChoice(m_orientationCombo, m_orientations, true);
  // An empty key means no choice, and the stored orientation stays.
  if (key.HasText() && key != m_style->orientation) m_style->orientation = key;
}

bool Dlg_ReportStile::SaveData() {
  // A page never loaded has nothing to store, and reading its controls would overwrite the
  // settings with blanks.
  if (!IsWindow() || m_notLoaded) return true;
  // Without a choice in the list the stored style stays.
  const CStringW key = GetComboChoice(m_styleCombo, m_styles, true);
  if (key.HasText()) m_style->selectedStyle = key.ToInt();
  m_style->selectedOrientation = 0;
  m_style->removeBaseFormatting = IsDlgItemChecked(this, kIgnoreFormatting);
  m_style->removeRowExclusion = IsDlgItemChecked(this, kIncludeExcluded);
  m_style->printErrorMessages = IsDlgItemChecked(this, kPrintErrors);
  m_style->externalStyleFile = GetDlgItemString(this, kExternalStyle);
  m_style->zoom = GetDlgItemString(this, kZoom).ToInt();
  // These two texts belong to the chosen style's builder and not to m_style, so without a builder
  // they are not stored.
  if (m_builder != nullptr) {
    m_builder->SetParameter(StyleBuilder::kOptions, GetDlgItemString(this, kOptions));
    m_builder->SetParameter(StyleBuilder::kInlineStyle, GetDlgItemString(this, kInlineStyle));
  }
  return true;
}

int Dlg_ReportStile::SetActive() {
  // Loads only when no earlier load took place, so coming back to the page keeps what the controls
  // hold.
  if (m_notLoaded) LoadData();
  return 0;
}

void Dlg_ReportStile::ShowHelp() { ShowAppHelp(kHelpTopic, GetFullTitle()); }

bool Dlg_ReportStile::Find(OWL::TEventInfo& info) {
  // Selection changes and edits arrive here whether the user or the page caused them, which is why
  // their handlers test m_filling; the button handlers need no such test.
  static const OWL::TResponseTable table{
      OWL::NotifyEntry(kStyle, CBN_SELCHANGE, &Dlg_ReportStile::OnStyleChosen),
      OWL::NotifyEntry(kParameter, CBN_SELCHANGE, &Dlg_ReportStile::OnParameterChosen),
      OWL::NotifyEntry(kChange, BN_CLICKED, &Dlg_ReportStile::ChangeClicked),
      OWL::NotifyEntry(kDefault, BN_CLICKED, &Dlg_ReportStile::DefaultClicked),
      OWL::NotifyEntry(kBrowse, BN_CLICKED, &Dlg_ReportStile::BrowseClicked),
      OWL::NotifyEntry(kZoom, EN_CHANGE, &Dlg_ReportStile::ZoomTyped),
      OWL::NotifyEntry(kOrientation, CBN_SELCHANGE, &Dlg_ReportStile::OrientationChosen),
  };
  return SearchTable(table, info) || TLPropertyPage::Find(info);
}

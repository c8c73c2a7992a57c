/*
 * Shows the owner's choices in a list box and writes the user's selection back into the same list
 * as marks. The public fields must be filled before the window is created, because Create reads
 * severalItems and SetupWindow turns the others into controls. SaveData then rewrites the marks
 * and, for a single choice, the chosen key. It takes row i of the list for item i of choices, so
 * the rows must keep that order.
 */
#include "reportparams/ui/PP_SelezionaDaLista.h"

#include <vector>

#include "foundation/ContCampo.h"
#include "platform/owl/WindowStyles.h"
#include "platform/sys/MessageBoxIds.h"
#include "platform/sys/WindowMessages.h"
#include "shell/StringIds.h"
#include "shell/ui/AppHelp.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/TLListBox.h"
#include "shell/ui/TLPropertySheet.h"

namespace {
constexpr unsigned kTitleSelect = 5810;
}  // namespace

PP_SelezionaDaLista::PP_SelezionaDaLista(TLPropertySheet* sheet, const CStringW& title)
    : TLPropertyPage(sheet, kTemplate, title.HasText() ? title : GetResString(kTitleSelect)),
      m_list(new TLListBox(this, kList)) {}

bool PP_SelezionaDaLista::Create() {
  // A list box takes its selection mode from the style it is created with, so the style must be
  // set before the base class creates the window.
  if (severalItems) m_list->AddTemplateStyle(LBS_EXTENDEDSEL);
  return TLPropertyPage::Create();
}

void PP_SelezionaDaLista::SetupWindow() {
  TLPropertyPage::SetupWindow();
  if (!showValue) {
    ShowDlgItem(this, kValueLabel, false);
    ShowDlgItem(this, kValue, false);
  }
  if (helpText.IsEmpty()) {
    ShowDlgItem(this, kHelpText, false);
  } else {
    SetDlgItemString(this, kHelpText, helpText);
  }
  std::vector<int> stops;
  for (int stop : tabStops) {
    if (stop != 0) stops.push_back(stop);
  }
  if (!stops.empty()) m_list->SetTabStops(stops);
  ContCampo item;
  for (int32_t i = 0; i < choices.GetCount(); ++i) {
    choices.Get(i, item);
    const int index = m_list->AddString(item.GetField(ListaContCampo::kChoiceText));
    if (severalItems) {
      if (item.GetField(kMarkField) == CStringW(u"1")) m_list->SetSel(index, true);
    } else if (item.GetField(ListaContCampo::kChoiceKey) == chosenKey) {
      m_list->SetSelIndex(index);
    }
  }
}

bool PP_SelezionaDaLista::SaveData() {
  if (!IsWindow()) return true;
  const int current = severalItems ? -1 : m_list->GetSelIndex();
  ContCampo item;
  for (int32_t i = 0; i < choices.GetCount(); ++i) {
    choices.Get(i, item);
    // With several items there is no single current row, so each row is asked. Otherwise only the
    // row equal to current matches, and with nothing selected (-1) every item loses its mark.
    if (severalItems ? m_list->GetSel(i) : current == i) {
      item.SetField(kMarkField, CStringW(u"1"));
    } else {
      item.RemoveField(kMarkField);
    }
    choices.Set(i, item);
  }
  // Without a selected row chosenKey keeps its earlier value.
  if (current >= 0) chosenKey = choices.GetText(current);
  return true;
}

void PP_SelezionaDaLista::ShowHelp() { ShowAppHelp(helpTopic, GetFullTitle()); }

void PP_SelezionaDaLista::DoubleClicked() {
  if (TLPropertySheet* sheet = GetSheet()) sheet->EvCommand(IDOK, nullptr, 0);
}

bool PP_SelezionaDaLista::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::NotifyEntry(kList, LBN_DBLCLK, &PP_SelezionaDaLista::DoubleClicked),
  };
  return SearchTable(table, info) || TLPropertyPage::Find(info);
}

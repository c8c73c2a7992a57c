/*
 * Fills the chooser's lists so that each depends on the selections before it: the group gives the
 * kinds, then kind and country give the examples. A Fill method fills a list and its control, and
 * the matching Read method takes the new selection into a member that the next Fill uses. The
 * handlers reached through Find enter this chain at the control that changed and run it to the
 * end. The results are plain members, so they must be current before CmOk.
 */
#include "document/ui/DlgQulCartellaScegliNuova.h"

#include <string_view>

#include "document/FileKindCatalogue.h"
#include "document/FileKindTemplates.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/LangMgr.h"
#include "shell/StringIds.h"
#include "shell/ui/ChoiceLists.h"
#include "shell/ui/TLComboBox.h"
#include "shell/ui/TLListBox.h"

namespace {

// Field 1 of the item at the control's selection; empty without one.
CStringW SelectedKey(int index, const ListaContCampo& list) {
  return index >= 0 ? list.GetText(index) : CStringW();
}

// The first two units of the text, padded with blanks to two.
std::u16string FirstTwo(std::u16string_view text) {
  // substr stops at the end of a shorter text, so "a" becomes "a " and can still be compared on
  // two units.
  std::u16string two(text.substr(0, 2));
  two.resize(2, u' ');
  return two;
}

// The result points into the caller's text, which must outlive it.
std::u16string_view TrimBlanks(std::u16string_view text) {
  while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  return text;
}

}  // namespace

DlgQulCartellaScegliNuova::DlgQulCartellaScegliNuova(OWL::TWindow* parent)
    : QulDialogWindow(parent, kTemplate),
      m_kindList(new TLListBox(this, kKindList)),
      m_groupList(new TLListBox(this, kGroupList)),
      m_exampleList(new TLListBox(this, kExampleList)),
      m_countryCombo(new TLComboBox(this, kCountryCombo)) {
  SetHelpTopic(kHelpTopicId);
}

DlgQulCartellaScegliNuova::~DlgQulCartellaScegliNuova() = default;

void DlgQulCartellaScegliNuova::SetupWindow() {
  QulDialogWindow::SetupWindow();
  // Countries come first because FillExamples filters by m_countryCode. The Read calls are made by
  // hand, as Windows sends no selection-change notification for a selection set from code.
  FillCountries();
  FillGroups();
  ReadGroup();
  FillKinds();
  ReadKind();
  FillExamples();
  ReadExample();
}

void DlgQulCartellaScegliNuova::FillCountries() {
  FillCountryList(m_config, m_countries);
  ImpostazioniProgramma* settings = GetProgramSettings();
  m_countryCode = settings->CountryExamples;
  FillComboAndSelect(m_countryCombo, m_countries, m_countryCode, false);
  if (!(m_countryCode.HasText() && m_countries.FindByField(ListaContCampo::kChoiceKey, m_countryCode) >= 0)) {
    // No item has the stored code: a code of several parts, or the language
    // of the user, picks one.
    std::u16string twoLetters;
    // Only an empty setting brings in the user's language; a stored code that is not found gets
    // the match by parts and then the first item.
    if (m_countryCode.IsEmpty()) {
      m_countryCode = GetLanguageAbbreviation(GetLangMgr()->GetLocales().user);
      twoLetters = FirstTwo(m_countryCode.View());
    }
    int exact = -1;
    int language = -1;
    for (int i = 0; i < m_countries.GetCount(); ++i) {
      const CStringW codesText = m_countries.GetText(i);
      std::u16string_view codes = codesText.View();
      // Looks at up to four codes per item: with "b" wanted, "a; b" matches at its second part. A
      // match in a later item replaces an earlier one.
      for (int part = 0; part < 4 && !codes.empty(); ++part) {
        const size_t semicolon = codes.find(u';');
        const std::u16string_view code = TrimBlanks(codes.substr(0, semicolon));
        // Without a semicolon the rest is the last code. Adding 1 to npos would wrap to 0 and read
        // the same text again.
        codes = semicolon == std::u16string_view::npos ? std::u16string_view() : codes.substr(semicolon + 1);
        if (m_countryCode.View() == code) exact = i;
        if (!twoLetters.empty() && twoLetters == FirstTwo(code)) language = i;
      }
    }
    const int chosen = exact >= 0 ? exact : language;
    if (chosen >= 0) m_countryCombo->SetSelIndex(chosen);
    if (m_countryCombo->GetCount() > 0 && m_countryCombo->GetSelIndex() < 0) m_countryCombo->SetSelIndex(0);
  }
  // Replaces the code searched for with the key of the item selected. This must come before the
  // notice is added below, since that string has no item in m_countries to look up.
  m_countryCode = SelectedKey(m_countryCombo->GetSelIndex(), m_countries);
  settings->CountryExamples = m_countryCode;
  if (m_countries.GetCount() == 0) {
    // No example file is installed: the combo box says so instead of
    // standing empty, and is greyed; the blank file stays to choose.
    m_countryCombo->AddString(GetResString(StringIds::kNoExamplesInstalled));
    m_countryCombo->SetSelIndex(0);
    m_countryCombo->EnableWindow(false);
  }
}

void DlgQulCartellaScegliNuova::FillGroups() {
  FillGroupList(m_groups);
  FillCombo(m_groupList, m_groups, CStringW(), false);
}

void DlgQulCartellaScegliNuova::ReadGroup() {
  const int index = m_groupList->GetSelIndex();
  m_group = index >= 0 ? m_groups.GetInt(index) : 0;
}

void DlgQulCartellaScegliNuova::FillKinds() {
  m_kinds.Clear();
  AddKindsOfGroup(m_group, m_kinds);
  FillCombo(m_kindList, m_kinds, CStringW(), false);
}

void DlgQulCartellaScegliNuova::ReadKind() {
  m_kind = TipoCartella::FromString(SelectedKey(m_kindList->GetSelIndex(), m_kinds));
}

void DlgQulCartellaScegliNuova::FillExamples() {
  ListTemplates(m_kind.group, m_kind.kind, m_countryCode, m_config, m_examples);
  FillCombo(m_exampleList, m_examples, m_examples.GetText(0), false);
}

void DlgQulCartellaScegliNuova::ReadExample() {
  m_examplePath = SelectedKey(m_exampleList->GetSelIndex(), m_examples);
}

void DlgQulCartellaScegliNuova::OnCountryChanged() {
  m_countryCode = SelectedKey(m_countryCombo->GetSelIndex(), m_countries);
  // An empty choice still refills the examples but leaves the setting as it was.
  if (m_countryCode.HasText()) GetProgramSettings()->CountryExamples = m_countryCode;
  FillExamples();
  ReadExample();
}

void DlgQulCartellaScegliNuova::GroupChanged() {
  ReadGroup();
  FillKinds();
  KindChanged();
}

void DlgQulCartellaScegliNuova::GroupDoubleClicked() {
  // Makes the updates of a selection change before closing, so the results fit the item clicked
  // without relying on an earlier notification.
  GroupChanged();
  CmOk();
}

void DlgQulCartellaScegliNuova::KindChanged() {
  ReadKind();
  FillExamples();
  ReadExample();
}

void DlgQulCartellaScegliNuova::KindDoubleClicked() {
  KindChanged();
  CmOk();
}

void DlgQulCartellaScegliNuova::ExampleDoubleClicked() {
  ReadExample();
  CmOk();
}

bool DlgQulCartellaScegliNuova::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::NotifyEntry(kGroupList, LBN_SELCHANGE, &DlgQulCartellaScegliNuova::GroupChanged),
      OWL::NotifyEntry(kGroupList, LBN_DBLCLK, &DlgQulCartellaScegliNuova::GroupDoubleClicked),
      OWL::NotifyEntry(kKindList, LBN_SELCHANGE, &DlgQulCartellaScegliNuova::KindChanged),
      OWL::NotifyEntry(kKindList, LBN_DBLCLK, &DlgQulCartellaScegliNuova::KindDoubleClicked),
      OWL::NotifyEntry(kExampleList, LBN_SELCHANGE, &DlgQulCartellaScegliNuova::ReadExample),
      OWL::NotifyEntry(kExampleList, LBN_DBLCLK, &DlgQulCartellaScegliNuova::ExampleDoubleClicked),
      OWL::NotifyEntry(kCountryCombo, CBN_SELCHANGE, &DlgQulCartellaScegliNuova::OnCountryChanged),
  };
  // The dialog's own table is searched first; what it does not hold goes on to the base dialog.
  return SearchTable(table, info) || QulDialogWindow::Find(info);
}

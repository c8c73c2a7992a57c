/*
 * Offers the file's current language in a combo box and shows its creation language as plain text.
 * Languages travel through the list as decimal text keys, so an id is turned into text for the
 * selection and back into a number on saving.
 */
#include "shell/ui/PP_DatiBase_Varia.h"

#include <string>

#include "document/DatiCartella.h"
#include "shell/LangMgr.h"
#include "shell/ui/AppHelp.h"
#include "shell/ui/ChoiceLists.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/TLComboBox.h"

namespace {

CStringW IntText(int value) { return CStringW::FromStdUtf8(std::to_string(value)); }

}  // namespace

PP_DatiBase_Varia::PP_DatiBase_Varia(TLPropertySheet* sheet, DatiCartella& record)
    : TLPropertyPage(sheet, kTemplate), m_languageCombo(new TLComboBox(this, kCurrentLanguage)), m_record(record) {}

PP_DatiBase_Varia::~PP_DatiBase_Varia() = default;

void PP_DatiBase_Varia::SetupWindow() {
  TLPropertyPage::SetupWindow();
  const int current = m_record.LangID_current;
  m_languages.Clear();
  BuildLanguageList(m_languages, 0, static_cast<unsigned>(current), false);
  // An id of 1033 selects the key "1033"; an id of 0 stands for no language and passes an empty
  // key instead of "0".
  FillCombo(m_languageCombo, m_languages, current != 0 ? IntText(current) : CStringW(), true);
  const int creation = m_record.LangID_creazione;
  CStringW name = GetLangMgr()->GetLanguageDisplayName(static_cast<unsigned>(creation), false);
  // A language without a display name is shown by its number, so the field is not left blank.
  if (name.IsEmpty()) name = IntText(creation);
  SetDlgItemString(this, kCreationLanguage, name);
}

bool PP_DatiBase_Varia::SaveData() {
  // The key of the chosen entry is converted back to the numeric id the record stores.
  m_record.LangID_current = GetComboChoice(m_languageCombo, m_languages, false).ToInt();
  return true;
}

bool PP_DatiBase_Varia::KillActive() {
  SaveData();
  return false;
}

void PP_DatiBase_Varia::ShowHelp() { ShowAppHelp(kHelpTopicId, GetFullTitle()); }

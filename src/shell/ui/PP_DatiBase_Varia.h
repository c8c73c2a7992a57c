#pragma once
// The "Other" page (template 4031) of the file-properties sheet: the current
// language of the file, chosen from the installed languages (and the
// record's own language when no module has it), and the language the file
// was created in, shown only (its name, or its number when it has none).
//
// Saving (on leaving the page and on OK) stores the chosen language id and
// always accepts.
//
// Threads: the user-interface thread.

#include "foundation/ListaContCampo.h"
#include "shell/ui/TLPropertyPage.h"

class DatiCartella;
class TLComboBox;

class PP_DatiBase_Varia : public TLPropertyPage {
 public:
  static constexpr unsigned kTemplate = 4031;
  static constexpr int kHelpTopicId = 2205;
  static constexpr unsigned kCreationLanguage = 23;
  static constexpr unsigned kCurrentLanguage = 24;

  PP_DatiBase_Varia(TLPropertySheet* sheet, DatiCartella& record);
  ~PP_DatiBase_Varia() override;

  bool SaveData() override;
  bool KillActive() override;
  void ShowHelp() override;

 protected:
  void SetupWindow() override;

 private:
  TLComboBox* m_languageCombo;
  ListaContCampo m_languages;
  DatiCartella& m_record;
};

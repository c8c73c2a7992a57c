#pragma once
// The new-file chooser (template 4018 "Create new file"): a file kind picked
// by group, and for the country chosen an example file to start from or the
// blank file.
//
// The lists come from the file-kind catalogue and the template configuration
// rows, which the caller fills before the run (GetTemplateConfig, read with
// LoadTemplateConfig from the examples folder). A change of group refills the
// kinds, a change of kind or country refills the examples; a double click on
// any of the three lists makes the same updates and closes with OK. The
// country chosen is kept at once in the program setting "CountryExamples",
// also when the dialog is cancelled.
//
// After OK the caller reads GetKind and GetExamplePath (empty for the blank
// file). No selection gives the kind {0, 0, 0}.
//
// Threads: the user-interface thread.

#include "document/TipoCartella.h"
#include "foundation/CStringW.h"
#include "foundation/ListaContCampo.h"
#include "shell/ui/QulDialogWindow.h"

class TLComboBox;
class TLListBox;

class DlgQulCartellaScegliNuova : public QulDialogWindow {
 public:
  static constexpr unsigned kTemplate = 4018;
  static constexpr int kHelpTopicId = 2202;
  static constexpr unsigned kGroupList = 20;
  static constexpr unsigned kKindList = 21;
  static constexpr unsigned kExampleList = 22;
  static constexpr unsigned kCountryCombo = 23;

  explicit DlgQulCartellaScegliNuova(OWL::TWindow* parent);
  ~DlgQulCartellaScegliNuova() override;

  // The rows of the templates' configuration files; filled before the run.
  ListaContCampo& GetTemplateConfig() { return m_config; }

  const TipoCartella& GetKind() const { return m_kind; }
  const CStringW& GetExamplePath() const { return m_examplePath; }
  const CStringW& GetCountryCode() const { return m_countryCode; }

  // The lists shown (items: field 1 the value, field 3 the text).
  const ListaContCampo& GetGroups() const { return m_groups; }
  const ListaContCampo& GetKinds() const { return m_kinds; }
  const ListaContCampo& GetExamples() const { return m_examples; }
  const ListaContCampo& GetCountries() const { return m_countries; }

 protected:
  void SetupWindow() override;
  bool Find(OWL::TEventInfo& info) override;

 private:
  void FillCountries();
  void FillGroups();
  void ReadGroup();
  void FillKinds();
  void ReadKind();
  void FillExamples();
  void ReadExample();
  void OnCountryChanged();
  void GroupChanged();
  void GroupDoubleClicked();
  void KindChanged();
  void KindDoubleClicked();
  void ExampleDoubleClicked();

  TLListBox* m_kindList;
  TLListBox* m_groupList;
  TLListBox* m_exampleList;
  TLComboBox* m_countryCombo;
  CStringW m_examplePath;
  TipoCartella m_kind;
  CStringW m_countryCode;
  ListaContCampo m_groups;
  ListaContCampo m_kinds;
  ListaContCampo m_examples;
  ListaContCampo m_countries;
  int m_group = 0;
  ListaContCampo m_config;
};

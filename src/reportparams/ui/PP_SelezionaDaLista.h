#pragma once
// The page "Select" of a property sheet: one item, or several, chosen from a
// list the sheet's owner prepares (the journal and the account cards use it,
// titled "Sort Fields", to choose the column their rows are sorted by).
//
// The owner fills the members before the sheet runs and reads them after it
// closed. Single choice: the item of the chosen key is selected; the chosen
// key and the mark of the chosen item (field 6 "1"; the others lose theirs)
// are the result. Several items: the list takes extended selection, the
// marked items are selected, and the marks of the selected items are the
// result (the chosen key stays as it was). A double click on an item
// presses the sheet's OK.
//
// Errors: none; the page always accepts. Threads: the user-interface thread.

#include "foundation/ListaContCampo.h"
#include "shell/ui/TLPropertyPage.h"

class TLListBox;

class PP_SelezionaDaLista : public TLPropertyPage {
 public:
  static constexpr unsigned kTemplate = 5020;
  static constexpr unsigned kValueLabel = 24;
  static constexpr unsigned kValue = 25;
  static constexpr unsigned kList = 23;
  static constexpr unsigned kHelpText = 26;
  static constexpr int kMarkField = 6;

  // An empty title takes "Select".
  explicit PP_SelezionaDaLista(TLPropertySheet* sheet, const CStringW& title = CStringW());

  ListaContCampo choices;  // field 1 the key, 3 the text, 6 the mark
  CStringW chosenKey;      // the key chosen (single choice)
  bool severalItems = false;
  bool showValue = false;
  CStringW helpText;       // under the list; hidden when empty
  int tabStops[5] = {};    // the non-zero ones are the list's tab stops
  int helpTopic = 0;

  bool SaveData() override;
  // The help topic set by the owner, with the page's full title.
  void ShowHelp() override;
  // Gives the list extended selection in several-items mode.
  bool Create() override;

 protected:
  void SetupWindow() override;
  bool Find(OWL::TEventInfo& info) override;

 private:
  void DoubleClicked();

  TLListBox* m_list;
};

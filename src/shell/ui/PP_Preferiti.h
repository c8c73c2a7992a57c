#pragma once
// The "Favorites" page (template 4096) of report and export sheets: the
// owner's favourites store as a list ("> " marks the favourite in use, "*"
// the default), and the buttons that use, make, rename, delete and set as
// default a favourite; the comment of the favourite in use is edited in
// place and stored as it is typed. The Delete key in the list deletes too.
//
// The page works directly on the owner's store and the sheet's parameter
// record (PreferitiPagina holds the operations): whenever another favourite
// becomes current the record takes its parameters, every page of the sheet
// is marked not loaded and the sheet's caption names the favourite. The page
// has nothing of its own to save.
//
// Threads: the user-interface thread.

#include "foundation/ListaContCampo.h"
#include "reportparams/PreferitiPagina.h"
#include "shell/ui/TLListBox.h"
#include "shell/ui/TLPropertyPage.h"

class ListaPreferiti;
class ParametriDlgXML;
class TLEdit;

// The favourites list: the Delete key becomes a request to the page
// (posted, so the deletion runs after the key's handling has ended).
class TLListBoxPreferiti : public TLListBox {
 public:
  static constexpr unsigned kDeleteRequest = 31737;

  TLListBoxPreferiti(OWL::TWindow* parent, unsigned resourceId);

  void EvKeyDown(unsigned key, unsigned repeatCount, unsigned flags) override;

 protected:
  void SetupWindow() override;
};

class PP_Preferiti : public TLPropertyPage {
 public:
  static constexpr unsigned kTemplate = 4096;
  static constexpr int kHelpTopicId = 2313;
  static constexpr unsigned kList = 20;
  static constexpr unsigned kNew = 21;
  static constexpr unsigned kDelete = 22;
  static constexpr unsigned kRename = 23;
  static constexpr unsigned kUseSelected = 24;
  static constexpr unsigned kDuplicate = 25;
  static constexpr unsigned kSetDefault = 26;
  static constexpr unsigned kComment = 29;

  PP_Preferiti(TLPropertySheet* sheet, ListaPreferiti* store, ParametriDlgXML* record);
  ~PP_Preferiti() override;

  // Touches nothing: the page changes the store as the user acts.
  bool SaveData() override { return true; }
  bool KillActive() override { return !SaveData(); }
  void LoadData() override;
  void ShowHelp() override;

  // The current favourite into the record, the sheet's pages marked not
  // loaded, its name in the caption, the list again.
  void ReloadCurrent();
  void ShowNameInCaption();

  const ListaContCampo& GetRows() const { return m_rows; }

  void CmNew();
  void CmDuplicate();
  void CmDelete();
  void CmRename();
  void CmUseSelected();
  void CmSetDefault();

 protected:
  void SetupWindow() override;
  bool Find(OWL::TEventInfo& info) override;

 private:
  void Show(PreferitiPagina::Aggiorna what);
  void CurrentChanged();
  CStringW SelectedName();
  // The name typed in the input box; false when it was not confirmed.
  bool AskName(unsigned promptId, const CStringW& initial, CStringW& typed);
  void ShowComment(const CStringW& name);
  void EvSelChange();
  void EvCommentChange();
  OWL::TResult EvDeleteRequest(OWL::TParam1, OWL::TParam2);

  PreferitiPagina m_logic;
  ListaContCampo m_rows;
  TLListBoxPreferiti* m_list;
  TLEdit* m_comment;
  bool m_loading = false;  // the comment is being filled, not typed
};

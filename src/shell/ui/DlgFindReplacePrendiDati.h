#pragma once
// The search and replace settings (template 4049 "Search"): the search text
// with its history (combo 11), in replace mode the replace text with its
// history (combo 13), and the flags whole words (18), match case (19) and
// selected area only (20). The box works on a copy of the settings; the
// caller copies it back after the run.
//
// Answers: "&Find" (10) 1, "Replace &all" (12) 3, either of them 2 when the
// search text is empty; Cancel 0. Both buttons first take the controls: a
// non-empty text moves to the end of its history, and the settings prepare
// their search text. Search mode hides the replace controls (help topic
// 2208); replace mode has the caption "Replace" (help topic 2209).
//
// Threads: the user-interface thread.

#include "shell/DatiRicerca.h"
#include "shell/ui/QulDialogWindow.h"

class TLComboBox;

class DlgFindReplacePrendiDati : public QulDialogWindow {
 public:
  static constexpr unsigned kTemplate = 4049;
  static constexpr int kSearchHelpTopic = 2208;
  static constexpr int kReplaceHelpTopic = 2209;
  static constexpr unsigned kFindButton = 10;
  static constexpr unsigned kSearchCombo = 11;
  static constexpr unsigned kReplaceAllButton = 12;
  static constexpr unsigned kReplaceCombo = 13;
  static constexpr unsigned kReplaceLabel = 15;
  static constexpr unsigned kWholeWordBox = 18;
  static constexpr unsigned kMatchCaseBox = 19;
  static constexpr unsigned kSelectedAreaBox = 20;
  enum Answer { kCancel = 0, kFind = 1, kNothingToSearch = 2, kReplaceAll = 3 };

  DlgFindReplacePrendiDati(OWL::TWindow* parent, const DatiRicerca& settings);

  const DatiRicerca& GetSettings() const { return m_settings; }

 protected:
  void SetupWindow() override;
  bool Find(OWL::TEventInfo& info) override;
  void CmCancel() override;

 private:
  void ReadControls();
  void CloseReplaceGaps();
  void CmFind();
  void CmReplaceAll();

  DatiRicerca m_settings;
  TLComboBox* m_searchCombo;
  TLComboBox* m_replaceCombo;
};

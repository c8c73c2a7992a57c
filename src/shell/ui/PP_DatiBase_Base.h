#pragma once
// The "File properties" page (template 4028) of the file-properties sheet:
// the two page-header texts of the file's properties record.
//
// Set-up shows the record's texts; saving (on leaving the page and on OK)
// copies both edits back and always accepts. Help shows the topic the
// command set on the page (SetHelpTopic), without keyword.
//
// Threads: the user-interface thread.

#include "shell/ui/TLPropertyPage.h"

class DatiCartella;
class TLEdit;

class PP_DatiBase_Base : public TLPropertyPage {
 public:
  static constexpr unsigned kTemplate = 4028;
  static constexpr unsigned kHeaderLeft = 12;
  static constexpr unsigned kHeaderRight = 14;

  // The record belongs to the caller and outlives the page.
  PP_DatiBase_Base(TLPropertySheet* sheet, DatiCartella& record);
  ~PP_DatiBase_Base() override;

  void SetHelpTopic(int topic) { m_helpTopic = topic; }
  bool SaveData() override;
  bool KillActive() override;
  void ShowHelp() override;

 protected:
  void SetupWindow() override;

 private:
  TLEdit* m_left;
  TLEdit* m_right;
  DatiCartella& m_record;
  int m_helpTopic = 0;
};

#pragma once
// A text to read (template 4002): the read-only multi-line edit 101 and
// "&Close" (1).
//
// Threads: the user-interface thread.

#include "shell/ui/QulDialogWindow.h"

class DlgAboutTxt : public QulDialogWindow {
 public:
  static constexpr unsigned kTemplate = 4002;
  static constexpr unsigned kTextEdit = 101;

  DlgAboutTxt(OWL::TWindow* parent, const CStringW& text);

 protected:
  void SetupWindow() override;

 private:
  CStringW m_text;
};

#pragma once
// "Update opening balances" (template 5090, help topic 2264): asks for the
// accounting file of the previous year, from which the opening balances are
// taken. It starts from the previous-year file name of the file's base data.
//
// OK takes the edit's text as the file name and closes only when it is not
// empty. "&Browse" opens the open-file dialog on the current name; a chosen
// file is put in the edit relative to the open file's folder (a file in the
// same folder by its bare name), as the base data keep it.
//
// Threads: the user-interface thread.

#include "shell/ui/QulDialogWindow.h"

class ContBase;
class FileDialogData;

class Dlg_AggiornaSaldiApertura : public QulDialogWindow {
 public:
  static constexpr unsigned kTemplate = 5090;
  static constexpr int kHelpTopic = 2264;
  static constexpr unsigned kFileLabel = 20;
  static constexpr unsigned kFileName = 24;
  static constexpr unsigned kBrowse = 26;

  Dlg_AggiornaSaldiApertura(OWL::TWindow* parent, ContBase& kind);

  // The name taken on OK (or by the last Browse).
  const CStringW& GetFileName() const { return m_fileName; }

  // The dialog over the main window: true on OK with the name in fileName.
  static bool Ask(ContBase& kind, CStringW& fileName);

 protected:
  void SetupWindow() override;
  void CmOk() override;
  bool Find(OWL::TEventInfo& info) override;
  // Runs the open-file dialog; true when the user chose a file (its path in
  // the data's file name).
  virtual bool ChooseFile(FileDialogData& data);

 private:
  void CmBrowse();

  ContBase& m_kind;
  CStringW m_fileName;
};

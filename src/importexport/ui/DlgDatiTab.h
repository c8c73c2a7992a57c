#pragma once
// The settings boxes of the grid's row export to a text file (4037 "Export
// rows to txt") and row import from a text file or the clipboard (4038
// "Import rows"). Each edits its own copy of the caller's text settings
// (DefStrutDatiExport); the caller reads GetSettings() after OK and saves it
// in the table's settings. Cancel leaves the caller's record as it was.
//
// Export: "Selected rows only" can be switched on only when the caller
// brings it on (the grid does when it has a selection). Import: with the
// clipboard box on, the file name, its browse button and the UTF-8 box are
// disabled. The format list holds the text kinds 1, 2, 3 in that order.
//
// The export's browse shows a save dialog from the edit made absolute
// against the open file's folder and puts the choice back relative to it;
// the import's shows an open dialog and puts the full path. Tests replace
// chooseFile.
//
// Errors: none. Threads: the user-interface thread.

#include <functional>

#include "importexport/DefStrutDatiExport.h"
#include "shell/ui/QulDialogWindow.h"

class FileDialogData;
class QulCartella;
class TLComboBox;

class DlgDatiTabBase : public QulDialogWindow {
 public:
  static constexpr unsigned kFileName = 31;
  static constexpr unsigned kFormat = 33;
  static constexpr unsigned kBrowse = 34;
  static constexpr unsigned kUtf8 = 36;
  static constexpr unsigned kHeader = 37;

  const DefStrutDatiExport& GetSettings() const { return m_settings; }

  // Runs the file dialog; true when the user chose a file.
  std::function<bool(OWL::TWindow* parent, FileDialogData& data)> chooseFile;

 protected:
  DlgDatiTabBase(OWL::TWindow* parent, unsigned templateId, QulCartella* file, const DefStrutDatiExport& settings);
  // The three text kinds, the one of the record selected.
  void FillFormats();
  int ChosenKind() const;
  // Copies the controls into the record.
  virtual void SaveControls() = 0;
  void CmOk() override;

  QulCartella* m_file;
  DefStrutDatiExport m_settings;
  TLComboBox* m_format;
};

class DlgDatiTabExport : public DlgDatiTabBase {
 public:
  static constexpr unsigned kTemplate = 4037;
  static constexpr int kHelpTopic = 2222;
  static constexpr unsigned kSelectedRows = 35;
  static constexpr unsigned kVisibleColumns = 38;

  DlgDatiTabExport(OWL::TWindow* parent, QulCartella* file, const DefStrutDatiExport& settings);

 protected:
  void SetupWindow() override;
  bool Find(OWL::TEventInfo& info) override;
  void SaveControls() override;

 private:
  void BrowseClicked();
};

class DlgDatiTabImport : public DlgDatiTabBase {
 public:
  static constexpr unsigned kTemplate = 4038;
  static constexpr int kHelpTopic = 2223;
  static constexpr unsigned kClipboard = 39;
  static constexpr unsigned kComplete = 40;

  DlgDatiTabImport(OWL::TWindow* parent, QulCartella* file, const DefStrutDatiExport& settings);

 protected:
  void SetupWindow() override;
  bool Find(OWL::TEventInfo& info) override;
  void SaveControls() override;

 private:
  void BrowseClicked();
  void ClipboardClicked();
  void EnableFileControls();
};

#pragma once
// The export dialog "Export accounting" (template 5075) of the transaction
// export: what to export (the kind radios), the output type (the list of the
// kind's entries, built by BuildExportFileChoices), the output file and the
// UTF-8 choice.
//
// Per output type the last file name and UTF-8 choice are remembered in the
// open file's settings table (ExportFileDialog.h), read whenever an entry is
// taken and written only on OK, which marks the file modified when either
// changed. OK with an empty file name does nothing (the dialog stays open,
// no message). Help topic 2304.
//
// Threads: the user-interface thread.

#include "foundation/CStringW.h"
#include "foundation/ListaContCampo.h"
#include "importexport/ExportFileDialog.h"
#include "shell/ui/QulDialogWindow.h"

class ContBase;
class FileDialogData;
class RigaList;
namespace OWL {
class TListBox;
class TWindow;
}  // namespace OWL

class Dlg_EsportaFile : public QulDialogWindow {
 public:
  static constexpr unsigned kTemplate = 5075;
  static constexpr int kHelpTopic = 2304;
  static constexpr unsigned kList = 20;
  static constexpr unsigned kBrowse = 21;
  static constexpr unsigned kFileName = 22;
  static constexpr unsigned kFileNameLabel = 23;
  static constexpr unsigned kAccounts = 24;
  static constexpr unsigned kTransactions = 25;
  static constexpr unsigned kCategories = 26;
  static constexpr unsigned kAccounting = 27;
  static constexpr unsigned kUtf8 = 28;

  // Opens on the transactions with output type 0.
  Dlg_EsportaFile(OWL::TWindow* parent, ContBase& kind);
  ~Dlg_EsportaFile() override;

  int GetExportKind() const { return m_exportKind; }
  int GetOutputType() const { return m_outputType; }
  const CStringW& GetFileName() const { return m_fileName; }
  bool IsUtf8() const { return m_utf8; }
  const CStringW& GetFileFilter() const { return m_fileFilter; }
  const ListaContCampo& GetChoices() const { return m_choices; }
  void FillChoice(ExportFileChoice& choice) const;

  // Fills the list for the current export kind and takes its first entry.
  void SelectKind();
  // Takes the selected entry: its controls and remembered values shown.
  void ApplySelection();
  // Reads the controls back; true when the file name is not empty.
  bool ReadChoice();

 protected:
  void SetupWindow() override;
  void CmOk() override;
  bool Find(OWL::TEventInfo& info) override;
  // The entries of an export kind (BuildExportFileChoices; tests give some).
  virtual void BuildChoices(int exportKind, ListaContCampo& choices);
  // The file-save dialog; true when a file was chosen (tests answer it).
  virtual bool ChooseFile(FileDialogData& data);

 private:
  const ContCampo* SelectedChoice() const;
  RigaList* FileSettings() const;
  void ClickKind(int exportKind);
  void ClickedAccounts() { ClickKind(ExportFileKind::kAccounts); }
  void ClickedTransactions() { ClickKind(ExportFileKind::kTransactions); }
  void ClickedCategories() { ClickKind(ExportFileKind::kCategories); }
  void ClickedAccounting() { ClickKind(ExportFileKind::kAccounting); }
  void CmBrowse();

  ContBase& m_kind;
  OWL::TListBox* m_list;  // owned by the dialog as its child
  int m_exportKind = ExportFileKind::kTransactions;
  int m_outputType = 0;
  CStringW m_fileName;
  bool m_utf8 = false;
  CStringW m_fileFilter;
  ListaContCampo m_choices;
};

// The engine's export dialog (IExportFileDialog): Dlg_EsportaFile over the
// given parent window.
class ExportFileDialogUi : public IExportFileDialog {
 public:
  explicit ExportFileDialogUi(OWL::TWindow* (*parent)()) : m_parent(parent) {}
  bool ShowExportFile(ContBase& kind, ExportFileChoice& choice) override;

 private:
  OWL::TWindow* (*m_parent)();
};

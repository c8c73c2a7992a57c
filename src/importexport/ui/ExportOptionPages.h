#pragma once
// The option pages of an export sheet: each edits one export options record
// (ConvertTo_Parametri) that the exporter keeps; the exporter decides which
// pages make up the sheet of a format (ArchiviaTo).
//
// Every page fills its controls from the record at set-up (and again when it
// comes to the front while its not-loaded flag is set) and copies them back
// when it is left and on OK; flags are stored as 0 or 1. On the four base
// pages the selection box (26) can be switched on only when the record
// arrives with a selection (conIntervalloRighe), and a caller may hide it.
//
// File choosers start from the page's edit made absolute against the open
// file's folder and put the chosen path back relative to that folder; the
// record changes only when the page is copied. Tests replace chooseFile.
//
// Errors: none; the pages always accept. Threads: the user-interface thread.

#include <functional>

#include "foundation/ListaContCampo.h"
#include "shell/ui/TLPropertyPage.h"

class ConvertTo_Parametri;
class FileDialogData;
class QulCartella;
class TLComboBox;

// The shared part of the pages: the record, the open file and the chooser.
class ExportOptionPage : public TLPropertyPage {
 public:
  // Controls shared by the base pages.
  static constexpr unsigned kSelectionOnly = 26;
  static constexpr unsigned kFileName = 20;
  static constexpr unsigned kBrowse = 28;
  static constexpr unsigned kDisplayFile = 31;
  static constexpr unsigned kHeader1 = 21;
  static constexpr unsigned kHeader2 = 22;
  static constexpr unsigned kHeader3 = 23;

  ExportOptionPage(TLPropertySheet* sheet, unsigned templateId, int helpTopic, ConvertTo_Parametri* options,
                   QulCartella* file);

  int SetActive() override;
  bool KillActive() override { return !SaveData(); }
  void ShowHelp() override;

  // Hides the selection box (set before the page is shown).
  void SetHideSelection(bool hide) { m_hideSelection = hide; }
  ConvertTo_Parametri* GetOptions() const { return m_options; }

  // Runs the file dialog; true when the user chose a file.
  std::function<bool(OWL::TWindow* parent, FileDialogData& data)> chooseFile;

 protected:
  void SetupWindow() override;
  // The file name, selection and display boxes of a base page.
  void LoadBaseControls();
  void SaveBaseControls();
  // Chooses a file for the edit: a save or an open dialog with the
  // extension and the filter of those string ids.
  void BrowseInto(unsigned editId, bool save, unsigned extensionId, unsigned filterId);

  ConvertTo_Parametri* m_options;
  QulCartella* m_file;
  int m_helpTopic;
  bool m_hideSelection = false;
};

class DlgConvertToHtml_Base : public ExportOptionPage {
 public:
  static constexpr unsigned kTemplate = 4040;
  static constexpr int kHelpTopic = 2225;
  DlgConvertToHtml_Base(TLPropertySheet* sheet, ConvertTo_Parametri* options, QulCartella* file);
  void LoadData() override;
  bool SaveData() override;

 protected:
  bool Find(OWL::TEventInfo& info) override;

 private:
  void BrowseClicked();
};

class DlgConvertToHtml_Options : public ExportOptionPage {
 public:
  static constexpr unsigned kTemplate = 4041;
  static constexpr int kHelpTopic = 2226;
  static constexpr unsigned kUseStyleSheet = 50;
  static constexpr unsigned kUseInternal = 51;
  static constexpr unsigned kExternalGroup = 53;
  static constexpr unsigned kExternalLabel = 54;
  static constexpr unsigned kStyleSheetFile = 55;
  static constexpr unsigned kStyleSheetBrowse = 56;
  static constexpr unsigned kEmbed = 57;
  static constexpr unsigned kVisibleColumns = 62;
  static constexpr unsigned kTableBorder = 60;
  static constexpr unsigned kColumnHeaders = 59;
  static constexpr unsigned kPageBreaks = 58;
  static constexpr unsigned kAsData = 67;
  DlgConvertToHtml_Options(TLPropertySheet* sheet, ConvertTo_Parametri* options, QulCartella* file);
  void LoadData() override;
  bool SaveData() override;

 protected:
  bool Find(OWL::TEventInfo& info) override;

 private:
  void StyleSheetClicked();
  void UpdateEnabling();
  void BrowseClicked();
};

class DlgConvertToXml_Base : public ExportOptionPage {
 public:
  static constexpr unsigned kTemplate = 4042;
  static constexpr int kHelpTopic = 2230;
  static constexpr unsigned kStyleSheetFile = 32;
  static constexpr unsigned kStyleSheetBrowse = 33;
  static constexpr unsigned kViewList = 61;
  static constexpr unsigned kVisibleColumns = 62;
  static constexpr unsigned kAsData = 67;
  DlgConvertToXml_Base(TLPropertySheet* sheet, ConvertTo_Parametri* options, QulCartella* file);
  void LoadData() override;
  bool SaveData() override;

 protected:
  bool Find(OWL::TEventInfo& info) override;

 private:
  void BrowseClicked();
  void StyleSheetBrowseClicked();
};

class DlgConvertToExcel_Base : public ExportOptionPage {
 public:
  static constexpr unsigned kTemplate = 4043;
  static constexpr int kHelpTopic = 2231;
  static constexpr unsigned kCellNames = 70;
  static constexpr unsigned kTableNames = 71;
  static constexpr unsigned kXmlNames = 72;
  static constexpr unsigned kProtect = 73;
  DlgConvertToExcel_Base(TLPropertySheet* sheet, ConvertTo_Parametri* options, QulCartella* file);
  void LoadData() override;
  bool SaveData() override;

 protected:
  bool Find(OWL::TEventInfo& info) override;

 private:
  void BrowseClicked();
};

class DlgConvertToPdf_Base : public ExportOptionPage {
 public:
  static constexpr unsigned kTemplate = 4044;
  static constexpr int kHelpTopic = 2232;
  static constexpr unsigned kProgressive = 63;
  static constexpr unsigned kPageSize = 64;
  static constexpr unsigned kPageNumbers = 65;
  static constexpr unsigned kDate = 66;
  // pageSizes: field 1 the value stored in formatoPagina, field 3 the text.
  DlgConvertToPdf_Base(TLPropertySheet* sheet, ConvertTo_Parametri* options, QulCartella* file,
                       const ListaContCampo& pageSizes);
  void LoadData() override;
  bool SaveData() override;

 protected:
  bool Find(OWL::TEventInfo& info) override;

 private:
  void BrowseClicked();

  ListaContCampo m_pageSizes;
  TLComboBox* m_pageSize;
};

class Dlg_ConvertTo_IncludeBase : public ExportOptionPage {
 public:
  static constexpr unsigned kTemplate = 4045;
  static constexpr int kHelpTopic = 2233;
  static constexpr unsigned kRecheck = 27;
  static constexpr unsigned kFileInfo = 26;
  Dlg_ConvertTo_IncludeBase(TLPropertySheet* sheet, ConvertTo_Parametri* options, QulCartella* file);
  void LoadData() override;
  bool SaveData() override;
};

// The page sizes of the PDF page: "A4" and "letter".
ListaContCampo PdfPageSizes();

#pragma once
// The program options dialog (template 4055 "Program options"): language,
// font, zoom, information pane, smart fill, undo, autosave, backup, document
// folder, the checks, the double-click action and the secure extensions of
// the program settings, edited on a copy.
//
// OK stores the controls into the copy, normalises the secure extensions and
// checks the numbers (ProgramOptions.h); a value out of range is reported
// with the field's name and bounds and the dialog stays open on that field
// (with autosave on and its minutes out of range the field proposes 10).
// After OK the caller takes GetSettings over; Cancel drops the copy.
// "Associate" registers the file association at once (through the global
// settings), reports a failure and keeps the dialog open.
//
// The document-folder controls stay hidden: the program offers no document
// folder on the desktops it runs on.
//
// Errors: refusals stay in the dialog. Threads: the user-interface thread.

#include "foundation/ListaContCampo.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/ProgramOptions.h"
#include "shell/ui/QulDialogWindow.h"

class TLComboBox;

class DlgImpostazioniBase : public QulDialogWindow {
 public:
  static constexpr unsigned kTemplate = 4055;
  static constexpr int kHelpTopicId = 2210;
  // Controls of the template.
  static constexpr unsigned kLanguage = 20;
  static constexpr unsigned kMaxUndo = 21;
  static constexpr unsigned kFontName = 22;
  static constexpr unsigned kCreateBackup = 24;
  static constexpr unsigned kAutosave = 25;
  static constexpr unsigned kAutosaveMinutes = 26;
  static constexpr unsigned kZoom = 27;
  static constexpr unsigned kSumSelection = 28;
  static constexpr unsigned kInfoLines = 29;
  static constexpr unsigned kSmartFillLimit = 31;
  static constexpr unsigned kRecentFiles = 32;
  static constexpr unsigned kDocumentFolder = 33;
  static constexpr unsigned kBrowse = 34;
  static constexpr unsigned kAssociate = 35;
  static constexpr unsigned kSecureExtensions = 36;
  static constexpr unsigned kCaretAlwaysOn = 37;
  static constexpr unsigned kCheckUpdates = 38;
  static constexpr unsigned kDownloadNews = 39;
  static constexpr unsigned kAutoCompleteEdit = 40;
  static constexpr unsigned kDoubleClickAction = 41;
  static constexpr unsigned kDocumentFolderLabel = 42;
  // Labels of the numeric fields (their names in the range messages).
  static constexpr unsigned kZoomLabel = 103;
  static constexpr unsigned kInfoLinesLabel = 104;
  static constexpr unsigned kMaxUndoLabel = 106;

  DlgImpostazioniBase(OWL::TWindow* parent, const ImpostazioniProgramma& settings);
  ~DlgImpostazioniBase() override;

  // The edited copy (complete after OK).
  const ImpostazioniProgramma& GetSettings() const { return m_settings; }
  // The language choices the combo box shows.
  const ListaContCampo& GetLanguages() const { return m_languages; }

 protected:
  void SetupWindow() override;
  bool Find(OWL::TEventInfo& info) override;
  void CmOk() override;

 private:
  void FillFonts();
  void StoreControls();
  // The message of the value out of range; false when all are valid.
  bool ReportProblem(const ProgramOptionProblem& problem);
  int ReadNumber(unsigned id) const;
  void ShowNumber(unsigned id, int value);
  void CmAutosave();
  void CmBrowse();
  void CmAssociate();

  ImpostazioniProgramma m_settings;
  ListaContCampo m_languages;
  TLComboBox* m_languageCombo;
  TLComboBox* m_fontCombo;
  TLComboBox* m_doubleClickCombo;
};

// Tools > Options: the dialog over the parent on a copy of the program
// settings; after OK the document manager applies the copy.
void RunProgramOptions(OWL::TWindow* parent);

/*
 * Edits a copy of the program settings and hands it over once its numbers are accepted.
 * SetupWindow fills the controls from the copy, StoreControls writes them back, and two tables
 * pair each plain check box and number field with its setting so that both directions run over the
 * same list. CmOk stores first and then checks the copy, and a reported problem keeps the dialog
 * open. RunProgramOptions starts the dialog and passes the accepted copy on to the document list
 * or, without one, to the global settings.
 */
#include "shell/ui/DlgImpostazioniBase.h"

#include <QFontDatabase>
#include <QStringList>

#include <algorithm>
#include <string>
#include <string_view>

#include "document/ListaCartelle.h"
#include "foundation/ProgramIdentity.h"
#include "platform/sys/MessageBoxIds.h"
#include "shell/AppGlobals.h"
#include "shell/LangMgr.h"
#include "shell/StringIds.h"
#include "shell/ui/ChoiceLists.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/FileDialogData.h"
#include "shell/ui/TLComboBox.h"

namespace {

CStringW IntText(int value) { return CStringW::FromStdUtf8(std::to_string(value)); }

// The text of a label without its mnemonic mark.
CStringW LabelName(CStringW text) {
  // A label text of "&Zoom " gives "Zoom", fit to stand inside a message.
  text.RemoveChar(u'&');
  text.TrimCharBoth(u' ');
  return text;
}

// The check boxes and the number fields, each with the setting it shows.
struct CheckField {
  unsigned id;
  bool ImpostazioniProgramma::*setting;
};
// An entry here is enough to have a check box both shown and stored. Autosave is listed too, but
// its effect on the minutes field is handled apart, in SetupWindow and CmAutosave.
constexpr CheckField kChecks[] = {
    {DlgImpostazioniBase::kAutoCompleteEdit, &ImpostazioniProgramma::AutoCompleteEdit},
    {DlgImpostazioniBase::kAutosave, &ImpostazioniProgramma::SaveAutomatically},
    {DlgImpostazioniBase::kCreateBackup, &ImpostazioniProgramma::CreateBackup},
    {DlgImpostazioniBase::kSumSelection, &ImpostazioniProgramma::SumSelection},
    {DlgImpostazioniBase::kRecentFiles, &ImpostazioniProgramma::RecentUsedFileList},
    {DlgImpostazioniBase::kCaretAlwaysOn, &ImpostazioniProgramma::CaretAlwaysOn},
    {DlgImpostazioniBase::kCheckUpdates, &ImpostazioniProgramma::CheckForProgramUpdate},
    {DlgImpostazioniBase::kDownloadNews, &ImpostazioniProgramma::DownloadNews},
};
struct NumberField {
  unsigned id;
  int ImpostazioniProgramma::*setting;
};
// SetupWindow and StoreControls both run over this table. A number that must stay within bounds
// also needs a case in ReportProblem or a correction in StoreControls.
constexpr NumberField kNumbers[] = {
    {DlgImpostazioniBase::kZoom, &ImpostazioniProgramma::Zoom},
    {DlgImpostazioniBase::kInfoLines, &ImpostazioniProgramma::LinesInfoWin},
    {DlgImpostazioniBase::kSmartFillLimit, &ImpostazioniProgramma::LimitSmartFill},
    {DlgImpostazioniBase::kMaxUndo, &ImpostazioniProgramma::MaxUndo},
    {DlgImpostazioniBase::kAutosaveMinutes, &ImpostazioniProgramma::SaveInterval},
};

}  // namespace

DlgImpostazioniBase::DlgImpostazioniBase(OWL::TWindow* parent, const ImpostazioniProgramma& settings)
    : QulDialogWindow(parent, kTemplate),
      m_settings(settings),
      m_languageCombo(new TLComboBox(this, kLanguage)),
      m_fontCombo(new TLComboBox(this, kFontName)),
      m_doubleClickCombo(new TLComboBox(this, kDoubleClickAction)) {
  m_helpTopic = kHelpTopicId;
}

DlgImpostazioniBase::~DlgImpostazioniBase() = default;

void DlgImpostazioniBase::SetupWindow() {
  QulDialogWindow::SetupWindow();
  // The default language is the one of the user's locale; without one known,
  // the manager's, so that "Default language" can always be chosen again.
  LangMgr* languages = GetLangMgr();
  // The mask keeps only the primary language, so regional variants of one language give the same
  // id.
  unsigned defaultId = languages->GetLocales().thread & LangMgr::kPrimaryMask;
  if (defaultId == 0) defaultId = languages->GetDefaultLanguageId();
  m_languages.Clear();
  BuildLanguageList(m_languages, defaultId, 0, true);
  // The choices are keyed by the language id written as text; StoreControls turns the chosen key
  // back into a number.
  FillCombo(m_languageCombo, m_languages, IntText(m_settings.LangIDProgram), true);

  FillFonts();
  for (const NumberField& field : kNumbers) ShowNumber(field.id, m_settings.*field.setting);
  for (const CheckField& field : kChecks) CheckItem(field.id, m_settings.*field.setting);
  EnableDlgItem(this, kAutosaveMinutes, m_settings.SaveAutomatically);
  // Filled although the field is hidden further down: StoreControls reads the folder back from
  // this control, so leaving it empty would wipe the stored one.
  SetItemText(kDocumentFolder, m_settings.DirAtStart);
  m_doubleClickCombo->ClearList();
  m_doubleClickCombo->AddString(GetResString(StringIds::kOpenAccountCard));
  m_doubleClickCombo->AddString(GetResString(StringIds::kEditCellText));
  // Only 1 selects the second entry; another stored value, say 5, shows the first one and is
  // stored as 0 by OK.
  m_doubleClickCombo->SetSelIndex(m_settings.DblClickAction == 1 ? 1 : 0);
  SetItemText(kSecureExtensions, m_settings.SecureFileExt);

  // No document folder is offered on the desktops the program runs on.
  ShowDlgItem(this, kDocumentFolder, false);
  ShowDlgItem(this, kBrowse, false);
  ShowDlgItem(this, kDocumentFolderLabel, false);

  CStringW associate = GetItemText(kAssociate);
  // The label carries the mark @1 where the document extension belongs.
  associate.ReplaceAll(CStringW(u"@1"), GetDocumentFileExtension());
  SetItemText(kAssociate, associate);
}

void DlgImpostazioniBase::FillFonts() {
  m_fontCombo->ClearList();
  for (const QString& family : QFontDatabase::families()) {
    m_fontCombo->AddString(CStringW::FromStdUtf8(family.toStdString()));
  }
  CStringW name = m_settings.FontName;
  name.TrimCharBoth(u' ');
  // An empty font name selects nothing instead of being searched for.
  m_fontCombo->SetSelIndex(name.IsEmpty() ? -1 : m_fontCombo->FindExactString(-1, name));
}

int DlgImpostazioniBase::ReadNumber(unsigned id) const { return GetItemText(id).ToInt(); }

void DlgImpostazioniBase::ShowNumber(unsigned id, int value) {
  // Zero leaves the field empty, which CmAutosave relies on: a stored interval of 0 counts there
  // as not yet entered and gets the default minutes.
  SetItemText(id, value == 0 ? CStringW() : IntText(value));
}

void DlgImpostazioniBase::StoreControls() {
  const CStringW language = GetComboChoice(m_languageCombo, m_languages, true);
  // Without a choice in the combo the language stays as it was.
  if (language.HasText()) m_settings.LangIDProgram = language.ToInt();
  const int font = m_fontCombo->GetSelIndex();
  m_settings.FontName = font >= 0 ? m_fontCombo->GetString(font) : CStringW();
  // With no font selected, the name comes from a default-constructed settings object.
  if (m_settings.FontName.IsEmpty()) m_settings.FontName = ImpostazioniProgramma().FontName;
  for (const NumberField& field : kNumbers) m_settings.*field.setting = ReadNumber(field.id);
  // ReportProblem has no case for this limit, so a negative entry is corrected silently: -5
  // becomes 0.
  m_settings.LimitSmartFill = std::max(m_settings.LimitSmartFill, 0);
  for (const CheckField& field : kChecks) m_settings.*field.setting = IsItemChecked(field.id);
  m_settings.DirAtStart = GetItemText(kDocumentFolder);
  m_settings.DblClickAction = m_doubleClickCombo->GetSelIndex() == 1 ? 1 : 0;
  m_settings.SecureFileExt = NormaliseSecureExtensions(GetItemText(kSecureExtensions));
  // No field shows the decimals of new files: a stored value out of range
  // is brought to the nearest bound instead of keeping the dialog from closing.
  m_settings.DecimalAmount = std::clamp(m_settings.DecimalAmount, 0, 6);
}

// Finds the field to return to and the label that names it, then reports that single problem; a
// further one shows up at the next OK. A new ProgramOption needs a case here, as otherwise field
// and label stay 0 and the message names no control.
bool DlgImpostazioniBase::ReportProblem(const ProgramOptionProblem& problem) {
  unsigned field = 0;
  unsigned label = 0;
  switch (problem.option) {
    case ProgramOption::None:
    case ProgramOption::DecimalAmount:  // brought into range by StoreControls
      return false;
    case ProgramOption::MaxUndo:
      field = kMaxUndo;
      label = kMaxUndoLabel;
      break;
    case ProgramOption::Zoom:
      field = kZoom;
      label = kZoomLabel;
      break;
    case ProgramOption::LinesInfoWin:
      field = kInfoLines;
      label = kInfoLinesLabel;
      break;
    case ProgramOption::SaveInterval:
      field = kAutosaveMinutes;
      // The minutes take their name from the autosave check box's own text.
      label = kAutosave;
      // Set before the message appears, so the proposed value already stands in the field when the
      // focus goes there and OK can simply be pressed again.
      SetItemText(kAutosaveMinutes, IntText(kDefaultAutosaveMinutes));
      break;
  }
  // A problem without an upper bound gets the text that only asks for a value that is not
  // negative.
  CStringW text = GetResString(problem.HasMaximum() ? StringIds::kMsgValueRange : StringIds::kMsgValueNotNegative);
  text.ReplaceAll(CStringW(u"@1"), LabelName(GetItemText(label)));
  text.ReplaceAll(CStringW(u"@2"), IntText(problem.minimum));
  text.ReplaceAll(CStringW(u"@3"), IntText(problem.maximum));
  MessageBox(text, GetProgramName(), MB_OK | MB_ICONWARNING);
  if (OWL::TWindow* control = GetDlgItem(field)) control->SetFocus();
  return true;
}

void DlgImpostazioniBase::CmOk() {
  // The check works on the copy, so the controls must be stored first. After a refusal the copy
  // holds the refused values until the next OK stores the controls again; only an accepted copy
  // reaches the caller, since the dialog does not end with IDOK before.
  StoreControls();
  if (ReportProblem(CheckProgramOptions(m_settings))) return;
  EndDialog(IDOK);
}

void DlgImpostazioniBase::CmAutosave() {
  const bool on = IsItemChecked(kAutosave);
  EnableDlgItem(this, kAutosaveMinutes, on);
  // Only an empty field gets the default, so minutes already typed survive switching autosave off
  // and on again.
  if (on && GetItemText(kAutosaveMinutes).IsEmpty()) {
    SetItemText(kAutosaveMinutes, IntText(kDefaultAutosaveMinutes));
  }
}

void DlgImpostazioniBase::CmBrowse() {
  // A save dialog serves as the folder chooser: the file name is a mere filler, and only the
  // folder part of the answer is used.
  FileDialogData data(FileDialogData::kSave);
  data.SetDefaultExt(GetDocumentFileExtension());
  data.SetFileName(CStringW(u"__"));
  data.SetFilter(GetResString(StringIds::kDocumentFilter));
  data.SetInitialDir(GetItemText(kDocumentFolder));
  if (data.Execute(this) != IDOK) return;
  // The folder part of the chosen name, with its trailing slash.
  const std::u16string_view chosen = data.GetFileName().View();
  const size_t slash = chosen.rfind(u'/');
  // A name without a slash has no folder part, and the field keeps its text.
  if (slash == std::u16string_view::npos) return;
  CStringW folder;
  // The added 1 takes the slash along: in "/home/docs/a" the last slash is at 10, so 11 characters
  // give "/home/docs/".
  folder.AssignChars(chosen.data(), static_cast<uint32_t>(slash + 1));
  SetItemText(kDocumentFolder, folder);
}

void DlgImpostazioniBase::CmAssociate() {
  // Acts on the program's settings at once; a failure is reported there.
  GetProgramSettings()->RegisterFileAssociation(true);
}

bool DlgImpostazioniBase::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::CommandEntry(kAutosave, &DlgImpostazioniBase::CmAutosave),
      OWL::CommandEntry(kBrowse, &DlgImpostazioniBase::CmBrowse),
      OWL::CommandEntry(kAssociate, &DlgImpostazioniBase::CmAssociate),
  };
  // Commands not matched by the table go on to the base class.
  return SearchTable(table, info) || QulDialogWindow::Find(info);
}

void RunProgramOptions(OWL::TWindow* parent) {
  // The dialog copies the global settings, so leaving it without OK changes none of its fields
  // there.
  DlgImpostazioniBase dialog(parent, *GetProgramSettings());
  if (dialog.Execute() != IDOK) return;
  if (ListaCartelle* documents = GetListaCartelle()) {
    documents->ApplyProgramSettings(dialog.GetSettings());
  } else {
    SetProgramSettings(dialog.GetSettings());
  }
}

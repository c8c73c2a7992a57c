#pragma once
// How the engine asks the user something: message boxes, input and password
// boxes, a choice from a list and the file dialogs.
//
// The engine calls GetUserDialogs(); the GUI installs its implementation at
// start-up (SetUserDialogs). Without a GUI (tests, command-line runs) the
// default UnattendedUserDialogs answers as an unattended run must and records
// every question, so tests can check what was asked.
//
// Unattended answers: a box with only OK answers OK; any other question is
// refused (Cancel when the box has it, else No, Abort or the box's last
// button; a box of buttons of its own its cancel button); input, password, list and file questions answer false (cancelled).
// A question that guards access is therefore never accepted: a file password
// that was not given means the file does not open.
//
// Errors: nothing throws; nothing fails towards the caller.

#include <cstddef>
#include <vector>

#include "foundation/CStringW.h"
#include "platform/sys/Installed.h"
#include "platform/sys/MessageBoxIds.h"

class DatiRicerca;
class ListaContCampo;

// The data of an open or save file dialog.
struct FileDialogQuestion {
  bool save = false;         // save dialog (asks before overwriting); else open (existing files only)
  CStringW title;
  CStringW filter;           // "Text|*.txt|All files (*.*)|*.*|"
  CStringW defaultExtension;
  CStringW initialFolder;
  CStringW fileName;         // in: proposed name; out: the chosen path
};

class IUserDialogs {
 public:
  virtual ~IUserDialogs() = default;

  // True when no user can answer (no window): callers skip their questions.
  virtual bool IsUnattended() const = 0;
  // A message box; answers the button pressed (IDOK, IDCANCEL, IDYES, IDNO ...).
  virtual int MessageBox(const CStringW& text, const CStringW& caption, unsigned flags) = 0;
  // A single-value input box; true on OK with the text in value.
  virtual bool InputBox(const CStringW& title, const CStringW& prompt, CStringW& value) = 0;
  // A password box for a file; true on OK with the password entered.
  virtual bool PasswordBox(const CStringW& prompt, const CStringW& fileName, CStringW& password) = 0;
  // A choice from a list (key in field 1, shown text in field 3); true on OK
  // with the chosen item's key.
  virtual bool ChooseFromList(const CStringW& title, const ListaContCampo& choices,
                              CStringW& key) = 0;
  // An open or save dialog; true on OK with the chosen path in question.fileName.
  virtual bool FileDialog(FileDialogQuestion& question) = 0;

  // A question whose buttons say what each does (their texts in order, "&"
  // before a key letter): answers the index of the button pressed. The
  // default button is defaultIndex; Escape and closing the box answer
  // cancelIndex, which is also what this default answers.
  virtual size_t ChooseButton(const CStringW& text, const CStringW& caption, const std::vector<CStringW>& buttons,
                              size_t defaultIndex, size_t cancelIndex);

  // --- The grid's search, replace and go to (each refuses by default) ---
  // The search settings box, in replace form when settings.replaceMode:
  // answers 0 Cancel, 1 Find, 2 an empty search text, 3 Replace all, and
  // on 1 to 3 the settings as taken from the box.
  virtual int SearchSettings(DatiRicerca& settings);
  // The confirmation of one replacement: answers 0 cancel, 1 leave this
  // match, 2 replace it, 3 replace it and all following; on 1 to 3 the
  // replacement as the user edited it in newText.
  virtual int ConfirmReplace(const CStringW& foundText, CStringW& newText);
  // A whole number from 0 to maximum with a help topic; true on OK with the
  // text entered.
  virtual bool InputNumber(const CStringW& prompt, int maximum, int helpTopic, CStringW& value);
};

// One question recorded by UnattendedUserDialogs.
struct AskedQuestion {
  enum class Kind { MessageBox, InputBox, PasswordBox, ChooseFromList, FileDialog, SearchSettings, ConfirmReplace,
                    InputNumber, ChooseButton };
  Kind kind = Kind::MessageBox;
  CStringW text;     // message text, prompt, or file name for a password
  CStringW caption;  // caption or title
  unsigned flags = 0;
  int answer = 0;    // the button answered; IDOK or IDCANCEL for the other kinds (ChooseButton: its index)
};

// The answers of a run without a window.
class UnattendedUserDialogs : public IUserDialogs {
 public:
  bool IsUnattended() const override { return true; }
  int MessageBox(const CStringW& text, const CStringW& caption, unsigned flags) override;
  bool InputBox(const CStringW& title, const CStringW& prompt, CStringW& value) override;
  bool PasswordBox(const CStringW& prompt, const CStringW& fileName, CStringW& password) override;
  bool ChooseFromList(const CStringW& title, const ListaContCampo& choices, CStringW& key) override;
  bool FileDialog(FileDialogQuestion& question) override;
  int SearchSettings(DatiRicerca& settings) override;
  int ConfirmReplace(const CStringW& foundText, CStringW& newText) override;
  bool InputNumber(const CStringW& prompt, int maximum, int helpTopic, CStringW& value) override;
  size_t ChooseButton(const CStringW& text, const CStringW& caption, const std::vector<CStringW>& buttons,
                      size_t defaultIndex, size_t cancelIndex) override;

  // The answer an unattended run gives to a message box of these flags.
  static int RefusingAnswer(unsigned flags);

  const std::vector<AskedQuestion>& GetAsked() const { return m_asked; }
  void ClearAsked() { m_asked.clear(); }

 private:
  std::vector<AskedQuestion> m_asked;
};

// The installed implementation; never null (the unattended one when none is installed).
IUserDialogs* GetUserDialogs();
// Installs an implementation (not owned); null restores the unattended one.
// Answers the previous installed implementation (null when it was the default).
IUserDialogs* SetUserDialogs(IUserDialogs* dialogs);
// The process's unattended implementation (tests read what was asked).
UnattendedUserDialogs& GetUnattendedUserDialogs();

// The unattended questions when no user interface is installed.
template <>
IUserDialogs& DefaultInstalled<IUserDialogs>();

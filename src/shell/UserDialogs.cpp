/*
 * Answers the program's dialog questions when no user is there to do so. Each question method of
 * UnattendedUserDialogs appends a record to m_asked and returns a refusal, or OK where a message
 * box offers nothing else. The IUserDialogs defaults refuse as well but record nothing. Callers
 * reach the current dialogs through GetUserDialogs, and SetUserDialogs installs others in place of
 * the unattended ones.
 */
#include "shell/UserDialogs.h"

#include "platform/sys/Installed.h"
#include "shell/DatiRicerca.h"

namespace {

// A question an unattended run refuses (Cancel).
AskedQuestion Refused(AskedQuestion::Kind kind, const CStringW& text, const CStringW& caption, unsigned flags = 0) {
  AskedQuestion q;
  q.kind = kind;
  q.text = text;
  q.caption = caption;
  q.flags = flags;
  q.answer = IDCANCEL;
  return q;
}

}  // namespace

// The answer has to be a button the box really has: a Yes/No box has no Cancel, so it gets IDNO.
// The mask drops the icon and default-button bits, so MB_YESNO | MB_ICONQUESTION still matches
// MB_YESNO.
int UnattendedUserDialogs::RefusingAnswer(unsigned flags) {
  switch (flags & MB_TYPEMASK) {
    case MB_OK: return IDOK;
    case MB_OKCANCEL: return IDCANCEL;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNOCANCEL: return IDCANCEL;
    case MB_YESNO: return IDNO;
    case MB_RETRYCANCEL: return IDCANCEL;
    default: return IDCANCEL;
  }
}

int UnattendedUserDialogs::MessageBox(const CStringW& text, const CStringW& caption,
                                      unsigned flags) {
  AskedQuestion q;
  q.kind = AskedQuestion::Kind::MessageBox;
  q.text = text;
  q.caption = caption;
  q.flags = flags;
  q.answer = RefusingAnswer(flags);
  m_asked.push_back(q);
  return q.answer;
}

// The caller's value is left as it was, so only the false result tells that nothing was entered.
bool UnattendedUserDialogs::InputBox(const CStringW& title, const CStringW& prompt,
                                     CStringW& value) {
  (void)value;
  m_asked.push_back(Refused(AskedQuestion::Kind::InputBox, prompt, title));
  return false;
}

// The record holds the file name as its text and the prompt as its caption. The password is
// emptied so that nothing the caller had in it can pass for an entered one.
bool UnattendedUserDialogs::PasswordBox(const CStringW& prompt, const CStringW& fileName,
                                        CStringW& password) {
  m_asked.push_back(Refused(AskedQuestion::Kind::PasswordBox, fileName, prompt));
  password.Empty();
  return false;
}

bool UnattendedUserDialogs::ChooseFromList(const CStringW& title, const ListaContCampo& choices,
                                           CStringW& key) {
  (void)choices;
  (void)key;
  m_asked.push_back(Refused(AskedQuestion::Kind::ChooseFromList, CStringW(), title));
  return false;
}

// The record's flags hold 1 for a save dialog and 0 for an open dialog.
bool UnattendedUserDialogs::FileDialog(FileDialogQuestion& question) {
  m_asked.push_back(Refused(AskedQuestion::Kind::FileDialog, question.fileName, question.title, question.save ? 1u : 0u));
  return false;
}

size_t IUserDialogs::ChooseButton(const CStringW&, const CStringW&, const std::vector<CStringW>&, size_t,
                                  size_t cancelIndex) {
  return cancelIndex;
}

// The recorded answer is a button index, not an ID as for a message box: with cancelIndex 1 it
// holds 1, which there would mean IDOK.
size_t UnattendedUserDialogs::ChooseButton(const CStringW& text, const CStringW& caption,
                                           const std::vector<CStringW>&, size_t, size_t cancelIndex) {
  AskedQuestion q;
  q.kind = AskedQuestion::Kind::ChooseButton;
  q.text = text;
  q.caption = caption;
  q.answer = static_cast<int>(cancelIndex);
  m_asked.push_back(q);
  return cancelIndex;
}

int IUserDialogs::SearchSettings(DatiRicerca&) { return 0; }

int IUserDialogs::ConfirmReplace(const CStringW&, CStringW&) { return 0; }

bool IUserDialogs::InputNumber(const CStringW&, int, int, CStringW&) { return false; }

// The caller gets 0 as the refusal, while the record holds IDCANCEL, set by Refused.
int UnattendedUserDialogs::SearchSettings(DatiRicerca& settings) {
  m_asked.push_back(Refused(AskedQuestion::Kind::SearchSettings, settings.searchText, CStringW()));
  return 0;
}

// The proposed replacement is recorded as the caption and is not changed.
int UnattendedUserDialogs::ConfirmReplace(const CStringW& foundText, CStringW& newText) {
  m_asked.push_back(Refused(AskedQuestion::Kind::ConfirmReplace, foundText, newText));
  return 0;
}

// The record carries the maximum in its flags field.
bool UnattendedUserDialogs::InputNumber(const CStringW& prompt, int maximum, int helpTopic, CStringW& value) {
  (void)value;
  (void)helpTopic;
  m_asked.push_back(Refused(AskedQuestion::Kind::InputNumber, prompt, CStringW(), static_cast<unsigned>(maximum)));
  return false;
}

// Created on the first call and then shared, so all callers add to the same list of questions.
UnattendedUserDialogs& GetUnattendedUserDialogs() {
  static UnattendedUserDialogs s_unattended;
  return s_unattended;
}

// A specialization must be declared before any use that would instantiate the general template, so
// keep it above the accessors below.
template <>
IUserDialogs& DefaultInstalled<IUserDialogs>() {
  return GetUnattendedUserDialogs();
}

IUserDialogs* GetUserDialogs() { return &Installed<IUserDialogs>::Get(); }

IUserDialogs* SetUserDialogs(IUserDialogs* dialogs) { return Installed<IUserDialogs>::Install(dialogs); }

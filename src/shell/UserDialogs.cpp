#include "shell/UserDialogs.h"

#include "platform/sys/Installed.h"
#include "shell/DatiRicerca.h"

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

bool UnattendedUserDialogs::InputBox(const CStringW& title, const CStringW& prompt,
                                     CStringW& value) {
  (void)value;
  AskedQuestion q;
  q.kind = AskedQuestion::Kind::InputBox;
  q.text = prompt;
  q.caption = title;
  q.answer = IDCANCEL;
  m_asked.push_back(q);
  return false;
}

bool UnattendedUserDialogs::PasswordBox(const CStringW& prompt, const CStringW& fileName,
                                        CStringW& password) {
  AskedQuestion q;
  q.kind = AskedQuestion::Kind::PasswordBox;
  q.text = fileName;
  q.caption = prompt;
  q.answer = IDCANCEL;
  m_asked.push_back(q);
  password.Empty();
  return false;
}

bool UnattendedUserDialogs::ChooseFromList(const CStringW& title, const ListaContCampo& choices,
                                           CStringW& key) {
  (void)choices;
  (void)key;
  AskedQuestion q;
  q.kind = AskedQuestion::Kind::ChooseFromList;
  q.caption = title;
  q.answer = IDCANCEL;
  m_asked.push_back(q);
  return false;
}

bool UnattendedUserDialogs::FileDialog(FileDialogQuestion& question) {
  AskedQuestion q;
  q.kind = AskedQuestion::Kind::FileDialog;
  q.text = question.fileName;
  q.caption = question.title;
  q.flags = question.save ? 1u : 0u;
  q.answer = IDCANCEL;
  m_asked.push_back(q);
  return false;
}

int IUserDialogs::SearchSettings(DatiRicerca&) { return 0; }

int IUserDialogs::ConfirmReplace(const CStringW&, CStringW&) { return 0; }

bool IUserDialogs::InputNumber(const CStringW&, int, int, CStringW&) { return false; }

int UnattendedUserDialogs::SearchSettings(DatiRicerca& settings) {
  AskedQuestion q;
  q.kind = AskedQuestion::Kind::SearchSettings;
  q.text = settings.searchText;
  q.answer = IDCANCEL;
  m_asked.push_back(q);
  return 0;
}

int UnattendedUserDialogs::ConfirmReplace(const CStringW& foundText, CStringW& newText) {
  AskedQuestion q;
  q.kind = AskedQuestion::Kind::ConfirmReplace;
  q.text = foundText;
  q.caption = newText;
  q.answer = IDCANCEL;
  m_asked.push_back(q);
  return 0;
}

bool UnattendedUserDialogs::InputNumber(const CStringW& prompt, int maximum, int helpTopic, CStringW& value) {
  (void)value;
  AskedQuestion q;
  q.kind = AskedQuestion::Kind::InputNumber;
  q.text = prompt;
  q.flags = static_cast<unsigned>(maximum);
  q.answer = IDCANCEL;
  (void)helpTopic;
  m_asked.push_back(q);
  return false;
}

UnattendedUserDialogs& GetUnattendedUserDialogs() {
  static UnattendedUserDialogs s_unattended;
  return s_unattended;
}

template <>
IUserDialogs& DefaultInstalled<IUserDialogs>() {
  return GetUnattendedUserDialogs();
}

IUserDialogs* GetUserDialogs() { return &Installed<IUserDialogs>::Get(); }

IUserDialogs* SetUserDialogs(IUserDialogs* dialogs) { return Installed<IUserDialogs>::Install(dialogs); }

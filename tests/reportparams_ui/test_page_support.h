#pragma once
// Helpers of the option-page tests: a page's combo box, a choice or a click
// on one of its controls as the user makes it (the control changes, then its
// notification reaches the page), and the help a page asks for.

#include <string>
#include <vector>

#include "foundation/CStringW.h"
#include "platform/owl/TComboBox.h"
#include "platform/owl/TDialog.h"
#include "platform/sys/WindowMessages.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/ui/AppHelp.h"

inline OWL::TComboBox* PageCombo(OWL::TDialog* page, unsigned id) {
  return static_cast<OWL::TComboBox*>(page->GetDlgItem(id));
}

inline void ChooseOnPage(OWL::TDialog* page, unsigned id, int index) {
  PageCombo(page, id)->SetSelIndex(index);
  page->EvCommand(id, PageCombo(page, id), CBN_SELCHANGE);
}

inline void ClickOnPage(OWL::TDialog* page, unsigned id) {
  page->EvCommand(id, page->GetDlgItem(id), BN_CLICKED);
}

// While it lives, help goes to the online provider and each address it would
// open is recorded instead of opened.
class HelpRequests {
 public:
  HelpRequests()
      : m_language(GetProgramSettings()->LangIDProgram), m_help(GetProgramSettings()->Help) {
    GetProgramSettings()->LangIDProgram = 10;
    GetProgramSettings()->Help = CStringW(u"online");
    ReleaseAppHelp();
    SetAppHelpOpener([this](OWL::TWindow*, const CStringW& target) {
      targets.push_back(target.ToStdUtf8());
      return true;
    });
  }
  ~HelpRequests() {
    GetProgramSettings()->LangIDProgram = m_language;
    GetProgramSettings()->Help = m_help;
    ReleaseAppHelp();
    SetAppHelpOpener(nullptr);
  }
  // The topic and keyword part of the last address ("2312?hds=..."), up to
  // the next key.
  std::string LastTopic() const {
    if (targets.empty()) return std::string();
    const std::string& target = targets.back();
    const size_t start = target.find("/topic/");
    if (start == std::string::npos) return target;
    const size_t end = target.find('&', start);
    return target.substr(start + 7, end == std::string::npos ? std::string::npos : end - start - 7);
  }

  std::vector<std::string> targets;

 private:
  int m_language;
  CStringW m_help;
};

/*
 * Turns a contents or topic request into a topic text and a keyword, and sends both through Open,
 * the single way out to the browser or to the given opener.
 */
#include "shell/ui/OnlineHelp.h"

#include "shell/InternetPortal.h"
#include "shell/QuilloPortal.h"
#include "shell/ui/Pr2App.h"

OnlineHelp::OnlineHelp(HelpOpener opener) : m_opener(std::move(opener)) {}

bool OnlineHelp::ShowContents(OWL::TWindow* parent) { return Open(parent, CStringW(u"index"), CStringW()); }

bool OnlineHelp::ShowTopic(OWL::TWindow* parent, int topic, const CStringW& keyword) {
  CStringW number;
  number.SetInt(topic, true);
  return Open(parent, number, keyword);
}

bool OnlineHelp::SetLanguage(unsigned languageId) {
  (void)languageId;
  return true;
}

bool OnlineHelp::Open(OWL::TWindow* parent, const CStringW& topic, const CStringW& keyword) {
  // A given opener takes precedence and its answer is final: the application and its portal are
  // not consulted even when it returns false.
  if (m_opener) return m_opener(parent, OnlineHelpUrl(topic, keyword).ToString());
  Pr2App* app = GetPr2App();
  QuilloPortal* portal = app != nullptr ? AsQuilloPortal(app->GetPortal()) : nullptr;
  return portal != nullptr && portal->OpenOnlineHelp(topic, keyword, parent);
}

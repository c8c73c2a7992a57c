#pragma once
// The online help of the portal: the help page of a topic on the portal
// server, opened in the desktop's browser through the application's portal
// (InternetPortal::OpenOnlineHelp, which builds the address: OnlineHelpUrl).
// An opener given to the provider (tests) gets that address instead.
//
// Errors: nothing throws; without an opener and without a portal nothing is
// shown and the answer is false.
// Threads: the user-interface thread.

#include "shell/ui/IHelp.h"

class OnlineHelp : public IHelp {
 public:
  // Without an opener the pages open through the application's portal.
  explicit OnlineHelp(HelpOpener opener = HelpOpener());

  // The topic "index" with no keyword.
  bool ShowContents(OWL::TWindow* parent) override;
  // The topic number as decimal text with the keyword.
  bool ShowTopic(OWL::TWindow* parent, int topic, const CStringW& keyword) override;
  // Nothing to do; true.
  bool SetLanguage(unsigned languageId) override;

 private:
  bool Open(OWL::TWindow* parent, const CStringW& topic, const CStringW& keyword);

  HelpOpener m_opener;
};

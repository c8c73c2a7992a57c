#pragma once
// The online help of the portal: the help page of a topic on the portal
// server, opened in the desktop's browser.
//
// The address: "http://" + the portal host + "/portal/help/" + the product code
// in lower case + "/topic/" + the topic text; the query has "hds" = the keyword
// when there is one, then the portal's common keys ("app", "vno", "cty", "lng"
// and "wky" when the program has a workplace id), which the portal's opening of
// addresses appends once more. Every key and value is percent-encoded.
//
// Errors: nothing throws; without an opener (no portal) nothing is shown and
// the answer is false.
// Threads: the user-interface thread.

#include "shell/ui/IHelp.h"

class UrlQuery;

class OnlineHelp : public IHelp {
 public:
  explicit OnlineHelp(HelpOpener opener = DefaultHelpOpener());

  // The topic "index" with no keyword.
  bool ShowContents(OWL::TWindow* parent) override;
  // The topic number as decimal text with the keyword.
  bool ShowTopic(OWL::TWindow* parent, int topic, const CStringW& keyword) override;
  // Nothing to do; true.
  bool SetLanguage(unsigned languageId) override;

  // The whole address of a topic text and keyword.
  static CStringW BuildAddress(const CStringW& topic, const CStringW& keyword);
  // Appends the portal's common query keys.
  static void AppendPortalKeys(UrlQuery& query);

 private:
  bool Open(OWL::TWindow* parent, const CStringW& topic, const CStringW& keyword);

  HelpOpener m_opener;
};

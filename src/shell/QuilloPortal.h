#pragma once
// The program's portal: the internet portal with the three feeds of the
// start page and the ads panel, and the latest version the portal offers.
// One exists while the program runs (made by the application object through
// the maker that InstallQuilloPortal installs).
//
// Getters: each reads its key's cache file. A feed keeps its previous content
// when the file is missing or does not read as RSS, and stays invalid when it
// never read. The version answer is the cache file's text when it is three or
// four dotted numbers (trailing blanks and line ends dropped); anything else
// gives an empty answer, which is never announced.
//
// Errors: nothing throws.
// Threads: the user-interface thread.

#include "shell/InternetPortal.h"
#include "shell/ProgramPortal.h"
#include "shell/Rss2.h"

class QuilloPortal : public InternetPortal, public IProgramPortal {
 public:
  explicit QuilloPortal(const CStringW& cacheFolder = CStringW()) : InternetPortal(cacheFolder) {}

  const Rss2File& GetNews() { return Load(u"news", m_news); }
  const Rss2File& GetHighlights() { return Load(u"highlights", m_highlights); }
  const Rss2File& GetAds() { return Load(u"ads", m_ads); }

  // --- IProgramPortal ---
  bool RequestVersion(OWL::TWindow* window, unsigned message) override {
    InternetPortal::RequestVersion(window, message);
    return true;
  }
  CStringW GetVersionAnswer() override;

 private:
  const Rss2File& Load(const char16_t* key, Rss2File& feed);

  Rss2File m_ads;
  Rss2File m_news;
  Rss2File m_highlights;
  CStringW m_version;
};

// The program's portal, or null when the program has none.
QuilloPortal* AsQuilloPortal(IProgramPortal* portal);
// Installs the maker of the program's portal (Installed<ProgramPortalMaker>).
void InstallQuilloPortal();

// Whether a text is a version of three or four dotted numbers ("6.0.9").
bool IsDottedVersion(const CStringWBase& text);

#pragma once
// The local help of the program language: a folder of HTML pages ("help",
// found as a localized file: doc/<language code>/help/ of the resource
// folder, else of the guide rendered at build time, installed beside the
// program or in the build), one page per topic named by the topic number
// ("2201.html") and the contents page "index.html".
// Pages open in the desktop's browser as file addresses, so a page is never
// started as a program.
//
// Errors: without the folder SetLanguage answers false and the provider is
// not installed: it shows nothing (the application then says that no help
// is installed) until the language is set again. A topic without its page
// opens the contents page.
// Threads: the user-interface thread.

#include <string>
#include <vector>

#include "shell/ui/IHelp.h"

class HHHelp : public IHelp {
 public:
  // The name of the help folder looked up among the localized files.
  static constexpr const char16_t* kHelpFolderName = u"help";

  // Looks the folder up at once (SetLanguage(0)).
  explicit HHHelp(HelpOpener opener = DefaultHelpOpener());
  ~HHHelp() override;

  bool ShowContents(OWL::TWindow* parent) override;
  bool ShowTopic(OWL::TWindow* parent, int topic, const CStringW& keyword) override;
  bool SetLanguage(unsigned languageId) override;
  bool IsInstalled() const override { return m_folder.HasText(); }

  // The folder in use (with a trailing "/"); empty without one.
  const CStringW& GetFolder() const { return m_folder; }
  // The documentation folders of the guide rendered at build time, searched
  // after the resource folder's: installed beside the program, then the
  // build's. Tests set their own (null: the real ones again).
  static std::vector<std::string> RenderedHelpFolders();
  static void OverrideRenderedHelpFolders(const std::vector<std::string>* folders);

  // The page of a topic ("<folder><topic>.html") and of the contents.
  CStringW TopicPage(int topic) const;
  CStringW ContentsPage() const;

 private:
  bool OpenPage(OWL::TWindow* parent, const CStringW& page);

  HelpOpener m_opener;
  CStringW m_folder;
};

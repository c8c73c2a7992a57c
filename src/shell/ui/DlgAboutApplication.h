#pragma once
// The About box (template 4001): the program's logo, name, version, build
// identifier, web address and copyright line, and the button that shows the
// patent and legal notices. Made in its splash form at start-up when the
// start page is not shown: then it has no buttons and goes after 2 seconds.
//
// The notices are the localized "copyright.txt" when it is found and not
// empty, else four built-in lines.
//
// Threads: the user-interface thread.

#include "shell/ui/QulDialogWindow.h"

class DlgAboutApplication : public QulDialogWindow {
 public:
  static constexpr unsigned kTemplate = 4001;
  static constexpr unsigned kLogoBox = 30;
  static constexpr unsigned kProductName = 20;
  static constexpr unsigned kWebAddress = 21;
  static constexpr unsigned kCopyright = 22;
  static constexpr unsigned kVersion = 23;
  static constexpr unsigned kBuild = 24;
  static constexpr unsigned kNoticesButton = 34;

  DlgAboutApplication(OWL::TWindow* parent, bool splash);
  bool IsSplash() const { return m_splash; }

  // The text of the notices dialog.
  static CStringW GetNoticesText();

 protected:
  void SetupWindow() override;
  bool Find(OWL::TEventInfo& info) override;

 private:
  void CmNotices();
  bool m_splash;
};

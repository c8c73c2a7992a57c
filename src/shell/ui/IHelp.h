#pragma once
// A help provider: shows the help's contents or one topic of the program's
// help. Topics are numbers (a dialog's help id, a message's string id); the
// keyword is the title of what asked (the dialog, or the sheet and page).
//
// Providers open what they show with the desktop's browser through an
// opener, which tests replace to see what would have been opened.
//
// Errors: nothing throws; a provider that cannot show anything answers false.
// Threads: the user-interface thread.

#include <functional>

#include "foundation/CStringW.h"

namespace OWL {
class TWindow;
}

// Opens a page or an address for the owner window; true when it started.
using HelpOpener = std::function<bool(OWL::TWindow* owner, const CStringW& target)>;

// The desktop's opener (ShellExecuteAndWait without waiting).
HelpOpener DefaultHelpOpener();

class IHelp {
 public:
  virtual ~IHelp() = default;
  virtual bool ShowContents(OWL::TWindow* parent) = 0;
  virtual bool ShowTopic(OWL::TWindow* parent, int topic, const CStringW& keyword) = 0;
  virtual bool SetLanguage(unsigned languageId) = 0;
  // False when the provider has no help to show (no local help folder).
  virtual bool IsInstalled() const { return true; }
};

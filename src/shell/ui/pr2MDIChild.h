#pragma once
// The program's document window frame inside the main window's MDI client:
// it hosts a data window, the messages window or the start page.
//
// When the messages window's or the start page's child becomes active, the
// information pane and the status bar text are cleared and the frame shows
// the no-file menu; so it does when the last child goes. Closing those two
// children only hides them (they live for the whole run); a document
// child closes.
//
// Threads: the user-interface thread.

#include "platform/owl/TMdi.h"

// A hosted window that wants to hear its child's activation (the data windows).
class IChildActivation {
 public:
  virtual ~IChildActivation() = default;
  // activated: the child that became active (null: none); deactivated: the one that lost it.
  virtual void OnChildActivate(OWL::TWindow* activated, OWL::TWindow* deactivated) = 0;
};

class pr2MDIChild : public OWL::TMDIChild {
 public:
  pr2MDIChild(OWL::TMDIClient& client, const CStringW& title, OWL::TWindow* clientWindow);

  void EvMDIActivate(OWL::TWindow* activated, OWL::TWindow* deactivated) override;
  void EvSysCommand(unsigned command) override;

  // Whether the child hosts the messages window or the start page.
  bool HostsShellWindow() const;
};

/*
 * Keeps the main frame's menu, information pane and status bar in step with the active child, and
 * turns closing into hiding for the messages window and the start page. HostsShellWindow makes
 * that distinction for both event handlers.
 */
#include "shell/ui/pr2MDIChild.h"

#include "shell/ui/InfoWindow.h"
#include "shell/ui/MainWindowIds.h"
#include "shell/ui/MsgWin.h"
#include "shell/ui/ShBaseClient.h"
#include "shell/ui/ShBaseFrame.h"

pr2MDIChild::pr2MDIChild(OWL::TMDIClient& client, const CStringW& title, OWL::TWindow* clientWindow)
    : TMDIChild(client, title, clientWindow) {
  SetIcon(MainWindowIds::kIconChild);
}

bool pr2MDIChild::HostsShellWindow() const {
  const ShBaseClient* client = GetShBaseClient();
  // Without the null check on the client window, an empty child would match a start page that does
  // not exist.
  return client != nullptr && GetClientWindow() != nullptr &&
         (GetClientWindow() == static_cast<OWL::TWindow*>(client->GetMessageWindow()) ||
          GetClientWindow() == client->GetStartPage());
}

void pr2MDIChild::EvMDIActivate(OWL::TWindow* activated, OWL::TWindow* deactivated) {
  ShBaseFrame* frame = GetShBaseFrame();
  if (activated == this) {
    // A hidden child (the messages window before it is asked for) changes nothing.
    if (HostsShellWindow() && IsWindowVisible()) {
      if (frame != nullptr) {
        if (InfoWindow* pane = frame->GetInfoWindow()) pane->Clear();
        frame->SetStatusText(CStringW());
        frame->ResetMenu();
      }
      // Comes after the status text is cleared, which would otherwise wipe out what this call
      // shows.
      if (auto* messages = dynamic_cast<MsgWin*>(GetClientWindow())) messages->UpdateStatusBar();
    }
  } else if (activated == nullptr && frame != nullptr) {
    // The last child went away.
    frame->ResetMenu();
  }
  // Reached on gaining and on losing activation, so the hosted window hears both.
  if (auto* hosted = dynamic_cast<IChildActivation*>(GetClientWindow())) hosted->OnChildActivate(activated, deactivated);
}

void pr2MDIChild::EvSysCommand(unsigned command) {
  if (command == OWL::SC_CLOSE && HostsShellWindow()) {
    if (ShBaseFrame* frame = GetShBaseFrame()) frame->ResetMenu();
    // The next document window comes forward in its place.
    Hide();
    // Returning here keeps the base class from handling the close.
    return;
  }
  TMDIChild::EvSysCommand(command);
}

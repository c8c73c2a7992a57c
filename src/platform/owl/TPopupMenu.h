#pragma once
// A pop-up (context) menu: items added as to any menu, then tracked at a
// point of the screen for an owner window. Before it shows, every item asks
// the owner's command-enable route (TMenuItemEnabler), which sets its state,
// check mark and text; the chosen command goes through the owner's command
// route (TWindow::RouteCommand).
//
// Tests (and anything that must not wait for a user) install a chooser
// that gets the menu as it would show and answers the command instead of
// the user.
//
// Errors: an empty menu, or one without an owner's system window, shows
// nothing and answers 0.

#include <functional>

#include "platform/owl/TMenu.h"
#include "platform/sys/Geometry.h"

namespace OWL {

class TWindow;

class TPopupMenu : public TMenu {
 public:
  TPopupMenu() = default;

  // Shows the menu at the screen point and runs the chosen command; answers
  // the command, 0 when the menu was closed without one (or a grayed item
  // was chosen).
  unsigned TrackPopupMenu(const TPoint& screenPoint, TWindow& owner);
};

// The chooser: the menu with its states applied and the screen point in,
// the command out (0: none). Answers the chooser it replaces; an empty one
// lets the user choose.
using TPopupMenuChooser = std::function<unsigned(const TMenu& menu, const TPoint& screenPoint)>;
TPopupMenuChooser SetPopupMenuChooser(TPopupMenuChooser chooser);

}  // namespace OWL

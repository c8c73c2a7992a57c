#pragma once
// A frame: a top-level window with a menu bar and a client window that fills
// the rest. Menu commands go through RouteCommand (to the focus window inside
// the frame, then up its parents and to the application); each time a
// pop-up opens, every item asks the command-enable route (TMenuItemEnabler),
// which may also change the pop-up (insert or delete items).
//
// Focus: the frame, its menu bar and its tool bars never take the keyboard
// focus from the window inside (a click on them leaves it where it is); a
// command chosen there hands the focus back to the window it went to when
// the focus was nowhere else inside the frame (RouteBarCommand).
//
// Errors: nothing fails; a frame without menu shows no menu bar.

#include <memory>

#include "platform/owl/TMenu.h"
#include "platform/owl/TWindow.h"

namespace OWL {

class TFrameWindowPrivate;

// The command-enable query of one menu item, with the pop-up it belongs to.
class TMenuItemEnabler : public TCommandEnabler {
 public:
  TMenuItemEnabler(unsigned id, TMenu& menu) : TCommandEnabler(id), m_menu(menu) {}
  TMenu& GetMenu() { return m_menu; }

 private:
  TMenu& m_menu;
};

// Asks the router's command-enable route for every item of the pop-up and
// applies the answers (enabled, check mark, text).
void EnableMenuItemsFor(TWindow& router, TMenu& popup);

class TFrameWindow : public TWindow {
 public:
  TFrameWindow(TWindow* parent, const CStringW& title, TWindow* clientWindow = nullptr);
  ~TFrameWindow() override;

  // Shows a copy of the menu as the menu bar (an empty menu: none).
  void SetMenu(const TMenu& menu);
  // The frame's menu; DrawMenuBar shows its changes.
  TMenu& GetMenu();
  // The menu bar shows the menu: at once when it shows nothing yet, else at
  // the next turn of the main loop once no nested loop runs and no pop-up of
  // the bar is on the screen. The bar's places (a pop-up or a command each)
  // are made once and kept as long as the bar: a build changes their texts
  // and which of them show, and deletes none of them.
  void DrawMenuBar();
  // The window that fills the frame (made with the frame, or now when the
  // frame exists); answers the previous one, which the caller then owns.
  TWindow* SetClientWindow(TWindow* client);
  TWindow* GetClientWindow() const;
  // Asks the command-enable route for every item of the pop-up and applies
  // the answers (enabled, check mark, text).
  virtual void EnableMenuItems(TMenu& popup);
  // A command of the menu bar or a tool bar: RouteCommand, then the focus
  // goes back to the command target when nothing inside the frame but the
  // frame or one of its bars holds it (the frame may be gone after the
  // command: then nothing more happens).
  void RouteBarCommand(unsigned id);

 protected:
  void SetupWindow() override;
  // Puts the window (a child of this frame) at an edge of the client: 1 top,
  // 2 bottom, 3 left, 4 right, from the edge toward the client in the order
  // placed; a top or bottom one keeps its Attr.H, a left or right one its
  // Attr.W (the widget's own size hint when 0). SizeDecoration applies a
  // changed size.
  void PlaceDecoration(TWindow& window, int location);
  void SizeDecoration(TWindow& window, int location);

 private:
  void PlaceClient();
  // The bar built again from the menu at the next turn of the main loop
  // (see DrawMenuBar), and the build itself.
  void ScheduleMenuBarBuild();
  void BuildMenuBar();
  std::unique_ptr<TFrameWindowPrivate> m_f;
};

}  // namespace OWL

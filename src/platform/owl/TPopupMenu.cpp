// Pop-up menus over a QMenu run modally at the point.
#include "platform/owl/TPopupMenu.h"
#include "platform/owl/NestedLoop.h"

#include <QAction>
#include <QMenu>

#include <utility>

#include "platform/owl/TFrameWindow.h"
#include "platform/owl/TWindow_p.h"

namespace OWL {

namespace {

TPopupMenuChooser& Chooser() {
  // Built on the first call and empty until one is installed; an empty chooser makes
  // TrackPopupMenu show the real menu.
  static TPopupMenuChooser chooser;
  return chooser;
}

void FillPopup(QMenu* target, const TMenu& menu) {
  for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
    const uint32_t state = menu.GetMenuState(static_cast<unsigned>(i), MF_BYPOSITION);
    const CStringW text = menu.GetMenuString(static_cast<unsigned>(i), MF_BYPOSITION);
    if (state & MF_SEPARATOR) {
      target->addSeparator();
    } else if (const TMenu* sub = menu.GetSubMenu(i)) {
      // Submenus are filled by recursion; their title entry gets no command id, unlike the plain
      // items below.
      FillPopup(target->addMenu(MenuActionText(text)), *sub);
    } else {
      QAction* action = target->addAction(MenuActionText(text));
      // The id travels with the action, and TrackPopupMenu reads it back as the chosen command.
      action->setData(menu.GetMenuItemID(i));
      action->setEnabled(!(state & (MF_GRAYED | MF_DISABLED)));
      // Only a checked item is made checkable, so the others show no empty check box.
      action->setCheckable(state & MF_CHECKED);
      action->setChecked(state & MF_CHECKED);
    }
  }
}

}  // namespace

TPopupMenuChooser SetPopupMenuChooser(TPopupMenuChooser chooser) { return std::exchange(Chooser(), std::move(chooser)); }

unsigned TPopupMenu::TrackPopupMenu(const TPoint& screenPoint, TWindow& owner) {
  if (IsEmpty() || !owner.IsWindow()) return 0;
  // This must come before the menu is shown or handed to the chooser: both take their states from
  // this object, as does the check after the choice.
  EnableMenuItemsFor(owner, *this);
  unsigned chosen = 0;
  // The owner may be gone when the menu's loop ends (it is not freed while
  // a loop runs, but the guard checks).
  const TWindowGuard ownerAlive(&owner);
  if (Chooser()) {
    chosen = InNestedLoop(CStringW(u"Menu"), [&] { return Chooser()(*this, screenPoint); });
  } else {
    QMenu menu;
    FillPopup(&menu, *this);
    QAction* action = InNestedLoop(CStringW(u"Menu"), [&] { return menu.exec(QPoint(screenPoint.x, screenPoint.y)); });
    // The action belongs to the local menu, so its id is copied out before the menu goes.
    if (action != nullptr) chosen = action->data().toUInt();
  }
  if (chosen == 0 || !ownerAlive.IsAlive()) return 0;
  const uint32_t state = GetMenuState(chosen, MF_BYCOMMAND);
  // A chooser can answer an id that is not in the menu or is grayed; neither reaches the owner's
  // command route.
  if (state == 0xFFFFFFFF || (state & (MF_GRAYED | MF_DISABLED)) != 0) return 0;
  owner.RouteCommand(chosen);
  return chosen;
}

}  // namespace OWL

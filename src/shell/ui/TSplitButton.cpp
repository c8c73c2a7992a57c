/*
 * Gives a push button a drop-down menu by watching its widget with an event filter that lives from
 * SetupWindow to CleanupWindow. A press goes to OnPress, which opens the menu and swallows the
 * event if there are items, and otherwise leaves the event to the button. A paint goes to OnPaint,
 * which makes the mark in the text agree with the menu. ShowDropDown copies the stored menu into a
 * Qt menu, runs it in a nested loop and posts the chosen command to the parent after the loop has
 * ended.
 */
#include "shell/ui/TSplitButton.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

#include "platform/owl/QtBridge_p.h"
#include "platform/owl/NestedLoop.h"
#include "platform/sys/WindowMessages.h"

namespace {

// The menu's items as a Qt menu; each command's action carries its id.
void FillQtMenu(QMenu& target, const OWL::TMenu& menu) {
  for (int position = 0; position < menu.GetMenuItemCount(); ++position) {
    const uint32_t state = menu.GetMenuState(static_cast<unsigned>(position), MF_BYPOSITION);
    if (state & MF_SEPARATOR) {
      target.addSeparator();
      continue;
    }
    const CStringW text = menu.GetMenuString(static_cast<unsigned>(position), MF_BYPOSITION);
    QString label = OWL::ToQString(OWL::TMenu::ItemLabel(text));
    const CStringW keyText = OWL::TMenu::ItemKeyText(text);
    // Qt draws what follows a tab in the shortcut column without registering a shortcut, so the
    // key text is for display here.
    if (keyText.HasText()) label += QLatin1Char('\t') + OWL::ToQString(keyText);
    if (const OWL::TMenu* popup = menu.GetSubMenu(position)) {
      QMenu* sub = target.addMenu(label);
      FillQtMenu(*sub, *popup);
      sub->setEnabled(!(state & (MF_GRAYED | MF_DISABLED)));
      continue;
    }
    QAction* action = target.addAction(label);
    action->setData(menu.GetMenuItemID(position));
    action->setEnabled(!(state & (MF_GRAYED | MF_DISABLED)));
    if (state & MF_CHECKED) {
      action->setCheckable(true);
      action->setChecked(true);
    }
  }
}

}  // namespace

// The button's widget as the split button sees it: presses open the menu,
// paints first bring the mark up to date.
class TSplitButton::Private : public QObject {
 public:
  Private(TSplitButton* owner, QWidget* widget) : m_owner(owner), m_widget(widget) {
    if (widget != nullptr) widget->installEventFilter(this);
  }
  ~Private() override {
    // The widget can go first; the QPointer is null then and there is nothing left to detach from.
    if (m_widget != nullptr) m_widget->removeEventFilter(this);
  }
  QWidget* Widget() const { return m_widget; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != m_widget) return false;
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      // Qt reports the second press of a quick pair as a double click. Without this case it would
      // reach the button as an ordinary press.
      case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) return m_owner->OnPress();
        return false;
      case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) return m_owner->OnPress();
        return false;
      }
      case QEvent::Paint:
        m_owner->OnPaint();
        return false;
      default: return false;
    }
  }

 private:
  TSplitButton* m_owner;
  QPointer<QWidget> m_widget;
};

TSplitButton::TSplitButton(OWL::TWindow* parent, unsigned id, const CStringW& text, int x, int y, int width,
                           int height, bool isDefault, const void* module)
    : TButton(parent, id, text, x, y, width, height, isDefault) {
  (void)module;  // the menu is built by code, not loaded
}

TSplitButton::~TSplitButton() = default;

bool TSplitButton::AppendMenuItem(uint32_t flags, unsigned id, const CStringW& text) {
  return m_menu.AppendMenu(flags, id, text);
}

bool TSplitButton::SetMenuItemText(unsigned item, bool byPosition, const CStringW& text) {
  // ModifyMenu sets the id together with the text. By command the item is the id itself; by
  // position the present id is read first and handed back, or the new text would cost the item its
  // command.
  if (!byPosition) return m_menu.ModifyMenu(item, MF_BYCOMMAND, item, text);
  const int id = m_menu.GetMenuItemID(static_cast<int>(item));
  return m_menu.ModifyMenu(item, MF_BYPOSITION, static_cast<unsigned>(id), text);
}

// The menu call answers with the item's former state, and -1 when there is no such item.
bool TSplitButton::EnableMenuItem(unsigned id, uint32_t flags) { return m_menu.EnableMenuItem(id, flags) != -1; }

bool TSplitButton::DeleteMenuItem(unsigned position, uint32_t flags) { return m_menu.DeleteMenu(position, flags); }

void TSplitButton::SetupWindow() {
  TButton::SetupWindow();
  d = std::make_unique<Private>(this, static_cast<QWidget*>(GetHandle()));
  // A click opens the menu without taking the focus: when the menu closes
  // the focus is where it was, and Enter runs the dialog's default button
  // instead of opening the menu again. Tab still reaches the button.
  static_cast<QWidget*>(GetHandle())->setFocusPolicy(Qt::TabFocus);
  UpdateMark(HasMenu());
}

void TSplitButton::CleanupWindow() {
  // The filter is taken off before the base class cleans up the window, while the widget it
  // watches is still there.
  d.reset();
  TButton::CleanupWindow();
}

void TSplitButton::UpdateMark(bool hasMenu) {
  if (!IsWindow()) return;
  // A text set from outside has no mark of ours.
  if (m_markShown && GetWindowText() != m_markedText) m_markShown = false;
  if (hasMenu && !m_markShown) {
    // Both members are set before the text goes out, so a paint caused by the change finds the
    // mark in place and does not add another. "Save" becomes "Save ▼", 6 characters; removal cuts
    // 6 - 2 = 4 and leaves "Save".
    m_markedText = GetWindowText() + CStringW(kMark);
    m_markShown = true;
    SetWindowText(m_markedText);
  } else if (!hasMenu && m_markShown) {
    CStringW text = GetWindowText();
    text.Truncate(text.GetLength() >= kMarkLength ? text.GetLength() - kMarkLength : 0);
    m_markShown = false;
    m_markedText.Empty();
    SetWindowText(text);
  }
}

bool TSplitButton::ShowDropDown() {
  if (!HasMenu() || !IsWindow()) return false;
  // The lower left corner of the button in client coordinates, turned into the screen point
  // QMenu::exec expects.
  OWL::TPoint point(0, GetClientRect().Height());
  ClientToScreen(point);
  QMenu menu(static_cast<QWidget*>(GetHandle()));
  FillQtMenu(menu, m_menu);
  int chosen = 0;
  QObject::connect(&menu, &QMenu::triggered, &menu, [&chosen](QAction* action) { chosen = action->data().toInt(); });
  OWL::InNestedLoop(GetWindowText(), [&menu, point] { return menu.exec(QPoint(point.x, point.y)); });
  OWL::TWindow* owner = GetParentO();
  // Posted, so the command runs after this function has returned and the local Qt menu is gone.
  // chosen stays 0 when the menu is dismissed, and nothing is posted.
  if (chosen > 0 && owner != nullptr) owner->PostMessage(WM_COMMAND, MakeWParam(static_cast<unsigned>(chosen), 0), 0);
  return true;
}

bool TSplitButton::OnPress() {
  if (!HasMenu()) return false;  // a plain push button
  ShowDropDown();
  // True keeps the press from the button, so no click is reported for a press that opened the
  // menu.
  return true;
}

// A text set here brings on another paint; that one finds mark and menu in agreement and changes
// nothing, so the repainting ends.
void TSplitButton::OnPaint() { UpdateMark(HasMenu()); }

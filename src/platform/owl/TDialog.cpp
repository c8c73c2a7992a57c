// Dialogs over QDialog, made from the module's templates.
#include "platform/owl/TDialog.h"
#include "platform/owl/NestedLoop.h"

#include <QApplication>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMargins>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScreen>
#include <QStyle>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

#include <cstdio>

#include "platform/owl/Controls_p.h"
#include "platform/owl/SystemMetrics.h"
#include "platform/owl/TButton.h"
#include "platform/owl/TControl.h"
#include "platform/owl/TModuleResources.h"
#include "platform/owl/TWindow_p.h"
#include "platform/sys/DebugTrace.h"
#include "platform/sys/MessageBoxIds.h"

namespace OWL {

namespace {

// The widget of a dialog: its events become calls of the dialog's handlers;
// Escape and the close box are the Cancel command, Enter without default
// button the OK command.
class OwlDialog : public QDialog, public OwnerLink {
 public:
  OwlDialog(TWindow* owner, QWidget* parent) : QDialog(parent), OwnerLink(owner) {}

  TWindow* Owner() const { return m_owner; }

  void reject() override {
    if (m_owner != nullptr) m_owner->EvCommand(IDCANCEL, nullptr, 0);
  }
  void accept() override {
    if (m_owner != nullptr) m_owner->EvCommand(IDOK, nullptr, 0);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (m_owner != nullptr) TWindowPrivate::HandlePaint(m_owner, this, event);
  }
  void resizeEvent(QResizeEvent* event) override {
    QDialog::resizeEvent(event);
    if (m_owner != nullptr) TWindowPrivate::HandleResize(m_owner, this);
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (m_owner != nullptr) TWindowPrivate::HandleMouse(m_owner, event, TWindowPrivate::MouseAction::Press);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (m_owner != nullptr) TWindowPrivate::HandleMouse(m_owner, event, TWindowPrivate::MouseAction::Release);
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (m_owner != nullptr) TWindowPrivate::HandleMouse(m_owner, event, TWindowPrivate::MouseAction::DoubleClick);
  }
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    if (m_owner != nullptr) TWindowPrivate::HandleClose(m_owner);
  }
  void showEvent(QShowEvent* event) override {
    QDialog::showEvent(event);
    // The window manager's frame is known only once the dialog is on the
    // screen: a frame larger than the estimate moves the dialog back in.
    if (isWindow()) {
      QPointer<QDialog> self(this);
      QTimer::singleShot(100, this, [self] {
        if (self != nullptr && self->isVisible()) PlaceInsideWorkArea(self);
      });
    }
  }

 public:
  static void PlaceInsideWorkArea(QWidget* window);
};

// The client area of a dialog too large for the screen: it holds the
// template's controls at their places inside a scroll area and draws the
// dialog's background.
class DialogContent : public QWidget {
 public:
  DialogContent(OwlDialog* dialog) : m_dialog(dialog) {}

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (TWindow* owner = m_dialog->Owner()) TWindowPrivate::HandlePaint(owner, this, event);
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (TWindow* owner = m_dialog->Owner()) TWindowPrivate::HandleMouse(owner, event, TWindowPrivate::MouseAction::Press);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (TWindow* owner = m_dialog->Owner()) TWindowPrivate::HandleMouse(owner, event, TWindowPrivate::MouseAction::Release);
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (TWindow* owner = m_dialog->Owner())
      TWindowPrivate::HandleMouse(owner, event, TWindowPrivate::MouseAction::DoubleClick);
  }

 private:
  OwlDialog* m_dialog;  // an ancestor: the content goes with it
};

// The frame the window manager puts around a top-level window: as drawn
// once the window is shown, estimated from the style's title bar and dialog
// frame before.
QMargins FrameMarginsOf(const QWidget* window) {
  if (window->isVisible()) {
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    if (frame != client) {
      return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                      frame.bottom() - client.bottom());
    }
    return QMargins();
  }
  const int border = GetSystemMetrics(SM_CXDLGFRAME);
  return QMargins(border, GetSystemMetrics(SM_CYCAPTION) + border, border, border);
}

QRect WorkAreaRect(const TRect& rect) { return QRect(rect.left, rect.top, rect.Width(), rect.Height()); }

// The work area of the screen that holds most of the window.
QRect WorkAreaOf(const QWidget* window) {
  const QRect frame = window->isVisible() ? window->frameGeometry() : QRect(window->pos(), window->size());
  const QPoint centre = frame.center();
  return WorkAreaRect(GetWorkArea(TPoint(centre.x(), centre.y())));
}

void OwlDialog::PlaceInsideWorkArea(QWidget* window) {
  const QRect area = WorkAreaOf(window);
  if (area.isEmpty()) return;
  const QMargins margins = FrameMarginsOf(window);
  const QSize frameSize = window->size().grownBy(margins);
  const QPoint topLeft = window->isVisible() ? window->frameGeometry().topLeft() : window->pos();
  // In from the right and bottom edges first, so that the title bar stays
  // on the screen whatever happens.
  const int x = std::max(area.left(), std::min(topLeft.x(), area.left() + area.width() - frameSize.width()));
  const int y = std::max(area.top(), std::min(topLeft.y(), area.top() + area.height() - frameSize.height()));
  if (QPoint(x, y) != topLeft) window->move(x, y);
}

bool IsDesktopDialogFace(const CStringW& face) {
  const QString name = ToQString(face).trimmed();
  return name.isEmpty() || name.compare(QStringLiteral("MS Shell Dlg"), Qt::CaseInsensitive) == 0 ||
         name.compare(QStringLiteral("MS Shell Dlg 2"), Qt::CaseInsensitive) == 0 ||
         name.compare(QStringLiteral("MS Sans Serif"), Qt::CaseInsensitive) == 0;
}

// The desktop's MulDiv: a × b / c rounded to the nearest, halves away from zero.
int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const long long product = static_cast<long long>(a) * b;
  const long long half = (c > 0 ? c : -c) / 2;
  const bool negative = (product < 0) != (c < 0);
  long long magnitude = ((product < 0 ? -product : product) + half) / (c > 0 ? c : -c);
  return static_cast<int>(negative ? -magnitude : magnitude);
}

}  // namespace

TRect KeepOnScreen(const TRect& rect) {
  const TRect area = GetWorkArea(TPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
  if (area.IsEmpty()) return rect;
  const int width = rect.Width();
  const int height = rect.Height();
  // Moved in from the right and bottom edges first, so that a window larger
  // than the screen keeps its top-left corner (title bar) on it.
  const int x = std::max(area.left, std::min(rect.left, area.right - width));
  const int y = std::max(area.top, std::min(rect.top, area.bottom - height));
  return TRect(x, y, x + width, y + height);
}

namespace {

// Keeps a window that lays itself out (the toolkit's own dialogs) inside the
// work area when it shows: no larger than the area allows, frame included,
// and moved in from the edges.
class WorkAreaKeeper : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show) return false;
    auto* window = qobject_cast<QWidget*>(watched);
    if (window == nullptr || !window->isWindow()) return false;
    const QRect area = WorkAreaOf(window);
    if (!area.isEmpty()) {
      const QMargins margins = FrameMarginsOf(window);
      const QSize room(area.width() - margins.left() - margins.right(), area.height() - margins.top() - margins.bottom());
      const QSize fitted = window->size().boundedTo(room).expandedTo(window->minimumSize());
      if (fitted != window->size()) window->resize(fitted);
      OwlDialog::PlaceInsideWorkArea(window);
    }
    // Once the window manager's frame is known.
    QPointer<QWidget> shown(window);
    QTimer::singleShot(100, this, [shown] {
      if (shown != nullptr && shown->isVisible()) OwlDialog::PlaceInsideWorkArea(shown);
    });
    return false;
  }
};

}  // namespace

void KeepInWorkArea(QWidget* window) {
  static const char* const kKept = "quilloKeptInWorkArea";
  if (window == nullptr || window->property(kKept).toBool()) return;
  window->setProperty(kKept, true);
  window->installEventFilter(new WorkAreaKeeper(window));
}

class TDialogPrivate {
 public:
  unsigned resourceId = 0;
  const void* module = nullptr;
  const TDialogResource* resource = nullptr;
  QFont font;
  QSize baseUnits{4, 8};
  bool modal = false;
  bool prepared = false;
};

TDialog::TDialog(TWindow* parent, unsigned resourceId, const void* module)
    : TWindow(parent), m_d(std::make_unique<TDialogPrivate>()) {
  m_d->resourceId = resourceId;
  m_d->module = module;
  Attr.Id = resourceId;
  Attr.Style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  SetBkgndColor(GetSysColor(COLOR_BTNFACE));
}

TDialog::~TDialog() {
  Destroy();
}

unsigned TDialog::GetResourceId() const { return m_d->resourceId; }
const void* TDialog::GetModule() const { return m_d->module; }
const TDialogResource* TDialog::GetTemplate() const {
  return m_d->resource != nullptr ? m_d->resource : TModuleResources::LoadDialog(m_d->module, m_d->resourceId);
}
bool TDialog::IsModal() const { return m_d->modal; }

void TDialog::PrepareWidget() {
  const TDialogResource* resource = m_d->resource;
  QFont font = QGuiApplication::font();
  if (!IsDesktopDialogFace(resource->fontFace)) font.setFamily(ToQString(resource->fontFace));
  // Templates are made for the desktop's 8-point dialog font: their size
  // follows the application's font (an 8-point template under a 9-point
  // application font is drawn at 9 points), so dialogs read as the rest.
  const int templateSize = resource->fontSize > 0 ? resource->fontSize : 8;
  const qreal applicationSize = QGuiApplication::font().pointSizeF();
  font.setPointSizeF(applicationSize > 0 ? templateSize * applicationSize / 8.0 : templateSize);
  m_d->font = font;
  m_d->baseUnits = DialogBaseUnits(font);
  Attr.Style = resource->style;
  if (GetWindowText().IsEmpty()) SetWindowText(resource->caption);

  const int width = MulDiv(resource->cx, m_d->baseUnits.width(), 4);
  const int height = MulDiv(resource->cy, m_d->baseUnits.height(), 8);
  int x = MulDiv(resource->x, m_d->baseUnits.width(), 4);
  int y = MulDiv(resource->y, m_d->baseUnits.height(), 8);
  TWindow* parent = GetParentO();
  const bool child = (resource->style & WS_CHILD) != 0;
  if (!child) {
    // A pop-up is placed from its owner's client origin, or centred on it.
    TRect area;
    if (parent != nullptr && parent->IsWindow()) {
      TPoint origin(0, 0);
      parent->ClientToScreen(origin);
      const TRect client = parent->GetClientRect();
      area = TRect(origin, client.Size());
    } else {
      area = GetWorkArea(TPoint(0, 0));
    }
    if ((resource->style & DS_CENTER) || (resource->x == 0 && resource->y == 0)) {
      x = area.left + (area.Width() - width) / 2;
      y = area.top + (area.Height() - height) / 2;
    } else {
      x += area.left;
      y += area.top;
    }
  }
  if (!child) {
    const TRect placed = KeepOnScreen(TRect(x, y, x + width, y + height));
    x = placed.left;
    y = placed.top;
  }
  Attr.X = x;
  Attr.Y = y;
  Attr.W = width;
  Attr.H = height;

  TWindowPrivate* d = D();
  d->paintsItself = true;
  d->makeWidget = [this, child](QWidget* parentWidget) -> QWidget* {
    auto* dialog = new OwlDialog(this, parentWidget);
    if (child) dialog->setWindowFlags(Qt::Widget);
    dialog->setFont(m_d->font);
    dialog->setSizeGripEnabled(false);
    return dialog;
  };
  m_d->prepared = true;
}

bool TDialog::Create() {
  if (IsWindow()) return true;
  if (m_d->resource == nullptr) m_d->resource = TModuleResources::LoadDialog(m_d->module, m_d->resourceId);
  if (m_d->resource == nullptr) {
    DebugTrace("dialog template %u not found", m_d->resourceId);
    return false;
  }
  if (!m_d->prepared) PrepareWidget();
  if (!TWindow::Create()) return false;
  // The client area has the template's size (the frame comes around it).
  if (QWidget* widget = D()->widget) {
    widget->resize(Attr.W, Attr.H);
    if (!(Attr.Style & WS_CHILD)) {
      widget->setFixedSize(Attr.W, Attr.H);
      FitOnScreen();
    }
  }
  return true;
}

namespace {

// The dialog's row of push buttons along its bottom edge (OK, Cancel,
// Help...): the push buttons lowest in the dialog, with the controls that
// stand in that row beside them (a "Landscape" check box), provided that no
// other control reaches down into the row. Answers the row's top, -1 when
// the dialog has no such row (buttons in a column at the side, say).
int BottomButtonRow(QWidget* dialog, std::vector<QWidget*>& row) {
  row.clear();
  std::vector<QWidget*> buttons;
  std::vector<QWidget*> others;
  for (QObject* object : dialog->children()) {
    auto* child = qobject_cast<QWidget*>(object);
    if (child == nullptr || child->isWindow() || child->isHidden()) continue;
    auto* button = qobject_cast<QPushButton*>(child);
    (button != nullptr && !button->isCheckable() ? buttons : others).push_back(child);
  }
  if (buttons.empty()) return -1;
  int lowest = 0;
  for (QWidget* button : buttons) lowest = std::max(lowest, button->geometry().bottom());
  int top = lowest;
  for (QWidget* button : buttons) {
    const QRect place = button->geometry();
    // Of the lowest row: its middle lies below the lowest button's top.
    if (place.center().y() > lowest - place.height()) {
      row.push_back(button);
      top = std::min(top, place.top());
    }
  }
  for (QWidget* other : others) {
    if (other->geometry().bottom() < top) continue;
    if (other->geometry().top() < top) return row.clear(), -1;
    row.push_back(other);
  }
  return top;
}

}  // namespace

// A dialog larger than the work area keeps its size inside and shows it in
// a scroll area as large as the screen allows, so that every control can be
// reached; its row of buttons along the bottom stays outside the scroll
// area, always in view, and the scroll area opens at the top (the page tabs
// of a sheet, the first fields). Then its frame is moved inside the work
// area.
void TDialog::FitOnScreen() {
  auto* dialog = dynamic_cast<OwlDialog*>(D()->widget.data());
  if (dialog == nullptr || !dialog->isWindow()) return;
  const QRect area = WorkAreaOf(dialog);
  if (area.isEmpty()) return;
  const QMargins margins = FrameMarginsOf(dialog);
  const QSize client = dialog->size();
  const int maxWidth = std::max(area.width() - margins.left() - margins.right(), 120);
  const int maxHeight = std::max(area.height() - margins.top() - margins.bottom(), 90);
  if (client.width() > maxWidth || client.height() > maxHeight) {
    const int bar = dialog->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, dialog);
    // The button row keeps its height below the scroll area (when the room
    // left above it is worth scrolling).
    std::vector<QWidget*> buttons;
    int rowTop = BottomButtonRow(dialog, buttons);
    if (rowTop >= 0 && maxHeight - (client.height() - rowTop) < 60) {
      rowTop = -1;
      buttons.clear();
    }
    const int strip = rowTop >= 0 ? client.height() - rowTop : 0;
    const QSize scrolled(client.width(), client.height() - strip);
    const int roomHeight = maxHeight - strip;
    // The scroll bar of one direction takes room from the other.
    int height = std::min(scrolled.height(), roomHeight);
    int width = std::min(scrolled.width() + (height < scrolled.height() ? bar : 0), maxWidth);
    if (width < scrolled.width() && height == scrolled.height()) height = std::min(scrolled.height() + bar, roomHeight);
    if (height < scrolled.height()) width = std::min(scrolled.width() + bar, maxWidth);

    auto* scroll = new QScrollArea(dialog);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(false);
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* content = new DialogContent(dialog);
    content->setFont(dialog->font());
    content->setFixedSize(scrolled);
    // The content joins the dialog's window before the controls move into
    // it, so that their tab order stays as it is.
    scroll->setWidget(content);
    // A copy of the list: each control that moves leaves the dialog's own.
    const QObjectList children = dialog->children();
    for (QObject* object : children) {
      auto* child = qobject_cast<QWidget*>(object);
      if (child == nullptr || child == scroll || child->isWindow()) continue;
      if (std::find(buttons.begin(), buttons.end(), child) != buttons.end()) continue;
      const bool hidden = child->isHidden() && child->testAttribute(Qt::WA_WState_ExplicitShowHide);
      child->setParent(content);
      if (!hidden) child->show();
    }
    // The buttons keep their distance to the bottom and right edges.
    const int up = scrolled.height() - height;
    const int left = std::max(0, client.width() - width);
    for (QWidget* button : buttons) {
      const QRect place = button->geometry();
      button->move(std::max(0, place.left() - left), place.top() - up);
      button->raise();
    }
    // A control that takes the focus (Tab, a mnemonic, a click) scrolls
    // into view.
    QObject::connect(qApp, &QApplication::focusChanged, scroll, [scroll, content](QWidget*, QWidget* now) {
      if (now != nullptr && content->isAncestorOf(now)) scroll->ensureWidgetVisible(now);
    });
    D()->clientWidget = [content = QPointer<QWidget>(content)]() -> QWidget* { return content.data(); };
    dialog->setFixedSize(width, height + strip);
    scroll->setGeometry(0, 0, width, height);
    scroll->show();
    Attr.W = width;
    Attr.H = height + strip;
  }
  OwlDialog::PlaceInsideWorkArea(dialog);
  const QPoint place = dialog->pos();
  Attr.X = place.x();
  Attr.Y = place.y();
}

int TDialog::Execute() {
  m_d->modal = true;
  if (!Create()) {
    m_d->modal = false;
    return -1;
  }
  auto* dialog = qobject_cast<QDialog*>(D()->widget.data());
  int result = IDCANCEL;
  if (dialog != nullptr) {
    // As the desktop's dialogs do, the edit box that has the focus when the
    // dialog opens has its text selected, so that typing replaces it.
    auto first = std::make_shared<QMetaObject::Connection>();
    *first = QObject::connect(qApp, &QApplication::focusChanged, dialog,
                              [dialog, first](QWidget*, QWidget* now) {
                                if (now == nullptr || !dialog->isAncestorOf(now)) return;
                                QObject::disconnect(*first);
                                QLineEdit* edit = qobject_cast<QLineEdit*>(now);
                                if (auto* combo = qobject_cast<QComboBox*>(now)) edit = combo->lineEdit();
                                if (edit != nullptr) edit->selectAll();
                              });
    result = InNestedLoop(GetWindowText(), [dialog] { return dialog->exec(); });
    QObject::disconnect(*first);
  }
  m_d->modal = false;
  Destroy(result);
  return result;
}

void TDialog::EndDialog(int result) {
  if (m_d->modal) {
    if (auto* dialog = qobject_cast<QDialog*>(D()->widget.data())) {
      dialog->done(result);
      return;
    }
  }
  Destroy(result);
}

void TDialog::SetupWindow() {
  const TDialogResource* resource = m_d->resource;
  if (resource != nullptr) {
    QWidget* dialogWidget = D()->widget;
    QButtonGroup* radioGroup = nullptr;
    std::vector<std::pair<QLabel*, size_t>> labels;
    std::vector<QWidget*> made;
    for (size_t i = 0; i < resource->controls.size(); ++i) {
      const TControlResource& item = resource->controls[i];
      const TRect pixels(MulDiv(item.x, m_d->baseUnits.width(), 4), MulDiv(item.y, m_d->baseUnits.height(), 8),
                         MulDiv(item.x, m_d->baseUnits.width(), 4) + MulDiv(item.cx, m_d->baseUnits.width(), 4),
                         MulDiv(item.y, m_d->baseUnits.height(), 8) + MulDiv(item.cy, m_d->baseUnits.height(), 8));
      TControl* control = nullptr;
      for (TWindow* child : GetChildren()) {
        auto* candidate = dynamic_cast<TControl*>(child);
        if (candidate != nullptr && candidate->IsBound() && !candidate->IsWindow() && candidate->GetId() == item.id) {
          control = candidate;
          break;
        }
      }
      if (control == nullptr) control = new TControl(this, item.kind, item.id);  // owned as a child
      control->ApplyTemplate(item, pixels);
      control->Create();
      QWidget* widget = static_cast<QWidget*>(control->GetHandle());
      made.push_back(widget);
      if (item.style & WS_GROUP) radioGroup = nullptr;
      if (item.kind == TControlKind::RadioButton && widget != nullptr) {
        if (radioGroup == nullptr) {
          radioGroup = new QButtonGroup(dialogWidget);
          radioGroup->setExclusive(true);
        }
        radioGroup->addButton(static_cast<QAbstractButton*>(widget));
      }
      if (item.kind == TControlKind::Static && !(item.style & SS_NOPREFIX)) {
        if (auto* label = qobject_cast<QLabel*>(widget)) labels.emplace_back(label, i);
      }
    }
    // A static's mnemonic goes to the next control that takes the focus.
    for (const auto& [label, index] : labels) {
      for (size_t next = index + 1; next < resource->controls.size(); ++next) {
        const TControlKind kind = resource->controls[next].kind;
        if (kind == TControlKind::Static || kind == TControlKind::GroupBox || kind == TControlKind::Frame) continue;
        if (made[next] != nullptr) label->setBuddy(made[next]);
        break;
      }
    }
    for (TWindow* child : GetChildren()) {
      auto* control = dynamic_cast<TControl*>(child);
      if (control != nullptr && control->IsBound() && !control->IsWindow()) {
        DebugTrace("dialog %u has no control %u", m_d->resourceId, control->GetId());
      }
    }
  }
  TWindow::SetupWindow();
}

TWindow* TDialog::GetDlgItem(unsigned id) const { return ChildWithId(id); }

CStringW TDialog::GetDlgItemText(unsigned id) const {
  const TWindow* item = GetDlgItem(id);
  return item != nullptr ? item->GetWindowText() : CStringW();
}

bool TDialog::SetDlgItemText(unsigned id, const CStringWBase& text) {
  TWindow* item = GetDlgItem(id);
  if (item == nullptr) return false;
  item->SetWindowText(text);
  return true;
}

void TDialog::CheckDlgButton(unsigned id, unsigned state) {
  if (auto* box = dynamic_cast<TCheckBox*>(GetDlgItem(id))) {
    box->SetCheck(state);
    return;
  }
  if (auto* control = dynamic_cast<TControl*>(GetDlgItem(id))) {
    if (auto* button = WidgetOf<QAbstractButton>(*control)) {
      ChangeByCode byCode(*control);
      if (button->isCheckable()) button->setChecked(state == BF_CHECKED);
    }
  }
}

unsigned TDialog::IsDlgButtonChecked(unsigned id) const {
  if (auto* box = dynamic_cast<const TCheckBox*>(GetDlgItem(id))) return box->GetCheck();
  if (auto* control = dynamic_cast<const TControl*>(GetDlgItem(id))) {
    if (auto* button = WidgetOf<QAbstractButton>(*control)) {
      if (auto* check = qobject_cast<QCheckBox*>(button)) {
        if (check->checkState() == Qt::PartiallyChecked) return BF_GRAYED;
      }
      return button->isChecked() ? BF_CHECKED : BF_UNCHECKED;
    }
  }
  return BF_UNCHECKED;
}

TSize TDialog::GetBaseUnits() const { return TSize(m_d->baseUnits.width(), m_d->baseUnits.height()); }

TRect TDialog::MapDialogRect(const TRect& r) const {
  const int bx = m_d->baseUnits.width();
  const int by = m_d->baseUnits.height();
  return TRect(MulDiv(r.left, bx, 4), MulDiv(r.top, by, 8), MulDiv(r.right, bx, 4), MulDiv(r.bottom, by, 8));
}

void TDialog::CmOk() {
  if (CanClose()) EndDialog(IDOK);
}

void TDialog::CmCancel() { EndDialog(IDCANCEL); }

void TDialog::EvClose() { EvCommand(IDCANCEL, nullptr, 0); }

bool TDialog::Find(TEventInfo& info) {
  static const TResponseTable table{
      CommandEntry(IDOK, &TDialog::CmOk),
      CommandEntry(IDCANCEL, &TDialog::CmCancel),
  };
  return SearchTable(table, info) || TWindow::Find(info);
}

}  // namespace OWL

// Tool bar over QToolBar; the status bar paints itself.
#include "platform/owl/TGadgets.h"

#include <QAction>
#include <QIcon>
#include <QTimer>
#include <QToolBar>

#include "foundation/WholeValueText.h"
#include "platform/owl/DcTextMeasure.h"
#include "platform/owl/SystemMetrics.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TFont.h"
#include "platform/owl/TFrameWindow.h"
#include "platform/owl/TModuleResources.h"
#include "platform/owl/TWindow_p.h"

namespace OWL {

// --- Tool bar ---

class TControlBarPrivate {
 public:
  // Both pointers turn null by themselves when Qt deletes the widget, so code that may run without
  // a bar tests them first.
  QPointer<QToolBar> bar;
  QPointer<QTimer> timer;
  std::vector<QPointer<QAction>> actions;  // one per gadget (null for separators)
};

// No widget is made here: makeWidget runs later, when the system window is created. Gadgets
// inserted before that wait in m_gadgets until SetupWindow turns them into actions.
TControlBar::TControlBar(TWindow* parent) : TWindow(parent), m_b(std::make_unique<TControlBarPrivate>()) {
  D()->makeWidget = [this](QWidget* parentWidget) -> QWidget* {
    auto* bar = new QToolBar(parentWidget);
    bar->setFocusPolicy(Qt::NoFocus);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_b->bar = bar;
    // The buttons follow the state of their commands while the bar is shown.
    auto* timer = new QTimer(bar);
    // The bar is both the timer's parent and the context of the connection, so the calls end with
    // the widget. The visibility test spares a hidden bar from asking the command route at each
    // tick.
    QObject::connect(timer, &QTimer::timeout, bar, [this] {
      if (m_b->bar != nullptr && m_b->bar->isVisible()) EnableGadgets();
    });
    timer->start(300);
    m_b->timer = timer;
    return bar;
  };
}

TControlBar::~TControlBar() {
  // The widget goes later than this object: nothing of it may call back.
  delete m_b->timer.data();
  // The action handlers capture this object but have the bar as context, so they would outlive it
  // unless cut here.
  for (const QPointer<QAction>& action : m_b->actions) {
    if (action != nullptr) action->disconnect();
  }
}

void TControlBar::InsertButton(unsigned bitmapId, unsigned commandId, const CStringW& hint) {
  TGadget gadget;
  gadget.kind = TGadget::Kind::Button;
  gadget.bitmapId = bitmapId;
  gadget.commandId = commandId;
  gadget.hint = hint;
  m_gadgets.push_back(gadget);
  // Before the bar exists the gadget is only recorded; afterwards it gets its action at once, at
  // the end of the bar.
  if (m_b->bar != nullptr) AddAction(m_gadgets.size() - 1);
}

void TControlBar::InsertSeparator(int size) {
  TGadget gadget;
  gadget.kind = TGadget::Kind::Separator;
  gadget.size = size;
  m_gadgets.push_back(gadget);
  if (m_b->bar != nullptr) AddAction(m_gadgets.size() - 1);
}

// The index is the same in m_gadgets and in the actions. The resize fills new places with null,
// and a separator returns before storing anything, so its place stays null and later loops pass
// over it.
void TControlBar::AddAction(size_t index) {
  const TGadget& gadget = m_gadgets[index];
  m_b->actions.resize(m_gadgets.size());
  if (gadget.kind == TGadget::Kind::Separator) {
    m_b->bar->addSeparator();
    return;
  }
  const std::string file = TModuleResources::LoadBitmapFile(nullptr, gadget.bitmapId);
  QAction* action = nullptr;
  if (!file.empty()) {
    action = m_b->bar->addAction(QIcon(QString::fromStdString(file)), ToQString(gadget.hint));
  } else {
    action = m_b->bar->addAction(ToQString(gadget.hint));
  }
  action->setToolTip(ToQString(gadget.hint));
  // A button never takes the keyboard from the window the command is for.
  if (QWidget* button = m_b->bar->widgetForAction(action)) button->setFocusPolicy(Qt::NoFocus);
  // Copied, because the gadget is a reference into m_gadgets, which a later insertion may move in
  // memory.
  const unsigned id = gadget.commandId;
  QObject::connect(action, &QAction::triggered, m_b->bar, [this, id] {
    TWindow* parent = GetParentO();
    // A frame also hands the focus back after the command; another parent only routes it. Nothing
    // may follow either call, since the command can delete the frame and this bar with it.
    if (auto* frame = dynamic_cast<TFrameWindow*>(parent)) {
      frame->RouteBarCommand(id);
    } else if (parent != nullptr) {
      parent->RouteCommand(id);
    }
  });
  m_b->actions[index] = action;
}

void TControlBar::SetupWindow() {
  TWindow::SetupWindow();
  // The list is built anew for the new widget, so pointers kept from an earlier one must not shift
  // the indices.
  m_b->actions.clear();
  for (size_t i = 0; i < m_gadgets.size(); ++i) AddAction(i);
  // Asked at once, so the buttons don't show a wrong state until the first tick of the timer.
  EnableGadgets();
}

void TControlBar::EnableGadgets() {
  TWindow* frame = GetParentO();
  if (frame == nullptr) return;
  for (size_t i = 0; i < m_gadgets.size(); ++i) {
    TGadget& gadget = m_gadgets[i];
    if (gadget.kind != TGadget::Kind::Button) continue;
    // Each button gets a fresh enabler, so no answer carries over from the button before.
    TCommandEnabler enabler(gadget.commandId);
    frame->RouteCommandEnable(enabler);
    gadget.enabled = enabler.IsEnabled();
    gadget.checked = enabler.GetCheck() == TCommandEnabler::Checked;
    // The answers are kept in the gadget even when it has no action yet, as before SetupWindow.
    if (i < m_b->actions.size() && m_b->actions[i] != nullptr) {
      m_b->actions[i]->setEnabled(gadget.enabled);
      // Checkable only while checked: a click on an unchecked button then never toggles it by
      // itself. A checked one does go off when clicked, until the next query puts it right.
      m_b->actions[i]->setCheckable(gadget.checked);
      m_b->actions[i]->setChecked(gadget.checked);
    }
  }
}

// The first button with the command decides: when it is disabled the answer is false, even if a
// second button has the same command. The enabled state is the one of the last EnableGadgets, and
// trigger() takes the same path as a mouse click.
bool TControlBar::PressButton(unsigned commandId) {
  for (size_t i = 0; i < m_gadgets.size(); ++i) {
    if (m_gadgets[i].kind != TGadget::Kind::Button || m_gadgets[i].commandId != commandId) continue;
    if (i >= m_b->actions.size() || m_b->actions[i] == nullptr || !m_b->actions[i]->isEnabled()) return false;
    m_b->actions[i]->trigger();
    return true;
  }
  return false;
}

// --- Status bar ---

namespace {

// Indexed by TStatusBar::Indicator, as is kKeys in UpdateIndicators; a change of the enum's order
// must be made in both.
const char16_t* const kIndicatorTexts[TStatusBar::IndicatorCount] = {u"CAPS", u"NUM", u"SCRL", u"OVR"};
constexpr int kIndicatorWidth = 44;
constexpr unsigned kIndicatorTimer = 1;
constexpr int kGap = 2;

}  // namespace

TStatusBar::TStatusBar(TWindow* parent) : TWindow(parent) { Attr.H = 22; }

TStatusBar::~TStatusBar() = default;

void TStatusBar::SetupWindow() {
  TWindow::SetupWindow();
  auto* widget = static_cast<QWidget*>(GetHandle());
  if (widget == nullptr) return;
  // A click on the bar leaves the keyboard where it is.
  widget->setFocusPolicy(Qt::NoFocus);
  // The lock keys may change in any window, the program's or another's.
  SetTimer(kIndicatorTimer, 250);
  UpdateIndicators();
}

void TStatusBar::EvTimer(unsigned timerId) {
  // The timer goes on while the bar is hidden, so the indicators catch up at the first tick after
  // it is shown.
  if (timerId == kIndicatorTimer && IsWindowVisible()) UpdateIndicators();
}

void TStatusBar::UpdateIndicators() {
  static const unsigned kKeys[IndicatorCount] = {VK_CAPITAL, VK_NUMLOCK, VK_SCROLL, VK_INSERT};
  for (int i = 0; i < IndicatorCount; ++i) SetIndicator(static_cast<Indicator>(i), IsLockKeyOn(kKeys[i]));
}

void TStatusBar::SetText(const CStringWBase& text) {
  m_text = CStringW(text);
  Invalidate();
}

void TStatusBar::SetIndicator(Indicator indicator, bool on) {
  // Called four times a second for each indicator, so an unchanged state must not cause a repaint.
  if (m_indicators[indicator] == on) return;
  m_indicators[indicator] = on;
  Invalidate();
}

// Places the boxes from the right edge leftwards, one width and one gap apart. In a client 400
// wide, box 3 spans 354 to 398 and box 0 spans 216 to 260 (398 - 3 * 46), so the text field of
// GetTextRect runs from 2 to 214.
TRect TStatusBar::IndicatorRect(int index) const {
  const TRect client = GetClientRect();
  const int right = client.right - kGap - (IndicatorCount - 1 - index) * (kIndicatorWidth + kGap);
  return TRect(right - kIndicatorWidth, client.top + kGap, right, client.bottom - kGap);
}

TRect TStatusBar::GetTextRect() const {
  const TRect client = GetClientRect();
  return TRect(client.left + kGap, client.top + kGap, IndicatorRect(0).left - kGap, client.bottom - kGap);
}

void TStatusBar::Paint(TDC& dc, bool, TRect&) {
  const TRect client = GetClientRect();
  // The whole client is filled first, so nothing of a longer earlier text or of an indicator now
  // off remains.
  dc.FillSolidRect(client, GetSysColor(COLOR_BTNFACE));
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
  TRect textRect = GetTextRect();
  dc.DrawEdge(textRect, BDR_SUNKENOUTER, BF_RECT);
  TRect inner(textRect.left + 4, textRect.top, textRect.right - 2, textRect.bottom);
  // The numbers of the text (a selection's count and sum) whole or marked;
  // only its words are elided.
  DcTextMeasure measure(dc);
  const CStringW shown = WholeNumbersOrMarks(measure, m_text, inner.Width());
  // DT_NOPREFIX shows an "&" in the text as it stands instead of underlining the next letter.
  dc.DrawText(shown, -1, inner, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  for (int i = 0; i < IndicatorCount; ++i) {
    TRect box = IndicatorRect(i);
    dc.DrawEdge(box, BDR_SUNKENOUTER, BF_RECT);
    if (m_indicators[i]) dc.DrawText(CStringW(kIndicatorTexts[i]), -1, box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
}

}  // namespace OWL

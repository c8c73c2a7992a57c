/*
 * Runs a one-line edit that shows the current cell's text and, once it has the focus, edits the
 * cell through the active window's edit context. An event filter on the QLineEdit passes input to
 * the control's methods, with Qt's ordinary handling as a callback they may run or drop. What the
 * user types goes to the context and then to UpdateSmartList, which refills the pop-up list and
 * may add a selected suggestion behind the caret. CommitEdit hands the text to the cell, and grid
 * keys are forwarded only after it succeeds. The flags m_updating, m_reopening and
 * m_suggestionStart keep programmed changes, refused commits and suggested text apart from typing.
 */
#include "grid/ui/WindowTestoEditCtrl.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWheelEvent>

#include <algorithm>

#include "document/QulAction.h"
#include "foundation/WholeValueText.h"
#include "document/QulCartella.h"
#include "document/QulDataUnit.h"
#include "grid/ui/QulDataView.h"
#include "grid/ui/QulDataWindow.h"
#include "grid/ui/QulWinMgr.h"
#include "platform/owl/QtBridge_p.h"
#include "platform/owl/TBitmap.h"
#include "platform/owl/TFont.h"
#include "shell/AppGlobals.h"
#include "shell/CommandIds.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/ui/TListBoxBm.h"
#include "shell/ui/TPopUpListWindow.h"
#include "shell/ui/TWindowDecimalKeyMap.h"

namespace {

// Commands of the edit and the grid commands the keys go on to.
constexpr unsigned kCmPaste = 2149;
constexpr unsigned kCmCut = 2172;
constexpr unsigned kCmCopy = 2174;
constexpr unsigned kCmAddRow = 2178;
constexpr unsigned kCmRecheck = 2261;
constexpr unsigned kVkF2 = VK_F1 + 1;

// Null when there is no widget or it is not a line edit, so callers test the result.
QLineEdit* LineOf(const OWL::TWindow* window) { return qobject_cast<QLineEdit*>(OWL::WidgetOf(window)); }

// The line edit's own handling of an event, which the filter below stands in front of.
struct LineAccess : QLineEdit {
  using QLineEdit::initStyleOption;
  using QLineEdit::focusInEvent;
  using QLineEdit::focusOutEvent;
  using QLineEdit::inputMethodEvent;
  using QLineEdit::keyPressEvent;
  using QLineEdit::mouseDoubleClickEvent;
  using QLineEdit::mousePressEvent;
};

// Zero means that the key has no special role here, and Key() may then treat it as text. Function
// keys map by distance: F5 gives VK_F1 + 4.
unsigned VirtualKey(const QKeyEvent& key) {
  const int code = key.key();
  if (code >= Qt::Key_F1 && code <= Qt::Key_F24) return VK_F1 + static_cast<unsigned>(code - Qt::Key_F1);
  switch (code) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    default: return 0;
  }
}

// Widths of texts in the bar's font, for the fit rule of numbers.
class BarTextMeasure : public ITextMeasure {
 public:
  explicit BarTextMeasure(const QFontMetrics& metrics) : m_metrics(metrics) {}
  int GetTextWidth(const char16_t* text, uint32_t count) override {
    return m_metrics.horizontalAdvance(QString(reinterpret_cast<const QChar*>(text), static_cast<qsizetype>(count)));
  }
  using ITextMeasure::GetTextWidth;

 private:
  // Held by reference, so the measure must not outlive the metrics; PaintShownCellText keeps both
  // as locals.
  const QFontMetrics& m_metrics;
};

// The bar while it only shows the current cell (it has not the focus): a
// text wider than its room has its numbers drawn whole or marked, as the
// cell draws them, never with leading digits or the sign scrolled away;
// the text itself is unchanged, and the edit shows it as it is once the
// user edits in it. False: the edit draws itself.
bool PaintShownCellText(QLineEdit* line) {
  QStyleOptionFrame panel;
  (line->*(&LineAccess::initStyleOption))(&panel);
  // The room must match where the edit would put its text, or the fit test is off. Contents 100
  // wide, less the left margin of 1 set in SetupWindow and 2 pixels on each side, leave 95.
  QRect room = line->style()->subElementRect(QStyle::SE_LineEditContents, &panel, line);
  room = room.marginsRemoved(line->textMargins()).adjusted(2, 0, -2, 0);  // the edit's own margin of two pixels
  const QString text = line->text();
  const QFontMetrics metrics = line->fontMetrics();
  if (metrics.horizontalAdvance(text) <= room.width()) return false;
  BarTextMeasure measure(metrics);
  const CStringW shown = WholeNumbersOrMarks(measure, OWL::FromQString(text), room.width());
  QPainter painter(line);
  line->style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, line);
  painter.setPen(line->palette().color(QPalette::Text));
  painter.setClipRect(room);
  painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter, OWL::ToQString(shown));
  return true;
}

bool IsWordCharacter(char16_t c) { return QChar(c).isLetterOrNumber(); }
bool IsBlank(char16_t c) { return QChar(c).isSpace(); }
// 0 white space, 1 letters and digits, 2 punctuation.
int CharacterKind(char16_t c) { return IsBlank(c) ? 0 : (IsWordCharacter(c) ? 1 : 2); }

}  // namespace

// Hands the line edit's keys, clicks, wheel turns and input-method events
// to the control, which runs the edit's own handling where it says so.
class WindowTestoEditFilter : public QObject {
 public:
  explicit WindowTestoEditFilter(WindowTestoEditCtrl* owner) : m_owner(owner) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* line = qobject_cast<QLineEdit*>(watched);
    if (line == nullptr) return false;
    QLineEdit* access = line;
    // True stops Qt from running the edit's own handler, so a branch that returns true has either
    // passed that handler on, run it itself or replaced it.
    switch (event->type()) {
      case QEvent::KeyPress: Key(access, static_cast<QKeyEvent*>(event)); return true;
      case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return false;
        // A member pointer taken through LineAccess has the type of a QLineEdit member, so it can
        // be called on a plain QLineEdit. The callback holds the bare event pointer and is valid
        // only during this call.
        m_owner->LeftButtonDown([access, mouse] { (access->*(&LineAccess::mousePressEvent))(mouse); });
        return true;
      }
      case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return false;
        m_owner->LeftButtonDoubleClick([access, mouse] { (access->*(&LineAccess::mouseDoubleClickEvent))(mouse); });
        return true;
      }
      // With the focus the edit paints itself, as the user must see the real text while changing
      // it.
      case QEvent::Paint: return !line->hasFocus() && PaintShownCellText(line);
      case QEvent::Wheel: m_owner->MouseWheel(static_cast<QWheelEvent*>(event)->angleDelta().y()); return true;
      case QEvent::InputMethod: InputMethod(static_cast<QInputMethodEvent*>(event)); return true;
      case QEvent::FocusIn:
        (access->*(&LineAccess::focusInEvent))(static_cast<QFocusEvent*>(event));
        // Runs after Qt's own focus handling, so the caret that BeginEditInBar sets is the one
        // that stays.
        m_owner->EvSetFocus(nullptr);
        return true;
      case QEvent::FocusOut:
        (access->*(&LineAccess::focusOutEvent))(static_cast<QFocusEvent*>(event));
        m_owner->EvKillFocus(nullptr);
        return true;
      default: return false;
    }
  }

 private:
  void Key(QLineEdit* line, QKeyEvent* key) {
    const bool shift = (key->modifiers() & Qt::ShiftModifier) != 0;
    const bool ctrl = (key->modifiers() & Qt::ControlModifier) != 0;
    std::function<void()> ordinary = [line, key] { (line->*(&LineAccess::keyPressEvent))(key); };
    const unsigned vk = VirtualKey(*key);
    QString text = key->text();
    // The keypad's decimal key types the user's decimal separator.
    const bool keypadDecimal =
        (key->modifiers() & Qt::KeypadModifier) && (key->key() == Qt::Key_Period || key->key() == Qt::Key_Comma);
    if (keypadDecimal && TWindowDecimalKeyMap::MappedSeparator() != 0) {
      text = QString(QChar(static_cast<char16_t>(TWindowDecimalKeyMap::MappedSeparator())));
    }
    // An "a" counts as typed and goes to Char; Enter has a virtual key and Ctrl+C has Ctrl, so
    // both go to KeyDown.
    const bool typed = vk == 0 && !text.isEmpty() && text.at(0).unicode() >= 32 && !ctrl;
    if (!typed) {
      if ((vk == VK_LEFT || vk == VK_RIGHT) && ctrl) {
        // Word moves by the control's own word-break rule.
        ordinary = [line, vk, shift] { MoveWord(line, vk == VK_RIGHT, shift); };
      }
      m_owner->KeyDown(vk != 0 ? vk : static_cast<unsigned>(key->key()), shift, ctrl, ordinary);
      return;
    }
    // Each UTF-16 unit passes through Char by itself, so the special-character and smart-fill
    // checks see one at a time.
    for (QChar c : text) m_owner->Char(c.unicode(), [line, c] { line->insert(QString(c)); });
  }

  static void MoveWord(QLineEdit* line, bool right, bool extend) {
    const CStringW text = OWL::FromQString(line->text());
    const int from = line->cursorPosition();
    const int to = right ? WindowTestoEditCtrl::WordBreakRight(text, from) : WindowTestoEditCtrl::WordBreakLeft(text, from);
    // A negative step moves back: from 7 to 3 is a step of -4. With Shift the selection grows
    // along.
    line->cursorForward(extend, to - from);
  }

  void InputMethod(QInputMethodEvent* event) {
    const CStringW composition = OWL::FromQString(event->preeditString());
    const CStringW result = OWL::FromQString(event->commitString());
    if (!m_owner->IsCompositionOpen()) {
      // An event without text opens nothing; otherwise ImeStartComposition would delete the
      // selected text for no input.
      if (composition.IsEmpty() && result.IsEmpty()) return;
      m_owner->ImeStartComposition();
    }
    if (!result.IsEmpty()) {
      // The result goes in first: it leaves the composition position behind itself, which is where
      // the new composition text has to start.
      m_owner->ImeComposition(CStringW(), result, true);
      if (!composition.IsEmpty()) m_owner->ImeComposition(composition, CStringW(), false);
    } else {
      m_owner->ImeComposition(composition, CStringW(), false);
    }
    // Empty composition text ends the composition. This comes last, because ImeEndComposition
    // moves the position to the end of the text.
    if (composition.IsEmpty()) m_owner->ImeEndComposition();
  }

  WindowTestoEditCtrl* m_owner;
};

WindowTestoEditCtrl::WindowTestoEditCtrl(OWL::TWindow* parent, unsigned id, ObservableContext& context)
    : TLEdit(parent, id, CStringW(), 0, 0, 10, 10, 0, false), m_context(context) {
  // The bar has no border of its own and Tab does not stop at it.
  Attr.Style &= ~(WS_BORDER | WS_TABSTOP);
  m_popup = new TPopUpListWindow(this, CStringW(u"Auto list"));
  m_context.AddObserver(this);
}

// Pairs with AddObserver in the constructor. The context is held by reference, so it has to
// outlive the control.
WindowTestoEditCtrl::~WindowTestoEditCtrl() { m_context.RemoveObserver(this); }

void WindowTestoEditCtrl::SetupWindow() {
  TLEdit::SetupWindow();
  if (QLineEdit* line = LineOf(this)) {
    line->setFrame(false);
    line->setTextMargins(1, 0, 0, 0);
    line->setAttribute(Qt::WA_InputMethodEnabled, true);
    // The filter has no Qt parent: the control owns it and drops it in CleanupWindow, before the
    // base class cleans up.
    m_filterObject = std::make_unique<WindowTestoEditFilter>(this);
    line->installEventFilter(m_filterObject.get());
  }
  m_popup->SetMaximumRows(kVisibleRows);
}

void WindowTestoEditCtrl::CleanupWindow() {
  m_filterObject.reset();
  TLEdit::CleanupWindow();
}

void WindowTestoEditCtrl::SetBarFont(const OWL::TFont& font) {
  SetWindowFont(font);
  m_popup->SetListFont(&font, false);
}

bool WindowTestoEditCtrl::Find(OWL::TEventInfo& info) {
  // While the bar edits it is the data window's extra handler, so copy, cut and paste sent to that
  // window are looked up here first. What the table lacks goes to the base class.
  static const OWL::TResponseTable table{
      OWL::CommandEntry(kCmCopy, &WindowTestoEditCtrl::CmCopy),
      OWL::CommandEntry(kCmCut, &WindowTestoEditCtrl::CmCut),
      OWL::CommandEntry(kCmPaste, &WindowTestoEditCtrl::CmPaste),
      OWL::MessageEntry(TPopUpListWindow::kMsgItemClicked, &WindowTestoEditCtrl::OnListItemChosen),
      OWL::MessageEntry(TPopUpListWindow::kMsgSelectionMoved, &WindowTestoEditCtrl::PreviewListItem),
      OWL::MessageEntry(TPopUpListWindow::kMsgCloseRequest, &WindowTestoEditCtrl::HidePopup),
  };
  return SearchTable(table, info) || TLEdit::Find(info);
}

void WindowTestoEditCtrl::CmCopy() {
  if (QLineEdit* line = LineOf(this)) line->copy();
}

void WindowTestoEditCtrl::CmCut() {
  if (QLineEdit* line = LineOf(this)) line->cut();
}

void WindowTestoEditCtrl::CmPaste() {
  if (QLineEdit* line = LineOf(this)) line->paste();
}

// --- The edit context ---

IEditContext* WindowTestoEditCtrl::Context() const {
  // An adapter without a target stands for no cell and is reported as null, so callers need a
  // single test for both cases.
  IEditContext* context = m_context.GetEditContext();
  if (auto* adapter = dynamic_cast<EditContextAdapter*>(context); adapter != nullptr && adapter->GetTarget() == nullptr) {
    return nullptr;
  }
  return context;
}

bool WindowTestoEditCtrl::OwnsEdit() const {
  // The same cell can be under edit by another owner, in which case the bar only mirrors the text.
  IEditContext* context = Context();
  return context != nullptr && context->IsEditing() && context->GetEditOwner() == this;
}

CStringW WindowTestoEditCtrl::GetTypedText() const {
  // Leaves out a suggestion the user has not accepted. With "abcd" shown, "cd" selected and the
  // mark set, the answer is "ab". With the mark at -1 a selection is the user's own, and the whole
  // text is returned.
  CStringW text = GetText();
  if (m_suggestionStart < 0) return text;
  int start = 0;
  int end = 0;
  GetSelection(start, end);
  if (end <= start) return text;
  return text.Mid(0, static_cast<uint32_t>(start)) + text.Tail(static_cast<uint32_t>(end));
}

void WindowTestoEditCtrl::SetTextQuietly(const CStringW& text, int selectionStart, int selectionEnd) {
  // The old value is restored instead of false, so a call from within another quiet change does
  // not end that one early. OnTextChanged ignores changes while the flag is set.
  const bool was = m_updating;
  m_updating = true;
  if (GetText() != text) SetText(text);
  SetSelection(selectionStart, selectionEnd);
  m_updating = was;
}

void WindowTestoEditCtrl::OnContextChanged(ObservableContext&) {
  IEditContext* context = Context();
  if (context == nullptr) {
    // No active data window: nothing to show.
    if (!OwnsEdit() && !GetText().IsEmpty()) SetTextQuietly(CStringW(), 0, 0);
    return;
  }
  // In the bar's own edit the bar is the source of the text; writing it back would disturb the
  // caret and the suggestion.
  if (context->IsEditing() && context->GetEditOwner() == this) return;
  const bool was = m_updating;
  m_updating = true;
  EnableWindow(!context->IsReadOnly());
  // During another owner's edit the bar follows the text being edited; otherwise it shows the
  // cell's text, and a composition left open is dropped.
  if (context->IsEditing()) {
    const CStringW text = context->GetEditText();
    if (GetText() != text) SetText(text);
  } else {
    CloseComposition(true);
    const CStringW text = context->GetCellText();
    if (GetText() != text) SetText(text);
  }
  m_updating = was;
}

// --- Opening, committing and cancelling the bar's edit ---

void WindowTestoEditCtrl::EvSetFocus(OWL::TWindow* lostFocus) {
  TLEdit::EvSetFocus(lostFocus);
  // The edit is opened before the list is filled, because UpdateSmartList hides the pop-up unless
  // the context is editing.
  BeginEditInBar();
  UpdateSmartList(GetTypedText(), true);
}

void WindowTestoEditCtrl::BeginEditInBar() {
  m_rememberedText.Empty();
  m_rememberedCaret = 0;
  m_filter = true;
  IEditContext* context = Context();
  if (context == nullptr || context->IsReadOnly()) return;
  context->BeginEdit(this, false);
  // Set before the test below, so the window's commands reach the bar even if the edit did not
  // open; EvKillFocus takes the handler away again.
  if (QulDataWindow* window = GetWindowManager().GetActiveWindow()) window->SetExtraHandler(this);
  if (!context->IsEditing()) return;
  // The remembered text and caret are what Escape restores. They start as the opened text with the
  // caret at its end, and the context is told the same.
  m_rememberedText = GetTypedText();
  const int length = static_cast<int>(m_rememberedText.GetLength());
  m_rememberedCaret = length;
  SetTextQuietly(GetText(), length, length);
  context->SetEditTextAndCaret(m_rememberedText, length);
}

void WindowTestoEditCtrl::EvKillFocus(OWL::TWindow* getFocus) {
  if (QulDataWindow* window = GetWindowManager().GetActiveWindow()) window->SetExtraHandler(nullptr);
  HidePopupNow();
  if (!m_reopening && (m_compositionOpen || OwnsEdit())) {
    // Leaving the bar commits; a refused text stays with the cell's message.
    m_reopening = true;
    CommitEdit();
    m_reopening = false;
  }
  CloseComposition(true);
  TLEdit::EvKillFocus(getFocus);
}

bool WindowTestoEditCtrl::SelectedEntry(ContCampo& entry) const {
  // The list box index is used directly in m_list, so both must hold the same entries in the same
  // order; FillListBox sees to that.
  const int index = m_popup->GetListBox().GetSelIndex();
  return index >= 0 && m_list.Get(index, entry);
}

int WindowTestoEditCtrl::SelectedAction() const {
  ContCampo entry;
  // Zero means a plain completion or no selection. KeyDown runs the context's action for 1 and a
  // named action for higher numbers.
  return SelectedEntry(entry) ? entry.GetFieldInt(kEntryAction) : 0;
}

CStringW WindowTestoEditCtrl::CompletedText(const ContCampo& entry, int* caretOut) const {
  CStringW text = GetTypedText();
  int start = 0;
  int caret = 0;
  GetSelection(start, caret);
  // The context puts the completion in place of the fragment at the caret and moves the caret
  // along. Only the local copies change; the edit keeps its text until a caller sets it.
  if (IEditContext* context = Context()) context->CompleteText(text, caret, entry.GetField(kEntryCompletion));
  if (caretOut != nullptr) *caretOut = caret;
  return text;
}

void WindowTestoEditCtrl::ClearListBox() {
  if (m_popup->IsShown()) m_popup->GetListBox().ClearList();
}

void WindowTestoEditCtrl::HidePopupNow() { m_popup->Hide(); }

void WindowTestoEditCtrl::AcceptSuggestion() {
  int start = 0;
  int end = 0;
  GetSelection(start, end);
  // Dropping the selection makes the suggested characters count as typed, even while
  // m_suggestionStart is still set, and keeps the next character from replacing them.
  SetTextQuietly(GetText(), end, end);
}

void WindowTestoEditCtrl::AcceptSuggestionAndClearList() {
  AcceptSuggestion();
  ClearListBox();
}

bool WindowTestoEditCtrl::CommitEdit() {
  // Clearing the mark turns a shown suggestion into text: "ab" with "cd" selected behind it
  // commits "abcd".
  m_suggestionStart = -1;
  CStringW text;
  ContCampo entry;
  if (SelectedEntry(entry)) {
    text = CompletedText(entry, nullptr);
  } else {
    // An open composition already stands in the text.
    text = GetTypedText();
    CloseComposition(true);
  }
  // Comes after the text is gathered, since SelectedEntry needs the selection that clearing the
  // list removes.
  AcceptSuggestionAndClearList();
  IEditContext* context = Context();
  // Nothing was committed, so callers forward no key.
  if (context == nullptr) return false;
  if (context->EndEdit(text)) return true;
  // The cell refused the text (the table reported why): the edit opens
  // again in the bar with the text as typed.
  const int length = static_cast<int>(text.GetLength());
  SetTextQuietly(text, length, length);
  // During a loss of focus the flag is already set: the text is put back, but the focus stays
  // where the user moved it.
  if (!m_reopening) {
    m_reopening = true;
    SetFocus();
    m_reopening = false;
    // The focus did not arrive, so the edit is opened directly instead of through EvSetFocus.
    if (GetFocus() != this) BeginEditInBar();
  }
  return false;
}

void WindowTestoEditCtrl::CancelEditInBar() {
  CloseComposition(true);
  AcceptSuggestionAndClearList();
  IEditContext* context = Context();
  if (context == nullptr) return;
  context->CancelEdit();
  // Asked for after the cancel, so the bar shows the cell's own text again and not the abandoned
  // one.
  const CStringW text = context->GetCellText();
  SetTextQuietly(text, 0, 0);
}

void WindowTestoEditCtrl::RunContextAction() {
  CStringW text = GetTypedText();
  ContCampo entry;
  if (SelectedEntry(entry)) text = CompletedText(entry, nullptr);
  AcceptSuggestionAndClearList();
  IEditContext* context = Context();
  if (context == nullptr) return;
  // The edit is closed before the action starts, and the text reaches the action as its argument
  // instead of through the cell.
  context->CancelEdit();
  context->ExecuteAction(text);
}

void WindowTestoEditCtrl::RunNamedAction() {
  CStringW text = GetTypedText();
  ContCampo entry;
  const bool selected = SelectedEntry(entry);
  if (selected) text = CompletedText(entry, nullptr);
  // The number is read before the list is cleared; the action then gets both the number and the
  // completed text.
  const int action = selected ? entry.GetFieldInt(kEntryAction) : 0;
  AcceptSuggestionAndClearList();
  IEditContext* context = Context();
  if (context == nullptr) return;
  context->CancelEdit();
  context->ExecuteNamedAction(action, text);
}

void WindowTestoEditCtrl::ForwardKeyToGrid(unsigned key, bool shift, bool ctrl) {
  QulDataWindow* window = GetWindowManager().GetActiveWindow();
  if (window == nullptr || window->GetView() == nullptr) return;
  // Zero means that the grid has no command for the key. Enter acts like Tab, forward alone and
  // back with Shift, except that Ctrl+Enter sends kCmAddRow.
  unsigned command = 0;
  switch (key) {
    case VK_TAB: command = shift ? 2538 : 2537; break;
    case VK_RETURN: command = shift ? 2538 : (ctrl ? kCmAddRow : 2537); break;
    case VK_PRIOR: command = 2531; break;
    case VK_NEXT: command = 2532; break;
    case VK_HOME: command = 2533; break;
    case VK_END: command = 2534; break;
    case VK_LEFT: command = 2525; break;
    case VK_UP: command = 2527; break;
    case VK_RIGHT: command = 2523; break;
    case VK_DOWN: command = 2529; break;
    case kVkF2: command = shift ? 2547 : 0; break;
    case VK_F1 + 3: command = 2551; break;
    case VK_F1 + 8: command = shift ? kCmRecheck : CommandIds::kRecalculate; break;
    default: break;
  }
  if (command == 0) return;
  QulDataView* view = window->GetView();
  // The view is asked first; the file's action object gets the command only when the view declines
  // it.
  if (view->HandleCommand(command)) return;
  QulDataUnit* unit = view->GetDataUnit();
  QulCartella* file = unit != nullptr ? unit->GetFile() : nullptr;
  if (file != nullptr && file->GetAction() != nullptr) file->GetAction()->HandleCommand(command);
}

// --- Keys ---

void WindowTestoEditCtrl::DeleteSuggestion() {
  if (m_suggestionStart < 0) return;
  // The mark goes even when nothing is selected. Otherwise the selected part is cut out: "abcd"
  // with "cd" selected becomes "ab" with the caret at 2.
  m_suggestionStart = -1;
  int start = 0;
  int end = 0;
  GetSelection(start, end);
  if (end <= start) return;
  const CStringW text = GetText();
  SetTextQuietly(text.Mid(0, static_cast<uint32_t>(start)) + text.Tail(static_cast<uint32_t>(end)), start, start);
}

void WindowTestoEditCtrl::OrdinaryProcessing(const std::function<void()>& ordinary) {
  int start = 0;
  int before = 0;
  GetSelection(start, before);
  // The state before and after the edit's own handling is compared, so a key that changed neither
  // the caret nor the typed text leaves the list alone.
  const CStringW typedBefore = GetTypedText();
  if (ordinary) ordinary();
  int after = 0;
  GetSelection(start, after);
  const CStringW typed = GetTypedText();
  IEditContext* context = Context();
  if (after != before && context != nullptr) context->SetCaretPos(after);
  if (after != before || typed != typedBefore) {
    // Typing moves the text Escape goes back to, while a list preview does not.
    m_rememberedText = typed;
    m_rememberedCaret = after;
    UpdateSmartList(typed, true);
  }
}

void WindowTestoEditCtrl::KeyDown(unsigned key, bool shift, bool ctrl, const std::function<void()>& ordinary) {
  // Branches that move or delete set this to true, and AutoComplete then adds nothing; otherwise a
  // suggestion just deleted would come straight back.
  m_navigation = false;
  TPopUpListBoxBm& list = m_popup->GetListBox();
  switch (key) {
    case VK_DELETE:
      m_navigation = true;
      DeleteSuggestion();
      list.SetSelIndex(-1);
      OrdinaryProcessing(ordinary);
      return;
    case VK_BACK:
      m_navigation = true;
      // The suggestion goes first and the key then acts on typed text: Backspace on "abcd" with
      // "cd" suggested leaves "a".
      DeleteSuggestion();
      OrdinaryProcessing(ordinary);
      return;
    case VK_TAB:
    case VK_RETURN: {
      // From here the suggestion counts as part of the text, so Tab and Enter take it.
      m_suggestionStart = -1;
      const int action = SelectedAction();
      if (action == 1) RunContextAction();
      else if (action > 1) RunNamedAction();
      else if (CommitEdit()) ForwardKeyToGrid(key, shift, ctrl);
      return;
    }
    case VK_ESCAPE:
      // Takes back a list preview first. If moving in the list turned "ab" into "abcd", one Escape
      // returns to "ab" and the next cancels the edit.
      if (GetTypedText() != m_rememberedText) {
        list.SetSelIndex(-1);
        SetTextQuietly(m_rememberedText, m_rememberedCaret, m_rememberedCaret);
      } else {
        CancelEditInBar();
      }
      return;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN: {
      m_navigation = true;
      if (list.GetCount() <= 0 || ctrl) {
        // With no list to move in, or with Ctrl, the key belongs to the grid. It is passed on
        // without modifiers.
        if (CommitEdit()) ForwardKeyToGrid(key, false, false);
        return;
      }
      DeleteSuggestion();
      const CStringW typed = GetTypedText();
      // The first arrow press picks the first entry that begins with the typed text; with an entry
      // selected, or without a match, the list box handles the key itself.
      if (list.GetSelIndex() < 0) {
        for (int i = 0; i < m_list.GetCount(); ++i) {
          if (m_list.GetAt(i)->GetField(kEntryCompletion).StartsWith(typed)) {
            list.SetSelIndex(i);
            PreviewListItem(0, 0);
            return;
          }
        }
      }
      list.KeyDown(key);
      return;
    }
    case VK_HOME:
    case VK_END:
      // Moving the caret accepts the suggestion as text. Left and Right below do the same and also
      // switch the filter back on.
      m_suggestionStart = -1;
      m_navigation = true;
      OrdinaryProcessing(ordinary);
      return;
    case VK_LEFT:
    case VK_RIGHT:
      m_filter = true;
      m_suggestionStart = -1;
      m_navigation = true;
      OrdinaryProcessing(ordinary);
      return;
    case kVkF2:
      if (shift) {
        if (CommitEdit()) ForwardKeyToGrid(key, shift, ctrl);
      } else {
        // F2 alone switches the filter flag passed to FillSmartList and refills the list at once.
        m_filter = !m_filter;
        UpdateSmartList(GetTypedText(), m_filter);
      }
      return;
    case VK_F1 + 5:  // F6
      m_suggestionStart = -1;
      RunContextAction();
      return;
    default:
      // F1, F3 to F5 and F7 to F24 commit first. Of these ForwardKeyToGrid has commands for F4 and
      // F9, so the others just commit.
      if (key == VK_F1 || (key >= VK_F1 + 2 && key <= VK_F1 + 4) || (key >= VK_F1 + 6 && key <= VK_F24)) {
        if (CommitEdit()) ForwardKeyToGrid(key, shift, ctrl);
        return;
      }
      OrdinaryProcessing(ordinary);
      return;
  }
}

void WindowTestoEditCtrl::Char(char16_t character, const std::function<void()>& insert) {
  m_navigation = false;
  IEditContext* context = Context();
  if (context != nullptr && m_suggestionStart >= 0 && context->IsSpecialChar(character)) {
    // The character takes the suggestion as it stands.
    AcceptSuggestion();
  }
  // A suggestion not accepted above is still selected, so the inserted character replaces it: "x"
  // typed with "cd" suggested after "ab" gives "abx".
  m_suggestionStart = -1;
  // These keys are the business of KeyDown and must not enter the text.
  if (character == u'\t' || character == u'\n' || character == u'\r' || character == 0x1B) return;
  const CStringW before = GetTypedText();
  int start = 0;
  int end = 0;
  GetSelection(start, end);
  CStringW replacement;
  // The context may turn the character into a longer text, which then goes in instead of it.
  if (context != nullptr && context->SelectSmartFillItem(before, start, character, replacement)) {
    Insert(replacement);
  } else if (insert) {
    insert();
  }
  const CStringW after = GetTypedText();
  if (after != before) {
    m_rememberedText = after;
    GetSelection(start, end);
    m_rememberedCaret = end;
  }
}

void WindowTestoEditCtrl::OnTextChanged() {
  // Changes made by SetTextQuietly, and text set while the bar only shows a cell, are no input and
  // must not reach the context.
  if (m_updating || GetFocus() != this) return;
  IEditContext* context = Context();
  if (context == nullptr || !context->IsEditing()) return;
  int start = 0;
  int end = 0;
  GetSelection(start, end);
  const CStringW typed = GetTypedText();
  // The context gets the typed part without the suggestion, so an unaccepted completion does not
  // become the cell's edit text.
  context->SetEditTextAndCaret(typed, end);
  UpdateSmartList(typed, true);
}

// --- The completion list and its pop-up ---

void WindowTestoEditCtrl::UpdateSmartList(const CStringW& typed, bool filter) {
  IEditContext* context = Context();
  if (context == nullptr || !context->HasSmartFill()) {
    m_list.Clear();
    m_popup->GetListBox().ClearList();
    m_popup->Hide();
    return;
  }
  m_list.Clear();
  int start = 0;
  int end = 0;
  GetSelection(start, end);
  // Filled from the typed text and the start of the selection, which is the caret when nothing is
  // selected.
  context->FillSmartList(typed, start, filter, m_list);
  m_popup->ShowInformation(context->GetActionInfo().hint, 3);
  // The pop-up shows only during an edit; a focused bar over a cell that did not open for editing
  // gets no list.
  if (m_list.GetCount() == 0 || !context->IsEditing()) {
    m_popup->GetListBox().ClearList();
    m_popup->Hide();
    return;
  }
  FillListBox();
  TPopUpListBoxBm& list = m_popup->GetListBox();
  if (list.GetSelIndex() < 0 && !typed.IsEmpty()) {
    for (int i = 0; i < m_list.GetCount(); ++i) {
      if (m_list.GetAt(i)->GetField(kEntryCompletion).StartsWith(typed)) {
        // Scrolls to the match without selecting it. A selected entry would be taken by CommitEdit
        // in place of the typed text.
        list.SetTopIndex(i);
        break;
      }
    }
  }
  // The first entry is offered wherever the list is scrolled to; AutoComplete turns it down when
  // it does not continue the fragment.
  if (list.GetCount() > 0) AutoComplete(m_list.GetAt(0)->GetField(kEntryCompletion));
}

void WindowTestoEditCtrl::FillListBox() {
  TPopUpListBoxBm& list = m_popup->GetListBox();
  list.ClearList();
  list.SetSelIndex(-1);
  // Rows are added in the order of m_list, since SelectedEntry uses the row number as its index.
  for (const ContCampo& entry : m_list) {
    OWL::TBitmap* picture = nullptr;
    if (const int id = entry.GetFieldInt(kEntryPicture); id > 0) {
      picture = new OWL::TBitmap(nullptr, static_cast<unsigned>(id));
      if (!picture->IsValid()) {
        // An entry whose picture cannot be loaded is shown without one; a valid bitmap is handed
        // to the list box.
        delete picture;
        picture = nullptr;
      }
    }
    list.AddString(entry.GetField(kEntryDisplay), picture, true);
  }
  PlacePopup();
}

void WindowTestoEditCtrl::PlacePopup() {
  const OWL::TRect place = GetWindowRect();
  m_popup->SetMaximumRows(kVisibleRows);
  // Directly below the bar and as wide as it.
  m_popup->Place(place.left, place.bottom, place.Width(), 0);
  // The list chooses for the cell of the active window: that book is in use
  // while it shows.
  QulDataWindow* window = GetWindowManager().GetActiveWindow();
  m_popup->SetOwnerBook(window != nullptr ? window->GetFile() : nullptr);
  m_popup->Show();
}

void WindowTestoEditCtrl::AutoComplete(const CStringW& completion) {
  const ImpostazioniProgramma* settings = GetProgramSettings();
  if (m_navigation || settings == nullptr || !settings->AutoCompleteEdit) return;
  IEditContext* context = Context();
  if (context == nullptr) return;
  const CStringW typed = GetTypedText();
  int start = 0;
  int caret = 0;
  GetSelection(start, caret);
  // Where the fragment being typed starts and how long it is: the context
  // puts a "*" in its place.
  CStringW marked = typed;
  int markedCaret = caret;
  context->CompleteText(marked, markedCaret, CStringW(u"*"));
  // For "x+su" with the caret at 4 the marked text is "x+*" with the caret at 3. The fragment then
  // starts at 2 and its length is 4 - 3 + 1 = 2, which gives "su".
  const int position = markedCaret - 1;
  const int length = static_cast<int>(typed.GetLength()) - static_cast<int>(marked.GetLength()) + 1;
  // Stops when the context replaced nothing that lies inside the typed text, since the cuts below
  // need a valid range.
  if (position < 0 || length <= 0 || position + length > static_cast<int>(typed.GetLength())) return;
  const CStringW fragment = typed.Mid(static_cast<uint32_t>(position), static_cast<uint32_t>(length));
  if (fragment.IsEmpty() || completion.GetLength() < fragment.GetLength()) return;
  if (completion.Mid(0, fragment.GetLength()).Compare(fragment, false) != 0) return;
  if (completion.Compare(typed, false) == 0) return;
  m_suggestionStart = position;
  // The fragment keeps the letters as typed and only the rest of the completion is added: "su"
  // with "sum" gives "x+sum" with the selection from 4 to 5. Typing on replaces that selection.
  const CStringW shown = marked.Mid(0, static_cast<uint32_t>(position)) + fragment +
                         completion.Tail(static_cast<uint32_t>(length)) + marked.Tail(static_cast<uint32_t>(position + 1));
  SetTextQuietly(shown, position + length, position + static_cast<int>(completion.GetLength()));
}

OWL::TResult WindowTestoEditCtrl::PreviewListItem(OWL::TParam1, OWL::TParam2) {
  ContCampo entry;
  if (!SelectedEntry(entry)) return 0;
  int caret = 0;
  const CStringW text = CompletedText(entry, &caret);
  // The change is quiet and neither the context nor m_rememberedText hears of it, so Escape can
  // undo the preview; a commit passes the text itself.
  SetTextQuietly(text, caret, caret);
  return 0;
}

OWL::TResult WindowTestoEditCtrl::OnListItemChosen(OWL::TParam1, OWL::TParam2) {
  IEditContext* context = Context();
  if (context == nullptr) return 0;
  CStringW text = GetTypedText();
  ContCampo entry;
  int action = 0;
  if (SelectedEntry(entry)) {
    // The text and the action number are taken while the entry is still selected, before the
    // pop-up hides.
    text = CompletedText(entry, nullptr);
    action = entry.GetFieldInt(kEntryAction);
  }
  const int length = static_cast<int>(text.GetLength());
  SetTextQuietly(text, length, length);
  m_popup->Hide();
  if (action != 0) {
    context->CancelEdit();
    context->ExecuteAction(text);
  } else if (!context->EndEdit(text)) {
    // After a refusal the chosen text is put back and the focus fetched, because ending an edit
    // through the manager's adapter moves the focus to the data window.
    SetTextQuietly(text, length, length);
    SetFocus();
  }
  return 0;
}

OWL::TResult WindowTestoEditCtrl::HidePopup(OWL::TParam1, OWL::TParam2) {
  HidePopupNow();
  return 0;
}

// --- Mouse ---

void WindowTestoEditCtrl::LeftButtonDown(const std::function<void()>& ordinary) {
  // A click accepts a shown suggestion as text, and setting m_navigation below keeps a new one
  // from appearing under the pointer.
  m_suggestionStart = -1;
  m_filter = true;
  m_navigation = true;
  CloseComposition(true);
  m_rememberedText.Empty();
  m_rememberedCaret = 0;
  IEditContext* context = Context();
  if (context == nullptr) return;
  if (m_tripleClick) {
    m_tripleClick = false;
    KillTimer(kTripleClickTimer);
    // A press soon after a double click selects the whole text. The edit's own handler is skipped
    // here, as it would set the caret and drop that selection.
    SetSelection(0, -1);
  } else if (ordinary) {
    ordinary();
  }
  if (context->IsEditing()) {
    const CStringW typed = GetTypedText();
    context->SetEditTextAndCaret(typed, static_cast<int>(GetText().GetLength()));
    UpdateSmartList(typed, true);
  }
}

void WindowTestoEditCtrl::LeftButtonDoubleClick(const std::function<void()>& ordinary) {
  if (ordinary) ordinary();
  m_tripleClick = true;
  // The third press counts only within one double-click interval. The lower bound of 1 keeps the
  // timer interval above zero.
  SetTimer(kTripleClickTimer, static_cast<unsigned>(std::max(1, QApplication::doubleClickInterval())));
}

void WindowTestoEditCtrl::EvTimer(unsigned timerId) {
  if (timerId == kTripleClickTimer) {
    m_tripleClick = false;
    // The timer serves once; left running it would end the wait of a later double click too early.
    KillTimer(kTripleClickTimer);
    return;
  }
  TLEdit::EvTimer(timerId);
}

void WindowTestoEditCtrl::MouseWheel(int delta) {
  int lines = QApplication::wheelScrollLines();
  if (lines <= 0) lines = 3;
  TPopUpListBoxBm& list = m_popup->GetListBox();
  // A turn of 120 with 3 lines scrolls 3 rows, so top row 5 becomes 2; a turn of 30 gives 90 / 120
  // = 0 and does nothing. For an empty list the upper bound is held at 0, as clamp needs its
  // bounds in order.
  const int rows = delta * lines / 120;
  list.SetTopIndex(std::clamp(list.GetTopIndex() - rows, 0, std::max(0, list.GetCount() - 1)));
}

// --- Input-method composition ---

void WindowTestoEditCtrl::CloseComposition(bool cancel) {
  if (!m_compositionOpen) return;
  // Cleared before the input method is reset, so an empty event caused by the reset finds no open
  // composition and changes nothing.
  m_compositionOpen = false;
  m_compositionPosition = static_cast<int>(GetText().GetLength());
  m_compositionLength = 0;
  if (cancel && QGuiApplication::inputMethod() != nullptr) QGuiApplication::inputMethod()->reset();
}

void WindowTestoEditCtrl::ImeStartComposition() {
  int start = 0;
  int end = 0;
  GetSelection(start, end);
  const CStringW text = GetText();
  // A composition replaces the selection just as typing does, and a shown suggestion goes with it.
  SetTextQuietly(text.Mid(0, static_cast<uint32_t>(start)) + text.Tail(static_cast<uint32_t>(end)), start, start);
  m_suggestionStart = -1;
  m_compositionOpen = true;
  m_compositionPosition = start;
  m_compositionLength = 0;
}

void WindowTestoEditCtrl::ImeComposition(const CStringW& composition, const CStringW& result, bool hasResult) {
  // Text that arrives without a start is added at the end.
  if (!m_compositionOpen) {
    m_compositionOpen = true;
    m_compositionPosition = static_cast<int>(GetText().GetLength());
    m_compositionLength = 0;
  }
  const CStringW text = GetText();
  const int length = static_cast<int>(text.GetLength());
  // The text may have changed since the last event, so the remembered range is held inside its
  // present length.
  const int position = std::clamp(m_compositionPosition, 0, length);
  const int end = std::clamp(position + m_compositionLength, position, length);
  // The previous composition text is cut out before the new one goes in. With "ab" and position 2,
  // "k" gives "abk", then "ka" gives "abka", and the result "X" gives "abX" with position 3.
  CStringW typed = text.Mid(0, static_cast<uint32_t>(position)) + text.Tail(static_cast<uint32_t>(end));
  const CStringW& inserted = hasResult ? result : composition;
  typed = typed.Mid(0, static_cast<uint32_t>(position)) + inserted + typed.Tail(static_cast<uint32_t>(position));
  if (hasResult) {
    m_compositionPosition = position + static_cast<int>(result.GetLength());
    m_compositionLength = 0;
  } else {
    m_compositionPosition = position;
    m_compositionLength = static_cast<int>(composition.GetLength());
  }
  m_rememberedText = typed;
  m_rememberedCaret = m_compositionPosition;
  SetTextQuietly(typed, m_compositionPosition, m_compositionPosition);
  IEditContext* context = Context();
  // Told explicitly, because the quiet change above does not pass through OnTextChanged.
  if (context != nullptr && context->IsEditing()) context->SetEditTextAndCaret(typed, m_compositionPosition);
  UpdateSmartList(typed, true);
}

void WindowTestoEditCtrl::ImeEndComposition() {
  // The inserted text stays; only the state is reset, so the next composition starts afresh.
  m_compositionOpen = false;
  m_compositionPosition = static_cast<int>(GetText().GetLength());
  m_compositionLength = 0;
}

// --- Word breaks ---

int WindowTestoEditCtrl::WordBreakLeft(const CStringW& text, int position) {
  // Skips white space to the left, then one run of characters of the same kind. In "ab, cd" the
  // stops from 6 are 4, 2 and 0.
  int i = std::min(position, static_cast<int>(text.GetLength())) - 1;
  while (i >= 0 && IsBlank(text.GetAt(static_cast<uint32_t>(i)))) --i;
  if (i < 0) return 0;
  const int kind = CharacterKind(text.GetAt(static_cast<uint32_t>(i)));
  while (i >= 0 && CharacterKind(text.GetAt(static_cast<uint32_t>(i))) == kind) --i;
  return i + 1;
}

int WindowTestoEditCtrl::WordBreakRight(const CStringW& text, int position) {
  const int length = static_cast<int>(text.GetLength());
  // Passes one run of characters of the same kind and the white space behind it, so the stop is at
  // the start of the next run.
  auto scan = [&text, length](int i) {
    if (i < length && !IsBlank(text.GetAt(static_cast<uint32_t>(i)))) {
      const int kind = CharacterKind(text.GetAt(static_cast<uint32_t>(i)));
      while (i < length && CharacterKind(text.GetAt(static_cast<uint32_t>(i))) == kind) ++i;
    }
    while (i < length && IsBlank(text.GetAt(static_cast<uint32_t>(i)))) ++i;
    return i;
  };
  if (position >= length) return length;
  // The scan starts one character early and counts only if it gets past the position. In "ab, cd"
  // from 2 it starts at "b" and ends at 2, so a second scan from 2 passes the comma and the blank
  // and gives 4.
  const int from = std::max(0, position - 1);
  const int answer = scan(from);
  // From white space before the position the scan would stay: go on from it.
  return answer > position ? answer : scan(position);
}

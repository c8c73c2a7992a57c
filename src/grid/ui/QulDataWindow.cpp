#include "grid/ui/QulDataWindow.h"

#include <cmath>

#include "document/ListaCartelle.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "shell/AppGlobals.h"
#include "shell/CommandIds.h"
#include "foundation/LocaleInfo.h"
#include "document/QulDataUnit.h"
#include "grid/ui/ListaDataView.h"
#include "grid/ui/QulDataView.h"
#include "grid/ui/QulWinMgr.h"
#include "shell/ui/StyleFontCache.h"
#include "platform/owl/NestedLoop.h"
#include "platform/owl/SystemMetrics.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TMdi.h"
#include "platform/owl/TScrollBar.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/UserDialogs.h"
#include "shell/ui/InfoWindow.h"
#include "shell/ui/ShBaseClient.h"
#include "shell/ui/ShBaseFrame.h"

QulDataWindow::QulDataWindow(OWL::TWindow* parent, QulCartella* file) : TWindow(parent), m_file(file) {
  Attr.AccelTable = kAccelerators;
  const int bar = OWL::GetSystemMetrics(SM_CXVSCROLL);
  m_vertical = new OWL::TScrollBar(this, kVerticalScrollBar, 0, 0, bar, 100, false);
  m_horizontal = new OWL::TScrollBar(this, kHorizontalScrollBar, 0, 0, 100, OWL::GetSystemMetrics(SM_CYHSCROLL), true);
}

QulDataWindow::~QulDataWindow() { Leave(); }

void QulDataWindow::CleanupWindow() {
  Leave();
  TWindow::CleanupWindow();
}

void QulDataWindow::Leave() {
  if (m_left) return;
  m_left = true;
  GetAppCaret()->DestroyIfOwner(this);
  QulWinMgr& manager = GetWindowManager();
  if (m_view != nullptr) m_view->RemoveObserver(this);
  m_view = nullptr;
  if (ShBaseFrame* frame = GetShBaseFrame()) {
    if (InfoWindow* pane = frame->GetInfoWindow()) pane->Clear();
  }
  manager.RemoveWindow(this);
  GetViewRegistry().DeleteViewsOfWindow(this);
  QulCartella* file = m_file;
  m_file = nullptr;
  if (file == nullptr) return;
  // The file closes with its last window; the others are numbered again.
  if (manager.CountWindowsOfFile(file) == 0) {
    if (ListaCartelle* documents = GetListaCartelle()) documents->CloseDocument(file, true);
  } else {
    manager.RenumberWindowsOfFile(file);
  }
}

void QulDataWindow::SetupWindow() {
  TWindow::SetupWindow();
  // Composing with an input method edits the current cell, as typing does.
  SetInputMethodEnabled(true);
  m_vertical->ShowWindow(SW_HIDE);
  m_horizontal->ShowWindow(SW_HIDE);
}

bool QulDataWindow::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::CommandEntry(CommandIds::kClose, &QulDataWindow::CmClose),
      OWL::EnablerEntry(CommandIds::kNextWindow, &QulDataWindow::CeNextWindow),
      OWL::EnablerEntry(CommandIds::kPreviousWindow, &QulDataWindow::CePreviousWindow),
      OWL::MessageEntry(WM_IME_STARTCOMPOSITION, &QulDataWindow::EvImeStartComposition),
      OWL::MessageEntry(WM_IME_COMPOSITION, &QulDataWindow::EvImeComposition),
      OWL::MessageEntry(kMsgActivatingPressDone, &QulDataWindow::EvActivatingPressDone),
  };
  if (SearchTable(table, info)) return true;
  // Window messages the view answers (WM_HELP).
  if (info.kind == OWL::TEventKind::Message && m_view != nullptr && m_view->Find(info)) return true;
  return TWindow::Find(info);
}

// --- Showing units ---

QulDataView* QulDataWindow::ShowDataUnit(const ParamShowDataUnit& params) {
  if (m_file == nullptr) return nullptr;
  QulDataUnit* unit = m_file->FindUnit(params.table);
  if (unit == nullptr) return nullptr;
  ParamShowDataUnit copy = params;
  unit->SetShown(true);
  ListaDataView& registry = GetViewRegistry();
  QulDataView* view = registry.FindView(unit, this);
  if (view == nullptr && unit->IsTable()) {
    if (!params.HasPosition()) {
      copy = unit->LoadViewState();
      copy.activate = params.activate;
    }
    if (DataViewMaker maker = GetDataViewMaker()) {
      view = maker(*unit, *this);
      if (view != nullptr) registry.Add(view);
    }
  }
  if (ShBaseFrame* frame = GetShBaseFrame()) {
    if (InfoWindow* pane = frame->GetInfoWindow()) pane->Clear();
  }
  if (view != nullptr) {
    if (m_view != nullptr) m_view->RemoveObserver(this);
    // The new view registers its own tool areas when it paints.
    ClearToolTips();
    m_view = view;
    view->Show(copy);
    SetAcceleratorTable(kAccelerators);
    Invalidate();
    view->AddObserver(this);
  }
  if (copy.activate) {
    CommitOpenEdit();
    GetWindowManager().SetActiveWindow(this);
    if (auto* frame = dynamic_cast<OWL::TMDIChild*>(GetParentO())) {
      if (frame->IsIconic()) frame->Restore();
      if (OWL::TMDIClient* client = frame->GetMDIClient()) client->ActivateChild(frame);
    }
    SetFocus();
  }
  return view;
}

QulDataView* QulDataWindow::ShowDataUnitAt(int tableId, int viewId, int row, int column) {
  ParamShowDataUnit params;
  params.ParamShowDataUnitAt(tableId, viewId, row, column);
  return ShowDataUnit(params);
}

QulDataUnit* QulDataWindow::GetDataUnit() const { return m_view != nullptr ? m_view->GetDataUnit() : nullptr; }

void QulDataWindow::Update(int code, int, int) {
  if (code != kUpdateCaption && m_view != nullptr) m_view->Refresh();
  UpdateCaption();
}

CStringW QulDataWindow::GetCaptionText() const {
  if (m_file == nullptr) return CStringW();
  CStringW text = m_file->GetWindowTitle();
  if (m_number > 0) {
    text.AppendChar(u':');
    text.Append(CStringW::FromStdUtf8(std::to_string(m_number)));
  }
  return text;
}

void QulDataWindow::UpdateCaption() {
  const CStringW text = GetCaptionText();
  if (text.IsEmpty()) return;
  if (OWL::TWindow* frame = GetParentO()) frame->SetCaption(text);
}

int QulDataWindow::MessageBox(const CStringW& text, const CStringW& caption, unsigned type) {
  if (!IsWindow()) return 0;
  return GetUserDialogs()->MessageBox(text, caption, type);
}

bool QulDataWindow::ExecuteCommand(int kind, const CStringW& text) {
  return m_view == nullptr || m_view->ExecuteCommand(kind, text);
}

bool QulDataWindow::GetCurrentCellText(CStringW& text) {
  if (m_view == nullptr) {
    text = CStringW();
    return false;
  }
  return m_view->GetCurrentCellText(text);
}

// --- Edit context and activation ---

IEditContext* QulDataWindow::GetEditContext() { return m_view != nullptr ? m_view->GetEditContext() : nullptr; }

void QulDataWindow::OnContextChanged(ObservableContext&) { NotifyObservers(); }

CStringW QulDataWindow::GetToolTipText(unsigned id) { return m_view != nullptr ? m_view->GetToolTipText(id) : CStringW(); }

void QulDataWindow::OnChildActivate(OWL::TWindow* activated, OWL::TWindow*) {
  if (activated != nullptr && activated == GetParentO()) {
    // A press of the mouse gives the focus, and so the activation, before
    // the window hears of the press: that press must only activate.
    if (!m_active && IsMousePressUnderway()) {
      m_activatingPress = true;
      PostMessage(kMsgActivatingPressDone);
    }
    m_active = true;
    // The window is the active one before its view shows its marks: the
    // status bar then shows this window's row and count at once.
    GetWindowManager().SetActiveWindow(this);
    if (m_view != nullptr) m_view->Activate(true);
    // The view builds the frame's menu only for the active window.
    if (m_view != nullptr) m_view->SetupMenu();
    SetAcceleratorTable(kAccelerators);
  } else {
    m_active = false;
    if (m_view != nullptr) m_view->Activate(false);
    // The messages window or the start page took over, or nothing is active.
    if (GetWindowManager().GetActiveWindow() == this) GetWindowManager().SetActiveWindow(nullptr);
  }
}

bool QulDataWindow::CommitOpenEdit() {
  IEditContext* context = GetEditContext();
  if (context == nullptr || !context->IsEditing()) return true;
  IContextObserver* owner = context->GetEditOwner();
  const CStringW text = context->GetEditText();
  if (context->EndEdit(text)) return true;
  // The cell refused the text: the edit opens again with it, for its owner
  // (the editors hear of the text first, then of the owner).
  context->BeginEdit(nullptr, false);
  context->SetEditTextAndCaret(text, static_cast<int>(text.GetLength()));
  if (owner != nullptr) context->BeginEdit(owner, false);
  return false;
}

OWL::TEventHandler* QulDataWindow::KindOf() const {
  QulDataUnit* unit = GetDataUnit();
  QulCartella* owner = unit != nullptr && unit->GetFile() != nullptr ? unit->GetFile() : m_file;
  return owner != nullptr ? owner->GetAction() : nullptr;
}

// --- Commands ---

OWL::TResult QulDataWindow::EvCommand(unsigned id, OWL::TWindow* control, unsigned notifyCode) {
  if (control != nullptr || m_view == nullptr) return TWindow::EvCommand(id, control, notifyCode);
  // 1. The extra handler (the text input bar's own commands).
  if (m_extra != nullptr && m_extra->HandleCommand(id)) return 0;
  // 2. An open edit is committed first; a refused text drops the command.
  IEditContext* context = GetEditContext();
  if (context != nullptr && context->IsEditing()) {
    if (!CommitOpenEdit()) return 0;
    SetFocus();
  }
  // 3 to 5. The view, the file kind, the open file.
  if (m_view != nullptr && m_view->HandleCommand(id)) return 0;
  if (OWL::TEventHandler* kind = KindOf(); kind != nullptr && kind->HandleCommand(id)) return 0;
  if (m_file != nullptr && m_file->HandleCommand(id)) return 0;
  // 6. The main window's client.
  if (ShBaseClient* client = GetShBaseClient(); client != nullptr && client->HandleCommand(id)) return 0;
  // 7. The window's own route: its table, its frame, the application.
  return TWindow::EvCommand(id, nullptr, notifyCode);
}

void QulDataWindow::EvCommandEnable(OWL::TCommandEnabler& enabler) {
  if (m_view == nullptr) {
    TWindow::EvCommandEnable(enabler);
    return;
  }
  OWL::TEventHandler* kind = KindOf();
  if (m_view->HandleCommandEnable(enabler)) return;
  if (kind != nullptr && kind->HandleCommandEnable(enabler)) return;
  if (m_file != nullptr && m_file->HandleCommandEnable(enabler)) return;
  TWindow::EvCommandEnable(enabler);
  if (enabler.GetHandled()) return;
  const unsigned id = enabler.GetId();
  if (m_view->HasCommandHandler(id) || (kind != nullptr && kind->HasCommandHandler(id)) ||
      (m_file != nullptr && m_file->HasCommandHandler(id))) {
    enabler.Enable(true);
  }
}

void QulDataWindow::CmClose() {
  if (m_file == nullptr) return;
  // Inside a running dialog, box or menu the close waits for the top level
  // (with its question), where nothing of the book is on the stack.
  if (sys::NestedLoopDepth() > 0) {
    OWL::RunCommandAtTopLevel(this, CommandIds::kClose);
    return;
  }
  // The question is a nested loop: the window and its file are checked
  // again after it, not reached through what was held before it.
  const OWL::TWindowGuard alive(this);
  QulCartella* file = m_file;
  if (!file->AskSaveChanges() || !alive.IsAlive() || m_file != file) return;
  if (ListaCartelle* documents = GetListaCartelle()) documents->CloseDocument(file, true);
}

void QulDataWindow::CeNextWindow(OWL::TCommandEnabler& ce) { ce.Enable(GetWindowManager().GetWindowCount() > 1); }

bool QulDataWindow::CanClose() {
  if (m_file == nullptr || GetWindowManager().CountWindowsOfFile(m_file) > 1) return true;
  return m_file->AskSaveChanges();
}

// --- Painting and input, forwarded to the view ---

void QulDataWindow::Paint(OWL::TDC& dc, bool erase, OWL::TRect& rect) {
  dc.FillSolidRect(GetClientRect(), OWL::GetSysColor(COLOR_WINDOW));
  if (m_view == nullptr && m_file != nullptr) {
    // A new window shows its file's first table on its first paint.
    ShowDataUnitAt(m_file->GetFirstTableId(), -1, -1, -1);
  }
  if (m_view != nullptr) m_view->Paint(dc, erase, rect);
}

void QulDataWindow::EvSize(unsigned sizeType, const OWL::TSize& size) {
  TWindow::EvSize(sizeType, size);
  if (m_view != nullptr) m_view->OnSize(sizeType, size);
}

namespace {

// The keypad's decimal key types the separator of the user's locale.
bool g_keypadDecimal = false;

}  // namespace

void QulDataWindow::EvKeyDown(unsigned key, unsigned repeatCount, unsigned flags) {
  g_keypadDecimal = key == VK_DECIMAL;
  // F1 asks for help, as the desktop's own windows do.
  if (key == VK_F1) {
    SendMessage(WM_HELP, 0, 0);
    return;
  }
  if (m_view != nullptr) m_view->OnKeyDown(key, repeatCount, flags);
}

void QulDataWindow::EvChar(unsigned key, unsigned repeatCount, unsigned flags) {
  if (g_keypadDecimal) {
    g_keypadDecimal = false;
    const LocaleInfo* locale = GetAppLocaleInfo();
    if (locale != nullptr && locale->GetDecimalSeparator() != 0) key = locale->GetDecimalSeparator();
  }
  if (m_view != nullptr) m_view->OnChar(key, repeatCount, flags);
}

OWL::TResult QulDataWindow::EvImeStartComposition(OWL::TParam1 param1, OWL::TParam2 param2) {
  DefWindowProc(WM_IME_STARTCOMPOSITION, param1, param2);
  return m_view != nullptr ? m_view->OnImeStartComposition(param1, param2) : 0;
}

OWL::TResult QulDataWindow::EvImeComposition(OWL::TParam1 param1, OWL::TParam2 param2) {
  DefWindowProc(WM_IME_COMPOSITION, param1, param2);
  return m_view != nullptr ? m_view->OnImeComposition(param1, param2) : 0;
}

bool QulDataWindow::TakeActivatingPress() {
  const bool only = !m_active || m_activatingPress;
  m_active = true;
  m_activatingPress = false;
  return only;
}

OWL::TResult QulDataWindow::EvActivatingPressDone(OWL::TParam1, OWL::TParam2) {
  m_activatingPress = false;
  return 0;
}

void QulDataWindow::EvLButtonDown(unsigned modKeys, const OWL::TPoint& point) {
  SetFocus();  // may activate the window now, marking the press as activating
  // The first click into an inactive window only activates it.
  if (TakeActivatingPress()) return;
  if (m_view != nullptr) m_view->OnLButtonDown(modKeys, point);
}

void QulDataWindow::EvLButtonDblClk(unsigned modKeys, const OWL::TPoint& point) {
  SetFocus();  // may activate the window now, marking the press as activating
  if (TakeActivatingPress()) return;
  if (m_view != nullptr) m_view->OnLButtonDblClk(modKeys, point);
}

void QulDataWindow::EvLButtonUp(unsigned modKeys, const OWL::TPoint& point) {
  if (m_view != nullptr) m_view->OnLButtonUp(modKeys, point);
}

void QulDataWindow::EvRButtonDown(unsigned modKeys, const OWL::TPoint& point) {
  // Only while active: the press that activated the window does nothing more.
  if (!m_active || m_activatingPress) {
    m_activatingPress = false;
    return;
  }
  SetFocus();
  if (m_view != nullptr) m_view->OnRButtonDown(modKeys, point);
}

void QulDataWindow::EvRButtonDblClk(unsigned modKeys, const OWL::TPoint& point) {
  if (TakeActivatingPress()) return;
  if (m_view != nullptr) m_view->OnRButtonDblClk(modKeys, point);
}

void QulDataWindow::EvMouseMove(unsigned modKeys, const OWL::TPoint& point) {
  if (m_view != nullptr) m_view->OnMouseMove(modKeys, point);
}

void QulDataWindow::EvMouseWheel(unsigned modKeys, int zDelta, const OWL::TPoint& point) {
  if (!(modKeys & MK_CONTROL)) {
    if (m_view != nullptr) m_view->OnMouseWheel(modKeys, zDelta, point);
    return;
  }
  // Ctrl+wheel: 5 per notch, away from the user smaller, within 30 to 300.
  ImpostazioniProgramma* settings = GetProgramSettings();
  const int steps = static_cast<int>(std::lround(-zDelta / 120.0));
  int zoom = settings->Zoom + 5 * steps;
  zoom = std::max(30, std::min(300, zoom));
  if (zoom == settings->Zoom) return;
  ImpostazioniProgramma changed(*settings);
  changed.Zoom = zoom;
  SetProgramSettings(changed);
  if (StyleFontCache* cache = GetStyleFontCache()) cache->Clear();
  if (ListaCartelle* documents = GetListaCartelle()) documents->RefreshAllDocuments();
}

void QulDataWindow::EvHScroll(unsigned scrollCode, unsigned thumbPos, OWL::TWindow* control) {
  if (TakeActivatingPress()) return;
  if (m_view != nullptr) m_view->OnHScroll(scrollCode, thumbPos, control);
}

void QulDataWindow::EvVScroll(unsigned scrollCode, unsigned thumbPos, OWL::TWindow* control) {
  if (m_view != nullptr) m_view->OnVScroll(scrollCode, thumbPos, control);
}

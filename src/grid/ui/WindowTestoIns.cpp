/*
 * Builds a one-line band of edit control and buttons and keeps it in step with the edit context of
 * the window manager. The constructor measures the font, creates the child controls and registers
 * the bar as an observer; SetupWindow then hides the buttons and places everything. From there
 * each context notification decides which buttons show, and button commands go back to the same
 * context to end or cancel the edit. Layout and Paint compute positions from the same indent and
 * button width, so they must change together.
 */
#include "grid/ui/WindowTestoIns.h"

#include <algorithm>

#include "grid/ui/QulDataWindow.h"
#include "grid/ui/QulWinMgr.h"
#include "grid/ui/TFlatImageButton.h"
#include "grid/ui/WindowTestoEditCtrl.h"
#include "platform/owl/SystemMetrics.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TFont.h"
#include "platform/owl/TPen.h"
#include "shell/AppGlobals.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/StringIds.h"
#include "shell/ui/UiResources.h"

namespace {

// Set by the constructor and cleared by the destructor, so it holds the bar built last, or null.
WindowTestoIns* g_bar = nullptr;

constexpr int kButtonWidth = 20;

// The bar's font: the program's face, 10 points at the program's zoom.
std::unique_ptr<OWL::TFont> MakeBarFont() {
  const ImpostazioniProgramma* settings = GetProgramSettings();
  const int zoom = settings != nullptr && settings->Zoom > 0 ? settings->Zoom : 100;
  const CStringW face = settings != nullptr && !settings->FontName.IsEmpty() ? settings->FontName : CStringW(u"Arial");
  const int dpi = OWL::TScreenDC().GetDeviceCaps(LOGPIXELSY);
  // Points to pixels, with 36 added to round to the nearest: at 96 dpi and zoom 100 this is (960 +
  // 36) / 72 = 13, passed as -13. The negative sign asks Windows for a character height rather
  // than a cell height.
  const int height = -((10 * dpi * zoom / 100 + 36) / 72);
  return std::make_unique<OWL::TFont>(face, height, 0, 0, 0, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, false, false,
                                      false, DEFAULT_CHARSET);
}

}  // namespace

WindowTestoIns* GetTextInputBar() { return g_bar; }

void FocusTextInputBar() {
  if (g_bar != nullptr) g_bar->FocusTextInputBar();
}

WindowTestoIns::WindowTestoIns(OWL::TWindow* parent, QulWinMgr& manager)
    : TWindow(parent), m_manager(manager), m_font(MakeBarFont()) {
  Attr.Style = WS_CHILD | WS_VISIBLE;
  Attr.Id = 0;
  OWL::TScreenDC dc;
  dc.SelectObject(*m_font);
  OWL::TTextMetrics metrics;
  dc.GetTextMetrics(metrics);
  m_indent = 6 * std::max(metrics.tmMaxCharWidth, metrics.tmAveCharWidth);
  Attr.H = metrics.tmHeight + metrics.tmExternalLeading + 5;
  m_edit = new WindowTestoEditCtrl(this, kEditId, manager);
  m_confirm = new TFlatImageButton(this, kConfirmId, 2281, StringIds::kConfirmTip);
  m_cancel = new TFlatImageButton(this, kCancelId, 2282, StringIds::kCancelTip);
  m_filterButton = new TFlatImageButton(this, kFilterId, 2283, StringIds::kToggleFilterTip);
  // Registered only after the children exist, because OnContextChanged uses the button pointers.
  m_manager.AddObserver(this);
  g_bar = this;
}

WindowTestoIns::~WindowTestoIns() {
  m_manager.RemoveObserver(this);
  // When a second bar was built before this one goes, the global already names the newer bar and
  // must keep it.
  if (g_bar == this) g_bar = nullptr;
}

// An id other than Confirm or Cancel gives the Filter button, so no id is rejected.
TFlatImageButton& WindowTestoIns::GetButton(unsigned id) const {
  return id == kConfirmId ? *m_confirm : (id == kCancelId ? *m_cancel : *m_filterButton);
}

void WindowTestoIns::SetupWindow() {
  TWindow::SetupWindow();
  SetBkgndColor(OWL::GetSysColor(COLOR_WINDOW));
  m_confirm->ShowWindow(SW_HIDE);
  m_cancel->ShowWindow(SW_HIDE);
  m_filterButton->ShowWindow(SW_HIDE);
  m_edit->SetBarFont(*m_font);
  Layout();
}

bool WindowTestoIns::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::CommandEntry(kConfirmId, &WindowTestoIns::CmConfirm),
      OWL::CommandEntry(kCancelId, &WindowTestoIns::CmCancel),
      OWL::CommandEntry(kFilterId, &WindowTestoIns::CmToggleFilter),
      OWL::NotifyEntry(kEditId, EN_CHANGE, &WindowTestoIns::EditChanged),
  };
  return SearchTable(table, info) || TWindow::Find(info);
}

OWL::TResult WindowTestoIns::EvCommand(unsigned id, OWL::TWindow* control, unsigned notifyCode) {
  // A non-null control means a notification from a child window, which takes the normal route;
  // only menu and key commands go on to the lookup below.
  if (control != nullptr) return TWindow::EvCommand(id, control, notifyCode);
  OWL::TEventInfo command(OWL::TEventKind::Command, id);
  if (Find(command)) return Dispatch(command, id, 0);
  // A menu or key command while the bar has the focus: the active table
  // window's, which commits the bar's edit first.
  if (QulDataWindow* window = m_manager.GetActiveWindow()) return window->EvCommand(id, nullptr, notifyCode);
  return TWindow::EvCommand(id, nullptr, notifyCode);
}

void WindowTestoIns::EvCommandEnable(OWL::TCommandEnabler& enabler) {
  // Asks in the same order as EvCommand (bar, active data window, base class), so an item's state
  // comes from whoever would carry out its command.
  if (HandleCommandEnable(enabler)) return;
  if (QulDataWindow* window = m_manager.GetActiveWindow()) {
    window->EvCommandEnable(enabler);
    return;
  }
  TWindow::EvCommandEnable(enabler);
}

void WindowTestoIns::FocusTextInputBar() {
  m_filter = true;
  m_edit->SetFocus();
}

void WindowTestoIns::OnContextChanged(ObservableContext&) {
  // Each notification turns the filter flag back on, so a toggle lasts only until the next context
  // change.
  m_filter = true;
  IEditContext* context = m_manager.GetEditContext();
  const bool owned = context->IsEditing() && context->GetEditOwner() == m_edit;
  m_confirm->ShowWindow(owned ? SW_SHOW : SW_HIDE);
  m_cancel->ShowWindow(owned ? SW_SHOW : SW_HIDE);
  // With smart fill but an empty text, Confirm and Cancel show and Filter stays hidden. An edit
  // owned by another control hides all three.
  const bool filter = owned && context->HasSmartFill() && !context->GetEditText().IsEmpty();
  m_filterButton->ShowWindow(filter ? SW_SHOW : SW_HIDE);
}

void WindowTestoIns::CmConfirm() {
  IEditContext* context = m_manager.GetEditContext();
  if (context->IsEditing()) context->EndEdit(context->GetEditText());
}

void WindowTestoIns::CmCancel() {
  IEditContext* context = m_manager.GetEditContext();
  if (context->IsEditing()) context->CancelEdit();
}

void WindowTestoIns::CmToggleFilter() {
  // The edit control gets the new flag before its list is updated, so the list changes at once
  // without another keystroke.
  m_filter = !m_filter;
  m_edit->SetFilter(m_filter);
  m_edit->UpdateSmartList(m_edit->GetTypedText(), m_filter);
}

void WindowTestoIns::EditChanged() { m_edit->OnTextChanged(); }

// With an indent of 180 and a client area of 800 by 21, Cancel starts at 182, Confirm at 206, the
// edit at 230 and Filter at 779, which leaves the edit 548 wide. In a narrow window the edit's
// width is held at 0 instead of going negative.
void WindowTestoIns::Layout() {
  if (!IsWindow()) return;
  const OWL::TRect client = GetClientRect();
  const int bottom = client.bottom;
  const int cancelLeft = m_indent + 2;
  const int confirmLeft = cancelLeft + kButtonWidth + 4;
  const int editLeft = confirmLeft + kButtonWidth + 4;
  const int filterLeft = client.right - 1 - kButtonWidth;
  m_cancel->MoveWindow(cancelLeft, 2, kButtonWidth, std::max(0, bottom - 2));
  m_confirm->MoveWindow(confirmLeft, 2, kButtonWidth, std::max(0, bottom - 2));
  m_edit->MoveWindow(editLeft, 1, std::max(0, filterLeft - 1 - editLeft), std::max(0, bottom - 1));
  m_filterButton->MoveWindow(filterLeft, 1, kButtonWidth, std::max(0, bottom - 1));
}

void WindowTestoIns::EvSize(unsigned sizeType, const OWL::TSize& size) {
  TWindow::EvSize(sizeType, size);
  // A minimized size is not stored, so restoring the bar to its former size needs no new layout.
  if (sizeType == SIZE_MINIMIZED || (size.cx == m_size.cx && size.cy == m_size.cy)) return;
  m_size = size;
  Layout();
}

void WindowTestoIns::Paint(OWL::TDC& dc, bool, OWL::TRect&) {
  const OWL::TRect client = GetClientRect();
  dc.FillSolidRect(client, OWL::GetSysColor(COLOR_WINDOW));
  const UiResources* resources = GetUiResources();
  // Declared before it is selected and destroyed after the last RestorePen, since a pen must
  // outlive its selection into the device context. It also draws the top line when there are no
  // shared resources.
  const OWL::TPen border(OWL::GetSysColor(COLOR_BTNSHADOW));
  dc.SelectObject(resources != nullptr ? resources->GetPen(UiResources::kPenShadow) : border);
  dc.MoveTo(0, 0);
  dc.LineTo(client.right, 0);
  dc.RestorePen();
  dc.SelectObject(border);
  // The same left edge that Layout gives the edit control: an indent of 180 gives 230, so the
  // separators fall at 175 and 228, in the gaps beside the buttons.
  const int editLeft = m_indent + 2 + 2 * (kButtonWidth + 4);
  for (int x : {m_indent - 5, editLeft - 2}) {
    dc.MoveTo(x, 0);
    dc.LineTo(x, client.bottom);
  }
  dc.RestorePen();
}

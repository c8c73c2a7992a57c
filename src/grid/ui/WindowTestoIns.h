#pragma once
// The text input bar: a one-line band above the document windows of the
// main window whose edit control (WindowTestoEditCtrl.h) shows and edits the
// text of the current cell of the active data window. The bar never knows
// which window, table or cell that is: it watches the window manager's
// observable context, which stands for the active window's cell.
//
// Left to right: an indent of six widest characters, the Cancel (202) and
// Confirm (201) buttons, the edit control (200) and the Filter button (203)
// at the right edge. Confirm and Cancel show while the bar's edit control
// owns an open edit; Filter besides when the cell has smart fill and the
// edit text is not empty. Commands the bar does not answer go to the active
// data window, as if its window had the focus.
//
// Errors: nothing throws; without an active data window the buttons do nothing.
// Threads: the user-interface thread.

#include <memory>

#include "grid/EditContext.h"
#include "platform/owl/TWindow.h"

class QulWinMgr;
class TFlatImageButton;
class WindowTestoEditCtrl;
namespace OWL {
class TFont;
}

class WindowTestoIns : public OWL::TWindow, public IContextObserver {
 public:
  static constexpr unsigned kEditId = 200;
  static constexpr unsigned kConfirmId = 201;
  static constexpr unsigned kCancelId = 202;
  static constexpr unsigned kFilterId = 203;

  WindowTestoIns(OWL::TWindow* parent, QulWinMgr& manager);
  ~WindowTestoIns() override;

  // Filter on, and the keyboard focus to the edit control (which opens the
  // bar's edit of the current cell).
  void FocusTextInputBar();
  WindowTestoEditCtrl& GetEditCtrl() const { return *m_edit; }
  TFlatImageButton& GetButton(unsigned id) const;
  bool GetFilter() const { return m_filter; }
  int GetIndent() const { return m_indent; }
  const OWL::TFont& GetFont() const { return *m_font; }

  void OnContextChanged(ObservableContext& source) override;
  OWL::TResult EvCommand(unsigned id, OWL::TWindow* control, unsigned notifyCode) override;
  void EvCommandEnable(OWL::TCommandEnabler& enabler) override;

 protected:
  void SetupWindow() override;
  void Paint(OWL::TDC& dc, bool erase, OWL::TRect& rect) override;
  void EvSize(unsigned sizeType, const OWL::TSize& size) override;
  void EvLButtonDown(unsigned, const OWL::TPoint&) override {}
  void EvMouseMove(unsigned, const OWL::TPoint&) override {}
  bool Find(OWL::TEventInfo& info) override;

 private:
  void Layout();
  void CmConfirm();
  void CmCancel();
  void CmToggleFilter();
  void EditChanged();

  QulWinMgr& m_manager;
  std::unique_ptr<OWL::TFont> m_font;
  WindowTestoEditCtrl* m_edit;
  TFlatImageButton* m_confirm;
  TFlatImageButton* m_cancel;
  TFlatImageButton* m_filterButton;
  int m_indent = 0;
  bool m_filter = true;
  OWL::TSize m_size;
};

// The bar of the main window; null while there is none.
WindowTestoIns* GetTextInputBar();
// The bar takes the keyboard focus (nothing without a bar).
void FocusTextInputBar();

#pragma once
// A dialog made from a template of the language module (TModuleResources.h).
//
// The template gives the caption, the size in dialog units, the font and the
// controls. Dialog units become pixels from the dialog font's base units as
// the desktop converts them: the average width of the letters A-Z and a-z
// (rounded) and the font's height; x and widths are multiplied by the width
// unit / 4, y and heights by the height unit / 8, each rounded to the
// nearest pixel. A template font of the desktop's dialog face ("MS Shell
// Dlg", "MS Shell Dlg 2", "MS Sans Serif") is the application's font at the
// template's size; another face is used as named.
//
// Controls: TDialog::SetupWindow makes the template's controls, in template
// order, with the objects bound to their ids (TControl.h) or, for ids
// without object, with control objects the dialog owns; then the windows the
// dialog's class made itself. A derived dialog's SetupWindow calls this first
// and then fills its controls. Radio buttons form groups that start at a
// control with the "group" style; a static text's "&" letter moves the focus
// to the next control.
//
// Commands: IDOK runs CmOk (CanClose, then EndDialog(IDOK)); IDCANCEL, the
// Escape key and the close box run CmCancel (EndDialog(IDCANCEL)).
// Execute runs the dialog modally and answers the id EndDialog got; the
// system window is gone when it returns (read the controls in CmOk or
// CanClose). Create makes a modeless dialog, which EndDialog destroys.
//
// Screen: a top-level dialog lies inside the work area of its screen
// (SystemMetrics.h), its frame included. One larger than the work area shows
// its client area in a scroll area as large as the work area allows, so its
// controls keep their size and every one stays reachable.
//
// Errors: a template that neither the module nor the main module has makes
// Execute answer -1 and Create false, with a "QUL_DEBUG :" line.

#include <memory>

#include "platform/owl/TWindow.h"

namespace OWL {

class TDialogPrivate;
struct TDialogResource;

class TDialog : public TWindow {
 public:
  // A dialog of the template of that id in the module (null: the current
  // language module).
  TDialog(TWindow* parent, unsigned resourceId, const void* module = nullptr);
  ~TDialog() override;

  virtual int Execute();
  bool Create() override;
  virtual void EndDialog(int result);
  bool IsModal() const;

  unsigned GetResourceId() const;
  const void* GetModule() const;
  // The template; null when the module has none.
  const TDialogResource* GetTemplate() const;

  // The control of an id; null when there is none.
  TWindow* GetDlgItem(unsigned id) const;
  CStringW GetDlgItemText(unsigned id) const;
  bool SetDlgItemText(unsigned id, const CStringWBase& text);
  void CheckDlgButton(unsigned id, unsigned state);
  unsigned IsDlgButtonChecked(unsigned id) const;

  // The base units of the dialog font in pixels (see above).
  TSize GetBaseUnits() const;
  // A rectangle in dialog units in pixels, each coordinate converted.
  TRect MapDialogRect(const TRect& dialogUnits) const;

 protected:
  void SetupWindow() override;
  virtual void CmOk();
  virtual void CmCancel();
  void EvClose() override;
  bool Find(TEventInfo& info) override;

 private:
  void PrepareWidget();
  void FitOnScreen();
  std::unique_ptr<TDialogPrivate> m_d;
};

// The rectangle of a top-level window moved, without changing its size, so
// that it lies on the screen under its centre (the screen's work area): in
// from the right and bottom edges, then from the left and top ones, so a
// window larger than the screen keeps its top-left corner on it.
TRect KeepOnScreen(const TRect& rect);

}  // namespace OWL

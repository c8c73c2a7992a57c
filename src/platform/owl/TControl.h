#pragma once
// A control: a button, check box, radio button, group box, static text,
// edit, list box, combo box, scroll bar or frame, as a child window.
//
// Two ways to make one: by code, with its place and size (created with its
// parent, or by Create); or bound to a control of a dialog template by its id
// (the constructor with the id only): the dialog then makes it from the
// template (kind, text, place, size and styles), and the object answers for
// that control. A template control without an object gets one owned by the
// dialog (TDialog::GetDlgItem finds it).
//
// A control tells its parent what the user did through the parent's
// EvCommand (control id, this control, notification code): BN_CLICKED for
// buttons and boxes, EN_CHANGE for edits, LBN_SELCHANGE and LBN_DBLCLK for
// list boxes, CBN_SELCHANGE and CBN_EDITCHANGE for combo boxes; a scroll bar
// sends EvHScroll or EvVScroll with SB_ codes. Changes made by code send no
// selection notices (as on the desktop); EN_CHANGE follows every change.
//
// Errors: operations on a control of another kind, or without system
// window, do nothing and answer false, -1 or empty.

#include <cstdint>

#include "platform/owl/TModuleResources.h"
#include "platform/owl/TWindow.h"

namespace OWL {

class TFont;

class TControl : public TWindow {
 public:
  // A control made by code.
  TControl(TWindow* parent, TControlKind kind, unsigned id, const CStringW& text, int x, int y, int width,
           int height, uint32_t style = 0);
  // A control of the parent dialog's template.
  TControl(TWindow* parent, TControlKind kind, unsigned resourceId);

  TControlKind GetKind() const { return m_kind; }
  // Whether the object stands for a template control.
  bool IsBound() const { return m_bound; }
  // Takes the kind, text, pixel place and style of a template control (the
  // dialog calls it before Create).
  void ApplyTemplate(const TControlResource& resource, const TRect& pixels);
  // Style bits added to the template's when the control is made from it
  // (call before the dialog is created).
  void AddTemplateStyle(uint32_t style) { m_addedStyle |= style; }
  // The text limit of edits and editable combo boxes (0: none).
  void SetTextLimit(unsigned limit);
  // The font of the control's text (a copy is kept by the widget).
  void SetWindowFont(const TFont& font);
  unsigned GetTextLimit() const { return m_textLimit; }

  // Sends a notification to the parent (EvCommand with this control).
  void NotifyParent(unsigned code);

 protected:
  // Whether a change comes from code (selection notices stay away).
  bool m_changingByCode = false;

 private:
  friend class TControlAccess;
  void SetUpWidget();

  TControlKind m_kind;
  bool m_bound;
  unsigned m_textLimit = 0;
  uint32_t m_addedStyle = 0;
};

}  // namespace OWL

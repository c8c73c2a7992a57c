#pragma once
// Push buttons, check boxes, radio buttons and group boxes (TControl.h).
// A click sends BN_CLICKED to the parent; check boxes and radio buttons
// change their state themselves when the user clicks them.

#include "platform/owl/TControl.h"

namespace OWL {

class TButton : public TControl {
 public:
  TButton(TWindow* parent, unsigned id, const CStringW& text, int x, int y, int width, int height,
          bool isDefault = false);
  TButton(TWindow* parent, unsigned resourceId);
  // Clicks the button as the user would (BN_CLICKED follows).
  void Click();
  bool IsDefault() const;
};

class TCheckBox : public TControl {
 public:
  TCheckBox(TWindow* parent, unsigned id, const CStringW& text, int x, int y, int width, int height);
  TCheckBox(TWindow* parent, unsigned resourceId);
  // BF_UNCHECKED, BF_CHECKED or BF_GRAYED.
  unsigned GetCheck() const;
  void SetCheck(unsigned state);
  void Check() { SetCheck(BF_CHECKED); }
  void Uncheck() { SetCheck(BF_UNCHECKED); }
  void Toggle();

 protected:
  TCheckBox(TWindow* parent, TControlKind kind, unsigned id, const CStringW& text, int x, int y, int width,
            int height);
  TCheckBox(TWindow* parent, TControlKind kind, unsigned resourceId);
};

class TRadioButton : public TCheckBox {
 public:
  TRadioButton(TWindow* parent, unsigned id, const CStringW& text, int x, int y, int width, int height);
  TRadioButton(TWindow* parent, unsigned resourceId);
};

class TGroupBox : public TControl {
 public:
  TGroupBox(TWindow* parent, unsigned id, const CStringW& text, int x, int y, int width, int height);
  TGroupBox(TWindow* parent, unsigned resourceId);
};

}  // namespace OWL

/*
 * Builds push buttons, check boxes, radio buttons and group boxes on TControl, which makes the Qt
 * widget for the kind and style it is given. Each class has two ways in: a full set of text, place
 * and style, or a resource id whose details a template fills in. The state methods look the widget
 * up at each call and keep no copy of its state, so without a widget a change is dropped and a
 * read falls back to the style or to unchecked.
 */
#include "platform/owl/TButton.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include "platform/owl/Controls_p.h"

namespace OWL {

TButton::TButton(TWindow* parent, unsigned id, const CStringW& text, int x, int y, int width, int height,
                 bool isDefault)
    : TControl(parent, TControlKind::Button, id, text, x, y, width, height,
               WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON)) {}

TButton::TButton(TWindow* parent, unsigned resourceId) : TControl(parent, TControlKind::Button, resourceId) {}

void TButton::Click() {
  if (auto* button = WidgetOf<QAbstractButton>(*this)) button->click();
}

bool TButton::IsDefault() const {
  if (auto* button = WidgetOf<QPushButton>(*this)) return button->isDefault();
  // The button type is a value within the masked bits, not a flag, so it is compared whole.
  return (Attr.Style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

TCheckBox::TCheckBox(TWindow* parent, unsigned id, const CStringW& text, int x, int y, int width, int height)
    : TControl(parent, TControlKind::CheckBox, id, text, x, y, width, height, WS_TABSTOP | BS_AUTOCHECKBOX) {}

TCheckBox::TCheckBox(TWindow* parent, unsigned resourceId) : TControl(parent, TControlKind::CheckBox, resourceId) {}

// Serves TRadioButton; unlike the check box, this style has no WS_TABSTOP.
TCheckBox::TCheckBox(TWindow* parent, TControlKind kind, unsigned id, const CStringW& text, int x, int y, int width,
                     int height)
    : TControl(parent, kind, id, text, x, y, width, height, BS_AUTORADIOBUTTON) {}

TCheckBox::TCheckBox(TWindow* parent, TControlKind kind, unsigned resourceId) : TControl(parent, kind, resourceId) {}

unsigned TCheckBox::GetCheck() const {
  // Only QCheckBox has a third state, so it is tried first; a radio button falls through to the
  // two-state test.
  if (auto* box = WidgetOf<QCheckBox>(*this)) {
    switch (box->checkState()) {
      case Qt::Checked: return BF_CHECKED;
      case Qt::PartiallyChecked: return BF_GRAYED;
      default: return BF_UNCHECKED;
    }
  }
  if (auto* button = WidgetOf<QAbstractButton>(*this)) return button->isChecked() ? BF_CHECKED : BF_UNCHECKED;
  return BF_UNCHECKED;
}

void TCheckBox::SetCheck(unsigned state) {
  ChangeByCode byCode(*this);
  if (auto* box = WidgetOf<QCheckBox>(*this)) {
    // The grayed state shows on any box; the user's clicks cycle through it
    // only on a three-state box.
    const uint32_t type = Attr.Style & BS_TYPEMASK;
    const bool threeState = type == BS_3STATE || type == BS_AUTO3STATE;
    // BF_GRAYED makes a two-state box tristate for a while; the next SetCheck with another state,
    // or the user's click (TControlAccess::Connect), ends that.
    box->setTristate(threeState || state == BF_GRAYED);
    box->setCheckState(state == BF_GRAYED ? Qt::PartiallyChecked : state == BF_CHECKED ? Qt::Checked : Qt::Unchecked);
    return;
  }
  // BF_GRAYED counts as unchecked here.
  if (auto* button = WidgetOf<QAbstractButton>(*this)) button->setChecked(state == BF_CHECKED);
}

// A grayed box becomes checked, since only BF_CHECKED leads to BF_UNCHECKED.
void TCheckBox::Toggle() { SetCheck(GetCheck() == BF_CHECKED ? BF_UNCHECKED : BF_CHECKED); }

TRadioButton::TRadioButton(TWindow* parent, unsigned id, const CStringW& text, int x, int y, int width, int height)
    : TCheckBox(parent, TControlKind::RadioButton, id, text, x, y, width, height) {}

TRadioButton::TRadioButton(TWindow* parent, unsigned resourceId)
    : TCheckBox(parent, TControlKind::RadioButton, resourceId) {}

TGroupBox::TGroupBox(TWindow* parent, unsigned id, const CStringW& text, int x, int y, int width, int height)
    : TControl(parent, TControlKind::GroupBox, id, text, x, y, width, height, BS_GROUPBOX) {}

TGroupBox::TGroupBox(TWindow* parent, unsigned resourceId) : TControl(parent, TControlKind::GroupBox, resourceId) {}

}  // namespace OWL

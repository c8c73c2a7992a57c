#pragma once
// The program's list box: the toolkit list box bound to a template control.

#include "platform/owl/TListBox.h"

class TLListBox : public OWL::TListBox {
 public:
  TLListBox(OWL::TWindow* parent, unsigned resourceId, unsigned textLimit = 0)
      : TListBox(parent, resourceId) {
    (void)textLimit;  // list boxes have no text to limit
  }
};

#pragma once
// The program's static text: the toolkit static bound to a template control.

#include "platform/owl/TStatic.h"

class TLStatic : public OWL::TStatic {
 public:
  TLStatic(OWL::TWindow* parent, unsigned resourceId, unsigned textLimit = 0)
      : TStatic(parent, resourceId, textLimit) {}
};

/*
 * Builds static text controls, either at a given place or from a dialog resource, and hands the
 * text limit to SetTextLimit.
 */
#include "platform/owl/TStatic.h"

namespace OWL {

TStatic::TStatic(TWindow* parent, unsigned id, const CStringW& text, int x, int y, int width, int height,
                 unsigned textLimit)
    : TControl(parent, TControlKind::Static, id, text, x, y, width, height, SS_LEFT) {
  SetTextLimit(textLimit);
}

TStatic::TStatic(TWindow* parent, unsigned resourceId, unsigned textLimit)
    : TControl(parent, TControlKind::Static, resourceId) {
  SetTextLimit(textLimit);
}

}  // namespace OWL

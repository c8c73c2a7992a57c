/*
 * Keeps a key map on the edit's own window handle, from the end of the base's set-up to just
 * before its clean-up.
 */
#include "shell/ui/TLEdit.h"

#include "shell/ui/TWindowDecimalKeyMap.h"

TLEdit::TLEdit(OWL::TWindow* parent, unsigned resourceId, unsigned textLimit)
    : TEdit(parent, resourceId, textLimit) {}

TLEdit::TLEdit(OWL::TWindow* parent, unsigned id, const CStringW& text, int x, int y, int width, int height,
               unsigned textLimit, bool multiline)
    : TEdit(parent, id, text, x, y, width, height, textLimit, multiline) {}

// Defined here because unique_ptr needs the complete TWindowDecimalKeyMap to delete it.
TLEdit::~TLEdit() = default;

void TLEdit::SetupWindow() {
  TEdit::SetupWindow();
  m_keyMap = std::make_unique<TWindowDecimalKeyMap>(GetHandle());
}

void TLEdit::CleanupWindow() {
  m_keyMap.reset();
  TEdit::CleanupWindow();
}

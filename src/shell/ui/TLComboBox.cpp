/*
 * Ties a key map to the combo box's line edit, from the end of the base's set-up to just before
 * its clean-up.
 */
#include "shell/ui/TLComboBox.h"

#include <QComboBox>
#include <QLineEdit>

#include "shell/ui/TWindowDecimalKeyMap.h"

TLComboBox::TLComboBox(OWL::TWindow* parent, unsigned resourceId, unsigned textLimit)
    : TComboBox(parent, resourceId, textLimit) {}

TLComboBox::~TLComboBox() = default;

void TLComboBox::SetupWindow() {
  TComboBox::SetupWindow();
  auto* combo = qobject_cast<QComboBox*>(static_cast<QWidget*>(GetHandle()));
  // QComboBox::lineEdit() is null unless the combo box is editable; m_keyMap then stays null.
  if (combo != nullptr && combo->lineEdit() != nullptr) {
    m_keyMap = std::make_unique<TWindowDecimalKeyMap>(static_cast<QWidget*>(combo->lineEdit()));
  }
}

void TLComboBox::CleanupWindow() {
  m_keyMap.reset();
  TComboBox::CleanupWindow();
}

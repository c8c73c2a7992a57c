#pragma once
// The program's combo box: the toolkit combo box whose edit field, when it
// has one, types the user's decimal separator on the keypad's decimal key
// (TWindowDecimalKeyMap).

#include <memory>

#include "platform/owl/TComboBox.h"

class TWindowDecimalKeyMap;

class TLComboBox : public OWL::TComboBox {
 public:
  // The combo box of a dialog template with that id (text limit 0: none).
  TLComboBox(OWL::TWindow* parent, unsigned resourceId, unsigned textLimit = 0);
  ~TLComboBox() override;

  // The key map of the edit field; null for a combo box without one.
  const TWindowDecimalKeyMap* GetKeyMap() const { return m_keyMap.get(); }

 protected:
  void SetupWindow() override;
  void CleanupWindow() override;

 private:
  std::unique_ptr<TWindowDecimalKeyMap> m_keyMap;
};

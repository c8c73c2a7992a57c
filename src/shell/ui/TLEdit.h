#pragma once
// The program's edit control: the toolkit edit whose numeric keypad's decimal
// key types the user's decimal separator (TWindowDecimalKeyMap).

#include <memory>

#include "platform/owl/TEdit.h"

class TWindowDecimalKeyMap;

class TLEdit : public OWL::TEdit {
 public:
  // The edit of a dialog template with that id (text limit 0: none).
  TLEdit(OWL::TWindow* parent, unsigned resourceId, unsigned textLimit = 0);
  // A free edit window (the text input bar's).
  TLEdit(OWL::TWindow* parent, unsigned id, const CStringW& text, int x, int y, int width, int height,
         unsigned textLimit, bool multiline);
  ~TLEdit() override;

 protected:
  void SetupWindow() override;
  void CleanupWindow() override;

 private:
  std::unique_ptr<TWindowDecimalKeyMap> m_keyMap;
};

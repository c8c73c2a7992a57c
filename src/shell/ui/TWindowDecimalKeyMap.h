#pragma once
// Makes the numeric keypad's decimal key type the user's decimal separator in
// an edit window it is attached to (a TLEdit, or the edit field of a
// TLComboBox): the character the key produces is replaced by the separator
// of the application's LocaleInfo. Other keys, and the key while no locale
// information exists, keep their own character.
//
// Errors: attaching to a null handle does nothing.
// Threads: the user-interface thread.

#include <memory>

#include "platform/owl/TWindow.h"

class TWindowDecimalKeyMap {
 public:
  // Attached to the edit window of the handle; detached when it goes.
  explicit TWindowDecimalKeyMap(OWL::THandle editHandle);
  ~TWindowDecimalKeyMap();
  TWindowDecimalKeyMap(const TWindowDecimalKeyMap&) = delete;
  TWindowDecimalKeyMap& operator=(const TWindowDecimalKeyMap&) = delete;

  bool IsAttached() const;
  // The character the keypad's decimal key types now: the locale's decimal
  // separator, 0 when it is not known.
  static char16_t MappedSeparator();

 private:
  class Private;
  std::unique_ptr<Private> d;
};

#pragma once
// A static text of a dialog template whose text is a format with one "%d":
// WM_SETNUMBER (number in the first parameter) shows the format filled with
// the number when it is above 0, shows the control and hides a control of id
// -1 when the dialog has one; a number of 0 or less is only stored.

#include "platform/owl/TStatic.h"

class TNumericStatic : public OWL::TStatic {
 public:
  TNumericStatic(OWL::TWindow* parent, unsigned resourceId);

  int GetNumber() const { return m_number; }
  // The format with "%d" replaced by the number.
  static CStringW Format(const CStringW& format, int number);

  OWL::TResult WindowProc(unsigned message, OWL::TParam1 param1, OWL::TParam2 param2) override;

 protected:
  void SetupWindow() override;

 private:
  void SetNumber(int number);

  CStringW m_format;
  int m_number = 0;
};

#pragma once
// A static text of a dialog template whose text is a format with up to two
// "%s", filled once when the control is set up ("'%s' on the" with a title,
// "%s on %s" with a device and a port; without a port the device alone).

#include "platform/owl/TStatic.h"

class TFormattedStatic : public OWL::TStatic {
 public:
  TFormattedStatic(OWL::TWindow* parent, unsigned resourceId, const CStringW& text1,
                   const CStringW& text2 = CStringW());

  // The format with "%s" replaced by the texts in order (a third "%s" stays
  // as it is). An empty second text drops the text between the two places
  // with it, so that no joining word dangles.
  static CStringW Format(const CStringW& format, const CStringW& text1, const CStringW& text2);

 protected:
  void SetupWindow() override;

 private:
  CStringW m_text1;
  CStringW m_text2;
};

// A reader of command text beside the one reader: the check names it.
#include "importexport/CmdExecute.h"

void OwnSplit(const CStringW& text, CmdExecute_param& params) {
  const size_t equals = text.View().find(u'=');
  if (text.View().front() == u'"') return;
  params.namedValues.SetValue(CStringW(u"cmd"), text);
  (void)equals;
}

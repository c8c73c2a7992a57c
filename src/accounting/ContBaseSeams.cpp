// The operations of ContBase whose bodies come with the row records and the
// shared row checks of accounting files. Until those are in place they leave
// the columns unchanged.
#include "accounting/ContBase.h"

void ContBase::ResetPeriodColumns() {}

// The door of the importers: it runs the money check around each one.
#include "accounting/MoneyCheck.h"

// The door of the importers: it runs the money check around each one.
#include "doubleentry/MoneyCheck.h"

// A later source of the batch whose first include does not compile on its
// own (it lacks <vector>, which this source includes after it): this source
// does not compile on its own either, though the one before it shares
// <vector> with it.
#include "foundation/FirstNeedsVector.h"
#include <vector>

std::vector<int> Seventh() { return {7}; }

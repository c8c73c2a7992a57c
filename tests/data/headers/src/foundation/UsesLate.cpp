// A later source of the batch whose first include uses <vector> before
// including it: this source does not compile on its own either, though it
// reads <vector> (late) as the one before it does.
#include "foundation/LateVector.h"

std::vector<int> Ninth() { return {9}; }

// The second source of the batch: it compiles there (after Batched.cpp), not
// on its own. Its first include does not compile on its own either; the
// headers check leaves it to this source's own check.
#include "foundation/NeedsString.h"

std::string Second() { return First() + NeedsString(); }

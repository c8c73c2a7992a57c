// A later source of the batch that includes only <vector>, as the one before
// it does after its first include: together they would pay for a shared
// precompiled <vector>, which the one before must not read.
#include <vector>

std::vector<int> Eighth() { return {8}; }

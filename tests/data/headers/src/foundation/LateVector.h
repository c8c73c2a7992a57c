#pragma once
// The first include of a later source of the batch: it uses std::vector
// before its own include of <vector>, so it does not compile on its own. The
// headers check leaves it to the sources check, which must not read <vector>
// precompiled before it.

std::vector<int> Ninth();

#include <vector>

#pragma once
// The first include of a later source of the batch: it uses std::vector
// without including <vector>, which only that source includes after it. The
// headers check leaves it to the sources check (a source compiled on its own
// includes it first), so the sources check must not read <vector> before it.

std::vector<int> Seventh();

// A later source of the batch that starts with <string>, as the next one
// does: the sources check reads <string> for both from one precompiled
// header, and this source still fails there, as it does on its own, for the
// <vector> that only the batch's first source includes.
#include <string>

std::vector<std::string> Third() { return {"third"}; }

// A later source of the batch that starts with <string> and includes the
// <vector> it uses: it compiles on its own, with <string> precompiled too.
#include <string>
#include <vector>

std::vector<std::string> Fourth() { return {"fourth"}; }

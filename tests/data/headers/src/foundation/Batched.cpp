// The first source of a unity batch in the checks' own small build: it
// brings in <string> and <vector> and declares First, which the next sources
// of the batch use without including or declaring them.
#include <string>
#include <vector>

std::string First() { return "first"; }

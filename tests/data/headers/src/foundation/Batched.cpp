// The first source of a unity batch in the checks' own small build: it
// brings in <string> and declares First, which the next source of the batch
// uses without including or declaring them.
#include <string>

std::string First() { return "first"; }

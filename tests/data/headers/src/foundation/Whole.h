#pragma once
// Includes what it uses: compiles on its own.
#include <string>

inline std::string Greeting() { return "hello"; }

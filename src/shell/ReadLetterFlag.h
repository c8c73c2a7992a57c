#pragma once
// Option letters of commands: in an option text an upper-case letter switches
// its option on and the same letter in lower case switches it off; lower case
// wins when both appear, and a letter that is absent leaves the option as it
// is.

#include "foundation/CStringW.h"

void ReadLetterFlag(const CStringWBase& text, char16_t letter, bool& flag);

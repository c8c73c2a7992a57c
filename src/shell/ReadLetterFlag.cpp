/*
 * Sets or clears a flag by letter case; the later test wins.
 */
#include "shell/ReadLetterFlag.h"

void ReadLetterFlag(const CStringWBase& text, char16_t letter, bool& flag) {
  if (text.ContainsChar(CharUpperW(letter))) flag = true;
  if (text.ContainsChar(CharLowerW(letter))) flag = false;
}

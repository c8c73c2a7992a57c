#pragma once
// Whole files read or written at once.
//
// ReadTextFile detects a byte-order mark: EF BB BF (UTF-8), FE FF (UTF-16
// big-endian), FF FE (UTF-16 little-endian); without one the bytes are UTF-8
// when the flag is set, else the ANSI code page. WriteTextFile never writes a
// byte-order mark. All answer false when the file cannot be opened, read or
// written completely; nothing throws.

#include <string>

#include "foundation/CStringW.h"

class CStringA;

bool ReadFileBytes(const CStringWBase& path, CStringA& output);
bool ReadTextFile(const CStringWBase& path, CStringWBase& output, bool utf8);
bool WriteTextFile(const CStringWBase& path, const CStringWBase& text, bool utf8);
// The decoding step of ReadTextFile, for bytes already in memory.
void DecodeTextBytes(const std::string& bytes, CStringWBase& output, bool utf8);

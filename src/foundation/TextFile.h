#pragma once
// Whole files read or written at once.
//
// ReadTextFile detects a byte-order mark: EF BB BF (UTF-8), FE FF (UTF-16
// big-endian), FF FE (UTF-16 little-endian); without one the bytes are UTF-8
// when the flag is set, else the ANSI code page. WriteTextFile never writes a
// byte-order mark. All answer false when the file cannot be opened, read or
// written completely; nothing throws.

#include <string>
#include <string_view>

#include "foundation/CStringW.h"

class CStringA;

bool ReadFileBytes(const CStringWBase& path, CStringA& output);
bool ReadTextFile(const CStringWBase& path, CStringWBase& output, bool utf8);
bool WriteTextFile(const CStringWBase& path, const CStringWBase& text, bool utf8);
// The decoding step of ReadTextFile, for bytes already in memory.
void DecodeTextBytes(const std::string& bytes, CStringWBase& output, bool utf8);
// What bytes without a byte-order mark are: plain ASCII (the same in every
// encoding read here), UTF-8 without a fault (no overlong forms, no
// surrogates, nothing above U+10FFFF) holding at least one byte above 0x7F,
// or anything else (a single-byte code page such as Windows-1252).
enum class TextBytesKind { kAscii, kUtf8, kOther };
TextBytesKind ClassifyTextBytes(std::string_view bytes);
// True when the bytes begin with a byte-order mark (UTF-8 or UTF-16).
bool TextBytesHaveByteOrderMark(std::string_view bytes);

#pragma once
// Test helper: texts between the program's CStringW and the UTF-8 and UTF-16
// literals the tests write. A test file takes the ones it calls with
// using-declarations (`using testtext::W;`), so that the files of one unity
// batch that take the same helper share one definition of it.

#include <string>

#include "foundation/CStringW.h"

namespace testtext {

inline CStringW W(const char* text) { return CStringW::FromStdUtf8(text); }
inline CStringW W(const char16_t* text) { return CStringW(text); }
inline CStringW W(const std::string& text) { return CStringW::FromStdUtf8(text); }

inline std::string Utf8(const CStringWBase& text) { return text.ToStdUtf8(); }
inline std::string Text(const CStringWBase& text) { return text.ToStdUtf8(); }
inline std::string U8(const CStringWBase& text) { return text.ToStdUtf8(); }
inline std::string U(const CStringWBase& text) { return text.ToStdUtf8(); }

}  // namespace testtext

#pragma once
// Addresses of the maker's redirect page, which carry the program's identity
// and languages.

#include "foundation/CStringW.h"

// The query text of the redirect page for a command: "?" followed by
// "&appname=", "&cmd=", "&snum=", "&vcur=", "&dlang=" and "&tlang=", each with
// its value percent-encoded (UTF-8, every byte but letters, digits and "-._~").
// "dlang" is the abbreviated language name of the program language, "tlang"
// that of the thread locale.
CStringW BuildRedirectUrl(const CStringWBase& command);
// The whole address: the redirect page address followed by that query.
CStringW BuildRedirectUrl(const CStringWBase& pageAddress, const CStringWBase& command);

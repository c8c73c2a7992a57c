#pragma once
// Opening a file or a web page with the desktop's program, telling the user
// why when the desktop cannot.
//
// Threads: the user-interface thread (the message manager).

#include "foundation/CStringW.h"

// Opens the target with the desktop's opener; when it cannot, adds the
// message that says why ("The desktop could not open the file or page: ..."),
// with the target as its item. True when it opened (or is still opening).
bool OpenWithDesktopOrSay(const CStringW& target);

#pragma once
// Opening a file or a web page with the desktop's program, telling the user
// why when the desktop cannot.
//
// Threads: the user-interface thread (the message manager).

#include <functional>

#include "foundation/CStringW.h"
#include "platform/sys/Installed.h"

// Runs a task later on the user-interface thread; installed by the window
// layer (Installed<UiThreadTask>). Safe from any thread.
using UiThreadTask = void(std::function<void()> task);

// Opens the target with the desktop's opener; when it cannot, adds the
// message that says why ("The desktop could not open the file or page: ..."),
// with the target as its item. True when it opened (or is still opening).
// An opener still at work after two seconds is waited for on another thread;
// when it then fails, the message is said when it ends (on the
// user-interface thread, the way a failure at once is said: the message
// box of the messages, as the user asked for the page and waits for it).
bool OpenWithDesktopOrSay(const CStringW& target);

#pragma once
// The window program's side of the command socket: how another program's
// request reaches the books while the user works in the windows.
//
// Each request runs on the user-interface thread, one at a time: a request
// that comes while another runs waits for it, unless the one that runs
// waits in a box of its own (a password it asked for): the box answers that
// request alone, and the others run meanwhile inside its loop under the
// rules of any loop (a book the box holds is in use: a write to it answers
// 19, a second open waits).
//
// Another program's command never touches what the user is doing: no
// command leaves an open editor, its text, the undo history of a book being
// edited or the cursor of any view other than it found them; only
// "file_show" and "file_open" (without "noshow") bring a book forward, and
// only while nothing is being typed (else they are refused), moving the
// active window and the focused widget to it; every other command leaves
// those as they were. In the test build that is checked after every
// command, none exempt, and a command that changed them stops the program,
// naming what changed.
//
// Threads: AnswerOutsideCommand on the user-interface thread;
// RunOutsideCommandJob from any thread (the server's).

#include "platform/sys/CommandSocket.h"

class ICmdExecuteHost;

// The server's handler: the command's answer, with the check above.
sys::CommandAnswer AnswerOutsideCommand(const sys::CommandRequest& request);
// The server's dispatcher: the job runs on the user-interface thread.
void RunOutsideCommandJob(sys::CommandServer::Job job);
// The command language's host in the window program: "file_show" and
// "file_open" bring a book forward through the main window's client; a
// language change refreshes the frame.
ICmdExecuteHost& WindowCommandHost();

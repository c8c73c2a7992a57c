#pragma once
// The answers of the program to other programs' requests on the command
// socket (platform/sys/CommandSocket.h), in place of the DDE server of the
// Windows programs: an execute on "SYSTEM" opens a file (with its messages),
// an execute on "CONNECT" runs a command string, a request on "CONNECT" runs
// an item or command string and answers its result.
//
// Every command runs as one of another program (CmdExecute_param::fromPeer):
// "file_close" keeps a file with unsaved changes open (error 15). A request
// that could not be read (too long, not UTF-8) answers error 10 unprocessed.
// A command is answered as processed only when it was recognised and ran
// without an error; otherwise the answer carries its error text.
//
// Threads: the user-interface thread only (the server's dispatcher brings
// the request there).

#include "platform/sys/CommandSocket.h"

sys::CommandAnswer AnswerCommandRequest(const sys::CommandRequest& request);

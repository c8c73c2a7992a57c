#pragma once
// The answers of the program to other programs' requests on the command
// socket (platform/sys/CommandSocket.h), in place of the DDE server of the
// Windows programs: an execute on "SYSTEM" opens a file (with its messages),
// an execute on "CONNECT" runs a command string, a request on "CONNECT" runs
// an item or command string and answers its result.
//
// The file name of an execute on "SYSTEM" is data: one pair of enclosing
// double quotes is dropped and the rest, quotes and blanks included, is the
// name of the one file opened (never options of the command).
//
// Every command runs as one of another program (CmdExecute_param::fromPeer):
// "file_close" keeps a file with unsaved changes open (error 15). A request
// that could not be read (too long, not UTF-8) answers error 10 unprocessed.
// A command is answered as processed only when it was recognised and ran
// without an error; otherwise the answer carries its error text. The answer
// carries a query's result also for an execute. A file name in a command
// string or item must be a full path (error 10 otherwise): another
// program's working folder is not the program's.
//
// Threads: the user-interface thread only (the server's dispatcher brings
// the request there).

#include <string>

#include "foundation/CStringW.h"
#include "platform/sys/CommandSocket.h"

class CmdExecute_param;

// The command of an execute on "SYSTEM": "file_open" of the file the text
// names, set into the record as values (the record's other options are left
// as they were). False, with nothing set, for a text holding a NUL character,
// which no file name holds, and for an empty name.
bool ReadFileOpenRequest(const CStringWBase& text, CmdExecute_param& params);
// The text a client sends to open a file: its full path (a relative name
// resolved against the caller's working folder) in one pair of double
// quotes, which ReadFileOpenRequest reads back as that path whatever it
// holds.
std::string MakeFileOpenRequestText(const std::string& name);
// A client's full path of a name in its own working folder (a name with
// ".." is joined to the folder as it is, for the program to resolve as the
// system does); empty when no full path can be made.
std::string MakeClientFullPath(const std::string& name);
// The text a client sends for a command string or short item: every file
// option (cmd_file, log_file, export_ss, and cmd_p1 of import, export and
// file_saveas; an item's file field) made a full path in the caller's
// folder, the options written again by the one quoting rule. The running
// program refuses a relative name from another program (error 10).
std::string MakeCommandRequestText(const std::string& text);

// Says once in the messages why commands from other programs are off after
// the server's start answered the status (nothing when it listens or another
// running program serves them): no runtime folder, a folder that is not
// safe, something planted at the socket's path, or a socket not made.
void ReportCommandSocketOff(sys::CommandServer::StartStatus status, const std::string& folder,
                            const std::string& socketPath);

sys::CommandAnswer AnswerCommandRequest(const sys::CommandRequest& request);
// The same, and whether the command was one that brings a book forward
// ("file_show", "file_open" without "noshow"): every other command leaves
// the keyboard where it was.
sys::CommandAnswer AnswerCommandRequestNotingShow(const sys::CommandRequest& request, bool& bringsForward);

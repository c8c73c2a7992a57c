#pragma once
// The program's debug trace: one line "QUL_DEBUG : <text>" on stderr for each
// call, where a developer or a support log sees it. For what the program
// notices but the user need not be told (a damaged optional file, a missing
// template); what the user must know goes through the message manager.
//
// Threads: safe from any thread; a line is written whole.

// Writes one line; format and arguments as printf, without the line break.
void DebugTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

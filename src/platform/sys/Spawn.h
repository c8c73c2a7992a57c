#pragma once
// Starting external programs: always an argument vector through posix_spawn,
// never a shell, so no character of an argument has a meaning of its own.
//
// Errors: nothing throws; failures answer false or WaitResult::Failed.

#include <string>
#include <vector>

namespace sys {

// Starts argv[0] (looked up in PATH when it holds no "/") with the whole
// vector as its arguments; the child gets the default signal handling and an
// empty signal mask. Answers false when it could not be started.
bool SpawnProcess(const std::vector<std::string>& argv, int& pid);

enum class WaitResult { Exited, TimedOut, Failed };
// Waits for a started process at most timeoutMs milliseconds (negative: no
// limit). On Exited the exit status (as waitpid gives it) is stored when asked.
// A process still running at the time-out keeps running.
WaitResult WaitForProcess(int pid, int timeoutMs, int* status = nullptr);
// Collects the exit of a process nobody waits for, so it leaves no zombie.
void ReapInBackground(int pid);

// The desktop's opener command ("xdg-open"), to which the file or address is
// appended as one more argument.
std::vector<std::string> OpenerCommand();
// Replaces the opener (tests use a harmless program); an empty vector restores
// the default.
void SetOpenerCommand(const std::vector<std::string>& command);

// The desktop's mail composer ("xdg-email"), to which "--subject", the subject,
// "--attach" and the file are appended; a composer window opens with the file
// attached.
std::vector<std::string> MailerCommand();
// Replaces the composer (tests use a harmless program); an empty vector
// restores the default.
void SetMailerCommand(const std::vector<std::string>& command);

// True when the path names a regular executable file that is a program: it
// starts with "#!" or the ELF signature. Documents on file systems that mark
// every file executable are not programs.
bool IsProgramFile(const std::string& path);

// Splits a Windows-style command line into arguments: blanks separate, double
// quotes group, 2n backslashes before a quote give n and the quote delimits,
// 2n+1 give n and a literal quote, "" inside quotes gives a quote.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

}  // namespace sys

#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <fstream>

#include "platform/sys/Spawn.h"
#include "../common/ScopedTempHome.h"

namespace {

// A script that writes each of its arguments on a line of the given file.
std::string MakeArgRecorder(const std::string& folder, const std::string& output) {
  std::string script = folder + "/record-args";
  ScopedTempHome::WriteFile(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + output + "'\n");
  ::chmod(script.c_str(), 0755);
  return script;
}

TEST(Spawn, ArgumentsArePassedLiterallyWithoutAShell) {
  ScopedTempHome temp;
  std::string output = temp.Root() + "/args.txt";
  std::string script = MakeArgRecorder(temp.Root(), output);
  const std::vector<std::string> args = {
      "file with spaces.pdf", "a;b", "$(touch " + temp.Root() + "/pwned)", "`id`", "x|y&z", "*", "'quoted'", "\"dq\"",
      "$HOME"};
  std::vector<std::string> argv = {script};
  argv.insert(argv.end(), args.begin(), args.end());
  int pid = -1;
  ASSERT_TRUE(sys::SpawnProcess(argv, pid));
  int status = -1;
  ASSERT_EQ(sys::WaitForProcess(pid, 10000, &status), sys::WaitResult::Exited);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::string expected;
  for (const std::string& arg : args) expected += arg + "\n";
  EXPECT_EQ(ScopedTempHome::ReadFile(output), expected);
  EXPECT_FALSE(std::filesystem::exists(temp.Root() + "/pwned"));
}

// A process that does not end in time: its whole group ends, also what
// ignores the request to end, and the process itself is reaped (a wait for
// it afterwards finds nothing).
TEST(Spawn, EndProcessGroupEndsEverythingTheProgramStartedAndReapsIt) {
  for (bool ownGroup : {true, false}) {
    SCOPED_TRACE(ownGroup ? "own group" : "our group");
    ScopedTempHome temp;
    const std::string marker = temp.Root() + "/late";
    sys::SpawnOptions options;
    options.ownProcessGroup = ownGroup;
    options.nullStandardStreams = true;
    int pid = -1;
    // With a group of its own the program and its child ignore SIGTERM;
    // in ours only the program is ended, so its child is left out.
    const std::string body = ownGroup ? "trap '' TERM; (sleep 2; touch \"$0\") & while :; do sleep 1; done"
                                      : "while :; do sleep 1; done";
    ASSERT_TRUE(sys::SpawnProcess({"/bin/sh", "-c", body, marker}, pid, options));
    EXPECT_EQ(sys::WaitForExitKeepingPid(pid, 100), sys::WaitResult::TimedOut);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(sys::EndProcessGroup(pid, 200));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), -1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    EXPECT_FALSE(std::filesystem::exists(marker));
  }
  EXPECT_FALSE(sys::EndProcessGroup(-1, 10));
}

// An ended process stays unreaped until it is collected.
TEST(Spawn, WaitForExitKeepingPidLeavesTheExitToCollect) {
  int pid = -1;
  ASSERT_TRUE(sys::SpawnProcess({"/bin/sh", "-c", "exit 7"}, pid));
  ASSERT_EQ(sys::WaitForExitKeepingPid(pid, 10000), sys::WaitResult::Exited);
  ASSERT_EQ(sys::WaitForExitKeepingPid(pid, 0), sys::WaitResult::Exited);
  int status = -1;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7);
  EXPECT_EQ(sys::WaitForExitKeepingPid(pid, 0), sys::WaitResult::Failed);
}

// A program under a keeper: its exit status comes back, a program that
// cannot start leaves nothing, and ending the tree reaches what the program
// moved to a session of its own, also after the program itself has ended.
// Regression: a program that could not start ended its keeper before the
// tree was told to end; writing to the keeper's closed pipe then killed the
// whole program with SIGPIPE (now and then, by timing).
TEST(Spawn, ProcessTreeOfAProgramThatCannotStartEndsQuietly) {
  ScopedTempHome temp;
  const std::string file = temp.Root() + "/not-a-program";
  {
    std::ofstream out(file);
    out << "neither a script nor a program\n";
  }
  ::chmod(file.c_str(), 0755);
  for (int i = 0; i < 200; ++i) {
    sys::ProcessTree tree;
    ASSERT_FALSE(tree.Start({file}, sys::SpawnOptions())) << i;
  }
  // The keeper of a started program gone first: ending the tree says nothing.
  sys::ProcessTree tree;
  ASSERT_TRUE(tree.Start({"sh", "-c", "exit 0"}, sys::SpawnOptions()));
  ASSERT_EQ(tree.WaitForExit(10000), sys::WaitResult::Exited);
  tree.End(0);
  tree.End(0);
}

TEST(Spawn, ProcessTreeEndsWhatLeftTheProgramsGroup) {
  sys::ProcessTree missing;
  EXPECT_FALSE(missing.Start({"/nonexistent/program"}, sys::SpawnOptions()));
  EXPECT_FALSE(missing.Start({"quillo-no-such-program-on-path"}, sys::SpawnOptions()));
  EXPECT_EQ(missing.WaitForExit(0), sys::WaitResult::Failed);

  sys::ProcessTree exits;
  ASSERT_TRUE(exits.Start({"sh", "-c", "exit 5"}, sys::SpawnOptions()));
  int status = -1;
  ASSERT_EQ(exits.WaitForExit(10000, &status), sys::WaitResult::Exited);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 5);
  exits.End(100);

  ScopedTempHome temp;
  const std::string marker = temp.Root() + "/late";
  sys::SpawnOptions options;
  options.ownProcessGroup = true;
  options.nullStandardStreams = true;
  sys::ProcessTree tree;
  // The program starts a child in a new session through a parent that ends
  // at once, waits for it to run, and ends.
  ASSERT_TRUE(tree.Start({"/bin/sh", "-c",
                          "(setsid sh -c 'trap \"\" TERM; echo $$ > \"$0.pid\"; sleep 2; touch \"$0\"' \"$0\" &)\n"
                          "while [ ! -s \"$0.pid\" ]; do sleep 0.05; done",
                          marker},
                         options));
  ASSERT_EQ(tree.WaitForExit(10000), sys::WaitResult::Exited);
  const std::string pid = ScopedTempHome::ReadFile(marker + ".pid");
  ASSERT_FALSE(pid.empty());
  EXPECT_EQ(::kill(std::stoi(pid), 0), 0);  // still running, in its own session
  tree.End(200);
  EXPECT_NE(::kill(std::stoi(pid), 0), 0);  // ended and reaped
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(Spawn, MissingProgramDoesNotStart) {
  int pid = 0;
  EXPECT_FALSE(sys::SpawnProcess({"/nonexistent/program"}, pid));
  EXPECT_FALSE(sys::SpawnProcess({"quillo-no-such-program-on-path"}, pid));
  EXPECT_FALSE(sys::SpawnProcess({}, pid));
  EXPECT_EQ(sys::WaitForProcess(-1, 10), sys::WaitResult::Failed);
}

TEST(Spawn, WaitTimesOutWhileTheProgramKeepsRunning) {
  ScopedTempHome temp;
  std::string marker = temp.Root() + "/done";
  int pid = -1;
  ASSERT_TRUE(sys::SpawnProcess({"/bin/sh", "-c", "sleep 1; touch \"$0\"", marker}, pid));
  EXPECT_EQ(sys::WaitForProcess(pid, 20), sys::WaitResult::TimedOut);
  EXPECT_FALSE(std::filesystem::exists(marker));
  EXPECT_EQ(sys::WaitForProcess(pid, -1), sys::WaitResult::Exited);
  EXPECT_TRUE(std::filesystem::exists(marker));
}

TEST(Spawn, ExitStatusIsReported) {
  int pid = -1;
  ASSERT_TRUE(sys::SpawnProcess({"/bin/sh", "-c", "exit 3"}, pid));
  int status = 0;
  ASSERT_EQ(sys::WaitForProcess(pid, -1, &status), sys::WaitResult::Exited);
  EXPECT_EQ(WEXITSTATUS(status), 3);
}

TEST(Spawn, ProgramFilesAreScriptsAndBinariesMarkedExecutable) {
  ScopedTempHome temp;
  std::string script = temp.Root() + "/tool";
  ScopedTempHome::WriteFile(script, "#!/bin/sh\nexit 0\n");
  std::string document = temp.Root() + "/invoice.pdf";
  ScopedTempHome::WriteFile(document, "%PDF-1.4\n");
  EXPECT_FALSE(sys::IsProgramFile(script));  // not executable yet
  ::chmod(script.c_str(), 0755);
  ::chmod(document.c_str(), 0755);
  EXPECT_TRUE(sys::IsProgramFile(script));
  EXPECT_FALSE(sys::IsProgramFile(document));  // executable bit alone is not enough
  EXPECT_TRUE(sys::IsProgramFile("/bin/sh"));
  EXPECT_FALSE(sys::IsProgramFile(temp.Root()));
  EXPECT_FALSE(sys::IsProgramFile(temp.Root() + "/missing"));
}

TEST(Spawn, CommandLinesSplitAsWindowsDoes) {
  struct Case {
    const char* line;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"", {}},
      {"   ", {}},
      {"a b  c", {"a", "b", "c"}},
      {"\"C:\\Program Files\\x.txt\" -o", {"C:\\Program Files\\x.txt", "-o"}},
      {"a\"b c\"d", {"ab cd"}},
      {"\"\"", {""}},
      {"\"a\"\"b\"", {"a\"b"}},
      {"a\\\\b", {"a\\\\b"}},
      {"a\\\"b", {"a\"b"}},
      {"a\\\\\"b c\"", {"a\\b c"}},
      {"\"end\\\\\"", {"end\\"}},
      {"x;rm -rf $HOME", {"x;rm", "-rf", "$HOME"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(sys::SplitCommandLine(c.line), c.args);
  }
}

TEST(Spawn, OpenerCanBeReplacedAndRestored) {
  EXPECT_EQ(sys::OpenerCommand(), std::vector<std::string>{"xdg-open"});
  sys::SetOpenerCommand({"/bin/true", "--"});
  EXPECT_EQ(sys::OpenerCommand(), (std::vector<std::string>{"/bin/true", "--"}));
  sys::SetOpenerCommand({});
  EXPECT_EQ(sys::OpenerCommand(), std::vector<std::string>{"xdg-open"});
}

}  // namespace

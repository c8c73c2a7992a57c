// Import filters: the definition file and its keys, which programs may run,
// what a filter program is given (exactly six arguments, nothing of ours),
// the result codes of a run, the end of a program that does not finish, and
// the user's clipboard kept across a filter that answers on the clipboard.
//
// The filter programs are small shell scripts the tests write into a
// temporary tools folder.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../common/TempFolder.h"
#include "document/TipoCartella.h"
#include "foundation/TextFile.h"
#include "importexport/FiltroImportazione.h"
#include "platform/sys/ClipboardInterface.h"
#include "platform/sys/Installed.h"
#include "shell/StringIds.h"

namespace {

CStringW FiltroW(const std::string& text) { return CStringW::FromStdUtf8(text); }
std::string FiltroUtf8(const CStringW& text) { return text.ToStdUtf8(); }

std::string FiltroReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void FiltroWriteBytes(const std::string& path, const std::string& bytes, bool executable = false) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
  if (executable) ::chmod(path.c_str(), 0755);
}

const std::string kFiltroSentinel =
    "The external program did not terminate or has not made any data available. ";

// A tools folder with definitions and scripts, and a filter set up on it.
class FiltroImportazioneTest : public ::testing::Test {
 protected:
  std::string Tools() const { return folder.File("ExternalTools"); }
  std::string ToolsFile(const std::string& name) const { return Tools() + "/" + name; }

  // A script (sh) in the tools folder, executable.
  void Script(const std::string& name, const std::string& body) {
    FiltroWriteBytes(ToolsFile(name), "#!/bin/sh\n" + body, true);
  }
  // A definition in the tools folder, loaded into the filter.
  void Definition(const std::string& text, const std::string& name = "bank.ini") {
    FiltroWriteBytes(ToolsFile(name), text);
    ASSERT_TRUE(filter.Load(FiltroW(ToolsFile(name))));
  }
  // Runs with the input and a fresh output file.
  int RunFilter(const std::string& outputName = "out.txt") {
    output = folder.File(outputName);
    filter.SetInputFile(FiltroW(folder.File("in put.csv")));
    filter.SetOutputFile(FiltroW(output));
    return filter.Run(TipoCartella(100, 110, 0), FiltroW("/books/my books.ac2"));
  }

  void SetUp() override {
    std::filesystem::create_directories(Tools());
    filter.SetLanguageCode(FiltroW("enu"));
    filter.SetToolsFolder(FiltroW(Tools() + "/"));
    filter.SetAllowThirdParties(false);
  }

  TempFolder folder;
  FiltroImportazione filter;
  std::string output;
};

TEST_F(FiltroImportazioneTest, LoadReadsKeysInAnyCaseLaterLinesWinAndDefaults) {
  Definition(
      "\xEF\xBB\xBF"
      "  Description = Plain bank \r\n"
      "DESCRIPTION . ENU = Bank for English\n"
      "description.deu=Bank deutsch\r"
      "FileFilter=CSV (*.csv)|*.csv|\n"
      "task=import_transactions=ignored\n"
      "outputtype=transactions_simple\n"
      "waitmaxsecond=7\n"
      "waitmaxsecond=\n"
      "debug=TRUE\n"
      "useclipboard=True\n"
      "requireinputfile=False\n"
      "showcmd=show\n"
      "=orphan\n"
      ".enu=orphan\n"
      "lonely\n"
      "fileexecute=first\n"
      "fileexecute=sub/regextool.exe\n");
  EXPECT_EQ(FiltroUtf8(filter.GetDescription()), "Bank for English");
  EXPECT_EQ(FiltroUtf8(filter.GetFileFilter()), "CSV (*.csv)|*.csv|");
  EXPECT_EQ(FiltroUtf8(filter.GetTask()), "import_transactions");
  EXPECT_EQ(FiltroUtf8(filter.GetOutputType()), "transactions_simple");
  // The later, empty "waitmaxsecond" replaces the 7, and an empty value is
  // not taken: the default stays.
  EXPECT_EQ(filter.GetWaitSeconds(), 3);
  EXPECT_TRUE(filter.IsDebug());
  EXPECT_TRUE(filter.UsesClipboard());
  EXPECT_FALSE(filter.RequiresInputFile());
  EXPECT_EQ(filter.GetShowMode(), 1);
  EXPECT_EQ(FiltroUtf8(filter.GetValue(FiltroW("lonely"))), "");
  EXPECT_EQ(FiltroUtf8(filter.GetValue(FiltroW("description"), FiltroW("DEU"))), "Bank deutsch");
  EXPECT_EQ(FiltroUtf8(filter.GetProgramPath()), ToolsFile("sub/regextool.exe"));

  // Another program language shows the plain description.
  filter.SetLanguageCode(FiltroW("ita"));
  ASSERT_TRUE(filter.Load(FiltroW(ToolsFile("bank.ini"))));
  EXPECT_EQ(FiltroUtf8(filter.GetDescription()), "Plain bank");

  // Nothing given: every default.
  Definition("unknown=1\nshowcmd=Show\n", "empty.ini");
  EXPECT_EQ(FiltroUtf8(filter.GetDescription()), "empty.ini");
  EXPECT_EQ(FiltroUtf8(filter.GetFileFilter()), "");
  EXPECT_EQ(FiltroUtf8(filter.GetProgramPath()), ToolsFile("regextool.exe"));
  EXPECT_EQ(filter.GetShowMode(), 2);
  EXPECT_EQ(filter.GetWaitSeconds(), 3);
  EXPECT_FALSE(filter.IsDebug());
  EXPECT_FALSE(filter.UsesClipboard());
  EXPECT_TRUE(filter.RequiresInputFile());
  EXPECT_EQ(FiltroUtf8(filter.GetOutputType()), "");
}

TEST_F(FiltroImportazioneTest, WaitSecondsAreReadAsAWholeNumberAndNeverNegative) {
  const struct {
    const char* text;
    int seconds;
  } cases[] = {{"5", 5}, {" 12s", 12}, {"abc", 0}, {"0", 0}, {"+4", 4}, {"-5", 0}, {"99999999999", 2147483}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    filter.LoadText(FiltroW(std::string("waitmaxsecond=") + c.text), FiltroW(ToolsFile("w.ini")));
    EXPECT_EQ(filter.GetWaitSeconds(), c.seconds);
  }
}

TEST_F(FiltroImportazioneTest, LoadRefusesWhatIsNoReadableRegularFile) {
  EXPECT_FALSE(filter.Load(FiltroW(ToolsFile("missing.ini"))));
  EXPECT_FALSE(filter.Load(FiltroW(Tools())));
  ASSERT_EQ(::mkfifo(ToolsFile("pipe.ini").c_str(), 0600), 0);
  EXPECT_FALSE(filter.Load(FiltroW(ToolsFile("pipe.ini"))));
  // Larger than a definition can be.
  FiltroWriteBytes(ToolsFile("huge.ini"), std::string(FiltroImportazione::kMaxDefinitionBytes + 1, 'x'));
  EXPECT_FALSE(filter.Load(FiltroW(ToolsFile("huge.ini"))));
  EXPECT_EQ(FiltroUtf8(filter.GetDescription()), "huge.ini");
  // Binary bytes load: whatever keys they make.
  FiltroWriteBytes(ToolsFile("binary.ini"), std::string("\0\xff\xfe=\x01\ndescription=ok\n", 22));
  EXPECT_TRUE(filter.Load(FiltroW(ToolsFile("binary.ini"))));
}

// Which program a definition may start: inside the tools folder after
// links and ".." are resolved, a program file, and (unless third-party
// tools are allowed) named exactly like the tool.
TEST_F(FiltroImportazioneTest, OnlyTheToolInsideTheToolsFolderRuns) {
  const std::string ok = "printf 'Date\\tAmount\\n' > \"$2\"\n";
  Script("regextool.exe", ok);
  Script("sub dir/regextool.exe", ok);
  Script("Regextool.exe", ok);
  Script("myregextool.exe", ok);
  Script("regextool.exe.sh", ok);
  Script("other.sh", ok);
  FiltroWriteBytes(folder.File("outside/regextool.exe"), "#!/bin/sh\n" + ok, true);
  FiltroWriteBytes(folder.File("ExternalTools-more/regextool.exe"), "#!/bin/sh\n" + ok, true);
  std::filesystem::create_directories(ToolsFile("link"));
  std::filesystem::create_symlink(folder.File("outside/regextool.exe"), ToolsFile("link/regextool.exe"));
  FiltroWriteBytes(ToolsFile("plain/regextool.exe"), "#!/bin/sh\n" + ok, false);
  FiltroWriteBytes(ToolsFile("text/regextool.exe"), "printf x\n", true);
  std::filesystem::create_directories(ToolsFile("folder/regextool.exe"));

  const struct {
    const char* fileexecute;
    bool thirdParties;
    int result;
  } cases[] = {
      {"", false, 0},
      {"regextool.exe", false, 0},
      {"sub dir/regextool.exe", false, 0},
      {"sub dir/../regextool.exe", false, 0},
      {"Regextool.exe", false, 2},
      {"myregextool.exe", false, 2},
      {"regextool.exe.sh", false, 2},
      {"other.sh", false, 2},
      {"other.sh", true, 0},
      {"../outside/regextool.exe", false, 2},
      {"../outside/regextool.exe", true, 2},
      {"../ExternalTools-more/regextool.exe", true, 2},
      {"link/regextool.exe", false, 2},
      {"plain/regextool.exe", false, 2},
      {"text/regextool.exe", true, 2},
      {"folder/regextool.exe", false, 2},
      {"missing/regextool.exe", false, 2},
      {"/bin/sh", true, 2},
      {"\"regextool.exe\"", false, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fileexecute);
    Definition(std::string("fileexecute=") + c.fileexecute + "\n");
    filter.SetAllowThirdParties(c.thirdParties);
    std::filesystem::remove(folder.File("out.txt"));
    EXPECT_EQ(RunFilter(), c.result);
    if (c.result == 0) EXPECT_EQ(FiltroUtf8(filter.GetOutputText()), "Date\tAmount\n");
  }
}

TEST_F(FiltroImportazioneTest, AToolsFolderReachedThroughALinkStillHoldsItsTool) {
  Script("regextool.exe", "printf 'ok' > \"$2\"\n");
  std::filesystem::create_directory_symlink(Tools(), folder.File("linked tools"));
  filter.SetToolsFolder(FiltroW(folder.File("linked tools")));
  Definition("fileexecute=regextool.exe\n");
  EXPECT_EQ(RunFilter(), 0);
  EXPECT_EQ(FiltroUtf8(filter.GetOutputText()), "ok");
}

// The program is given exactly six arguments, as they are: blanks, quotes,
// backslashes and "$" mean nothing to anybody in between.
TEST_F(FiltroImportazioneTest, TheSixArgumentsArriveUnchanged) {
  Script("tool \"q\" dir/regextool.exe", "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$2.args\"\n"
                                         "printf '%s' \"$#\" > \"$2\"\n");
  Definition("fileexecute=tool \"q\" dir/regextool.exe\n", "odd 'name' $x.ini");
  filter.SetInputFile(FiltroW(folder.File("in \"put\" `x` $(y) \\z.csv")));
  output = folder.File("out file.txt");
  filter.SetOutputFile(FiltroW(output));
  ASSERT_EQ(filter.Run(TipoCartella(100, 110, 0), FiltroW("/books/my books.ac2")), 0);
  EXPECT_EQ(FiltroUtf8(filter.GetOutputText()), "6");
  EXPECT_EQ(FiltroReadBytes(output + ".args"), "[" + folder.File("in \"put\" `x` $(y) \\z.csv") + "]\n" +
                                                   "[" + output + "]\n" + "[enu]\n" + "[100.110.0]\n" +
                                                   "[/books/my books.ac2]\n" + "[" +
                                                   ToolsFile("odd 'name' $x.ini") + "]\n");
  // Empty arguments are arguments too.
  filter.SetLanguageCode(CStringW());
  const std::vector<std::string> args = filter.BuildArguments(TipoCartella(), CStringW());
  EXPECT_EQ(args, (std::vector<std::string>{folder.File("in \"put\" `x` $(y) \\z.csv"), output, "", "0.0.0", "",
                                            ToolsFile("odd 'name' $x.ini")}));
}

// The program reads an empty input, holds none of our descriptors and leads
// a process group of its own.
TEST_F(FiltroImportazioneTest, TheProgramGetsNothingOfOurs) {
  const int ours = ::open(folder.Path().c_str(), O_RDONLY | O_DIRECTORY);  // inheritable
  ASSERT_GE(ours, 3);
  Script("regextool.exe", "exec > \"$2\"\n"
                          "printf 'stdin=%s\\n' \"$(cat | wc -c)\"\n"
                          "if [ -e /proc/$$/fd/" + std::to_string(ours) + " ]; then echo inherited; else echo closed; fi\n"
                          "me=$$\n"
                          "set -- $(cat /proc/$me/stat)\n"
                          "if [ \"$5\" = \"$me\" ]; then echo leader; else echo member; fi\n");
  Definition("fileexecute=regextool.exe\n");
  EXPECT_EQ(RunFilter(), 0);
  ::close(ours);
  EXPECT_EQ(FiltroUtf8(filter.GetOutputText()), "stdin=0\nclosed\nleader\n");
}

// Processes whose process group is the given one and that still run (not
// zombies waiting for their parent).
std::vector<int> FiltroLiveGroupMembers(int group) {
  std::vector<int> members;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = FiltroReadBytes(entry.path().string() + "/stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(stat.substr(close + 2));
    std::string state;
    int parent = 0, pgrp = 0;
    fields >> state >> parent >> pgrp;
    if (pgrp == group && state != "Z" && state != "X") members.push_back(std::stoi(name));
  }
  return members;
}

// A program that does not end in time is ended with everything it started,
// also when it ignores the request to end.
TEST_F(FiltroImportazioneTest, AProgramThatDoesNotEndInTimeIsEndedWithItsGroup) {
  for (const std::string trap : {"", "trap '' TERM\n"}) {
    SCOPED_TRACE(trap);
    Script("regextool.exe", trap + "echo $$ > \"$2.pid\"\n"
                                   "sleep 30 &\n"
                                   "while :; do sleep 1; done\n");
    Definition("fileexecute=regextool.exe\nwaitmaxsecond=1\n");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(RunFilter(), 3);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    const std::string pid = FiltroReadBytes(output + ".pid");
    ASSERT_FALSE(pid.empty());
    const int group = std::stoi(pid);
    EXPECT_EQ(FiltroLiveGroupMembers(group), std::vector<int>());
    // The leader is reaped: it is not even a zombie of ours.
    EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(group)) &&
                 FiltroReadBytes("/proc/" + std::to_string(group) + "/stat").find(") Z") != std::string::npos);
  }
}

// What the program started in a session of its own (setsid), directly or
// through a parent that already ended, ends with it: when the program does
// not end in time, and when it ends in time but leaves them running.
TEST_F(FiltroImportazioneTest, WhatLeftTheProgramsGroupEndsWithIt) {
  const std::string escapes =
      "setsid sh -c 'echo $$ > \"$0.first\"; sleep 5; touch \"$0.late\"' \"$2\" &\n"
      "(setsid sh -c 'trap \"\" TERM; echo $$ > \"$0.second\"; sleep 5; touch \"$0.late\"' \"$2\" &)\n"
      "while [ ! -s \"$2.first\" ] || [ ! -s \"$2.second\" ]; do sleep 0.05; done\n";
  struct Case {
    const char* name;
    std::string body;
    int result;
  };
  const Case cases[] = {
      {"not ended in time", escapes + "while :; do sleep 1; done\n", 3},
      {"ended in time", escapes + "printf 'Date\\tAmount\\n' > \"$2\"\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script("regextool.exe", c.body);
    Definition("fileexecute=regextool.exe\nwaitmaxsecond=1\n");
    EXPECT_EQ(RunFilter(), c.result);
    for (const char* started : {".first", ".second"}) {
      const std::string pid = FiltroReadBytes(output + started);
      ASSERT_FALSE(pid.empty()) << started;
      const std::string stat = FiltroReadBytes("/proc/" + std::to_string(std::stoi(pid)) + "/stat");
      EXPECT_TRUE(stat.empty() || stat.find(") Z") != std::string::npos) << started << " still runs";
    }
    // Ended before their five seconds were up, so neither ever touches it.
    EXPECT_FALSE(std::filesystem::exists(output + ".late"));
    std::filesystem::remove(output + ".first");
    std::filesystem::remove(output + ".second");
  }
}

// With no wait the output is checked at once and the program ended then: it
// never writes into the output file afterwards.
TEST_F(FiltroImportazioneTest, WithNoWaitTheProgramEndsOnceTheOutputIsChecked) {
  Script("regextool.exe", "echo $$ > \"$2.pid\"\nsleep 2\nprintf 'late' > \"$2\"\n");
  Definition("fileexecute=regextool.exe\nwaitmaxsecond=0\n");
  EXPECT_EQ(RunFilter(), 4);
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  EXPECT_EQ(FiltroReadBytes(output), kFiltroSentinel);
  const std::string pid = FiltroReadBytes(output + ".pid");
  if (!pid.empty()) EXPECT_EQ(FiltroLiveGroupMembers(std::stoi(pid)), std::vector<int>());
}

TEST_F(FiltroImportazioneTest, ResultCodesOfARun) {
  const struct {
    const char* name;
    const char* script;  // empty: no program
    const char* outputName;
    int result;
    const char* output;
    const char* errorText;
  } cases[] = {
      {"output ready", "printf 'Date;Amount\\r\\n1;2\\r\\n' > \"$2\"", "out.txt", 0, "Date;Amount\r\n1;2\r\n", ""},
      {"empty output", ": > \"$2\"", "out.txt", 0, "", ""},
      {"Error: in capitals is data", "printf 'Error: x\\n' > \"$2\"", "out.txt", 0, "Error: x\n", ""},
      {"UTF-16 output", "printf '\\377\\376A\\000' > \"$2\"", "out.txt", 0, "A", ""},
      {"sentinel cannot be written", "exit 0", "no folder/out.txt", 1, "", ""},
      {"program missing", nullptr, "out.txt", 2, "", ""},
      {"program cannot start", "", "out.txt", 3, "", ""},
      {"nothing written", "exit 0", "out.txt", 4, kFiltroSentinel.c_str(), ""},
      {"output removed", "rm \"$2\"", "out.txt", 4, "", ""},
      {"output is a folder", "rm \"$2\"; mkdir \"$2\"", "out.txt", 4, "", ""},
      {"error line", "printf 'error: cannot read\\tthe file\\001!\\r\\nnext\\n' > \"$2\"", "out.txt", 5,
       "error: cannot read\tthe file\001!\r\nnext\n", " cannot readthe file!"},
      {"error alone", "printf 'error:' > \"$2\"", "out.txt", 5, "error:", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(ToolsFile("regextool.exe"));
    if (c.script != nullptr && *c.script != '\0') Script("regextool.exe", std::string(c.script) + "\n");
    if (c.script != nullptr && *c.script == '\0') {
      FiltroWriteBytes(ToolsFile("regextool.exe"), "#!/no/such/interpreter\n", true);
    }
    Definition("description=x\n");
    std::filesystem::remove_all(folder.File(c.outputName));
    EXPECT_EQ(RunFilter(c.outputName), c.result);
    EXPECT_EQ(FiltroUtf8(filter.GetOutputText()), c.output);
    EXPECT_EQ(FiltroUtf8(filter.GetErrorLine()), c.errorText);
  }
}

// A clipboard the filter programs write to: before the text is read, the
// text a program left in "clipboard.txt" of the folder goes onto it (the
// in-memory clipboard cannot be reached from another process).
class FiltroScriptClipboard : public sys::MemoryClipboard {
 public:
  explicit FiltroScriptClipboard(std::string file) : m_file(std::move(file)) {}
  bool GetText(std::u16string& text) override {
    if (std::filesystem::exists(m_file)) {
      CStringW written;
      ReadTextFile(FiltroW(m_file), written, true);
      std::filesystem::remove(m_file);
      SetText(std::u16string(written.View()));
    }
    return MemoryClipboard::GetText(text);
  }

 private:
  std::string m_file;
};

class FiltroClipboardTest : public FiltroImportazioneTest {
 protected:
  FiltroClipboardTest() : clipboard(folder.File("clipboard.txt")), installed(&clipboard) {
    clipboard.Open();
    clipboard.SetText(u"the user's text");
    clipboard.SetHtml("Version:1.0\r\n<b>x</b>", "<b>x</b>");
    clipboard.Close();
  }
  void ExpectTheUsersClipboard() {
    EXPECT_TRUE(clipboard.HasText());
    EXPECT_EQ(FiltroUtf8(CStringW(clipboard.Text().c_str())), "the user's text");
    EXPECT_TRUE(clipboard.HasHtml());
    EXPECT_EQ(clipboard.HtmlFormat(), "Version:1.0\r\n<b>x</b>");
    EXPECT_EQ(clipboard.Html(), "<b>x</b>");
    EXPECT_FALSE(clipboard.IsOpen());
  }

  FiltroScriptClipboard clipboard;
  ScopedInstall<sys::ClipboardInterface> installed;
};

TEST_F(FiltroClipboardTest, TheOutputIsReadFromTheClipboardAndTheUsersClipboardComesBack) {
  Script("regextool.exe", "printf 'Date\\tAmount\\n' > \"" + folder.File("clipboard.txt") + "\"\n");
  Definition("useclipboard=true\n");
  EXPECT_EQ(RunFilter(), 0);
  EXPECT_EQ(FiltroUtf8(filter.GetOutputText()), "Date\tAmount\n");
  // The import reads it from the clipboard, then the filter gives the
  // clipboard back.
  EXPECT_EQ(FiltroUtf8(CStringW(clipboard.Text().c_str())), "Date\tAmount\n");
  EXPECT_FALSE(clipboard.HasHtml());
  filter.RestoreClipboard();
  ExpectTheUsersClipboard();
  // The output file was not touched.
  EXPECT_FALSE(std::filesystem::exists(output));
}

TEST_F(FiltroClipboardTest, AFailedRunGivesTheClipboardBackAtOnce) {
  const struct {
    const char* script;
    int result;
  } cases[] = {{"exit 0", 4},
               {"printf 'error: no data' > \"CLIP\"", 5},
               {"sleep 5", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    std::string script = c.script;
    const size_t clip = script.find("CLIP");
    if (clip != std::string::npos) script.replace(clip, 4, folder.File("clipboard.txt"));
    Script("regextool.exe", script + "\n");
    Definition("useclipboard=true\nwaitmaxsecond=1\n");
    EXPECT_EQ(RunFilter(), c.result);
    ExpectTheUsersClipboard();
  }
  // A refused program never touches the clipboard.
  Definition("useclipboard=true\nfileexecute=other.exe\n");
  EXPECT_EQ(RunFilter(), 2);
  ExpectTheUsersClipboard();
}

TEST_F(FiltroClipboardTest, AnEmptyClipboardIsEmptyAgainAndTheDestructorGivesItBack) {
  clipboard.Open();
  clipboard.Empty();
  clipboard.Close();
  Script("regextool.exe", "printf 'rows' > \"" + folder.File("clipboard.txt") + "\"\n");
  {
    FiltroImportazione own;
    own.SetLanguageCode(FiltroW("enu"));
    own.SetToolsFolder(FiltroW(Tools()));
    FiltroWriteBytes(ToolsFile("c.ini"), "useclipboard=TRUE\n");
    ASSERT_TRUE(own.Load(FiltroW(ToolsFile("c.ini"))));
    ASSERT_EQ(own.Run(TipoCartella(100, 100, 100), FiltroW("/b.ac2")), 0);
    EXPECT_EQ(FiltroUtf8(CStringW(clipboard.Text().c_str())), "rows");
  }
  EXPECT_FALSE(clipboard.HasText());
  EXPECT_FALSE(clipboard.HasHtml());
}

TEST_F(FiltroClipboardTest, AClipboardThatCannotBeOpenedIsNotOverwritten) {
  Script("regextool.exe", "exit 0\n");
  Definition("useclipboard=true\n");
  clipboard.SetOpenFails(true);
  EXPECT_EQ(RunFilter(), 1);
  clipboard.SetOpenFails(false);
  ExpectTheUsersClipboard();
}

}  // namespace

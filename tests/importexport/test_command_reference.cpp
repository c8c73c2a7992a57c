// The command reference (docs/commands.md) against the program: every
// command the language knows has its section there and the reference names
// no other, and every exit code the program gives a text to is listed with
// exactly that text. A command or code added later without its line in the
// reference fails here.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "foundation/CStringW.h"
#include "importexport/CmdExecute.h"
#include "shell/CommandText.h"

namespace {

std::string ReadReference() {
  std::ifstream file(std::string(QUILLO_TEST_DATA_DIR) + "/../../docs/commands.md");
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// The sections "### `name`" of the reference.
std::set<std::string> DocumentedCommands(const std::string& reference) {
  std::set<std::string> names;
  const std::regex heading(R"(^### `([a-z_]+)`\s*$)");
  std::istringstream lines(reference);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_match(line, match, heading)) names.insert(match[1]);
  }
  return names;
}

// The rows "| code | text | when |" of the exit codes' table.
std::map<int, std::string> DocumentedCodes(const std::string& reference) {
  std::map<int, std::string> codes;
  const size_t table = reference.find("## Exit codes");
  if (table == std::string::npos) return codes;
  const std::regex row(R"(^\| (\d+) \| ([^|]*?) ?\|.*$)");
  std::istringstream lines(reference.substr(table));
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_match(line, match, row)) codes[std::stoi(match[1])] = match[2];
  }
  return codes;
}

// Each section's options: the line "Options: `a`, `b`." ("none" for no
// option beyond those every command reads) under "### `name`".
std::map<std::string, std::set<std::string>> DocumentedOptions(const std::string& reference) {
  std::map<std::string, std::set<std::string>> options;
  const std::regex heading(R"(^### `([a-z_]+)`\s*$)");
  const std::regex name("`([a-z_0-9]+)`");
  std::istringstream lines(reference);
  std::string section;
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_match(line, match, heading)) {
      section = match[1];
      continue;
    }
    if (section.empty() || line.rfind("Options: ", 0) != 0) continue;
    std::set<std::string>& listed = options[section];
    // The line's names, up to a parenthesis that explains one.
    std::string names;
    int depth = 0;
    for (const char c : line) {
      if (c == '(') ++depth;
      if (depth == 0) names.push_back(c);
      if (c == ')') --depth;
    }
    for (auto it = std::sregex_iterator(names.begin(), names.end(), name); it != std::sregex_iterator(); ++it) {
      listed.insert((*it)[1]);
    }
    section.clear();
  }
  return options;
}

// The program's text of a code, "@1" where the code's detail goes; empty
// for a code without a text.
std::string ProgramText(int code) {
  CmdExecute_param params;
  params.SetError(code, CStringW(u"@1"));
  const std::string text = params.errorText.ToStdUtf8();
  const std::string prefix = "COMMAND ERROR:";
  const size_t at = text.find(prefix);
  return at == std::string::npos ? std::string() : text.substr(at + prefix.size());
}

}  // namespace

TEST(CommandReference, EveryCommandOfTheLanguageHasItsSectionAndNoOther) {
  const std::string reference = ReadReference();
  ASSERT_FALSE(reference.empty());
  std::set<std::string> program;
  for (const char16_t* name : CommandNames()) program.insert(CStringW(name).ToStdUtf8());
  EXPECT_EQ(DocumentedCommands(reference), program);
}

TEST(CommandReference, EveryExitCodeIsListedWithTheProgramsText) {
  const std::map<int, std::string> documented = DocumentedCodes(ReadReference());
  ASSERT_FALSE(documented.empty());
  std::map<int, std::string> program{{0, ""}};
  for (int code = 1; code < 100; ++code) {
    const std::string text = ProgramText(code);
    if (!text.empty()) program[code] = text;
  }
  EXPECT_EQ(documented, program);
}

// Each command's section lists exactly the options the command reads
// beyond those every command reads, and the reference names those.
TEST(CommandReference, EachCommandsOptionsAreListedInItsSection) {
  const std::string reference = ReadReference();
  const std::set<std::string> everyCommand = {"cmd", "cmd_file", "cmd_pw", "cmd_exit", "log_file"};
  EXPECT_NE(reference.find("Every command reads `cmd`, `cmd_file`, `cmd_pw`, `cmd_exit` and `log_file`"),
            std::string::npos);
  std::map<std::string, std::set<std::string>> program;
  for (const char16_t* command : CommandNames()) {
    const std::vector<CStringW> options = CommandOptionsOf(CStringW(command));
    std::set<std::string> own;
    std::set<std::string> shared;
    for (const CStringW& option : options) {
      const std::string key = option.ToStdUtf8();
      EXPECT_TRUE(IsCommandKey(option)) << key;
      (everyCommand.count(key) != 0 ? shared : own).insert(key);
    }
    EXPECT_EQ(shared, everyCommand) << CStringW(command).ToStdUtf8();
    program[CStringW(command).ToStdUtf8()] = own;
  }
  EXPECT_EQ(DocumentedOptions(reference), program);
}

// Every option key is read by some command: a key no command reads would be
// refused by each.
TEST(CommandReference, EveryOptionKeyIsReadBySomeCommand) {
  for (const CommandKey& key : CommandKeys()) {
    bool read = false;
    for (const char16_t* command : CommandNames()) read = read || CommandReadsOption(CStringW(command), CStringW(key.key));
    EXPECT_TRUE(read) << CStringW(key.key).ToStdUtf8();
  }
}

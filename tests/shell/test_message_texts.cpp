// Every message the program can raise has a text in the English string
// table. The ids are collected from the sources: every message constant of
// StringIds and StatementIds ("kMsg...") the code names, and every id
// constant named in the arguments of a message-manager call (those of the
// two tables and those a source file defines for itself). A message without
// a text would show an empty line.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/ResString.h"
#include "foundation/TestoRisorsa.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSources = fs::path(QUILLO_TEST_DATA_DIR) / ".." / ".." / "src";

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The tokens of a source text: identifiers, numbers, "::" and single
// punctuation characters, each with its line; comments, string and
// character literals are left out.
struct Token {
  std::string text;
  int line;
};

std::vector<Token> Tokens(const std::string& text) {
  std::vector<Token> tokens;
  int line = 1;
  const auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      ++i;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (text.compare(i, 2, "//") == 0) {
      i = text.find('\n', i);
      if (i == std::string::npos) i = text.size();
    } else if (text.compare(i, 2, "/*") == 0) {
      const size_t close = text.find("*/", i + 2);
      const size_t stop = close == std::string::npos ? text.size() : close + 2;
      line += static_cast<int>(std::count(text.begin() + i, text.begin() + stop, '\n'));
      i = stop;
    } else if (c == '"' || c == '\'') {
      // A raw string literal R"( ... )" ends at )".
      if (c == '"' && i > 0 && text[i - 1] == 'R') {
        const size_t close = text.find(")\"", i);
        const size_t stop = close == std::string::npos ? text.size() : close + 2;
        line += static_cast<int>(std::count(text.begin() + i, text.begin() + stop, '\n'));
        i = stop;
        continue;
      }
      for (++i; i < text.size() && text[i] != c; ++i) {
        if (text[i] == '\\') ++i;
      }
      ++i;
    } else if (word(c)) {
      size_t end = i;
      while (end < text.size() && word(text[end])) ++end;
      tokens.push_back({text.substr(i, end - i), line});
      i = end;
    } else if (text.compare(i, 2, "::") == 0) {
      tokens.push_back({"::", line});
      i += 2;
    } else {
      tokens.push_back({std::string(1, c), line});
      ++i;
    }
  }
  return tokens;
}

bool IsNumber(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(),
                                      [](char c) { return c >= '0' && c <= '9'; });
}

// "constexpr unsigned kName = 1234;" (or int, UINT) and the like.
std::map<std::string, unsigned> Constants(const std::vector<Token>& tokens) {
  std::map<std::string, unsigned> found;
  for (size_t i = 0; i + 5 < tokens.size(); ++i) {
    const std::string& type = tokens[i + 1].text;
    if (tokens[i].text == "constexpr" && (type == "unsigned" || type == "int" || type == "UINT") &&
        tokens[i + 2].text.rfind('k', 0) == 0 && tokens[i + 3].text == "=" &&
        IsNumber(tokens[i + 4].text) && tokens[i + 5].text == ";") {
      found[tokens[i + 2].text] = static_cast<unsigned>(std::stoul(tokens[i + 4].text));
    }
  }
  return found;
}

std::map<std::string, unsigned> Constants(const fs::path& path) {
  return Constants(Tokens(Read(path)));
}

// One place where the code raises a message.
struct Raised {
  std::string place;  // file:line
  std::string name;
  unsigned id;
};

std::vector<Raised> RaisedMessages() {
  std::map<std::string, unsigned> stringIds = Constants(kSources / "shell" / "StringIds.h");
  for (const auto& [name, id] : Constants(kSources / "foundation" / "BaseStringIds.h"))
    stringIds[name] = id;
  const std::map<std::string, unsigned> statementIds =
      Constants(kSources / "statements" / "StatementIds.h");
  const std::set<std::string> qualifiers = {"StringIds", "id", "StatementIds"};
  const std::set<std::string> calls = {"AddMsgId",   "AddMsgIdAt",   "AddMsgIdUnit",
                                       "AddMsgIdItem", "AddMsgIdOnly", "AddMsgIdItemOnly"};
  std::vector<Raised> raised;
  for (const auto& entry : fs::recursive_directory_iterator(kSources)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
    const std::string fileName = entry.path().filename().string();
    if (fileName == "StringIds.h" || fileName == "BaseStringIds.h" || fileName == "StatementIds.h")
      continue;
    const std::vector<Token> tokens = Tokens(Read(entry.path()));
    const std::string file = fs::relative(entry.path(), kSources).generic_string();
    const std::map<std::string, unsigned> local = Constants(tokens);
    // The name at token i (qualified or not): in the qualifier's table;
    // unqualified, the file's own constants first.
    auto add = [&](size_t i, bool messagesOnly) {
      const std::string& name = tokens[i].text;
      if (name.size() < 2 || name[0] != 'k' || !std::isupper(static_cast<unsigned char>(name[1])))
        return;
      if (messagesOnly && name.rfind("kMsg", 0) != 0) return;
      const bool qualified = i >= 2 && tokens[i - 1].text == "::";
      if (qualified && qualifiers.count(tokens[i - 2].text) == 0) return;
      if (!qualified && (messagesOnly || (i >= 1 && (tokens[i - 1].text == "." ||
                                                     tokens[i - 1].text == ">")))) {
        return;
      }
      const std::map<std::string, unsigned>& shared =
          qualified && tokens[i - 2].text == "StatementIds" ? statementIds : stringIds;
      const auto own = qualified ? local.end() : local.find(name);
      const auto found = shared.find(name);
      const std::string place = file + ":" + std::to_string(tokens[i].line);
      if (own != local.end()) {
        raised.push_back({place, name, own->second});
      } else if (found != shared.end()) {
        raised.push_back({place, name, found->second});
      }
    };
    for (size_t i = 0; i < tokens.size(); ++i) {
      add(i, true);
      if (calls.count(tokens[i].text) == 0 || i + 1 >= tokens.size() || tokens[i + 1].text != "(")
        continue;
      // Every id named in the arguments, up to the closing parenthesis.
      int depth = 0;
      for (size_t j = i + 1; j < tokens.size(); ++j) {
        if (tokens[j].text == "(") ++depth;
        if (tokens[j].text == ")" && --depth == 0) break;
        add(j, false);
      }
    }
  }
  return raised;
}

}  // namespace

TEST(MessageTexts, EveryMessageTheCodeRaisesHasAText) {
  const std::vector<Raised> raised = RaisedMessages();
  std::set<std::string> names;
  for (const Raised& r : raised) {
    names.insert(r.name);
    EXPECT_FALSE(TestoRisorsa(r.id, TestoRisorsa::kEnglish).text.IsEmpty())
        << r.place << ": " << r.name << " (" << r.id << ") has no text";
  }
  // The collection reaches messages raised through the manager and through
  // the kinds' own reporting helpers, and constants files define locally.
  for (const char* name : {"kMsgTotalsGroupNotFound", "kMsgGroupNotFound", "kMsgInvalidPassword",
                           "kCannotSave", "kMsgNoSectionsAdded", "kMsgSectionExists"}) {
    EXPECT_EQ(names.count(name), 1u) << name;
  }
}

TEST(MessageTexts, TotalizationGroupNotFound) {
  EXPECT_EQ(TestoRisorsa(3128, TestoRisorsa::kEnglish).text.ToStdUtf8(),
            "Totalization group not found");
}

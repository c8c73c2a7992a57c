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

#include "../doubleentry/test_doubleentry_support.h"
#include "document/ExportFormat.h"
#include "foundation/CStringW.h"
#include "foundation/ContCampoNomeValore.h"
#include "importexport/CB_ArchiviaTo.h"
#include "importexport/CB_ArchiviaTo_parametri.h"
#include "importexport/CmdExecute.h"
#include "importexport/ConvertTo_Parametri.h"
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

// The cells of the reference's table whose header line is the one given,
// row by row, each cell trimmed and without its backquotes.
std::vector<std::vector<std::string>> ReferenceTable(const std::string& reference, const std::string& header) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(reference);
  bool inside = false;
  for (std::string line; std::getline(lines, line);) {
    if (!inside) {
      inside = line == header;
      continue;
    }
    if (line.empty() || line[0] != '|') break;
    if (line.rfind("|---", 0) == 0) continue;
    std::vector<std::string> cells;
    std::istringstream parts(line.substr(1, line.size() - 2));
    for (std::string cell; std::getline(parts, cell, '|');) {
      std::string bare;
      for (const char c : cell)
        if (c != '`') bare += c;
      const size_t first = bare.find_first_not_of(' ');
      cells.push_back(first == std::string::npos ? std::string()
                                                 : bare.substr(first, bare.find_last_not_of(' ') - first + 1));
    }
    rows.push_back(cells);
  }
  return rows;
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

// The letters of each format's options, as the reference's table lists
// them: each option's letters are the program's, in order, each with the
// flag's meaning, and the default the program's options of that format
// have when the command gives no letter.
TEST(CommandReference, EachFormatOptionsLettersAreTheProgramsWithTheirDefaults) {
  const std::vector<std::vector<std::string>> rows =
      ReferenceTable(ReadReference(), "| Option | Letter | Meaning | Default |");
  ASSERT_FALSE(rows.empty());
  using P = ConvertTo_Parametri;
  // What each flag does, in the reference's words.
  const std::vector<std::pair<P::Flag, std::string>> meanings = {
      {&P::useStyleSheet, "use a style sheet"},
      {&P::useInternalStyleSheet, "the program's own style sheet"},
      {&P::embedStyleSheet, "the style sheet file export_ss copied into the page"},
      {&P::soloColonneVisibili, "only the visible columns"},
      {&P::conTableBorder, "table borders"},
      {&P::conTitoliColonne, "column headers"},
      {&P::conSaltoPagina, "page breaks"},
      {&P::esportaComeDati, "export as data (without the table's name, style and index)"},
      {&P::creaNomiCelle, "cell names"},
      {&P::creaNomiTabelle, "table names"},
      {&P::usaNomiXML, "XML names"},
      {&P::proteggiTabelle, "protected sheets"},
      {&P::includiViewList, "the list of views"},
  };
  const std::pair<const char*, int> formats[] = {{"export_op_html", ExportFormat::kHtml},
                                                 {"export_op_excel", ExportFormat::kExcel},
                                                 {"export_op_xml", ExportFormat::kXml},
                                                 {"export_op_txt", ExportFormat::kText}};
  size_t listed = 0;
  for (const auto& [option, format] : formats) {
    SCOPED_TRACE(option);
    std::vector<std::vector<std::string>> documented;
    for (const auto& row : rows)
      if (!row.empty() && row[0] == option) documented.push_back(row);
    listed += documented.size();
    const std::vector<P::Flag> flags = P::CommandLetterFlags(CStringW::FromStdUtf8(option));
    ASSERT_EQ(documented.size(), flags.size());
    // The options a command without letters gets.
    P options(format);
    options.ReadCommandParams(ContCampoNomeValore());
    for (size_t i = 0; i < flags.size(); ++i) {
      ASSERT_EQ(documented[i].size(), 4u);
      EXPECT_EQ(documented[i][1], std::string(1, static_cast<char>('A' + i)));
      std::string meaning = "(a flag the reference does not word)";
      for (const auto& [flag, words] : meanings)
        if (flag == flags[i]) meaning = words;
      EXPECT_EQ(documented[i][2], meaning) << documented[i][1];
      EXPECT_EQ(documented[i][3], options.*flags[i] ? "yes" : "no") << documented[i][1];
    }
  }
  EXPECT_EQ(listed, rows.size());
}

// The parts of the whole book's archive, as the reference's table lists
// them: every letter of "export_include" with its part, and whether the part
// is in an archive of a double-entry book with foreign currencies and VAT
// made without letters (as PDF, the only archive with the balance sheets).
class CommandReferenceArchive : public ::testing::Test, public dbltest::DoubleEntryFixture {};

TEST_F(CommandReferenceArchive, TheArchivesPartsAreTheProgramsWithTheirDefaults) {
  const std::vector<std::vector<std::string>> rows =
      ReferenceTable(ReadReference(), "| Letter | Part | In by default |");
  ASSERT_EQ(rows.size(), 14u);
  QulCartella* book = Make(TipoCartella(100, 130, 100));
  ASSERT_NE(book, nullptr);
  CB_ArchiviaTo archive(book, ExportFormat::kPdf);
  archive.LoadParameters();
  CB_ArchiviaTo_parametri& options = *archive.GetArchiveOptions();
  options.ReadCommandParams(ContCampoNomeValore());
  std::string letters;
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 3u);
    SCOPED_TRACE(row[0] + " " + row[1]);
    letters += row[0];
    const char16_t letter = static_cast<char16_t>(row[0].at(0));
    std::string in;
    if (letter == u'A') {
      in = options.ricalcolaTutto ? "yes" : "no";
    } else if (letter == u'M') {
      in = options.periodiAnnoCompleto ? "yes" : "no";
    } else {
      const std::vector<int> items = CB_ArchiviaTo_parametri::IncludeLetterItems(letter);
      EXPECT_FALSE(items.empty());
      for (const int itemId : items) {
        const CB_ArchiviaTo_parametri::Item* item = options.FindItem(itemId);
        // The categories and their cards (the book has none), the second
        // balance sheet (the book has not two saved).
        if (item == nullptr) continue;
        const std::string itemIn = item->print ? "yes" : "no";
        EXPECT_TRUE(in.empty() || in == itemIn) << itemId;
        in = itemIn;
      }
      if (in.empty() && (letter == u'E' || letter == u'P')) continue;
    }
    EXPECT_EQ(row[2], in);
  }
  EXPECT_EQ(letters, "ABCDEFGHILMNOP");
  // The letters the archive reads are those of the table, and no other.
  for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
    const bool listed = letters.find(static_cast<char>(letter)) != std::string::npos;
    const bool flagOnly = letter == u'A' || letter == u'M';
    EXPECT_EQ(!CB_ArchiviaTo_parametri::IncludeLetterItems(letter).empty(), listed && !flagOnly)
        << static_cast<char>(letter);
  }
}

// The options the reference says are known are the program's keys, and its
// table of options names each of them (a family by its prefix, `export_...`).
TEST(CommandReference, TheKnownOptionsAreTheProgramsKeys) {
  const std::string reference = ReadReference();
  std::set<std::string> program;
  for (const CommandKey& key : CommandKeys()) program.insert(CStringW(key.key).ToStdUtf8());
  const std::string intro = "The options known are: ";
  const size_t start = reference.find(intro);
  ASSERT_NE(start, std::string::npos);
  const std::string line = reference.substr(start, reference.find('\n', start) - start);
  const std::regex name("`([a-z_0-9]+)`");
  std::set<std::string> known;
  for (auto it = std::sregex_iterator(line.begin(), line.end(), name); it != std::sregex_iterator(); ++it)
    known.insert((*it)[1]);
  EXPECT_EQ(known, program);
  std::vector<std::string> named;
  for (const auto& row : ReferenceTable(reference, "| Option | Meaning |")) {
    ASSERT_EQ(row.size(), 2u);
    std::istringstream names(row[0]);
    for (std::string each; std::getline(names, each, ',');) {
      const size_t first = each.find_first_not_of(' ');
      named.push_back(first == std::string::npos ? std::string() : each.substr(first));
    }
  }
  for (const std::string& key : program) {
    bool found = false;
    for (const std::string& entry : named) {
      const bool family = entry.size() > 3 && entry.compare(entry.size() - 3, 3, "...") == 0;
      found = found || entry == key || (family && key.rfind(entry.substr(0, entry.size() - 3), 0) == 0);
    }
    EXPECT_TRUE(found) << key << " is in no row of the table of options";
  }
}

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
#include "accounting/AccountingIds.h"
#include "doubleentry/DoubleEntryIds.h"
#include "reportparams/DatiSelezionaPeriodo.h"
#include "reportparams/RiassuntoIva_Parametri.h"
#include "platform/sys/NestedLoops.h"
#include "test_cmd_books.h"
#include "test_cmd_files.h"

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
  for (const auto& row : ReferenceTable(reference, "| Option | Meaning | Values | When absent |")) {
    ASSERT_EQ(row.size(), 4u);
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

// --- The table of options: each option's values and what a command does
// without it, carried out on a saved book as a script gives the commands.

namespace {

// "`a`, `b`" as its names; empty when the cell holds anything else.
std::vector<std::string> LiteralValues(const std::string& cell) {
  std::vector<std::string> values;
  const std::regex literal("`([^`]*)`");
  std::string rest = cell;
  for (auto it = std::sregex_iterator(cell.begin(), cell.end(), literal); it != std::sregex_iterator(); ++it)
    values.push_back((*it)[1]);
  const std::string bare = std::regex_replace(cell, literal, "");
  return bare.find_first_not_of(", ") == std::string::npos ? values : std::vector<std::string>();
}

// The cells of the options table, backquotes kept (ReferenceTable drops
// them), by option.
std::map<std::string, std::vector<std::string>> OptionRows(const std::string& reference) {
  std::map<std::string, std::vector<std::string>> rows;
  const std::string header = "| Option | Meaning | Values | When absent |";
  const size_t at = reference.find(header + "\n");
  if (at == std::string::npos) return rows;
  std::istringstream lines(reference.substr(at + header.size() + 1));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] != '|') break;
    if (line.rfind("|---", 0) == 0) continue;
    // Cells split at " | " (a cell's text holds no such bar).
    std::vector<std::string> cells;
    std::string inner = line.substr(2, line.size() - 4);
    for (size_t start = 0;;) {
      const size_t bar = inner.find(" | ", start);
      cells.push_back(inner.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
      if (bar == std::string::npos) break;
      start = bar + 3;
    }
    const std::vector<std::string> key = LiteralValues(cells[0]);
    if (key.size() == 1) rows[key[0]] = cells;
  }
  return rows;
}

class CommandReferenceOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    QulCartella* file = cmdtest::SaveCommandBook(books, books.dir.File("books.ac2"),
                                                 {{"1000", "Cash", "1"}, {"3000", "Sales", "4"}},
                                                 {{"20260105", "Sale 1", "1000", "3000", "100.00"},
                                                  // A transaction written over two rows, one side each.
                                                  {"20260106", "Sale 2", "1000", "", "50.00"},
                                                  {"20260106", "Sale 2", "", "3000", "50.00"}});
    ASSERT_NE(file, nullptr);
    books.app.Manager().CloseDocument(file, false);
  }

  // The command's code, run as the command line runs it in the books' folder.
  int Run(const std::string& command) {
    CmdExecute_param params;
    params.fromCommandLine = true;
    params.ParseCommandString(CStringW::FromStdUtf8(command));
    cmdtest::ExecuteInFolder(executor, params, books.dir.Path());
    return params.errorCode;
  }

  dbltest::DoubleEntryFixture books;
  CCmdExecute executor;
};

// A command that reads the option, without it, on the book.
const std::map<std::string, std::string> kCommandOfOption = {
    {"cmd_exit", "cmd=calc_all"},
    {"cmd_names", "cmd=get_tableinfo cmd_table=Accounts"},
    {"period_begin", "cmd=acc_balanceperiod period_end=2026-12-31"},
    {"period_end", "cmd=acc_balanceperiod period_begin=2026-01-01"},
    {"period_all", "cmd=acc_balanceperiod"},
    {"vat_op", "cmd=acc_vatreport"},
    {"export_include", "cmd=get_table cmd_table=Accounts"},
    {"export_include_ma", "cmd=export cmd_table=Accounts cmd_p2=txt cmd_p1=out.txt"},
    {"export_include_mv", "cmd=export cmd_table=Accounts cmd_p2=txt cmd_p1=out.txt"},
    {"export_include_mm", "cmd=export cmd_table=Accounts cmd_p2=txt cmd_p1=out.txt"},
    {"export_op_html", "cmd=get_table cmd_table=Accounts"},
    {"export_op_excel", "cmd=get_table cmd_table=Accounts cmd_p2=excel"},
    {"export_op_xml", "cmd=get_table cmd_table=Accounts cmd_p2=xml"},
    {"export_op_txt", "cmd=get_table cmd_table=Accounts cmd_p2=txt"},
    // cmd_op by command.
    {"fileinfo", "cmd=fileinfo"},
    {"get_cell", "cmd=get_cell cmd_table=Accounts cmd_row=1 cmd_column=Balance"},
    {"get_line", "cmd=get_line cmd_table=Accounts cmd_row=1"},
    {"import", "cmd=import cmd_table=Transactions cmd_p1=none.txt"},
    {"acc_accountcard", "cmd=acc_accountcard cmd_p1=1000"},
    {"acc_externalreport", "cmd=acc_externalreport cmd_p1=none.ac2"},
};

// A command without the option, for the rows whose "When absent" says it is
// refused with a code.
const std::map<std::string, std::string> kCommandWithoutOption = {
    {"cmd", "cmd_file=books.ac2"},
    {"cmd_file", "cmd=calc_all"},
    {"cmd_table", "cmd=get_cell cmd_file=books.ac2 cmd_row=1 cmd_column=Balance"},
    {"cmd_column", "cmd=get_cell cmd_file=books.ac2 cmd_table=Accounts cmd_row=1"},
    {"cmd_row", "cmd=get_cell cmd_file=books.ac2 cmd_table=Accounts cmd_column=Balance"},
    {"period_begin", "cmd=acc_balanceperiod cmd_file=books.ac2 period_end=2026-12-31"},
    {"period_end", "cmd=acc_balanceperiod cmd_file=books.ac2 period_begin=2026-01-01"},
};

}  // namespace

// Each option of the table: every value its Values column lists is taken
// (the command is not refused with 10) and a value outside them is refused
// with 10 and runs nothing; a code its Values column names for another
// value is that value's; and a "When absent" that says "refused with" is
// what the command does without the option.
TEST_F(CommandReferenceOptions, EachOptionTakesTheValuesListedAndRefusesOthers) {
  const std::map<std::string, std::vector<std::string>> rows = OptionRows(ReadReference());
  std::set<std::string> program;
  for (const CommandKey& key : CommandKeys()) program.insert(CStringW(key.key).ToStdUtf8());
  std::set<std::string> listed;
  for (const auto& [option, cells] : rows) listed.insert(option);
  ASSERT_EQ(listed, program);
  const std::string book = " cmd_file=books.ac2";
  int checked = 0;
  for (const auto& [option, cells] : rows) {
    SCOPED_TRACE(option + ": " + cells[2]);
    ASSERT_EQ(cells.size(), 4u);
    const std::string& values = cells[2];
    std::smatch match;
    // The values taken and one refused, with the command that reads them.
    std::vector<std::pair<std::string, std::vector<std::string>>> taken;  // command, values
    std::vector<std::pair<std::string, std::string>> refused;             // command, value
    const auto base = kCommandOfOption.find(option);
    if (std::regex_search(values, match, std::regex("^letters among `([A-Z]+)`$"))) {
      ASSERT_NE(base, kCommandOfOption.end());
      const std::string letters = match[1];
      std::vector<std::string> each = {letters};
      for (const char c : letters) {
        each.push_back(std::string(1, c));
        each.push_back(std::string(1, static_cast<char>(c - 'A' + 'a')));
      }
      taken.push_back({base->second, each});
      char outside = 'A';
      while (letters.find(outside) != std::string::npos) ++outside;
      refused.push_back({base->second, std::string(1, outside)});
    } else if (values.rfind("letters, by command: ", 0) == 0) {
      const std::regex pair("`([a-z_]+)` `([A-Z]+)`");
      for (auto it = std::sregex_iterator(values.begin(), values.end(), pair); it != std::sregex_iterator(); ++it) {
        const std::string command = (*it)[1];
        const std::string letters = (*it)[2];
        ASSERT_TRUE(CommandReadsOption(CStringW::FromStdUtf8(command), CStringW::FromStdUtf8(option))) << command;
        const auto commandBase = kCommandOfOption.find(command);
        ASSERT_NE(commandBase, kCommandOfOption.end()) << command;
        std::vector<std::string> each = {letters};
        for (const char c : letters) each.push_back(std::string(1, static_cast<char>(c - 'A' + 'a')));
        taken.push_back({commandBase->second, each});
        char outside = 'A';
        while (letters.find(outside) != std::string::npos) ++outside;
        refused.push_back({commandBase->second, std::string(1, outside)});
      }
      // Every command that reads the option has its letters in the cell.
      for (const char16_t* command : CommandNames()) {
        if (!CommandReadsOption(CStringW(command), CStringW::FromStdUtf8(option))) continue;
        EXPECT_NE(values.find("`" + CStringW(command).ToStdUtf8() + "` `"), std::string::npos)
            << CStringW(command).ToStdUtf8();
      }
    } else if (values.rfind("a whole number from 0", 0) == 0) {
      ASSERT_NE(base, kCommandOfOption.end());
      taken.push_back({base->second, {"0", "7"}});
      refused.push_back({base->second, "abc"});
      refused.push_back({base->second, "-1"});
    } else if (values == "a date, `yyyy-mm-dd` or `yyyymmdd`") {
      ASSERT_NE(base, kCommandOfOption.end());
      taken.push_back({base->second, {"2026-01-01", "20260101"}});
      refused.push_back({base->second, "2026-13-01"});
      refused.push_back({base->second, "1.1.2026"});
    } else if (const std::vector<std::string> literal = LiteralValues(values); !literal.empty()) {
      ASSERT_NE(base, kCommandOfOption.end());
      taken.push_back({base->second, literal});
      refused.push_back({base->second, "yes"});
      refused.push_back({base->second, "2"});
    }
    for (const auto& [command, each] : taken) {
      for (const std::string& value : each) {
        const std::string text = command + book + " " + option + "=" + value;
        EXPECT_NE(Run(text), 10) << text;
        ++checked;
      }
    }
    for (const auto& [command, value] : refused) {
      const std::string text = command + book + " " + option + "=" + value;
      EXPECT_EQ(Run(text), 10) << text;
      ++checked;
    }
    // The code a value names ("(any other: 11)").
    if (std::regex_search(values, match, std::regex(R"(\(any other: (\d+)\))"))) {
      const std::map<std::string, std::string> others = {
          {"cmd", "cmd=nothing_such cmd_file=books.ac2"},
          {"cmd_table", "cmd=get_cell cmd_file=books.ac2 cmd_table=Nothing cmd_row=1 cmd_column=Balance"},
          {"cmd_column", "cmd=get_cell cmd_file=books.ac2 cmd_table=Accounts cmd_row=1 cmd_column=Nothing"},
      };
      ASSERT_EQ(others.count(option), 1u);
      EXPECT_EQ(Run(others.at(option)), std::stoi(match[1])) << others.at(option);
      ++checked;
    }
    // Without the option.
    const std::string& absent = cells[3];
    if (std::regex_search(absent, match, std::regex(R"(^refused with (\d+))"))) {
      ASSERT_EQ(kCommandWithoutOption.count(option), 1u);
      EXPECT_EQ(Run(kCommandWithoutOption.at(option)), std::stoi(match[1])) << kCommandWithoutOption.at(option);
      ++checked;
    } else if (std::regex_search(absent, match, std::regex(R"(given with `([a-z_]+)` only: refused with (\d+))"))) {
      ASSERT_EQ(kCommandWithoutOption.count(option), 1u);
      EXPECT_EQ(Run(kCommandWithoutOption.at(option)), std::stoi(match[2])) << kCommandWithoutOption.at(option);
      ++checked;
    }
  }
  EXPECT_GT(checked, 100);
}

// What a command does without an option, where the program holds it as a
// value: the command line runs in the window, names are XML names, the VAT
// report's letters, the archive's months and periods.
TEST_F(CommandReferenceOptions, EachOptionsDefaultIsTheProgramsWithoutIt) {
  const std::map<std::string, std::vector<std::string>> rows = OptionRows(ReadReference());
  ASSERT_FALSE(rows.empty());
  CmdExecute_param bare;
  bare.ParseCommandString(CStringW(u"cmd=calc_all cmd_file=books.ac2"));
  EXPECT_EQ(rows.at("cmd_exit")[3], bare.exit ? "the command runs without a window" : "the command runs in the window");
  EXPECT_EQ(rows.at("cmd_names")[3], bare.xmlNames ? "XML names" : "the names the window shows");
  // The VAT report's letters set without vat_op.
  RiassuntoIva_Parametri vat;
  vat.SetDefaults();
  vat.ReadCommandParams(ContCampoNomeValore());
  const bool flags[] = {vat.includiMov,    vat.includiConti,  vat.includiCodici, vat.includiPerc,
                        vat.gruppiUtente,  vat.singoloCodice, vat.singoloGruppo, vat.tieniGruppiVuoti};
  std::string set;
  for (size_t i = 0; i < std::size(flags); ++i) {
    if (!flags[i]) continue;
    set += (set.empty() ? "`" : ", `") + std::string(1, static_cast<char>('A' + i)) + "`";
  }
  EXPECT_EQ(rows.at("vat_op")[3], "the VAT report's defaults: " + set + " set, the others clear");
  // Each letter of vat_op is a flag of the report, in order.
  for (size_t i = 0; i < std::size(flags); ++i) {
    RiassuntoIva_Parametri turned = vat;
    ContCampoNomeValore values;
    const char letter = static_cast<char>(flags[i] ? 'a' + i : 'A' + i);
    values.SetValue(CStringW(u"vat_op"), CStringW::FromStdUtf8(std::string(1, letter)));
    turned.ReadCommandParams(values);
    const bool after[] = {turned.includiMov,   turned.includiConti,  turned.includiCodici, turned.includiPerc,
                          turned.gruppiUtente, turned.singoloCodice, turned.singoloGruppo, turned.tieniGruppiVuoti};
    for (size_t j = 0; j < std::size(flags); ++j) EXPECT_EQ(after[j], i == j ? !flags[j] : flags[j]) << letter << j;
  }
  // The archive's months and periods, as the whole book's archive reads them.
  QulCartella* file = books.Open(books.dir.File("books.ac2"));
  ASSERT_NE(file, nullptr);
  CB_ArchiviaTo archive(file, ExportFormat::kPdf);
  archive.LoadParameters();
  CB_ArchiviaTo_parametri& options = *archive.GetArchiveOptions();
  options.ReadCommandParams(ContCampoNomeValore());
  EXPECT_EQ(rows.at("export_include_ma")[3], "`" + std::to_string(options.contiPeriodiNrMesi) + "`");
  EXPECT_EQ(rows.at("export_include_mv")[3], "`" + std::to_string(options.ivaPeriodiNrMesi) + "`");
  EXPECT_EQ(rows.at("export_include_mm")[3], "`" + std::to_string(options.maxNrPeriodi) + "`");
  // 0 stands for the default.
  ContCampoNomeValore zeros;
  for (const char16_t* key : {u"export_include_ma", u"export_include_mv", u"export_include_mm"})
    zeros.SetValue(CStringW(key), CStringW(u"0"));
  CB_ArchiviaTo_parametri zeroed = options;
  zeroed.ReadCommandParams(zeros);
  EXPECT_EQ(zeroed.contiPeriodiNrMesi, options.contiPeriodiNrMesi);
  EXPECT_EQ(zeroed.ivaPeriodiNrMesi, options.ivaPeriodiNrMesi);
  EXPECT_EQ(zeroed.maxNrPeriodi, options.maxNrPeriodi);
  books.app.Manager().CloseDocument(file, false);
  // A period not given is the whole period.
  DatiSelezionaPeriodo period;
  period.SetDefaults();
  period.ReadCommandParams(ContCampoNomeValore());
  EXPECT_FALSE(period.specified);
  EXPECT_EQ(rows.at("period_all")[3], "the period of `period_begin` and `period_end`, else the whole period");
}

// Each exit code of the table, from a case its "When" column names: the
// column holds the case's words, and the command gives that code.
TEST_F(CommandReferenceOptions, EachExitCodeComesFromACaseOfItsWhenColumn) {
  const std::string reference = ReadReference();
  const size_t at = reference.find("| Code | Text | When |\n");
  ASSERT_NE(at, std::string::npos);
  std::map<int, std::string> when;
  std::istringstream lines(reference.substr(at));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] != '|') break;
    std::smatch match;
    if (std::regex_match(line, match, std::regex(R"(^\| (\d+) \| [^|]*\| (.*) \|$)"))) when[std::stoi(match[1])] = match[2];
  }
  const std::string dir = books.dir.Path();
  const std::string book = books.dir.File("books.ac2");
  std::ofstream(books.dir.File("not-a-book.ac2")) << "not a book\n";
  std::ofstream(books.dir.File("rows.txt")) << "Date\tDescription\tAccountDebit\tAccountCredit\tAmount\n"
                                               "2026-03-01\tSale 3\t1000\t3000\t10.00\n"
                                               "x\tSale 4\t1000\t3000\t10.00\n";
  // A book whose openings do not balance.
  {
    QulCartella* file = books.Make(TipoCartella(100, 100, 100));
    ASSERT_NE(file, nullptr);
    RigaList& accounts = dbltest::Kind(*file).GetAccounts()->GetRows();
    accounts.RemoveAll();
    accounts.AppendRow(dbltest::MakeRow({{dbl::account::kAccount, "1000"}, {dbl::account::kDescription, "Cash"}, {dbl::account::kBClass, "1"}, {dbl::account::kOpening, "80.00"}}), true);
    dbltest::Kind(*file).GetTransactions()->GetRows().RemoveAll();
    file->GetAction()->RecheckAll();
    ASSERT_TRUE(file->SaveAs(CStringW::FromStdUtf8(books.dir.File("open.ac2")), false, false));
    books.app.Manager().CloseDocument(file, false);
  }
  struct Case {
    int code;
    const char* words;  // of the When column
    std::string command;
    int expected;  // the code the case gives (1 is no more: 10)
  };
  const std::string on = " cmd_file=books.ac2";
  const Case cases[] = {
      {0, "the command did what it says", "cmd=calc_all" + on, 0},
      {1, "not raised any more (a missing parameter is 10)", "cmd=get_cell cmd_table=Accounts cmd_column=Balance" + on, 10},
      {4, "`cmd_file` names no book", "cmd=calc_all cmd_file=none.ac2", 4},
      {4, "the report file of `acc_externalreport` is not there", "cmd=acc_externalreport cmd_p1=none.ac2" + on, 4},
      {5, "`cmd_table` names no table of the book", "cmd=get_tableinfo cmd_table=Nothing" + on, 5},
      {6, "`cmd_column`, or an import's header, names no column", "cmd=get_cell cmd_table=Accounts cmd_row=1 cmd_column=Nothing" + on, 6},
      {7, "`cmd_row` names no row (a number beyond the table)", "cmd=get_cell cmd_table=Accounts cmd_row=99 cmd_column=Balance" + on, 7},
      {7, "rows past its last", "cmd=deletelines cmd_table=Transactions cmd_p1=1 cmd_p2=50" + on, 7},
      {8, "`cmd_row=Column=value` names no column", "cmd=get_cell cmd_table=Accounts cmd_row=Nothing=1 cmd_column=Balance" + on, 8},
      {9, "no row has that value", "cmd=get_cell cmd_table=Accounts cmd_row=Account=9999 cmd_column=Balance" + on, 9},
      {10, "an unknown option", "cmd=calc_all log_fle=log.txt" + on, 10},
      {10, "a letter an option does not have", "cmd=acc_vatreport vat_op=Z" + on, 10},
      {10, "`file_show` on the command line", "cmd=file_show" + on, 10},
      {11, "a command or item that is not one of the language's", "cmd=nothing_such" + on, 11},
      {13, "the import's file is missing", "cmd=import cmd_table=Transactions cmd_p1=none.txt" + on, 13},
      {14, "`log_file` cannot be written", "cmd=calc_all log_file=no-folder/log.txt" + on, 14},
      {16, "some rows were refused, the others imported and saved", "cmd=import cmd_table=Transactions cmd_p1=rows.txt" + on, 16},
      {17, "a folder that does not exist", "cmd=export cmd_table=Accounts cmd_p2=txt cmd_p1=no-folder/out.txt" + on, 17},
      {18, "`cmd_file` exists but is no book the program opens", "cmd=calc_all cmd_file=not-a-book.ac2", 18},
      {20, "a `deletelines` of transactions whose deletion would leave the book out of balance",
       "cmd=deletelines cmd_table=Transactions cmd_p1=2 cmd_p2=1" + on, 20},
      {21, "at the end of `calc_all` or `get_cell` on a double-entry book", "cmd=calc_all cmd_file=open.ac2", 21},
  };
  std::set<int> covered;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ASSERT_EQ(when.count(c.code), 1u) << c.code;
    EXPECT_NE(when[c.code].find(c.words), std::string::npos) << c.code << ": " << c.words;
    EXPECT_EQ(Run(c.command), c.expected);
    covered.insert(c.code);
  }
  // From another program: a close of a book with unsaved changes (15), and
  // a close while a box of the program is up (19).
  const auto peer = [&](const std::string& text) {
    CmdExecute_param params;
    params.fromPeer = true;
    params.ParseCommandString(CStringW::FromStdUtf8(text));
    executor.Execute(params);
    return params.errorCode;
  };
  EXPECT_NE(when[15].find("`file_close` from another program on a book with unsaved changes"), std::string::npos);
  EXPECT_NE(when[19].find("from another program, `file_close` (`DOC_CLOSE`)"), std::string::npos);
  EXPECT_NE(when[19].find("a dialog, message box"), std::string::npos);
  ASSERT_EQ(peer("cmd=file_open cmd_file=" + book), 0);
  {
    sys::NestedLoopScope box(u"Save changes?");
    EXPECT_EQ(peer("cmd=file_close cmd_file=" + book), 19);
  }
  sys::RunTopLevelTasks();
  ASSERT_EQ(peer("cmd=deletelines cmd_table=Transactions cmd_p1=1 cmd_p2=1 cmd_file=" + book), 0);
  EXPECT_EQ(peer("cmd=file_close cmd_file=" + book), 15);
  covered.insert({15, 19});
  // Every code of the table has its case.
  std::set<int> listed;
  for (const auto& [code, text] : when) listed.insert(code);
  EXPECT_EQ(covered, listed);
}

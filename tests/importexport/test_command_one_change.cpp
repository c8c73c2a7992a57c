// A command on an open book is one change: one that answers an error leaves
// the book as it was (the same saved content, not modified, no undo step),
// as the running program keeps it open for the next command and the user.
// The books are made by the real code and kept open, as in the window
// program; the commands come as another program's do.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "accounting/AccountingIds.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "importexport/CmdExecute.h"
#include "importexport/CmdSocketService.h"
#include "platform/sys/CommandSocket.h"
#include "shell/CommandText.h"
#include "test_cmd_files.h"
#include "../doubleentry/test_book_generator.h"
#include "../doubleentry/test_doubleentry_support.h"

namespace one_change_test {

using cmdtest::CmdW;

class OneChange : public ::testing::Test {
 protected:
  // A saved multi-currency book with the test chart, kept open: 1010 is
  // kept in EUR at the rates of the one row of ExchangeRates, with an
  // opening of 800.00 EUR (816.00 in base currency).
  void SetUp() override {
    path = books.dir.File("books.ac2");
    file = books.Make(TipoCartella(100, 120, 100));
    ASSERT_NE(file, nullptr);
    ContDoppia& kind = dbltest::Kind(*file);
    kind.GetBaseData().DataRegistrazioneObbligatoria = false;
    dbltest::BuildChart(kind);
    BDTabDati* accounts = kind.GetAccounts();
    for (int32_t row = 0; row < accounts->GetRowCount(); ++row) {
      CStringW account;
      accounts->GetCellValue(row, dbl::account::kAccount, account);
      // Typed as the grid takes a cell: the kind sees the row change.
      if (!(account == u"1010") && !(account == u"2000")) continue;
      kind.OnRowChanging(accounts->GetId(), row);
      if (account == u"1010") accounts->SetCellValue(row, dbl::account::kOpeningCurrency, CmdW("800.00"));
      if (account == u"1010") accounts->SetCellValue(row, dbl::account::kOpening, CmdW("816.00"));
      if (account == u"2000") accounts->SetCellValue(row, dbl::account::kOpening, CmdW("-816.00"));
      kind.OnRowChanged(accounts->GetId(), row);
    }
    kind.RecheckAll();
    ASSERT_TRUE(file->SaveAs(CmdW(path), false, false));
    ASSERT_FALSE(file->IsModified());
  }

  CmdExecute_param Run(const std::string& command) {
    CmdExecute_param params;
    params.fromPeer = true;
    params.ParseCommandString(CmdW(command + " cmd_file=\"" + path + "\""));
    executor.Execute(params);
    return params;
  }

  std::string Cell(const std::string& table, const std::string& row, const std::string& column) {
    return cmdtest::CmdU8(Run("cmd=get_cell cmd_table=" + table + " cmd_row=" + row + " cmd_column=" + column).result);
  }

  dbltest::DoubleEntryFixture books;
  std::string path;
  QulCartella* file = nullptr;
  CCmdExecute executor;
};

// The rate of EUR is used by the opening of 1010: its deletion is refused
// before anything is deleted, by the rule of the window's Data > Delete rows
// (10, "the rows were not deleted"). Before, the row was gone in the open
// book and the opening in base currency emptied; now the book is as it was
// and has nothing to undo.
TEST_F(OneChange, ARefusedDeletionOfAUsedRateLeavesTheBookAsItWas) {
  ASSERT_EQ(Cell("Accounts", "Account=1010", "Opening"), "816.00");
  const CStringW digest = file->ContentDigest();
  const size_t steps = file->GetUndoHistory().GetUndoCount();

  const CmdExecute_param deleted = Run("cmd=deletelines cmd_table=ExchangeRates cmd_p1=1 cmd_p2=1");
  EXPECT_EQ(deleted.errorCode, CmdError::kInvalidParameter) << cmdtest::CmdU8(deleted.errorText);
  BDTabDati* rates = dbltest::Kind(*file).GetExchangeRates();
  ASSERT_EQ(rates->GetRowCount(), 1);
  CStringW currency;
  rates->GetCellValue(0, acc::rate::kCurrency, currency);
  EXPECT_EQ(cmdtest::CmdU8(currency), "EUR");
  EXPECT_EQ(Cell("Accounts", "Account=1010", "Opening"), "816.00");
  EXPECT_FALSE(file->IsModified());
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), steps);
  EXPECT_TRUE(file->ContentDigest() == digest);
}

// A command that did its work is one undo step the user can take back.
TEST_F(OneChange, ADeletionDoneIsOneUndoStep) {
  const size_t steps = file->GetUndoHistory().GetUndoCount();
  const CmdExecute_param deleted = Run("cmd=deletelines cmd_table=Accounts cmd_p1=7 cmd_p2=1");
  ASSERT_EQ(deleted.errorCode, 0) << cmdtest::CmdU8(deleted.errorText);
  EXPECT_TRUE(file->IsModified());
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), steps + 1);
}

// An import whose every row is refused (an account the book lacks, an
// amount that is no number) brings nothing in: it answers 16 naming each
// row, and the book is as it was. Before, the open book was left marked
// changed with nothing to undo (a script's file_close then answered 15 and
// the user was asked to save a book nothing had changed), and the command
// line saved the book and answered "(the book was saved)". An import with
// one row in still answers 16, and that row is one undo step.
TEST_F(OneChange, AnImportWhoseEveryRowIsRefusedLeavesTheBookAsItWas) {
  const std::string text = books.dir.File("rows.txt");
  const std::string log = books.dir.File("rows.log");
  const std::string header = "Date\tDescription\tAccountDebit\tAccountCredit\tAmount\n";
  const std::string refused = "2026-03-01\tNo such account\t9999\t1000\t10.00\n"
                              "2026-03-02\tNo amount\t1000\t2000\tabc\n";
  const std::string import = "cmd=import cmd_table=Transactions cmd_p1=\"" + text + "\" log_file=\"" + log + "\"";
  cmdtest::WriteCmdFile(text, header + refused);
  const CStringW digest = file->ContentDigest();
  const size_t steps = file->GetUndoHistory().GetUndoCount();
  const int32_t rows = dbltest::Kind(*file).GetTransactions()->GetRowCount();

  const CmdExecute_param none = Run(import);
  EXPECT_EQ(cmdtest::CmdU8(none.errorText), "016: COMMAND ERROR:Rows refused by the import: 2");
  const std::string logged = cmdtest::ReadCmdFile(log);
  EXPECT_NE(logged.find("[Transactions : Line 2, Column Debit A/C] \"9999\""), std::string::npos) << logged;
  EXPECT_NE(logged.find("[Transactions : Line 3, Column Amount] \"abc\""), std::string::npos) << logged;
  EXPECT_FALSE(file->IsModified());
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), steps);
  EXPECT_TRUE(file->ContentDigest() == digest);

  cmdtest::WriteCmdFile(text, header + "2026-03-03\tSale\t1000\t2000\t25.00\n" + refused);
  const CmdExecute_param one = Run(import);
  EXPECT_EQ(cmdtest::CmdU8(one.errorText), "016: COMMAND ERROR:Rows refused by the import: 2");
  EXPECT_EQ(dbltest::Kind(*file).GetTransactions()->GetRowCount(), rows + 1);
  EXPECT_TRUE(file->IsModified());
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), steps + 1);

  // The command line, on the book as saved: nothing is written, no backup.
  books.app.Manager().CloseDocument(file, false);
  file = nullptr;
  const std::string saved = cmdtest::ReadCmdFile(path);
  cmdtest::WriteCmdFile(text, header + refused);
  CmdExecute_param line;
  line.fromCommandLine = true;
  ASSERT_TRUE(line.ParseCommandString(CmdW(import + " cmd_exit=1 cmd_file=\"" + path + "\"")));
  CCmdExecute lineExecutor;
  lineExecutor.Execute(line);
  EXPECT_EQ(cmdtest::CmdU8(line.errorText), "016: COMMAND ERROR:Rows refused by the import: 2");
  EXPECT_TRUE(cmdtest::ReadCmdFile(path) == saved);
  EXPECT_FALSE(std::filesystem::exists(path + ".bak"));
}

// Groups that total each other (X1 in X2, X2 in X1), or a group in itself:
// no total can be computed. The import answered 0 and saved every group
// total of Accounts emptied (group 10: "" for 1000 + 1010); now it answers
// 20 naming the loop in its log, and the book is as it was.
TEST_F(OneChange, GroupsInALoopAreNotImported) {
  const CStringW digest = file->ContentDigest();
  ASSERT_EQ(Cell("Accounts", "Group=10", "Balance"), "816.00");
  const std::string log = books.dir.File("loop.log");
  for (const std::string rows : {"X1\tLoop one\tX2\nX2\tLoop two\tX1\n", "X3\tSelf\tX3\n"}) {
    SCOPED_TRACE(rows);
    const std::string text = books.dir.File("loop.txt");
    cmdtest::WriteCmdFile(text, "Group\tDescription\tGr\n" + rows);
    const CmdExecute_param imported =
        Run("cmd=import cmd_table=Accounts cmd_p1=\"" + text + "\" log_file=\"" + log + "\"");
    EXPECT_EQ(imported.errorCode, CmdError::kMoneyCheckFailed) << cmdtest::CmdU8(imported.errorText);
    EXPECT_NE(cmdtest::ReadCmdFile(log).find("Infinite loop: impossible to calculate totals"), std::string::npos)
        << cmdtest::ReadCmdFile(log);
    EXPECT_EQ(Cell("Accounts", "Group=10", "Balance"), "816.00");
    EXPECT_FALSE(file->IsModified());
    EXPECT_TRUE(file->ContentDigest() == digest);
  }
}

// A book whose groups hold a loop (typed in the window: group 1 made a part
// of group 10, which is in 1): calc_all said "Infinite loop: impossible to
// calculate totals" in its log and answered 0. It answers 21 with it.
TEST_F(OneChange, CalcAllOnGroupsInALoopIsNoSuccess) {
  BDTabDati* accounts = dbltest::Kind(*file).GetAccounts();
  for (int32_t row = 0; row < accounts->GetRowCount(); ++row) {
    CStringW group;
    accounts->GetCellValue(row, dbl::account::kGroup, group);
    if (!(group == u"1")) continue;
    dbltest::Kind(*file).OnRowChanging(accounts->GetId(), row);
    accounts->SetCellValue(row, dbl::account::kGr, CmdW("10"));
    dbltest::Kind(*file).OnRowChanged(accounts->GetId(), row);
  }
  file->RefreshComputedData();
  const CmdExecute_param calc = Run("cmd=calc_all");
  EXPECT_EQ(calc.errorCode, CmdError::kBookInError);
  EXPECT_NE(cmdtest::CmdU8(calc.errorText).find("Infinite loop: impossible to calculate totals"), std::string::npos)
      << cmdtest::CmdU8(calc.errorText);
}

// The same book: a group total cannot be read (get_cell answered 0 with an
// empty value) and the book is not saved in that state (file_save answered
// 0 and wrote it), on both roads; the book on disk stays as it was.
TEST_F(OneChange, AGroupTotalOfGroupsInALoopIsNoAnswerNorSaved) {
  BDTabDati* accounts = dbltest::Kind(*file).GetAccounts();
  for (int32_t row = 0; row < accounts->GetRowCount(); ++row) {
    CStringW group;
    accounts->GetCellValue(row, dbl::account::kGroup, group);
    if (!(group == u"1")) continue;
    dbltest::Kind(*file).OnRowChanging(accounts->GetId(), row);
    accounts->SetCellValue(row, dbl::account::kGr, CmdW("10"));
    dbltest::Kind(*file).OnRowChanged(accounts->GetId(), row);
  }
  file->RefreshComputedData();
  const std::string saved = cmdtest::ReadCmdFile(path);
  for (const bool commandLine : {false, true}) {
    for (const std::string command : {"cmd=get_cell cmd_table=Accounts cmd_row=Group=1 cmd_column=Balance",
                                      "cmd=file_save"}) {
      SCOPED_TRACE(std::string(commandLine ? "command line: " : "socket: ") + command);
      CmdExecute_param params;
      params.fromPeer = !commandLine;
      params.fromCommandLine = commandLine;
      params.ParseCommandString(CmdW(command + " cmd_file=\"" + path + "\""));
      executor.Execute(params);
      EXPECT_EQ(params.errorCode, CmdError::kBookInError) << cmdtest::CmdU8(params.errorText);
      EXPECT_NE(cmdtest::CmdU8(params.errorText).find("Infinite loop: impossible to calculate totals"),
                std::string::npos)
          << cmdtest::CmdU8(params.errorText);
      EXPECT_EQ(cmdtest::CmdU8(params.result), "");
      EXPECT_TRUE(cmdtest::ReadCmdFile(path) == saved);
    }
  }
}

// Each section of the command reference with the options its line
// "Options: `a`, `b`." names.
std::map<std::string, std::vector<std::string>> ReferenceOptions() {
  std::ifstream file(std::string(QUILLO_TEST_DATA_DIR) + "/../../docs/commands.md");
  const std::string reference(std::istreambuf_iterator<char>(file), {});
  std::map<std::string, std::vector<std::string>> options;
  const std::regex heading(R"(^### `([a-z_]+)`\s*$)");
  const std::regex name("`([a-z_0-9]+)`");
  std::istringstream lines(reference);
  std::string section;
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_match(line, match, heading)) {
      section = match[1];
      options[section];
      continue;
    }
    if (section.empty() || line.rfind("Options:", 0) != 0) continue;
    for (std::sregex_iterator it(line.begin(), line.end(), name), end; it != end; ++it) {
      options[section].push_back((*it)[1]);
    }
  }
  return options;
}

// Every command of the reference with a value of each of its options that
// does not parse or names nothing: the command answers the code the
// reference gives, and the open book is as it was, in memory and on disk.
// Before, several answered 0 for work they were not asked to do
// (export_include=Z, export_include_ma=abc, vat_op=zz, period_all=0, a
// period's begin without its end, cmd_p2=Nope of acc_accountcard, a VAT code
// or group the book does not have, a sort column, a view or a style sheet
// that is not there, a letter of cmd_op a command does not have, a format of
// get_table that is none) and cmd_row=abc answered 7.
TEST_F(OneChange, EveryCommandRefusesABadValueOfEachOfItsOptions) {
  const std::string rows = books.dir.File("rows.txt");
  cmdtest::WriteCmdFile(rows, "Date\tDescription\tAccountDebit\tAccountCredit\tAmount\n2026-03-01\tSale\t1000\t3000\t"
                              "10.00\n");
  const std::string out = books.dir.File("out.txt");
  // What each command needs besides the option tried.
  const std::map<std::string, std::string> base = {
      {"get_cell", "cmd_table=Accounts cmd_row=1 cmd_column=Description"},
      {"get_line", "cmd_table=Accounts cmd_row=1"},
      {"get_tableinfo", "cmd_table=Accounts"},
      {"get_table", "cmd_table=Accounts"},
      {"import", "cmd_table=Transactions cmd_p1=\"" + rows + "\""},
      {"deletelines", "cmd_table=Accounts cmd_p1=7 cmd_p2=1"},
      {"export", "cmd_p2=txt cmd_p1=\"" + out + "\""},
      {"acc_accountcard", "cmd_p1=1000"},
  };
  // A value of each option that is no value of it, and the code it gets.
  struct Bad {
    std::string value;
    int code;
  };
  const std::map<std::string, Bad> bad = {
      {"cmd_table", {"NoSuchTable", 5}},      {"cmd_names", {"Z", 10}},
      {"cmd_row", {"abc", 10}},               {"cmd_column", {"NoSuchColumn", 6}},
      {"cmd_op", {"Z", 10}},                  {"period_begin", {"2026-02-30", 10}},
      {"period_end", {"2026-13-01", 10}},     {"period_all", {"0", 10}},
      {"vat_op", {"zz", 10}},                 {"export_include", {"Z", 10}},
      {"export_include_ma", {"abc", 10}},     {"export_include_mv", {"abc", 10}},
      {"export_include_mm", {"abc", 10}},     {"export_op_html", {"Z", 10}},
      {"export_op_excel", {"Z", 10}},         {"export_op_xml", {"Z", 10}},
      {"export_op_txt", {"Z", 10}},           {"cmd_view", {"NoSuchView", 10}},
      {"vat_text", {"NoSuchCode", 10}},       {"group_text", {"NoSuchGroup", 10}},
      {"vat_sort", {"NoSuchColumn", 10}},     {"export_ss", {books.dir.File("missing.css"), 10}},
  };
  // Values of options read by one command only.
  const std::map<std::pair<std::string, std::string>, Bad> own = {
      {{"import", "cmd_p1"}, {books.dir.File("missing.txt"), 13}},
      {{"import", "cmd_p2"}, {"abc", 10}},
      {{"deletelines", "cmd_p1"}, {"abc", 10}},
      {{"deletelines", "cmd_p2"}, {"50", 7}},
      {{"export", "cmd_p2"}, {"bogus", 10}},
      {{"get_table", "cmd_p2"}, {"bogus", 10}},
      {{"export", "cmd_p1"}, {books.dir.Path(), 10}},
      {{"file_saveas", "cmd_p1"}, {books.dir.Path(), 10}},
      {{"acc_accountcard", "cmd_p1"}, {"9999", 10}},
      {{"acc_accountcard", "cmd_p2"}, {"Nope", 10}},
      {{"acc_externalreport", "cmd_p1"}, {books.dir.File("missing-report.ac2"), 4}},
      {{"set_language", "cmd_p1"}, {"xx", 10}},
  };
  const std::string saved = cmdtest::ReadCmdFile(path);
  const CStringW digest = file->ContentDigest();
  int tried = 0;
  for (const auto& [command, options] : ReferenceOptions()) {
    for (const std::string& option : options) {
      Bad value{"", -1};
      if (const auto it = own.find({command, option}); it != own.end()) {
        value = it->second;
      } else if (const auto general = bad.find(option); general != bad.end()) {
        value = general->second;
      }
      if (value.code < 0) continue;  // a value of the command's own with no bad value here
      SCOPED_TRACE(command + " " + option + "=" + value.value);
      std::string text = "cmd=" + command;
      const auto needs = base.find(command);
      std::string others = needs != base.end() ? needs->second : std::string();
      // The option tried takes the place of the base's own value.
      const std::regex given("(^| )" + option + "=(\"[^\"]*\"|[^ ]*)");
      others = std::regex_replace(others, given, "");
      if (command == "export" && (option == "cmd_names" || option == "cmd_view")) others += " cmd_table=Accounts";
      // A period's end given with its begin, so that the date is what is refused.
      if (option == "period_end") others += " period_begin=2026-01-01";
      if (option == "period_begin") others += " period_end=2026-12-31";
      text += " " + others + " " + option + "=\"" + value.value + "\"";
      const CmdExecute_param run = Run(text);
      EXPECT_EQ(run.errorCode, value.code) << cmdtest::CmdU8(run.errorText);
      EXPECT_FALSE(file->IsModified());
      EXPECT_TRUE(file->ContentDigest() == digest);
      EXPECT_EQ(cmdtest::ReadCmdFile(path), saved);
      ++tried;
    }
  }
  EXPECT_GT(tried, 0);
}

// The message list keeps 30000 messages. An import of more refused rows
// logged the last 30000 refusals only, without a word on the others; then
// it said how many of the first were left out, and the first refusal (the
// one a window import shows in its box) was still gone. The first 100
// messages stay, the log says how many after them were left out, and the
// list's own line stands where they were.
TEST_F(OneChange, TheLogSaysHowManyMessagesWereLeftOut) {
  std::string text = "Date\tDescription\tAccountDebit\tAccountCredit\tAmount\n";
  for (int line = 0; line < 30003; ++line) text += "2026-02-30\tNo such day\t1000\t3000\t1.00\n";
  const std::string rows = books.dir.File("rows.txt");
  cmdtest::WriteCmdFile(rows, text);
  const std::string log = books.dir.File("import.log");
  const CmdExecute_param imported =
      Run("cmd=import cmd_table=Transactions cmd_p1=\"" + rows + "\" log_file=\"" + log + "\"");
  EXPECT_EQ(imported.errorCode, CmdError::kRowsRefused);
  std::istringstream lines(cmdtest::ReadCmdFile(log));
  std::vector<std::string> logged;
  for (std::string line; std::getline(lines, line);) logged.push_back(line);
  // The answer, the count, then the list: 30003 refusals and the book's
  // findings in 29999 messages and the line of the gap.
  ASSERT_EQ(logged.size(), 30002u);
  EXPECT_EQ(logged[1], "5 messages were left out after the first 100: the list keeps the first 100 and the newest 29899.");
  // The first refusals, from the file's line 2 on.
  for (int n = 0; n < 100; ++n) {
    EXPECT_NE(logged[2 + n].find("Line " + std::to_string(2 + n) + ","), std::string::npos) << logged[2 + n];
    EXPECT_NE(logged[2 + n].find("Invalid date"), std::string::npos) << logged[2 + n];
  }
  EXPECT_EQ(logged[102], "Messages left out here: 5 (the list keeps the first 100 and the newest 29899)");
  // Lines 102 to 106 of the file were left out; the newest go on from 107
  // to the last, 30004, and the book's finding.
  EXPECT_NE(logged[103].find("Line 107,"), std::string::npos) << logged[103];
  EXPECT_NE(logged[30000].find("Line 30004,"), std::string::npos) << logged[30000];
  EXPECT_NE(logged[30001].find("The book does not balance"), std::string::npos) << logged[30001];
}

// A part asked for by its letter that the format does not make: the
// balance sheets by groups (export_include O, P) are pages of the PDF
// archive only, and the text export of the whole book writes its tables and
// the file information, without the accounts by period, the VAT report by
// period and the cards (I, L, N). The archive was written without the part,
// exit 0. The command is refused and nothing is written.
TEST_F(OneChange, AnArchiveWithoutAPartItWasAskedForIsNotMade) {
  const std::string byGroups = ": the balance sheet by groups is made in the PDF archive only)";
  const std::string byPeriod = ": the parts by period and the cards are made in the HTML, XML, Excel and PDF archive only)";
  struct Case {
    std::string format, include, letter, why;
  };
  std::vector<Case> cases;
  for (const std::string format : {"html", "excel", "xml", "txt"}) {
    for (const std::string letter : {"O", "P"}) cases.push_back({format, letter, letter, byGroups});
  }
  for (const std::string letter : {"I", "L", "N"}) cases.push_back({"txt", "B" + letter, letter, byPeriod});
  // The second balance sheet by groups is the second favourite saved: a
  // book with fewer has none, and its PDF archive was made without it (of
  // no page when it was the only part asked for).
  const std::string noSecond = ": the second balance sheet by groups is made of a second favourite of the balance "
                               "sheet by groups, and the book has none saved)";
  cases.push_back({"pdf", "P", "P", noSecond});
  cases.push_back({"pdf", "Pbcdefghilno", "P", noSecond});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format + " " + c.include);
    const std::string out = books.dir.File("archive." + c.format);
    const CmdExecute_param exported =
        Run("cmd=export cmd_p2=" + c.format + " cmd_p1=\"" + out + "\" export_include=" + c.include);
    EXPECT_EQ(exported.errorCode, CmdError::kInvalidParameter);
    EXPECT_EQ(cmdtest::CmdU8(exported.errorText), "010: COMMAND ERROR:Parameter not valid: export_include=" +
                                                      c.include + " (" + c.letter + c.why);
    EXPECT_FALSE(std::filesystem::exists(out));
  }
  // Left out in lower case, the archive is made.
  const std::string out = books.dir.File("archive.html");
  EXPECT_EQ(Run("cmd=export cmd_p2=html cmd_p1=\"" + out + "\" export_include=op").errorCode, 0);
  EXPECT_TRUE(std::filesystem::exists(out));
}

// The text export of the whole book is written as before without the
// letters of the parts it does not make, or with them in lower case: the
// tables whole.
TEST_F(OneChange, ATextExportWithoutThosePartsIsWrittenAsBefore) {
  const std::string named = books.dir.File("named.txt");
  const std::string plain = books.dir.File("plain.txt");
  EXPECT_EQ(Run("cmd=export cmd_p2=txt cmd_p1=\"" + named + "\" export_include=iln").errorCode, 0);
  EXPECT_EQ(Run("cmd=export cmd_p2=txt cmd_p1=\"" + plain + "\"").errorCode, 0);
  const std::string text = cmdtest::ReadCmdFile(plain);
  EXPECT_NE(text.find("Index\tSysCod\tSection\tGroup\tAccount\tDescription"), std::string::npos);
  EXPECT_EQ(cmdtest::ReadCmdFile(named).substr(0, 2000), text.substr(0, 2000));
  // In the other formats the letters are parts of the archive.
  const std::string xml = books.dir.File("archive.xml");
  EXPECT_EQ(Run("cmd=export cmd_p2=xml cmd_p1=\"" + xml + "\" export_include=I").errorCode, 0);
  EXPECT_TRUE(std::filesystem::exists(xml));
}

// Every command text passes one gate before anything runs, whatever brings
// it: the command line (the book not open: the command opens it) and
// another program through the socket while the window holds the book (a
// command string or a short item). A book with a password answers no command
// without it, open or not; an option's bad value, a log that cannot be
// written and a log that names the command's own file or the book are
// refused too. Each refusal leaves the book as it was in memory and on disk,
// writes no output and answers nothing of the book. Before, another
// program's command on the open book ran without its password (get_cell
// answered, import booked its rows), and a log in a missing folder answered
// 14 after the command had done its work (the row imported and the book
// marked, file_close closed the book).
TEST_F(OneChange, EveryCommandOnEveryRoadPassesOneGate) {
  file->GetProperties().SetPassword(CmdW("secret"));
  ASSERT_TRUE(file->SaveAs(CmdW(path), false, false));
  ASSERT_FALSE(file->IsModified());
  const std::string rows = books.dir.File("rows.txt");
  const std::string rowsText = "Date\tDescription\tAccountDebit\tAccountCredit\tAmount\n2026-03-01\tSale\t1000\t3000\t"
                               "10.00\n";
  cmdtest::WriteCmdFile(rows, rowsText);
  const std::string out = books.dir.File("out.html");
  const std::string copy = books.dir.File("copy.ac2");
  const std::string missingLog = books.dir.File("no-such-folder/log.txt");
  // What each command needs besides its book, so that only the refusal
  // tried stands in its way.
  const std::map<std::string, std::string> base = {
      {"file_saveas", "cmd_p1=\"" + copy + "\""},
      {"get_cell", "cmd_table=Accounts cmd_row=1 cmd_column=Description"},
      {"get_line", "cmd_table=Accounts cmd_row=1"},
      {"get_tableinfo", "cmd_table=Accounts"},
      {"get_table", "cmd_table=Accounts"},
      {"import", "cmd_table=Transactions cmd_p1=\"" + rows + "\""},
      {"deletelines", "cmd_table=Accounts cmd_p1=7 cmd_p2=1"},
      {"export", "cmd_table=Accounts cmd_p2=html cmd_p1=\"" + out + "\""},
      {"set_language", "cmd_p1=enu"},
      {"acc_accountcard", "cmd_p1=1000"},
      {"acc_externalreport", "cmd_p1=\"" + books.dir.File("report.ac2") + "\""},
  };
  const std::string prefix = "010: COMMAND ERROR:Parameter not valid: ";
  struct Refusal {
    std::string name;
    std::string options;  // besides the command's own
    int code;
    std::string text;
  };
  const auto refusals = [&](const std::string& command, const std::string& own) {
    // The log over the command's own file (its output or input), else over
    // the book: both from the table of options that name files.
    std::string ownFile;
    for (const CStringW& option : CommandOptionsOf(CmdW(command))) {
      const std::string key = cmdtest::CmdU8(option);
      if (key == "cmd_file" || key == "log_file" || !IsCommandFileOption(CmdW(command), option)) continue;
      const std::regex given("(^| )" + key + "=\"([^\"]*)\"");
      std::smatch match;
      if (std::regex_search(own, match, given)) ownFile = match[2];
    }
    std::vector<Refusal> list = {
        {"no password", "", 10, prefix + "cmd_pw (the book has a password: it is given with cmd_pw)"},
        {"wrong password", "cmd_pw=guess", 10, prefix + "cmd_pw (not the book's password)"},
        {"bad option value", "cmd_pw=secret cmd_exit=yes", 10, prefix + "cmd_exit=yes (1: without a window, 0: with it)"},
        {"log not writable", "cmd_pw=secret log_file=\"" + missingLog + "\"", 14,
         "014: COMMAND ERROR:Log file not written: " + missingLog},
    };
    if (ownFile.empty()) {
      list.push_back({"log over the book", "cmd_pw=secret log_file=\"" + path + "\"", 17,
                      "017: COMMAND ERROR:File not saved or written: " + path +
                          " (log_file names an open book; nothing was run)"});
    } else {
      list.push_back({"log over the command's file", "cmd_pw=secret log_file=\"" + ownFile + "\"", 10,
                      prefix + "log_file=" + ownFile + " (the command's own file; nothing was run)"});
    }
    return list;
  };
  const std::string saved = cmdtest::ReadCmdFile(path);
  const CStringW digest = file->ContentDigest();
  const size_t steps = file->GetUndoHistory().GetUndoCount();
  // The book as it was, and nothing written beside it.
  const auto unchanged = [&](bool open) {
    QulCartella* now = books.app.Manager().FindOpenFile(CmdW(path));
    if (open) {
      ASSERT_EQ(now, file);
      EXPECT_FALSE(file->IsModified());
      EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), steps);
      EXPECT_TRUE(file->ContentDigest() == digest);
    } else {
      EXPECT_EQ(books.app.Manager().GetCount(), 0);
    }
    EXPECT_TRUE(cmdtest::ReadCmdFile(path) == saved) << "the book on disk changed";
    EXPECT_EQ(cmdtest::ReadCmdFile(rows), rowsText);
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_FALSE(std::filesystem::exists(books.dir.File("no-such-folder")));
  };
  int tried = 0;
  for (const bool commandLine : {false, true}) {
    if (commandLine) {
      // The command line opens the book itself and closes it when done.
      books.app.Manager().CloseDocument(file, false);
      file = nullptr;
    }
    for (const char16_t* name : CommandNames()) {
      const std::string command = cmdtest::CmdU8(CStringW(name));
      // It answers the last command's error from the executor's memory: it
      // names no book and runs nothing.
      if (command == "get_lasterror") continue;
      // A window is brought forward only in the running program: the
      // command line refuses it whatever else it gives.
      if (commandLine && command == "file_show") continue;
      const auto needs = base.find(command);
      const std::string own = needs != base.end() ? needs->second : std::string();
      for (const Refusal& refusal : refusals(command, own)) {
        SCOPED_TRACE(std::string(commandLine ? "command line: " : "socket: ") + command + ", " + refusal.name);
        const std::string text = "cmd=" + command + " " + own + " " + refusal.options + " cmd_file=\"" + path + "\"";
        if (commandLine) {
          CmdExecute_param params;
          params.fromCommandLine = true;
          // Without a window, unless the case gives cmd_exit a value of its own.
          params.ParseCommandString(
              CmdW(text + (refusal.options.find("cmd_exit") == std::string::npos ? " cmd_exit=1" : "")));
          executor.Execute(params);
          EXPECT_EQ(params.errorCode, refusal.code) << cmdtest::CmdU8(params.errorText);
          EXPECT_EQ(cmdtest::CmdU8(params.errorText).substr(0, refusal.text.size()), refusal.text);
          EXPECT_EQ(cmdtest::CmdU8(params.result), "");
        } else {
          // As the socket's server answers a request: the answer carries the
          // code (the client's exit status) and the error's text, nothing of
          // the book.
          for (const auto kind : {sys::cmdsock::Kind::kRequest, sys::cmdsock::Kind::kExecute}) {
            sys::CommandRequest request;
            request.kind = kind;
            request.topic = sys::cmdsock::Topic::kConnect;
            request.text = text;
            const sys::CommandAnswer answer = AnswerCommandRequest(request);
            EXPECT_FALSE(answer.processed);
            EXPECT_EQ(answer.code, refusal.code) << answer.text;
            EXPECT_EQ(answer.text.substr(0, refusal.text.size()), refusal.text);
            EXPECT_EQ(answer.text.find('\t'), std::string::npos) << answer.text;
          }
        }
        unchanged(!commandLine);
        ++tried;
      }
    }
    if (!commandLine) {
      // The short items carry no password: on a book that has one, each is
      // refused and answers nothing of it.
      for (const CommandItemForm& form : CommandItemForms()) {
        SCOPED_TRACE(cmdtest::CmdU8(CStringW(form.name)));
        std::string item = cmdtest::CmdU8(CStringW(form.name)) + ";" + path;
        const bool report = std::u16string_view(form.command) == u"acc_externalreport";
        for (const char16_t* key : form.keys) {
          const std::u16string_view field(key);
          if (field == u"cmd_p1") {
            item += report ? ";" + books.dir.File("report.ac2") : std::string(";1000");
          } else {
            item += field == u"cmd_table" ? ";Accounts" : field == u"cmd_row" ? ";1"
                    : field == u"cmd_column" ? ";Description" : field == u"cmd_p2" ? ";1" : ";";
          }
        }
        sys::CommandRequest request;
        request.kind = sys::cmdsock::Kind::kRequest;
        request.topic = sys::cmdsock::Topic::kConnect;
        request.text = item;
        const sys::CommandAnswer answer = AnswerCommandRequest(request);
        EXPECT_FALSE(answer.processed);
        EXPECT_EQ(answer.code, 10);
        EXPECT_EQ(answer.text, prefix + "cmd_pw (the book has a password: it is given with cmd_pw)");
        unchanged(true);
        ++tried;
      }
    }
  }
  EXPECT_GT(tried, 0);
}

// Values that named nothing and were answered 0 for work not asked for: a
// table of acc_balanceperiod that is neither Accounts nor Categories (the
// accounts' balances were made), a column of the account card that is no
// date (the card was sorted by date), a period whose begin is empty (the
// whole period was taken). Each is refused with 10 on both roads, and the
// book is as it was.
TEST_F(OneChange, ValuesThatNameNothingAreRefused) {
  struct Case {
    std::string command;
    std::string text;
  };
  const std::string prefix = "010: COMMAND ERROR:Parameter not valid: ";
  const std::vector<Case> cases = {
      {"cmd=acc_balanceperiod cmd_p1=Nope", prefix + "cmd_p1=Nope (Accounts or Categories)"},
      {"cmd=acc_accountcard cmd_p1=1000 cmd_p2=Description",
       prefix + "cmd_p2=Description (no date column of the account card of that name)"},
      {"cmd=acc_balanceperiod period_begin= period_end=2026-12-31",
       prefix + "period_begin= (a date: yyyy-mm-dd or yyyymmdd)"},
      {"cmd=acc_vatreport period_begin=2026-01-01 period_end=", prefix + "period_end= (a date: yyyy-mm-dd or yyyymmdd)"},
  };
  const std::string saved = cmdtest::ReadCmdFile(path);
  const CStringW digest = file->ContentDigest();
  for (const bool commandLine : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(commandLine ? "command line: " : "socket: ") + c.command);
      CmdExecute_param params;
      params.fromPeer = !commandLine;
      params.fromCommandLine = commandLine;
      params.ParseCommandString(CmdW(c.command + " cmd_file=\"" + path + "\""));
      executor.Execute(params);
      EXPECT_EQ(params.errorCode, 10) << cmdtest::CmdU8(params.errorText);
      EXPECT_EQ(cmdtest::CmdU8(params.errorText), c.text);
      EXPECT_FALSE(file->IsModified());
      EXPECT_TRUE(file->ContentDigest() == digest);
      EXPECT_TRUE(cmdtest::ReadCmdFile(path) == saved);
    }
  }
  // The values they have are taken.
  EXPECT_EQ(Run("cmd=acc_balanceperiod cmd_p1=Accounts").errorCode, 0);
  EXPECT_EQ(Run("cmd=acc_accountcard cmd_p1=1000 cmd_p2=Date").errorCode, 0);
}

}  // namespace one_change_test

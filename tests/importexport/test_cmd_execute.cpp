// The command language against a generated double-entry book: parsing of
// the command line and of command strings, the file commands, the queries'
// exact answers, the import of rows and the error texts.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>

#include "../common/RecheckDifferences.h"
#include "../doubleentry/test_doubleentry_support.h"
#include "document/QulAction.h"
#include "accounting/AccountingIds.h"
#include "doubleentry/DoubleEntryIds.h"
#include "foundation/LocaleInfo.h"
#include "importexport/CmdExecute.h"
#include "platform/sys/NestedLoops.h"
#include "importexport/CmdSocketService.h"
#include "platform/sys/CommandSocket.h"
#include "reportparams/DatiSelezionaPeriodo.h"
#include "shell/MsgMgr.h"
#include "shell/UserDialogs.h"
#include "test_cmd_books.h"
#include "test_cmd_files.h"

namespace {

using cmdtest::CmdU8;
using cmdtest::CmdW;
using cmdtest::ReadCmdFile;
using cmdtest::WriteCmdFile;

// A saved double-entry book of three accounts and two transactions, closed
// again so that commands find or open it.
class CmdExecBooks : public ::testing::Test {
 protected:
  void SetUp() override {
    path = books.dir.File("books.ac2");
    QulCartella* file = cmdtest::SaveCommandBook(
        books, path, {{"1000", "Cash", "1"}, {"1020", "Bank account", "1"}, {"3000", "Sales", "4"}},
        {{"20260105", "Sale 1", "1000", "3000", "100.00"}, {"20260210", "Sale 2", "1020", "3000", "250.50"}});
    ASSERT_NE(file, nullptr);
    books.app.Manager().CloseDocument(file, false);
  }

  // Runs a command string the way another program sends it.
  // A command line's relative names are its current folder's: these
  // commands are given from the books' folder, as a script in it gives them.
  CmdExecute_param Run(const std::string& command, bool fromCommandLine = false) {
    CmdExecute_param params;
    params.fromCommandLine = fromCommandLine;
    params.ParseCommandString(CmdW(command.c_str()));
    if (fromCommandLine) {
      cmdtest::ExecuteInFolder(executor, params, books.dir.Path());
    } else {
      executor.Execute(params);
    }
    return params;
  }

  // Runs a command string as another program sends it to the running
  // program (through its socket).
  CmdExecute_param Peer(const std::string& command) {
    CmdExecute_param params;
    params.fromPeer = true;
    params.ParseCommandString(CmdW(command.c_str()));
    executor.Execute(params);
    return params;
  }

  dbltest::DoubleEntryFixture books;
  std::string path;
  CCmdExecute executor;
};

TEST(CmdExecuteParse, CommandStringsAndCommandLines) {
  struct Case {
    const char* name;
    const char* text;
    const char* cmd;
    const char* file;
    const char* p1;
    bool exit;
    bool xmlNames;
    int code;  // 10: refused when read
  };
  const Case cases[] = {
      {"plain", "cmd=get_cell cmd_file=a.ac2", "get_cell", "a.ac2", "", false, true, 0},
      {"capital keys", "CMD=get_cell Cmd_File=a.ac2", "get_cell", "a.ac2", "", false, true, 0},
      {"capital command kept", "cmd=GET_CELL", "GET_CELL", "", "", false, true, 0},
      {"= in a value", "cmd=x cmd_p1=Account=1000=b", "x", "", "Account=1000=b", false, true, 0},
      {"quoted blanks", "cmd=x \"cmd_file=/my books/a.ac2\"", "x", "/my books/a.ac2", "", false, true, 0},
      {"quoted value", "cmd=x cmd_file=\"/my books/a.ac2\"", "x", "/my books/a.ac2", "", false, true, 0},
      {"tabs and line ends", "cmd=x\tcmd_p1=y\r\ncmd_exit=1", "x", "", "y", true, true, 0},
      {"leading minus", "-cmd=x -cmd_exit=1", "x", "", "", true, true, 0},
      {"exit other than 1", "cmd=x cmd_exit=yes", "x", "", "", false, true, 0},
      {"names in the language", "cmd=x cmd_names=a", "x", "", "", false, false, 0},
      {"key without value", "cmd=x cmd_p1", "x", "", "", false, true, 0},
      // Values are taken whole: blanks at their ends, TABs, backslashes.
      {"blanks at the end kept", "cmd=x \"cmd_file=twin.ac2 \" cmd_p1=\" out.txt \"", "x", "twin.ac2 ", " out.txt ",
       false, true, 0},
      {"tab inside quotes kept", "cmd=x cmd_p1=\"a\tb\r\nc\"", "x", "", "a\tb\r\nc", false, true, 0},
      {"a backslash is a character", "cmd=x cmd_file=\"a\\\"\"\" cmd_p1=\"b\\\"", "x", "a\\\"", "b\\", false, true, 0},
      {"doubled quotes", "cmd=x cmd_file=\"the \"\"best\"\" books.ac2\"", "x", "the \"best\" books.ac2", "", false, true, 0},
      // Refused whole: what would be read another way than written.
      {"repeated key", "cmd=x cmd_p1=1 cmd_p1=2", "x", "", "1", false, true, 10},
      {"unbalanced quote", "cmd=x \"cmd_p1=a b", "", "", "", false, true, 10},
      {"unknown option", "cmd=x log_fle=log.txt", "x", "", "", false, true, 10},
      {"option without a key", "cmd=x =y", "x", "", "", false, true, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CmdExecute_param params;
    EXPECT_EQ(params.ParseCommandString(CmdW(c.text)), c.code == 0);
    EXPECT_EQ(params.errorCode, c.code);
    EXPECT_EQ(CmdU8(params.cmd), c.cmd);
    EXPECT_EQ(CmdU8(params.cmd_file), c.file);
    EXPECT_EQ(CmdU8(params.cmd_p1), c.p1);
    EXPECT_EQ(params.exit, c.exit);
    EXPECT_EQ(params.xmlNames, c.xmlNames);
  }
  const std::pair<const char*, const char*> refusals[] = {
      {"cmd=x cmd_p1=1 cmd_p1=2", "010: COMMAND ERROR:Parameter not valid: cmd_p1 (given twice)"},
      {"cmd=x \"cmd_p1=a b", "010: COMMAND ERROR:Parameter not valid: a quote (\") that is not closed"},
      {"cmd=x log_fle=log.txt", "010: COMMAND ERROR:Parameter not valid: log_fle (no command reads this option)"},
      {"cmd=x =y", "010: COMMAND ERROR:Parameter not valid: =y (an option without a key)"},
  };
  for (const auto& [text, error] : refusals) {
    CmdExecute_param params;
    params.ParseCommandString(CmdW(text));
    EXPECT_EQ(CmdU8(params.errorText), error);
  }

  ContCampo arguments;
  arguments.SetField(1, CmdW("/usr/bin/quillo"));
  arguments.SetField(2, CmdW("-cmd=import"));
  arguments.SetField(3, CmdW("books.ac2"));
  arguments.SetField(4, CmdW(""));
  arguments.SetField(5, CmdW("-CMD_P1=rows.txt"));
  arguments.SetField(6, CmdW("second.ac2"));
  CmdExecute_param params;
  params.ParseCommandLine(arguments);
  EXPECT_EQ(CmdU8(params.cmd), "import");
  EXPECT_EQ(CmdU8(params.cmd_p1), "rows.txt");
  EXPECT_EQ(CmdU8(params.files.GetField(1)), "books.ac2");
  EXPECT_EQ(CmdU8(params.files.GetField(2)), "second.ac2");
  EXPECT_EQ(CmdU8(params.files.GetField(3)), "");
}

TEST(CmdExecuteParse, ErrorTexts) {
  dbltest::DoubleEntryFixture strings;
  struct Case {
    int code;
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {1, "cmd_p1", "001: COMMAND ERROR:Parameter missing: cmd_p1"},
      {4, "", "004: COMMAND ERROR:File not found"},
      {4, "/b/books.ac2", "004: COMMAND ERROR:File not found: /b/books.ac2"},
      {5, "Nothing", "005: COMMAND ERROR:Table not found: Nothing"},
      {6, "", "006: COMMAND ERROR:Column not found"},
      {7, "", "007: COMMAND ERROR:Row not found"},
      {7, "Account=9999", "007: COMMAND ERROR:Row not found: Account=9999"},
      {8, "", "008: COMMAND ERROR:Comparison column not found"},
      {9, "", "009: COMMAND ERROR:Comparison value not found"},
      {10, "period_end", "010: COMMAND ERROR:Parameter not valid: period_end"},
      {11, "bogus", "011: COMMAND ERROR:Command not recognised: bogus"},
      {13, "rows.txt", "013: COMMAND ERROR:Import file not read: rows.txt"},
      {14, "log.txt", "014: COMMAND ERROR:Log file not written: log.txt"},
      {15, "a.ac2", "015: COMMAND ERROR:File with unsaved changes not closed: a.ac2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    CmdExecute_param params;
    params.SetError(c.code, CmdW(c.text));
    EXPECT_EQ(params.errorCode, c.code);
    EXPECT_EQ(CmdU8(params.errorText), c.expected);
  }
}

TEST(CmdExecuteParse, CommandDates) {
  const std::pair<const char*, bool> cases[] = {
      {"2024-02-29", true}, {"20240229", true},  {"2024-13-45", false}, {"2024-02-30", false},
      {"garbage", false},   {"2023-02-29", false}, {"2024-0229", false}, {"2024-1-01", false},
      {"202402291", false},
  };
  for (const auto& [text, valid] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(IsCommandDateText(CmdW(text)), valid);
    ContCampoNomeValore values;
    values.SetValue(CmdW("cmd"), CmdW("acc_balanceperiod"));
    values.SetValue(CmdW("period_begin"), CmdW("2024-01-01"));
    values.SetValue(CmdW("period_end"), CmdW(text));
    EXPECT_EQ(CmdU8(FindInvalidDateParameter(values)), valid ? "" : "period_end");
  }
  // The period of a report keeps its dates when a command gives a bad one.
  DatiSelezionaPeriodo period;
  period.begin = CmdW("20240101");
  ContCampoNomeValore values;
  values.SetValue(CmdW("period_begin"), CmdW("2024-13-45"));
  period.ReadCommandParams(values);
  EXPECT_EQ(CmdU8(period.begin), "20240101");
  values.SetValue(CmdW("period_begin"), CmdW("2024-03-01"));
  period.ReadCommandParams(values);
  EXPECT_EQ(CmdU8(period.begin), "20240301");
}

// The options of a record as "key=value" in key order, each value as it
// stands (a blank or "key=" in it stays in it).
std::string CmdOptions(const CmdExecute_param& params) {
  std::vector<std::string> options;
  const ContCampo& names = params.namedValues.Names();
  for (int at = names.NextEntry(ContCampo::kNoEntry); at != ContCampo::kNoEntry; at = names.NextEntry(at)) {
    CStringW name;
    names.ExtractValue(at, name);
    options.push_back(CmdU8(name) + "=" + CmdU8(params.GetValue(std::u16string(name.View()).c_str())));
  }
  std::sort(options.begin(), options.end());
  std::string out;
  for (const std::string& option : options) out += (out.empty() ? "" : "|") + option;
  return out;
}

// Short items are read into the record field by field, as values: a file
// name with blanks, quotes or "key=value" texts stays the one name.
TEST(CmdExecuteItems, ReadsShortItemsAsValues) {
  const std::pair<const char*, const char*> cases[] = {
      {"DOC_OPEN;a.ac2", "cmd=file_open|cmd_file=a.ac2"},
      {"DOC_SAVE;a.ac2", "cmd=file_save|cmd_file=a.ac2"},
      {"DOC_CLOSE;a.ac2", "cmd=file_close|cmd_file=a.ac2"},
      {"DOC_STATISTICS;a.ac2", "cmd=fileinfo|cmd_file=a.ac2"},
      {"ACC_ACCOUNTCARD;a.ac2;1000;2026-01-01;2026-12-31",
       "cmd=acc_accountcard|cmd_file=a.ac2|cmd_p1=1000|period_begin=2026-01-01|period_end=2026-12-31"},
      {"ACC_ACCOUNTCARD;a.ac2;1000", "cmd=acc_accountcard|cmd_file=a.ac2|cmd_p1=1000"},
      {"ACC_VATREPORT;a.ac2;b;e", "cmd=acc_vatreport|cmd_file=a.ac2|period_begin=b|period_end=e"},
      {"ACC_EXTERNALREPORT;a.ac2;n;g", "cmd=acc_externalreport|cmd_file=a.ac2|cmd_p1=n|cmd_p2=g"},
      {"ACC_BALANCEPERIOD;a.ac2;b;e", "cmd=acc_balanceperiod|cmd_file=a.ac2|period_begin=b|period_end=e"},
      {"ACC_RECALCULATESIMPLE;a.ac2", "cmd=calc_simple|cmd_file=a.ac2"},
      {"TABLEINFO;a.ac2;Accounts", "cmd=get_tableinfo|cmd_file=a.ac2|cmd_names=a|cmd_table=Accounts"},
      {"TABLEINFO;a.ac2;Accounts;XML", "cmd=get_tableinfo|cmd_file=a.ac2|cmd_table=Accounts"},
      {"GETLINE;a.ac2;Accounts;2;xml", "cmd=get_line|cmd_file=a.ac2|cmd_row=2|cmd_table=Accounts"},
      {"GETCELL;a.ac2;Accounts;1;Description",
       "cmd=get_cell|cmd_column=Description|cmd_file=a.ac2|cmd_names=a|cmd_row=1|cmd_table=Accounts"},
      {"GETCELL;a.ac2;Accounts;1;Balance;NOFMT;XML",
       "cmd=get_cell|cmd_column=Balance|cmd_file=a.ac2|cmd_op=a|cmd_row=1|cmd_table=Accounts"},
      // The names of the script in the README: blanks and options in a field
      // are part of the value.
      {"GETCELL;/in/statement cmd=deletelines cmd_p1=1 cmd_p2=30 cmd_file=books.ac2 x=.ac2;Accounts;1;Description",
       "cmd=get_cell|cmd_column=Description|cmd_file=/in/statement cmd=deletelines cmd_p1=1 cmd_p2=30 "
       "cmd_file=books.ac2 x=.ac2|cmd_names=a|cmd_row=1|cmd_table=Accounts"},
      {"TABLEINFO;/home/u/my books.ac2;Transactions log_file=/tmp/x;XML",
       "cmd=get_tableinfo|cmd_file=/home/u/my books.ac2|cmd_table=Transactions log_file=/tmp/x"},
      {"DOC_CLOSE;\"a.ac2\" cmd_exit=1", "cmd=file_close|cmd_file=\"a.ac2\" cmd_exit=1"},
  };
  for (const auto& [item, expected] : cases) {
    SCOPED_TRACE(item);
    CmdExecute_param params;
    EXPECT_TRUE(ReadCommandItem(CmdW(item), params));
    EXPECT_EQ(CmdOptions(params), expected);
    EXPECT_EQ(params.errorCode, 0);
    EXPECT_FALSE(params.exit);
    EXPECT_TRUE(params.log_file.IsEmpty());
  }
  // Not items: left to be read as command strings, nothing set.
  for (const char* text : {"cmd=get_cell cmd_file=a.ac2", "", "GETCELLS", "\"GETCELL;a;b;c;d\"", "-GETCELL;a"}) {
    SCOPED_TRACE(text);
    CmdExecute_param params;
    EXPECT_FALSE(ReadCommandItem(CmdW(text), params));
    EXPECT_EQ(CmdOptions(params), "");
  }
  // A text that begins as an item does is one: another name, or the name
  // written otherwise, is refused naming it (never read as options).
  const char* const kItemNames =
      " (the items are DOC_OPEN, DOC_SAVE, DOC_CLOSE, DOC_STATISTICS, ACC_ACCOUNTCARD, ACC_VATREPORT, "
      "ACC_EXTERNALREPORT, ACC_BALANCEPERIOD, ACC_RECALCULATESIMPLE, TABLEINFO, GETLINE, GETCELL, written so, with "
      "nothing before them)";
  const std::pair<const char*, const char*> unknown[] = {
      {"getcell;a.ac2 cmd=deletelines;Accounts;1;Description", "getcell"},
      {" GETCELL;a.ac2;Accounts;1;Description", " GETCELL"},
      {"\tGETCELL;a.ac2;Accounts;1;Description", "\tGETCELL"},
      {"TableInfo;a.ac2;Accounts", "TableInfo"},
      {"GETCELLS;a;b;c;d", "GETCELLS"},
      {"cmd;x", "cmd"},
  };
  for (const auto& [text, name] : unknown) {
    SCOPED_TRACE(text);
    CmdExecute_param params;
    EXPECT_TRUE(ReadCommandItem(CmdW(text), params));
    EXPECT_EQ(params.errorCode, 11);
    EXPECT_EQ(CmdU8(params.errorText), std::string("011: COMMAND ERROR:Command not recognised: ") + name + kItemNames);
    EXPECT_EQ(CmdU8(params.cmd_file), "");
  }
  // An item without a field it needs, or with more fields than its form
  // (a name holding ";"), is refused with the form it takes.
  const std::pair<const char*, const char*> refused[] = {
      {"GETCELL;f", "GETCELL;file;table;row;column[;XML][;NOFMT]"},
      {"GETCELL;f;Accounts;1;", "GETCELL;file;table;row;column[;XML][;NOFMT]"},
      {"GETLINE;f;Accounts", "GETLINE;file;table;row[;XML]"},
      {"TABLEINFO;;Accounts", "TABLEINFO;file;table[;XML]"},
      {"DOC_SAVE", "DOC_SAVE;file"},
      // A period's end alone, or its begin alone, is no period.
      {"ACC_VATREPORT;a.ac2;;e", "ACC_VATREPORT;file;begin;end"},
      {"ACC_BALANCEPERIOD;a.ac2;2026-01-01", "ACC_BALANCEPERIOD;file;begin;end"},
      {"ACC_ACCOUNTCARD;a.ac2;1000;;2026-01-31", "ACC_ACCOUNTCARD;file;account;begin;end"},
      {"GETCELL;/in/books.ac2;Accounts;2;Balance;x.ac2;Transactions;1;Description",
       "GETCELL;file;table;row;column[;XML][;NOFMT]"},
      {"GETCELL;f;Accounts;1;Balance;XML;XML", "GETCELL;file;table;row;column[;XML][;NOFMT]"},
      {"GETLINE;f;Accounts;1;NOFMT", "GETLINE;file;table;row[;XML]"},
      {"TABLEINFO;a;b;c.ac2", "TABLEINFO;file;table[;XML]"},
      {"DOC_SAVE;a;b.ac2", "DOC_SAVE;file"},
      {"ACC_VATREPORT;f;2026-01-01;2026-01-31;x", "ACC_VATREPORT;file;begin;end"},
  };
  for (const auto& [item, form] : refused) {
    SCOPED_TRACE(item);
    CmdExecute_param params;
    EXPECT_TRUE(ReadCommandItem(CmdW(item), params));
    EXPECT_EQ(params.errorCode, 10);
    EXPECT_EQ(CmdU8(params.errorText), std::string("010: COMMAND ERROR:Parameter not valid: ") + form + " expected");
    EXPECT_EQ(CmdOptions(params), "");
  }
}

// Numbers of the commands are read whole, as digits only.
TEST(CmdExecuteItems, NumbersAreReadWhole) {
  const std::pair<const char*, int32_t> good[] = {{"0", 0}, {"1", 1}, {"007", 7}, {"30", 30},
                                                  {"2147483647", 2147483647}, {"99999999999", 2147483647}};
  for (const auto& [text, value] : good) {
    SCOPED_TRACE(text);
    int32_t read = -1;
    EXPECT_TRUE(ReadCommandNumber(CmdW(text), read));
    EXPECT_EQ(read, value);
  }
  for (const char* text : {"", "abc", "1,000", "1e2", "2x", "+5", "-1", " 1", "1 ", "1.0", "\xEF\xBC\x91"}) {
    SCOPED_TRACE(text);
    int32_t read = -1;
    EXPECT_FALSE(ReadCommandNumber(CmdW(text), read));
    EXPECT_EQ(read, -1);
  }
}

TEST_F(CmdExecBooks, QueriesAnswerExactTexts) {
  struct Case {
    const char* command;
    const char* result;
    int error;
    const char* errorText;
  };
  const Case cases[] = {
      {"cmd=get_cell cmd_table=Accounts cmd_row=1 cmd_column=Description", "Cash", 0, ""},
      {"cmd=get_cell cmd_table=Accounts cmd_row=0 cmd_column=VatNumber", "VAT number", 0, ""},
      {"cmd=get_cell cmd_table=Accounts cmd_row=Account=1020 cmd_column=Description", "Bank account", 0, ""},
      {"cmd=get_cell cmd_table=Accounts cmd_row=3 cmd_column=Balance", "-350.50", 0, ""},
      {"cmd=get_cell cmd_table=Transactions cmd_row=2 cmd_column=Date", "20260210", 0, ""},
      {"cmd=get_cell cmd_table=accounts cmd_row=1 cmd_column=description cmd_names=a", "Cash", 0, ""},
      {"cmd=get_cell cmd_table=Accounts cmd_row=Nothing=1 cmd_column=Description", "", 8,
       "008: COMMAND ERROR:Comparison column not found: Nothing"},
      // The column is there and no row holds the value: 9, as the
      // reference says; a text that is no row number is not valid (10).
      {"cmd=get_cell cmd_table=Accounts cmd_row=Account=9999 cmd_column=Description", "", 9,
       "009: COMMAND ERROR:Comparison value not found: Account=9999"},
      {"cmd=get_cell cmd_table=Accounts cmd_row=4 cmd_column=Description", "", 7, "007: COMMAND ERROR:Row not found: 4"},
      {"cmd=get_cell cmd_table=Accounts cmd_row=-1 cmd_column=Description", "", 10,
       "010: COMMAND ERROR:Parameter not valid: cmd_row=-1 (a row number from 1, 0 for the header, or Column=value)"},
      {"cmd=get_cell cmd_table=Accounts cmd_row=abc cmd_column=Description", "", 10,
       "010: COMMAND ERROR:Parameter not valid: cmd_row=abc (a row number from 1, 0 for the header, or Column=value)"},
      {"cmd=get_cell cmd_table=Accounts cmd_row=1 cmd_column=Nothing", "", 6, "006: COMMAND ERROR:Column not found: Nothing"},
      {"cmd=get_cell cmd_table=accounts cmd_row=1 cmd_column=Description", "", 5,
       "005: COMMAND ERROR:Table not found: accounts"},
      // A row or column not given is missing, not "not found".
      {"cmd=get_line cmd_table=Accounts", "", 10, "010: COMMAND ERROR:Parameter not valid: cmd_row is missing"},
      {"cmd=get_cell cmd_table=Accounts cmd_column=Description", "", 10,
       "010: COMMAND ERROR:Parameter not valid: cmd_row is missing"},
      {"cmd=get_cell cmd_table=Accounts cmd_row=1", "", 10, "010: COMMAND ERROR:Parameter not valid: cmd_column is missing"},
      {"cmd=get_tableinfo cmd_table=Accounts", "LineCount\t3\r\nFieldCount\t25\r\nTableNameXml\tAccounts\r\nTableName\tAccounts\r\n", 0, ""},
      {"cmd=get_line cmd_table=Transactions \"cmd_row=Description=Sale 2\"", "", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    CmdExecute_param params = Run(std::string(c.command) + " cmd_file=" + path, true);
    if (std::string(c.command).find("get_line") == std::string::npos) EXPECT_EQ(CmdU8(params.result), c.result);
    EXPECT_EQ(params.errorCode, c.error);
    EXPECT_EQ(CmdU8(params.errorText), c.errorText);
    EXPECT_TRUE(params.handled);
  }
  // Formatted for editing with "A": the date as the user types it.
  CmdExecute_param formatted =
      Run("cmd=get_cell cmd_table=Transactions cmd_row=2 cmd_column=Date cmd_op=A cmd_file=" + path);
  EXPECT_NE(CmdU8(formatted.result), "20260210");
  EXPECT_FALSE(formatted.result.IsEmpty());

  // A row: its number, then each column's XML name and value in the exchange form.
  CmdExecute_param line = Run("cmd=get_line cmd_table=Transactions cmd_row=2 cmd_file=" + path);
  const std::string text = CmdU8(line.result);
  EXPECT_EQ(text.substr(0, 11), "LineNum\t2\r\n");
  EXPECT_NE(text.find("\r\nDate\t2026-02-10\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nDescription\tSale 2\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nAmount\t250.50\r\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  CmdExecute_param header = Run("cmd=get_line cmd_table=Accounts cmd_row=0 cmd_file=" + path);
  EXPECT_EQ(CmdU8(header.result).substr(0, 39), "LineNum\t0\r\nIndex\tIndex\r\nSysCod\tSysCod\r\n");

  // A table as text, data only.
  CmdExecute_param table = Run("cmd=get_table cmd_table=Accounts cmd_p2=txt cmd_file=" + path);
  EXPECT_EQ(CmdU8(table.mimeType), "text/plain");
  EXPECT_NE(CmdU8(table.result).find("Bank account"), std::string::npos);
  EXPECT_NE(CmdU8(table.result).find("-350.50"), std::string::npos);
  // Without a format HTML; a format that is none is refused, as the
  // table export refuses it.
  CmdExecute_param html = Run("cmd=get_table cmd_table=Accounts cmd_file=" + path);
  EXPECT_EQ(CmdU8(html.mimeType), "text/html");
  CmdExecute_param unknown = Run("cmd=get_table cmd_table=Accounts cmd_p2=unknown cmd_file=" + path);
  EXPECT_EQ(unknown.errorCode, 10);
  EXPECT_EQ(CmdU8(unknown.errorText),
            "010: COMMAND ERROR:Parameter not valid: cmd_p2=unknown (excel, html, xml, pdf, txt)");
  EXPECT_EQ(CmdU8(unknown.result), "");

  // A command name in capitals is not a command.
  CmdExecute_param capitals = Run("cmd=GET_CELL cmd_table=Accounts cmd_row=1 cmd_column=Description cmd_file=" + path);
  EXPECT_FALSE(capitals.handled);
  EXPECT_EQ(CmdU8(capitals.result), "");
}

TEST_F(CmdExecBooks, MissingFilesAndTheLogFile) {
  const std::string log = books.dir.File("log.txt");
  CmdExecute_param missing = Run("cmd=get_cell cmd_file=" + books.dir.File("none.ac2") + " log_file=" + log, true);
  EXPECT_EQ(missing.errorCode, 4);
  EXPECT_EQ(CmdU8(missing.errorText), "004: COMMAND ERROR:File not found: " + books.dir.File("none.ac2"));
  EXPECT_EQ(ReadCmdFile(log), "004: COMMAND ERROR:File not found: " + books.dir.File("none.ac2") + "\n");

  // Another program's command does not open a file: error 4 too.
  CmdExecute_param peer = Run("cmd=get_cell cmd_table=Accounts cmd_row=1 cmd_column=Description cmd_file=" + path);
  EXPECT_EQ(peer.errorCode, 4);
  EXPECT_EQ(books.app.Manager().GetCount(), 0);

  // A folder or a FIFO named as the file is no document, and nothing hangs.
  const std::string fifo = books.dir.File("pipe.ac2");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& odd : {books.dir.Path(), fifo}) {
    SCOPED_TRACE(odd);
    CmdExecute_param params = Run("cmd=file_open cmd_file=" + odd, true);
    EXPECT_EQ(params.errorCode, 4);
  }

  // A log file that is a folder or a FIFO is refused: error 14, nothing
  // written, and the text says why.
  const std::pair<std::string, std::string> oddLogs[] = {
      {books.dir.Path(), "The name is a folder, not a file"},
      {fifo, "The name is a named pipe (FIFO), not a file; it is not written over"},
  };
  for (const auto& [odd, cause] : oddLogs) {
    SCOPED_TRACE(odd);
    CmdExecute_param params = Run("cmd=file_open cmd_file=" + path + " log_file=" + odd, true);
    EXPECT_EQ(params.errorCode, 14);
    EXPECT_EQ(CmdU8(params.errorText), "014: COMMAND ERROR:Log file not written: " + odd + " (" + cause + ")");
  }

  // A device or a pipe with a reader takes the log in place: the command's
  // own result stands (a written export ends with 0, not 14).
  CmdExecute_param quiet = Run("cmd=get_cell cmd_table=Accounts cmd_row=1 cmd_column=Description cmd_exit=1 "
                               "log_file=/dev/null cmd_file=" + path, true);
  EXPECT_EQ(quiet.errorCode, 0) << CmdU8(quiet.errorText);
  CmdExecute_param lost = Run("cmd=get_cell cmd_file=" + books.dir.File("none.ac2") + " log_file=/dev/null", true);
  EXPECT_EQ(lost.errorCode, 4);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  CmdExecute_param piped = Run("cmd=get_cell cmd_file=" + books.dir.File("none.ac2") + " log_file=" + fifo, true);
  EXPECT_EQ(piped.errorCode, 4);
  char buffer[256] = {};
  const ssize_t got = ::read(reader, buffer, sizeof buffer - 1);
  ::close(reader);
  EXPECT_EQ(std::string(buffer, got > 0 ? static_cast<size_t>(got) : 0),
            "004: COMMAND ERROR:File not found: " + books.dir.File("none.ac2") + "\n");
}

TEST_F(CmdExecBooks, LastErrorOfTheExecutor) {
  CmdExecute_param fresh;
  fresh.ParseCommandString(CmdW("cmd=get_lasterror"));
  CCmdExecute newExecutor;
  newExecutor.Execute(fresh);
  EXPECT_EQ(CmdU8(fresh.result), "\t\t\t");
  EXPECT_TRUE(fresh.handled);

  Run("cmd=get_cell cmd_file=" + books.dir.File("none.ac2"), true);
  const std::string said = "4\t004: COMMAND ERROR:File not found: " + books.dir.File("none.ac2") + "\t\t";
  CmdExecute_param last = Run("cmd=get_lasterror");
  EXPECT_EQ(CmdU8(last.result), said);
  // get_lasterror leaves the last parameters as they were.
  CmdExecute_param again = Run("cmd=get_lasterror");
  EXPECT_EQ(CmdU8(again.result), said);
}

TEST_F(CmdExecBooks, BadDatesStopTheCommand) {
  for (const char* date : {"2024-13-45", "2024-02-30", "garbage"}) {
    SCOPED_TRACE(date);
    CmdExecute_param params = Run(std::string("cmd=acc_vatreport period_begin=") + date + " cmd_file=" + path, true);
    EXPECT_EQ(params.errorCode, 10);
    EXPECT_EQ(CmdU8(params.errorText), "010: COMMAND ERROR:Parameter not valid: period_begin");
    EXPECT_EQ(books.app.Manager().GetCount(), 0);
  }
}

TEST_F(CmdExecBooks, ImportAppendsOrInsertsAndSavesFromTheCommandLine) {
  const std::string rows = books.dir.File("rows.txt");
  WriteCmdFile(rows,
               "Date\tDescription\tAccountDebit\tAccountCredit\tAmount\r\n"
               "2026-03-01\tSale 3\t1000\t3000\t10.00\r\n"
               "2026-03-02\tSale 4\t1020\t3000\t5.25\r\n");
  // Without cmd_p2: after the last row; with the exit the file is saved and closed.
  CmdExecute_param appended =
      Run("cmd=import cmd_table=Transactions cmd_p1=rows.txt cmd_exit=1 cmd_file=" + path, true);
  EXPECT_EQ(appended.errorCode, 0);
  EXPECT_TRUE(appended.handled);
  EXPECT_EQ(books.app.Manager().GetCount(), 0);
  CmdExecute_param info = Run("cmd=get_tableinfo cmd_table=Transactions cmd_file=" + path, true);
  EXPECT_EQ(CmdU8(info.result).substr(0, 13), "LineCount\t4\r\n");
  EXPECT_EQ(CmdU8(Run("cmd=get_cell cmd_table=Transactions cmd_row=3 cmd_column=Description cmd_file=" + path).result), "Sale 3");
  EXPECT_EQ(CmdU8(Run("cmd=get_cell cmd_table=Transactions cmd_row=4 cmd_column=Amount cmd_file=" + path).result), "5.25");
  EXPECT_EQ(CmdU8(Run("cmd=get_cell cmd_table=Transactions cmd_row=4 cmd_column=Date cmd_file=" + path).result), "20260302");

  // With cmd_p2=1: before the first row, as one undo step.
  CmdExecute_param inserted = Run("cmd=import cmd_table=Transactions cmd_p1=rows.txt cmd_p2=1 cmd_file=" + path);
  EXPECT_EQ(inserted.errorCode, 0);
  EXPECT_EQ(CmdU8(Run("cmd=get_cell cmd_table=Transactions cmd_row=1 cmd_column=Description cmd_file=" + path).result), "Sale 3");
  EXPECT_EQ(CmdU8(Run("cmd=get_cell cmd_table=Transactions cmd_row=3 cmd_column=Description cmd_file=" + path).result), "Sale 1");

  // The imports posted their sums: the balances already equal those of the
  // full recheck below.
  EXPECT_EQ(CmdU8(Run("cmd=get_cell cmd_table=Accounts cmd_row=Account=1000 cmd_column=Balance cmd_file=" + path).result), "120.00");
  EXPECT_EQ(CmdU8(Run("cmd=get_cell cmd_table=Accounts cmd_row=Account=3000 cmd_column=Balance cmd_file=" + path).result), "-381.00");

  // The balances after a full recheck.
  Run("cmd=calc_all cmd_file=" + path);
  EXPECT_EQ(CmdU8(Run("cmd=get_cell cmd_table=Accounts cmd_row=Account=1000 cmd_column=Balance cmd_file=" + path).result), "120.00");
  EXPECT_EQ(CmdU8(Run("cmd=get_cell cmd_table=Accounts cmd_row=Account=3000 cmd_column=Balance cmd_file=" + path).result), "-381.00");

  // A file that cannot be read: error 13, no rows.
  CmdExecute_param unreadable = Run("cmd=import cmd_table=Transactions cmd_p1=none.txt cmd_file=" + path);
  EXPECT_EQ(unreadable.errorCode, 13);
  EXPECT_EQ(CmdU8(unreadable.errorText), "013: COMMAND ERROR:Import file not read: " + books.dir.File("none.txt"));

  // Deleting rows: two from row 1.
  Run("cmd=deletelines cmd_table=Transactions cmd_p1=1 cmd_p2=2 cmd_file=" + path);
  EXPECT_EQ(CmdU8(Run("cmd=get_tableinfo cmd_table=Transactions cmd_file=" + path).result).substr(0, 13), "LineCount\t4\r\n");
}

TEST_F(CmdExecBooks, CloseKeepsUnsavedChangesOfOtherPrograms) {
  Run("cmd=file_open cmd_file=" + path, true);
  ASSERT_EQ(books.app.Manager().GetCount(), 1);
  Run("cmd=deletelines cmd_table=Transactions cmd_p1=1 cmd_p2=1 cmd_file=" + path);

  CmdExecute_param peer;
  peer.fromPeer = true;
  peer.ParseCommandString(CmdW(("cmd=file_close cmd_file=" + path).c_str()));
  executor.Execute(peer);
  EXPECT_EQ(peer.errorCode, 15);
  EXPECT_EQ(CmdU8(peer.errorText), "015: COMMAND ERROR:File with unsaved changes not closed: " + path);
  EXPECT_EQ(books.app.Manager().GetCount(), 1);

  // Saved, it closes.
  Run("cmd=file_save cmd_file=" + path);
  CmdExecute_param saved;
  saved.fromPeer = true;
  saved.ParseCommandString(CmdW(("cmd=file_close cmd_file=" + path).c_str()));
  executor.Execute(saved);
  EXPECT_EQ(saved.errorCode, 0);
  EXPECT_TRUE(saved.handled);
  EXPECT_EQ(books.app.Manager().GetCount(), 0);
}

// While a dialog, box or menu of the program runs (a nested loop), a book
// opened before it is in use: another program's close, row deletion and
// import of it are refused naming the window, and nothing of the book
// changes; reads and saves run. A close by the program itself waits for
// the top level. Once the loop has ended the same commands run.
TEST_F(CmdExecBooks, CommandsOfOtherProgramsWaitWhileTheBookIsInUse) {
  Run("cmd=file_open cmd_file=" + path, true);
  ASSERT_EQ(books.app.Manager().GetCount(), 1);
  QulCartella* book = books.app.Manager().GetDocumentAt(0);
  const auto rows = [&] {
    return CmdU8(Run("cmd=get_tableinfo cmd_table=Transactions cmd_file=" + path).result).substr(0, 13);
  };
  const std::string before = rows();
  {
    sys::NestedLoopScope dialog(u"File and accounting properties");
    EXPECT_TRUE(books.app.Manager().IsInUse(book));
    const std::string refused = "019: COMMAND ERROR:The book is in use in the window: File and accounting properties";
    for (const std::string& command :
         {"cmd=file_close cmd_file=" + path, "cmd=deletelines cmd_table=Transactions cmd_p1=1 cmd_p2=1 cmd_file=" + path,
          "cmd=import cmd_table=Transactions cmd_p1=/nonexistent/none.txt cmd_file=" + path}) {
      SCOPED_TRACE(command);
      const CmdExecute_param answer = Peer(command);
      EXPECT_EQ(answer.errorCode, 19);
      EXPECT_EQ(CmdU8(answer.errorText), refused);
    }
    EXPECT_EQ(books.app.Manager().GetCount(), 1);
    EXPECT_EQ(rows(), before);
    EXPECT_FALSE(book->IsModified());
    // Reading and saving free nothing.
    EXPECT_EQ(Peer("cmd=file_save cmd_file=" + path).errorCode, 0);
    // The program's own close waits for the top level.
    EXPECT_FALSE(books.app.Manager().CloseDocument(book, false));
    EXPECT_EQ(books.app.Manager().GetCount(), 1);
    EXPECT_EQ(sys::TopLevelTaskCount(), 1u);
  }
  sys::RunTopLevelTasks();
  EXPECT_EQ(books.app.Manager().GetCount(), 0);
  // Open again with no loop running: the script's commands run.
  Run("cmd=file_open cmd_file=" + path, true);
  ASSERT_EQ(books.app.Manager().GetCount(), 1);
  EXPECT_EQ(Peer("cmd=deletelines cmd_table=Transactions cmd_p1=1 cmd_p2=1 cmd_file=" + path).errorCode, 0);
  EXPECT_EQ(Peer("cmd=file_save cmd_file=" + path).errorCode, 0);
  EXPECT_EQ(Peer("cmd=file_close cmd_file=" + path).errorCode, 0);
  EXPECT_EQ(books.app.Manager().GetCount(), 0);
  // A book opened inside the running loop is not held by what runs below
  // it: a script may close it there.
  {
    sys::NestedLoopScope box(u"Save changes?");
    Run("cmd=file_open cmd_file=" + path, true);
    ASSERT_EQ(books.app.Manager().GetCount(), 1);
    EXPECT_FALSE(books.app.Manager().IsInUse(books.app.Manager().GetDocumentAt(0)));
    EXPECT_EQ(Peer("cmd=file_close cmd_file=" + path).errorCode, 0);
    EXPECT_EQ(books.app.Manager().GetCount(), 0);
  }
}

// What the user interface shows without a loop the program counts (a menu
// of the menu bar open in the main loop, a modal window Qt runs, the window
// manager's menu) is asked of the interface: while it answers a name,
// another program's close, row deletion and import are refused with it and
// the book stays as it was; once nothing is shown the same commands run.
std::u16string& ShownByTheInterface() {
  static std::u16string shown;
  return shown;
}

std::u16string ShownProbe() { return ShownByTheInterface(); }

TEST_F(CmdExecBooks, CommandsOfOtherProgramsWaitWhileTheInterfaceShowsAMenuOrWindow) {
  Run("cmd=file_open cmd_file=" + path, true);
  ASSERT_EQ(books.app.Manager().GetCount(), 1);
  const auto rows = [&] {
    return CmdU8(Run("cmd=get_tableinfo cmd_table=Transactions cmd_file=" + path).result).substr(0, 13);
  };
  const std::string before = rows();
  sys::SetShownWindowProbe(&ShownProbe);
  const std::vector<std::string> commands{
      "cmd=file_close cmd_file=" + path, "cmd=deletelines cmd_table=Transactions cmd_p1=1 cmd_p2=1 cmd_file=" + path,
      "cmd=import cmd_table=Transactions cmd_p1=/nonexistent/none.txt cmd_file=" + path};
  for (const char16_t* shown : {u"Menu", u"Window menu", u"Print"}) {
    ShownByTheInterface() = shown;
    for (const std::string& command : commands) {
      SCOPED_TRACE(command);
      const CmdExecute_param answer = Peer(command);
      EXPECT_EQ(answer.errorCode, 19);
      EXPECT_EQ(CmdU8(answer.errorText),
                "019: COMMAND ERROR:The book is in use in the window: " + CStringW(shown).ToStdUtf8());
    }
    EXPECT_EQ(books.app.Manager().GetCount(), 1);
    EXPECT_EQ(rows(), before);
    // The program's own commands and reads are not the other program's.
    EXPECT_EQ(Peer("cmd=file_save cmd_file=" + path).errorCode, 0);
  }
  // Inside a counted loop its rule holds: a book the script opened there is its own.
  {
    sys::NestedLoopScope box(u"Save changes?");
    ShownByTheInterface() = u"Save changes?";
    EXPECT_EQ(Peer("cmd=file_close cmd_file=" + path).errorCode, 19);
  }
  sys::RunTopLevelTasks();
  ShownByTheInterface().clear();
  EXPECT_EQ(Peer("cmd=deletelines cmd_table=Transactions cmd_p1=1 cmd_p2=1 cmd_file=" + path).errorCode, 0);
  EXPECT_NE(rows(), before);
  EXPECT_EQ(Peer("cmd=file_save cmd_file=" + path).errorCode, 0);
  EXPECT_EQ(Peer("cmd=file_close cmd_file=" + path).errorCode, 0);
  EXPECT_EQ(books.app.Manager().GetCount(), 0);
  sys::SetShownWindowProbe(nullptr);
}

TEST_F(CmdExecBooks, SaveAsRefusesOddTargetsAndWritesNewNames) {
  Run("cmd=file_open cmd_file=" + path, true);
  CmdExecute_param none = Run("cmd=file_saveas cmd_file=" + path);
  EXPECT_EQ(none.errorCode, 10);
  EXPECT_EQ(CmdU8(none.errorText), "010: COMMAND ERROR:Parameter not valid: cmd_p1 (the new file name) is missing");
  CmdExecute_param folder = Run("cmd=file_saveas cmd_p1=" + books.dir.Path() + " cmd_file=" + path);
  EXPECT_EQ(folder.errorCode, 10);
  EXPECT_EQ(CmdU8(folder.errorText), "010: COMMAND ERROR:Parameter not valid: " + books.dir.Path());
  const std::string copy = books.dir.File("copy.ac2");
  CmdExecute_param saved = Run("cmd=file_saveas cmd_p1=" + copy + " cmd_file=" + path);
  EXPECT_EQ(saved.errorCode, 0);
  EXPECT_EQ(CmdU8(Run("cmd=get_cell cmd_table=Accounts cmd_row=1 cmd_column=Description cmd_file=" + copy).result), "Cash");
}

// The user's dialogs of a running program: they count the password boxes.
class CmdCountingDialogs : public UnattendedUserDialogs {
 public:
  bool IsUnattended() const override { return false; }
  bool PasswordBox(const CStringW&, const CStringW&, CStringW&) override {
    ++passwordBoxes;
    return false;
  }
  int passwordBoxes = 0;
};

TEST_F(CmdExecBooks, ProtectedFileNeedsItsPasswordAndAsksNothing) {
  // The book with a password, saved and closed again.
  Run("cmd=file_open cmd_file=" + path, true);
  QulCartella* file = books.app.Manager().FindOpenFile(CmdW(path.c_str()));
  ASSERT_NE(file, nullptr);
  file->GetProperties().SetPassword(CmdW("secret"));
  ASSERT_TRUE(file->SaveAs(CmdW(path.c_str()), false, false));
  books.app.Manager().CloseDocument(file, false);

  CmdCountingDialogs user;
  IUserDialogs* previous = SetUserDialogs(&user);
  // The book is there: a password missing or wrong is said as such, never
  // as a file that is not found.
  CmdExecute_param without = Run("cmd=get_tableinfo cmd_table=Accounts cmd_file=" + path, true);
  EXPECT_EQ(without.errorCode, 10);
  EXPECT_EQ(CmdU8(without.errorText),
            "010: COMMAND ERROR:Parameter not valid: cmd_pw (the book has a password: it is given with cmd_pw)");
  EXPECT_EQ(books.app.Manager().GetCount(), 0);
  CmdExecute_param wrong = Run("cmd=get_tableinfo cmd_table=Accounts cmd_pw=guess cmd_file=" + path, true);
  EXPECT_EQ(wrong.errorCode, 10);
  EXPECT_EQ(CmdU8(wrong.errorText), "010: COMMAND ERROR:Parameter not valid: cmd_pw (not the book's password)");
  CmdExecute_param right = Run("cmd=get_tableinfo cmd_table=Accounts cmd_pw=secret cmd_file=" + path, true);
  EXPECT_EQ(right.errorCode, 0);
  EXPECT_EQ(CmdU8(right.result).substr(0, 13), "LineCount\t3\r\n");
  // No password box reached the user: a silent command asks nobody.
  EXPECT_EQ(user.passwordBoxes, 0);
  EXPECT_EQ(GetUserDialogs(), &user);
  SetUserDialogs(previous);
}

// The user opens a protected book in the window and its password box is up
// (a counted loop, as the dialog runs it). Another program's file_open of
// that same book answers that the program is in use, naming the box, and
// opens nothing; its file_open of another, sound book opens it inside the
// box's loop. Once the box is answered the user's book is open too.
class PasswordBoxWithPeer : public UnattendedUserDialogs {
 public:
  bool IsUnattended() const override { return false; }
  bool PasswordBox(const CStringW&, const CStringW&, CStringW& password) override {
    sys::NestedLoopScope box(u"Password");
    if (whileShown) whileShown();
    password = CmdW("secret");
    return true;
  }
  std::function<void()> whileShown;
};

TEST_F(CmdExecBooks, FileOpenWhileTheUsersPasswordBoxIsUpOpensAnotherBookAndAnswersInUseForTheSame) {
  const std::string other = books.dir.File("other.ac2");
  std::filesystem::copy_file(path, other);
  Run("cmd=file_open cmd_file=" + path, true);
  QulCartella* file = books.app.Manager().FindOpenFile(CmdW(path.c_str()));
  ASSERT_NE(file, nullptr);
  file->GetProperties().SetPassword(CmdW("secret"));
  ASSERT_TRUE(file->SaveAs(CmdW(path.c_str()), false, false));
  books.app.Manager().CloseDocument(file, false);
  ASSERT_EQ(books.app.Manager().GetCount(), 0);

  PasswordBoxWithPeer user;
  std::optional<CmdExecute_param> duringBox, sameDuringBox;
  user.whileShown = [&] {
    sameDuringBox = Peer("cmd=file_open cmd_p1=noshow cmd_file=" + path);
    duringBox = Peer("cmd=file_open cmd_p1=noshow cmd_file=" + other);
  };
  IUserDialogs* previous = SetUserDialogs(&user);
  bool alreadyOpen = false;
  QulCartella* opened = books.app.Manager().OpenFile(CmdW(path.c_str()), CStringW(), alreadyOpen, true);
  SetUserDialogs(previous);

  // The book the box is for is not opened a second time inside it.
  ASSERT_TRUE(sameDuringBox.has_value());
  EXPECT_EQ(sameDuringBox->errorCode, 19);
  EXPECT_EQ(CmdU8(sameDuringBox->errorText), "019: COMMAND ERROR:The book is in use in the window: Password");
  EXPECT_TRUE(sameDuringBox->handled);
  // The other book is: the box waits for its own book only.
  ASSERT_TRUE(duringBox.has_value());
  EXPECT_EQ(duringBox->errorCode, 0) << CmdU8(duringBox->errorText);
  EXPECT_TRUE(duringBox->handled);
  // The user's open went on.
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(books.app.Manager().GetCount(), 2);
  EXPECT_EQ(books.app.Manager().FindOpenFile(CmdW(path.c_str())), opened);
  EXPECT_NE(books.app.Manager().FindOpenFile(CmdW(other.c_str())), nullptr);
}

// The message box a recheck shows on its way (Shift+F9 stopping at a row's
// warning) runs its loop while the recheck has rebuilt part of the balances
// only: each account's balance is its opening plus the rows posted so far.
// Another program's command on that book then answers that the book is in
// use, naming the box, and reads, saves or rechecks nothing of it: before,
// get_cell answered a half-rebuilt balance, file_save wrote it to the file,
// and calc_all rechecked the book inside the recheck that was running. Once
// the recheck has ended the same commands answer the rebuilt figures.
class RecheckMessageBoxWithPeer : public IMsgDialog {
 public:
  int ShowMessage(const TipoMessaggio&, const CStringW& fullText, bool&) override {
    sys::NestedLoopScope box(u"Message");
    shown.push_back(CmdU8(fullText));
    if (whileShown) whileShown();
    whileShown = nullptr;
    return kDontWarn;
  }
  std::function<void()> whileShown;
  std::vector<std::string> shown;
};

TEST_F(CmdExecBooks, CommandsOfOtherProgramsWaitWhileARecheckShowsAMessage) {
  // A row dated after the year's end is posted with a warning, the message
  // that stops the recheck halfway through the rows.
  const std::string warned = books.dir.File("warned.ac2");
  QulCartella* made = cmdtest::SaveCommandBook(books, warned, {{"1000", "Cash", "1"}, {"3000", "Sales", "4"}},
                                               {{"20260105", "Sale 1", "1000", "3000", "100.00"},
                                                {"20270106", "Sale dated next year", "1000", "3000", "40.00"},
                                                {"20260210", "Sale 2", "1000", "3000", "250.50"}});
  ASSERT_NE(made, nullptr);
  books.app.Manager().CloseDocument(made, false);
  Run("cmd=file_open cmd_file=" + warned, true);
  QulCartella* book = books.app.Manager().FindOpenFile(CmdW(warned.c_str()));
  ASSERT_NE(book, nullptr);
  dbltest::Kind(*book).GetBaseData().DataInizio = CmdW("20260101");
  dbltest::Kind(*book).GetBaseData().DataFine = CmdW("20261231");
  const std::string balance = "cmd=get_cell cmd_table=Accounts cmd_row=Account=1000 cmd_column=Balance cmd_file=" + warned;
  const CmdExecute_param before = Peer(balance);
  ASSERT_EQ(before.errorCode, 0);
  ASSERT_EQ(CmdU8(before.result), "390.50");
  const std::string bytesBefore = ReadCmdFile(warned);

  const std::string sale = books.dir.File("sale.txt");
  WriteCmdFile(sale, "Date\tDescription\tAccountDebit\tAccountCredit\tAmount\n2026-03-01\tScript sale\t1000\t3000\t9.50\n");
  RecheckMessageBoxWithPeer box;
  std::vector<CmdExecute_param> duringBox;
  box.whileShown = [&] {
    for (const std::string& command :
         {balance, "cmd=get_table cmd_table=Accounts cmd_p2=txt cmd_file=" + warned, "cmd=file_save cmd_file=" + warned,
          "cmd=calc_all cmd_file=" + warned,
          "cmd=import cmd_table=Transactions cmd_p1=" + sale + " cmd_file=" + warned}) {
      duringBox.push_back(Peer(command));
    }
  };
  MsgMgr* messages = GetMsgMgr();
  IMsgDialog* previous = messages->GetDialog();
  messages->SetDialog(&box);
  messages->BeginUserAction();
  book->GetAction()->RecheckAll();
  messages->SetDialog(previous);

  ASSERT_EQ(box.shown.size(), 1u) << CmdU8(messages->GetAllTextInOrder());
  EXPECT_EQ(box.shown.front().substr(0, 17), "[Transactions : R");
  ASSERT_EQ(duringBox.size(), 5u);
  for (const CmdExecute_param& answer : duringBox) {
    SCOPED_TRACE(CmdU8(answer.cmd));
    EXPECT_EQ(answer.errorCode, 19);
    EXPECT_EQ(CmdU8(answer.errorText), "019: COMMAND ERROR:The book is in use in the window: Message");
    EXPECT_EQ(CmdU8(answer.result), "");
  }
  // Nothing was written to the file while the box was up.
  EXPECT_EQ(ReadCmdFile(warned), bytesBefore);
  // The recheck went on to its end: every balance is its rows' again, and
  // the commands answer it.
  const CmdExecute_param after = Peer(balance);
  EXPECT_EQ(after.errorCode, 0);
  EXPECT_EQ(CmdU8(after.result), "390.50");
  EXPECT_EQ(CmdU8(Peer("cmd=get_cell cmd_table=Accounts cmd_row=Account=3000 cmd_column=Balance cmd_file=" + warned).result),
            "-390.50");
  EXPECT_EQ(Peer("cmd=calc_all cmd_file=" + warned).errorCode, 0);
  // The script's rows come in once the box is closed.
  EXPECT_EQ(CmdU8(Peer("cmd=get_tableinfo cmd_table=Transactions cmd_file=" + warned).result).substr(0, 12), "LineCount\t3\r");
  EXPECT_EQ(Peer("cmd=import cmd_table=Transactions cmd_p1=" + sale + " cmd_file=" + warned).errorCode, 0);
  EXPECT_EQ(CmdU8(Peer(balance).result), "400.00");
}

// Records what the command's whole-file export asked of its exporter.
class CmdRecordingExporter : public IFileExporter {
 public:
  explicit CmdRecordingExporter(std::vector<std::string>& calls) : m_calls(calls) {}
  void SetDefaultParameters() override { m_calls.push_back("defaults"); }
  void LoadParameters() override { m_calls.push_back("load"); }
  void SetOption(const CStringW& name, const CStringW& value) override {
    m_calls.push_back("option " + CmdU8(name) + "=" + CmdU8(value));
  }
  void ApplyCommandOptions(const CmdExecute_param& params) override { m_calls.push_back("p1 " + CmdU8(params.cmd_p1)); }
  bool Execute(bool showOptions) override {
    m_calls.push_back(showOptions ? "execute with dialog" : "execute");
    return true;
  }

 private:
  std::vector<std::string>& m_calls;
};

class CmdRecordingHost : public IQulActionHost {
 public:
  std::unique_ptr<IFileExporter> MakeFileExporter(QulCartella*, int format) override {
    calls.push_back("format " + std::to_string(format));
    return std::make_unique<CmdRecordingExporter>(calls);
  }
  std::vector<std::string> calls;
};

TEST_F(CmdExecBooks, ExportsTheFileThroughItsExporterAndATableToAFile) {
  CmdRecordingHost host;
  IQulActionHost* previous = SetQulActionHost(&host);
  Run("cmd=export cmd_p2=pdf cmd_p1=out.pdf export_use_param=1 cmd_file=" + path, true);
  SetQulActionHost(previous);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"format 5", "option shellExecute=", "defaults", "load",
                                                  "p1 " + books.dir.File("out.pdf"), "execute"}));

  const std::string out = books.dir.File("accounts.txt");
  CmdExecute_param table = Run("cmd=export cmd_table=Accounts cmd_p2=txt cmd_p1=" + out + " cmd_file=" + path);
  EXPECT_EQ(table.errorCode, 0);
  const std::string text = ReadCmdFile(out);
  EXPECT_NE(text.find("Bank account"), std::string::npos);
  EXPECT_NE(text.find("-350.50"), std::string::npos);
  // A PDF is written whole by its converter.
  const std::string pdf = books.dir.File("accounts.pdf");
  CmdExecute_param asPdf = Run("cmd=export cmd_table=Accounts cmd_p2=pdf cmd_p1=" + pdf + " cmd_file=" + path);
  EXPECT_EQ(asPdf.errorCode, 0);
  const std::string pdfBytes = ReadCmdFile(pdf);
  EXPECT_EQ(pdfBytes.substr(0, 5), "%PDF-");
  EXPECT_NE(pdfBytes.find("%%EOF"), std::string::npos);
  CmdExecute_param odd = Run("cmd=export cmd_table=Accounts cmd_p2=txt cmd_p1=" + books.dir.Path() + " cmd_file=" + path);
  EXPECT_EQ(odd.errorCode, 10);
  EXPECT_EQ(CmdU8(odd.errorText), "010: COMMAND ERROR:Parameter not valid: " + books.dir.Path());
  CmdExecute_param unnamed = Run("cmd=export cmd_table=Accounts cmd_p2=txt cmd_file=" + path);
  EXPECT_EQ(unnamed.errorCode, 10);
  EXPECT_EQ(CmdU8(unnamed.errorText), "010: COMMAND ERROR:Parameter not valid: cmd_p1");
}

TEST_F(CmdExecBooks, RawTextsOfOtherPrograms) {
  Run("cmd=file_open cmd_file=" + path, true);
  struct Case {
    const char* text;
    bool handled;
    int error;
    const char* result;
  };
  const std::string item = "GETCELL;" + path + ";Accounts;1;Description";
  const std::string bracketed = "[cmd=get_cell cmd_table=Accounts cmd_row=2 cmd_column=Description cmd_file=" + path + "]";
  const std::string recalc = "ACC_RECALCULATESIMPLE;" + path;
  const std::string missing = "GETCELL;" + books.dir.File("none.ac2") + ";Accounts;1;Description";
  const std::string unknown = "cmd=no_such_command cmd_file=" + path;
  const std::string notFound = "004: COMMAND ERROR:File not found: " + books.dir.File("none.ac2");
  const Case cases[] = {
      {item.c_str(), true, 0, "Cash"},
      {bracketed.c_str(), true, 0, "Bank account"},
      {recalc.c_str(), true, 0, ""},
      {missing.c_str(), false, 4, notFound.c_str()},
      {unknown.c_str(), false, 11, "011: COMMAND ERROR:Command not recognised: no_such_command"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CmdExecute_param params;
    params.rawText = CmdW(c.text);
    executor.ExecuteDdeText(params);
    EXPECT_EQ(params.handled, c.handled);
    EXPECT_EQ(params.errorCode, c.error);
    EXPECT_EQ(CmdU8(params.result), c.result);
  }
}

// The answers to other programs over the socket, the server running its jobs
// on this thread as the user-interface thread does.
TEST_F(CmdExecBooks, AnswersOtherProgramsOverTheSocket) {
  TempFolder runtime;
  const std::string folder = runtime.File("quillo");
  const std::string socket = sys::CommandSocketPath(folder, "Quillo60");
  sys::CommandServer server;
  std::mutex mutex;
  std::deque<sys::CommandServer::Job> jobs;
  server.SetHandler(&AnswerCommandRequest);
  server.SetDispatcher([&](sys::CommandServer::Job job) {
    std::lock_guard<std::mutex> lock(mutex);
    jobs.push_back(std::move(job));
  });
  ASSERT_EQ(server.Start(folder, socket), sys::CommandServer::StartStatus::kListening);
  auto send = [&](sys::cmdsock::Kind kind, sys::cmdsock::Topic topic, const std::string& text) {
    sys::CommandRequest request;
    request.kind = kind;
    request.topic = topic;
    request.text = text;
    auto answer = std::async(std::launch::async, [&, request] {
      sys::CommandAnswer out;
      out.text = "no answer";
      sys::SendCommandRequest(socket, request, out, std::chrono::milliseconds(10000));
      return out;
    });
    while (answer.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready) {
      sys::CommandServer::Job job;
      {
        std::lock_guard<std::mutex> lock(mutex);
        if (!jobs.empty()) {
          job = std::move(jobs.front());
          jobs.pop_front();
        }
      }
      if (job) job();
    }
    return answer.get();
  };
  using sys::cmdsock::Kind;
  using sys::cmdsock::Topic;

  // The desktop opens a file: processed, and again when it is already open.
  sys::CommandAnswer opened = send(Kind::kExecute, Topic::kSystem, "\"" + path + "\"");
  EXPECT_TRUE(opened.processed);
  EXPECT_EQ(books.app.Manager().GetCount(), 1);
  sys::CommandAnswer again = send(Kind::kExecute, Topic::kSystem, "\"" + path + "\"");
  EXPECT_TRUE(again.processed);
  EXPECT_EQ(books.app.Manager().GetCount(), 1);

  sys::CommandAnswer cell = send(Kind::kRequest, Topic::kConnect, "GETCELL;" + path + ";Accounts;2;Description");
  EXPECT_TRUE(cell.processed);
  EXPECT_EQ(cell.text, "Bank account");
  sys::CommandAnswer info = send(Kind::kRequest, Topic::kConnect, "cmd=get_tableinfo cmd_table=Accounts cmd_file=" + path);
  EXPECT_EQ(info.text, "LineCount\t3\r\nFieldCount\t25\r\nTableNameXml\tAccounts\r\nTableName\tAccounts\r\n");
  sys::CommandAnswer missing = send(Kind::kRequest, Topic::kConnect, "DOC_SAVE;" + books.dir.File("none.ac2"));
  EXPECT_FALSE(missing.processed);
  EXPECT_EQ(missing.text, "004: COMMAND ERROR:File not found: " + books.dir.File("none.ac2"));
  sys::CommandAnswer system = send(Kind::kRequest, Topic::kSystem, "GETCELL;" + path + ";Accounts;2;Description");
  EXPECT_FALSE(system.processed);
  EXPECT_EQ(system.text, "011: COMMAND ERROR:Command not recognised: a request on the SYSTEM topic (requests go to CONNECT)");
  sys::CommandAnswer longText = send(Kind::kExecute, Topic::kConnect, std::string(sys::cmdsock::kMaxRequestText + 1, 'x'));
  EXPECT_FALSE(longText.processed);
  EXPECT_EQ(longText.text, "010: COMMAND ERROR:Parameter not valid: length");
  sys::CommandAnswer badText = send(Kind::kExecute, Topic::kConnect, "cmd=file_close cmd_file=\xC0\xAF");
  EXPECT_FALSE(badText.processed);
  EXPECT_EQ(badText.text, "010: COMMAND ERROR:Parameter not valid: UTF-8");
  // Whatever is not processed says why.
  const std::pair<std::string, std::string> unprocessed[] = {
      {"", "011: COMMAND ERROR:Command not recognised: empty request"},
      {"GETCELLS;" + path + ";Accounts;1;Description",
       "011: COMMAND ERROR:Command not recognised: GETCELLS (the items are DOC_OPEN, DOC_SAVE, DOC_CLOSE, "
       "DOC_STATISTICS, ACC_ACCOUNTCARD, ACC_VATREPORT, ACC_EXTERNALREPORT, ACC_BALANCEPERIOD, "
       "ACC_RECALCULATESIMPLE, TABLEINFO, GETLINE, GETCELL, written so, with nothing before them)"},
      {"cmd=get_cell", "010: COMMAND ERROR:Parameter not valid: cmd_file (the book the command works on) is missing"},
      {"cmd=get_cell cmd_file=", "010: COMMAND ERROR:Parameter not valid: cmd_file (the book the command works on) is missing"},
      {"cmd=no_such_command cmd_file=" + path, "011: COMMAND ERROR:Command not recognised: no_such_command"},
      {"GETCELL;" + path + ";Accounts",
       "010: COMMAND ERROR:Parameter not valid: GETCELL;file;table;row;column[;XML][;NOFMT] expected"},
      {"cmd=get_cell cmd_file=" + path, "010: COMMAND ERROR:Parameter not valid: cmd_table is missing"},
  };
  for (const auto& [text, said] : unprocessed) {
    SCOPED_TRACE(text);
    for (Kind kind : {Kind::kRequest, Kind::kExecute}) {
      const sys::CommandAnswer answer = send(kind, Topic::kConnect, text);
      EXPECT_FALSE(answer.processed);
      EXPECT_EQ(answer.text, said);
    }
  }
  // Execute data far beyond the old 1023 characters is read whole.
  const std::string longCommand = "cmd=calc_simple log_file=" + books.dir.File(std::string(200, 'z') + ".log") +
                                  std::string(4800, ' ') + " cmd_file=" + path;
  EXPECT_TRUE(send(Kind::kExecute, Topic::kConnect, longCommand).processed);

  // Closing over the socket keeps unsaved changes.
  send(Kind::kExecute, Topic::kConnect, "cmd=deletelines cmd_table=Transactions cmd_p1=1 cmd_p2=1 cmd_file=" + path);
  sys::CommandAnswer close = send(Kind::kExecute, Topic::kConnect, "DOC_CLOSE;" + path);
  EXPECT_FALSE(close.processed);
  EXPECT_EQ(close.text, "015: COMMAND ERROR:File with unsaved changes not closed: " + path);
  EXPECT_EQ(books.app.Manager().GetCount(), 1);
  sys::CommandAnswer lastError = send(Kind::kRequest, Topic::kConnect, "cmd=get_lasterror");
  EXPECT_EQ(lastError.text, "\t\t\t");
  server.Stop();
}

}  // namespace

namespace {

// The settings table of the open book as it saves it, every row's values in
// order.
std::string CmdSavedSettings(QulCartella& file) {
  file.GetAction()->SaveSettings();
  std::string bytes;
  const RigaList& rows = file.GetSettingsTable()->GetRows();
  for (int32_t i = 0; i < rows.GetCount(); ++i) bytes += CmdU8(rows.GetAt(i)->values) + "\n";
  return bytes;
}

}  // namespace

// The "acc_" commands of another program reach the double-entry kind: each is
// handled (no error), an unknown one is not, and none changes the settings
// the file saves, also when its parameters name nothing that exists.
TEST_F(CmdExecBooks, AccountingCommandsLeaveTheSavedSettingsAlone) {
  const std::string file = " cmd_file=" + path;
  QulCartella* open = books.Open(path);
  ASSERT_NE(open, nullptr);
  QulCartella& book = *open;
  const std::string settings = CmdSavedSettings(book);
  struct Case {
    const char* command;
    bool handled;
    int code;  // an account, VAT code or report file that is not there is said
  };
  const Case cases[] = {
      {"cmd=acc_accountcard cmd_p1=1000 cmd_p2=NoSuchColumn", true, 10},
      {"cmd=acc_accountcard cmd_p1=1000 cmd_p2=Date", true, 0},
      {"cmd=acc_accountcard cmd_p1=9999 cmd_p2=Date", true, 10},
      {"cmd=acc_balanceperiod period_begin=2026-01-01 period_end=2026-01-31", true, 0},
      {"cmd=acc_vatreport vat_text=NOCODE group_text=NOGROUP vat_sort=Nothing", true, 10},
      {"cmd=acc_vatreport", true, 0},
      {"cmd=acc_externalreport cmd_p1=missing-report.ac2", true, 4},
      {"cmd=acc_nothing", false, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const CmdExecute_param params = Run(std::string(c.command) + file);
    // A command that is none of the language's is refused before it opens
    // or finds anything.
    EXPECT_EQ(params.document, c.handled ? &book : nullptr);
    EXPECT_EQ(params.handled, c.handled);
    EXPECT_EQ(params.errorCode, c.code);
    EXPECT_EQ(CmdSavedSettings(book), settings);
  }
  // The card of the first command was dated by Date: 1000's card shows its sale.
  const CmdExecute_param card = Run("cmd=acc_accountcard cmd_p1=1000" + file);
  EXPECT_TRUE(card.handled);
  BDTabDati* cardTable = book.GetTable(120);
  ASSERT_NE(cardTable, nullptr);
  EXPECT_EQ(CmdU8(cardTable->GetProperty(10)), "1000");
}

// Amounts the exchange form cannot read whole are refused with their row and
// column, never cut to their numeric part, and a minus sign is not dropped
// (the amount's column refuses negative values); the rows that read go in
// and the exit code says rows were refused.
TEST_F(CmdExecBooks, ImportRefusesRowsWithAmountsItCannotRead) {
  const std::string rows = books.dir.File("amounts.txt");
  WriteCmdFile(rows,
               "Date\tDescription\tAccountDebit\tAccountCredit\tAmount\r\n"
               "2026-03-01\tThousands\t1000\t3000\t1,250.50\r\n"
               "2026-03-02\tGood\t1000\t3000\t12.50\r\n"
               "2026-03-03\tComma\t1000\t3000\t1.234,50\r\n"
               "2026-03-04\tExponent\t1000\t3000\t1e3\r\n"
               "2026-03-05\tMinus\t1000\t3000\t-5\r\n"
               "2026-03-06\tPlus\t1000\t3000\t+5\r\n"
               "2026-03-07\tDollar\t1000\t3000\t$99.99\r\n");
  const std::string log = books.dir.File("import.log");
  CmdExecute_param params =
      Run("cmd=import cmd_table=Transactions cmd_p1=amounts.txt cmd_exit=1 log_file=" + log + " cmd_file=" + path,
          true);
  EXPECT_EQ(params.errorCode, 16);
  // The other rows are in the saved book: the text says so (a script must
  // not run the import again).
  EXPECT_EQ(CmdU8(params.errorText), "016: COMMAND ERROR:Rows refused by the import: 6 (the book was saved)");
  // Each refusal names the line of the file (the header is line 1), the
  // column and the value as written, in the order of the lines.
  EXPECT_EQ(ReadCmdFile(log),
            "016: COMMAND ERROR:Rows refused by the import: 6 (the book was saved)\n"
            "[Transactions : Line 2, Column Amount] \"1,250.50\" Must be a numeric value\n"
            "[Transactions : Line 4, Column Amount] \"1.234,50\" Must be a numeric value\n"
            "[Transactions : Line 5, Column Amount] \"1e3\" Must be a numeric value\n"
            "[Transactions : Line 6, Column Amount] \"-5\" Lower value has reached minimum allowed\n"
            "[Transactions : Line 7, Column Amount] \"+5\" Must be a numeric value\n"
            "[Transactions : Line 8, Column Amount] \"$99.99\" Must be a numeric value\n");
  // Saved with the one row that reads whole.
  CmdExecute_param info = Run("cmd=get_tableinfo cmd_table=Transactions cmd_file=" + path, true);
  EXPECT_EQ(CmdU8(info.result).substr(0, 13), "LineCount\t3\r\n");
  EXPECT_EQ(CmdU8(Run("cmd=get_cell cmd_table=Transactions cmd_row=3 cmd_column=Description cmd_file=" + path).result), "Good");
  EXPECT_EQ(CmdU8(Run("cmd=get_cell cmd_table=Transactions cmd_row=3 cmd_column=Amount cmd_file=" + path).result), "12.50");
  EXPECT_EQ(CmdU8(Run("cmd=get_cell cmd_table=Accounts cmd_row=Account=1000 cmd_column=Balance cmd_file=" + path).result), "112.50");

  // From another program (the file open in the program) the same refusal,
  // and a file whose rows all read is still error 0.
  Run("cmd=file_open cmd_file=" + path, true);
  CmdExecute_param peer = Run("cmd=import cmd_table=Transactions cmd_p1=amounts.txt cmd_file=" + path);
  EXPECT_EQ(peer.errorCode, 16);
  EXPECT_EQ(CmdU8(peer.errorText), "016: COMMAND ERROR:Rows refused by the import: 6");
  EXPECT_EQ(CmdU8(Run("cmd=get_tableinfo cmd_table=Transactions cmd_file=" + path).result).substr(0, 13),
            "LineCount\t4\r\n");
  WriteCmdFile(books.dir.File("fine.txt"),
               "Date\tDescription\tAccountDebit\tAccountCredit\tAmount\r\n2026-04-01\tFine\t1000\t3000\t3.00\r\n");
  CmdExecute_param fine = Run("cmd=import cmd_table=Transactions cmd_p1=fine.txt cmd_file=" + path);
  EXPECT_EQ(fine.errorCode, 0);
  EXPECT_EQ(CmdU8(fine.errorText), "");
}

// A text file writes its amounts with a point or a comma as the decimal mark
// and no thousands marks, whatever the locale of the one who reads it: the
// import refused "225,00" and "1200,00" ("Must be a numeric value", 16) in
// every locale. Both marks read alike in each; a comma before three digits
// is a decimal mark too, refused as more decimals than the amounts hold,
// never read as a thousands mark.
TEST_F(CmdExecBooks, ImportReadsAPointOrACommaAsTheDecimalMarkInEveryLocale) {
  WriteCmdFile(books.dir.File("comma.txt"),
               "Date\tDescription\tAccountDebit\tAccountCredit\tAmount\r\n"
               "2026-03-01\tComma\t1000\t3000\t225,00\r\n"
               "2026-03-02\tComma\t1000\t3000\t1200,00\r\n"
               "2026-03-03\tPoint\t1000\t3000\t12.50\r\n"
               "2026-03-04\tThree decimals\t1000\t3000\t1,250\r\n");
  struct Locale {
    const char* name;
    char16_t decimal;
    char16_t thousands;
  };
  for (const Locale& locale : {Locale{"en_US", u'.', u','}, Locale{"de_DE", u',', u'.'},
                               Locale{"fr_FR", u',', u'\u202F'}, Locale{"C.UTF-8", u'.', 0}}) {
    SCOPED_TRACE(locale.name);
    LocaleInfo::Values values;
    values.decimal = locale.decimal;
    values.thousands = locale.thousands;
    const ScopedLocaleInfo pinned(values);
    // A book of its own for each locale.
    path = books.dir.File(std::string(locale.name) + ".ac2");
    QulCartella* file = cmdtest::SaveCommandBook(
        books, path, {{"1000", "Cash", "1"}, {"1020", "Bank account", "1"}, {"3000", "Sales", "4"}},
        {{"20260105", "Sale 1", "1000", "3000", "100.00"}});
    ASSERT_NE(file, nullptr);
    books.app.Manager().CloseDocument(file, false);
    const std::string log = books.dir.File("import.log");
    CmdExecute_param params =
        Run("cmd=import cmd_table=Transactions cmd_p1=comma.txt cmd_exit=1 log_file=" + log + " cmd_file=" + path,
            true);
    EXPECT_EQ(params.errorCode, 16);
    EXPECT_EQ(ReadCmdFile(log),
              "016: COMMAND ERROR:Rows refused by the import: 1 (the book was saved)\n"
              "[Transactions : Line 5, Column Amount] \"1,250\" More decimals than the column holds (2): the value "
              "would be rounded; the row was not imported\n");
    EXPECT_EQ(CmdU8(Run("cmd=get_cell cmd_table=Accounts cmd_row=Account=1000 cmd_column=Balance cmd_file=" + path,
                        true)
                        .result),
              "1537.50");
  }
}

// A command import takes each row as written or refuses it whole, named by
// its line in the file and the value as written, in file order: a line
// with more or fewer fields than the header, an account the book does not
// have, more decimals than the amounts hold, a quote never closed, a date
// that is not one. Doubled quotes and a TAB inside quotes are the value's.
TEST_F(CmdExecBooks, ImportTakesEachRowAsWrittenOrRefusesItByItsLine) {
  WriteCmdFile(books.dir.File("rows.txt"),
               "Date\tDescription\tAccountDebit\tAccountCredit\tAmount\r\n"
               "2026-03-02\tpaid rent\tmarch\t3000\t1020\t1500.00\r\n"
               "2026-03-03\tLetter O\t1O20\t3000\t100.00\r\n"
               "2026-03-04\tRounded\t1020\t3000\t12.345\r\n"
               "2026-03-05\t\"Never closed\t1020\t3000\t5.00\r\n"
               "20260229\tNo such day\t1020\t3000\t1.00\r\n"
               "2026-03-4x\tNot a date\t1020\t3000\t1.00\r\n"
               "2026-03-06\t\"Quoted \"\"word\"\"\tand tab\"\t1020\t3000\t6.00\r\n"
               "2026-03-07\tShort\t1020\t3000\r\n"
               "2026-03-08\tGood\t1000\t3000\t7.50\r\n"
               "2026-03-09\tBlanks around\t 1000 \t3000\t 1.00 \r\n");
  const std::string log = books.dir.File("import.log");
  CmdExecute_param params =
      Run("cmd=import cmd_table=Transactions cmd_p1=rows.txt cmd_exit=1 log_file=" + log + " cmd_file=" + path, true);
  EXPECT_EQ(params.errorCode, 16);
  EXPECT_EQ(ReadCmdFile(log),
            "016: COMMAND ERROR:Rows refused by the import: 7 (the book was saved)\n"
            "[Transactions : Line 2] \"2026-03-02\tpaid rent\tmarch\t3000\t1020\t1500.00\" The line holds 6 fields, "
            "the header 5: its values would land in other columns; the row was not imported\n"
            "[Transactions : Line 3, Column Debit A/C] \"1O20\" Debit account not found\n"
            "[Transactions : Line 4, Column Amount] \"12.345\" More decimals than the column holds (2): the value "
            "would be rounded; the row was not imported\n"
            "[Transactions : Line 5] \"2026-03-05\t\"Never closed\t1020\t3000\t5.00\" A quoted value is not closed on "
            "its line: the row was not imported\n"
            "[Transactions : Line 6, Column Date] \"20260229\" Invalid date \n"
            "[Transactions : Line 7, Column Date] \"2026-03-4x\" Invalid date \n"
            "[Transactions : Line 9] \"2026-03-07\tShort\t1020\t3000\" The line holds 4 fields, the header 5: its "
            "values would land in other columns; the row was not imported\n");
  // The rows taken, as written; the book balances.
  EXPECT_EQ(CmdU8(Run("cmd=get_tableinfo cmd_table=Transactions cmd_file=" + path, true).result).substr(0, 13),
            "LineCount\t5\r\n");
  auto cell = [&](const std::string& row, const std::string& column) {
    return CmdU8(Run("cmd=get_cell cmd_table=Transactions cmd_row=" + row + " cmd_column=" + column +
                     " cmd_file=" + path)
                     .result);
  };
  EXPECT_EQ(cell("3", "Description"), "Quoted \"word\"\tand tab");
  EXPECT_EQ(cell("4", "Amount"), "7.50");
  EXPECT_EQ(cell("5", "Date"), "20260309");
  auto balance = [&](const std::string& account) {
    return CmdU8(Run("cmd=get_cell cmd_table=Accounts cmd_row=Account=" + account + " cmd_column=Balance cmd_file=" +
                     path)
                     .result);
  };
  EXPECT_EQ(balance("1020"), "256.50");
  EXPECT_EQ(balance("1000"), "108.50");
  EXPECT_EQ(balance("3000"), "-365.00");
}

// A line that holds only a quote never closed carries no value, yet it is no
// empty line: it is refused by its line, and the rows around it come in.
TEST_F(CmdExecBooks, ImportRefusesALineOfALoneOpenQuote) {
  WriteCmdFile(books.dir.File("rows.txt"),
               "Date\tDescription\tAccountDebit\tAccountCredit\tAmount\n"
               "2026-03-01\tBefore\t1000\t3000\t10.00\n"
               "\"\n"
               "2026-03-02\tMid\"dle\t1000\t3000\t20.00\n"
               "  \"\n"
               "2026-03-03\tAfter\t1000\t3000\t30.00\n");
  const std::string log = books.dir.File("import.log");
  CmdExecute_param params =
      Run("cmd=import cmd_table=Transactions cmd_p1=rows.txt cmd_exit=1 log_file=" + log + " cmd_file=" + path, true);
  EXPECT_EQ(params.errorCode, 16);
  EXPECT_EQ(ReadCmdFile(log),
            "016: COMMAND ERROR:Rows refused by the import: 2 (the book was saved)\n"
            "[Transactions : Line 3] \"\"\" A quoted value is not closed on its line: the row was not imported\n"
            "[Transactions : Line 5] \"  \"\" A quoted value is not closed on its line: the row was not "
            "imported\n");
  EXPECT_EQ(CmdU8(Run("cmd=get_tableinfo cmd_table=Transactions cmd_file=" + path, true).result).substr(0, 13),
            "LineCount\t5\r\n");
  EXPECT_EQ(CmdU8(Run("cmd=get_cell cmd_table=Transactions cmd_row=4 cmd_column=Description cmd_file=" + path).result),
            "Mid\"dle");
}

// An empty file, or a header line only, imports nothing and says so. Rows
// that leave the book out of balance (one side of a transaction whose other
// side the text does not give) are refused with 20: nothing is saved, and
// the log says it once, with the first row posting one side and the
// difference (the import answered 0 and said the difference three times).
// The same row with its other account, or a transaction over two rows that
// balance together, comes in. A recheck of a book out of balance answers 21
// with the difference, said once.
TEST_F(CmdExecBooks, ImportSaysWhenNothingCameInAndRefusesRowsLeavingTheBookOutOfBalance) {
  const std::string log = books.dir.File("import.log");
  for (const char* text : {"", "Date\tDescription\tAmount\r\n"}) {
    SCOPED_TRACE(text);
    const std::string empty = books.dir.File("empty.txt");
    WriteCmdFile(empty, text);
    CmdExecute_param params = Run(
        "cmd=import cmd_table=Transactions cmd_p1=empty.txt cmd_exit=1 log_file=" + log + " cmd_file=" + path, true);
    EXPECT_EQ(params.errorCode, 0);
    EXPECT_EQ(ReadCmdFile(log), "[Transactions] \"" + empty + "\" No row imported: the text holds no rows\n");
  }
  const std::string saved = ReadCmdFile(path);
  // One side of a transaction of several rows: the book would be out by 40.00.
  WriteCmdFile(books.dir.File("one.txt"),
               "Date\tDescription\tAccountDebit\tAmount\r\n2026-03-05\tPart\t1020\t40.00\r\n");
  CmdExecute_param imported =
      Run("cmd=import cmd_table=Transactions cmd_p1=one.txt cmd_exit=1 log_file=" + log + " cmd_file=" + path, true);
  EXPECT_EQ(imported.errorCode, CmdError::kMoneyCheckFailed);
  EXPECT_FALSE(imported.bookSaved);
  EXPECT_EQ(ReadCmdFile(log),
            "020: COMMAND ERROR:Money check failed, the book was not saved: 1 difference(s), each named in the "
            "messages\n"
            "[Transactions] Not imported: row 3 names one side only, and the rows leave the book out of balance. The "
            "book does not balance: its rows give a debit/credit difference of 40.00\n");
  EXPECT_TRUE(ReadCmdFile(path) == saved);
  EXPECT_EQ(CmdU8(Run("cmd=get_tableinfo cmd_table=Transactions cmd_file=" + path, true).result).substr(0, 13),
            "LineCount\t2\r\n");

  // With its other account, or with the transaction's other row: imported.
  WriteCmdFile(books.dir.File("both.txt"),
               "Date\tDescription\tAccountDebit\tAccountCredit\tAmount\r\n"
               "2026-03-05\tWhole\t1020\t3000\t40.00\r\n"
               "2026-03-06\tPart\t1020\t\t15.00\r\n"
               "2026-03-06\tPart\t\t3000\t15.00\r\n");
  imported =
      Run("cmd=import cmd_table=Transactions cmd_p1=both.txt cmd_exit=1 log_file=" + log + " cmd_file=" + path, true);
  EXPECT_EQ(imported.errorCode, 0) << ReadCmdFile(log);
  EXPECT_TRUE(imported.bookSaved);
  EXPECT_EQ(ReadCmdFile(log), "");
  EXPECT_EQ(CmdU8(Run("cmd=get_tableinfo cmd_table=Transactions cmd_file=" + path, true).result).substr(0, 13),
            "LineCount\t5\r\n");

  // A book already out of balance (a row typed in the window): its recheck
  // does not answer success: 21 with the difference, said once.
  {
    QulCartella* file = books.Open(path);
    ASSERT_NE(file, nullptr);
    dbltest::Kind(*file).GetTransactions()->GetRows().AppendRow(
        dbltest::MakeRow({{dbl::trans::kDate, "20260307"}, {acc::trans::kDescription, "Part"},
                          {dbl::trans::kAccountDebit, "1020"}, {dbl::trans::kAmount, "40.00"}}),
        true);
    file->GetAction()->RecheckAll();
    ASSERT_TRUE(file->Save(CmdW(path.c_str())));
    books.app.Manager().CloseDocument(file, false);
  }
  CmdExecute_param rechecked = Run("cmd=calc_all cmd_exit=1 log_file=" + log + " cmd_file=" + path, true);
  EXPECT_EQ(rechecked.errorCode, CmdError::kBookInError);
  EXPECT_EQ(ReadCmdFile(log),
            "021: COMMAND ERROR:The book does not balance or has a row in error: The book does not balance: its rows "
            "give a debit/credit difference of 40.00\n");
}

// A header that names no column of the table refuses the whole import: no
// rows (and no empty ones), message 3055 with the header, error 6.
TEST_F(CmdExecBooks, ImportRefusesAHeaderThatNamesNoColumn) {
  struct Case {
    const char* text;
    const char* log;
  } cases[] = {
      {"Datum\tText\r\n2026-03-01\tSale\r\n",
       "006: COMMAND ERROR:Column not found: Datum\n\"Datum\" Field not found\n\"Text\" Field not found\n"},
      {"Date\tDescription\tAmunt\r\n2026-03-01\tSale\t5.00\r\n",
       "006: COMMAND ERROR:Column not found: Amunt\n\"Amunt\" Field not found\n"},
  };
  const std::string log = books.dir.File("header.log");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WriteCmdFile(books.dir.File("header.txt"), c.text);
    CmdExecute_param params =
        Run("cmd=import cmd_table=Transactions cmd_p1=header.txt cmd_exit=1 log_file=" + log + " cmd_file=" + path,
            true);
    EXPECT_EQ(params.errorCode, 6);
    EXPECT_EQ(ReadCmdFile(log), c.log);
    CmdExecute_param info = Run("cmd=get_tableinfo cmd_table=Transactions cmd_file=" + path, true);
    EXPECT_EQ(CmdU8(info.result).substr(0, 13), "LineCount\t2\r\n");
  }
  // The placeholder "$$$" skips a field on purpose.
  WriteCmdFile(books.dir.File("header.txt"), "Date\t$$$\tDescription\r\n2026-03-01\tx\tSale\r\n");
  CmdExecute_param skipped = Run("cmd=import cmd_table=Transactions cmd_p1=header.txt cmd_file=" + path, true);
  EXPECT_EQ(skipped.errorCode, 0);
  EXPECT_EQ(CmdU8(Run("cmd=get_cell cmd_table=Transactions cmd_row=3 cmd_column=Description cmd_file=" + path).result), "Sale");
}

namespace {

// The fixture's book with its accounts in groups: 1000 and 1020 in group 10,
// 3000 in group 40, both groups in group 1; rechecked and saved.
class CmdGroupBooks : public CmdExecBooks {
 protected:
  void SetUp() override {
    CmdExecBooks::SetUp();
    QulCartella* file = books.Open(path);
    ASSERT_NE(file, nullptr);
    ContDoppia& kind = dbltest::Kind(*file);
    RigaList& accounts = kind.GetAccounts()->GetRows();
    const char* groups[] = {"10", "10", "40"};
    for (int32_t i = 0; i < 3; ++i) accounts.GetAt(i)->SetField(dbl::account::kGr, CmdW(groups[i]));
    accounts.AppendRow(dbltest::MakeRow({{dbl::account::kGroup, "10"}, {dbl::account::kGr, "1"}}), true);
    accounts.AppendRow(dbltest::MakeRow({{dbl::account::kGroup, "40"}, {dbl::account::kGr, "1"}}), true);
    accounts.AppendRow(dbltest::MakeRow({{dbl::account::kGroup, "1"}}), true);
    kind.RebuildKeyIndexes(true);
    kind.RecheckAll();
    ASSERT_TRUE(file->SaveAs(CmdW(path.c_str()), false, false));
    books.app.Manager().CloseDocument(file, false);
    rows = books.dir.File("rows.txt");
    WriteCmdFile(rows,
                 "Date\tDescription\tAccountDebit\tAccountCredit\tAmount\r\n"
                 "2026-03-01\tSale 3\t1000\t3000\t10.00\r\n"
                 "2026-03-02\tSale 4\t1020\t3000\t5.25\r\n");
  }

  std::string Balance(const std::string& row, bool fromCommandLine, const std::string& column = "Balance") {
    return CmdU8(Run("cmd=get_cell cmd_table=Accounts cmd_column=" + column + " cmd_row=" + row + " cmd_file=" + path,
                     fromCommandLine)
                     .result);
  }

  // The differences a recheck of the saved book finds (the book is closed
  // again without saving).
  std::vector<std::string> SavedBookDifferences() {
    QulCartella* file = books.Open(path);
    if (file == nullptr) return {"not opened"};
    std::vector<std::string> differences = RecheckDifferences(*file);
    books.app.Manager().CloseDocument(file, false);
    return differences;
  }

  std::string rows;
};

}  // namespace

// The command line's import and deletion save the book: the group rows above
// the changed accounts hold the totals a full recheck gives, and a later
// get_cell of a group reads them.
TEST_F(CmdGroupBooks, CommandLineSavesLeaveTheTotalsOfARecheck) {
  ASSERT_EQ(SavedBookDifferences(), std::vector<std::string>());
  CmdExecute_param imported = Run("cmd=import cmd_table=Transactions cmd_p1=rows.txt cmd_exit=1 cmd_file=" + path, true);
  EXPECT_EQ(imported.errorCode, 0);
  EXPECT_EQ(books.app.Manager().GetCount(), 0);
  EXPECT_EQ(Balance("Group=10", true), "365.75");
  EXPECT_EQ(Balance("Group=40", true), "-365.75");
  EXPECT_EQ(SavedBookDifferences(), std::vector<std::string>());

  CmdExecute_param deleted =
      Run("cmd=deletelines cmd_table=Transactions cmd_p1=1 cmd_p2=1 cmd_exit=1 cmd_file=" + path, true);
  EXPECT_EQ(deleted.errorCode, 0);
  EXPECT_EQ(Balance("Account=1000", true), "10.00");
  EXPECT_EQ(Balance("Group=10", true), "265.75");
  EXPECT_EQ(Balance("Group=40", true), "-265.75");
  EXPECT_EQ(SavedBookDifferences(), std::vector<std::string>());
}

// A chart lists its accounts before the group rows that total them: the
// groups are checked once the whole import is in, so only a group that is
// still missing is reported.
TEST_F(CmdGroupBooks, ImportedChartChecksItsGroupsOnceTheWholeChartIsIn) {
  WriteCmdFile(books.dir.File("chart.txt"),
               "Group\tAccount\tDescription\tBClass\tGr\r\n"
               "\t1030\tPetty cash\t1\t15\r\n"
               "\t1040\tSafe\t1\t15\r\n"
               "\t1050\tLost\t1\t99\r\n"
               "15\t\tCash\t\t1\r\n");
  const std::string log = books.dir.File("chart.log");
  CmdExecute_param params =
      Run("cmd=import cmd_table=Accounts cmd_p1=chart.txt cmd_exit=1 log_file=" + log + " cmd_file=" + path, true);
  EXPECT_EQ(params.errorCode, 0);
  EXPECT_EQ(ReadCmdFile(log), "[Accounts : Row 9] \"99\" Group not found\n");
  EXPECT_EQ(Balance("Group=15", true, "Description"), "Cash");
}

// In the running program the group rows follow an import or a deletion at
// once, a recheck leaves them as they are, and a save keeps them.
TEST_F(CmdGroupBooks, GroupTotalsFollowCommandsOnAnOpenBook) {
  Run("cmd=file_open cmd_file=" + path, true);
  ASSERT_EQ(books.app.Manager().GetCount(), 1);
  EXPECT_EQ(Run("cmd=import cmd_table=Transactions cmd_p1=rows.txt cmd_file=" + path).errorCode, 0);
  EXPECT_EQ(Balance("Group=10", false), "365.75");
  EXPECT_EQ(Balance("Group=1", false, "Debit"), "365.75");
  EXPECT_EQ(Run("cmd=deletelines cmd_table=Transactions cmd_p1=1 cmd_p2=1 cmd_file=" + path).errorCode, 0);
  EXPECT_EQ(Balance("Group=10", false), "265.75");
  Run("cmd=calc_all cmd_file=" + path);
  EXPECT_EQ(Balance("Group=10", false), "265.75");
  EXPECT_EQ(Balance("Group=40", false), "-265.75");
  EXPECT_EQ(Run("cmd=file_save cmd_file=" + path).errorCode, 0);
  books.app.Manager().CloseAllWithoutAsking();
  EXPECT_EQ(SavedBookDifferences(), std::vector<std::string>());
}

// A save or a write that fails is error 17 naming the file (and the log says
// so first); the book on disk stays as it was.
TEST_F(CmdExecBooks, FailedSavesAndWritesAreErrors) {
  const std::string before = ReadCmdFile(path);
  const std::string missing = books.dir.File("missing");
  const std::string rows = books.dir.File("rows.txt");
  WriteCmdFile(rows, "Date\tDescription\tAccountDebit\tAccountCredit\tAmount\r\n2026-03-01\tSale 3\t1000\t3000\t10.00\r\n");
  const std::string notSaved = "017: COMMAND ERROR:File not saved or written: ";
  struct Case {
    std::string command;
    bool held;
    std::string named;
  };
  const Case cases[] = {
      {"cmd=import cmd_table=Transactions cmd_p1=rows.txt cmd_exit=1", true, path},
      {"cmd=deletelines cmd_table=Transactions cmd_p1=1 cmd_p2=1 cmd_exit=1", true, path},
      {"cmd=file_save cmd_exit=1", true, path},
      {"cmd=file_saveas cmd_p1=" + missing + "/copy.ac2 cmd_exit=1", false, missing + "/copy.ac2"},
      {"cmd=export cmd_table=Accounts cmd_p2=txt cmd_p1=" + missing + "/accounts.txt cmd_exit=1", false,
       missing + "/accounts.txt"},
      {"cmd=export cmd_p2=html cmd_p1=" + missing + "/books.html cmd_exit=1", false, missing + "/books.html"},
  };
  const std::string log = books.dir.File("log.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    std::optional<HeldByOtherProgram> hold;
    if (c.held) {
      hold.emplace(path);
      ASSERT_TRUE(hold->IsHeld());
    }
    CmdExecute_param params = Run(c.command + " log_file=" + log + " cmd_file=" + path, true);
    // A book another program holds open: the text says where the command
    // can go instead.
    const std::string said =
        notSaved + c.named +
        (c.held ? " (the book is open in a running program, such as Quillo's window: close it there, or send the "
                  "command to the running Quillo with quillo --ipc-execute \"cmd=... cmd_file=...\")"
                : "");
    EXPECT_EQ(params.errorCode, 17);
    EXPECT_EQ(CmdU8(params.errorText), said);
    EXPECT_EQ(ReadCmdFile(log).substr(0, said.size() + 1), said + "\n");
    EXPECT_EQ(ReadCmdFile(path), before);
    EXPECT_EQ(books.app.Manager().GetCount(), 0);
  }
  EXPECT_FALSE(std::filesystem::exists(missing));
  // Held by nobody, the same save goes through.
  EXPECT_EQ(Run("cmd=file_save cmd_exit=1 cmd_file=" + path, true).errorCode, 0);
}

// An export to a format the command does not know names the parameter and
// the formats it takes, and writes nothing.
TEST_F(CmdExecBooks, ExportOfAnUnknownFormatIsRefused) {
  const std::string out = books.dir.File("out.xls");
  const std::pair<std::string, std::string> cases[] = {
      {"cmd=export cmd_table=Accounts cmd_p2=xls", "cmd_p2=xls"},
      {"cmd=export cmd_p2=xls", "cmd_p2=xls"},
      {"cmd=export cmd_table=Accounts", "cmd_p2="},
      {"cmd=export cmd_table=Accounts cmd_p2=Excel", "cmd_p2=Excel"},
  };
  for (const auto& [command, named] : cases) {
    SCOPED_TRACE(command);
    CmdExecute_param params = Run(command + " cmd_p1=" + out + " cmd_exit=1 cmd_file=" + path, true);
    EXPECT_EQ(params.errorCode, 10);
    EXPECT_EQ(CmdU8(params.errorText),
              "010: COMMAND ERROR:Parameter not valid: " + named + " (excel, html, xml, pdf, txt)");
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

// On the command line a command that nothing runs is error 11, as for
// other programs; an error found before (no such file) keeps its own code.
TEST_F(CmdExecBooks, CommandLineCommandsThatNothingRuns) {
  const std::string log = books.dir.File("log.txt");
  struct Case {
    std::string command;
    int code;
    std::string error;
  };
  const Case cases[] = {
      {"cmd=bogus cmd_file=" + path, 11, "011: COMMAND ERROR:Command not recognised: bogus"},
      {"cmd=GET_CELL cmd_table=Accounts cmd_row=1 cmd_column=Description cmd_file=" + path, 11,
       "011: COMMAND ERROR:Command not recognised: GET_CELL"},
      {"cmd=bogus", 11, "011: COMMAND ERROR:Command not recognised: bogus"},
      {"cmd_file=" + path, 11, "011: COMMAND ERROR:Command not recognised: no command (cmd=) given"},
      {"cmd=get_cell cmd_file=" + path, 10, "010: COMMAND ERROR:Parameter not valid: cmd_table is missing"},
      {"cmd=bogus cmd_file=" + books.dir.File("none.ac2"), 11, "011: COMMAND ERROR:Command not recognised: bogus"},
      {"cmd=get_cell cmd_table=Accounts cmd_file=" + books.dir.File("none.ac2"), 4,
       "004: COMMAND ERROR:File not found: " + books.dir.File("none.ac2")},
      {"cmd=get_cell", 10, "010: COMMAND ERROR:Parameter not valid: cmd_file (the book the command works on) is missing"},
      {"cmd=get_cell cmd_fle=" + path, 10, "010: COMMAND ERROR:Parameter not valid: cmd_fle (no command reads this option)"},
      {"cmd=get_cell cmd_table=Accounts cmd_row=1 cmd_column=Description cmd_file=" + path, 0, ""},
      {"cmd=set_language cmd_p1=enu", 0, ""},
      {"cmd=file_open cmd_file=" + path, 0, ""},
      {"cmd=file_close cmd_file=" + path, 0, ""},
      {"cmd=calc_all cmd_file=" + path, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    CmdExecute_param params = Run(c.command + " cmd_exit=1 log_file=" + log, true);
    EXPECT_EQ(params.errorCode, c.code);
    EXPECT_EQ(CmdU8(params.errorText), c.error);
    EXPECT_EQ(books.app.Manager().GetCount(), 0);
    if (c.code != 0) EXPECT_EQ(ReadCmdFile(log).substr(0, c.error.size() + 1), c.error + "\n");
  }
}

// A count of rows to delete beyond the table deletes to the last row.
// A count beyond the last row names rows that are not there: the command
// would delete fewer rows than it was asked to and answer 0. It is refused
// with 7 naming the rows asked for, and nothing is deleted; the rows to the
// last one go.
TEST_F(CmdExecBooks, DeletingMoreRowsThanThereAreIsRefused) {
  WriteCmdFile(books.dir.File("rows.txt"),
               "Date\tDescription\tAccountDebit\tAccountCredit\tAmount\r\n"
               "2026-03-01\tSale 3\t1000\t3000\t10.00\r\n"
               "2026-03-02\tSale 4\t1020\t3000\t5.25\r\n");
  Run("cmd=file_open cmd_file=" + path, true);
  Run("cmd=import cmd_table=Transactions cmd_p1=rows.txt cmd_file=" + path);
  Run("cmd=import cmd_table=Transactions cmd_p1=rows.txt cmd_file=" + path);
  ASSERT_EQ(CmdU8(Run("cmd=get_tableinfo cmd_table=Transactions cmd_file=" + path).result).substr(0, 13),
            "LineCount\t6\r\n");
  struct Case {
    const char* count;
    const char* text;
  };
  for (const Case& c : {Case{"5", "007: COMMAND ERROR:Row not found: cmd_p2=5 (rows 3 to 7; the table has 6 rows)"},
                        Case{"2147483647",
                             "007: COMMAND ERROR:Row not found: cmd_p2=2147483647 (rows 3 to 2147483649; the table "
                             "has 6 rows)"}}) {
    SCOPED_TRACE(c.count);
    CmdExecute_param deleted =
        Run(std::string("cmd=deletelines cmd_table=Transactions cmd_p1=3 cmd_p2=") + c.count + " cmd_file=" + path);
    EXPECT_EQ(deleted.errorCode, 7);
    EXPECT_EQ(CmdU8(deleted.errorText), c.text);
    EXPECT_EQ(CmdU8(Run("cmd=get_tableinfo cmd_table=Transactions cmd_file=" + path).result).substr(0, 13),
              "LineCount\t6\r\n");
  }
  EXPECT_EQ(Run("cmd=deletelines cmd_table=Transactions cmd_p1=3 cmd_p2=4 cmd_file=" + path).errorCode, 0);
  EXPECT_EQ(CmdU8(Run("cmd=get_tableinfo cmd_table=Transactions cmd_file=" + path).result).substr(0, 13),
            "LineCount\t2\r\n");
  EXPECT_EQ(CmdU8(Run("cmd=get_cell cmd_table=Transactions cmd_row=2 cmd_column=Description cmd_file=" + path).result),
            "Sale 2");
}

namespace {

// The command server with the program's handler, its jobs run on the
// calling thread as the user-interface thread runs them.
class CmdSocketPeer {
 public:
  CmdSocketPeer() : m_socket(sys::CommandSocketPath(m_runtime.File("quillo"), "Quillo60")) {
    m_server.SetHandler(&AnswerCommandRequest);
    m_server.SetDispatcher([this](sys::CommandServer::Job job) {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_jobs.push_back(std::move(job));
    });
    started = m_server.Start(m_runtime.File("quillo"), m_socket) == sys::CommandServer::StartStatus::kListening;
  }
  ~CmdSocketPeer() { m_server.Stop(); }

  sys::CommandAnswer Execute(const std::string& text) {
    sys::CommandRequest request;
    request.kind = sys::cmdsock::Kind::kExecute;
    request.topic = sys::cmdsock::Topic::kConnect;
    request.text = text;
    auto answer = std::async(std::launch::async, [this, request] {
      sys::CommandAnswer out;
      out.text = "no answer";
      sys::SendCommandRequest(m_socket, request, out, std::chrono::milliseconds(10000));
      return out;
    });
    while (answer.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready) {
      sys::CommandServer::Job job;
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_jobs.empty()) {
          job = std::move(m_jobs.front());
          m_jobs.pop_front();
        }
      }
      if (job) job();
    }
    return answer.get();
  }

  bool started = false;

 private:
  TempFolder m_runtime;
  std::string m_socket;
  sys::CommandServer m_server;
  std::mutex m_mutex;
  std::deque<sys::CommandServer::Job> m_jobs;
};

// A command that changes no cell of a saved book leaves it as it was: not
// marked, nothing to undo, nothing written. Before, calc_all on a book whose
// figures were what a recheck gives, fileinfo cmd_op=A, the balances by
// period and an import of a text without rows (a header alone, or nothing)
// answered 0 and left the book marked changed with nothing to undo: a
// script's file_close then answered 15, the window asked to save it, and
// the command line's import rewrote the book with a backup.
TEST_F(CmdExecBooks, ACommandThatChangesNothingLeavesTheBookUnmarked) {
  // The book open in the window.
  ASSERT_EQ(Run("cmd=file_open cmd_file=" + path, true).errorCode, 0);
  QulCartella* file = books.app.Manager().FindOpenFile(CmdW(path.c_str()));
  ASSERT_NE(file, nullptr);
  ASSERT_FALSE(file->IsModified());
  const std::string header = books.dir.File("header.txt");
  WriteCmdFile(header, "Date\tDescription\tAccountDebit\tAccountCredit\tAmount\n");
  const std::string empty = books.dir.File("empty.txt");
  WriteCmdFile(empty, "");
  const std::vector<std::string> commands = {
      "cmd=calc_all",
      "cmd=calc_simple",
      "cmd=fileinfo cmd_op=A",
      "cmd=acc_balanceperiod cmd_p1=Accounts",
      "cmd=acc_accountcard cmd_p1=1000",
      "cmd=import cmd_table=Transactions cmd_p1=\"" + header + "\"",
      "cmd=import cmd_table=Transactions cmd_p1=\"" + empty + "\"",
  };
  const std::string saved = ReadCmdFile(path);
  const size_t steps = file->GetUndoHistory().GetUndoCount();
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    const CmdExecute_param run = Peer(command + " cmd_file=\"" + path + "\"");
    EXPECT_EQ(run.errorCode, 0) << CmdU8(run.errorText);
    EXPECT_FALSE(file->IsModified());
    EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), steps);
    EXPECT_TRUE(ReadCmdFile(path) == saved);
  }
  // The command line's import of a text without rows writes nothing.
  books.app.Manager().CloseDocument(file, false);
  file = nullptr;
  for (const std::string& text : {header, empty}) {
    SCOPED_TRACE("command line: " + text);
    CmdExecute_param params;
    params.fromCommandLine = true;
    params.ParseCommandString(CmdW("cmd=import cmd_table=Transactions cmd_exit=1 cmd_p1=\"" + text + "\" cmd_file=\"" +
                                   path + "\""));
    executor.Execute(params);
    EXPECT_EQ(params.errorCode, 0) << CmdU8(params.errorText);
    EXPECT_TRUE(ReadCmdFile(path) == saved);
    EXPECT_FALSE(std::filesystem::exists(path + ".bak"));
  }
}

// An import into the accounts of a row naming an account the book has (1000
// again, with an opening of its own) leaves two rows of one account, whose
// balances the book's rows do not give: the import's money check refuses it
// with 20 and the book is as it was. Before, the test build's check at the
// end of the import's undo step stopped the program ("Double entry broken at
// the end of an undo step: Account 1000 has the balance 100.00 ...") where
// the release program answered 20.
TEST_F(CmdExecBooks, AnImportOfAnAccountTheBookHasIsRefusedAsTheReleaseRefusesIt) {
  const std::string rows = books.dir.File("accounts.txt");
  WriteCmdFile(rows, "Account\tDescription\tBClass\tOpening\n1000\tCash again\t1\t100.00\n");
  const std::string before = ReadCmdFile(path);
  for (const bool commandLine : {true, false}) {
    SCOPED_TRACE(commandLine ? "command line" : "socket");
    if (!commandLine) ASSERT_EQ(Run("cmd=file_open cmd_file=" + path, true).errorCode, 0);
    const std::string command = "cmd=import cmd_table=Accounts cmd_p1=\"" + rows + "\" cmd_file=\"" + path + "\"";
    const CmdExecute_param imported = commandLine ? Run(command + " cmd_exit=1", true) : Peer(command);
    EXPECT_EQ(imported.errorCode, CmdError::kMoneyCheckFailed) << CmdU8(imported.errorText);
    EXPECT_TRUE(ReadCmdFile(path) == before);
    EXPECT_EQ(CmdU8(Run("cmd=get_tableinfo cmd_table=Accounts cmd_file=" + path, true).result).substr(0, 13),
              "LineCount\t3\r\n");
  }
}

// A command refused for a date, for a period that ends before it begins or
// when its text is read (a key given twice) writes its log as every other
// refusal does, on both roads: before, the refused date and period wrote
// none, and another program's text refused when read wrote none either.
TEST_F(CmdExecBooks, EveryRefusalWritesItsLog) {
  ASSERT_EQ(Run("cmd=file_open cmd_file=" + path, true).errorCode, 0);
  const std::string log = books.dir.File("refused.log");
  struct Case {
    std::string text;
    std::string said;
  };
  const std::vector<Case> cases = {
      {"cmd=acc_balanceperiod period_begin=2026-02-30 period_end=2026-03-31",
       "010: COMMAND ERROR:Parameter not valid: period_begin\n"},
      {"cmd=acc_balanceperiod period_begin=2026-03-01 period_end=2026-02-01",
       "010: COMMAND ERROR:Parameter not valid: period_end=2026-02-01 (before period_begin=2026-03-01)\n"},
      {"cmd=calc_all cmd_op=A cmd_op=A", "010: COMMAND ERROR:Parameter not valid: cmd_op (given twice)\n"},
  };
  for (const bool commandLine : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(commandLine ? "command line: " : "socket: ") + c.text);
      std::filesystem::remove(log);
      const std::string text = c.text + " log_file=\"" + log + "\" cmd_file=\"" + path + "\"";
      CmdExecute_param params;
      if (commandLine) {
        params = Run(text, true);
      } else {
        params.fromPeer = true;
        params.rawText = CmdW(text.c_str());
        executor.ExecuteDdeText(params);
      }
      EXPECT_EQ(params.errorCode, 10);
      EXPECT_EQ(ReadCmdFile(log), c.said);
    }
  }
}

}  // namespace

// Other programs learn of a save or a write that failed: not processed, the
// error text naming the file; an export format nobody knows is error 10.
TEST_F(CmdExecBooks, OtherProgramsHearOfFailedSavesAndWrites) {
  CmdSocketPeer peer;
  ASSERT_TRUE(peer.started);
  Run("cmd=file_open cmd_file=" + path, true);
  const std::string missing = books.dir.File("missing");
  const std::string notSaved = "017: COMMAND ERROR:File not saved or written: ";

  sys::CommandAnswer saveAs = peer.Execute("cmd=file_saveas cmd_p1=" + missing + "/copy.ac2 cmd_file=" + path);
  EXPECT_FALSE(saveAs.processed);
  EXPECT_EQ(saveAs.text, notSaved + missing + "/copy.ac2");
  sys::CommandAnswer table =
      peer.Execute("cmd=export cmd_table=Accounts cmd_p2=txt cmd_p1=" + missing + "/accounts.txt cmd_file=" + path);
  EXPECT_FALSE(table.processed);
  EXPECT_EQ(table.text, notSaved + missing + "/accounts.txt");
  sys::CommandAnswer format = peer.Execute("cmd=export cmd_table=Accounts cmd_p2=xls cmd_p1=" + books.dir.File("a.xls") + " cmd_file=" + path);
  EXPECT_FALSE(format.processed);
  EXPECT_EQ(format.text, "010: COMMAND ERROR:Parameter not valid: cmd_p2=xls (excel, html, xml, pdf, txt)");
  {
    HeldByOtherProgram hold(path);
    ASSERT_TRUE(hold.IsHeld());
    sys::CommandAnswer save = peer.Execute("DOC_SAVE;" + path);
    EXPECT_FALSE(save.processed);
    // The holder's words, not the system's "Permission denied".
    EXPECT_EQ(save.text, notSaved + path +
                             " (The name is a book open in another running program, such as Quillo's window; it is "
                             "not written over)");
  }
  sys::CommandAnswer save = peer.Execute("DOC_SAVE;" + path);
  EXPECT_TRUE(save.processed);
  EXPECT_EQ(save.text, "");
  sys::CommandAnswer written =
      peer.Execute("cmd=export cmd_table=Accounts cmd_p2=txt cmd_p1=" + books.dir.File("accounts.txt") + " cmd_file=" + path);
  EXPECT_TRUE(written.processed);
  EXPECT_NE(ReadCmdFile(books.dir.File("accounts.txt")).find("Bank account"), std::string::npos);
}

// Row deletions and imports read their numbers whole and need their
// parameters: anything else is error 10 naming the parameter, and nothing
// is deleted, imported or saved.
TEST_F(CmdExecBooks, RowCommandsRefuseBadAndMissingParameters) {
  WriteCmdFile(books.dir.File("rows.txt"),
               "Date\tDescription\tAccountDebit\tAccountCredit\tAmount\r\n"
               "2026-03-01\tSale 3\t1000\t3000\t10.00\r\n");
  const std::string before = ReadCmdFile(path);
  const std::string bad = "010: COMMAND ERROR:Parameter not valid: ";
  const std::pair<std::string, std::string> cases[] = {
      {"cmd=deletelines cmd_table=Transactions cmd_p1=abc cmd_p2=1", bad + "cmd_p1=abc (a whole number from 1)"},
      {"cmd=deletelines cmd_table=Transactions cmd_p1=0 cmd_p2=1", bad + "cmd_p1=0 (a whole number from 1)"},
      {"cmd=deletelines cmd_table=Transactions cmd_p1=1 cmd_p2=1,000", bad + "cmd_p2=1,000 (a whole number from 1)"},
      {"cmd=deletelines cmd_table=Transactions cmd_p1=1 cmd_p2=1e2", bad + "cmd_p2=1e2 (a whole number from 1)"},
      {"cmd=deletelines cmd_table=Transactions cmd_p1=1 cmd_p2=2x", bad + "cmd_p2=2x (a whole number from 1)"},
      {"cmd=deletelines cmd_table=Transactions cmd_p1=1 cmd_p2=0", bad + "cmd_p2=0 (a whole number from 1)"},
      {"cmd=deletelines cmd_table=Transactions cmd_p1=+1 cmd_p2=1", bad + "cmd_p1=+1 (a whole number from 1)"},
      {"cmd=deletelines cmd_table=Transactions cmd_p1=1", bad + "cmd_p2 is missing"},
      {"cmd=deletelines cmd_table=Transactions cmd_p2=1", bad + "cmd_p1 is missing"},
      {"cmd=deletelines cmd_p1=1 cmd_p2=1", bad + "cmd_table is missing"},
      {"cmd=deletelines cmd_table=Transactions cmd_p1=3 cmd_p2=1", "007: COMMAND ERROR:Row not found: 3"},
      {"cmd=deletelines cmd_table=Syskey cmd_p1=1 cmd_p2=1",
       bad + "cmd_table=Syskey (its rows cannot be changed by a command)"},
      // The account card's rows are the program's, built from the transactions.
      {"cmd=deletelines cmd_table=AccountCard cmd_p1=1 cmd_p2=1",
       bad + "cmd_table=AccountCard (its rows cannot be changed by a command)"},
      {"cmd=import cmd_p1=rows.txt", bad + "cmd_table is missing"},
      {"cmd=import cmd_table=Transactions", bad + "cmd_p1 (the file to import) is missing"},
      {"cmd=import cmd_table=Transactions cmd_p1=rows.txt cmd_p2=1,000", bad + "cmd_p2=1,000 (a whole number from 0)"},
      {"cmd=import cmd_table=Transactions cmd_p1=rows.txt cmd_p2=x", bad + "cmd_p2=x (a whole number from 0)"},
      {"cmd=import cmd_table=Nothing cmd_p1=rows.txt", "005: COMMAND ERROR:Table not found: Nothing"},
  };
  for (const auto& [command, error] : cases) {
    SCOPED_TRACE(command);
    CmdExecute_param params = Run(command + " cmd_exit=1 cmd_file=" + path, true);
    EXPECT_EQ(CmdU8(params.errorText), error);
    EXPECT_EQ(params.errorCode, error.substr(0, 3) == "010" ? 10 : (error.substr(0, 3) == "007" ? 7 : 5));
    EXPECT_TRUE(params.handled);
    EXPECT_EQ(ReadCmdFile(path), before);
    EXPECT_EQ(books.app.Manager().GetCount(), 0);
  }
  // Whole numbers still work: one row deleted, one imported before row 1.
  EXPECT_EQ(Run("cmd=deletelines cmd_table=Transactions cmd_p1=2 cmd_p2=1 cmd_exit=1 cmd_file=" + path, true).errorCode, 0);
  EXPECT_EQ(Run("cmd=import cmd_table=Transactions cmd_p1=rows.txt cmd_p2=01 cmd_exit=1 cmd_file=" + path, true).errorCode, 0);
  EXPECT_EQ(CmdU8(Run("cmd=get_tableinfo cmd_table=Transactions cmd_file=" + path, true).result).substr(0, 13),
            "LineCount\t2\r\n");
  EXPECT_EQ(CmdU8(Run("cmd=get_cell cmd_table=Transactions cmd_row=1 cmd_column=Description cmd_file=" + path, true).result),
            "Sale 3");
}

// The text of a command: a NUL character in it is refused whole (the rest
// is never dropped silently), and inside quotes "" is one quote.
TEST_F(CmdExecBooks, CommandTextsWithNulAndQuotes) {
  Run("cmd=file_open cmd_file=" + path, true);
  CmdExecute_param nul;
  const std::u16string units = u"cmd=get_cell cmd_table=Accounts cmd_row=1 cmd_column=Description cmd_file=" +
                               std::u16string(CmdW(path).View()) + std::u16string(u"\0 cmd_exit=1", 12);
  nul.rawText.AssignChars(units.data(), static_cast<uint32_t>(units.size()));
  executor.ExecuteDdeText(nul);
  EXPECT_EQ(nul.errorCode, 10);
  EXPECT_EQ(CmdU8(nul.result), "010: COMMAND ERROR:Parameter not valid: a NUL character in the command text");
  EXPECT_FALSE(nul.handled);

  const std::pair<const char*, const char*> quoted[] = {
      {"cmd=x \"cmd_p1=say \"\"hello\"\"\"", "say \"hello\""},
      {"cmd=x \"cmd_p1=\"\"\"\"\"", "\"\""},
      {"cmd=x cmd_p1=\"\"", ""},
      {"cmd=x \"cmd_p1=a\"\"\"", "a\""},
      // A backslash is a character like any other.
      {"cmd=x cmd_p1=\"a\\\"\"b\"", "a\\\"b"},
  };
  for (const auto& [text, value] : quoted) {
    SCOPED_TRACE(text);
    CmdExecute_param params;
    params.ParseCommandString(CmdW(text));
    EXPECT_EQ(CmdU8(params.cmd), "x");
    EXPECT_EQ(CmdU8(params.cmd_p1), value);
  }
  // A name with a quote reaches the file of that name.
  const std::string named = books.dir.File("the \"best\" books.ac2");
  std::filesystem::copy_file(path, named);
  CmdExecute_param cell = Run("cmd=get_cell cmd_table=Accounts cmd_row=1 cmd_column=Description \"cmd_file=" +
                                  books.dir.File("the \"\"best\"\" books.ac2") + "\"",
                              true);
  EXPECT_EQ(cell.errorCode, 0) << CmdU8(cell.errorText);
  EXPECT_EQ(CmdU8(cell.result), "Cash");
  EXPECT_NE(books.app.Manager().FindOpenFile(CmdW(named)), nullptr);
}

// A log that cannot be written is refused before the command runs, so
// nothing of the work is kept behind an error: before, the import ran, saved
// the book and then answered 14 ("the book was saved"), and a script that
// retried booked its rows twice. An error after a save that went through
// says the book was saved.
TEST_F(CmdExecBooks, TheGraverErrorIsReportedAndASaveIsSaid) {
  const std::string rows = books.dir.File("rows.txt");
  WriteCmdFile(rows, "Date\tDescription\tAccountDebit\tAccountCredit\tAmount\r\n"
                     "2026-03-01\tSale 3\t1000\t3000\t10.00\r\n"
                     "2026-03-02\tSale 4\t1000\t3000\t1,250.50\r\n");
  const std::string before = ReadCmdFile(path);
  const std::string noLog = books.dir.File("missing/log.txt");
  {
    HeldByOtherProgram hold(path);
    ASSERT_TRUE(hold.IsHeld());
    CmdExecute_param lost = Run("cmd=import cmd_table=Transactions cmd_p1=rows.txt cmd_exit=1 log_file=" + noLog +
                                    " cmd_file=" + path,
                                true);
    EXPECT_EQ(lost.errorCode, 14);
    EXPECT_EQ(CmdU8(lost.errorText), "014: COMMAND ERROR:Log file not written: " + noLog + " (nothing was run)");
    EXPECT_EQ(ReadCmdFile(path), before);
  }
  CmdExecute_param refused = Run("cmd=import cmd_table=Transactions cmd_p1=rows.txt cmd_exit=1 log_file=" + noLog +
                                     " cmd_file=" + path,
                                 true);
  EXPECT_EQ(refused.errorCode, 14);
  EXPECT_EQ(CmdU8(refused.errorText), "014: COMMAND ERROR:Log file not written: " + noLog + " (nothing was run)");
  EXPECT_EQ(ReadCmdFile(path), before);
  EXPECT_EQ(CmdU8(Run("cmd=get_tableinfo cmd_table=Transactions cmd_file=" + path, true).result).substr(0, 13),
            "LineCount\t2\r\n");
  // Saved, with a row refused: the rows are in the book, and the text says so.
  const std::string log = books.dir.File("log.txt");
  CmdExecute_param saved = Run("cmd=import cmd_table=Transactions cmd_p1=rows.txt cmd_exit=1 log_file=" + log +
                                   " cmd_file=" + path,
                               true);
  EXPECT_EQ(saved.errorCode, 16);
  EXPECT_EQ(CmdU8(saved.errorText), "016: COMMAND ERROR:Rows refused by the import: 1 (the book was saved)");
  EXPECT_NE(ReadCmdFile(path), before);
  EXPECT_EQ(CmdU8(Run("cmd=get_tableinfo cmd_table=Transactions cmd_file=" + path, true).result).substr(0, 13),
            "LineCount\t3\r\n");
  // A command refused for another cause before the log is looked at keeps
  // its code; its text says the log is missing too.
  CmdExecute_param query = Run("cmd=get_cell cmd_table=Nothing cmd_row=1 cmd_column=x log_file=" + noLog +
                                   " cmd_file=" + path,
                               true);
  EXPECT_EQ(CmdU8(query.errorText), "005: COMMAND ERROR:Table not found: Nothing; Log file not written: " + noLog);
}

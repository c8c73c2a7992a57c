// Command text read by its one rule: a name quoted as the README says (in
// double quotes, every quote doubled) comes back as exactly that name,
// whatever it holds; a client's text keeps its names whole and makes them
// full paths; every key an item sets is one its command reads; the report
// commands honour the period they are given.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "../doubleentry/test_doubleentry_support.h"
#include "accounting/AccountingIds.h"
#include "doubleentry/DoubleEntryIds.h"
#include "foundation/ContCampoNomeValore.h"
#include "importexport/CmdExecute.h"
#include "importexport/CmdSocketService.h"
#include "shell/CommandText.h"

namespace {

CStringW TextW(const std::string& text) { return CStringW::FromStdUtf8(text); }
std::string TextU8(const CStringWBase& text) { return text.ToStdUtf8(); }

// A value quoted as the README says, written out here rather than by the
// program's writer: in double quotes, every quote inside doubled.
std::string ReadmeQuoted(const std::string& value) {
  std::string quoted = "\"";
  for (const char c : value) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + "\"";
}

// Names a script may receive: quotes, blanks, backslashes, "=", ";", TABs,
// line ends, option texts and letters beyond ASCII, in any order.
std::vector<std::string> RandomNames(unsigned seed, int count) {
  static const std::vector<std::string> pieces = {
      "\"", "\"\"", "\\", "\\\"", " ", "  ", "\t", "\r\n", "\n", "=", ";", "cmd=deletelines", " cmd_p1=1",
      "cmd_file=books.ac2", "x", "books", ".ac2", "-", "[", "]", "\xC3\xA9", "\xE2\x82\xAC", "/", "..", "'"};
  std::mt19937 random(seed);
  std::vector<std::string> names;
  for (int n = 0; n < count; ++n) {
    std::string name;
    const int length = 1 + static_cast<int>(random() % 12);
    for (int i = 0; i < length; ++i) name += pieces[random() % pieces.size()];
    names.push_back(name);
  }
  return names;
}

TEST(CmdQuoting, EveryNameQuotedByTheRuleComesBackWhole) {
  for (const std::string& name : RandomNames(20261215, 3000)) {
    SCOPED_TRACE(name);
    const std::string text = "cmd=get_cell cmd_file=" + ReadmeQuoted(name) + " " + ReadmeQuoted("cmd_p1=" + name) +
                             "\tcmd_table=Accounts";
    CmdExecute_param params;
    ASSERT_TRUE(params.ParseCommandString(TextW(text))) << TextU8(params.errorText);
    EXPECT_EQ(TextU8(params.cmd), "get_cell");
    EXPECT_EQ(TextU8(params.cmd_file), name);
    EXPECT_EQ(TextU8(params.cmd_p1), name);
    EXPECT_EQ(TextU8(params.cmd_table), "Accounts");
    // The program's own writer follows the same rule.
    EXPECT_EQ(TextU8(QuoteCommandValue(TextW(name))), ReadmeQuoted(name));
  }
}

// What a client sends keeps every option's value whole and names files by
// their full path in the client's folder; an item keeps its fields.
TEST(CmdQuoting, ClientsSendNamesWholeAndFull) {
  const std::string here = std::filesystem::current_path().string();
  for (const std::string& name : RandomNames(7, 500)) {
    SCOPED_TRACE(name);
    const std::string relative = name.front() == '/' ? "a" + name : name;
    const std::string text = "cmd=export cmd_table=Accounts cmd_p2=txt cmd_p1=" + ReadmeQuoted(relative) +
                             " cmd_file=" + ReadmeQuoted("/abs/" + name) + " cmd_op=" + ReadmeQuoted(name);
    CmdExecute_param params;
    ASSERT_TRUE(params.ParseCommandString(TextW(MakeCommandRequestText(text))));
    EXPECT_EQ(TextU8(params.cmd_file), "/abs/" + name);
    EXPECT_EQ(TextU8(params.cmd_op), name);
    EXPECT_EQ(TextU8(params.cmd_p1).substr(0, here.size() + 1), here + "/");
  }
  // A relative name of a command that takes no file in cmd_p1 stays as it is.
  CmdExecute_param card;
  ASSERT_TRUE(card.ParseCommandString(
      TextW(MakeCommandRequestText("cmd=acc_accountcard cmd_p1=1000 cmd_file=books.ac2 log_file=log.txt"))));
  EXPECT_EQ(TextU8(card.cmd_p1), "1000");
  EXPECT_EQ(TextU8(card.cmd_file), here + "/books.ac2");
  EXPECT_EQ(TextU8(card.log_file), here + "/log.txt");
  // ".." is left for the program to resolve as the system does.
  EXPECT_EQ(MakeCommandRequestText("DOC_SAVE;lnk/../x.ac2"), "DOC_SAVE;" + here + "/lnk/../x.ac2");
  EXPECT_EQ(MakeCommandRequestText("GETCELL;a b.ac2;Accounts;1;Description;XML"),
            "GETCELL;" + here + "/a b.ac2;Accounts;1;Description;XML");
  EXPECT_EQ(MakeCommandRequestText("GETCELL;/x/a.ac2;Accounts;1;Description"), "GETCELL;/x/a.ac2;Accounts;1;Description");
}

// The options the running program reads from a text, as it reads it: one
// pair of brackets dropped, an item by its fields, any other text by the
// quoting rule; "key=value" lines, or the error.
std::string ProgramReading(const std::string& text) {
  CmdExecute_param params;
  const CStringW command = UnwrapCommandText(TextW(text));
  if (!ReadCommandItem(command, params)) params.ParseCommandString(command);
  if (params.errorCode != 0) return TextU8(params.errorText);
  std::string lines;
  const ContCampo& names = params.namedValues.Names();
  for (int at = names.NextEntry(ContCampo::kNoEntry); at != ContCampo::kNoEntry; at = names.NextEntry(at)) {
    CStringW key, value;
    names.ExtractValue(at, key);
    params.namedValues.Values().GetField(names.GetEntryKey(at), value);
    lines += TextU8(key) + "=" + TextU8(value) + "\n";
  }
  return lines;
}

// The client hands on the text the program reads: a text without a relative
// name goes byte for byte as given, and one with a relative name is read by
// the program as the same options with that name made full.
TEST(CmdQuoting, TheClientSendsWhatTheProgramReads) {
  const std::string here = std::filesystem::current_path().string();
  const std::vector<std::string> unchanged = {
      "[GETCELL;/b/x.ac2;Accounts;1;Description]",
      "[cmd=get_cell cmd_file=/b/x.ac2 cmd_table=Accounts cmd_row=1 cmd_column=Description]",
      "--cmd=get_cell cmd_file=/b/x.ac2",
      "CMD=get_cell \"CMD_FILE=/b/x y.ac2\" cmd_row=1",
      " GETCELL;/b/x.ac2;Accounts;1;Description",
      "cmd=calc_all cmd_file=\"x.ac2",
  };
  for (const std::string& text : unchanged) {
    SCOPED_TRACE(text);
    EXPECT_EQ(MakeCommandRequestText(text), text);
  }
  struct Case {
    std::string text;
    std::string relative;  // the relative name in it, made full by the client
  };
  const std::vector<Case> cases = {
      {"[GETCELL;x.ac2;Accounts;1;Description]", "x.ac2"},
      {"[cmd=get_cell cmd_file=x.ac2 cmd_table=Accounts cmd_row=1 cmd_column=Description]", "x.ac2"},
      {"-cmd=get_cell -CMD_FILE=\"x y.ac2\" \"-cmd_row=a b\"", "x y.ac2"},
      {"cmd=get_cell cmd_file=x.ac2 \"cmd_column=A \"\"B\"\"\"", "x.ac2"},
      {"cmd=acc_externalreport cmd_file=/b/x.ac2 cmd_p1=r.ac2", "r.ac2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string expected = ProgramReading(c.text);
    const size_t at = expected.find("=" + c.relative + "\n");
    ASSERT_NE(at, std::string::npos) << expected;
    expected.replace(at + 1, c.relative.size(), here + "/" + c.relative);
    EXPECT_EQ(ProgramReading(MakeCommandRequestText(c.text)), expected);
  }
}

// A book with VAT: a sale on 10 January, a purchase on 11 January and a
// sale on 12 January, saved and open in the program.
class CmdPeriodBooks : public ::testing::Test {
 protected:
  void SetUp() override {
    path = books.dir.File("vat.ac2");
    QulCartella* file = books.Make(TipoCartella(100, 110, 100));
    ASSERT_NE(file, nullptr);
    ContDoppia& kind = dbltest::Kind(*file);
    kind.GetBaseData().DataInizio = TextW("20260101");
    kind.GetBaseData().DataFine = TextW("20261231");
    RigaList& accounts = kind.GetAccounts()->GetRows();
    accounts.RemoveAll();
    for (const auto& [account, description] : {std::pair{"1000", "Cash"}, std::pair{"2200", "VAT"},
                                                std::pair{"3000", "Sales"}, std::pair{"4000", "Purchases"}}) {
      accounts.AppendRow(dbltest::MakeRow({{dbl::account::kAccount, account},
                                           {dbl::account::kDescription, description},
                                           {dbl::account::kBClass, account[0] < '3' ? "1" : "3"}}),
                         true);
    }
    RigaList& codes = kind.GetVatCodes()->GetRows();
    codes.RemoveAll();
    codes.AppendRow(dbltest::MakeRow({{acc::vatcode::kVatCode, "V19"}, {acc::vatcode::kDescription, "Sales 19%"},
                                      {acc::vatcode::kVatRate, "19"}, {acc::vatcode::kIsDue, "1"},
                                      {acc::vatcode::kVatAccount, "2200"}}),
                    true);
    codes.AppendRow(dbltest::MakeRow({{acc::vatcode::kVatCode, "V7"}, {acc::vatcode::kDescription, "Input 7%"},
                                      {acc::vatcode::kVatRate, "7"}, {acc::vatcode::kVatAccount, "2200"}}),
                    true);
    RigaList& rows = kind.GetTransactions()->GetRows();
    rows.RemoveAll();
    const auto add = [&](const char* date, const char* text, const char* debit, const char* credit, const char* amount,
                         const char* code) {
      rows.AppendRow(dbltest::MakeRow({{dbl::trans::kDate, date}, {acc::trans::kDescription, text},
                                       {dbl::trans::kAccountDebit, debit}, {dbl::trans::kAccountCredit, credit},
                                       {dbl::trans::kAmount, amount}, {acc::trans::kVatCode, code}}),
                     true);
    };
    add("20260110", "Sale 10", "1000", "3000", "119.00", "V19");
    add("20260111", "Purchase 11", "4000", "1000", "107.00", "V7");
    add("20260112", "Sale 12", "1000", "3000", "238.00", "V19");
    kind.RecheckAll();
    ASSERT_TRUE(file->SaveAs(TextW(path), false, false));
    open = file;
  }

  // The descriptions of the transactions a report table lists.
  static std::vector<std::string> Listed(const BDTabDati* table) {
    std::vector<std::string> listed;
    for (int32_t i = 0; i < table->GetRowCount(); ++i) {
      const std::string text = TextU8(table->GetRows().GetAt(i)->GetField(acc::trans::kDescription));
      for (const char* name : {"Sale 10", "Purchase 11", "Sale 12"}) {
        if (text == name) listed.push_back(text);
      }
    }
    return listed;
  }

  CmdExecute_param Raw(const std::string& text) {
    CmdExecute_param params;
    params.rawText = TextW(text);
    CCmdExecute executor;
    executor.ExecuteDdeText(params);
    return params;
  }

  dbltest::DoubleEntryFixture books;
  std::string path;
  QulCartella* open = nullptr;
};

// A period given is a period read, by the item and by the command string.
TEST_F(CmdPeriodBooks, ReportsTakeThePeriodGiven) {
  ContDoppia& kind = dbltest::Kind(*open);
  const std::vector<std::string> whole = {"Sale 10", "Purchase 11", "Sale 12"};
  const std::vector<std::string> part = {"Purchase 11", "Sale 12"};
  struct Case {
    std::string text;
    const BDTabDati* table;
    std::vector<std::string> listed;
  };
  const Case cases[] = {
      {"ACC_VATREPORT;" + path, kind.GetVatReport(), whole},
      {"ACC_VATREPORT;" + path + ";2026-01-11;2026-01-12", kind.GetVatReport(), part},
      {"cmd=acc_vatreport period_begin=2026-01-11 period_end=2026-01-12 cmd_file=" + path, kind.GetVatReport(), part},
      {"cmd=acc_vatreport period_begin=2026-01-10 period_end=2026-01-10 cmd_file=" + path, kind.GetVatReport(),
       {"Sale 10"}},
      {"ACC_ACCOUNTCARD;" + path + ";1000", kind.GetAccountCard(), whole},
      {"ACC_ACCOUNTCARD;" + path + ";1000;2026-01-11;2026-01-12", kind.GetAccountCard(), part},
      {"cmd=acc_accountcard cmd_p1=1000 period_begin=2026-01-11 period_end=2026-01-12 cmd_file=" + path,
       kind.GetAccountCard(), part},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const CmdExecute_param params = Raw(c.text);
    EXPECT_EQ(params.errorCode, 0) << TextU8(params.errorText);
    std::vector<std::string> listed = Listed(c.table);
    std::vector<std::string> expected = c.listed;
    std::sort(listed.begin(), listed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
  }
}

// Every key an item sets is one its command reads: run against the book,
// the command asks for each of them (the executor's own keys, which it
// reads into the record, aside).
TEST_F(CmdPeriodBooks, EveryKeyAnItemSetsIsRead) {
  const std::vector<std::u16string> executorKeys = {u"cmd", u"cmd_file", u"cmd_table", u"cmd_row", u"cmd_column",
                                                    u"cmd_names", u"cmd_op"};
  const std::vector<CommandItemForm> forms = CommandItemForms();
  ASSERT_EQ(forms.size(), 12u);
  for (const CommandItemForm& form : forms) {
    SCOPED_TRACE(TextU8(CStringW(form.name)));
    // DOC_CLOSE closed it.
    if (books.app.Manager().GetCount() == 0) ASSERT_NE(books.Open(path), nullptr);
    // Each field filled with a value its key takes.
    std::string item = TextU8(CStringW(form.name)) + ";" + path;
    for (const char16_t* key : form.keys) {
      const std::u16string name(key);
      item += ";" + std::string(name == u"cmd_table"        ? "Accounts"
                                : name == u"cmd_row"        ? "1"
                                : name == u"cmd_column"     ? "Description"
                                : name == u"period_begin"   ? "2026-01-01"
                                : name == u"period_end"     ? "2026-01-31"
                                : name == u"cmd_p1"         ? "1000"
                                                            : "x");
    }
    CmdExecute_param params;
    ASSERT_TRUE(ReadCommandItem(TextW(item), params)) << item;
    ASSERT_EQ(params.errorCode, 0) << item << ": " << TextU8(params.errorText);
    std::vector<CStringW> asked;
    {
      ContCampoNomeValore::LookupRecorder recorder(asked);
      CCmdExecute executor;
      executor.Execute(params);
    }
    EXPECT_TRUE(params.errorCode == 0 || (form.command == std::u16string_view(u"acc_externalreport")))
        << item << ": " << TextU8(params.errorText);
    EXPECT_TRUE(IsCommandName(CStringW(form.command))) << item;
    const ContCampo& names = params.namedValues.Names();
    for (int at = names.NextEntry(ContCampo::kNoEntry); at != ContCampo::kNoEntry; at = names.NextEntry(at)) {
      CStringW key;
      names.ExtractValue(at, key);
      EXPECT_TRUE(IsCommandKey(key)) << item << ": " << TextU8(key);
      if (std::find(executorKeys.begin(), executorKeys.end(), std::u16string(key.View())) != executorKeys.end()) {
        continue;
      }
      const bool read = std::any_of(asked.begin(), asked.end(), [&](const CStringW& name) { return name == key; });
      EXPECT_TRUE(read) << item << ": " << TextU8(key) << " is set and never read";
    }
  }
}

// A book's name with ".." after a link names the file the system names:
// with lnk -> top/deep, "lnk/../x.ac2" is top/x.ac2, not ./x.ac2.
TEST_F(CmdPeriodBooks, DotDotAfterALinkIsResolvedAsTheSystemDoes) {
  books.app.Manager().CloseDocument(open, false);
  open = nullptr;
  std::filesystem::create_directories(books.dir.File("top/deep"));
  std::filesystem::create_directory_symlink(books.dir.File("top/deep"), books.dir.File("lnk"));
  std::filesystem::copy_file(path, books.dir.File("top/x.ac2"));
  std::filesystem::copy_file(path, books.dir.File("x.ac2"));
  const auto rows = [&](const std::string& name) {
    CmdExecute_param params;
    params.fromCommandLine = true;
    params.ParseCommandString(TextW("cmd=get_tableinfo cmd_table=Transactions cmd_exit=1 cmd_file=" + name));
    CCmdExecute executor;
    executor.Execute(params);
    return TextU8(params.result).substr(0, 12);
  };
  ASSERT_EQ(rows(books.dir.File("x.ac2")), "LineCount\t3\r");
  CmdExecute_param deleting;
  deleting.fromCommandLine = true;
  ASSERT_TRUE(deleting.ParseCommandString(TextW("cmd=deletelines cmd_table=Transactions cmd_p1=1 cmd_p2=2 cmd_exit=1 "
                                                "cmd_file=" + books.dir.File("lnk/../x.ac2"))));
  CCmdExecute executor;
  executor.Execute(deleting);
  EXPECT_EQ(deleting.errorCode, 0) << TextU8(deleting.errorText);
  EXPECT_EQ(rows(books.dir.File("top/x.ac2")), "LineCount\t1\r");
  EXPECT_EQ(rows(books.dir.File("x.ac2")), "LineCount\t3\r");
  EXPECT_EQ(TextU8(SystemBookName(TextW(books.dir.File("lnk/../x.ac2")))), books.dir.File("top/x.ac2"));
  EXPECT_EQ(TextU8(SystemBookName(TextW(books.dir.File("lnk/x.ac2")))), books.dir.File("lnk/x.ac2"));
}

}  // namespace

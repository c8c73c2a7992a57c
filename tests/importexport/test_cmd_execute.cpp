// The command language against a generated double-entry book: parsing of
// the command line and of command strings, the file commands, the queries'
// exact answers, the import of rows and the error texts.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "../doubleentry/test_doubleentry_support.h"
#include "document/QulAction.h"
#include "accounting/AccountingIds.h"
#include "doubleentry/DoubleEntryIds.h"
#include "importexport/CmdExecute.h"
#include "shell/MsgMgr.h"

namespace {

using dbltest::W;

std::string CmdU8(const CStringWBase& text) { return text.ToStdUtf8(); }

std::string ReadCmdFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteCmdFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// A saved double-entry book of three accounts and two transactions, closed
// again so that commands find or open it.
class CmdExecBooks : public ::testing::Test {
 protected:
  void SetUp() override {
    path = books.dir.File("books.ac2");
    QulCartella* file = books.Make(TipoCartella(100, 100, 100));
    ASSERT_NE(file, nullptr);
    ContDoppia& kind = dbltest::Kind(*file);
    RigaList& accounts = kind.GetAccounts()->GetRows();
    accounts.RemoveAll();
    accounts.AppendRow(dbltest::MakeRow({{dbl::account::kAccount, "1000"}, {dbl::account::kDescription, "Cash"}, {dbl::account::kBClass, "1"}}), true);
    accounts.AppendRow(dbltest::MakeRow({{dbl::account::kAccount, "1020"}, {dbl::account::kDescription, "Bank account"}, {dbl::account::kBClass, "1"}}), true);
    accounts.AppendRow(dbltest::MakeRow({{dbl::account::kAccount, "3000"}, {dbl::account::kDescription, "Sales"}, {dbl::account::kBClass, "4"}}), true);
    RigaList& rows = kind.GetTransactions()->GetRows();
    rows.RemoveAll();
    rows.AppendRow(dbltest::MakeRow({{dbl::trans::kDate, "20260105"}, {acc::trans::kDescription, "Sale 1"}, {dbl::trans::kAccountDebit, "1000"}, {dbl::trans::kAccountCredit, "3000"}, {dbl::trans::kAmount, "100.00"}}), true);
    rows.AppendRow(dbltest::MakeRow({{dbl::trans::kDate, "20260210"}, {acc::trans::kDescription, "Sale 2"}, {dbl::trans::kAccountDebit, "1020"}, {dbl::trans::kAccountCredit, "3000"}, {dbl::trans::kAmount, "250.50"}}), true);
    file->GetAction()->RecheckAll();
    ASSERT_TRUE(file->SaveAs(W(path.c_str()), false, false));
    books.app.Manager().CloseDocument(file, false);
  }

  // Runs a command string the way another program sends it.
  CmdExecute_param Run(const std::string& command, bool fromCommandLine = false) {
    CmdExecute_param params;
    params.fromCommandLine = fromCommandLine;
    params.ParseCommandString(W(command.c_str()));
    executor.Execute(params);
    return params;
  }

  dbltest::DoubleEntryFixture books;
  std::string path;
  CCmdExecute executor;
};

TEST_F(CmdExecBooks, Probe) {
  CmdExecute_param p = Run("cmd=get_tableinfo cmd_table=Accounts cmd_file=" + path, true);
  std::cout << p.errorCode << " [" << CmdU8(p.errorText) << "] [" << CmdU8(p.result) << "]\n";
  p = Run("cmd=get_line cmd_row=0 cmd_table=Accounts cmd_file=" + path, false);
  std::cout << p.errorCode << " [" << CmdU8(p.errorText) << "] [" << CmdU8(p.result) << "]\n";
  p = Run("cmd=get_line cmd_row=1 cmd_table=Transactions cmd_file=" + path, false);
  std::cout << p.errorCode << " [" << CmdU8(p.errorText) << "] [" << CmdU8(p.result) << "]\n";
}

}  // namespace

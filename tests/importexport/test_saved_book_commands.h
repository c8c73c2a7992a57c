#pragma once
// The fixture of tests that run commands on a double-entry book saved in a
// temporary folder: as another program sends them, or from the command
// line as a script in the books' folder, which saves the book and writes
// the command's log.

#include <string>

#include <gtest/gtest.h>

#include "../doubleentry/test_doubleentry_support.h"
#include "importexport/CmdExecute.h"
#include "test_cmd_files.h"

namespace cmdtest {

class SavedBookCommandsTest : public ::testing::Test {
 protected:
  CmdExecute_param Run(const std::string& command, bool fromCommandLine = false) {
    CmdExecute_param params;
    params.fromCommandLine = fromCommandLine;
    params.ParseCommandString(CmdW(command));
    // From the command line, given in the books' folder as a script there.
    if (fromCommandLine) {
      ExecuteInFolder(executor, params, books.dir.Path());
    } else {
      executor.Execute(params);
    }
    return params;
  }

  // A command on the saved book from the command line, which saves it and
  // writes its log; the log's text in logText.
  CmdExecute_param RunSaving(const std::string& command, std::string& logText) {
    const std::string log = books.dir.File("command.log");
    CmdExecute_param params = Run(command + " cmd_exit=1 log_file=" + log + " cmd_file=" + path, true);
    logText = ReadCmdFile(log);
    return params;
  }

  // The text written to a file in the book's folder, imported into the
  // table by a saving command (with more options when given).
  CmdExecute_param ImportSaving(const std::string& table, const std::string& text, std::string& logText,
                                const std::string& options = "") {
    WriteCmdFile(books.dir.File("rows.txt"), text);
    return RunSaving("cmd=import cmd_table=" + table + " cmd_p1=rows.txt" + options, logText);
  }

  // A cell of the saved book as the command line answers it.
  std::string Cell(const std::string& table, const std::string& row, const std::string& column) {
    return CmdU8(Run("cmd=get_cell cmd_table=" + table + " cmd_row=" + row + " cmd_column=" + column +
                         " cmd_file=" + path,
                     true)
                     .result);
  }

  dbltest::DoubleEntryFixture books;
  std::string path;
  CCmdExecute executor;
};

}  // namespace cmdtest

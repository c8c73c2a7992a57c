#pragma once
// An import filter: a definition file (".ini") in the program's external-tools
// folder names a program that converts the user's file into a text the import
// reads (a text with column headers, or a receipt/payment text).
//
// The definition is a text (byte-order mark detection, UTF-8 without one) of
// lines "key=value": the key is the text before the first "=", trimmed and
// lower-cased, either a name or a name, "." and a language code; the value
// is the text between the first and a second "=", trimmed, its letter case
// kept. A line without "=" is a key with an empty value; lines whose name is
// empty are ignored; a later line with the same name and language replaces
// the earlier one. Definitions larger than kMaxDefinitionBytes do not load.
//
// Running the program is the one place where the program starts something a
// data file names, so Run only starts a program that:
//   - resolves (links and ".." followed) to a path inside the external-tools
//     folder (itself resolved), compared case-sensitively up to a "/";
//   - is a regular executable program file (sys::IsProgramFile);
//   - unless AllowThirdPartiesExternalTools is on, is named exactly
//     kToolFileName, the program's own converter. The name keeps its ".exe"
//     on every platform, so definitions that name the tool (or leave
//     "fileexecute" out) work unchanged.
// It starts it with an argument vector of exactly six arguments (never a
// shell, never the desktop's opener), standard streams on /dev/null, no other
// descriptor of ours, in a process group of its own, under a keeper that
// collects every process it starts (sys::ProcessTree); when it does not end
// in time, and once its output was checked, everything it started (also
// what left its group or session) is ended and reaped, so no filter
// outlives the call.
//
// With "useclipboard" the clipboard's contents (text and HTML) are saved
// before the sentinel goes onto it and put back when the run fails, or,
// after a successful run, by RestoreClipboard or the destructor, once the
// import has read the program's output from the clipboard.
//
// While the program runs, the installed IFilterProgramWait waits for it (the
// user interface keeps painting and offers Cancel); a Cancel ends the
// program's tree like a time-out does.
//
// Errors: nothing throws; Run answers the result codes below and, through
// GetFailure, the cause of a failure (several causes share a result code);
// it never shows anything itself.
// Threads: the user-interface thread (the clipboard belongs to it).

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/CStringW.h"
#include "importexport/ImportCommand.h"

class TipoCartella;

class FiltroImportazione : public IImportFilter {
 public:
  // The program's own converter, the only program allowed unless third-party
  // tools are.
  static constexpr char16_t kToolFileName[] = u"regextool.exe";
  static constexpr size_t kMaxDefinitionBytes = size_t(1) << 20;
  // An output larger than this counts as unreadable.
  static constexpr size_t kMaxOutputBytes = size_t(64) << 20;
  // How long an ended group's leader gets between the request to end and the
  // kill.
  static constexpr int kEndGraceMs = 500;

  // Results of Run.
  static constexpr int kResultOk = 0;
  static constexpr int kResultSentinelNotWritten = 1;
  static constexpr int kResultProgramRefused = 2;
  static constexpr int kResultNotRun = 3;
  static constexpr int kResultNoOutput = 4;
  static constexpr int kResultProgramError = 5;
  // The user cancelled the wait; the program was ended.
  static constexpr int kResultCancelled = 6;

  // The program language's code, the program's external-tools folder and
  // the setting AllowThirdPartiesExternalTools as they are now.
  FiltroImportazione();
  ~FiltroImportazione() override;
  FiltroImportazione(const FiltroImportazione&) = delete;
  FiltroImportazione& operator=(const FiltroImportazione&) = delete;

  // What the constructor took from the program; tests and the fuzz target
  // set them.
  void SetLanguageCode(const CStringW& code) { m_languageCode = code; }
  void SetToolsFolder(const CStringW& folder) { m_toolsFolder = folder; }
  void SetAllowThirdParties(bool allow) { m_allowThirdParties = allow; }

  // Every member back to its value before loading.
  void Reset();
  // Reset, read and interpret the file; false when it does not exist, is not
  // a regular file, is too large or cannot be read.
  bool Load(const CStringW& definitionPath) override;
  // Reset and interpret a definition text as if read from the path.
  void LoadText(const CStringWBase& text, const CStringW& definitionPath);

  // The description in the program language, else the plain one, else the
  // definition file's name with its extension.
  CStringW GetDescription() const;
  // The file filter in the program language, else the plain one.
  CStringW GetFileFilter() const;
  const CStringW& GetTask() const { return m_task; }
  const CStringW& GetDefinitionPath() const { return m_definitionPath; }
  // 1 shown normally ("showcmd" exactly "show"), 2 minimised.
  int GetShowMode() const { return m_showMode; }
  int GetWaitSeconds() const { return m_waitSeconds; }
  // Any key's value (name lower-case, language empty for the plain key).
  CStringW GetValue(const CStringW& name, const CStringW& language = CStringW()) const;

  // IImportFilter.
  bool RequiresInputFile() const override { return m_requiresInputFile; }
  bool UsesClipboard() const override { return m_useClipboard; }
  bool IsDebug() const override { return m_debug; }
  CStringW GetOutputType() const override { return m_outputType; }
  CStringW GetProgramPath() const override { return m_program; }
  CStringW GetErrorLine() const override { return m_errorText; }
  ImportFilterFailure GetFailure() const override { return m_failure; }
  int Run(const QulCartella& file, const CStringW& inputFile, const CStringW& outputFile) override;

  void SetInputFile(const CStringW& path) { m_inputFile = path; }
  void SetOutputFile(const CStringW& path) { m_outputFile = path; }
  // Runs the program for an open file of that kind and full name with the
  // input and output files set before: the result codes above.
  int Run(const TipoCartella& fileKind, const CStringW& openFileName);
  // The output Run read (the clipboard's text or the output file's).
  const CStringW& GetOutputText() const { return m_output; }

  // The program file to start when the program is allowed; empty when it is
  // missing, outside the folder, not a program or not allowed (the reason in
  // why when given).
  std::string AllowedProgram(ImportFilterFailure* why = nullptr) const;
  // The six arguments, in order, without the program.
  std::vector<std::string> BuildArguments(const TipoCartella& fileKind, const CStringW& openFileName) const;

  // Puts back what the clipboard held before a run with "useclipboard";
  // nothing when nothing was saved. Called by the destructor as well.
  void RestoreClipboard();

 private:
  struct SavedClipboard;
  using Key = std::pair<std::u16string, std::u16string>;  // name, language

  void StoreLine(std::u16string_view line);
  CStringW Lookup(std::u16string_view name, std::u16string_view language) const;
  bool SaveClipboard();
  int RunProgram(const std::string& program, const TipoCartella& fileKind, const CStringW& openFileName);
  int ReadOutput();
  int Fail(int result, ImportFilterFailure failure) {
    m_failure = failure;
    return result;
  }

  CStringW m_languageCode;
  CStringW m_toolsFolder;
  bool m_allowThirdParties = false;

  CStringW m_definitionPath;
  CStringW m_inputFile;
  CStringW m_outputFile;
  int m_showMode = 0;
  CStringW m_program;
  CStringW m_fileFilter;
  CStringW m_fileFilterLanguage;
  CStringW m_task;
  CStringW m_outputType;
  CStringW m_description;
  CStringW m_descriptionLanguage;
  bool m_useClipboard = false;
  bool m_debug = false;
  CStringW m_errorText;
  ImportFilterFailure m_failure = ImportFilterFailure::kNone;
  int m_waitSeconds = 3;
  bool m_requiresInputFile = true;
  std::map<Key, std::u16string> m_keys;

  CStringW m_output;
  std::unique_ptr<SavedClipboard> m_savedClipboard;
};

/*
 * Parses a filter definition into a table of name and language keys, then runs the program it
 * names and reads back what that wrote. Loading comes first, since Run refuses an object whose
 * program path is still empty. A run puts a known text, the sentinel, where the output is
 * expected, starts the program, waits, reads the output and ends the process tree; output still
 * equal to the sentinel means nothing was delivered. One flag decides for both writing and reading
 * whether that place is the clipboard or a file.
 */
#include "importexport/FiltroImportazione.h"

#include <stdlib.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <string_view>

#include "document/QulCartella.h"
#include "document/TipoCartella.h"
#include "foundation/FilePaths.h"
#include "foundation/Installed.h"
#include "foundation/TextFile.h"
#include "importexport/FilterProgramWait.h"
#include "platform/sys/ClipboardInterface.h"
#include "platform/sys/RegularFile.h"
#include "platform/sys/Spawn.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/LangMgr.h"
#include "shell/ProgramFolders.h"
#include "shell/StringIds.h"

namespace {

// The result is a view into the caller's characters, so it must not outlive them. Only spaces and
// tabs go; a text of nothing else becomes empty.
std::u16string_view TrimFilterDefinitionBlanks(std::u16string_view text) {
  while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) text.remove_suffix(1);
  return text;
}

// Goes through CStringW for its MakeLower and returns a string of its own, independent of the
// argument.
std::u16string LowerFilterDefinitionText(std::u16string_view text) {
  CStringW lower;
  lower.AssignChars(text.data(), static_cast<uint32_t>(text.size()));
  lower.MakeLower();
  return std::u16string(lower.View());
}

CStringW FilterDefinitionString(std::u16string_view text) {
  CStringW value;
  value.AssignChars(text.data(), static_cast<uint32_t>(text.size()));
  return value;
}

// Only the value is lowered, so word must be given in lower case.
bool IsTrueInAnyCase(const CStringW& value, std::u16string_view word) {
  return LowerFilterDefinitionText(value.View()) == word;
}

// "text to integer": optional blanks and sign, then the leading digits; no
// digits give 0. A negative wait is no wait; clamped to what a wait in
// milliseconds can hold.
int FilterWaitSecondsFromText(const CStringW& text) {
  std::u16string_view digits = TrimFilterDefinitionBlanks(text.View());
  bool negative = false;
  if (!digits.empty() && (digits.front() == u'-' || digits.front() == u'+')) {
    negative = digits.front() == u'-';
    digits.remove_prefix(1);
  }
  int64_t value = 0;
  for (char16_t c : digits) {
    if (c < u'0' || c > u'9') break;
    value = value * 10 + (c - u'0');
    // Clamping inside the loop keeps value small however many digits follow. The limit is 2147483,
    // so the later multiplication by 1000 gives at most 2147483000, which an int holds. "12abc"
    // gives 12, and "-5" gives 0.
    if (value > INT_MAX / 1000) value = INT_MAX / 1000;
  }
  return negative ? 0 : static_cast<int>(value);
}

// The path with links and ".." resolved; empty when it does not exist.
std::string ResolvedFilterPath(const std::string& path) {
  if (path.empty()) return std::string();
  // With a null buffer realpath allocates the result, which has to be freed here once it is
  // copied.
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return std::string();
  std::string result(resolved);
  ::free(resolved);
  return result;
}

std::string FilterFileNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The clipboard's contents before a run: every form the clipboard interface
// carries.
struct FiltroImportazione::SavedClipboard {
  // The two flags record which forms were there, so that a restore does not add a form the
  // clipboard did not hold.
  bool hasText = false;
  std::u16string text;
  bool hasHtml = false;
  std::string htmlFormat;
  std::string html;
};

// Without a language manager the code stays empty and LoadText looks up no translated keys;
// without settings, third-party programs stay disallowed.
FiltroImportazione::FiltroImportazione()
    : m_toolsFolder(GetProgramFolderPath(ProgramFolder::kExternalTools)) {
  if (const LangMgr* languages = GetLangMgr()) m_languageCode = languages->GetLanguageInfo(0);
  if (const ImpostazioniProgramma* settings = GetProgramSettings()) {
    m_allowThirdParties = settings->AllowThirdPartiesExternalTools;
  }
  Reset();
}

FiltroImportazione::~FiltroImportazione() { RestoreClipboard(); }

// Leaves the language code, the tools folder, the third-party setting and a saved clipboard alone,
// because they do not come from a definition. The input and output files are emptied, so they must
// be set after loading, not before.
void FiltroImportazione::Reset() {
  m_definitionPath.Empty();
  m_inputFile.Empty();
  m_outputFile.Empty();
  m_showMode = 0;
  m_program.Empty();
  m_fileFilter.Empty();
  m_fileFilterLanguage.Empty();
  m_task.Empty();
  m_outputType.Empty();
  m_description.Empty();
  m_descriptionLanguage.Empty();
  m_useClipboard = false;
  m_debug = false;
  m_errorText.Empty();
  m_failure = ImportFilterFailure::kNone;
  m_waitSeconds = 3;
  m_requiresInputFile = true;
  m_keys.clear();
  m_output.Empty();
}

// Splits one line into name, language and value. " Description.IT = Testo = x" is stored under
// "description" and "it" with the value "Testo".
void FiltroImportazione::StoreLine(std::u16string_view line) {
  std::u16string_view key = line;
  std::u16string_view value;
  const size_t equals = line.find(u'=');
  if (equals != std::u16string_view::npos) {
    key = line.substr(0, equals);
    value = line.substr(equals + 1);
    const size_t second = value.find(u'=');
    if (second != std::u16string_view::npos) value = value.substr(0, second);
  }
  // This string owns the characters that name and language point into, so it has to live until the
  // key is built at the end.
  const std::u16string lowered = LowerFilterDefinitionText(TrimFilterDefinitionBlanks(key));
  std::u16string_view name = lowered;
  std::u16string_view language;
  // The first dot splits, so "a.b.c" has the name "a" and the language "b.c".
  const size_t dot = name.find(u'.');
  if (dot != std::u16string_view::npos) {
    language = TrimFilterDefinitionBlanks(name.substr(dot + 1));
    name = name.substr(0, dot);
  }
  name = TrimFilterDefinitionBlanks(name);
  if (name.empty()) return;
  m_keys[Key(std::u16string(name), std::u16string(language))] =
      std::u16string(TrimFilterDefinitionBlanks(value));
}

// Both parts must already be lower-case, as StoreLine stores them. A missing key and a key with an
// empty value both give an empty string.
CStringW FiltroImportazione::Lookup(std::u16string_view name, std::u16string_view language) const {
  const auto found = m_keys.find(Key(std::u16string(name), std::u16string(language)));
  return found == m_keys.end() ? CStringW() : FilterDefinitionString(found->second);
}

// Only the language is lowered here; a name with capitals finds nothing.
CStringW FiltroImportazione::GetValue(const CStringW& name, const CStringW& language) const {
  return Lookup(name.View(), LowerFilterDefinitionText(language.View()));
}

// When reading fails, the object is left reset but keeps the path, so GetDescription can still
// answer with the file's name.
bool FiltroImportazione::Load(const CStringW& definitionPath) {
  Reset();
  m_definitionPath = definitionPath;
  // A regular file only, and not a huge one: a FIFO or a device among the
  // definitions must not hang the program, nor a large file fill its memory.
  std::string bytes;
  if (definitionPath.IsEmpty() ||
      !sys::ReadRegularFile(definitionPath.ToStdUtf8(), bytes, kMaxDefinitionBytes)) {
    return false;
  }
  CStringW text;
  DecodeTextBytes(bytes, text, true);
  LoadText(text, definitionPath);
  return true;
}

void FiltroImportazione::LoadText(const CStringWBase& text, const CStringW& definitionPath) {
  Reset();
  m_definitionPath = definitionPath;
  const std::u16string_view all = text.View();
  size_t start = 0;
  // The test includes the end of the text, so a text ending in a line break gives one last empty
  // line, which StoreLine ignores.
  while (start <= all.size()) {
    const size_t end = all.find_first_of(u"\r\n", start);
    const size_t stop = end == std::u16string_view::npos ? all.size() : end;
    StoreLine(all.substr(start, stop - start));
    if (end == std::u16string_view::npos) break;
    start = end + 1;
    // A CR LF pair counts as one break; a lone CR or a lone LF ends a line too.
    if (all[end] == u'\r' && start < all.size() && all[start] == u'\n') ++start;
  }

  m_description = Lookup(u"description", u"");
  m_fileFilter = Lookup(u"filefilter", u"");
  const std::u16string language = LowerFilterDefinitionText(m_languageCode.View());
  // With an empty language these lookups would find the plain keys and present them as
  // translations.
  if (!language.empty()) {
    m_descriptionLanguage = Lookup(u"description", language);
    m_fileFilterLanguage = Lookup(u"filefilter", language);
  }
  CStringW program = Lookup(u"fileexecute", u"");
  if (program.IsEmpty()) program = CStringW(kToolFileName);
  // Compared with its letter case, unlike the true and false flags below: "Show" gives 2.
  m_showMode = Lookup(u"showcmd", u"").View() == std::u16string_view(u"show") ? 1 : 2;
  m_task = Lookup(u"task", u"");
  m_outputType = Lookup(u"outputtype", u"");
  m_debug = IsTrueInAnyCase(Lookup(u"debug", u""), u"true");
  m_useClipboard = IsTrueInAnyCase(Lookup(u"useclipboard", u""), u"true");
  const CStringW wait = Lookup(u"waitmaxsecond", u"");
  // Without a value the 3 seconds from Reset remain; an explicit "0" makes RunProgram skip the
  // wait.
  if (wait.HasText()) m_waitSeconds = FilterWaitSecondsFromText(wait);
  // Only "false" lifts the requirement; a missing key or any other value keeps it.
  m_requiresInputFile = !IsTrueInAnyCase(Lookup(u"requireinputfile", u""), u"false");

  // Relative to the definition's folder; an absolute value is not supported
  // and simply names a path below that folder.
  m_program = GetFullPath(GetFileDirectory(definitionPath) + program);
}

CStringW FiltroImportazione::GetDescription() const {
  if (m_descriptionLanguage.HasText()) return m_descriptionLanguage;
  if (m_description.HasText()) return m_description;
  return GetFileName(m_definitionPath, false);
}

CStringW FiltroImportazione::GetFileFilter() const {
  return m_fileFilterLanguage.HasText() ? m_fileFilterLanguage : m_fileFilter;
}

// Resolves both paths before comparing them, so links and ".." cannot make a path look as if it
// lay inside the folder. The first check that fails sets the cause, and why is reset to kNone at
// the start.
std::string FiltroImportazione::AllowedProgram(ImportFilterFailure* why) const {
  ImportFilterFailure ignored = ImportFilterFailure::kNone;
  ImportFilterFailure& failure = why != nullptr ? *why : ignored;
  failure = ImportFilterFailure::kNone;
  const std::string program = ResolvedFilterPath(m_program.ToStdUtf8());
  const std::string folder = ResolvedFilterPath(m_toolsFolder.ToStdUtf8());
  if (program.empty()) {
    failure = ImportFilterFailure::kProgramMissing;
    return std::string();
  }
  // Inside the folder, up to a separator: "/tools-other/x" is not inside
  // "/tools". Without the folder nothing is inside it.
  const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  // For the folder "/opt/tools" the prefix is "/opt/tools/": "/opt/tools/a/x" passes, while the
  // folder itself is too short and is refused.
  if (folder.empty() || program.size() <= prefix.size() || program.compare(0, prefix.size(), prefix) != 0) {
    failure = ImportFilterFailure::kProgramOutside;
    return std::string();
  }
  if (!sys::IsProgramFile(program)) {
    failure = ImportFilterFailure::kNotAProgram;
    return std::string();
  }
  // The name tested is that of the resolved file, so a link called like the tool but leading to
  // another name does not pass.
  if (!m_allowThirdParties && FilterFileNameOf(program) != CStringW(kToolFileName).ToStdUtf8()) {
    failure = ImportFilterFailure::kNotAllowed;
    return std::string();
  }
  // The resolved path is returned, so the program started is the path that was checked and not the
  // link that led to it.
  return program;
}

std::vector<std::string> FiltroImportazione::BuildArguments(const TipoCartella& fileKind,
                                                          const CStringW& openFileName) const {
  // Group 1, kind 2 and version 3 become "1.2.3".
  const std::string kind = std::to_string(fileKind.group) + "." + std::to_string(fileKind.kind) + "." +
                           std::to_string(fileKind.version);
  return {m_inputFile.ToStdUtf8(), m_outputFile.ToStdUtf8(), m_languageCode.ToStdUtf8(), kind,
          openFileName.ToStdUtf8(), m_definitionPath.ToStdUtf8()};
}

int FiltroImportazione::Run(const QulCartella& file, const CStringW& inputFile, const CStringW& outputFile) {
  m_inputFile = inputFile;
  m_outputFile = outputFile;
  return Run(file.GetType(), file.GetFileName());
}

// The saved contents are handed to the object only after the clipboard was opened and read; on
// false the member is unchanged.
bool FiltroImportazione::SaveClipboard() {
  sys::ClipboardInterface& clipboard = Installed<sys::ClipboardInterface>::Get();
  if (!clipboard.Open()) return false;
  auto saved = std::make_unique<SavedClipboard>();
  saved->hasText = clipboard.GetText(saved->text);
  saved->hasHtml = clipboard.GetHtml(saved->htmlFormat, saved->html);
  clipboard.Close();
  m_savedClipboard = std::move(saved);
  return true;
}

void FiltroImportazione::RestoreClipboard() {
  if (m_savedClipboard == nullptr) return;
  // Taking the contents out of the member first makes a second call, such as the destructor's, do
  // nothing.
  const std::unique_ptr<SavedClipboard> saved = std::move(m_savedClipboard);
  sys::ClipboardInterface& clipboard = Installed<sys::ClipboardInterface>::Get();
  if (!clipboard.Open()) return;
  // Emptying first removes the sentinel or the program's output, even when the user's clipboard
  // held neither text nor HTML.
  clipboard.Empty();
  if (saved->hasHtml) clipboard.SetHtml(saved->htmlFormat, saved->html);
  if (saved->hasText) clipboard.SetText(saved->text);
  clipboard.Close();
}

int FiltroImportazione::Run(const TipoCartella& fileKind, const CStringW& openFileName) {
  m_errorText.Empty();
  m_failure = ImportFilterFailure::kNone;
  m_output.Empty();
  // Must come before RunProgram saves the clipboard again, or the earlier run's output would be
  // saved as the user's own contents.
  RestoreClipboard();  // a run before this one on the same object
  ImportFilterFailure refused = ImportFilterFailure::kNone;
  const std::string program = AllowedProgram(&refused);
  if (program.empty()) return Fail(kResultProgramRefused, refused);
  const int result = RunProgram(program, fileKind, openFileName);
  // After a success the clipboard is left as it is, because the import may still have to read the
  // output from it.
  if (result != kResultOk) RestoreClipboard();
  return result;
}

int FiltroImportazione::RunProgram(const std::string& program, const TipoCartella& fileKind,
                                   const CStringW& openFileName) {
  // A localized message serves as the sentinel.
  CStringW sentinel = GetResString(StringIds::kMsgExternalProgramFailed);
  if (m_useClipboard) {
    // The user's clipboard comes back after the import (or at once when the
    // run fails); a clipboard that cannot even be read is left alone.
    if (!SaveClipboard()) return Fail(kResultSentinelNotWritten, ImportFilterFailure::kClipboardUnusable);
    sys::ClipboardInterface& clipboard = Installed<sys::ClipboardInterface>::Get();
    std::u16string back;
    if (clipboard.Open()) {
      clipboard.Empty();
      clipboard.SetText(std::u16string(sentinel.View()));
      // Reads the sentinel back so that the later comparison uses the text as the clipboard
      // returns it, not as it was handed over.
      clipboard.GetText(back);
      clipboard.Close();
    }
    sentinel = FilterDefinitionString(back);
  } else if (m_outputFile.IsEmpty() || !WriteTextFile(m_outputFile, sentinel, true)) {
    return Fail(kResultSentinelNotWritten, ImportFilterFailure::kOutputNotWritten);
  }

  std::vector<std::string> argv = BuildArguments(fileKind, openFileName);
  // The program's path goes in front as argument zero; the six arguments follow.
  argv.insert(argv.begin(), program);
  sys::SpawnOptions options;
  options.ownProcessGroup = true;
  options.nullStandardStreams = true;
  options.closeOtherDescriptors = true;
  // Under a keeper that also collects what leaves the program's group or
  // session, so ending the tree ends everything the program started.
  sys::ProcessTree tree;
  if (!tree.Start(argv, options)) return Fail(kResultNotRun, ImportFilterFailure::kNotStarted);
  if (m_waitSeconds > 0) {
    // The installed wait keeps the windows painting and offers Cancel; it
    // only watches the program, which is ended here whatever it answers.
    bool waitFailed = false;
    // A failed wait also counts as ended, so the installed wait stops asking; waitFailed then
    // keeps it apart from a real end. Both variables are captured by reference, so the watcher is
    // valid only within this call.
    const IFilterProgramWait::EndWatcher ended = [&tree, &waitFailed](int waitMs) {
      const sys::WaitResult waited = tree.WaitForExit(waitMs);
      if (waited == sys::WaitResult::Failed) waitFailed = true;
      return waited != sys::WaitResult::TimedOut;
    };
    const IFilterProgramWait::Outcome outcome =
        Installed<IFilterProgramWait>::Get().Wait(GetDescription(), m_waitSeconds * 1000, ended);
    if (outcome != IFilterProgramWait::Outcome::kEnded || waitFailed) {
      // The tree ends before the return, and with it the program's writing; Run puts the clipboard
      // back afterwards.
      tree.End(kEndGraceMs);
      if (outcome == IFilterProgramWait::Outcome::kCancelled) {
        return Fail(kResultCancelled, ImportFilterFailure::kCancelled);
      }
      // Both causes share one result code, so a caller tells them apart through GetFailure.
      return Fail(kResultNotRun, waitFailed ? ImportFilterFailure::kNotStarted : ImportFilterFailure::kTimedOut);
    }
  }
  // The result is held back until the tree has ended, so that a failed read does not leave the
  // program running.
  const int read = ReadOutput();
  // Whatever is left of the program's tree (all of it without a wait) ends
  // here, before the output file can be deleted or its name reused.
  tree.End(kEndGraceMs);
  if (read != kResultOk) return read;

  // An empty output is not taken for the sentinel; it passes on and counts as a successful run.
  if (m_output.HasText() && m_output == sentinel) return Fail(kResultNoOutput, ImportFilterFailure::kNoData);
  const std::u16string_view output = m_output.View();
  constexpr std::u16string_view kErrorMark = u"error:";
  // The mark must stand at the very start and in lower case. From "error: no\tdata", a line break
  // and more text, the error line becomes " nodata": the mark, the tab and the later lines go, the
  // leading space stays.
  if (output.substr(0, kErrorMark.size()) == kErrorMark) {
    std::u16string_view line = output.substr(0, output.find_first_of(u"\r\n"));
    line.remove_prefix(kErrorMark.size());
    std::u16string text;
    for (char16_t c : line) {
      if (c >= 1 && c <= 31) continue;
      text += c;
    }
    m_errorText = FilterDefinitionString(text);
    return Fail(kResultProgramError, ImportFilterFailure::kProgramError);
  }
  return kResultOk;
}

// Reads from the place where RunProgram put the sentinel, chosen by the same flag.
int FiltroImportazione::ReadOutput() {
  if (m_useClipboard) {
    sys::ClipboardInterface& clipboard = Installed<sys::ClipboardInterface>::Get();
    std::u16string text;
    if (clipboard.Open()) {
      clipboard.GetText(text);
      clipboard.Close();
    }
    m_output = FilterDefinitionString(text);
    return kResultOk;
  }
  std::string bytes;
  if (!sys::ReadRegularFile(m_outputFile.ToStdUtf8(), bytes, kMaxOutputBytes)) {
    // errno still belongs to the read above; another call placed between them could change it and
    // hide that the file was too large.
    return Fail(kResultNoOutput, errno == EFBIG ? ImportFilterFailure::kOutputTooLarge
                                                : ImportFilterFailure::kOutputUnreadable);
  }
  DecodeTextBytes(bytes, m_output, true);
  return kResultOk;
}

/*
 * Writes two small files into the user's data folder, one declaring the document type and one
 * naming this program as able to open it, then runs the desktop's cache tools over them.
 * RegisterFileAssociationIn drives the steps in order, and the first failure skips the rest and
 * supplies the text of the message. Both files take the type from DocumentMimeType, which is what
 * links them. Files written before a later step fails are left in place.
 */
#include "shell/FileAssociation.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "foundation/ProgramIdentity.h"
#include "platform/sys/SettingsStore.h"
#include "platform/sys/Spawn.h"
#include "platform/sys/UserFolders.h"
#include "shell/StringIds.h"
#include "shell/UserDialogs.h"

namespace {
// How long each cache tool may run; the caller is blocked meanwhile, for up to 30 seconds per
// tool.
constexpr int kToolTimeoutMs = 30000;

// The MIME type and both file names are built from this code, so they change together.
std::string ProductCodeLower() {
  CStringW code = GetProductCode();
  code.MakeLower();
  return code.ToStdUtf8();
}

// A desktop entry string value: backslashes doubled; no control characters.
bool DesktopString(const std::string& text, std::string& out) {
  out.clear();
  for (char c : text) {
    // The cast matters where char is signed: the bytes of a non-ASCII UTF-8 letter would be
    // negative, fall below 0x20 and be refused.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    if (c == '\\') out += '\\';
    out += c;
  }
  return true;
}

// The program's full path in PATH, or empty when it is not installed.
std::string FindInPath(const char* program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return {};
  std::string all = path;
  size_t start = 0;
  while (start <= all.size()) {
    size_t end = all.find(':', start);
    if (end == std::string::npos) end = all.size();
    std::string folder = all.substr(start, end - start);
    // An empty PATH entry traditionally means the current folder; skipping it keeps a tool from
    // being picked up there.
    if (!folder.empty()) {
      std::string candidate = folder + "/" + program;
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    start = end + 1;
  }
  return {};
}

// Runs a cache tool on a folder when it is installed; false when it fails.
bool RunToolIfPresent(const char* tool, const std::string& folder) {
  const std::string program = FindInPath(tool);
  // The tools are optional, so a missing one counts as success.
  if (program.empty()) return true;
  int pid = 0;
  if (!sys::SpawnProcess({program, folder}, pid)) return false;
  int status = 0;
  // After a timeout or a failed wait the child still has to be collected, so its pid is handed on
  // and the caller gets its answer now.
  if (sys::WaitForProcess(pid, kToolTimeoutMs, &status) != sys::WaitResult::Exited) {
    sys::ReapInBackground(pid);
    return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string MimePackageText() {
  // Escaped because a name holding "&" or "<" would otherwise make the XML malformed.
  const std::string name = GetProgramName().EscapeXmlAttribute().ToStdUtf8();
  const std::string extension = GetDocumentFileExtension().EscapeXmlAttribute().ToStdUtf8();
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
         "  <mime-type type=\"" + DocumentMimeType() + "\">\n"
         "    <comment>" + name + "</comment>\n"
         "    <glob pattern=\"*." + extension + "\"/>\n"
         "  </mime-type>\n"
         "</mime-info>\n";
}

bool DesktopEntryText(const std::string& programPath, std::string& text) {
  std::string exec;
  std::string name;
  // The text is filled in only when both values can be written, so a false answer leaves it
  // untouched.
  if (!MakeDesktopExec(programPath, exec) || !DesktopString(GetProgramName().ToStdUtf8(), name))
    return false;
  text = "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=" + name + "\n"
         "Exec=" + exec + "\n"
         "MimeType=" + DocumentMimeType() + ";\n"
         "Terminal=false\n"
         "NoDisplay=true\n";
  return true;
}

}  // namespace

std::string DocumentMimeType() { return "application/x-" + ProductCodeLower(); }

std::string UserDataFolder() { return sys::XdgDataHome(); }

std::string ProgramFilePath() { return sys::ExecutablePath(); }

// Inside the double quotes the characters ", `, $ and \ get a backslash, and a
// literal % is written %%; then the value is escaped as a desktop entry string.
bool MakeDesktopExec(const std::string& programPath, std::string& exec) {
  if (programPath.empty()) return false;
  std::string quoted = "\"";
  for (char c : programPath) {
    // Two layers of escaping apply, this one first. A "$" becomes \$ here and \\$ after
    // DesktopString, and one backslash in the path ends up as four. The %f is added outside the
    // quotes, where its "%" is not doubled.
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += "\" %f";
  return DesktopString(quoted, exec);
}

bool RegisterFileAssociationIn(const std::string& dataFolder, const std::string& programPath,
                               bool reportErrors) {
  // What failed and why, for the user who asked.
  std::string what;
  std::string why;
  bool ok = !dataFolder.empty();
  if (!ok) {
    what = "$XDG_DATA_HOME";
    why = "neither XDG_DATA_HOME nor HOME is set";
  }
  std::string desktop;
  // The assignment inside the condition carries the result into ok, so the steps below are skipped
  // after a failure and the first what and why are kept.
  if (ok && !(ok = DesktopEntryText(programPath, desktop))) {
    what = programPath;
    why = "a desktop entry cannot name this program file";
  }
  const std::string code = ProductCodeLower();
  const std::string mimeFolder = dataFolder + "/mime";
  const std::string applications = dataFolder + "/applications";
  const auto write = [&](const std::string& path, const std::string& text) {
    // Cleared so that an error number left by an earlier call is not reported as the reason for
    // this one.
    errno = 0;
    if (sys::WriteFileAtomically(path, text)) return true;
    what = path;
    why = errno != 0 ? std::strerror(errno) : "not written";
    return false;
  };
  const auto tool = [&](const char* name, const std::string& folder) {
    if (RunToolIfPresent(name, folder)) return true;
    what = name;
    why = "it failed for " + folder;
    return false;
  };
  // The order matters: each tool reads the folder its file was just written to, so running it
  // earlier would build a cache without the new entry.
  if (ok) ok = write(mimeFolder + "/packages/" + code + ".xml", MimePackageText());
  if (ok) ok = write(applications + "/" + code + ".desktop", desktop);
  if (ok) ok = tool("update-mime-database", mimeFolder);
  if (ok) ok = tool("update-desktop-database", applications);
  // The dialogs are touched only when the user asked, so a silent call needs none installed.
  if (!ok && reportErrors) {
    CStringW text = GetResString(StringIds::kMsgNotTheOpener);
    text.ReplaceAll(CStringW(u"@1"), CStringW::FromStdUtf8(what));
    text.ReplaceAll(CStringW(u"@2"), CStringW::FromStdUtf8(why));
    GetUserDialogs()->MessageBox(text, GetProgramName(), MB_OK | MB_ICONERROR);
  }
  return ok;
}

bool RegisterFileAssociation(bool reportErrors) {
  return RegisterFileAssociationIn(UserDataFolder(), ProgramFilePath(), reportErrors);
}

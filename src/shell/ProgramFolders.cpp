/*
 * Maps a folder kind to a path text. The program folder is cut from the program's own path, the
 * installed folders come from the resource and language folders, and the user folders go through
 * UserFolder, which also creates the directory. Nothing here checks that a folder of the first two
 * groups exists.
 */
#include "shell/ProgramFolders.h"

#include <string>

#include "foundation/FilePaths.h"
#include "platform/sys/UserFolders.h"
#include "shell/LangMgr.h"

namespace {

std::string WithSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

// $XDG_DATA_HOME/Quillosoft/Quillo/6.0/ plus a sub-folder, made when missing.
CStringW UserFolder(const std::string& below) {
  const std::string data = sys::XdgDataHome();
  // Going on with an empty base would give a path relative to the current directory, because
  // WithSlash leaves an empty text empty.
  if (data.empty()) return CStringW();
  const std::string path = WithSlash(data) + "Quillosoft/Quillo/6.0/" + below;
  if (!sys::CreateFolderPath(path, 0700)) return CStringW();
  return CStringW::FromStdUtf8(path);
}

}  // namespace

CStringW GetProgramFolderPath(int kind, const CStringW& programPath) {
  switch (kind) {
    case ProgramFolder::kProgram: {
      const std::string program = programPath.IsEmpty() ? sys::ExecutablePath() : programPath.ToStdUtf8();
      const std::string::size_type slash = program.rfind('/');
      // "/opt/q/app" gives "/opt/q/"; a bare "app" has no slash and stands for the current
      // directory.
      if (slash == std::string::npos) return CStringW(u"./");
      return CStringW::FromStdUtf8(program.substr(0, slash + 1));
    }
    case ProgramFolder::kExamples: return CStringW::FromStdUtf8(GetResourceFolder() + "examples/");
    case ProgramFolder::kDoc: return CStringW::FromStdUtf8(GetResourceFolder() + "doc/");
    case ProgramFolder::kExternalTools: return CStringW::FromStdUtf8(GetResourceFolder() + "ExternalTools/");
    case ProgramFolder::kLanguages: return CStringW::FromStdUtf8(GetLanguageFolder());
    case ProgramFolder::kPortal: return UserFolder("portal/");
    case ProgramFolder::kUserRoaming:
    case ProgramFolder::kUserLocal: return UserFolder("");
    case ProgramFolder::kTemp: return UserFolder("temp/");
    default: return CStringW();
  }
}

#pragma once
// The user's folders (XDG base and user directories) and the program's own location.
//
// Errors: nothing throws; an unknown folder is an empty text.

#include <string>

namespace sys {

// The home folder: $HOME, else the password database's; empty when neither is known.
std::string HomeFolder();
// $XDG_CONFIG_HOME when it is an absolute path, else HomeFolder() + "/.config".
std::string XdgConfigHome();
// $XDG_DATA_HOME when it is an absolute path, else HomeFolder() + "/.local/share".
std::string XdgDataHome();
// A user directory of $XDG_CONFIG_HOME/user-dirs.dirs ("DOCUMENTS" reads
// XDG_DOCUMENTS_DIR): "$HOME/..." and absolute paths are taken, without trailing
// "/"; a missing file or entry gives the environment variable of that name when it
// is an absolute path, else an empty text.
std::string XdgUserDirectory(const std::string& name);

// Creates every missing folder of an absolute or relative path with the given
// mode; true when the folder exists afterwards.
bool CreateFolderPath(const std::string& path, unsigned mode = 0755);

// The running program's file (from /proc/self/exe); empty when unknown.
std::string ExecutablePath();

}  // namespace sys

#pragma once
// Registers the document type ".ac2" and the program as its opener, per user,
// the freedesktop way: a shared-mime-info package file
// ($XDG_DATA_HOME/mime/packages/quillo60.xml, type "application/x-quillo60",
// glob "*.ac2") and a desktop entry ($XDG_DATA_HOME/applications/quillo60.desktop)
// that opens the file with this program; then update-mime-database and
// update-desktop-database, when installed, refresh the user's caches. They run
// with an argument vector, never through a shell. $XDG_DATA_HOME defaults to
// ~/.local/share.
//
// Errors: a file that cannot be written, a program path the desktop entry
// cannot hold, or a cache tool that fails answers false; with reportErrors the
// user, who asked, is told in a box naming the file or tool and why.

#include <string>

#include "foundation/CStringW.h"

// The MIME type of the program's documents.
std::string DocumentMimeType();
// $XDG_DATA_HOME, else ~/.local/share; empty when neither is known.
std::string UserDataFolder();
// The running program's full path.
std::string ProgramFilePath();
// The desktop entry's Exec value for a program path: the path quoted as the
// desktop-entry format wants, then "%f". False for a path with a
// control character.
bool MakeDesktopExec(const std::string& programPath, std::string& exec);

bool RegisterFileAssociation(bool reportErrors);
// The same for a given data folder and program path (tests).
bool RegisterFileAssociationIn(const std::string& dataFolder, const std::string& programPath,
                               bool reportErrors);

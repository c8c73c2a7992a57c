#pragma once
// The search for language-specific files (help file, local news feeds, the
// About box's text): the documentation folder has one sub-folder per language
// code ("doc/enu/copyright.txt").

#include <string>

#include "foundation/CStringW.h"

class LangMgr;

// The documentation folder, GetResourceFolder() + "doc/".
std::string GetDocumentationFolder();

// For a file name N, the first existing path of: D + the current module's code
// + "/" + N; D + the abbreviated name of the current language (lower case);
// the same for the thread, user and system locales; D + "enu/" + N; D + the
// code of each loaded language in id order; the program folder + N. The found
// path replaces the name and the answer is true; otherwise the name stays and
// the answer is false. The folders end with "/".
bool FindLocalizedFile(const LangMgr& manager, const std::string& documentationFolder,
                       const std::string& programFolder, CStringW& fileName);
// The same with the process's manager, the documentation folder and the
// resource folder as the program folder.
bool FindLocalizedFile(CStringW& fileName);

// Kind 0 "rssmews.xml" (the local news feed), 1 "rsstops.xml" (the local
// highlights), 2 "copyright.txt", 3 the help file "quillo.chm"; false for
// another kind or when the file is found nowhere.
bool GetLocalizedFile(int kind, CStringW& path);

#pragma once
// The program's folders by kind, each ending with "/":
//   0 the program folder (the directory of the program's path)
//   1 examples, 2 documentation, 3 external tools: "examples/", "doc/" and
//     "ExternalTools/" under the installed data folder (GetResourceFolder)
//   4 the language folder (GetLanguageFolder)
//   6 and 7 the user's data folder $XDG_DATA_HOME/Quillosoft/Quillo/6.0/
//   5 kind 7 + "portal/", 8 kind 7 + "temp/"
// Kinds 5 to 8 are created (every missing level, owner-only) when missing.
//
// Errors: any other kind, or a user folder that is unknown or cannot be made,
// gives an empty text.

#include "foundation/CStringW.h"

namespace ProgramFolder {
inline constexpr int kProgram = 0;
inline constexpr int kExamples = 1;
inline constexpr int kDoc = 2;
inline constexpr int kExternalTools = 3;
inline constexpr int kLanguages = 4;
inline constexpr int kPortal = 5;
inline constexpr int kUserRoaming = 6;
inline constexpr int kUserLocal = 7;
inline constexpr int kTemp = 8;
}  // namespace ProgramFolder

// The folder of a kind; programPath is the program's own path (kind 0), the
// running program's file when empty.
CStringW GetProgramFolderPath(int kind, const CStringW& programPath = CStringW());

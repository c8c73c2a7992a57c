#pragma once
// Start-up and shut-down of the process-wide objects of the engine.
//
// Errors: nothing throws. Threads: the user-interface thread only.

#include "foundation/CStringW.h"

// On its first call only: records the main resource module (a
// LanguageModule, or null for the English module of the resource folder) and
// creates the font-list record, the LocaleInfo (loaded at once) and the
// language-module manager over that module, installing the three as the
// process's instances. Later calls do nothing. (The shared empty string
// blocks are immortal and need no creation.)
void InitBaseLibrary(ResModule mainModule);
// Deletes the LocaleInfo, the language-module manager and the font-list
// record; every global becomes null (the language manager falls back to its
// default one).
void ShutdownBaseLibrary();
// True between InitBaseLibrary and ShutdownBaseLibrary.
bool IsBaseLibraryInitialised();
// The main resource module given to InitBaseLibrary; null before.
ResModule GetMainResModule();

#pragma once
// The application's help: one provider, made on the first help request and
// kept until the program language changes (ReleaseAppHelp).
//
// Provider choice: online when the program language (setting LangIDProgram)
// is 10 or 22, local otherwise; the setting Help "online" makes it online and
// "local" local ("local" wins). The new provider is told the program language.
// Every dialog, page, message and menu command asks here; the parent of what
// is shown is the application's main window.
//
// Errors: nothing throws; answers false when nothing was shown.
// Threads: the user-interface thread.

#include <memory>

#include "foundation/CStringW.h"
#include "shell/ui/IHelp.h"

// Shows the contents (contents set) or the topic with its keyword. When no
// help is installed the user is told so in one message box ("No help is
// installed"), each time help is asked for.
bool ShowAppHelp(int topic, const CStringW& keyword, bool contents = false);
// The same with an empty keyword.
bool ShowAppHelpTopic(int topic, bool contents = false);
// Forgets the provider; the next request makes one for the language then set.
void ReleaseAppHelp();
// The provider in use; null before the first request or after a release.
IHelp* GetAppHelp();

// Whether a program language and Help setting choose the online help.
bool ChoosesOnlineHelp(int programLanguage, const CStringW& helpSetting);

// The opener that new providers get (null: the desktop's); for tests.
void SetAppHelpOpener(HelpOpener opener);

#pragma once
// The shell's user interface, installed into the engine: the questions to the
// user and the message manager's "Message" dialog (ShellUserDialogs.h), and
// the makers of the application's drawing resources (UiResources,
// StyleFontCache), and the program options dialog of Tools > Options
// (Installed<ProgramOptionsRunner>), and the start page's maker
// (InstallStartPage). The application calls InstallShellUi once at start-up,
// after the application globals exist and before the user interfaces of the
// other modules.

// Installs it; answers false when it was installed already.
bool InstallShellUi();
// Puts back what was installed before (the application's end, tests).
void UninstallShellUi();

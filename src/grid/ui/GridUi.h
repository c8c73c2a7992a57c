#pragma once
// The grid's user interface: the data windows in the main window, the window
// manager and the view registry among the application's objects, and the
// windows' side of the file kinds' shared behaviours. The application calls
// it once at start-up, after the shell's user interface.

void InstallGridUi();
// Takes out what InstallGridUi installed (tests; the application keeps it).
void UninstallGridUi();

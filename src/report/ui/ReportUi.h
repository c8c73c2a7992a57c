#pragma once
// The report engine's user interface: installs the windowed export user
// interface (progress box, "Save to", printing, print preview) in place of
// the unattended one. The application calls it once at start-up.

// Installs it; answers false when it was installed already.
bool InstallReportUi();
// Puts the unattended one back (the application's end, tests).
void UninstallReportUi();

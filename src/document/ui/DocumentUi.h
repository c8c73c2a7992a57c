#pragma once
// The document's user interface: the new-file dialogs of File > New.
//
// InstallDocumentUi installs the chooser (with the templates of the
// program's examples folder) and the outline as the document manager's
// new-file dialogs; UninstallDocumentUi takes them out again.
//
// Threads: the user-interface thread only.

void InstallDocumentUi();
void UninstallDocumentUi();

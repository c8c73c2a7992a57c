#pragma once
// The application's printer set-up dialog, as the print dialogs and the print
// sheet open it. The application installs the function that runs it (over
// the given parent); until then nothing opens.
//
// Threads: the user-interface thread.

namespace OWL {
class TWindow;
}

using PrinterSetupFunction = void (*)(OWL::TWindow* parent);

// Installs the function (null removes it); answers the previous one.
PrinterSetupFunction SetPrinterSetupFunction(PrinterSetupFunction function);
// Runs the installed function; false when none is installed.
bool RunAppPrinterSetup(OWL::TWindow* parent);

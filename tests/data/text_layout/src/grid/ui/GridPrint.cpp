// A table printed outside the report engine: through the printer's own page
// loop, and by a toolkit printer of its own. Both refused by the layout
// check, wherever the source lies.
#include <QPdfWriter>

bool PrintTheGrid(OWL::TPrinter& printer, GridPrintOut& gridPrintout) {
  return printer.Print(nullptr, gridPrintout, true);
}

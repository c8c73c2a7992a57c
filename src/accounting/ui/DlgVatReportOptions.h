#pragma once
// The options sheet of the VAT/sales-tax report, "VAT/Sales tax report": the
// period page (the file's whole period as its default) and the VAT options
// page over the report's options, with the date columns of Transactions as
// the sort choices. The sheet opens on the options' page shown first; OK
// keeps the page shown last in the options and clears the information pane.
//
// Threads: the user-interface thread.

class ContBase;
class RiassuntoIva_Parametri;

// True when the sheet ended with OK; Cancel leaves the options as they were.
bool ShowVatReportOptions(ContBase& kind, RiassuntoIva_Parametri& params);

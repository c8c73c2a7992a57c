#pragma once
// The "File and accounting properties" sheet of an accounting file: the
// pages "Accounting", "Options" and "Address"; "Foreign currency" (double
// entry) or "Currency 2" (cash book, income and expense) with a second
// currency; "VAT/Sales tax" with VAT; then "Other" and "Password" of every
// file. The pages edit the working copies given; the caller assigns them to
// the file after OK.
//
// Answers true on OK; the properties then keep the page shown last. Installed
// as the accounting kinds' properties sheet (AccountingPropertiesSheet).
//
// Threads: the user-interface thread.

#include "foundation/CStringW.h"

class ContBase;
class DatiBaseConta;
class DatiCartella;
namespace OWL {
class TWindow;
}

bool RunAccountingPropertiesSheet(ContBase& kind, OWL::TWindow* parent, const CStringW& title,
                                  DatiCartella& properties, DatiBaseConta& data);

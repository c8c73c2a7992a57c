#pragma once
// What the whole-file operations of the accounting kinds ask of the modules
// above them: the options of a new file copy (the dialog "Create new
// accounting file"), the previous-year file of the opening balances, the kind's favourites of a new year's file (the
// statements' option records) and the accounting properties sheet. All are
// installed hooks (Installed<CopyOptionsDialog>, ...); without one
// installed, a file copy is cancelled, no previous-year file is chosen, a new year adapts only the
// favourites that the accounting base knows and the properties are edited
// in the file's own sheet.

#include "foundation/CStringW.h"
#include "foundation/Installed.h"
#include "reportparams/ParametriDlgCC.h"

class ContBase;

// The options of a file copy of an accounting file. Only the base's own
// field is loaded and saved, so the three flags start from their defaults
// at every copy.
class Dlg_CopiaConta_Parametri : public ParametriDlgCC {
 public:
  Dlg_CopiaConta_Parametri() = default;
  Dlg_CopiaConta_Parametri(bool transactions, bool recurring, bool opening)
      : keepTransactions(transactions), keepRecurring(recurring), keepOpening(opening) {}

  bool keepTransactions = false;  // "Keep &Transactions"
  bool keepRecurring = true;      // "Keep &Recurring transactions"
  bool keepOpening = false;       // "Keep O&pening balances"
};

// The dialog over the options of the copy's kind; false when cancelled.
using CopyOptionsDialog = bool(ContBase& kind, Dlg_CopiaConta_Parametri& options);

// The dialog "Update opening balances" over the kind's previous-year file
// name: true on OK with the name (never empty) in fileName, false on Cancel.
using OpeningBalancesFileDialog = bool(ContBase& kind, CStringW& fileName);

// The kind's report favourites of a new year's file: every entry without its
// period and, when both year texts are set, the first occurrence of the old
// year replaced by the new one in each text option.
using NewYearFavourites = void(ContBase& kind, const CStringW& oldYear, const CStringW& newYear);

class DatiBaseConta;
class DatiCartella;
namespace OWL {
class TWindow;
}

// The sheet "File and accounting properties" over the working copies of the
// file's properties and base data, titled with the text; true on OK. Without
// one installed, the file-properties sheet of the open file is shown over
// the properties alone.
using AccountingPropertiesSheet = bool(ContBase& kind, OWL::TWindow* parent, const CStringW& title,
                                       DatiCartella& properties, DatiBaseConta& baseData);

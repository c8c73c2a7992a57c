#pragma once
// ImportaConti: the import of accounts into the Accounts table, or of
// categories into the Categories table, of the open file, from another
// accounting file or from a text with column headers.
//
// Each imported row is looked up in the target table by its Group when it
// has one, else by its Account (exactly). With the options of dialog 5085:
//   - a row found marks the place where the next new rows go (just after
//     it, each after the one before); with "Replace text description" its
//     Description, and with "Replace opening balance" (accounts only) its
//     opening balance (OpeningCurrency in a file with foreign currencies,
//     else Opening), are written into the found row as cell changes, so the
//     file kind checks them and posts them;
//   - a row not found is inserted with "Add new accounts": at the marked
//     place, or, before any row was found, at its own position in the
//     imported list. Each inserted row passes the check of its cells typed
//     in the window (ContBase::KeepsPostingsOfNewRow: an account the
//     transactions post to is not brought in as a group); one refused is
//     named, and then nothing is imported. An inserted account that the
//     transactions name (their rows were in error without it) is booked at
//     once: the book is rechecked;
//   - a row without Account and Group marks its own position in the list as
//     that place;
//   - a cost centre (an account beginning with ".", "," or ";") is left out
//     entirely unless "Include cost centers" is on.
// The table's change notices are off during the merge and one refresh goes
// out at its end. Everything changed is one undo step "Import accounts"
// (6040) that gives back the table's rows. The option "Always request
// confirmation" is kept with the options; the merge asks nothing.
//
// The options are kept in the file's settings under "IMPORTACONTA_CONTI"
// and the source file's name.

#include "foundation/CStringW.h"
#include "importexport/ImportParametri.h"
#include "importexport/ImportaBase.h"

class BDTabDati;

class ImportaConti : public ImportaBase {
 public:
  // categories: the target is the Categories table (else Accounts).
  ImportaConti(ContBase& kind, const CStringW& fileName, bool clipboard, bool categories);

  // The target table: Categories when importing categories, else Accounts;
  // none when this file lacks it.
  BDTabDati* GetTargetTable() const;

  // The rows of the other file, copied column by column (ImportRowCopy):
  // into Categories from its Categories table (its Accounts table when it
  // has none), into Accounts from its Accounts table; then Merge. False,
  // nothing changed, when this file lacks the target table, when the other
  // file does not open (the document manager's message), when it is not an
  // accounting file (message 9421 with its name) and when Merge answers
  // false; false also, after the merge of the other rows, when rows were
  // left out for a value this file cannot hold as it stands.
  bool FromFile();
  // The rows of the text (message 3058 when it cannot be read), then Merge.
  bool FromText();
  // The options dialog, then the merge; true unless the dialog was
  // cancelled or an inserted row was refused.
  bool Merge();

  Dlg_ImportaConti_Parametri& GetParams() { return m_params; }

 private:
  bool AskOptions();

  Dlg_ImportaConti_Parametri m_params;
};

struct ImporterCall;
// Accounts, or categories when the call's target is categories.
bool ImportAccountsFromFile(ContBase& kind, const ImporterCall& call);
bool ImportAccountsFromText(ContBase& kind, const ImporterCall& call);

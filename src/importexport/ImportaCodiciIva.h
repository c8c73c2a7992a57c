#pragma once
// ImportaCodiciIva: the import of VAT codes into the VatCodes table of the
// open file, from the VatCodes table of another accounting file or from a
// text with column headers.
//
// The options dialog (5096) chooses one of two ways:
//   - add new codes and new groups (AddCodes): each imported row is looked
//     up by its key, the Group when it has one, else its VatCode, else its
//     Description (letter case counts); a row found only marks the place
//     where the next new rows go (just after it, each after the one before);
//     a row not found is inserted there, or, before any row was found, at
//     its own position in the imported list. A row whose Group, VatCode,
//     Description and Gr are all empty marks its own position in the list
//     as that place; a row with only a Gr has no key and is always inserted.
//     An inserted code that transactions name while the table lacked it
//     passes the check of its cells typed in the window
//     (ContBase::KeepsPostingsOfNewRow): one refused is named, and then
//     nothing is imported. The file kind checks every inserted row
//     afterwards;
//   - replace all rows: the table's rows become the imported ones, unless a
//     code that transactions use would post otherwise or be missing
//     (ReplaceKeepsPostings): then nothing changes.
// A change marks that the VAT codes changed (the accounting is to be
// rechecked) and is one undo step "Import VAT Codes" (6041) that gives back
// the table's rows.
//
// The options are kept in the file's settings under "IMPORTACONTA_CODIVA"
// and the source file's name.

#include <cstdint>
#include <string>
#include <unordered_set>

#include "foundation/CStringW.h"
#include "importexport/ImportParametri.h"
#include "importexport/ImportaBase.h"

class ImportaCodiciIva : public ImportaBase {
 public:
  ImportaCodiciIva(ContBase& kind, const CStringW& fileName, bool clipboard);

  // The rows of the other file's VatCodes table, then Merge. False, nothing
  // changed, when this file has no VatCodes table, when the other file does
  // not open (the document manager's message), when it has no VatCodes
  // table (message 5669 with its name) and when Merge answers false.
  bool FromFile();
  // The rows of the text (message 3058 when it cannot be read), then Merge.
  // From a file or a text, a code whose VAT account this book does not have
  // is refused by its row (VAT/Sales tax account not found), and then
  // nothing is imported: its transactions would book their VAT nowhere.
  bool FromText();
  // The options dialog, then the way chosen; true when the table changed.
  bool Merge();

  Dlg_ImportaCodIva_Parametri& GetParams() { return m_params; }

 private:
  // The refusal of codes whose VAT account is missing; the rows are named
  // from firstLine on with the line word (0: "Line"). True when none.
  bool CheckVatAccounts(unsigned lineWord, int32_t firstLine);
  bool AskOptions();
  // False when no row is new; a new code that passes no check of
  // KeepsPostingsOfNewRow leaves the table as it was and sets m_addRefused.
  bool AddCodes();
  // Replace all rows passes the check of a code typed over or deleted in
  // the window (ContBase::CanChangeCell, CanDeleteRows) for every code of
  // the table: a code the imported rows change so that its transactions
  // would post otherwise (its rate, due flag, amount type, VAT account), or
  // lack while transactions name it, is named with the window's message and
  // then nothing is imported. True when every code passes.
  bool ReplaceKeepsPostings();
  bool ReplaceAll();

  Dlg_ImportaCodIva_Parametri m_params;
  bool m_addRefused = false;
};

class ImportRefusals;
class Riga;

// True when the row's VAT account (its first segment) is in the book's
// accounts, or names none, or the book keeps no VAT.
bool VatCodeAccountKnown(ContBase& kind, const Riga& row);
// The check of a VAT code row a text brings into the table (the command
// import): a code the table holds already or that an earlier row of the
// text brought (codes, filled as rows are checked), and a VAT account the
// book lacks, are refused by their line. True when the row may go in.
bool CheckImportedVatCodeRow(ContBase& kind, const Riga& row, int32_t line, ImportRefusals& refusals,
                             std::unordered_set<std::u16string>& codes);

struct ImporterCall;
bool ImportVatCodesFromFile(ContBase& kind, const ImporterCall& call);
bool ImportVatCodesFromText(ContBase& kind, const ImporterCall& call);

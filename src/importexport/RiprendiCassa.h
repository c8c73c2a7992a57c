#pragma once
// RiprendiCassa: the take-over of a cash book's transactions into this
// accounting file (import source 101, "Import cash/bank transactions").
//
// Run opens the cash book (through the document manager; a file the user
// had open stays open, a file opened here is closed again without saving),
// reads the choices stored in this file for the take-over, asks for them
// in dialog 9008 and then takes the transactions over (TakeOver):
//   - the cash book's transactions within the chosen dates are read with the
//     cash book's own row reader;
//   - one by one (grouping 0) each keeps its values, its total going into
//     Notes; grouped (1, 3, 6 or 12 months) the movements of one category,
//     VAT code, VAT percentages and cost centres in one period are summed
//     into one transaction dated the period's last day, described
//     "Total imported:";
//   - a category whose row names a Category2 is booked on that code;
//   - into a double-entry file each transaction books income on the
//     destination account against the category and expenses the other way
//     round; into an income/expense file the destination account becomes
//     the transaction's account and income minus expenses its amount; a cash
//     book takes the rows as they are;
//   - every value a transaction takes from the cash book comes in as it
//     stands (ImportRowCopy), and its total must be held whole by this
//     file's amounts: a transaction that cannot is left out, each refusal
//     named by the cash book's row ("Source row n"; a grouped transaction
//     by the first row of its group), its column and the value;
//   - the file kind completes the rows and they are appended to
//     Transactions as one undo step "Import cash/bank transactions".
//
// The choices live in this file's settings under "IMPORTACONTA_MOV" and
// "FILENAME_" followed by this file's own full name.
//
// Messages: a source that is no cash book gives 9420 with its name; a file
// that cannot be opened the document manager's message. The take-over
// clears only the messages its own previous run left in the list; what
// earlier steps reported stays.
//
// Threads: the user-interface thread.

#include <cstdint>

#include "doubleentry/DlgCD_RiprendiCassa_Parametri.h"
#include "foundation/CStringW.h"
#include "importexport/ImportaBase.h"

class ContCassa;
class ListaContCampo;
class QulCartella;

class RiprendiCassa : public ImportaBase {
 public:
  // kind: the file the transactions go into; fileName: the cash book.
  RiprendiCassa(ContBase& kind, const CStringW& fileName);

  // The whole take-over with its dialog. False without an active data
  // window, when the cash book cannot be opened or is no cash book, and
  // when the dialog is cancelled (the record is not saved then).
  bool Run();
  // The same over a cash book that is open already (it stays open).
  bool Run(QulCartella* cashBook);

  // The take-over with the record as it stands (no dialog): the rows made,
  // completed and appended as one undo step. True, unless transactions
  // were left out (they are reported, with their count).
  bool TakeOver(ContCassa& cashBook);

  // The steps of TakeOver, on the importer's rows (GetRows()).
  // Every transaction by itself.
  void RowsOneByOne(ContCassa& cashBook);
  // The transactions summed by period, category, VAT and cost centres.
  void RowsGrouped(ContCassa& cashBook);
  // The rows as double-entry transactions against the destination account.
  void MakeDoubleEntryRows(ContCassa& cashBook);
  // The rows as income/expense transactions on the destination account.
  void MakeIncomeExpenseRows(ContCassa& cashBook);
  // The file kind's completion of imported transactions.
  void CompleteRows();

  // The destination accounts offered in the dialog (Accounts, then
  // Categories; field 1 the code, field 3 the code, a TAB and the
  // description) and the document numbers (the next free one).
  void FillAccountChoices(ListaContCampo& choices) const;
  void FillDocumentChoices(ListaContCampo& choices) const;

  DlgCD_RiprendiCassa_Parametri& GetParams() { return m_params; }

  // Work fields of the rows while they are made; never columns.
  static constexpr int kSortKeyField = 201;
  static constexpr int kGroupKeyField = 203;
  static constexpr int kMemberKeyField = 204;
  // The cash book's row (1-based) a transaction is made from.
  static constexpr int kSourceRowField = 205;

 private:
  // Dialog and take-over over the open cash book.
  bool RunOver(QulCartella& cashBook);

  DlgCD_RiprendiCassa_Parametri m_params;
  // The transactions left out by the last take-over.
  int32_t m_refused = 0;
};

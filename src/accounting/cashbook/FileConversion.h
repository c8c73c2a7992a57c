#pragma once
// The shared steps of converting an accounting file into a new file of
// another kind, and what the cash-book kind's file conversions need of the double-entry kind,
// which lives in the module above: making a double-entry file from a cash
// book or an income-and-expense file, and reading a double-entry
// transaction's two sides. The double-entry module installs its
// implementation with its kind (InstallDoubleEntryKind); without one the
// conversions into double entry make nothing.
//
// Errors: nothing throws; a failed step answers null or false.
// Threads: the user-interface thread.

#include <cstdint>
#include <initializer_list>

#include "foundation/CStringW.h"

class ContBase;
class ContCassa;
class ListaContCampo;
class DatiNuovaCartella;
class QulCartella;
class Riga;
class TipoCartella;

// One side of a double-entry transaction as the conversion reads it.
struct DoubleEntrySide {
  CStringW code;     // the account without its segments
  CStringW entered;  // AccountDebit or AccountCredit as stored
  CStringW amount;   // what the row posts on the account (1353 or 1354)
  int32_t bClass = 0;  // BClass of the account's row; 0 when empty or not found
};

// A double-entry Transactions row as the conversion reads it.
struct DoubleEntryTransaction {
  CStringW amount;  // Amount (1352)
  DoubleEntrySide debit;
  DoubleEntrySide credit;
  bool postsVat = false;
  bool vatSignReversed = false;
};

class IDoubleEntryConversion {
 public:
  virtual ~IDoubleEntryConversion() = default;
  // A new double-entry file of the parameters' type made from the cash book
  // or income-and-expense file (with its settings dialog when show is set);
  // null when none was made.
  virtual QulCartella* CreateFromCashBook(ContCassa& source, const DatiNuovaCartella& params,
                                          bool show) = 0;
  // The row read with the double-entry file's own transaction reading;
  // false when the kind is not the double-entry kind.
  virtual bool ReadTransaction(ContBase& doubleEntry, int32_t rowIndex, const Riga& row,
                               DoubleEntryTransaction& output) = 0;
};

// The new document of a conversion (with its settings dialog when ask is
// set) when its kind object passes the check. A type no kind can be made
// for, and a document of another kind (closed at once), are reported with
// "Conversion not completed: the new file could not be made"; a cancelled
// settings dialog answers null silently.
QulCartella* CreateConversionDocument(const DatiNuovaCartella& params, bool ask,
                                      bool (*isWantedKind)(ContBase* kind));

// The amount text negated: a leading "-" removed, else one put in front;
// empty stays empty.
CStringW NegatedAmountText(const CStringWBase& amount);

// The accounting kind object of a file; null without one.
ContBase* AccountingKindOf(QulCartella* file);

// The choice list of the conversion command: each type set by one of the
// type setters, in their order.
ListaContCampo MakeFileTypeChoices(std::initializer_list<TipoCartella& (*)(TipoCartella&)> setters);

// The end of every conversion, on the new file: its transaction lock
// removed without undo, the whole file rechecked, its views rebuilt.
void FinishConvertedFile(ContBase& made);

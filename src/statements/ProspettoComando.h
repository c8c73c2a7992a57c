#pragma once
// Command 5012 "Accounting report...": the option sheet of the accounting
// report (favourites "AccountingReport", ProspettoParam), then
// - in a double-entry file, the result table of the chosen kind made from
//   Accounts (Categories in a file without Accounts);
// - in a cash book or income-and-expense file, with report kind 0, the
//   result tables of Accounts and of Categories (each when the file has
//   it), their rows chosen by the record's options;
// the rows protected and shown in the active data window. Nothing is
// printed: the grid prints and exports the tables like any other.
//
// The sheet and the window belong to the user interface, which the command
// reaches through IProspettoSheet (tests script it).
//
// Undo: a changed favourites text is one step "Change Report parameters"
// (3345). The result tables are temporary tables of the file and are never
// saved; computing them is no change of the file.

class BDTabDati;
class ContBase;
class ContCassa;
class ContDoppia;
class ListaPreferiti;
class ProspettoParam;

class IProspettoSheet {
 public:
  virtual ~IProspettoSheet() = default;
  // False without an active data window (the command then does nothing).
  virtual bool HasWindow() = 0;
  // The sheet on the record and the favourites; true when closed with OK,
  // the record's last page then set to the sheet's active page.
  // The report page fits the kind (double entry or the cash-book kinds).
  virtual bool RunSheet(ContBase& kind, ProspettoParam& record, ListaPreferiti& favourites) = 0;
  // The active data window shows the table of the file in the view.
  virtual void ShowTable(ContBase& kind, int tableId, int viewId) = 0;
};

namespace ProspettoComando {

inline constexpr const char16_t* kFavourites = u"AccountingReport";
inline constexpr int kUndoChangeParameters = 3345;

// The whole command; the result table shown, or null when none was made.
BDTabDati* CmdAccountingReport(ContDoppia& kind, IProspettoSheet& sheet);

// The whole command of a cash book or income-and-expense file; the table
// shown in front (the one "tabIdVisibile" names when the file has it), or
// null when none was made. The kind shows its tables through the accounting
// command host.
BDTabDati* CmdAccountingReport(ContCassa& kind, IProspettoSheet& sheet);

}  // namespace ProspettoComando

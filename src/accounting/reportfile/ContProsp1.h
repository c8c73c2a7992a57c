#pragma once
// ContProsp1: the accounting-report file kind (100.500). Its one table,
// Report (100), holds the groups of a report layout: Group, Description,
// Gr (the group it belongs to) and three check boxes (totals only, keep
// rows, with movements). The accounting report of a double-entry file can
// take its grouping from such a file. The kind adds no commands; it trims
// typed text, guards cell changes against loops and renames a group in
// every Gr that names it.
//
// Errors: nothing throws. A report file without table 100 does not open
// (BindTables false). A rename that cannot be completed (a protected row
// to change, a value the column refuses) is reported at its row and
// changes nothing.
// Threads: the user-interface thread only.

#include "document/QulAction.h"

class ContProsp1 : public QulAction {
 public:
  // Columns of the Report table.
  static constexpr int kGroup = 1010;
  static constexpr int kDescription = 1012;
  static constexpr int kGr = 1014;
  static constexpr int kTotalsOnly = 1018;
  static constexpr int kKeepRows = 1019;
  static constexpr int kWithMovements = 1020;

  // The file's first table is 100 and its kind code 1104; no table yet.
  ContProsp1(QulCartella* file, const TipoCartella& type);
  ~ContProsp1() override;

  BDTabDati* GetReportTable() const { return m_report; }

  // --- Hooks ---
  bool Find(OWL::TEventInfo& info) override;
  // The Report table with one empty row and its one view, added to the file.
  bool CreateTables() override;
  // The change guard only (no recalculation in this kind): false when the
  // guard refuses the change.
  bool OnCellChanged(int table, int row, int column) override;
  bool OnCellChanging(int table, int row, int column) override;
  // Blanks at both ends of text typed into the Report table are dropped.
  void PrepareCellInput(int table, int column, CStringWBase& text) override;
  // A report file shows no cell information: the pane is cleared.
  void OnCurrentCellChanged(int table, int row, int column) override;
  // Only a non-empty Group cell of the Report table.
  bool CanRenameCode(int table, int row, int column) override;
  // Asks the new group and writes it into the cell and into every Gr that
  // named the old one, as one undo step "Rename". False when not renamed.
  bool RenameCode(int table, int row, int column) override;
  // Finds table 100; false (the load fails) without it.
  bool BindTables() override;

  // The rename with the new group given (normalised like typed input);
  // false when refused, empty, unchanged or stopped by a message.
  bool RenameGroup(int row, const CStringW& typedGroup);

 private:
  bool GuardChange(int tableId, int row, int column, bool before);

  BDTabDati* m_report = nullptr;  // owned by the file
};

// Registers the maker of the accounting-report file with the kind factory.
void InstallReportFileKind();

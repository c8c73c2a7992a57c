#pragma once
// The page "Report" of the accounting report of double-entry files: the kind
// of report (as on the Accounts table, accounts by base class, an external
// accounting-report file), the report file with Browse, the grouping column
// and the options. It edits a ProspettoParam in place.
//
// The grouping columns offered are the columns of the Accounts table (of the
// Categories table when "tabIdVisibile" is not 100) with the ids 1013 to 1017
// and the user's own text columns (4096 on), each by its name. A name typed
// into the combo that matches no column stores 1015. A click on a kind
// changes the record at once. The report file is kept relative to the
// document's folder when it lies below it.
//
// Errors: none of its own; saving always accepts.
// Threads: the user-interface thread.

#include <vector>

#include "foundation/CStringW.h"
#include "shell/ui/TLPropertyPage.h"

class ProspettoParam;
class QulAction;

namespace OWL {
class TComboBox;
}

class PPCD_Prospetto : public TLPropertyPage {
 public:
  static constexpr unsigned kTemplate = 9016;
  static constexpr unsigned kReportFile = 20;
  static constexpr unsigned kGroupingColumn = 21;
  static constexpr unsigned kBrowse = 22;
  static constexpr unsigned kZeroBalance = 23;
  static constexpr unsigned kWithoutMovement = 24;
  static constexpr unsigned kTotalsOnly = 25;
  static constexpr unsigned kSignalMissingGrouping = 26;
  static constexpr unsigned kExcludeEmptyGroups = 27;
  static constexpr unsigned kAsOnAccounts = 28;
  static constexpr unsigned kByClass = 29;
  static constexpr unsigned kExternalReport = 30;
  static constexpr int kHelpTopic = 2296;

  // One column offered as grouping column.
  struct GroupingColumn {
    int id;
    CStringW name;
  };

  // The kind gives the file (its tables and folder); either may be null.
  PPCD_Prospetto(TLPropertySheet* sheet, QulAction* kind, ProspettoParam* record);

  void LoadData() override;
  bool SaveData() override;
  int SetActive() override;
  bool KillActive() override;
  void ShowHelp() override;

  // The columns the combo lists, in column order.
  const std::vector<GroupingColumn>& GetGroupingColumns() const { return m_columns; }

 protected:
  void SetupWindow() override;
  bool Find(OWL::TEventInfo& info) override;

 private:
  void ListGroupingColumns();
  void UpdateEnabling();
  void KindClicked(int kind);
  void ClickedAsOnAccounts();
  void ClickedByClass();
  void ClickedExternal();
  void ClickedTotalsOnly();
  void CmBrowse();

  QulAction* m_kind;
  ProspettoParam* m_record;
  std::vector<GroupingColumn> m_columns;
  OWL::TComboBox* m_combo;
};

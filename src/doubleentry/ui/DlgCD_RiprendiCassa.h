#pragma once
// The dialog "Import cash/bank transactions" (template 9008) of the import
// of a cash book's transactions into a double-entry file: the account that
// stands for the cash account, the document number, the start and end
// dates (each offering the stored date and the cash book's first or last
// date) and the grouping. OK copies the controls into the record and
// closes with IDOK; a date that does not parse keeps the dialog open with
// "Invalid date ".
//
// The importer fills the two choice lists (field 1 the key, field 3 the
// text) and the record's cash dates before it runs the dialog.
//
// Threads: the user-interface thread.

#include "doubleentry/DlgCD_RiprendiCassa_Parametri.h"
#include "foundation/ListaContCampo.h"
#include "shell/ui/QulDialogWindow.h"

namespace OWL {
class TComboBox;
}  // namespace OWL

class DlgCD_RiprendiCassa : public QulDialogWindow {
 public:
  static constexpr unsigned kTemplate = 9008;
  static constexpr int kHelpTopic = 2294;
  static constexpr unsigned kStartDate = 20;
  static constexpr unsigned kEndDate = 21;
  static constexpr unsigned kAllTransactions = 22;
  static constexpr unsigned kMonthly = 23;
  static constexpr unsigned kQuarterly = 24;
  static constexpr unsigned kSemester = 25;
  static constexpr unsigned kYearly = 26;
  static constexpr unsigned kAccount = 27;
  static constexpr unsigned kDocument = 28;
  static constexpr unsigned kOnePerAccount = 29;

  DlgCD_RiprendiCassa(OWL::TWindow* parent, DlgCD_RiprendiCassa_Parametri& record,
                      const ListaContCampo& accounts, const ListaContCampo& documents);

  // The record's grouping shown: its radio checked (none for another
  // value), check box 29 disabled for "all transactions".
  void UpdateGrouping();
  // The controls into the record; false, after "Invalid date ", when a
  // date does not parse (the record keeps its dates then).
  bool SaveData();

 protected:
  void SetupWindow() override;
  void CmOk() override;
  bool Find(OWL::TEventInfo& info) override;

 private:
  void SetGrouping(int grouping);
  void ClickedAll() { SetGrouping(DlgCD_RiprendiCassa_Parametri::kGroupingNone); }
  void ClickedMonthly() { SetGrouping(DlgCD_RiprendiCassa_Parametri::kGroupingMonthly); }
  void ClickedQuarterly() { SetGrouping(DlgCD_RiprendiCassa_Parametri::kGroupingQuarterly); }
  void ClickedSemester() { SetGrouping(DlgCD_RiprendiCassa_Parametri::kGroupingSemester); }
  void ClickedYearly() { SetGrouping(DlgCD_RiprendiCassa_Parametri::kGroupingYearly); }
  // The list offers the cash book's first and last date and the record's
  // start and end date (each once); selected is the chosen date.
  void FillDateCombo(OWL::TComboBox& combo, const CStringW& selected) const;

  // The four combo boxes; owned by the dialog as its children.
  OWL::TComboBox* m_account;
  OWL::TComboBox* m_document;
  OWL::TComboBox* m_startDate;
  OWL::TComboBox* m_endDate;
  DlgCD_RiprendiCassa_Parametri& m_record;
  DlgCD_RiprendiCassa_Parametri m_working;
  ListaContCampo m_accounts;
  ListaContCampo m_documents;
};

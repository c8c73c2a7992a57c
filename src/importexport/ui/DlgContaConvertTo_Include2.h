#pragma once
// DlgContaConvertTo_Include2: the "Include" page of an accounting file's
// archive. It edits the item list of the archive options (a check list: one
// row per item, checked when the item goes into the document), the chosen
// view of each item, the months per period of the accounts and categories
// and of the VAT report, the whole-year flag, the recheck flag and the
// maximum number of periods (at most 1,000).
//
// A row shows the item's description and, when views are shown and the item
// has choices, " [" + the selected choice's text + "]". Without views (the
// XML and Excel archives) the view controls are hidden.
//
// Errors: none; the page always accepts. Threads: the user-interface thread.

#include "foundation/ListaContCampo.h"
#include "importexport/ui/ExportOptionPages.h"

class CB_ArchiviaTo_parametri;

namespace OWL {
class TComboBox;
class TListBox;
}  // namespace OWL

class DlgContaConvertTo_Include2 : public ExportOptionPage {
 public:
  static constexpr unsigned kTemplate = 5036;
  static constexpr int kHelpTopic = 2295;
  static constexpr unsigned kRecheck = 44;
  static constexpr unsigned kIncludeGroup = 106;
  static constexpr unsigned kItemList = 60;
  static constexpr unsigned kViewLabel = 61;
  static constexpr unsigned kViewList = 62;
  static constexpr unsigned kPeriodsGroup = 107;
  static constexpr unsigned kMonthsLabel = 39;
  static constexpr unsigned kMonthsList = 40;
  static constexpr unsigned kVatMonthsLabel = 41;
  static constexpr unsigned kVatMonthsList = 42;
  static constexpr unsigned kWholeYear = 43;
  static constexpr unsigned kMaxPeriods = 50;
  static constexpr unsigned kMaxPeriodsLabel = 51;

  DlgContaConvertTo_Include2(TLPropertySheet* sheet, CB_ArchiviaTo_parametri* options, bool showViews,
                             QulCartella* file = nullptr);

  void LoadData() override;
  bool SaveData() override;

  // The text of the item's row.
  CStringW RowText(int itemIndex) const;
  // The item whose choices list 62 shows; -1 when none.
  int GetCurrentItem() const { return m_currentItem; }

 protected:
  bool Find(OWL::TEventInfo& info) override;

 private:
  void ItemSelected();
  void ViewSelected();
  void ShowChoicesOf(int itemIndex);
  CB_ArchiviaTo_parametri* Archive() const;

  bool m_showViews;
  int m_currentItem = -1;
  ListaContCampo m_months;
  ListaContCampo m_vatMonths;
  OWL::TListBox* m_items;
  OWL::TComboBox* m_views;
  OWL::TComboBox* m_monthsList;
  OWL::TComboBox* m_vatMonthsList;
};

#pragma once
// The page "Period" of a property sheet: the whole period ("All") or a period
// between two dates, typed or built from a year, a month and a quarter,
// half-year or whole year. It edits the owner's DatiSelezionaPeriodo.
//
// The default period (SetDefaultPeriod) fills the dates the record leaves
// empty, labels "All" and gives the years of the year list. With "All" the
// record keeps the dates it had before the page showed, even empty ones.
//
// Errors: a typed date that is not a date keeps the page in front, with a
// message box naming the texts and "Invalid date ".
// Threads: the user-interface thread.

#include <vector>

#include "reportparams/DatiSelezionaPeriodo.h"
#include "shell/ui/TLPropertyPage.h"

class TLComboBox;

class PP_SelezionaPeriodo : public TLPropertyPage {
 public:
  static constexpr unsigned kTemplate = 5010;
  static constexpr unsigned kAll = 26;
  static constexpr unsigned kSelected = 25;
  static constexpr unsigned kBegin = 23;
  static constexpr unsigned kEnd = 24;
  static constexpr unsigned kYear = 27;
  static constexpr unsigned kMonth = 28;
  static constexpr unsigned kKind = 29;

  PP_SelezionaPeriodo(TLPropertySheet* sheet, DatiSelezionaPeriodo* period);

  // The default period (begin and end); the record's own until set.
  void SetDefaultPeriod(const DatiSelezionaPeriodo& period);
  // False disables both choices and keeps the whole period.
  bool canChoose = true;
  int helpTopic = 0;

  void LoadData() override;
  bool SaveData() override;
  int SetActive() override;
  bool KillActive() override;
  // The help topic set by the owner, with the page's full title.
  void ShowHelp() override;

 protected:
  void SetupWindow() override;
  bool Find(OWL::TEventInfo& info) override;

 private:
  void SetMode(bool selected);
  // The three lists from the dates typed, and the dates from the lists
  // (the conversions of SceltaPeriodo).
  void ListsFromDates();
  void DatesFromLists();
  void ClickedAll() { SetMode(false); }
  void ClickedSelected() { SetMode(true); }
  void YearChanged() { DatesFromLists(); }
  void MonthChanged();
  void KindChanged();
  void PartOfYearChosen(TLComboBox* chosen, TLComboBox* other);
  void DateTyped() { ListsFromDates(); }

  DatiSelezionaPeriodo* m_period;
  DatiSelezionaPeriodo m_initial;
  DatiSelezionaPeriodo m_loaded;
  CStringW m_allPrefix;
  std::vector<int> m_years;  // the years of the year list after its empty item
  TLComboBox* m_year;
  TLComboBox* m_month;
  TLComboBox* m_kind;
  bool m_filling = false;
};

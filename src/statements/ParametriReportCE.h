#pragma once
// ParametriReportCE: the options of the enhanced balance sheet and
// profit-and-loss statement. Beside the options of every report it knows the
// balance classes that a row's section mark names and what follows from
// them: the display kind and the sign of the section, and the kind of a
// profit row ("GPB" 1, "GPI" 2, "GP0" 3).
//
// Section marks and their classes: "1" 7 assets, "2" 8 liabilities, "3" 9
// expenses, "4" 10 revenue, "01" to "04" 11 to 14 (similar to those), then
// the heading, notes and hidden marks of every report ("*" 4, "**" 5,
// "***" 6, "#" 3, "#X" 2), any other text 1; no mark: undefined.
//
// Liabilities and revenue (and their similar classes) are shown with their
// sign inverted; a profit row of kind 2 inverts its line once more.

#include <array>

#include "reportparams/ParametriReport.h"

class ParametriReportCE : public ParametriReport {
 public:
  ParametriReportCE() = default;
  explicit ParametriReportCE(const CStringWBase& flags) : ParametriReport(flags) {}
  ParametriReportCE(const CStringWBase& flags, const CStringWBase& sectionMark)
      : ParametriReport(flags, sectionMark) {}
  // The text and the mark; parent and defaults copied as statement options;
  // the upper level shared.
  ParametriReportCE(const ParametriReportCE& other)
      : ParametriReportCE(static_cast<const ParametriReport&>(other)) {}
  explicit ParametriReportCE(const ParametriReport& other);
  ParametriReportCE& operator=(const ParametriReportCE&) = delete;

  // The twelve marks of the section column, each {1: class, 2: mark, 3: text}.
  void GetSectionMarkChoices(ListaContCampo& list) const override;
  ParametriReport* Clone() const override;
  ParametriReport* GetDefaults() override;
  // Writes "GPB", "GPI" or "GP0" for 1, 2, 3 (the undefined mark is not
  // looked at); any other value only removes them.
  void SetProfitKind(const TriStateInt& value) override;
  // The own key, else the parent's, else the defaults'; the report's options
  // are not asked.
  TriStateInt GetProfitKind() const override;
  bool GetLineInvertSign() const override;
  bool GetInvertSign() const override;
  // Also removes "SNOLIST".
  void SetVisualizzazione(const TriStateVisualizzazione& value) override;
  // An own key; else, without a class, the parent's or the defaults'; else
  // the class: notes 4 for "#", header 5 for headings, income 3 for expenses
  // and revenue, balance 2 for the rest.
  TriStateVisualizzazione GetVisualizzazione() const override;
  // Classes 7 to 14 write their marks; other levels as for every report.
  void SetTotalLevel(const TriStateInt& value) override;
  // The class; else the parent's or the defaults' when not 0; else a
  // defined 0.
  TriStateInt GetTotalLevel() const override;
  // The class of the mark.
  virtual TriStateInt GetRowClass() const;

 private:
  std::array<const ParametriReport*, 2> Links() const;
};

#pragma once
// ReportCE: the enhanced balance sheet and profit-and-loss statement of a
// double-entry file "by groups". The chart of accounts (or its computed copy
// by period or segment) is read as a report plan: the Section column (4)
// holds each row's mark and starts a section, field 203 each row's option
// text. Every section becomes a balance-sheet or profit-and-loss section,
// the plan is checked, and the sections are rendered into a report document
// with page header and footer, an optional cover page and a style sheet.
//
// The chart's structure names three groups: the one that carries the profit
// of the profit and loss statement (its rows get profit kind 2, "GPI"), the
// one that carries the profit of the balance sheet (kind 1, "GPB") and the
// group that totals the whole chart and must be zero (kind 3, "GP0"). The
// members of these groups are shown at level 1.
//
// Checks of the plan (messages in GetMessages, every check runs): a class
// "1" to "4" given to two sections (9516, per section of the first class
// found twice); no such section at all (9517); a non-zero zero-total row
// (9281, and 9282 for the previous year when shown); else profits of the
// balance sheet and of the profit and loss statement that differ (9281,
// 9282; and the warning 9520 for a profit group without Gr in the
// liabilities); else no group for the difference (9518). The caller decides
// from HasErrors whether to ask the user.
//
// Test values ("data-test-section", "data-test-node") of the document are
// collected from the last rendered document when first asked for
// (GetTestOutput): a walk of the whole document that only tests read, so
// rendering does not pay for it. That document must still exist then.

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "doubleentry/StrutturaPianoConti.h"
#include "reportparams/PianoReport.h"
#include "reportparams/StatementFooting.h"
#include "shell/TipoMessaggio.h"

class ContDoppia;
class MarginiStampa;
class ReportBilancioOpzioni2;
class RigaList;

namespace Report {
class CssStyleSheet;
class DocumentNode;
}  // namespace Report

class ReportCE : public PianoReport {
 public:
  static constexpr int kSectionColumn = 4;
  static constexpr int kOptionsField = 203;

  // The report parameters are a copy of the options' ones.
  ReportCE(ContDoppia* kind, ReportBilancioOpzioni2* options, int optionsField = kOptionsField);
  ~ReportCE() override;

  // The plan from the table: structure, sections, checks. False when a step
  // failed; a null table does nothing and answers true.
  bool LoadPlan(BDTabDati* table);
  bool LoadSections(BDTabDati* table) override { return LoadPlan(table); }

  bool IsByPeriod() const;
  bool IsBySegment() const;
  // An error of the plan, or a warning of the chart's structure.
  bool HasErrors() const;
  // The structure's warnings, then the plan's messages.
  std::vector<TipoMessaggio> GetMessages() const;
  // The Balance of the first profit row of the profit and loss statement;
  // false and empty without one.
  bool GetProfitText(CStringW& text) const;

  // The document with the options' margins.
  bool RenderDocument(Report::DocumentNode* document, Report::CssStyleSheet* sheet);
  virtual bool BuildDocument(Report::DocumentNode* document, Report::CssStyleSheet* sheet,
                             const MarginiStampa& margins);
  const std::u16string& GetTestOutput() const;

  SezioneReport* CreateSection(BDTabDati* table, ParametriReport* sectionParameters) override;
  ParametriReport* CreateRowParameters(const Riga& row, int rowIndex) override;
  // An account or group row starts a section after notes and headings.
  bool StartsSectionAfterSpecial(const Riga& row) override;
  // No Account, Group, Description and Section.
  bool IsRowWithoutDescription(const Riga& row) override;

  // The sections of classes 7 to 10 ("1" to "4").
  const std::vector<SezioneReport*>& GetClassSections(int rowClass) const;

 protected:
  virtual void RegisterSection(SezioneReport* section);
  // The section of an income row without period or segment columns (a
  // SezioneCE); reports with a section of their own for it override this.
  virtual SezioneReport* CreateIncomeSection(BDTabDati* table, ParametriReport* sectionParameters);
  virtual bool CheckPlan();
  virtual void CollectGroupMembers();
  // Rows with an amount that add to a group printed in another section: that
  // group's total counts them while no line above it shows them. Each is a
  // message and a line under the statement's tables.
  void CheckTotalsInTheirSections();
  // The accounts no total of the chart adds up: those whose Gr names a
  // group the chart does not have (9522, naming it), and, in a chart with
  // a group common to its classes, those of a class 1 to 4 without Gr
  // (9523). They are left out of the statement's lines
  // (SezioneContaDoppia::SetRowsLeftOut), where they would sit among the
  // lines of a total that does not count them, and named under its tables
  // with the reason.
  void CollectAccountsOutsideTheChart(const RigaList& rows);
  // Accounts with an amount that the row options leave out of the lines
  // (an excluded row, excluded accounts, a level left out) while the totals
  // above them count them; an account whose nearest printed group prints
  // none of its members (a group as one account, members hidden, groups
  // only) is in that group's line and not left out. Each is a line under
  // the statement's tables, as is each account outside the chart with an
  // amount or a movement (CollectAccountsOutsideTheChart).
  void CollectRowsLeftOutByOptions();
  void AddLeftOutLines(Report::DocumentNode* document);
  // The test nodes of the totals that are not the sum of the lines above
  // them by design (the profit rows, the zero total) or as the statement
  // says (those above a row left out), or as the user chose to show a
  // row.
  std::set<std::u16string> TotalsNotFooting();
  // The row each printed percentage is of, for the same check.
  PercentBases PercentBasesOfRows();
  void ApplyStyle(Report::CssStyleSheet* sheet, const MarginiStampa& margins);
  void AddPageHeader(Report::DocumentNode* document);
  void AddPageFooter(Report::DocumentNode* document);
  void AddCoverPage(Report::DocumentNode* document);

 private:
  // The sections of the statement by period or by segment, drawn so that
  // no text of their tables is shrunk below the smallest readable size: the
  // sheet's page turns to landscape, then the value columns (a period's or
  // a segment's each) continue on further pages across (each repeating the
  // account and description columns), the whole statement drawn once for
  // every part of the columns.
  bool RenderReadableColumns(Report::DocumentNode* document, Report::CssStyleSheet* sheet);
  CStringW LoadString(unsigned id) const;
  void AddMessage(int row, int column, const CStringW& item, unsigned id, unsigned helpId = 0);
  CStringW PeriodDescription() const;

  bool m_error = false;
  std::vector<TipoMessaggio> m_messages;
  ReportBilancioOpzioni2* m_options;
  ContDoppia* m_kind;
  StrutturaPianoConti m_structure;
  std::vector<int> m_profitIncomeRows;
  std::vector<int> m_profitBalanceRows;
  std::vector<int> m_zeroTotalRows;
  std::set<int> m_members;
  // The rows CollectAccountsOutsideTheChart found, with the reason.
  std::map<int, CStringW> m_outsideTheChart;
  // The rows CheckTotalsInTheirSections found, with the messages' texts.
  std::vector<std::pair<int, CStringW>> m_leftOut;
  // The rows CollectRowsLeftOutByOptions found for the statement drawn
  // last, with the text that says why.
  std::vector<std::pair<int, CStringW>> m_leftOutByOptions;
  std::array<std::vector<SezioneReport*>, 4> m_classSections;
  const Report::DocumentNode* m_renderedDocument = nullptr;
  mutable bool m_testOutputCollected = false;
  mutable std::u16string m_testOutput;
};

#pragma once
// SezioneReport: one section of an enhanced report planned from a table (in
// the accounting files the chart of accounts). It knows its rows (table row
// indexes, the first is the section's own row), their group tree, the
// options of each row, and decides which rows appear and with which style
// classes. The statements derive from it and fill the empty rendering hooks
// (title, row, blank row, end) and the movement test.
//
// Row options inherit from the section's options (their upper level), which
// inherit from the report's options.
//
// Classes given to a rendered row, in order: "page-break"; "account", or for
// a group row "group" (or "account" when shown as an account), "has-childs"
// and "childs-after-total"; "first" for a row deeper than the one before;
// "rs" and the row's text style code; "level" and the row's level.
//
// SezioneNotes and SezioneHeader render notes and headings as paragraphs;
// a heading section starts on a new page unless its options say "PN".

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/CStringW.h"
#include "reportparams/StrutturaGruppi.h"

class BDTabDati;
class ParametriReport;
class Riga;

namespace Report {
class BaseNode;
class SectionNode;
class TableCellNode;
class TableNode;
class TableRowNode;
}  // namespace Report

class SezioneReport {
 public:
  static constexpr int kGroupColumn = 1010;
  static constexpr int kAccountColumn = 1011;
  static constexpr int kDescriptionColumn = 1012;
  static constexpr int kGrColumn = 1014;

  // Takes the parameters (owned) and makes the report's options their upper
  // level.
  SezioneReport(BDTabDati* table, ParametriReport* parameters, ParametriReport* reportParameters);
  // Clones the options; the percentage bases are built again.
  SezioneReport(const SezioneReport& other);
  SezioneReport& operator=(const SezioneReport&) = delete;
  virtual ~SezioneReport();

  // Appends the row, enters it in the group tree and keeps its options
  // (taken over, upper level the section's options).
  virtual void AddRow(int rowIndex, const Riga& row, ParametriReport* rowOptions);
  // The percentage of each row's value in the source column into the target.
  virtual void FillPercentColumn(int sourceColumn, int targetColumn);
  // "DES" of the row's options, else its Description.
  virtual CStringW GetRowDescription(int rowIndex);
  virtual bool IsAmountInverted(int rowIndex) const;
  // Rows whose options define "DES" and that have a Description get "DES"
  // as Description in the table.
  virtual void ApplyDescriptions();
  // The section's options for its first row; else the row's, created empty
  // when missing.
  virtual ParametriReport* GetRowParameters(int rowIndex);
  virtual ParametriReport* GetParameters() const { return m_parameters; }
  // Each row's option text into the column, the section's into its first row.
  virtual void WriteOptionsColumn(int column);
  // The table's columns of data type amount.
  virtual std::vector<int> GetAmountColumns() const;
  virtual bool HasAccount(const Riga& row) const;
  virtual bool HasGroup(const Riga& row) const;
  virtual bool HasAmount(const Riga& row) const;
  virtual bool HasMovement(const Riga& row) const;
  virtual bool GetPageBreakBefore() const;
  // Every row is empty.
  virtual bool IsEmpty() const;
  // Neither hidden ("#X") nor excluded ("XS").
  virtual bool IsShown() const;
  virtual bool IsHidden() const;
  // The section as a table appended to the node; null when it has no row.
  virtual Report::BaseNode* Render(Report::BaseNode* node, void* context, int level);
  // The row's value as a percentage of its base row's (1 decimal), with the
  // sign of the two as they print (IsAmountInverted); empty when either row
  // is missing.
  virtual CStringW GetPercentOfBase(int rowIndex, int column);
  virtual bool IsRowVisible(const Riga& row, int rowIndex);
  virtual bool IsSpecialRow(const Riga& row) const;
  // The base row of the row's top row.
  virtual int GetPercentBaseRow(int rowIndex);
  virtual void BuildPercentBases();
  // No Account, no Group and no Description.
  virtual bool IsEmptyRow(const Riga& row) const;
  virtual void SetCell(int column, int rowIndex, const CStringWBase& text);
  virtual void RenderTitle(Report::TableNode* table, const CStringW& text, int level);
  virtual void RenderRow(Report::TableNode* table, const Riga& row, int rowIndex, bool inverted,
                         const std::vector<std::u16string>& classes);
  virtual void RenderBlankRow(Report::TableNode* table);
  virtual void RenderEnd(Report::TableNode* table);
  virtual CStringW GetZeroText() const;
  // A cell "amount" with the locale separators ("negative", or "zero" and
  // the zero text when empty); a plain amount is also its "x:num" attribute,
  // the number a spreadsheet takes for the cell.
  virtual Report::TableCellNode* AddAmountCell(Report::TableRowNode* row, const CStringW& amount);
  // A section "foreign": the amount, a blank and the currency (caller owns).
  virtual Report::SectionNode* MakeForeignAmount(const CStringW& amount, const CStringW& currency);
  // A cell "percentage": the locale decimal separator and "%".
  virtual Report::TableCellNode* AddPercentageCell(Report::TableRowNode* row,
                                                   const CStringW& percentage);

  // The row's level: its "G" option, else 1 without a parent, else the
  // parent's level plus 1.
  int GetRowLevel(int rowIndex);
  const Riga* GetRow(int rowIndex) const;
  const std::vector<int>& GetRows() const { return m_rows; }
  const StrutturaGruppi& GetStructure() const { return m_structure; }
  const CStringW& GetName() const { return m_name; }
  void SetName(const CStringWBase& name) { m_name = name; }
  BDTabDati* GetTable() const { return m_table; }

 protected:
  // A row hidden by the level limit of the section or by an ancestor that
  // hides its members or stands for them.
  bool IsHiddenByAncestor(int rowIndex, int level);
  // The rows as paragraphs of a section appended to the node; a heading
  // marks its first non-empty row instead of its first row.
  Report::BaseNode* RenderParagraphs(Report::BaseNode* node, int level, bool heading);
  // Base rows chosen before the general rule (top row -> base row, in
  // m_percentBase); the general rule leaves them. None here.
  virtual void PresetPercentBases();
  // Adds the classes of an amount or percentage text ("negative", "zero").
  CStringW AmountText(const CStringW& amount, std::u16string& classes) const;

  ParametriReport* m_parameters;
  CStringW m_name;
  BDTabDati* m_table;
  std::vector<int> m_rows;
  StrutturaGruppi m_structure;
  bool m_percentBasesBuilt = false;
  std::set<int> m_roots;
  std::map<int, std::unique_ptr<ParametriReport>> m_rowParameters;
  std::map<int, int> m_percentBase;
  // Group rows whose visibility is being decided.
  std::set<int> m_visiting;
};

// Notes: one paragraph per row.
class SezioneNotes : public SezioneReport {
 public:
  using SezioneReport::SezioneReport;
  Report::BaseNode* Render(Report::BaseNode* node, void* context, int level) override;
};

// Headings: notes whose first row is a heading of the mark's rank, on a new
// page.
class SezioneHeader : public SezioneReport {
 public:
  SezioneHeader(BDTabDati* table, ParametriReport* parameters, ParametriReport* reportParameters);
  Report::BaseNode* Render(Report::BaseNode* node, void* context, int level) override;
};

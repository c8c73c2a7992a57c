#pragma once
// PianoReport: an enhanced report planned from a table whose rows describe
// it (in the accounting files the chart of accounts): a mark column cuts the
// rows into sections ("*", "**", "***" headings, "#" notes, "#X" hidden, any
// other text a section of its own), an options column holds each row's
// option text, and the group columns tie the rows into totals. The plan gives
// every row and section its options, linked to the report's options, and
// renders the shown sections into a report document.
//
// Rendering: a hidden heading hides the following sections up to the next
// heading of the same or a higher rank; unmarked sections count as deeper
// than every heading. A section that wants a page break before gets one
// unless it is the first rendered.

#include <memory>
#include <vector>

#include "foundation/CStringW.h"
#include "reportparams/SezioneReport.h"

class BDTabDati;
class ParametriReport;
class Riga;

namespace Report {
class BaseNode;
}  // namespace Report

class PianoReport {
 public:
  PianoReport(int markColumn, int optionsColumn);
  PianoReport(const PianoReport&) = delete;
  PianoReport& operator=(const PianoReport&) = delete;
  virtual ~PianoReport();

  // Cuts the table's rows into sections; false without a table or when a
  // section cannot be made.
  virtual bool LoadSections(BDTabDati* table);
  virtual void FillPercentColumn(int sourceColumn, int targetColumn);
  // Every section's options back into the options column.
  virtual void WriteOptionsColumn();
  // Takes the report's options and links every section's options to them.
  virtual void SetParameters(ParametriReport* parameters);
  virtual bool Render(Report::BaseNode* node, void* context);
  virtual void DeleteSections();
  // A notes, heading or plain section by the display kind of its options;
  // null without a table.
  virtual SezioneReport* CreateSection(BDTabDati* table, ParametriReport* sectionParameters);
  // The row's option text and section mark as options (caller owns).
  virtual ParametriReport* CreateRowParameters(const Riga& row, int rowIndex);
  virtual bool RowHasSectionMark(const Riga& row, int rowIndex);
  virtual bool StartsSectionAfterSpecial(const Riga& row);
  virtual bool IsRowWithoutDescription(const Riga& row);

  ParametriReport* GetParameters() const { return m_reportParameters; }
  const std::vector<std::unique_ptr<SezioneReport>>& GetSections() const { return m_sections; }
  BDTabDati* GetTable() const { return m_table; }

 protected:
  int m_markColumn;
  int m_optionsColumn;
  BDTabDati* m_table = nullptr;
  ParametriReport* m_reportParameters;
  std::vector<std::unique_ptr<SezioneReport>> m_sections;
};

#pragma once
// SezioniAutomatiche: section marks for a chart of accounts made without
// them. The enhanced statement by groups needs marks in the Section column
// (4) of the Accounts table; on request they are derived from the rows:
// title rows (a description and no Account, Group, Gr or BClass) become
// section titles ("1" to "4" from the BClass of the accounts below them, "01"
// or "0" and the BClass where a Gr leads) or headings ("*"), a mark row is
// inserted where a heading lacks a section below it, and a "Balance" or
// "Income statement" heading separates the balance sheet from the profit and
// loss statement. A second pass removes marks given twice.
//
// The rows are changed in place; the table's views are not told (the caller
// marks the file modified). An undo step, when given, gets the rows as they
// were before.

#include "foundation/CStringW.h"

class ContDoppia;
class PassoUndo;
class RigaList;

class SezioniAutomatiche {
 public:
  static constexpr int kSectionColumn = 4;
  // Text style of an inserted heading: bold.
  static constexpr int kHeadingStyle = 1024;

  explicit SezioniAutomatiche(ContDoppia& kind) : m_kind(kind) {}

  // Nothing when any Accounts row has a mark; else, when marks can be
  // derived, asks the user (Yes, No) and, on Yes, adds them. True when marks
  // were added; a chart from which no mark can be derived (no title rows)
  // stays unchanged, nothing is asked and the user is told what the chart
  // lacks (9443).
  bool AskAndAddSections(PassoUndo* undo);
  // The first pass, from the last row to the first.
  void AssignSections(RigaList& rows);
  // The second pass, from the first row to the last.
  void CleanUpSections(RigaList& rows);

 private:
  // A heading of the class's side ("Balance" or "Income statement") with an
  // empty row before it, just after the position (-1: before the first row),
  // when the nearest BClass at or above it is of the other side.
  void InsertClassHeading(RigaList& rows, int position, const CStringW& rowClass,
                          CStringW& lastMark);

  ContDoppia& m_kind;
  // The row of the group that totals the chart; -1 when none.
  int m_zeroTotalRow = -1;
};

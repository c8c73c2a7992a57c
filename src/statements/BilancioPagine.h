#pragma once
// The rules of the option pages of the enhanced balance sheets, apart from
// their windows: the header texts that follow the chosen period, the
// switches the "Base" page of the statement by groups writes into the
// report parameters and the controls it enables, the list of the
// "Sections" page (indentation and which items can be changed) and the
// rows the "Rows" dialog lists in each mode.
//
// Errors: none; the functions work on the records they are given.

#include <vector>

#include "foundation/CStringW.h"

class BilancioOpzioniBase;
class DatiSelezionaPeriodo;
class ParametriReport;
class ReportBilancioOpzioni2;
class SezioneReport;

namespace BilancioPagine {

// The page's copy of the period against the record's period: when they
// differ the copy takes the record's period and, with a period specified,
// the period header texts are made again (fourth header row and
// profit-and-loss heading the period's text, balance heading its end date
// in the short date form). True when the copy changed.
bool SyncPeriod(DatiSelezionaPeriodo& seen, const DatiSelezionaPeriodo& period,
                BilancioOpzioniBase& record, unsigned language);

// The field edit 24, 25 or 27 edits: the period variant while a period is
// specified.
CStringW& HeaderRow4(BilancioOpzioniBase& record, bool periodSpecified);
CStringW& HeadingBalance(BilancioOpzioniBase& record, bool periodSpecified);
CStringW& HeadingIncome(BilancioOpzioniBase& record, bool periodSpecified);

// The four switches of the statement by groups' Base page, as the check
// boxes show them.
struct AccountSwitches {
  bool accounts = true;           // 78: shown negated ("XA" excludes them)
  bool zeroBalance = false;       // 79
  bool withMovements = false;     // 80
  bool zeroBalanceGroups = false;  // 81
};
AccountSwitches ReadSwitches(const ParametriReport& parameters);
// Each setter writes a key only where the value differs from the inherited
// one.
void WriteSwitches(ParametriReport& parameters, const AccountSwitches& switches);

// What the statement by groups' Base page enables.
struct BaseEnabling {
  bool currentHeadings = true;   // edits 25 and 27
  bool previousYear = true;      // edits 26 and 28, checks 75 and 76
  bool accountOptions = true;    // checks 79 and 80
};
BaseEnabling ComputeEnabling(const ReportBilancioOpzioni2& record, bool accountsChecked);

// One item of the Sections page's list.
struct SectionItem {
  SezioneReport* section = nullptr;
  CStringW text;       // marker, a blank and the section's text
  int indent = 1;      // heading depth; other sections one more than the last heading
  bool checked = true;  // not excluded ("XS")
  bool enabled = true;
};
// The visible sections (a section of total level 2, "#X", is left out) in
// plan order, with their texts, indentation and checks; enabling as below.
std::vector<SectionItem> BuildSectionItems(const std::vector<SezioneReport*>& sections);
// Heading depth: "*" 1, "**" 2, "***" 3; 0 for a section that is no heading.
int HeadingDepth(const SezioneReport& section);
// Walks the items with an anchor: an item deeper than the anchor is enabled
// only while the anchor is checked and no unchecked heading came after it;
// any other item becomes the anchor (and is enabled).
void ComputeItemEnabling(std::vector<SectionItem>& items);

// One entry of the Rows dialog's list.
struct RowItem {
  int position = 0;   // the row's position in the section (1 after the section's own row)
  bool group = false;
  CStringW text;      // "code\tdescription", or the description alone
};
// Mode 0 all rows, 1 group rows, 2 account rows; the section's own first
// row is skipped; an empty description shows the text given.
std::vector<RowItem> BuildRowItems(SezioneReport& section, int mode, const CStringW& emptyText);

}  // namespace BilancioPagine

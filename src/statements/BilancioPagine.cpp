/*
 * Holds the decisions behind the option pages as plain functions over the records, so that they
 * keep no state of their own. The section list is built in one pass and then handed to
 * ComputeItemEnabling, which depends on the checks of earlier items and therefore has to run again
 * when a check changes. The period functions work as a pair: SyncPeriod refreshes the period
 * texts, and the three field selectors decide whether those texts or the ordinary ones are edited.
 */
#include "statements/BilancioPagine.h"

#include "foundation/Riga.h"
#include "reportparams/DatiSelezionaPeriodo.h"
#include "reportparams/ParametriReport.h"
#include "reportparams/SezioneReport.h"
#include "statements/BilancioOpzioniBase.h"
#include "statements/ReportBilancioOpzioni2.h"

namespace BilancioPagine {

namespace {

constexpr int kGroupColumn = 1010;
constexpr int kAccountColumn = 1011;
constexpr int kDescriptionColumn = 1012;
constexpr int kHiddenLevel = 2;  // "#X"

CStringW CodeAndText(const CStringW& code, const CStringW& text) {
  CStringW line(code);
  line.AppendChar(u'\t');
  line.Append(text);
  return line;
}

}  // namespace

bool SyncPeriod(DatiSelezionaPeriodo& seen, const DatiSelezionaPeriodo& period,
                BilancioOpzioniBase& record, unsigned language) {
  // An unchanged period leaves the texts alone, so headings edited by hand survive repeated calls
  // and are overwritten only when the period really changes.
  if (seen.Equals(period)) return false;
  seen = period;
  // When the period is no longer specified, the copy is still updated and the result is true, but
  // the earlier period texts stay in the record.
  if (period.specified) {
    CStringW text = period.FormatPeriodText(false, language);
    if (text.IsEmpty()) text = period.GetPeriodTextForReader();
    record.header4Period = text;
    record.headingIncomePeriod = text;
    // Formatting changes the string in place, so it is done on a copy. An empty end date gives an
    // empty balance heading.
    CStringW end = period.end;
    if (end.HasText()) end.FormatDateLocale();
    record.headingBalancePeriod = end;
  }
  return true;
}

// Returns the record's own field, so an assignment through the reference changes the record. Ask
// again after the period is switched on or off, because the reference stays on the old field.
CStringW& HeaderRow4(BilancioOpzioniBase& record, bool periodSpecified) {
  return periodSpecified ? record.header4Period : record.header4;
}

CStringW& HeadingBalance(BilancioOpzioniBase& record, bool periodSpecified) {
  return periodSpecified ? record.headingBalancePeriod : record.headingBalance;
}

CStringW& HeadingIncome(BilancioOpzioniBase& record, bool periodSpecified) {
  return periodSpecified ? record.headingIncomePeriod : record.headingIncome;
}

AccountSwitches ReadSwitches(const ParametriReport& parameters) {
  AccountSwitches switches;
  // The parameter says "exclude" and the switch says "show", so the value is negated here and
  // negated back in WriteSwitches. The other three pass through unchanged.
  switches.accounts = !parameters.GetExcludeAccounts().GetValue();
  switches.zeroBalance = parameters.GetShowAccountsWithoutAmounts().GetValue();
  switches.withMovements = parameters.GetShowWithMovements().GetValue();
  switches.zeroBalanceGroups = parameters.GetShowGroupsWithoutAmounts().GetValue();
  return switches;
}

void WriteSwitches(ParametriReport& parameters, const AccountSwitches& switches) {
  parameters.SetExcludeAccounts(TriStateBool(!switches.accounts, false));
  parameters.SetShowAccountsWithoutAmounts(TriStateBool(switches.zeroBalance, false));
  parameters.SetShowWithMovements(TriStateBool(switches.withMovements, false));
  parameters.SetShowGroupsWithoutAmounts(TriStateBool(switches.zeroBalanceGroups, false));
}

BaseEnabling ComputeEnabling(const ReportBilancioOpzioni2& record, bool accountsChecked) {
  BaseEnabling enabling;
  const bool subdivided = record.periods.subdivisionKind != 0;
  enabling.currentHeadings = !subdivided;
  // A specified period alone turns off the previous-year controls but leaves the current headings
  // enabled; a subdivision turns off both.
  enabling.previousYear = !subdivided && !record.periods.period.specified;
  enabling.accountOptions = accountsChecked;
  return enabling;
}

int HeadingDepth(const SezioneReport& section) {
  switch (section.GetParameters()->GetTotalLevel().GetValue()) {
    case 4: return 1;
    case 5: return 2;
    case 6: return 3;
    default: return 0;
  }
}

std::vector<SectionItem> BuildSectionItems(const std::vector<SezioneReport*>& sections) {
  std::vector<SectionItem> items;
  int lastHeading = 0;
  for (SezioneReport* section : sections) {
    if (section == nullptr) continue;
    ParametriReport* parameters = section->GetParameters();
    // Hidden sections are dropped before lastHeading is touched, so they do not affect the
    // indentation of what follows.
    if (parameters->GetTotalLevel().GetValue() == kHiddenLevel) continue;
    SectionItem item;
    item.section = section;
    const CStringW& mark = parameters->GetSectionMark();
    CStringW own;
    // The section's text is the description in its first row. With no rows, or a row that is not
    // found, only the mark and its blank are shown.
    if (!section->GetRows().empty()) {
      if (const Riga* row = section->GetRow(section->GetRows().front())) {
        own = row->GetField(kDescriptionColumn);
      }
    }
    item.text = mark;
    if (mark.HasText()) item.text.AppendChar(u' ');
    item.text.Append(own);
    const int depth = HeadingDepth(*section);
    if (depth > 0) {
      lastHeading = depth;
      item.indent = depth;
    } else {
      // For the marks "*", plain, "**", plain the indents are 1, 2, 2, 3. A plain section before
      // the first heading gets 1.
      item.indent = lastHeading + 1;
    }
    item.checked = !parameters->GetExcludeSection().GetValue();
    items.push_back(item);
  }
  // Runs once the list is complete, because an item's state depends on the checks of the items
  // before it.
  ComputeItemEnabling(items);
  return items;
}

void ComputeItemEnabling(std::vector<SectionItem>& items) {
  // Headings rank by their depth; any other section is deeper than every
  // heading.
  const auto rank = [](const SectionItem& item) {
    const int depth = HeadingDepth(*item.section);
    return depth > 0 ? depth : 100;
  };
  bool haveAnchor = false;
  bool anchorChecked = false;
  int anchorRank = 0;
  bool closedAfterAnchor = false;
  for (SectionItem& item : items) {
    const int r = rank(item);
    // With "*" checked, "**" unchecked and then a plain section, "*" is the anchor, "**" is
    // enabled and the plain section is disabled. An item of equal or lower rank falls through and
    // becomes the new anchor, which also clears closedAfterAnchor.
    if (haveAnchor && r > anchorRank) {
      // Decided before the item's own check is looked at, so the unchecked heading that closes the
      // rest stays enabled and can be checked again.
      item.enabled = anchorChecked && !closedAfterAnchor;
      if (HeadingDepth(*item.section) > 0 && !item.checked) closedAfterAnchor = true;
      continue;
    }
    haveAnchor = true;
    anchorChecked = item.checked;
    anchorRank = r;
    closedAfterAnchor = false;
    item.enabled = true;
  }
}

std::vector<RowItem> BuildRowItems(SezioneReport& section, int mode, const CStringW& emptyText) {
  std::vector<RowItem> items;
  const std::vector<int>& rows = section.GetRows();
  for (size_t i = 1; i < rows.size(); ++i) {
    const Riga* row = section.GetRow(rows[i]);
    if (row == nullptr) continue;
    CStringW text = row->GetField(kDescriptionColumn);
    if (text.IsEmpty()) text = emptyText;
    RowItem item;
    // The index in the section's rows, not in the returned list: rows left out by the mode make
    // gaps in the positions.
    item.position = static_cast<int>(i);
    const CStringW account = row->GetField(kAccountColumn);
    const CStringW group = row->GetField(kGroupColumn);
    // The account is tested first, so a row with both an account and a group counts as an account
    // row. Rows with neither appear only in mode 0.
    if (account.HasText()) {
      if (mode == 1) continue;
      item.text = CodeAndText(account, text);
    } else if (group.HasText()) {
      if (mode == 2) continue;
      item.group = true;
      item.text = CodeAndText(group, text);
    } else {
      if (mode != 0) continue;
      item.text = text;
    }
    items.push_back(item);
  }
  return items;
}

}  // namespace BilancioPagine

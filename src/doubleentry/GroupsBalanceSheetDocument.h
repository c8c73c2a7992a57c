#pragma once
// The enhanced balance sheet by groups of a double-entry file as a report
// document, for code below the statements that must add it to an output of
// its own (the archive of a whole file puts it into its PDF). The statements
// install the builder (InstallGroupsBalanceSheetDocument); whoever needs it
// asks Installed<GroupsBalanceSheetDocument>::GetInstalled(), which is null
// when nothing was installed.
//
// The builder makes the options of the balance sheet for the file and its
// Accounts rows, loads the "ReportEnhancedGruppi" favourite of the name when
// the name is not empty, builds the report (from the period tables when the
// options ask for period or segment columns, else from Accounts) into a
// document titled with the title and a style sheet, and hands both to
// render while the report still exists. Afterwards the file is as it was:
// the period tables are removed, the Accounts rows' option texts and the
// file's modified flag are put back. The answer is false when the file has
// no Accounts table, the report cannot be built, or render answers false.

#include <functional>

#include "foundation/CStringW.h"

class ContDoppia;

namespace Report {
class CssStyleSheet;
class DocumentNode;
}  // namespace Report

using GroupsBalanceSheetRender = std::function<bool(Report::DocumentNode& document, Report::CssStyleSheet& sheet)>;

using GroupsBalanceSheetDocument = bool(ContDoppia& kind, const CStringW& favourite, const CStringW& title,
                                        const GroupsBalanceSheetRender& render);

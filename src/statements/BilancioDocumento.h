#pragma once
// The enhanced balance sheet by groups built for an output that is not the
// command's own: the builder of GroupsBalanceSheetDocument (see
// doubleentry/GroupsBalanceSheetDocument.h). It runs without questions: the
// plan's messages do not stop it.

#include "doubleentry/GroupsBalanceSheetDocument.h"

bool BuildGroupsBalanceSheetDocument(ContDoppia& kind, const CStringW& favourite, const CStringW& title,
                                     const GroupsBalanceSheetRender& render);
// Installs BuildGroupsBalanceSheetDocument; null takes it out again.
void InstallGroupsBalanceSheetDocument();
void UninstallGroupsBalanceSheetDocument();

#pragma once
// The enhanced statements' favourites of a double-entry file made for a new
// year ("ReportEnhancedSemplice" with ReportBilancioOpzioni records and
// "ReportEnhancedGruppi" with ReportBilancioOpzioni2 records): every entry
// loses its period and, when both year texts are set, the first occurrence of
// the old year in each header and column heading becomes the new year.
// InstallNewYearFavourites makes the accounting base call it
// (Installed<NewYearFavourites>).

#include "foundation/CStringW.h"

class ContBase;

void UpdateStatementFavouritesForNewYear(ContBase& kind, const CStringW& oldYear, const CStringW& newYear);
void InstallNewYearFavourites();

/*
 * Rewrites the saved favourites of both statements after a new year's file is made.
 * RewriteFavourites is the common loop of load, change and store, and each statement supplies its
 * own record and the step that clears its period. A file that is not double-entry is left
 * untouched.
 */
#include "statements/NewYearFavourites.h"

#include "accounting/ContBase.h"
#include "accounting/FileCopyOptions.h"
#include "document/QulCartella.h"
#include "foundation/ListaCStringW.h"
#include "reportparams/ListaPreferiti.h"
#include "statements/ReportBilancioOpzioni.h"
#include "statements/ReportBilancioOpzioni2.h"

namespace {

void ReplaceYear(BilancioOpzioniBase& record, const CStringW& oldYear, const CStringW& newYear) {
  if (oldYear.IsEmpty() || newYear.IsEmpty()) return;
  for (CStringW* text : {&record.header1, &record.header2, &record.header3, &record.header4,
                         &record.header4Period, &record.headingBalance, &record.headingBalancePrevious,
                         &record.headingIncome, &record.headingIncomePrevious, &record.headingBalancePeriod,
                         &record.headingIncomePeriod}) {
    // Only the first occurrence changes: with 2023 and 2024, "2023 / 2023" becomes "2024 / 2023".
    text->ReplaceFirst(oldYear, newYear);
  }
}

// Each entry of the key loaded into the record, changed and stored back; the
// list saved into the file without an undo step.
template <class Record, class Change>
void RewriteFavourites(QulCartella* file, const CStringW& key, Record& record, Change change) {
  ListaPreferiti favourites;
  if (!favourites.Load(ListaPreferiti::GetDocumentText(file, key))) return;
  ListaCStringW names;
  favourites.GetNames(names);
  // Returning here, or when the list cannot be loaded, skips the save, so the document is not
  // written without reason.
  if (names.IsEmpty()) return;
  for (const CStringW& name : names) {
    // An entry that cannot be loaded stays in the list as it was. The loop runs over a separate
    // list of names, so storing entries does not disturb it.
    if (!favourites.LoadParameters(name, record)) continue;
    change(record);
    favourites.StoreParameters(name, record);
  }
  favourites.SaveToDocument(file, key);
}

}  // namespace

void UpdateStatementFavouritesForNewYear(ContBase& kind, const CStringW& oldYear, const CStringW& newYear) {
  QulCartella* file = kind.GetFile();
  if (file == nullptr || !kind.IsDoubleEntry()) return;
  ReportBilancioOpzioni byClass(file);
  RewriteFavourites(file, CStringW(u"ReportEnhancedSemplice"), byClass, [&](ReportBilancioOpzioni& record) {
    record.period.Clear();
    ReplaceYear(record, oldYear, newYear);
  });
  ReportBilancioOpzioni2 byGroups(file, nullptr);
  RewriteFavourites(file, CStringW(u"ReportEnhancedGruppi"), byGroups, [&](ReportBilancioOpzioni2& record) {
    // This record keeps its period inside periods, next to the subdivision, which is not cleared
    // here.
    record.periods.period.Clear();
    ReplaceYear(record, oldYear, newYear);
  });
}

void InstallNewYearFavourites() { Installed<NewYearFavourites>::Install(&UpdateStatementFavouritesForNewYear); }

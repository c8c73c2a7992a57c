// The statements' favourites of a double-entry file made for a new year: no
// period left, the year in the headers moved on (first occurrence only).

#include <gtest/gtest.h>

#include <string>

#include "../doubleentry/test_doubleentry_support.h"
#include "accounting/ContBase.h"
#include "accounting/FileCopyOptions.h"
#include "reportparams/ListaPreferiti.h"
#include "statements/NewYearFavourites.h"
#include "statements/ReportBilancioOpzioni.h"
#include "statements/ReportBilancioOpzioni2.h"

using namespace dbltest;

namespace {

// Checks how stored statement favourites are rewritten when a file passes to a new year. The
// fixture makes the file and installs the update function; the test saves one favourite under each
// of two document names, starts the update through the accounting object and loads both again. The
// checks read freshly loaded options, so they see what the document holds and not the objects that
// were saved.
class NewYearFavouritesTest : public ::testing::Test, public DoubleEntryFixture {
 protected:
  void SetUp() override {
    file = Make(TipoCartella(100, 100, 100));
    ASSERT_NE(file, nullptr);
  }

  QulCartella* file = nullptr;
  // As a member it is constructed before SetUp runs, so the function is in place before the file
  // is made.
  ScopedInstall<NewYearFavourites> install{&UpdateStatementFavouritesForNewYear};
};

}  // namespace

TEST_F(NewYearFavouritesTest, EveryEntryLosesItsPeriodAndTakesTheNewYear) {
  auto* kind = dynamic_cast<ContBase*>(file->GetAction());
  ASSERT_NE(kind, nullptr);
  // With the file's dates in 2024, a header's 2024 is expected back as 2025.
  kind->GetBaseData().DataInizio = W("20240101");
  kind->GetBaseData().DataFine = W("20241231");

  ReportBilancioOpzioni byClass(file);
  byClass.header1 = W("Balance 2024 and 2024");
  // This heading names 2023, not the file's year, so it has to come back unchanged.
  byClass.headingBalancePrevious = W("31.12.2023");
  byClass.period.specified = true;
  byClass.period.begin = W("20240101");
  byClass.period.end = W("20240630");
  ListaPreferiti classes;
  classes.StoreParameters(W("Half year"), byClass);
  ASSERT_TRUE(classes.SaveToDocument(file, W("ReportEnhancedSemplice")));
  ReportBilancioOpzioni2 byGroups(file, nullptr);
  byGroups.header2 = W("Groups 2024");
  byGroups.periods.period.specified = true;
  // Only the beginning is set here, and the specified flag must be cleared all the same.
  byGroups.periods.period.begin = W("20240101");
  ListaPreferiti groups;
  groups.StoreParameters(W("Groups"), byGroups);
  ASSERT_TRUE(groups.SaveToDocument(file, W("ReportEnhancedGruppi")));

  kind->UpdateFavouritesForNewYear();

  ListaPreferiti storedClasses;
  ASSERT_TRUE(storedClasses.Load(ListaPreferiti::GetDocumentText(file, W("ReportEnhancedSemplice"))));
  ReportBilancioOpzioni readClass(file);
  ASSERT_TRUE(storedClasses.LoadParameters(W("Half year"), readClass));
  EXPECT_FALSE(readClass.period.specified);
  EXPECT_EQ(Utf8(readClass.period.begin), "");
  EXPECT_EQ(Utf8(readClass.header1), "Balance 2025 and 2024");
  EXPECT_EQ(Utf8(readClass.headingBalancePrevious), "31.12.2023");

  ListaPreferiti storedGroups;
  ASSERT_TRUE(storedGroups.Load(ListaPreferiti::GetDocumentText(file, W("ReportEnhancedGruppi"))));
  ReportBilancioOpzioni2 readGroups(file, nullptr);
  ASSERT_TRUE(storedGroups.LoadParameters(W("Groups"), readGroups));
  EXPECT_FALSE(readGroups.periods.period.specified);
  EXPECT_EQ(Utf8(readGroups.header2), "Groups 2025");
}

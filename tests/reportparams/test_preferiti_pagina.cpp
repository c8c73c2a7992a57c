// The favourites page's operations on a store and a report's parameter
// record, without windows.

#include <gtest/gtest.h>

#include <string>

#include "foundation/ContCampo.h"
#include "foundation/ListaContCampo.h"
#include "reportparams/ListaPreferiti.h"
#include "reportparams/PreferitiPagina.h"
#include "reportparams/RiassuntoIva_Parametri.h"
#include "test_support.h"

using paramtest::Utf8;
using paramtest::W;

namespace {

// Joins a store, a parameter record and the page that works on both. The page is built from the
// other two, so it must stay declared after them. Tests change record directly, as the option
// pages would, and then call the page.
class PreferitiPaginaTest : public ::testing::Test {
 protected:
  // The rows as the page shows them.
  std::string Shown() {
    // This local list hides the member of the same name, so calling Shown does not refill the rows
    // a test is about to pass to Delete.
    ListaContCampo rows;
    page.FillRows(rows);
    return paramtest::ShownRows(rows);
  }
  // Refills the member list before searching it, so the index fits the rows as they are now and
  // can be passed to Delete together with that list.
  int RowOf(const char* name) {
    page.FillRows(rows);
    return rows.FindByField(ListaContCampo::kChoiceKey, W(name));
  }
  // A new favourite, made current, then given these options on the pages
  // and stored.
  void Make(const char* name, bool byAccount, const char* comment) {
    // Duplicate makes the new entry the last used one, which is where SaveLastUsed writes below. A
    // failed assertion here leaves only this helper, and the calling test goes on.
    ASSERT_EQ(page.Duplicate(W(name)), PreferitiPagina::kCurrent);
    record.includiConti = byAccount;
    record.description = W(comment);
    store.SaveLastUsed(record);
  }

  ListaPreferiti store;
  RiassuntoIva_Parametri record;
  PreferitiPagina page{store, record};
  ListaContCampo rows;
};

}  // namespace

TEST_F(PreferitiPaginaTest, TheFirstRunMakesFavoriteWithoutTouchingTheRecord) {
  record.includiConti = true;
  EXPECT_EQ(page.Start(), PreferitiPagina::kCurrent);
  EXPECT_EQ(Utf8(page.GetCurrentName()), "Favorite");
  // A row reads as the mark of the current entry, the star of the default and the name, with ~
  // between them. No star appears here, as the first run sets no default.
  EXPECT_EQ(Shown(), ">~~Favorite|");
  EXPECT_TRUE(record.includiConti);
  EXPECT_EQ(Utf8(page.GetComment(W("Favorite"))), "");
  // With entries the page only shows them.
  EXPECT_EQ(page.Start(), PreferitiPagina::kList);
  EXPECT_EQ(store.GetEntryCount(), 1);
}

TEST_F(PreferitiPaginaTest, ProposedNamesCountUpAndTakenOrBlankNamesAreRefused) {
  page.Start();
  EXPECT_EQ(Utf8(page.ProposeNewName()), "Favorite 2");
  EXPECT_EQ(page.New(page.ProposeNewName()), PreferitiPagina::kCurrent);
  EXPECT_EQ(Utf8(page.ProposeNewName()), "Favorite 3");
  // The name is trimmed before it is compared, so this is the existing "Favorite". Unlike the
  // store, which would add a number, the page refuses a taken name.
  EXPECT_EQ(page.New(W("  Favorite  ")), PreferitiPagina::kNothing);
  EXPECT_EQ(page.Duplicate(W("   ")), PreferitiPagina::kNothing);
  EXPECT_EQ(store.GetEntryCount(), 2);
}

TEST_F(PreferitiPaginaTest, NewStartsFromTheDefaultsAndTheOneInUseKeepsItsParameters) {
  page.Start();
  record.includiConti = true;
  record.includiMov = false;
  record.description = W("by account");
  // New first stores the record into "Favorite", the one in use, and then resets it to the
  // defaults. In the other order the three changes above would be lost.
  EXPECT_EQ(page.New(W(" Quarter ")), PreferitiPagina::kCurrent);
  EXPECT_EQ(Utf8(page.GetCurrentName()), "Quarter");
  EXPECT_FALSE(record.includiConti);
  EXPECT_TRUE(record.includiMov);
  EXPECT_EQ(Utf8(record.description), "");
  RiassuntoIva_Parametri kept;
  ASSERT_TRUE(store.LoadParameters(W("Favorite"), kept));
  EXPECT_TRUE(kept.includiConti);
  EXPECT_FALSE(kept.includiMov);
  EXPECT_EQ(Utf8(kept.description), "by account");
}

TEST_F(PreferitiPaginaTest, DuplicateKeepsTheParametersAndTheComment) {
  page.Start();
  record.includiConti = true;
  record.description = W("by account");
  // The changes were not stored before this call. Duplicate stores them in "Favorite" as well as
  // in the copy, so both show the same comment.
  EXPECT_EQ(page.Duplicate(W("Copy")), PreferitiPagina::kCurrent);
  EXPECT_TRUE(record.includiConti);
  EXPECT_EQ(Utf8(page.GetComment(W("Copy"))), "by account");
  EXPECT_EQ(Utf8(page.GetComment(W("Favorite"))), "by account");
  EXPECT_EQ(Shown(), ">~~Copy|~~Favorite|");
}

TEST_F(PreferitiPaginaTest, UseSelectedLoadsItsParametersAndSavesTheOneInUse) {
  page.Start();
  Make("A", true, "first");
  Make("B", false, "second");
  record.includiPerc = false;  // changed on the pages, not yet stored
  // The unsaved change goes into B before A is loaded. A was stored while includiPerc was still
  // true, so the record gets true back and B keeps false.
  EXPECT_EQ(page.UseSelected(W("A")), PreferitiPagina::kCurrent);
  EXPECT_TRUE(record.includiConti);
  EXPECT_TRUE(record.includiPerc);
  EXPECT_EQ(Utf8(record.description), "first");
  RiassuntoIva_Parametri b;
  store.LoadParameters(W("B"), b);
  EXPECT_FALSE(b.includiPerc);
  // The favourite in use again, or nothing selected: nothing happens.
  record.includiConti = false;
  // The record differs from the stored A at this point. Loading A again would set includiConti
  // back to true and drop the change.
  EXPECT_EQ(page.UseSelected(W("A")), PreferitiPagina::kNothing);
  EXPECT_EQ(page.UseSelected(CStringW()), PreferitiPagina::kNothing);
  EXPECT_FALSE(record.includiConti);
}

TEST_F(PreferitiPaginaTest, SetDefaultMovesTheStarAndTheArrowStays) {
  page.Start();
  Make("A", true, "");
  store.SetDefaultName(W("Favorite"));
  EXPECT_EQ(Shown(), ">~~A|~*~Favorite|");
  EXPECT_EQ(page.SetDefault(W("A")), PreferitiPagina::kList);
  EXPECT_EQ(Shown(), ">~*~A|~~Favorite|");
  // An unknown name leaves the star where it was, although the result is still kList.
  EXPECT_EQ(page.SetDefault(W("none")), PreferitiPagina::kList);
  EXPECT_EQ(Shown(), ">~*~A|~~Favorite|");
}

TEST_F(PreferitiPaginaTest, RenameFollowsTheCurrentAndDefaultNamesAndRefusesTakenNames) {
  page.Start();
  Make("A", true, "");
  store.SetDefaultName(W("A"));
  record.includiPerc = false;
  CStringW renamed;
  // The result is kCurrent because the renamed entry is the one in use; renaming "Favorite" below
  // gives kList. The new name is trimmed, and renamed receives the name the entry really has.
  EXPECT_EQ(page.Rename(W("A"), W(" Annual "), renamed), PreferitiPagina::kCurrent);
  EXPECT_EQ(Utf8(renamed), "Annual");
  EXPECT_EQ(Shown(), ">~*~Annual|~~Favorite|");
  // The parameters of the one in use were stored before it was renamed.
  EXPECT_FALSE(record.includiPerc);
  EXPECT_EQ(page.Rename(W("Favorite"), W("Monthly"), renamed), PreferitiPagina::kList);
  // A taken name and the entry's own name are both refused, and renamed then holds the unchanged
  // name.
  EXPECT_EQ(page.Rename(W("Monthly"), W("Annual"), renamed), PreferitiPagina::kNothing);
  EXPECT_EQ(page.Rename(W("Monthly"), W("Monthly"), renamed), PreferitiPagina::kNothing);
  EXPECT_EQ(Utf8(renamed), "Monthly");
  EXPECT_EQ(Shown(), ">~*~Annual|~~Monthly|");
}

TEST_F(PreferitiPaginaTest, TheSystemsFavouriteIsLastAndCannotBeRenamedNorDeleted) {
  store.LoadFromDocumentSystem(nullptr, W("RiassuntoIva"), record);
  ASSERT_EQ(Utf8(store.GetSystemName()), "System's favorite");
  Make("Zeta", false, "");
  Make("Alpha", false, "");
  EXPECT_EQ(Shown(), ">~~Alpha|~~Zeta|~~System's favorite|");
  CStringW renamed;
  // The result is kList here and not kNothing, so the refusal can be seen only from the name
  // handed back.
  EXPECT_EQ(page.Rename(W("System's favorite"), W("Mine"), renamed), PreferitiPagina::kList);
  EXPECT_EQ(Utf8(renamed), "System's favorite");
  page.FillRows(rows);
  // Row 2 is the system entry, which comes last although "Zeta" sorts after it.
  EXPECT_EQ(page.Delete(rows, 2), PreferitiPagina::kNothing);
  EXPECT_EQ(store.GetEntryCount(), 3);
}

TEST_F(PreferitiPaginaTest, DeletingTheFavouriteInUseMakesTheRowAboveCurrent) {
  page.Start();
  Make("A", true, "first");
  Make("B", false, "second");
  Make("C", false, "third");
  ASSERT_EQ(Shown(), "~~A|~~B|>~~C|~~Favorite|");
  page.FillRows(rows);
  // C is row 2, so B in row 1 becomes current and its parameters are loaded, which the comment
  // "second" confirms.
  EXPECT_EQ(page.Delete(rows, RowOf("C")), PreferitiPagina::kCurrent);
  EXPECT_EQ(Shown(), "~~A|>~~B|~~Favorite|");
  EXPECT_EQ(Utf8(record.description), "second");
  // Another one: the current stays.
  page.FillRows(rows);
  EXPECT_EQ(page.Delete(rows, RowOf("Favorite")), PreferitiPagina::kList);
  EXPECT_EQ(Shown(), "~~A|>~~B|");
  // The first row: the one below it.
  page.UseSelected(W("A"));
  page.FillRows(rows);
  // Row 0 has no row above it, so B below it becomes current. A had includiConti true and B has
  // false, so the check on the record shows that B was loaded.
  EXPECT_EQ(page.Delete(rows, 0), PreferitiPagina::kCurrent);
  EXPECT_EQ(Shown(), ">~~B|");
  EXPECT_FALSE(record.includiConti);
  // The last favourite, or no selection: nothing.
  page.FillRows(rows);
  EXPECT_EQ(page.Delete(rows, 0), PreferitiPagina::kNothing);
  // A second entry is needed here: with B alone the refusal could come from the rule about the
  // last favourite and not from the row -1.
  Make("D", true, "");
  page.FillRows(rows);
  EXPECT_EQ(page.Delete(rows, -1), PreferitiPagina::kNothing);
  EXPECT_EQ(store.GetEntryCount(), 2);
}

TEST_F(PreferitiPaginaTest, TheCommentOfTheFavouriteInUseIsStoredAsTyped) {
  page.Start();
  Make("A", true, "old");
  // A single call updates both the record and the stored entry, with no SaveLastUsed needed. It
  // returns true only when the comment really changed, so the same text again gives false.
  EXPECT_TRUE(page.CommentChanged(W("A"), W("new")));
  EXPECT_EQ(Utf8(record.description), "new");
  EXPECT_EQ(Utf8(page.GetComment(W("A"))), "new");
  EXPECT_FALSE(page.CommentChanged(W("A"), W("new")));
  // Another favourite's comment is read-only.
  EXPECT_FALSE(page.CommentChanged(W("Favorite"), W("other")));
  EXPECT_EQ(Utf8(page.GetComment(W("Favorite"))), "");
}

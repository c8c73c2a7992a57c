// The rules of the subdivision page that need no control: which controls a
// kind enables, the segment and level lists, the typed maximum number of
// divisions, and the copy of the record's fields the page works on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ListaContCampo.h"
#include "reportparams/ContiPerPeriodo_Parametri.h"
#include "reportparams/SceltaSuddivisione.h"
#include "shell/StringIds.h"
#include "test_support.h"

using paramtest::Cells;
using paramtest::MakeTable;
using paramtest::Utf8;
using paramtest::W;

namespace {

// Column ids of the cells handed to MakeTable. Account codes and segment keys share the account
// column: a key begins with colons and their number is its level, so "::P1" is a segment of level
// 2 and a bare "::" is the heading row of level 2.
constexpr int kAccount = 1011;
constexpr int kDescription = 1012;

// Flattens each entry to "key|text", so one comparison covers keys, texts and order. An entry with
// both parts empty comes out as "|".
std::vector<std::string> Items(const ListaContCampo& list) {
  std::vector<std::string> items;
  for (const ContCampo& item : list) {
    items.push_back(Utf8(item.GetField(ListaContCampo::kChoiceKey)) + "|" +
                    Utf8(item.GetField(ListaContCampo::kChoiceText)));
  }
  return items;
}

TEST(SubdivisionChoice, EnablingByKindAndSegmentLevels) {
  struct Case {
    int kind;
    bool levels;
    // The kind the page shows as chosen. It can differ from the stored kind: 2 without levels and
    // the unknown 7 both fall back to 0.
    int shown;
    bool periodControls;
    bool segmentControls;
  };
  const Case cases[] = {
      {0, true, 0, false, false},  {1, true, 1, true, false},   {2, true, 2, false, true},
      {0, false, 0, false, false}, {1, false, 1, true, false},
      {2, false, 0, false, false},  // by segment from a file with segments: "None" here
      {7, true, 0, false, false},   // an unknown kind
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + (c.levels ? " with levels" : " without levels"));
    SceltaSuddivisione choice;
    choice.kind = c.kind;
    const SceltaSuddivisione::Enabling enabling = choice.GetEnabling(c.levels);
    EXPECT_EQ(enabling.shownKind, c.shown);
    EXPECT_EQ(enabling.periodControls, c.periodControls);
    EXPECT_EQ(enabling.segmentControls, c.segmentControls);
  }
}

TEST(SubdivisionChoice, SegmentAndLevelListsFromAccountsThenCategories) {
  const auto accounts = MakeTable(100, {{{kAccount, "1000"}, {kDescription, "Cash"}},
                                        {{kAccount, ":"}, {kDescription, "Regions"}},
                                        {{kAccount, ":MI"}, {kDescription, "Milano"}},
                                        {{kAccount, "::"}, {kDescription, "Projects"}},
                                        {{kAccount, "::P1"}, {kDescription, "Project 1"}}});
  // ":MI" is also in the accounts, under another description, to show which of the two texts the
  // list keeps.
  const auto categories = MakeTable(101, {{{kAccount, ":MI"}, {kDescription, "Milano again"}},
                                          {{kAccount, ":RM"}, {kDescription, "Roma"}},
                                          {{kAccount, ":::"}, {kDescription, "Teams"}}});
  ListaContCampo segments;
  SceltaSuddivisione::FillSegmentChoices(accounts.get(), categories.get(), segments);
  // The empty entry leads. Then come the accounts' keys in row order, then the categories' keys
  // not met before, without sorting: ":RM" follows "::P1". ":MI" appears once with the accounts'
  // text, "1000" has no colon and is left out, and a bare level key reads "Void" instead of its
  // description.
  EXPECT_EQ(Items(segments), (std::vector<std::string>{"|", ":|: Void", ":MI|:MI Milano", "::|:: Void",
                                                       "::P1|::P1 Project 1", ":RM|:RM Roma", ":::|::: Void"}));
  ListaContCampo levels;
  SceltaSuddivisione::FillSegmentLevelChoices(accounts.get(), categories.get(), levels);
  // The level list keeps the bare colon keys, this time with their own descriptions, and has no
  // empty entry in front.
  EXPECT_EQ(Items(levels), (std::vector<std::string>{":|: Regions", "::|:: Projects", ":::|::: Teams"}));

  const auto plain = MakeTable(100, {{{kAccount, "1000"}, {kDescription, "Cash"}}});
  ListaContCampo none;
  SceltaSuddivisione::FillSegmentLevelChoices(plain.get(), nullptr, none);
  // Accounts without segment keys give no levels, and a null categories table is accepted.
  EXPECT_TRUE(none.IsEmpty());
  ListaContCampo onlyEmpty;
  SceltaSuddivisione::FillSegmentChoices(nullptr, nullptr, onlyEmpty);
  // With neither table there is still the empty entry.
  EXPECT_EQ(Items(onlyEmpty), (std::vector<std::string>{"|"}));
}

TEST(SubdivisionChoice, LevelKeys) {
  // A level is the number of colons in the key, and KeyOfLevel goes the other way; level 0 pairs
  // with the empty key.
  EXPECT_EQ(SceltaSuddivisione::LevelOfKey(W("::")), 2);
  EXPECT_EQ(SceltaSuddivisione::LevelOfKey(W(":")), 1);
  EXPECT_EQ(SceltaSuddivisione::LevelOfKey(W("")), 0);
  EXPECT_EQ(Utf8(SceltaSuddivisione::KeyOfLevel(3)), ":::");
  EXPECT_EQ(Utf8(SceltaSuddivisione::KeyOfLevel(0)), "");
}

TEST(SubdivisionChoice, TypedMaximumNumberOfDivisions) {
  struct Case {
    const char* text;
    bool accepted;
    int value;         // when accepted
    unsigned errorId;  // when refused
  };
  // Text that cannot be read whole as an int gives the "not numeric" message; a readable negative
  // number gives the "below minimum" one. So "-0" passes as 0, "-3" is below the minimum and a
  // lone "-" is not a number.
  const Case cases[] = {
      {"12", true, 12, 0},
      {" 7 ", true, 7, 0},
      {"", true, 0, 0},  // the page shows 0 as an empty edit
      {"0", true, 0, 0},
      {"-0", true, 0, 0},
      {"abc", false, 0, StringIds::kMsgNotNumeric},
      {"12a", false, 0, StringIds::kMsgNotNumeric},
      {"1.5", false, 0, StringIds::kMsgNotNumeric},
      {"-", false, 0, StringIds::kMsgNotNumeric},
      {"9999999999", false, 0, StringIds::kMsgNotNumeric},  // beyond an int
      {"-3", false, 0, StringIds::kMsgBelowMinimum},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // No accepted case yields 99, so finding it afterwards proves that a refused text left the
    // caller's value alone.
    int value = 99;
    unsigned errorId = 0;
    EXPECT_EQ(SceltaSuddivisione::ReadMaxPeriods(W(c.text), value, errorId), c.accepted);
    EXPECT_EQ(value, c.accepted ? c.value : 99);
    EXPECT_EQ(errorId, c.errorId);
  }
}

TEST(SubdivisionChoice, CopiesTheSubdivisionFieldsOnly) {
  ContiPerPeriodo_Parametri params;
  params.subdivisionKind = ContiPerPeriodo_Parametri::kBySegment;
  params.frequency = -1;
  params.wholeYear = false;
  params.periodTotals = false;
  params.maxPeriods = 5;
  params.segment = W(":MI");
  params.segmentLevel = 2;
  params.segmentTotals = false;
  // The table is set in the source as well, but it is no subdivision field and must not travel
  // with the copy.
  params.table = 101;
  SceltaSuddivisione choice = SceltaSuddivisione::From(params);

  ContiPerPeriodo_Parametri other;
  // A value other than the source's 101, so an overwritten table would show at the end.
  other.table = 100;
  choice.ApplyTo(other);
  EXPECT_EQ(other.subdivisionKind, ContiPerPeriodo_Parametri::kBySegment);
  EXPECT_EQ(other.frequency, -1);
  EXPECT_FALSE(other.wholeYear);
  EXPECT_FALSE(other.periodTotals);
  EXPECT_EQ(other.maxPeriods, 5);
  EXPECT_EQ(Utf8(other.segment), ":MI");
  EXPECT_EQ(other.segmentLevel, 2);
  EXPECT_FALSE(other.segmentTotals);
  EXPECT_EQ(other.table, 100);
}

}  // namespace

// Options of the enhanced balance sheet: classes of the section marks, the
// display kind and signs that follow from them, and profit rows.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/ContCampo.h"
#include "foundation/ListaContCampo.h"
#include "statements/ParametriReportCE.h"
#include "../common/TestText.h"

namespace {

using testtext::W;
using testtext::Utf8;

}  // namespace

// Checks how statement options derive a row's class, display kind, signs and profit kind from two
// texts: flags, written as keys ending in a semicolon, and a section mark. A getter looks at the
// row's own texts first, then at its parent, then at its defaults. The setters work the other way
// and rewrite the flags or the mark, so the tests compare those texts after each call. The last
// test covers the list of marks offered for choice and the copying of plain report options into
// statement options.
TEST(ParametriReportCE, ClassesDisplayKindsAndLevelsOfTheMarks) {
  const struct {
    const char* mark;
    // The second argument true means undefined: the empty mark gives an undefined 0, the other
    // marks a defined class.
    TriStateInt rowClass;
    int display;
    // The empty mark still yields the value 2, so the value alone does not tell it from a real
    // choice.
    bool displayDefined;
    int rank;
  } cases[] = {
      {"1", TriStateInt(7, false), 2, true, ParametriReport::kNoRank},
      {"2", TriStateInt(8, false), 2, true, ParametriReport::kNoRank},
      {"3", TriStateInt(9, false), 3, true, ParametriReport::kNoRank},
      {"4", TriStateInt(10, false), 3, true, ParametriReport::kNoRank},
      {"02", TriStateInt(12, false), 2, true, ParametriReport::kNoRank},
      {"04", TriStateInt(14, false), 3, true, ParametriReport::kNoRank},
      {"*", TriStateInt(4, false), 5, true, 1},
      {"**", TriStateInt(5, false), 5, true, 2},
      {"***", TriStateInt(6, false), 5, true, 3},
      {"#", TriStateInt(3, false), 4, true, ParametriReport::kNoRank},
      {"#X", TriStateInt(2, false), 2, true, ParametriReport::kNoRank},
      {"Q", TriStateInt(1, false), 2, true, ParametriReport::kNoRank},
      {"", TriStateInt(0, true), 2, false, ParametriReport::kNoRank},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mark);
    const ParametriReportCE options(CStringW(), W(c.mark));
    EXPECT_EQ(options.GetRowClass(), c.rowClass);
    // The level is defined even where the class is not: the empty mark has class (0, true) but
    // level (0, false).
    EXPECT_EQ(options.GetTotalLevel(), TriStateInt(c.rowClass.GetValue(), false));
    EXPECT_EQ(options.GetVisualizzazione().GetValue(), c.display);
    EXPECT_EQ(options.GetVisualizzazione().IsDefined(), c.displayDefined);
    EXPECT_EQ(options.GetLevelRank(), c.rank);
  }

  // An own key decides before the class.
  EXPECT_EQ(ParametriReportCE(W("VBALANCE;"), W("4")).GetVisualizzazione().GetValue(), 2);
  // Without a mark the parent decides, then the defaults, and the level
  // comes from them when not 0.
  ParametriReportCE row(W(""), W(""));
  row.SetParent(new ParametriReportCE(W(""), W("3")));
  EXPECT_EQ(row.GetVisualizzazione().GetValue(), ElementiReport::kIncome);
  // The row has no mark of its own, so the 9 is the class of the parent's mark "3".
  EXPECT_EQ(row.GetTotalLevel(), TriStateInt(9, false));
  ParametriReportCE alone(W(""), W(""));
  alone.GetDefaults()->SetFlagsText(W("VNOTES;"));
  EXPECT_EQ(alone.GetVisualizzazione().GetValue(), ElementiReport::kNotes);
  EXPECT_EQ(alone.GetTotalLevel(), TriStateInt(0, false));  // defined 0
}

TEST(ParametriReportCE, SignsFollowTheClassAndTheProfitKind) {
  EXPECT_FALSE(ParametriReportCE(W("SINVERT;"), W("2")).GetInvertSign());  // two inversions
  // Class 7 does not invert by itself, so the key alone turns the sign; with mark "2" class and
  // key cancel out.
  EXPECT_TRUE(ParametriReportCE(W("SINVERT;"), W("1")).GetInvertSign());
  EXPECT_TRUE(ParametriReportCE(W(""), W("04")).GetInvertSign());
  EXPECT_FALSE(ParametriReportCE(W(""), W("3")).GetInvertSign());

  ParametriReportCE profit(W("GPI;"), W(""));
  EXPECT_EQ(profit.GetProfitKind(), TriStateInt(2, false));
  EXPECT_TRUE(profit.GetLineInvertSign());
  // The profit kind GPI already inverts the line, so LINVERT turns it back.
  profit.SetFlagsText(W("GPI;LINVERT;"));
  EXPECT_FALSE(profit.GetLineInvertSign());

  ParametriReportCE row(W(""), W(""));
  EXPECT_EQ(row.GetProfitKind(), TriStateInt(0, true));
  row.GetDefaults()->SetProfitKind(TriStateInt(3, true));  // the mark is not looked at
  EXPECT_EQ(row.GetProfitKind(), TriStateInt(3, false));
  // The parent's GPB, kind 1, now wins over the 3 held in the defaults.
  row.SetParent(new ParametriReportCE(W("GPB;"), W("")));
  EXPECT_EQ(row.GetProfitKind(), TriStateInt(1, false));
  ParametriReportCE report(W("GPI;"), W(""));
  row.SetUpperLevel(&report);  // not asked
  EXPECT_EQ(row.GetProfitKind(), TriStateInt(1, false));

  ParametriReportCE setter(W("A;GPB;GP0;B;"), W(""));
  // Kind 0 is stored as no key at all: both old profit keys go, and the unrelated A and B keep
  // their order.
  setter.SetProfitKind(TriStateInt(0, false));
  EXPECT_EQ(Utf8(setter.GetFlagsText()), "A;B;");
  setter.SetProfitKind(TriStateInt(2, false));
  EXPECT_EQ(Utf8(setter.GetFlagsText()), "A;B;GPI;");
}

TEST(ParametriReportCE, SettersOfTheDisplayKindAndTheLevel) {
  ParametriReportCE options(W("VNOTES;SNOLIST;X;VHEADER;"), W("Q"));
  // An undefined value removes each key that decides the display, SNOLIST included, and leaves X.
  options.SetVisualizzazione(TriStateVisualizzazione());
  EXPECT_EQ(Utf8(options.GetFlagsText()), "X;");
  options.SetVisualizzazione(TriStateVisualizzazione(ElementiReport::kFirstPage, false));
  EXPECT_EQ(Utf8(options.GetFlagsText()), "X;VFIRSTP;");

  // The level is stored through the mark: 14 replaces "Q" with "04", and the class follows from
  // it.
  options.SetTotalLevel(TriStateInt(14, false));
  EXPECT_EQ(Utf8(options.GetSectionMark()), "04");
  EXPECT_EQ(options.GetRowClass(), TriStateInt(14, false));
  options.SetTotalLevel(TriStateInt(14, false));  // the class in effect: nothing
  EXPECT_EQ(Utf8(options.GetSectionMark()), "04");
  options.SetTotalLevel(TriStateInt(5, false));
  EXPECT_EQ(Utf8(options.GetSectionMark()), "**");
  options.SetTotalLevel(TriStateInt(9, false));
  EXPECT_EQ(Utf8(options.GetSectionMark()), "3");
  // No mark belongs to 20, so the earlier "3" stays.
  options.SetTotalLevel(TriStateInt(20, false));
  EXPECT_EQ(Utf8(options.GetSectionMark()), "3");
}

TEST(ParametriReportCE, MarkChoicesAndCopies) {
  ListaContCampo choices;
  ParametriReportCE().GetSectionMarkChoices(choices);
  std::string listed;
  for (const ContCampo& item : choices)
    listed +=
        Utf8(item.GetField(1)) + " " + Utf8(item.GetField(2)) + " " + Utf8(item.GetField(3)) + "|";
  // The order is that of the list, not of the class numbers: 3 and 2 come last. Class 6, the mark
  // "***", is not offered.
  EXPECT_EQ(listed,
            "4 * Heading|5 ** Heading 2|7 1 Assets|8 2 Liabilities|9 3 Expenses|10 4 Revenue|"
            "11 01 Similar to Assets|12 02 Similar to Liabilities|13 03 Similar to Expenses|"
            "14 04 Similar to Revenues|3 # Notes|2 #X Hidden|");

  // A copy of plain report options makes statement options of the parent
  // and the defaults too.
  ParametriReport upper;
  ParametriReport plain(W("XA;"), W("2"));
  plain.SetParent(new ParametriReport(W(""), W("4")));
  plain.GetDefaults()->SetFlagsText(W("GPI;"));
  // The upper level is kept as a bare pointer and the copy gets the same address, so the object
  // must outlive both; here it is declared before them.
  plain.SetUpperLevel(&upper);
  const ParametriReportCE copy(plain);
  EXPECT_EQ(Utf8(copy.GetFlagsText()), "XA;");
  EXPECT_EQ(copy.GetRowClass(), TriStateInt(8, false));
  EXPECT_EQ(copy.GetUpperLevel(), &upper);
  ASSERT_NE(dynamic_cast<const ParametriReportCE*>(copy.GetParent()), nullptr);
  EXPECT_TRUE(copy.GetParent()->GetInvertSign());  // revenue, as statement options
  // Neither the copy nor its parent has a profit key, so the 2 comes from GPI in the copied
  // defaults.
  EXPECT_EQ(copy.GetProfitKind(), TriStateInt(2, false));
  // The caller owns the clone, which keeps the derived type behind the base pointer.
  const std::unique_ptr<ParametriReport> clone(copy.Clone());
  EXPECT_NE(dynamic_cast<ParametriReportCE*>(clone.get()), nullptr);
  EXPECT_NE(dynamic_cast<ParametriReportCE*>(ParametriReportCE().GetDefaults()), nullptr);
}

/*
 * Exercises the option text that VariabileFlags keeps as entries ended by ";": bare keys, keys
 * with digits right after them, "KEY=value" and comma-separated lists. The tests build an object
 * from literal text, call readers or setters, and compare the resulting text as a whole, so the
 * place of an entry counts as much as its content. The modified mark is state carried from one
 * check to the next within a test, and TestModified(true) also clears it, so the order of those
 * checks matters. Refused values are looked for in a message manager installed for that one test.
 * The last test covers the three-state values.
 */
#include <gtest/gtest.h>

#include "foundation/ListaCStringW.h"
#include "reportparams/TriState.h"
#include "reportparams/VariabileFlags.h"
#include "shell/MsgMgr.h"
#include "test_support.h"

using paramtest::Utf8;
using paramtest::W;

namespace {

// Installs a message manager of its own for the life of the object.
class ScopedMessages {
 public:
  MsgMgr& Get() { return m_messages; }

 private:
  MsgMgr m_messages;
  // Declared after m_messages because it takes that member's address: it is constructed second and
  // destroyed first, so the installation ends while the manager still exists.
  ScopedInstall<MsgMgr> m_swap{&m_messages};
};

std::string Text(const VariabileFlags& flags) { return Utf8(flags.GetText()); }

}  // namespace

// The key is upper-cased but the stored text is not: "xformat" finds "XFORMAT", while a stored
// "nobase" is missed even by "NOBASE". An entry with a value or digits is not bare, so "DES=Total"
// and "G3" answer false, and "GA" is a different key from "G".
TEST(VariabileFlags, HasMatchesBareEntriesOfTheUpperCasedKey) {
  const struct {
    const char* text;
    const char* key;
    bool has;
  } cases[] = {
      {"NOBASE;XFORMAT;", "xformat", true},
      {"NOBASE;XFORMAT;", "NOBASE", true},
      {"nobase;", "NOBASE", false},
      {"DES=Total;", "DES", false},
      {"G3;", "G", false},
      {"GA;", "G", false},
      {"A;B", "B", true},  // the last entry without its ";"
      {"", "A", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.key);
    EXPECT_EQ(VariabileFlags(W(c.text)).Has(W(c.key)), c.has);
  }
}

TEST(VariabileFlags, ValuesIntegersAndLists) {
  const VariabileFlags flags(W("NOBASE;DES=Total assets, net;G3;XG=2;%==1000;CV=Balance,,Budget;"));
  // Starts with a recognisable text, so that an output left alone can be told from one set to
  // empty.
  CStringW value(u"unchanged");
  EXPECT_TRUE(flags.GetValue(W("des"), value));
  EXPECT_EQ(Utf8(value), "Total assets, net");
  // A bare entry counts as found and gives an empty value; a key that is not found leaves the
  // output as it was.
  EXPECT_TRUE(flags.GetValue(W("NOBASE"), value));
  EXPECT_EQ(Utf8(value), "");
  EXPECT_EQ(Utf8(flags.GetValueText(W("%"))), "=1000");  // one "=" separates, the value keeps the rest
  value = W("unchanged");
  EXPECT_FALSE(flags.GetValue(W("G"), value));  // digits are no value
  EXPECT_EQ(Utf8(value), "unchanged");

  // Both written forms read as integers, "G3" as 3 and "XG=2" as 2. A bare key answers true with
  // 0, while a missing key answers false and leaves the 7 in place.
  int number = -1;
  EXPECT_TRUE(flags.GetIntValue(W("G"), number));
  EXPECT_EQ(number, 3);
  EXPECT_TRUE(flags.GetIntValue(W("XG"), number));
  EXPECT_EQ(number, 2);
  EXPECT_TRUE(flags.GetIntValue(W("NOBASE"), number));
  EXPECT_EQ(number, 0);
  number = 7;
  EXPECT_FALSE(flags.GetIntValue(W("ZG"), number));
  EXPECT_EQ(number, 7);

  ListaCStringW items;
  EXPECT_TRUE(flags.GetList(W("CV"), items));
  ASSERT_EQ(items.GetCount(), 2);  // the empty item is skipped
  EXPECT_EQ(Utf8(*items.begin()), "Balance");
  EXPECT_EQ(Utf8(*(items.begin() + 1)), "Budget");
  EXPECT_FALSE(flags.GetList(W("XX"), items));
  // Items are compared without regard to case: "budget" finds the stored "Budget".
  EXPECT_TRUE(flags.ListContains(W("CV"), W("budget")));
  EXPECT_FALSE(flags.ListContains(W("CV"), W("Prior")));
}

TEST(VariabileFlags, RemoveTakesEveryFormOfTheKeyAndKeepsLongerKeys) {
  VariabileFlags flags(W("G;GA;G=2;GPB;G3;X;"));
  // Taking out "G;", "G=2;" and "G3;" leaves "GA;" and "GPB;" before the last gap, so the answer
  // is 3 + 4 = 7, counted in the text after the removals.
  EXPECT_EQ(flags.Remove(W("g")), 7);  // where the last entry was taken out
  EXPECT_EQ(Text(flags), "GA;GPB;X;");
  EXPECT_TRUE(flags.TestModified(true));
  EXPECT_FALSE(flags.TestModified(false));

  EXPECT_EQ(flags.Remove(W("Q")), 9);  // no match: the length
  EXPECT_FALSE(flags.TestModified(false));

  VariabileFlags open(W("A"));
  // "A" becomes "A;" even though nothing matches, hence the length 2. An empty text gets no ";"
  // and answers 0.
  EXPECT_EQ(open.Remove(W("B")), 2);
  EXPECT_EQ(Text(open), "A;");  // the final ";" is added first

  VariabileFlags empty;
  EXPECT_EQ(empty.Remove(W("A")), 0);
  EXPECT_EQ(Text(empty), "");
}

TEST(VariabileFlags, SettersKeepTheEntrysPlace) {
  VariabileFlags flags(W("A;DES=x;B;"));
  EXPECT_TRUE(flags.SetValue(W("DES"), W("y")));
  EXPECT_EQ(Text(flags), "A;DES=y;B;");
  EXPECT_TRUE(flags.SetValue(W("NEW"), W("v")));
  EXPECT_EQ(Text(flags), "A;DES=y;B;NEW=v;");
  // An empty value removes the entry instead of leaving "DES=;".
  EXPECT_TRUE(flags.SetValue(W("DES"), CStringW()));
  EXPECT_EQ(Text(flags), "A;B;NEW=v;");

  // The last argument asks for the form without "=": true writes "G3", false writes "XG=2".
  flags.SetIntValue(W("G"), 3, true);
  flags.SetIntValue(W("XG"), 2, false);
  EXPECT_EQ(Text(flags), "A;B;NEW=v;G3;XG=2;");
  // The new form replaces the old one where it stood: "G3" becomes "G=5", still before "XG=2".
  flags.SetIntValue(W("G"), 5, false);
  EXPECT_EQ(Text(flags), "A;B;NEW=v;G=5;XG=2;");
  // Zero removes the entry, so a later read of the key answers false rather than true with 0.
  flags.SetIntValue(W("G"), 0, false);
  EXPECT_EQ(Text(flags), "A;B;NEW=v;XG=2;");
}

// A negative value written without "=" gave "G-2;", which no read found.
TEST(VariabileFlags, NegativeIntValueReadsBack) {
  for (const bool withoutEquals : {true, false}) {
    SCOPED_TRACE(withoutEquals);
    VariabileFlags flags(W("A;"));
    // A negative number gets its "=" whichever form was asked for; the argument decides again once
    // the value is 4.
    flags.SetIntValue(W("G"), -2, withoutEquals);
    EXPECT_EQ(Text(flags), "A;G=-2;");
    int number = 0;
    EXPECT_TRUE(flags.GetIntValue(W("G"), number));
    EXPECT_EQ(number, -2);
    flags.SetIntValue(W("G"), 4, withoutEquals);
    EXPECT_EQ(Text(flags), withoutEquals ? "A;G4;" : "A;G=4;");
  }
}

// A description beginning with "=" lost it when read back: the reader took
// every "=" after the key as the separator. Only the first one is.
TEST(VariabileFlags, AValueBeginningWithEqualsReadsBack) {
  VariabileFlags flags;
  ASSERT_TRUE(flags.SetValue(W("DES"), W("=Total assets")));
  EXPECT_EQ(Text(flags), "DES==Total assets;");
  EXPECT_EQ(Utf8(flags.GetValueText(W("DES"))), "=Total assets");
  ASSERT_TRUE(flags.ListAdd(W("CV"), W("=Prior")));
  EXPECT_TRUE(flags.ListContains(W("CV"), W("=Prior")));
  // The "=" belongs to the item, so "Prior" alone is a different item.
  EXPECT_FALSE(flags.ListContains(W("CV"), W("Prior")));
  ListaCStringW items;
  ASSERT_TRUE(flags.GetList(W("CV"), items));
  ASSERT_EQ(items.GetCount(), 1);
  EXPECT_EQ(Utf8(*items.begin()), "=Prior");
}

TEST(VariabileFlags, SetFlagAppendsOrRemovesTheBareEntry) {
  VariabileFlags flags(W("XA"));
  flags.SetFlag(W("PB"), true);
  EXPECT_EQ(Text(flags), "XA;PB;");
  EXPECT_TRUE(flags.TestModified(true));
  // Setting a flag already present, like removing one that is absent, leaves both the text and the
  // modified mark alone.
  flags.SetFlag(W("PB"), true);
  EXPECT_EQ(Text(flags), "XA;PB;");
  EXPECT_FALSE(flags.TestModified(true));
  flags.SetFlag(W("XA"), false);
  EXPECT_EQ(Text(flags), "PB;");
  EXPECT_TRUE(flags.TestModified(true));
  flags.SetFlag(W("ZZ"), false);
  EXPECT_FALSE(flags.TestModified(true));

  VariabileFlags empty;
  empty.SetFlag(W("PB"), true);
  EXPECT_EQ(Text(empty), "PB;");
}

TEST(VariabileFlags, ListAddAndRemove) {
  VariabileFlags flags(W("CV=Budget;X;"));
  // Clears the mark first, so that the checks below measure just what ListAdd does.
  flags.SetModified(false);
  // An item present in another case still answers true, but nothing is added and the stored
  // spelling stays.
  EXPECT_TRUE(flags.ListAdd(W("CV"), W("budget")));
  EXPECT_EQ(Text(flags), "CV=Budget;X;");
  EXPECT_FALSE(flags.TestModified(false));
  EXPECT_TRUE(flags.ListAdd(W("CV"), W("Prior")));
  EXPECT_EQ(Text(flags), "CV=Budget,Prior;X;");
  EXPECT_TRUE(flags.ListAdd(W("NEW"), W("One")));
  EXPECT_EQ(Text(flags), "CV=Budget,Prior;X;NEW=One;");

  flags.ListRemove(W("CV"), W("BUDGET"));
  EXPECT_EQ(Text(flags), "CV=Prior;X;NEW=One;");
  flags.ListRemove(W("CV"), W("prior"));  // the last item takes the key away
  EXPECT_EQ(Text(flags), "X;NEW=One;");
  flags.ListRemove(W("NEW"), W("Other"));
  EXPECT_EQ(Text(flags), "X;NEW=One;");
}

// A value holding the entry separator would come back as other entries (and
// a list item holding "," as several items): such values are refused.
TEST(VariabileFlags, RefusesValuesThatWouldSplitIntoOtherEntries) {
  ScopedMessages messages;
  VariabileFlags flags(W("A;DES=old;"));
  flags.SetModified(false);
  // Stored as it is, this would read back as "DES=Assets" plus a separate flag "XS".
  EXPECT_FALSE(flags.SetValue(W("DES"), W("Assets;XS")));
  EXPECT_FALSE(flags.ListAdd(W("CV"), W("Balance,Budget")));
  EXPECT_FALSE(flags.ListAdd(W("CV"), W("a;b")));
  EXPECT_EQ(Text(flags), "A;DES=old;");
  EXPECT_FALSE(flags.TestModified(false));
  ASSERT_EQ(messages.Get().GetCount(), 3u);
  // Index 2 holds the refusal of DES, which came first: the messages are numbered from the newest.
  // The ASSERT on the count guards this access.
  EXPECT_EQ(Utf8(messages.Get().GetMessage(2)->GetText()),
            "Option DES: a value cannot contain \";\" (nor \",\" in a list); not stored");

  // A comma is fine in a plain value.
  EXPECT_TRUE(flags.SetValue(W("DES"), W("Assets, net")));
  EXPECT_EQ(Utf8(flags.GetValueText(W("DES"))), "Assets, net");
}

TEST(VariabileFlags, TextAndClear) {
  VariabileFlags flags;
  flags.SetText(W("A;"), true);
  EXPECT_TRUE(flags.TestModified(false));
  flags.SetModified(false);
  // Clear empties the text without raising the modified mark that was just reset.
  flags.Clear();
  EXPECT_EQ(Text(flags), "");
  EXPECT_FALSE(flags.TestModified(false));
  VariabileFlags copy;
  copy = VariabileFlags(W("B;"));
  EXPECT_EQ(Text(copy), "B;");
}

// The second constructor argument is the undefined mark. Equality needs both parts to agree: the
// same value true with different marks is unequal, and so are different values with the same mark.
// An undefined object still answers false, 0 or an empty text as its value.
TEST(TriState, UndefinedByDefaultAndComparedWithItsMark) {
  const TriStateBool undefined;
  EXPECT_TRUE(undefined.IsUndefined());
  EXPECT_FALSE(undefined.GetValue());
  EXPECT_EQ(TriStateInt().GetValue(), 0);
  EXPECT_TRUE(TriStateCString().GetValue().IsEmpty());
  EXPECT_TRUE(TriStateBool(true, false) == TriStateBool(true, false));
  EXPECT_FALSE(TriStateBool(true, false) == TriStateBool(true, true));
  EXPECT_FALSE(TriStateBool(true, false) == TriStateBool(false, false));
  const TriStateCString text(W("Total"), false);
  const TriStateCString copy(text);
  EXPECT_TRUE(copy.IsDefined());
  EXPECT_EQ(Utf8(copy.GetValue()), "Total");
}

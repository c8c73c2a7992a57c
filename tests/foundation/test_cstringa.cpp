// The narrow string: blocks, byte operations, numbers and code pages.

#include <gtest/gtest.h>

#include <string>

#include "foundation/CStringA.h"
#include "foundation/CStringW.h"

namespace {

// Exercises the narrow string through its public calls and compares the results byte for byte with
// View(). Sharing is observed through GetData(): equal pointers mean two strings hold one block,
// and GetRefCount() tells how many do. Many tests therefore keep a copy and read it again after an
// edit, which shows that the edit moved to a block of its own. The helper here assigns a counted
// range, so a text can hold zero bytes that a plain C string would end at.
CStringA Bytes(std::string_view bytes) {
  CStringA s;
  s.AssignChars(bytes.data(), uint32_t(bytes.size()));
  return s;
}

TEST(CStringABlock, SharingCopyOnWriteAndCapacity) {
  CStringA empty1;
  CStringA empty2(static_cast<const char*>(nullptr));
  CStringA empty3("");
  EXPECT_EQ(empty1.GetData(), empty2.GetData());
  EXPECT_EQ(empty1.GetData(), empty3.GetData());
  // The shared empty block has no buffer, so the raw pointer is null. GetString is the call that
  // still gives a terminated text.
  EXPECT_EQ(empty1.GetRawBuffer(), nullptr);
  ASSERT_NE(empty1.GetString(), nullptr);
  EXPECT_EQ(empty1.GetString()[0], 0);

  CStringA a("hello");
  CStringA b(a);
  EXPECT_EQ(a.GetData(), b.GetData());
  EXPECT_EQ(a.GetRefCount(), 2);
  // Writing to b detaches it from the common block, so a keeps its text and its count falls from 2
  // to 1.
  EXPECT_TRUE(b.AppendChar('!'));
  EXPECT_EQ(a.View(), "hello");
  EXPECT_EQ(b.View(), "hello!");
  EXPECT_EQ(a.GetRefCount(), 1);

  // Capacity is the request rounded up to a multiple of 64: 65 gives 128, while 64 stays 64
  // because Reserve adds no room for a terminator.
  const struct {
    uint32_t request, capacity;
  } cases[] = {{1, 64}, {64, 64}, {65, 128}};
  for (const auto& c : cases) {
    CStringA s;
    ASSERT_TRUE(s.Reserve(c.request));
    EXPECT_EQ(s.GetCapacity(), c.capacity) << c.request;
  }
  CStringA s("keep");
  EXPECT_FALSE(s.Reserve(0xFFFFFFFFu));
  EXPECT_FALSE(s.SetLength(0xFFFFFFFFu));
  // Rounding 0xFFFFFFF0 up to a multiple of 64 would need 0x100000000, which no longer fits 32
  // bits. A refused size must leave the text whole.
  EXPECT_FALSE(s.Reserve(0xFFFFFFF0u));
  EXPECT_EQ(s.View(), "keep");
}

TEST(CStringABlock, AssignEmptyAndSetLength) {
  CStringA owner("a fairly long text");
  const CStringAData* own = owner.GetData();
  const CStringA shorter("short");
  // The owner is alone on its block and the text fits, so the bytes are copied in and the block
  // stays. The 80 bytes below need 81 with the terminator, more than its 64, so there the source's
  // block is shared instead.
  owner.Assign(shorter);
  EXPECT_EQ(owner.GetData(), own);
  EXPECT_EQ(owner.View(), "short");
  const CStringA longer(std::string(80, 'L').c_str());
  owner = longer;
  EXPECT_EQ(owner.GetData(), longer.GetData());

  CStringA s("abc");
  CStringA copy(s);
  s.Empty();
  EXPECT_EQ(s.GetData(), CStringA().GetData());
  EXPECT_EQ(copy.View(), "abc");
  s = "x";
  EXPECT_TRUE(s.SetLength(4, '.'));
  EXPECT_EQ(s.View(), "x...");
  s.Assign(static_cast<const char*>(nullptr));
  EXPECT_TRUE(s.IsEmpty());
  // An empty text may still sit on a private block with its buffer kept. This call is the one that
  // ensures the shared empty block.
  s.SetEmptyShared();
  EXPECT_EQ(s.GetData(), CStringA().GetData());
}

TEST(CStringAEdit, AppendInsertDeletePad) {
  CStringA s("ab");
  // A zero byte is accepted but adds nothing, whereas a null pointer to Append is refused.
  EXPECT_TRUE(s.AppendChar(0));
  EXPECT_TRUE(s.Append(CStringA("cd")));
  EXPECT_FALSE(s.Append(static_cast<const char*>(nullptr)));
  EXPECT_EQ(s.View(), "abcd");
  EXPECT_TRUE(s.InsertChar('X', 2));
  EXPECT_FALSE(s.InsertChar('X', 9));
  EXPECT_EQ(s.View(), "abXcd");
  // InsertChar refuses a string without a buffer even at index 0, and an index past the end.
  // Insert differs: it clamps 100 to the end and appends.
  EXPECT_FALSE(CStringA().InsertChar('X', 0));
  EXPECT_TRUE(s.Insert(CStringA("12"), 100));
  EXPECT_EQ(s.View(), "abXcd12");
  EXPECT_TRUE(s.DeleteAt(2));
  EXPECT_FALSE(s.DeleteAt(6));
  EXPECT_EQ(s.View(), "abcd12");
  // The end is exclusive and a negative end means the end of the text, so this removes bytes 4 and
  // 5.
  EXPECT_TRUE(s.DeleteRange(4, -1));
  EXPECT_EQ(s.View(), "abcd");
  EXPECT_FALSE(s.DeleteRange(3, 1));
  EXPECT_TRUE(s.PadTo('0', 6, false));
  EXPECT_EQ(s.View(), "00abcd");
  EXPECT_FALSE(s.PadTo('0', 6, true));

  // Both bounds are changed in place. The negative start becomes the length, 6, and the end is
  // then raised from 2 to the start, which leaves an empty range.
  int from = -1, to = 2;
  s.ClampRange(from, to);
  EXPECT_EQ(from, 6);
  EXPECT_EQ(to, 6);

  EXPECT_TRUE(s.ReplaceRange(0, 2, CStringA("[")));
  EXPECT_EQ(s.View(), "[abcd");
  EXPECT_TRUE(s.ReplaceFirst(CStringA("bc"), CStringA("BC")));
  EXPECT_EQ(s.View(), "[aBCd");
  EXPECT_FALSE(s.ReplaceFirst(CStringA("zz"), CStringA("y")));
  // The "a" does occur in "[aBCd", so it is the empty replacement that is refused.
  EXPECT_FALSE(s.ReplaceFirst(CStringA("a"), CStringA()));
}

TEST(CStringAEdit, MakeUpperUsesTheAnsiCodePage) {
  CStringA s("abc \xE9\xFF\xDF\x9A 1");  // e acute, y diaeresis, sharp s, s caron
  const CStringA copy(s);
  // No fixed offset gives these capitals: 0xE9 becomes 0xC9, but 0xFF becomes 0x9F and 0x9A
  // becomes 0x8A. Sharp s has no one-byte capital here and stays.
  s.MakeUpper();
  EXPECT_EQ(s.View(), "ABC \xC9\x9F\xDF\x8A 1");
  EXPECT_EQ(copy.View(), "abc \xE9\xFF\xDF\x9A 1");
  EXPECT_TRUE(IsAlnumA('\xE9'));
  EXPECT_TRUE(IsAlnumA('7'));
  EXPECT_FALSE(IsAlnumA('-'));
  EXPECT_FALSE(IsAlnumA('\x81'));  // undefined in the ANSI code page
}

TEST(CStringASearch, FindCompareEquals) {
  const CStringA s("xabc");
  uint32_t position = 0;
  // The position is both the place to start from and the place found, so it is set again before
  // each search. Without case, "xabc" is searched as "XABC" and the match is at 1.
  EXPECT_TRUE(s.Find(CStringA("ABC"), position, false));
  EXPECT_EQ(position, 1u);
  position = 0;
  EXPECT_FALSE(s.Find(CStringA("abc"), position, false));  // only this text is upper-cased
  position = 0;
  // With the last flag set, a match must stand alone. The first "ab" lies inside "cab", and the
  // search answers false without going on to the one at 4.
  EXPECT_FALSE(CStringA("cab ab").Find(CStringA("ab"), position, true, true));
  position = 0;
  EXPECT_TRUE(CStringA("x ab").Find(CStringA("ab"), position, true, true));
  EXPECT_EQ(position, 2u);
  position = 4;
  EXPECT_FALSE(s.Find(CStringA("a"), position));

  position = 0;
  EXPECT_TRUE(s.FindChar('c', position));
  EXPECT_EQ(position, 3u);
  position = 4;
  EXPECT_FALSE(s.FindChar('c', position));
  EXPECT_EQ(s.GetAt(0), 'x');
  EXPECT_EQ(s.GetAt(4), 0);

  EXPECT_EQ(CStringA().Compare(s), -1);
  EXPECT_EQ(s.Compare(CStringA()), 1);
  EXPECT_EQ(CStringA().Compare(CStringA()), 0);
  EXPECT_EQ(s.Compare(CStringA("xabd")), -1);
  EXPECT_EQ(s.Compare(CStringA("XABC")), 1);
  EXPECT_EQ(CStringA("\xE9").Compare(CStringA("z")), 1);  // bytes compare unsigned
  EXPECT_TRUE(s.Equals("xabc"));
  EXPECT_TRUE(s.Equals(CStringA("xabc")));
  EXPECT_TRUE(s.NotEquals(CStringA("xab")));
  EXPECT_TRUE(CStringA().Equals(static_cast<const char*>(nullptr)));
  EXPECT_TRUE(CStringA().Equals(""));
  EXPECT_FALSE(s.Equals(static_cast<const char*>(nullptr)));
}

TEST(CStringANumbers, SetIntSetBoolToInt) {
  CStringA s;
  // Zero gives an empty text unless the second argument asks for the digit; SetBool(false)
  // likewise leaves the text empty.
  s.SetInt(0);
  EXPECT_TRUE(s.IsEmpty());
  s.SetInt(0, true);
  EXPECT_EQ(s.View(), "0");
  s.SetInt(-2147483647 - 1);
  EXPECT_EQ(s.View(), "-2147483648");
  s.SetBool(true);
  EXPECT_EQ(s.View(), "1");
  s.SetBool(false);
  EXPECT_TRUE(s.IsEmpty());

  // ToInt skips leading blanks, takes a sign, stops at the first byte that is no digit, and holds
  // values that are too large at the limits of int.
  const struct {
    const char* text;
    int value;
  } cases[] = {{"", 0},          {"42", 42},         {"  -17xyz", -17},          {"abc", 0},
               {"+8", 8},        {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}};
  for (const auto& c : cases) EXPECT_EQ(CStringA(c.text).ToInt(), c.value) << c.text;
}

TEST(CStringACodePage, ConvertCharsetOemOnACopyOnly) {
  const CStringA original("\x82t\x90 \xE1");  // e acute, t, E acute, blank, sharp s in code page 850
  CStringA copy(original);
  EXPECT_TRUE(copy.ConvertCharset(kCharsetOem));
  EXPECT_EQ(copy.View(), "\xE9t\xC9 \xDF");
  EXPECT_EQ(original.View(), "\x82t\x90 \xE1");

  CStringA same(original);
  EXPECT_TRUE(same.ConvertCharset(kCharsetNone));
  EXPECT_TRUE(same.ConvertCharset(kCharsetAnsi));
  // Neither charset needs a conversion, so nothing is written and the block is still shared.
  EXPECT_EQ(same.GetData(), original.GetData());
  EXPECT_FALSE(same.ConvertCharset(3));
  CStringA empty;
  EXPECT_TRUE(empty.ConvertCharset(kCharsetOem));
  EXPECT_TRUE(empty.IsEmpty());
}

TEST(CStringACodePage, InvertBits) {
  CStringA s("Secret \xE9!");
  const CStringA copy(s);
  s.InvertBits();
  // Each byte is complemented, for example 'S' 0x53 to 0xAC, so a second call restores the text.
  EXPECT_EQ(s.View(), std::string("\xAC\x9A\x9C\x8D\x9A\x8B\xDF\x16\xDE"));
  EXPECT_EQ(copy.View(), "Secret \xE9!");
  s.InvertBits();
  EXPECT_EQ(s.View(), "Secret \xE9!");

  CStringA zero = Bytes(std::string_view("\0ab", 3));  // first byte 0: unchanged
  zero.InvertBits();
  EXPECT_EQ(zero.View(), std::string_view("\0ab", 3));
  CStringA empty;
  empty.InvertBits();
  EXPECT_TRUE(empty.IsEmpty());
}

TEST(CStringACodePage, AnsiToWideAndUtf8) {
  EXPECT_EQ(CStringA("\x80").ToWide().View(), u"\u20AC");
  EXPECT_EQ(CStringA("caf\xE9 \x93q\x94").ToWide().View(), u"caf\u00E9 \u201Cq\u201D");
  // Bytes the code page does not define become replacement characters.
  EXPECT_EQ(CStringA("a\x81z\x9D").ToWide().View(), u"a\uFFFDz\uFFFD");
  EXPECT_TRUE(CStringA().ToWide().IsEmpty());

  EXPECT_EQ(CStringA("\xE9").ToUtf8().View(), "\xC3\xA9");
  EXPECT_EQ(CStringA("\x80").ToUtf8().View(), "\xE2\x82\xAC");
  EXPECT_TRUE(CStringA().ToUtf8().IsEmpty());
}

TEST(CStringACodePage, FromWideInCodePages) {
  // One character for each case: the first exists in all the code pages used, the euro sign in
  // 1252 but not in 850 or ISO-8859-1, and the last only in UTF-8.
  const CStringW text(u"\u00E9\u20AC\u4E2D");
  CStringA s("old");
  EXPECT_TRUE(s.FromWide(text, CP_ACP));
  EXPECT_EQ(s.View(), "\xE9\x80?");  // no ANSI character for the CJK one
  EXPECT_TRUE(s.FromWide(text, 1252));
  EXPECT_EQ(s.View(), "\xE9\x80?");
  EXPECT_TRUE(s.FromWide(text, CP_OEMCP));
  EXPECT_EQ(s.View(), "\x82??");
  EXPECT_TRUE(s.FromWide(text, CP_UTF8));
  EXPECT_EQ(s.View(), "\xC3\xA9\xE2\x82\xAC\xE4\xB8\xAD");
  EXPECT_TRUE(s.FromWide(text, 28591));  // ISO-8859-1
  EXPECT_EQ(s.View(), "\xE9??");
  EXPECT_TRUE(s.FromWide(CStringW(u"\U0001F600"), CP_ACP));  // one pair, one "?"
  EXPECT_EQ(s.View(), "?");
  // An unknown code page still answers true, so only the emptied text shows that nothing was
  // converted.
  EXPECT_TRUE(s.FromWide(text, 4242));  // unknown code page
  EXPECT_TRUE(s.IsEmpty());
  s = "x";
  EXPECT_TRUE(s.FromWide(CStringW(), CP_UTF8));
  EXPECT_TRUE(s.IsEmpty());
}

}  // namespace

/*
 * Checks the clipboard functions against an in-memory clipboard whose open and write failures can
 * be switched on, and against a recording one that logs the order of calls. Each function opens
 * the installed clipboard, does one thing and closes it again, and answers false or an empty text
 * when that fails. Putting HTML wraps the UTF-8 body in a header of byte offsets, and the tests
 * compare that header with one written by hand. The in-memory clipboard outlives a single test, so
 * the fixture empties it before each one and takes the failure switches back afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Clipboard.h"
#include "platform/sys/ClipboardInterface.h"

namespace {

// The "HTML Format" header for the given offsets, written out by hand.
std::string Header(const char* start, const char* end) {
  // Each offset is used twice because the fragment is the whole body. With ten-digit offsets the
  // header is exactly 100 bytes long (12 + 21 + 19 + 25 + 23), hence the start of 0000000100 in
  // the cases.
  return std::string("Version:1.0\nStartHTML:") + start + "\nEndHTML:" + end + "\nStartFragment:" + start +
         "\nEndFragment:" + end + "\n";
}

class ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    memory = sys::GetMemoryClipboard();
    // The tests put text through the free functions and look at it through this pointer, so both
    // must mean the same clipboard.
    ASSERT_EQ(&Installed<sys::ClipboardInterface>::Get(), memory);
    ASSERT_TRUE(memory->Open());
    memory->Empty();
    memory->Close();
  }
  // A test that stops at a failed ASSERT skips its own resetting, so the switches are taken back
  // here for the next test.
  void TearDown() override {
    memory->SetOpenFails(false);
    memory->SetWriteFails(false);
  }
  sys::MemoryClipboard* memory = nullptr;
};

TEST_F(ClipboardTest, TextRoundTripsAndClearEmpties) {
  EXPECT_EQ(ClipboardGetText(), u"");
  const CStringW text(u"Konto\t1000\r\nZürich €𝄞");
  ASSERT_TRUE(ClipboardSetText(text));
  EXPECT_EQ(memory->Text(), std::u16string(u"Konto\t1000\r\nZürich €𝄞"));
  EXPECT_EQ(ClipboardGetText(), text);
  EXPECT_FALSE(memory->IsOpen());  // closed again after each call

  EXPECT_TRUE(ClipboardClear());
  EXPECT_FALSE(memory->HasText());
  EXPECT_EQ(ClipboardGetText(), u"");
}

TEST_F(ClipboardTest, HtmlFormatHeaderGivesByteOffsetsOfTheUtf8Body) {
  struct Case {
    const char* name;
    const char16_t* html;
    const char* body;  // the UTF-8 bytes expected after the header
    const char* start;
    const char* end;
  } cases[] = {
      // 20 bytes of ASCII: the body runs from byte 100 to byte 120.
      {"ascii", u"<p>Twenty bytes.</p>", "<p>Twenty bytes.</p>", "0000000100", "0000000120"},
      // 15 UTF-16 units but 18 bytes: "ü" takes 2 bytes and "€" 3.
      {"two- and three-byte letters", u"<p>Zürich €</p>", "<p>Z\xC3\xBCrich \xE2\x82\xAC</p>", "0000000100",
       "0000000118"},
      // One character outside the basic plane: 2 units, 4 bytes.
      {"surrogate pair", u"<b>𝄞</b>", "<b>\xF0\x9D\x84\x9E</b>", "0000000100", "0000000111"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ClipboardSetHtml(CStringW(c.html)));
    ASSERT_TRUE(memory->HasHtml());
    const std::string& format = memory->HtmlFormat();
    EXPECT_EQ(format, Header(c.start, c.end) + c.body);
    EXPECT_EQ(memory->Html(), c.body);  // the HTML itself, for text/html
    // The offsets point at the body's bytes.
    const size_t start = std::stoul(c.start);
    const size_t end = std::stoul(c.end);
    EXPECT_EQ(format.substr(start, end - start), c.body);
    // The body is the last thing in the format: no terminating zero or other byte follows it.
    EXPECT_EQ(end, format.size());
  }
}

// Putting HTML or text does not empty the clipboard, so the second put leaves the first format in
// place. A caller that wants both clears once, then puts each; without the clear, older content
// could stay beside the new.
TEST_F(ClipboardTest, HtmlAndTextLieSideBySideAfterAClear) {
  ASSERT_TRUE(ClipboardSetText(CStringW(u"old")));
  ASSERT_TRUE(ClipboardClear());
  ASSERT_TRUE(ClipboardSetHtml(CStringW(u"<table><tr><td>1</td></tr></table>")));
  ASSERT_TRUE(ClipboardSetText(CStringW(u"1")));
  EXPECT_TRUE(memory->HasHtml());
  EXPECT_EQ(memory->Html(), "<table><tr><td>1</td></tr></table>");
  EXPECT_EQ(ClipboardGetText(), u"1");
}

TEST_F(ClipboardTest, EmptyHtmlChangesNothingAndSucceeds) {
  ASSERT_TRUE(ClipboardSetText(CStringW(u"kept")));
  memory->SetOpenFails(true);  // not even opened
  // With opening set to fail, an answer of true shows that the empty HTML returned before the
  // clipboard was touched.
  EXPECT_TRUE(ClipboardSetHtml(CStringW()));
  memory->SetOpenFails(false);
  EXPECT_FALSE(memory->HasHtml());
  EXPECT_EQ(ClipboardGetText(), u"kept");
}

TEST_F(ClipboardTest, ClipboardThatCannotBeOpenedAnswersFalseOrEmpty) {
  ASSERT_TRUE(ClipboardSetText(CStringW(u"there")));
  memory->SetOpenFails(true);
  EXPECT_FALSE(ClipboardClear());
  EXPECT_EQ(ClipboardGetText(), u"");
  EXPECT_FALSE(ClipboardSetText(CStringW(u"new")));
  EXPECT_FALSE(ClipboardSetHtml(CStringW(u"<p>new</p>")));
  memory->SetOpenFails(false);
  // The refused clear and puts left the earlier text as it was.
  EXPECT_EQ(ClipboardGetText(), u"there");
}

// A put the clipboard did not take is a failure, never reported as done.
TEST_F(ClipboardTest, RefusedPutIsAnsweredAsFailure) {
  memory->SetWriteFails(true);
  EXPECT_FALSE(ClipboardSetText(CStringW(u"text")));
  EXPECT_FALSE(ClipboardSetHtml(CStringW(u"<p>html</p>")));
  EXPECT_FALSE(memory->HasText());
  EXPECT_FALSE(memory->HasHtml());
  // The clipboard did open here, so the failure path has to close it as well.
  EXPECT_FALSE(memory->IsOpen());
}

// The clipboard the GUI installs receives the calls instead.
class RecordingClipboard : public sys::ClipboardInterface {
 public:
  bool Open() override {
    calls.push_back("open");
    return true;
  }
  void Close() override { calls.push_back("close"); }
  bool Empty() override {
    calls.push_back("empty");
    return true;
  }
  bool GetText(std::u16string& text) override {
    calls.push_back("get");
    text = u"system";
    return true;
  }
  bool SetText(const std::u16string&) override {
    calls.push_back("text");
    return true;
  }
  // The first argument, the text with the offset header, is left out of the log; the bare HTML is
  // enough to recognise the call.
  bool SetHtml(const std::string&, const std::string& html) override {
    calls.push_back("html " + html);
    return true;
  }
  std::vector<std::string> calls;
};

TEST_F(ClipboardTest, InstalledClipboardReplacesTheMemoryOne) {
  RecordingClipboard system;
  // Install answers the clipboard that was installed before. Null here means that none was, and
  // that the in-memory one serves as the fallback.
  EXPECT_EQ(Installed<sys::ClipboardInterface>::Install(&system), nullptr);
  EXPECT_TRUE(ClipboardClear());
  EXPECT_TRUE(ClipboardSetHtml(CStringW(u"<i>x</i>")));
  EXPECT_TRUE(ClipboardSetText(CStringW(u"x")));
  EXPECT_EQ(ClipboardGetText(), u"system");
  // The recording clipboard is a local object, so it must be taken out before the test returns.
  // The checks above are EXPECTs, which do not leave the test early and skip this.
  EXPECT_EQ(Installed<sys::ClipboardInterface>::Install(nullptr), &system);
  EXPECT_EQ(&Installed<sys::ClipboardInterface>::Get(), memory);

  // Four calls, four pairs of open and close: the clear, the HTML, the text and the read each open
  // for themselves. "empty" appears for the clear alone.
  const std::vector<std::string> expected = {"open", "empty",  "close", "open", "html <i>x</i>", "close",
                                             "open", "text",   "close", "open", "get",           "close"};
  EXPECT_EQ(system.calls, expected);
  EXPECT_FALSE(memory->HasText());
}

}  // namespace

/*
 * Checks three shell records without a GUI: the caret, the search data and the context action
 * request. The caret tests run AppCaret against a fake window and a caret system that logs its
 * calls as text, so both the resulting state and the order of system calls can be compared. The
 * fixture installs its own settings object, because the caret looks up the always-on setting
 * there. The search tests fill the fields, call PrepareSearchText and then MatchText, in that
 * order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/AppCaret.h"
#include "shell/ContextActionRequest.h"
#include "shell/DatiRicerca.h"
#include "shell/ImpostazioniProgramma.h"

namespace {

class FakeWindow : public ICaretWindow {
 public:
  // AppCaret shows nothing for a window that reports no handle; tests flip the flag between two
  // Show calls.
  bool HasHandle() const override { return handle; }
  bool handle = true;
};

class RecordingCaretSystem : public ICaretSystem {
 public:
  // The border width becomes the caret width, so a Show with height 16 logs "create 1x16".
  int GetBorderWidth() const override { return 1; }
  void CreateCaret(ICaretWindow*, int w, int h) override {
    calls.push_back("create " + std::to_string(w) + "x" + std::to_string(h));
  }
  void ShowCaret(ICaretWindow*) override { calls.push_back("show"); }
  void SetCaretPos(int x, int y) override {
    calls.push_back("pos " + std::to_string(x) + "," + std::to_string(y));
  }
  void HideCaret(ICaretWindow*) override { calls.push_back("hide"); }
  void DestroyCaret() override { calls.push_back("destroy"); }
  std::vector<std::string> calls;
};

class AppCaretTest : public ::testing::Test {
 protected:
  void SetUp() override {
    caret.SetCaretSystem(&system);
    caret.SetEnabled(true);
    // Drops whatever enabling the caret logged, so that an index such as calls[3] counts from the
    // first call of the test itself.
    system.calls.clear();
  }
  ImpostazioniProgramma settings;
  // Declared after settings, so it is destroyed first and the former settings are installed again
  // before this object goes.
  ScopedInstall<ImpostazioniProgramma> settingsSwap{&settings};
  RecordingCaretSystem system;
  AppCaret caret;
  FakeWindow window;
};

TEST_F(AppCaretTest, OnlyIfAlwaysOnFollowsTheSetting) {
  settings.CaretAlwaysOn = false;
  caret.Show(&window, 16, 10, 20, true);
  EXPECT_FALSE(caret.IsShown());
  EXPECT_TRUE(system.calls.empty());
  caret.Show(&window, 16, 10, 20, false);
  EXPECT_TRUE(caret.IsShown());
  EXPECT_EQ(caret.GetOwner(), &window);
  EXPECT_EQ(system.calls, (std::vector<std::string>{"create 1x16", "show", "pos 10,20"}));
  settings.CaretAlwaysOn = true;
  caret.Show(&window, 18, 30, 40, true);
  EXPECT_EQ(caret.GetX(), 30);
  EXPECT_EQ(caret.GetHeight(), 18);
  // The first Show left three entries, so index 3 is the first call of the second Show: the old
  // caret is hidden before anything else.
  EXPECT_EQ(system.calls[3], "hide");
}

TEST_F(AppCaretTest, DeactivationRemovesTheCaretAndReactivationWaitsForShow) {
  caret.Show(&window, 16, 1, 2, false);
  caret.SetEnabled(false);
  EXPECT_FALSE(caret.IsShown());
  EXPECT_FALSE(caret.IsCreated());
  EXPECT_EQ(caret.GetOwner(), nullptr);
  // A Show while disabled is dropped, not remembered, which is why enabling again below brings
  // nothing back by itself.
  caret.Show(&window, 16, 1, 2, false);
  EXPECT_FALSE(caret.IsShown());
  caret.SetEnabled(true);
  EXPECT_FALSE(caret.IsShown());
  caret.Show(&window, 16, 1, 2, false);
  EXPECT_TRUE(caret.IsShown());
}

TEST_F(AppCaretTest, WindowWithoutHandleAndDestroyIfOwner) {
  window.handle = false;
  caret.Show(&window, 16, 1, 2, false);
  EXPECT_FALSE(caret.IsShown());
  window.handle = true;
  caret.Show(&window, 16, 1, 2, false);
  FakeWindow other;
  caret.DestroyIfOwner(&other);
  EXPECT_TRUE(caret.IsShown());
  caret.DestroyIfOwner(&window);
  EXPECT_FALSE(caret.IsShown());
  EXPECT_EQ(system.calls.back(), "destroy");
}

TEST(DatiRicerca, ConstructionDefaults) {
  DatiRicerca plain;
  EXPECT_FALSE(plain.matchCase);
  EXPECT_FALSE(plain.replaceMode);
  EXPECT_FALSE(plain.wholeWord);
  EXPECT_EQ(plain.tableId, 0);
  EXPECT_EQ(plain.areaEnd, Posizione(0, 0));
  EXPECT_TRUE(plain.searchHistory.IsEmpty());
  // The second argument sets replaceMode and also the initial matchCase.
  DatiRicerca replace(103, true);
  EXPECT_TRUE(replace.matchCase);
  EXPECT_TRUE(replace.replaceMode);
  EXPECT_EQ(replace.tableId, 103);
  DatiRicerca search(100, false);
  EXPECT_FALSE(search.matchCase);
}

TEST(DatiRicerca, MatchingWithCaseAndWholeWord) {
  struct Case {
    const char* name;
    bool matchCase;
    bool wholeWord;
    const char16_t* text;
    bool found;
  } cases[] = {
      {"capitals inside a word", false, false, u"xABCy", true},
      {"whole word refuses letters around", false, true, u"xABCy", false},
      {"whole word between blanks", false, true, u"x ABC y", true},
      {"match case refuses capitals", true, false, u"xABCy", false},
      {"match case same letters", true, false, u"xabcy", true},
      {"empty text", false, false, u"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DatiRicerca search;
    search.searchText = CStringW(u"abc");
    search.matchCase = c.matchCase;
    search.wholeWord = c.wholeWord;
    // Must follow the setting of searchText and matchCase, since the needle is built from them.
    search.PrepareSearchText();
    EXPECT_EQ(search.MatchText(CStringW(c.text)), c.found);
    // foundText takes the examined text in its own capitals, on a miss as well.
    EXPECT_EQ(search.foundText.ToStdUtf8(), CStringW(c.text).ToStdUtf8());
  }
  DatiRicerca empty;
  empty.PrepareSearchText();
  EXPECT_FALSE(empty.MatchText(CStringW(u"anything")));
}

TEST(DatiRicerca, ReplaceModeComputesTheNewTextOnlyWhenFound) {
  DatiRicerca replace(103, true);
  // Undoes the constructor's matchCase, so that the needle is upper-cased and both "VAT" and "vat"
  // are replaced.
  replace.matchCase = false;
  replace.searchText = CStringW(u"vat");
  replace.replaceText = CStringW(u"tax");
  replace.PrepareSearchText();
  EXPECT_EQ(replace.searchNeedle.ToStdUtf8(), "VAT");
  EXPECT_TRUE(replace.MatchText(CStringW(u"VAT 8%, vat 2.5%")));
  EXPECT_EQ(replace.newText.ToStdUtf8(), "tax 8%, tax 2.5%");
  EXPECT_FALSE(replace.MatchText(CStringW(u"none here")));
  // A miss leaves newText from the last hit, so it counts only after MatchText returned true.
  EXPECT_EQ(replace.newText.ToStdUtf8(), "tax 8%, tax 2.5%");
}

TEST(ContextActionRequest, DefaultState) {
  ContextActionRequest request;
  EXPECT_EQ(request.kind, 0);
  EXPECT_EQ(request.tableId, 0);
  // Rows start at -1, while table and column ids start at 0.
  EXPECT_EQ(request.row, -1);
  EXPECT_EQ(request.columnId, 0);
  EXPECT_TRUE(request.text.IsEmpty());
  EXPECT_EQ(request.view, nullptr);
  EXPECT_EQ(request.targetRow, -1);
  EXPECT_EQ(request.targetColumnId, 0);
  EXPECT_EQ(request.oneColumnFurther, 0);
}

}  // namespace

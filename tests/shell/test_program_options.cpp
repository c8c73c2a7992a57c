// The rules of the program options dialog: how the secure extensions are
// stored and which numbers it accepts.
#include <gtest/gtest.h>

#include <string>

#include "shell/ImpostazioniProgramma.h"
#include "shell/ProgramOptions.h"

// Dots count as blanks, and a run of them shrinks to one. A run at the start is kept as one blank,
// which is why ".PDF .Txt" is stored as " pdf txt".
TEST(ProgramOptions, SecureExtensionsAreStoredLowerCaseWithSingleBlanks) {
  struct Case {
    const char16_t* typed;
    const char* stored;
  };
  const Case cases[] = {
      {u".PDF .Txt", " pdf txt"},
      {u"BMP..GIF  Html", "bmp gif html"},
      {u"doc   xls....csv", "doc xls csv"},
      {u"pdf", "pdf"},
      {u"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CStringW(c.typed).ToStdUtf8());
    EXPECT_EQ(NormaliseSecureExtensions(CStringW(c.typed)).ToStdUtf8(), c.stored);
  }
}

// The pointer to member lets one loop set a different field in each case. Zoom, for example, is
// tried at 20, 19, 300 and 301.
TEST(ProgramOptions, EachRangeAcceptsItsBoundsAndRefusesOnePast) {
  struct Case {
    const char* name;
    int ImpostazioniProgramma::*value;
    int low;
    int high;  // -1: no upper bound
    ProgramOption option;
  };
  const Case cases[] = {
      {"DecimalAmount", &ImpostazioniProgramma::DecimalAmount, 0, 6, ProgramOption::DecimalAmount},
      {"MaxUndo", &ImpostazioniProgramma::MaxUndo, 0, 100, ProgramOption::MaxUndo},
      {"Zoom", &ImpostazioniProgramma::Zoom, 20, 300, ProgramOption::Zoom},
      {"LinesInfoWin", &ImpostazioniProgramma::LinesInfoWin, 0, -1, ProgramOption::LinesInfoWin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from default settings each time, so the field under test is the only one that can be
    // out of range.
    ImpostazioniProgramma settings;
    settings.*c.value = c.low;
    EXPECT_TRUE(CheckProgramOptions(settings).IsValid());
    settings.*c.value = c.low - 1;
    ProgramOptionProblem problem = CheckProgramOptions(settings);
    EXPECT_EQ(problem.option, c.option);
    EXPECT_EQ(problem.minimum, c.low);
    // Without an upper bound there is no edge to step over, so one large value stands in for it.
    if (c.high < 0) {
      EXPECT_FALSE(problem.HasMaximum());
      settings.*c.value = 100000;
      EXPECT_TRUE(CheckProgramOptions(settings).IsValid());
      continue;
    }
    EXPECT_EQ(problem.maximum, c.high);
    settings.*c.value = c.high;
    EXPECT_TRUE(CheckProgramOptions(settings).IsValid());
    settings.*c.value = c.high + 1;
    EXPECT_EQ(CheckProgramOptions(settings).option, c.option);
  }
}

TEST(ProgramOptions, AutosaveMinutesCountOnlyWithAutosaveOn) {
  ImpostazioniProgramma settings;
  // Each of these values passes while autosave is off and is refused once it is on, with the range
  // 1 to 2000 in the answer.
  for (const int minutes : {0, 2001, -3}) {
    SCOPED_TRACE(minutes);
    settings.SaveInterval = minutes;
    settings.SaveAutomatically = false;
    EXPECT_TRUE(CheckProgramOptions(settings).IsValid());
    settings.SaveAutomatically = true;
    const ProgramOptionProblem problem = CheckProgramOptions(settings);
    EXPECT_EQ(problem.option, ProgramOption::SaveInterval);
    EXPECT_EQ(problem.minimum, 1);
    EXPECT_EQ(problem.maximum, 2000);
  }
  // Autosave is still on from the last round above; otherwise these bounds would pass without
  // being checked.
  for (const int minutes : {1, 2000}) {
    settings.SaveInterval = minutes;
    EXPECT_TRUE(CheckProgramOptions(settings).IsValid());
  }
}

// Both values are out of range, and Zoom is set first. MaxUndo is still the one named, so the
// order comes from the check and not from the assignments.
TEST(ProgramOptions, TheFirstValueOutOfRangeIsNamed) {
  ImpostazioniProgramma settings;
  settings.Zoom = 10;
  settings.MaxUndo = 500;
  EXPECT_EQ(CheckProgramOptions(settings).option, ProgramOption::MaxUndo);
}

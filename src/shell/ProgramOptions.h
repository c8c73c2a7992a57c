#pragma once
// The rules of the program options dialog that need no window: the form in
// which the secure file extensions are stored and the ranges of the numbers
// the dialog accepts.
//
// Errors: nothing fails; CheckProgramOptions names the first value out of
// range (in the order below) and its bounds, so that the dialog can say
// which field to correct.
// Threads: any.

#include "foundation/CStringW.h"

class ImpostazioniProgramma;

// The minutes the autosave field proposes when autosave is switched on.
inline constexpr int kDefaultAutosaveMinutes = 10;
// The zoom of the tables the dialog accepts, in percent.
inline constexpr int kMinZoom = 20;
inline constexpr int kMaxZoom = 300;

// The extensions as typed, in lower case, each dot a blank and every run of
// blanks one blank (".PDF .Txt" gives " pdf txt").
CStringW NormaliseSecureExtensions(const CStringWBase& typed);

// The values the dialog limits, in the order they are checked.
enum class ProgramOption { None, DecimalAmount, MaxUndo, Zoom, LinesInfoWin, SaveInterval };

struct ProgramOptionProblem {
  ProgramOption option = ProgramOption::None;
  int minimum = 0;
  int maximum = 0;  // no upper bound when equal to minimum - 1
  bool IsValid() const { return option == ProgramOption::None; }
  bool HasMaximum() const { return maximum >= minimum; }
};

// DecimalAmount 0 to 6, MaxUndo 0 to 100, Zoom 20 to 300, LinesInfoWin not
// negative and, with autosave on, SaveInterval 1 to 2000.
ProgramOptionProblem CheckProgramOptions(const ImpostazioniProgramma& settings);
